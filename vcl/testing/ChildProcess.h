// Work a test runs in a child process of its own (mounts it makes, a user it becomes), which reports back
// what it saw.
#pragma once

#include <vcl/Classes.h>

#include <sys/wait.h>
#include <unistd.h>

#include <functional>

// Runs `work` in a child process once `prepare` has succeeded there and returns the report it makes:
// `unavailable` when `prepare` fails (`work` does not run then), and the report behind "child failed: "
// when the child does not end well.
inline String RunInChild(const std::function<bool()>& prepare, const std::function<String()>& work,
                         const String& unavailable) {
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
    String report = prepare() ? work() : unavailable;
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
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? report : "child failed: " + report;
}
