#include "LumoGlyphs.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace LumoGlyphs {
namespace {

// A glyph is a few thick strokes, each a line segment with round ends, in image coordinates.
struct TStroke {
  double X1, Y1, X2, Y2;
};
using TShapeStrokes = std::vector<TStroke>;

constexpr double StrokeRadius = 2.2;
constexpr double ShadowOffset = 2.0;
constexpr double ShadowBlur = 1.5;     // the shadow fades over this many pixels either side of its edge
constexpr double ShadowStrength = 0.4; // how dark the shadow is at its core

double SegmentDistance(double px, double py, const TStroke& s) {
  double dx = s.X2 - s.X1, dy = s.Y2 - s.Y1;
  double t = ((px - s.X1) * dx + (py - s.Y1) * dy) / (dx * dx + dy * dy);
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(px - (s.X1 + t * dx), py - (s.Y1 + t * dy));
}

// The distance from a pixel's centre to the shape moved by (dx, dy).
double ShapeDistance(const TShapeStrokes& shape, int x, int y, double dx, double dy) {
  double best = 1e9;
  for (const TStroke& s : shape)
    best = std::min(best, SegmentDistance(x + 0.5 - dx, y + 0.5 - dy, s));
  return best;
}

// How much of a pixel the shape covers, with a one-pixel soft edge.
double Coverage(double distance) {
  return std::clamp(StrokeRadius + 0.5 - distance, 0.0, 1.0);
}

double ShadowCoverage(double distance) {
  return ShadowStrength * std::clamp((StrokeRadius + ShadowBlur - distance) / (2 * ShadowBlur), 0.0, 1.0);
}

TColor Mix(TColor under, TColor over, double amount) {
  auto channel = [amount](int a, int b) { return static_cast<int>(std::lround(a + (b - a) * amount)); };
  return RGB(channel(GetRValue(under), GetRValue(over)), channel(GetGValue(under), GetGValue(over)),
             channel(GetBValue(under), GetBValue(over)));
}

// A pixel that nothing covers stays the key colour; a covered one must never be taken for it.
void Put(TCanvas* canvas, int x, int y, TColor colour, bool covered) {
  if (!covered) return;
  if (colour == KeyColor) colour ^= 0x010000;
  canvas->SetPixel(x, y, colour);
}

// The normal image: a soft drop shadow below and right, then the strokes shaded from `top` to `bottom`.
void DrawNormal(TCanvas* canvas, int left, const TShapeStrokes& shape, TColor top, TColor bottom) {
  const TColor face = ColorToRGB(clBtnFace);
  for (int y = 0; y < ImageHeight; ++y)
    for (int x = 0; x < ImageWidth; ++x) {
      double shadow = ShadowCoverage(ShapeDistance(shape, x, y, ShadowOffset, ShadowOffset));
      double ink = Coverage(ShapeDistance(shape, x, y, 0, 0));
      TColor colour = Mix(face, clBlack, shadow);
      colour = Mix(colour, Mix(top, bottom, static_cast<double>(y) / (ImageHeight - 1)), ink);
      Put(canvas, left + x, y, colour, shadow > 0 || ink > 0);
    }
}

// The disabled image: the strokes etched in the shadow colour over a highlight copy one pixel
// down and right, the way disabled glyphs look on every button.
void DrawDisabled(TCanvas* canvas, int left, const TShapeStrokes& shape) {
  const TColor face = ColorToRGB(clBtnFace), light = ColorToRGB(clBtnHighlight),
               dark = ColorToRGB(clBtnShadow);
  for (int y = 0; y < ImageHeight; ++y)
    for (int x = 0; x < ImageWidth; ++x) {
      double lit = Coverage(ShapeDistance(shape, x, y, 1, 1));
      double ink = Coverage(ShapeDistance(shape, x, y, 0, 0));
      TColor colour = Mix(Mix(face, light, lit), dark, ink);
      Put(canvas, left + x, y, colour, lit > 0 || ink > 0);
    }
}

std::unique_ptr<TBitmap> DrawGlyph(const TShapeStrokes& shape, TColor top, TColor bottom) {
  auto glyph = std::make_unique<TBitmap>(ImageWidth * ImageCount, ImageHeight);
  TCanvas* canvas = glyph->Canvas();
  canvas->Brush()->SetStyle(bsSolid);
  canvas->Brush()->SetColor(KeyColor);
  canvas->FillRect(Rect(0, 0, glyph->Width(), glyph->Height()));
  DrawNormal(canvas, 0, shape, top, bottom);
  DrawDisabled(canvas, ImageWidth, shape);
  return glyph;
}

// Drawing a glyph takes most of the time a dialog needs to open, so each is drawn once and copied
// (copies share the pixels); it is drawn again only when the button colours it blends into change.
struct TGlyphCache {
  std::unique_ptr<TBitmap> Glyph;
  TColor Face = clNone, Light = clNone, Dark = clNone;

  std::unique_ptr<TBitmap> Get(const TShapeStrokes& shape, TColor top, TColor bottom) {
    TColor face = ColorToRGB(clBtnFace), light = ColorToRGB(clBtnHighlight), dark = ColorToRGB(clBtnShadow);
    if (!Glyph || face != Face || light != Light || dark != Dark) {
      Glyph = DrawGlyph(shape, top, bottom);
      Face = face, Light = light, Dark = dark;
    }
    auto copy = std::make_unique<TBitmap>();
    copy->Assign(Glyph.get());
    return copy;
  }
};

} // namespace

std::unique_ptr<TBitmap> CreateTickGlyph() {
  static const TShapeStrokes tick = {{6, 18, 12, 25}, {12, 25, 23, 8}};
  static TGlyphCache cache;
  return cache.Get(tick, RGB(40, 200, 40), RGB(0, 110, 0));
}

std::unique_ptr<TBitmap> CreateCrossGlyph() {
  static const TShapeStrokes cross = {{8, 10, 21, 23}, {21, 10, 8, 23}};
  static TGlyphCache cache;
  return cache.Get(cross, RGB(240, 50, 40), RGB(160, 0, 0));
}

void SetOkAndAbortGlyphs(TSpeedButton* ok, TSpeedButton* abort) {
  if (ok) {
    ok->SetGlyph(CreateTickGlyph().get());
    ok->SetNumGlyphs(ImageCount);
  }
  if (abort) {
    abort->SetGlyph(CreateCrossGlyph().get());
    abort->SetNumGlyphs(ImageCount);
  }
}

} // namespace LumoGlyphs
