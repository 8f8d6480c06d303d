// The marquee: its motion in every direction, painting, the timer behind Start/Stop and ScrollSpeed,
// and the start position.
#include "LumoMarquee.h"
#include "PumpUntil.h"

#include <vcl/Forms.h>

#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <functional>
#include <memory>
#include <thread>

namespace {

// Pixel reads give RGB values, so colours, system ones included, are converted before comparing.
TColor Rgb(TColor c) {
  return ColorToRGB(c);
}

struct Marquee : testing::Test {
  void SetUp() override {
    Application->Initialize();
    Application->RecordExceptions = true;
    Application->HandledExceptions.clear();
    Form = std::make_unique<TForm>(nullptr);
    Form->SetBounds(0, 0, 300, 200);
    // Every test starts with a fresh 100 by 30 marquee on a 300 by 200 form.
    Renew();
  }
  void TearDown() override {
    Form.reset();
    EXPECT_EQ(Application->HandledExceptions, std::vector<String>{});
    Application->RecordExceptions = false;
  }
  // Paints the form's client area, the marquee included, into a bitmap.
  std::unique_ptr<TBitmap> Render() {
    auto bitmap = std::make_unique<TBitmap>(Form->ClientWidth(), Form->ClientHeight());
    // The whole client area of the form is painted, so pixels right of the marquee show what the
    // form draws there.
    Form->PaintWindow(bitmap->Canvas(), Form->ClientRect());
    return bitmap;
  }
  // Gives the marquee a caption exactly `width` pixels wide in a font `height` pixels high and paints
  // once, so the next steps use that measurement.
  void MeasuredText(int width, int height) {
    // A negative font height sets the character height itself, which MeasuredTextHeight is then
    // expected to match.
    M->Font()->SetHeight(-height);
    TBitmap probe(1, 1);
    TCanvas* canvas = probe.Canvas();
    canvas->SetFont(M->Font());
    // Text widths are not whole multiples of a character's: try runs of one character, then of two.
    const char* units[] = {"_", "0", "W", "M", "H", "x", "i", " "};
    // Tries n copies of one unit followed by m of another, up to 8 * 8 * 12 * 13 candidates, and
    // takes the first whose width matches exactly.
    for (const char* first : units)
      for (const char* second : units)
        for (int n = 1; n <= 12; ++n)
          for (int m = 0; m <= 12; ++m) {
            String s;
            for (int i = 0; i < n; ++i)
              s += first;
            for (int i = 0; i < m; ++i)
              s += second;
            if (canvas->TextWidth(s) != width) continue;
            M->SetCaption(s);
            Render();
            // A fatal failure here or below ends only this helper; the calling test goes on with
            // whatever caption was set.
            ASSERT_EQ(M->MeasuredTextWidth(), width);
            ASSERT_EQ(M->MeasuredTextHeight(), height);
            return;
          }
    FAIL() << "no caption " << width << " pixels wide found";
  }
  // A fresh marquee, 100 x 30 pixels.
  void Renew() {
    // The form's previous marquee is deleted first, so one marquee stays on the form; on the first
    // call M is null and the delete does nothing.
    delete M;
    M = new TLumoMarquee(Form.get());
    M->SetParent(Form.get());
    // AutoSize is turned off so the 100 by 30 bounds hold whatever the caption.
    M->SetAutoSize(false);
    M->SetBounds(0, 0, 100, 30);
  }
  // Finds the timer the marquee owns by scanning its components; returns null if it owns none.
  TTimer* Timer() {
    for (int i = 0; i < M->ComponentCount(); ++i)
      if (auto* t = dynamic_cast<TTimer*>(M->Components(i))) return t;
    return nullptr;
  }
  std::unique_ptr<TForm> Form;
  TLumoMarquee* M = nullptr;
};

TEST_F(Marquee, PublishesTheLabelsTableAndItsOwn) {
  const TPropList& props = TLumoMarquee::StaticClass().Properties();
  const TPropList& label = TLabel::StaticClass().Properties();
  // All the label's properties come first, in their order, then exactly four of the marquee's own;
  // ScrollSpeed and ScrollIncrement declare defaults of 500 and 5, while the direction and start
  // position declare none.
  ASSERT_EQ(props.size(), label.size() + 4);
  for (size_t i = 0; i < label.size(); ++i)
    EXPECT_EQ(props[i].Name, label[i].Name);
  struct TCase {
    const char* Name;
    std::optional<int64_t> Default;
  } own[] = {{"ScrollSpeed", 500}, {"ScrollDirection", {}}, {"ScrollIncrement", 5}, {"StartPosition", {}}};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(props[label.size() + i].Name, own[i].Name);
    EXPECT_EQ(props[label.size() + i].OrdDefault, own[i].Default) << own[i].Name;
  }
}

