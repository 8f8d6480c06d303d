// The segmented gauge: property table, lit-box arithmetic, the pixel image, repaint behaviour,
// the size rules and loading from form files.
#include "LumoGauge.h"
#include "PumpUntil.h"

#include <vcl/Forms.h>

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <memory>

namespace {

using LumoGauge::TBarOrientation;
using LumoGauge::TBevelStyle;

// Counts the paints that reach the gauge, to tell a repaint at once from an invalidation.
class TCountingGauge : public TLumoGauge {
public:
  using TLumoGauge::TLumoGauge;
  // Reset to zero by the tests after setup, so it counts only the paints that the call under test
  // causes.
  int Paints = 0;

protected:
  // Counts a paint whether it happens during a setter or later, when an invalidation is processed
  // by the message pump.
  void Paint() override {
    ++Paints;
    TLumoGauge::Paint();
  }
};

struct Gauge : testing::Test {
  // Exceptions are recorded rather than shown, and the list is cleared first, so TearDown sees
  // only what this test raised.
  void SetUp() override {
    Application->Initialize();
    Application->RecordExceptions = true;
    Application->HandledExceptions.clear();
    Form = std::make_unique<TForm>(nullptr);
    Form->SetBounds(0, 0, 420, 320);
  }
  void TearDown() override {
    // The form is destroyed before the check, so exceptions raised while its gauges are destroyed
    // are also caught.
    Form.reset();
    EXPECT_EQ(Application->HandledExceptions, std::vector<String>{});
    Application->RecordExceptions = false;
  }
  // The form owns each gauge it makes, so tests may leave gauges alone. The parent is set before
  // SetBounds, so the size rules apply to a gauge already placed on the form.
  template <class T = TLumoGauge> T* Make(int left, int top, int width, int height) {
    auto* g = new T(Form.get());
    g->SetParent(Form.get());
    g->SetBounds(left, top, width, height);
    return g;
  }
  // The gauge as painted on its parent, in the gauge's own coordinates.
  std::function<TColor(int, int)> Render(TLumoGauge* g) {
    // Paints the whole client area into a fresh bitmap. The lambda reads `Image` through `this`,
    // so after a later Render an older lambda sees the new picture. It shifts by Left and Top, so
    // (0, 0) is the gauge's top-left pixel.
    Image = std::make_unique<TBitmap>(Form->ClientWidth(), Form->ClientHeight());
    Form->PaintWindow(Image->Canvas(), Form->ClientRect());
    return [this, g](int x, int y) { return Image->Canvas()->Pixel(g->Left() + x, g->Top() + y); };
  }
  std::unique_ptr<TForm> Form;
  // Kept in the fixture so the lambda returned by Render can still read the bitmap after Render
  // returns.
  std::unique_ptr<TBitmap> Image;
};

// ---------------------------------------------------------------------------------------------------------
// The published interface

TEST_F(Gauge, PublishesItsPropertiesInOrderWithTheirDefaults) {
  struct TExpected {
    const char* Name;
    // An empty value means the property has no ordinal default.
    std::optional<int64_t> Default;
  };
  const TExpected expected[] = {
      {"Tag", 0},
      {"Left", {}},
      {"Top", {}},
      {"Width", {}},
      {"Height", {}},
      {"Align", alNone},
      {"BevelStyle", static_cast<int64_t>(TBevelStyle::bsLowered)},
      {"BarOrientation", static_cast<int64_t>(TBarOrientation::boHorizontal)},
      {"BoxColor", clHighlight},
      {"BoxCount", 20},
      {"BoxWidth", 12},
      {"Color", clWindow},
      {"Enabled", 1},
      {"MinValue", 0},
      {"MaxValue", 100},
      {"ParentColor", 1},
      {"ParentShowHint", 1},
      {"Progress", {}},
      {"ShowHint", {}},
      {"Visible", 1},
  };
  const TPropList& props = TLumoGauge::StaticClass().Properties();
  // Checked first, so that indexing `expected` in the loop stays in bounds.
  ASSERT_EQ(props.size(), std::size(expected));
  for (size_t i = 0; i < props.size(); ++i) {
    EXPECT_EQ(props[i].Name, expected[i].Name);
    EXPECT_EQ(props[i].OrdDefault, expected[i].Default) << props[i].Name;
  }
  // Names are in ordinal order, so bsNone is 0, bsLowered is 1 and bsRaised is 2.
  EXPECT_EQ(EnumInfo<TBevelStyle>().Names, (std::vector<String>{"bsNone", "bsLowered", "bsRaised"}));
}

TEST_F(Gauge, StartsWithTheDeclaredValuesAndNoSize) {
  // Made with no owner or parent, so the zero width and height show that the constructor sets no
  // size.
  TLumoGauge g(nullptr);
  EXPECT_EQ(g.MinValue(), 0);
  EXPECT_EQ(g.MaxValue(), 100);
  EXPECT_EQ(g.Progress(), 0);
  EXPECT_EQ(g.BoxColor(), clHighlight);
  EXPECT_EQ(g.BoxCount(), 20);
  EXPECT_EQ(g.BoxWidth(), 12);
  EXPECT_EQ(g.BevelStyle(), TBevelStyle::bsLowered);
  EXPECT_EQ(g.BarOrientation(), TBarOrientation::boHorizontal);
  EXPECT_TRUE(g.ParentColor());
  EXPECT_EQ(g.Width(), 0);
  EXPECT_EQ(g.Height(), 0);
  EXPECT_TRUE(g.ControlStyle().Contains(csOpaque));
  EXPECT_TRUE(g.ControlStyle().Contains(csFramed));
}

TEST_F(Gauge, StoresColorOnlyWhileParentColorIsOff) {
  auto* g = Make(0, 0, 243, 24);
  const TPropInfo* color = TLumoGauge::StaticClass().FindProperty("Color");
  g->SetColor(clYellow);
  EXPECT_FALSE(g->ParentColor());
  // IsStored decides whether Color is written to a form file; a colour set by code turns
  // ParentColor off.
  EXPECT_TRUE(color->IsStored(g));
  g->SetParentColor(true); // the parent's colour again: not the gauge's to store
  // With ParentColor on again, the gauge takes the form's colour, clBtnFace here.
  EXPECT_EQ(g->Color(), clBtnFace);
  EXPECT_FALSE(color->IsStored(g));
}

TEST_F(Gauge, RegistersOnThePalettePage) {
  LumoGauge::Register();
  // Register adds the class to the palette list; the loop accepts a match anywhere in that list.
  bool found = false;
  for (const TPaletteEntry& e : RegisteredComponents())
    found |= e.Page == "Tessaly" && e.Class == &TLumoGauge::StaticClass();
  EXPECT_TRUE(found);
}

// ---------------------------------------------------------------------------------------------------------
// Arithmetic

struct TLitCase {
  int Min, Max, Progress, Boxes, Lit;
};

TEST_F(Gauge, LightsBoxesByTheExtendedPrecisionRules) {
  // 50 of 0..100 on 20 boxes lights 50 × 20 / 100 = 10; 99 gives 19.8, truncated to 19. The
  // 5-of-0..6-on-12 case expects 9, not the exact 10, so the count is not the exact fraction
  // truncated.
  const TLitCase cases[] =
      {
          {0, 100, 50, 20, 10}, {0, 100, 99, 20, 19}, {0, 100, 4, 20, 0},
          {0, 3, 1, 3, 1},      {0, 6, 5, 12, 9},     {0, 100, 100, 20, 20},
          {0, 100, 0, 20, 0},   {-50, 50, 0, 10, 5},  {0, 0, 0, 20, 0}, // an empty range lights nothing
      };
  for (const TLitCase& c : cases) {
    TLumoGauge g(nullptr);
    g.SetBoxCount(c.Boxes);
    g.SetMinValue(c.Min);
    g.SetMaxValue(c.Max);
    // Progress is set last because a value outside MinValue..MaxValue is dropped (see
    // DropsOutOfRangeProgressWithoutPainting).
    g.SetProgress(c.Progress);
    EXPECT_EQ(g.LitBoxes(), c.Lit) << c.Progress << " in " << c.Min << ".." << c.Max << " on " << c.Boxes;
  }
}

TEST_F(Gauge, PercentDoneIsRoundedOnceToADouble) {
  TLumoGauge g(nullptr);
  g.SetMaxValue(6);
  g.SetProgress(5);
  // 5 / 6 × 100 as a double, compared exactly.
  EXPECT_EQ(g.GetPercentDone(), 83.33333333333333);
  g.SetMinValue(6);
  // Progress 5 now lies below the 6..6 range, and the empty range gives 0 rather than a division
  // by zero.
  EXPECT_EQ(g.GetPercentDone(), 0); // MinValue = MaxValue
}

TEST_F(Gauge, RangeChangesLeaveProgressAndCapTheLitCount) {
  TLumoGauge g(nullptr);
  g.SetProgress(50);
  // Progress stays above the new maximum, and the lit count is capped at BoxCount, 20.
  g.SetMaxValue(30); // below Progress: everything lit, never more
  EXPECT_EQ(g.Progress(), 50);
  EXPECT_EQ(g.LitBoxes(), 20);
  g.SetMaxValue(100);
  g.SetMinValue(60); // above Progress: nothing lit
  EXPECT_EQ(g.Progress(), 50);
  EXPECT_EQ(g.LitBoxes(), 0);
}

// Ranges wider than 2^31 hold their share: the differences do not wrap.
TEST_F(Gauge, RangesWiderThanThirtyTwoBitsKeepTheirShare) {
  struct {
    int Min, Max, Progress;
    double Percent;
    int Lit;
  } cases[] = {
      {-2000000000, 2000000000, 0, 50, 10},
      {-2000000000, 2000000000, 1000000000, 75, 15},
      {-2000000000, 2000000000, -2000000000, 0, 0},
      {INT_MIN, INT_MAX, INT_MAX, 100, 20},
      {INT_MIN, INT_MAX, INT_MIN, 0, 0},
  };
  for (const auto& c : cases) {
    TLumoGauge g(nullptr);
    g.SetMaxValue(c.Max);
    g.SetMinValue(c.Min);
    g.SetProgress(c.Progress);
    EXPECT_DOUBLE_EQ(g.GetPercentDone(), c.Percent) << c.Progress << " in " << c.Min << ".." << c.Max;
    EXPECT_EQ(g.LitBoxes(), c.Lit) << c.Progress << " in " << c.Min << ".." << c.Max;
  }
  TLumoGauge g(nullptr);
  g.SetMaxValue(INT_MAX);
  g.SetMinValue(INT_MIN);
  g.SetProgress(INT_MAX);
  // INT_MAX + INT_MAX would overflow an int; the value is treated as out of range and dropped.
  g.AddProgress(INT_MAX); // leaves the range: nothing happens
  EXPECT_EQ(g.Progress(), INT_MAX);
}

// ---------------------------------------------------------------------------------------------------------
// The pixel image

struct TFrameCase {
  TBevelStyle Style;
  TColor TopLeft, BottomRight;
};

// Checks every pixel of a horizontal gauge against the geometry the gauge promises.
void ExpectHorizontalImage(const std::function<TColor(int, int)>& px, const TLumoGauge& g, TColor topLeft,
                           TColor bottomRight, TColor background, TColor box, int lit) {
  // Right and bottom edges are tested first, so the corners (w-1, 0) and (0, h-1) take the
  // bottom-right colour.
  const int w = g.Width(), h = g.Height(), bw = g.BoxWidth();
  const bool framed = g.BevelStyle() != TBevelStyle::bsNone;
  const int f = framed ? 1 : 0; // inner rectangle's offset
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      TColor want;
      if (framed && (x == w - 1 || y == h - 1))
        want = ColorToRGB(bottomRight);
      else if (framed && (x == 0 || y == 0))
        want = ColorToRGB(topLeft);
      else {
        // Box i starts at column f + 1 + i × bw and fills bw - 2 columns, leaving a two-column
        // gap. With a frame and bw 12, x = 12 gives col 10, which is gap, and x = 2 gives box 0.
        int i = (x - f - 1) / bw, col = (x - f - 1) % bw;
        // Rows run from f + 1 to h - 2 - f, one row of margin inside the frame on each side.
        bool inBox = x >= f + 1 && col < bw - 2 && y >= f + 1 && y < h - 1 - f && i < lit;
        want = ColorToRGB(inBox ? box : background);
      }
      ASSERT_EQ(px(x, y), want) << "pixel " << x << "," << y;
    }
}

