// Panels, shapes, bevels and images: controls the model paints itself. (Timers live with the backend.)
#include <vcl/ExtCtrls.h>

#include <algorithm>
#include <cmath>

namespace {

// The colours of a raised or lowered edge.
void BevelColors(TPanelBevel bevel, TColor face, TColor& topLeft, TColor& bottomRight) {
  // Lowered puts the shadow on the top and left edges and the highlight on the bottom and right,
  // and raised reverses them. Any other bevel gets the face colour on both sides, so its frame
  // still takes up its width but blends into the panel.
  switch (bevel) {
  case bvLowered:
    topLeft = clBtnShadow, bottomRight = clBtnHighlight;
    break;
  case bvRaised:
    topLeft = clBtnHighlight, bottomRight = clBtnShadow;
    break;
  default:
    topLeft = bottomRight = face;
    break;
  }
}

void Frame(TCanvas* canvas, TRect& rect, TColor topLeft, TColor bottomRight, int width) {
  // A zero or negative width draws nothing, so Paint can pass FBorderWidth unchecked.
  if (width > 0) Frame3D(canvas, rect, topLeft, bottomRight, width);
}

} // namespace

// ---------------------------------------------------------------------------------------------------------
// TCustomPanel

VCL_IMPLEMENT_CLASS(TCustomPanel, TCustomControl) {}

VCL_IMPLEMENT_COMPONENT(TPanel, TCustomPanel) {
  P.Add(ControlProperty("Align"));
  P.Enum("Alignment", &TPanel::Alignment, &TPanel::SetAlignment).Default(DefaultAlignment);
  P.Enum("BevelInner", &TPanel::BevelInner, &TPanel::SetBevelInner).Default(DefaultBevelInner);
  P.Enum("BevelOuter", &TPanel::BevelOuter, &TPanel::SetBevelOuter).Default(DefaultBevelOuter);
  P.Integer("BevelWidth", &TPanel::BevelWidth, &TPanel::SetBevelWidth)
      .Default(DefaultBevelWidth)
      .Range(0, MaxCoord);
  P.Integer("BorderWidth", &TPanel::BorderWidth, &TPanel::SetBorderWidth)
      .Default(DefaultBorderWidth)
      .Range(0, MaxCoord);
  P.Enum("BorderStyle", &TPanel::BorderStyle, &TPanel::SetBorderStyle).Default(DefaultBorderStyle);
  P.Add(ControlProperty("Caption"));
  P.Add(ControlProperty("Color")).Default(DefaultColor);
  P.Add(WinControlProperty("Ctl3D"));
  P.Add(ControlProperty("DragCursor"));
  P.Add(ControlProperty("DragMode"));
  P.Add(ControlProperty("Enabled"));
  P.Add(ControlProperty("Font"));
  P.Add(ControlProperty("Hint"));
  P.Add(ControlProperty("ParentColor")).Default(false);
  P.Add(WinControlProperty("ParentCtl3D"));
  P.Add(ControlProperty("ParentFont"));
  P.Add(ControlProperty("ParentShowHint"));
  P.Add(ControlProperty("PopupMenu"));
  P.Add(ControlProperty("ShowHint"));
  P.Add(WinControlProperty("TabOrder"));
  P.Add(WinControlProperty("TabStop"));
  P.Add(ControlProperty("Visible"));
  P.Add(ControlProperty("OnClick"));
  P.Add(ControlProperty("OnDblClick"));
  P.Add(ControlProperty("OnDragDrop"));
  P.Add(ControlProperty("OnDragOver"));
  P.Add(ControlProperty("OnEndDrag"));
  P.Add(WinControlProperty("OnEnter"));
  P.Add(WinControlProperty("OnExit"));
  P.Add(ControlProperty("OnMouseDown"));
  P.Add(ControlProperty("OnMouseMove"));
  P.Add(ControlProperty("OnMouseUp"));
}

TCustomPanel::TCustomPanel(TComponent* owner) : TCustomControl(owner) {
  // csAcceptsControls lets other controls be dropped into the panel, and csOpaque says Paint
  // covers the whole client area.
  FControlStyle = {csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption,
                   csOpaque,          csDoubleClicks, csReplicatable};
  SetBoundsDirect(0, 0, 185, 41);
  SetColor(DefaultColor);
}

TCustomPanel::~TCustomPanel() {
  Destroying();
}

