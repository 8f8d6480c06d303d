// A library whose static constructor takes its time, as real ones do, told by the environment how:
//   LUMO_TEST_FORK_PIDFILE=FILE  starts a helper process that outlives the load by minutes (holding
//                                whatever its loader had open) and writes its process id to FILE;
//   LUMO_TEST_WAIT_FOR=FILE      waits until FILE exists, aborting after half a minute.
// Without either it does nothing.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <signal.h>
#include <thread>
#include <unistd.h>

namespace {

void StartHelper(const char* pidFile) {
  pid_t helper = fork();
  if (helper != 0) return;
  if (FILE* f = std::fopen(pidFile, "w")) {
    std::fprintf(f, "%d\n", static_cast<int>(getpid()));
    std::fclose(f);
  }
  sleep(120);
  _exit(0);
}

void WaitFor(const char* file) {
  for (int i = 0; i < 3000; ++i) {
    if (access(file, F_OK) == 0) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  std::abort();
}

int Started = [] {
  if (const char* pidFile = std::getenv("LUMO_TEST_FORK_PIDFILE")) StartHelper(pidFile);
  if (const char* file = std::getenv("LUMO_TEST_WAIT_FOR")) WaitFor(file);
  return 1;
}();

} // namespace

extern "C" int TestSlowLibraryValue() {
  return Started;
}
