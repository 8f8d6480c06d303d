/*
 * Implements the control tree: controls with bounds, appearance values that can follow their
 * parent (color, font, hint, Ctl3D), mouse handling and one global drag session, plus window
 * controls that own children, native windows made through the backend, alignment and painting of
 * windowless children. Mouse events reach MouseDown, MouseMove and MouseUp, which open, move and
 * close the session in gDrag; DragMoveTo finds the control under the pointer and asks it through
 * DragOver, and EndDrag delivers the drop. Inherited values are pulled by a child in InsertControl
 * and pushed down by the parent's FontChanged, ColorChanged and AdoptCtl3D. Native windows are
 * made lazily, parent before child, and freed child before parent.
 */
#include <vcl/Controls.h>
#include <vcl/Forms.h>
#include <vcl/Menus.h>

#include "Backend.h"

#include <algorithm>
#include <cstdlib>
#include <optional>

// ---------------------------------------------------------------------------------------------------------
// TControl

namespace {

// The one drag under way: the pointer has one position, so there is at most one.
struct TDragSession {
  // The control that called BeginDrag; the session belongs to it while its Dragging() is true.
  TControl* Source = nullptr;
  TControl* Target = nullptr; // the control under the pointer, nullptr outside the source's form
  bool Started = false;       // false while the pointer has not yet moved DragThreshold pixels
  bool Accepted = false;      // what Target answered last
  TPoint Pressed;             // screen points
  TPoint Last;
};
// Empty when no drag is under way; cleared by EndDrag, by a release that never passed the
// threshold, and by ForgetDragOf.
std::optional<TDragSession> gDrag;
// Set by every MouseDown, whatever the button; BeginDrag starts from this point, so a drag begun
// outside a press starts where the last press was.
TPoint gPressedAt; // where the left button last went down, on the screen

// The control at `screen` within the form of `source`: the topmost visible, enabled child at every
// level, down to a control without children.
TControl* FindDragTarget(TControl* source, TPoint screen) {
  // Climbs to the root; only a root that is a TWinControl can be searched, otherwise there is no
  // target.
  TControl* top = source;
  while (top->Parent())
    top = top->Parent();
  auto* window = dynamic_cast<TWinControl*>(top);
  if (!window) return nullptr;
  TPoint p = window->ScreenToClient(screen);
  // Outside the root's client area there is no target: with a client width of 200, X = 200 already
  // fails.
  if (p.X < 0 || p.Y < 0 || p.X >= window->ClientWidth() || p.Y >= window->ClientHeight()) return nullptr;
  // Each pass scans children from last to first, because later entries in FControls lie on top. A
  // hit that is not a window is returned at once, a window child becomes the new level and the
  // scan restarts, and when no child is hit the current window is the answer.
  for (bool descended = true; descended;) {
    descended = false;
    for (int i = window->ControlCount() - 1; i >= 0; --i) {
      TControl* c = window->Controls(i);
      // c->Parent() is the current window, so q is in the same client coordinates as c's
      // BoundsRect.
      TPoint q = c->Parent()->ScreenToClient(screen);
      if (!c->Visible() || !c->Enabled() || !c->BoundsRect().Contains(q)) continue;
      auto* w = dynamic_cast<TWinControl*>(c);
      if (!w) return c;
      window = w;
      descended = true;
      break;
    }
  }
  return window;
}

// Asks `target` about the drag at the session's last point; true while the same drag goes on.
bool AskTarget(TControl* target, TDragState state) {
  // Taken before the call, since the handler may end this drag or begin another.
  TControl* source = gDrag->Source;
  TPoint p = target->ScreenToClient(gDrag->Last);
  bool accept = false;
  target->DragOver(source, p.X, p.Y, state, accept);
  // An emptied or replaced session means the handler ended this drag; callers must then stop using
  // gDrag.
  if (!gDrag || gDrag->Source != source) return false;
  // A leave never counts as accepted, so the cursor shows no-drop until a new target answers.
  gDrag->Accepted = state != dsDragLeave && accept;
  return true;
}

// Works on a session rather than gDrag, because EndDrag calls it after gDrag is reset; the
// target's answer is discarded.
void DragLeave(const TDragSession& session) {
  TPoint p = session.Target->ScreenToClient(session.Last);
  bool ignored = false;
  session.Target->DragOver(session.Source, p.X, p.Y, dsDragLeave, ignored);
}

// Requires a session in gDrag.
void DragMoveTo(TPoint screen) {
  gDrag->Last = screen;
  // Each axis is checked on its own: with a DragThreshold of 5 and a press at (100,100), (103,104)
  // does not start the drag while (105,100) does.
  if (!gDrag->Started) {
    bool far = std::abs(screen.X - gDrag->Pressed.X) >= TControl::DragThreshold ||
               std::abs(screen.Y - gDrag->Pressed.Y) >= TControl::DragThreshold;
    if (!far) return;
    gDrag->Started = true;
  }
  TControl* target = FindDragTarget(gDrag->Source, screen);
  // The same target only gets another move; a new one first sends leave to the old target, and
  // stops there if that handler ended the drag.
  if (target == gDrag->Target) {
    if (target) AskTarget(target, dsDragMove);
    return;
  }
  if (gDrag->Target && !AskTarget(gDrag->Target, dsDragLeave)) return;
  gDrag->Target = target;
  // Nothing is accepted until the new target answers its enter.
  gDrag->Accepted = false;
  if (target) AskTarget(target, dsDragEnter);
}

// A control that goes away takes its part of the drag with it, without events.
void ForgetDragOf(TControl* c) {
  // Called while the control is being destroyed, so neither side gets leave, drop or end events.
  if (!gDrag) return;
  if (gDrag->Source == c) {
    gDrag.reset();
  } else if (gDrag->Target == c) {
    gDrag->Target = nullptr;
    gDrag->Accepted = false;
  }
}

} // namespace

