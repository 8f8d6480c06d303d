// Private to vcl/src: the backend record behind a TWinControl's HWND.
#pragma once

#include <vcl/Controls.h>
#include <vcl/Windows.h>

#include "qt/GraphicsQt.h"

#include <QWidget>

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
};

namespace vclqt {

// The QWidget that carries a TWinControl's client area and paints it through the model.
class TVclWidget : public QWidget {
public:
  TVclWidget(TWinControl* control, QWidget* parent);
  TWinControl* Control() const { return FControl; }
  void Detach() { FControl = nullptr; }

protected:
  void paintEvent(QPaintEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  void leaveEvent(QEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void changeEvent(QEvent* e) override;
  bool event(QEvent* e) override;

private:
  TWinControl* FControl;
};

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
