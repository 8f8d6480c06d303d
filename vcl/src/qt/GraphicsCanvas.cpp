// The canvas: the model's pixel rules drawn through a QPainter.
//
// Lines, outlines and fills are laid out here pixel by pixel and handed to the painter as
// axis-aligned rectangles, so every target gets the same exact pixels whatever Qt's own line
// rasteriser would do with end points; only ellipses, polygon interiors and text go through Qt's
// shape drawing (aliased, except text).
#include "qt/CanvasImpl.h"
#include "qt/FaceText.h"
#include "qt/GraphicsQt.h"

#include <QFontMetrics>

#include <algorithm>
#include <array>
#include <optional>
#include <cstdlib>
#include <span>

// ---------------------------------------------------------------------------------------------------------
// TCanvasImpl

TCanvasImpl::~TCanvasImpl() {
  End();
  Flush();
}

void TCanvasImpl::Prepare() {
  FPainter->setRenderHint(QPainter::Antialiasing, false);
  FPainter->setRenderHint(QPainter::SmoothPixmapTransform, false);
  FPainter->setRenderHint(QPainter::TextAntialiasing, true);
}

void TCanvasImpl::Begin(QPaintDevice* device) {
  End();
  Flush();
  if (!FOwnPainter.begin(device)) throw EInvalidOperation("Canvas cannot paint on its device");
  FPainter = &FOwnPainter;
  FMode = TMode::Device;
  Prepare();
}

void TCanvasImpl::Begin(QPainter* painter) {
  End();
  Flush();
  painter->save();
  FPainter = painter;
  FMode = TMode::Borrowed;
  Prepare();
}

void TCanvasImpl::End() {
  if (FMode == TMode::Device) FOwnPainter.end();
  if (FMode == TMode::Borrowed) FPainter->restore();
  if (FMode == TMode::Device || FMode == TMode::Borrowed) {
    FPainter = nullptr;
    FMode = TMode::None;
  }
}

void TCanvasImpl::BindImage(QImage* image) {
  Flush();
  FImage = image;
}

void TCanvasImpl::Flush() {
  if (FMode != TMode::Image) return;
  FOwnPainter.end();
  FPainter = nullptr;
  FMode = TMode::None;
}

QPainter* TCanvasImpl::Painter() {
  if (FPainter) return FPainter;
  if (!FImage || FImage->isNull()) return nullptr;
  if (!FOwnPainter.begin(FImage)) return nullptr;
  FPainter = &FOwnPainter;
  FMode = TMode::Image;
  Prepare();
  return FPainter;
}

const QFont& TCanvasImpl::Font(const TFont& font) {
  if (!FFontKey || !FFontKey->Equals(font)) {
    if (!FFontKey) FFontKey = std::make_unique<TFont>();
    FFontKey->Assign(&font);
    FFont = vclqt::ToQFont(font);
    FFaceFont.reset();
  }
  return FFont;
}

// Read when text is laid out, not when the font is only set: a painter takes the font of a canvas that
// may draw no text in it.
const QRawFont* TCanvasImpl::FaceFont(const TFont& font) {
  Font(font);
  if (!FFaceFont) FFaceFont = vclqt::FaceFontFor(font);
  return FFaceFont->isValid() ? &*FFaceFont : nullptr;
}

// ---------------------------------------------------------------------------------------------------------
// Pixel layout of lines

namespace {

QRect ToQRect(const TRect& r) {
  return QRect(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top);
}

// On/off run lengths of the styled one-pixel pens, starting with a run that paints.
std::span<const int> PenPattern(TPenStyle style) {
  static constexpr std::array<int, 2> dash{18, 6}, dot{3, 3};
  static constexpr std::array<int, 4> dashDot{9, 6, 3, 6};
  static constexpr std::array<int, 6> dashDotDot{9, 3, 3, 3, 3, 3};
  switch (style) {
  case psDash:
    return dash;
  case psDot:
    return dot;
  case psDashDot:
    return dashDot;
  case psDashDotDot:
    return dashDotDot;
  default:
    return {};
  }
}

// The painter's device in its logical coordinates. A painter on a widget that is drawn into another
// device (a window rendered at an offset, a child window into its top-level window's pixels) names
// the widget as its device, in the widget's own coordinates, while its device transform also carries
// the widget's place in that other device; so only the painter's own transforms map the widget's
// rectangle. Mapping it through the device transform would lose as many rows and columns at the
// bottom and the right as the widget lies away from the target's corner.
QRect DeviceArea(QPainter* p) {
  if (!p->device()) return {};
  return p->combinedTransform().inverted().mapRect(QRect(0, 0, p->device()->width(), p->device()->height()));
}

// What a painter can still change, in its logical coordinates: the device, cut by the clip.
QRect VisibleArea(QPainter* p) {
  QRect area = DeviceArea(p);
  if (p->hasClipping()) area &= p->clipBoundingRect().toAlignedRect();
  return area;
}

// Gathers the pixels of a line into axis-aligned runs and fills each run, widened for wide pens.
// Work is bounded by what can be seen: runs outside the visible area are not filled, and once one
// run's square covers all of it, nothing more the pen does can change a pixel.
class TLineRuns {
public:
  TLineRuns(QPainter* p, const QColor& c, int width, TPenStyle style)
      : P(p), Color(c), Width(width), Pattern(width == 1 ? PenPattern(style) : std::span<const int>{}),
        Visible(VisibleArea(p)) {}
  ~TLineRuns() { Flush(); }