// Width and Height are published from 0 upwards, Left and Top over the whole coordinate range.
VCL_IMPLEMENT_CLASS(TControl, TComponent) {
  P.Integer("Left", &TControl::Left, &TControl::SetLeft).Range(MinCoord, MaxCoord);
  P.Integer("Top", &TControl::Top, &TControl::SetTop).Range(MinCoord, MaxCoord);
  P.Integer("Width", &TControl::Width, &TControl::SetWidth).Range(0, MaxCoord);
  P.Integer("Height", &TControl::Height, &TControl::SetHeight).Range(0, MaxCoord);
}

// Properties every control has but each class publishes for itself, in its own place in its
// table and with its own default where it differs.
const TPropInfo& TControl::ControlProperty(std::string_view name) {
  // Built once, on the first call, through a scratch metaclass; the entries live in this static
  // list, so returned references stay valid for the program's life.
  static const TPropList props = [] {
    TMetaClass scratch("TControl", nullptr, nullptr, nullptr);
    TPropertyTable<TControl> P(scratch);
    P.Enum("Align", &TControl::Align, &TControl::SetAlign).Default(alNone);
    P.Str("Caption", &TControl::Caption, &TControl::SetCaption);
    P.Str("Text", &TControl::Text, &TControl::SetText);
    // Color is written only when it does not follow the parent; Font and ShowHint below use the
    // same rule with their own flags.
    P.Color("Color", &TControl::Color, &TControl::SetColor).Default(clWindow).Stored([](TObject* o) {
      return !static_cast<TControl*>(o)->ParentColor();
    });
    P.Integer("DragCursor", &TControl::DragCursor, &TControl::SetDragCursor).Default(DefaultDragCursor);
    P.Enum("DragMode", &TControl::DragMode, &TControl::SetDragMode).Default(DefaultDragMode);
    P.Boolean("Enabled", &TControl::Enabled, &TControl::SetEnabled).Default(true);
    P.Object("Font", &TControl::Font).Stored([](TObject* o) {
      return !static_cast<TControl*>(o)->ParentFont();
    });
    P.Str("Hint", &TControl::Hint, &TControl::SetHint).DefaultStr("");
    P.Boolean("ParentColor", &TControl::ParentColor, &TControl::SetParentColor).Default(true);
    P.Boolean("ParentFont", &TControl::ParentFont, &TControl::SetParentFont).Default(true);
    P.Boolean("ParentShowHint", &TControl::ParentShowHint, &TControl::SetParentShowHint).Default(true);
    P.Component("PopupMenu", &TControl::PopupMenu, &TControl::SetPopupMenu);
    P.Boolean("ShowHint", &TControl::ShowHint, &TControl::SetShowHint).Stored([](TObject* o) {
      return !static_cast<TControl*>(o)->ParentShowHint();
    });
    P.Boolean("Visible", &TControl::Visible, &TControl::SetVisible).Default(true);
    P.Event("OnClick", &TControl::OnClick);
    P.Event("OnDblClick", &TControl::OnDblClick);
    P.Event("OnDragDrop", &TControl::OnDragDrop);
    P.Event("OnDragOver", &TControl::OnDragOver);
    P.Event("OnEndDrag", &TControl::OnEndDrag);
    P.Event("OnMouseDown", &TControl::OnMouseDown);
    P.Event("OnMouseMove", &TControl::OnMouseMove);
    P.Event("OnMouseUp", &TControl::OnMouseUp);
    return scratch.OwnProperties;
  }();
  for (const TPropInfo& p : props)
    if (p.Name == name) return p;
  // WinControlProperty falls back to this lookup, so an unknown name throws here for window
  // controls too.
  throw EPropertyError("TControl has no property " + String(name));
}