TEST_F(Gauge, PaintsTheStatusDialogsHorizontalGauge) {
  // Setting the count snaps the width from 100 to 25 × 12 + 3 = 303.
  auto* g = Make(10, 20, 100, 24);
  g->SetBoxCount(25);
  ASSERT_EQ(g->Width(), 303);
  g->SetProgress(50); // 12.5 boxes: 12 lit
  auto px = Render(g);
  ExpectHorizontalImage(px, *g, clBtnShadow, clBtnHighlight, clBtnFace, clHighlight, 12);
  // The worked example's landmarks, spelled out.
  EXPECT_EQ(px(2, 2), ColorToRGB(clHighlight));
  // Box 11, the last lit one, starts at column 2 + 132 = 134. Column 143 is its tenth column, and
  // row 21 is its bottom row, since 21 < 24 - 2.
  EXPECT_EQ(px(11 + 12 * 11, 21), ColorToRGB(clHighlight));
  EXPECT_EQ(px(12, 10), ColorToRGB(clBtnFace));
  EXPECT_EQ(px(1, 10), ColorToRGB(clBtnFace));
}

TEST_F(Gauge, PaintsEachFrameStyle) {
  // bsNone's colours are never read, because an unframed image has no edge pixels.
  const TFrameCase cases[] = {
      {TBevelStyle::bsLowered, clBtnShadow, clBtnHighlight},
      {TBevelStyle::bsRaised, clBtnHighlight, clBtnShadow},
      {TBevelStyle::bsNone, clNone, clNone},
  };
  for (const TFrameCase& c : cases) {
    SCOPED_TRACE(EnumInfo<TBevelStyle>().NameOf(static_cast<int>(c.Style)));
    auto* g = Make(5, 5, 100, 20);
    g->SetBevelStyle(c.Style);
    // Six boxes snap the width to 75 with a frame, 73 without, and Progress 100 lights all six.
    g->SetBoxCount(6);
    g->SetProgress(100);
    ExpectHorizontalImage(Render(g), *g, c.TopLeft, c.BottomRight, clBtnFace, clHighlight, 6);
    // Deleted so that the next case's gauge is the only one painted at (5, 5).
    delete g;
  }
}

