/*
 * Implements the object model's core: assignment between persistent objects, component ownership
 * with name lookup and free notifications, string lists, owned collections, and the palette and
 * form-resource registries. A component joins its owner when it is constructed; the owner keeps
 * the child list and a map from upper-cased names. Deleting an owner deletes its children from the
 * back, and each child unlinks itself through RemoveComponent. Free-notification links are kept on
 * both sides, so whichever side goes first tells the other through Notification(opRemove).
 * TStrings builds Put, Add, Assign and SetText from a subclass's Get, Insert and Delete, bracketed
 * by BeginUpdate/EndUpdate so that a batch reports one change.
 */
#include <vcl/Classes.h>
#include <vcl/FileRead.h>
#include <vcl/Graphics.h>

#include "ModuleTables.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

// ---------------------------------------------------------------------------------------------------------
// TObject, TPersistent

const TMetaClass& TObject::StaticClass() {
  static const TMetaClass meta("TObject", nullptr, nullptr, nullptr);
  return meta;
}

VCL_IMPLEMENT_CLASS(TPersistent, TObject) {}

// Double dispatch: the source decides how it copies itself into this. When neither side's override
// handles the pair, it ends in AssignTo's EConvertError, and a null source throws at once.
void TPersistent::Assign(const TPersistent* source) {
  if (source) {
    source->AssignTo(this);
    return;
  }
  throw EConvertError("Cannot assign nil to a " + ClassName());
}

void TPersistent::AssignTo(TPersistent* dest) const {
  throw EConvertError("Cannot assign a " + ClassName() + " to a " + dest->ClassName());
}

// ---------------------------------------------------------------------------------------------------------
// TComponent

VCL_IMPLEMENT_CLASS(TComponent, TPersistent) {
  P.Integer("Tag", &TComponent::Tag, &TComponent::SetTag).Default(0);
}

// Insertion runs while only the TComponent part of this object is built, so the owner's
// Notification(opInsert) sees it before any derived constructor has run.
TComponent::TComponent(TComponent* owner) {
  if (owner) owner->InsertComponent(this);
}

TComponent::~TComponent() {
  // Setting csDestroying first makes the owner-side Notification return early, so each child
  // removed by DestroyComponents is not broadcast to its dying siblings.
  Destroying();
  // Taken out first: a notified component drops its side of the link, which would edit this list.
  std::vector<TComponent*> notifies;
  notifies.swap(FFreeNotifies);
  for (TComponent* c : notifies) {
    // The link is erased here whatever c's Notification override does, so c never later calls back
    // into this freed object.
    std::erase(c->FFreeNotifies, this);
    c->Notification(this, opRemove);
  }
  DestroyComponents();
  // Leaving the owner last lets the owner tell its other components, unless the owner is itself
  // being destroyed.
  if (FOwner) FOwner->RemoveComponent(this);
}

void TComponent::Destroying() {
  FComponentState.Include(csDestroying);
}

void TComponent::DestroyComponents() {
  while (!FComponents.empty()) {
    TComponent* c = FComponents.back();
    // Leaves the list in its destructor, through RemoveComponent.
    delete c;
  }
}

TComponent* TComponent::Components(int index) const {
  if (index < 0 || index >= ComponentCount())
    throw EListError("List index out of bounds (" + IntToStr(index) + ")");
  return FComponents[index];
}

int TComponent::ComponentIndex() const {
  if (!FOwner) return -1;
  auto& list = FOwner->FComponents;
  // RemoveComponent clears FOwner in the same step that takes this out of the list, so the search
  // always finds it here; -1 comes only without an owner.
  return static_cast<int>(std::find(list.begin(), list.end(), this) - list.begin());
}

TComponent* TComponent::FindComponent(std::string_view name) const {
  if (name.empty()) return nullptr;
  // Keys are upper-cased, so "Button1" and "BUTTON1" find the same component.
  auto it = FNames.find(UpperCase(name));
  return it == FNames.end() ? nullptr : it->second;
}

// Only ASCII letters and '_' may start a name, with digits allowed after: "Edit_2" passes, while
// "2Edit" and "my-edit" fail.
static bool IsIdentifier(std::string_view s) {
  if (s.empty()) return false;
  auto alpha = [](char ch) { return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || ch == '_'; };
  if (!alpha(s[0])) return false;
  return std::all_of(s.begin(), s.end(), [&](char ch) { return alpha(ch) || (ch >= '0' && ch <= '9'); });
}

