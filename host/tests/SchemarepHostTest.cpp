// libSchemarep.so as the workbench loads it: a library that carries its own copy of the model, in a
// process whose workbench uses the shared one. The two copies must not meet: each keeps its own class
// registry, form resources and application object, while Qt, the heap and the C++ runtime are one, so
// the module's windows run in the host's message loop and its exceptions reach the host's handlers.
#include "HostServices.h"
#include "WorkbenchFixture.h"

#include <vcl/Classes.h>
#include <vcl/TypInfo.h>

#include <QApplication>
#include <QImage>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdio>
#include <dlfcn.h>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <sys/wait.h>

namespace fs = std::filesystem;

namespace {

// Standard output of a command, and whether it exited with 0.
std::pair<String, bool> RunCommand(const String& command) {
  String out;
  FILE* pipe = popen((command + " 2>/dev/null").c_str(), "r");
  if (!pipe) return {out, false};
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
    out.append(buffer, n);
  int status = pclose(pipe);
  return {out, WIFEXITED(status) && WEXITSTATUS(status) == 0};
}

TEST(SchemarepLibrary, ExportsTheEntryPointAndNothingElseOfOurs) {
  auto [symbols, ok] = RunCommand(String("nm -D --defined-only ") + SCHEMAREP_PATH);
  ASSERT_TRUE(ok);
  std::set<String> names;
  std::istringstream lines(symbols);
  for (String line; std::getline(lines, line);)
    names.insert(line.substr(line.rfind(' ') + 1));
  EXPECT_EQ(names, std::set<String>{"INITEXPERT0016"}) << symbols;
  // The model is inside, not borrowed from the shared library.
  auto [needed, readable] = RunCommand(String("objdump -p ") + SCHEMAREP_PATH);
  ASSERT_TRUE(readable);
  EXPECT_EQ(needed.find("libvcl"), String::npos) << needed;
  EXPECT_NE(needed.find("libQt6Widgets"), String::npos) << "Qt stays shared";
}

TEST(SchemarepLibrary, TheWorkbenchShowsTheCommandAfterTheProjectManagerFromTheCommandLineAndItsSettings) {
  fs::path dir = fs::temp_directory_path() / ("schemarep-menu-" + std::to_string(getpid()));
  fs::create_directories(dir);
  const String none = " --settings " + (dir / "none.ini").string();
  const String expected =
      "ViewMenu\t&View\n  ViewPrjMgrItem\t&Project Manager\n"
      "  ViewTableStructItem\t&Table Structures\n  ViewPreviewItem\tP&review\nComponentMenu";
  auto [menu, ok] = RunCommand(String(WORKBENCH_PATH) + " --print-menu --expert " + SCHEMAREP_PATH + none);
  EXPECT_TRUE(ok);
  EXPECT_NE(menu.find(expected), String::npos) << menu;

  std::ofstream(dir / "workbench.ini") << "[Experts]\nExpert1=" << SCHEMAREP_PATH << "\n";
  auto [fromSettings, ok2] =
      RunCommand(String(WORKBENCH_PATH) + " --print-menu --settings " + (dir / "workbench.ini").string());
  EXPECT_TRUE(ok2);
  EXPECT_NE(fromSettings.find(expected), String::npos) << fromSettings;

  auto [without, ok3] = RunCommand(String(WORKBENCH_PATH) + " --print-menu --no-project-manager --expert " +
                                   SCHEMAREP_PATH + none);
  EXPECT_TRUE(ok3) << "the expert loads without a place for its command";
  EXPECT_EQ(without.find("ViewTableStructItem"), String::npos) << without;
  fs::remove_all(dir);
}

// One workbench for the whole suite: a library is loaded once per process, and its expert is never
// freed, so a second load would make a second expert.
class SchemarepInWorkbench : public testing::Test {
protected:
  static void SetUpTestSuite() {
    Dir = fs::temp_directory_path() / ("schemarep-host-" + std::to_string(getpid()));
    fs::create_directories(Dir);
    setenv("XDG_DATA_HOME", (Dir / "data").c_str(), 1);
    std::ofstream(Dir / "aliases.ini") << "[Local]\nDriver = STANDARD\nPath = " << Dir.string() << "\n";
    setenv("LUMO_DB_ALIASES", (Dir / "aliases.ini").c_str(), 1);
    Application->Initialize();
    Ui = new TRecordingUi;
    Bench = new TWorkbench;
    Bench->SetUi(Ui);
    HostForms = Application->Forms().size();
    Failures = Bench->LoadStartup({}, {SCHEMAREP_PATH});
  }
  static void TearDownTestSuite() {
    // The module's windows stay (hidden) with the module's application, as they would in the host.
    Bench->SetUi(nullptr);
    delete Bench;
    delete Ui;
    unsetenv("LUMO_DB_ALIASES");
    unsetenv("XDG_DATA_HOME");
    std::error_code ec;
    fs::remove_all(Dir, ec);
  }
  void SetUp() override { Ui->Errors.clear(); }

  static void Choose() { Bench->Menu().FindItem("ViewTableStructItem")->Click(); }
  // The structure windows on screen, whichever copy of the model made them.
  static std::vector<QWidget*> StructureWindows(bool visibleOnly = true) {
    std::vector<QWidget*> found;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->windowTitle() == "Table Structures" && (w->isVisible() || !visibleOnly)) found.push_back(w);
    return found;
  }

