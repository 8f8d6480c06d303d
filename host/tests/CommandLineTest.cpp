/*
 * Runs the built workbench as a child process through the shell and checks what each command-line
 * mode prints, its exit status and its error output, and also calls ParseCommandLine directly.
 * RunWorkbench is the common path for most tests. It builds the shell command, sends standard
 * error to a temporary file, reads standard output through CommandOutput, then splits the error
 * text into the whole and a filtered copy in a TRun. TempDir gives a test a fresh folder, removed
 * when the test ends. Each expectation compares exact text, so any change to the program's wording
 * or order must change these strings too.
 */
#include "CommandLine.h"

#include <vcl/Forms.h>
#include <vcl/Graphics.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Status stays -1 unless the child exited normally. AllErrors is everything written to standard
// error. Errors is the same text without lines that start with "QStandardPaths:", so a test can
// match messages exactly or, through AllErrors, demand that nothing at all was written.
struct TRun {
  int Status = -1;
  String Output; // stdout
  String Errors; // stderr, Qt's own notes left out
  String AllErrors;
};

// Reads the whole file in binary mode, 4096 bytes at a time. A file that cannot be opened gives an
// empty string rather than an error, so a run that wrote no error file reads as having written
// nothing.
String ReadFile(const String& path) {
  String text;
  if (FILE* f = fopen(path.c_str(), "rb")) {
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, f)) > 0)
      text.append(buffer, n);
    fclose(f);
  }
  return text;
}

// What a shell command writes to its standard output, and its exit status (-1: it did not exit).
String CommandOutput(const String& command, int& status) {
  String output;
  status = -1;
  // popen hands the command to the shell, so redirections written into the command take effect. If
  // it cannot start, the output stays empty and the status stays -1.
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return output;
  char buffer[4096];
  for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;)
    output.append(buffer, n);
  // pclose returns a wait status, not the exit code itself. Only a normal exit is decoded; a child
  // killed by a signal is reported as -1.
  int wait = pclose(pipe);
  status = WIFEXITED(wait) ? WEXITSTATUS(wait) : -1;
  return output;
}

TRun RunWorkbench(const String& args) {
  TRun run;
  // The name depends only on the process id, so every run in this test process reuses one path.
  // That works because runs go one at a time and the file is removed before returning.
  String errors = std::filesystem::temp_directory_path() / ("workbench-stderr-" + std::to_string(getpid()));
  // Standard output comes back through the pipe, while the shell's 2> sends standard error to the
  // file read just below.
  run.Output = CommandOutput(String(WORKBENCH_PATH) + " " + args + " 2>" + errors, run.Status);
  run.AllErrors = ReadFile(errors);
  std::istringstream lines(run.AllErrors);
  for (String line; std::getline(lines, line);)
    if (!line.starts_with("QStandardPaths:")) run.Errors += line + "\n";
  std::filesystem::remove(errors);
  return run;
}

struct TempDir {
  // The folder name also depends only on the process id. The destructor removes it with all its
  // contents, so files a test writes are gone when the test ends.
  std::filesystem::path Path =
      std::filesystem::temp_directory_path() / ("workbench-cli-" + std::to_string(getpid()));
  TempDir() { std::filesystem::create_directories(Path); }
  ~TempDir() { std::filesystem::remove_all(Path); }
};

TEST(CommandLine, ListPrintsTheDescriptionVersionUnitsAndPalette) {
  // The expected text fixes the order exactly: description, version, each unit indented by two
  // spaces, then each palette page followed by its component classes.
  TRun run = RunWorkbench(String("--list ") + LUMOVOL1_PATH);
  EXPECT_EQ(run.Status, 0);
  EXPECT_EQ(run.Output,
            "Description: TESSALY LumoControls Volume 1\n"
            "Version: 1.0.0.1\n"
            "Units:\n"
            "  LumoVol1\n  Lumo\n  SysInit\n  LumoDriveQuery\n  LumoMarquee\n  LumoLabelList\n"
            "  LumoGauge\n  LumoFontListBox\n  LumoFind\n  LumoStatus\n"
            "Page: Tessaly\n"
            "  TLumoDriveQuery\n  TLumoMarquee\n  TLumoLabelList\n  TLumoGauge\n  TLumoFontListBox\n"
            "  TLumoFind\n  TLumoStatus\n");
}

