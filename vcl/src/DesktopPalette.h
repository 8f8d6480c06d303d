// A desktop's palette, role by role, as plain colours: what the system colour table follows.
#pragma once

#include <vcl/Graphics.h>

struct TDesktopPalette {
  TColor Base, Text, Button, ButtonText, Window, WindowText, Highlight, HighlightedText;
  TColor Dark, Light, Shadow, Midlight, DisabledText, ToolTipBase, ToolTipText;
};

// Puts the palette's colours into the system colour table (button face, window, text, highlight, the 3D
// edges ...); the colours it has no role for stay.
void FollowDesktopPalette(const TDesktopPalette& palette);
