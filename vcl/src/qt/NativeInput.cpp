/*
 * Drives the Qt widgets behind the model's controls as a user would, by building mouse, key,
 * context-menu and tooltip events and sending them to the widget reached through each control's
 * handle. It also reads back what Qt shows: tooltip text, message box buttons and list rows.
 * Message box keys go through the window system's key entry, so shortcuts and default buttons act
 * as they would for a real keyboard. A pop-up menu runs its own event loop, so AnswerNextPopupMenu
 * queues a check before the menu opens and answers from inside that loop.
 */
#include "NativeInput.h"

#include "qt/QtBackend.h"
#include "qt/WindowImpl.h"

#include <vcl/Windows.h>

#include <QAbstractButton>
#include <QApplication>
#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>
#include <QWindow>

// The window system's key entry (what a keyboard's key goes through, shortcuts included).
QT_BEGIN_NAMESPACE
Q_GUI_EXPORT void qt_handleKeyEvent(QWindow* w, QEvent::Type t, int k, Qt::KeyboardModifiers mods,
                                    const QString& text = QString(), bool autorep = false, ushort count = 1);
QT_END_NAMESPACE

namespace nativeinput {

namespace {

// The window must already have a handle; its Widget is the Qt widget that all events here are sent
// to.
QWidget* WidgetOf(TWinControl* window) {
  return window->Handle()->Widget;
}

Qt::KeyboardModifiers ModifiersOf(TShiftState shift) {
  Qt::KeyboardModifiers mods;
  if (shift.Contains(ssShift)) mods |= Qt::ShiftModifier;
  if (shift.Contains(ssCtrl)) mods |= Qt::ControlModifier;
  if (shift.Contains(ssAlt)) mods |= Qt::AltModifier;
  return mods;
}

// Maps the model's virtual key codes to Qt key codes; any key not listed passes through unchanged.
int QtKeyOf(int key) {
  switch (key) {
  case VK_RETURN:
    return Qt::Key_Return;
  case VK_ESCAPE:
    return Qt::Key_Escape;
  case VK_SPACE:
    return Qt::Key_Space;
  case VK_F4:
    return Qt::Key_F4;
  case VK_APPS:
    return Qt::Key_Menu;
  case VK_UP:
    return Qt::Key_Up;
  case VK_DOWN:
    return Qt::Key_Down;
  case VK_LEFT:
    return Qt::Key_Left;
  case VK_RIGHT:
    return Qt::Key_Right;
  case VK_HOME:
    return Qt::Key_Home;
  case VK_END:
    return Qt::Key_End;
  case VK_PRIOR:
    return Qt::Key_PageUp;
  case VK_NEXT:
    return Qt::Key_PageDown;
  default:
    return key; // letters and digits: the same codes
  }
}

// The buttons held between a Press and its Release.
Qt::MouseButtons gHeld = Qt::NoButton;

QListWidget* ListOf(TCustomListBox* list) {
  return static_cast<QListWidget*>(WidgetOf(list));
}

QMessageBox* MessageBoxUp() {
  return qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
}

} // namespace

// x and y are client coordinates; ClientOrigin shifts them into the widget's frame, so x=5, y=3
// with origin (2,20) gives local (7,23). Only the left button is used, and a move between Press
// and Release carries gHeld, so Qt sees a drag.
void Mouse(TWinControl* window, TMouseAction action, int x, int y) {
  QWidget* w = WidgetOf(window);
  const TPoint origin = window->Handle()->ClientOrigin;
  QPointF local(x + origin.X, y + origin.Y);
  QPointF global = w->mapToGlobal(local.toPoint());
  QEvent::Type type = QEvent::MouseMove;
  Qt::MouseButton button = Qt::NoButton;
  if (action == TMouseAction::Press) {
    type = QEvent::MouseButtonPress;
    button = Qt::LeftButton;
    gHeld = Qt::LeftButton;
  } else if (action == TMouseAction::Release) {
    type = QEvent::MouseButtonRelease;
    button = Qt::LeftButton;
    gHeld = Qt::NoButton;
  }
  QMouseEvent event(type, local, global, button, gHeld, Qt::NoModifier);
  QCoreApplication::sendEvent(w, &event);
}

// A left press and release at the centre of the client area; a 100x40 client is clicked at
// (50,20).
void Click(TWinControl* window) {
  QPoint middle(window->ClientWidth() / 2, window->ClientHeight() / 2);
  Mouse(window, TMouseAction::Press, middle.x(), middle.y());
  Mouse(window, TMouseAction::Release, middle.x(), middle.y());
}

void RightClick(TWinControl* window, int x, int y) {
  QWidget* w = WidgetOf(window);
  const TPoint origin = window->Handle()->ClientOrigin;
  const QPoint inWindow(x + origin.X, y + origin.Y);
  const QPointF global = w->mapToGlobal(inWindow);
  // The window system delivers to the innermost widget under the pointer (a list's viewport).
  QWidget* hit = w->childAt(inWindow);
  // Falls back to the window's own widget when no child lies under the point.
  if (!hit) hit = w;
  // The event positions must be in hit's own coordinates, not the window's.
  const QPointF local = hit->mapFrom(w, inWindow);
  QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::RightButton, Qt::RightButton,
                    Qt::NoModifier);
  QCoreApplication::sendEvent(hit, &press);
  // Then it asks for a context menu, as on a right press under X11.
  QContextMenuEvent request(QContextMenuEvent::Mouse, local.toPoint(), global.toPoint());
  QCoreApplication::sendEvent(hit, &request);
  // The held set is NoButton because the right button is already up at release.
  QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::RightButton, Qt::NoButton,
                      Qt::NoModifier);
  QCoreApplication::sendEvent(hit, &release);
}

