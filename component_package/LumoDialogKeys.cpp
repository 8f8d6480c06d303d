/*
 * Turns a key into a click on the dialog's Ok or Abort speed button, counting only a button that
 * exists, shows and is enabled; a close request takes Escape's path.
 */
#include "LumoDialogKeys.h"

namespace LumoDialogKeys {

static bool Usable(const TSpeedButton* button) {
  return button && button->Visible() && button->Enabled();
}

static bool ClickIfUsable(TSpeedButton* button) {
  if (!Usable(button)) return false;
  button->Click();
  return true;
}

bool Press(int key, TSpeedButton* ok, TSpeedButton* abort) {
  if (key == VK_RETURN) return ClickIfUsable(ok);
  if (key == VK_ESCAPE) return ClickIfUsable(abort) || ClickIfUsable(ok);
  return false;
}

void CloseRequest(TSpeedButton* ok, TSpeedButton* abort) {
  Press(VK_ESCAPE, ok, abort);
}

} // namespace LumoDialogKeys
