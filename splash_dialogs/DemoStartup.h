// The demo program's start-up: the splash stays on screen while the main window is built, then the
// message loop runs until the main window is closed.
#pragma once

#include "Anvill.h"

#include <vcl/Windows.h>

#include <exception>
#include <functional>

namespace DemoStartup {

// How long the splash stays, counted from the first tick reading: the time spent building the splash
// and the main window is part of it, not added to it.
constexpr DWORD SplashTime = 2048;

// Reads the tick count until `ms` have passed since `start`. The difference is taken in 32 bits, so
// the counter passing 2^31 or wrapping to 0 meanwhile changes nothing. No messages are handled.
void WaitSince(DWORD start, DWORD ms);

// Told once the splash is on screen, before anything else is built.
using TSplashShown = std::function<void(TAnvill* splash)>;

// Everything before the message loop: the start time, the splash shown, the application initialised,
// the main window created, the rest of the splash time waited out, the splash hidden and freed. The
// splash is freed whatever happens once it exists; an error after that is returned rather than
// raised, so that the message loop still runs.
std::exception_ptr StartUp(const TSplashShown& splashShown = nullptr);

// The program: StartUp, then the message loop; an error of the start-up is raised once the loop
// has returned (at once when there is no main window). `beforeLoop` runs just before the loop.
void Run(const TSplashShown& splashShown = nullptr, const std::function<void()>& beforeLoop = nullptr);

} // namespace DemoStartup
