// Pop-up menus: their items in form files, the controls that name them, and choosing from them.
#include <vcl/ExtCtrls.h>
#include <vcl/Forms.h>
#include <vcl/Menus.h>
#include <vcl/StdCtrls.h>

#include "NativeInput.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

namespace {

class TMenuForm : public TForm {
  VCL_DECLARE_CLASS(TMenuForm, TForm)
  using TForm::TForm;
  std::vector<String> Clicked;
  int Popups = 0;
  void ItemClick(TObject* sender) { Clicked.push_back(static_cast<TComponent*>(sender)->Name()); }
  void MenuPopup(TObject*) { ++Popups; }
};

VCL_IMPLEMENT_COMPONENT(TMenuForm, TForm) {
  P.Method("ItemClick", &TMenuForm::ItemClick);
  P.Method("MenuPopup", &TMenuForm::MenuPopup);
}

// The panel names a menu that stands further down; the menu holds a separator and a sub-menu.
const char* const MenuFormText = R"(object MenuForm1: TMenuForm
  Left = 0
  Top = 0
  Width = 300
  Height = 200
  Caption = ''
  Font.Height = -11
  Font.Name = 'MS Sans Serif'
  PixelsPerInch = 96
  TextHeight = 13
  object Panel1: TPanel
    Left = 10
    Top = 10
    Width = 200
    Height = 120
    Caption = ''
    PopupMenu = PopupMenu1
    TabOrder = 0
    object Label1: TLabel
      Left = 8
      Top = 8
      Width = 60
      Height = 17
      AutoSize = False
      Caption = 'Plain'
      PopupMenu = PopupMenu2
    end
    object Button1: TButton
      Left = 100
      Top = 80
      Width = 75
      Height = 25
      Caption = 'Go'
      TabOrder = 0
    end
  end
  object ListBox1: TListBox
    Left = 220
    Top = 10
    Width = 70
    Height = 120
    PopupMenu = PopupMenu1
    TabOrder = 1
  end
  object PopupMenu1: TPopupMenu
    OnPopup = MenuPopup
    object Open1: TMenuItem
      Caption = '&Open'
      Hint = 'Opens the file'
      OnClick = ItemClick
    end
    object N1: TMenuItem
      Caption = '-'
    end
    object Sort1: TMenuItem
      Caption = 'S&ort'
      object ByName1: TMenuItem
        Caption = 'By &name'
        Checked = True
        OnClick = ItemClick
      end
      object BySize1: TMenuItem
        Caption = 'By &size'
        Enabled = False
        OnClick = ItemClick
      end
    end
    object Hidden1: TMenuItem
      Caption = 'Hidden'
      Visible = False
      OnClick = ItemClick
    end
  end
  object PopupMenu2: TPopupMenu
    AutoPopup = False
    object Copy1: TMenuItem
      Caption = '&Copy'
      OnClick = ItemClick
    end
  end
end
)";

std::unique_ptr<TMenuForm> ReadMenuForm() {
  return std::unique_ptr<TMenuForm>(
      static_cast<TMenuForm*>(ReadComponentFromText(MenuFormText, "MenuForm1.form", nullptr)));
}

// Returns null both when no component has that name and when it has another type; the failed
// expectation names it, but the test goes on with the null.
template <class T> T* Find(TComponent* form, const char* name) {
  auto* c = dynamic_cast<T*>(form->FindComponent(name));
  EXPECT_NE(c, nullptr) << name;
  return c;
}

// Collects only the direct children's captions, in order, so items of a sub-menu stay out of a
// parent's list.
std::vector<String> CaptionsUnder(const TMenuItem* item) {
  std::vector<String> captions;
  for (int i = 0; i < item->Count(); ++i)
    captions.push_back(item->Items(i)->Caption());
  return captions;
}

// The hook installed in SetUp stands in for the real pop-up: it records each menu and screen point
// it is asked to show and answers with Answer as the chosen item, where nullptr means the menu was
// dismissed.
struct Menus : testing::Test {
  void SetUp() override {
    Application->Initialize();
    Application->RecordExceptions = true;
    Application->HandledExceptions.clear();
    Form = ReadMenuForm();
    SetPopupMenuHook([this](TPopupMenu& menu, TPoint at) {
      Shown.push_back({&menu, at});
      return Answer;
    });
  }
  // The hook is removed before the form is freed because its lambda captures this; any exception
  // the application handled during the test fails it here.
  void TearDown() override {
    SetPopupMenuHook(nullptr);
    Form.reset();
    EXPECT_EQ(Application->HandledExceptions, std::vector<String>{});
    Application->RecordExceptions = false;
  }
  // Processing the pending messages after showing and painting lets the native windows settle
  // before simulated input is sent.
  void ShowForm() {
    Form->Show();
    Form->Update();
    Application->ProcessMessages();
  }
  struct TShown {
    TPopupMenu* Menu;
    TPoint At;
  };
  std::unique_ptr<TMenuForm> Form;
  // One entry per request that reached the hook; tests count pop-ups by its size.
  std::vector<TShown> Shown;
  TMenuItem* Answer = nullptr; // what the person at the hook chooses
};

} // namespace

