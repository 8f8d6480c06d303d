// lumofind: finds the directories that hold the given files, like find(1) but directory by directory.
//
//   lumofind [--most-likely DIR]... [--path DIR]... [--traverse-most-likely] [--traverse-paths]
//            [--files-to-match N] [--max-matches N] [--events]
//            [--dialog [--abort-button] [--confirm-abort] [--wait]] [--] NAME...
//
// Prints every matching directory on its own line, ending in "/", in the order found; with --events every
// event instead, "EventName<TAB>argument...". With --dialog the search runs inside the finder's progress
// dialog, which needs a display. Exit status: 0 when the search ran to its end (or to --max-matches), 1
// when it was aborted (the dialog's Abort button, SIGINT, SIGTERM), 2 on bad usage.
#include "LumoFind.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr const char* kUsage =
    "usage: lumofind [--most-likely DIR]... [--path DIR]... [--traverse-most-likely] [--traverse-paths] "
    "[--files-to-match N] [--max-matches N] [--events] [--dialog [--abort-button] [--confirm-abort] "
    "[--wait]] "
    "NAME...";

struct TOptions {
  std::vector<String> MostLikely, Paths, Names;
  bool TraverseMostLikely = false, TraversePaths = false, Events = false;
  bool Dialog = false, AbortButton = false, ConfirmAbort = false, Wait = false;
  int FilesToMatch = 0, MaxMatches = 0;
};

struct TUsageError {
  String Message;
};
struct THelp {};

int Count(const char* option, const char* text) {
  int value = StrToIntDef(text, -1);
  if (value < 0 || Trim(text) != text)
    throw TUsageError{String(option) + " needs a whole number of 0 or more, not '" + text + "'"};
  return value;
}

TOptions Parse(int argc, char** argv) {
  TOptions o;
  bool names = false;
  for (int i = 1; i < argc; ++i) {
    std::string_view a = argv[i];
    auto value = [&]() -> const char* {
      if (i + 1 >= argc) throw TUsageError{String(a) + " needs a value"};
      return argv[++i];
    };
    if (names || a.empty() || a[0] != '-' || a == "-")
      o.Names.push_back(argv[i]);
    else if (a == "--")
      names = true;
    else if (a == "--help")
      throw THelp{};
    else if (a == "--most-likely")
      o.MostLikely.push_back(value());
    else if (a == "--path")
      o.Paths.push_back(value());
    else if (a == "--traverse-most-likely")
      o.TraverseMostLikely = true;
    else if (a == "--traverse-paths")
      o.TraversePaths = true;
    else if (a == "--files-to-match")
      o.FilesToMatch = Count("--files-to-match", value());
    else if (a == "--max-matches")
      o.MaxMatches = Count("--max-matches", value());
    else if (a == "--events")
      o.Events = true;
    else if (a == "--dialog")
      o.Dialog = true;
    else if (a == "--abort-button")
      o.AbortButton = true;
    else if (a == "--confirm-abort")
      o.ConfirmAbort = true;
    else if (a == "--wait")
      o.Wait = true;
    else
      throw TUsageError{"unknown option '" + String(a) + "'"};
  }
  if (!o.Dialog && (o.AbortButton || o.ConfirmAbort || o.Wait))
    throw TUsageError{"--abort-button, --confirm-abort and --wait need --dialog"};
  if (o.MostLikely.empty() && o.Paths.empty())
    throw TUsageError{"no directory to search: give --path or --most-likely"};
  if (o.Names.empty()) throw TUsageError{"no NAME to look for"};
  return o;
}

// Output goes through one large buffer, unlocked (one thread): a walk may report hundreds of thousands
// of lines.
void Line(std::initializer_list<std::string_view> fields) {
  bool first = true;
  for (std::string_view f : fields) {
    if (!first) fputc_unlocked('\t', stdout);
    fwrite_unlocked(f.data(), 1, f.size(), stdout);
    first = false;
  }
  fputc_unlocked('\n', stdout);
}

volatile std::sig_atomic_t gInterrupted = 0;
TLumoFind* gFinder = nullptr;

void OnSignal(int) {
  gInterrupted = 1;
}

// The finder's message pump: a pending interrupt aborts the search, then the dialog's messages (none
// without --dialog, and then the call costs nothing).
void PumpMessages() {
  if (gInterrupted && gFinder) gFinder->Abort();
  Application->ProcessMessages();
}

