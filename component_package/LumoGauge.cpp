#include "LumoGauge.h"

#include "Lumo.h"

#include <algorithm>
#include <cstdint>
#include <memory>

using LumoGauge::TBarOrientation;
using LumoGauge::TBevelStyle;

VCL_IMPLEMENT_COMPONENT(TLumoGauge, TGraphicControl) {
  P.Add(ControlProperty("Align"));
  P.Enum("BevelStyle", &TLumoGauge::BevelStyle, &TLumoGauge::SetBevelStyle)
      .Default(static_cast<int64_t>(DefaultBevelStyle));
  P.Enum("BarOrientation", &TLumoGauge::BarOrientation, &TLumoGauge::SetBarOrientation)
      .Default(static_cast<int64_t>(DefaultBarOrientation));
  P.Color("BoxColor", &TLumoGauge::BoxColor, &TLumoGauge::SetBoxColor).Default(DefaultBoxColor);
  P.Integer("BoxCount", &TLumoGauge::BoxCount, &TLumoGauge::SetBoxCount).Default(DefaultBoxCount);
  P.Integer("BoxWidth", &TLumoGauge::BoxWidth, &TLumoGauge::SetBoxWidth)
      .Default(DefaultBoxWidth)
      .Range(0, MaxCoord);
  P.Add(ControlProperty("Color")).Default(DefaultColor);
  P.Add(ControlProperty("Enabled"));
  P.Integer("MinValue", &TLumoGauge::MinValue, &TLumoGauge::SetMinValue).Default(DefaultMinValue);
  P.Integer("MaxValue", &TLumoGauge::MaxValue, &TLumoGauge::SetMaxValue).Default(DefaultMaxValue);
  P.Add(ControlProperty("ParentColor"));
  P.Add(ControlProperty("ParentShowHint"));
  P.Integer("Progress", &TLumoGauge::Progress, &TLumoGauge::SetProgress);
  P.Add(ControlProperty("ShowHint"));
  P.Add(ControlProperty("Visible"));
}

int TLumoGauge::BevelAllowance(TBevelStyle style) {
  return style == TBevelStyle::bsNone ? 1 : 3;
}

TLumoGauge::TLumoGauge(TComponent* owner)
    : TGraphicControl(owner), FMinValue(DefaultMinValue), FMaxValue(DefaultMaxValue), FProgress(0),
      FBevelStyle(DefaultBevelStyle), FBoxColor(DefaultBoxColor), FBoxCount(DefaultBoxCount),
      FBoxWidth(DefaultBoxWidth) {
  // Paint covers every pixel of the rectangle, so nothing beneath needs erasing first.
  FControlStyle.Include(csFramed).Include(csOpaque);
  SetColor(DefaultColor);
  SetParentColor(true);
}

// ---------------------------------------------------------------------------------------------------------
// Range and value: these repaint at once, so the gauge stays current while the caller's work keeps
// the thread from the message loop.

void TLumoGauge::SetMinValue(int value) {
  if (value == FMinValue) return;
  FMinValue = value;
  Refresh();
}

void TLumoGauge::SetMaxValue(int value) {
  if (value == FMaxValue) return;
  FMaxValue = value;
  Refresh();
}

void TLumoGauge::SetProgress(int value) {
  if (value == FProgress || value < FMinValue || value > FMaxValue) return;
  FProgress = value;
  Refresh();
}

void TLumoGauge::AddProgress(int delta) {
  int64_t next = int64_t{FProgress} + delta; // the range check below also keeps it in 32 bits
  if (next < FMinValue || next > FMaxValue) return;
  SetProgress(static_cast<int>(next));
  Refresh();
}

void TLumoGauge::SetBoxColor(TColor value) {
  if (value == FBoxColor) return;
  FBoxColor = value;
  Invalidate();
}

// ---------------------------------------------------------------------------------------------------------
// Frame and orientation: the size changes around the boxes, the box count stays. The inherited
// SetBounds is called on purpose so that AdjustSize does not recount the boxes.

void TLumoGauge::SetBevelStyle(TBevelStyle value) {
  if (value == FBevelStyle) return;
  if (Loading()) {
    FBevelStyle = value;
    return;
  }
  int width = Width(), height = Height();
  if (FBevelStyle == TBevelStyle::bsNone)
    width += 2, height += 2;
  else if (value == TBevelStyle::bsNone)
    width -= 2, height -= 2;
  FBevelStyle = value;
  TGraphicControl::SetBounds(Left(), Top(), width, height);
  Invalidate();
}

void TLumoGauge::SetBarOrientation(TBarOrientation value) {
  if (value == FBarOrientation) return;
  if (Loading()) {
    FBarOrientation = value;
    return;
  }
  FBarOrientation = value;
  TGraphicControl::SetBounds(Left(), Top(), Height(), Width());
  Invalidate();
}

// ---------------------------------------------------------------------------------------------------------
// Box geometry: the long side snaps to the natural length, also while loading, so a stored box
// setting wins over a stored size.

void TLumoGauge::SetBoxCount(int value) {
  if (value == FBoxCount) return;
  FBoxCount = value < 1 ? 1 : value;
  SnapLongSide();
}

void TLumoGauge::SetBoxWidth(int value) {
  if (value == FBoxWidth) return;
  FBoxWidth = std::clamp(value, 3, MaxCoord);
  SnapLongSide();
}