// The control owns its font; OnChange sends every change of it through FontChanged.
TControl::TControl(TComponent* owner) : TComponent(owner), FFont(std::make_unique<TFont>()) {
  FControlStyle = {csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks};
  FFont->OnChange = [this](TObject*) { FontChanged(); };
}

TControl::~TControl() {
  Destroying();
  // Leaves the drag before the parent's list is touched; the final RemoveControl invalidates the
  // control's area and realigns the parent when the control was aligned.
  ForgetDragOf(this);
  FFont->OnChange = nullptr;
  if (FParent) FParent->RemoveControl(this);
}

void TControl::SetParent(TWinControl* parent) {
  if (parent == FParent) return;
  // Only the direct self-parent case is refused. Moving calls RemoveControl on the old parent,
  // then InsertControl on the new one, which set FParent.
  if (parent == this) throw EInvalidOperation("A control cannot have itself as its parent");
  if (FParent) FParent->RemoveControl(this);
  if (parent) parent->InsertControl(this);
}

void TControl::SetParentComponent(TComponent* parent) {
  // Used when components are placed by a parent component: only a TWinControl can hold controls,
  // and nullptr detaches.
  auto* w = dynamic_cast<TWinControl*>(parent);
  if (parent && !w)
    throw EInvalidOperation("a " + ClassName() + " cannot stand inside " + parent->ClassName() +
                            ", which holds no controls");
  SetParent(w);
}

TComponent* TControl::GetParentComponent() const {
  return FParent;
}

void TControl::SetBounds(int left, int top, int width, int height) {
  // Equal bounds return early; out-of-range ones are caught after clamping in SetBoundsDirect.
  if (left == FLeft && top == FTop && width == FWidth && height == FHeight) return;
  SetBoundsDirect(left, top, width, height);
}

// Bounds stay inside the model's range, so that right and bottom edges and sums of a few of them
// are plain int arithmetic everywhere else.
void TControl::SetBoundsDirect(int left, int top, int width, int height) {
  // Clamped before comparing, so values that clamp to the current bounds change nothing. The old
  // area is invalidated before the change and the new one after, and the parent realigns last.
  left = ClampCoord(left), top = ClampCoord(top), width = ClampSize(width), height = ClampSize(height);
  if (left == FLeft && top == FTop && width == FWidth && height == FHeight) return;
  Invalidate(); // the old area
  FLeft = left, FTop = top, FWidth = width, FHeight = height;
  BoundsChanged();
  Invalidate(); // the new area
  RequestAlign();
}

void TControl::BoundsChanged() {}

void TControl::RequestAlign() {
  // While loading, alignment waits for TWinControl::Loaded, which realigns once.
  if (FParent && FAlign != alNone && !ComponentState().Contains(csLoading)) FParent->Realign();
}

void TControl::SetClientWidth(int v) {
  SetClientSize(v, ClientHeight());
}
void TControl::SetClientHeight(int v) {
  SetClientSize(ClientWidth(), v);
}
void TControl::SetClientSize(int width, int height) {
  // The frame is the outer size minus the client size, in 64 bits: width 120 and client width 100
  // give a frame of 20, so SetClientWidth(300) makes the width 320, clamped before it reaches
  // SetBounds.
  int64_t frameX = int64_t{FWidth} - ClientWidth(), frameY = int64_t{FHeight} - ClientHeight();
  SetBounds(FLeft, FTop, ClampSize(width + frameX), ClampSize(height + frameY));
}

