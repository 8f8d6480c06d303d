#include "WorkbenchSettings.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

std::vector<String>* Section(TWorkbenchSettings& s, std::string_view name) {
  if (SameText(name, "Packages")) return &s.Packages;
  if (SameText(name, "Experts")) return &s.Experts;
  return nullptr; // another program's section: kept out of ours, not an error
}

void WriteSection(String& out, const char* name, const char* key, const std::vector<String>& paths) {
  out += String("[") + name + "]\n";
  for (size_t i = 0; i < paths.size(); ++i)
    out += key + std::to_string(i + 1) + "=" + paths[i] + "\n";
}

} // namespace

TWorkbenchSettings TWorkbenchSettings::Parse(std::string_view text, const String& where) {
  TWorkbenchSettings settings;
  std::vector<String>* section = nullptr;
  std::istringstream in{String(text)};
  String line;
  for (int number = 1; std::getline(in, line); ++number) {
    String t = Trim(line);
    if (t.empty() || t[0] == ';' || t[0] == '#') continue;
    if (t.front() == '[') {
      if (t.back() != ']')
        throw ESettingsError(where + ":" + std::to_string(number) + ": a section name must end with \"]\"");
      section = Section(settings, Trim(std::string_view(t).substr(1, t.size() - 2)));
      continue;
    }
    size_t eq = t.find('=');
    if (eq == String::npos || eq == 0)
      throw ESettingsError(where + ":" + std::to_string(number) + ": expected key=value, found \"" + t +
                           "\"");
    String value = Trim(std::string_view(t).substr(eq + 1));
    if (section && !value.empty()) section->push_back(value);
  }
  return settings;
}

TWorkbenchSettings TWorkbenchSettings::Load(const String& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  std::ostringstream text;
  text << in.rdbuf();
  return Parse(text.str(), path);
}

String TWorkbenchSettings::ToText() const {
  String out;
  WriteSection(out, "Packages", "Package", Packages);
  WriteSection(out, "Experts", "Expert", Experts);
  return out;
}

void TWorkbenchSettings::Save(const String& path) const {
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << ToText();
  if (!out) throw EInOutError("Cannot write the settings file \"" + path + "\"");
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
