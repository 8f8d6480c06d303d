// Timers on Qt timers: they tick only while the message loop runs.
#include <vcl/ExtCtrls.h>

#include "qt/QtBackend.h"
#include "qt/WindowImpl.h"

#include <QTimer>

class TTimerImpl {
public:
  explicit TTimerImpl(TTimer* owner) {
    vclqt::EnsureApplication();
    // Ticks are routed through Guarded to Tick.
    FTimer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&FTimer, &QTimer::timeout, [owner] { vclqt::Guarded([owner] { owner->Tick(); }); });
  }
  // Made only when the timer first has to run.
  QTimer FTimer;
};

VCL_IMPLEMENT_COMPONENT(TTimer, TComponent) {
  P.Boolean("Enabled", &TTimer::Enabled, &TTimer::SetEnabled).Default(true);
  P.Integer("Interval", &TTimer::Interval, &TTimer::SetInterval).Default(1000);
  P.Event("OnTimer", &TTimer::OnTimer);
}

TTimer::TTimer(TComponent* owner) : TComponent(owner) {}

TTimer::~TTimer() {
  // Resetting FImpl destroys the QTimer, which stops it, so no tick arrives once the timer is
  // being destroyed.
  Destroying();
  FImpl.reset();
}

void TTimer::SetEnabled(bool v) {
  // Setting the same value again leaves a running count undisturbed.
  if (v == FEnabled) return;
  FEnabled = v;
  UpdateTimer();
}

void TTimer::SetInterval(int v) {
  if (v == FInterval) return;
  FInterval = v;
  UpdateTimer();
}

void TTimer::SetOnTimer(TNotifyEvent e) {
  OnTimer = std::move(e);
  // The timer runs only with a handler, so assigning or clearing one can start or stop it.
  UpdateTimer();
}

void TTimer::Loaded() {
  TComponent::Loaded();
  // UpdateTimer refuses while loading; once properties are read, this starts the timer.
  UpdateTimer();
}

void TTimer::UpdateTimer() {
  bool run = FEnabled && FInterval > 0 && OnTimer && !ComponentState().Contains(csLoading) &&
             !ComponentState().Contains(csDesigning);
  if (!run) {
    if (FImpl) FImpl->FTimer.stop();
    return;
  }
  // Created lazily, so a timer that never runs makes no QTimer.
  if (!FImpl) FImpl = std::make_unique<TTimerImpl>(this);
  // Restarting counts the interval afresh, as re-enabling a timer does.
  FImpl->FTimer.start(FInterval);
}

void TTimer::Tick() {
  // Rechecked at each tick; a disabled timer fires nothing.
  if (FEnabled && FInterval > 0) OnTimer(this);
}
