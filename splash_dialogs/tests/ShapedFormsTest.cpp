// The seven shaped forms as they come from their stored layouts.
#include "Anvil.h"
#include "Anvill.h"
#include "Arrow.h"
#include "Delta.h"
#include "Diamond.h"
#include "Jagged.h"
#include "Star.h"

#include <vcl/Windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// A window pixel and whether it must lie inside the form's region.
struct TProbe {
  int X, Y;
  bool Inside;
};

// Expected top-left corner of each control in client points; only the comments label has a width
// that differs between forms, and OK is empty for the form that has no button.
struct TLayout {
  TPoint Logo, ProductName, Version, Copyright, Comments;
  int CommentsWidth;
  TPoint BottomLine;
  std::optional<TPoint> OK;
};

// One of the seven forms: its stored settings, the number of points in its window region and probe
// pixels checked against that region.
struct TFormCase {
  const char* Name;
  const char* Caption;
  std::function<TForm*()> Create;
  TPosition Position;
  int OutlinePoints;
  TLayout Layout;
  std::vector<TProbe> Probes; // window pixels
};

const std::vector<TFormCase>& FormCases() {
  // A function-local static is built once on first use, so the test instantiation and the
  // bottom-edge test read the same seven cases.
  static const std::vector<TFormCase> cases = {
      {"Star",
       "Star",
       [] { return new TStar(nullptr); },
       poScreenCenter,
       10,
       {{200, 146}, {260, 146}, {260, 178}, {200, 206}, {200, 226}, 217, {200, 266}, TPoint{272, 282}},
       {{1, 180, true},      // the left tip reaches the window's left edge at y 180
        {638, 180, true},    // the right tip its right edge
        {1, 170, false},     // just above the left tip
        {320, 300, true},    // the middle of the star
        {320, 25, true},     // the top tip
        {320, 10, false},    // above it: the caption bar is cut away
        {81, 478, true},     // the lower left tip reaches the bottom edge
        {320, 470, false}}}, // between the two lower tips
      {"Delta",
       "Delta",
       [] { return new TDelta(nullptr); },
       poScreenCenter,
       4,
       {{168, 146}, {220, 146}, {220, 173}, {168, 206}, {168, 226}, 237, {168, 266}, TPoint{168, 282}},
       {{637, 240, true}, {100, 240, false}, {200, 240, true}, {10, 25, true}, {2, 465, false}}},
      {"Diamond",
       "Diamond",
       [] { return new TDiamond(nullptr); },
       poScreenCenter,
       4,
       {{222, 146}, {275, 146}, {275, 173}, {222, 206}, {222, 226}, 217, {222, 266}, TPoint{282, 286}},
       {{320, 240, true}, {45, 240, true}, {30, 240, false}, {100, 100, false}, {320, 455, true}}},
      {"Anvil",
       "Anvil",
       [] { return new TAnvil(nullptr); },
       poScreenCenter,
       6,
       {{180, 146}, {233, 146}, {233, 173}, {180, 206}, {180, 226}, 217, {180, 266}, TPoint{233, 286}},
       {{1, 21, true},
        {638, 458, true},
        {150, 230, false},
        {170, 230, true},
        {475, 230, true},
        {490, 230, false},
        {320, 465, false}}},
      {"Arrow",
       "Arrow",
       [] { return new TArrow(nullptr); },
       poScreenCenter,
       7,
       {{134, 146}, {194, 146}, {194, 178}, {134, 206}, {134, 226}, 471, {134, 266}, TPoint{134, 282}},
       {{125, 240, true},
        {115, 240, false},
        {420, 100, false},
        {410, 400, false},
        {637, 240, true},
        {405, 30, true}}},
      {"Jagged",
       "Jagged",
       [] { return new TJagged(nullptr); },
       poScreenCenter,
       10,
       {{144, 146}, {204, 146}, {204, 178}, {144, 206}, {144, 226}, 417, {144, 266}, TPoint{144, 282}},
       // The right end of the comments label (x up to 561) lies outside on the right.
       {{320, 200, true}, {555, 240, false}, {320, 120, false}, {320, 455, true}, {70, 284, true}}},
      {"Anvill",
       "Anvill",
       [] { return new TAnvill(nullptr); },
       poDesigned,
       6,
       {{180, 146}, {233, 146}, {233, 173}, {180, 206}, {180, 226}, 217, {180, 266}, std::nullopt},
       {{1, 21, true}, {150, 230, false}, {320, 465, false}}},
  };
  return cases;
}

// Each test gets a fresh form and frees it in TearDown before the exception check, so an error
// raised while the form is destroyed also fails the test.
struct ShapedForms : testing::TestWithParam<TFormCase> {
  void SetUp() override {
    Application->RecordExceptions = true;
    Application->HandledExceptions.clear();
    Form.reset(GetParam().Create());
  }
  void TearDown() override {
    Form.reset();
    EXPECT_TRUE(Application->HandledExceptions.empty());
    Application->RecordExceptions = false;
  }
  // Looks a control up by name and type; a missing or differently typed control records a failure
  // naming it, and null is returned.
  template <class T> T* Control(const char* name) {
    auto* c = dynamic_cast<T*>(Form->FindComponent(name));
    EXPECT_NE(c, nullptr) << name;
    return c;
  }
  std::unique_ptr<TForm> Form;
};

