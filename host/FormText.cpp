/*
 * Splits form text into lines, finds each `object` block and its matching `end` line, and reads
 * `name = value` property lines. TextLines feeds TextBlocks and PropertyLine. Block limits rest
 * only on indentation, so the same scan reports nested blocks as blocks of their own.
 */
#include "FormText.h"

#include <algorithm>
#include <cctype>
#include <sstream>

std::vector<String> TextLines(std::string_view text) {
  std::vector<String> lines;
  std::istringstream in{String(text)};
  for (String line; std::getline(in, line);) {
    // The CR of CR LF text is dropped so that no value or `end` comparison carries it.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

size_t IndentOf(const String& line) {
  size_t first = line.find_first_not_of(' ');
  // An empty or all-space line counts its whole length as indent.
  return first == String::npos ? line.size() : first;
}

std::vector<TTextBlock> TextBlocks(const std::vector<String>& lines) {
  std::vector<TTextBlock> blocks;
  for (size_t i = 0; i < lines.size(); ++i) {
    size_t indent = IndentOf(lines[i]);
    std::string_view rest = std::string_view(lines[i]).substr(indent);
    if (!rest.starts_with("object ")) continue;
    rest.remove_prefix(7);
    size_t colon = rest.find(':');
    TTextBlock b{i, i, indent, {}, {}};
    // "object Button1: TButton" gives Name "Button1" and ClassName "TButton"; without a colon the
    // whole rest is the class name and Name stays empty.
    b.Name = Trim(colon == std::string_view::npos ? std::string_view() : rest.substr(0, colon));
    b.ClassName = Trim(colon == std::string_view::npos ? rest : rest.substr(colon + 1));
    // What lies inside a block is indented deeper, collections' items included.
    String end = String(indent, ' ') + "end";
    // Last stops at the first later line that is exactly the block's indent plus `end`; if there
    // is none, Last equals lines.size().
    for (b.Last = i + 1; b.Last < lines.size() && TrimRight(lines[b.Last]) != end; ++b.Last) {
    }
    blocks.push_back(b);
  }
  return blocks;
}

bool IsIdentifierText(std::string_view s) {
  if (s.empty() || !(std::isalpha(static_cast<unsigned char>(s[0])) || s[0] == '_')) return false;
  return std::all_of(s.begin(), s.end(),
                     [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; });
}

bool PropertyLine(const String& line, String& name, String& value) {
  String t = Trim(line);
  size_t eq = t.find(" = ");
  if (eq == String::npos || t.starts_with("object ")) return false;
  String path = t.substr(0, eq);
  name = path.substr(0, path.find('.'));
  value = t.substr(eq + 3);
  // For a dotted path such as "Font.Name" only the first segment is checked, and it must be an
  // identifier.
  return IsIdentifierText(name);
}
