// The installed font families, from fontconfig.
#include <vcl/Forms.h>

#include <fontconfig/fontconfig.h>

namespace {
// The first family name of every installed face, sorted as a sorted string list sorts, each once.
std::unique_ptr<TStringList> InstalledFamilies() {
  auto list = std::make_unique<TStringList>();
  list->SetSorted(true);
  list->SetDuplicates(dupIgnore);
  FcPattern* pattern = FcPatternCreate();
  FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, nullptr);
  FcFontSet* set = FcFontList(nullptr, pattern, objects);
  if (set) {
    list->BeginUpdate();
    for (int i = 0; i < set->nfont; ++i) {
      FcChar8* family = nullptr;
      if (FcPatternGetString(set->fonts[i], FC_FAMILY, 0, &family) == FcResultMatch && family)
        list->Add(reinterpret_cast<const char*>(family));
    }
    list->EndUpdate();
    FcFontSetDestroy(set);
  }
  FcObjectSetDestroy(objects);
  FcPatternDestroy(pattern);
  return list;
}
} // namespace

TStrings* TScreen::Fonts() const {
  if (!FFonts) FFonts = InstalledFamilies();
  return FFonts.get();
}
