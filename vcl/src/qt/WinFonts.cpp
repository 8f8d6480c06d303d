// Logical fonts and device contexts: the face from the installed-font table (fontconfig), the metrics
// from Qt's font engine.
#include <vcl/WinFonts.h>

#include "qt/FontTable.h"
#include "qt/GraphicsQt.h"

#include <QFontMetricsF>

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <optional>
#include <map>
#include <tuple>

namespace {

// What fontconfig tells about the face a description selects.
struct TFaceFacts {
  String Family; // empty when nothing matched
  bool TrueType = false;
  bool Outline = false;
  bool Monospaced = false;
  int Weight = FW_NORMAL; // OpenType scale
  bool Italic = false;
  String File; // the face's font file ("" when unknown) and its index there
  int Index = 0;
};

String FaceName(const LOGFONTA& lf) {
  return String(lf.lfFaceName, strnlen(lf.lfFaceName, LF_FACESIZE));
}

TFaceFacts FactsOf(const vclqt::TInstalledFace& face, const String& family) {
  TFaceFacts facts;
  facts.Family = vclqt::TFontTable::FamilyOf(face, family);
  facts.TrueType = face.TrueType;
  facts.Outline = face.Outline;
  facts.Monospaced = face.Monospaced;
  facts.Weight = face.Weight;
  facts.Italic = face.Italic;
  facts.File = face.File;
  facts.Index = face.Index;
  return facts;
}

// The matched face's family name: the one asked for when the face carries it among its names, else
// its first.
String MatchedFamily(FcPattern* match, const String& asked) {
  String first;
  FcChar8* family = nullptr;
  for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &family) == FcResultMatch; ++i) {
    String name = reinterpret_cast<const char*>(family);
    if (SameText(name, asked)) return name;
    if (i == 0) first = name;
  }
  return first;
}

// What fontconfig's rules choose for a name no installed face answers to (an alias such as
// "sans-serif", or a name nothing has: the configuration's default face).
TFaceFacts MatchByRules(const String& name, int weight, bool italic) {
  TFaceFacts facts;
  FcPattern* pattern = FcPatternCreate();
  if (!name.empty()) FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
  if (weight > 0) FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(std::min(weight, 1000)));
  FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  FcPatternDestroy(pattern);
  if (!match) return facts;
  facts.Family = MatchedFamily(match, name);
  FcChar8* format = nullptr;
  facts.TrueType = FcPatternGetString(match, FC_FONTFORMAT, 0, &format) == FcResultMatch && format &&
                   std::strcmp(reinterpret_cast<const char*>(format), "TrueType") == 0;
  FcBool outline = FcFalse;
  facts.Outline = FcPatternGetBool(match, FC_OUTLINE, 0, &outline) == FcResultMatch && outline;
  int value = 0;
  facts.Monospaced = FcPatternGetInteger(match, FC_SPACING, 0, &value) == FcResultMatch && value >= FC_MONO;
  if (FcPatternGetInteger(match, FC_WEIGHT, 0, &value) == FcResultMatch)
    facts.Weight = FcWeightToOpenType(value);
  facts.Italic = FcPatternGetInteger(match, FC_SLANT, 0, &value) == FcResultMatch && value != FC_SLANT_ROMAN;
  FcChar8* file = nullptr;
  if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file)
    facts.File = reinterpret_cast<const char*>(file);
  if (FcPatternGetInteger(match, FC_INDEX, 0, &value) == FcResultMatch) facts.Index = value;
  FcPatternDestroy(match);
  return facts;
}

