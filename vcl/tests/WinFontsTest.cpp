// Logical fonts, device contexts and text metrics; the TrueType flag against fontconfig's own listing.
#include <vcl/Forms.h>
#include <vcl/Graphics.h>
#include <vcl/Windows.h>
#include <vcl/WinFonts.h>

#include <gtest/gtest.h>

#include "GeneratedFonts.h"

#include <fontconfig/fontconfig.h>

#include <cstring>
#include <map>
#include <memory>
#include <set>

namespace {

// Families installed for this test program alone, beside the machine's: names the model's substitution
// table knows and fontconfig's aliases claim, in the format that proves the face was not substituted,
// and names longer than a font description's face-name field.
const String LongAccented = "Crème Brûlée Typographie Élégante"; // 33 characters, 38 bytes
const String SharedPrefix = "Lumo Shared Prefix Of 31 Bytes ";   // exactly 31 bytes
const std::vector<generatedfonts::TFamily> Generated = {
    {"Helvetica", generatedfonts::TOutlines::Cff},
    {"System", generatedfonts::TOutlines::Cff},
    {"Sans", generatedfonts::TOutlines::Cff},
    {"Arial", generatedfonts::TOutlines::TrueType},
    {LongAccented, generatedfonts::TOutlines::TrueType},
    {SharedPrefix + "TrueType", generatedfonts::TOutlines::TrueType},
    {SharedPrefix + "Compact", generatedfonts::TOutlines::Cff},
};

// Installs them before any test asks fontconfig or the toolkit about fonts.
struct TGeneratedFontsEnvironment : testing::Environment {
  void SetUp() override { Fonts = std::make_unique<generatedfonts::TPrivateFontConfig>(Generated); }
  void TearDown() override { Fonts.reset(); }
  std::unique_ptr<generatedfonts::TPrivateFontConfig> Fonts;
};
[[maybe_unused]] testing::Environment* const gGeneratedFonts =
    testing::AddGlobalTestEnvironment(new TGeneratedFontsEnvironment);

LOGFONTA Description(const String& face, LONG height = 10) {
  LOGFONTA lf;
  lf.lfHeight = height;
  lf.lfWeight = FW_NORMAL;
  lf.lfCharSet = DEFAULT_CHARSET;
  std::strncpy(lf.lfFaceName, face.c_str(), LF_FACESIZE - 1);
  return lf;
}

// The metrics of a font made from `lf`, selected into a fresh context the way callers do it.
TEXTMETRICA MetricsOf(const LOGFONTA& lf) {
  HDC dc = CreateCompatibleDC(nullptr);
  HFONT font = CreateFontIndirectA(&lf);
  HGDIOBJ old = SelectObject(dc, font);
  TEXTMETRICA tm;
  EXPECT_TRUE(GetTextMetricsA(dc, &tm));
  SelectObject(dc, old);
  DeleteObject(font);
  DeleteDC(dc);
  return tm;
}

bool FlagTrueType(const String& face) {
  return (MetricsOf(Description(face)).tmPitchAndFamily & TMPF_TRUETYPE) != 0;
}

// The flag of a family asked for by its whole name, at any length.
bool FlagOfFamily(const String& family) {
  LOGFONTA lf = Description(family);
  HFONT font = CreateFontForFamily(&lf, family);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, font);
  TEXTMETRICA tm;
  EXPECT_TRUE(GetTextMetricsA(dc, &tm));
  SelectObject(dc, old);
  DeleteObject(font);
  DeleteDC(dc);
  return (tm.tmPitchAndFamily & TMPF_TRUETYPE) != 0;
}

// Installed families whose faces all have one font format (families mixing formats are left out: which
// of their faces a name selects is fontconfig's choice), with that format.
std::map<String, String> FamiliesOfOneFormat() {
  std::map<String, std::set<String>> formats;
  FcPattern* pattern = FcPatternCreate();
  FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_FONTFORMAT, nullptr);
  FcFontSet* set = FcFontList(nullptr, pattern, objects);
  for (int i = 0; set && i < set->nfont; ++i) {
    FcChar8 *family = nullptr, *format = nullptr;
    if (FcPatternGetString(set->fonts[i], FC_FAMILY, 0, &family) != FcResultMatch) continue;
    FcPatternGetString(set->fonts[i], FC_FONTFORMAT, 0, &format);
    formats[reinterpret_cast<char*>(family)].insert(format ? reinterpret_cast<char*>(format) : "");
  }
  if (set) FcFontSetDestroy(set);
  FcObjectSetDestroy(objects);
  FcPatternDestroy(pattern);
  std::map<String, String> result;
  for (auto& [family, kinds] : formats)
    if (kinds.size() == 1) result[family] = *kinds.begin();
  return result;
}

