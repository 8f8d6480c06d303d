/*
 * Tests of the workbench settings. Parse turns INI-style text into ordered Packages and Experts
 * lists and a designer GridSize. Malformed lines raise ESettingsError with a file:line message,
 * while a bad GridSize only adds a warning. ToText writes the text back, rewriting only the lists
 * that changed, and Load and Save read and write a file with size and file-kind checks.
 * TSettingsDir gives each run its own folder, and LoadError turns a Load failure into its message
 * for comparison.
 */
#include "OtherUser.h"
#include "WorkbenchSettings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// A folder of the test's own under the system's temporary folder (searchable by every user).
struct TSettingsDir {
  // The process id in the name keeps parallel test runs from sharing a folder.
  fs::path Path = fs::temp_directory_path() / ("workbench-settings-" + std::to_string(getpid()));
  TSettingsDir() {
    fs::create_directories(Path);
    // Opening the folder to every user lets the other-user test reach the file, so only the file's
    // own mode decides whether it can be read.
    fs::permissions(Path, fs::perms::all);
  }
  ~TSettingsDir() { fs::remove_all(Path); }
  String File(const char* name) const { return (Path / name).string(); }
};

void WriteAll(const String& path, const String& text) {
  // Binary mode writes the bytes exactly as given, with no newline translation.
  std::ofstream(path, std::ios::binary) << text;
}

String LoadError(const String& path) {
  try {
    TWorkbenchSettings::Load(path);
  } catch (const ESettingsError& e) {
    return e.what();
  }
  // A load that does not throw returns this text, so a failed comparison shows that the file was
  // accepted.
  return "(loaded)";
}

TEST(WorkbenchSettings, ReadsPackagesAndExpertsInOrder) {
  // Section names match regardless of case, CRLF endings and ';' or '#' comments are accepted,
  // spaces around '=' are trimmed, any key name counts, an empty value is skipped, and unknown
  // sections are ignored.
  auto s = TWorkbenchSettings::Parse("; the workbench\n"
                                     "[Packages]\n"
                                     "Package1 = /opt/a.so\n"
                                     "\n"
                                     "Package2=/opt/b.so\n"
                                     "Empty=\n"
                                     "[Other program]\n"
                                     "Key=ignored\n"
                                     "[experts]\r\n"
                                     "# a comment\n"
                                     "Expert1=/opt/x.so\r\n",
                                     "test.ini");
  EXPECT_EQ(s.Packages, (std::vector<String>{"/opt/a.so", "/opt/b.so"}));
  EXPECT_EQ(s.Experts, (std::vector<String>{"/opt/x.so"}));
}

TEST(WorkbenchSettings, NamesFileAndLineOfAMalformedLine) {
  struct {
    const char* Text;
    const char* Message;
  } cases[] = {{"[Packages]\njust a path\n", "test.ini:2: expected key=value, found \"just a path\""},
               {"[Packages\n", "test.ini:1: a section name must end with \"]\""},
               {"\n\n=value\n", "test.ini:3: expected key=value, found \"=value\""}};
  for (const auto& c : cases) {
    try {
      TWorkbenchSettings::Parse(c.Text, "test.ini");
      ADD_FAILURE() << c.Text;
    } catch (const ESettingsError& e) {
      EXPECT_STREQ(e.what(), c.Message);
    }
  }
}

TEST(WorkbenchSettings, SavesAndLoadsAgainAndAMissingFileIsEmpty) {
  auto dir = std::filesystem::temp_directory_path() / ("workbench-settings-" + std::to_string(getpid()));
  // The "lumo" subfolder does not exist yet: Load treats the missing file as empty, and Save must
  // create the folders for the later Load to see the entries.
  String path = (dir / "lumo" / "workbench.ini").string();
  EXPECT_TRUE(TWorkbenchSettings::Load(path).Packages.empty());
  TWorkbenchSettings s;
  // A path containing a space must come back unchanged.
  s.Packages = {"/a b/c.so", "/d.so"};
  s.Experts = {"/e.so"};
  s.Save(path);
  auto again = TWorkbenchSettings::Load(path);
  EXPECT_EQ(again.Packages, s.Packages);
  EXPECT_EQ(again.Experts, s.Experts);
  std::filesystem::remove_all(dir);
}

