// A desktop's palette, role by role, as plain colours: what the system colour table follows.
#pragma once

#include <vcl/Export.h>

#include <vcl/Graphics.h>

// Exported beside the public headers: the library's tests reach this seam.
VCL_INTERFACE_BEGIN

struct TDesktopPalette {
  TColor Base, Text, Button, ButtonText, Window, WindowText, Highlight, HighlightedText;
  TColor Dark, Light, Shadow, Midlight, DisabledText, ToolTipBase, ToolTipText;
};

// Puts the palette's colours into the system colour table (button face, window, text, highlight, the 3D
// edges ...); the colours it has no role for stay.
void FollowDesktopPalette(const TDesktopPalette& palette);

VCL_INTERFACE_END