TEST(WinFonts, TrueTypeFlagFollowsTheFontFormatOfEveryInstalledFamily) {
  int trueType = 0, other = 0;
  for (const auto& [family, format] : FamiliesOfOneFormat()) {
    bool expected = format == "TrueType";
    EXPECT_EQ(FlagOfFamily(family), expected) << family << " (" << format << ")";
    (expected ? trueType : other)++;
  }
  // Both answers must be seen, or the test proves nothing: scripts/bootstrap installs a CFF face.
  EXPECT_GT(trueType, 0) << "no TrueType family installed";
  EXPECT_GT(other, 0) << "no CFF or Type 1 family installed (fonts-cantarell gives one)";
}

TEST(WinFonts, FlagsOfKnownFaces) {
  struct TCase {
    const char* Face;
    BYTE Set;
    BYTE Clear;
  } cases[] = {
      {"DejaVu Sans", TMPF_TRUETYPE | TMPF_VECTOR | TMPF_FIXED_PITCH, 0},
      // Monospaced: the platform's "fixed pitch" bit means variable pitch, so it is clear.
      {"DejaVu Sans Mono", TMPF_TRUETYPE | TMPF_VECTOR, TMPF_FIXED_PITCH},
      {"Liberation Serif", TMPF_TRUETYPE, 0},
      // The model's face names go through its substitutions first.
      {"Arial", TMPF_TRUETYPE, 0},
      {"MS Sans Serif", TMPF_TRUETYPE, 0},
      {"Cantarell", TMPF_VECTOR, TMPF_TRUETYPE},
  };
  for (const TCase& c : cases) {
    BYTE flags = MetricsOf(Description(c.Face)).tmPitchAndFamily;
    EXPECT_EQ(flags & c.Set, c.Set) << c.Face;
    EXPECT_EQ(flags & c.Clear, 0) << c.Face;
  }
}

// fontconfig's own choice for a name, by its rules (aliases included).
String FontconfigMatch(const String& family) {
  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(family.c_str()));
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  FcChar8* name = nullptr;
  String found = match && FcPatternGetString(match, FC_FAMILY, 0, &name) == FcResultMatch
                     ? reinterpret_cast<char*>(name)
                     : "";
  if (match) FcPatternDestroy(match);
  FcPatternDestroy(pattern);
  return found;
}

TEST(WinFonts, AnInstalledFamilyIsItselfWhateverTheSubstitutionTableAndAliasesSay) {
  // A precondition, or the case proves nothing: fontconfig's alias rules send "Sans" elsewhere.
  ASSERT_NE(FontconfigMatch("Sans"), "Sans") << "fontconfig matches the installed Sans itself";
  struct TCase {
    String Face;
    bool TrueType;
    String DrawnIn; // the family the text engine draws the name in
  } cases[] = {
      {"Helvetica", false, "Helvetica"}, // CFF, though the table maps the name to a TrueType face
      {"helvetica", false, "Helvetica"}, // family names compare as fontconfig compares them
      {"System", false, "System"},
      {"Sans", false, "Sans"},                          // CFF, though the alias picks a TrueType family
      {"Arial", true, "Arial"},                         // drawn in the installed Arial, not in its substitute
      {"MS Sans Serif", true, "DejaVu Sans Condensed"}, // not installed: the table still applies
      {"Times New Roman", true, "Liberation Serif"},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(FlagTrueType(c.Face), c.TrueType) << c.Face;
    TFont font;
    font.SetName(c.Face);
    EXPECT_EQ(font.ResolvedFamily(), c.DrawnIn) << c.Face;
  }
}

TEST(WinFonts, LongFamilyNamesAreAskedForWhole) {
  ASSERT_GT(LongAccented.size(), size_t(LF_FACESIZE - 1));
  const std::pair<String, bool> cases[] = {
      {LongAccented, true},
      // The first 31 bytes name neither family: only the whole name tells them apart.
      {SharedPrefix + "TrueType", true},
      {SharedPrefix + "Compact", false},
      {"Cantarell", false},
  };
  for (const auto& [family, trueType] : cases)
    EXPECT_EQ(FlagOfFamily(family), trueType) << family;
  LOGFONTA lf = Description("x");
  EXPECT_EQ(CreateFontForFamily(&lf, String("Sans\0x", 6)), nullptr);
  EXPECT_EQ(CreateFontForFamily(nullptr, "Sans"), nullptr);
}

