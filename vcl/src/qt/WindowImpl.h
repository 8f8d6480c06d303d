// Private to vcl/src: the backend record behind a TWinControl's HWND.
#pragma once

#include <vcl/Controls.h>
#include <vcl/Windows.h>

#include "qt/GraphicsQt.h"

#include <QWidget>

class TCustomForm;

// Every windowed control maps onto one QWidget. Plain windows are a TVclWidget that paints
// through the control's PaintWindow; controls that map onto a native widget (push button, list
// widget, ...) create that widget in their CreateWindowHandle and hand it to MakeWindow.
struct TWindowImpl {
  TWinControl* Control = nullptr;
  QWidget* Widget = nullptr;
  // Whether Widget paints through PaintWindow (then graphic children are drawn on it).
  bool Painted = true;
  // The window's shape, owned by the window once set.
  HRGN Region = nullptr;
  // Where the client area starts within Widget: a shaped form's widget is its whole window, the frame's
  // place included, and its client area stands at the frame offset inside it.
  TPoint ClientOrigin{0, 0};
};

namespace vclqt {

// A program that pumps messages thousands of times a second (a search showing every directory it
// enters) would spend most of its time drawing pictures nobody can see. While the pumps come that fast,
// an invalidated window repaints once a frame. A pump after a pause paints everything pending, so that
// "show the new text, pump once, then work for long" shows the text; and repaints asked for at once
// (Refresh, Update) are never held back.
constexpr int FrameMilliseconds = 16;
// Pumps closer together than this are a storm.
constexpr int StormMicroseconds = 200;

// Whether the pump running now came within StormMicroseconds of the one before.
bool InPumpStorm();
// Marks one pump (ProcessMessages) for as long as it runs.
class TPumpStorm {
public:
  TPumpStorm();
  ~TPumpStorm();
  TPumpStorm(const TPumpStorm&) = delete;
  TPumpStorm& operator=(const TPumpStorm&) = delete;

private:
  bool FOuter;
};

// While one lives, every repaint goes through at once.
class TPaintNow {
public:
  TPaintNow() { ++Depth; }
  ~TPaintNow() { --Depth; }
  TPaintNow(const TPaintNow&) = delete;
  TPaintNow& operator=(const TPaintNow&) = delete;
  static bool Active() { return Depth > 0; }

private:
  static inline thread_local int Depth = 0;
};

// Paints what every window holds back now, as a screen capture needs.
void PaintHeldBackWindows();

// The QWidget that carries a TWinControl's client area and paints it through the model.
class TVclWidget : public QWidget {
public:
  TVclWidget(TWinControl* control, QWidget* parent);
  TWinControl* Control() const { return FControl; }
  void Detach() { FControl = nullptr; }
  // A window holding back a repaint until its next frame.
  bool PaintHeldBack() const { return FPaintHeldBack; }

protected:
  void paintEvent(QPaintEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void contextMenuEvent(QContextMenuEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  void leaveEvent(QEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void changeEvent(QEvent* e) override;
  bool event(QEvent* e) override;

private:
  bool HoldBackPaint();
  void RestoreModalForm();
  // A pointer position as a point of the control's client area.
  QPoint ClientPos(const QMouseEvent* e) const;
  TWinControl* FControl;
  int64_t FLastPaint = -1; // when the window last brought its picture up to date (paint pacing clock)
  bool FPaintHeldBack = false;
};

// What a form's frame offers: the decorations and what the window manager may do with the window.
struct TFrameHints {
  bool Frameless = false, Sizeable = false, Close = false, Minimize = false, Maximize = false;
};
// Asks the window manager for exactly that frame (an X window's Motif hints); nothing on other platforms
// or before the window is made.
void SetFrameHints(QWidget* window, const TFrameHints& frame);
// The frame hints of a form's window, as its border style and icons and its modality say.
void SetFormFrameHints(TCustomForm* form);

// Paints the part `area` (widget coordinates) of `widget` and of the child widgets it shows, the
// area's top-left corner at `target`, without a recursion per sibling.
void RenderWidgetTree(QWidget* widget, QPainter* painter, QPoint target, const QRect& area);
// Registers `widget` as the window of `control` (TWinControl::CreateWindowHandle uses it).
TWindowImpl* MakeWindow(TWinControl* control, QWidget* widget, bool painted);
// The QWidget of a control's window, creating the window when it has none.
QWidget* WidgetOf(TWinControl* control);
// Runs a handler and hands any exception to the application (exceptions never enter Qt's loop).
void Guarded(const std::function<void()>& fn);
// Qt modifiers and buttons as the model's shift state.
TShiftState ShiftStateOf(Qt::KeyboardModifiers mods, Qt::MouseButtons buttons);
// Model key code of a Qt key (VK_RETURN, VK_ESCAPE, letters and digits as their ASCII codes).
int VirtualKeyOf(int qtKey);

} // namespace vclqt
