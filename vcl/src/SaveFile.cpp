// Saving a file so that it holds its old text or the new one whole, and keeps what its user had: its
// mode, owner and group, its other names (hard links), the link that leads to it, a mount on it.
#include <vcl/SysUtils.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

[[noreturn]] void Refuse(const String& path, std::string_view what, std::string_view reason) {
  throw EInOutError("Cannot write " + String(what) + " \"" + path + "\": " + String(reason));
}

[[noreturn]] void FailWriting(const String& path, std::string_view what, int error) {
  Refuse(path, what, std::strerror(error));
}

bool WriteAll(int fd, std::string_view data) {
  while (!data.empty()) {
    ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0 && errno == EINTR) continue;
    if (n == 0) errno = ENOSPC; // nothing written and no reason given: no room
    if (n <= 0) return false;
    data.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

bool WriteAllAt(int fd, std::string_view data, off_t offset) {
  while (!data.empty()) {
    ssize_t n = ::pwrite(fd, data.data(), data.size(), offset);
    if (n < 0 && errno == EINTR) continue;
    if (n == 0) errno = ENOSPC;
    if (n <= 0) return false;
    data.remove_prefix(static_cast<size_t>(n));
    offset += n;
  }
  return true;
}

// Closes `fd`; false, with errno set, where the system reports a failed write only now.
bool CloseChecked(int fd) {
  return ::close(fd) == 0;
}

// The descriptor a path names for writing through it (/dev/stdout, /dev/stderr, /dev/fd/N,
// /proc/self/fd/N), or -1. Opening such a path again would give the file behind the descriptor, which a
// rename then replaces: `>> log` would lose the log.
int NamedDescriptor(std::string_view path) {
  if (path == "/dev/stdout") return STDOUT_FILENO;
  if (path == "/dev/stderr") return STDERR_FILENO;
  for (std::string_view prefix : {"/dev/fd/", "/proc/self/fd/"}) {
    if (path.substr(0, prefix.size()) != prefix) continue;
    std::string_view digits = path.substr(prefix.size());
    if (digits.empty() || digits.size() > 9) return -1;
    int fd = 0;
    for (char c : digits) {
      if (c < '0' || c > '9') return -1;
      fd = fd * 10 + (c - '0');
    }
    return fd;
  }
  return -1;
}

String FolderOf(const String& path) {
  String folder = ExtractFilePath(path);
  return folder.empty() ? String("./") : folder;
}

// The file `path` leads to. A link is followed as the kernel's protected_symlinks rule allows: in a sticky
// folder that everyone may write (the system's temporary folder), anyone can plant a link, so one is
// followed only when its owner is the caller or the folder's owner.
String FollowLinks(const String& path, std::string_view what) {
  String current = path;
  for (int hops = 0; hops < 40; ++hops) {
    struct stat link;
    if (::lstat(current.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) return current;
    String folder = FolderOf(current);
    struct stat dir;
    bool shared = ::stat(folder.c_str(), &dir) == 0 && (dir.st_mode & S_ISVTX) && (dir.st_mode & S_IWOTH);
    if (shared && link.st_uid != ::geteuid() && link.st_uid != dir.st_uid)
      Refuse(path, what,
             "\"" + current + "\" is a symbolic link that another user made in the shared folder \"" +
                 folder + "\"; it is not followed");
    std::vector<char> target(PATH_MAX + 1);
    ssize_t n = ::readlink(current.c_str(), target.data(), target.size() - 1);
    if (n < 0) FailWriting(path, what, errno);
    String next(target.data(), static_cast<size_t>(n));
    if (next.empty()) FailWriting(path, what, ENOENT);
    current = next.front() == '/' ? next : ExtractFilePath(current) + next;
  }
  FailWriting(path, what, ELOOP);
}

// Whether the caller may not write the file. Root may write any file, but one without a write bit was
// made read-only on purpose: it is refused as an editor refuses it.
bool IsReadOnly(const String& target, const struct stat& st) {
  if (::geteuid() == 0) return (st.st_mode & 0222) == 0;
  return ::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0 && errno == EACCES;
}

// The process's file mode mask, read without setting it (setting and restoring would race with another
// thread creating a file).
mode_t CurrentUmask() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("Umask:", 0) == 0) return static_cast<mode_t>(std::strtoul(line.c_str() + 6, nullptr, 8));
  mode_t mask = ::umask(022);
  ::umask(mask);
  return mask;
}

// A name beside `target` that nobody can guess: another user who may write the folder cannot take it first.
String UnguessableSibling(const String& target, std::string_view purpose) {
  unsigned char bytes[9];
  if (::getrandom(bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes)) {
    uint64_t mix = static_cast<uint64_t>(::getpid()) * 0x9E3779B97F4A7C15ull ^
                   static_cast<uint64_t>(reinterpret_cast<uintptr_t>(&bytes)) ^
                   static_cast<uint64_t>(::clock());
    std::memcpy(bytes, &mix, 8);
  }
  static const char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
  String suffix;
  for (unsigned char b : bytes)
    suffix += kDigits[b % 62];
  return ExtractFilePath(target) + "." + ExtractFileName(target) + "." + suffix + String(purpose);
}