  // The pixels from (x0, y0) towards (x1, y1), the end point left out: one per step along the
  // major axis, the minor coordinate rounded to the nearest pixel (halves forward).
  void Line(int x0, int y0, int x1, int y1) {
    int dx = std::abs(x1 - x0), dy = std::abs(y1 - y0);
    int sx = x1 < x0 ? -1 : 1, sy = y1 < y0 ? -1 : 1;
    int steps = std::max(dx, dy);
    for (int i = 0; i < steps; ++i) {
      long long minor = (2LL * i * std::min(dx, dy) + steps) / (2LL * steps);
      int x = dx >= dy ? x0 + sx * i : x0 + sx * static_cast<int>(minor);
      int y = dx >= dy ? y0 + sy * static_cast<int>(minor) : y0 + sy * i;
      if (PatternOn())
        Add(x, y);
      else
        Flush();
    }
    Flush();
  }

private:
  bool PatternOn() {
    if (Pattern.empty()) return true;
    bool on = PatternIndex % 2 == 0;
    if (++PatternCount >= Pattern[PatternIndex]) {
      PatternCount = 0;
      PatternIndex = (PatternIndex + 1) % Pattern.size();
    }
    return on;
  }
  void Add(int x, int y) {
    if (Open && ((y == Run.top() && y == Run.bottom() && (x == Run.left() - 1 || x == Run.right() + 1)) ||
                 (x == Run.left() && x == Run.right() && (y == Run.top() - 1 || y == Run.bottom() + 1)))) {
      Run = Run.united(QRect(x, y, 1, 1));
      return;
    }
    Flush();
    Run = QRect(x, y, 1, 1);
    Open = true;
  }
  void Flush() {
    if (!Open) return;
    Open = false;
    if (Covered) return;
    int grow = (Width - 1) / 2;
    QRect r = Run.adjusted(-grow, -grow, Width - 1 - grow, Width - 1 - grow);
    if (!r.intersects(Visible)) return;
    Covered = r.contains(Visible);
    P->fillRect(Covered ? Visible : r, Color);
  }
  QPainter* P;
  QColor Color;
  int Width;
  std::span<const int> Pattern;
  QRect Visible;
  bool Covered = false;
  size_t PatternIndex = 0;
  int PatternCount = 0;
  QRect Run;
  bool Open = false;
};

Qt::BrushStyle ToQtBrushStyle(TBrushStyle s) {
  switch (s) {
  case bsHorizontal:
    return Qt::HorPattern;
  case bsVertical:
    return Qt::VerPattern;
  case bsFDiagonal:
    return Qt::BDiagPattern; // Qt names the rising diagonal "backward"
  case bsBDiagonal:
    return Qt::FDiagPattern;
  case bsCross:
    return Qt::CrossPattern;
  case bsDiagCross:
    return Qt::DiagCrossPattern;
  case bsClear:
    return Qt::NoBrush;
  default:
    return Qt::SolidPattern;
  }
}

QBrush ToQBrush(const TBrush& b) {
  return QBrush(vclqt::QtColor(b.Color()), ToQtBrushStyle(b.Style()));
}

bool HasBrush(const TBrush& b) {
  return b.Style() != bsClear;
}
bool HasPen(const TPen& p) {
  return p.Style() != psClear;
}

} // namespace

// ---------------------------------------------------------------------------------------------------------
// TCanvas

VCL_IMPLEMENT_CLASS(TCanvas, TPersistent) {}