// The sum is done in 64 bits so that several widths near MaxCoord cannot overflow an int before
// ClampSize. For example, a single border, both bevels of width 2 and a border width of 4 give 2 +
// 2 + 2 + 4 = 10.
int TCustomPanel::EdgeWidth() const {
  int64_t w = FBorderWidth;
  if (FBorderStyle != bsNone) w += 2;
  if (FBevelOuter != bvNone) w += FBevelWidth;
  if (FBevelInner != bvNone) w += FBevelWidth;
  return ClampSize(w);
}

void TCustomPanel::Paint() {
  TCanvas* canvas = Canvas();
  TRect r = ClientRect();
  TColor face = EffectiveColor(), topLeft, bottomRight;
  // The single border is two 1-pixel frames, a shadow/highlight frame outside a dark-shadow/light
  // frame. This sunken edge is the 2 that EdgeWidth adds for it.
  if (FBorderStyle != bsNone) {
    Frame(canvas, r, clBtnShadow, clBtnHighlight, 1);
    Frame(canvas, r, cl3DDkShadow, cl3DLight, 1);
  }
  // The frames are drawn on the same rectangle from the outside in: border, outer bevel, border
  // width, inner bevel. This is the order of the widths that EdgeWidth sums.
  if (FBevelOuter != bvNone) {
    BevelColors(FBevelOuter, face, topLeft, bottomRight);
    Frame(canvas, r, topLeft, bottomRight, FBevelWidth);
  }
  Frame(canvas, r, face, face, FBorderWidth);
  if (FBevelInner != bvNone) {
    BevelColors(FBevelInner, face, topLeft, bottomRight);
    Frame(canvas, r, topLeft, bottomRight, FBevelWidth);
  }
  // Whatever is left inside the frames is filled with the face colour, so the caption always sits
  // on a fresh background.
  canvas->Brush()->SetStyle(bsSolid);
  canvas->Brush()->SetColor(face);
  canvas->FillRect(r);
  if (Caption().empty()) return;
  // The brush is cleared so the text is drawn without painting over its own background.
  canvas->Brush()->SetStyle(bsClear);
  canvas->SetFont(Font());
  DrawCaptionText(canvas, r, Caption(), false, FAlignment, tlCenter, true);
}

void TCustomPanel::AlignControls(TRect& rect) {
  int edge = EdgeWidth();
  // Child controls are laid out inside the frames on every side. With an edge of 10, a 185 x 41
  // client rect leaves 165 x 21.
  InflateRect(rect, -edge, -edge);
  TCustomControl::AlignControls(rect);
}

void TCustomPanel::SetAlignment(TAlignment v) {
  // Alignment only moves the caption, so unlike the other setters it needs no Realign.
  FAlignment = v;
  Invalidate();
}

void TCustomPanel::SetBevelInner(TPanelBevel v) {
  FBevelInner = v;
  // Realign comes before Invalidate so that children move inside the new edge before the panel is
  // repainted.
  Realign();
  Invalidate();
}

void TCustomPanel::SetBevelOuter(TPanelBevel v) {
  FBevelOuter = v;
  Realign();
  Invalidate();
}

void TCustomPanel::SetBevelWidth(int v) {
  // The bevel width is kept at least 1, so setting 0 stores 1.
  FBevelWidth = std::clamp(v, 1, MaxCoord);
  Realign();
  Invalidate();
}

void TCustomPanel::SetBorderWidth(int v) {
  FBorderWidth = ClampSize(v);
  Realign();
  Invalidate();
}

void TCustomPanel::SetBorderStyle(TBorderStyle v) {
  // Every style other than bsNone is stored as bsSingle, which is the only style Paint and
  // EdgeWidth draw.
  FBorderStyle = v == bsNone ? bsNone : bsSingle;
  Realign();
  Invalidate();
}

// ---------------------------------------------------------------------------------------------------------
// TShape

VCL_IMPLEMENT_COMPONENT(TShape, TGraphicControl) {
  P.Add(ControlProperty("Align"));
  P.Object("Brush", &TShape::Brush);
  P.Add(ControlProperty("DragCursor"));
  P.Add(ControlProperty("DragMode"));
  P.Add(ControlProperty("Enabled"));
  P.Add(ControlProperty("Hint"));
  P.Add(ControlProperty("ParentShowHint"));
  P.Object("Pen", &TShape::Pen);
  P.Add(ControlProperty("PopupMenu"));
  P.Enum("Shape", &TShape::Shape, &TShape::SetShape).Default(DefaultShape);
  P.Add(ControlProperty("ShowHint"));
  P.Add(ControlProperty("Visible"));
  P.Add(ControlProperty("OnDragDrop"));
  P.Add(ControlProperty("OnDragOver"));
  P.Add(ControlProperty("OnEndDrag"));
  P.Add(ControlProperty("OnMouseDown"));
  P.Add(ControlProperty("OnMouseMove"));
  P.Add(ControlProperty("OnMouseUp"));
}