// Each level adds its own Left and Top through the parent's ClientToScreen; a control without a
// parent treats its Left and Top as screen coordinates.
TPoint TControl::ClientToScreen(TPoint p) const {
  if (!FParent) return {p.X + FLeft, p.Y + FTop};
  return FParent->ClientToScreen({p.X + FLeft, p.Y + FTop});
}

TPoint TControl::ScreenToClient(TPoint p) const {
  // The inverse: subtract the screen position of the client origin.
  TPoint origin = ClientToScreen({0, 0});
  return {p.X - origin.X, p.Y - origin.Y};
}

void TControl::SetAlign(TAlign v) {
  if (v == FAlign) return;
  FAlign = v;
  RequestAlign();
}

// A hidden control's area is invalidated before the change and a shown one's after. Unlike
// RequestAlign, this realigns even while loading, where Realign itself returns at once.
void TControl::SetVisible(bool v) {
  if (v == FVisible) return;
  if (!v) Invalidate();
  FVisible = v;
  VisibleChanged();
  if (v) Invalidate();
  if (FParent && FAlign != alNone) FParent->Realign();
}

void TControl::VisibleChanged() {}

bool TControl::Showing() const {
  if (!FVisible) return false;
  // Every ancestor must be visible; a control without a parent answers false here.
  if (!FParent) return false;
  return FParent->Showing();
}

void TControl::SetEnabled(bool v) {
  if (v == FEnabled) return;
  FEnabled = v;
  EnabledChanged();
}

void TControl::SetColor(TColor v) {
  // Setting a color while it follows the parent goes ahead even when equal, so the call always
  // ends the inheritance.
  if (v == FColor && !FParentColor) return;
  FColor = v;
  FParentColor = false;
  ColorChanged();
}

void TControl::SetParentColor(bool v) {
  if (v == FParentColor) return;
  FParentColor = v;
  // Turning inheritance off keeps the current color; turning it on copies the parent's at once.
  if (v) ParentColorChanged();
}

void TControl::ParentColorChanged() {
  if (!FParentColor || !FParent) return;
  if (FColor == FParent->Color()) return;
  FColor = FParent->Color();
  ColorChanged();
}

TColor TControl::EffectiveColor() const {
  return FColor;
}

void TControl::SetParentFont(bool v) {
  if (v == FParentFont) return;
  FParentFont = v;
  if (v) ParentFontChanged();
}

void TControl::ParentFontChanged() {
  if (!FParentFont || !FParent) return;
  // An equal font is not assigned, so no change event fires. The flag tells FontChanged that this
  // change comes from the parent and must keep ParentFont set.
  if (FFont->Equals(*FParent->Font())) return;
  FAdoptingFont = true;
  FFont->Assign(FParent->Font());
  FAdoptingFont = false;
}

void TControl::FontChanged() {
  // A font set on the control itself ends the inheritance; one adopted from the parent does not.
  if (!FAdoptingFont) FParentFont = false;
  Invalidate();
}

void TControl::SetShowHint(bool v) {
  // Setting ShowHint always ends the inheritance; SetParentShowHint copies the parent's value once
  // and pushes nothing to children.
  FShowHint = v;
  FParentShowHint = false;
}

void TControl::SetParentShowHint(bool v) {
  FParentShowHint = v;
  if (v && FParent) FShowHint = FParent->ShowHint();
}

void TControl::SetCursor(TCursor c) {
  FCursor = c;
}

void TControl::SetText(const String& v) {
  if (v == FText) return;
  FText = v;
  TextChanged();
}

void TControl::Invalidate() {
  // A windowless control draws on its parent's window, so its bounds, already in the parent's
  // client coordinates, mark the area to redraw.
  if (!FParent || !FParent->HandleAllocated()) return;
  TRect r = BoundsRect();
  backend::InvalidateWindow(FParent->WindowImpl(), &r);
}

void TControl::Repaint() {
  // Showing() returning true guarantees FParent is set.
  if (!Showing() || !FParent->HandleAllocated()) return;
  TRect r = BoundsRect();
  backend::RepaintWindow(FParent->WindowImpl(), &r);
}

void TControl::Update() {
  if (FParent) FParent->Update();
}

void TControl::BringToFront() {
  if (!FParent) return;
  // FControls order is the z-order: PaintWindow draws later entries on top and FindDragTarget
  // finds them first. The control must be in its parent's list, which InsertControl ensures.
  auto& list = FParent->FControls;
  list.erase(std::find(list.begin(), list.end(), this));
  list.push_back(this);
  Invalidate();
}

