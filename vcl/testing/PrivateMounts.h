// Tests that mount file systems: the work runs in a child process with a mount namespace of its own, so
// that whatever it mounts vanishes with it and the machine's mounts are never touched.
#pragma once

#include <vcl/Classes.h>

#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

// Runs `work` in a child process whose mounts are private and returns the report it makes; when the child
// cannot have private mounts (no privilege here), the report is `unavailable` and `work` does not run.
inline String InPrivateMounts(const std::function<String()>& work, const String& unavailable) {
  int out[2];
  if (::pipe(out) != 0) return unavailable;
  pid_t pid = ::fork();
  if (pid < 0) {
    ::close(out[0]);
    ::close(out[1]);
    return unavailable;
  }
  if (pid == 0) {
    ::close(out[0]);
    bool isolated =
        ::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
    String report = isolated ? work() : unavailable;
    ssize_t n = ::write(out[1], report.data(), report.size());
    ::_exit(n == static_cast<ssize_t>(report.size()) ? 0 : 1);
  }
  ::close(out[1]);
  String report;
  char buf[4096];
  for (ssize_t n; (n = ::read(out[0], buf, sizeof buf)) > 0;)
    report.append(buf, static_cast<size_t>(n));
  ::close(out[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  return report;
}
