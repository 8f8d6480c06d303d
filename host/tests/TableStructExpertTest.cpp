// Schemarep's expert linked into a workbench (not loaded as a library): the entry point gets the
// workbench's real services over its menu, and the command builds the structure window on the shared
// model. What the library adds to this (its private copy of the model) SchemarepHostTest checks.
#include "HostServices.h"
#include "TableStructExpert.h"
#include "WorkbenchFixture.h"
#include "frmFileExpert.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// Services whose every operation fails, as a host failing to hand out its window or menu does.
class TFailingServices : public THostServices {
public:
  uintptr_t GetParentHandle() override { throw EExpertError("The host has no main window yet"); }
  THostMainMenu* GetMainMenu() override { throw EExpertError("The host has no menu yet"); }
  void ReportError(const String& message) override { Reported.push_back(message); }
  std::vector<String> Reported;
};

struct ExpertInWorkbench : testing::Test {
  TRecordingUi Ui;
  std::unique_ptr<TWorkbench> Bench;
  int LiveBefore = 0;
  fs::path Dir;

  void SetUp() override {
    Application->Initialize();
    Dir = fs::temp_directory_path() / ("table-struct-expert-" + std::to_string(getpid()));
    fs::create_directories(Dir);
    setenv("XDG_DATA_HOME", (Dir / "data").c_str(), 1);
    UseAliases("[First]\nDriver = STANDARD\nPath = " + Dir.string() + "\n");
    LiveBefore = LiveHostMenuObjects();
  }
  void TearDown() override {
    for (TCustomForm* f : std::vector<TCustomForm*>(Application->Forms()))
      if (dynamic_cast<TfrmFileExpert*>(f)) delete f;
    frmFileExpert = nullptr;
    // The module never frees its expert; the test does, and so sees every host reference go back.
    if (TableStructExpert) std::exchange(TableStructExpert, nullptr)->Release();
    EXPECT_EQ(LiveHostMenuObjects(), LiveBefore) << "every reference the expert obtained is released";
    Bench.reset();
    ToolServices = nullptr;
    Application->SetHandle(0);
    unsetenv("LUMO_DB_ALIASES");
    unsetenv("XDG_DATA_HOME");
    std::error_code ec;
    fs::remove_all(Dir, ec);
  }
  void Start(bool projectManager = true) {
    Bench = std::make_unique<TWorkbench>(String{}, projectManager);
    Bench->SetUi(&Ui);
  }
  bool Load() { return INITEXPERT0016(Bench->Services(), nullptr, nullptr); }
  void UseAliases(const std::string& text) {
    std::ofstream(Dir / "aliases.ini") << text;
    setenv("LUMO_DB_ALIASES", (Dir / "aliases.ini").c_str(), 1);
  }
  TMenuModelItem* Find(const char* name) { return Bench->Menu().FindItem(name); }
  void Choose() { Find("ViewTableStructItem")->Click(); }
  // The aliases the window's tree shows.
  static std::vector<String> AliasTree() {
    std::vector<String> names;
    if (!frmFileExpert) return names;
    TTreeNodes* nodes = frmFileExpert->tvAliasNames->Items();
    for (int i = 0; i < nodes->Count(); ++i)
      names.push_back(nodes->Item(i)->Text());
    return names;
  }
  static std::vector<TfrmFileExpert*> Windows() {
    std::vector<TfrmFileExpert*> windows;
    for (TCustomForm* f : Application->Forms())
      if (auto* w = dynamic_cast<TfrmFileExpert*>(f); w && w->Visible()) windows.push_back(w);
    return windows;
  }
};