// The face a description selects. A family some installed face carries is that family's face (an alias
// rule must not turn an installed "Sans" into another family); the model's own names stand for their
// substitutes only where no face carries them; anything else goes by fontconfig's rules. Answers are
// kept: the installed fonts do not change under a running program, and a match costs milliseconds.
TFaceFacts MatchFace(const String& faceName, int weight, bool italic) {
  const vclqt::TFontTable& table = vclqt::TFontTable::Current();
  String family = vclqt::SubstituteFamily(faceName);
  int wanted = weight > 0 ? std::min(weight, 1000) : FW_NORMAL;
  if (const vclqt::TInstalledFace* face = table.FaceOf(family, wanted, italic)) return FactsOf(*face, family);
  using TKey = std::tuple<String, int, bool>;
  static std::map<TKey, TFaceFacts> byRules;
  static const vclqt::TFontTable* rulesOf = nullptr;
  if (rulesOf != &table) byRules.clear(), rulesOf = &table;
  TKey key(vclqt::FoldFamily(family), weight, italic);
  auto it = byRules.find(key);
  if (it == byRules.end()) it = byRules.emplace(key, MatchByRules(family, weight, italic)).first;
  return it->second;
}

// A face's proportions, per pixel of its em height.
struct TFaceSizes {
  double Ascent = 0, Descent = 0, Leading = 0, AveWidth = 0, MaxWidth = 0;
};

// Big-endian numbers of an OpenType file.
unsigned Read16(const std::vector<unsigned char>& b, size_t at) {
  return at + 2 <= b.size() ? (b[at] << 8) | b[at + 1] : 0;
}
int ReadS16(const std::vector<unsigned char>& b, size_t at) {
  return static_cast<int16_t>(Read16(b, at));
}
uint32_t Read32(const std::vector<unsigned char>& b, size_t at) {
  return (uint32_t{Read16(b, at)} << 16) | Read16(b, at + 2);
}

// The face's metrics from the tables of its OpenType (TrueType or CFF) file, as the model's platform
// takes them: ascent and descent from the OS/2 table's Windows values, leading from the horizontal
// header's line gap, the average and the widest advance. Nothing when the file is not an OpenType file.
std::optional<TFaceSizes> OpenTypeSizes(const String& file, int index) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  // The table directories and the three small tables lie within the first few kilobytes of a face;
  // read more only where the directory says so.
  auto readAt = [&](uint32_t at, size_t length) {
    std::vector<unsigned char> b(length);
    in.clear();
    in.seekg(at);
    in.read(reinterpret_cast<char*>(b.data()), static_cast<std::streamsize>(length));
    b.resize(static_cast<size_t>(std::max<std::streamsize>(0, in.gcount())));
    return b;
  };
  uint32_t directory = 0;
  std::vector<unsigned char> head = readAt(0, 12);
  if (Read32(head, 0) == 0x74746366) { // 'ttcf': a collection, with one directory per face
    std::vector<unsigned char> offsets = readAt(12 + 4 * static_cast<uint32_t>(index), 4);
    directory = Read32(offsets, 0);
    head = readAt(directory, 12);
  }
  uint32_t version = Read32(head, 0);
  if (version != 0x00010000 && version != 0x4F54544F && version != 0x74727565) return std::nullopt;
  unsigned count = Read16(head, 4);
  std::vector<unsigned char> records = readAt(directory + 12, 16 * size_t{count});
  std::map<String, std::pair<uint32_t, uint32_t>> tables;
  for (unsigned i = 0; i < count; ++i) {
    size_t r = 16 * size_t{i};
    if (r + 16 > records.size()) break;
    tables[String(reinterpret_cast<const char*>(&records[r]), 4)] = {Read32(records, r + 8),
                                                                     Read32(records, r + 12)};
  }
  auto table = [&](const char* tag, size_t atLeast) {
    auto it = tables.find(tag);
    if (it == tables.end() || it->second.second < atLeast) return std::vector<unsigned char>{};
    return readAt(it->second.first, atLeast);
  };
  std::vector<unsigned char> fontHeader = table("head", 54), horizontal = table("hhea", 36),
                             os2 = table("OS/2", 78);
  if (fontHeader.size() < 54 || horizontal.size() < 36) return std::nullopt;
  double unitsPerEm = Read16(fontHeader, 18);
  if (unitsPerEm <= 0) return std::nullopt;
  TFaceSizes sizes;
  bool windows = os2.size() >= 78 && (Read16(os2, 74) + Read16(os2, 76)) > 0;
  sizes.Ascent = (windows ? Read16(os2, 74) : ReadS16(horizontal, 4)) / unitsPerEm;
  sizes.Descent = (windows ? Read16(os2, 76) : -ReadS16(horizontal, 6)) / unitsPerEm;
  sizes.Leading = std::max(0, ReadS16(horizontal, 8)) / unitsPerEm;
  sizes.MaxWidth = Read16(horizontal, 10) / unitsPerEm;
  sizes.AveWidth = (os2.size() >= 4 ? ReadS16(os2, 2) : Read16(horizontal, 10) / 2) / unitsPerEm;
  return sizes;
}

