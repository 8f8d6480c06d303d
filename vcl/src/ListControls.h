// Private to vcl/src: what the image list, the tree view and the list view share: painting of rows,
// the painted vertical scroll bar, and the stand-ins through which a form file reaches a view's items.
#pragma once

#include <vcl/ComCtrls.h>

#include <memory>

namespace listctl {

// Room left of a row's text, and around it inside the selection.
constexpr int TextGap = 2;

void FillRect(TCanvas* canvas, const TRect& r, TColor colour);
// A dotted one-pixel frame in the colour opposite to what lies beneath, as keyboard focus shows.
void DrawFocusFrame(TCanvas* canvas, const TRect& r, TColor background);
// The sunken two-pixel edge of a list control with a single border; shrinks `r` inside it.
void DrawSunkenEdge(TCanvas* canvas, TRect& r);
// One line of text left-aligned in `r`, vertically centred and clipped to it.
void DrawRowText(TCanvas* canvas, const TRect& r, int x, const String& text, TColor colour);
// Sibling and item order under stText: by text, ignoring case; equal texts keep their order.
bool TextBefore(const String& a, const String& b);
bool SortsByText(TSortType t);
// Points `field` at `v`, watching for its freeing instead of the previous list's.
void SetImageRef(TComponent* self, TImageList*& field, TImageList* v);
// The client rectangle inside a view's border.
TRect InsideBorder(TRect client, TBorderStyle border);

// A vertical scroll bar painted by the list controls: an arrow button at each end and a thumb whose
// size and place show which rows are in sight.
constexpr int ScrollBarWidth = 16;

struct TScrollLayout {
  TRect Up, Down, Thumb;
  int Track = 0; // pixels the thumb can travel
};

TScrollLayout LayOutScrollBar(const TRect& bar, int total, int shown, int top);
void DrawScrollBar(TCanvas* canvas, const TRect& bar, const TScrollLayout& l);
// What a press on the bar at `y` asks for: the new first row, or (with `grab` set) a drag of the thumb.
int ScrollBarPress(const TScrollLayout& l, int y, int top, int shown, int& grab);
// The first row for the thumb dragged to `y` (taken `grab` pixels below its top).
int ScrollBarDrag(const TScrollLayout& l, int y, int grab, int total, int shown);

// The stand-ins through which a form file reaches a view's items.
std::unique_ptr<TCollection> MakeStoredTreeNodes(TTreeView* view);
std::unique_ptr<TCollection> MakeStoredListItems(TListView* view);

} // namespace listctl