// ---------------------------------------------------------------------------------------------------------
// Form files

TEST(MenusFormFile, ReadsNestedItemsAndReferencesAndWritesTheSameText) {
  auto form = ReadMenuForm();
  auto* menu = Find<TPopupMenu>(form.get(), "PopupMenu1");
  EXPECT_EQ(Find<TPanel>(form.get(), "Panel1")->PopupMenu(), menu);
  EXPECT_EQ(Find<TLabel>(form.get(), "Label1")->PopupMenu(), Find<TPopupMenu>(form.get(), "PopupMenu2"));
  EXPECT_TRUE(menu->AutoPopup());
  EXPECT_FALSE(Find<TPopupMenu>(form.get(), "PopupMenu2")->AutoPopup());

  // The nesting of the blocks is the tree of the items; the items still belong to the form.
  EXPECT_EQ(CaptionsUnder(menu->Items()), (std::vector<String>{"&Open", "-", "S&ort", "Hidden"}));
  auto* sort = Find<TMenuItem>(form.get(), "Sort1");
  EXPECT_EQ(CaptionsUnder(sort), (std::vector<String>{"By &name", "By &size"}));
  EXPECT_EQ(sort->Parent(), menu->Items());
  EXPECT_EQ(Find<TMenuItem>(form.get(), "BySize1")->Parent(), sort);
  // Menu() gives the top menu even two levels down, while Parent() gives only the item directly
  // above.
  EXPECT_EQ(Find<TMenuItem>(form.get(), "BySize1")->Menu(), menu);
  // The owner is the form and not the menu, which is why the form's FindComponent finds every
  // item.
  EXPECT_EQ(Find<TMenuItem>(form.get(), "BySize1")->Owner(), form.get());
  EXPECT_TRUE(Find<TMenuItem>(form.get(), "ByName1")->Checked());
  EXPECT_FALSE(Find<TMenuItem>(form.get(), "BySize1")->Enabled());
  EXPECT_FALSE(Find<TMenuItem>(form.get(), "Hidden1")->Visible());
  EXPECT_EQ(Find<TMenuItem>(form.get(), "Open1")->Hint(), "Opens the file");
  // Nothing in the text but the caption '-' marks N1, so the separator is known by its caption.
  EXPECT_TRUE(Find<TMenuItem>(form.get(), "N1")->IsLine());

  // The round trip must give the text back exactly: AutoPopup = False is written for PopupMenu2
  // only, so the default true of PopupMenu1 has to stay unwritten, and item order and references
  // by name must come out as read.
  EXPECT_EQ(WriteComponentToText(form.get()), MenuFormText);
}

// The four texts hold an item directly on the form, an item inside a panel, a button inside an
// item, and a panel whose PopupMenu names the panel itself; each must fail with the given phrase
// and the file name in the message.
TEST(MenusFormFile, ItemsStandOnlyInsideMenusAndHoldNoControls) {
  struct TCase {
    const char* Text;
    const char* Expected;
  };
  const TCase cases[] = {
      {"object F: TMenuForm\n  object N1: TMenuItem\n  end\nend\n", "stands only inside a menu"},
      {"object F: TMenuForm\n  object P: TPanel\n    object N1: TMenuItem\n    end\n  end\nend\n",
       "stands only inside a menu"},
      {"object F: TMenuForm\n  object M: TPopupMenu\n    object N1: TMenuItem\n      object B: TButton\n"
       "      end\n    end\n  end\nend\n",
       "cannot stand inside TMenuItem"},
      {"object F: TMenuForm\n  object P: TPanel\n    PopupMenu = P\n  end\nend\n",
       "TPopupMenu for PopupMenu"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Text);
    try {
      // If reading wrongly succeeds, the result is freed before the failure is recorded.
      delete ReadComponentFromText(c.Text, "Bad.form", nullptr);
      ADD_FAILURE() << "read without an error";
    } catch (const Exception& e) {
      EXPECT_NE(String(e.what()).find(c.Expected), String::npos) << e.what();
      EXPECT_NE(String(e.what()).find("Bad.form"), String::npos) << e.what();
    }
  }
}