// The toolkit's tooltip window, when one is up.
static QLabel* ShownTooltip() {
  for (QWidget* top : QApplication::topLevelWidgets())
    if (top->objectName() == "qtooltip_label" && top->isVisible()) return qobject_cast<QLabel*>(top);
  return nullptr;
}

// Closing any earlier tooltip first means that ShownTooltip afterwards finds only a tip raised by
// this request; the result is empty when none comes up.
String TooltipAt(TWinControl* window, int x, int y) {
  // A tooltip asked away fades out on a timer; close it at once instead.
  if (QLabel* old = ShownTooltip()) old->close();
  QWidget* w = WidgetOf(window);
  const TPoint origin = window->Handle()->ClientOrigin;
  const QPoint inWindow(x + origin.X, y + origin.Y);
  QWidget* under = w->childAt(inWindow);
  if (!under) under = w;
  // The position is relative to the widget under the point, while the global position is taken
  // from the window.
  QHelpEvent request(QEvent::ToolTip, under->mapFrom(w, inWindow), w->mapToGlobal(inWindow));
  QCoreApplication::sendEvent(under, &request);
  QLabel* tip = ShownTooltip();
  return tip ? QStringToUtf8(tip->text()) : String();
}

void PointerLeaves(TWinControl* window) {
  QEvent leave(QEvent::Leave);
  QCoreApplication::sendEvent(WidgetOf(window), &leave);
}

void Key(TWinControl* window, int key, TShiftState shift) {
  QWidget* w = WidgetOf(window);
  int qtKey = QtKeyOf(key);
  QString text =
      key >= '0' && key <= 'Z' && !shift.Contains(ssAlt) ? QString(QChar(key).toLower()) : QString();
  // For keys '0' to 'Z' without Alt, the text is the lower-case character, so 'A' with Shift still
  // sends the text "a". Press and release go straight to the widget, not through the window
  // system's key entry that MessageBoxKey uses.
  QKeyEvent press(QEvent::KeyPress, qtKey, ModifiersOf(shift), text);
  QCoreApplication::sendEvent(w, &press);
  QKeyEvent release(QEvent::KeyRelease, qtKey, ModifiersOf(shift), text);
  QCoreApplication::sendEvent(w, &release);
}

// Asking a widget for winId gives it a native window if it has none yet.
unsigned long NativeWindowId(TWinControl* window) {
  return static_cast<unsigned long>(WidgetOf(window)->winId());
}

// Returns an empty list when the active modal widget is not a message box.
std::vector<String> MessageBoxButtons() {
  std::vector<String> captions;
  if (QMessageBox* box = MessageBoxUp())
    for (QAbstractButton* b : box->buttons())
      captions.push_back(QStringToUtf8(b->text()));
  return captions;
}