// The same proportions from the text engine, for faces that are no OpenType files (Type 1, bitmaps).
TFaceSizes MeasuredSizes(const String& family, bool bold, bool italic) {
  TFont font;
  font.SetName(family);
  TFontStyles style;
  if (bold) style.Include(fsBold);
  if (italic) style.Include(fsItalic);
  font.SetStyle(style);
  const double em = -TFont().Height();
  font.SetHeight(-static_cast<int>(em));
  QFontMetricsF fm(vclqt::ToQFont(font));
  return {fm.ascent() / em, fm.descent() / em, std::max(0.0, fm.leading()) / em, fm.averageCharWidth() / em,
          fm.maxWidth() / em};
}

// Read once per face and kept: the text engine would make the face anew at every size asked for,
// and ask fontconfig for its settings each time (a match that costs milliseconds with thousands of
// installed families); the file's tables are read in microseconds.
const TFaceSizes& SizesOf(const TFaceFacts& facts, const String& faceName, bool bold, bool italic) {
  using TKey = std::tuple<String, int, String, bool, bool>;
  static std::map<TKey, TFaceSizes> known;
  TKey key(facts.File, facts.Index, facts.File.empty() ? faceName : String(), bold, italic);
  if (auto it = known.find(key); it != known.end()) return it->second;
  std::optional<TFaceSizes> sizes =
      facts.File.empty() ? std::nullopt : OpenTypeSizes(facts.File, facts.Index);
  if (!sizes) sizes = MeasuredSizes(facts.Family.empty() ? faceName : facts.Family, bold, italic);
  return known.emplace(key, *sizes).first->second;
}

void FillSizes(const String& faceName, const LOGFONTA& lf, const TFaceFacts& facts, TEXTMETRICA& tm) {
  const TFaceSizes& s = SizesOf(facts, faceName, lf.lfWeight >= FW_SEMIBOLD, lf.lfItalic != 0);
  auto at = [](double perPixel, int pixels) { return static_cast<LONG>(std::lround(perPixel * pixels)); };
  int pixels = -TFont().Height(); // 0 asks for the default size
  if (lf.lfHeight < 0) pixels = -lf.lfHeight;
  if (lf.lfHeight > 0) {
    // The largest em whose cell (ascent + descent) fits the height asked for.
    pixels = std::max(1, static_cast<int>(lf.lfHeight / std::max(s.Ascent + s.Descent, 0.01)) + 1);
    while (pixels > 1 && at(s.Ascent, pixels) + at(s.Descent, pixels) > lf.lfHeight)
      --pixels;
  }
  tm.tmAscent = at(s.Ascent, pixels);
  tm.tmDescent = at(s.Descent, pixels);
  tm.tmHeight = tm.tmAscent + tm.tmDescent;
  tm.tmInternalLeading = std::max(0, tm.tmHeight - pixels);
  tm.tmExternalLeading = at(s.Leading, pixels);
  tm.tmAveCharWidth = at(s.AveWidth, pixels);
  tm.tmMaxCharWidth = at(s.MaxWidth, pixels);
  // A requested width stretches the face so that its average character is that wide.
  if (lf.lfWidth > 0 && tm.tmAveCharWidth > 0) {
    tm.tmMaxCharWidth =
        static_cast<LONG>(std::lround(double(tm.tmMaxCharWidth) * lf.lfWidth / tm.tmAveCharWidth));
    tm.tmAveCharWidth = lf.lfWidth;
  }
}

