// Painting a windowed control with all its children into a canvas: the platform renders the widget
// tree, native widgets included, one part of it at a time.
#include <vcl/Controls.h>

#include "qt/CanvasImpl.h"
#include "qt/WindowImpl.h"

#include <QPainter>
#include <QWidget>

#include <vector>

namespace {

// Qt renders the siblings a part meets one recursion deeper each, so a part of a form where
// thousands of controls meet would overflow the stack; parts are made small enough that at most this
// many widgets meet in each.
constexpr size_t kMostWidgetsInAPart = 1000;

// The rectangles of the widgets a render of `widget` paints, in `widget`'s coordinates.
void CollectShownWidgets(const QWidget* widget, QPoint offset, std::vector<QRect>& rects) {
  for (const QObject* object : widget->children()) {
    auto* child = qobject_cast<const QWidget*>(object);
    if (!child || child->isWindow() || child->isHidden()) continue;
    const QRect place = child->geometry().translated(offset);
    rects.push_back(place);
    CollectShownWidgets(child, place.topLeft(), rects);
  }
}

// Halves `area` along its longer side until at most kMostWidgetsInAPart of `rects` meet each part (or
// the part is one pixel), and hands each part to `render`, top-left first.
template <class F> void ForEachPart(const QRect& area, const std::vector<const QRect*>& rects, F& render) {
  std::vector<const QRect*> meeting;
  for (const QRect* r : rects)
    if (r->intersects(area)) meeting.push_back(r);
  if (meeting.size() <= kMostWidgetsInAPart || (area.width() == 1 && area.height() == 1)) return render(area);
  QRect first = area, second = area;
  if (area.width() >= area.height()) {
    first.setWidth(area.width() / 2);
    second.setLeft(first.right() + 1);
  } else {
    first.setHeight(area.height() / 2);
    second.setTop(first.bottom() + 1);
  }
  ForEachPart(first, meeting, render);
  ForEachPart(second, meeting, render);
}

} // namespace

void vclqt::RenderWidgetTree(QWidget* widget, QPainter* painter, QPoint target, const QRect& area) {
  const QRect shown = area & widget->rect();
  if (shown.isEmpty()) return;
  std::vector<QRect> rects;
  CollectShownWidgets(widget, QPoint(), rects);
  std::vector<const QRect*> all;
  all.reserve(rects.size());
  for (const QRect& r : rects)
    all.push_back(&r);
  const QPoint origin = target - area.topLeft(); // where the widget's (0, 0) goes
  auto render = [&](const QRect& part) {
    painter->save();
    painter->setClipRect(part.translated(origin), Qt::IntersectClip);
    widget->render(painter, origin + part.topLeft(), QRegion(part),
                   QWidget::DrawWindowBackground | QWidget::DrawChildren);
    painter->restore();
  };
  ForEachPart(shown, all, render);
}

void TWinControl::PaintTo(TCanvas* canvas, int x, int y) {
  QWidget* widget = Handle()->Widget;
  QPainter* painter = canvas->Impl()->Painter();
  if (!painter) return;
  vclqt::RenderWidgetTree(widget, painter, QPoint(x, y), widget->rect());
}
