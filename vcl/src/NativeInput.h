// What a user does to a window, delivered to its native window as the window system delivers it, and
// what a native list shows: for tests of the behaviour users see, without naming the toolkit.
#pragma once

#include <vcl/Export.h>

#include <vcl/StdCtrls.h>

#include <functional>
#include <vector>

// Exported beside the public headers: the library's tests reach this seam.
VCL_INTERFACE_BEGIN

namespace nativeinput {

enum class TMouseAction { Move, Press, Release };

// The pointer at client point (x, y) of `window`; Press and Release use the left button, and moves
// between them carry it.
void Mouse(TWinControl* window, TMouseAction action, int x, int y);
// A left click in the middle of `window`.
void Click(TWinControl* window);
// A right click at client point (x, y) of `window`.
void RightClick(TWinControl* window, int x, int y);
// The pointer rests at client point (x, y) of `window` until the window system asks the widget under it
// (a native list's inner area included) for its tooltip: the text that then comes up, empty when none.
// A tooltip up before goes first, so every answer is this request's own.
String TooltipAt(TWinControl* window, int x, int y);
// The pointer leaves `window`.
void PointerLeaves(TWinControl* window);
// A key pressed and released on `window`: a virtual key (VK_RETURN, VK_ESCAPE) or an upper-case
// letter or digit.
void Key(TWinControl* window, int key, TShiftState shift = {});

// The window system's id of the window (on X11 the X window), for tools that act on windows as a window
// manager or a user's desktop does.
unsigned long NativeWindowId(TWinControl* window);

// The modal message box that is up now (MessageDlg), as a user sees and answers it; each returns
// false / nothing when no box is up.
// The captions of its buttons, marked letters included ("&Yes").
std::vector<String> MessageBoxButtons();
// A key pressed and released on the box through the window system, as a keyboard delivers it
// (shortcuts such as Alt+Y included).
bool MessageBoxKey(int key, TShiftState shift = {});
// The window manager's request to close the box.
bool MessageBoxCloseRequest();
// Ends the box without any button: the box a test gives up on.
bool DismissMessageBox();

// The rows the list box's native list shows, its current row, and choosing a row as a user does.
int NativeRowCount(TCustomListBox* list);
String NativeRowText(TCustomListBox* list, int row);
int NativeCurrentRow(TCustomListBox* list);
void ChooseNativeRow(TCustomListBox* list, int row);

// The next pop-up menu to come up, answered as a user does: `choose` gets the rows it shows and returns
// the row to click, -1 to close the menu with Escape. A click that chooses nothing (a disabled row)
// leaves the menu open; Escape then closes it, so no test waits for good.
struct TMenuRow {
  String Caption; // "-" for a separator line
  bool Enabled;
  bool Checked;
  bool SubMenu;
};
void AnswerNextPopupMenu(std::function<int(const std::vector<TMenuRow>& rows)> choose);

} // namespace nativeinput

VCL_INTERFACE_END
