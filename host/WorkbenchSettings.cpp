#include "WorkbenchSettings.h"

#include <vcl/FileRead.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>

namespace {

constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

// Text of the file as a message quotes it: one line that cannot reach a terminal as control sequences,
// and the start only of a very long one.
String Quote(std::string_view text) {
  constexpr size_t MaxShown = 80;
  String shown = text.size() > MaxShown ? CutUtf8(text, MaxShown) + "..." : String(text);
  return "\"" + Escaped(shown) + "\"";
}

String Where(const String& where, int number) {
  return where + ":" + std::to_string(number) + ": ";
}

enum class TSection { Other, Packages, Experts, Designer };

TSection SectionNamed(std::string_view name) {
  if (SameText(name, "Packages")) return TSection::Packages;
  if (SameText(name, "Experts")) return TSection::Experts;
  if (SameText(name, "Designer")) return TSection::Designer;
  return TSection::Other; // another program's section: kept out of ours, not an error
}

// One line of the file as the reader sees it.
struct TLine {
  enum { Blank, Heading, Entry } Kind = Blank;
  TSection Section = TSection::Other; // for a heading: the section it opens
  String Value;                       // for an entry: its value
  String Key;                         // for an entry: its key
};

TLine ClassifyLine(const String& line, int number, const String& where) {
  String t = Trim(line);
  if (t.empty() || t[0] == ';' || t[0] == '#') return {};
  if (t.front() == '[') {
    if (t.back() != ']') throw ESettingsError(Where(where, number) + "a section name must end with \"]\"");
    return {TLine::Heading, SectionNamed(Trim(std::string_view(t).substr(1, t.size() - 2))), {}};
  }
  size_t eq = t.find('=');
  if (eq == String::npos || eq == 0)
    throw ESettingsError(Where(where, number) + "expected key=value, found " + Quote(t));
  return {TLine::Entry, TSection::Other, Trim(std::string_view(t).substr(eq + 1)),
          Trim(std::string_view(t).substr(0, eq))};
}

// The text split after each line end, so that joining the pieces gives the text back.
std::vector<String> SplitKeepingLineEnds(std::string_view text) {
  std::vector<String> lines;
  while (!text.empty()) {
    size_t end = text.find('\n');
    size_t n = end == std::string_view::npos ? text.size() : end + 1;
    lines.emplace_back(text.substr(0, n));
    text.remove_prefix(n);
  }
  return lines;
}

String WithoutLineEnd(const String& line) {
  String s = line;
  while (!s.empty() && (s.back() == '\n' || s.back() == '\r'))
    s.pop_back();
  return s;
}

// Writes one list into the lines read: its entries in every section of that name are replaced by the
// new ones, standing where the first entry stood (or below the first heading); a file without the
// section gets it at its end. Other lines stay as they are.
void RewriteSection(std::vector<String>& lines, TSection which, const char* heading, const char* key,
                    const std::vector<String>& values) {
  String eol = "\n";
  if (!lines.empty() && lines.front().ends_with("\r\n")) eol = "\r\n";
  std::vector<String> kept;
  std::ptrdiff_t belowHeading = -1, firstEntry = -1;
  TSection current = TSection::Other;
  int number = 0;
  for (const String& line : lines) {
    TLine l = ClassifyLine(WithoutLineEnd(line), ++number, {});
    if (l.Kind == TLine::Entry && current == which) {
      if (firstEntry < 0) firstEntry = static_cast<std::ptrdiff_t>(kept.size());
      continue;
    }
    if (l.Kind == TLine::Heading) current = l.Section;
    kept.push_back(line);
    if (l.Kind == TLine::Heading && current == which && belowHeading < 0)
      belowHeading = static_cast<std::ptrdiff_t>(kept.size());
  }
  std::ptrdiff_t insertAt = firstEntry >= 0 ? firstEntry : belowHeading;
  std::vector<String> entries;
  for (size_t i = 0; i < values.size(); ++i)
    entries.push_back(key + std::to_string(i + 1) + "=" + values[i] + eol);
  if (insertAt < 0) {
    if (!kept.empty() && !kept.back().ends_with("\n")) kept.back() += eol;
    kept.push_back(String("[") + heading + "]" + eol);
    insertAt = static_cast<std::ptrdiff_t>(kept.size());
  }
  kept.insert(kept.begin() + insertAt, entries.begin(), entries.end());
  lines = std::move(kept);
}

} // namespace

