/*
 * Fills a sorted owner-drawn list box with the screen's font families and draws each row with its
 * own name. TrueType entries get a background fill and a small mark bitmap, and the other rows
 * draw straight onto the canvas as it stands. The two mark bitmaps are painted once and again
 * whenever Color, SelectedColor or SelectedFontColor changes. TrueType detection selects a font
 * into a private memory device context and reads its text metrics.
 */
#include "LumoFontListBox.h"

#include "Lumo.h"

#include <vcl/Forms.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

// Publishes inherited properties, giving Color, ParentColor and TabStop the defaults this
// component uses.
VCL_IMPLEMENT_COMPONENT(TLumoFontListBox, TCustomListBox) {
  P.Add(ControlProperty("Color")).Default(DefaultColor);
  P.Color("SelectedColor", &TLumoFontListBox::SelectedColor, &TLumoFontListBox::SetSelectedColor)
      .Default(DefaultSelectedColor);
  P.Color("SelectedFontColor", &TLumoFontListBox::SelectedFontColor, &TLumoFontListBox::SetSelectedFontColor)
      .Default(DefaultSelectedFontColor);
  P.Add(WinControlProperty("Ctl3D"));
  P.Add(ControlProperty("DragMode"));
  P.Add(ControlProperty("DragCursor"));
  P.Add(ControlProperty("Enabled"));
  P.Add(ControlProperty("Font"));
  P.Add(ControlProperty("ParentFont"));
  P.Add(ControlProperty("ParentColor")).Default(false);
  P.Add(WinControlProperty("ParentCtl3D"));
  P.Add(ControlProperty("ParentShowHint"));
  P.Add(ControlProperty("PopupMenu"));
  P.Add(ControlProperty("ShowHint"));
  P.Add(WinControlProperty("TabOrder"));
  P.Add(WinControlProperty("TabStop")).Default(true);
  P.Add(ControlProperty("Visible"));
  P.Boolean("DrawFont", &TLumoFontListBox::DrawFont, &TLumoFontListBox::SetDrawFont).Default(DefaultDrawFont);
  P.Add(ControlProperty("OnClick"));
  P.Add(ControlProperty("OnDblClick"));
  P.Add(ControlProperty("OnDragDrop"));
  P.Add(ControlProperty("OnDragOver"));
  P.Add(ControlProperty("OnEndDrag"));
  P.Add(WinControlProperty("OnEnter"));
  P.Add(WinControlProperty("OnExit"));
  P.Add(WinControlProperty("OnKeyDown"));
  P.Add(WinControlProperty("OnKeyPress"));
  P.Add(WinControlProperty("OnKeyUp"));
}

namespace {

// One letter T of the mark, 8 x 9 pixels from (x, y), as pen strokes that leave their end points out.
void DrawLetterT(TCanvas* canvas, int x, int y, TColor color) {
  static const std::vector<std::vector<TPoint>> strokes = {
      {{0, 0}, {7, 0}, {7, 3}}, {{0, 0}, {0, 3}}, {{1, 0}, {1, 1}}, {{6, 0}, {6, 1}},
      {{3, 0}, {3, 8}},         {{4, 0}, {4, 8}}, {{1, 8}, {6, 8}},
  };
  canvas->Pen()->SetColor(color);
  for (const auto& stroke : strokes) {
    // Each stroke is a polyline: move to its first point, then draw to each later point.
    canvas->MoveTo(x + stroke[0].X, y + stroke[0].Y);
    for (size_t i = 1; i < stroke.size(); ++i)
      canvas->LineTo(x + stroke[i].X, y + stroke[i].Y);
  }
}

// The TT mark on `background`: a grey T with a black one over it, down and to the right.
void PaintMark(TBitmap* bitmap, TColor background) {
  // The upper T spans 0..7 by 0..8 and the lower one spans 4..11 by 3..11, so both fit the
  // 12-pixel square.
  const int size = TLumoFontListBox::MarkSize;
  bitmap->SetSize(size, size);
  TCanvas* canvas = bitmap->Canvas();
  canvas->Brush()->SetStyle(bsSolid);
  canvas->Brush()->SetColor(background);
  // The whole square is filled first, so pixels the strokes miss show the row's background.
  canvas->FillRect(Rect(0, 0, size, size));
  DrawLetterT(canvas, 0, 0, RGB(128, 128, 128));
  DrawLetterT(canvas, 4, 3, RGB(0, 0, 0));
}

// Selects a font into a device context for as long as it lives, then selects the old one back and
// frees the font, whatever way the scope is left.
class TSelectedFont {
public:
  // FOld is initialised from FFont, which works only because FFont is declared before FOld.
  TSelectedFont(HDC dc, HFONT font) : FDC(dc), FFont(font), FOld(SelectObject(dc, FFont)) {}
  ~TSelectedFont() {
    // If the selection failed, nothing is selected back, but the font is still deleted.
    if (FOld) SelectObject(FDC, FOld);
    DeleteObject(FFont);
  }
  TSelectedFont(const TSelectedFont&) = delete;
  TSelectedFont& operator=(const TSelectedFont&) = delete;

private:
  HDC FDC;
  HFONT FFont;
  HGDIOBJ FOld;
};

LOGFONTA TestFontDescription(const String& faceName) {
  LOGFONTA lf;
  lf.lfHeight = 10;
  lf.lfWidth = 10;
  lf.lfWeight = FW_NORMAL;
  lf.lfCharSet = DEFAULT_CHARSET;
  // The field keeps what fits, cut where a character starts; the font asks for the whole name.
  size_t length = std::min(faceName.size(), static_cast<size_t>(LF_FACESIZE - 1));
  // While the cut lands on a UTF-8 continuation byte (10xxxxxx), it moves back a byte. A name that
  // fits whole is never trimmed, because length then equals its size.
  while (length > 0 && length < faceName.size() &&
         (static_cast<unsigned char>(faceName[length]) & 0xC0) == 0x80)
    --length;
  std::memcpy(lf.lfFaceName, faceName.data(), length);
  return lf;
}

} // namespace