void TComponent::SetName(const String& name) {
  if (name == FName) return;
  // An empty name is allowed and only drops the component from its owner's name map.
  if (!name.empty() && !IsIdentifier(name))
    throw EComponentError("'" + name + "' is not a valid component name");
  // All checks run before the map or FName change, so a throw leaves the old name fully in place.
  if (FOwner && !name.empty()) {
    TComponent* other = FOwner->FindComponent(name);
    if (other && other != this) throw EComponentError("A component named " + name + " already exists");
  }
  if (FOwner) {
    if (!FName.empty()) FOwner->FNames.erase(UpperCase(FName));
    if (!name.empty()) FOwner->FNames[UpperCase(name)] = this;
  }
  FName = name;
}

void TComponent::SetComponentState(TComponentStateFlag f, bool on) {
  if (on)
    FComponentState.Include(f);
  else
    FComponentState.Exclude(f);
}

namespace {

// What a designer owns is designed too: so are the parts it makes for itself, which are inserted
// while its constructor runs, after this flag reached it.
void MarkDesigning(TComponent* c) {
  c->SetComponentState(csDesigning, true);
  for (int i = 0; i < c->ComponentCount(); ++i)
    MarkDesigning(c->Components(i));
}

} // namespace

// A component that already has an owner is moved, and leaves the old owner first. FOwner is set
// before MarkDesigning and the name entry.
void TComponent::InsertComponent(TComponent* c) {
  if (c->FOwner) c->FOwner->RemoveComponent(c);
  FComponents.push_back(c);
  c->FOwner = this;
  if (FComponentState.Contains(csDesigning)) MarkDesigning(c);
  // emplace never overwrites, so if the owner already maps this name, FindComponent keeps
  // returning the earlier component.
  if (!c->FName.empty()) FNames.emplace(UpperCase(c->FName), c);
  Notification(c, opInsert);
}

void TComponent::RemoveComponent(TComponent* c) {
  // Owned components are freed last first, so the search from the back is O(1) then.
  auto it = std::find(FComponents.rbegin(), FComponents.rend(), c);
  if (it == FComponents.rend()) return;
  // std::next(it).base() is the forward iterator to the element that the reverse iterator it
  // points at.
  FComponents.erase(std::next(it).base());
  if (!c->FName.empty()) {
    auto n = FNames.find(UpperCase(c->FName));
    // The identity check keeps a same-named component inserted through InsertComponent from losing
    // the map entry that belongs to another.
    if (n != FNames.end() && n->second == c) FNames.erase(n);
  }
  c->FOwner = nullptr;
  Notification(c, opRemove);
}

// The recursion stops after one round trip. In A->FreeNotification(B), A lists B and calls
// B->FreeNotification(A). B lists A and calls back A->FreeNotification(B), which finds B already
// listed and returns.
void TComponent::FreeNotification(TComponent* c) {
  if (!c || c == this) return;
  if (std::find(FFreeNotifies.begin(), FFreeNotifies.end(), c) == FFreeNotifies.end()) {
    FFreeNotifies.push_back(c);
    c->FreeNotification(this);
  }
}

// The link is mutual, so it is dropped on both sides: a component that stops watching another must
// not be told of it later, nor tell it when it goes itself.
void TComponent::RemoveFreeNotification(TComponent* c) {
  if (!c) return;
  std::erase(FFreeNotifies, c);
  std::erase(c->FFreeNotifies, this);
}

void TComponent::Notification(TComponent* component, TOperation operation) {
  // Any removal first drops the free-notification link with the removed component. Each sibling
  // then passes the removal on to its own components, so the whole tree below hears it. Example:
  // removing B from F, which owns A, B and C, notifies A and C only.
  if (operation == opRemove) RemoveFreeNotification(component);
  // While the owner itself goes, its parts need not hear of one another; an insertion concerns
  // nobody but the owner (and keeps loading a large form linear).
  if (operation == opInsert || FComponentState.Contains(csDestroying)) return;
  for (TComponent* c : FComponents)
    if (c != component) c->Notification(component, operation);
}

void TComponent::SetParentComponent(TComponent*) {}
void TComponent::Loaded() {
  // Loading ends here, so overrides are expected to call this base to clear csLoading.
  FComponentState.Exclude(csLoading);
}
void TComponent::BeginLoading() {}

// ---------------------------------------------------------------------------------------------------------
// TStrings

VCL_IMPLEMENT_CLASS(TStrings, TPersistent) {
  TPropInfo p;
  p.Name = "Strings";
  p.Kind = TPropKind::StringList;
  p.GetList = [](TObject* o) { return static_cast<TStrings*>(o)->ToVector(); };
  p.SetList = [](TObject* o, const std::vector<String>& v) { static_cast<TStrings*>(o)->Assign(v); };
  // An empty list has nothing to write.
  p.StoredIf = [](TObject* o) { return static_cast<TStrings*>(o)->Count() > 0; };
  P.Add(std::move(p));
}