// ---------------------------------------------------------------------------------------------------------
// Lifetime

TEST(MenusLifetime, AFreedMenuClearsTheReferencesToItAndTakesItsItems) {
  auto form = ReadMenuForm();
  auto* panel = Find<TPanel>(form.get(), "Panel1");
  // Freeing PopupMenu1 must clear Panel1's and ListBox1's references to it and free its six items,
  // the sub-items included.
  delete Find<TPopupMenu>(form.get(), "PopupMenu1");
  EXPECT_EQ(panel->PopupMenu(), nullptr);
  for (const char* item : {"Open1", "N1", "Sort1", "ByName1", "BySize1", "Hidden1"})
    EXPECT_EQ(form->FindComponent(item), nullptr) << item;
  const String text = WriteComponentToText(form.get());
  // No mention may remain, neither the menu's block nor the PopupMenu lines of the panel and list
  // box, while the label keeps its reference to PopupMenu2.
  EXPECT_EQ(text.find("PopupMenu1"), String::npos);
  EXPECT_NE(text.find("PopupMenu = PopupMenu2"), String::npos);
}

TEST(MenusLifetime, AFreedItemLeavesItsMenuAndAFreedControlLeavesTheMenuAlone) {
  auto form = ReadMenuForm();
  auto* menu = Find<TPopupMenu>(form.get(), "PopupMenu1");
  delete Find<TMenuItem>(form.get(), "Sort1"); // takes its two items with it
  EXPECT_EQ(CaptionsUnder(menu->Items()), (std::vector<String>{"&Open", "-", "Hidden"}));
  EXPECT_EQ(form->FindComponent("ByName1"), nullptr);

  // The menu outlives the control that named it, and is freed later without touching it.
  delete Find<TPanel>(form.get(), "Panel1");
  // Freeing the menu afterwards must not reach back into the freed panel, even though ListBox1
  // still names the menu.
  delete menu;
  EXPECT_EQ(form->FindComponent("PopupMenu1"), nullptr);
}