TWorkbenchSettings TWorkbenchSettings::Parse(std::string_view text, const String& where) {
  TWorkbenchSettings settings;
  // Editors that write one put a byte order mark first; it is kept, and is no part of the first line.
  if (text.starts_with(ByteOrderMark)) {
    settings.FByteOrderMark = ByteOrderMark;
    text.remove_prefix(ByteOrderMark.size());
  }
  settings.FLines = SplitKeepingLineEnds(text);
  TSection section = TSection::Other;
  int number = 0;
  for (const String& line : settings.FLines) {
    TLine l = ClassifyLine(WithoutLineEnd(line), ++number, where);
    if (l.Kind == TLine::Heading) section = l.Section;
    if (l.Kind != TLine::Entry || l.Value.empty()) continue;
    if (section == TSection::Packages) settings.Packages.push_back(l.Value);
    if (section == TSection::Experts) settings.Experts.push_back(l.Value);
    if (section == TSection::Designer && SameText(l.Key, "GridSize")) {
      // A bad value costs that entry only: the packages and experts still load.
      int size = StrToIntDef(l.Value, -1);
      if (size >= 0 && size <= MaxGridSize)
        settings.GridSize = size;
      else
        settings.Warnings.push_back(Where(where, number) + "GridSize must be a whole number from 0 to " +
                                    std::to_string(MaxGridSize) + ", found " + Quote(l.Value) +
                                    " (the designer uses " + std::to_string(settings.GridSize) + ")");
    }
  }
  settings.FReadPackages = settings.Packages;
  settings.FReadExperts = settings.Experts;
  return settings;
}

TWorkbenchSettings TWorkbenchSettings::Load(const String& path) {
  // Only a file that is not there is empty settings; one that is there and cannot be read is an error,
  // so that nobody writes over it.
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 && errno == ENOENT) return {};
  String text = ReadFileUpTo(
      path, MaxFileBytes,
      [&](TFileReadFailure why, const String& reason) {
        switch (why) {
        case TFileReadFailure::CannotOpen:
          throw ESettingsError(path + ": cannot open the settings file: " + reason);
        case TFileReadFailure::Folder:
          throw ESettingsError(path + ": is a folder, not a settings file");
        case TFileReadFailure::NotRegular:
          throw ESettingsError(path + ": is not a regular file, so it is no settings file");
        case TFileReadFailure::TooLong:
          throw ESettingsError(path + ": the file is longer than the " + IntToStr(MaxFileBytes) +
                               " bytes a settings file may have");
        case TFileReadFailure::CannotRead:
          throw ESettingsError(path + ": cannot read the settings file: " + reason);
        }
      },
      true);
  return Parse(text, path);
}

String TWorkbenchSettings::ToText() const {
  std::vector<String> lines = FLines;
  // A file never read gets both lists; one read keeps what did not change.
  bool fresh = lines.empty();
  if (fresh || Packages != FReadPackages)
    RewriteSection(lines, TSection::Packages, "Packages", "Package", Packages);
  if (fresh || Experts != FReadExperts)
    RewriteSection(lines, TSection::Experts, "Experts", "Expert", Experts);
  String out = FByteOrderMark;
  for (const String& line : lines)
    out += line;
  return out;
}

void TWorkbenchSettings::Save(const String& path) {
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
  String text = ToText();
  WriteFileAtomically(path, text, "the settings file");
  FLines = SplitKeepingLineEnds(std::string_view(text).substr(FByteOrderMark.size()));
  FReadPackages = Packages;
  FReadExperts = Experts;
}

String DefaultSettingsPath() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  String base;
  if (xdg && *xdg)
    base = xdg;
  else if (const char* home = std::getenv("HOME"); home && *home)
    base = String(home) + "/.config";
  else
    base = ".";
  return base + "/lumo/workbench.ini";
}
