/*
 * Converts form text between what a saved file holds and what the designer's reader can read, and
 * back again. PrepareDesignText renames a root of an unregistered class to TForm and removes each
 * direct event line whose handler the root class lacks, returning those events. RestoreDesignText
 * takes the writer's text, puts the class name back on the root and reinserts those events in the
 * order of the property table.
 */
#include "DesignFormClass.h"

#include "FormText.h"

#include <vcl/Forms.h>

#include <algorithm>
#include <map>

namespace {

// The class's property of that name and its place in the property table (the writer's order).
const TPropInfo* Property(const TMetaClass* cls, std::string_view name, size_t* index = nullptr) {
  const TPropInfo* p = cls ? cls->FindProperty(name) : nullptr;
  // The index is the entry's offset from the start of the class's Properties() table.
  if (p && index) *index = static_cast<size_t>(p - cls->Properties().data());
  return p;
}

String Joined(const std::vector<String>& lines) {
  String out;
  for (const String& line : lines)
    out += line + "\n";
  return out;
}

} // namespace

TDesignText PrepareDesignText(std::string_view text) {
  TDesignText result;
  std::vector<String> lines = TextLines(text);
  std::vector<TTextBlock> blocks = TextBlocks(lines);
  // Text without blocks is returned as given, with nothing kept.
  if (blocks.empty()) return {String(text), {}, {}};
  const TTextBlock& root = blocks.front();
  const TMetaClass* rootClass = FindClass(root.ClassName);
  // The class's name is kept for RestoreDesignText, and the root's methods are then looked up on
  // TForm.
  if (!rootClass) {
    result.RootClass = root.ClassName;
    rootClass = &TForm::StaticClass();
    lines[root.First] =
        String(root.Indent, ' ') + "object " + (root.Name.empty() ? "" : root.Name + ": ") + "TForm";
  }
  std::vector<bool> dropped(lines.size(), false);
  for (const TTextBlock& b : blocks) {
    // Blocks of unregistered classes get a null class, so no property is found for them and their
    // events stay in the text.
    const TMetaClass* cls = &b == &root ? rootClass : FindClass(b.ClassName);
    for (size_t i = b.First + 1; i < b.Last; ++i) {
      String name, value;
      // Only lines two spaces deeper than the block's header are its own properties; lines of
      // nested blocks are handled with their own block.
      if (IndentOf(lines[i]) != b.Indent + 2 || !PropertyLine(lines[i], name, value)) continue;
      const TPropInfo* p = Property(cls, name);
      if (!p || p->Kind != TPropKind::Event || !IsIdentifierText(value) || rootClass->FindMethod(value))
        continue;
      result.Events.push_back({b.Name, name, value});
      dropped[i] = true;
    }
  }
  std::vector<String> kept;
  for (size_t i = 0; i < lines.size(); ++i)
    if (!dropped[i]) kept.push_back(lines[i]);
  result.Text = Joined(kept);
  return result;
}

String RestoreDesignText(const String& written, const String& rootClass,
                         const std::vector<TKeptEvent>& events) {
  // The common case, on every change the history records: a form of its own class, nothing kept.
  if (rootClass.empty() && events.empty()) return written;
  std::vector<String> lines = TextLines(written);
  std::vector<TTextBlock> blocks = TextBlocks(lines);
  if (blocks.empty()) return written;
  std::vector<std::pair<size_t, String>> inserts; // before which line, what
  std::map<String, const TTextBlock*> byName;     // upper case
  for (const TTextBlock& t : blocks)
    byName.emplace(UpperCase(t.Name), &t);
  for (const TKeptEvent& e : events) {
    auto found = byName.find(UpperCase(e.Component));
    if (found == byName.end()) continue; // the component was deleted: its handlers go with it
    const TTextBlock* b = found->second;
    const TMetaClass* cls = FindClass(b->ClassName);
    size_t mine = 0;
    if (!Property(cls, e.Property, &mine)) continue;
    // By default the event goes before the block's end line. The scan moves it before the first
    // nested object or the first property later in the table: an event at index 5 goes before a
    // Top at index 7.
    size_t at = b->Last;
    for (size_t i = b->First + 1; i < b->Last; ++i) {
      if (IndentOf(lines[i]) != b->Indent + 2) continue;
      String name, value;
      size_t theirs = 0;
      if (Trim(lines[i]).starts_with("object ") ||
          (PropertyLine(lines[i], name, value) && Property(cls, name, &theirs) && theirs > mine)) {
        at = i;
        break;
      }
    }
    inserts.emplace_back(at, String(b->Indent + 2, ' ') + e.Property + " = " + e.Value);
  }
  // Each before its line, those at one place in the events' order; in one pass over the text.
  std::stable_sort(inserts.begin(), inserts.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  if (!rootClass.empty()) {
    const TTextBlock& root = blocks.front();
    lines[root.First] =
        String(root.Indent, ' ') + "object " + (root.Name.empty() ? "" : root.Name + ": ") + rootClass;
  }
  String out;
  size_t next = 0;
  // i runs up to lines.size() so that inserts placed after the last line are written too.
  for (size_t i = 0; i <= lines.size(); ++i) {
    for (; next < inserts.size() && inserts[next].first == i; ++next)
      out += inserts[next].second + "\n";
    if (i < lines.size()) out += lines[i] + "\n";
  }
  return out;
}