// A new file under an unguessable name, that only its creator may read: the new text is nobody else's
// until it has the old file's mode.
int CreateUnguessable(const String& target, std::string_view purpose, String& name) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    name = UnguessableSibling(target, purpose);
    int fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

// A write past the file-size limit raises SIGXFSZ, whose default action ends the program with the
// temporary file left behind. Held back while a save writes, so that the write fails with EFBIG and the
// save is undone; a signal so raised is taken back before the mask is restored.
class TFileSizeSignalHeld {
public:
  TFileSizeSignalHeld() {
    sigemptyset(&FSignal);
    sigaddset(&FSignal, SIGXFSZ);
    FHeld = ::pthread_sigmask(SIG_BLOCK, &FSignal, &FBefore) == 0 && !sigismember(&FBefore, SIGXFSZ);
  }
  ~TFileSizeSignalHeld() {
    if (!FHeld) return;
    sigset_t pending;
    if (::sigpending(&pending) == 0 && sigismember(&pending, SIGXFSZ)) {
      timespec now{};
      ::sigtimedwait(&FSignal, nullptr, &now);
    }
    ::pthread_sigmask(SIG_SETMASK, &FBefore, nullptr);
  }
  TFileSizeSignalHeld(const TFileSizeSignalHeld&) = delete;
  TFileSizeSignalHeld& operator=(const TFileSizeSignalHeld&) = delete;

private:
  sigset_t FSignal, FBefore;
  bool FHeld = false;
};

void SyncFolderOf(const String& path) {
  int fd = ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd); // the rename is done; a folder that cannot be synced loses nothing that was not lost before
  ::close(fd);
}

// Where a save goes: a descriptor the program holds, or a file by its path (links followed).
struct TSaveTarget {
  int Descriptor = -1;
  String Path;
  bool Exists = false;
  struct stat Status {};
};

TSaveTarget ResolveTarget(const String& path, std::string_view what) {
  TSaveTarget t;
  t.Descriptor = NamedDescriptor(path);
  if (t.Descriptor >= 0) {
    int flags = ::fcntl(t.Descriptor, F_GETFL);
    if (flags < 0) FailWriting(path, what, errno);
    if ((flags & O_ACCMODE) == O_RDONLY) Refuse(path, what, "the descriptor is open for reading only");
    return t;
  }
  t.Path = FollowLinks(path, what);
  t.Exists = ::stat(t.Path.c_str(), &t.Status) == 0;
  if (t.Exists && S_ISDIR(t.Status.st_mode)) FailWriting(path, what, EISDIR);
  if (t.Exists && S_ISREG(t.Status.st_mode) && IsReadOnly(t.Path, t.Status))
    Refuse(path, what, "\"" + path + "\" is read-only");
  return t;
}

void WriteThroughDescriptor(const String& path, int fd, std::string_view data, std::string_view what) {
  // What the program's own streams hold for the descriptor goes first.
  if (fd == STDOUT_FILENO) std::fflush(stdout);
  if (fd == STDERR_FILENO) std::fflush(stderr);
  if (!WriteAll(fd, data)) FailWriting(path, what, errno);
  struct stat st;
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::fsync(fd) != 0) FailWriting(path, what, errno);
}

// A device or a named pipe is written as it is: renaming over it would put a plain file in its place. A
// pipe that nobody reads is refused instead of waited on.
void WriteToSpecialFile(const String& path, const String& target, std::string_view data,
                        std::string_view what) {
  int fd = ::open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0 && errno == ENXIO) Refuse(path, what, "it is a named pipe that no program reads");
  if (fd < 0) FailWriting(path, what, errno);
  int flags = ::fcntl(fd, F_GETFL);
  bool ok = flags >= 0 && ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0 && WriteAll(fd, data);
  int error = errno;
  if (!CloseChecked(fd) && ok) ok = false, error = errno;
  if (!ok) FailWriting(path, what, error);
}

// Why the file cannot be replaced by a new one without losing what its user had; nullptr when it can.
bool KeepsOnlyInPlace(const struct stat& st) {
  if (st.st_nlink > 1) return true;                    // its other names would keep the old bytes
  return ::geteuid() != 0 && st.st_uid != ::geteuid(); // a new file would be the caller's, not its owner's
}

// A synced copy of the file's old content, beside it or, where its folder may not be written, in the
// temporary folder: what an in-place write leaves should it fail half-way. Empty when no copy could be made.
String CopyOldContent(int source, const String& target) {
  String copy;
  int fd = CreateUnguessable(target, ".old", copy);
  if (fd < 0) {
    const char* tmp = std::getenv("TMPDIR");
    String folder = IncludeTrailingPathDelimiter(tmp && *tmp ? tmp : "/tmp");
    fd = CreateUnguessable(folder + ExtractFileName(target), ".old", copy);
  }
  if (fd < 0) return {};
  std::vector<char> piece(1 << 16);
  bool ok = true;
  off_t at = 0;
  for (ssize_t n; ok && (n = ::pread(source, piece.data(), piece.size(), at)) != 0; at += n) {
    if (n < 0 && errno == EINTR) {
      n = 0;
      continue;
    }
    ok = n > 0 && WriteAll(fd, std::string_view(piece.data(), static_cast<size_t>(n)));
  }
  ok = ok && ::fsync(fd) == 0;
  ok = CloseChecked(fd) && ok;
  if (!ok) {
    ::unlink(copy.c_str());
    return {};
  }
  return copy;
}