void TControl::SendToBack() {
  if (!FParent) return;
  auto& list = FParent->FControls;
  list.erase(std::find(list.begin(), list.end(), this));
  list.insert(list.begin(), this);
  Invalidate();
}

void TControl::Click() {
  OnClick(this);
}
void TControl::DblClick() {
  OnDblClick(this);
}

void TControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  // Any button records the press point, but only the left one counts for Click and may start an
  // automatic drag, after the handler and not immediately, so it waits for the threshold.
  if (button == mbLeft) FMouseDownInside = true;
  gPressedAt = ClientToScreen({x, y});
  OnMouseDown(this, button, shift, x, y);
  if (button == mbLeft && FDragMode == dmAutomatic && !Dragging()) BeginDrag(false);
}

void TControl::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  // A left release during a drag that has passed the threshold first moves to the release point if
  // the pointer moved since the last move, then drops. Those move handlers may end the drag, hence
  // the second check.
  if (Dragging() && button == mbLeft) {
    bool started = gDrag->Started;
    if (started) {
      FMouseDownInside = false;
      TPoint at = ClientToScreen({x, y});
      if (at.X != gDrag->Last.X || at.Y != gDrag->Last.Y) DragMoveTo(at);
      if (Dragging()) EndDrag(true);
      return; // a drop is no click
    }
    gDrag.reset(); // held without moving: a plain click
  }
  bool wasDown = FMouseDownInside;
  FMouseDownInside = false;
  OnMouseUp(this, button, shift, x, y);
  // A click needs a left release, a left press on this control, csClickEvents and a release point
  // inside it: with a width of 80, x = 79 clicks and x = 80 does not.
  if (button == mbLeft && wasDown && FControlStyle.Contains(csClickEvents) && x >= 0 && y >= 0 &&
      x < FWidth && y < FHeight)
    Click();
}

void TControl::MouseMove(TShiftState shift, int x, int y) {
  if (Dragging()) {
    DragMoveTo(ClientToScreen({x, y}));
    // Below the threshold OnMouseMove still runs; once started, moves go only to the drag. If a
    // handler ended the drag, gDrag is empty and the move reaches OnMouseMove.
    if (gDrag && gDrag->Started) return; // the drag has the pointer
  }
  OnMouseMove(this, shift, x, y);
}

// ---------------------------------------------------------------------------------------------------------
// Dragging

void TControl::BeginDrag(bool immediate) {
  if (Dragging()) return;
  // Another control's drag is cancelled, with its leave and end events, before this one starts.
  // immediate skips the threshold, so the first move already looks for a target.
  if (gDrag) gDrag->Source->EndDrag(false);
  gDrag = TDragSession{this, nullptr, immediate, false, gPressedAt, gPressedAt};
}

bool TControl::Dragging() const {
  return gDrag && gDrag->Source == this;
}

TCursor TControl::DragShowsCursor() {
  // No drag cursor before the threshold; after it, the source's DragCursor while the target
  // accepts, otherwise crNoDrop.
  if (!gDrag || !gDrag->Started) return crDefault;
  return gDrag->Accepted ? gDrag->Source->DragCursor() : crNoDrop;
}

void TControl::DragOver(TObject* source, int x, int y, TDragState state, bool& accept) {
  // A control without an OnDragOver handler refuses every drop.
  accept = false;
  if (!OnDragOver) return;
  accept = true; // a handler that says nothing takes the drop
  OnDragOver(this, source, x, y, state, accept);
}

void TControl::DragDrop(TObject* source, int x, int y) {
  OnDragDrop(this, source, x, y);
}

void TControl::EndDrag(bool drop) {
  if (!Dragging()) return;
  // Copied and reset before any event, so handlers see no drag and may begin a new one. The drop
  // goes to the target only if the drag started, a drop was asked for and the last answer
  // accepted. Leave is sent first, then the drop, and OnEndDrag gets nullptr and (0,0) when
  // nothing was dropped.
  TDragSession session = *gDrag;
  gDrag.reset(); // handlers may start another drag
  TControl* target = session.Started && drop && session.Accepted ? session.Target : nullptr;
  TPoint p = target ? target->ScreenToClient(session.Last) : TPoint{0, 0};
  if (session.Target) DragLeave(session);
  if (target) target->DragDrop(this, p.X, p.Y);
  OnEndDrag(this, target, p.X, p.Y);
}

