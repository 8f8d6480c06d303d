/*
 * Builds the rows an inspector shows for one or several components and converts between each row's
 * property and text. SetComponent or SetComponents fills FRows by walking property tables,
 * descending into object properties with dotted paths; with several components, a row stays only
 * if every class has its path with the same kind and editor. ValueText reads the first component's
 * value and blanks it where others differ. SetValueText parses the text for every target before
 * any write, writes in order, rolls back if one setter throws, then calls OnChange. FontChoiceOf
 * and FontEdits translate between font rows and a font dialog's choice.
 */
#include "InspectorModel.h"

#include <vcl/Graphics.h>

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <map>
#include <set>

namespace {

// The editor follows from the property kind alone, except string lists, which are editable only
// with a setter; kinds with no text form are read only.
TEditorKind EditorFor(const TPropInfo& p) {
  switch (p.Kind) {
  case TPropKind::Integer:
    return TEditorKind::Integer;
  case TPropKind::Boolean:
    return TEditorKind::Boolean;
  case TPropKind::Enumeration:
    return TEditorKind::Choice;
  case TPropKind::Set:
    return TEditorKind::Set;
  case TPropKind::Color:
    return TEditorKind::Color;
  case TPropKind::String:
  case TPropKind::Float:
    return TEditorKind::Text;
  case TPropKind::StringList:
    return p.SetList ? TEditorKind::Lines : TEditorKind::ReadOnly;
  case TPropKind::Event:
    return TEditorKind::Event;
  case TPropKind::Component:
    return TEditorKind::Component;
  case TPropKind::Object:
  case TPropKind::Binary:
  case TPropKind::Collection:
    return TEditorKind::ReadOnly;
  }
  // Reached only for a kind value outside the enumeration.
  return TEditorKind::ReadOnly;
}

String Quoted(std::string_view s) {
  return "\"" + String(s) + "\"";
}

// Every parse failure raises EInspectorError naming the text and the row, e.g. "\"abc\" is not a
// valid value for Width: expected a whole number".
[[noreturn]] void Refuse(const TInspectorRow& row, const String& text, const String& what) {
  throw EInspectorError(Quoted(text) + " is not a valid value for " + row.Path + ": " + what);
}

int64_t ParseInteger(const TInspectorRow& row, const String& text) {
  String t = Trim(text);
  // Cleared so that ERANGE below can only come from this strtoll call.
  errno = 0;
  char* end = nullptr;
  long long v = std::strtoll(t.c_str(), &end, 10);
  // Empty text and trailing characters are refused: " 12" passes after Trim, "12px" does not.
  if (t.empty() || *end != '\0') Refuse(row, text, "expected a whole number");
  // Values that fit long long but not int are refused too, so 3000000000 fails.
  if (errno == ERANGE || v < INT_MIN || v > INT_MAX)
    Refuse(row, text,
           "the number must lie between " + std::to_string(INT_MIN) + " and " + std::to_string(INT_MAX));
  return v;
}

double ParseFloat(const TInspectorRow& row, const String& text) {
  String t = Trim(text);
  char* end = nullptr;
  double v = std::strtod(t.c_str(), &end);
  // Infinite or NaN results, from text such as "inf", are refused.
  if (t.empty() || *end != '\0' || !std::isfinite(v)) Refuse(row, text, "expected a number");
  return v;
}

bool ParseBoolean(const TInspectorRow& row, const String& text) {
  // The comparison ignores case, so "true" and " FALSE " are accepted.
  if (SameText(Trim(text), "True")) return true;
  if (SameText(Trim(text), "False")) return false;
  Refuse(row, text, "expected True or False");
}

int64_t ParseColor(const TInspectorRow& row, const String& text) {
  String t = Trim(text);
  TColor c = 0;
  // Names known to IdentToColor take precedence over numbers.
  if (IdentToColor(t, c)) return static_cast<int64_t>(c);
  // Plain numbers as the form file writes them: decimal or $ hex.
  errno = 0;
  char* end = nullptr;
  long long v =
      t.starts_with("$") ? std::strtoll(t.c_str() + 1, &end, 16) : std::strtoll(t.c_str(), &end, 10);
  // Accepts up to UINT32_MAX so any eight-digit hex value fits; "$" alone is refused. The value is
  // then narrowed to 32 bits before becoming a TColor.
  if (t.empty() || t == "$" || *end != '\0' || errno == ERANGE || v < INT_MIN || v > UINT32_MAX)
    Refuse(row, text, "expected a colour name (clRed), a number or $00BBGGRR");
  return static_cast<int64_t>(static_cast<TColor>(static_cast<uint32_t>(v)));
}

String ColorText(int64_t value) {
  auto c = static_cast<TColor>(value);
  String ident = ColorToIdent(c);
  // A colour without a name prints as $ and eight hex digits, which ParseColor reads back.
  return ident.empty() ? String("$").append(IntToHex(static_cast<uint32_t>(c), 8)) : ident;
}

} // namespace

