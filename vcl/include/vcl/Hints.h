// Hints: the short help text a control shows near the pointer while the pointer rests over it.
#pragma once

#include <vcl/Export.h>

#include <vcl/Controls.h>

VCL_INTERFACE_BEGIN

// Whether the control shows its hint: its own ShowHint, or while ParentShowHint is set, the parent's
// (asked again at every level, so a change on the parent reaches the children at once).
bool ShowsHint(const TControl* control);

// What a windowed control shows for a point of its client area.
struct THintInfo {
  String Text; // empty: no hint here
  TRect Area;  // the part of the client area this hint belongs to; it goes when the pointer leaves
  TControl* Control = nullptr; // whose hint it is
};

// The hint for client point `p` of `window`: that of the graphic control under the point (labels,
// speed buttons: they have no window to ask), else the window's own. Invisible and disabled graphic
// controls take no pointer, so the window answers for their place. A disabled or hidden window, a
// control whose ShowsHint is false and an empty hint show nothing.
THintInfo HintAt(const TWinControl* window, TPoint p);

VCL_INTERFACE_END
