// Windows of windowed controls and forms on Qt widgets; painting of graphic controls on them.
#include "qt/WindowImpl.h"
#include "qt/CanvasImpl.h"
#include "qt/QtBackend.h"
#include "Backend.h"
#include "PaintPacing.h"

#include <vcl/Windows.h>

#include <vcl/Forms.h>
#include <vcl/Hints.h>

#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QCursor>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QTimer>
#include <QMouseEvent>
#include <QPointer>
#include <QPainter>
#include <QScreen>
#include <QToolTip>
#include <QWindow>

#include <chrono>
#include <map>

namespace vclqt {

TShiftState ShiftStateOf(Qt::KeyboardModifiers mods, Qt::MouseButtons buttons) {
  TShiftState s;
  if (mods & Qt::ShiftModifier) s.Include(ssShift);
  if (mods & Qt::AltModifier) s.Include(ssAlt);
  if (mods & Qt::ControlModifier) s.Include(ssCtrl);
  if (buttons & Qt::LeftButton) s.Include(ssLeft);
  if (buttons & Qt::RightButton) s.Include(ssRight);
  if (buttons & Qt::MiddleButton) s.Include(ssMiddle);
  return s;
}

int VirtualKeyOf(int qtKey) {
  switch (qtKey) {
  case Qt::Key_Return:
  case Qt::Key_Enter:
    return VK_RETURN;
  case Qt::Key_Escape:
    return VK_ESCAPE;
  case Qt::Key_Space:
    return VK_SPACE;
  case Qt::Key_F4:
    return VK_F4;
  case Qt::Key_Menu:
    return VK_APPS;
  case Qt::Key_Up:
    return VK_UP;
  case Qt::Key_Down:
    return VK_DOWN;
  case Qt::Key_Left:
    return VK_LEFT;
  case Qt::Key_Right:
    return VK_RIGHT;
  case Qt::Key_Home:
    return VK_HOME;
  case Qt::Key_End:
    return VK_END;
  case Qt::Key_PageUp:
    return VK_PRIOR;
  case Qt::Key_PageDown:
    return VK_NEXT;
  default:
    break;
  }
  if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return qtKey;
  if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return qtKey;
  return qtKey & 0xFFFF;
}

void Guarded(const std::function<void()>& fn) {
  if (Application)
    Application->Guard(fn);
  else
    fn();
}

TWindowImpl* MakeWindow(TWinControl* control, QWidget* widget, bool painted) {
  auto* w = new TWindowImpl;
  w->Control = control;
  w->Widget = widget;
  w->Painted = painted;
  widget->setProperty("vclWindow", QVariant::fromValue(static_cast<void*>(w)));
  return w;
}

QWidget* WidgetOf(TWinControl* control) {
  return control->Handle()->Widget;
}

static TMouseButton ButtonOf(Qt::MouseButton b) {
  return b == Qt::RightButton ? mbRight : b == Qt::MiddleButton ? mbMiddle : mbLeft;
}

// The graphic control under a point of a window's client area, topmost first.
static TControl* ControlAt(TWinControl* parent, QPoint p) {
  for (int i = parent->ControlCount() - 1; i >= 0; --i) {
    TControl* c = parent->Controls(i);
    if (dynamic_cast<TWinControl*>(c) || !c->Visible()) continue;
    if (c->BoundsRect().Contains({p.x(), p.y()})) return c;
  }
  return parent;
}

TVclWidget::TVclWidget(TWinControl* control, QWidget* parent) : QWidget(parent), FControl(control) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  // Moves without a button pressed tell controls that the pointer came or went (flat buttons light up).
  setMouseTracking(true);
  setFocusPolicy(Qt::ClickFocus);
}

static QPoint ClientOriginOf(const TWinControl* control) {
  TPoint o = control->HandleAllocated() ? control->WindowImpl()->ClientOrigin : TPoint{0, 0};
  return {o.X, o.Y};
}

