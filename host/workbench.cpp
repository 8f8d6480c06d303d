// workbench: designs forms with the components of the packages it loads. Without a mode it opens its
// main window; --list, --palette-png and --print-menu print or write and exit, for scripts and tests.
#include "CommandLine.h"
#include "WorkbenchWindow.h"

#include <vcl/Forms.h>

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QScreen>
#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iostream>
#include <sstream>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Milliseconds since the kernel started this process (so loading the libraries counts too).
double MillisecondsSinceProcessStart() {
  std::ifstream stat("/proc/self/stat");
  std::string s((std::istreambuf_iterator<char>(stat)), {});
  std::istringstream rest(s.substr(s.rfind(')') + 2));
  std::string field;
  for (int i = 3; i <= 22; ++i)
    rest >> field; // field 22: start time in clock ticks
  double startMs = std::stod(field) * 1000.0 / sysconf(_SC_CLK_TCK);
  timespec now;
  clock_gettime(CLOCK_BOOTTIME, &now);
  return now.tv_sec * 1000.0 + now.tv_nsec / 1e6 - startMs;
}

std::vector<String> Arguments(int argc, char** argv) {
  return std::vector<String>(argv + 1, argv + argc);
}

// One line on standard error: a message quotes settings, paths and libraries' own words, none of which
// may reach the terminal as a control sequence.
void PrintError(const String& message) {
  std::cerr << "workbench: " << Escaped(message, false) << "\n";
}

int Fail(const String& message) {
  PrintError(message);
  return 1;
}

// Places the classes named on the command line in rows, as a person would click them in.
void PlaceAtStart(TWorkbench& workbench, const std::vector<String>& classes) {
  int x = 16, y = 16, rowHeight = 0;
  for (const String& name : classes) {
    const TMetaClass& cls = GetClass(name);
    TComponent* c = workbench.Surface().Place(cls, Point(x, y));
    TRect r = workbench.Surface().ComponentRect(c);
    rowHeight = std::max(rowHeight, r.Height());
    x = r.Right + 16;
    if (x > workbench.Surface().Form()->ClientWidth() - 120) {
      x = 16;
      y += rowHeight + 16;
      rowHeight = 0;
    }
  }
}

// Writes `Component.Property=value` through the inspector, as a person typing it there would.
void SetAtStart(TWorkbench& workbench, const String& assignment) {
  size_t dot = assignment.find('.'), eq = assignment.find('=');
  if (dot == String::npos || eq == String::npos || eq < dot)
    throw EUsageError("--set " + assignment + ": expected COMPONENT.PROPERTY=VALUE");
  String name = assignment.substr(0, dot), path = assignment.substr(dot + 1, eq - dot - 1);
  TComponent* c = SameText(name, workbench.Surface().Form()->Name())
                      ? workbench.Surface().Form()
                      : workbench.Surface().Form()->FindComponent(name);
  if (!c) throw EUsageError("--set " + assignment + ": the form has no component " + name);
  workbench.Surface().Select(c);
  int row = workbench.Inspector().FindRow(path);
  if (row < 0) throw EUsageError("--set " + assignment + ": " + c->ClassName() + " has no property " + path);
  workbench.Inspector().SetValueText(row, assignment.substr(eq + 1));
}

// Chooses the named menu items in order, as a click on each does: for scripts that show a command's
// window (and screenshots of it).
void ChooseAtStart(QWidget& window, const std::vector<String>& names, std::vector<String>& failures) {
  for (const String& name : names) {
    auto* action = window.findChild<QAction*>(QString::fromStdString(name));
    if (!action) {
      failures.push_back("--choose " + name + ": the menu has no item of that name");
      continue;
    }
    QApplication::processEvents();
    action->trigger();
  }
}

// SIGTERM and SIGHUP (a logout) end the session: the handler only writes the signal's number to a pipe,
// and the event loop, reading it, copies the form's unsaved changes and quits.
int EndSignalPipe[2] = {-1, -1};

extern "C" void NoteEndSignal(int signal) {
  int saved = errno;
  unsigned char number = static_cast<unsigned char>(signal);
  [[maybe_unused]] ssize_t written = ::write(EndSignalPipe[1], &number, 1);
  errno = saved;
}

void CatchEndSignals() {
  if (::pipe2(EndSignalPipe, O_CLOEXEC | O_NONBLOCK) != 0) return; // the signals end it as before
  struct sigaction action = {};
  action.sa_handler = NoteEndSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGHUP, &action, nullptr);
}