  static inline fs::path Dir;
  static inline TRecordingUi* Ui = nullptr;
  static inline TWorkbench* Bench = nullptr;
  static inline size_t HostForms = 0;
  static inline std::vector<String> Failures;
};

TEST_F(SchemarepInWorkbench, TheModuleKeepsItsClassesAndFormsInItsOwnCopyOfTheModel) {
  EXPECT_EQ(Failures, std::vector<String>{});
  ASSERT_NE(Bench->Menu().FindItem("ViewTableStructItem"), nullptr) << Bench->Menu().PrintTree();
  Choose();
  EXPECT_EQ(Ui->Errors, std::vector<String>{}) << "the window found its form in the module";
  // Nothing of the module's registered itself with the host's model.
  EXPECT_EQ(FindClass("TfrmFileExpert"), nullptr);
  EXPECT_EQ(FindFormResource("frmFileExpert.form"), nullptr);
  EXPECT_EQ(FindFormResource("frmTableStructureReport.form"), nullptr);
  EXPECT_EQ(Application->Forms().size(), HostForms) << "the window belongs to the module's application";
  // Yet it is a window of the host's Qt application.
  ASSERT_EQ(StructureWindows().size(), 1u);
  EXPECT_EQ(QApplication::instance(), qApp);
}

TEST_F(SchemarepInWorkbench, TheHostsMessageLoopDrivesTheModulesWindow) {
  Choose();
  Choose();
  ASSERT_EQ(StructureWindows().size(), 1u) << "two choices, one window";
  QWidget* first = StructureWindows()[0];
  QApplication::processEvents();
  // The close box: the event reaches the module's form through the host's loop, and its close
  // handler clears the module's reference, so the next choice builds a new window.
  first->close();
  QApplication::processEvents();
  EXPECT_EQ(StructureWindows().size(), 0u);
  size_t built = StructureWindows(false).size();
  Choose();
  ASSERT_EQ(StructureWindows().size(), 1u);
  EXPECT_EQ(StructureWindows(false).size(), built + 1) << "a new window, not the closed one shown again";
  EXPECT_EQ(Ui->Errors, std::vector<String>{});
  StructureWindows()[0]->close();
  QApplication::processEvents();
}

TEST_F(SchemarepInWorkbench, TheModuleDrawsItsTextWithItsOwnFontCode) {
  Choose();
  ASSERT_EQ(StructureWindows().size(), 1u);
  QWidget* window = StructureWindows()[0];
  QApplication::processEvents();
  // The alias tree is painted by the module's model: its one alias's name shows as dark text.
  QImage shot = window->grab(QRect(0, 0, 160, 24)).toImage();
  int dark = 0;
  for (int y = 0; y < shot.height(); ++y)
    for (int x = 0; x < shot.width(); ++x)
      if (qGray(shot.pixel(x, y)) < 96) ++dark;
  EXPECT_GT(dark, 20) << "the name \"Local\" is drawn";
  window->close();
  QApplication::processEvents();
}

TEST_F(SchemarepInWorkbench, AnErrorOfTheModulesOwnExceptionClassesReachesTheHostsReport) {
  // The window's alias tree cannot be read: the module's engine error, an exception class of the
  // module's own copy of the model, reaches the workbench's handler of the click.
  fs::path aliases = Dir / "aliases.ini";
  setenv("LUMO_DB_ALIASES", (Dir / "missing.ini").c_str(), 1);
  Choose();
  setenv("LUMO_DB_ALIASES", aliases.c_str(), 1);
  ASSERT_EQ(Ui->Errors.size(), 1u);
  EXPECT_NE(Ui->Errors[0].find("missing.ini"), String::npos) << Ui->Errors[0];
  EXPECT_EQ(StructureWindows().size(), 0u);
  Choose();
  EXPECT_EQ(StructureWindows().size(), 1u) << "the next choice builds the window";
  StructureWindows()[0]->close();
  QApplication::processEvents();
}

// Services whose menu fails with the host's own exception class: the module, with its own copy of the
// model's classes, still catches it as the exception it is and hands its message back.
class TMenuFailingServices : public THostServices {
public:
  uintptr_t GetParentHandle() override { return 0; }
  THostMainMenu* GetMainMenu() override { throw EMenuError("The host's menu is being rebuilt"); }
  void ReportError(const String& message) override { Reported.push_back(message); }
  std::vector<String> Reported;
};

TEST(SchemarepLibrary, AnErrorTheHostRaisesInTheEntryPointComesBackAsItsReport) {
  // Loaded as a host loads an expert: for good (a handler of it may be in a menu).
  void* library = dlopen(SCHEMAREP_PATH, RTLD_NOW);
  ASSERT_NE(library, nullptr) << dlerror();
  auto entry = reinterpret_cast<TExpertInitProc>(dlsym(library, ExpertEntryPointName));
  ASSERT_NE(entry, nullptr);
  // The module keeps the services for its life, so they outlive the test.
  static TMenuFailingServices services;
  EXPECT_TRUE(entry(&services, nullptr, nullptr));
  EXPECT_EQ(services.Reported, std::vector<String>{"The host's menu is being rebuilt"});
}

} // namespace