TEST_F(Marquee, StartsStoppedAtTheTopLeft) {
  EXPECT_EQ(M->ScrollSpeed(), 500);
  EXPECT_EQ(M->ScrollDirection(), sdLeftToRight);
  EXPECT_EQ(M->ScrollIncrement(), 5);
  EXPECT_EQ(M->StartPosition(), 0);
  EXPECT_EQ(M->TextLeft(), 0);
  // The text's top starts 2 pixels down, while its left follows StartPosition 0.
  EXPECT_EQ(M->TextTop(), 2);
  EXPECT_EQ(M->HorizontalPhase(), cdRight);
  EXPECT_EQ(M->VerticalPhase(), cdDown);
  EXPECT_EQ(M->MeasuredTextWidth(), 0);
  // A marquee created alone sizes itself; only Renew turns that off.
  EXPECT_TRUE(TLumoMarquee(nullptr).AutoSize());
  ASSERT_NE(Timer(), nullptr);
  // The timer exists from construction, disabled, with an interval equal to ScrollSpeed.
  EXPECT_FALSE(Timer()->Enabled());
  EXPECT_EQ(Timer()->Interval(), 500);
  EXPECT_FALSE(M->Running());
}

// Each case: the direction, where the text starts, and its position after each step.
struct TMotion {
  const char* Name;
  TScrollDirection Direction;
  int StartX;
  bool Vertical; // the positions listed are Y (else X)
  std::vector<int> Positions;
  TCurrentDirection FinalHorizontal, FinalVertical; // the bounce phases after the last step
};

// Inclusive range whose end test depends on the sign of step: Range(5, 100, 5) gives the 20 values
// 5 to 100, and Range(-5, -40, -5) the 8 values -5 to -40.
std::vector<int> Range(int from, int to, int step) {
  std::vector<int> r;
  for (int v = from; step > 0 ? v <= to : v >= to; v += step)
    r.push_back(v);
  return r;
}

std::vector<int> Join(std::initializer_list<std::vector<int>> parts) {
  std::vector<int> r;
  for (const auto& p : parts)
    r.insert(r.end(), p.begin(), p.end());
  return r;
}

// W = 100, H = 30, TW = 40, TH = 11, increment 5; the text starts at (StartX, 2). A turn moves the
// text one step the new way in the same tick.
const TMotion Motions[] = {
    {"wraps right", sdLeftToRight, 0, false, Join({Range(5, 100, 5), {-40, -35}}), cdRight, cdDown},
    {"wraps left", sdRightToLeft, 0, false, Join({Range(-5, -40, -5), {100, 95}}), cdRight, cdDown},
    {"bounces sideways", sdAlternateSideways, 55, false, Join({{60, 55}, Range(50, 0, -5), {5, 10}}), cdRight,
     cdDown},
    {"wraps down", sdUpToDown, 0, true, {7, 12, 17, 22, 27, 32, -11, -6}, cdRight, cdDown},
    {"wraps up", sdDownToUp, 0, true, {-3, -8, -13, 30, 25}, cdRight, cdDown},
    {"bounces up and down",
     sdAlternateUpDown,
     0,
     true,
     {-3, 2, 7, 12, 17, 22, 17, 12, 7, 2, -3, 2},
     cdRight,
     cdUp},
};

TEST_F(Marquee, MotionInEveryDirection) {
  // Traced with the sizes above: wrapping right climbs from 5 to 100, then, as 100 is not less
  // than W, jumps to -40; wrapping down climbs to 32, past H, then jumps to -11; the vertical
  // bounce falls to -3, turns and climbs to 22, where 22 + 11 passes 30, and turns back.
  for (const TMotion& m : Motions) {
    SCOPED_TRACE(m.Name);
    // Each case starts from a new marquee, so position and both phases begin at (0, 2), cdRight
    // and cdDown before the start position is applied.
    Renew();
    MeasuredText(40, 11);
    M->SetStartPosition(m.StartX);
    M->SetScrollDirection(m.Direction);
    for (size_t i = 0; i < m.Positions.size(); ++i) {
      // Calls the timer handler directly, one step per call, with no timer running.
      M->OnTimer(M);
      // Horizontal rules never move the text up or down, vertical ones never sideways.
      EXPECT_EQ(m.Vertical ? M->TextTop() : M->TextLeft(), m.Positions[i]) << "step " << i + 1;
      EXPECT_EQ(m.Vertical ? M->TextLeft() : M->TextTop(), m.Vertical ? m.StartX : 2) << "step " << i + 1;
    }
    EXPECT_EQ(M->HorizontalPhase(), m.FinalHorizontal);
    // In the vertical bounce, cdDown is the phase in which Y falls and cdUp the one in which it
    // rises, so the case ends rising at 2 in cdUp.
    EXPECT_EQ(M->VerticalPhase(), m.FinalVertical);
  }
}