// Put is built from Delete then Insert inside one update bracket, so observers see a single change
// rather than two.
void TStrings::Put(int index, const String& s) {
  BeginUpdate();
  Delete(index);
  Insert(index, s);
  EndUpdate();
}

int TStrings::Add(const String& s) {
  int i = Count();
  Insert(i, s);
  return i;
}

// other.Count() is read on each pass of the loop.
void TStrings::AddStrings(const TStrings& other) {
  BeginUpdate();
  for (int i = 0; i < other.Count(); ++i)
    Add(other.Get(i));
  EndUpdate();
}

// The match ignores case, unlike Equals below, which compares exactly.
int TStrings::IndexOf(std::string_view s) const {
  for (int i = 0, n = Count(); i < n; ++i)
    if (SameText(Get(i), s)) return i;
  return -1;
}

void TStrings::Assign(const TPersistent* source) {
  if (auto* other = dynamic_cast<const TStrings*>(source)) {
    // Without this check, Clear would empty the source before it is copied.
    if (other == this) return;
    BeginUpdate();
    Clear();
    AddStrings(*other);
    EndUpdate();
    return;
  }
  TPersistent::Assign(source);
}

void TStrings::Assign(const std::vector<String>& lines) {
  BeginUpdate();
  Clear();
  for (const String& s : lines)
    Add(s);
  EndUpdate();
}

std::vector<String> TStrings::ToVector() const {
  std::vector<String> v;
  v.reserve(Count());
  for (int i = 0, n = Count(); i < n; ++i)
    v.push_back(Get(i));
  return v;
}

String TStrings::Text() const {
  String t;
  // Each line gets a trailing "\n": {"a","b"} gives "a\nb\n", and an empty list gives "".
  for (int i = 0, n = Count(); i < n; ++i)
    t += Get(i) + "\n";
  return t;
}

// Splits on '\n' and drops one trailing '\r'. "a\r\nb\n" gives "a","b", because a final newline
// adds no empty line, while "a\n\nb" gives "a","","b".
void TStrings::SetText(std::string_view text) {
  BeginUpdate();
  Clear();
  while (!text.empty()) {
    size_t nl = text.find('\n');
    std::string_view line = text.substr(0, nl);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    Add(String(line));
    if (nl == std::string_view::npos) break;
    text.remove_prefix(nl + 1);
  }
  EndUpdate();
}

void TStrings::EndUpdate() {
  // An EndUpdate without a matching BeginUpdate is ignored. Only the call that brings the count
  // back to zero reports through SetUpdateState(false).
  if (FUpdateCount > 0 && --FUpdateCount == 0) SetUpdateState(false);
}

bool TStrings::Equals(const TStrings& other) const {
  if (Count() != other.Count()) return false;
  for (int i = 0, n = Count(); i < n; ++i)
    if (Get(i) != other.Get(i)) return false;
  return true;
}

// ---------------------------------------------------------------------------------------------------------
// TStringList

VCL_IMPLEMENT_CLASS(TStringList, TStrings) {}

TStringList::TStringList(std::initializer_list<String> lines) {
  for (const String& s : lines)
    Add(s);
}

void TStringList::CheckIndex(int index, bool allowEnd) const {
  // allowEnd admits index == Count, the append position Insert needs; Get, Put and Delete reject
  // it.
  if (index < 0 || index > Count() || (index == Count() && !allowEnd))
    throw EStringListError("List index out of bounds (" + IntToStr(index) + ")");
}

String TStringList::Get(int index) const {
  CheckIndex(index);
  return FList[index];
}

void TStringList::Put(int index, const String& s) {
  // Replacing or inserting at a chosen index could break the order that Find's binary search
  // relies on.
  if (FSorted) throw EStringListError("Operation not allowed on sorted string list");
  CheckIndex(index);
  Changing();
  FList[index] = s;
  Changed();
}

void TStringList::Insert(int index, const String& s) {
  if (FSorted) throw EStringListError("Operation not allowed on sorted string list");
  CheckIndex(index, true);
  Changing();
  FList.insert(FList.begin() + index, s);
  Changed();
}

void TStringList::Delete(int index) {
  CheckIndex(index);
  Changing();
  FList.erase(FList.begin() + index);
  Changed();
}

void TStringList::Clear() {
  if (FList.empty()) return;
  Changing();
  FList.clear();
  Changed();
}

