// lumofind: finds the directories that hold the given files, like find(1) but directory by directory.
//
//   lumofind [--most-likely DIR]... [--path DIR]... [--traverse-most-likely] [--traverse-paths]
//            [--files-to-match N] [--max-matches N] [--events | -0] [--quiet]
//            [--dialog [--abort-button] [--confirm-abort] [--wait]] [--] NAME...
//
// Prints every matching directory on its own line, ending in "/", in the order found; with --events every
// event instead, "EventName<TAB>argument...". One line is one entry whatever the names hold: control
// characters, backslash and bytes that are not UTF-8 are written as escapes. -0 writes the directories
// as they are, each ended by a NUL, for scripts. With --dialog the search runs inside the finder's
// progress dialog, which needs a display. A directory that cannot be read is skipped and named on
// standard error (escaped alike), unless --quiet. Exit status: 0 when the search ran to its end (or to
// --max-matches) and read every directory it had to (or --quiet), 1 when it was aborted (the dialog's
// Abort button, SIGINT, SIGTERM), a directory could not be read or the output could not be written, 2 on
// bad usage. A second interrupt ends the program at once.
#include "LumoFind.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <unistd.h>
#include <vector>

namespace {

constexpr const char* kUsage =
    "usage: lumofind [--most-likely DIR]... [--path DIR]... [--traverse-most-likely] [--traverse-paths] "
    "[--files-to-match N] [--max-matches N] [--events | -0] [--quiet] [--dialog [--abort-button] "
    "[--confirm-abort] "
    "[--wait]] "
    "NAME...";

constexpr const char* kHelp =
    "Finds the directories that hold the NAMEs (wildcards * and ?), the --most-likely ones first.\n"
    "\n"
    "Output: each matching directory once, in the order found, ending in '/', one per line. So that one\n"
    "line is one directory whatever its name holds, a backslash is written as \\\\, a newline, tab and\n"
    "carriage return as \\n, \\t and \\r, and every other control character (C1 ones included) and\n"
    "every byte that is not part of valid UTF-8 as \\xHH. --events writes every event instead, one per\n"
    "line, its fields separated by tabs and escaped alike. -0, --null writes the directories as they\n"
    "are, each followed by a NUL byte instead of a newline (for xargs -0).\n"
    "\n"
    "A directory that cannot be read (no permission, an I/O error) is skipped and named on standard\n"
    "error with the reason, escaped alike; -q, --quiet skips such directories without a word.\n"
    "\n"
    "Exit status: 0 the search ran to its end (or to --max-matches) and read every directory it had\n"
    "to (or --quiet); 1 it was aborted (Abort button, Ctrl+C, SIGTERM), a directory could not be read\n"
    "or the output could not be written; 2 bad usage. A second Ctrl+C ends the program at once.";

struct TOptions {
  std::vector<String> MostLikely, Paths, Names;
  bool TraverseMostLikely = false, TraversePaths = false, Events = false, Null = false, Quiet = false;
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

// An empty text names no directory; searched, it would look in the working directory and print an empty
// line as a match.
String Directory(const char* option, const char* text) {
  if (!*text) throw TUsageError{String(option) + " needs a directory, not an empty text"};
  return text;
}

String Name(const char* text) {
  if (!*text) throw TUsageError{"a NAME to look for may not be empty"};
  return text;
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
      o.Names.push_back(Name(argv[i]));
    else if (a == "--")
      names = true;
    else if (a == "--help")
      throw THelp{};
    else if (a == "--most-likely")
      o.MostLikely.push_back(Directory("--most-likely", value()));
    else if (a == "--path")
      o.Paths.push_back(Directory("--path", value()));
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
    else if (a == "-0" || a == "--null")
      o.Null = true;
    else if (a == "-q" || a == "--quiet")
      o.Quiet = true;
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
  if (o.Events && o.Null)
    throw TUsageError{"--events and -0 do not go together: events are written as lines"};
  if (!o.Dialog && (o.AbortButton || o.ConfirmAbort || o.Wait))
    throw TUsageError{"--abort-button, --confirm-abort and --wait need --dialog"};
  if (o.MostLikely.empty() && o.Paths.empty())
    throw TUsageError{"no directory to search: give --path or --most-likely"};
  if (o.Names.empty()) throw TUsageError{"no NAME to look for"};
  return o;
}

// Output goes through one large buffer, unlocked (one thread): a walk may report hundreds of thousands
// of lines.

// One field of a line, escaped so that no name can end a line, forge a field or reach the terminal as
// a control sequence. The buffer is kept from line to line, so a long walk allocates once.
void PutEscaped(std::string_view s) {
  static String escaped;
  escaped.clear();
  AppendEscaped(escaped, s);
  fwrite_unlocked(escaped.data(), 1, escaped.size(), stdout);
}

void Line(std::initializer_list<std::string_view> fields) {
  bool first = true;
  for (std::string_view f : fields) {
    if (!first) fputc_unlocked('\t', stdout);
    PutEscaped(f);
    first = false;
  }
  fputc_unlocked('\n', stdout);
}

// -0: the directory as it is, ended by a NUL (no name can hold one).
void Raw(std::string_view text) {
  fwrite_unlocked(text.data(), 1, text.size(), stdout);
  fputc_unlocked('\0', stdout);
}

// A directory the search had to read and could not: named on standard error, and the run failed.
bool gUnreadDirectory = false;

void ReportUnreadDirectory(const String& directory, int error) {
  gUnreadDirectory = true;
  String line = "lumofind: ";
  AppendEscaped(line, directory);
  line += String(": ") + std::strerror(error) + "\n";
  std::fputs(line.c_str(), stderr);
}

volatile std::sig_atomic_t gInterrupted = 0;
TLumoFind* gFinder = nullptr;
bool gSearchEnded = false;
int gWriteError = 0;

// The first interrupt asks the search to stop, which it notices at its next directory; a second one
// ends the program at once, the way the signal does by default.
void OnSignal(int signal) {
  if (gInterrupted) {
    std::signal(signal, SIG_DFL);
    std::raise(signal);
    return;
  }
  gInterrupted = 1;
  static const char message[] = "lumofind: interrupted, stopping (interrupt again to end at once)\n";
  ssize_t ignored = ::write(2, message, sizeof message - 1);
  (void)ignored;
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
    // A search that has run to its end stays completed: the interrupt only closes the dialog.
    if (!gSearchEnded) finder.Abort();
    if (finder.Dialog()) finder.Dialog()->EndSearchModal();
  });
  return timer;
}