TShape::TShape(TComponent* owner)
    : TGraphicControl(owner), FBrush(std::make_unique<TBrush>()), FPen(std::make_unique<TPen>()) {
  FControlStyle.Include(csReplicatable);
  SetBoundsDirect(0, 0, 65, 65);
  // Any change to the pen or brush repaints the shape. The callbacks capture this, which is why
  // the destructor clears them.
  FBrush->OnChange = [this](TObject*) { Invalidate(); };
  FPen->OnChange = [this](TObject*) { Invalidate(); };
}

TShape::~TShape() {
  Destroying();
  // The callbacks are cleared after Destroying, so a change to the pen or brush cannot call back
  // into a control that is being torn down.
  FBrush->OnChange = nullptr;
  FPen->OnChange = nullptr;
}

void TShape::SetShape(TShapeType v) {
  // Setting the same shape again returns early and does not repaint.
  if (v == FShape) return;
  FShape = v;
  Invalidate();
}

namespace {

// A rectangle with corners rounded by quarter ellipses of `rx` x `ry`, as a polygon.
std::vector<TPoint> RoundRectPoints(int l, int t, int r, int b, int rx, int ry) {
  std::vector<TPoint> points;
  // Each radius is limited to half the side and kept at least 1. A 20-pixel-wide rectangle asked
  // for rx 40 gets 10.
  rx = std::max(1, std::min(rx, (r - l) / 2));
  ry = std::max(1, std::min(ry, (b - t) / 2));
  const double pi = 3.14159265358979323846;
  // Each corner's centre is inset by the radii, with the right and bottom edges taken as r - 1 and
  // b - 1. The start angles (y grows downwards) trace the corners clockwise: top-right,
  // bottom-right, bottom-left, top-left.
  struct TCorner {
    double cx, cy, start;
  } corners[] = {{double(r - 1 - rx), double(t + ry), -pi / 2},
                 {double(r - 1 - rx), double(b - 1 - ry), 0},
                 {double(l + rx), double(b - 1 - ry), pi / 2},
                 {double(l + rx), double(t + ry), pi}};
  // Each corner gets 9 points (8 steps), 36 in all. The polygon's own edges join the end of one
  // arc to the start of the next.
  const int steps = 8;
  for (const TCorner& c : corners)
    for (int i = 0; i <= steps; ++i) {
      double a = c.start + (pi / 2) * i / steps;
      points.push_back({static_cast<int>(std::lround(c.cx + rx * std::cos(a))),
                        static_cast<int>(std::lround(c.cy + ry * std::sin(a)))});
    }
  return points;
}

} // namespace

void TShape::Paint() {
  TCanvas* canvas = Canvas();
  canvas->Pen()->Assign(FPen.get());
  canvas->Brush()->Assign(FBrush.get());
  // The pen's width lies inside the control: its centre line runs half a width in from the edge.
  int penWidth = FPen->Width();
  // For a 65-pixel control and a pen of width 3, x is 1 and w is 63, so the outline's centre line
  // runs from 1 to 64.
  int x = penWidth / 2, y = x;
  int w = Width() - penWidth + 1, h = Height() - penWidth + 1;
  // With a zero-width pen, w and h come back to the full Width() and Height().
  if (penWidth == 0) --w, --h;
  int s = std::min(w, h);
  // The square kinds centre a square of the shorter side. For w = 100 and h = 40, s is 40 and x
  // moves right by 30.
  if (FShape == stSquare || FShape == stRoundSquare || FShape == stCircle) {
    x += (w - s) / 2;
    y += (h - s) / 2;
    w = h = s;
  }
  switch (FShape) {
  case stRectangle:
  case stSquare:
    canvas->Rectangle(x, y, x + w, y + h);
    break;
  case stRoundRect:
  case stRoundSquare:
    // The corner radius is an eighth of the shorter side: 7 for s = 63.
    canvas->Polygon(RoundRectPoints(x, y, x + w, y + h, s / 8, s / 8));
    break;
  case stEllipse:
  case stCircle:
    canvas->Ellipse(x, y, x + w, y + h);
    break;
  }
}

