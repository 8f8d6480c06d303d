/*
 * Writes this workbench's recovery copy and finds copies other workbenches left behind. A copy is
 * a head of four lines (magic, pid, time, file), a blank line, then the form text, in a file named
 * after the writer's pid. Changed stamps the clock, and callers poll MsUntilSettled and
 * WriteIfSettled, so a copy is written only after SettleMs pass with no further change. WriteNow
 * and Remove clear the stamp.
 */
#include "DesignRecovery.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <signal.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

const char* const Magic = "workbench recovery copy";
const char* const Extension = ".recovery";

// Whether the workbench that wrote a copy still runs: a process of that id that is a workbench.
bool WorkbenchRuns(long pid) {
  // Our own pid always counts as running. A zero or negative id never does.
  if (pid <= 0 || pid == getpid()) return pid == getpid();
  // A process that is gone has no comm file, so the stream fails and getline yields false.
  std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
  String name;
  return std::getline(comm, name) && name == "workbench";
}

// "KEY VALUE" on one line of the copy's head.
String HeadValue(const String& line, const String& key) {
  return line.starts_with(key + " ") ? line.substr(key.size() + 1) : String();
}

} // namespace

TRecoveryCopies::TRecoveryCopies(String folder, TClock clock)
    : FFolder(std::move(folder)), FClock(std::move(clock)),
      FOwnPath(IncludeTrailingPathDelimiter(FFolder) + "form-" + std::to_string(getpid()) + Extension) {}

String TRecoveryCopies::DefaultFolder() {
  const char* state = std::getenv("XDG_STATE_HOME");
  const char* home = std::getenv("HOME");
  // An unset or empty XDG_STATE_HOME falls back to HOME/.local/state. With HOME unset too, the
  // path starts at /.local/state.
  String base = state && *state ? String(state) : String(home ? home : "") + "/.local/state";
  return base + "/lumo/workbench/recovery";
}

void TRecoveryCopies::Changed(bool modified) {
  if (!modified) {
    FChangedAt = -1;
    Remove();
    return;
  }
  FChangedAt = FClock();
}

int64_t TRecoveryCopies::MsUntilSettled() const {
  if (FChangedAt < 0) return -1;
  // Example: a change stamped at 10000 ms and read at 10600 gives 900. From 11500 on it stays 0
  // rather than going negative.
  return std::max<int64_t>(0, FChangedAt + SettleMs - FClock());
}

bool TRecoveryCopies::WriteIfSettled(const String& text, const String& fileName) {
  if (MsUntilSettled() != 0) return false;
  WriteNow(text, fileName);
  return true;
}

void TRecoveryCopies::WriteNow(const String& text, const String& fileName) {
  std::error_code ignored;
  fs::create_directories(FFolder, ignored); // a folder that cannot be made fails the write below
  // Replace sets the folder's mode to owner read, write and execute only.
  fs::permissions(FFolder, fs::perms::owner_all, fs::perm_options::replace, ignored);
  // A file name with a line break cannot stand in the head: the form comes back as a new one.
  String file = fileName.find('\n') == String::npos ? fileName : String();
  String data = String(Magic) + "\npid " + std::to_string(getpid()) + "\ntime " +
                std::to_string(static_cast<int64_t>(::time(nullptr))) + "\nfile " + file + "\n\n" + text;
  WriteFileAtomically(FOwnPath, data, "the recovery copy");
  // The copy now holds the latest text, so nothing waits until the next Changed.
  FChangedAt = -1;
}

void TRecoveryCopies::Remove() {
  FChangedAt = -1;
  std::error_code ignored;
  fs::remove(FOwnPath, ignored);
}

std::vector<TRecoveredForm>
TRecoveryCopies::Leftovers(const std::function<void(const String&)>& unreadable) const {
  std::vector<String> paths;
  std::error_code error;
  // An error opening or stepping through the folder ends the listing with what was found so far. A
  // missing folder yields no copies.
  for (fs::directory_iterator it(FFolder, error), end; !error && it != end; it.increment(error))
    if (String path = it->path().string(); path.ends_with(Extension) && path != FOwnPath)
      paths.push_back(path);
  // Sorting by path gives a fixed order among copies of equal time, which the stable sort at the
  // end keeps.
  std::sort(paths.begin(), paths.end());
  std::vector<TRecoveredForm> found;
  for (const String& path : paths) {
    try {
      String data = ReadFormFileText(path);
      std::istringstream in(data);
      String magic, pid, time, file;
      std::getline(in, magic);
      std::getline(in, pid);
      std::getline(in, time);
      std::getline(in, file);
      // Every head line is non-empty ("file " at the least), so the first blank line is the one
      // that ends the head.
      size_t body = data.find("\n\n");
      if (magic != Magic || !pid.starts_with("pid ") || !file.starts_with("file ") || body == String::npos)
        throw EFormFileError(path + ": not a recovery copy of the workbench");
      // A pid that does not parse reads as 0, which counts as not running, so its copy is offered.
      if (WorkbenchRuns(StrToIntDef(HeadValue(pid, "pid"), 0))) continue; // another workbench's own
      found.push_back({path, HeadValue(file, "file"),
                       std::strtoll(HeadValue(time, "time").c_str(), nullptr, 10), data.substr(body + 2)});
    } catch (const std::exception& e) {
      // Both reader errors and a bad head land here: the copy is reported and left on disk.
      unreadable(e.what());
    }
  }
  // Newest first. Equal times keep the path order.
  std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.Time > b.Time; });
  return found;
}

void TRecoveryCopies::Forget(const TRecoveredForm& copy) {
  std::error_code ignored;
  fs::remove(copy.Path, ignored);
}
