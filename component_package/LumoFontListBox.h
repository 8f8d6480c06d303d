// TLumoFontListBox: the screen's font families, sorted, each name drawn in its own face, TrueType faces
// marked with a small TT at the left and the selected TrueType entry in its own colours.
#pragma once

#include <vcl/Graphics.h>
#include <vcl/StdCtrls.h>
#include <vcl/Windows.h>
#include <vcl/WinFonts.h>

#include <memory>

#include "Lumo.h"

LUMO_INTERFACE_BEGIN

class TLumoFontListBox : public TCustomListBox {
  VCL_DECLARE_CLASS(TLumoFontListBox, TCustomListBox)
  static constexpr TColor DefaultColor = clWindow;
  static constexpr TColor DefaultSelectedColor = clHighlight;
  static constexpr TColor DefaultSelectedFontColor = clHighlightText;
  static constexpr bool DefaultDrawFont = true;
  static constexpr int InitialItemHeight = 16;
  // Row layout: the mark's top-left corner and the text's left edge, from the row's top-left corner.
  static constexpr int MarkSize = 12;
  static constexpr int MarkOffset = 2;
  static constexpr int TextOffset = 16;

  explicit TLumoFontListBox(TComponent* owner);
  ~TLumoFontListBox() override;

  // Background of the selected TrueType entry and of the selected mark's square.
  TColor SelectedColor() const { return FSelectedColor; }
  void SetSelectedColor(TColor value);
  // Text colour of the selected TrueType entry.
  TColor SelectedFontColor() const { return FSelectedFontColor; }
  void SetSelectedFontColor(TColor value);
  // Draw each name in the face it names (else every name in the list's font).
  bool DrawFont() const { return FDrawFont; }
  void SetDrawFont(bool value);

  // Whether the face item `index` names is a TrueType face, asked afresh of the platform with the whole
  // name, at any length (installed family names are often longer than the face-name field of a font
  // description). A name holding a NUL names no face: False.
  bool IsTrueType(int index);
  // Draws the two mark bitmaps again in the current colours (Color, SelectedColor).
  void DrawBitmaps();
  // Draws item `index` as the list draws it, on any canvas (the list's item canvas while it paints, a
  // bitmap for a preview); the canvas's font and brush are the colours non-TrueType entries use.
  void DrawItemOn(TCanvas* canvas, int index, const TRect& rect, TOwnerDrawState state);

protected:
  void CreateWnd() override;
  void DrawItem(int index, const TRect& rect, TOwnerDrawState state) override;
  void MeasureItem(int index, int& height) override;
  // The normal mark's square is the list's background: it follows Color (one set from a form file too).
  void ColorChanged() override;

private:
  TColor FSelectedColor = DefaultSelectedColor;
  TColor FSelectedFontColor = DefaultSelectedFontColor;
  bool FDrawFont = DefaultDrawFont;
  std::unique_ptr<TBitmap> FNormalMark;
  std::unique_ptr<TBitmap> FSelectedMark;
  // The device context the TrueType test selects its fonts into.
  HDC FMeasureDC = nullptr;
};

namespace LumoFontListBox {
void Register();
} // namespace LumoFontListBox

LUMO_INTERFACE_END
