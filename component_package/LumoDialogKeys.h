// The keyboard of the job dialogs (the status dialog, the finder's dialog). Their Ok and Abort buttons
// are speed buttons, which never take the focus, so keys reach the dialog itself; these routines turn
// them into the same clicks the mouse makes. A running job still ends only through Abort: a key or a
// close request while Abort is hidden does nothing.
#pragma once

#include <vcl/Buttons.h>

namespace LumoDialogKeys {

// Escape clicks Abort while it shows, and Ok once the job is done and Ok alone is left; Return clicks
// Ok once it shows. True when the key clicked a button.
bool Press(int key, TSpeedButton* ok, TSpeedButton* abort);
// The window manager's close request (close box, Alt+F4) clicks what Escape clicks.
void CloseRequest(TSpeedButton* ok, TSpeedButton* abort);

} // namespace LumoDialogKeys