// Copies the form's changes and quits with the status of a process the signal ended.
void EndOnSignals(QApplication& app, TWorkbench& workbench, QObject* parent) {
  if (EndSignalPipe[0] < 0) return;
  auto* notifier = new QSocketNotifier(EndSignalPipe[0], QSocketNotifier::Read, parent);
  QObject::connect(notifier, &QSocketNotifier::activated, parent, [&app, &workbench] {
    unsigned char number = 0;
    if (::read(EndSignalPipe[0], &number, 1) != 1) return;
    try {
      workbench.WriteRecoveryNow();
    } catch (const std::exception& e) {
      std::cerr << "workbench: " << e.what() << "\n";
    }
    app.exit(128 + number);
  });
}

int RunDesktop(const TWorkbenchOptions& options, int argc, char** argv) {
  CatchEndSignals();
  QApplication app(argc, argv);
  app.setApplicationName("workbench");
  Application->Initialize();
  std::vector<String> failures;
  int status = 0;
  bool shownOnly = options.QuitWhenShown || !options.Screenshot.empty();
  {
    TWorkbench workbench(options.Settings.empty() ? DefaultSettingsPath() : options.Settings,
                         options.ProjectManager);
    // The window comes first: experts loaded at start-up get it as the owner of their windows.
    TWorkbenchWindow window(workbench);
    workbench.SetMainWindowHandle(static_cast<uintptr_t>(window.winId()));
    failures = workbench.LoadStartup(options.Packages, options.Experts);
    workbench.SetUi(&window);
    // A run that only shows the window and ends keeps no copies and asks nothing.
    QTimer recoveryTimer;
    recoveryTimer.setSingleShot(true);
    bool restored = false;
    if (!shownOnly) {
      QElapsedTimer clock;
      clock.start();
      workbench.KeepRecoveryCopies(TRecoveryCopies::DefaultFolder(), [clock] { return clock.elapsed(); });
      QObject::connect(&recoveryTimer, &QTimer::timeout,
                       [&workbench] { workbench.WriteRecoveryIfSettled(); });
      workbench.OnRecoveryDue = [&recoveryTimer](int64_t ms) { recoveryTimer.start(static_cast<int>(ms)); };
      EndOnSignals(app, workbench, &window);
      restored = workbench.OfferRecovery();
    }
    try {
      if (restored && (!options.Open.empty() || !options.Place.empty() || !options.Set.empty()))
        throw EUsageError("The restored form is being designed: --open, --place and --set were left out");
      if (!options.Open.empty()) workbench.Surface().LoadFromFile(options.Open);
      PlaceAtStart(workbench, options.Place);
      for (const String& assignment : options.Set)
        SetAtStart(workbench, assignment);
    } catch (const std::exception& e) {
      failures.push_back(e.what());
    }
    window.show();
    ChooseAtStart(window, options.Choose, failures);
    if (options.QuitWhenShown || !options.Screenshot.empty()) {
      // Shown means mapped and painted once.
      app.processEvents();
      window.repaint();
      app.processEvents();
      if (options.QuitWhenShown) std::cout << "shown_ms " << MillisecondsSinceProcessStart() << "\n";
      if (!options.Screenshot.empty() && !window.grab().save(QString::fromStdString(options.Screenshot)))
        failures.push_back("Cannot write the screenshot \"" + options.Screenshot + "\"");
      for (const String& f : failures)
        PrintError(f);
      status = failures.empty() ? 0 : 1;
    } else {
      for (const String& f : failures)
        window.ShowError(f);
      status = app.exec();
    }
    workbench.SetUi(nullptr);
  }
  return status;
}

} // namespace

int main(int argc, char** argv) {
  PrepareHostEnvironment();
  // A write past the file-size limit fails with its error and is reported, instead of ending the program.
  std::signal(SIGXFSZ, SIG_IGN);
  TWorkbenchOptions options;
  try {
    options = ParseCommandLine(Arguments(argc, argv));
  } catch (const std::exception& e) {
    PrintError(e.what());
    std::cerr << UsageText();
    return 2;
  }
  if (options.Help) {
    std::cout << UsageText() << std::flush;
    return std::cout.good() ? 0 : Fail("cannot write the output");
  }
  if (options.Mode == TWorkbenchMode::Desktop) return RunDesktop(options, argc, argv);
  // The script modes need no display.
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  try {
    QApplication app(argc, argv);
    Application->Initialize();
    RunScriptMode(options, std::cout);
    std::cout.flush();
    return std::cout.good() ? 0 : Fail("cannot write the output");
  } catch (const std::exception& e) {
    return Fail(e.what());
  }
}