TEST_F(Gauge, PaintsItsOwnColourDisabledBoxesAndNoBoxForAnEmptyRange) {
  auto* g = Make(0, 0, 100, 16);
  g->SetColor(clYellow);
  g->SetBoxColor(clRed);
  g->SetBoxCount(5);
  // 60 % of 5 boxes lights 3.
  g->SetProgress(60);
  ExpectHorizontalImage(Render(g), *g, clBtnShadow, clBtnHighlight, clYellow, clRed, 3);
  g->SetEnabled(false);
  // A disabled gauge keeps its lit count but paints the boxes in clInactiveCaption.
  ExpectHorizontalImage(Render(g), *g, clBtnShadow, clBtnHighlight, clYellow, clInactiveCaption, 3);
  // Progress 60 now lies below the 100..100 range, which lights nothing.
  g->SetMinValue(100);
  g->SetMaxValue(100);
  ExpectHorizontalImage(Render(g), *g, clBtnShadow, clBtnHighlight, clYellow, clInactiveCaption, 0);
}

TEST_F(Gauge, PaintsTheVerticalExampleFromTheBottom) {
  auto* g = Make(30, 10, 24, 243);
  g->SetBarOrientation(TBarOrientation::boVertical); // the sides swap: set the example's size again
  g->SetBounds(30, 10, 24, 243);
  ASSERT_EQ(g->BoxCount(), 20);
  g->SetProgress(100);
  auto px = Render(g);
  const TColor box = ColorToRGB(clHighlight), face = ColorToRGB(clBtnFace);
  // Box i occupies the 9 rows from 240 - 12 × i - 8 to 240 - 12 × i, counted up from the bottom.
  // Columns 2..21 leave one column of margin inside the frame.
  for (int y = 1; y < 242; ++y)
    for (int x = 1; x < 23; ++x) {
      int i = (240 - y) / 12, row = (240 - y) % 12;
      bool inBox = x >= 2 && x <= 21 && y <= 240 && y >= 232 - 12 * 19 && row <= 8 && i < 20;
      ASSERT_EQ(px(x, y), inBox ? box : face) << x << "," << y;
    }
  EXPECT_EQ(px(2, 232), box);  // box 0: rows 232..240
  EXPECT_EQ(px(2, 241), face); // the row below box 0
  EXPECT_EQ(px(2, 3), face);   // rows 1..3 above box 19
  EXPECT_EQ(px(2, 4), box);
  EXPECT_EQ(px(0, 0), ColorToRGB(clBtnShadow));
  EXPECT_EQ(px(23, 242), ColorToRGB(clBtnHighlight));
  // 25 % of 20 boxes lights 5: box 4 at row 192 is lit, box 5 at row 180 is not.
  g->SetProgress(25); // 5 boxes from the bottom
  px = Render(g);
  EXPECT_EQ(px(10, 240 - 12 * 4), box);
  EXPECT_EQ(px(10, 240 - 12 * 5), face);
}