// ---------------------------------------------------------------------------------------------------------
// TGraphicControl

VCL_IMPLEMENT_CLASS(TGraphicControl, TControl) {}

// Each graphic control owns its canvas.
TGraphicControl::TGraphicControl(TComponent* owner) : TControl(owner), FCanvas(std::make_unique<TCanvas>()) {}
TGraphicControl::~TGraphicControl() {
  Destroying();
}

// ---------------------------------------------------------------------------------------------------------
// TWinControl

VCL_IMPLEMENT_CLASS(TWinControl, TControl) {}

// Its own table is searched first, then TControl's, which throws on an unknown name.
const TPropInfo& TWinControl::WinControlProperty(std::string_view name) {
  static const TPropList props = [] {
    TMetaClass scratch("TWinControl", nullptr, nullptr, nullptr);
    TPropertyTable<TWinControl> P(scratch);
    P.Integer("TabOrder", &TWinControl::TabOrder, &TWinControl::SetTabOrder).Default(-1);
    P.Boolean("TabStop", &TWinControl::TabStop, &TWinControl::SetTabStop).Default(false);
    P.Boolean("Ctl3D", &TWinControl::Ctl3D, &TWinControl::SetCtl3D).Stored([](TObject* o) {
      return !static_cast<TWinControl*>(o)->ParentCtl3D();
    });
    P.Boolean("ParentCtl3D", &TWinControl::ParentCtl3D, &TWinControl::SetParentCtl3D).Default(true);
    P.Event("OnEnter", &TWinControl::OnEnter);
    P.Event("OnExit", &TWinControl::OnExit);
    P.Event("OnKeyDown", &TWinControl::OnKeyDown);
    P.Event("OnKeyPress", &TWinControl::OnKeyPress);
    P.Event("OnKeyUp", &TWinControl::OnKeyUp);
    return scratch.OwnProperties;
  }();
  for (const TPropInfo& p : props)
    if (p.Name == name) return p;
  return ControlProperty(name);
}

TWinControl::TWinControl(TComponent* owner) : TControl(owner) {}

TWinControl::~TWinControl() {
  Destroying();
  // Deleting the last child calls its destructor, whose RemoveControl takes it off the back, so
  // the loop ends once the list is empty. The children's windows are gone before this one's.
  while (!FControls.empty())
    delete FControls.back();
  DestroyHandle();
}

// New children go on top. A window child without a tab order, shown by a negative value, gets the
// next index, so the third window child gets 2, and gets its window at once if this control
// already has one. It then adopts the inherited Ctl3D, color and font and asks for alignment.
void TWinControl::InsertControl(TControl* c) {
  FControls.push_back(c);
  c->FParent = this;
  if (auto* w = dynamic_cast<TWinControl*>(c)) {
    ++FWinControlCount;
    if (w->FTabOrder < 0) w->FTabOrder = FWinControlCount - 1;
    if (HandleAllocated()) w->HandleNeeded();
  }
  if (auto* w = dynamic_cast<TWinControl*>(c); w && w->FParentCtl3D) w->AdoptCtl3D(FCtl3D);
  c->ParentColorChanged();
  c->ParentFontChanged();
  c->Invalidate();
  c->RequestAlign();
}

void TWinControl::SetCtl3D(bool v) {
  // Setting Ctl3D ends this control's inheritance but still passes the value to children that
  // follow it.
  FParentCtl3D = false;
  AdoptCtl3D(v);
}

void TWinControl::SetParentCtl3D(bool v) {
  FParentCtl3D = v;
  if (v && Parent()) AdoptCtl3D(Parent()->Ctl3D());
}

// Takes the value and hands it to the children that follow their parent's.
void TWinControl::AdoptCtl3D(bool v) {
  // Children are visited even when this value did not change, so a whole subtree that follows is
  // brought into line.
  if (v != FCtl3D) {
    FCtl3D = v;
    Ctl3DChanged();
  }
  for (TControl* c : FControls)
    if (auto* w = dynamic_cast<TWinControl*>(c); w && w->FParentCtl3D) w->AdoptCtl3D(v);
}

