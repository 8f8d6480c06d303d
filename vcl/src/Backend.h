// Private to vcl/src: what the model logic asks of the windowing backend. No toolkit types here;
// the Qt implementation lives in qt/.
#pragma once

#include <vcl/Export.h>

#include <vcl/Controls.h>

#include <vector>

// Exported beside the public headers: the library's tests reach this seam.
VCL_INTERFACE_BEGIN

class TCustomForm;
class TMenuItem;

namespace backend {

// Windows of windowed controls.
TWindowImpl* CreatePlainWindow(TWinControl* control);
void DestroyWindow(TWindowImpl* window);
void SetParentWindow(TWindowImpl* window, TWindowImpl* parent);
// Client-area rectangle of a child window within its parent, or the screen rectangle of a form's
// client area.
void SetWindowGeometry(TWindowImpl* window, const TRect& rect);
void SetWindowVisible(TWindowImpl* window, bool visible);
void SetWindowEnabled(TWindowImpl* window, bool enabled);
void SetWindowText(TWindowImpl* window, const String& text);
void SetWindowFont(TWindowImpl* window, const TFont& font);
void InvalidateWindow(TWindowImpl* window, const TRect* rect);
// Paints `rect` (nullptr: all) of the window before returning.
void RepaintWindow(TWindowImpl* window, const TRect* rect);
void RaiseWindow(TWindowImpl* window);
void LowerWindow(TWindowImpl* window);
void FocusWindow(TWindowImpl* window);
bool WindowFocused(TWindowImpl* window);
bool WindowVisible(TWindowImpl* window);
// A top-level window as an icon (or whatever the window manager makes of minimized windows).
void MinimizeWindow(TWindowImpl* window);
bool WindowMinimized(TWindowImpl* window);
TPoint WindowToScreen(TWindowImpl* window, TPoint p);

// Top-level windows of forms.
void SetFormFrame(TCustomForm* form); // border style, icons, frameless when shaped
bool IsFormActive(TCustomForm* form);
// Deletes the form from the message loop once the events being handled have finished; nothing
// happens when the form is gone by then.
void ReleaseForm(TCustomForm* form);
void ActivateForm(TCustomForm* form);
// A form shown modally: application-modal, kept by the window manager above `opener` (may be nullptr).
// Undone by EndModalWindow once the form is hidden.
void BeginModalWindow(TCustomForm* form, TCustomForm* opener);
void EndModalWindow(TCustomForm* form);
// Waits until a shown form's window is mapped and exposed (on displays that tell).
void WaitForExposed(TCustomForm* form);
TRect ScreenRect();

// The pointer's shape over every window of the application (an override cursor) until crDefault
// gives each window its own again. At most one override is pushed at a time.
void SetScreenCursor(TCursor cursor);

// The message loop.
void ProcessMessages();
void ProcessPaintMessages();
void WaitAndProcessMessages();
void EnsureApplication();

// Menus: shows the visible items under `root` as a native pop-up menu at the screen point and waits
// for the user. Returns the chosen item as the indexes leading to it from `root`, empty when the menu
// was dismissed (the items may change while the menu is open, so no pointer comes back).
std::vector<int> TrackPopupMenu(const TMenuItem& root, TPoint at);

} // namespace backend

VCL_INTERFACE_END
