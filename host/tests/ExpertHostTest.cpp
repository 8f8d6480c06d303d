/*
 * Tests how experts are loaded into a workbench and how the host's menu interface answers them.
 * The `ExpertHost` fixture starts a workbench with an empty settings path, optionally with the
 * Project Manager and optionally with a recording UI. `LoadStartup` loads test expert libraries,
 * and the tests then read the menu model and the errors the UI recorded. The exported counters of
 * a test expert are read back through `dlsym`. `LiveHostMenuObjects` is compared against a
 * baseline to check that host-side menu wrappers handed to experts are released again.
 */
#include "HostServices.h"
#include "WorkbenchFixture.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

namespace {

// A workbench with no settings and no packages, its UI recording what it is asked to show.
struct ExpertHost : testing::Test {
  TRecordingUi Ui;
  std::unique_ptr<TWorkbench> Bench;

  // Each call replaces `Bench`, which destroys any earlier workbench. `projectManager` decides
  // whether `ViewPrjMgrItem` exists, and without the UI attached, errors are not recorded in `Ui`.
  void Start(bool projectManager = true, bool withUi = true) {
    Application->Initialize();
    Bench = std::make_unique<TWorkbench>(String{}, projectManager);
    if (withUi) Bench->SetUi(&Ui);
  }
  TMenuModelItem* Find(const char* name) { return Bench->Menu().FindItem(name); }
  // A test expert's own count of the clicks its handler received.
  static int ClicksOf(const TLoadedExpert& expert) {
    // Returns -1 when the library does not export the counter, so a missing export cannot pass for
    // zero clicks.
    auto clicks = reinterpret_cast<int (*)()>(dlsym(expert.Library, "TestExpertClicks"));
    return clicks ? clicks() : -1;
  }
  static String LastClickedOf(const TLoadedExpert& expert) {
    auto last = reinterpret_cast<const char* (*)()>(dlsym(expert.Library, "TestExpertLastClicked"));
    return last ? last() : "";
  }
};

TEST_F(ExpertHost, AnExpertInsertsItsCommandDirectlyAfterTheProjectManagerAndKeepsOnlyThatItem) {
  Start();
  // The baseline is taken after `Start`, so the later checks count only what loading the expert
  // leaves alive.
  int before = LiveHostMenuObjects();
  // `LoadStartup` returns the failure messages, so an empty vector means every listed expert
  // loaded.
  EXPECT_EQ(Bench->LoadStartup({}, {TEST_MENU_EXPERT_PATH}), std::vector<String>{});
  EXPECT_EQ(Ui.Errors, std::vector<String>{});
  TMenuModelItem* anchor = Find("ViewPrjMgrItem");
  TMenuModelItem* added = Find("ViewTestCommandItem");
  ASSERT_NE(added, nullptr) << Bench->Menu().PrintTree();
  EXPECT_EQ(added->Parent(), anchor->Parent());
  // The same parent with an index one higher means the command sits directly after the Project
  // Manager item.
  EXPECT_EQ(added->Index(), anchor->Index() + 1);
  EXPECT_EQ(added->Caption(), "&Test Command");
  EXPECT_EQ(added->Hint(), "Tries the host");
  EXPECT_EQ(added->ShortCut(), "Ctrl+T");
  EXPECT_TRUE(added->Enabled());
  EXPECT_TRUE(added->Visible());
  // The menu, the menu bar, the Project Manager item and its parent went back; the new item stays.
  EXPECT_EQ(LiveHostMenuObjects(), before + 1);
  // The Project Manager's text must list the library path of the loaded expert.
  EXPECT_NE(Bench->ProjectManagerText().find(TEST_MENU_EXPERT_PATH), String::npos);

  const TLoadedExpert& expert = Bench->Host().Experts().back();
  // The count is read before clicking, so the check is a difference and does not depend on the
  // counter's starting value.
  int clicks = ClicksOf(expert);
  added->Click();
  added->Click();
  EXPECT_EQ(ClicksOf(expert), clicks + 2);
  EXPECT_EQ(LastClickedOf(expert), "ViewTestCommandItem");
  EXPECT_EQ(LiveHostMenuObjects(), before + 1); // the clicked item handed to the handler went back too
}

TEST_F(ExpertHost, AnErrorInTheEntryPointIsReportedAndTheExpertStillLoads) {
  const String message = "The test expert failed on purpose";
  // With a UI, the entry point's error is shown and not returned. Without one, it comes back from
  // `LoadStartup` as a failure.
  struct {
    bool WithUi;
    std::vector<String> Failures, Shown;
  } cases[] = {{true, {}, {message}}, {false, {message}, {}}};
  for (const auto& c : cases) {
    // `Ui` outlives each `Start`, so errors from the previous case are cleared first.
    Ui.Errors.clear();
    Start(true, c.WithUi);
    EXPECT_EQ(Bench->LoadStartup({}, {TEST_FAILING_EXPERT_PATH}), c.Failures) << c.WithUi;
    EXPECT_EQ(Ui.Errors, c.Shown) << c.WithUi;
    // The failing entry point still leaves exactly one expert loaded, with its command inserted.
    ASSERT_EQ(Bench->Host().Experts().size(), 1u);
    EXPECT_NE(Find("ViewTestCommandItem"), nullptr);
  }
}

// Without the anchor item, the expert loads but inserts nothing, and no host menu object is left
// alive.
TEST_F(ExpertHost, WithoutTheProjectManagerTheExpertLoadsWithoutACommand) {
  Start(false);
  int before = LiveHostMenuObjects();
  EXPECT_EQ(Find("ViewPrjMgrItem"), nullptr);
  EXPECT_EQ(Bench->LoadStartup({}, {TEST_MENU_EXPERT_PATH}), std::vector<String>{});
  EXPECT_EQ(Ui.Errors, std::vector<String>{});
  EXPECT_EQ(Bench->Host().Experts().size(), 1u);
  EXPECT_EQ(Find("ViewTestCommandItem"), nullptr);
  EXPECT_NE(Find("ViewMenu"), nullptr);
  EXPECT_EQ(LiveHostMenuObjects(), before);
}

TEST_F(ExpertHost, InsertedItemsFollowTheirFlagsAndAFailingHandlerIsReported) {
  Start();
  // The handle is expected back unchanged from `GetParentHandle`.
  Bench->SetMainWindowHandle(0x4a00007);
  THostServices* services = Bench->Services();
  EXPECT_EQ(services->GetParentHandle(), 0x4a00007u);
  EXPECT_EQ(services->GetVersion(), 2);
  TInterfaceRef<THostMainMenu> menu(services->GetMainMenu());
  // The lowercase name is expected to find an item.
  TInterfaceRef<THostMenuItem> file(menu->FindMenuItem("filemenu"));
  ASSERT_TRUE(file);
  struct {
    TIMenuFlags Flags;
    bool Enabled, Visible;
  } cases[] = {{0, false, false},
               {MenuFlags({mfEnabled}), true, false},
               {MenuFlags({mfVisible}), false, true},
               {6, true, true}};
  int i = 0;
  for (const auto& c : cases) {
    String name = "Flags" + std::to_string(i);
    // Case i is inserted at index i, and `GetIndex` must report that same position.
    TInterfaceRef<THostMenuItem> item(file->InsertItem(i, "x", name, "", 0, 0, 0, c.Flags, {}));
    EXPECT_EQ(item->GetIndex(), i);
    EXPECT_EQ(Find(name.c_str())->Enabled(), c.Enabled) << int(c.Flags);
    EXPECT_EQ(Find(name.c_str())->Visible(), c.Visible) << int(c.Flags);
    ++i;
  }
  // A handler that raises: the host reports it, nothing escapes the click.
  TInterfaceRef<THostMenuItem> failing(file->InsertItem(
      0, "&Fail", "FailItem", "", 0, 0, 0, 6, [](THostMenuItem*) { throw EAbstractError("it broke"); }));
  Find("FailItem")->Click();
  EXPECT_EQ(Ui.Errors, std::vector<String>{"it broke"});
  // The host's refusals reach the expert as exceptions.
  EXPECT_THROW(file->InsertItem(99, "x", "Late", "", 0, 0, 0, 6, {}), EMenuError);
  EXPECT_THROW(file->InsertItem(0, "x", "FailItem", "", 0, 0, 0, 6, {}), EMenuError);
  // An item removed from the menu while an expert holds it.
  Find("FileMenu")->Delete(failing->GetIndex());
  EXPECT_THROW(failing->GetIndex(), EMenuError);
  TInterfaceRef<THostMenuItem> bar(menu->GetMenuItems());
  // The menu bar has index -1 and no parent, and an unknown name gives a null reference.
  EXPECT_EQ(bar->GetIndex(), -1);
  EXPECT_FALSE(TInterfaceRef<THostMenuItem>(bar->GetParent()));
  EXPECT_FALSE(TInterfaceRef<THostMenuItem>(menu->FindMenuItem("NoSuchItem")));
}

TEST_F(ExpertHost, ServicesOutlivingTheirWorkbenchAnswerWithNothing) {
  Start();
  THostServices* services = Bench->Services();
  // `AddRef` keeps the services alive past `Bench.reset()`, after which every call answers with 0,
  // null or `EMenuError`. `Release` balances it.
  services->AddRef();
  TInterfaceRef<THostMainMenu> menu(services->GetMainMenu());
  TInterfaceRef<THostMenuItem> item(menu->FindMenuItem("ViewPrjMgrItem"));
  Bench.reset();
  EXPECT_EQ(services->GetParentHandle(), 0u);
  EXPECT_EQ(services->GetMainMenu(), nullptr);
  EXPECT_EQ(menu->FindMenuItem("ViewPrjMgrItem"), nullptr);
  EXPECT_THROW(item->GetIndex(), EMenuError);
  services->Release();
}

TEST(ShortCutText, KeysAndModifiers) {
  struct {
    uint16_t ShortCut;
    const char* Text;
  } cases[] = {{0, ""},
               {'T', "T"},
               {0x4000 | 'T', "Ctrl+T"},
               {0x2000 | 0x8000 | '5', "Alt+Shift+5"},
               {0x70, "F1"},
               {0x4000 | 0x7B, "Ctrl+F12"},
               {0x2E, "Del"}};
  // Each case pairs a shortcut value with its expected text. The value checked after the loop is
  // refused with `EMenuError`.
  for (const auto& c : cases)
    EXPECT_EQ(ShortCutText(c.ShortCut), c.Text) << c.ShortCut;
  EXPECT_THROW(ShortCutText(0x4000 | 0x01), EMenuError);
}

} // namespace