// All seven forms share the stored bounds, colour, border and font; only name, caption and
// position differ.
TEST_P(ShapedForms, FormSettingsAreTheStoredOnes) {
  const TFormCase& tc = GetParam();
  EXPECT_EQ(Form->Name(), tc.Name);
  EXPECT_EQ(Form->Caption(), tc.Caption);
  EXPECT_EQ(Form->Position(), tc.Position);
  EXPECT_EQ(Form->BoundsRect(), Bounds(126, 70, 640, 480));
  EXPECT_EQ(Form->Color(), clYellow);
  EXPECT_EQ(Form->BorderStyle(), bsSizeable);
  EXPECT_EQ(Form->Font()->Name(), "MS Sans Serif");
  EXPECT_EQ(Form->Font()->Height(), -11);
  EXPECT_EQ(Form->Font()->Charset(), DEFAULT_CHARSET);
  EXPECT_EQ(Form->Font()->Color(), clWindowText);
}

// The window region must exist as soon as the form is created and use the even-odd (ALTERNATE)
// fill mode named in the test.
TEST_P(ShapedForms, CreationCutsTheWindowToItsOutlineByTheEvenOddRule) {
  const TFormCase& tc = GetParam();
  ASSERT_TRUE(Form->HandleAllocated()) << "shaping needs the window";
  HRGN region = GetWindowRgnHandle(Form->Handle());
  ASSERT_NE(region, nullptr);
  EXPECT_EQ(RegionFillMode(region), ALTERNATE);
  EXPECT_EQ(static_cast<int>(RegionPoints(region).size()), tc.OutlinePoints);
  for (const TPoint& p : RegionPoints(region)) {
    // Every outline point lies within the window's width and height, and none is above y 20, so
    // the top strip of the window is never inside the outline.
    EXPECT_TRUE(p.X >= 0 && p.X <= 640 && p.Y >= 20 && p.Y <= 480) << p.X << ", " << p.Y;
  }
  for (const TProbe& p : tc.Probes)
    EXPECT_EQ(PtInRegion(region, p.X, p.Y) != FALSE, p.Inside) << "(" << p.X << ", " << p.Y << ")";
  // No frame is drawn, but the client area keeps its sizeable frame's place inside the 640 x 480 window:
  // the outline's points are window points, the controls' positions client points.
  EXPECT_TRUE(Form->Shaped());
  EXPECT_EQ(Form->BoundsRect(), Bounds(126, 70, 640, 480));
  // A 4-pixel side frame and a 23-pixel top give the client 640 - 2 x 4 = 632 wide and 480 - 23 -
  // 4 = 453 high, and client (0, 0) lands at (126 + 4, 70 + 23) = (130, 93) on screen.
  EXPECT_EQ(Form->FrameOffset(), (TPoint{4, 23}));
  EXPECT_EQ(Form->ClientWidth(), 632);
  EXPECT_EQ(Form->ClientHeight(), 453);
  EXPECT_EQ(Form->ClientToScreen({0, 0}), (TPoint{130, 93}));
}

TEST_P(ShapedForms, ControlsStandWhereTheLayoutPutsThem) {
  const TLayout& l = GetParam().Layout;
  auto* logo = Control<TImage>("imgLogo");
  // The logo is stored empty; the picture shown comes from the component when Execute fills the
  // dialog.
  EXPECT_EQ(logo->BoundsRect(), Bounds(l.Logo.X, l.Logo.Y, 48, 48));
  EXPECT_TRUE(logo->Picture()->Empty());
  EXPECT_FALSE(logo->Stretch() || logo->Center());
  struct TLabelCase {
    const char* Name;
    TPoint Pos;
  } labels[] = {{"lblProductName", l.ProductName},
                {"lblVersion", l.Version},
                {"lblCopyright", l.Copyright},
                {"lblComments", l.Comments},
                {"lblBottomLine", l.BottomLine}};
  for (const TLabelCase& lc : labels) {
    SCOPED_TRACE(lc.Name);
    auto* label = Control<TLabel>(lc.Name);
    EXPECT_EQ(label->Left(), lc.Pos.X);
    EXPECT_EQ(label->Top(), lc.Pos.Y);
  }
  auto* comments = Control<TLabel>("lblComments");
  // Only the comments label is checked for its size: a width per form and a fixed height of 33.
  EXPECT_EQ(comments->BoundsRect(), Bounds(l.Comments.X, l.Comments.Y, l.CommentsWidth, 33));
  auto* ok = dynamic_cast<TBitBtn*>(Form->FindComponent("btnOK"));
  // The case with no OK layout must have no btnOK at all.
  if (!l.OK) {
    EXPECT_EQ(ok, nullptr) << "the splash has no button";
    return;
  }
  ASSERT_NE(ok, nullptr);
  EXPECT_EQ(ok->BoundsRect(), Bounds(l.OK->X, l.OK->Y, 76, 25));
  EXPECT_EQ(ok->Kind(), bkOK);
  EXPECT_EQ(ok->Caption(), "OK");
  EXPECT_EQ(ok->ModalResult(), mrOk);
  EXPECT_EQ(ok->TabOrder(), 0);
  // The OK button is the form's default button, in line with the Enter case of the component
  // tests.
  EXPECT_EQ(Form->DefaultButton(), ok);
  EXPECT_FALSE(ok->Glyph()->Empty());
}

