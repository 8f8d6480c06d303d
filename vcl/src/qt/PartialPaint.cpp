// Partial painting of a control tree into a bitmap, and the bitmap's pixels for a window to show.
#include <vcl/PartialPaint.h>

#include "qt/CanvasImpl.h"
#include "qt/GraphicsQt.h"
#include "qt/WindowImpl.h"

#include <QPainter>
#include <QWidget>

void PaintControlArea(TWinControl* control, TCanvas* canvas, int x, int y, const TRect& area) {
  QPainter* painter = canvas->Impl()->Painter();
  if (!painter || IsRectEmpty(area)) return;
  QWidget* widget = control->Handle()->Widget;
  const QRect source(area.Left, area.Top, area.Width(), area.Height());
  // Children outside the area are skipped; the area is painted at its own place relative to (x, y).
  vclqt::RenderWidgetTree(widget, painter, QPoint(x + area.Left, y + area.Top), source);
}

TCanvasClip::TCanvasClip(TCanvas* canvas, const TRect& area) : FCanvas(canvas) {
  if (QPainter* painter = canvas->Impl()->Painter()) {
    painter->save();
    painter->setClipRect(QRect(area.Left, area.Top, area.Width(), area.Height()), Qt::IntersectClip);
  }
}

TCanvasClip::~TCanvasClip() {
  if (QPainter* painter = FCanvas->Impl()->Current()) painter->restore();
}

TBitmapPixels PixelsOf(const TBitmap& bitmap) {
  // Reading through constBits never copies the image, even while the canvas keeps a painter open on it:
  // the raster painter draws straight into these bytes.
  const QImage& image = bitmap.Impl()->Image;
  if (image.isNull()) return {};
  return {image.constBits(), image.width(), image.height(), static_cast<int>(image.bytesPerLine())};
}