// Only the standard names IdentToColor recognises are listed, followed by every name in
// SystemColorTable.
std::vector<String> NamedColors() {
  static const char* Standard[] = {"clBlack", "clMaroon",  "clGreen",  "clOlive", "clNavy", "clPurple",
                                   "clTeal",  "clGray",    "clSilver", "clRed",   "clLime", "clYellow",
                                   "clBlue",  "clFuchsia", "clAqua",   "clWhite"};
  std::vector<String> names;
  TColor unused = 0;
  for (const char* name : Standard)
    if (IdentToColor(name, unused)) names.push_back(name);
  for (const auto& [name, value] : SystemColorTable())
    names.push_back(name);
  return names;
}

String SetToText(const TEnumInfo& info, int64_t bits) {
  String out = "[";
  for (size_t i = 0; i < info.Names.size(); ++i) {
    // Bit i stands for Names[i], and bits beyond the names' count are ignored; bits 0 and 2 with
    // names a, b, c give "[a, c]".
    if (!(static_cast<uint64_t>(bits) & (uint64_t{1} << i))) continue;
    if (out.size() > 1) out += ", ";
    out += info.Names[i];
  }
  return out + "]";
}

int64_t TextToSet(const TEnumInfo& info, std::string_view text, const String& property) {
  String t = Trim(text);
  // Brackets are required; "[]" gives 0.
  if (t.size() < 2 || t.front() != '[' || t.back() != ']')
    throw EInspectorError(Quoted(t) + " is not a valid value for " + property + ": expected [a, b]");
  uint64_t bits = 0;
  std::string_view inner = std::string_view(t).substr(1, t.size() - 2);
  // Each name is trimmed, and a blank remainder ends the loop, so "[a, ]" reads as [a].
  while (!Trim(inner).empty()) {
    size_t comma = inner.find(',');
    String name = Trim(inner.substr(0, comma));
    int ordinal = info.ValueOf(name);
    if (ordinal < 0)
      throw EInspectorError(Quoted(name) + " is not an element of " + info.TypeName + " (in " + property +
                            ")");
    bits |= uint64_t{1} << ordinal;
    if (comma == std::string_view::npos) break;
    inner.remove_prefix(comma + 1);
  }
  return static_cast<int64_t>(bits);
}

namespace {

// A component's name is no entry of its property table (the form file writes it in the object line),
// but it is what a designer renames first: the inspector shows it on top.
const TPropInfo& NameProperty() {
  // Built once on first use; rows keep its address for the rest of the program.
  static const TPropInfo info = [] {
    TPropInfo p;
    p.Name = "Name";
    p.Kind = TPropKind::String;
    p.GetStr = [](TObject* o) { return static_cast<TComponent*>(o)->Name(); };
    // A designed component needs a name: the form file's object line and every reference use it.
    p.SetStr = [](TObject* o, const String& v) {
      if (v.empty()) throw EComponentError("a component on a form needs a name");
      static_cast<TComponent*>(o)->SetName(v);
    };
    return p;
  }();
  return info;
}

} // namespace

namespace {

// Where `instance` keeps the property at `path` ("Font.Name": its font's Name): the object and the
// property's entry; nothing where the path leads nowhere.
std::pair<TObject*, const TPropInfo*> PropertyAt(TObject* instance, std::string_view path) {
  // Consumes one dotted segment per pass: "Font.Name" finds Font on the instance, takes its
  // object, then finds Name on that object.
  for (;;) {
    size_t dot = path.find('.');
    const TPropInfo* p = instance->ClassType().FindProperty(path.substr(0, dot));
    if (!p) return {nullptr, nullptr};
    if (dot == std::string_view::npos) return {instance, p};
    // Only object properties with a getter lead further; a null object ends the path with nothing.
    TPersistent* inner = p->Kind == TPropKind::Object && p->GetObject ? p->GetObject(instance) : nullptr;
    if (!inner) return {nullptr, nullptr};
    instance = inner;
    path.remove_prefix(dot + 1);
  }
}

} // namespace