// Saving rewrites the entries of a list that changed; every other line stays as it was, byte for byte.
TEST(WorkbenchSettings, SavingKeepsEveryLineButTheChangedListsEntries) {
  const String text = "; my workbench\r\n"
                      "[Window]\r\n"
                      "Left=10\r\n"
                      "\r\n"
                      "[Packages]\r\n"
                      "# the package I build myself\r\n"
                      "Mine = /home/me/libmine.so\r\n"
                      "[Experts]\r\n"
                      "Expert1=/opt/x.so\r\n"
                      "[Other program]\r\n"
                      "Key=kept\r\n";
  struct {
    const char* What;
    std::vector<String> Packages, Experts;
    // Unchanged lists give the input byte for byte, including "Mine = " and CRLF. A changed list
    // is rewritten as Package1..N with no spaces, keeping the comment, and an emptied list keeps
    // its section header only.
    String Expected;
  } cases[] = {
      {"nothing changed", {"/home/me/libmine.so"}, {"/opt/x.so"}, text},
      {"a package added",
       {"/home/me/libmine.so", "/opt/lumo.so"},
       {"/opt/x.so"},
       "; my workbench\r\n[Window]\r\nLeft=10\r\n\r\n[Packages]\r\n# the package I build myself\r\n"
       "Package1=/home/me/libmine.so\r\nPackage2=/opt/lumo.so\r\n[Experts]\r\nExpert1=/opt/x.so\r\n"
       "[Other program]\r\nKey=kept\r\n"},
      {"the experts emptied",
       {"/home/me/libmine.so"},
       {},
       "; my workbench\r\n[Window]\r\nLeft=10\r\n\r\n[Packages]\r\n# the package I build myself\r\n"
       "Mine = /home/me/libmine.so\r\n[Experts]\r\n[Other program]\r\nKey=kept\r\n"},
  };
  for (const auto& c : cases) {
    auto s = TWorkbenchSettings::Parse(text, "test.ini");
    s.Packages = c.Packages;
    s.Experts = c.Experts;
    EXPECT_EQ(s.ToText(), c.Expected) << c.What;
  }
  // A file without our sections gets them at its end.
  auto other = TWorkbenchSettings::Parse("[Window]\nLeft=10", "test.ini");
  other.Packages = {"/a.so"};
  // The last line had no newline, so one is added before the new section, and LF is used because
  // the input used it.
  EXPECT_EQ(other.ToText(), "[Window]\nLeft=10\n[Packages]\nPackage1=/a.so\n");
}

TEST(WorkbenchSettings, TheDesignersGridSizeIsReadAndCheckedAndNeverWritten) {
  // With no [Designer] section, GridSize is 8; a read value is never written back, so its line
  // stays as written.
  EXPECT_EQ(TWorkbenchSettings::Parse("", "test.ini").GridSize, 8);
  auto s = TWorkbenchSettings::Parse("[Designer]\nGridSize = 4\n", "test.ini");
  EXPECT_EQ(s.GridSize, 4);
  s.Packages = {"/a.so"};
  EXPECT_EQ(s.ToText(), "[Designer]\nGridSize = 4\n[Packages]\nPackage1=/a.so\n");
}

TEST(WorkbenchSettings, AByteOrderMarkIsAcceptedAndKept) {
  // The byte-order mark comes before the first header, is skipped when parsing and kept at the
  // start of the output.
  auto s = TWorkbenchSettings::Parse("\xEF\xBB\xBF[Packages]\nPackage1=/a.so\n", "test.ini");
  EXPECT_EQ(s.Packages, std::vector<String>{"/a.so"});
  EXPECT_EQ(s.ToText(), "\xEF\xBB\xBF[Packages]\nPackage1=/a.so\n");
  s.Packages.push_back("/b.so");
  EXPECT_EQ(s.ToText(), "\xEF\xBB\xBF[Packages]\nPackage1=/a.so\nPackage2=/b.so\n");
}

// A bad value costs its own entry only: the file's lists still load, and the message says where.
TEST(WorkbenchSettings, ABadGridSizeFallsBackToItsDefaultAlone) {
  // Covers text, a negative number, a number above the 0 to 64 range, and an empty value; each
  // falls back to 8 while the packages still load.
  for (const char* bad : {"abc", "-1", "65", ""}) {
    auto s = TWorkbenchSettings::Parse(
        String("[Designer]\nGridSize=") + bad + "\n[Packages]\nPackage1=/a.so\n", "test.ini");
    EXPECT_EQ(s.GridSize, 8) << bad;
    EXPECT_EQ(s.Packages, std::vector<String>{"/a.so"}) << bad;
    if (!*bad) continue; // an empty value is no value: nothing to say
    EXPECT_EQ(s.Warnings,
              std::vector<String>{String("test.ini:2: GridSize must be a whole number from 0 to 64, "
                                         "found \"") +
                                  bad + "\" (the designer uses 8)"});
  }
}

