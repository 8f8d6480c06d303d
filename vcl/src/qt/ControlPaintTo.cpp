// Painting a windowed control with all its children into a canvas: the platform renders the
// widget tree, native widgets included.
#include <vcl/Controls.h>

#include "qt/CanvasImpl.h"
#include "qt/WindowImpl.h"

#include <QPainter>
#include <QWidget>

void TWinControl::PaintTo(TCanvas* canvas, int x, int y) {
  QWidget* widget = Handle()->Widget;
  QPainter* painter = canvas->Impl()->Painter();
  if (!painter) return;
  painter->save();
  widget->render(painter, QPoint(x, y), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
  painter->restore();
}
