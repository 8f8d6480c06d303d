// Buttons with glyphs: bit-map buttons and speed buttons.
#pragma once

#include <vcl/Export.h>

#include <vcl/StdCtrls.h>

#include <memory>

VCL_INTERFACE_BEGIN

enum TButtonLayout { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom };
VCL_ENUM_NAMES(TButtonLayout, "blGlyphLeft", "blGlyphRight", "blGlyphTop", "blGlyphBottom")

// Which image of a glyph strip a button shows; the strip holds them in this order.
enum TButtonState { bsUp, bsDisabled, bsDown, bsExclusive };

enum TBitBtnKind {
  bkCustom,
  bkOK,
  bkCancel,
  bkHelp,
  bkYes,
  bkNo,
  bkClose,
  bkAbort,
  bkRetry,
  bkIgnore,
  bkAll
};
VCL_ENUM_NAMES(TBitBtnKind, "bkCustom", "bkOK", "bkCancel", "bkHelp", "bkYes", "bkNo", "bkClose", "bkAbort",
               "bkRetry", "bkIgnore", "bkAll")

using TNumGlyphs = int;

// A glyph strip: a bitmap holding NumGlyphs images side by side (up, disabled, down, exclusive).
// Draws the image for a state; a missing disabled image is made from the up image in the
// shadow and highlight colours. The strip's bottom-left pixel colour is transparent.
class TButtonGlyph {
public:
  TButtonGlyph();
  ~TButtonGlyph();
  TBitmap* Glyph() const { return FGlyph.get(); }
  void SetGlyph(const TBitmap* v);
  // Clamped to 1..4.
  TNumGlyphs NumGlyphs() const { return FNumGlyphs; }
  void SetNumGlyphs(TNumGlyphs v);
  bool Empty() const { return FGlyph->Empty(); }
  // The size of one image of the strip.
  TPoint ImageSize() const;
  // Draws the image for `state` with its top-left corner at (x, y).
  void DrawImage(TCanvas* canvas, int x, int y, TButtonState state) const;
  // Lays out glyph and caption inside `client` and draws both; the caption keeps its mnemonic.
  void Draw(TCanvas* canvas, const TRect& client, TPoint offset, const String& caption, TButtonLayout layout,
            int margin, int spacing, TButtonState state) const;
  TNotifyEvent OnChange;

private:
  std::unique_ptr<TBitmap> MakeImage(TButtonState state) const;
  std::unique_ptr<TBitmap> FGlyph;
  TNumGlyphs FNumGlyphs = 1;
};

// Where a glyph of `glyphSize` and a caption of `textSize` go in `client`: the glyph's top-left
// corner and the caption's rectangle. `margin` -1 centres the pair; `spacing` -1 centres the
// caption in the room the glyph leaves.
void CalcButtonLayout(const TRect& client, TPoint glyphSize, TPoint textSize, TButtonLayout layout,
                      int margin, int spacing, TPoint& glyphPos, TRect& textRect);

// ---------------------------------------------------------------------------------------------------------
// Bit-map buttons

// A push button with a glyph beside its caption. A Kind other than bkCustom gives the standard
// caption, glyph, modal result and default/cancel role of that kind.
class TBitBtn : public TButton {
  VCL_DECLARE_CLASS(TBitBtn, TButton)
  static constexpr TBitBtnKind DefaultKind = bkCustom;
  static constexpr TButtonLayout DefaultLayout = blGlyphLeft;
  static constexpr int DefaultMargin = -1;
  static constexpr TNumGlyphs DefaultNumGlyphs = 1;
  static constexpr int DefaultSpacing = 4;

  explicit TBitBtn(TComponent* owner);
  ~TBitBtn() override;

  // The glyph strip; setting a standard Kind puts that kind's glyph here.
  TBitmap* Glyph() const { return FGlyph->Glyph(); }
  void SetGlyph(const TBitmap* v);
  // bkCustom once the button's role, result or glyph no longer match the kind set.
  TBitBtnKind Kind() const;
  void SetKind(TBitBtnKind v);
  TButtonLayout Layout() const { return FLayout; }
  void SetLayout(TButtonLayout v);
  int Margin() const { return FMargin; }
  void SetMargin(int v);
  TNumGlyphs NumGlyphs() const { return FGlyph->NumGlyphs(); }
  void SetNumGlyphs(TNumGlyphs v);
  int Spacing() const { return FSpacing; }
  void SetSpacing(int v);

