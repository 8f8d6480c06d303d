#include "DesignClipboard.h"

#include "FormText.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <memory>
#include <set>

namespace {

const TPropInfo* PropertyOf(const String& className, std::string_view property) {
  const TMetaClass* cls = FindClass(className);
  return cls ? cls->FindProperty(property) : nullptr;
}

// Text from an editor may be indented with tabs: a tab counts as one level of the writer's two spaces,
// so that the blocks read alike (the reader itself takes any white space).
String WriterIndent(const String& line) {
  size_t n = std::min(line.find_first_not_of(" \t"), line.size());
  String out;
  for (size_t i = 0; i < n; ++i)
    out += line[i] == '\t' ? "  " : " ";
  return out + line.substr(n);
}

// A form's class, or a class not registered here that holds components (a program's own form class).
bool IsFormBlock(const TTextBlock& b, const std::vector<TTextBlock>& blocks) {
  if (const TMetaClass* cls = FindClass(b.ClassName)) return cls->InheritsFrom(TCustomForm::StaticClass());
  return blocks.size() > 1 && blocks[1].First < b.Last;
}

// The pasted text as the reader is to read it: the lines left out are blank, so that the reader's line
// numbers are those of the text. A whole form file gives its components, without the form's own lines;
// references to components the text does not hold are left out, and so are the event handlers, which
// are returned by component name.
struct TClipboardLines {
  std::vector<String> Lines;
  std::vector<TKeptEvent> Events;
};

TClipboardLines PrepareClipboardLines(std::string_view text) {
  TClipboardLines result{TextLines(text), {}};
  std::vector<String> shape;
  for (const String& line : result.Lines)
    shape.push_back(WriterIndent(line));
  std::vector<TTextBlock> blocks = TextBlocks(shape);
  std::vector<bool> blank(shape.size(), false);
  auto own = [&](const TTextBlock& b, size_t i) { return IndentOf(shape[i]) == b.Indent + 2; };
  // A whole form file: one block around everything, of a form's class.
  bool wholeForm = !blocks.empty() && IsFormBlock(blocks.front(), blocks) &&
                   std::all_of(shape.begin(), shape.end(), [&, n = size_t{0}](const String& line) mutable {
                     size_t i = n++;
                     return Trim(line).empty() || (i >= blocks.front().First && i <= blocks.front().Last);
                   });
  if (wholeForm) {
    const TTextBlock form = blocks.front();
    blocks.erase(blocks.begin());
    blank[form.First] = true;
    if (form.Last < blank.size()) blank[form.Last] = true;
    // The form's own properties, and anything nested in them, up to its first component.
    std::vector<bool> inComponent(shape.size(), false);
    for (const TTextBlock& b : blocks)
      for (size_t i = b.First; i <= b.Last && i < shape.size(); ++i)
        inComponent[i] = true;
    for (size_t i = form.First + 1; i < form.Last && i < shape.size(); ++i)
      if (!inComponent[i]) blank[i] = true;
  }
  std::set<String, std::less<>> names;
  for (const TTextBlock& b : blocks)
    names.insert(UpperCase(b.Name));
  for (const TTextBlock& b : blocks)
    for (size_t i = b.First + 1; i < b.Last && i < shape.size(); ++i) {
      String name, value;
      if (!own(b, i) || !PropertyLine(shape[i], name, value) || !IsIdentifierText(value)) continue;
      const TPropInfo* p = PropertyOf(b.ClassName, name);
      if (p && p->Kind == TPropKind::Event) {
        result.Events.push_back({b.Name, name, value});
        blank[i] = true;
      } else if (p && p->Kind == TPropKind::Component && !names.count(UpperCase(value))) {
        blank[i] = true;
      }
    }
  for (size_t i = 0; i < blank.size(); ++i)
    if (blank[i]) result.Lines[i].clear();
  return result;
}

// The reader's "the clipboard:LINE:COLUMN: ..." counted in the text given, without the line before it
// that holds the pasted components together.
[[noreturn]] void RethrowAtTextLine(const EFormFileError& e) {
  String message = e.what();
  const String prefix = "the clipboard:";
  if (message.starts_with(prefix)) {
    size_t end = message.find(':', prefix.size());
    String line = message.substr(prefix.size(), end - prefix.size());
    if (end != String::npos && !line.empty() && std::all_of(line.begin(), line.end(), [](char c) {
          return std::isdigit(static_cast<unsigned char>(c));
        }))
      message = prefix + IntToStr(std::max(1, StrToInt(line) - 1)) + message.substr(end);
  }
  throw EFormFileError(message);
}

} // namespace

String ComponentsToText(std::string_view formText, const std::vector<String>& names) {
  std::vector<String> lines = TextLines(formText);
  std::set<String, std::less<>> wanted;
  for (const String& name : names)
    if (!name.empty()) wanted.insert(UpperCase(name));
  std::vector<TTextBlock> blocks = TextBlocks(lines);
  String out;
  size_t insideUntil = 0; // the last line of the block written last: blocks within it come with it
  bool inside = false;
  for (size_t k = 1; k < blocks.size(); ++k) { // the form's own block is never copied
    const TTextBlock& b = blocks[k];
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
    TForm* form, TWinControl* parent, std::string_view text,
    const std::function<String(const TMetaClass&, const std::function<bool(const String&)>&)>& freeName) {
  TClipboardLines prepared = PrepareClipboardLines(text);
  String wrapped = "object Clipboard: TForm\n";
  for (const String& line : prepared.Lines)
    wrapped += line + "\n";
  wrapped += "end\n";
  // Read apart from the form: an error leaves the form as it was.
  auto designer = std::make_unique<TComponent>(nullptr);
  designer->SetComponentState(csDesigning, true);
  std::unique_ptr<TComponent> holder;
  try {
    holder.reset(ReadComponentFromText(wrapped, "the clipboard", designer.get()));
  } catch (const EFormFileError& e) {
    RethrowAtTextLine(e);
  }
  auto* clip = dynamic_cast<TForm*>(holder.get());
  if (!clip || clip->ComponentCount() == 0) throw EFormFileError("The clipboard holds no components");
  std::vector<TComponent*> pasted;
  for (int i = 0; i < clip->ComponentCount(); ++i)
    pasted.push_back(clip->Components(i));
  TPasted result;
  // The handlers go with their components, whatever names these take.
  for (TKeptEvent& e : prepared.Events)
    if (TComponent* c = clip->FindComponent(e.Component)) result.Events[c].push_back(std::move(e));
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
  // The holder lets them go last first, each from the end of its lists, and without telling the others
  // each time, since all of them go: moving any number of components stays linear.
  clip->SetComponentState(csDestroying, true);
  std::vector<bool> onTop(pasted.size()), onHolder(pasted.size());
  for (size_t i = pasted.size(); i-- > 0;) {
    auto* control = dynamic_cast<TControl*>(pasted[i]);
    onHolder[i] = control && control->Parent() == clip;
    onTop[i] = control ? onHolder[i] : pasted[i]->GetParentComponent() == nullptr;
    if (onHolder[i]) control->SetParent(nullptr);
    clip->RemoveComponent(pasted[i]);
  }
  for (size_t i = 0; i < pasted.size(); ++i) {
    form->InsertComponent(pasted[i]);
    if (onHolder[i]) static_cast<TControl*>(pasted[i])->SetParent(parent);
    if (onTop[i]) result.Components.push_back(pasted[i]);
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
