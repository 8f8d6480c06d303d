// Tests that mount file systems: the work runs in a child process with a mount namespace of its own, so
// that whatever it mounts vanishes with it and the machine's mounts are never touched.
#pragma once

#include "ChildProcess.h"

#include <sched.h>
#include <sys/mount.h>

// Runs `work` in a child process whose mounts are private and returns the report it makes; when the child
// cannot have private mounts (no privilege here), the report is `unavailable` and `work` does not run.
inline String InPrivateMounts(const std::function<String()>& work, const String& unavailable) {
  auto isolate = [] {
    return ::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
  };
  return RunInChild(isolate, work, unavailable);
}
