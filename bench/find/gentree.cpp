// Makes the benchmark tree: `dirs` directories and `files` files under ROOT, the same tree for the same
// seed. Each directory goes under a directory chosen at random among those made before it, which gives
// source-tree-like depth and fan-out; file names mix a few fixed names (README, Makefile) with random
// words and common extensions.
//
//   find_gentree ROOT [dirs] [files] [seed]
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// splitmix64: small, fast, and the same sequence on every platform.
struct TRandom {
  uint64_t State;
  uint64_t Next() {
    uint64_t z = (State += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  size_t Below(size_t n) { return static_cast<size_t>(Next() % n); }
};

std::string Word(TRandom& r) {
  static const char* const syllables[] = {"ka",  "lo",  "mi",  "ne",  "ru",   "sa",  "to",
                                          "vi",  "xe",  "zo",  "bar", "con",  "dat", "fil",
                                          "gen", "lib", "mod", "src", "test", "util"};
  std::string w;
  for (size_t n = 1 + r.Below(3); n > 0; --n)
    w += syllables[r.Below(20)];
  return w;
}

std::string FileName(TRandom& r) {
  static const char* const ext[] = {".c", ".c", ".h", ".h", ".cpp", ".txt", ".o", ".py", ".so", ".md", ""};
  size_t pick = r.Below(100);
  if (pick < 2) return "README";
  if (pick < 3) return "Makefile";
  return Word(r) + ext[r.Below(11)];
}

} // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: find_gentree ROOT [dirs] [files] [seed]\n");
    return 2;
  }
  std::string root = argv[1];
  size_t dirs = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 100000;
  size_t files = argc > 3 ? std::strtoull(argv[3], nullptr, 10) : 300000;
  TRandom r{argc > 4 ? std::strtoull(argv[4], nullptr, 10) : 1};
  if (::mkdir(root.c_str(), 0755) != 0 && errno != EEXIST) {
    std::perror(root.c_str());
    return 1;
  }
  std::vector<std::string> paths{root + "/"};
  paths.reserve(dirs);
  while (paths.size() < dirs) {
    std::string p = paths[r.Below(paths.size())] + Word(r) + std::to_string(paths.size()) + "/";
    if (::mkdir(p.c_str(), 0755) != 0) {
      std::perror(p.c_str());
      return 1;
    }
    paths.push_back(std::move(p));
  }
  for (size_t made = 0; made < files;) {
    std::string p = paths[r.Below(paths.size())] + FileName(r);
    int fd = ::open(p.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0644);
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0) {
      std::perror(p.c_str());
      return 1;
    }
    ::close(fd);
    ++made;
  }
  return 0;
}