TEST_F(ExpertInWorkbench, TheCommandStandsDirectlyAfterTheProjectManagerInTheSameSubmenu) {
  Start();
  Bench->SetMainWindowHandle(0x4a00007);
  EXPECT_TRUE(Load());
  EXPECT_EQ(Ui.Errors, std::vector<String>{});
  TMenuModelItem* anchor = Find("ViewPrjMgrItem");
  TMenuModelItem* added = Find("ViewTableStructItem");
  ASSERT_NE(added, nullptr) << Bench->Menu().PrintTree();
  EXPECT_EQ(added->Parent(), anchor->Parent());
  EXPECT_EQ(added->Index(), anchor->Index() + 1);
  EXPECT_EQ(added->Caption(), "&Table Structures");
  EXPECT_EQ(added->Hint(), "");
  EXPECT_EQ(added->ShortCut(), "");
  EXPECT_TRUE(added->Enabled());
  EXPECT_TRUE(added->Visible());
  ASSERT_NE(TableStructExpert, nullptr);
  ASSERT_NE(TableStructExpert->MenuItem(), nullptr);
  EXPECT_EQ(TableStructExpert->MenuItem()->GetName(), "ViewTableStructItem");
  // Only the inserted item is still held: the menu, its bar, the anchor and its parent went back.
  EXPECT_EQ(LiveHostMenuObjects(), LiveBefore + 1);
  EXPECT_EQ(ToolServices, Bench->Services());
  EXPECT_EQ(Application->Handle(), 0x4a00007u) << "the host's main window owns the module's windows";
}

TEST_F(ExpertInWorkbench, WithoutTheProjectManagerTheExpertLoadsWithoutACommand) {
  Start(false);
  EXPECT_TRUE(Load());
  EXPECT_EQ(Ui.Errors, std::vector<String>{});
  EXPECT_EQ(Find("ViewTableStructItem"), nullptr);
  ASSERT_NE(TableStructExpert, nullptr);
  EXPECT_EQ(TableStructExpert->MenuItem(), nullptr);
  EXPECT_EQ(LiveHostMenuObjects(), LiveBefore);
}

TEST_F(ExpertInWorkbench, TheExpertNamesItself) {
  Start();
  ASSERT_TRUE(Load());
  EXPECT_EQ(TableStructExpert->GetName(), "Table Structure Expert");
  EXPECT_EQ(TableStructExpert->GetStyle(), 3);
  EXPECT_EQ(TableStructExpert->GetIDString(), "KZ.TableStructExpert");
  EXPECT_EQ(TableStructExpert->GetVersion(), 2);
  EXPECT_EQ(TableStructExpert->RefCount(), 1);
  // What the expert does not supply raises the abstract error.
  EXPECT_THROW(TableStructExpert->GetAuthor(), EAbstractError);
  EXPECT_THROW(TableStructExpert->Execute(), EAbstractError);
}

TEST_F(ExpertInWorkbench, AnErrorInTheEntryPointGoesToReportErrorAndTheEntryPointStillReturnsTrue) {
  // The workbench's own menu refuses a second item of the same name: the second load fails to
  // insert its command, after obtaining the menu, its bar, the anchor and its parent.
  Start();
  ASSERT_TRUE(Load());
  TTableStructExpert* first = TableStructExpert;
  EXPECT_TRUE(Load());
  ASSERT_EQ(Ui.Errors.size(), 1u);
  EXPECT_NE(Ui.Errors[0].find("ViewTableStructItem"), String::npos) << Ui.Errors[0];
  EXPECT_EQ(TableStructExpert, first) << "no second expert";
  EXPECT_EQ(LiveHostMenuObjects(), LiveBefore + 1) << "the failed attempt released what it obtained";

  // Services that cannot give the host's window: the error reaches them, and no expert is made.
  std::exchange(TableStructExpert, nullptr)->Release();
  TFailingServices failing;
  EXPECT_TRUE(INITEXPERT0016(&failing, nullptr, nullptr));
  EXPECT_EQ(failing.Reported, std::vector<String>{"The host has no main window yet"});
  EXPECT_EQ(TableStructExpert, nullptr);
  // No services at all: nothing to report to, and still true.
  EXPECT_TRUE(INITEXPERT0016(nullptr, nullptr, nullptr));
}