// ---------------------------------------------------------------------------------------------------------
// TBevel

VCL_IMPLEMENT_COMPONENT(TBevel, TGraphicControl) {
  P.Add(ControlProperty("Align"));
  P.Add(ControlProperty("Hint"));
  P.Add(ControlProperty("ParentShowHint"));
  P.Enum("Shape", &TBevel::Shape, &TBevel::SetShape).Default(DefaultShape);
  P.Add(ControlProperty("ShowHint"));
  P.Enum("Style", &TBevel::Style, &TBevel::SetStyle).Default(static_cast<int64_t>(DefaultStyle));
  P.Add(ControlProperty("Visible"));
}

TBevel::TBevel(TComponent* owner) : TGraphicControl(owner) {
  FControlStyle.Include(csReplicatable);
  SetBoundsDirect(0, 0, 50, 50);
}

TBevel::~TBevel() {
  Destroying();
}

void TBevel::SetShape(TBevelShape v) {
  if (v == FShape) return;
  FShape = v;
  Invalidate();
}

void TBevel::SetStyle(ExtCtrls::TBevelStyle v) {
  if (v == FStyle) return;
  FStyle = v;
  Invalidate();
}

void TBevel::Paint() {
  TCanvas* canvas = Canvas();
  TColor first = clBtnShadow, second = clBtnHighlight;
  // Raised puts the highlight first, so the top and left edges catch the light.
  if (FStyle == ExtCtrls::TBevelStyle::bsRaised) std::swap(first, second);
  auto line = [canvas](TColor c, int x1, int y1, int x2, int y2) {
    canvas->Pen()->SetColor(c);
    canvas->MoveTo(x1, y1);
    canvas->LineTo(x2, y2);
  };
  // Left and top edges in one colour, right and bottom in the other; (l, t, r, b) inclusive.
  auto box = [&](TColor topLeft, TColor bottomRight, int l, int t, int r, int b) {
    line(topLeft, l, b, l, t);
    line(topLeft, l, t, r, t);
    line(bottomRight, r, t, r, b);
    line(bottomRight, r, b, l, b);
  };
  // The pen is set each time because the canvas pen may still hold whatever the last drawing left
  // in it.
  canvas->Pen()->SetWidth(1);
  canvas->Pen()->SetStyle(psSolid);
  int w = Width(), h = Height();
  switch (FShape) {
  case bsBox:
    // The last column is w - 1 and the last row is h - 1, so the box covers the control's
    // outermost pixels.
    box(first, second, 0, 0, w - 1, h - 1);
    break;
  case bsFrame:
    // An etched groove: the second colour's box one pixel down and right of the first's.
    box(second, second, 1, 1, w - 1, h - 1);
    // The first colour's box is drawn last, so it wins where the two boxes cross.
    box(first, first, 0, 0, w - 2, h - 2);
    break;
  case bsTopLine:
    line(first, 0, 0, w, 0);
    line(second, 0, 1, w, 1);
    break;
  case bsBottomLine:
    // The bottom line uses rows h - 2 and h - 1, mirroring the top line's rows 0 and 1.
    line(first, 0, h - 2, w, h - 2);
    line(second, 0, h - 1, w, h - 1);
    break;
  case bsLeftLine:
    line(first, 0, 0, 0, h);
    line(second, 1, 0, 1, h);
    break;
  case bsRightLine:
    line(first, w - 2, 0, w - 2, h);
    line(second, w - 1, 0, w - 1, h);
    break;
  // A spacer paints nothing at all; it only takes up room.
  case bsSpacer:
    break;
  }
}

// ---------------------------------------------------------------------------------------------------------
// TImage

