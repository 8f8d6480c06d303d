#include "NativeInput.h"

#include "qt/QtBackend.h"
#include "qt/WindowImpl.h"

#include <vcl/Windows.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QListWidget>
#include <QMouseEvent>

namespace nativeinput {

namespace {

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
  default:
    return key; // letters and digits: the same codes
  }
}

// The buttons held between a Press and its Release.
Qt::MouseButtons gHeld = Qt::NoButton;

QListWidget* ListOf(TCustomListBox* list) {
  return static_cast<QListWidget*>(WidgetOf(list));
}

} // namespace

void Mouse(TWinControl* window, TMouseAction action, int x, int y) {
  QWidget* w = WidgetOf(window);
  QPointF local(x, y);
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

void Click(TWinControl* window) {
  QRect r = WidgetOf(window)->rect();
  Mouse(window, TMouseAction::Press, r.center().x(), r.center().y());
  Mouse(window, TMouseAction::Release, r.center().x(), r.center().y());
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
  QKeyEvent press(QEvent::KeyPress, qtKey, ModifiersOf(shift), text);
  QCoreApplication::sendEvent(w, &press);
  QKeyEvent release(QEvent::KeyRelease, qtKey, ModifiersOf(shift), text);
  QCoreApplication::sendEvent(w, &release);
}

int NativeRowCount(TCustomListBox* list) {
  return ListOf(list)->count();
}

String NativeRowText(TCustomListBox* list, int row) {
  QListWidgetItem* item = ListOf(list)->item(row);
  return item ? QStringToUtf8(item->text()) : String();
}

int NativeCurrentRow(TCustomListBox* list) {
  return ListOf(list)->currentRow();
}

void ChooseNativeRow(TCustomListBox* list, int row) {
  ListOf(list)->setCurrentRow(row);
}

} // namespace nativeinput
