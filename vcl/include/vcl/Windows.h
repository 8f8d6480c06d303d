// The platform routines the model's code calls by their Win32 names, with their Linux meaning.
#pragma once

#include <vcl/Export.h>

#include <vcl/Classes.h>

#include <cstdint>
#include <functional>
#include <vector>

VCL_INTERFACE_BEGIN

using DWORD = uint32_t;
using BOOL = int;
using UINT = unsigned int;
constexpr BOOL TRUE = 1, FALSE = 0;

// ---------------------------------------------------------------------------------------------------------
// Tick count

// Milliseconds from a monotonic clock as 32 bits: wraps to 0 after about 49.7 days, so callers
// compare ticks by unsigned difference (`GetTickCount() - start >= 2048`).
DWORD GetTickCount();

// Replaces the clock GetTickCount reads (tests drive it by hand); nullptr restores the real one.
using TTickSource = std::function<uint32_t()>;
void SetTickSource(TTickSource source);

// ---------------------------------------------------------------------------------------------------------
// Last error

// The calling thread's last error: the system's error number (errno) that the routines saying so left
// when they failed (the directory listings' Open, OpenIn and Read), 0 before any did.
DWORD GetLastError();
void SetLastError(DWORD error);

// ---------------------------------------------------------------------------------------------------------
// Handle objects. Each kind of handle (regions here; fonts and others where they are implemented)
// points to an object derived from THandleObject, so DeleteObject frees any of them.

struct THandleObject {
  virtual ~THandleObject() = default;
  // A stock object belongs to the system: DeleteObject leaves it alone.
  bool Stock = false;
};
using HGDIOBJ = THandleObject*;

// Frees a handle object (a stock object is left alone); FALSE for nullptr.
BOOL DeleteObject(HGDIOBJ object);

// ---------------------------------------------------------------------------------------------------------
// Regions

constexpr int ALTERNATE =
    1; // even-odd: a point is inside when a ray from it crosses the outline an odd number of times
constexpr int WINDING = 2; // non-zero: inside when the outline winds around the point

// A polygon and its fill rule. A pixel (x, y) belongs to the region when its centre
// (x + 0.5, y + 0.5) lies inside, so a rectangle's left and top edges are in and its right and
// bottom edges out, as with every half-open rectangle of the model.
struct TRegion : THandleObject {
  std::vector<TPoint> Points;
  int FillMode = ALTERNATE;
};
using HRGN = TRegion*;

// A region from a closed polygon (the last point joins the first). nullptr when there are fewer than
// three points or the fill mode is neither ALTERNATE nor WINDING. The caller frees it with
// DeleteObject unless it hands it to a window (SetWindowRgn), which then owns it.
HRGN CreatePolygonRgn(const TPoint* points, int count, int fillMode);
BOOL PtInRegion(HRGN region, int x, int y);
// The region's data, for the window layer that turns it into a window shape.
const std::vector<TPoint>& RegionPoints(HRGN region);
int RegionFillMode(HRGN region);

// ---------------------------------------------------------------------------------------------------------
// Window shapes

struct TWindowImpl;
using HWND = TWindowImpl*; // a windowed control's Handle()

// Makes `region` the window's shape (nullptr: rectangular again); the window owns the region from
// then on and frees it when it gets another or goes. On X11 this is the window's real shape; a
// form whose window is shaped has no frame of its own, so region points are client points.
// Returns non-zero on success.
int SetWindowRgn(HWND window, HRGN region, BOOL redraw);
// The shape last given to a window (nullptr: rectangular), readable on every platform.
HRGN GetWindowRgnHandle(HWND window);

VCL_INTERFACE_END

#include <vcl/WinDrives.h>
#include <vcl/WinFonts.h>
