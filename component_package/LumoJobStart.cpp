/*
 * Activated turns the timer on only once, and Ticked turns it off and allows the start only when
 * there is no result and no open question. Ask turns the timer back on for a tick that was held
 * back meanwhile.
 */
#include "LumoJobStart.h"

void TLumoJobStart::Activated(TTimer* timer) {
  if (FArmed) return;
  FArmed = true;
  timer->SetEnabled(true);
}

bool TLumoJobStart::Ticked(const TCustomForm* dialog, TTimer* timer) {
  timer->SetEnabled(false);
  if (dialog->ModalResult() != mrNone) return false;
  if (FAsking > 0) {
    FHeldBack = true;
    return false;
  }
  return true;
}

int TLumoJobStart::Ask(TTimer* timer, const std::function<int()>& question) {
  struct TAsking {
    TLumoJobStart& Start;
    TTimer* Timer;
    explicit TAsking(TLumoJobStart& start, TTimer* timer) : Start(start), Timer(timer) { ++Start.FAsking; }
    ~TAsking() {
      // Only the outermost question re-arms, and it does so even when the question throws, since
      // the destructor runs either way.
      if (--Start.FAsking > 0 || !Start.FHeldBack) return;
      Start.FHeldBack = false;
      Timer->SetEnabled(true);
    }
  } asking(*this, timer);
  return question();
}