void TVclWidget::paintEvent(QPaintEvent* e) {
  if (!FControl) return;
  QPainter painter(this);
  QRect r = e->rect();
  QPoint origin = ClientOriginOf(FControl);
  if (!origin.isNull()) {
    // The frame's place around the client area, inside the outline, shows the form's colour.
    painter.fillRect(r, QtColor(ColorToRGB(FControl->Color())));
    painter.translate(origin);
    r.translate(-origin);
  }
  TCanvas canvas;
  canvas.Impl()->Begin(&painter);
  TRect area = Rect(r.left(), r.top(), r.right() + 1, r.bottom() + 1);
  Guarded([&] { FControl->PaintWindow(&canvas, area); });
  canvas.Impl()->End();
}

QPoint TVclWidget::ClientPos(const QMouseEvent* e) const {
  return e->position().toPoint() - ClientOriginOf(FControl);
}

// Mouse input goes to the graphic control under the pointer (it has no window of its own); the
// control that saw the press sees the moves and the release.
static TControl* gMouseTarget = nullptr;

// The control the pointer is over, and the window it was found in: a control is told MouseEnter when
// the pointer comes over it and MouseLeave when it goes, and only while it is still in that window.
static TControl* gHoverTarget = nullptr;
static QPointer<TVclWidget> gHoverWindow;

static bool IsIn(TWinControl* window, const TControl* c) {
  return window && (c == window || window->ContainsControl(c));
}

static void SetHoverTarget(TVclWidget* window, TControl* target) {
  if (target == gHoverTarget && window == gHoverWindow) return;
  TControl* old = gHoverTarget;
  TWinControl* oldWindow = gHoverWindow ? gHoverWindow->Control() : nullptr;
  gHoverTarget = target;
  gHoverWindow = window;
  if (old && IsIn(oldWindow, old)) Guarded([&] { old->MouseLeave(); });
  if (target) Guarded([&] { target->MouseEnter(); });
}

static QPoint ClientPointOf(TWinControl* window, TControl* target, QPoint p) {
  return target == window ? p : p - QPoint(target->Left(), target->Top());
}

void TVclWidget::mousePressEvent(QMouseEvent* e) {
  if (!FControl) return;
  TControl* target = ControlAt(FControl, ClientPos(e));
  gMouseTarget = target;
  QPoint p = ClientPointOf(FControl, target, ClientPos(e));
  TShiftState shift = ShiftStateOf(e->modifiers(), e->buttons());
  Guarded([&] { target->MouseDown(ButtonOf(e->button()), shift, p.x(), p.y()); });
}

void TVclWidget::mouseReleaseEvent(QMouseEvent* e) {
  if (!FControl) return;
  TControl* target = gMouseTarget ? gMouseTarget : FControl;
  gMouseTarget = nullptr;
  QPointer<TVclWidget> self(this);
  // The target may have been freed by what the press did; only deliver to a live child.
  if (IsIn(FControl, target)) {
    QPoint p = ClientPointOf(FControl, target, ClientPos(e));
    TShiftState shift = ShiftStateOf(e->modifiers(), e->buttons());
    Guarded([&] { target->MouseUp(ButtonOf(e->button()), shift, p.x(), p.y()); });
  }
  // While a button was held the pointer may have moved elsewhere; a click may have closed the window.
  QPoint pos = ClientPos(e);
  if (self && FControl)
    SetHoverTarget(this, rect().contains(e->position().toPoint()) ? ControlAt(FControl, pos) : nullptr);
}

void TVclWidget::mouseMoveEvent(QMouseEvent* e) {
  if (!FControl) return;
  QPoint pos = ClientPos(e);
  TControl* target = gMouseTarget;
  if (!target) {
    target = ControlAt(FControl, pos);
    QPointer<TVclWidget> self(this);
    SetHoverTarget(this, target);
    if (!self) return; // what the handlers did took the window away
  }
  // The pressed control may have been freed by what the press did.
  if (!IsIn(FControl, target)) return;
  TShiftState shift = ShiftStateOf(e->modifiers(), e->buttons());
  QPoint p = ClientPointOf(FControl, target, pos);
  Guarded([&] { target->MouseMove(shift, p.x(), p.y()); });
}