int TStringList::Add(const String& s) {
  if (!FSorted) {
    Changing();
    FList.push_back(s);
    Changed();
    return Count() - 1;
  }
  int index;
  // Find leaves index at the sorted insertion point. With {"a","c"}, Add("B") gets index 1 and
  // yields {"a","B","c"}. Under any setting other than dupIgnore or dupError, a duplicate goes in
  // before the equal entries.
  if (Find(s, index)) {
    if (FDuplicates == dupIgnore) return index;
    if (FDuplicates == dupError) throw EStringListError("String list does not allow duplicates");
  }
  Changing();
  FList.insert(FList.begin() + index, s);
  Changed();
  return index;
}

int TStringList::IndexOf(std::string_view s) const {
  if (!FSorted) return TStrings::IndexOf(s);
  int index;
  return Find(s, index) ? index : -1;
}

bool TStringList::Find(std::string_view s, int& index) const {
  // This is a binary search by CompareText, so it is only valid while FList is sorted the same
  // way. On a miss, index is still the insertion point.
  auto it = std::lower_bound(FList.begin(), FList.end(), s,
                             [](const String& a, std::string_view b) { return CompareText(a, b) < 0; });
  index = static_cast<int>(it - FList.begin());
  return it != FList.end() && CompareText(*it, s) == 0;
}

void TStringList::Sort() {
  Changing();
  // A stable sort keeps strings that are equal apart from case in their previous order.
  std::stable_sort(FList.begin(), FList.end(),
                   [](const String& a, const String& b) { return CompareText(a, b) < 0; });
  Changed();
}

void TStringList::SetSorted(bool v) {
  if (v == FSorted) return;
  // The list is sorted before the flag is set. Turning Sorted off keeps the current order.
  if (v) Sort();
  FSorted = v;
}

// The update bracket as a whole reports one OnChanging/OnChange pair, while Changing and Changed
// inside it are silenced by Updating().
void TStringList::SetUpdateState(bool updating) {
  if (updating)
    Changing();
  else
    Changed();
}

void TStringList::Changing() {
  if (!Updating()) OnChanging(this);
}

void TStringList::Changed() {
  if (!Updating()) OnChange(this);
}

// ---------------------------------------------------------------------------------------------------------
// Palette registration and form resources

namespace {
// Never destroyed: a package's unload may take its classes off the palette while the program's static
// objects are being destroyed.
std::vector<TPaletteEntry>& Palette() {
  static auto* entries = new std::vector<TPaletteEntry>;
  return *entries;
}
std::map<String, std::string, std::less<>>& FormResources() {
  // std::less<> lets FindFormResource look up a string_view without building a String.
  static std::map<String, std::string, std::less<>> table;
  return table;
}
} // namespace

void RegisterComponents(const String& page, std::initializer_list<const TMetaClass*> classes) {
  for (const TMetaClass* c : classes) {
    RegisterClass(*c);
    // A host may install a package whose units a program already registered: once on a page is enough.
    auto& palette = Palette();
    bool known = std::any_of(palette.begin(), palette.end(),
                             [&](const TPaletteEntry& e) { return e.Class == c && e.Page == page; });
    // The same class registered on two different pages gets an entry on each.
    if (!known) palette.push_back({page, c});
  }
}

// The module is the loaded file the address lies in; kept here, beside the registries that ask it,
// so that the model's core needs nothing of the resource routines.
HMODULE FindHInstance(const void* address) {
  Dl_info info{};
  // dladdr returns 0 for an address outside every loaded object; dli_fbase is that object's load
  // address.
  if (!address || !dladdr(address, &info)) return nullptr;
  return info.dli_fbase;
}

void RemovePaletteEntriesOf(HMODULE module) {
  // An entry is dropped when its class's metadata object lies inside the module being unloaded.
  std::erase_if(Palette(), [&](const TPaletteEntry& e) { return FindHInstance(e.Class) == module; });
}

const std::vector<TPaletteEntry>& RegisteredComponents() {
  return Palette();
}

bool RegisterFormResource(std::string_view name, std::string_view text) {
  // Registering a name again replaces its text.
  FormResources()[String(name)] = std::string(text);
  return true;
}

const std::string* FindFormResource(std::string_view name) {
  auto& t = FormResources();
  auto it = t.find(name);
  // The pointer refers to the table's own entry, so a later registration under the same name
  // changes the text seen through it.
  return it == t.end() ? nullptr : &it->second;
}

