/*
 * Shows the splash, builds the main window behind it and busy-waits out the rest of SplashTime;
 * StartUp catches any error and hands it back, and Run raises it only once the message loop has
 * returned.
 */
#include "DemoStartup.h"

#include "PrismelsDemo.h"

namespace DemoStartup {

void WaitSince(DWORD start, DWORD ms) {
  while (static_cast<DWORD>(GetTickCount() - start) < ms) {
  }
}

std::exception_ptr StartUp(const TSplashShown& splashShown) {
  DWORD start = GetTickCount();
  Anvill = new TAnvill(Application);
  std::exception_ptr error;
  try {
    Anvill->Show();
    // Drawn now: nothing handles messages until the message loop, long after.
    Anvill->Update();
    if (splashShown) splashShown(Anvill);
    Application->Initialize();
    Application->CreateForm(PrismelsDemo);
    WaitSince(start, SplashTime);
    Anvill->Hide();
  } catch (...) {
    error = std::current_exception();
  }
  // FreeAndNil also nulls the global, which the tests check after every start-up.
  FreeAndNil(Anvill);
  return error;
}

void Run(const TSplashShown& splashShown, const std::function<void()>& beforeLoop) {
  std::exception_ptr error = StartUp(splashShown);
  if (beforeLoop) beforeLoop();
  Application->Run();
  if (error) std::rethrow_exception(error);
}

} // namespace DemoStartup
