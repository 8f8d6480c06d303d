#include "qt/Regions.h"

#include <QPolygon>

namespace vclqt {

// Qt fills a polygon region by the same pixel-centre rule as PtInRegion.
QRegion ToQRegion(HRGN region) {
  if (!region) return {};
  QPolygon polygon;
  for (const TPoint& p : RegionPoints(region))
    polygon << QPoint(p.X, p.Y);
  return QRegion(polygon, RegionFillMode(region) == WINDING ? Qt::WindingFill : Qt::OddEvenFill);
}

} // namespace vclqt
