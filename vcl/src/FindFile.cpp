// FindFirst/FindNext/FindClose and the pieces they are made of: file-name masks, whole-directory
// listings read straight from getdents64, and the case-folding test of a directory.
#include <vcl/SysUtils.h>

#include <vcl/Windows.h>

#include "FindFileSeam.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstddef>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <mutex>
#include <poll.h>
#include <pthread.h>
#include <sstream>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// ---------------------------------------------------------------------------------------------------------
// Helpers

char FoldChar(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

bool SameName(std::string_view a, std::string_view b, bool ignoreCase) {
  if (a.size() != b.size()) return false;
  if (!ignoreCase) return std::memcmp(a.data(), b.data(), a.size()) == 0;
  for (size_t i = 0; i < a.size(); ++i)
    if (FoldChar(a[i]) != FoldChar(b[i])) return false;
  return true;
}

bool IsDotOrDotDot(std::string_view name) {
  return name == "." || name == "..";
}

int HiddenAttr(std::string_view name) {
  return !name.empty() && name[0] == '.' && !IsDotOrDotDot(name) ? faHidden : 0;
}

int AttrOfMode(mode_t mode) {
  if (S_ISDIR(mode)) return faDirectory;
  if (S_ISLNK(mode)) return faSymLink;
  if (S_ISREG(mode)) return 0;
  return faSysFile;
}

int AttrOfDirentType(unsigned char type) {
  switch (type) {
  case DT_DIR:
    return faDirectory;
  case DT_LNK:
    return faSymLink;
  case DT_REG:
    return 0;
  default:
    return faSysFile;
  }
}

// The permission bits that apply to this process for an entry of `st`: the owner's, the group's or the
// others'. Root passes every search and write test on directories and files it can reach.
struct TCredentials {
  uid_t Uid = ::geteuid();
  std::vector<gid_t> Groups = LoadGroups();
  static std::vector<gid_t> LoadGroups() {
    std::vector<gid_t> g(static_cast<size_t>(std::max(0, ::getgroups(0, nullptr))) + 1);
    int n = ::getgroups(static_cast<int>(g.size() - 1), g.data());
    g.resize(n < 0 ? 0 : static_cast<size_t>(n));
    g.push_back(::getegid());
    return g;
  }
  bool Allows(const struct stat& st, mode_t userBit, mode_t groupBit, mode_t otherBit) const {
    if (Uid == 0) return true;
    if (st.st_uid == Uid) return (st.st_mode & userBit) != 0;
    if (std::find(Groups.begin(), Groups.end(), st.st_gid) != Groups.end())
      return (st.st_mode & groupBit) != 0;
    return (st.st_mode & otherBit) != 0;
  }
};

const TCredentials& Credentials() {
  static const TCredentials credentials;
  return credentials;
}

int FullAttr(const struct stat& st, std::string_view name) {
  int attr = AttrOfMode(st.st_mode) | HiddenAttr(name);
  if (!S_ISLNK(st.st_mode) && !Credentials().Allows(st, S_IWUSR, S_IWGRP, S_IWOTH)) attr |= faReadOnly;
  return attr;
}

// Opens `path` as open(2) would, also when it is longer than PATH_MAX: then the leading parts are walked
// piece by piece, each piece resolved as the kernel resolves any path.
int OpenPath(const char* path, size_t length, int flags) {
  int fd = ::open(path, flags);
  if (fd >= 0 || errno != ENAMETOOLONG) return fd;
  std::string_view p(path, length);
  int dir = AT_FDCWD;
  size_t pos = 0;
  if (!p.empty() && p[0] == '/') {
    dir = ::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC);
    pos = 1;
  }
  auto drop = [](int d) {
    if (d >= 0) ::close(d);
  };
  while (dir != -1 && p.size() - pos >= PATH_MAX) {
    size_t cut = p.rfind('/', pos + PATH_MAX - 2);
    if (cut == std::string_view::npos || cut < pos) {
      drop(dir);
      errno = ENAMETOOLONG;
      return -1;
    }
    std::string piece(p.substr(pos, cut - pos));
    int next = ::openat(dir, piece.empty() ? "." : piece.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    int saved = errno;
    drop(dir);
    errno = saved;
    dir = next;
    pos = cut + 1;
  }
  if (dir == -1) return -1;
  std::string rest(p.substr(pos));
  fd = ::openat(dir, rest.empty() ? "." : rest.c_str(), flags);
  int saved = errno;
  drop(dir);
  errno = saved;
  return fd;
}

// lstat of `directory` + `name`, for paths of any length.
int LStat(const String& path, const String& directory, const String& name, struct stat& st) {
  if (::fstatat(AT_FDCWD, path.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) return 0;
  if (errno != ENAMETOOLONG) return errno;
  int dir = OpenPath(directory.c_str(), directory.size(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return errno;
  int rc = ::fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 ? 0 : errno;
  ::close(dir);
  return rc;
}

// Whether a file system of type `magic` (statfs) or `name` (the mount table) could fold letter case at
// all. Those listed cannot: by their design, or because this kernel was built without case folding for
// them (it says so under /sys/fs). Any other type, a FUSE mount included, is asked directory by directory.
bool KernelFolds(const char* typeName) {
  String flag = String("/sys/fs/") + typeName + "/features/casefold";
  return ::access(flag.c_str(), F_OK) == 0;
}

struct TCaseSensitiveType {
  const char* Name;
  unsigned long Magic;
  const char* FoldsWithFeature; // the kernel may fold it per directory when built to: its /sys/fs name
};

const TCaseSensitiveType kCaseSensitiveTypes[] = {
    {"ext2", 0xEF53, "ext4"},
    {"ext3", 0xEF53, "ext4"},
    {"ext4", 0xEF53, "ext4"},
    {"f2fs", 0xF2F52010, "f2fs"},
    {"tmpfs", 0x01021994, "tmpfs"},
    {"btrfs", 0x9123683E, nullptr},
    {"overlay", 0x794C7630, nullptr},
    {"squashfs", 0x73717368, nullptr},
    {"ramfs", 0x858458F6, nullptr},
    {"proc", 0x9FA0, nullptr},
    {"sysfs", 0x62656572, nullptr},
    {"devpts", 0x1CD1, nullptr},
    {"devtmpfs", 0x01021994, "tmpfs"},
    {"cgroup", 0x27E0EB, nullptr},
    {"cgroup2", 0x63677270, nullptr},
    {"mqueue", 0x19800202, nullptr},
    {"debugfs", 0x64626720, nullptr},
    {"tracefs", 0x74726163, nullptr},
    {"securityfs", 0x73636673, nullptr},
    {"bpf", 0xCAFE4A11, nullptr},
    {"nsfs", 0x6E736673, nullptr},
    {"hugetlbfs", 0x958458F6, nullptr},
    {"configfs", 0x62656570, nullptr},
    {"pstore", 0x6165676C, nullptr},
    {"fusectl", 0x65735543, nullptr},
    {"binfmt_misc", 0x42494E4D, nullptr},
    {"autofs", 0x0187, nullptr},
    {"efivarfs", 0xDE5E81E4, nullptr},
};

bool MayFold(const TCaseSensitiveType& t) {
  if (!t.FoldsWithFeature) return false;
  static const bool ext4 = KernelFolds("ext4"), f2fs = KernelFolds("f2fs"), tmpfs = KernelFolds("tmpfs");
  std::string_view f = t.FoldsWithFeature;
  return f == "ext4" ? ext4 : f == "f2fs" ? f2fs : tmpfs;
}

bool TypeMayFold(std::string_view name) {
  for (const TCaseSensitiveType& t : kCaseSensitiveTypes)
    if (name == t.Name) return MayFold(t);
  return true;
}

bool MagicMayFold(long fsType) {
  unsigned long magic = static_cast<unsigned long>(fsType) & 0xFFFFFFFFul;
  for (const TCaseSensitiveType& t : kCaseSensitiveTypes)
    if (t.Magic == magic) return MayFold(t);
  return true;
}

// Whether the mount table `in` lists a file system that could fold letter case.
bool ListsFoldingType(std::istream& in) {
  for (std::string line; std::getline(in, line);) {
    size_t dash = line.find(" - ");
    if (dash == std::string::npos) continue;
    std::string_view rest = std::string_view(line).substr(dash + 3);
    if (TypeMayFold(rest.substr(0, rest.find(' ')))) return true;
  }
  return false;
}

// The mount table kept open, and what it last said. A child process opens its own: the inherited
// descriptor shows its parent's table, and a child often enters a mount namespace of its own.
std::mutex gMountTableLock;
int gMountTable = -2; // -2 not opened yet, -1 unreadable
bool gFoldingMounted = true;

void MountTableForkPrepare() {
  gMountTableLock.lock();
}
void MountTableForkParent() {
  gMountTableLock.unlock();
}
void MountTableForkChild() {
  if (gMountTable >= 0) ::close(gMountTable);
  gMountTable = -2;
  gMountTableLock.unlock();
}

// Snapshots of the mount table alive on this thread (see TMountTableSnapshot), and what the newest read.
thread_local int gSnapshots = 0;
thread_local bool gSnapshotFolding = true;

// Whether any mounted file system could fold letter case. Most systems have none, and then no directory
// needs asking. The mount table is read again only when the kernel says it changed (it marks the open
// table for poll), so a file system mounted a moment ago is asked at once.
bool FoldingMountedNow() {
  static const bool forkHandled =
      ::pthread_atfork(&MountTableForkPrepare, &MountTableForkParent, &MountTableForkChild) == 0;
  (void)forkHandled;
  std::lock_guard<std::mutex> hold(gMountTableLock);
  if (gMountTable == -2) {
    gMountTable = ::open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC);
  } else {
    struct pollfd changed = {gMountTable, POLLPRI, 0};
    if (gMountTable < 0 || ::poll(&changed, 1, 0) <= 0) return gFoldingMounted;
  }
  if (gMountTable < 0) return gFoldingMounted = true; // unknown: ask every directory
  std::string text;
  char chunk[4096];
  ssize_t n;
  if (::lseek(gMountTable, 0, SEEK_SET) == 0)
    while ((n = ::read(gMountTable, chunk, sizeof chunk)) > 0)
      text.append(chunk, static_cast<size_t>(n));
  std::istringstream in(text);
  return gFoldingMounted = text.empty() || ListsFoldingType(in);
}

// As FoldingMountedNow, but within a snapshot the table as the snapshot found it.
bool FoldingMounted() {
  return gSnapshots > 0 ? gSnapshotFolding : FoldingMountedNow();
}

bool DirectoryFlagFolds(int fd) {
  int flags = 0;
  return ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 && (flags & FS_CASEFOLD_FL) != 0;
}

bool HasLetter(std::string_view name) {
  return std::any_of(name.begin(), name.end(),
                     [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); });
}

String SwapCase(std::string_view name) {
  String swapped(name);
  for (char& c : swapped)
    if (c >= 'a' && c <= 'z')
      c = static_cast<char>(c - 'a' + 'A');
    else if (c >= 'A' && c <= 'Z')
      c = static_cast<char>(c - 'A' + 'a');
  return swapped;
}

int StatAt(int dirFd, const char* name) {
  struct stat st;
  return ::fstatat(dirFd, name, &st, AT_SYMLINK_NOFOLLOW) == 0 ? 0 : errno;
}

// ---------------------------------------------------------------------------------------------------------
// Mask tokens: `*`, `*` before a dot (never passes the name's last dot), `?`, a dot that may match the end
// of a name, and literal bytes. A token is two bytes: the kind and, for a literal, the byte.

enum TToken : uint8_t { tkLiteral, tkStar, tkDosStar, tkQuestion, tkDosDot };

bool IsWild(char c) {
  return c == '*' || c == '?';
}

std::vector<uint8_t> Tokenize(std::string_view mask) {
  std::vector<uint8_t> t;
  for (size_t i = 0; i < mask.size(); ++i) {
    char c = mask[i];
    bool last = i + 1 == mask.size();
    char next = last ? '\0' : mask[i + 1];
    if (c == '*')
      t.push_back(next == '.' ? tkDosStar : tkStar), t.push_back(0);
    else if (c == '?')
      t.push_back(tkQuestion), t.push_back(0);
    else if (c == '.' && (last || IsWild(next)))
      t.push_back(tkDosDot), t.push_back(0);
    else
      t.push_back(tkLiteral), t.push_back(static_cast<uint8_t>(c));
  }
  return t;
}

// The bit-parallel program of a mask with fewer than 64 tokens: bit i is "token i comes next".
enum TBitsSlot { bsStar = 256, bsDosStar, bsQuestion, bsDosDot, bsAccept, bsCount };

std::vector<uint64_t> CompileBits(const std::vector<uint8_t>& tokens) {
  size_t m = tokens.size() / 2;
  if (m >= 64) return {};
  std::vector<uint64_t> bits(bsCount, 0);
  for (size_t i = 0; i < m; ++i) {
    uint64_t b = uint64_t{1} << i;
    switch (tokens[2 * i]) {
    case tkLiteral:
      bits[tokens[2 * i + 1]] |= b;
      break;
    case tkStar:
      bits[bsStar] |= b;
      break;
    case tkDosStar:
      bits[bsDosStar] |= b;
      break;
    case tkQuestion:
      bits[bsQuestion] |= b;
      break;
    case tkDosDot:
      bits[bsDosDot] |= b;
      break;
    }
  }
  bits[bsAccept] = uint64_t{1} << m;
  return bits;
}

constexpr int kEnd = -1;

// Steps that consume nothing, taken before the character `c` (kEnd: after the name). Each moves to a
// later token, so repeating until nothing changes takes every chain.
uint64_t CloseBits(const std::vector<uint64_t>& p, uint64_t s, int c) {
  uint64_t stars = p[bsStar] | p[bsDosStar];
  uint64_t skips = (c == '.' || c == kEnd) ? p[bsQuestion] : 0;
  uint64_t dots = c == kEnd ? p[bsDosDot] : 0;
  for (;;) {
    uint64_t next = s | ((s & (stars | skips | dots)) << 1);
    if (next == s) return s;
    s = next;
  }
}

uint64_t LiteralBits(const std::vector<uint64_t>& p, unsigned char c, bool ignoreCase) {
  uint64_t b = p[c];
  if (ignoreCase) {
    if (c >= 'a' && c <= 'z') b |= p[c - 'a' + 'A'];
    if (c >= 'A' && c <= 'Z') b |= p[c - 'A' + 'a'];
  }
  return b;
}

uint64_t StepBits(const std::vector<uint64_t>& p, uint64_t s, unsigned char c, bool lastDot,
                  bool ignoreCase) {
  uint64_t t = (s & LiteralBits(p, c, ignoreCase)) << 1;
  t |= s & p[bsStar];
  if (!lastDot) t |= s & p[bsDosStar];
  if (c != '.')
    t |= (s & p[bsQuestion]) << 1;
  else
    t |= (s & p[bsDosDot]) << 1;
  return t;
}

// The same automaton on a plain state array, for masks too long for one word.
void CloseStates(const std::vector<uint8_t>& tk, std::vector<char>& s, int c) {
  size_t m = tk.size() / 2;
  for (size_t i = 0; i < m; ++i) {
    if (!s[i]) continue;
    uint8_t k = tk[2 * i];
    if (k == tkStar || k == tkDosStar || (k == tkDosDot && c == kEnd)) s[i + 1] = 1;
    if (k == tkQuestion && (c == '.' || c == kEnd)) {
      size_t j = i;
      while (j < m && tk[2 * j] == tkQuestion)
        ++j;
      s[j] = 1;
    }
  }
}

bool StepStates(const std::vector<uint8_t>& tk, const std::vector<char>& s, std::vector<char>& t, char c,
                bool lastDot, bool ignoreCase) {
  size_t m = tk.size() / 2;
  std::fill(t.begin(), t.end(), 0);
  bool any = false;
  for (size_t i = 0; i < m; ++i) {
    if (!s[i]) continue;
    uint8_t k = tk[2 * i];
    char lit = static_cast<char>(tk[2 * i + 1]);
    size_t to = i + 1;
    bool ok = false;
    switch (k) {
    case tkLiteral:
      ok = ignoreCase ? FoldChar(lit) == FoldChar(c) : lit == c;
      break;
    case tkStar:
      ok = true, to = i;
      break;
    case tkDosStar:
      ok = !lastDot, to = i;
      break;
    case tkQuestion:
      ok = c != '.';
      break;
    case tkDosDot:
      ok = c == '.';
      break;
    }
    if (ok) t[to] = 1, any = true;
  }
  return any;
}

bool HasPrefix(std::string_view s, std::string_view p, bool ignoreCase) {
  return s.size() >= p.size() && SameName(s.substr(0, p.size()), p, ignoreCase);
}

bool HasSuffix(std::string_view s, std::string_view p, bool ignoreCase) {
  return s.size() >= p.size() && SameName(s.substr(s.size() - p.size()), p, ignoreCase);
}

} // namespace

TMountTableSnapshot::TMountTableSnapshot() : FOuterAnswer(gSnapshotFolding) {
  gSnapshotFolding = FoldingMountedNow();
  ++gSnapshots;
}

TMountTableSnapshot::~TMountTableSnapshot() {
  --gSnapshots;
  gSnapshotFolding = FOuterAnswer;
}

// ---------------------------------------------------------------------------------------------------------
// TFileMask

TFileMask::TFileMask(std::string_view mask) : FText(mask) {
  auto wild = [](std::string_view s) { return s.find_first_of("*?") != std::string_view::npos; };
  if (!wild(mask)) {
    FKind = TKind::Exact;
    FLiteral = FText;
  } else if (mask.find_first_not_of('*') == std::string_view::npos || mask == "*.*") {
    FKind = TKind::All;
  } else if (mask[0] == '*' && !wild(mask.substr(1)) && mask.back() != '.') {
    FKind = TKind::Suffix;
    FLiteral = String(mask.substr(1));
  } else if (mask.back() == '*' && !wild(mask.substr(0, mask.size() - 1)) && mask[mask.size() - 2] != '.') {
    FKind = TKind::Prefix;
    FLiteral = String(mask.substr(0, mask.size() - 1));
  } else {
    FKind = TKind::General;
    FTokens = Tokenize(mask);
    FBits = CompileBits(FTokens);
  }
}

bool TFileMask::Matches(std::string_view name, bool ignoreCase) const {
  switch (FKind) {
  case TKind::Exact:
    return !name.empty() && SameName(name, FLiteral, ignoreCase);
  case TKind::All:
    return !name.empty();
  case TKind::Prefix:
    return HasPrefix(name, FLiteral, ignoreCase);
  case TKind::Suffix:
    return HasSuffix(name, FLiteral, ignoreCase);
  case TKind::General:
    return MatchesGeneral(name, ignoreCase);
  }
  return false;
}

bool TFileMask::MatchesGeneral(std::string_view name, bool ignoreCase) const {
  size_t lastDot = name.rfind('.');
  if (!FBits.empty()) {
    uint64_t s = 1;
    for (size_t i = 0; i < name.size() && s; ++i) {
      unsigned char c = static_cast<unsigned char>(name[i]);
      s = StepBits(FBits, CloseBits(FBits, s, c), c, i == lastDot, ignoreCase);
    }
    return (CloseBits(FBits, s, kEnd) & FBits[bsAccept]) != 0;
  }
  size_t m = FTokens.size() / 2;
  std::vector<char> s(m + 1, 0), t(m + 1, 0);
  s[0] = 1;
  for (size_t i = 0; i < name.size(); ++i) {
    CloseStates(FTokens, s, static_cast<unsigned char>(name[i]));
    if (!StepStates(FTokens, s, t, name[i], i == lastDot, ignoreCase)) return false;
    s.swap(t);
  }
  CloseStates(FTokens, s, kEnd);
  return s[m] != 0;
}

// ---------------------------------------------------------------------------------------------------------
// TDirectoryListing

namespace {
// The space offered to each getdents64 call.
constexpr size_t kReadChunk = 64 * 1024;

struct TDirent64 {
  uint64_t Ino;
  int64_t Off;
  unsigned short RecLen;
  unsigned char Type;
  char Name[1];
};
} // namespace

TDirectoryListing::TDirectoryListing() = default;

TDirectoryListing::~TDirectoryListing() {
  Close();
}

void TDirectoryListing::Close() {
  if (FFd >= 0) ::close(FFd);
  FFd = -1;
}

void TDirectoryListing::Reset() {
  Close();
  FEntries.clear();
  FUsed = 0;
  FHasSelf = false;
  FIgnoresCase = false;
}

namespace {
// Leaves the system's reason where GetLastError finds it; false, for the caller to return.
bool Failed(int error) {
  SetLastError(static_cast<DWORD>(error));
  return false;
}

// Why a directory could not be read: one opened for look-ups only was opened so for want of permission.
int ReadError(int fd, int error) {
  int flags = ::fcntl(fd, F_GETFL);
  return error == EBADF && flags >= 0 && (flags & O_PATH) ? EACCES : error;
}

// A directory that may be searched but not read is still opened, for look-ups only.
int OpenDirectoryAt(int dirFd, const char* name, int flags) {
  int fd = ::openat(dirFd, name, flags);
  if (fd < 0 && errno == EACCES) fd = ::openat(dirFd, name, flags | O_PATH);
  return fd;
}
} // namespace

bool TDirectoryListing::OpenIn(const TDirectoryListing& parent, std::string_view name) {
  Reset();
  if (parent.FFd < 0 || name.empty() || name.find('\0') != std::string_view::npos) return Failed(ENOENT);
  FPath.assign(name);
  FFd = OpenDirectoryAt(parent.FFd, FPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW);
  return FFd >= 0 || Failed(errno);
}

bool TDirectoryListing::Open(const String& directory, bool noFollow) {
  Reset();
  if (directory.find('\0') != String::npos) return Failed(ENOENT);
  FPath.assign(directory);
  int flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
  if (noFollow) {
    // A trailing separator would make the kernel follow a link in the last place.
    while (FPath.size() > 1 && FPath.back() == PathDelim)
      FPath.pop_back();
    flags |= O_NOFOLLOW;
  }
  if (FPath.empty()) FPath.push_back('.');
  FFd = OpenPath(FPath.c_str(), FPath.size(), flags);
  if (FFd < 0 && errno == EACCES) FFd = OpenPath(FPath.c_str(), FPath.size(), flags | O_PATH);
  return FFd >= 0 || Failed(errno);
}

bool TDirectoryListing::ReopenAbove(const TDirectoryListing& child, uint64_t device, uint64_t inode) {
  Close();
  if (child.FFd < 0) return false;
  int fd = OpenDirectoryAt(child.FFd, "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  struct stat st;
  if (fd < 0) return false;
  if (::fstat(fd, &st) != 0 || st.st_dev != device || st.st_ino != inode) {
    ::close(fd);
    return false;
  }
  FFd = fd;
  return true;
}

bool TDirectoryListing::Identify(uint64_t& device, uint64_t& inode) const {
  struct stat st;
  if (FFd < 0 || ::fstat(FFd, &st) != 0) return false;
  device = st.st_dev;
  inode = st.st_ino;
  return true;
}

namespace findfileseam {
TCaseLookUp CaseLookUp = nullptr;
}

// Asked once per read directory, as folding can differ from one directory to the next (a case-folding
// ext4 directory beside ordinary ones, a FUSE mount that folds). A name of the listing with a letter,
// looked up with its letter case swapped, tells: found, the directory folds, unless the listing holds both
// spellings, which only a directory where case counts can. Without such a name the kernel's flag tells,
// and where it does not (FAT answers no flag) the parent on the same file system does.
bool TDirectoryListing::FoldsCase() const {
  auto lookUp = findfileseam::CaseLookUp ? findfileseam::CaseLookUp : &StatAt;
  if (!findfileseam::CaseLookUp) {
    if (!FoldingMounted()) return false;
    // The file-system type changes only where the device does.
    thread_local uint64_t cachedDevice = ~uint64_t{0};
    thread_local bool cachedMayFold = true;
    struct stat st;
    if (::fstat(FFd, &st) != 0) return false;
    if (st.st_dev != cachedDevice) {
      struct statfs fs;
      cachedMayFold = ::fstatfs(FFd, &fs) != 0 || MagicMayFold(fs.f_type);
      cachedDevice = st.st_dev;
    }
    if (!cachedMayFold) return false;
  }
  for (const TEntry& e : FEntries) {
    std::string_view name(FBuffer.get() + e.Offset, e.Length);
    if (IsDotOrDotDot(name) || !HasLetter(name)) continue;
    String swapped = SwapCase(name);
    for (const TEntry& other : FEntries)
      if (other.Length == e.Length &&
          std::memcmp(FBuffer.get() + other.Offset, swapped.data(), e.Length) == 0)
        return false;
    return lookUp(FFd, swapped.c_str()) == 0;
  }
  return DirectoryFlagFolds(FFd) || ParentFoldsCase();
}

// Asked of one parent only, so a chain of directories without a letter costs one more listing each.
bool TDirectoryListing::ParentFoldsCase() const {
  thread_local bool asking = false;
  if (asking) return false;
  TDirectoryListing parent;
  struct stat self, above;
  if (!parent.OpenIn(*this, "..") || ::fstat(FFd, &self) != 0 || ::fstat(parent.FFd, &above) != 0 ||
      self.st_dev != above.st_dev || self.st_ino == above.st_ino)
    return false;
  asking = true;
  bool folds = parent.Read() && parent.IgnoresCase();
  asking = false;
  return folds;
}

void TDirectoryListing::Reserve(size_t bytes) {
  if (bytes <= FCapacity) return;
  size_t capacity = std::max(bytes, FCapacity * 2);
  std::unique_ptr<char[]> grown(new char[capacity]);
  if (FUsed) std::memcpy(grown.get(), FBuffer.get(), FUsed);
  FBuffer = std::move(grown);
  FCapacity = capacity;
}

bool TDirectoryListing::Read(bool keepOpen) {
  FEntries.clear();
  FUsed = 0;
  FHasSelf = false;
  FIgnoresCase = false;
  if (FFd < 0) return Failed(EBADF);
  // The system call fills a buffer shared by every listing of the thread; each listing keeps only what
  // its directory holds, so that the levels of a deep walk each cost what their entries take.
  thread_local std::unique_ptr<char[]> scratch(new char[kReadChunk]);
  for (;;) {
    long n = ::syscall(SYS_getdents64, FFd, scratch.get(), kReadChunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      int error = ReadError(FFd, errno);
      FEntries.clear();
      FHasSelf = false;
      // Opened for look-ups only, or gone: what can still be looked up stays so when asked for.
      if (!keepOpen) Close();
      return Failed(error);
    }
    if (n == 0) break;
    Reserve(FUsed + static_cast<size_t>(n));
    std::memcpy(FBuffer.get() + FUsed, scratch.get(), static_cast<size_t>(n));
    // One allocation for the entries of a small directory: a record takes at least 24 bytes.
    size_t atMost = FEntries.size() + static_cast<size_t>(n) / 24 + 1;
    if (FEntries.capacity() < atMost) FEntries.reserve(std::max(atMost, 2 * FEntries.capacity()));
    for (size_t pos = FUsed, end = FUsed + static_cast<size_t>(n); pos < end;) {
      const auto* d = reinterpret_cast<const TDirent64*>(FBuffer.get() + pos);
      size_t nameAt = pos + offsetof(TDirent64, Name);
      size_t length = ::strnlen(FBuffer.get() + nameAt, d->RecLen - offsetof(TDirent64, Name));
      std::string_view name(FBuffer.get() + nameAt, length);
      if (name == ".") FHasSelf = true, FSelfInode = d->Ino;
      int attr;
      if (d->Type != DT_UNKNOWN) {
        attr = AttrOfDirentType(d->Type);
      } else {
        struct stat st;
        attr = ::fstatat(FFd, FBuffer.get() + nameAt, &st, AT_SYMLINK_NOFOLLOW) == 0 ? AttrOfMode(st.st_mode)
                                                                                     : 0;
      }
      FEntries.push_back({static_cast<uint32_t>(nameAt), static_cast<uint16_t>(length),
                          static_cast<uint8_t>(attr | HiddenAttr(name))});
      pos += d->RecLen;
    }
    FUsed += static_cast<size_t>(n);
  }
  FIgnoresCase = FoldsCase();
  if (!keepOpen) Close();
  return true;
}

bool TDirectoryListing::Inspect(int i, int& attr, int64_t& size, int64_t& time) const {
  struct stat st;
  if (FFd < 0 || ::fstatat(FFd, FBuffer.get() + FEntries[i].Offset, &st, AT_SYMLINK_NOFOLLOW) != 0)
    return false;
  // The kind stays the listing's, so that a look-up answered from a listing agrees with this one.
  attr = Attr(i) | (FullAttr(st, Name(i)) & faReadOnly);
  size = st.st_size;
  time = st.st_mtim.tv_sec;
  return true;
}

bool TDirectoryListing::LookUp(const String& name) const {
  struct stat st;
  return FFd >= 0 && !name.empty() && name.find('\0') == String::npos &&
         ::fstatat(FFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
}

bool TDirectoryListing::MaySearch() const {
  if (Credentials().Uid == 0) return true;
  struct stat st;
  return FFd >= 0 && ::fstat(FFd, &st) == 0 && Credentials().Allows(st, S_IXUSR, S_IXGRP, S_IXOTH);
}

bool TDirectoryListing::Contains(std::string_view name) const {
  for (const TEntry& e : FEntries)
    if (e.Length == name.size() && SameName({FBuffer.get() + e.Offset, e.Length}, name, FIgnoresCase))
      return true;
  return false;
}

bool DirectoryIgnoresCase(const String& directory) {
  TDirectoryListing listing;
  return listing.Open(directory) && listing.Read() && listing.IgnoresCase();
}

// ---------------------------------------------------------------------------------------------------------
// FindFirst / FindNext / FindClose

namespace {
struct TFoundItem {
  String Name;
  int Attr;
  int64_t Size, Time;
};
} // namespace

struct TSearchRec::TState {
  std::vector<TFoundItem> Items;
  size_t Next = 0;
};

TSearchRec::TSearchRec() = default;
TSearchRec::TSearchRec(TSearchRec&&) noexcept = default;
TSearchRec& TSearchRec::operator=(TSearchRec&&) noexcept = default;
TSearchRec::~TSearchRec() = default;

namespace {
// Every entry of `directory` that `mask` and `attr` admit, with its details.
int ListMatches(const String& directory, const TFileMask& mask, int attr, std::vector<TFoundItem>& items);
} // namespace

int FindFirst(const String& path, int attr, TSearchRec& rec) {
  FindClose(rec);
  size_t slash = path.rfind(PathDelim);
  String directory = slash == String::npos ? String(".") : path.substr(0, slash + 1);
  String name = slash == String::npos ? path : path.substr(slash + 1);
  // A NUL would cut the path short at the system call: such a path names nothing.
  if (name.empty() || path.find('\0') != String::npos) return ENOENT;
  TFileMask mask(name);
  auto state = std::make_unique<TSearchRec::TState>();
  if (!mask.HasWildcards()) {
    struct stat st;
    if (int rc = LStat(path, directory, name, st)) return rc;
    int a = FullAttr(st, name);
    if (!FindAttrAdmits(a, attr)) return ENOENT;
    state->Items.push_back(
        {name, a, static_cast<int64_t>(st.st_size), static_cast<int64_t>(st.st_mtim.tv_sec)});
  } else if (int rc = ListMatches(directory, mask, attr, state->Items)) {
    return rc;
  }
  rec.FState = std::move(state);
  return FindNext(rec);
}

namespace {
int ListMatches(const String& directory, const TFileMask& mask, int attr, std::vector<TFoundItem>& items) {
  TDirectoryListing listing;
  if (!listing.Open(directory) || !listing.Read(true)) return errno ? errno : ENOENT;
  for (int i = 0; i < listing.Count(); ++i) {
    if (!FindAttrAdmits(listing.Attr(i), attr) || !mask.Matches(listing.Name(i), listing.IgnoresCase()))
      continue;
    int a = listing.Attr(i);
    int64_t size = 0, time = 0;
    // An entry that cannot be inspected is still there: it is reported with what the listing knows.
    listing.Inspect(i, a, size, time);
    items.push_back({String(listing.Name(i)), a, size, time});
  }
  return items.empty() ? ENOENT : 0;
}
} // namespace

int FindNext(TSearchRec& rec) {
  if (!rec.FState || rec.FState->Next >= rec.FState->Items.size()) {
    rec.FState.reset();
    return ENOENT;
  }
  TFoundItem& item = rec.FState->Items[rec.FState->Next++];
  rec.Name = std::move(item.Name);
  rec.Attr = item.Attr;
  rec.Size = item.Size;
  rec.Time = item.Time;
  return 0;
}

void FindClose(TSearchRec& rec) {
  rec.FState.reset();
}