// A control's PopupMenu and the menu's PopupComponent link the same two components: dropping one of
// the references must leave the other one cleared when its component goes.
TEST(MenusLifetime, EachReferenceIsClearedWhileTheOtherChanges) {
  struct TCase {
    const char* What;
    bool FreeMenu; // else the panel is freed
    std::function<void(TPanel*, TLabel*, TPopupMenu*, TPopupMenu*)> Change;
  };
  const TCase cases[] = {
      {"the menu pops up for another control, then goes", true,
       [](TPanel*, TLabel* label, TPopupMenu* menu, TPopupMenu*) { menu->SetPopupComponent(label); }},
      {"the control names another menu, then goes", false,
       [](TPanel* panel, TLabel*, TPopupMenu*, TPopupMenu* other) { panel->SetPopupMenu(other); }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    auto form = ReadMenuForm();
    auto* panel = Find<TPanel>(form.get(), "Panel1");
    auto* menu = Find<TPopupMenu>(form.get(), "PopupMenu1");
    // The panel and menu now point at each other both ways; each case then moves one of the two
    // references elsewhere and frees a component that the remaining reference still points at.
    menu->SetPopupComponent(panel);
    c.Change(panel, Find<TLabel>(form.get(), "Label1"), menu, Find<TPopupMenu>(form.get(), "PopupMenu2"));
    if (c.FreeMenu) {
      delete menu;
      EXPECT_EQ(panel->PopupMenu(), nullptr);
    } else {
      delete panel; // takes the label with it
      EXPECT_EQ(menu->PopupComponent(), nullptr);
    }
  }
}

// The items are owned by the stack menu, so they are freed with it at the end of the test.
TEST(MenusLifetime, AnItemCannotHoldItselfOrAnItemAboveIt) {
  TPopupMenu menu(nullptr);
  auto* outer = new TMenuItem(&menu);
  auto* inner = new TMenuItem(&menu);
  menu.Items()->Add(outer);
  outer->Add(inner);
  // Adding outer below inner would close a loop in the tree, and adding inner to itself the
  // smallest such loop; both are refused.
  EXPECT_THROW(inner->Add(outer), EInvalidOperation);
  EXPECT_THROW(inner->Add(inner), EInvalidOperation);
  // A place out of range is refused before the item leaves where it stands.
  EXPECT_THROW(menu.Items()->Insert(5, inner), EListError);
  // Unchanged parents show that neither refused call moved an item.
  EXPECT_EQ(inner->Parent(), outer);
  EXPECT_EQ(outer->Parent(), menu.Items());
}

// ---------------------------------------------------------------------------------------------------------
// Popping up and choosing

TEST_F(Menus, ARightClickPopsUpTheMenuAtThePointerAndRunsTheChosenItem) {
  ShowForm();
  auto* panel = Find<TPanel>(Form.get(), "Panel1");
  auto* menu = Find<TPopupMenu>(Form.get(), "PopupMenu1");
  Answer = Find<TMenuItem>(Form.get(), "ByName1");
  nativeinput::RightClick(panel, 20, 90);
  ASSERT_EQ(Shown.size(), 1u);
  EXPECT_EQ(Shown[0].Menu, menu);
  // The click is given in panel client coordinates, while the hook receives a screen point, hence
  // the conversion.
  const TPoint expected = panel->ClientToScreen({20, 90});
  EXPECT_EQ(Shown[0].At.X, expected.X);
  EXPECT_EQ(Shown[0].At.Y, expected.Y);
  // OnPopup of PopupMenu1 ran once for the right click.
  EXPECT_EQ(Form->Popups, 1);
  // The menu remembers the control it popped up for.
  EXPECT_EQ(menu->PopupComponent(), panel);
  // The chosen item's OnClick ran and recorded its name.
  EXPECT_EQ(Form->Clicked, std::vector<String>{"ByName1"});

  // Dismissing the menu runs nothing.
  Answer = nullptr;
  nativeinput::RightClick(panel, 5, 5);
  // The hook was still asked, so the menu did pop up, but with no item chosen Clicked stays as
  // before.
  EXPECT_EQ(Shown.size(), 2u);
  EXPECT_EQ(Form->Clicked, std::vector<String>{"ByName1"});
}

TEST_F(Menus, WhichMenuARequestPopsUp) {
  ShowForm();
  auto* panel = Find<TPanel>(Form.get(), "Panel1");
  auto* label = Find<TLabel>(Form.get(), "Label1");
  auto* menu1 = Find<TPopupMenu>(Form.get(), "PopupMenu1");
  auto* menu2 = Find<TPopupMenu>(Form.get(), "PopupMenu2");
  struct TCase {
    const char* What;
    std::function<void()> Arrange;
    std::function<void()> Act;
    TPopupMenu* Expected; // nullptr: no menu
  };
  // The cases share one form and their Arrange changes persist: the label loses its own menu in
  // one case, and in the next gets PopupMenu2 with AutoPopup switched on; switching off menu1's
  // AutoPopup comes last, so it cannot affect the earlier cases.
  const TCase cases[] = {
      {"a left click pops up nothing", [] {}, [&] { nativeinput::Click(panel); }, nullptr},
      {"the context-menu key pops up the focused control's menu", [] {},
       [&] { nativeinput::Key(panel, VK_APPS); }, menu1},
      {"a control's own menu without AutoPopup stays shut", [] {},
       [&] { nativeinput::RightClick(panel, label->Left() + 2, label->Top() + 2); }, nullptr},
      {"a control without a menu pops up its parent's", [&] { label->SetPopupMenu(nullptr); },
       [&] { nativeinput::RightClick(panel, label->Left() + 2, label->Top() + 2); }, menu1},
      {"a graphic control's own menu", [&] { label->SetPopupMenu(menu2), menu2->SetAutoPopup(true); },
       [&] { nativeinput::RightClick(panel, label->Left() + 2, label->Top() + 2); }, menu2},
      {"a native button without a menu pops up its parent's", [] {},
       [&] { nativeinput::RightClick(Find<TButton>(Form.get(), "Button1"), 5, 5); }, menu1},
      {"a native list box's own menu", [] {},
       [&] { nativeinput::RightClick(Find<TListBox>(Form.get(), "ListBox1"), 5, 5); }, menu1},
      {"a menu without AutoPopup stays shut", [&] { menu1->SetAutoPopup(false); },
       [&] { nativeinput::RightClick(panel, 20, 90); }, nullptr},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    Shown.clear();
    c.Arrange();
    c.Act();
    // Any messages the input posted are handled before Shown is checked.
    Application->ProcessMessages();
    // The label's PopupMenu2 starts with AutoPopup off, and then not even Panel1's menu is shown;
    // the panel's menu is used only once the label has no menu of its own.
    if (!c.Expected) {
      EXPECT_TRUE(Shown.empty());
    } else {
      ASSERT_EQ(Shown.size(), 1u);
      EXPECT_EQ(Shown[0].Menu, c.Expected);
    }
  }
}

TEST_F(Menus, OnlyItemsAPersonCouldPickRunWhenChosen) {
  // Popup is called directly on a form that was never shown; the hook gives the chosen item.
  auto* menu = Find<TPopupMenu>(Form.get(), "PopupMenu1");
  // Stranger1 belongs to another menu, yet its handler would still record its name, so any run of
  // it would show in Clicked.
  TPopupMenu stranger(nullptr);
  auto* strangerItem = new TMenuItem(&stranger);
  strangerItem->SetName("Stranger1");
  strangerItem->OnClick = TNotifyEvent(Form.get(), &TMenuForm::ItemClick);
  stranger.Items()->Add(strangerItem);
  // Were they chosen, the separator and the sub-menu would tell.
  Find<TMenuItem>(Form.get(), "N1")->OnClick = TNotifyEvent(Form.get(), &TMenuForm::ItemClick);
  Find<TMenuItem>(Form.get(), "Sort1")->OnClick = TNotifyEvent(Form.get(), &TMenuForm::ItemClick);
  struct TCase {
    const char* Item;
    std::function<void()> Arrange;
    bool Runs;
  };
  const TCase cases[] = {
      {"Open1", [] {}, true},
      {"BySize1", [] {}, false}, // disabled
      {"Hidden1", [] {}, false}, // invisible
      {"N1", [] {}, false},      // a separator
      {"Sort1", [] {}, false},   // a sub-menu opens, it does not run
      {"ByName1", [&] { Find<TMenuItem>(Form.get(), "Sort1")->SetEnabled(false); }, false},
      {"ByName1", [&] { Find<TMenuItem>(Form.get(), "Sort1")->SetEnabled(true); }, true},
      {"Stranger1", [] {}, false}, // not in this menu
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Item);
    c.Arrange();
    Form->Clicked.clear();
    auto* item = dynamic_cast<TMenuItem*>(Form->FindComponent(c.Item));
    // Stranger1 is owned by the stranger menu and not by the form, so FindComponent returns null
    // for it and the fallback supplies it.
    Answer = item ? item : strangerItem;
    menu->Popup(40, 50);
    EXPECT_EQ(Form->Clicked, c.Runs ? std::vector<String>{c.Item} : std::vector<String>{});
  }
  // OnPopup runs on every Popup call, also when no item runs: eight cases give eight calls.
  EXPECT_EQ(Form->Popups, static_cast<int>(std::size(cases)));
}

