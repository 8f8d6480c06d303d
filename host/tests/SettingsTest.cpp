#include "WorkbenchSettings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

namespace {

TEST(WorkbenchSettings, ReadsPackagesAndExpertsInOrder) {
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
  String path = (dir / "lumo" / "workbench.ini").string();
  EXPECT_TRUE(TWorkbenchSettings::Load(path).Packages.empty());
  TWorkbenchSettings s;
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
  EXPECT_EQ(other.ToText(), "[Window]\nLeft=10\n[Packages]\nPackage1=/a.so\n");
}

TEST(WorkbenchSettings, TheDesignersGridSizeIsReadAndCheckedAndNeverWritten) {
  EXPECT_EQ(TWorkbenchSettings::Parse("", "test.ini").GridSize, 8);
  auto s = TWorkbenchSettings::Parse("[Designer]\nGridSize = 4\n", "test.ini");
  EXPECT_EQ(s.GridSize, 4);
  s.Packages = {"/a.so"};
  EXPECT_EQ(s.ToText(), "[Designer]\nGridSize = 4\n[Packages]\nPackage1=/a.so\n");
  for (const char* bad : {"abc", "-1", "65"}) {
    try {
      TWorkbenchSettings::Parse(String("[Packages]\n[Designer]\nGridSize=") + bad + "\n", "test.ini");
      ADD_FAILURE() << bad;
    } catch (const ESettingsError& e) {
      EXPECT_EQ(String(e.what()),
                String("test.ini:3: GridSize must be a whole number from 0 to 64, found \"") + bad + "\"");
    }
  }
}

TEST(WorkbenchSettings, LivesInTheUsersConfigurationFolder) {
  String old = getenv("XDG_CONFIG_HOME") ? getenv("XDG_CONFIG_HOME") : "";
  setenv("XDG_CONFIG_HOME", "/tmp/cfg", 1);
  EXPECT_EQ(DefaultSettingsPath(), "/tmp/cfg/lumo/workbench.ini");
  unsetenv("XDG_CONFIG_HOME");
  String home = getenv("HOME") ? getenv("HOME") : "";
  if (!home.empty()) {
    EXPECT_EQ(DefaultSettingsPath(), home + "/.config/lumo/workbench.ini");
  }
  if (!old.empty()) setenv("XDG_CONFIG_HOME", old.c_str(), 1);
}

} // namespace