// The search polls for an interrupt in its pump; before it starts and while the dialog waits for Ok
// nothing does, so a timer closes the dialog then.
std::unique_ptr<TTimer> WatchInterrupts(TLumoFind& finder) {
  auto timer = std::make_unique<TTimer>(nullptr);
  timer->SetInterval(100);
  timer->SetOnTimer([&finder](TObject*) {
    if (!gInterrupted) return;
    finder.Abort();
    if (finder.Dialog()) finder.Dialog()->EndSearchModal();
  });
  return timer;
}

void CatchInterrupts() {
  struct sigaction sa {};
  sa.sa_handler = OnSignal;
  sigemptyset(&sa.sa_mask);
  sigaction(SIGINT, &sa, nullptr);
  sigaction(SIGTERM, &sa, nullptr);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGTERM);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
}

void ReportEvents(TLumoFind& finder) {
  auto notify = [](const char* name) { return TNotifyEvent([name](TObject*) { Line({name}); }); };
  finder.OnExecute = notify("OnExecute");
  TNotifyEvent describe = finder.OnEnd;
  finder.OnEnd = [describe](TObject* sender) {
    Line({"OnEnd"});
    if (describe) describe(sender);
  };
  finder.OnAbort = notify("OnAbort");
  finder.BeforeMostLikely = notify("BeforeMostLikely");
  finder.AfterMostLikely = notify("AfterMostLikely");
  finder.BeforePaths = notify("BeforePaths");
  finder.AfterPaths = notify("AfterPaths");
  finder.OnChangeDirectory = [](TObject*, const String& d) { Line({"OnChangeDirectory", d}); };
  finder.OnFoundMatch = [](TObject*, int n, const String& d) { Line({"OnFoundMatch", IntToStr(n), d}); };
}

String Joined(const std::vector<String>& names) {
  String text;
  for (const String& name : names)
    text += (text.empty() ? "" : ", ") + name;
  return text;
}

void DescribeSearch(TLumoFind& finder, const TOptions& o) {
  finder.SetDialogCaption("lumofind");
  finder.SetStartDescription("Looking for " + Joined(o.Names));
  // Shown once the search has ended: set when it ends, with the count of the run.
  finder.OnEnd = [&finder](TObject*) {
    int found = finder.FoundList()->Count();
    finder.SetEndDescription(IntToStr(found) + (found == 1 ? " directory" : " directories") + " found" +
                             (finder.Aborted() ? " before the search was aborted." : "."));
  };
}

bool HasDisplay() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
    const char* value = std::getenv(name);
    if (value && *value) return true;
  }
  return false;
}

// Properties in their declaration order, lists through their setters, as a form would set them: a
// FileNames shorter than --files-to-match lowers it.
void Configure(TLumoFind& finder, const TOptions& o) {
  finder.SetFilesToMatch(o.FilesToMatch);
  finder.SetMaxNumberOfMatches(o.MaxMatches);
  finder.SetTraverseMostLikely(o.TraverseMostLikely);
  finder.SetTraversePaths(o.TraversePaths);
  TStringList list;
  list.Assign(o.Paths);
  finder.SetPaths(&list);
  list.Assign(o.Names);
  finder.SetFileNames(&list);
  list.Assign(o.MostLikely);
  finder.SetMostLikely(&list);
  finder.SetWaitWhenFinished(o.Wait);
  finder.SetAbortButton(o.AbortButton);
  finder.SetConfirmAbort(o.ConfirmAbort);
  finder.SetShowDialog(o.Dialog);
  if (o.Dialog) DescribeSearch(finder, o);
  if (o.Events)
    ReportEvents(finder);
  else
    finder.OnFoundMatch = [](TObject*, int, const String& d) { Line({d}); };
}

} // namespace

int main(int argc, char** argv) {
  TOptions options;
  try {
    options = Parse(argc, argv);
  } catch (const THelp&) {
    std::printf("%s\n", kUsage);
    return 0;
  } catch (const TUsageError& e) {
    std::fprintf(stderr, "lumofind: %s (try --help)\n", e.Message.c_str());
    return 2;
  }
  if (options.Dialog && !HasDisplay()) {
    std::fprintf(stderr,
                 "lumofind: --dialog needs a display, and neither DISPLAY nor WAYLAND_DISPLAY is set\n");
    return 2;
  }
  static char buffer[1 << 16];
  std::setvbuf(stdout, buffer, _IOFBF, sizeof buffer);

  TLumoFind finder(nullptr);
  Configure(finder, options);
  gFinder = &finder;
  LumoFind::ProcessMessagesHook = PumpMessages;
  CatchInterrupts();
  std::unique_ptr<TTimer> watch;
  if (options.Dialog) watch = WatchInterrupts(finder);
  bool completed = finder.Execute();
  gFinder = nullptr;
  std::fflush(stdout);
  return completed ? 0 : 1;
}