String ReadFormFileText(const String& path) {
  // Each failure kind throws an EFormFileError naming the path, so the read returns only the
  // file's text.
  return ReadFileUpTo(path, MaxFormFileBytes, [&](TFileReadFailure why, const String& reason) {
    switch (why) {
    case TFileReadFailure::CannotOpen:
      throw EFormFileError(path + ": cannot open the file: " + reason);
    case TFileReadFailure::Folder:
      throw EFormFileError(path + ": is a folder, not a form file");
    case TFileReadFailure::NotRegular:
      throw EFormFileError(path + ": is not a regular file");
    case TFileReadFailure::TooLong:
      throw EFormFileError(path + ": the file is longer than the " + IntToStr(MaxFormFileBytes) +
                           " bytes a form file may have");
    case TFileReadFailure::CannotRead:
      throw EFormFileError(path + ": cannot read the file: " + reason);
    }
  });
}

TComponent* ReadComponentFromFile(const String& path, TComponent* owner) {
  return ReadComponentFromText(ReadFormFileText(path), path, owner);
}

TComponent* ReadFormOfAnyClassFromFile(const String& path, TComponent* owner, String& rootClass) {
  return ReadFormOfAnyClass(ReadFormFileText(path), path, owner, rootClass);
}

// ---------------------------------------------------------------------------------------------------------
// Collections

VCL_IMPLEMENT_CLASS(TCollectionItem, TPersistent) {}

TCollectionItem::~TCollectionItem() {
  // Deleting an item directly takes it out of its collection and fires the collection's change.
  if (FCollection) FCollection->Detach(this);
}

int TCollectionItem::Index() const {
  return FCollection ? FCollection->IndexOf(this) : -1;
}

void TCollectionItem::Changed() {
  if (FCollection) FCollection->Changed();
}

VCL_IMPLEMENT_CLASS(TCollection, TPersistent) {}

TCollection::~TCollection() {
  // OnChange is cleared first, so deleting the items reports nothing.
  OnChange = nullptr;
  for (TCollectionItem* item : FItems) {
    // With the back link nulled, the item's destructor skips Detach, which would otherwise edit
    // FItems during this loop.
    item->FCollection = nullptr;
    delete item;
  }
}

void TCollection::Assign(const TPersistent* source) {
  auto* other = dynamic_cast<const TCollection*>(source);
  // The source must be of this collection's class or a subclass of it; anything else goes to the
  // base, which throws.
  if (!other || !other->InheritsFrom(ClassType())) return TPersistent::Assign(source);
  if (other == this) return;
  BeginUpdate();
  // If an item's Assign throws, the update count is still restored. Any change made so far is then
  // reported once.
  try {
    Clear();
    for (const TCollectionItem* item : other->FItems)
      Add()->Assign(item);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

TCollectionItem* TCollection::Add() {
  // If push_back throws, the unique_ptr frees the new item, which is released only once the list
  // holds it.
  std::unique_ptr<TCollectionItem> item(CreateItem());
  item->FCollection = this;
  FItems.push_back(item.get());
  Changed();
  return item.release();
}

TCollectionItem* TCollection::Items(int index) const {
  if (index < 0 || index >= Count())
    throw EListError("Collection index out of bounds (" + IntToStr(index) + ")");
  return FItems[index];
}

int TCollection::IndexOf(const TCollectionItem* item) const {
  auto it = std::find(FItems.begin(), FItems.end(), item);
  return it == FItems.end() ? -1 : static_cast<int>(it - FItems.begin());
}

void TCollection::Delete(int index) {
  delete Items(index); // the item's destructor takes it out of the list
}

void TCollection::Clear() {
  if (FItems.empty()) return;
  // FItems is emptied and every back link nulled before any item is deleted, so no Detach runs;
  // all the deletions report one Changed.
  std::vector<TCollectionItem*> items;
  items.swap(FItems);
  for (TCollectionItem* item : items) {
    item->FCollection = nullptr;
    delete item;
  }
  Changed();
}

void TCollection::EndUpdate() {
  // OnChange fires only if something changed during the bracket. The flag is reset before the
  // handler runs.
  if (FUpdateCount > 0 && --FUpdateCount == 0 && FChangedWhileUpdating) {
    FChangedWhileUpdating = false;
    OnChange(this);
  }
}

void TCollection::Changed() {
  if (FUpdateCount > 0)
    FChangedWhileUpdating = true;
  else
    OnChange(this);
}

void TCollection::Detach(TCollectionItem* item) {
  auto it = std::find(FItems.begin(), FItems.end(), item);
  // An item that is not in the list is ignored, so detaching it twice does nothing.
  if (it == FItems.end()) return;
  FItems.erase(it);
  item->FCollection = nullptr;
  Changed();
}