TEST(WinFonts, StyleOfTheRequestDoesNotChangeTheFormat) {
  for (const char* face : {"DejaVu Sans", "Cantarell"}) {
    LOGFONTA bold = Description(face);
    bold.lfWeight = FW_BOLD;
    bold.lfItalic = 1;
    EXPECT_EQ(MetricsOf(bold).tmPitchAndFamily & TMPF_TRUETYPE, FlagTrueType(face) ? TMPF_TRUETYPE : 0)
        << face;
  }
}

TEST(WinFonts, UnknownNameSelectsTheDefaultFace) {
  TEXTMETRICA unknown = MetricsOf(Description("No Such Face 1234"));
  EXPECT_GT(unknown.tmHeight, 0);
  EXPECT_EQ(unknown.tmPitchAndFamily & TMPF_TRUETYPE, FlagTrueType("sans-serif") ? TMPF_TRUETYPE : 0);
}

TEST(WinFonts, HeightsFollowTheModel) {
  // Negative: character height; the cell adds the internal leading.
  TEXTMETRICA em = MetricsOf(Description("DejaVu Sans", -11));
  EXPECT_EQ(em.tmHeight - em.tmInternalLeading, 11);
  EXPECT_EQ(em.tmHeight, em.tmAscent + em.tmDescent);
  // Positive: the cell height, which the face fits within.
  TEXTMETRICA cell = MetricsOf(Description("DejaVu Sans", 20));
  EXPECT_LE(cell.tmHeight, 20);
  EXPECT_GE(cell.tmHeight, 18);
  EXPECT_EQ(cell.tmWeight, FW_NORMAL);
  EXPECT_EQ(cell.tmCharSet, ANSI_CHARSET); // the default character set is the ANSI one
}

TEST(WinFonts, MetricsComeFromTheSelectedFace) {
  // A face listed under several family names is measured as the one asked for: the model's
  // "MS Sans Serif" stands for DejaVu Sans Condensed, narrower than DejaVu Sans.
  TEXTMETRICA model = MetricsOf(Description("MS Sans Serif", -11));
  TEXTMETRICA condensed = MetricsOf(Description("DejaVu Sans Condensed", -11));
  TEXTMETRICA regular = MetricsOf(Description("DejaVu Sans", -11));
  EXPECT_EQ(model.tmAveCharWidth, condensed.tmAveCharWidth);
  EXPECT_LT(condensed.tmAveCharWidth, regular.tmAveCharWidth);
}

TEST(WinFonts, RequestedWidthSetsTheAverageCharacterWidth) {
  LOGFONTA lf = Description("DejaVu Sans", 10);
  lf.lfWidth = 10;
  TEXTMETRICA tm = MetricsOf(lf);
  EXPECT_EQ(tm.tmAveCharWidth, 10);
  EXPECT_GE(tm.tmMaxCharWidth, 10);
}