TEST_F(Marquee, TurnsHappenAtTheEdgesInBothPhases) {
  MeasuredText(40, 11);
  M->SetScrollDirection(sdAlternateSideways);
  M->SetStartPosition(55);
  // From 55 the first tick reaches 60, still heading right.
  M->OnTimer(M);
  EXPECT_EQ(M->HorizontalPhase(), cdRight);
  M->OnTimer(M);
  EXPECT_EQ(M->HorizontalPhase(), cdLeft) << "60 + 40 is not less than 100";
  M->SetScrollDirection(sdAlternateUpDown);
  // The vertical phase is still its initial cdDown, so Y falls from 2 to -3 while X stays at 55.
  M->OnTimer(M);
  EXPECT_EQ(M->VerticalPhase(), cdDown);
  EXPECT_EQ(M->TextTop(), -3);
  // At -3 the phase turns, and the same tick moves Y back to 2.
  M->OnTimer(M);
  EXPECT_EQ(M->VerticalPhase(), cdUp);
  EXPECT_EQ(M->TextTop(), 2);
}

TEST_F(Marquee, ChangingDirectionResetsNothing) {
  MeasuredText(40, 11);
  for (int i = 0; i < 4; ++i)
    M->OnTimer(M); // X = 20
  // Switching to the vertical bounce leaves X at 20 and moves Y only.
  M->SetScrollDirection(sdAlternateUpDown);
  M->OnTimer(M);
  EXPECT_EQ(M->TextLeft(), 20);
  EXPECT_EQ(M->TextTop(), -3);
  // Back to wrapping right, X resumes from 20, and Y stays at -3.
  M->SetScrollDirection(sdLeftToRight);
  M->OnTimer(M);
  EXPECT_EQ(M->TextLeft(), 25);
  EXPECT_EQ(M->TextTop(), -3);
}

TEST_F(Marquee, HugeIncrementsStayInRange) {
  MeasuredText(40, 11);
  M->SetScrollIncrement(INT_MAX);
  M->SetStartPosition(50);
  // 50 + INT_MAX overflows int, so the position is clamped at INT_MAX instead of wrapping around.
  M->OnTimer(M);
  EXPECT_EQ(M->TextLeft(), INT_MAX) << "sticks at the end of the range";
  // INT_MAX is not less than the width 100, so the next tick wraps to -40, the text width negated.
  M->OnTimer(M);
  EXPECT_EQ(M->TextLeft(), -40) << "and wraps back in from the left";
  M->SetScrollDirection(sdRightToLeft);
  M->SetStartPosition(-39);
  // -39 - INT_MAX is below INT_MIN, so the position clamps at INT_MIN; the next tick wraps in at
  // 100, the control's width.
  M->OnTimer(M);
  EXPECT_EQ(M->TextLeft(), INT_MIN);
  M->OnTimer(M);
  EXPECT_EQ(M->TextLeft(), 100);
}

