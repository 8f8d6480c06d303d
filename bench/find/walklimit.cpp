// The practical limit for lumofind: the least a single thread can do to visit every directory of a tree
// and test every name in it. getdents64 into a reused buffer, entry kinds from d_type, no stat, no
// events, no strings beyond the one path. Hidden directories are skipped, as lumofind's walk skips them.
//
//   find_walklimit [--openat] ROOT NAME
//
// By default each directory is opened by its full path, read whole and closed before the walk goes
// deeper (what lumofind does: no descriptor per level). --openat keeps each level's descriptor open and
// opens children relative to it, the fastest a walk can open a directory.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <vector>

namespace {

struct TDirent64 {
  uint64_t Ino;
  int64_t Off;
  unsigned short RecLen;
  unsigned char Type;
  char Name[1];
};

struct TBuffer {
  size_t Capacity = 4096, Used = 0;
  std::unique_ptr<char[]> Data{new char[Capacity]};
  void Reserve(size_t free) {
    if (Used + free <= Capacity) return;
    size_t cap = std::max(Capacity * 2, Used + free);
    std::unique_ptr<char[]> grown(new char[cap]);
    std::memcpy(grown.get(), Data.get(), Used);
    Data = std::move(grown);
    Capacity = cap;
  }
};

std::vector<std::unique_ptr<TBuffer>> gLevels;
const char* gName;
size_t gNameLength;
bool gOpenAt = false;
std::string gPath;
size_t gMatches = 0;

bool ReadAll(int fd, TBuffer& b) {
  b.Used = 0;
  for (;;) {
    b.Reserve(4096);
    long n = ::syscall(SYS_getdents64, fd, b.Data.get() + b.Used, b.Capacity - b.Used);
    if (n < 0) return false;
    if (n == 0) return true;
    b.Used += static_cast<size_t>(n);
  }
}

bool IsDir(int fd, const TDirent64* d) {
  if (d->Type != DT_UNKNOWN) return d->Type == DT_DIR;
  struct stat st;
  return ::fstatat(fd, d->Name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode);
}

void Walk(int fd, size_t depth) {
  if (gLevels.size() <= depth) gLevels.push_back(std::make_unique<TBuffer>());
  TBuffer& b = *gLevels[depth];
  bool ok = ReadAll(fd, b);
  if (!gOpenAt) ::close(fd);
  if (!ok) return;
  bool matched = false;
  for (size_t pos = 0; pos < b.Used;) {
    const auto* d = reinterpret_cast<const TDirent64*>(b.Data.get() + pos);
    pos += d->RecLen;
    if (!matched && std::strlen(d->Name) == gNameLength && std::memcmp(d->Name, gName, gNameLength) == 0) {
      matched = true;
      ++gMatches;
      std::fwrite(gPath.data(), 1, gPath.size(), stdout);
      std::fputc('\n', stdout);
    }
  }
  for (size_t pos = 0; pos < b.Used;) {
    const auto* d = reinterpret_cast<const TDirent64*>(b.Data.get() + pos);
    pos += d->RecLen;
    if (d->Name[0] == '.' || !IsDir(fd, d)) continue;
    size_t old = gPath.size();
    gPath.append(d->Name).push_back('/');
    int child = gOpenAt ? ::openat(fd, d->Name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC)
                        : ::open(gPath.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (child >= 0) Walk(child, depth + 1);
    gPath.resize(old);
  }
  if (gOpenAt) ::close(fd);
}

} // namespace

int main(int argc, char** argv) {
  int arg = 1;
  if (arg < argc && std::strcmp(argv[arg], "--openat") == 0) gOpenAt = true, ++arg;
  if (argc - arg != 2) {
    std::fprintf(stderr, "usage: find_walklimit [--openat] ROOT NAME\n");
    return 2;
  }
  static char out[1 << 16];
  std::setvbuf(stdout, out, _IOFBF, sizeof out);
  gPath = argv[arg];
  if (gPath.empty() || gPath.back() != '/') gPath += '/';
  gName = argv[arg + 1];
  gNameLength = std::strlen(gName);
  int fd = ::open(gPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    std::perror(gPath.c_str());
    return 1;
  }
  Walk(fd, 0);
  return 0;
}