  void Click() override;
  bool OwnerDrawn() const override { return true; }
  void DrawFace(TCanvas* canvas, const TRect& rect, bool down) override;

  // The caption a kind gives ("OK" for bkOK).
  static String KindCaption(TBitBtnKind kind);

private:
  friend class TGlyphData;
  bool IsCustom() const { return Kind() == bkCustom; }
  bool IsCustomCaption() const;
  std::unique_ptr<TButtonGlyph> FGlyph;
  std::unique_ptr<TPersistent> FGlyphData; // streams Glyph as Glyph.Data
  TPersistent* GlyphData() const { return FGlyphData.get(); }
  TBitBtnKind FKind = DefaultKind;
  TButtonLayout FLayout = DefaultLayout;
  int FMargin = DefaultMargin;
  int FSpacing = DefaultSpacing;
  bool FModifiedGlyph = false;
};

// The standard glyph of a kind (a green tick for bkOK, a red cross for bkCancel, ...); empty for
// bkCustom.
std::unique_ptr<TBitmap> CreateKindGlyph(TBitBtnKind kind);

// ---------------------------------------------------------------------------------------------------------
// Speed buttons

// A button without a window, usually with a glyph. With a GroupIndex it stays down when clicked
// and releases the other buttons of its group on the same parent.
class TSpeedButton : public TGraphicControl {
  VCL_DECLARE_CLASS(TSpeedButton, TGraphicControl)
  static constexpr bool DefaultAllowAllUp = false;
  static constexpr int DefaultGroupIndex = 0;
  static constexpr bool DefaultDown = false;
  static constexpr bool DefaultFlat = false;
  static constexpr TButtonLayout DefaultLayout = blGlyphLeft;
  static constexpr int DefaultMargin = -1;
  static constexpr TNumGlyphs DefaultNumGlyphs = 1;
  static constexpr int DefaultSpacing = 4;

  explicit TSpeedButton(TComponent* owner);
  ~TSpeedButton() override;

  bool AllowAllUp() const { return FAllowAllUp; }
  void SetAllowAllUp(bool v);
  int GroupIndex() const { return FGroupIndex; }
  void SetGroupIndex(int v);
  bool Down() const { return FDown; }
  void SetDown(bool v);
  // Flat: no frame until the pointer is over the button.
  bool Flat() const { return FFlat; }
  void SetFlat(bool v);
  TBitmap* Glyph() const { return FGlyph->Glyph(); }
  void SetGlyph(const TBitmap* v);
  TButtonLayout Layout() const { return FLayout; }
  void SetLayout(TButtonLayout v);
  int Margin() const { return FMargin; }
  void SetMargin(int v);
  TNumGlyphs NumGlyphs() const { return FGlyph->NumGlyphs(); }
  void SetNumGlyphs(TNumGlyphs v);
  int Spacing() const { return FSpacing; }
  void SetSpacing(int v);

  // The state the button is drawn in.
  TButtonState State() const;
  bool MouseInControl() const { return FMouseInControl; }

  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void MouseEnter() override;
  void MouseLeave() override;

protected:
  void Paint() override;
  void EnabledChanged() override;

private:
  friend class TGlyphData;
  void UpdateExclusive();
  void ButtonPressed(int groupIndex, TSpeedButton* button);
  std::unique_ptr<TButtonGlyph> FGlyph;
  std::unique_ptr<TPersistent> FGlyphData;
  TPersistent* GlyphData() const { return FGlyphData.get(); }
  bool FAllowAllUp = DefaultAllowAllUp;
  int FGroupIndex = DefaultGroupIndex;
  bool FDown = DefaultDown;
  bool FFlat = DefaultFlat;
  TButtonLayout FLayout = DefaultLayout;
  int FMargin = DefaultMargin;
  int FSpacing = DefaultSpacing;
  bool FDragging = false;  // pressed and not yet released
  bool FPressedIn = false; // while dragging: the pointer is over the button
  bool FMouseInControl = false;
};

VCL_INTERFACE_END