// The window system asks for a context menu on a right click (a native child without one passes the
// request up here); the control under the pointer decides which menu comes up. The context-menu key is
// taken in keyPressEvent.
void TVclWidget::contextMenuEvent(QContextMenuEvent* e) {
  if (!FControl || e->reason() != QContextMenuEvent::Mouse) return e->ignore();
  TControl* target = ControlAt(FControl, e->pos() - ClientOriginOf(FControl));
  const TPoint at{e->globalPos().x(), e->globalPos().y()};
  bool shown = false;
  Guarded([&] { shown = target->ContextMenuRequested(at); });
  if (!shown) e->ignore();
}

void TVclWidget::leaveEvent(QEvent* e) {
  if (gHoverWindow == this) SetHoverTarget(nullptr, nullptr);
  QWidget::leaveEvent(e);
}

void TVclWidget::mouseDoubleClickEvent(QMouseEvent* e) {
  if (!FControl) return;
  TControl* target = ControlAt(FControl, ClientPos(e));
  Guarded([&] { target->DblClick(); });
}

void TVclWidget::keyPressEvent(QKeyEvent* e) {
  if (!FControl) return;
  int key = VirtualKeyOf(e->key());
  TShiftState shift = ShiftStateOf(e->modifiers(), Qt::NoButton);
  TWinControl* control = FControl;
  Guarded([&] { control->KeyDown(key, shift); });
  if (key == 0) return;
  // The context-menu key asks for the focused control's menu, shown at its middle.
  if (e->key() == Qt::Key_Menu) {
    TPoint at = control->ClientToScreen({control->ClientWidth() / 2, control->ClientHeight() / 2});
    bool shown = false;
    Guarded([&] { shown = control->ContextMenuRequested(at); });
    if (shown) return;
  }
  // Keys a control leaves alone go to its form (Enter presses the default button).
  TWinControl* top = control;
  while (top->Parent())
    top = top->Parent();
  if (top != control) Guarded([&] { top->KeyDown(key, shift); });
  if (key != 0) QWidget::keyPressEvent(e);
}

void TVclWidget::closeEvent(QCloseEvent* e) {
  // The window system never closes a form's window by itself: the form decides.
  e->ignore();
  if (auto* form = dynamic_cast<TCustomForm*>(FControl)) Guarded([&] { form->CloseRequested(); });
}

void TVclWidget::changeEvent(QEvent* e) {
  if (e->type() == QEvent::ActivationChange && FControl && isWindow()) {
    if (auto* form = dynamic_cast<TCustomForm*>(FControl))
      Guarded([&] { isActiveWindow() ? form->Activated() : form->Deactivated(); });
  }
  if (e->type() == QEvent::WindowStateChange && isMinimized() && FControl) RestoreModalForm();
  QWidget::changeEvent(e);
}

// A modal form minimised all the same (window managers minimise on request whatever the window asks
// for) comes back at once: the windows it disables could not bring it back.
void TVclWidget::RestoreModalForm() {
  auto* form = dynamic_cast<TCustomForm*>(FControl);
  if (!form || !form->Modal() || !isWindow()) return;
  QTimer::singleShot(0, this, [this] {
    if (!isMinimized()) return;
    setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
  });
}

// An update request brings a top-level window's picture up to date. Within a frame of the last one it is
// held back and asked again when the frame is over.
bool TVclWidget::event(QEvent* e) {
  if (e->type() == QEvent::WinIdChange && isWindow() && FControl)
    if (auto* form = dynamic_cast<TCustomForm*>(FControl)) SetFormFrameHints(form);
  if (e->type() != QEvent::UpdateRequest || !isWindow()) return QWidget::event(e);
  if (HoldBackPaint()) return true;
  bool handled = QWidget::event(e);
  FLastPaint = paintpacing::Now();
  return handled;
}