void FillFacts(const LOGFONTA& lf, const TFaceFacts& facts, TEXTMETRICA& tm) {
  tm.tmWeight = lf.lfWeight > 0 ? lf.lfWeight : facts.Weight;
  tm.tmItalic = (lf.lfItalic || facts.Italic) ? 1 : 0;
  tm.tmUnderlined = lf.lfUnderline ? 1 : 0;
  tm.tmStruckOut = lf.lfStrikeOut ? 1 : 0;
  BYTE pitch = 0;
  if (!facts.Monospaced) pitch |= TMPF_FIXED_PITCH; // the platform's name for "variable pitch"
  if (facts.Outline) pitch |= TMPF_VECTOR;
  if (facts.TrueType) pitch |= TMPF_TRUETYPE;
  tm.tmPitchAndFamily = pitch | FF_DONTCARE;
  tm.tmCharSet = lf.lfCharSet == DEFAULT_CHARSET ? ANSI_CHARSET : lf.lfCharSet;
}

void Deselect(HFONT font, HDC dc) {
  auto& list = font->SelectedInto;
  list.erase(std::remove(list.begin(), list.end(), dc), list.end());
}

void Select(HDC dc, HFONT font) {
  if (dc->Font) Deselect(dc->Font, dc);
  dc->Font = font;
  if (font != StockSystemFont()) font->SelectedInto.push_back(dc);
}

} // namespace

TFontHandle::~TFontHandle() {
  for (TDeviceContext* dc : SelectedInto)
    dc->Font = StockSystemFont();
}

TDeviceContext::TDeviceContext() : Font(StockSystemFont()) {}

TDeviceContext::~TDeviceContext() {
  if (Font) Deselect(Font, this);
}

HFONT StockSystemFont() {
  // Made once and kept for the life of the process, as the platform's stock objects are.
  static TFontHandle* const stock = [] {
    LOGFONTA lf;
    lf.lfHeight = -TFont().Height();
    lf.lfWeight = FW_NORMAL;
    lf.lfCharSet = DEFAULT_CHARSET;
    std::strncpy(lf.lfFaceName, "System", LF_FACESIZE - 1);
    return new TFontHandle(lf, FaceName(lf));
  }();
  return stock;
}

HDC CreateCompatibleDC(HDC /*dc*/) {
  return new TDeviceContext;
}

BOOL DeleteDC(HDC dc) {
  if (!dc) return FALSE;
  delete dc;
  return TRUE;
}

HFONT CreateFontIndirectA(const LOGFONTA* description) {
  if (!description) return nullptr;
  return new TFontHandle(*description, FaceName(*description));
}

HFONT CreateFontForFamily(const LOGFONTA* description, const String& family) {
  if (!description || family.find('\0') != String::npos) return nullptr;
  return new TFontHandle(*description, family);
}

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) {
  auto* font = dynamic_cast<HFONT>(object);
  if (!dc || !font) return nullptr;
  HFONT previous = dc->Font;
  Select(dc, font);
  return previous;
}

BOOL GetTextMetricsA(HDC dc, TEXTMETRICA* metrics) {
  if (!dc || !metrics) return FALSE;
  const LOGFONTA& lf = dc->Font->Description;
  TFaceFacts facts = MatchFace(dc->Font->FaceName, lf.lfWeight, lf.lfItalic != 0);
  TEXTMETRICA tm;
  FillSizes(dc->Font->FaceName, lf, facts, tm);
  FillFacts(lf, facts, tm);
  tm.tmDigitizedAspectX = tm.tmDigitizedAspectY = ScreenPixelsPerInch;
  tm.tmFirstChar = 0x20;
  tm.tmLastChar = 0xFF;
  tm.tmDefaultChar = 0x1F;
  tm.tmBreakChar = 0x20;
  *metrics = tm;
  return TRUE;
}