TEST_F(Marquee, PaintFillsWithColourAndDrawsTheCaptionAtItsPosition) {
  M->SetColor(clYellow);
  M->Font()->SetColor(clNavy);
  M->Font()->SetHeight(-11);
  // Label settings that do not change what the marquee draws.
  M->SetTransparent(true);
  M->SetAlignment(taCenter);
  M->SetLayout(tlBottom);
  M->SetCaption("HHH&H");
  M->SetStartPosition(30);
  auto bitmap = Render();
  const int textWidth = M->MeasuredTextWidth();
  EXPECT_GT(textWidth, 20);
  EXPECT_EQ(M->MeasuredTextHeight(), 11);
  // Ink: any pixel not of the background (text is anti-aliased); the darkest is the font colour's.
  int inkLeft = INT_MAX, inkRight = -1, inkTop = INT_MAX, inkBottom = -1, navyish = 0;
  // Only the marquee's own 100 by 30 pixels are scanned.
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 100; ++x) {
      TColor c = bitmap->Canvas()->Pixel(x, y);
      if (c == Rgb(clYellow)) continue;
      inkLeft = std::min(inkLeft, x), inkRight = std::max(inkRight, x);
      inkTop = std::min(inkTop, y), inkBottom = std::max(inkBottom, y);
      // Counts dark-blue pixels: low red and green with high blue.
      navyish += GetRValue(c) < 40 && GetGValue(c) < 40 && GetBValue(c) > 100;
    }
  ASSERT_GE(inkRight, 0) << "no caption drawn";
  EXPECT_GT(navyish, 10) << "the caption is not in the font colour";
  // Ink must stay inside the measured span starting at X 30, begin between 2 and 6 pixels down,
  // and end within 14 pixels of the top 2.
  EXPECT_GE(inkLeft, 30);
  EXPECT_LE(inkRight, 30 + textWidth);
  EXPECT_GE(inkTop, 2);
  EXPECT_LE(inkTop, 6);
  EXPECT_LE(inkBottom, 2 + 14);
  // Outside the control, nothing of it.
  EXPECT_NE(bitmap->Canvas()->Pixel(100, 0), Rgb(clYellow));
}

TEST_F(Marquee, StartAndStopDriveTheTimerOnly) {
  MeasuredText(40, 11);
  M->SetScrollSpeed(250);
  // A new speed reaches the timer's interval at once.
  EXPECT_EQ(Timer()->Interval(), 250);
  M->Start();
  EXPECT_TRUE(Timer()->Enabled());
  // Start and Stop only switch the timer: neither moves the text.
  EXPECT_EQ(M->TextLeft(), 0);
  M->Stop();
  EXPECT_FALSE(Timer()->Enabled());
  EXPECT_EQ(M->TextLeft(), 0);
}

TEST_F(Marquee, StartAfterStopContinuesFromWhereTheTextStood) {
  MeasuredText(40, 11);
  // A 20 ms interval makes ticks come quickly; PumpUntil must report the text at 10 or beyond, two
  // steps of 5.
  M->SetScrollSpeed(20);
  M->Start();
  ASSERT_TRUE(PumpUntil([&] { return M->TextLeft() >= 10; })) << "the timer does not move the text";
  M->Stop();
  int stoppedAt = M->TextLeft();
  // 100 ms is five intervals of 20, so a timer left running would have moved the text.
  auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(100);
  while (std::chrono::steady_clock::now() < until)
    Application->ProcessMessages();
  EXPECT_EQ(M->TextLeft(), stoppedAt) << "moved while stopped";
  M->Start();
  ASSERT_TRUE(PumpUntil([&] { return M->TextLeft() != stoppedAt; }));
  // The first tick after restarting moves exactly one step of 5 from the stopped position, so
  // Start does not return the text to StartPosition.
  EXPECT_EQ(M->TextLeft(), stoppedAt + 5);
  M->Stop();
}

TEST_F(Marquee, StartPositionMovesTheTextWhenAssignedAndFromAFormFile) {
  M->SetStartPosition(40);
  // Assigning the start position moves the text at once, and the top stays at 2.
  EXPECT_EQ(M->TextLeft(), 40);
  EXPECT_EQ(M->TextTop(), 2);
  M->SetName("Marquee1");
  M->SetCaption("News");
  M->SetScrollDirection(sdAlternateSideways);
  String text = WriteComponentToText(Form.get());
  // No declared default: always stored. The marquee's own timer is not part of the form.
  EXPECT_NE(text.find("StartPosition = 40"), String::npos) << text;
  EXPECT_NE(text.find("ScrollDirection = sdAlternateSideways"), String::npos) << text;
  EXPECT_EQ(text.find("TTimer"), String::npos) << text;
  std::unique_ptr<TComponent> copy(ReadComponentFromText(text, "copy.form", nullptr));
  auto* m = dynamic_cast<TLumoMarquee*>(copy->FindComponent("Marquee1"));
  ASSERT_NE(m, nullptr);
  // Reading StartPosition back from the form text moves the copy's text too, and the copy is not
  // running after loading.
  EXPECT_EQ(m->TextLeft(), 40);
  EXPECT_EQ(m->ScrollDirection(), sdAlternateSideways);
  EXPECT_FALSE(m->Running());
}

} // namespace