TEST_F(Gauge, VerticalBoxesOfTheSmallestWidthStayOnePixelTall) {
  auto* g = Make(0, 0, 20, 100);
  g->SetBarOrientation(TBarOrientation::boVertical);
  g->SetBounds(0, 0, 20, 100);
  g->SetBoxWidth(3);
  // With the smallest BoxWidth, boxes sit 3 rows apart. 50 % lights 2 boxes: box 0 at row 12 and
  // box 1 at row 9.
  g->SetBoxCount(4); // Height 3 x 4 + 3 = 15
  ASSERT_EQ(g->Height(), 15);
  g->SetProgress(50);
  auto px = Render(g);
  const TColor box = ColorToRGB(clHighlight), face = ColorToRGB(clBtnFace);
  // Inside the frame (rows 1..13): lines at rows 12 and 9, the margin row 13 below them.
  for (int y = 1; y <= 13; ++y)
    EXPECT_EQ(px(5, y), y == 12 || y == 9 ? box : face) << "row " << y;
}

// ---------------------------------------------------------------------------------------------------------
// Repainting

struct GaugeOnScreen : Gauge {
  void SetUp() override {
    Gauge::SetUp();
    G = Make<TCountingGauge>(10, 10, 243, 24);
    // The form is shown and its messages pumped so that the first paints have happened before
    // Paints is reset.
    Form->Show();
    Form->Update();
    Application->ProcessMessages();
    G->Paints = 0;
  }
  TCountingGauge* G = nullptr;
};

