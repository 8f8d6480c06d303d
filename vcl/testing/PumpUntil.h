// Tests that wait for the message loop: timers tick, and invalidated windows repaint once a frame, so
// one ProcessMessages call is not enough to see them.
#pragma once

#include <vcl/Forms.h>

#include <chrono>
#include <functional>
#include <thread>

// Pumps messages until `done` holds; false when `limit` passes first.
inline bool PumpUntil(const std::function<bool()>& done,
                      std::chrono::milliseconds limit = std::chrono::milliseconds(2000)) {
  auto end = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    Application->ProcessMessages();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}