TEST(CommandLine, PalettePngWritesEachImageAndTheRow) {
  TempDir dir;
  // The icons subfolder does not exist beforehand, so a zero status with files inside it means the
  // mode created the folder itself.
  TRun run = RunWorkbench(String("--palette-png ") + LUMOVOL1_PATH + " " + (dir.Path / "icons").string());
  ASSERT_EQ(run.Status, 0) << run.Errors;
  Application->Initialize();
  struct {
    const char* File;
    int Width;
  } cases[] = {{"TLumoGauge.png", 24},      {"TLumoLabelList.png", 24},   {"TLumoStatus.png", 24},
               {"TLumoFind.png", 24},       {"TLumoFontListBox.png", 24}, {"TLumoMarquee.png", 24},
               {"TLumoDriveQuery.png", 24}, {"palette.png", 7 * 24}};
  for (const auto& c : cases) {
    TPngImage png;
    png.LoadFromFile((dir.Path / "icons" / c.File).string());
    EXPECT_EQ(png.Width(), c.Width) << c.File;
    EXPECT_EQ(png.Height(), 24) << c.File;
  }
}

TEST(CommandLine, PrintMenuShowsTheTreeWithTheProjectManagerItem) {
  TempDir dir;
  // The settings file is never created in the fresh folder, so the user's own settings do not
  // reach these runs.
  String settings = " --settings " + (dir.Path / "none.ini").string();
  TRun run = RunWorkbench("--print-menu" + settings);
  ASSERT_EQ(run.Status, 0) << run.Errors;
  EXPECT_NE(run.Output.find("ViewMenu\t&View\n  ViewPrjMgrItem\t&Project Manager\n"), String::npos)
      << run.Output;
  // The prefix is 37 characters: "FileMenu\t&File\n" is 15, and "  FileNewFormItem\t&New" is 22,
  // so the File menu and its first item must come first.
  EXPECT_EQ(run.Output.substr(0, 37), "FileMenu\t&File\n  FileNewFormItem\t&New");
  // The path is joined as adjacent string literals, so TEST_EXPERT_PATH must expand to a literal.
  // Loading this expert must leave the printed menu identical byte for byte.
  TRun withExpert = RunWorkbench("--print-menu --expert " TEST_EXPERT_PATH + settings);
  EXPECT_EQ(withExpert.Status, 0) << withExpert.Errors;
  EXPECT_EQ(withExpert.Output, run.Output);
}

TEST(CommandLine, PrintMenuShowsTheCommandAnExpertInserted) {
  TempDir dir;
  String settings = " --settings " + (dir.Path / "none.ini").string();
  TRun run = RunWorkbench("--print-menu --expert " TEST_MENU_EXPERT_PATH + settings);
  ASSERT_EQ(run.Status, 0) << run.Errors;
  EXPECT_NE(
      run.Output.find("ViewMenu\t&View\n  ViewPrjMgrItem\t&Project Manager\n"
                      "  ViewTestCommandItem\t&Test Command\n  ViewPreviewItem\tP&review\nComponentMenu"),
      String::npos)
      << run.Output;
  // With --no-project-manager the View menu keeps only the preview item, and the expert's command
  // does not appear anywhere in the output either.
  TRun without = RunWorkbench("--print-menu --no-project-manager --expert " TEST_MENU_EXPERT_PATH + settings);
  ASSERT_EQ(without.Status, 0) << without.Errors;
  EXPECT_NE(without.Output.find("ViewMenu\t&View\n  ViewPreviewItem\tP&review\nComponentMenu"), String::npos)
      << without.Output;
  EXPECT_EQ(without.Output.find("ViewTestCommandItem"), String::npos) << without.Output;
}

