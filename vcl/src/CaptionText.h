// Private to vcl/src: what caption drawing needs of the font backend.
#pragma once

#include <vcl/Graphics.h>

// Underlines `width` pixels from `x` of a line of text drawn with its cell's top at `y`, where the
// canvas's font puts its underline, in the font's colour; nothing outside `clip`.
void DrawTextUnderline(TCanvas* canvas, const TRect& clip, int x, int y, int width);