// A message quotes a line as one short line: control characters escaped, a long line by its start.
TEST(WorkbenchSettings, MessagesQuoteLinesEscapedAndCut) {
  struct {
    String Line, Quoted;
  } cases[] = {
      {"path\x1b[31mred", "\"path\\x1b[31mred\""},
      {String(5 << 20, 'x'), "\"" + String(80, 'x') + "...\""},
      // Cut between characters, never inside one.
      {String(79, 'x') + "\xC3\xA9\xC3\xA9", "\"" + String(79, 'x') + "...\""},
  };
  for (const auto& c : cases) {
    try {
      TWorkbenchSettings::Parse("[Packages]\n" + c.Line + "\n", "test.ini");
      ADD_FAILURE() << c.Quoted;
    } catch (const ESettingsError& e) {
      EXPECT_EQ(String(e.what()), "test.ini:2: expected key=value, found " + c.Quoted);
    }
  }
}

// What cannot be read whole is an error naming the file and why, found without waiting and without
// reading a byte too many; only a file that is not there is empty settings.
TEST(WorkbenchSettings, AFileThatCannotBeReadWholeIsRefused) {
  TSettingsDir dir;
  String folder = dir.File("folder.ini"), fifo = dir.File("fifo.ini"), huge = dir.File("huge.ini");
  fs::create_directory(folder);
  // Opening a FIFO for reading would wait for a writer, so the check must come before any read.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // Sparse: as long as a file can be, and no disk spent on it.
  WriteAll(huge, "");
  // A sparse 1 GiB file, like the endless /dev/zero, must be refused by its size rather than by
  // reading it.
  ASSERT_EQ(truncate(huge.c_str(), int64_t{1} << 30), 0);
  struct {
    String Path, Message;
  } cases[] = {
      {folder, folder + ": is a folder, not a settings file"},
      {fifo, fifo + ": is not a regular file, so it is no settings file"},
      {"/dev/zero", "/dev/zero: is not a regular file, so it is no settings file"},
      {huge, huge + ": the file is longer than the 1048576 bytes a settings file may have"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(LoadError(c.Path), c.Message);
  // A file that is not there is the only case that loads as empty settings.
  EXPECT_TRUE(TWorkbenchSettings::Load(dir.File("missing.ini")).Packages.empty());
  // Just under the bound is read.
  ASSERT_EQ(truncate(huge.c_str(), TWorkbenchSettings::MaxFileBytes), 0);
  // A length of exactly MaxFileBytes passes the check, and since it is all zero bytes it yields no
  // packages.
  EXPECT_TRUE(TWorkbenchSettings::Load(huge).Packages.empty());
}

// Another user's private settings file is unreadable to the workbench, not empty.
TEST(WorkbenchSettings, AFileOfAnotherUserThatCannotBeReadIsAnError) {
  TSettingsDir dir;
  String path = dir.File("private.ini");
  WriteAll(path, "[Packages]\nPackage1=/a.so\n");
  // Mode 0600 lets only the owner read the file.
  chmod(path.c_str(), 0600);
  TOtherUser other;
  String skip;
  // The test is skipped when the system has no other user to run as.
  if (!FindOtherUser(other, skip)) GTEST_SKIP() << skip;
  EXPECT_EQ(AsOtherUser(other, [&] { return LoadError(path); }),
            path + ": cannot open the settings file: Permission denied");
}

TEST(WorkbenchSettings, LivesInTheUsersConfigurationFolder) {
  // The old value is saved first so it can be restored at the end.
  String old = getenv("XDG_CONFIG_HOME") ? getenv("XDG_CONFIG_HOME") : "";
  setenv("XDG_CONFIG_HOME", "/tmp/cfg", 1);
  // The path is the configuration folder followed by lumo/workbench.ini.
  EXPECT_EQ(DefaultSettingsPath(), "/tmp/cfg/lumo/workbench.ini");
  unsetenv("XDG_CONFIG_HOME");
  String home = getenv("HOME") ? getenv("HOME") : "";
  if (!home.empty()) {
    // Without XDG_CONFIG_HOME, the folder falls back to .config under HOME.
    EXPECT_EQ(DefaultSettingsPath(), home + "/.config/lumo/workbench.ini");
  }
  // A variable that was unset before stays unset.
  if (!old.empty()) setenv("XDG_CONFIG_HOME", old.c_str(), 1);
}

} // namespace