void TWinControl::RemoveControl(TControl* c) {
  // Children are freed last first, so the search from the back keeps freeing a form linear.
  auto it = std::find(FControls.rbegin(), FControls.rend(), c);
  if (it == FControls.rend()) return;
  // Invalidated before FParent is cleared, because a windowless control draws through its parent;
  // std::next(it).base() turns the reverse iterator into the forward position of the same element.
  c->Invalidate();
  FControls.erase(std::next(it).base());
  c->FParent = nullptr;
  if (auto* w = dynamic_cast<TWinControl*>(c)) {
    --FWinControlCount;
    // A window child removed from the tree loses its native window.
    w->DestroyHandle();
  }
  if (c->Align() != alNone) Realign();
}

bool TControl::DialogChar(int) {
  return false;
}

bool TWinControl::DialogChar(int key) {
  // Children are asked in list order, bottom first; the first visible, enabled child that takes
  // the key ends the search.
  for (TControl* c : FControls)
    if (c->Visible() && c->Enabled() && c->DialogChar(key)) return true;
  return false;
}

bool TWinControl::ContainsControl(const TControl* c) const {
  // A control counts as containing itself.
  for (; c; c = c->Parent())
    if (c == this) return true;
  return false;
}

HWND TWinControl::Handle() {
  // The native window is made on first use.
  if (!FHandle) CreateWnd();
  return FHandle;
}

void TWinControl::CreateWnd() {
  // Making the parent's window may already have made this one, hence the check after it. The new
  // window then gets the bounds, font, text and enabled state cached so far, and window children
  // get theirs.
  if (FParent) FParent->HandleNeeded();
  // Making the parent's window makes its children's windows, this one's included.
  if (FHandle) return;
  CreateWindowHandle();
  if (FParent) backend::SetParentWindow(FHandle, FParent->WindowImpl());
  backend::SetWindowGeometry(FHandle, BoundsRect());
  backend::SetWindowFont(FHandle, *Font());
  backend::SetWindowText(FHandle, Text());
  backend::SetWindowEnabled(FHandle, Enabled());
  for (TControl* c : FControls)
    if (auto* w = dynamic_cast<TWinControl*>(c)) w->HandleNeeded();
  // Top-level windows are shown by their form; children as soon as they exist.
  if (FParent) backend::SetWindowVisible(FHandle, ShownOnParent());
}

void TWinControl::CreateWindowHandle() {
  FHandle = backend::CreatePlainWindow(this);
}

void TWinControl::DestroyWnd() {
  // Children's windows go first, depth first, before this one.
  for (TControl* c : FControls)
    if (auto* w = dynamic_cast<TWinControl*>(c)) w->DestroyWnd();
  if (FHandle) backend::DestroyWindow(FHandle);
  FHandle = nullptr;
}

void TWinControl::DestroyHandle() {
  if (FHandle) DestroyWnd();
}

void TWinControl::RecreateWnd() {
  // Only an existing window is recreated; otherwise creation waits for first use.
  if (!FHandle) return;
  DestroyWnd();
  CreateWnd();
}

void TWinControl::SetTabOrder(int v) {
  FTabOrder = v;
}

bool TWinControl::Focused() const {
  // Without a window the control cannot have focus.
  return FHandle && backend::WindowFocused(FHandle);
}
bool TWinControl::CanFocus() const {
  return Showing() && Enabled();
}
void TWinControl::SetFocus() {
  // Handle() makes the window if needed before focusing it.
  backend::FocusWindow(Handle());
}

void TWinControl::Invalidate() {
  if (FHandle) backend::InvalidateWindow(FHandle, nullptr);
}

void TWinControl::Repaint() {
  if (FHandle) backend::RepaintWindow(FHandle, nullptr);
}

void TWinControl::SetBounds(int left, int top, int width, int height) {
  TControl::SetBounds(left, top, width, height);
}

void TWinControl::BoundsChanged() {
  // Moves the native window, then realigns the children inside the new client area.
  if (FHandle) backend::SetWindowGeometry(FHandle, BoundsRect());
  Realign();
}

void TWinControl::FontChanged() {
  TControl::FontChanged();
  if (FHandle) backend::SetWindowFont(FHandle, *Font());
  // Children that do not follow the parent's font ignore this in ParentFontChanged.
  for (TControl* c : FControls)
    c->ParentFontChanged();
}

void TWinControl::ColorChanged() {
  TControl::ColorChanged();
  for (TControl* c : FControls)
    c->ParentColorChanged();
}