TEST(CommandLine, FailuresExitOneWithAOneLineMessageNamingWhatFailed) {
  TempDir dir;
  String settings = " --settings " + (dir.Path / "none.ini").string();
  struct TCase {
    String Args;
    String Fragment;
  };
  std::vector<TCase> cases = {
      {"--print-menu --expert " TEST_NOT_EXPERT_PATH + settings, "the entry point INITEXPERT0016 is missing"},
      {"--print-menu --expert /nonexistent/expert.so" + settings, "/nonexistent/expert.so: no such file"},
      {"--print-menu --expert " TEST_FAILING_EXPERT_PATH + settings, "The test expert failed on purpose"},
      {"--list " TEST_EXPERT_PATH, TEST_EXPERT_PATH},
      {"--list /nonexistent/package.so", "/nonexistent/package.so"},
      {"--palette-png /nonexistent/package.so " + dir.Path.string(), "/nonexistent/package.so"},
  };
  // A settings file's values reach the message as text, never as a terminal's control sequence.
  std::ofstream(dir.Path / "red.ini") << "[Packages]\nPackage1=/nonexistent/\x1b[31mred.so\n";
  // A raw escape byte in the settings file must reach the message as the four characters
  // backslash, x, 1, b, so the fragment escapes its backslash.
  cases.push_back(
      {"--print-menu --settings " + (dir.Path / "red.ini").string(), "/nonexistent/\\x1b[31mred.so"});
  for (const auto& c : cases) {
    TRun run = RunWorkbench(c.Args);
    // This runs for every case, not only the settings case: no message may carry a raw escape
    // byte.
    EXPECT_EQ(run.Errors.find('\x1b'), String::npos) << run.Errors;
    EXPECT_EQ(run.Status, 1) << c.Args;
    EXPECT_EQ(run.Output, "");
    // rfind with position 0 can only match at the start, so this checks that the message begins
    // with the program's name.
    EXPECT_EQ(run.Errors.rfind("workbench: ", 0), 0u) << run.Errors;
    EXPECT_NE(run.Errors.find(c.Fragment), String::npos) << run.Errors;
    // Exactly one newline means the whole message is one line ending in a newline.
    EXPECT_EQ(std::count(run.Errors.begin(), run.Errors.end(), '\n'), 1) << run.Errors;
  }
}

// The workbench's own menu items and the model's are different classes: a form holding a pop-up menu
// opens with the model's menu items, never with the workbench's.
TEST(CommandLine, AFormWithAPopUpMenuOpens) {
  TempDir dir;
  std::ofstream(dir.Path / "popup.form") << "object Form1: TForm\n  Caption = 'Popup'\n"
                                            "  object PopupMenu1: TPopupMenu\n"
                                            "    object Item1: TMenuItem\n      Caption = 'One'\n    end\n"
                                            "  end\nend\n";
  // --quit-when-shown makes the run end on its own once the form is up, so a zero status shows the
  // form opened without failing.
  TRun run = RunWorkbench("--settings " + (dir.Path / "none.ini").string() + " --open " +
                          (dir.Path / "popup.form").string() + " --quit-when-shown");
  EXPECT_EQ(run.Status, 0) << run.Errors;
  EXPECT_EQ(run.Errors.find("runtime error"), String::npos) << run.Errors;
}

TEST(CommandLine, ChooseClicksMenuItemsByNameAndNamesOneThatIsMissing) {
  TempDir dir;
  String start = "--settings " + (dir.Path / "none.ini").string() + " --expert " TEST_MENU_EXPERT_PATH;
  TRun run = RunWorkbench(start + " --choose ViewTestCommandItem --quit-when-shown");
  EXPECT_EQ(run.Status, 0) << run.Errors;
  // An unknown item name ends the run with status 1 and a message that names both the option and
  // the item.
  TRun missing = RunWorkbench(start + " --choose ViewNoSuchItem --quit-when-shown");
  EXPECT_EQ(missing.Status, 1);
  EXPECT_NE(missing.Errors.find("workbench: --choose ViewNoSuchItem: the menu has no item of that name\n"),
            String::npos)
      << missing.Errors;
}

TEST(CommandLine, HelpPrintsTheUsageAndSucceeds) {
  // Both spellings must behave the same: the usage on standard output, status 0, and nothing on
  // standard error, not even lines that Errors would drop.
  for (const char* option : {"--help", "-h"}) {
    TRun run = RunWorkbench(option);
    EXPECT_EQ(run.Status, 0) << option;
    EXPECT_EQ(run.Output, UsageText());
    EXPECT_EQ(run.AllErrors, "");
  }
}

