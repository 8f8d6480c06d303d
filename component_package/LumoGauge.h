// TLumoGauge: a progress bar of separate, equally spaced boxes in an optional one-pixel 3-D frame.
// The long side follows the box geometry: setting the number or the width of the boxes resizes the
// gauge, and resizing the gauge recomputes how many boxes fit.
#pragma once

#include <vcl/Controls.h>

#include "Lumo.h"

LUMO_INTERFACE_BEGIN

namespace LumoGauge {
// Form border styles, brush styles and the bevel control all use the bs prefix already: the frame
// style is scoped here and keeps its plain identifiers ("bsLowered") in form files.
enum class TBevelStyle { bsNone, bsLowered, bsRaised };
enum class TBarOrientation { boHorizontal, boVertical };

void Register();
} // namespace LumoGauge

VCL_ENUM_NAMES(LumoGauge::TBevelStyle, "bsNone", "bsLowered", "bsRaised")
VCL_ENUM_NAMES(LumoGauge::TBarOrientation, "boHorizontal", "boVertical")

class TLumoGauge : public TGraphicControl {
  VCL_DECLARE_CLASS(TLumoGauge, TGraphicControl)
  using TBevelStyle = LumoGauge::TBevelStyle;
  using TBarOrientation = LumoGauge::TBarOrientation;

  static constexpr int DefaultMinValue = 0;
  static constexpr int DefaultMaxValue = 100;
  static constexpr TBevelStyle DefaultBevelStyle = TBevelStyle::bsLowered;
  static constexpr TBarOrientation DefaultBarOrientation = TBarOrientation::boHorizontal;
  static constexpr TColor DefaultBoxColor = clHighlight;
  static constexpr int DefaultBoxCount = 20;
  static constexpr int DefaultBoxWidth = 12;
  static constexpr TColor DefaultColor = clWindow;
  // Pixels the long side needs beyond BoxWidth x BoxCount: the frame at both ends and the margins.
  static int BevelAllowance(TBevelStyle style);

  explicit TLumoGauge(TComponent* owner);

  int MinValue() const { return FMinValue; }
  void SetMinValue(int value);
  int MaxValue() const { return FMaxValue; }
  void SetMaxValue(int value);
  // A value outside MinValue..MaxValue is dropped, not clamped.
  int Progress() const { return FProgress; }
  void SetProgress(int value);
  void AddProgress(int delta);
  TBevelStyle BevelStyle() const { return FBevelStyle; }
  void SetBevelStyle(TBevelStyle value);
  TBarOrientation BarOrientation() const { return FBarOrientation; }
  void SetBarOrientation(TBarOrientation value);
  TColor BoxColor() const { return FBoxColor; }
  void SetBoxColor(TColor value);
  int BoxCount() const { return FBoxCount; }
  void SetBoxCount(int value);
  int BoxWidth() const { return FBoxWidth; }
  void SetBoxWidth(int value);

  // Where Progress stands in the range, in per cent (0 for an empty range).
  double GetPercentDone() const;
  // The number of boxes lit for the current values, 0..BoxCount.
  int LitBoxes() const;

  void SetBounds(int left, int top, int width, int height) override;
  // Recomputes BoxCount for a requested size; the size itself is left as it is.
  void AdjustSize(int width, int height);

protected:
  void Paint() override;

private:
  bool Loading() const { return ComponentState().Contains(csLoading); }
  bool Horizontal() const { return FBarOrientation == TBarOrientation::boHorizontal; }
  void SnapLongSide();
  int FMinValue;
  int FMaxValue;
  int FProgress;
  TBevelStyle FBevelStyle;
  TBarOrientation FBarOrientation = DefaultBarOrientation;
  TColor FBoxColor;
  int FBoxCount;
  int FBoxWidth;
};

LUMO_INTERFACE_END