TCanvas::TCanvas()
    : FFont(std::make_unique<TFont>()), FPen(std::make_unique<TPen>()), FBrush(std::make_unique<TBrush>()),
      FImpl(std::make_unique<TCanvasImpl>()) {}

TCanvas::~TCanvas() = default;

namespace {

// The painter of a canvas about to draw; nullptr when it draws on an empty bitmap. A canvas bound
// to nothing cannot draw at all.
QPainter* PainterOf(const TCanvas* canvas) {
  TCanvasImpl* impl = canvas->Impl();
  if (QPainter* p = impl->Painter()) return p;
  if (impl->Image()) return nullptr;
  throw EInvalidOperation("Canvas does not allow drawing: it is not bound to a bitmap or a painting control");
}

void FillSolid(QPainter* p, int l, int t, int r, int b, const QColor& c) {
  if (r > l && b > t) p->fillRect(QRect(l, t, r - l, b - t), c);
}

} // namespace

void TCanvas::FillRect(const TRect& r) {
  QPainter* p = PainterOf(this);
  if (!p || !HasBrush(*FBrush) || r.Right <= r.Left || r.Bottom <= r.Top) return;
  // A plain colour takes the painter's solid fill, without making a brush object for every rectangle.
  if (FBrush->Style() == bsSolid)
    p->fillRect(ToQRect(r), vclqt::QtColor(FBrush->Color()));
  else
    p->fillRect(ToQRect(r), ToQBrush(*FBrush));
  OnChange(this);
}

void TCanvas::FrameRect(const TRect& r) {
  QPainter* p = PainterOf(this);
  if (!p || !HasBrush(*FBrush) || r.Right <= r.Left || r.Bottom <= r.Top) return;
  QColor c = vclqt::QtColor(FBrush->Color());
  FillSolid(p, r.Left, r.Top, r.Right, r.Top + 1, c);
  FillSolid(p, r.Left, r.Bottom - 1, r.Right, r.Bottom, c);
  FillSolid(p, r.Left, r.Top + 1, r.Left + 1, r.Bottom - 1, c);
  FillSolid(p, r.Right - 1, r.Top + 1, r.Right, r.Bottom - 1, c);
  OnChange(this);
}

void TCanvas::MoveTo(int x, int y) {
  FPenPos = {x, y};
}

void TCanvas::LineTo(int x, int y) {
  QPainter* p = PainterOf(this);
  TPoint from = FPenPos;
  FPenPos = {x, y};
  if (!p || !HasPen(*FPen)) return;
  TLineRuns(p, vclqt::QtColor(FPen->Color()), FPen->Width(), FPen->Style()).Line(from.X, from.Y, x, y);
  OnChange(this);
}

void TCanvas::Polyline(const std::vector<TPoint>& points) {
  QPainter* p = PainterOf(this);
  if (!p || !HasPen(*FPen) || points.size() < 2) return;
  TLineRuns runs(p, vclqt::QtColor(FPen->Color()), FPen->Width(), FPen->Style());
  for (size_t i = 1; i < points.size(); ++i)
    runs.Line(points[i - 1].X, points[i - 1].Y, points[i].X, points[i].Y);
  OnChange(this);
}

void TCanvas::Rectangle(int l, int t, int r, int b) {
  QPainter* p = PainterOf(this);
  if (!p) return;
  if (l > r) std::swap(l, r);
  if (t > b) std::swap(t, b);
  if (!HasPen(*FPen)) {
    // Without an outline the filled area is one pixel smaller each way.
    if (HasBrush(*FBrush) && r - 1 > l && b - 1 > t)
      p->fillRect(QRect(l, t, r - 1 - l, b - 1 - t), ToQBrush(*FBrush));
    OnChange(this);
    return;
  }
  int w = std::min(FPen->Width(), std::max(1, std::min(r - l, b - t) / 2));
  if (HasBrush(*FBrush) && r - w > l + w && b - w > t + w)
    p->fillRect(QRect(l + w, t + w, r - l - 2 * w, b - t - 2 * w), ToQBrush(*FBrush));
  QColor c = vclqt::QtColor(FPen->Color());
  if (w == 1 && r - l >= 2 && b - t >= 2) {
    TLineRuns runs(p, c, 1, FPen->Style());
    runs.Line(l, t, r - 1, t);
    runs.Line(r - 1, t, r - 1, b - 1);
    runs.Line(r - 1, b - 1, l, b - 1);
    runs.Line(l, b - 1, l, t);
  } else {
    // A wide pen (or a rectangle too thin for an inside) is drawn inside the rectangle.
    FillSolid(p, l, t, r, t + w, c);
    FillSolid(p, l, b - w, r, b, c);
    FillSolid(p, l, t + w, l + w, b - w, c);
    FillSolid(p, r - w, t + w, r, b - w, c);
  }
  OnChange(this);
}