// Without a session's runtime folder (a login over ssh, a CI job) the platform warns on every start
// unless the workbench names a private one first.
TEST(CommandLine, NoWarningAboutTheRuntimeFolder) {
  TempDir dir;
  int status = -1;
  // The shell applies redirections left to right: 2>&1 first points standard error at the pipe,
  // then >/dev/null discards standard output. The captured text is therefore standard error alone.
  String errors = CommandOutput("env -u XDG_RUNTIME_DIR " WORKBENCH_PATH " --print-menu --settings " +
                                    (dir.Path / "none.ini").string() + " 2>&1 >/dev/null",
                                status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(errors, "");
}

// An empty entry in a run path is the current folder to the loader: a stray library where a user
// starts the workbench would be loaded in place of the real one.
TEST(CommandLine, RunPathsHaveNoEmptyEntries) {
  for (const char* file : {WORKBENCH_PATH, VCL_PATH, LUMOVOL1_PATH}) {
    int status = -1;
    // readelf -d lists the dynamic section, where rpath and runpath entries appear as "Library
    // rpath: [...]" or "Library runpath: [...]".
    String dynamic = CommandOutput("readelf -d " + String(file), status);
    ASSERT_EQ(status, 0) << file;
    std::istringstream lines(dynamic);
    for (String line; std::getline(lines, line);) {
      // "path: [" matches both rpath and runpath lines. Lines without both brackets are skipped.
      size_t open = line.find("path: ["), close = line.rfind(']');
      if (open == String::npos || close == String::npos) continue;
      // Skipping the seven characters of "path: [" leaves the list. Wrapping it in colons makes an
      // empty first or last entry show as "::" too: "$ORIGIN:" becomes ":$ORIGIN::".
      String path = ":" + line.substr(open + 7, close - open - 7) + ":";
      EXPECT_EQ(path.find("::"), String::npos) << file << ": " << line;
    }
  }
}

TEST(CommandLine, ParsesOptionsAndNamesTheWrongOne) {
  // Repeated --package, --expert and --choose options collect their values in the order given.
  // With no mode option the mode is Desktop.
  auto o = ParseCommandLine({"--package", "a.so", "--expert", "x.so", "--package", "b.so", "--settings",
                             "s.ini", "--choose", "ViewTableStructItem", "--choose", "HelpAboutItem"});
  EXPECT_EQ(o.Mode, TWorkbenchMode::Desktop);
  EXPECT_EQ(o.Packages, (std::vector<String>{"a.so", "b.so"}));
  EXPECT_EQ(o.Experts, (std::vector<String>{"x.so"}));
  EXPECT_EQ(o.Settings, "s.ini");
  EXPECT_EQ(o.Choose, (std::vector<String>{"ViewTableStructItem", "HelpAboutItem"}));
  auto p = ParseCommandLine({"--palette-png", "p.so", "out"});
  EXPECT_EQ(p.Mode, TWorkbenchMode::PalettePng);
  EXPECT_EQ(p.Package, "p.so");
  EXPECT_EQ(p.Directory, "out");
  // Each of these inputs must throw EUsageError whose text is exactly Message. A second mode
  // option is refused, as are a missing argument and an unknown option.
  struct {
    std::vector<String> Args;
    const char* Message;
  } cases[] = {{{"--frobnicate"}, "unknown option \"--frobnicate\""},
               {{"--palette-png", "p.so"}, "--palette-png needs 2 arguments"},
               {{"--list"}, "--list needs 1 argument"},
               {{"--choose"}, "--choose needs 1 argument"},
               {{"--list", "a.so", "--print-menu"}, "--print-menu: only one mode at a time"}};
  for (const auto& c : cases) {
    try {
      ParseCommandLine(c.Args);
      // Reached only when parsing did not throw. The case's message is reported so the failing
      // input can be told apart.
      ADD_FAILURE() << c.Message;
    } catch (const EUsageError& e) {
      EXPECT_STREQ(e.what(), c.Message);
    }
  }
}

} // namespace
