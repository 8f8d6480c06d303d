// prismdemo: shows the anvil splash while it builds its main window, then one button per shape of
// splash/about dialog.
//
//   prismdemo              the program
//   prismdemo --tour DIR   walks through the program without a person, screenshots into DIR
//   prismdemo --bench      prints when the splash and the main window are on screen (microseconds
//                          of the real-time clock, then the process's processor time so far) and
//                          closes the main window a second later
#include "DemoStartup.h"
#include "DemoTour.h"
#include "PrismelsDemo.h"
#include "ProgramIcon.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <optional>

namespace {

struct TOptions {
  std::optional<String> TourDirectory;
  bool Bench = false;
};

bool ParseOptions(int argc, char** argv, TOptions& options) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--tour") == 0 && i + 1 < argc)
      options.TourDirectory = argv[++i];
    else if (std::strcmp(argv[i], "--bench") == 0)
      options.Bench = true;
    else
      return false;
  }
  return true;
}

void LoadProgramIcon() {
  Application->Icon()->LoadFromBytes(TBytes(ProgramIconData, ProgramIconData + ProgramIconSize));
}

long long Microseconds(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return static_cast<long long>(t.tv_sec) * 1000000 + t.tv_nsec / 1000;
}

void Stamp(const char* what) {
  std::printf("%s %lld %lld\n", what, Microseconds(CLOCK_REALTIME), Microseconds(CLOCK_PROCESS_CPUTIME_ID));
  std::fflush(stdout);
}

// --bench: stamps the main window once it is on screen and closes it a second later.
std::unique_ptr<TTimer> BenchTimer() {
  auto timer = std::make_unique<TTimer>(nullptr);
  timer->SetInterval(1);
  timer->SetOnTimer([t = timer.get()](TObject*) {
    if (t->Interval() == 1) {
      PrismelsDemo->Update();
      Stamp("main-on-screen");
      t->SetInterval(1000);
    } else {
      PrismelsDemo->Close();
    }
  });
  return timer;
}

int RunProgram(const TOptions& options) {
  std::unique_ptr<TDemoTour> tour;
  if (options.TourDirectory) {
    if (TDemoTour::MakeDirectory(*options.TourDirectory))
      std::printf("prismdemo: made the folder %s for the screenshots\n", options.TourDirectory->c_str());
    tour = std::make_unique<TDemoTour>(*options.TourDirectory);
  }
  std::unique_ptr<TTimer> benchTimer;
  DemoStartup::Run(
      [&](TAnvill* splash) {
        if (options.Bench) Stamp("splash-on-screen");
        // Needed by the first dialog only: loaded once the splash is up, so it does not delay it.
        LoadProgramIcon();
        if (tour) tour->SplashShown(splash);
      },
      [&] {
        if (tour) tour->Start(PrismelsDemo);
        if (options.Bench) benchTimer = BenchTimer();
      });
  if (!tour) return 0;
  for (const String& failure : tour->Failures())
    std::fprintf(stderr, "prismdemo: tour: %s\n", failure.c_str());
  return tour->Completed() ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
  TOptions options;
  if (!ParseOptions(argc, argv, options)) {
    std::fprintf(stderr, "usage: %s [--tour DIRECTORY] [--bench]\n", argv[0]);
    return 2;
  }
  try {
    return RunProgram(options);
  } catch (const std::exception& e) {
    // What the start-up raised, reported once the message loop has ended.
    std::fprintf(stderr, "prismdemo: %s\n", e.what());
    return 1;
  }
}
