// Saving a file whole or not at all: full disks, file-size limits and devices.
#include <vcl/SysUtils.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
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

TEST_F(SaveFile, AFileSizeLimitLeavesTheOldFileAndNoTemporaryFile) {
  String path = Path("settings.ini");
  WriteFileAtomically(path, "[Packages]\n");
  // The limit holds for a child process, which says through its exit status what happened.
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    signal(SIGXFSZ, SIG_IGN);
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
  ASSERT_TRUE(WIFEXITED(status));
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
  };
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

} // namespace
