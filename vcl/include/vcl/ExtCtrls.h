// Timers, panels, shapes, bevels, images.
#pragma once

#include <vcl/Export.h>

#include <vcl/Controls.h>
#include <vcl/StdCtrls.h>

VCL_INTERFACE_BEGIN

class TTimerImpl;

// Ticks only from the message loop; an interval of 0 never ticks.
class TTimer : public TComponent {
  VCL_DECLARE_CLASS(TTimer, TComponent)
  explicit TTimer(TComponent* owner);
  ~TTimer() override;
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool v);
  int Interval() const { return FInterval; }
  void SetInterval(int v);
  TNotifyEvent OnTimer;
  void SetOnTimer(TNotifyEvent e);
  // Backend: one tick.
  void Tick();

protected:
  void Loaded() override;

private:
  void UpdateTimer();
  bool FEnabled = true;
  int FInterval = 1000;
  std::unique_ptr<TTimerImpl> FImpl;
};

// ---------------------------------------------------------------------------------------------------------
// Panels

enum TPanelBevel { bvNone, bvLowered, bvRaised, bvSpace };
VCL_ENUM_NAMES(TPanelBevel, "bvNone", "bvLowered", "bvRaised", "bvSpace")

// A raised (or lowered) face with a centred caption; holds controls.
class TCustomPanel : public TCustomControl {
  VCL_DECLARE_CLASS(TCustomPanel, TCustomControl)
  static constexpr TAlignment DefaultAlignment = taCenter;
  static constexpr TPanelBevel DefaultBevelInner = bvNone;
  static constexpr TPanelBevel DefaultBevelOuter = bvRaised;
  static constexpr int DefaultBevelWidth = 1;
  static constexpr int DefaultBorderWidth = 0;
  static constexpr TBorderStyle DefaultBorderStyle = bsNone;
  static constexpr TColor DefaultColor = clBtnFace;

  explicit TCustomPanel(TComponent* owner);
  ~TCustomPanel() override;

  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment v);
  TPanelBevel BevelInner() const { return FBevelInner; }
  void SetBevelInner(TPanelBevel v);
  TPanelBevel BevelOuter() const { return FBevelOuter; }
  void SetBevelOuter(TPanelBevel v);
  int BevelWidth() const { return FBevelWidth; }
  void SetBevelWidth(int v);
  // A band in the panel's colour between the outer and the inner bevel.
  int BorderWidth() const { return FBorderWidth; }
  void SetBorderWidth(int v);
  // bsSingle draws a sunken edge around the panel.
  TBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TBorderStyle v);

protected:
  void Paint() override;
  // Aligned children stay inside the bevels and the border.
  void AlignControls(TRect& rect) override;

private:
  int EdgeWidth() const;
  TAlignment FAlignment = DefaultAlignment;
  TPanelBevel FBevelInner = DefaultBevelInner;
  TPanelBevel FBevelOuter = DefaultBevelOuter;
  int FBevelWidth = DefaultBevelWidth;
  int FBorderWidth = DefaultBorderWidth;
  TBorderStyle FBorderStyle = DefaultBorderStyle;
};

class TPanel : public TCustomPanel {
  VCL_DECLARE_CLASS(TPanel, TCustomPanel)
  using TCustomPanel::TCustomPanel;
};

// ---------------------------------------------------------------------------------------------------------
// Shapes

enum TShapeType { stRectangle, stSquare, stRoundRect, stRoundSquare, stEllipse, stCircle };
VCL_ENUM_NAMES(TShapeType, "stRectangle", "stSquare", "stRoundRect", "stRoundSquare", "stEllipse", "stCircle")

// A geometric figure outlined with Pen and filled with Brush; changing either repaints it.
class TShape : public TGraphicControl {
  VCL_DECLARE_CLASS(TShape, TGraphicControl)
  static constexpr TShapeType DefaultShape = stRectangle;
  explicit TShape(TComponent* owner);
  ~TShape() override;