// Resets every field; the synthetic Name row comes first, followed by the component's own table.
void TInspectorModel::SetComponent(TComponent* component, TComponent* root) {
  FComponent = component;
  FComponents.clear();
  if (component) FComponents.push_back(component);
  FRoot = root;
  FRows.clear();
  if (!component) return;
  FRows.push_back({"Name", 0, TEditorKind::Text, &NameProperty(), component, {}});
  AddRows(component, component->ClassType(), {}, 0);
}

void TInspectorModel::SetComponents(const std::vector<TComponent*>& components, TComponent* root) {
  // Zero or one component is handled as the single case.
  if (components.size() <= 1) return SetComponent(components.empty() ? nullptr : components.front(), root);
  // Clears rows and sets FRoot; FComponent stays null with several components.
  SetComponent(nullptr, root);
  FComponents = components;
  // The starting rows are the first component's, with their choices filled in.
  AddRows(components.front(), components.front()->ClassType(), {}, 0);
  // Only what every one of them has, of the same kind, stays: that is a matter of their classes, so each
  // class among them is looked at once.
  std::set<const TMetaClass*> classes{&components.front()->ClassType()};
  for (TComponent* c : components) {
    // A class already seen, including the first component's, is skipped.
    if (!classes.insert(&c->ClassType()).second) continue;
    TInspectorModel other;
    other.FRoot = root;
    // Passing false skips choices: only paths, kinds and editors are compared.
    other.AddRows(c, c->ClassType(), {}, 0, false);
    std::map<String, const TInspectorRow*> byPath; // upper case
    for (const TInspectorRow& row : other.FRows)
      byPath.emplace(UpperCase(row.Path), &row);
    // Paths are matched without regard to case, through UpperCase on both sides.
    std::erase_if(FRows, [&](const TInspectorRow& row) {
      auto at = byPath.find(UpperCase(row.Path));
      return at == byPath.end() || at->second->Info->Kind != row.Info->Kind ||
             at->second->Editor != row.Editor;
    });
  }
}

void TInspectorModel::AddRows(TObject* instance, const TMetaClass& cls, const String& prefix, int depth,
                              bool choices) {
  // Rows follow table order, and an object row comes before its children, which get depth + 1 and
  // a dotted prefix: Font at depth 0, then Font.Name at depth 1.
  for (const TPropInfo& p : cls.Properties()) {
    TInspectorRow row;
    row.Path = prefix + p.Name;
    row.Depth = depth;
    row.Info = &p;
    row.Instance = instance;
    row.Editor = EditorFor(p);
    if (choices) AddChoices(row);
    if (p.Kind == TPropKind::Object) {
      TPersistent* object = p.GetObject ? p.GetObject(instance) : nullptr;
      // Fonts get the font editor; other object rows keep ReadOnly from EditorFor.
      if (dynamic_cast<TFont*>(object)) row.Editor = TEditorKind::Font;
      FRows.push_back(row);
      if (object) AddRows(object, object->ClassType(), row.Path + ".", depth + 1, choices);
      continue;
    }
    FRows.push_back(std::move(row));
  }
}

void TInspectorModel::AddChoices(TInspectorRow& row) const {
  const TPropInfo& p = *row.Info;
  // Enumerations and sets offer their element names.
  if (p.Kind == TPropKind::Enumeration && p.Enum) row.Choices = p.Enum->Names;
  if (p.Kind == TPropKind::Set && p.Enum) row.Choices = p.Enum->Names;
  if (p.Kind == TPropKind::Color) row.Choices = NamedColors();
  if (p.Kind == TPropKind::Component) row.Choices = ReferenceChoices(p);
  // Events offer every published method of the root's class, and nothing without a root.
  if (p.Kind == TPropKind::Event && FRoot)
    for (const TPublishedMethod& m : FRoot->ClassType().Methods)
      row.Choices.push_back(m.Name);
}