// The real menu, as a user sees it and clicks in it.
TEST_F(Menus, TheNativeMenuShowsTheVisibleItemsAndRunsTheOneClicked) {
  // With the hook removed the real menu appears, and AnswerNextPopupMenu stands in for the user by
  // giving the row to click.
  SetPopupMenuHook(nullptr);
  ShowForm();
  auto* menu = Find<TPopupMenu>(Form.get(), "PopupMenu1");
  using nativeinput::TMenuRow;
  struct TCase {
    const char* What;
    std::function<void()> Arrange;
    int Row; // clicked, -1: Escape
    std::vector<String> Clicked;
  };
  // The third case's disabling of Open1 is never undone, so it must stay the last case.
  const TCase cases[] = {
      {"a command", [] {}, 0, {"Open1"}},
      {"Escape", [] {}, -1, {}},
      {"a disabled command", [&] { Find<TMenuItem>(Form.get(), "Open1")->SetEnabled(false); }, 0, {}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    c.Arrange();
    Form->Clicked.clear();
    std::optional<std::vector<TMenuRow>> rows;
    nativeinput::AnswerNextPopupMenu([&](const std::vector<TMenuRow>& shown) {
      rows = shown;
      return c.Row;
    });
    menu->Popup(Form->Left() + 20, Form->Top() + 20);
    ASSERT_TRUE(rows.has_value());
    // Of the four top-level items Hidden1 is invisible, which leaves Open, the separator and Sort
    // as rows 0 to 2.
    ASSERT_EQ(rows->size(), 3u); // the hidden item is not shown
    EXPECT_EQ((*rows)[0].Caption, "&Open");
    // The row follows the item: enabled in the first two cases, disabled in the third, where
    // clicking row 0 runs nothing.
    EXPECT_EQ((*rows)[0].Enabled, Find<TMenuItem>(Form.get(), "Open1")->Enabled());
    EXPECT_EQ((*rows)[1].Caption, "-");
    EXPECT_EQ((*rows)[2].Caption, "S&ort");
    // Sort1's children do not appear as top-level rows; the row only reports that it opens a
    // sub-menu.
    EXPECT_TRUE((*rows)[2].SubMenu);
    EXPECT_EQ(Form->Clicked, c.Clicked);
  }
}
