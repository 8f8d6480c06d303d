// Painting shared by the list controls: rows of text, the focus frame, the sunken edge and the
// painted vertical scroll bar.
#include "ListControls.h"

#include <algorithm>

namespace listctl {

// A dotted one-pixel frame in the colour opposite to what lies beneath, as keyboard focus shows.
void DrawFocusFrame(TCanvas* canvas, const TRect& r, TColor background) {
  TColor dots = ColorToRGB(background) ^ 0xFFFFFF;
  auto dot = [&](int x, int y) {
    if ((x + y) % 2 == 0) canvas->SetPixel(x, y, dots);
  };
  for (int x = r.Left; x < r.Right; ++x)
    dot(x, r.Top), dot(x, r.Bottom - 1);
  for (int y = r.Top; y < r.Bottom; ++y)
    dot(r.Left, y), dot(r.Right - 1, y);
}

// The sunken two-pixel edge of a list control with a single border; shrinks `r` inside it.
void DrawSunkenEdge(TCanvas* canvas, TRect& r) {
  Frame3D(canvas, r, clBtnShadow, clBtnHighlight, 1);
  Frame3D(canvas, r, cl3DDkShadow, cl3DLight, 1);
}

// Sibling and item order under stText: by text, ignoring case; equal texts keep their order.
bool TextBefore(const String& a, const String& b) {
  return CompareText(a, b) < 0;
}

void FillRect(TCanvas* canvas, const TRect& r, TColor colour) {
  canvas->Brush()->SetStyle(bsSolid);
  canvas->Brush()->SetColor(colour);
  canvas->FillRect(r);
}

// One line of text left-aligned in `r`, vertically centred and clipped to it.
void DrawRowText(TCanvas* canvas, const TRect& r, int x, const String& text, TColor colour) {
  canvas->Font()->SetColor(colour);
  canvas->Brush()->SetStyle(bsClear);
  int y = r.Top + (r.Height() - canvas->TextHeight(text.empty() ? String("W") : text)) / 2;
  canvas->TextRect(r, x, y, text);
  canvas->Brush()->SetStyle(bsSolid);
}

bool SortsByText(TSortType t) {
  return t == stText || t == stBoth;
}

void SetImageRef(TComponent* self, TImageList*& field, TImageList* v) {
  if (v == field) return;
  if (field) field->RemoveFreeNotification(self);
  field = v;
  if (v) v->FreeNotification(self);
}

TRect InsideBorder(TRect client, TBorderStyle border) {
  if (border != bsNone) InflateRect(client, -2, -2);
  return client;
}

namespace {

constexpr int MinThumb = 8;

void DrawScrollButton(TCanvas* canvas, const TRect& r) {
  TRect face = r;
  FillRect(canvas, face, clBtnFace);
  Frame3D(canvas, face, clBtnFace, cl3DDkShadow, 1);
  Frame3D(canvas, face, clBtnHighlight, clBtnShadow, 1);
}

void DrawArrow(TCanvas* canvas, const TRect& r, bool up) {
  DrawScrollButton(canvas, r);
  int cx = (r.Left + r.Right) / 2, cy = (r.Top + r.Bottom) / 2;
  canvas->Pen()->SetColor(clBtnText);
  for (int i = 0; i < 4; ++i) {
    int y = up ? cy - 2 + i : cy + 1 - i;
    canvas->MoveTo(cx - i, y);
    canvas->LineTo(cx + i + 1, y);
  }
}

} // namespace

TScrollLayout LayOutScrollBar(const TRect& bar, int total, int shown, int top) {
  TScrollLayout l;
  int arrow = std::min(ScrollBarWidth, bar.Height() / 2);
  l.Up = Rect(bar.Left, bar.Top, bar.Right, bar.Top + arrow);
  l.Down = Rect(bar.Left, bar.Bottom - arrow, bar.Right, bar.Bottom);
  int track = std::max(0, l.Down.Top - l.Up.Bottom);
  int thumb =
      std::clamp<int64_t>(int64_t{track} * shown / std::max(1, total), std::min(MinThumb, track), track);
  l.Track = track - thumb;
  int range = std::max(1, total - shown);
  int pos = static_cast<int>(int64_t{l.Track} * std::clamp(top, 0, range) / range);
  l.Thumb = Rect(bar.Left, l.Up.Bottom + pos, bar.Right, l.Up.Bottom + pos + thumb);
  return l;
}

void DrawScrollBar(TCanvas* canvas, const TRect& bar, const TScrollLayout& l) {
  FillRect(canvas, bar, cl3DLight);
  DrawArrow(canvas, l.Up, true);
  DrawArrow(canvas, l.Down, false);
  if (l.Thumb.Height() > 0) DrawScrollButton(canvas, l.Thumb);
}

// What a press on the bar at `y` asks for: the new first row, or (with `grab` set) a drag of the thumb.
int ScrollBarPress(const TScrollLayout& l, int y, int top, int shown, int& grab) {
  if (y < l.Up.Bottom) return top - 1;
  if (y >= l.Down.Top) return top + 1;
  if (y < l.Thumb.Top) return top - shown;
  if (y >= l.Thumb.Bottom) return top + shown;
  grab = y - l.Thumb.Top;
  return top;
}

// The first row for the thumb dragged to `y` (taken `grab` pixels below its top).
int ScrollBarDrag(const TScrollLayout& l, int y, int grab, int total, int shown) {
  if (l.Track <= 0) return 0;
  int pos = std::clamp(y - grab - l.Up.Bottom, 0, l.Track);
  return static_cast<int>((int64_t{pos} * std::max(0, total - shown) + l.Track / 2) / l.Track);
}

} // namespace listctl