void CatchInterrupts() {
  struct sigaction sa {};
  sa.sa_handler = OnSignal;
  // A write blocked on a full pipe goes on after the first interrupt instead of failing.
  sa.sa_flags = SA_RESTART;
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

// Output that cannot be written (a full disk, a closed pipe) ends the search: its results would be lost.
bool OutputFailed(TLumoFind& finder) {
  if (!ferror_unlocked(stdout)) return false;
  if (!gWriteError) gWriteError = errno ? errno : EIO;
  finder.Abort();
  return true;
}

// What a user's program does to stay responsive: an interrupt or a failed write is noticed as the search
// enters each directory, not only once a directory's whole subtree is done. The results are flushed as
// the search ends, so that they show while the dialog waits for Ok.
void WatchEachDirectory(TLumoFind& finder) {
  TChangeDirectoryEvent report = finder.OnChangeDirectory;
  finder.OnChangeDirectory = [&finder, report](TObject* sender, const String& directory) {
    if (report) report(sender, directory);
    if (gInterrupted || OutputFailed(finder)) finder.Abort();
  };
  TNotifyEvent end = finder.OnEnd;
  finder.OnEnd = [&finder, end](TObject* sender) {
    if (end) end(sender);
    gSearchEnded = true;
    std::fflush(stdout);
    OutputFailed(finder);
  };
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
  else if (o.Null)
    finder.OnFoundMatch = [](TObject*, int, const String& d) { Raw(d); };
  else
    finder.OnFoundMatch = [](TObject*, int, const String& d) { Line({d}); };
  if (!o.Quiet)
    finder.OnDirectoryError = [](TObject*, const String& d, int error) { ReportUnreadDirectory(d, error); };
  WatchEachDirectory(finder);
}

// Lines still in the buffer are written only now: a failure here is as real as any before. Says so.
bool OutputWritten() {
  if (std::fflush(stdout) != 0 && !gWriteError) gWriteError = errno ? errno : EIO;
  if (!gWriteError && !std::ferror(stdout)) return true;
  std::fprintf(stderr, "lumofind: cannot write the output: %s\n",
               std::strerror(gWriteError ? gWriteError : EIO));
  return false;
}

} // namespace

int main(int argc, char** argv) {
  // A write past the file-size limit fails with its error and is reported, instead of ending the program.
  std::signal(SIGXFSZ, SIG_IGN);
  TOptions options;
  try {
    options = Parse(argc, argv);
  } catch (const THelp&) {
    std::printf("%s\n\n%s\n", kUsage, kHelp);
    return OutputWritten() ? 0 : 1;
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
  return OutputWritten() && completed && !gUnreadDirectory ? 0 : 1;
}
