/*
 * Finds the hint to show at a point in a window: the topmost enabled, visible graphic control
 * under the point, or else the window itself. It then checks the inherited ShowHint setting and
 * returns the hint text with its area.
 */
#include <vcl/Hints.h>

bool ShowsHint(const TControl* control) {
  // The walk climbs while ParentShowHint is set; the first control without it, or without a
  // parent, decides.
  while (control->ParentShowHint() && control->Parent())
    control = control->Parent();
  return control->ShowHint();
}

// The topmost graphic control at `p` that takes the pointer, else the window itself.
static const TControl* PointerTargetAt(const TWinControl* window, TPoint p) {
  // Scans from the last child, which lies on top; windowed children are skipped because they
  // handle their own pointer.
  for (int i = window->ControlCount() - 1; i >= 0; --i) {
    const TControl* c = window->Controls(i);
    if (dynamic_cast<const TWinControl*>(c) || !c->Visible() || !c->Enabled()) continue;
    if (c->BoundsRect().Contains(p)) return c;
  }
  return window;
}

THintInfo HintAt(const TWinControl* window, TPoint p) {
  if (!window->Showing() || !window->Enabled()) return {};
  const TControl* target = PointerTargetAt(window, p);
  if (!ShowsHint(target) || target->Hint().empty()) return {};
  TRect area = target == window ? window->ClientRect() : target->BoundsRect();
  return {target->Hint(), area, const_cast<TControl*>(target)};
}