void TCanvas::Ellipse(int l, int t, int r, int b) {
  QPainter* p = PainterOf(this);
  if (!p) return;
  p->setPen(HasPen(*FPen) ? QPen(vclqt::QtColor(FPen->Color()), FPen->Width() > 1 ? FPen->Width() : 0)
                          : QPen(Qt::NoPen));
  p->setBrush(ToQBrush(*FBrush));
  p->drawEllipse(QRect(l, t, r - l - 1, b - t - 1));
  OnChange(this);
}

void TCanvas::Polygon(const std::vector<TPoint>& points) {
  QPainter* p = PainterOf(this);
  if (!p || points.empty()) return;
  if (HasBrush(*FBrush) && points.size() >= 3) {
    QPolygon poly;
    for (const TPoint& pt : points)
      poly << QPoint(pt.X, pt.Y);
    p->setPen(Qt::NoPen);
    p->setBrush(ToQBrush(*FBrush));
    p->drawPolygon(poly, Qt::OddEvenFill);
  }
  if (HasPen(*FPen)) {
    TLineRuns runs(p, vclqt::QtColor(FPen->Color()), FPen->Width(), FPen->Style());
    for (size_t i = 0; i < points.size(); ++i) {
      const TPoint& a = points[i];
      const TPoint& b = points[(i + 1) % points.size()];
      runs.Line(a.X, a.Y, b.X, b.Y);
    }
  }
  OnChange(this);
}

namespace {

// One line of text as the canvas measures and draws it: from the face's file where it can be, else
// through the toolkit's font. Measuring and drawing take the same way, so a text's advance and cell
// are the same whether it is measured or drawn.
struct TTextLine {
  std::optional<vclqt::TFaceLine> Face;
  int Width = 0, Ascent = 0, Height = 0;
};

TTextLine LayOutText(TCanvasImpl* impl, const TFont& font, const QString& text) {
  TTextLine line;
  if (const QRawFont* face = impl->FaceFont(font)) line.Face = vclqt::LayOutInFace(*face, text);
  if (line.Face) {
    line.Width = line.Face->Width;
    line.Ascent = line.Face->Ascent;
    line.Height = line.Face->Height;
    return line;
  }
  QFontMetrics fm(impl->Font(font));
  line.Width = fm.horizontalAdvance(text);
  line.Ascent = fm.ascent();
  line.Height = fm.height();
  return line;
}

// Draws text with its cell's top-left at (x, y), over an opaque box of the brush colour unless the
// brush is clear. Returns the text's advance.
int DrawTextCell(QPainter* p, TCanvasImpl* impl, const TFont& font, const TBrush& brush, int x, int y,
                 const QString& text) {
  TTextLine line = LayOutText(impl, font, text);
  if (HasBrush(brush) && line.Width > 0)
    p->fillRect(QRect(x, y, line.Width, line.Height), vclqt::QtColor(brush.Color()));
  p->setPen(vclqt::QtColor(font.Color()));
  if (line.Face) {
    p->drawGlyphRun(QPointF(x, y + line.Ascent), line.Face->Run);
  } else {
    p->setFont(impl->Font(font));
    p->drawText(QPoint(x, y + line.Ascent), text);
  }
  return line.Width;
}

} // namespace

void TCanvas::TextOut(int x, int y, const String& text) {
  QPainter* p = PainterOf(this);
  QString s = Utf8ToQString(text);
  int width =
      p ? DrawTextCell(p, FImpl.get(), *FFont, *FBrush, x, y, s) : LayOutText(FImpl.get(), *FFont, s).Width;
  FPenPos = {x + width, y};
  if (p) OnChange(this);
}

void TCanvas::TextRect(const TRect& r, int x, int y, const String& text) {
  QPainter* p = PainterOf(this);
  if (!p) return;
  p->save();
  p->setClipRect(ToQRect(r), Qt::IntersectClip);
  if (HasBrush(*FBrush)) p->fillRect(ToQRect(r), vclqt::QtColor(FBrush->Color()));
  DrawTextCell(p, FImpl.get(), *FFont, *FBrush, x, y, Utf8ToQString(text));
  p->restore();
  OnChange(this);
}