VCL_IMPLEMENT_COMPONENT(TImage, TGraphicControl) {
  P.Add(ControlProperty("Align"));
  P.Boolean("AutoSize", &TImage::AutoSize, &TImage::SetAutoSize).Default(DefaultAutoSize);
  P.Boolean("Center", &TImage::Center, &TImage::SetCenter).Default(DefaultCenter);
  P.Add(ControlProperty("DragCursor"));
  P.Add(ControlProperty("DragMode"));
  P.Add(ControlProperty("Enabled"));
  P.Add(ControlProperty("Hint"));
  P.Add(ControlProperty("ParentShowHint"));
  P.Object("Picture", &TImage::Picture);
  P.Add(ControlProperty("PopupMenu"));
  P.Add(ControlProperty("ShowHint"));
  P.Boolean("Stretch", &TImage::Stretch, &TImage::SetStretch).Default(DefaultStretch);
  P.Boolean("Transparent", &TImage::Transparent, &TImage::SetTransparent).Default(DefaultTransparent);
  P.Add(ControlProperty("Visible"));
  P.Add(ControlProperty("OnClick"));
  P.Add(ControlProperty("OnDblClick"));
  P.Add(ControlProperty("OnDragDrop"));
  P.Add(ControlProperty("OnDragOver"));
  P.Add(ControlProperty("OnEndDrag"));
  P.Add(ControlProperty("OnMouseDown"));
  P.Add(ControlProperty("OnMouseMove"));
  P.Add(ControlProperty("OnMouseUp"));
}

TImage::TImage(TComponent* owner) : TGraphicControl(owner), FPicture(std::make_unique<TPicture>()) {
  FControlStyle.Include(csReplicatable);
  SetBoundsDirect(0, 0, 105, 105);
  // Every change to the picture goes through PictureChanged, which re-applies transparency,
  // handles AutoSize and repaints.
  FPicture->OnChange = [this](TObject*) { PictureChanged(); };
}

TImage::~TImage() {
  Destroying();
  FPicture->OnChange = nullptr;
}

TRect TImage::DestRect() const {
  int pw = FPicture->Width(), ph = FPicture->Height();
  if (FStretch) return ClientRect();
  // Centring may give negative offsets. A 205-pixel picture in a 105-pixel control starts at -50
  // and is clipped on both sides.
  if (FCenter) return Bounds((Width() - pw) / 2, (Height() - ph) / 2, pw, ph);
  return Rect(0, 0, pw, ph);
}

void TImage::Paint() {
  TGraphic* graphic = FPicture->Graphic();
  // At design time a dashed outline is drawn so that an empty image can still be seen and
  // selected.
  if (ComponentState().Contains(csDesigning)) {
    TCanvas* canvas = Canvas();
    canvas->Pen()->SetStyle(psDash);
    canvas->Pen()->SetColor(clBlack);
    canvas->Brush()->SetStyle(bsClear);
    canvas->Rectangle(0, 0, Width(), Height());
  }
  // Without a graphic, or with an empty one, only the design-time outline (if any) is drawn.
  if (!graphic || graphic->Empty()) return;
  if (FStretch)
    Canvas()->StretchDraw(DestRect(), graphic);
  else
    Canvas()->Draw(DestRect().Left, DestRect().Top, graphic);
}

void TImage::ApplyTransparency() {
  auto* bitmap = dynamic_cast<TBitmap*>(FPicture->Graphic());
  // Only bitmaps take a transparent colour; other graphics are left as they are.
  if (!bitmap) return;
  if (FTransparent && !bitmap->Empty())
    bitmap->SetTransparentColor(bitmap->Canvas()->Pixel(0, bitmap->Height() - 1));
  else
    bitmap->SetTransparentColor(clNone);
}

void TImage::PictureChanged() {
  ApplyTransparency();
  // AutoSize waits while the form is loading, since Loaded calls PictureChanged again, and it
  // ignores pictures with a zero width or height.
  if (FAutoSize && !ComponentState().Contains(csLoading) && FPicture->Width() > 0 && FPicture->Height() > 0)
    SetBounds(Left(), Top(), FPicture->Width(), FPicture->Height());
  Invalidate();
}

void TImage::Loaded() {
  // The inherited Loaded runs first, then PictureChanged applies the transparency and any resize
  // held back during loading.
  TGraphicControl::Loaded();
  PictureChanged();
}

void TImage::SetAutoSize(bool v) {
  FAutoSize = v;
  // There is no early return here, so turning AutoSize on resizes the control to the current
  // picture at once.
  PictureChanged();
}

void TImage::SetCenter(bool v) {
  if (v == FCenter) return;
  FCenter = v;
  Invalidate();
}

void TImage::SetStretch(bool v) {
  if (v == FStretch) return;
  FStretch = v;
  Invalidate();
}

void TImage::SetTransparent(bool v) {
  if (v == FTransparent) return;
  FTransparent = v;
  // The bitmap's transparent colour is updated before the repaint, so the new setting shows
  // straight away.
  ApplyTransparency();
  Invalidate();
}
