// The installed font families, from the table of installed faces.
#include <vcl/Forms.h>

#include "qt/FontTable.h"

#include <algorithm>

namespace {
// The first family name of every installed face, sorted as a sorted string list sorts, each once. Sorted
// whole and then handed over: a sorted list takes one name at a time by inserting it in its place, which
// with thousands of families moves millions of strings in a program's first show of a font list.
std::unique_ptr<TStringList> InstalledFamilies() {
  std::vector<String> names = vclqt::TFontTable::Current().FirstFamilies();
  auto before = [](const String& a, const String& b) { return CompareText(a, b) < 0; };
  std::stable_sort(names.begin(), names.end(), before);
  names.erase(std::unique(names.begin(), names.end(),
                          [](const String& a, const String& b) { return CompareText(a, b) == 0; }),
              names.end());
  auto list = std::make_unique<TStringList>();
  list->BeginUpdate();
  for (const String& name : names)
    list->Add(name);
  list->EndUpdate();
  list->SetSorted(true);
  list->SetDuplicates(dupIgnore);
  return list;
}
} // namespace

TStrings* TScreen::Fonts() const {
  if (!FFonts) FFonts = InstalledFamilies();
  return FFonts.get();
}