// The window system asks for a tooltip once the pointer has rested over a widget for a while (and hides it
// again when the pointer leaves the area it was shown for, or at a key or button press). A native widget
// gets that request on its inner widgets (a list's viewport), so it is taken for the whole application
// before any widget sees it, and the model answers from the window of ours the pointer is in. Widgets
// that are not ours (a message box) keep their own tooltips.
namespace {
class THintFilter : public QObject {
public:
  using QObject::QObject;

protected:
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (e->type() != QEvent::ToolTip || !watched->isWidgetType()) return false;
    auto* widget = static_cast<QWidget*>(watched);
    QWidget* ours = widget;
    while (ours && !ours->property("vclWindow").isValid())
      ours = ours->isWindow() ? nullptr : ours->parentWidget();
    if (!ours) return false;
    auto* window = static_cast<TWindowImpl*>(ours->property("vclWindow").value<void*>());
    if (auto* plain = dynamic_cast<TVclWidget*>(ours); plain && !plain->Control()) return true; // going
    auto* help = static_cast<QHelpEvent*>(e);
    QPoint origin = ClientOriginOf(window->Control);
    QPoint p = widget->mapTo(ours, help->pos()) - origin;
    THintInfo hint;
    Guarded([&] { hint = HintAt(window->Control, {p.x(), p.y()}); });
    if (hint.Text.empty()) {
      QToolTip::hideText();
      return true;
    }
    QRect area(hint.Area.Left, hint.Area.Top, hint.Area.Width(), hint.Area.Height());
    QToolTip::showText(help->globalPos(), Utf8ToQString(hint.Text), ours, area.translated(origin));
    return true;
  }
};
} // namespace

void ShowHints(QApplication* app) {
  app->installEventFilter(new THintFilter(app));
}

bool TVclWidget::HoldBackPaint() {
  if (TPaintNow::Active() || !InPumpStorm() || FLastPaint < 0) return false;
  int64_t left = FrameMilliseconds - (paintpacing::Now() - FLastPaint) / 1000000;
  if (left <= 0) return false;
  if (!FPaintHeldBack) {
    FPaintHeldBack = true;
    QTimer::singleShot(static_cast<int>(left), Qt::PreciseTimer, this, [this] {
      FPaintHeldBack = false;
      QCoreApplication::postEvent(this, new QEvent(QEvent::UpdateRequest), Qt::LowEventPriority);
    });
  }
  return true;
}

// The application's owner window as a window of this process's toolkit: the host's own window when
// the host runs in this process (as a plug-in's host does), else a foreign window for the id.
static QWindow* OwnerWindow() {
  uintptr_t id = Application ? Application->Handle() : 0;
  if (!id) return nullptr;
  for (QWindow* window : QGuiApplication::allWindows())
    if (window->handle() && window->winId() == id) return window;
  static std::map<uintptr_t, QWindow*> foreign; // kept: the toolkit may refer to them until it ends
  QWindow*& window = foreign[id];
  if (!window) window = QWindow::fromWinId(static_cast<WId>(id));
  return window;
}

void KeepAboveOwner(QWidget* top, QWidget* opener) {
  top->winId(); // the native window, for the window manager's hints
  QWindow* window = top->windowHandle();
  if (!window) return;
  QWindow* owner = opener && opener->winId() ? opener->windowHandle() : OwnerWindow();
  if (owner && owner != window) window->setTransientParent(owner);
}

void KeepDialogAboveOwner(QWidget* dialog) {
  if (!Application || !Application->Handle()) return;
  // The active form; when another program's window is active (the box comes from a timer, or the
  // host's window has the focus), the newest visible form, so the box never hides behind one.
  QWidget* opener = nullptr;
  for (TCustomForm* f : Application->Forms()) {
    if (!f->HandleAllocated() || !f->Visible()) continue;
    QWidget* w = f->WindowImpl()->Widget;
    if (w->isActiveWindow()) {
      opener = w;
      break;
    }
    opener = w;
  }
  KeepAboveOwner(dialog, opener);
}

namespace {
bool gInPumpStorm = false;
paintpacing::TClock gPaceClock;
} // namespace