bool MessageBoxKey(int key, TShiftState shift) {
  QMessageBox* box = MessageBoxUp();
  // Returns false when no box is up or the box has no platform window to take keys yet.
  if (!box || !box->windowHandle()) return false;
  // A key goes to the active window: the box is, as soon as it is shown.
  QApplication::setActiveWindow(box);
  QWindow* window = box->windowHandle();
  int qtKey = QtKeyOf(key);
  QString text =
      key >= '0' && key <= 'Z' && !shift.Contains(ssAlt) ? QString(QChar(key).toLower()) : QString();
  qt_handleKeyEvent(window, QEvent::KeyPress, qtKey, ModifiersOf(shift), text);
  // A release is sent only if the press left the same box up; when the key closed it, there is
  // nothing left to release on.
  if (MessageBoxUp() == box) qt_handleKeyEvent(window, QEvent::KeyRelease, qtKey, ModifiersOf(shift), text);
  return true;
}

bool MessageBoxCloseRequest() {
  QMessageBox* box = MessageBoxUp();
  if (!box || !box->windowHandle()) return false;
  // What the window manager's close request does: the platform window asks the window to close.
  box->windowHandle()->close();
  return true;
}

bool DismissMessageBox() {
  QMessageBox* box = MessageBoxUp();
  if (!box) return false;
  // Closes the box with result -1 without pressing any of its buttons.
  box->done(-1);
  return true;
}

int NativeRowCount(TCustomListBox* list) {
  return ListOf(list)->count();
}

String NativeRowText(TCustomListBox* list, int row) {
  QListWidgetItem* item = ListOf(list)->item(row);
  // A row that is out of range has no item and gives an empty string.
  return item ? QStringToUtf8(item->text()) : String();
}

int NativeCurrentRow(TCustomListBox* list) {
  // Qt reports -1 when no row is current.
  return ListOf(list)->currentRow();
}

void ChooseNativeRow(TCustomListBox* list, int row) {
  ListOf(list)->setCurrentRow(row);
}

namespace {

// at is in the menu's own coordinates; the global position is derived from it.
void SendMouse(QMenu* menu, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
  QMouseEvent event(type, QPointF(at), QPointF(menu->mapToGlobal(at)), button, held, Qt::NoModifier);
  QCoreApplication::sendEvent(menu, &event);
}

void SendEscape(QMenu* menu) {
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QCoreApplication::sendEvent(menu, &press);
}

// Looks for the menu on each turn of the event loop the menu runs, a bounded number of times: a menu
// that never comes up must not leave a check behind for good.
void WhenMenuIsUp(std::function<void(QMenu*)> act, int turnsLeft) {
  // A zero-delay timer fires on the next turn of whichever event loop is running, which is the
  // menu's own loop once exec has begun.
  QTimer::singleShot(0, QCoreApplication::instance(), [act = std::move(act), turnsLeft]() mutable {
    if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
      act(menu);
    } else if (turnsLeft > 0) {
      // Each miss queues one more look; starting from 1000 turns, that allows at most 1001 looks
      // before the check is dropped.
      WhenMenuIsUp(std::move(act), turnsLeft - 1);
    }
  });
}

} // namespace

// rows holds one entry per action, separators included as "-", so the index that choose returns
// matches actions. An out-of-range index closes the menu with Escape and chooses nothing.
void AnswerNextPopupMenu(std::function<int(const std::vector<TMenuRow>& rows)> choose) {
  WhenMenuIsUp(
      [choose = std::move(choose)](QMenu* menu) {
        const QList<QAction*> actions = menu->actions();
        std::vector<TMenuRow> rows;
        for (QAction* a : actions)
          rows.push_back({a->isSeparator() ? String("-") : QStringToUtf8(a->text()), a->isEnabled(),
                          a->isChecked(), a->menu() != nullptr});
        const int row = choose(rows);
        if (row < 0 || row >= static_cast<int>(actions.size())) {
          SendEscape(menu);
          return;
        }
        const QPoint at = menu->actionGeometry(actions[row]).center();
        // A move comes first so that the action is active under the pointer before the press and
        // release.
        SendMouse(menu, QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton);
        SendMouse(menu, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
        SendMouse(menu, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
        // Triggering an action may close or delete the menu, so the pointer guards the access. A
        // menu that stays visible, as with a disabled item or a submenu, is closed with Escape.
        QPointer<QMenu> still(menu);
        if (still && still->isVisible()) SendEscape(still);
      },
      1000);
}

} // namespace nativeinput
