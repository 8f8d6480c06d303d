#include "DesignClipboard.h"

#include "FormText.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <memory>
#include <set>
#include <sstream>

namespace {

// Whether `property` of the class named is a reference to another component.
bool IsReference(const String& className, std::string_view property) {
  const TMetaClass* cls = FindClass(className);
  const TPropInfo* p = cls ? cls->FindProperty(property) : nullptr;
  return p && p->Kind == TPropKind::Component;
}

// The lines of the pasted text without references to components it does not hold.
std::vector<String> DropOutsideReferences(std::vector<String> lines) {
  std::vector<TTextBlock> blocks = TextBlocks(lines);
  std::set<String, std::less<>> names;
  for (const TTextBlock& b : blocks)
    names.insert(UpperCase(b.Name));
  std::vector<bool> dropped(lines.size(), false);
  for (const TTextBlock& b : blocks)
    for (size_t i = b.First + 1; i < b.Last; ++i) {
      if (IndentOf(lines[i]) != b.Indent + 2) continue; // the block's own properties only
      String line = Trim(lines[i]);
      size_t eq = line.find(" = ");
      if (eq == String::npos) continue;
      String property = line.substr(0, eq), value = line.substr(eq + 3);
      if (IsIdentifierText(value) && !names.count(UpperCase(value)) && IsReference(b.ClassName, property))
        dropped[i] = true;
    }
  std::vector<String> kept;
  for (size_t i = 0; i < lines.size(); ++i)
    if (!dropped[i]) kept.push_back(lines[i]);
  return kept;
}

} // namespace

String ComponentsToText(TForm* form, const std::vector<TComponent*>& components) {
  std::vector<String> lines = TextLines(WriteComponentToText(form));
  std::set<String, std::less<>> wanted;
  for (const TComponent* c : components)
    if (c != form && !c->Name().empty()) wanted.insert(UpperCase(c->Name()));
  String out;
  size_t insideUntil = 0; // the last line of the block written last: blocks within it come with it
  bool inside = false;
  for (const TTextBlock& b : TextBlocks(lines)) {
    if (inside && b.First < insideUntil) continue;
    if (!wanted.count(UpperCase(b.Name))) continue;
    for (size_t i = b.First; i <= b.Last && i < lines.size(); ++i)
      out += lines[i].substr(std::min(b.Indent, IndentOf(lines[i]))) + "\n";
    inside = true;
    insideUntil = b.Last;
  }
  return out;
}

TPasted ComponentsFromText(
    TForm* form, std::string_view text,
    const std::function<String(const TMetaClass&, const std::function<bool(const String&)>&)>& freeName) {
  std::vector<String> lines = DropOutsideReferences(TextLines(text));
  String wrapped = "object Clipboard: TForm\n";
  for (const String& line : lines)
    wrapped += "  " + line + "\n";
  wrapped += "end\n";
  // Read apart from the form: an error leaves the form as it was.
  auto designer = std::make_unique<TComponent>(nullptr);
  designer->SetComponentState(csDesigning, true);
  std::unique_ptr<TComponent> holder(ReadComponentFromText(wrapped, "the clipboard", designer.get()));
  auto* clip = dynamic_cast<TForm*>(holder.get());
  if (!clip || clip->ComponentCount() == 0) throw EFormFileError("The clipboard holds no components");
  std::vector<TComponent*> pasted;
  for (int i = 0; i < clip->ComponentCount(); ++i)
    pasted.push_back(clip->Components(i));
  TPasted result;
  auto taken = [&](const String& name) {
    return form->FindComponent(name) || SameText(name, form->Name()) || clip->FindComponent(name);
  };
  for (TComponent* c : pasted)
    if (form->FindComponent(c->Name()) || SameText(c->Name(), form->Name())) {
      c->SetName(freeName(c->ClassType(), taken));
      result.Renamed = true;
    }
  // The references between the pasted components are set again once all have moved.
  std::vector<TReferenceLink> links = SaveReferences(pasted);
  for (TComponent* c : pasted) {
    form->InsertComponent(c);
    auto* control = dynamic_cast<TControl*>(c);
    bool onTop = control ? control->Parent() == clip : c->GetParentComponent() == nullptr;
    if (control && control->Parent() == clip) control->SetParent(form);
    if (onTop) result.Components.push_back(c);
  }
  RestoreReferences(links);
  return result;
}

std::vector<TReferenceLink> SaveReferences(const std::vector<TComponent*>& components) {
  std::vector<TReferenceLink> links;
  for (TComponent* c : components)
    for (const TPropInfo& p : c->ClassType().Properties())
      if (p.Kind == TPropKind::Component && p.GetRef && p.SetRef)
        if (TComponent* to = p.GetRef(c)) links.push_back({c, &p, to});
  return links;
}

void RestoreReferences(const std::vector<TReferenceLink>& links) {
  for (const TReferenceLink& link : links)
    link.Property->SetRef(link.From, link.To);
}
