// The shaped forms on a real X server: what the user sees is the outline in the form colour.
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

struct TShapeCase {
  const char* Name;
  std::function<TForm*()> Create;
  TColor Colour;
};

class ShapesOnScreen : public testing::TestWithParam<TShapeCase> {
protected:
  void SetUp() override {
    Application->Initialize();
    ASSERT_TRUE(CaptureScreen(&Before)) << "needs a real X server (QT_QPA_PLATFORM=xcb)";
    Form.reset(GetParam().Create());
    Form->SetColor(GetParam().Colour);
    Form->Show();
    Form->Update();
    Application->ProcessMessages();
    ASSERT_TRUE(CaptureScreen(&After));
  }
  // The screen pixel at a point of the form's window.
  TColor Shown(int x, int y) const { return After.Canvas()->Pixel(Form->Left() + x, Form->Top() + y); }
  // Whether a point of the window lies on a control (controls stand in the client area).
  bool UnderControl(int x, int y) const {
    TPoint client{x - Form->FrameOffset().X, y - Form->FrameOffset().Y};
    for (int i = 0; i < Form->ControlCount(); ++i)
      if (Form->Controls(i)->Visible() && Form->Controls(i)->BoundsRect().Contains(client)) return true;
    return false;
  }
  // The control's rectangle in window points.
  TRect InWindow(const TControl* c) const {
    TPoint o = Form->FrameOffset();
    return Bounds(c->Left() + o.X, c->Top() + o.Y, c->Width(), c->Height());
  }
  bool InsideOutline(const TRect& r) const {
    HRGN region = GetWindowRgnHandle(Form->Handle());
    for (int y = r.Top - 1; y <= r.Bottom; ++y)
      for (int x = r.Left - 1; x <= r.Right; ++x)
        if (!PtInRegion(region, x, y)) return false;
    return true;
  }
  std::unique_ptr<TForm> Form;
  TBitmap Before, After;
};

// Pixels right on the outline are left out: whether an edge pixel is in is the window system's
// rounding, not the form's.
TEST_P(ShapesOnScreen, TheFormColourFillsTheOutlineAndNothingShowsOutsideIt) {
  HRGN region = GetWindowRgnHandle(Form->Handle());
  ASSERT_NE(region, nullptr);
  const TColor colour = ColorToRGB(GetParam().Colour);
  int inside = 0, outside = 0, wrong = 0;
  for (int y = 1; y < 479; y += 3)
    for (int x = 1; x < 639; x += 3) {
      bool in = PtInRegion(region, x, y);
      if (PtInRegion(region, x - 1, y - 1) != in || PtInRegion(region, x + 1, y + 1) != in ||
          PtInRegion(region, x + 1, y - 1) != in || PtInRegion(region, x - 1, y + 1) != in)
        continue;
      int sx = Form->Left() + x, sy = Form->Top() + y;
      TColor expected = in ? colour : Before.Canvas()->Pixel(sx, sy);
      if (in && UnderControl(x, y)) continue;
      (in ? inside : outside)++;
      if (After.Canvas()->Pixel(sx, sy) != expected && wrong++ < 5)
        ADD_FAILURE() << (in ? "inside" : "outside") << " at (" << x << ", " << y << ")";
    }
  EXPECT_EQ(wrong, 0);
  EXPECT_GT(inside, 2000);
  EXPECT_GT(outside, 2000);
}

// Each label that fits in the outline where the layout puts it (client points, inside the frame offset)
// shows whole: every pixel of its text is on screen, none cut away by the outline.
TEST_P(ShapesOnScreen, LabelsInsideTheOutlineShowWhole) {
  int whole = 0;
  for (int i = 0; i < Form->ControlCount(); ++i) {
    auto* label = dynamic_cast<TLabel*>(Form->Controls(i));
    if (!label || !label->Visible() || label->Caption().empty()) continue;
    TRect r = InWindow(label);
    if (!InsideOutline(r)) continue;
    SCOPED_TRACE(label->Name());
    // The label painted by itself, at its client position.
    TBitmap alone(Form->ClientWidth(), Form->ClientHeight());
    label->PaintTo(alone.Canvas());
    const TColor text = ColorToRGB(label->Font()->Color());
    int painted = 0, shown = 0, inUpperHalf = 0;
    for (int y = 0; y < label->Height(); ++y)
      for (int x = 0; x < label->Width(); ++x) {
        if (alone.Canvas()->Pixel(label->Left() + x, label->Top() + y) != text) continue;
        ++painted;
        if (Shown(r.Left + x, r.Top + y) == text) {
          ++shown;
          if (y < label->Height() / 2) ++inUpperHalf;
        }
      }
    EXPECT_GT(painted, 20);
    EXPECT_EQ(shown, painted);
    EXPECT_GT(inUpperHalf, 0);
    ++whole;
  }
  EXPECT_GE(whole, 2) << "the product name and the version fit in every outline";
}

INSTANTIATE_TEST_SUITE_P(AllSeven, ShapesOnScreen,
                         testing::Values(TShapeCase{"Star", [] { return new TStar(nullptr); }, clYellow},
                                         TShapeCase{"Delta", [] { return new TDelta(nullptr); }, clFuchsia},
                                         TShapeCase{"Diamond", [] { return new TDiamond(nullptr); }, clLime},
                                         TShapeCase{"Anvil", [] { return new TAnvil(nullptr); }, clWhite},
                                         TShapeCase{"Arrow", [] { return new TArrow(nullptr); }, clYellow},
                                         TShapeCase{"Jagged", [] { return new TJagged(nullptr); }, clRed},
                                         TShapeCase{"Anvill", [] { return new TAnvill(nullptr); }, clYellow}),
                         [](const testing::TestParamInfo<TShapeCase>& info) { return info.param.Name; });

class StarOnScreen : public ShapesOnScreen {};

TEST_P(StarOnScreen, TouchesTheWindowsLeftAndRightEdgesAtY180) {
  const TColor yellow = ColorToRGB(clYellow);
  EXPECT_EQ(Form->BoundsRect(), Bounds(192, 144, 640, 480)) << "centred on the 1024 x 768 screen";
  EXPECT_EQ(Shown(1, 180), yellow);
  EXPECT_EQ(Shown(638, 180), yellow);
  EXPECT_NE(Shown(1, 170), yellow);
  EXPECT_NE(Shown(638, 170), yellow);
}

INSTANTIATE_TEST_SUITE_P(Star, StarOnScreen,
                         testing::Values(TShapeCase{"Star", [] { return new TStar(nullptr); }, clYellow}));

} // namespace
