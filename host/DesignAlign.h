// Aligning and sizing a multi-selection, as rectangles in one coordinate space: the first rectangle is the
// one the others follow, as the first selected component is in a designer.
#pragma once

#include <vcl/Classes.h>

#include <vector>

enum class TAlignKind { Lefts, Rights, Tops, Bottoms, HorzCentres, VertCentres, SpaceAcross, SpaceDown };
enum class TSizeKind { SameWidth, SameHeight, GrowToLargest, ShrinkToSmallest };

// Moves the rectangles; their sizes stay. Spacing keeps the outermost two where they are and makes the
// gaps between neighbours equal (the remainder of an uneven division goes to the first gaps).
std::vector<TRect> AlignRects(std::vector<TRect> rects, TAlignKind how);
// Sizes the rectangles; their top-left corners stay. Same width and height follow the first; grow and
// shrink make every width and height the largest (smallest) of them.
std::vector<TRect> SizeRects(std::vector<TRect> rects, TSizeKind how);
// The nearest multiple of `grid` (grid below 2: the value itself).
int SnapToGrid(int value, int grid);