// Each setter paints synchronously: the count rises with no message pumping.
TEST_F(GaugeOnScreen, RangeAndProgressChangesPaintBeforeReturning) {
  G->SetProgress(40);
  EXPECT_EQ(G->Paints, 1);
  G->SetMaxValue(80);
  EXPECT_EQ(G->Paints, 2);
  G->SetMinValue(10);
  EXPECT_EQ(G->Paints, 3);
  G->AddProgress(5); // once for the new value, once more for the addition
  EXPECT_EQ(G->Progress(), 45);
  EXPECT_EQ(G->Paints, 5);
  G->AddProgress(0); // repaints even without a change
  EXPECT_EQ(G->Paints, 6);
}

TEST_F(GaugeOnScreen, DropsOutOfRangeProgressWithoutPainting) {
  G->SetProgress(30);
  G->Paints = 0;
  for (int v : {-1, 101, 30})
    G->SetProgress(v);
  // 30 + 71 = 101 and 30 - 31 = -1, both out of range, so both additions are dropped.
  G->AddProgress(71);
  G->AddProgress(-31);
  EXPECT_EQ(G->Progress(), 30);
  EXPECT_EQ(G->Paints, 0);
}

TEST_F(GaugeOnScreen, BoxColourInvalidatesOnly) {
  G->SetBoxColor(clRed);
  EXPECT_EQ(G->Paints, 0);
  // The paint arrives only once the message pump runs.
  EXPECT_TRUE(PumpUntil([&] { return G->Paints >= 1; }));
}

// ---------------------------------------------------------------------------------------------------------
// Size rules