std::vector<String> TInspectorModel::ReferenceChoices(const TPropInfo& info) const {
  // The empty first entry is the choice that clears a reference.
  std::vector<String> names{""};
  if (!FRoot) return names;
  for (int i = 0; i < FRoot->ComponentCount(); ++i) {
    TComponent* c = FRoot->Components(i);
    // Leaves out unnamed components, those outside the referenced class and the inspected
    // component; with several components FComponent is null, so none is left out on that last
    // ground.
    if (c != FComponent && !c->Name().empty() && (!info.RefClass || c->InheritsFrom(*info.RefClass)))
      names.push_back(c->Name());
  }
  return names;
}

int TInspectorModel::FindRow(std::string_view path) const {
  // Linear search ignoring case; -1 when no row has the path.
  for (size_t i = 0; i < FRows.size(); ++i)
    if (SameText(FRows[i].Path, path)) return static_cast<int>(i);
  return -1;
}

String TInspectorModel::ValueText(int index) const {
  // at() throws for an index outside the rows.
  const TInspectorRow& row = FRows.at(index);
  String text = ValueTextOf(*row.Info, row.Instance);
  // Several components: a value they do not share shows blank. A property of the component itself is
  // looked up once for each run of components of one class.
  bool own = row.Path.find('.') == String::npos;
  // Caches the class and property entry of the last component that was looked up by path.
  std::pair<const TMetaClass*, const TPropInfo*> last{};
  for (size_t k = 1; k < FComponents.size(); ++k) {
    TComponent* c = FComponents[k];
    // Only own properties reuse the cache: a nested path leads through a sub-object each component
    // holds separately.
    if (own && last.first == &c->ClassType()) {
      if (ValueTextOf(*last.second, c) != text) return {};
      continue;
    }
    auto [other, info] = PropertyAt(c, row.Path);
    // A component that lacks the path also blanks the value.
    if (!other || ValueTextOf(*info, other) != text) return {};
    last = {&c->ClassType(), info};
  }
  return text;
}

std::vector<std::pair<TObject*, const TPropInfo*>> TInspectorModel::Targets(const TInspectorRow& row) const {
  // The row's own instance comes first; other components that lack the path are left out.
  std::vector<std::pair<TObject*, const TPropInfo*>> targets{{row.Instance, row.Info}};
  for (size_t k = 1; k < FComponents.size(); ++k)
    if (auto at = PropertyAt(FComponents[k], row.Path); at.first) targets.push_back(at);
  return targets;
}

String TInspectorModel::ValueTextOf(const TPropInfo& p, TObject* o) const {
  switch (p.Kind) {
  case TPropKind::Integer:
    return std::to_string(p.GetOrd(o));
  case TPropKind::Boolean:
    return p.GetOrd(o) ? "True" : "False";
  case TPropKind::Enumeration:
    return p.Enum ? p.Enum->NameOf(static_cast<int>(p.GetOrd(o))) : std::to_string(p.GetOrd(o));
  case TPropKind::Set:
    return p.Enum ? SetToText(*p.Enum, p.GetOrd(o)) : std::to_string(p.GetOrd(o));
  case TPropKind::Color:
    return ColorText(p.GetOrd(o));
  case TPropKind::String:
    return p.GetStr(o);
  case TPropKind::Float: {
    char buf[64];
    // %g keeps six significant digits, so 3.14159265 shows as 3.14159.
    std::snprintf(buf, sizeof buf, "%g", p.GetFloat(o));
    return buf;
  }
  case TPropKind::StringList: {
    String text;
    for (const String& line : p.GetList(o))
      text += (text.empty() ? "" : "\n") + line;
    return text;
  }
  case TPropKind::Event:
    return p.GetMethodName ? p.GetMethodName(o) : String();
  case TPropKind::Component: {
    TComponent* ref = p.GetRef ? p.GetRef(o) : nullptr;
    return ref ? ref->Name() : String();
  }
  case TPropKind::Object: {
    TPersistent* object = p.GetObject ? p.GetObject(o) : nullptr;
    return object ? String("(").append(object->ClassName()).append(")") : String();
  }
  case TPropKind::Binary:
    return p.GetBytes ? String("(").append(std::to_string(p.GetBytes(o).size())).append(" bytes)") : String();
  case TPropKind::Collection: {
    auto* items = p.GetObject ? dynamic_cast<TCollection*>(p.GetObject(o)) : nullptr;
    return items ? String("(").append(std::to_string(items->Count())).append(" items)") : String();
  }
  }
  return {};
}

