// Keeping an image of a form up to date a part at a time, as a form designer's view does: paint again
// only the part that changed, and hand the bitmap's pixels to a window without converting them.
#pragma once

#include <vcl/Controls.h>
#include <vcl/Export.h>
#include <vcl/Graphics.h>

#include <cstdint>

VCL_INTERFACE_BEGIN

// Paints the part `area` (client coordinates of `control`) of the control and of every child that meets
// it onto `canvas`, with the client area's top-left corner at (x, y); children outside `area` are not
// painted at all, and nothing outside it is touched.
void PaintControlArea(TWinControl* control, TCanvas* canvas, int x, int y, const TRect& area);

// While it lives, everything drawn on the canvas stays inside `area`.
class TCanvasClip {
public:
  TCanvasClip(TCanvas* canvas, const TRect& area);
  ~TCanvasClip();
  TCanvasClip(const TCanvasClip&) = delete;
  TCanvasClip& operator=(const TCanvasClip&) = delete;

private:
  TCanvas* FCanvas;
};

// A bitmap's pixels, 32 bits each (0xffRRGGBB in the machine's byte order), row after row of
// BytesPerLine bytes; valid until the bitmap is resized or freed. Pixels drawn later show through.
struct TBitmapPixels {
  const std::uint8_t* Bits = nullptr;
  int Width = 0, Height = 0, BytesPerLine = 0;
};
TBitmapPixels PixelsOf(const TBitmap& bitmap);

VCL_INTERFACE_END