TEST_F(Gauge, BoxSettersSnapTheLongSide) {
  auto* g = Make(0, 0, 243, 24);
  g->SetBoxCount(10);
  // Ten boxes with a frame snap the width to 10 × 12 + 3 = 123.
  EXPECT_EQ(g->Width(), 123);
  EXPECT_EQ(g->Height(), 24);
  g->SetBevelStyle(TBevelStyle::bsNone);
  g->SetBoxCount(11);
  g->SetBoxCount(10);
  // Without a frame the length is 10 × 12 + 1 = 121.
  EXPECT_EQ(g->Width(), 121);
  g->SetBoxWidth(2);
  // A BoxWidth below 3 is raised to 3, giving 10 × 3 + 1 = 31.
  EXPECT_EQ(g->BoxWidth(), 3);
  EXPECT_EQ(g->Width(), 31);
  g->SetBoxCount(0);
  EXPECT_EQ(g->BoxCount(), 1);
  g->SetBoxCount(-4);
  EXPECT_EQ(g->BoxCount(), 1);
  // Counts of 0 or less become 1, giving 1 × 3 + 1 = 4.
  EXPECT_EQ(g->Width(), 4);
}

TEST_F(Gauge, VerticalBoxSettersSnapTheHeight) {
  auto* g = Make(0, 0, 243, 24);
  g->SetBarOrientation(TBarOrientation::boVertical);
  g->SetBoxCount(10);
  EXPECT_EQ(g->Height(), 123);
  EXPECT_EQ(g->Width(), 24);
  EXPECT_EQ(g->BoxCount(), 10);
}

TEST_F(Gauge, ResizingCountsTheBoxesThatFit) {
  auto* g = Make(0, 0, 243, 24);
  struct {
    int Width, Count;
  } cases[] = {{100, 8}, {10, 1}, {0, 1}, {303, 25}, {302, 24}};
  for (auto c : cases) {
    g->SetWidth(c.Width);
    EXPECT_EQ(g->BoxCount(), c.Count) << c.Width;
    EXPECT_EQ(g->Width(), c.Width); // the size asked for is kept
  }
  g->SetBarOrientation(TBarOrientation::boVertical);
  g->SetHeight(100);
  EXPECT_EQ(g->BoxCount(), 8);
  // Aligned left, the gauge takes the form's client height, and the count follows from that
  // height.
  g->SetAlign(alLeft); // alignment goes through SetBounds too
  EXPECT_EQ(g->BoxCount(), (Form->ClientHeight() - 3) / 12);
}

TEST_F(Gauge, FrameChangesResizeAroundTheSameBoxes) {
  struct {
    TBevelStyle From, To;
    int Grow;
  } cases[] = {{TBevelStyle::bsLowered, TBevelStyle::bsNone, -2},
               {TBevelStyle::bsNone, TBevelStyle::bsRaised, 2},
               {TBevelStyle::bsLowered, TBevelStyle::bsRaised, 0}};
  for (auto c : cases) {
    auto* g = Make(0, 0, 100, 24);
    g->SetBevelStyle(c.From);
    g->SetBounds(0, 0, 100, 24);
    int count = g->BoxCount();
    g->SetBevelStyle(c.To);
    // The frame adds one pixel on every side, so both sides change by 2 and the boxes stay.
    EXPECT_EQ(g->Width(), 100 + c.Grow);
    EXPECT_EQ(g->Height(), 24 + c.Grow);
    EXPECT_EQ(g->BoxCount(), count);
    delete g;
  }
}

TEST_F(Gauge, OrientationChangeSwapsTheSides) {
  auto* g = Make(7, 8, 243, 24);
  // Left, Top and BoxCount stay; only width and height trade places.
  g->SetBarOrientation(TBarOrientation::boVertical);
  EXPECT_EQ(g->Width(), 24);
  EXPECT_EQ(g->Height(), 243);
  EXPECT_EQ(g->Left(), 7);
  EXPECT_EQ(g->BoxCount(), 20);
}

// ---------------------------------------------------------------------------------------------------------
// Form files