// Sets write and restore for one target or throws on bad text; write stays empty when nothing
// needs doing.
void TInspectorModel::PrepareWrite(int index, const TPropInfo& p, TObject* o, const String& text,
                                   std::function<void()>& write, std::function<void()>& restore) {
  const TInspectorRow& row = FRows.at(index);
  switch (p.Kind) {
  case TPropKind::Integer:
  case TPropKind::Boolean:
  case TPropKind::Enumeration:
  case TPropKind::Set:
  case TPropKind::Color: {
    int64_t value = 0;
    if (p.Kind == TPropKind::Integer)
      value = ParseInteger(row, text);
    else if (p.Kind == TPropKind::Boolean)
      value = ParseBoolean(row, text);
    else if (p.Kind == TPropKind::Color)
      value = ParseColor(row, text);
    else if (p.Kind == TPropKind::Set)
      value = TextToSet(*p.Enum, text, row.Path);
    else {
      // Enumerations match the trimmed name through ValueOf.
      value = p.Enum->ValueOf(Trim(text));
      if (value < 0) Refuse(row, text, "expected one of the values of " + p.Enum->TypeName);
    }
    // The old value is captured now, so restore puts back the value from before any write.
    int64_t old = p.GetOrd(o);
    write = [&p, o, value] { p.SetOrd(o, value); };
    restore = [&p, o, old] { p.SetOrd(o, old); };
    break;
  }
  case TPropKind::String: {
    String old = p.GetStr(o);
    // Captures text by reference, so write must run while the caller's text is alive, as
    // SetValueText does.
    write = [&p, o, &text] { p.SetStr(o, text); };
    restore = [&p, o, old] { p.SetStr(o, old); };
    break;
  }
  case TPropKind::Float: {
    double value = ParseFloat(row, text), old = p.GetFloat(o);
    write = [&p, o, value] { p.SetFloat(o, value); };
    restore = [&p, o, old] { p.SetFloat(o, old); };
    break;
  }
  case TPropKind::StringList: {
    if (!p.SetList) throw EInspectorError(row.Path + " cannot be changed");
    std::vector<String> lines, old = p.GetList(o);
    String t = text;
    // One trailing newline is dropped, so "a\nb\n" gives two lines and empty text gives none.
    if (!t.empty() && t.back() == '\n') t.pop_back();
    TStringList split;
    split.SetText(t);
    if (!t.empty()) lines = split.ToVector();
    write = [&p, o, lines] { p.SetList(o, lines); };
    restore = [&p, o, old] { p.SetList(o, old); };
    break;
  }
  case TPropKind::Component: {
    String name = Trim(text);
    TComponent* ref = nullptr;
    if (!name.empty()) {
      ref = FRoot ? FRoot->FindComponent(name) : nullptr;
      if (!ref) Refuse(row, text, "the form has no component of that name");
      if (ref == o) Refuse(row, text, "a component cannot refer to itself");
      if (p.RefClass && !ref->InheritsFrom(*p.RefClass))
        Refuse(row, text, ref->Name() + " is a " + ref->ClassName() + ", not a " + p.RefClass->ClassName());
    }
    TComponent* old = p.GetRef(o);
    write = [&p, o, ref] { p.SetRef(o, ref); };
    restore = [&p, o, old] { p.SetRef(o, old); };
    break;
  }
  case TPropKind::Event: {
    String name = Trim(text);
    // The same handler name is already set: no write, so this target is skipped.
    if (name == ValueTextOf(p, o)) return;
    const TPublishedMethod* method = FRoot && !name.empty() ? FRoot->ClassType().FindMethod(name) : nullptr;
    // An empty name finds no method and is refused too, so this row cannot clear an event.
    if (!method)
      Refuse(row, text,
             FRoot ? FRoot->ClassName() + " publishes no method of that name" : String("there is no form"));
    // Events get no restore: the empty entry is skipped during rollback.
    write = [&p, o, this, method, name] {
      if (!p.SetMethod(o, FRoot, method->Factory, name))
        throw EInspectorError("The method " + name + " does not fit the event " + p.Name);
    };
    break;
  }
  case TPropKind::Object:
  case TPropKind::Binary:
  case TPropKind::Collection:
    // Object, binary and collection rows have no text to parse.
    throw EInspectorError(row.Path + " cannot be changed as text");
  }
}