// Writes the file where it stands, for a file that a new one cannot replace (its other names, its owner,
// a mount on it, a folder the caller may not write): the old content is synced to a copy first, and the
// copy goes once the new content is synced.
void WriteInPlace(const String& path, const String& target, std::string_view data, std::string_view what) {
  int fd = ::open(target.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) FailWriting(path, what, errno);
  String copy = CopyOldContent(fd, target);
  if (copy.empty()) {
    int error = errno;
    ::close(fd);
    Refuse(path, what,
           String("no copy of its old content could be kept before writing it in place: ") +
               std::strerror(error));
  }
  bool ok =
      WriteAllAt(fd, data, 0) && ::ftruncate(fd, static_cast<off_t>(data.size())) == 0 && ::fsync(fd) == 0;
  int error = errno;
  if (!CloseChecked(fd) && ok) ok = false, error = errno;
  if (!ok) Refuse(path, what, String(std::strerror(error)) + "; its old content is kept in \"" + copy + "\"");
  ::unlink(copy.c_str());
}

enum class TReplaced { Done, OnlyInPlace };

// Writes `data` to a new file beside `target` and renames it over: the file holds the old text or the new
// one whole. OnlyInPlace where the new file could not take the old one's owner and group, or the rename
// meets a mount, or the folder may not be written while the file may.
TReplaced Replace(const String& path, const TSaveTarget& t, std::string_view data, std::string_view what) {
  String temp;
  int fd = CreateUnguessable(t.Path, ".tmp", temp);
  if (fd < 0 && t.Exists && (errno == EACCES || errno == EPERM)) return TReplaced::OnlyInPlace;
  if (fd < 0) FailWriting(path, what, errno);
  auto undo = [&](int error) {
    ::close(fd);
    ::unlink(temp.c_str());
    FailWriting(path, what, error);
  };
  if (t.Exists && ::fchown(fd, t.Status.st_uid, t.Status.st_gid) != 0) {
    struct stat now;
    if (::fstat(fd, &now) != 0 || now.st_uid != t.Status.st_uid || now.st_gid != t.Status.st_gid) {
      ::close(fd);
      ::unlink(temp.c_str());
      return TReplaced::OnlyInPlace;
    }
  }
  mode_t mode = t.Exists ? t.Status.st_mode & 07777 : 0666 & ~CurrentUmask();
  if (!WriteAll(fd, data) || ::fchmod(fd, mode) != 0 || ::fsync(fd) != 0) undo(errno);
  // Some file systems report a failed write only when the file is closed.
  if (!CloseChecked(fd)) {
    int error = errno;
    ::unlink(temp.c_str());
    FailWriting(path, what, error);
  }
  if (::rename(temp.c_str(), t.Path.c_str()) != 0) {
    int error = errno;
    ::unlink(temp.c_str());
    if (t.Exists && error == EBUSY) return TReplaced::OnlyInPlace; // a file mounted on another
    FailWriting(path, what, error);
  }
  SyncFolderOf(t.Path);
  return TReplaced::Done;
}

} // namespace

void WriteFileAtomically(const String& path, std::string_view data, std::string_view what) {
  TFileSizeSignalHeld held;
  TSaveTarget target = ResolveTarget(path, what);
  if (target.Descriptor >= 0) return WriteThroughDescriptor(path, target.Descriptor, data, what);
  if (target.Exists && !S_ISREG(target.Status.st_mode))
    return WriteToSpecialFile(path, target.Path, data, what);
  if (target.Exists && KeepsOnlyInPlace(target.Status)) return WriteInPlace(path, target.Path, data, what);
  if (Replace(path, target, data, what) == TReplaced::OnlyInPlace)
    WriteInPlace(path, target.Path, data, what);
}

void CheckFileWritable(const String& path, std::string_view what) {
  TSaveTarget target = ResolveTarget(path, what);
  if (target.Descriptor >= 0) return;
  if (target.Exists) {
    if (!S_ISREG(target.Status.st_mode)) return; // a device or a pipe: its own writes will tell
    if (KeepsOnlyInPlace(target.Status)) return; // written where it stands, which ResolveTarget allowed
  }
  String folder = FolderOf(target.Path);
  struct stat st;
  if (::stat(folder.c_str(), &st) != 0) FailWriting(path, what, errno);
  if (!S_ISDIR(st.st_mode)) FailWriting(path, what, ENOTDIR);
  // A file that exists and may be written is written in place where its folder may not be.
  if (!target.Exists && ::access(folder.c_str(), W_OK | X_OK) != 0) FailWriting(path, what, errno);
}