  TBrush* Brush() const { return FBrush.get(); }
  void SetBrush(const TBrush* v) { FBrush->Assign(v); }
  TPen* Pen() const { return FPen.get(); }
  void SetPen(const TPen* v) { FPen->Assign(v); }
  TShapeType Shape() const { return FShape; }
  void SetShape(TShapeType v);

protected:
  void Paint() override;

private:
  std::unique_ptr<TBrush> FBrush;
  std::unique_ptr<TPen> FPen;
  TShapeType FShape = DefaultShape;
};

// ---------------------------------------------------------------------------------------------------------
// Bevels

// Several units of the model name a type TBevelStyle (a bevel's lowered or raised look here, a
// gauge's frame elsewhere), and form border styles and brush styles already use the bs prefix:
// this unit's TBevelStyle lives in the unit's namespace, with scoped values whose form-file names
// are the plain identifiers ("bsLowered").
namespace ExtCtrls {
enum class TBevelStyle { bsLowered, bsRaised };
} // namespace ExtCtrls
VCL_ENUM_NAMES(ExtCtrls::TBevelStyle, "bsLowered", "bsRaised")

enum TBevelShape { bsBox, bsFrame, bsTopLine, bsBottomLine, bsLeftLine, bsRightLine, bsSpacer };
VCL_ENUM_NAMES(TBevelShape, "bsBox", "bsFrame", "bsTopLine", "bsBottomLine", "bsLeftLine", "bsRightLine",
               "bsSpacer")

// Etched lines and boxes in the button shadow and highlight colours; transparent inside.
class TBevel : public TGraphicControl {
  VCL_DECLARE_CLASS(TBevel, TGraphicControl)
  static constexpr TBevelShape DefaultShape = bsBox;
  static constexpr ExtCtrls::TBevelStyle DefaultStyle = ExtCtrls::TBevelStyle::bsLowered;
  explicit TBevel(TComponent* owner);
  ~TBevel() override;

  TBevelShape Shape() const { return FShape; }
  void SetShape(TBevelShape v);
  ExtCtrls::TBevelStyle Style() const { return FStyle; }
  void SetStyle(ExtCtrls::TBevelStyle v);

protected:
  void Paint() override;

private:
  TBevelShape FShape = DefaultShape;
  ExtCtrls::TBevelStyle FStyle = DefaultStyle;
};

// ---------------------------------------------------------------------------------------------------------
// Images

// Shows Picture at its natural size from the top-left corner, or centred, or stretched.
class TImage : public TGraphicControl {
  VCL_DECLARE_CLASS(TImage, TGraphicControl)
  static constexpr bool DefaultAutoSize = false;
  static constexpr bool DefaultCenter = false;
  static constexpr bool DefaultStretch = false;
  static constexpr bool DefaultTransparent = false;
  explicit TImage(TComponent* owner);
  ~TImage() override;

  TPicture* Picture() const { return FPicture.get(); }
  // Copies the picture's graphic; the caller keeps its picture.
  void SetPicture(const TPicture* v) { FPicture->Assign(v); }
  // Sizes the control to the picture.
  bool AutoSize() const { return FAutoSize; }
  void SetAutoSize(bool v);
  bool Center() const { return FCenter; }
  void SetCenter(bool v);
  bool Stretch() const { return FStretch; }
  void SetStretch(bool v);
  // A bitmap's bottom-left pixel colour is left out, so what lies beneath shows through.
  bool Transparent() const { return FTransparent; }
  void SetTransparent(bool v);
  // Where the picture is drawn within the control.
  TRect DestRect() const;

protected:
  void Paint() override;
  void Loaded() override;

private:
  void PictureChanged();
  void ApplyTransparency();
  std::unique_ptr<TPicture> FPicture;
  bool FAutoSize = DefaultAutoSize;
  bool FCenter = DefaultCenter;
  bool FStretch = DefaultStretch;
  bool FTransparent = DefaultTransparent;
};

VCL_INTERFACE_END
