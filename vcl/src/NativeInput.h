// What a user does to a window, delivered to its native window as the window system delivers it, and
// what a native list shows: for tests of the behaviour users see, without naming the toolkit.
#pragma once

#include <vcl/StdCtrls.h>

namespace nativeinput {

enum class TMouseAction { Move, Press, Release };

// The pointer at client point (x, y) of `window`; Press and Release use the left button, and moves
// between them carry it.
void Mouse(TWinControl* window, TMouseAction action, int x, int y);
// A left click in the middle of `window`.
void Click(TWinControl* window);
// The pointer leaves `window`.
void PointerLeaves(TWinControl* window);
// A key pressed and released on `window`: a virtual key (VK_RETURN, VK_ESCAPE) or an upper-case
// letter or digit.
void Key(TWinControl* window, int key, TShiftState shift = {});

// The rows the list box's native list shows, its current row, and choosing a row as a user does.
int NativeRowCount(TCustomListBox* list);
String NativeRowText(TCustomListBox* list, int row);
int NativeCurrentRow(TCustomListBox* list);
void ChooseNativeRow(TCustomListBox* list, int row);

} // namespace nativeinput
