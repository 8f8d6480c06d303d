/*
 * Run-time type information: looks up enum names, decides whether a property is written, and
 * builds each class's property table lazily by merging the parent's table with the class's own.
 * The Find and field methods walk the Parent chain, resolving each class as they go. A
 * case-insensitive global table maps class names to metaclasses for registration, lookup, save and
 * restore, and removal by module.
 */
#include <vcl/Classes.h>

#include "ModuleTables.h"

#include <algorithm>
#include <map>

// Case-insensitive; the first match wins and -1 means no such name.
int TEnumInfo::ValueOf(std::string_view name) const {
  for (size_t i = 0; i < Names.size(); ++i)
    if (SameText(Names[i], name)) return static_cast<int>(i);
  return -1;
}

const String& TEnumInfo::NameOf(int ordinal) const {
  if (ordinal < 0 || ordinal >= static_cast<int>(Names.size()))
    throw EPropertyError("Value " + IntToStr(ordinal) + " is out of range for " + TypeName);
  return Names[ordinal];
}

// Each test below can only veto; a property passing all of them is written.
bool TPropInfo::IsStored(TObject* obj) const {
  if (StoredIf && !StoredIf(obj)) return false;
  if (GetRef && !GetRef(obj)) return false; // no reference, nothing to write
  if (Kind == TPropKind::Collection) {      // an empty collection is the default
    auto* items = GetObject ? dynamic_cast<TCollection*>(GetObject(obj)) : nullptr;
    if (!items || items->Count() == 0) return false;
  }
  // A value equal to its declared default is left out, as is a string equal to its string default.
  if (OrdDefault && GetOrd && GetOrd(obj) == *OrdDefault) return false;
  if (StrDefault && GetStr && GetStr(obj) == *StrDefault) return false;
  return true;
}

TMetaClass::TMetaClass(const char* name, const TMetaClass* parent, TComponentFactory factory,
                       std::function<void(TMetaClass&)> declare)
    : Name(name), Parent(parent), Factory(factory), Declare(std::move(declare)) {}

// True for the class itself as well as for every ancestor.
bool TMetaClass::InheritsFrom(const TMetaClass& other) const {
  for (const TMetaClass* c = this; c; c = c->Parent)
    if (c == &other) return true;
  return false;
}

TComponent* TMetaClass::Create(TComponent* owner) const {
  if (!Factory) throw EAbstractError("Cannot create an instance of " + Name);
  return Factory(owner);
}

// Tables are built on first use: declarations may refer to other classes' static data, and
// building lazily keeps the order of static initialisation out of it.
void TMetaClass::Resolve() const {
  // Declare is moved out and cleared before it runs, so a class's declarations run at most once.
  if (Resolved) return;
  auto* self = const_cast<TMetaClass*>(this);
  if (Declare) {
    auto declare = std::move(self->Declare);
    self->Declare = nullptr;
    declare(*self);
  }
  // The parent's resolved table comes first, so inherited properties keep their order ahead of new
  // ones.
  if (Parent) All = Parent->Properties();
  for (const TPropInfo& p : OwnProperties) {
    auto it =
        std::find_if(All.begin(), All.end(), [&](const TPropInfo& q) { return SameText(q.Name, p.Name); });
    if (it != All.end())
      *it = p; // republished: keeps its place, takes the new default and stored rule
    else
      All.push_back(p);
  }
  Resolved = true;
}

const TPropList& TMetaClass::Properties() const {
  Resolve();
  return All;
}

const TPropInfo* TMetaClass::FindProperty(std::string_view name) const {
  for (const TPropInfo& p : Properties())
    if (SameText(p.Name, name)) return &p;
  return nullptr;
}

// The nearest class is searched first, so a method in a derived class hides one of the same name
// in a parent.
const TPublishedMethod* TMetaClass::FindMethod(std::string_view name) const {
  Resolve();
  for (const TMetaClass* c = this; c; c = c->Parent) {
    c->Resolve();
    for (const TPublishedMethod& m : c->Methods)
      if (SameText(m.Name, name)) return &m;
  }
  return nullptr;
}

const TPublishedField* TMetaClass::FindField(std::string_view name) const {
  for (const TMetaClass* c = this; c; c = c->Parent) {
    c->Resolve();
    for (const TPublishedField& f : c->Fields)
      if (SameText(f.Name, name)) return &f;
  }
  return nullptr;
}

// Fields are listed from the root class down, so inherited fields come before the class's own.
std::vector<const TPublishedField*> TMetaClass::PublishedFields() const {
  std::vector<const TMetaClass*> chain;
  for (const TMetaClass* c = this; c; c = c->Parent)
    chain.push_back(c);
  std::vector<const TPublishedField*> fields;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    (*it)->Resolve();
    for (const TPublishedField& f : (*it)->Fields)
      fields.push_back(&f);
  }
  return fields;
}

namespace {
// Orders names case-insensitively, so names differing only in case share one entry in the class
// table.
struct TCaseLess {
  bool operator()(const String& a, const String& b) const { return CompareText(a, b) < 0; }
};
std::map<String, const TMetaClass*, TCaseLess>& ClassTable() {
  static std::map<String, const TMetaClass*, TCaseLess> table;
  return table;
}
} // namespace

// Registering a second class under the same name replaces the first.
void RegisterClass(const TMetaClass& cls) {
  ClassTable()[cls.ClassName()] = &cls;
}

const TMetaClass* FindClass(std::string_view name) {
  auto& t = ClassTable();
  auto it = t.find(String(name));
  return it == t.end() ? nullptr : it->second;
}

std::vector<const TMetaClass*> RegisteredClasses() {
  std::vector<const TMetaClass*> classes;
  for (const auto& [name, cls] : ClassTable())
    classes.push_back(cls);
  return classes;
}

const TMetaClass& GetClass(std::string_view name) {
  if (const TMetaClass* c = FindClass(name)) return *c;
  throw EClassNotFound("Class " + String(name) + " not found");
}

std::vector<const TMetaClass*> SaveRegisteredClasses() {
  return RegisteredClasses();
}

// Replaces the whole table, dropping classes registered since the save.
void RestoreRegisteredClasses(const std::vector<const TMetaClass*>& classes) {
  auto& table = ClassTable();
  table.clear();
  for (const TMetaClass* c : classes)
    table[c->ClassName()] = c;
}

void RemoveRegisteredClassesOf(HMODULE module) {
  // Only addresses are compared: the classes of a module being unloaded may be gone already.
  std::erase_if(ClassTable(), [&](const auto& entry) { return FindHInstance(entry.second) == module; });
}
