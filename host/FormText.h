// Form-file text as the designer reads it around the reader: lines, the `object` blocks with their `end`
// lines, and property lines. The form writer's layout is what it relies on: each block's properties one
// level deeper than its `object` line, its `end` at the same level.
#pragma once

#include <vcl/Classes.h>

#include <vector>

struct TTextBlock {
  size_t First = 0, Last = 0; // line numbers of its `object` and `end` lines
  size_t Indent = 0;
  String Name, ClassName;
};

std::vector<String> TextLines(std::string_view text);
size_t IndentOf(const String& line);
std::vector<TTextBlock> TextBlocks(const std::vector<String>& lines);
bool IsIdentifierText(std::string_view s);
// "Caption = 'x'" at the block's own level: the property's name ("Font.Name": "Font") and its value.
bool PropertyLine(const String& line, String& name, String& value);