TLumoFontListBox::TLumoFontListBox(TComponent* owner)
    : TCustomListBox(owner), FNormalMark(std::make_unique<TBitmap>()),
      FSelectedMark(std::make_unique<TBitmap>()) {
  SetParentFont(true);
  SetSorted(true);
  SetStyle(lbOwnerDrawVariable);
  SetItemHeight(InitialItemHeight);
  FDrawFont = DefaultDrawFont;
  FSelectedColor = DefaultSelectedColor;
  FSelectedFontColor = DefaultSelectedFontColor;
  DrawBitmaps();
  // IsTrueType needs this context, so it must exist before any item is drawn.
  FMeasureDC = CreateCompatibleDC(nullptr);
}

TLumoFontListBox::~TLumoFontListBox() {
  Destroying();
  // The window is destroyed while FMeasureDC still exists, because drawing items selects fonts
  // into it.
  DestroyHandle();
  DeleteDC(FMeasureDC);
}

void TLumoFontListBox::SetSelectedColor(TColor value) {
  FSelectedColor = value;
  // The selected mark's square is drawn in FSelectedColor, so the bitmaps are painted again.
  DrawBitmaps();
  Refresh();
}

void TLumoFontListBox::SetSelectedFontColor(TColor value) {
  FSelectedFontColor = value;
  DrawBitmaps();
  Refresh();
}

void TLumoFontListBox::SetDrawFont(bool value) {
  FDrawFont = value;
  Refresh();
}

void TLumoFontListBox::ColorChanged() {
  TCustomListBox::ColorChanged();
  // DrawBitmaps dereferences both bitmaps, so it is skipped while FNormalMark is null.
  if (FNormalMark) DrawBitmaps();
}

void TLumoFontListBox::DrawBitmaps() {
  PaintMark(FNormalMark.get(), Color());
  PaintMark(FSelectedMark.get(), FSelectedColor);
}

bool TLumoFontListBox::IsTrueType(int index) {
  String name = Items()->Get(index);
  if (name.find('\0') != String::npos) return false;
  LOGFONTA description = TestFontDescription(name);
  // The font belongs to the guard, which frees it on every return, including the failed-metrics
  // one below.
  TSelectedFont font(FMeasureDC, CreateFontForFamily(&description, name));
  TEXTMETRICA metrics;
  if (!GetTextMetricsA(FMeasureDC, &metrics)) return false;
  return (metrics.tmPitchAndFamily & TMPF_TRUETYPE) != 0;
}

void TLumoFontListBox::CreateWnd() {
  TCustomListBox::CreateWnd();
  // Assign replaces any earlier items each time the window is created, and Sorted orders them.
  Items()->Assign(Screen->Fonts());
  SetItemIndex(0);
}

void TLumoFontListBox::MeasureItem(int index, int& height) {
  TFont font;
  font.SetName(Items()->Get(index));
  font.SetHeight(std::abs(Font()->Height()));
  // The row height is the point size of a font at the list font's pixel height, plus 10 pixels.
  height = std::abs(font.Size()) + 10;
}

void TLumoFontListBox::DrawItem(int index, const TRect& rect, TOwnerDrawState state) {
  DrawItemOn(Canvas(), index, rect, state);
}

void TLumoFontListBox::DrawItemOn(TCanvas* canvas, int index, const TRect& rect, TOwnerDrawState state) {
  String name = Items()->Get(index);
  // Only TrueType rows fill their rectangle and draw the mark; other rows keep the canvas's
  // current brush and font colour.
  if (IsTrueType(index)) {
    bool selected = state.Contains(odSelected);
    canvas->Brush()->SetColor(selected ? FSelectedColor : Color());
    if (selected) canvas->Font()->SetColor(FSelectedFontColor);
    canvas->FillRect(rect);
    canvas->Draw(rect.Left + MarkOffset, rect.Top + MarkOffset,
                 selected ? FSelectedMark.get() : FNormalMark.get());
  }
  if (FDrawFont) canvas->Font()->SetName(name);
  // TextOffset 16 is MarkOffset 2 plus MarkSize 12, plus a 2-pixel gap after the mark.
  canvas->TextOut(rect.Left + TextOffset, rect.Top, name);
}

namespace LumoFontListBox {
void Register() {
  RegisterComponents(Lumo::PaletteName, {&TLumoFontListBox::StaticClass()});
}
} // namespace LumoFontListBox
