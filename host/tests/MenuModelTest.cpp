/*
 * Tests of the menu model, a tree of items that each have a name, a caption, an enabled flag and a
 * click handler. The SmallMenu fixture builds a two-level menu and counts OnChange calls. Its
 * tests look items up by name at any depth, insert next to a named item or into a nested submenu,
 * and check that refused inserts change nothing. They also check that a disabled item ignores
 * clicks and that Delete removes a whole subtree. Two free-standing tests cover the caption
 * helpers and the workbench's built-in menu, whose handlers report to a recording UI.
 */
#include "MenuModel.h"
#include "WorkbenchFixture.h"

#include <gtest/gtest.h>

namespace {

// File > Open, View > (Windows > Tile), as a small tree of the menu's shape.
struct SmallMenu : testing::Test {
  TMenuModel Menu;
  int Changes = 0;
  // Builds FileMenu(FileOpenItem) and ViewMenu(ViewPrjMgrItem, ViewWindowsItem(ViewTileItem)).
  void SetUp() override {
    TMenuModelItem* file = Menu.Items().Add("FileMenu", "&File");
    file->Add("FileOpenItem", "&Open...");
    TMenuModelItem* view = Menu.Items().Add("ViewMenu", "&View");
    view->Add("ViewPrjMgrItem", "&Project Manager");
    // Add returns the new item, so the chained call puts ViewTileItem one level below
    // ViewWindowsItem, two levels below the root.
    view->Add("ViewWindowsItem", "&Windows")->Add("ViewTileItem", "&Tile");
    // The handler is hooked only after the tree is built, so Changes starts each test at 0 and
    // counts only the test's own edits.
    Menu.OnChange = [this] { ++Changes; };
  }
};

TEST_F(SmallMenu, FindsItemsByNameAtAnyDepthIgnoringCase) {
  struct {
    const char* Name;
    const char* Caption;
  } cases[] = {{"FileMenu", "&File"}, {"viewprjmgritem", "&Project Manager"}, {"ViewTileItem", "&Tile"}};
  for (const auto& c : cases) {
    TMenuModelItem* item = Menu.FindItem(c.Name);
    ASSERT_NE(item, nullptr) << c.Name;
    EXPECT_EQ(item->Caption(), c.Caption);
  }
  EXPECT_EQ(Menu.FindItem("ViewTableStructItem"), nullptr);
  // An empty name matches nothing rather than the first item.
  EXPECT_EQ(Menu.FindItem(""), nullptr);
}

TEST_F(SmallMenu, InsertsDirectlyAfterANamedItemAsAnExpertDoes) {
  TMenuModelItem* anchor = Menu.FindItem("ViewPrjMgrItem");
  TMenuModelItem* parent = anchor->Parent();
  ASSERT_EQ(parent, Menu.FindItem("ViewMenu"));
  bool clicked = false;
  // ViewPrjMgrItem is at index 0, so 0 + 1 = 1 places the new item between it and ViewWindowsItem,
  // which moves from index 1 to 2.
  TMenuModelItem* added = parent->Insert(anchor->Index() + 1, "ViewTableStructItem", "&Table Structures",
                                         [&](TMenuModelItem&) { clicked = true; });
  EXPECT_EQ(added->Index(), 1);
  EXPECT_EQ(added->Parent(), parent);
  EXPECT_EQ(parent->Items(2)->Name(), "ViewWindowsItem");
  EXPECT_EQ(Menu.FindItem("ViewTableStructItem"), added);
  // One insert fires OnChange exactly once.
  EXPECT_EQ(Changes, 1);
  added->Click();
  EXPECT_TRUE(clicked);
  // Into a nested submenu, at its start and at its end.
  TMenuModelItem* windows = Menu.FindItem("ViewWindowsItem");
  windows->Insert(0, "ViewCascadeItem", "&Cascade");
  // Windows holds Cascade and Tile after the first insert, so index 2 equals Count: inserting at
  // the end is allowed.
  windows->Insert(2, "ViewArrangeItem", "&Arrange");
  // PrintTree indents two spaces per level and separates name from caption with a tab.
  EXPECT_EQ(Menu.PrintTree(), "FileMenu\t&File\n"
                              "  FileOpenItem\t&Open...\n"
                              "ViewMenu\t&View\n"
                              "  ViewPrjMgrItem\t&Project Manager\n"
                              "  ViewTableStructItem\t&Table Structures\n"
                              "  ViewWindowsItem\t&Windows\n"
                              "    ViewCascadeItem\t&Cascade\n"
                              "    ViewTileItem\t&Tile\n"
                              "    ViewArrangeItem\t&Arrange\n");
}

TEST_F(SmallMenu, RefusesAnIndexOutOfRangeAndATakenName) {
  TMenuModelItem* view = Menu.FindItem("ViewMenu");
  // View has two children, so only indexes 0 to 2 are valid; 3 and -1 throw.
  EXPECT_THROW(view->Insert(3, "X", "x"), EMenuError);
  EXPECT_THROW(view->Insert(-1, "X", "x"), EMenuError);
  try {
    // The name is taken under another parent and differs only in case, yet it is refused, and the
    // message quotes the name as given.
    view->Insert(0, "fileopenitem", "again");
    FAIL() << "a taken name was accepted";
  } catch (const EMenuError& e) {
    EXPECT_NE(String(e.what()).find("fileopenitem"), String::npos) << e.what();
  }
  EXPECT_EQ(view->Count(), 2);
  // Refused inserts leave the count at 2 and fire no OnChange.
  EXPECT_EQ(Changes, 0);
}

TEST_F(SmallMenu, ADisabledItemIgnoresClicksAndDeleteTakesTheSubtree) {
  int clicks = 0;
  TMenuModelItem* item = Menu.FindItem("FileOpenItem");
  item->SetOnClick([&](TMenuModelItem&) { ++clicks; });
  item->SetEnabled(false);
  // A disabled item's Click does not reach its handler.
  item->Click();
  EXPECT_EQ(clicks, 0);
  // Index 1 of ViewMenu is ViewWindowsItem, and deleting it removes its child ViewTileItem too.
  Menu.FindItem("ViewMenu")->Delete(1);
  EXPECT_EQ(Menu.FindItem("ViewTileItem"), nullptr);
}

TEST(MenuCaption, AcceleratorsAndStrippedText) {
  struct {
    const char* Caption;
    const char* Plain;
    char Key;
  } cases[] = {{"&Project Manager", "Project Manager", 'P'}, {"E&xit", "Exit", 'x'},
               {"Save && close", "Save & close", 0},         {"Plain", "Plain", 0},
               {"Fish && &Chips", "Fish & Chips", 'C'},      {"End&", "End", 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(StripAccelerator(c.Caption), c.Plain) << c.Caption;
    EXPECT_EQ(AcceleratorOf(c.Caption), c.Key) << c.Caption;
  }
}

TEST(WorkbenchMenu, HasTheUsualCommandsWithHintsAndHandlers) {
  // The application object is initialised before a workbench is made.
  Application->Initialize();
  TWorkbench bench;
  TRecordingUi ui;
  bench.SetUi(&ui);
  struct {
    const char* Name;
    const char* Caption;
    const char* Parent;
  } cases[] = {{"FileNewFormItem", "&New form", "FileMenu"},
               {"FileOpenItem", "&Open form...", "FileMenu"},
               {"FileSaveItem", "&Save form", "FileMenu"},
               {"FileSaveAsItem", "Save form &as...", "FileMenu"},
               {"FileExitItem", "E&xit", "FileMenu"},
               {"EditDeleteItem", "&Delete", "EditMenu"},
               {"EditSelectAllItem", "Select &all", "EditMenu"},
               {"ViewPrjMgrItem", "&Project Manager", "ViewMenu"},
               {"ComponentInstallItem", "&Install package...", "ComponentMenu"},
               {"ComponentRemoveItem", "&Remove package...", "ComponentMenu"},
               {"HelpAboutItem", "&About...", "HelpMenu"}};
  for (const auto& c : cases) {
    TMenuModelItem* item = bench.Menu().FindItem(c.Name);
    ASSERT_NE(item, nullptr) << c.Name;
    EXPECT_EQ(item->Caption(), c.Caption);
    EXPECT_EQ(item->Parent()->Name(), c.Parent);
    EXPECT_FALSE(item->Hint().empty()) << c.Name;
  }
  bench.Menu().FindItem("ViewPrjMgrItem")->Click();
  // With nothing loaded, the project manager lists both sections as "(none)".
  EXPECT_EQ(ui.ProjectManager, "Packages:\n  (none)\nExperts:\n  (none)\n");
  bench.Menu().FindItem("ComponentRemoveItem")->Click();
  // Removing a package when none is loaded reports exactly one error through the UI instead of
  // throwing.
  ASSERT_EQ(ui.Errors.size(), 1u);
  EXPECT_EQ(ui.Errors[0], "No package is loaded");
  bench.Menu().FindItem("FileExitItem")->Click();
  EXPECT_TRUE(ui.Closed);
}

} // namespace
