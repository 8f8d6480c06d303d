/*
 * Geometry for a designer's align and size commands on plain rectangles. AlignRects and SizeRects
 * take copies, change them against the first rectangle or the whole set, and return them, while
 * SnapToGrid rounds one coordinate. Sums that could overflow int are done in int64_t.
 */
#include "DesignAlign.h"

#include <algorithm>
#include <numeric>

namespace {

void MoveTo(TRect& r, int left, int top) {
  r = Rect(left, top, left + r.Width(), top + r.Height());
}

// Equal gaps along one axis: `start` and `extent` read a rectangle's edge and size on that axis.
void SpaceEvenly(std::vector<TRect>& rects, bool across) {
  // With two rectangles nothing lies between the outermost, so nothing moves.
  if (rects.size() < 3) return;
  auto start = [across](const TRect& r) { return across ? r.Left : r.Top; };
  auto extent = [across](const TRect& r) { return across ? r.Width() : r.Height(); };
  std::vector<size_t> order(rects.size());
  std::iota(order.begin(), order.end(), 0);
  // Indices are sorted by start, stably, so equal starts keep their input order; first and last
  // are those with the smallest and the largest start.
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t a, size_t b) { return start(rects[a]) < start(rects[b]); });
  const TRect& first = rects[order.front()];
  const TRect& last = rects[order.back()];
  int64_t span = int64_t{start(last)} + extent(last) - start(first), sizes = 0;
  for (size_t i : order)
    sizes += extent(rects[i]);
  int64_t gaps = static_cast<int64_t>(rects.size()) - 1, free = span - sizes;
  // Example: widths 10 at lefts 0, 15 and 51 give span 61, sizes 30, free 31, gap 15 and extra 1,
  // so the lefts become 0, 26 and 51, and the last stays put.
  int64_t gap = free / gaps, extra = free - gap * gaps;
  // With free -5 over 2 gaps, truncation gives gap -2 and extra -1; this step makes gap -3 and
  // extra 1.
  if (extra < 0) gap -= 1, extra += gaps; // floor division for overlapping rectangles
  int64_t at = start(first);
  for (size_t k = 0; k < order.size(); ++k) {
    TRect& r = rects[order[k]];
    if (across)
      MoveTo(r, static_cast<int>(at), r.Top);
    else
      MoveTo(r, r.Left, static_cast<int>(at));
    at += extent(r) + gap + (static_cast<int64_t>(k) < extra ? 1 : 0);
  }
}

} // namespace

std::vector<TRect> AlignRects(std::vector<TRect> rects, TAlignKind how) {
  if (rects.size() < 2) return rects;
  // Copied first because the first rectangle is moved in the loop too, to where it already is.
  const TRect anchor = rects.front();
  for (TRect& r : rects) {
    switch (how) {
    case TAlignKind::Lefts:
      MoveTo(r, anchor.Left, r.Top);
      break;
    case TAlignKind::Rights:
      MoveTo(r, anchor.Right - r.Width(), r.Top);
      break;
    case TAlignKind::Tops:
      MoveTo(r, r.Left, anchor.Top);
      break;
    case TAlignKind::Bottoms:
      MoveTo(r, r.Left, anchor.Bottom - r.Height());
      break;
    case TAlignKind::HorzCentres:
      // Integer division truncates: a rectangle of width 5 in an anchor of width 10 goes 2 pixels
      // in.
      MoveTo(r, anchor.Left + (anchor.Width() - r.Width()) / 2, r.Top);
      break;
    case TAlignKind::VertCentres:
      MoveTo(r, r.Left, anchor.Top + (anchor.Height() - r.Height()) / 2);
      break;
    case TAlignKind::SpaceAcross:
    case TAlignKind::SpaceDown:
      break;
    }
  }
  if (how == TAlignKind::SpaceAcross || how == TAlignKind::SpaceDown)
    SpaceEvenly(rects, how == TAlignKind::SpaceAcross);
  return rects;
}

std::vector<TRect> SizeRects(std::vector<TRect> rects, TSizeKind how) {
  if (rects.size() < 2) return rects;
  int width = rects.front().Width(), height = rects.front().Height();
  // Width and height are picked separately: 10x40 and 30x20, grown, become 30x40 each.
  auto widths = [&](auto pick) {
    return pick(rects, [](const TRect& a, const TRect& b) { return a.Width() < b.Width(); })->Width();
  };
  auto heights = [&](auto pick) {
    return pick(rects, [](const TRect& a, const TRect& b) { return a.Height() < b.Height(); })->Height();
  };
  auto largest = [](auto& v, auto less) { return std::max_element(v.begin(), v.end(), less); };
  auto smallest = [](auto& v, auto less) { return std::min_element(v.begin(), v.end(), less); };
  if (how == TSizeKind::GrowToLargest) width = widths(largest), height = heights(largest);
  if (how == TSizeKind::ShrinkToSmallest) width = widths(smallest), height = heights(smallest);
  for (TRect& r : rects) {
    if (how != TSizeKind::SameHeight) r.Right = r.Left + width;
    if (how != TSizeKind::SameWidth) r.Bottom = r.Top + height;
  }
  return rects;
}

int SnapToGrid(int value, int grid) {
  if (grid < 2) return value;
  int64_t v = value, g = grid;
  int64_t below = (v >= 0 ? v / g : -((-v + g - 1) / g)) * g;
  // below is the floor multiple, also for negatives, and a value exactly halfway rounds up. With
  // grid 8, 12 gives 16, and -3 lies 5 above -8 and 3 below 0, so it gives 0.
  return static_cast<int>(v - below < g - (v - below) ? below : below + g);
}
