// Tick count and regions: the parts of the platform shims that need no toolkit.
#include <vcl/Windows.h>

#include <chrono>

namespace {

TTickSource& TickSource() {
  static TTickSource source;
  return source;
}

uint32_t MonotonicTicks() {
  auto now = std::chrono::steady_clock::now().time_since_epoch();
  return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

void CheckRegion(HRGN region) {
  if (!region) throw EInvalidOperation("Region handle is nil");
}

// Twice the signed area of the triangle (a, b, p), with p given at doubled scale: positive when p
// lies left of the edge a->b. Doubled coordinates keep pixel centres whole.
long long Side(TPoint a, TPoint b, long long px2, long long py2) {
  long long ax = 2LL * a.X, ay = 2LL * a.Y, bx = 2LL * b.X, by = 2LL * b.Y;
  return (bx - ax) * (py2 - ay) - (px2 - ax) * (by - ay);
}

} // namespace

DWORD GetTickCount() {
  const TTickSource& source = TickSource();
  return source ? source() : MonotonicTicks();
}

void SetTickSource(TTickSource source) {
  TickSource() = std::move(source);
}

namespace {
thread_local DWORD LastError = 0;
} // namespace

DWORD GetLastError() {
  return LastError;
}

void SetLastError(DWORD error) {
  LastError = error;
}

BOOL DeleteObject(HGDIOBJ object) {
  if (!object) return FALSE;
  if (!object->Stock) delete object;
  return TRUE;
}

HRGN CreatePolygonRgn(const TPoint* points, int count, int fillMode) {
  if (!points || count < 3 || (fillMode != ALTERNATE && fillMode != WINDING)) return nullptr;
  auto* region = new TRegion;
  region->Points.assign(points, points + count);
  region->FillMode = fillMode;
  return region;
}

// The crossing-number test at the pixel's centre: counts the edges that cross the horizontal ray
// to the right of it, signed by direction for the winding rule. A centre never lies on a horizontal
// edge (those run at whole coordinates), and the half-open test on y counts a vertex once.
BOOL PtInRegion(HRGN region, int x, int y) {
  CheckRegion(region);
  long long px2 = 2LL * x + 1, py2 = 2LL * y + 1;
  int winding = 0, crossings = 0;
  const auto& pts = region->Points;
  for (size_t i = 0; i < pts.size(); ++i) {
    TPoint a = pts[i], b = pts[(i + 1) % pts.size()];
    long long ay2 = 2LL * a.Y, by2 = 2LL * b.Y;
    if (ay2 <= py2 && by2 > py2 && Side(a, b, px2, py2) > 0) {
      ++winding;
      ++crossings;
    } else if (by2 <= py2 && ay2 > py2 && Side(a, b, px2, py2) < 0) {
      --winding;
      ++crossings;
    }
  }
  bool inside = region->FillMode == WINDING ? winding != 0 : crossings % 2 == 1;
  return inside ? TRUE : FALSE;
}

const std::vector<TPoint>& RegionPoints(HRGN region) {
  CheckRegion(region);
  return region->Points;
}

int RegionFillMode(HRGN region) {
  CheckRegion(region);
  return region->FillMode;
}