void TInspectorModel::SetValueText(int index, const String& text) {
  const TInspectorRow& row = FRows.at(index);
  // Parse first, for every component shown: a value that is no value of the property never reaches a setter.
  std::vector<std::function<void()>> writes, restores;
  // A parse error thrown here leaves every component untouched, since nothing has been written
  // yet.
  for (const auto& [o, info] : Targets(row)) {
    std::function<void()> write, restore;
    PrepareWrite(index, *info, o, text, write, restore);
    if (!write) continue;
    writes.push_back(std::move(write));
    restores.push_back(std::move(restore));
  }
  // Nothing to do when every target already had the value.
  if (writes.empty()) return;
  size_t done = 0;
  try {
    for (; done < writes.size(); ++done)
      writes[done]();
  } catch (const std::exception& e) {
    // Every component keeps the value it had: the one that refused, and those written before it.
    for (size_t i = done + 1; i-- > 0;)
      if (restores[i]) try {
          restores[i]();
        } catch (...) {
          // The old value was valid a moment ago; if it no longer is, the error that matters is the first.
        }
    // Raised again with the setter's message appended.
    throw EInspectorError(Quoted(text) + " is not a valid value for " + row.Path + ": " + e.what());
  }
  // OnChange fires only after every write has succeeded.
  if (OnChange) OnChange();
}

namespace {

// The style elements a font dialog can change, in the order the style's set names them.
struct TStyleFlag {
  const char* Element;
  bool TFontChoice::*Flag;
};
// Each element is looked up by name in the style's set type, so an element the type lacks is
// ignored.
constexpr TStyleFlag StyleFlags[] = {{"fsBold", &TFontChoice::Bold},
                                     {"fsItalic", &TFontChoice::Italic},
                                     {"fsUnderline", &TFontChoice::Underline},
                                     {"fsStrikeOut", &TFontChoice::StrikeOut}};

} // namespace

TFontChoice FontChoiceOf(const TInspectorModel& model, const String& path) {
  TFontChoice f;
  // Each part of the font is read only if its row exists.
  if (int row = model.FindRow(path + ".Name"); row >= 0) f.Name = model.ValueText(row);
  // A negative height is the character height, a positive one the cell height: either way its size.
  if (int row = model.FindRow(path + ".Height"); row >= 0)
    f.PixelHeight = std::abs(StrToIntDef(model.ValueText(row), 0));
  if (int row = model.FindRow(path + ".Style"); row >= 0 && model.Rows()[row].Info->Enum) {
    const TEnumInfo& info = *model.Rows()[row].Info->Enum;
    int64_t bits = TextToSet(info, model.ValueText(row), path + ".Style");
    for (const TStyleFlag& s : StyleFlags)
      if (int bit = info.ValueOf(s.Element); bit >= 0) f.*s.Flag = (bits >> bit) & 1;
  }
  return f;
}

std::vector<std::pair<int, String>> FontEdits(const TInspectorModel& model, const String& path,
                                              const TFontChoice& before, const TFontChoice& shown,
                                              const TFontChoice& chosen) {
  std::vector<std::pair<int, String>> edits;
  // The dialog may show an installed family for a name it does not have: that is no change.
  int name = model.FindRow(path + ".Name");
  // A field counts as changed only if the chosen value differs from both the shown value and the
  // original.
  if (name >= 0 && chosen.Name != shown.Name && chosen.Name != before.Name)
    edits.emplace_back(name, chosen.Name);
  int height = model.FindRow(path + ".Height");
  if (height >= 0 && chosen.PixelHeight != shown.PixelHeight && chosen.PixelHeight != before.PixelHeight)
    edits.emplace_back(height, std::to_string(-chosen.PixelHeight));
  int style = model.FindRow(path + ".Style");
  bool styleChanged = false;
  TFontChoice result = before;
  // Only flags the dialog changed against what it showed are applied on top of `before`, so flags
  // left alone keep their original values.
  for (const TStyleFlag& s : StyleFlags)
    if (chosen.*s.Flag != shown.*s.Flag) {
      result.*s.Flag = chosen.*s.Flag;
      styleChanged = true;
    }
  if (style >= 0 && styleChanged) {
    String text = "[";
    for (const TStyleFlag& s : StyleFlags)
      if (result.*s.Flag) text += (text.size() > 1 ? ", " : "") + String(s.Element);
    edits.emplace_back(style, text + "]");
  }
  return edits;
}