int TCanvas::TextWidth(const String& text) {
  return TextExtent(text).X;
}

int TCanvas::TextHeight(const String& text) {
  return TextExtent(text).Y;
}

TPoint TCanvas::TextExtent(const String& text) {
  TTextLine line = LayOutText(FImpl.get(), *FFont, Utf8ToQString(text));
  return {line.Width, line.Height};
}

void TCanvas::Draw(int x, int y, const TGraphic* graphic) {
  if (!graphic || graphic->Empty()) return;
  graphic->Draw(this, Bounds(x, y, graphic->Width(), graphic->Height()));
  OnChange(this);
}

void TCanvas::StretchDraw(const TRect& r, const TGraphic* graphic) {
  if (!graphic || graphic->Empty()) return;
  graphic->Draw(this, r);
  OnChange(this);
}

void TCanvas::CopyRect(const TRect& dest, TCanvas* canvas, const TRect& source) {
  if (!canvas) throw EInvalidOperation("CopyRect needs a source canvas");
  QImage* src = canvas->Impl()->Image();
  if (!src)
    throw EInvalidOperation("CopyRect can only copy from a canvas that holds pixels (a bitmap's canvas)");
  QPainter* p = PainterOf(this);
  if (!p || src->isNull() || dest.Width() <= 0 || dest.Height() <= 0 || source.Width() <= 0 ||
      source.Height() <= 0)
    return;
  if (canvas == this) // the source would change under the copy
    p->drawImage(ToQRect(dest), src->copy(ToQRect(source)));
  else
    p->drawImage(ToQRect(dest), *src, ToQRect(source));
  OnChange(this);
}

TColor TCanvas::Pixel(int x, int y) const {
  const QImage* img = FImpl->Image();
  if (!img || !img->valid(x, y)) return -1;
  return vclqt::FromQRgb(img->pixel(x, y));
}

void TCanvas::SetPixel(int x, int y, TColor c) {
  QPainter* p = PainterOf(this);
  if (!p) return;
  p->fillRect(QRect(x, y, 1, 1), vclqt::QtColor(c));
  OnChange(this);
}

TRect TCanvas::ClipRect() const {
  QRect area;
  QPainter* p = FImpl->Current();
  if (const QImage* img = FImpl->Image())
    area = img->rect();
  else if (p)
    area = DeviceArea(p);
  if (p && p->hasClipping()) area &= p->clipBoundingRect().toAlignedRect();
  if (area.isEmpty()) return {};
  return {area.left(), area.top(), area.right() + 1, area.bottom() + 1};
}

// ---------------------------------------------------------------------------------------------------------
// Frame3D

namespace {

// Whether ring `r` of a frame (its one-pixel border) shows anything inside `clip`: it meets the
// clip, and the clip does not lie wholly inside the ring's hole.
bool RingVisible(const TRect& r, const TRect& clip) {
  bool meets = r.Left < clip.Right && clip.Left < r.Right && r.Top < clip.Bottom && clip.Top < r.Bottom;
  bool insideHole = clip.Left > r.Left && clip.Right < r.Right && clip.Top > r.Top && clip.Bottom < r.Bottom;
  return meets && !insideHole;
}

} // namespace

// One ring per unit of width, outermost first; a frame as wide as a hostile file asks for costs
// only the rings that can be seen, and none once the rectangle has closed.
void Frame3D(TCanvas* canvas, TRect& rect, TColor topColor, TColor bottomColor, int width) {
  if (width <= 0) return;
  if (QPainter* p = PainterOf(canvas)) {
    QColor top = vclqt::QtColor(topColor), bottom = vclqt::QtColor(bottomColor);
    const TRect clip = canvas->ClipRect();
    TRect r = rect;
    for (int i = 0; i < width && r.Left < r.Right && r.Top < r.Bottom; ++i, InflateRect(r, -1, -1)) {
      if (!RingVisible(r, clip)) continue;
      FillSolid(p, r.Left, r.Top, r.Right - 1, r.Top + 1, top);      // top row but its last pixel
      FillSolid(p, r.Left, r.Top, r.Left + 1, r.Bottom - 1, top);    // left column but its last pixel
      FillSolid(p, r.Right - 1, r.Top, r.Right, r.Bottom, bottom);   // whole right column
      FillSolid(p, r.Left, r.Bottom - 1, r.Right, r.Bottom, bottom); // whole bottom row
    }
    canvas->OnChange(canvas);
  }
  InflateRect(rect, -width, -width);
}