TEST_F(ExpertInWorkbench, TwoChoicesOfTheCommandShowOneWindow) {
  Start();
  ASSERT_TRUE(Load());
  Choose();
  TfrmFileExpert* window = frmFileExpert;
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->Visible());
  EXPECT_EQ(window->Owner(), Application);
  Choose();
  EXPECT_EQ(frmFileExpert, window);
  EXPECT_EQ(Windows(), std::vector<TfrmFileExpert*>{window});
  EXPECT_EQ(Ui.Errors, std::vector<String>{});
  EXPECT_EQ(LiveHostMenuObjects(), LiveBefore + 1) << "the clicked item handed to the command went back";
}

TEST_F(ExpertInWorkbench, ClosingTheWindowLetsTheNextChoiceBuildANewOneThatReadsTheAliasesAgain) {
  Start();
  ASSERT_TRUE(Load());
  Choose();
  TfrmFileExpert* first = frmFileExpert;
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(AliasTree(), std::vector<String>{"First"});
  first->Close();
  EXPECT_EQ(frmFileExpert, nullptr);
  EXPECT_EQ(Windows(), std::vector<TfrmFileExpert*>{});
  UseAliases("[First]\nDriver = STANDARD\nPath = " + Dir.string() +
             "\n[Second]\nDriver = STANDARD\nPath = " + Dir.string() + "\n");
  Choose();
  ASSERT_NE(frmFileExpert, nullptr);
  EXPECT_EQ(Windows(), std::vector<TfrmFileExpert*>{frmFileExpert});
  EXPECT_EQ(AliasTree(), (std::vector<String>{"First", "Second"})) << "a new window reads the aliases again";
  EXPECT_EQ(Ui.Errors, std::vector<String>{});
}

// A closed window is freed once its close has finished: closing and choosing the command again many
// times keeps at most one window, shown or hidden, in the module's application.
TEST_F(ExpertInWorkbench, ClosingAndReopeningOftenKeepsAtMostOneWindow) {
  Start();
  ASSERT_TRUE(Load());
  auto allWindows = [] {
    return std::count_if(Application->Forms().begin(), Application->Forms().end(),
                         [](TCustomForm* f) { return dynamic_cast<TfrmFileExpert*>(f) != nullptr; });
  };
  for (int round = 0; round < 5; ++round) {
    SCOPED_TRACE(round);
    Choose();
    ASSERT_NE(frmFileExpert, nullptr);
    EXPECT_EQ(allWindows(), 1);
    frmFileExpert->btnCancelClick(frmFileExpert->Button2); // "Done"
    EXPECT_EQ(frmFileExpert, nullptr);
    EXPECT_EQ(allWindows(), 1) << "the closed window lasts until its close has finished";
    Application->ProcessMessages();
    EXPECT_EQ(allWindows(), 0);
  }
  EXPECT_EQ(Ui.Errors, std::vector<String>{});
}

TEST_F(ExpertInWorkbench, AWindowThatFailsToBuildLeavesNoWindowAndTheErrorReachesTheHost) {
  Start();
  ASSERT_TRUE(Load());
  setenv("LUMO_DB_ALIASES", (Dir / "missing.ini").c_str(), 1);
  Choose();
  ASSERT_EQ(Ui.Errors.size(), 1u);
  EXPECT_NE(Ui.Errors[0].find("missing.ini"), String::npos) << Ui.Errors[0];
  EXPECT_EQ(frmFileExpert, nullptr);
  EXPECT_TRUE(std::none_of(Application->Forms().begin(), Application->Forms().end(), [](TCustomForm* f) {
    return dynamic_cast<TfrmFileExpert*>(f);
  })) << "the partly built window is gone";
  // Once the aliases can be read, the command builds the window.
  UseAliases("[First]\nDriver = STANDARD\nPath = " + Dir.string() + "\n");
  Choose();
  ASSERT_NE(frmFileExpert, nullptr);
  EXPECT_EQ(AliasTree(), std::vector<String>{"First"});
}

} // namespace
