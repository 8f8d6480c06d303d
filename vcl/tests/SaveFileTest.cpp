// Saving a file whole or not at all: full disks, file-size limits and devices.
#include <vcl/SysUtils.h>

#include "OtherUser.h"
#include "PrivateMounts.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

String ReadAll(const String& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<String> Names(const fs::path& dir) {
  std::vector<String> names;
  for (const auto& e : fs::directory_iterator(dir))
    names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

class SaveFile : public testing::Test {
protected:
  void SetUp() override {
    char pattern[] = "/tmp/savefile-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    Dir = pattern;
  }
  void TearDown() override {
    if (Mounted) umount2(Dir.c_str(), MNT_DETACH);
    fs::remove_all(Dir);
  }
  String Path(const char* name) const { return (Dir / name).string(); }
  void ExpectFileSizeLimitRefused(void (*disposition)(int));

  fs::path Dir;
  bool Mounted = false;
};

TEST_F(SaveFile, ReplacesTheTextKeepsThePermissionsAndWritesThroughALink) {
  String path = Path("form.form");
  WriteFileAtomically(path, "old text\n");
  ASSERT_EQ(chmod(path.c_str(), 0640), 0);
  WriteFileAtomically(path, "new text\n");
  EXPECT_EQ(ReadAll(path), "new text\n");
  struct stat st;
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);

  fs::create_symlink("form.form", Dir / "link.form");
  WriteFileAtomically(Path("link.form"), "through the link\n");
  EXPECT_TRUE(fs::is_symlink(Dir / "link.form"));
  EXPECT_EQ(ReadAll(path), "through the link\n");
  EXPECT_EQ(Names(Dir), (std::vector<String>{"form.form", "link.form"}));
}

TEST_F(SaveFile, AFullDiskLeavesTheOldFileAndNoTemporaryFile) {
  // A real file system that fills up: a small memory file system of its own.
  if (mount("tmpfs", Dir.c_str(), "tmpfs", 0, "size=64k") != 0)
    GTEST_SKIP() << "cannot mount a small file system here (" << std::strerror(errno) << ")";
  Mounted = true;
  String path = Path("form.form");
  WriteFileAtomically(path, "object Form1: TForm\nend\n", "the form file");
  try {
    WriteFileAtomically(path, String(256 * 1024, 'x'), "the form file");
    ADD_FAILURE() << "a write past the disk's end succeeded";
  } catch (const EInOutError& e) {
    EXPECT_STREQ(e.what(), ("Cannot write the form file \"" + path + "\": No space left on device").c_str());
  }
  EXPECT_EQ(ReadAll(path), "object Form1: TForm\nend\n");
  EXPECT_EQ(Names(Dir), std::vector<String>{"form.form"});
}

// A program that leaves SIGXFSZ at its default is not ended by it: the save fails with its reason.
TEST_F(SaveFile, AFileSizeLimitLeavesTheOldFileAndNoTemporaryFile) {
  for (auto disposition : {SIG_IGN, SIG_DFL})
    ExpectFileSizeLimitRefused(disposition);
}

void SaveFile::ExpectFileSizeLimitRefused(void (*disposition)(int)) {
  SCOPED_TRACE(disposition == SIG_IGN ? "SIGXFSZ ignored" : "SIGXFSZ at its default");
  String path = Path("settings.ini");
  WriteFileAtomically(path, "[Packages]\n");
  // The limit holds for a child process, which says through its exit status what happened.
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    signal(SIGXFSZ, disposition);
    rlimit limit{1000, 1000};
    setrlimit(RLIMIT_FSIZE, &limit);
    try {
      WriteFileAtomically(path, String(5000, 'x'), "the settings file");
    } catch (const EInOutError& e) {
      _exit(String(e.what()) == "Cannot write the settings file \"" + path + "\": File too large" ? 0 : 2);
    }
    _exit(1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: the save succeeded, 2: the message was not as expected";
  EXPECT_EQ(ReadAll(path), "[Packages]\n");
  EXPECT_EQ(Names(Dir), std::vector<String>{"settings.ini"});
}

TEST_F(SaveFile, RefusesWithTheSystemsReason) {
  struct {
    String Path;
    const char* Reason;
  } cases[] = {
      {"/dev/full", "No space left on device"}, // a device is written in place, never replaced
      {Path("no such folder") + "/form.form", "No such file or directory"},
      {Dir.string(), "Is a directory"},
      {Path("pipe"), "it is a named pipe that no program reads"}, // refused, not waited on
  };
  ASSERT_EQ(mkfifo(Path("pipe").c_str(), 0600), 0);
  for (const auto& c : cases) {
    try {
      WriteFileAtomically(c.Path, "text");
      ADD_FAILURE() << c.Path;
    } catch (const EInOutError& e) {
      EXPECT_STREQ(e.what(), ("Cannot write the file \"" + c.Path + "\": " + c.Reason).c_str());
    }
  }
  struct stat st;
  ASSERT_EQ(stat("/dev/full", &st), 0);
  EXPECT_TRUE(S_ISCHR(st.st_mode));
  WriteFileAtomically("/dev/null", "text"); // a device that takes it
}

// Before a long job: a file that cannot be written is found first, with the same words a write would use.
TEST_F(SaveFile, AFileThatCannotBeWrittenIsFoundBeforeAnyWork) {
  std::ofstream(Dir / "plain") << "a file, not a folder";
  struct {
    String Path;
    const char* Reason;
  } cases[] = {
      {Path("missing") + "/x.pdf", "No such file or directory"},
      {Dir.string(), "Is a directory"},
      {Path("plain") + "/x.pdf", "Not a directory"},
  };
  for (const auto& c : cases) {
    try {
      CheckFileWritable(c.Path, "the PDF file");
      ADD_FAILURE() << c.Path;
    } catch (const EInOutError& e) {
      EXPECT_STREQ(e.what(), ("Cannot write the PDF file \"" + c.Path + "\": " + c.Reason).c_str());
    }
  }
  CheckFileWritable(Path("new.pdf"));
  CheckFileWritable("/dev/full");
}

struct TStat {
  uid_t Uid;
  gid_t Gid;
  mode_t Mode;
  nlink_t Links;
  ino_t Inode;
};

TStat StatOf(const String& path) {
  struct stat st {};
  EXPECT_EQ(stat(path.c_str(), &st), 0) << path;
  return {st.st_uid, st.st_gid, st.st_mode & 07777, st.st_nlink, st.st_ino};
}

// What a save keeps: the owner and group (which root may give the new file), the other names of a hard
// link, and for a new file the mode any program would give it.
TEST_F(SaveFile, KeepsOwnerGroupAndOtherNames) {
  TOtherUser other;
  String why;
  if (!FindOtherUser(other, why)) GTEST_SKIP() << why;
  String owned = Path("owned.form");
  WriteFileAtomically(owned, "old\n");
  ASSERT_EQ(chown(owned.c_str(), other.Uid, other.Gid), 0);
  ASSERT_EQ(chmod(owned.c_str(), 0640), 0);
  WriteFileAtomically(owned, "new\n");
  TStat st = StatOf(owned);
  EXPECT_EQ(ReadAll(owned), "new\n");
  EXPECT_EQ(st.Uid, other.Uid);
  EXPECT_EQ(st.Gid, other.Gid);
  EXPECT_EQ(st.Mode, 0640u);

  String linked = Path("linked.form"), second = Path("second-name.form");
  WriteFileAtomically(linked, "old\n");
  ASSERT_EQ(link(linked.c_str(), second.c_str()), 0);
  WriteFileAtomically(linked, "new text, longer than the old\n");
  EXPECT_EQ(ReadAll(second), "new text, longer than the old\n");
  WriteFileAtomically(second, "short\n");
  EXPECT_EQ(ReadAll(linked), "short\n");
  EXPECT_EQ(StatOf(linked).Links, 2u);

  mode_t before = umask(027);
  WriteFileAtomically(Path("new.form"), "text");
  umask(before);
  EXPECT_EQ(StatOf(Path("new.form")).Mode, 0640u);
  EXPECT_EQ(Names(Dir), (std::vector<String>{"linked.form", "new.form", "owned.form", "second-name.form"}));
}

// A file its user made read-only is refused, by root too, and stays as it was.
TEST_F(SaveFile, RefusesAReadOnlyFile) {
  String path = Path("frozen.form");
  WriteFileAtomically(path, "old\n");
  ASSERT_EQ(chmod(path.c_str(), 0444), 0);
  for (auto save : {+[](const String& p) { WriteFileAtomically(p, "new\n"); },
                    +[](const String& p) { CheckFileWritable(p); }}) {
    try {
      save(path);
      ADD_FAILURE() << "a read-only file was written";
    } catch (const EInOutError& e) {
      EXPECT_STREQ(e.what(),
                   ("Cannot write the file \"" + path + "\": \"" + path + "\" is read-only").c_str());
    }
  }
  EXPECT_EQ(ReadAll(path), "old\n");
  EXPECT_EQ(StatOf(path).Mode, 0444u);
}

// In a sticky folder that everyone may write, a link is followed only when its owner is the caller or the
// folder's owner: another user's link there would make the save write over the caller's own file.
TEST_F(SaveFile, FollowsALinkInASharedFolderOnlyWhereTheKernelWould) {
  TOtherUser other;
  String why;
  if (!FindOtherUser(other, why)) GTEST_SKIP() << why;
  const uid_t caller = geteuid(), third = 1; // `daemon`: neither the caller nor nobody
  struct {
    const char* Name;
    uid_t FolderOwner, LinkOwner;
    bool Followed;
  } cases[] = {
      {"the caller's link", caller, caller, true},
      {"another user's link", caller, other.Uid, false},
      {"the folder owner's link", other.Uid, other.Uid, true},
      {"a third user's link in another's folder", other.Uid, third, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    fs::path shared = Dir / "shared";
    fs::remove_all(shared);
    ASSERT_TRUE(fs::create_directory(shared));
    ASSERT_EQ(chmod(shared.c_str(), 01777), 0);
    ASSERT_EQ(chown(shared.c_str(), c.FolderOwner, other.Gid), 0);
    String victim = Path("victim.txt"), link = (shared / "render.png").string();
    WriteFileAtomically(victim, "the caller's own file\n");
    fs::create_symlink(victim, link);
    ASSERT_EQ(lchown(link.c_str(), c.LinkOwner, other.Gid), 0);
    try {
      WriteFileAtomically(link, "picture");
      EXPECT_TRUE(c.Followed);
      EXPECT_EQ(ReadAll(victim), "picture");
    } catch (const EInOutError& e) {
      EXPECT_FALSE(c.Followed) << e.what();
      EXPECT_NE(String(e.what()).find("is a symbolic link that another user made in the shared folder"),
                String::npos)
          << e.what();
      EXPECT_EQ(ReadAll(victim), "the caller's own file\n");
    }
    EXPECT_TRUE(fs::is_symlink(link));
  }
}

// A path that names a descriptor the program holds is written through it: `--png /dev/stdout >> log`
// appends to the log instead of putting a new file in its place.
TEST_F(SaveFile, WritesThroughANamedDescriptorInPlace) {
  String log = Path("log.txt");
  WriteFileAtomically(log, "kept\n");
  ino_t inode = StatOf(log).Inode;
  int fd = open(log.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  String expected = "kept\n";
  for (const String& path : {"/dev/fd/" + std::to_string(fd), "/proc/self/fd/" + std::to_string(fd)}) {
    WriteFileAtomically(path, path + "\n");
    expected += path + "\n";
  }
  std::fflush(stdout);
  int savedStdout = dup(STDOUT_FILENO);
  ASSERT_GE(savedStdout, 0);
  ASSERT_EQ(dup2(fd, STDOUT_FILENO), STDOUT_FILENO);
  WriteFileAtomically("/dev/stdout", "through standard output\n");
  dup2(savedStdout, STDOUT_FILENO);
  close(savedStdout);
  close(fd);
  expected += "through standard output\n";
  EXPECT_EQ(ReadAll(log), expected);
  EXPECT_EQ(StatOf(log).Inode, inode);
  EXPECT_EQ(Names(Dir), std::vector<String>{"log.txt"});

  int readOnly = open(log.c_str(), O_RDONLY | O_CLOEXEC);
  String named = "/dev/fd/" + std::to_string(readOnly);
  EXPECT_THROW(WriteFileAtomically(named, "x"), EInOutError);
  close(readOnly);
  EXPECT_EQ(ReadAll(log), expected);
}

// Temporary names nobody can guess: another user who made every name the old scheme would try cannot stop
// a save.
TEST_F(SaveFile, TemporaryNamesCannotBeTakenFirst) {
  String path = Path("form.form");
  WriteFileAtomically(path, "old\n");
  for (int n = 0; n < 1000; ++n)
    std::ofstream(Dir / (".form.form." + std::to_string(getpid()) + "-" + std::to_string(n) + ".tmp"));
  WriteFileAtomically(path, "new\n");
  EXPECT_EQ(ReadAll(path), "new\n");
  EXPECT_EQ(Names(Dir).size(), 1001u);
}

// Where a new file cannot take the old one's place, the file is written where it stands: a file owned by
// someone else that the caller may write, a writable file in a folder the caller may not write.
TEST_F(SaveFile, WritesInPlaceWhereANewFileWouldLoseTheOwnerOrCannotBeMade) {
  TOtherUser other;
  String why;
  if (!FindOtherUser(other, why)) GTEST_SKIP() << why;
  ASSERT_EQ(chmod(Dir.c_str(), 0755), 0);
  fs::path locked = Dir / "locked";
  ASSERT_TRUE(fs::create_directory(locked));
  String shared = Path("shared.form"), inLocked = (locked / "data.form").string();
  for (const String& path : {shared, inLocked}) {
    WriteFileAtomically(path, "old content of the file\n");
    ASSERT_EQ(chmod(path.c_str(), 0666), 0);
  }
  ASSERT_EQ(chmod(locked.c_str(), 0555), 0);
  String report = AsOtherUser(other, [&] {
    String seen;
    for (const String& path : {shared, inLocked}) {
      try {
        WriteFileAtomically(path, "new\n");
      } catch (const EInOutError& e) {
        seen += String(e.what()) + "\n";
      }
    }
    return seen;
  });
  EXPECT_EQ(report, "");
  for (const String& path : {shared, inLocked}) {
    EXPECT_EQ(ReadAll(path), "new\n");
    EXPECT_EQ(StatOf(path).Uid, geteuid()) << path;
    EXPECT_EQ(StatOf(path).Mode, 0666u) << path;
  }
  EXPECT_EQ(Names(locked), std::vector<String>{"data.form"});
  EXPECT_EQ(Names(Dir), (std::vector<String>{"locked", "shared.form"}));
}

// A file with another mounted on it cannot be renamed over: it is written in place.
TEST_F(SaveFile, WritesABindMountedFileInPlace) {
  String mountedOn = Path("mounted-on.form"), source = Path("source.form");
  WriteFileAtomically(mountedOn, "underneath\n");
  WriteFileAtomically(source, "old\n");
  String report = InPrivateMounts(
      [&]() -> String {
        if (mount(source.c_str(), mountedOn.c_str(), nullptr, MS_BIND, nullptr) != 0)
          return String("cannot bind: ") + std::strerror(errno);
        try {
          WriteFileAtomically(mountedOn, "new\n");
        } catch (const EInOutError& e) {
          return e.what();
        }
        return ReadAll(mountedOn) == "new\n" ? "" : "the mounted file does not read the new text";
      },
      "unavailable");
  if (report == "unavailable" || report.rfind("cannot bind", 0) == 0) GTEST_SKIP() << report;
  EXPECT_EQ(report, "");
  EXPECT_EQ(ReadAll(source), "new\n");
  EXPECT_EQ(ReadAll(mountedOn), "underneath\n");
  EXPECT_EQ(Names(Dir), (std::vector<String>{"mounted-on.form", "source.form"}));
}

} // namespace