std::unique_ptr<TComponent> Load(const String& body) {
  // The body lines must be indented and end in a newline, because they are pasted inside the G
  // object.
  String text = "object F: TForm\n  object G: TLumoGauge\n" + body + "  end\nend\n";
  return std::unique_ptr<TComponent>(ReadComponentFromText(text, "test.form", nullptr));
}

TLumoGauge* GaugeOf(const std::unique_ptr<TComponent>& form) {
  // Returns null if G is missing or is not a gauge; callers use the result directly.
  return dynamic_cast<TLumoGauge*>(form->FindComponent("G"));
}

TEST_F(Gauge, LoadsAFramelessGaugeWithItsSavedSize) {
  auto form = Load("    Width = 200\n    Height = 30\n    BevelStyle = bsNone\n    Progress = 5\n");
  TLumoGauge* g = GaugeOf(form);
  EXPECT_EQ(g->Width(), 200);
  EXPECT_EQ(g->Height(), 30);
  EXPECT_EQ(g->BevelStyle(), TBevelStyle::bsNone);
  EXPECT_EQ(g->BoxCount(), 20); // not recounted until the next size change
  EXPECT_EQ(g->Progress(), 5);
}

TEST_F(Gauge, LoadsAVerticalGaugeWithoutSwappingItsSides) {
  // Unlike SetBarOrientation at run time, loading keeps the stored 24 × 243.
  auto form = Load("    Width = 24\n    Height = 243\n    BarOrientation = boVertical\n    Progress = 0\n");
  EXPECT_EQ(GaugeOf(form)->Width(), 24);
  EXPECT_EQ(GaugeOf(form)->Height(), 243);
}

TEST_F(Gauge, StoredBoxSettingsSnapTheLongSideWhileLoading) {
  // A stored BoxCount of 10 snaps the stored width of 500 to 123. In the second form, BoxWidth 10
  // with the default 20 boxes gives 20 × 10 + 3 = 203.
  auto form = Load("    Width = 500\n    Height = 30\n    BoxCount = 10\n    Progress = 0\n");
  EXPECT_EQ(GaugeOf(form)->Width(), 123);
  form = Load("    Width = 24\n    Height = 500\n    BarOrientation = boVertical\n    BoxWidth = 10\n"
              "    Progress = 0\n");
  EXPECT_EQ(GaugeOf(form)->Height(), 203);
  EXPECT_EQ(GaugeOf(form)->Width(), 24);
}

TEST_F(Gauge, WritesWhatDiffersAndAlwaysProgress) {
  auto* g = Make(1, 2, 243, 24);
  Form->SetName("F");
  g->SetName("G");
  String text = WriteComponentToText(Form.get());
  String block = text.substr(text.find("object G: TLumoGauge"));
  // Progress is written even at its default of 0. Each absent name also rules out longer names
  // that contain it, such as BoxColor for Color.
  EXPECT_NE(block.find("Progress = 0"), String::npos);
  for (const char* absent :
       {"BevelStyle", "BoxCount", "BoxWidth", "BoxColor", "MinValue", "Color", "Enabled"})
    EXPECT_EQ(block.find(absent), String::npos) << absent;
  g->SetBevelStyle(TBevelStyle::bsRaised);
  g->SetBarOrientation(TBarOrientation::boVertical);
  g->SetBoxWidth(8);
  g->SetColor(clBlack);
  g->SetMaxValue(50);
  g->SetProgress(20);
  text = WriteComponentToText(Form.get());
  // The copy must read back every changed setting, including the sizes the setters snapped.
  std::unique_ptr<TComponent> copy(ReadComponentFromText(text, "copy.form", nullptr));
  auto* h = dynamic_cast<TLumoGauge*>(copy->FindComponent("G"));
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(h->BevelStyle(), TBevelStyle::bsRaised);
  EXPECT_EQ(h->BarOrientation(), TBarOrientation::boVertical);
  EXPECT_EQ(h->BoxWidth(), 8);
  EXPECT_EQ(h->Color(), clBlack);
  EXPECT_FALSE(h->ParentColor());
  EXPECT_EQ(h->Progress(), 20);
  EXPECT_EQ(h->Width(), g->Width());
  EXPECT_EQ(h->Height(), g->Height());
  EXPECT_NE(text.find("bsRaised"), String::npos);
}

} // namespace

