// The one-shot start of a progress dialog's job (the status dialog's job, the finder dialog's search).
// The dialog arms its timer when it first becomes active and starts the job when the timer ticks, so
// that the dialog is on screen before the job takes over. A question the dialog asks in the meantime
// ("Are you sure you want to abort ...?") runs a modal loop of its own, in which the timer ticks as
// well: the job must not start under the question. The start waits until the question has closed, and
// does not come at all once the answer has ended the dialog.
#pragma once

#include <vcl/ExtCtrls.h>
#include <vcl/Forms.h>

#include <functional>

class TLumoJobStart {
public:
  // The dialog became active: arms `timer`, once per dialog (activation comes again after every
  // message box).
  void Activated(TTimer* timer);
  // `timer` ticked: true when the job is to start now. The timer is disarmed either way; a tick under a
  // question is kept for when the question closes, a tick after the dialog has its result is dropped.
  bool Ticked(const TCustomForm* dialog, TTimer* timer);
  // Runs `question` (a modal message box asked from the dialog) and returns its answer. A start held
  // back meanwhile is armed again on `timer`; if the answer ends the dialog, the tick finds the dialog's
  // result set and does not start the job.
  int Ask(TTimer* timer, const std::function<int()>& question);
  // Whether activation has armed the timer.
  bool Armed() const { return FArmed; }

private:
  bool FArmed = false;
  int FAsking = 0;
  bool FHeldBack = false;
};