bool InPumpStorm() {
  return gInPumpStorm;
}

TPumpStorm::TPumpStorm() : FOuter(gInPumpStorm) {
  static int64_t lastPump = -1;
  int64_t now = paintpacing::Now();
  gInPumpStorm = lastPump >= 0 && now - lastPump < StormMicroseconds * 1000LL;
  lastPump = now;
}

TPumpStorm::~TPumpStorm() {
  gInPumpStorm = FOuter;
}

void PaintHeldBackWindows() {
  TPaintNow now;
  for (QWidget* w : QApplication::topLevelWidgets()) {
    auto* window = dynamic_cast<TVclWidget*>(w);
    if (!window || !window->PaintHeldBack()) continue;
    QEvent update(QEvent::UpdateRequest);
    QCoreApplication::sendEvent(window, &update);
  }
}

} // namespace vclqt

using namespace vclqt;

void paintpacing::SetClock(TClock clock) {
  gPaceClock = std::move(clock);
}

int64_t paintpacing::Now() {
  if (gPaceClock) return gPaceClock();
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// ---------------------------------------------------------------------------------------------------------
// Painting of graphic controls and custom controls

void TGraphicControl::PaintTo(TCanvas* target) {
  QPainter* painter = target->Impl()->Painter();
  if (!painter) return;
  painter->save();
  painter->translate(Left(), Top());
  painter->setClipRect(0, 0, Width(), Height(), Qt::IntersectClip);
  FCanvas->Impl()->Begin(painter);
  FCanvas->SetFont(Font());
  try {
    Paint();
  } catch (...) {
    FCanvas->Impl()->End();
    painter->restore();
    throw;
  }
  FCanvas->Impl()->End();
  painter->restore();
}

void TCustomControl::PaintFace(TCanvas* canvas) {
  QPainter* painter = canvas->Impl()->Painter();
  if (!painter) return;
  FCanvas->Impl()->Begin(painter);
  FCanvas->SetFont(Font());
  try {
    Paint();
  } catch (...) {
    FCanvas->Impl()->End();
    throw;
  }
  FCanvas->Impl()->End();
}

// ---------------------------------------------------------------------------------------------------------
// The backend operations

// The frame a form's border style and icons give it. A modal form is never minimised: the windows it
// disables could not bring it back.
static vclqt::TFrameHints FrameHintsOf(TCustomForm* form) {
  TBorderIcons icons = form->BorderIcons();
  bool dialog = form->BorderStyle() == bsDialog;
  vclqt::TFrameHints frame;
  frame.Frameless = form->Shaped() || form->BorderStyle() == bsNone;
  frame.Sizeable =
      !form->Shaped() && (form->BorderStyle() == bsSizeable || form->BorderStyle() == bsSizeToolWin);
  frame.Close = !frame.Frameless && icons.Contains(biSystemMenu);
  frame.Minimize = !frame.Frameless && !dialog && !form->Modal() && icons.Contains(biMinimize);
  frame.Maximize = !frame.Frameless && !dialog && icons.Contains(biMaximize);
  return frame;
}

// Qt's own hints stay on a frameless window a user may still minimise from a task bar.
void vclqt::SetFormFrameHints(TCustomForm* form) {
  vclqt::TFrameHints frame = FrameHintsOf(form);
  if (!frame.Frameless || form->Modal()) vclqt::SetFrameHints(form->WindowImpl()->Widget, frame);
}

namespace backend {

void EnsureApplication() {
  vclqt::EnsureApplication();
}

TWindowImpl* CreatePlainWindow(TWinControl* control) {
  vclqt::EnsureApplication();
  QWidget* parent = control->Parent() ? control->Parent()->Handle()->Widget : nullptr;
  auto* widget = new TVclWidget(control, parent);
  return MakeWindow(control, widget, true);
}

void DestroyWindow(TWindowImpl* window) {
  if (!window) return;
  QWidget* widget = window->Widget;
  if (auto* w = dynamic_cast<TVclWidget*>(widget)) w->Detach();
  widget->setProperty("vclWindow", QVariant());
  // Child controls destroy their windows before their parent does. While the parent is being freed,
  // its window goes next and takes the children's widgets with it in one pass; taking each child's
  // widget out of the window first walks the window's focus chain once per child, which makes freeing
  // a form of many controls quadratic.
  TWinControl* parent = window->Control->Parent();
  bool goesWithParent = parent && parent->ComponentState().Contains(csDestroying) &&
                        parent->HandleAllocated() && !widget->isWindow() &&
                        parent->WindowImpl()->Widget->isAncestorOf(widget);
  if (!goesWithParent) {
    widget->hide();
    widget->setParent(nullptr);
    // Each widget made without an event loop running keeps a request to be polished in the queue, and
    // a widget going with such a request searches the whole queue for it: the requests are answered
    // first, in one pass (they only polish), so a window's many children go each without a search.
    if (!widget->children().isEmpty()) QCoreApplication::sendPostedEvents(nullptr, QEvent::PolishRequest);
    delete widget;
  }
  if (window->Region) DeleteObject(window->Region);
  delete window;
}

void SetParentWindow(TWindowImpl* window, TWindowImpl* parent) {
  if (window->Widget->parentWidget() != parent->Widget) window->Widget->setParent(parent->Widget);
}

void SetWindowGeometry(TWindowImpl* window, const TRect& r) {
  TWinControl* parent = window->Control->Parent();
  QPoint origin = parent && !window->Widget->isWindow() ? ClientOriginOf(parent) : QPoint();
  window->Widget->setGeometry(r.Left + origin.x(), r.Top + origin.y(), r.Width(), r.Height());
}

void SetWindowVisible(TWindowImpl* window, bool visible) {
  window->Widget->setVisible(visible);
}
void SetWindowEnabled(TWindowImpl* window, bool enabled) {
  window->Widget->setEnabled(enabled);
}

void SetWindowText(TWindowImpl* window, const String& text) {
  if (window->Widget->isWindow()) window->Widget->setWindowTitle(Utf8ToQString(text));
}

void SetWindowFont(TWindowImpl* window, const TFont& font) {
  TCanvas measure;
  window->Widget->setFont(measure.Impl()->Font(font));
}

void InvalidateWindow(TWindowImpl* window, const TRect* r) {
  const TPoint o = window->ClientOrigin;
  if (r)
    window->Widget->update(r->Left + o.X, r->Top + o.Y, r->Width(), r->Height());
  else
    window->Widget->update();
}

void RepaintWindow(TWindowImpl* window, const TRect* r) {
  if (!window->Widget->isVisible()) return;
  TPaintNow now;
  const TPoint o = window->ClientOrigin;
  if (r)
    window->Widget->repaint(r->Left + o.X, r->Top + o.Y, r->Width(), r->Height());
  else
    window->Widget->repaint();
}

// The headless platform has no stacking order to change (and says so on every call).
static bool Headless() {
  return QGuiApplication::platformName() == "offscreen";
}

void RaiseWindow(TWindowImpl* window) {
  if (!window->Widget->isWindow() || !Headless()) window->Widget->raise();
}
void LowerWindow(TWindowImpl* window) {
  window->Widget->lower();
}
void FocusWindow(TWindowImpl* window) {
  window->Widget->setFocus();
}
bool WindowFocused(TWindowImpl* window) {
  return window->Widget->hasFocus();
}
bool WindowVisible(TWindowImpl* window) {
  return window->Widget->isVisible();
}

void MinimizeWindow(TWindowImpl* window) {
  window->Widget->showMinimized();
}

bool WindowMinimized(TWindowImpl* window) {
  return window->Widget->isMinimized();
}

TPoint WindowToScreen(TWindowImpl* window, TPoint p) {
  QPoint q = window->Widget->mapToGlobal(QPoint(p.X + window->ClientOrigin.X, p.Y + window->ClientOrigin.Y));
  return {q.x(), q.y()};
}

// A shaped form's window is its outer rectangle and the client area stands at the frame offset inside
// it; any other form's window is its client area. Child windows follow their client area.
static void PlaceClientArea(TCustomForm* form) {
  TWindowImpl* window = form->WindowImpl();
  TPoint origin = form->Shaped() ? form->FrameOffset() : TPoint{0, 0};
  if (origin == window->ClientOrigin) return;
  window->ClientOrigin = origin;
  for (int i = 0; i < form->ControlCount(); ++i)
    if (auto* child = dynamic_cast<TWinControl*>(form->Controls(i)); child && child->HandleAllocated())
      SetWindowGeometry(child->WindowImpl(), child->BoundsRect());
  window->Widget->update();
}

void SetFormFrame(TCustomForm* form) {
  QWidget* w = form->Handle()->Widget;
  bool visible = w->isVisible();
  // A modal form is a dialog to the window system: only a dialog's window names the window it belongs to
  // (its transient parent), which the window manager keeps it above. So is every form of an application
  // that belongs to a host's window.
  bool owned = Application && Application->Handle() != 0;
  Qt::WindowFlags flags = form->Modal() || owned ? Qt::Dialog : Qt::Window;
  vclqt::TFrameHints frame = FrameHintsOf(form);
  if (frame.Frameless) {
    flags |= Qt::FramelessWindowHint;
  } else {
    flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (frame.Close) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (frame.Minimize) flags |= Qt::WindowMinimizeButtonHint;
    if (frame.Maximize) flags |= Qt::WindowMaximizeButtonHint;
    if (form->BorderStyle() == bsToolWindow || form->BorderStyle() == bsSizeToolWin) flags |= Qt::Tool;
  }
  if (form->FormStyle() == fsStayOnTop) flags |= Qt::WindowStaysOnTopHint;
  if (w->windowFlags() != flags) {
    w->setWindowFlags(flags);
    if (visible) w->show();
  }
  // Qt writes its hints again whenever the flags change.
  SetFormFrameHints(form);
  PlaceClientArea(form);
  bool fixed = form->BorderStyle() != bsSizeable && form->BorderStyle() != bsSizeToolWin;
  if (form->Shaped())
    w->setFixedSize(form->Width(), form->Height());
  else if (fixed)
    w->setFixedSize(form->ClientWidth(), form->ClientHeight());
  else {
    w->setMinimumSize(0, 0);
    w->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  }
  w->setWindowTitle(Utf8ToQString(form->Caption()));
  if (owned && !form->Modal()) vclqt::KeepAboveOwner(w, nullptr);
}

void ReleaseForm(TCustomForm* form) {
  // Posted to the form's own window: freeing the form some other way destroys the window, and with
  // it the call still waiting.
  QMetaObject::invokeMethod(
      form->Handle()->Widget, [form] { delete form; }, Qt::QueuedConnection);
}

bool IsFormActive(TCustomForm* form) {
  return form->HandleAllocated() && form->WindowImpl()->Widget->isActiveWindow();
}

void ActivateForm(TCustomForm* form) {
  QWidget* w = form->Handle()->Widget;
  RaiseWindow(form->Handle());
  w->activateWindow();
  // Without a window manager (a bare X server, the offscreen platform) nothing tells the form it
  // became active: tell it, so activation handlers run as they would on a desktop.
  if (!w->isActiveWindow()) QApplication::setActiveWindow(w);
}

void BeginModalWindow(TCustomForm* form, TCustomForm* opener) {
  QWidget* w = form->Handle()->Widget;
  SetFormFrame(form);
  w->setWindowModality(Qt::ApplicationModal);
  w->winId(); // the native window, for the window manager's hints
  QWindow* window = w->windowHandle();
  QWidget* parent = opener && opener->HandleAllocated() ? opener->WindowImpl()->Widget : nullptr;
  if (window && parent && parent->winId())
    window->setTransientParent(parent->windowHandle());
  else
    vclqt::KeepAboveOwner(w, nullptr);
}

void EndModalWindow(TCustomForm* form) {
  if (!form->HandleAllocated()) return;
  QWidget* w = form->WindowImpl()->Widget;
  w->setWindowModality(Qt::NonModal);
  if (QWindow* window = w->windowHandle()) window->setTransientParent(nullptr);
  SetFormFrame(form);
}

// Sleeps until the window system sends something rather than polling, so a window is painted the moment
// it is exposed; a timer wakes the wait at its bound.
void WaitForExposed(TCustomForm* form) {
  constexpr int BoundMs = 2000;
  QWidget* w = form->Handle()->Widget;
  QWindow* win = w->windowHandle();
  if (!win) return;
  QElapsedTimer t;
  t.start();
  QTimer bound;
  bound.setSingleShot(true);
  bound.start(BoundMs);
  while (!win->isExposed() && t.elapsed() < BoundMs)
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
  QCoreApplication::sendPostedEvents();
}

TRect ScreenRect() {
  vclqt::EnsureApplication();
  QScreen* s = QGuiApplication::primaryScreen();
  if (!s) return Rect(0, 0, 1024, 768);
  QRect g = s->geometry();
  return Rect(g.left(), g.top(), g.right() + 1, g.bottom() + 1);
}

void ProcessMessages() {
  // Before the first window or timer there is nothing that could be pending; a program without
  // windows (a console tool pumping in a long loop) must not start the windowing system here.
  if (!QCoreApplication::instance()) return;
  vclqt::TPumpStorm storm;
  QCoreApplication::sendPostedEvents();
  // After a pause nothing waits for the next frame.
  if (!vclqt::InPumpStorm()) vclqt::PaintHeldBackWindows();
  QCoreApplication::processEvents(QEventLoop::AllEvents);
}

namespace {
Qt::CursorShape ShapeOf(TCursor cursor) {
  switch (cursor) {
  case crHourGlass:
    return Qt::WaitCursor;
  case crIBeam:
    return Qt::IBeamCursor;
  case crDrag:
    return Qt::DragMoveCursor;
  case crNoDrop:
    return Qt::ForbiddenCursor;
  case crHandPoint:
    return Qt::PointingHandCursor;
  default:
    return Qt::ArrowCursor;
  }
}
// Whether this module pushed an override cursor: Qt keeps a stack, and a host's own overrides
// (the workbench's) must never be popped by ours.
bool gCursorPushed = false;
} // namespace

void SetScreenCursor(TCursor cursor) {
  if (cursor == crDefault) {
    if (gCursorPushed && QGuiApplication::instance()) QGuiApplication::restoreOverrideCursor();
    gCursorPushed = false;
    return;
  }
  vclqt::EnsureApplication();
  if (gCursorPushed)
    QGuiApplication::changeOverrideCursor(QCursor(ShapeOf(cursor)));
  else
    QGuiApplication::setOverrideCursor(QCursor(ShapeOf(cursor)));
  gCursorPushed = true;
}

void ProcessPaintMessages() {
  if (!QCoreApplication::instance()) return;
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void WaitAndProcessMessages() {
  vclqt::EnsureApplication();
  QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

} // namespace backend

// ---------------------------------------------------------------------------------------------------------
// Window shapes

HRGN GetWindowRgnHandle(HWND window) {
  return window ? window->Region : nullptr;
}

int SetWindowRgn(HWND window, HRGN region, int redraw) {
  if (!window) return 0;
  if (window->Region && window->Region != region) DeleteObject(window->Region);
  window->Region = region;
  QWidget* w = window->Widget;
  if (auto* form = dynamic_cast<TCustomForm*>(window->Control)) form->SetShaped(region != nullptr);
  if (!region) {
    w->clearMask();
  } else {
    QPolygon polygon;
    for (const TPoint& p : RegionPoints(region))
      polygon << QPoint(p.X, p.Y);
    Qt::FillRule rule = RegionFillMode(region) == WINDING ? Qt::WindingFill : Qt::OddEvenFill;
    w->setMask(QRegion(polygon, rule));
  }
  if (redraw) w->update();
  return 1;
}
