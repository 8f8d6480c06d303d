// Tests that need a second user: the work runs in a child process that has become the unprivileged user
// `nobody` (and its group), and reports back what it saw. Only root can switch; elsewhere the test skips.
#pragma once

#include "ChildProcess.h"

#include <grp.h>
#include <pwd.h>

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

// Runs `work` as `user` in a child process and returns the report it makes.
inline String AsOtherUser(const TOtherUser& user, const std::function<String()>& work) {
  auto become = [&] {
    return ::setgroups(0, nullptr) == 0 && ::setgid(user.Gid) == 0 && ::setuid(user.Uid) == 0;
  };
  return RunInChild(become, work, "could not switch user");
}
