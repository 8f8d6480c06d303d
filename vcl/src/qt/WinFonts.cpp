// Logical fonts and device contexts: the face from fontconfig, the metrics from Qt's font engine.
#include <vcl/WinFonts.h>

#include "qt/GraphicsQt.h"

#include <QFontMetrics>

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// What fontconfig tells about the face a description selects.
struct TFaceFacts {
  String Family; // empty when nothing matched
  bool TrueType = false;
  bool Outline = false;
  bool Monospaced = false;
  int Weight = FW_NORMAL; // OpenType scale
  bool Italic = false;
};

String FaceName(const LOGFONTA& lf) {
  return String(lf.lfFaceName, strnlen(lf.lfFaceName, LF_FACESIZE));
}

FcPattern* RequestPattern(const LOGFONTA& lf) {
  FcPattern* pattern = FcPatternCreate();
  String name = vclqt::SubstituteFamily(FaceName(lf));
  if (!name.empty()) FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
  if (lf.lfWeight > 0)
    FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(std::min<int>(lf.lfWeight, 1000)));
  FcPatternAddInteger(pattern, FC_SLANT, lf.lfItalic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  return pattern;
}

// The matched face's family name: the one asked for when the face carries it among its names (the
// condensed face of a family answers to the family's name first), else its first.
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

TFaceFacts MatchFace(const LOGFONTA& lf) {
  TFaceFacts facts;
  FcPattern* pattern = RequestPattern(lf);
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  FcPatternDestroy(pattern);
  if (!match) return facts;
  facts.Family = MatchedFamily(match, vclqt::SubstituteFamily(FaceName(lf)));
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
  FcPatternDestroy(match);
  return facts;
}

// The model's font for a description, in the face that was matched for it (naming the matched family
// spares the text engine a search of its own for names no face has).
void ModelFont(const LOGFONTA& lf, const TFaceFacts& facts, TFont& font) {
  font.SetName(facts.Family.empty() ? FaceName(lf) : facts.Family);
  font.SetHeight(lf.lfHeight);
  TFontStyles style;
  if (lf.lfWeight >= FW_SEMIBOLD) style.Include(fsBold);
  if (lf.lfItalic) style.Include(fsItalic);
  if (lf.lfUnderline) style.Include(fsUnderline);
  if (lf.lfStrikeOut) style.Include(fsStrikeOut);
  font.SetStyle(style);
  font.SetCharset(lf.lfCharSet);
}

void FillSizes(const LOGFONTA& lf, const TFaceFacts& facts, TEXTMETRICA& tm) {
  TFont font;
  ModelFont(lf, facts, font);
  QFont qfont = vclqt::ToQFont(font);
  QFontMetrics fm(qfont);
  tm.tmAscent = fm.ascent();
  tm.tmDescent = fm.descent();
  tm.tmHeight = tm.tmAscent + tm.tmDescent;
  tm.tmInternalLeading = std::max(0, tm.tmHeight - qfont.pixelSize());
  tm.tmExternalLeading = std::max(0, fm.leading());
  tm.tmAveCharWidth = fm.averageCharWidth();
  tm.tmMaxCharWidth = fm.maxWidth();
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
    return new TFontHandle(lf);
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
  return new TFontHandle(*description);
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
  TFaceFacts facts = MatchFace(lf);
  TEXTMETRICA tm;
  FillSizes(lf, facts, tm);
  FillFacts(lf, facts, tm);
  tm.tmDigitizedAspectX = tm.tmDigitizedAspectY = ScreenPixelsPerInch;
  tm.tmFirstChar = 0x20;
  tm.tmLastChar = 0xFF;
  tm.tmDefaultChar = 0x1F;
  tm.tmBreakChar = 0x20;
  *metrics = tm;
  return TRUE;
}