// Any box count is kept; the length it asks for saturates at the largest size a control has.
void TLumoGauge::SnapLongSide() {
  int length = ClampSize(int64_t{FBoxWidth} * FBoxCount + BevelAllowance(FBevelStyle));
  if (Horizontal())
    SetBounds(Left(), Top(), length, Height());
  else
    SetBounds(Left(), Top(), Width(), length);
  Invalidate();
}

void TLumoGauge::SetBounds(int left, int top, int width, int height) {
  AdjustSize(width, height);
  TGraphicControl::SetBounds(left, top, width, height);
}

void TLumoGauge::AdjustSize(int width, int height) {
  if (Loading()) return;
  int avail = (Horizontal() ? width : height) - BevelAllowance(FBevelStyle);
  if (avail < FBoxWidth) avail = FBoxWidth;
  FBoxCount = avail / FBoxWidth;
}

// ---------------------------------------------------------------------------------------------------------
// Lit boxes. The arithmetic is the 80-bit extended arithmetic the gauge was made with (long double
// on x86-64): the lit count depends on it where a product lands just below a whole number, as
// 5 of 0..6 on 12 boxes does (83.33...% x 12 x 0.01 stays below 10).

double TLumoGauge::GetPercentDone() const {
  if (FMinValue == FMaxValue) return 0;
  // The differences are taken in 64 bits: a range wider than 2^31 would wrap in 32 and report a
  // negative share, or one past 100 %. Every range that fits in 32 bits gives the same result.
  int64_t done = int64_t{FProgress} - FMinValue;
  int64_t range = int64_t{FMaxValue} - FMinValue;
  long double percent = static_cast<long double>(done) / static_cast<long double>(range) * 100.0L;
  return static_cast<double>(percent);
}

int TLumoGauge::LitBoxes() const {
  long double lit = static_cast<long double>(GetPercentDone()) * FBoxCount;
  lit = lit * 0.01L;
  if (lit >= FBoxCount) return FBoxCount;
  if (lit < 1) return 0;
  return static_cast<int>(lit); // toward zero
}

// ---------------------------------------------------------------------------------------------------------
// Painting: the whole image is built off-screen and copied in one operation, so the screen never
// shows a half-drawn gauge.

// Only the part of the gauge that can be seen is built, and only the boxes in it are filled: a
// stored box count may make the gauge far longer than any screen.
void TLumoGauge::Paint() {
  const int width = Width(), height = Height();
  const TRect client = Rect(0, 0, width, height);
  TRect seen;
  if (!IntersectRect(seen, client, Canvas()->ClipRect())) return;
  auto image = std::make_unique<TBitmap>(seen.Width(), seen.Height());
  TCanvas* canvas = image->Canvas();
  // The image's pixel (0, 0) is the gauge's pixel `seen.TopLeft`.
  const int ox = -seen.Left, oy = -seen.Top;
  TRect frame = client;
  OffsetRect(frame, ox, oy);
  if (FBevelStyle == TBevelStyle::bsLowered)
    Frame3D(canvas, frame, clBtnShadow, clBtnHighlight, 1);
  else if (FBevelStyle == TBevelStyle::bsRaised)
    Frame3D(canvas, frame, clBtnHighlight, clBtnShadow, 1);

  canvas->Brush()->SetStyle(bsSolid);
  canvas->Brush()->SetColor(ParentColor() && Parent() ? Parent()->Color() : Color());
  canvas->FillRect(frame);

  canvas->Brush()->SetColor(Enabled() ? FBoxColor : clInactiveCaption);
  const int allowance = BevelAllowance(FBevelStyle);
  const int lit = LitBoxes();
  if (Horizontal()) {
    // Box i spans [x0 + i * BoxWidth, x0 + i * BoxWidth + BoxWidth - 2).
    const int64_t x0 = frame.Left + 1;
    const int64_t first = std::max<int64_t>(0, (-x0) / FBoxWidth - 1);
    const int64_t last = std::min<int64_t>(lit, (seen.Width() - x0) / FBoxWidth + 1);
    for (int64_t i = first; i < last; ++i)
      canvas->FillRect(
          Bounds(static_cast<int>(x0 + i * FBoxWidth), frame.Top + 1, FBoxWidth - 2, height - allowance - 1));
  } else {
    // At the smallest box width a box would be 0 pixels tall: it is kept one pixel tall, its lower
    // edge where every box's lower edge is, so a thin gauge still shows its progress. Box i starts
    // at y0 - i * BoxWidth, growing upwards.
    int boxHeight = FBoxWidth - 3 < 1 ? 1 : FBoxWidth - 3;
    const int64_t y0 = frame.Bottom - 1 - boxHeight;
    const int64_t first = std::max<int64_t>(0, (y0 - seen.Height()) / FBoxWidth - 1);
    const int64_t last = std::min<int64_t>(lit, (y0 + boxHeight) / FBoxWidth + 2);
    for (int64_t i = first; i < last; ++i)
      canvas->FillRect(
          Bounds(frame.Left + 1, static_cast<int>(y0 - i * FBoxWidth), width - allowance - 1, boxHeight));
  }
  Canvas()->CopyRect(seen, canvas, Rect(0, 0, seen.Width(), seen.Height()));
}

namespace LumoGauge {
void Register() {
  RegisterComponents(Lumo::PaletteName, {&TLumoGauge::StaticClass()});
}
} // namespace LumoGauge