void TWinControl::VisibleChanged() {
  // Only a child window is shown or hidden here.
  if (FHandle && FParent) backend::SetWindowVisible(FHandle, ShownOnParent());
}

void TWinControl::EnabledChanged() {
  if (FHandle) backend::SetWindowEnabled(FHandle, Enabled());
  TControl::EnabledChanged();
}

void TWinControl::TextChanged() {
  if (FHandle) backend::SetWindowText(FHandle, Text());
  TControl::TextChanged();
}

void TWinControl::Loaded() {
  TControl::Loaded();
  Realign();
}

void TWinControl::Realign() {
  // FAlignLevel stops re-entry: each child's SetBounds asks this control to realign again through
  // RequestAlign, and that nested call returns at once.
  if (ComponentState().Contains(csLoading) || FAlignLevel > 0) return;
  ++FAlignLevel;
  TRect r = ClientRect();
  AlignControls(r);
  --FAlignLevel;
}

// Top and bottom first, then left and right, then the client: each takes its strip of what is left.
// The strips are summed in 64 bits and the edges kept in the model's range, however many there are.
void TWinControl::AlignControls(TRect& rect) {
  // The strips are taken from the edges in pass order, then in list order within a pass, and rect
  // is left as the uncovered area. With a client area (0,0,300,200), a top child of height 30, a
  // bottom one of 20 and a left one of width 50, the client child gets left 50, top 30, width 250,
  // height 150.
  auto edge = [](int64_t v) { return ClampCoord(v); };
  for (TAlign pass : {alTop, alBottom, alLeft, alRight, alClient}) {
    for (TControl* c : FControls) {
      if (c->Align() != pass || !c->ShownOnParent()) continue;
      switch (pass) {
      case alTop:
        c->SetBounds(rect.Left, rect.Top, rect.Width(), c->Height());
        rect.Top = edge(int64_t{rect.Top} + c->Height());
        break;
      case alBottom:
        c->SetBounds(rect.Left, edge(int64_t{rect.Bottom} - c->Height()), rect.Width(), c->Height());
        rect.Bottom = edge(int64_t{rect.Bottom} - c->Height());
        break;
      case alLeft:
        c->SetBounds(rect.Left, rect.Top, c->Width(), rect.Height());
        rect.Left = edge(int64_t{rect.Left} + c->Width());
        break;
      case alRight:
        c->SetBounds(edge(int64_t{rect.Right} - c->Width()), rect.Top, c->Width(), rect.Height());
        rect.Right = edge(int64_t{rect.Right} - c->Width());
        break;
      default:
        c->SetBounds(rect.Left, rect.Top, rect.Width(), rect.Height());
        break;
      }
    }
  }
}

void TWinControl::KeyDown(int& key, TShiftState shift) {
  OnKeyDown(this, key, shift);
}
void TWinControl::KeyPress(char& key) {
  OnKeyPress(this, key);
}

void TWinControl::PaintBackground(TCanvas* canvas, const TRect& area) {
  // The background is filled solid with the control's current color.
  canvas->Brush()->SetStyle(bsSolid);
  canvas->Brush()->SetColor(EffectiveColor());
  canvas->FillRect(area);
}

bool TWinControl::Intersects(const TControl* c, const TRect& area) {
  // Edges are half-open: bounds ending at x = 100 do not touch an area starting at x = 100.
  TRect b = c->BoundsRect();
  return b.Left < area.Right && area.Left < b.Right && b.Top < area.Bottom && area.Top < b.Bottom;
}

void TWinControl::PaintWindow(TCanvas* canvas, const TRect& area) {
  // Background, then the face, then windowless children in list order so that later ones cover
  // earlier ones; window children paint in their own windows.
  PaintBackground(canvas, area);
  PaintFace(canvas);
  for (TControl* c : FControls) {
    auto* g = dynamic_cast<TGraphicControl*>(c);
    if (g && g->ShownOnParent() && Intersects(g, area)) g->PaintTo(canvas);
  }
}

// ---------------------------------------------------------------------------------------------------------
// TCustomControl

VCL_IMPLEMENT_CLASS(TCustomControl, TWinControl) {}

// Each custom control owns its canvas.
TCustomControl::TCustomControl(TComponent* owner)
    : TWinControl(owner), FCanvas(std::make_unique<TCanvas>()) {}
TCustomControl::~TCustomControl() {
  Destroying();
}