// Each generated glyph is a box 700 units high from 50 units past its origin, on an advance of 600
// units: at 50 pixels to the em a character's advance is 30 pixels, its cell 40 + 10 pixels high. Text in
// the face is measured and drawn alike whatever its outlines: every box inked inside its own advance,
// standing on the base line the cell's ascent puts it on.
TEST(WinFonts, TextInAnInstalledFaceIsDrawnWhereItIsMeasured) {
  const String faces[] = {"Arial", "Helvetica", LongAccented};
  for (const String& face : faces) {
    SCOPED_TRACE(face);
    TBitmap bitmap(120, 70);
    TCanvas* canvas = bitmap.Canvas();
    canvas->Brush()->SetStyle(bsClear);
    canvas->Font()->SetName(face);
    canvas->Font()->SetHeight(-50);
    canvas->Font()->SetColor(clBlack);
    EXPECT_EQ(canvas->TextWidth("ABC"), 90);
    EXPECT_EQ(canvas->TextHeight("ABC"), 50);
    canvas->TextOut(5, 10, "ABC");
    EXPECT_EQ(canvas->PenPos(), Point(95, 10));

    // Columns inked along a row half way up the boxes: one run per character, inside its advance.
    const int row = 10 + 40 - 17;
    std::vector<std::pair<int, int>> runs;
    for (int x = 0; x < bitmap.Width(); ++x) {
      if (canvas->Pixel(x, row) == clWhite) continue;
      if (runs.empty() || runs.back().second != x - 1)
        runs.push_back({x, x});
      else
        runs.back().second = x;
    }
    ASSERT_EQ(runs.size(), 3u);
    for (int k = 0; k < 3; ++k) {
      EXPECT_GE(runs[k].first, 5 + 30 * k + 2) << k;
      EXPECT_LE(runs[k].first, 5 + 30 * k + 3) << k;
      EXPECT_LT(runs[k].second, 5 + 30 * (k + 1)) << k;
    }
    // Rows inked: the boxes stand on the base line, 40 pixels below the cell's top.
    int top = -1, bottom = -1;
    for (int y = 0; y < bitmap.Height(); ++y)
      for (int x = 0; x < bitmap.Width(); ++x)
        if (canvas->Pixel(x, y) != clWhite) {
          if (top < 0) top = y;
          bottom = y;
        }
    EXPECT_NEAR(top, 10 + 40 - 35, 1);
    EXPECT_EQ(bottom, 10 + 40 - 1);
  }
}

TEST(WinFonts, SelectObjectReturnsTheFontItReplaces) {
  HDC dc = CreateCompatibleDC(nullptr);
  LOGFONTA lfA = Description("DejaVu Sans"), lfB = Description("Cantarell");
  HFONT a = CreateFontIndirectA(&lfA);
  HFONT b = CreateFontIndirectA(&lfB);
  EXPECT_EQ(SelectObject(dc, a), StockSystemFont());
  EXPECT_EQ(SelectObject(dc, b), a);
  EXPECT_EQ(SelectObject(dc, StockSystemFont()), b);
  // Objects a context does not select, and missing arguments, change nothing.
  TPoint triangle[] = {{0, 0}, {4, 0}, {0, 4}};
  HRGN region = CreatePolygonRgn(triangle, 3, ALTERNATE);
  EXPECT_EQ(SelectObject(dc, region), nullptr);
  EXPECT_EQ(SelectObject(dc, nullptr), nullptr);
  EXPECT_EQ(SelectObject(nullptr, a), nullptr);
  EXPECT_EQ(dc->Font, StockSystemFont());
  DeleteObject(region);
  DeleteObject(a);
  DeleteObject(b);
  DeleteDC(dc);
}

TEST(WinFonts, FreeingASelectedFontLeavesTheContextOnTheStockFont) {
  HDC dc = CreateCompatibleDC(nullptr);
  LOGFONTA lf = Description("Cantarell");
  HFONT font = CreateFontIndirectA(&lf);
  SelectObject(dc, font);
  DeleteObject(font);
  EXPECT_EQ(dc->Font, StockSystemFont());
  TEXTMETRICA tm;
  EXPECT_TRUE(GetTextMetricsA(dc, &tm));
  // And a context freed first lets its font go later.
  HFONT other = CreateFontIndirectA(&lf);
  SelectObject(dc, other);
  DeleteDC(dc);
  EXPECT_TRUE(other->SelectedInto.empty());
  DeleteObject(other);
}

TEST(WinFonts, FaceNameFillingTheWholeFieldIsReadWithoutItsTerminator) {
  auto lf = std::make_unique<LOGFONTA>(Description("", 10));
  std::memset(lf->lfFaceName, 'A', LF_FACESIZE); // no NUL: the reader must stop at the field's end
  HFONT font = CreateFontIndirectA(lf.get());
  lf.reset();
  HDC dc = CreateCompatibleDC(nullptr);
  SelectObject(dc, font);
  TEXTMETRICA tm;
  EXPECT_TRUE(GetTextMetricsA(dc, &tm));
  DeleteDC(dc);
  DeleteObject(font);
}

TEST(WinFonts, MissingArgumentsFail) {
  TEXTMETRICA tm;
  EXPECT_EQ(CreateFontIndirectA(nullptr), nullptr);
  EXPECT_FALSE(GetTextMetricsA(nullptr, &tm));
  HDC dc = CreateCompatibleDC(nullptr);
  EXPECT_FALSE(GetTextMetricsA(dc, nullptr));
  EXPECT_TRUE(DeleteDC(dc));
  EXPECT_FALSE(DeleteDC(nullptr));
}

} // namespace
