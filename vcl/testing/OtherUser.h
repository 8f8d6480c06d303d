// Tests that need a second user: the work runs in a child process that has become the unprivileged user
// `nobody` (and its group), and reports back what it saw. Only root can switch; elsewhere the test skips.
#pragma once

#include <vcl/Classes.h>

#include <grp.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

struct TOtherUser {
  uid_t Uid = 0;
  gid_t Gid = 0;
};

// The user `nobody`, where this process may become it; false (with the reason) where it may not.
inline bool FindOtherUser(TOtherUser& user, String& why) {
  const passwd* pw = ::getpwnam("nobody");
  if (!pw) return why = "there is no user nobody here", false;
  if (::geteuid() != 0) return why = "only root can act as another user", false;
  user = {pw->pw_uid, pw->pw_gid};
  return true;
}

// Runs `work` as `user` in a child process and returns the report it makes ("child failed" when it died).
inline String AsOtherUser(const TOtherUser& user, const std::function<String()>& work) {
  int out[2];
  if (::pipe(out) != 0) return "no pipe";
  pid_t pid = ::fork();
  if (pid < 0) return "no child";
  if (pid == 0) {
    ::close(out[0]);
    bool switched = ::setgroups(0, nullptr) == 0 && ::setgid(user.Gid) == 0 && ::setuid(user.Uid) == 0;
    String report = switched ? work() : String("could not switch user");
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
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? report : String("child failed: ") + report;
}
