// The installed faces, listed once per fontconfig configuration.
#include "qt/FontTable.h"

#include <fontconfig/fontconfig.h>

#include <cstdlib>
#include <cstring>
#include <tuple>

namespace vclqt {

// Spaces are dropped and ASCII capitals lowered, so "DejaVu Sans" and "dejavusans" fold to the
// same key; other bytes, UTF-8 included, pass through unchanged.
String FoldFamily(const String& name) {
  String folded;
  folded.reserve(name.size());
  for (char c : name) {
    if (c == ' ') continue;
    folded += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  }
  return folded;
}

namespace {

// A property the pattern lacks leaves that field as TInstalledFace starts it. Any slant but roman
// counts as italic, and fontconfig weights become OpenType ones, so its bold (200) becomes 700.
TInstalledFace FaceFrom(FcPattern* pattern) {
  TInstalledFace face;
  FcChar8* text = nullptr;
  // A face may carry several family names; all are read until fontconfig has no more.
  for (int i = 0; FcPatternGetString(pattern, FC_FAMILY, i, &text) == FcResultMatch; ++i)
    face.Families.emplace_back(reinterpret_cast<const char*>(text));
  face.TrueType = FcPatternGetString(pattern, FC_FONTFORMAT, 0, &text) == FcResultMatch && text &&
                  std::strcmp(reinterpret_cast<const char*>(text), "TrueType") == 0;
  FcBool outline = FcFalse;
  face.Outline = FcPatternGetBool(pattern, FC_OUTLINE, 0, &outline) == FcResultMatch && outline;
  int value = 0;
  face.Monospaced = FcPatternGetInteger(pattern, FC_SPACING, 0, &value) == FcResultMatch && value >= FC_MONO;
  if (FcPatternGetInteger(pattern, FC_WEIGHT, 0, &value) == FcResultMatch)
    face.Weight = FcWeightToOpenType(value);
  face.Italic = FcPatternGetInteger(pattern, FC_SLANT, 0, &value) == FcResultMatch && value != FC_SLANT_ROMAN;
  if (FcPatternGetInteger(pattern, FC_WIDTH, 0, &value) == FcResultMatch) face.Width = value;
  if (FcPatternGetString(pattern, FC_FILE, 0, &text) == FcResultMatch && text)
    face.File = reinterpret_cast<const char*>(text);
  if (FcPatternGetInteger(pattern, FC_INDEX, 0, &value) == FcResultMatch) face.Index = value;
  return face;
}

} // namespace

// An empty pattern with no configuration given lists every face of the current configuration.
TFontTable::TFontTable() {
  FcPattern* pattern = FcPatternCreate();
  FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_FONTFORMAT, FC_OUTLINE, FC_SPACING, FC_WEIGHT,
                                          FC_SLANT, FC_WIDTH, FC_FILE, FC_INDEX, nullptr);
  FcFontSet* set = FcFontList(nullptr, pattern, objects);
  for (int i = 0; set && i < set->nfont; ++i) {
    TInstalledFace face = FaceFrom(set->fonts[i]);
    // Faces without a family are skipped, so every kept face has one for FirstFamilies and
    // FamilyOf to take with front().
    if (face.Families.empty()) continue;
    for (const String& family : face.Families)
      FByFamily[FoldFamily(family)].push_back(FFaces.size());
    FFaces.push_back(std::move(face));
  }
  if (set) FcFontSetDestroy(set);
  FcObjectSetDestroy(objects);
  FcPatternDestroy(pattern);
}

const TFontTable& TFontTable::Current() {
  // The GUI thread is the only caller. A table is kept per configuration, as fontconfig keeps its fonts.
  static FcConfig* readFrom = nullptr;
  static std::unique_ptr<TFontTable> table;
  FcConfig* config = FcConfigGetCurrent();
  // A new current configuration rebuilds the table, and references to the old one are then left
  // dangling.
  if (!table || config != readFrom) {
    table.reset(new TFontTable);
    readFrom = config;
  }
  return *table;
}

bool TFontTable::HasFamily(const String& name) const {
  return FByFamily.contains(FoldFamily(name));
}

const TInstalledFace* TFontTable::FaceOf(const String& name, int weight, bool italic) const {
  auto it = FByFamily.find(FoldFamily(name));
  if (it == FByFamily.end()) return nullptr;
  const TInstalledFace* best = nullptr;
  // Tuples compare in order: the slant matches first, then the nearest weight, then the width
  // nearest normal (100). For 700 upright, Bold (0,0,…) beats Bold Italic (1,0,…). Ties keep the
  // earlier face.
  auto distance = [&](const TInstalledFace& f) {
    return std::tuple(f.Italic != italic, std::abs(f.Weight - weight), std::abs(f.Width - 100));
  };
  for (size_t index : it->second) {
    const TInstalledFace& face = FFaces[index];
    if (!best || distance(face) < distance(*best)) best = &face;
  }
  return best;
}

std::vector<String> TFontTable::FirstFamilies() const {
  std::vector<String> names;
  names.reserve(FFaces.size());
  // This gives one name per face, so a family with several faces appears several times.
  for (const TInstalledFace& face : FFaces)
    names.push_back(face.Families.front());
  return names;
}

String TFontTable::FamilyOf(const TInstalledFace& face, const String& name) {
  // The face's own spelling of `name` is returned, or its first family when none folds equal.
  String folded = FoldFamily(name);
  for (const String& family : face.Families)
    if (FoldFamily(family) == folded) return family;
  return face.Families.front();
}

} // namespace vclqt