// ---------------------------------------------------------------------------------------------------------
// Box counts far past any screen

// The natural length saturates at the largest size a control has; the count itself is kept.
TEST_F(Gauge, HugeStoredBoxCountsSaturateTheLength) {
  struct TCase {
    const char* Body;
    int BoxCount, Width, Height;
  };
  // A zero Width or Height in a case means that side is not checked.
  const TCase cases[] = {
      {"    BoxCount = 2147483647\n    Progress = 0\n", INT_MAX, MaxCoord, 0},
      {"    BoxCount = 1073741849\n    Progress = 0\n", 1073741849, MaxCoord, 0},
      {"    BoxCount = 100000\n    BoxWidth = 100000\n    Progress = 0\n", 100000, MaxCoord, 0},
      {"    Height = 30\n    BarOrientation = boVertical\n    BoxCount = 2147483647\n    Progress = 0\n",
       INT_MAX, 0, MaxCoord},
  };
  for (const TCase& k : cases) {
    SCOPED_TRACE(k.Body);
    auto form = Load(k.Body);
    TLumoGauge* g = GaugeOf(form);
    EXPECT_EQ(g->BoxCount(), k.BoxCount);
    if (k.Width) {
      EXPECT_EQ(g->Width(), k.Width);
    }
    if (k.Height) {
      EXPECT_EQ(g->Height(), k.Height);
    }
  }
  // BoxWidth 100000 loads, but 1000001 makes the load fail with EFormFileError.
  EXPECT_THROW(Load("    BoxWidth = 1000001\n    Progress = 0\n"), EFormFileError);
}

// A gauge a million pixels long paints at once: only the part its parent shows is built and only
// the boxes in it are filled, each pixel as a gauge that fits would paint it.
TEST_F(Gauge, AHugeGaugePaintsOnlyWhatCanBeSeenWithTheSamePixels) {
  const TColor box = ColorToRGB(clHighlight), face = ColorToRGB(clBtnFace);
  auto* g = Make(10, 20, 100, 24);
  g->SetBoxCount(1073741849);
  ASSERT_EQ(g->Width(), MaxCoord);
  // 50 % of 1073741849 boxes reaches far past the visible part, so every visible box is lit.
  g->SetProgress(50); // half the boxes: every box that can be seen is lit
  auto px = Render(g);
  const int seenWidth = Form->ClientWidth() - g->Left();
  for (int y = 1; y < g->Height() - 1; ++y)
    for (int x = 1; x < seenWidth; ++x) {
      // The same spacing as a gauge that fits: boxes 10 columns wide every 12 columns from column
      // 2, with one margin row inside the frame.
      bool inBox = x >= 2 && (x - 2) % 12 < 10 && y >= 2 && y < g->Height() - 2;
      ASSERT_EQ(px(x, y), inBox ? box : face) << x << "," << y;
    }
  EXPECT_EQ(px(0, 0), ColorToRGB(clBtnShadow));
  EXPECT_EQ(px(5, g->Height() - 1), ColorToRGB(clBtnHighlight));

  auto* v = Make(300, 5, 24, 100);
  v->SetBarOrientation(TBarOrientation::boVertical);
  v->SetBoxCount(INT_MAX);
  ASSERT_EQ(v->Height(), MaxCoord);
  v->SetProgress(100);
  px = Render(v);
  // Boxes grow upwards from the far bottom edge, 12 pixels apart: a box's rows are the 9 from its
  // top, and box 0's top lies 11 pixels above that edge.
  const int box0 = MaxCoord - 11, seenHeight = Form->ClientHeight() - v->Top();
  for (int y = 1; y < seenHeight; ++y) {
    // y - box0 is negative near the top, and C++ % keeps the sign, so adding 12 and taking % 12
    // again maps the row into 0..11. y - row is the top row of that box, and its distance from
    // box0 divided by 12 is the box index. For example, y = box0 gives row 0 and index 0.
    int row = ((y - box0) % 12 + 12) % 12, index = (box0 - (y - row)) / 12;
    bool inBox = row < 9 && index < v->BoxCount(); // the boxes that fit, all lit
    ASSERT_EQ(px(10, y), inBox ? box : face) << y;
  }
}
