// The smallest program of the model: an application and one form, shown. With --report it prints
// the milliseconds from process start to the window being on screen, and its resident memory.
#include <vcl/Forms.h>
#include <iterator>
#include <sstream>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Process start time from /proc, in milliseconds since boot, against the monotonic clock.
double MillisecondsSinceProcessStart() {
  std::ifstream stat("/proc/self/stat");
  std::string s((std::istreambuf_iterator<char>(stat)), {});
  size_t close = s.rfind(')');
  std::istringstream rest(s.substr(close + 2));
  std::string field;
  for (int i = 3; i <= 22; ++i)
    rest >> field; // field 22: start time in clock ticks
  double startMs = std::stod(field) * 1000.0 / sysconf(_SC_CLK_TCK);
  timespec now;
  clock_gettime(CLOCK_BOOTTIME, &now);
  return now.tv_sec * 1000.0 + now.tv_nsec / 1e6 - startMs;
}

long ResidentKilobytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  return 0;
}
} // namespace

class TMainForm : public TForm {
public:
  using TForm::TForm;
};

int main(int argc, char** argv) {
  bool report = argc > 1 && std::strcmp(argv[1], "--report") == 0;
  Application->Initialize();
  TMainForm* form = nullptr;
  Application->CreateForm(form);
  form->SetCaption("Empty");
  form->SetBounds(100, 100, 320, 240);
  form->Show();
  form->Update();
  if (report) {
    std::printf("shown_ms %.1f\nrss_kb %ld\n", MillisecondsSinceProcessStart(), ResidentKilobytes());
    return 0;
  }
  Application->Run();
  return 0;
}
