// The status bar and its panels.
#include <vcl/ComCtrls.h>

#include <algorithm>

// ---------------------------------------------------------------------------------------------------------
// TStatusPanel, TStatusPanels

VCL_IMPLEMENT_CLASS(TStatusPanel, TCollectionItem) {
  P.Enum("Alignment", &TStatusPanel::Alignment, &TStatusPanel::SetAlignment).Default(taLeftJustify);
  P.Enum("Bevel", &TStatusPanel::Bevel, &TStatusPanel::SetBevel).Default(pbLowered);
  P.Str("Text", &TStatusPanel::Text, &TStatusPanel::SetText).DefaultStr("");
  // Width is published with a range of 0 to MaxCoord, and SetWidth also passes every value through
  // ClampSize, so a width set from code is bounded as well.
  P.Integer("Width", &TStatusPanel::Width, &TStatusPanel::SetWidth).Range(0, MaxCoord);
}

// Copies the four fields directly rather than through the setters, so one Changed follows instead
// of four. A source of any other type goes to TPersistent::Assign.
void TStatusPanel::Assign(const TPersistent* source) {
  if (auto* other = dynamic_cast<const TStatusPanel*>(source)) {
    FText = other->FText;
    FWidth = other->FWidth;
    FAlignment = other->FAlignment;
    FBevel = other->FBevel;
    return Changed();
  }
  TPersistent::Assign(source);
}

// Like the other panel setters, this calls Changed without comparing with the old value, so
// setting the same text still notifies.
void TStatusPanel::SetText(const String& v) {
  FText = v;
  Changed();
}

void TStatusPanel::SetWidth(int v) {
  FWidth = ClampSize(v);
  Changed();
}

void TStatusPanel::SetAlignment(TAlignment v) {
  FAlignment = v;
  Changed();
}

void TStatusPanel::SetBevel(TStatusPanelBevel v) {
  FBevel = v;
  Changed();
}

VCL_IMPLEMENT_CLASS(TStatusPanels, TCollection) {}

// ---------------------------------------------------------------------------------------------------------
// TStatusBar

VCL_IMPLEMENT_COMPONENT(TStatusBar, TCustomControl) {
  P.Add(ControlProperty("Align")).Default(alBottom);
  P.Add(ControlProperty("Color")).Default(clBtnFace);
  P.Add(ControlProperty("Enabled"));
  P.Add(ControlProperty("Font"));
  P.Add(ControlProperty("Hint"));
  P.Collection("Panels", &TStatusBar::Panels);
  P.Add(ControlProperty("ParentColor")).Default(false);
  P.Add(ControlProperty("ParentFont"));
  P.Add(ControlProperty("ParentShowHint"));
  P.Add(ControlProperty("ShowHint"));
  P.Boolean("SimplePanel", &TStatusBar::SimplePanel, &TStatusBar::SetSimplePanel).Default(DefaultSimplePanel);
  P.Str("SimpleText", &TStatusBar::SimpleText, &TStatusBar::SetSimpleText).DefaultStr("");
  P.Boolean("SizeGrip", &TStatusBar::SizeGrip, &TStatusBar::SetSizeGrip).Default(DefaultSizeGrip);
  P.Add(ControlProperty("Visible"));
  P.Add(ControlProperty("OnClick"));
  P.Add(ControlProperty("OnDblClick"));
  P.Add(ControlProperty("OnMouseDown"));
  P.Add(ControlProperty("OnMouseMove"));
  P.Add(ControlProperty("OnMouseUp"));
}

TStatusBar::TStatusBar(TComponent* owner)
    : TCustomControl(owner), FPanels(std::make_unique<TStatusPanels>()) {
  FControlStyle = {csCaptureMouse, csClickEvents, csDoubleClicks, csOpaque};
  SetBoundsDirect(0, 0, 0, 19);
  SetColor(clBtnFace);
  SetAlign(alBottom);
  // Any change the panel collection reports repaints the whole bar.
  FPanels->OnChange = [this](TObject*) { Invalidate(); };
}

TStatusBar::~TStatusBar() {
  Destroying();
  // The hook captures this bar. Clearing it keeps anything the panels report while they are torn
  // down, after this body, from reaching a bar being destroyed.
  FPanels->OnChange = nullptr;
}

void TStatusBar::SetSimplePanel(bool v) {
  FSimplePanel = v;
  Invalidate();
}

void TStatusBar::SetSimpleText(const String& v) {
  FSimpleText = v;
  // The text shows only while the simple panel is on, so otherwise there is nothing to repaint.
  if (FSimplePanel) Invalidate();
}

void TStatusBar::SetSizeGrip(bool v) {
  FSizeGrip = v;
  Invalidate();
}