TEST_P(ShapedForms, LabelsUseTheirOwnBoldArialAndTheFormsColour) {
  struct TFontCase {
    const char* Name;
    int Height;
    TColor Color;
    const char* Caption;
  } labels[] = {{"lblProductName", -21, clNavy, "lblProductName"},
                {"lblVersion", -11, clWindowText, "lblVersion"},
                {"lblCopyright", -11, clNavy,
                 "lblCopyright\xC2\xA9"
                 "Alt+NumLock+0169"},
                {"lblComments", -11, clWindowText, "lblComments"},
                {"lblBottomLine", -11, clNavy, "lblBottomLine"}};
  // The form colour is changed after creation, so labels that show clLime take their background
  // from the form.
  Form->SetColor(clLime);
  for (const TFontCase& fc : labels) {
    SCOPED_TRACE(fc.Name);
    auto* label = Control<TLabel>(fc.Name);
    EXPECT_FALSE(label->ParentFont());
    EXPECT_EQ(label->Font()->Name(), "Arial");
    EXPECT_EQ(label->Font()->Charset(), ANSI_CHARSET);
    EXPECT_EQ(label->Font()->Style(), TFontStyles{fsBold});
    EXPECT_EQ(label->Font()->Height(), fc.Height);
    EXPECT_EQ(label->Font()->Color(), fc.Color);
    EXPECT_EQ(label->Caption(), fc.Caption);
    EXPECT_FALSE(label->Transparent());
    EXPECT_EQ(label->EffectiveColor(), clLime);
    EXPECT_EQ(label->Alignment(), taLeftJustify);
    EXPECT_EQ(label->Layout(), tlTop);
    EXPECT_TRUE(label->ShowAccelChar());
  }
}

TEST_P(ShapedForms, CommentsKeepTheirSizeWhileTheOtherLabelsFitTheirText) {
  auto* comments = Control<TLabel>("lblComments");
  EXPECT_FALSE(comments->AutoSize());
  // Word wrap is on for every form except Anvill.
  EXPECT_EQ(comments->WordWrap(), String(GetParam().Name) != "Anvill");
  TRect before = comments->BoundsRect();
  comments->SetCaption(String(400, 'w') + " and more words that need many lines to show");
  // Without AutoSize, a caption far too long for the label leaves its bounds as they were.
  EXPECT_EQ(comments->BoundsRect(), before) << "a fixed height of 33: longer text is cut off";
  auto* product = Control<TLabel>("lblProductName");
  EXPECT_TRUE(product->AutoSize());
  int height = product->Height();
  product->SetCaption("A product name far too long for the outline it stands in");
  EXPECT_GT(product->Width(), 160);
  // AutoSize widens the product name to fit its text while the height stays that of a single line.
  EXPECT_EQ(product->Height(), height) << "one line";
}

INSTANTIATE_TEST_SUITE_P(AllSeven, ShapedForms, testing::ValuesIn(FormCases()),
                         [](const testing::TestParamInfo<TFormCase>& info) { return info.param.Name; });

// Anvil and the splash form Anvill must produce the same region points in the same order.
TEST(ShapedFormOutlines, AnvilAndTheSplashShareTheirOutlinePointForPoint) {
  std::unique_ptr<TForm> anvil(new TAnvil(nullptr)), splash(new TAnvill(nullptr));
  EXPECT_EQ(RegionPoints(GetWindowRgnHandle(anvil->Handle())),
            RegionPoints(GetWindowRgnHandle(splash->Handle())));
}

TEST(ShapedFormOutlines, OnlyTheStarReachesTheBottomEdge) {
  for (const TFormCase& tc : FormCases()) {
    std::unique_ptr<TForm> form(tc.Create());
    // Starting at 0 is enough, because every outline point has y of at least 20.
    int lowest = 0;
    for (const TPoint& p : RegionPoints(GetWindowRgnHandle(form->Handle())))
      lowest = std::max(lowest, p.Y);
    // Only the Star's lowest point is the window's bottom row at 480; every other outline stops at
    // 460.
    EXPECT_EQ(lowest, String(tc.Name) == "Star" ? 480 : 460) << tc.Name;
  }
}

} // namespace