bool TStatusBar::ShowsGrip() const {
  // The grip shows only when the topmost control above the bar is a form the user can resize; a
  // bar with no parent shows none.
  if (!FSizeGrip || !Parent()) return false;
  TControl* top = Parent();
  while (top->Parent())
    top = top->Parent();
  auto* form = dynamic_cast<TCustomForm*>(top);
  return form && (form->BorderStyle() == bsSizeable || form->BorderStyle() == bsSizeToolWin);
}

namespace {

// Pixels between two panels.
constexpr int PanelGap = 2;

// Where panel `index` of `bar` is drawn when it starts at `left`; the last one reaches the bar's
// right end. Offsets beyond the model's coordinates saturate, as everywhere in it.
TRect PanelRectFrom(const TStatusBar* bar, int index, int64_t left) {
  const TStatusPanels* panels = bar->Panels();
  // Every panel but the last ends at its own width. The last one fills to the bar's end. With
  // widths 100 and 50 in a 400-pixel bar, panel 0 spans 0 to 100 and panel 1 spans 102 to 400.
  int right =
      index == panels->Count() - 1 ? bar->ClientWidth() : ClampCoord(left + panels->Items(index)->Width());
  return Rect(ClampCoord(left), 2, std::min(right, bar->ClientWidth()), bar->ClientHeight());
}

} // namespace

// Adds up the widths and gaps of the earlier panels in 64 bits, so many wide panels cannot
// overflow before PanelRectFrom clamps.
TRect TStatusBar::PanelRect(int index) const {
  int64_t left = 0;
  for (int i = 0; i < index; ++i)
    left += int64_t{FPanels->Items(i)->Width()} + PanelGap;
  return PanelRectFrom(this, index, left);
}

void TStatusBar::DrawPanel(const TRect& rect, const String& text, TAlignment alignment,
                           TStatusPanelBevel bevel) {
  TCanvas* canvas = Canvas();
  TRect r = rect;
  if (bevel == pbLowered) Frame3D(canvas, r, clBtnShadow, clBtnHighlight, 1);
  if (bevel == pbRaised) Frame3D(canvas, r, clBtnHighlight, clBtnShadow, 1);
  // A panel without text gets only its bevel, and with pbNone nothing is drawn.
  if (text.empty()) return;
  // The text goes in one pixel from each side with a clear brush, so it does not cover the bevel.
  // The brush is made solid again afterwards.
  canvas->Brush()->SetStyle(bsClear);
  InflateRect(r, -1, 0);
  DrawCaptionText(canvas, r, text, false, alignment, tlCenter, false);
  canvas->Brush()->SetStyle(bsSolid);
}

// One pass from the left; panels starting beyond the right end do not show.
void TStatusBar::DrawPanels() {
  int64_t left = 0;
  for (int i = 0; i < FPanels->Count() && left < ClientWidth(); ++i) {
    const TStatusPanel* panel = FPanels->Items(i);
    DrawPanel(PanelRectFrom(this, i, left), panel->Text(), panel->Alignment(), panel->Bevel());
    left += int64_t{panel->Width()} + PanelGap;
  }
}

void TStatusBar::Paint() {
  TCanvas* canvas = Canvas();
  canvas->Brush()->SetStyle(bsSolid);
  canvas->Brush()->SetColor(EffectiveColor());
  canvas->FillRect(ClientRect());
  canvas->SetFont(Font());
  // With no panels and the simple panel off, this draws nothing (empty text, pbNone), leaving only
  // the filled background.
  if (FSimplePanel || FPanels->Count() == 0)
    DrawPanel(Rect(0, 2, ClientWidth(), ClientHeight()), FSimplePanel ? FSimpleText : String(), taLeftJustify,
              FSimplePanel ? pbLowered : pbNone);
  else
    DrawPanels();
  if (!ShowsGrip()) return;
  // The grip: three pairs of diagonal lines in the bottom-right corner.
  int w = ClientWidth(), h = ClientHeight();
  for (int i = 0; i < 3; ++i) {
    // Each step draws one highlight and two shadow lines, one pixel apart. With a 200 by 19 bar,
    // the first highlight runs from (197,18) to (200,15), and the next steps use d of 7 and 11.
    int d = 4 * i + 3;
    for (auto [colour, shift] :
         {std::pair{clBtnHighlight, 0}, std::pair{clBtnShadow, 1}, std::pair{clBtnShadow, 2}}) {
      canvas->Pen()->SetColor(colour);
      canvas->MoveTo(w - d - shift, h - 1);
      canvas->LineTo(w, h - d - shift - 1);
    }
  }
}
