// Editing a design form: undo and redo, the grid, aligning and sizing, and the keyboard.
#include "WorkbenchFixture.h"

#include <vcl/ExtCtrls.h>
#include <vcl/Graphics.h>
#include <vcl/Menus.h>
#include <vcl/PartialPaint.h>
#include <vcl/StdCtrls.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <cstring>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Editing = WorkbenchFixture;

// Returns null both when no component has the name and when the component is not a TControl.
TControl* ControlNamed(TDesignSurface& s, const char* name) {
  return dynamic_cast<TControl*>(s.Form()->FindComponent(name));
}

// A press, a single move and a release at the drop point. free is passed to all three calls, so
// the whole drag either ignores the grid or snaps to it.
void Drag(TDesignSurface& s, TPoint from, TPoint to, bool free = false) {
  s.MouseDown(from, false, free);
  s.MouseMove(to, free);
  s.MouseUp(to, free);
}

// The first rectangle is the reference and the align kinds never move it. For Rights, its right
// edge is 50, so the 100-wide third rectangle ends at 50 and starts at -50. For VertCentres the
// reference centre is y 20, so the 40-high second rectangle spans 0 to 40.
TEST(DesignAlign, AlignsAndSizesRelativeToTheFirst) {
  const std::vector<TRect> rects = {Rect(10, 10, 50, 30), Rect(70, 40, 90, 80), Rect(30, 100, 130, 110)};
  struct {
    TAlignKind Kind;
    std::vector<TRect> Expected;
  } aligns[] = {
      {TAlignKind::Lefts, {Rect(10, 10, 50, 30), Rect(10, 40, 30, 80), Rect(10, 100, 110, 110)}},
      {TAlignKind::Rights, {Rect(10, 10, 50, 30), Rect(30, 40, 50, 80), Rect(-50, 100, 50, 110)}},
      {TAlignKind::Tops, {Rect(10, 10, 50, 30), Rect(70, 10, 90, 50), Rect(30, 10, 130, 20)}},
      {TAlignKind::Bottoms, {Rect(10, 10, 50, 30), Rect(70, -10, 90, 30), Rect(30, 20, 130, 30)}},
      {TAlignKind::HorzCentres, {Rect(10, 10, 50, 30), Rect(20, 40, 40, 80), Rect(-20, 100, 80, 110)}},
      {TAlignKind::VertCentres, {Rect(10, 10, 50, 30), Rect(70, 0, 90, 40), Rect(30, 15, 130, 25)}},
      // Across, in the order of their left edges (10, 30, 70): from 10 to 90, widths 40 + 100 + 20 leave
      // -80, two gaps of -40.
      {TAlignKind::SpaceAcross, {Rect(10, 10, 50, 30), Rect(70, 40, 90, 80), Rect(10, 100, 110, 110)}},
      // Down: from 10 to 110, heights 20 + 40 + 10 leave 30: gaps of 15.
      {TAlignKind::SpaceDown, {Rect(10, 10, 50, 30), Rect(70, 45, 90, 85), Rect(30, 100, 130, 110)}},
  };
  for (const auto& a : aligns)
    EXPECT_EQ(AlignRects(rects, a.Kind), a.Expected) << static_cast<int>(a.Kind);
  struct {
    TSizeKind Kind;
    std::vector<TRect> Expected;
  } sizes[] = {
      {TSizeKind::SameWidth, {Rect(10, 10, 50, 30), Rect(70, 40, 110, 80), Rect(30, 100, 70, 110)}},
      {TSizeKind::SameHeight, {Rect(10, 10, 50, 30), Rect(70, 40, 90, 60), Rect(30, 100, 130, 120)}},
      {TSizeKind::GrowToLargest, {Rect(10, 10, 110, 50), Rect(70, 40, 170, 80), Rect(30, 100, 130, 140)}},
      {TSizeKind::ShrinkToSmallest, {Rect(10, 10, 30, 20), Rect(70, 40, 90, 50), Rect(30, 100, 50, 110)}},
  };
  // GrowToLargest and ShrinkToSmallest take the largest or smallest width and height over all
  // rectangles, the first one included. For example, every rectangle becomes 100 by 40 when
  // growing, so the first one changes too.
  for (const auto& z : sizes)
    EXPECT_EQ(SizeRects(rects, z.Kind), z.Expected) << static_cast<int>(z.Kind);
  // Uneven spacing gives the remainder to the first gaps; one rectangle alone stays.
  EXPECT_EQ(AlignRects({Rect(0, 0, 10, 10), Rect(50, 0, 60, 10), Rect(5, 0, 15, 10), Rect(100, 0, 110, 10)},
                       TAlignKind::SpaceAcross),
            (std::vector<TRect>{Rect(0, 0, 10, 10), Rect(67, 0, 77, 10), Rect(34, 0, 44, 10),
                                Rect(100, 0, 110, 10)}));
  EXPECT_EQ(AlignRects({Rect(5, 5, 9, 9)}, TAlignKind::Lefts), std::vector<TRect>{Rect(5, 5, 9, 9)});
}

// Rounds to the nearest multiple, with the halfway 4 going up to 8 and -5 going down to -8. A grid
// of 0 or 1 leaves the value as it is.
TEST(DesignAlign, SnapsToTheNearestGridLine) {
  struct {
    int Value, Grid, Snapped;
  } cases[] = {{0, 8, 0},  {3, 8, 0},   {4, 8, 8},   {12, 8, 16},
               {-3, 8, 0}, {-5, 8, -8}, {37, 0, 37}, {37, 1, 37}};
  for (const auto& c : cases)
    EXPECT_EQ(SnapToGrid(c.Value, c.Grid), c.Snapped) << c.Value << " on " << c.Grid;
}

TEST_F(Editing, UndoAndRedoWalkEveryKindOfChangeAndTheStarFollows) {
  // texts[0] is the fresh form. Each step appends the text after the change and fails if the
  // change left the text unchanged, so each entry is a distinct state for undo and redo to return
  // to.
  std::vector<String> texts{Surface().SaveToText()};
  auto step = [&](const std::function<void()>& change) {
    change();
    texts.push_back(Surface().SaveToText());
    ASSERT_NE(texts.back(), texts[texts.size() - 2]) << "the change changed nothing";
  };
  // Classes whose stored sizes read back as written (a gauge's box settings win over its stored width).
  step([&] { Surface().Place(*FindClass("TPanel"), Point(16, 16)); });
  step([&] { Surface().Place(*FindClass("TButton"), Point(16, 80)); });
  // The button was placed at 16, 80, so pressing at 20, 84 grabs it and the drag moves it.
  step([&] { Drag(Surface(), Point(20, 84), Point(60, 100)); });
  step([&] { Inspector().SetValueText(Inspector().FindRow("Caption"), "OK"); });
  step([&] { Inspector().SetValueText(Inspector().FindRow("Name"), "btnOk"); });
  step([&] {
    Surface().Select(Surface().Form()->FindComponent("btnOk"));
    Surface().Select(Surface().Form()->FindComponent("Panel1"), true);
    Surface().AlignSelection(TAlignKind::Lefts);
  });
  step([&] { Surface().DeleteSelection(); });
  // Undo is clicked through the menu item, walking from the last state down to texts[0] and
  // checking each state on the way.
  for (size_t i = texts.size() - 1; i > 0; --i) {
    ASSERT_TRUE(Surface().CanUndo());
    Bench->Menu().FindItem("EditUndoItem")->Click();
    EXPECT_EQ(Surface().SaveToText(), texts[i - 1]) << "undo to step " << i - 1;
  }
  EXPECT_FALSE(Surface().CanUndo());
  EXPECT_FALSE(Surface().Modified()); // back where the new form began
  for (size_t i = 1; i < texts.size(); ++i) {
    Bench->Menu().FindItem("EditRedoItem")->Click();
    EXPECT_EQ(Surface().SaveToText(), texts[i]) << "redo to step " << i;
  }
  EXPECT_FALSE(Surface().CanRedo());
  EXPECT_TRUE(Surface().Modified());
  EXPECT_EQ(Bench->Menu().FindItem("EditUndoItem")->ShortCut(), "Ctrl+Z");
  EXPECT_EQ(Bench->Menu().FindItem("EditRedoItem")->ShortCut(), "Ctrl+Shift+Z;Ctrl+Y");
}

// Saving marks the current undo position as unmodified. Undoing back to that position clears
// Modified, going past it sets Modified again, and redo returns to it.
TEST_F(Editing, UndoingBackToTheSavedFormClearsTheStarAndANewChangeDropsTheRedo) {
  TempDir dir("design-editing");
  Surface().Place(*FindClass("TLumoGauge"), Point(16, 16));
  Surface().SaveToFile(dir.File("f.form"));
  EXPECT_FALSE(Surface().Modified());
  Surface().NudgeSelection(1, 0);
  EXPECT_TRUE(Surface().Modified());
  Surface().Undo();
  EXPECT_FALSE(Surface().Modified());
  Surface().Undo(); // before the save: changed again
  EXPECT_TRUE(Surface().Modified());
  Surface().Redo();
  EXPECT_FALSE(Surface().Modified());
  Surface().Undo();
  // Placing after an undo starts a new branch: the redo that led to the saved state is dropped,
  // and the form can no longer reach the saved state.
  Surface().Place(*FindClass("TLumoMarquee"), Point(16, 80)); // a new branch: the saved state is gone
  EXPECT_FALSE(Surface().CanRedo());
  EXPECT_TRUE(Surface().Modified());
  // Many steps deep: a move and then a resize are a step each (a run of one kind is one step).
  for (int i = 0; i < 30; ++i) {
    Surface().NudgeSelection(1, 0);
    Surface().ResizeSelection(1, 0);
  }
  for (int i = 0; i < 60; ++i)
    Surface().Undo();
  EXPECT_EQ(ControlNamed(Surface(), "LumoMarquee1")->Left(), 16);
  // Writing a value a property has already is no step: a step would have dropped the 60 redos.
  Surface().Select(Surface().Form()->FindComponent("LumoMarquee1"));
  // The Left row already reads 16. If this write were recorded as a step it would clear the redo
  // list that CanRedo checks.
  Inspector().SetValueText(Inspector().FindRow("Left"), "16");
  EXPECT_TRUE(Surface().CanRedo());
}

TEST_F(Editing, TheGridShowsAsDotsOnTheBareForm) {
  // The panel is placed with the grid off so it stays at 40, 40. Turning the grid on afterwards
  // draws dots around it but does not move it.
  Surface().SetGridSize(0);
  Surface().Place(*FindClass("TPanel"), Point(40, 40));
  Surface().SetGridSize(8);
  auto image = Surface().Render();
  TColor form = ColorToRGB(Surface().Form()->Color());
  // With a grid of 8, the point 8, 16 is a grid point and is drawn as a gray dot, while the next
  // pixel to the right is still the form's color. ColorToRGB turns the form's possibly symbolic
  // color into the value the picture holds.
  EXPECT_EQ(image->Canvas()->Pixel(8, 16), clGray);
  EXPECT_EQ(image->Canvas()->Pixel(9, 16), form);
  EXPECT_NE(image->Canvas()->Pixel(48, 48), clGray); // on the panel
  Surface().SetGridSize(0);
  EXPECT_EQ(Surface().Render()->Canvas()->Pixel(8, 16), form);
}

TEST_F(Editing, PlacingMovingAndResizingSnapToTheGridUnlessFree) {
  EXPECT_EQ(Surface().GridSize(), 8);
  TControl* snapped = dynamic_cast<TControl*>(Surface().Place(*FindClass("TButton"), Point(0, 0)));
  Surface().SetPendingClass(FindClass("TButton"));
  // Clicking with a pending class places a new component at the snapped point. 21 is nearest 24
  // and 35 is nearest 32 on a grid of 8.
  Surface().MouseDown(Point(21, 35), false);
  Surface().MouseUp(Point(21, 35));
  TControl* placed = ControlNamed(Surface(), "Button2");
  ASSERT_NE(placed, nullptr);
  EXPECT_EQ(Surface().ComponentRect(placed).Left, 24);
  EXPECT_EQ(Surface().ComponentRect(placed).Top, 32);
  // The button's corner at 24, 32 moves by 11 and 3, to 35, 35, and both values snap to 32.
  Drag(Surface(), Point(30, 40), Point(41, 43)); // 11 right, 3 down: the corner lands on 32, 32
  EXPECT_EQ(Surface().ComponentRect(placed).Left, 32);
  EXPECT_EQ(Surface().ComponentRect(placed).Top, 32);
  Drag(Surface(), Point(40, 40), Point(43, 41), true); // Alt: as the pointer goes
  EXPECT_EQ(Surface().ComponentRect(placed).Left, 35);
  EXPECT_EQ(Surface().ComponentRect(placed).Top, 33);
  // Resizing by the right handle snaps the right edge.
  TRect handle = Surface().HandleRect(placed, TDesignSurface::hRight);
  // The press lands 3 pixels inside the right handle so it hits the handle rather than the edge
  // next to it. The 10-pixel drag then leaves the right edge on a multiple of 8.
  TPoint grab = Point(handle.Left + 3, handle.Top + 3);
  Drag(Surface(), grab, Point(grab.X + 10, grab.Y));
  EXPECT_EQ(Surface().ComponentRect(placed).Right % 8, 0) << Surface().ComponentRect(placed).Right;
  EXPECT_NE(snapped, nullptr);
}

TEST_F(Editing, AlignAndSizeCommandsFollowTheFirstSelectedAndAreOneStepEach) {
  Surface().SetGridSize(0);
  Surface().LoadFromText(
      "object Form1: TForm\n"
      "  object Panel1: TPanel\n    Left = 100\n    Top = 50\n    Width = 200\n    Height = 100\n"
      "    object A: TButton\n      Left = 10\n      Top = 10\n      Width = 80\n      Height = 20\n"
      "    end\n"
      "    object B: TButton\n      Left = 30\n      Top = 20\n      Width = 40\n"
      "      Height = 30\n    end\n  end\n"
      "end\n",
      "align.form");
  // A is selected first and is the reference. B's Left of 10 is relative to Panel1, while
  // ComponentRect is in form coordinates: 100 + 10 = 110.
  Surface().Select(Surface().Form()->FindComponent("A"));
  Surface().Select(Surface().Form()->FindComponent("B"), true);
  Bench->Menu().FindItem("EditAlignLeftsItem")->Click();
  EXPECT_EQ(ControlNamed(Surface(), "B")->Left(), 10);
  EXPECT_EQ(Surface().ComponentRect(ControlNamed(Surface(), "B")).Left, 110);
  Bench->Menu().FindItem("EditSameWidthItem")->Click();
  // Same width copies only A's width of 80, so B's height stays 30.
  EXPECT_EQ(ControlNamed(Surface(), "B")->Width(), 80);
  EXPECT_EQ(ControlNamed(Surface(), "B")->Height(), 30);
  // Each command is one step: two undos restore width 40 and then left 30, and the form is
  // unmodified again.
  Surface().Undo();
  EXPECT_EQ(ControlNamed(Surface(), "B")->Width(), 40);
  Surface().Undo();
  EXPECT_EQ(ControlNamed(Surface(), "B")->Left(), 30);
  EXPECT_FALSE(Surface().Modified());
}

TEST_F(Editing, TheKeyboardSelectsMovesAndResizes) {
  Surface().SetGridSize(0);
  // A 3 x 3 square of buttons, B5 in the middle, in a panel at the bottom right.
  String text = "object Form1: TForm\n  ClientWidth = 400\n  ClientHeight = 300\n";
  // Buttons go in rows of three: button i + 1 sits at left 20 + 60 * (i % 3) and top 20 + 40 * (i
  // / 3). So B5, with i = 4, is at 80, 60 in the middle, and 40 by 20.
  for (int i = 0; i < 9; ++i)
    text += "  object B" + std::to_string(i + 1) +
            ": TButton\n    Left = " + std::to_string(20 + 60 * (i % 3)) +
            "\n    Top = " + std::to_string(20 + 40 * (i / 3)) + "\n    Width = 40\n    Height = 20\n  end\n";
  text += "  object Panel1: TPanel\n    Left = 250\n    Top = 150\n    Width = 100\n    Height = 100\n"
          "    object Inner: TButton\n      Left = 10\n      Top = 10\n    end\n  end\nend\n";
  Surface().LoadFromText(text, "keys.form");
  auto selected = [&] { return Surface().Selection().front()->Name(); };
  Surface().Select(Surface().Form()->FindComponent("B5"));
  struct {
    int Dx, Dy;
    const char* Neighbour;
  } arrows[] = {{1, 0, "B6"}, {-1, 0, "B4"}, {0, 1, "B8"}, {0, -1, "B2"}};
  for (const auto& a : arrows) {
    Surface().Select(Surface().Form()->FindComponent("B5"));
    Surface().SelectNeighbour(a.Dx, a.Dy);
    EXPECT_EQ(selected(), a.Neighbour) << a.Dx << "," << a.Dy;
  }
  Surface().Select(Surface().Form()->FindComponent("B1"));
  // B1 is in the left column, so there is no neighbour to the left.
  Surface().SelectNeighbour(-1, 0); // nothing to the left: the selection stays
  EXPECT_EQ(selected(), "B1");
  // Tab walks the form's components in order and wraps; Shift+Tab goes back.
  Surface().Select(Surface().Form()->FindComponent("Inner"));
  // Inner is the last component in the form's order, so going forward wraps to B1 and going back
  // returns to Inner.
  Surface().SelectNext(true);
  EXPECT_EQ(selected(), "B1");
  Surface().SelectNext(false);
  EXPECT_EQ(selected(), "Inner");
  // Escape selects the parent, then the form.
  Surface().SelectParent();
  EXPECT_EQ(selected(), "Panel1");
  Surface().SelectParent();
  EXPECT_EQ(selected(), "Form1");
  // Ctrl+arrow moves, Shift+arrow resizes, a pixel each, one step each.
  Surface().Select(Surface().Form()->FindComponent("B5"));
  // From 80, 60 and 40 by 20, one pixel right, one up, and one wider and taller gives 81, 59 and
  // 41 by 21. Each call is its own step, so three undos restore the start.
  Surface().NudgeSelection(1, 0);
  Surface().NudgeSelection(0, -1);
  Surface().ResizeSelection(1, 1);
  TControl* b5 = ControlNamed(Surface(), "B5");
  EXPECT_EQ(b5->BoundsRect(), Bounds(81, 59, 41, 21));
  Surface().Undo();
  Surface().Undo();
  Surface().Undo();
  EXPECT_EQ(ControlNamed(Surface(), "B5")->BoundsRect(), Bounds(80, 60, 40, 20));
}

// Button1 refers to PopupMenu1 and Label1 refers to Button1, so copying part of the form shows
// which references go with the copied components and which are dropped.
const char* const ClipForm = "object Form1: TForm\n"
                             "  object Button1: TButton\n"
                             "    Left = 16\n    Top = 16\n"
                             "    PopupMenu = PopupMenu1\n"
                             "  end\n"
                             "  object Label1: TLabel\n"
                             "    Left = 16\n    Top = 64\n"
                             "    FocusControl = Button1\n"
                             "  end\n"
                             "  object PopupMenu1: TPopupMenu\n"
                             "    object Item1: TMenuItem\n"
                             "      Caption = 'One'\n"
                             "    end\n"
                             "  end\n"
                             "end\n";

TEST_F(Editing, CopyWritesTheFormTextOfTheSelectionAndPasteKeepsReferencesWithinIt) {
  Surface().SetGridSize(8);
  Surface().LoadFromText(ClipForm, "clip.form");
  TForm* form = Surface().Form();
  Surface().Select(form->FindComponent("Button1"));
  Surface().Select(form->FindComponent("PopupMenu1"), true);
  Bench->Menu().FindItem("EditCopyItem")->Click();
  // The copy holds the selected components in selection order, with the properties the writer
  // stores, including the button's defaults. PopupMenu1's item goes along inside it.
  EXPECT_EQ(Ui.Clipboard, "object Button1: TButton\n"
                          "  Left = 16\n  Top = 16\n  Width = 75\n  Height = 25\n"
                          "  Caption = ''\n"
                          "  PopupMenu = PopupMenu1\n"
                          "  TabOrder = 0\n"
                          "end\n"
                          "object PopupMenu1: TPopupMenu\n"
                          "  object Item1: TMenuItem\n"
                          "    Caption = 'One'\n"
                          "  end\n"
                          "end\n");
  // Onto the originals: free names, a grid step lower and to the right, the new button's menu the new menu.
  Bench->Menu().FindItem("EditPasteItem")->Click();
  ASSERT_EQ(Ui.Errors, std::vector<String>{});
  // The pasted components take free names. The menu item is named MenuItem1, not a numbered Item,
  // because Item1 is taken. The copies sit at 16 + 8 = 24, one grid step from the originals.
  auto* button = dynamic_cast<TControl*>(form->FindComponent("Button2"));
  auto* menu = form->FindComponent("PopupMenu2");
  ASSERT_TRUE(button && menu);
  EXPECT_NE(form->FindComponent("MenuItem1"), nullptr);
  EXPECT_EQ(Surface().Selection(), (std::vector<TComponent*>{button, menu}));
  EXPECT_EQ(button->Left(), 24);
  EXPECT_EQ(button->Top(), 24);
  // The pasted button's reference points at the pasted menu, while the original button keeps the
  // original menu.
  EXPECT_EQ(static_cast<TComponent*>(button->PopupMenu()), menu);
  EXPECT_EQ(static_cast<TComponent*>(dynamic_cast<TControl*>(form->FindComponent("Button1"))->PopupMenu()),
            form->FindComponent("PopupMenu1"));
  // One step: undo takes the whole paste back.
  Surface().Undo();
  EXPECT_EQ(Surface().Form()->FindComponent("Button2"), nullptr);
  EXPECT_EQ(Surface().Form()->FindComponent("PopupMenu2"), nullptr);
}

TEST_F(Editing, PastedReferencesToComponentsLeftBehindAreDropped) {
  Surface().LoadFromText(ClipForm, "clip.form");
  Surface().Select(Surface().Form()->FindComponent("Label1"));
  Surface().Select(Surface().Form()->FindComponent("Button1"), true);
  Bench->Menu().FindItem("EditCutItem")->Click();
  // Cut leaves the form changed, so Discard answers the question that creating a new form asks
  // about unsaved changes.
  EXPECT_EQ(Surface().Form()->FindComponent("Button1"), nullptr);
  // Into another form: the names are free, the places stay, the label still points at the button,
  // and the button's menu, which stayed behind, is dropped.
  Ui.SaveChoice = TSaveChoice::Discard;
  Bench->Menu().FindItem("FileNewFormItem")->Click();
  Bench->Menu().FindItem("EditPasteItem")->Click();
  ASSERT_EQ(Ui.Errors, std::vector<String>{});
  TForm* form = Surface().Form();
  auto* label = dynamic_cast<TLabel*>(form->FindComponent("Label1"));
  auto* button = dynamic_cast<TControl*>(form->FindComponent("Button1"));
  ASSERT_TRUE(label && button);
  // The label's reference goes with it because the button came along in the same cut. The button's
  // menu reference is dropped because the menu stayed behind.
  EXPECT_EQ(static_cast<TControl*>(label->FocusControl()), button);
  EXPECT_EQ(button->PopupMenu(), nullptr);
  EXPECT_EQ(button->Left(), 16);
  EXPECT_EQ(label->Top(), 64);
}

TEST_F(Editing, DuplicatePlacesACopyBesideAndTextThatIsNoComponentsIsRefused) {
  Surface().LoadFromText(ClipForm, "clip.form");
  Surface().Select(Surface().Form()->FindComponent("Button1"));
  Bench->Menu().FindItem("EditDuplicateItem")->Click();
  EXPECT_NE(Surface().Form()->FindComponent("Button2"), nullptr);
  String before = Surface().SaveToText();
  struct {
    const char* Text;
    const char* Fragment;
  } cases[] = {{"", "no components"},
               {"just some words", "the clipboard"},
               {"object X: TNoSuchClass\nend\n", "TNoSuchClass"}};
  // Each bad clipboard text gives exactly one error naming the problem and leaves the form's text
  // as it was. The errors are cleared before each try so each count covers that paste alone.
  for (const auto& c : cases) {
    Ui.Errors.clear();
    Ui.Clipboard = c.Text;
    Bench->Menu().FindItem("EditPasteItem")->Click();
    ASSERT_EQ(Ui.Errors.size(), 1u) << c.Text;
    EXPECT_NE(Ui.Errors[0].find(c.Fragment), String::npos) << Ui.Errors[0];
    EXPECT_EQ(Surface().SaveToText(), before);
  }
}

TEST_F(Editing, ARubberBandSelectsWhatItTouchesOnTheFormOrInsideAContainer) {
  Surface().SetGridSize(0);
  Surface().LoadFromText(
      "object Form1: TForm\n  ClientWidth = 400\n  ClientHeight = 300\n"
      "  object A: TButton\n    Left = 10\n    Top = 10\n  end\n"
      "  object B: TButton\n    Left = 10\n    Top = 60\n  end\n"
      "  object Panel1: TPanel\n    Left = 200\n    Top = 10\n    Width = 150\n    Height = 150\n"
      "    object C: TButton\n      Left = 10\n      Top = 10\n    end\n"
      "    object D: TButton\n      Left = 10\n      Top = 100\n    end\n  end\n"
      "end\n",
      "band.form");
  TForm* form = Surface().Form();
  auto names = [&] {
    std::vector<String> n;
    for (TComponent* c : Surface().Selection())
      n.push_back(c->Name());
    return n;
  };
  // Inside stands for the Ctrl flag, which bands within a container. Panel1 spans 200 to 350 by 10
  // to 160 on the form, so C sits at 210, 20 and D at 210, 110.
  struct {
    TPoint From, To;
    bool Shift, Inside;
    std::vector<String> Selected;
  } cases[] = {
      {Point(5, 5), Point(40, 65), false, false, {"A", "B"}},      // touching B's corner is enough
      {Point(190, 5), Point(195, 200), false, false, {"Form1"}},   // over nothing
      {Point(150, 0), Point(205, 20), false, false, {"Panel1"}},   // the panel, not what it holds
      {Point(205, 15), Point(230, 200), false, true, {"C", "D"}},  // Ctrl: inside the panel
      {Point(395, 295), Point(380, 280), false, false, {"Form1"}}, // drawn backwards, over nothing
  };
  for (const auto& c : cases) {
    // Without Shift each band replaces the selection. A band that touches nothing selects the
    // form.
    Surface().MouseDown(c.From, c.Shift, false, c.Inside);
    Surface().MouseMove(c.To);
    Surface().MouseUp(c.To);
    EXPECT_EQ(names(), c.Selected) << c.From.X << "," << c.From.Y;
  }
  // Shift adds what the band touches to what is selected.
  Surface().Select(form->FindComponent("Panel1"));
  // There is no move between press and release: the band runs from the press to the release point
  // and touches B, which is added after the already selected Panel1.
  Surface().MouseDown(Point(5, 55), true);
  Surface().MouseUp(Point(40, 70));
  EXPECT_EQ(names(), (std::vector<String>{"Panel1", "B"}));
}

TEST_F(Editing, TheInspectorOverSeveralComponentsShowsWhatTheyShareAndWritesToAllAsOneStep) {
  Surface().LoadFromText(
      "object Form1: TForm\n"
      "  object Button1: TButton\n    Left = 8\n    Top = 8\n    Caption = 'Same'\n  end\n"
      "  object Label1: TLabel\n    Left = 8\n    Top = 40\n    Caption = 'Same'\n  end\n"
      "  object PopupMenu1: TPopupMenu\n    object Item1: TMenuItem\n      Caption = 'Other'\n"
      "    end\n  end\n"
      "end\n",
      "multi.form");
  TForm* form = Surface().Form();
  Surface().SelectComponents({form->FindComponent("Button1"), form->FindComponent("Label1")});
  // With several components selected, no single component is shown. Only properties that every
  // selected component has are listed, and a property whose values differ reads as empty.
  EXPECT_EQ(Inspector().Component(), nullptr);
  EXPECT_EQ(Inspector().FindRow("Name"), -1);        // never shared
  EXPECT_EQ(Inspector().FindRow("Transparent"), -1); // the label's alone
  EXPECT_EQ(Inspector().ValueText(Inspector().FindRow("Caption")), "Same");
  EXPECT_EQ(Inspector().ValueText(Inspector().FindRow("Left")), "8");
  EXPECT_EQ(Inspector().ValueText(Inspector().FindRow("Top")), ""); // they differ
  EXPECT_EQ(Inspector().ValueText(Inspector().FindRow("Font.Name")), "MS Sans Serif");
  // Writing the Top row sets both components and is recorded as one step, as the single undo below
  // shows.
  Inspector().SetValueText(Inspector().FindRow("Top"), "100");
  EXPECT_EQ(dynamic_cast<TControl*>(form->FindComponent("Button1"))->Top(), 100);
  EXPECT_EQ(dynamic_cast<TControl*>(form->FindComponent("Label1"))->Top(), 100);
  Surface().Undo(); // one step for both
  EXPECT_EQ(dynamic_cast<TControl*>(Surface().Form()->FindComponent("Button1"))->Top(), 8);
  EXPECT_EQ(dynamic_cast<TControl*>(Surface().Form()->FindComponent("Label1"))->Top(), 40);
  // A control and a menu item share a caption by name only: each is written through its own property.
  form = Surface().Form();
  Surface().SelectComponents({form->FindComponent("Button1"), form->FindComponent("Item1")});
  int caption = Inspector().FindRow("Caption");
  ASSERT_GE(caption, 0);
  EXPECT_EQ(Inspector().ValueText(caption), "");
  Inspector().SetValueText(caption, "Both");
  EXPECT_EQ(dynamic_cast<TControl*>(form->FindComponent("Button1"))->Caption(), "Both");
  // The search for "Caption = 'Both'" starts at Item1's object line, so a match there shows the
  // menu item's caption was written too.
  EXPECT_NE(Surface().SaveToText().find("Caption = 'Both'", Surface().SaveToText().find("Item1")),
            String::npos);
  // A value one of them refuses reaches none.
  try {
    // "maybe" is not a value Enabled takes, so the write throws EInspectorError, and afterwards
    // both components still read True.
    Inspector().SetValueText(Inspector().FindRow("Enabled"), "maybe");
    ADD_FAILURE();
  } catch (const EInspectorError&) {
  }
  EXPECT_EQ(Inspector().ValueText(Inspector().FindRow("Enabled")), "True");
}

TEST_F(Editing, ThePreviewRunsTheFormOutsideDesignModeAndEscapeClosesIt) {
  Surface().LoadFromText(ClipForm, "clip.form");
  Surface().NudgeSelection(0, 0);
  String before = Surface().SaveToText();
  EXPECT_EQ(Bench->Menu().FindItem("ViewPreviewItem")->ShortCut(), "Ctrl+R");
  // The preview must not touch the design: the text and Modified stay the same. Its form and
  // components are separate objects outside design mode.
  Bench->Menu().FindItem("ViewPreviewItem")->Click();
  ASSERT_EQ(Ui.Errors, std::vector<String>{});
  TForm* preview = Bench->PreviewForm();
  ASSERT_NE(preview, nullptr);
  EXPECT_FALSE(preview->ComponentState().Contains(csDesigning));
  EXPECT_TRUE(preview->Visible());
  ASSERT_NE(preview->FindComponent("Button1"), nullptr);
  EXPECT_FALSE(preview->FindComponent("Button1")->ComponentState().Contains(csDesigning));
  EXPECT_NE(preview->FindComponent("Button1"), Surface().Form()->FindComponent("Button1"));
  EXPECT_EQ(Surface().SaveToText(), before);
  EXPECT_FALSE(Surface().Modified());
  // A second preview takes the first one's place.
  Bench->Menu().FindItem("ViewPreviewItem")->Click();
  preview = Bench->PreviewForm();
  ASSERT_NE(preview, nullptr);
  int escape = VK_ESCAPE;
  preview->KeyDown(escape, {});
  Application->ProcessMessages(); // the closed form frees itself once its events are over
  EXPECT_EQ(Bench->PreviewForm(), nullptr);
}

TEST_F(Editing, TheFormIsResizedByItsEdgesAndTilesStandBelowItClearOfControls) {
  Surface().LoadFromText(
      "object Form1: TForm\n  ClientWidth = 200\n  ClientHeight = 100\n"
      "  object Bottom: TPanel\n    Left = 0\n    Top = 70\n    Width = 200\n    Height = 30\n  end\n"
      "  object PopupMenu1: TPopupMenu\n    object Open1: TMenuItem\n      Caption = 'Open'\n"
      "      object Recent1: TMenuItem\n        Caption = 'Recent'\n      end\n    end\n  end\n"
      "  object Timer1: TTimer\n  end\n"
      "end\n",
      "edges.form");
  TForm* form = Surface().Form();
  // A menu's items show in the menu, not as tiles: selected from the tree, they are framed nowhere and
  // a nudge leaves them without a place.
  for (const char* item : {"Open1", "Recent1"})
    EXPECT_EQ(Surface().ComponentRect(form->FindComponent(item)), TRect{}) << item;
  const auto image = Surface().Render();
  Surface().SelectComponents({form->FindComponent("Open1")});
  Surface().NudgeSelection(1, 0);
  EXPECT_EQ(Surface().ComponentRect(form->FindComponent("Open1")), TRect{});
  // An empty rectangle sits at 0, 0, so a selection frame drawn for it would change the top-left
  // corner. The 4 by 4 corner is compared with the picture from before the selection.
  const auto selected = Surface().Render();
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x)
      EXPECT_EQ(selected->Canvas()->Pixel(x, y), image->Canvas()->Pixel(x, y)) << x << "," << y;
  // The tiles: below the form, side by side, over no control.
  TRect menu = Surface().ComponentRect(form->FindComponent("PopupMenu1"));
  TRect timer = Surface().ComponentRect(form->FindComponent("Timer1"));
  // The tiles for non-visual components stand in one row below the form's client height of 100,
  // the timer to the right of the menu. The rendered picture is tall enough to include them.
  EXPECT_GE(menu.Top, 100);
  EXPECT_EQ(timer.Top, menu.Top);
  EXPECT_GT(timer.Left, menu.Right);
  EXPECT_EQ(Surface().ComponentAt(Point(menu.Left + 2, menu.Top + 2)), form->FindComponent("PopupMenu1"));
  EXPECT_GE(Surface().Render()->Height(), menu.Bottom);
  // The edges: right, bottom, corner; snapped to the grid, one step each.
  struct {
    TPoint Grab, Drop;
    int Width, Height;
  } cases[] = {{Point(198, 40), Point(248, 40), 248, 100},
               {Point(100, 98), Point(100, 129), 248, 128},
               {Point(246, 126), Point(200, 100), 200, 104}};
  for (const auto& c : cases) {
    EXPECT_NE(Surface().FormEdgeAt(c.Grab), TDesignSurface::feNone);
    Surface().MouseDown(c.Grab, false);
    Surface().MouseMove(c.Drop);
    Surface().MouseUp(c.Drop);
    EXPECT_EQ(form->ClientWidth(), c.Width);
    EXPECT_EQ(form->ClientHeight(), c.Height);
  }
  EXPECT_EQ(Surface().FormEdgeAt(Point(100, 40)), TDesignSurface::feNone);
  // Each edge drag is its own step, so one undo takes back only the corner drag.
  Surface().Undo();
  EXPECT_EQ(Surface().Form()->ClientWidth(), 248);
  EXPECT_EQ(Surface().Form()->ClientHeight(), 128);
}

// A program's own forms: designed as forms, their class and handlers written back as they were.
TEST_F(Editing, FormsOfFormClassesOpenAndKeepTheirClassAndHandlers) {
  for (const char* file :
       {"examples/gallery/GalleryForm.form", "table_structure_expert/frmFileExpert.form",
        "splash_dialogs/Star.form", "table_structure_expert/frmTableStructureReport.form"}) {
    SCOPED_TRACE(file);
    String path = String(SOURCE_DIR) + "/" + file;
    std::ifstream in(path, std::ios::binary);
    String original((std::istreambuf_iterator<char>(in)), {});
    Surface().LoadFromFile(path);
    EXPECT_EQ(Surface().Form()->ClassName(), "TForm");
    String saved = Surface().SaveToText();
    // The file's own class on the first line, and each handler as written, where the writer puts it.
    EXPECT_EQ(saved.substr(0, saved.find('\n')), original.substr(0, original.find('\n')));
    std::istringstream lines(original);
    int handlers = 0;
    for (String line; std::getline(lines, line);)
      if (String t = Trim(line); t.starts_with("On") && t.find(" = ") != String::npos) {
        ++handlers;
        EXPECT_NE(saved.find("\n" + line + "\n"), String::npos) << line;
      }
    EXPECT_GT(handlers, 0);
    // Read again, it writes the same.
    Surface().LoadFromText(saved, path);
    EXPECT_EQ(Surface().SaveToText(), saved);
  }
  // The handlers follow a renamed component and go with a deleted one; the class stays.
  Surface().LoadFromFile(String(SOURCE_DIR) + "/table_structure_expert/frmFileExpert.form");
  String text = Surface().SaveToText();
  size_t handler = text.find("OnClick = ");
  ASSERT_NE(handler, String::npos);
  // The object that holds the first OnClick is the nearest "object " line above it. The offsets 7
  // and 10 are the lengths of "object " and "OnClick = ".
  size_t objectLine = text.rfind("object ", handler);
  String name = text.substr(objectLine + 7, text.find(':', objectLine) - objectLine - 7);
  String method = text.substr(handler + 10, text.find('\n', handler) - handler - 10);
  Surface().Select(Surface().Form()->FindComponent(name));
  Inspector().SetValueText(Inspector().FindRow("Name"), "Renamed1");
  String renamed = Surface().SaveToText();
  EXPECT_NE(renamed.find("object Renamed1:"), String::npos);
  // After the rename, the handler line still follows the component's new object line.
  EXPECT_LT(renamed.find("object Renamed1:"), renamed.find("OnClick = " + method));
  // The renamed component is still selected, so it is what gets deleted.
  Surface().DeleteSelection();
  EXPECT_EQ(Surface().SaveToText().find("OnClick = " + method), String::npos);
  // rfind at position 0 checks that the text begins with this line: the form's own class survives
  // deleting a component.
  EXPECT_EQ(Surface().SaveToText().rfind("object frmFileExpert: TfrmFileExpert", 0), 0u);
  Surface().Undo(); // and come back with it
  EXPECT_NE(Surface().SaveToText().find("OnClick = " + method), String::npos);
}

TEST_F(Editing, BringToFrontAndSendToBackChangeWhatIsHitAndTheFileKeepsTheOrder) {
  Surface().LoadFromText(
      "object Form1: TForm\n"
      "  object Back: TPanel\n    Left = 10\n    Top = 10\n    Width = 100\n    Height = 100\n  end\n"
      "  object Front: TPanel\n    Left = 50\n    Top = 50\n    Width = 100\n    Height = 100\n  end\n"
      "  object Label1: TLabel\n    Left = 300\n  end\n"
      "end\n",
      "z.form");
  // Back covers 10 to 110 and Front covers 50 to 150, so this point is inside both, and the one
  // written later in the file is the one hit.
  TPoint overlap = Point(70, 70);
  EXPECT_EQ(Surface().ComponentAt(overlap)->Name(), "Front");
  Surface().Select(Surface().Form()->FindComponent("Back"));
  Bench->Menu().FindItem("EditBringToFrontItem")->Click();
  EXPECT_EQ(Surface().ComponentAt(overlap)->Name(), "Back");
  String text = Surface().SaveToText();
  // Bringing Back to the front writes it after Front, which is how the order survives reading the
  // file again.
  EXPECT_LT(text.find("object Front:"), text.find("object Back:"));
  // Read again, the order holds; undone, the old one is back.
  Surface().LoadFromText(text, "z.form");
  EXPECT_EQ(Surface().ComponentAt(overlap)->Name(), "Back");
  Surface().Select(Surface().Form()->FindComponent("Back"));
  Bench->Menu().FindItem("EditSendToBackItem")->Click();
  EXPECT_EQ(Surface().ComponentAt(overlap)->Name(), "Front");
  Surface().Undo();
  EXPECT_EQ(Surface().ComponentAt(overlap)->Name(), "Back");
}

TEST_F(Editing, SaveAsAddsTheFormExtensionToANewNameWithoutOne) {
  TempDir dir("design-saveas");
  Surface().Place(*FindClass("TLumoGauge"), Point(16, 16));
  Ui.FormToSave = dir.File("mine");
  Bench->Menu().FindItem("FileSaveAsItem")->Click();
  // A name without an extension gets ".form" added. A name that already has an extension, even a
  // different one, is kept as given.
  EXPECT_EQ(Surface().FileName(), dir.File("mine.form"));
  EXPECT_TRUE(std::filesystem::exists(dir.Path / "mine.form"));
  Ui.FormToSave = dir.File("other.txt");
  Bench->Menu().FindItem("FileSaveAsItem")->Click();
  EXPECT_EQ(Surface().FileName(), dir.File("other.txt"));
}

} // namespace

namespace {

// The first pixel where two pictures differ, as "x,y"; "" when they are the same.
String FirstDifference(const TBitmap& a, const TBitmap& b) {
  // Pixels are compared 4 bytes at a time. Each row starts at its own BytesPerLine, so any padding
  // at the end of a row is not compared. A size mismatch returns a message rather than "", so the
  // expectation fails and shows both sizes.
  TBitmapPixels p = PixelsOf(a), q = PixelsOf(b);
  if (p.Width != q.Width || p.Height != q.Height)
    return "sizes " + std::to_string(p.Width) + "x" + std::to_string(p.Height) + " and " +
           std::to_string(q.Width) + "x" + std::to_string(q.Height);
  for (int y = 0; y < p.Height; ++y)
    for (int x = 0; x < p.Width; ++x)
      if (std::memcmp(p.Bits + y * p.BytesPerLine + x * 4, q.Bits + y * q.BytesPerLine + x * 4, 4) != 0)
        return std::to_string(x) + "," + std::to_string(y);
  return "";
}

} // namespace

TEST_F(Editing, TheViewsPictureIsPaintedAgainOnlyWhereAGestureChangedItAndMatchesAFullRender) {
  Surface().LoadFromText("object Form1: TForm\n  ClientWidth = 320\n  ClientHeight = 200\n"
                         "  object Panel1: TPanel\n    Left = 160\n    Top = 16\n    Width = 120\n"
                         "    Height = 100\n    object Button2: TButton\n      Left = 16\n      Top = 16\n"
                         "      Width = 64\n      Height = 24\n    end\n  end\n"
                         "  object Button1: TButton\n    Left = 16\n    Top = 16\n    Width = 64\n"
                         "    Height = 24\n  end\n"
                         "  object Bar: TPanel\n    Left = 0\n    Top = 176\n    Width = 320\n"
                         "    Height = 24\n    Align = alBottom\n  end\n"
                         "  object Timer1: TTimer\n  end\nend\n",
                         "partial.form");
  TRect repainted;
  // The first update paints the whole picture. After that, each update repaints only the region
  // its change needs and reports that region through the pointer.
  const TBitmap& picture = Surface().UpdateImage(&repainted);
  const TRect whole = Rect(0, 0, picture.Width(), picture.Height());
  EXPECT_EQ(repainted, whole);
  const TRect tile = Surface().ComponentRect(Surface().Form()->FindComponent("Timer1"));
  const TPoint onTile = Point(tile.Left + 4, tile.Top + 4);
  struct {
    const char* What;
    TPoint From, To;
    bool Ctrl;
    bool Partial; // only a part is painted again
  } gestures[] = {
      {"a move", {30, 24}, {62, 48}, false, true},
      {"a move back over the grid dots", {62, 48}, {20, 20}, false, true},
      {"a resize by the bottom-right handle", {80, 40}, {120, 72}, false, true},
      {"a move inside a container", {200, 50}, {216, 74}, false, true},
      {"a rubber band", {8, 150}, {150, 100}, false, true},
      {"a band inside a container", {170, 100}, {270, 40}, true, true},
      {"an aligned control, which moves its neighbours", {100, 190}, {100, 120}, false, false},
      {"a tile along its strip", onTile, {onTile.X + 40, onTile.Y}, false, true},
  };
  for (const auto& g : gestures) {
    SCOPED_TRACE(g.What);
    // The update right after the press takes in the press itself, so each move's repaint is
    // measured on its own.
    Surface().MouseDown(g.From, false, false, g.Ctrl);
    Surface().UpdateImage();
    // Half way and to the end, each step painting only its part; then letting go, which may select.
    for (TPoint p : {Point((g.From.X + g.To.X) / 2, (g.From.Y + g.To.Y) / 2), g.To}) {
      Surface().MouseMove(p);
      const TBitmap& now = Surface().UpdateImage(&repainted);
      if (g.Partial) {
        // The aligned Bar is not expected to repaint partially, because moving it moves its
        // neighbours.
        EXPECT_NE(repainted, whole);
      }
      EXPECT_EQ(FirstDifference(now, *Surface().Render()), "");
    }
    Surface().MouseUp(g.To);
    EXPECT_EQ(FirstDifference(Surface().UpdateImage(), *Surface().Render()), "");
  }
  // A step the grid swallows paints nothing; undoing paints the picture back as it was.
  Surface().Select(Surface().Form()->FindComponent("Button1"));
  Surface().UpdateImage();
  // A one-pixel move on the grid snaps back to where the button already was, so nothing changes
  // and the repainted rectangle is empty.
  Surface().MouseDown(Point(30, 30), false);
  Surface().MouseMove(Point(31, 31));
  Surface().UpdateImage(&repainted);
  EXPECT_EQ(repainted, TRect{});
  Surface().MouseUp(Point(31, 31));
  // Undoing every step must paint back the first state exactly, checked against a full render.
  while (Surface().CanUndo())
    Surface().Undo();
  EXPECT_EQ(FirstDifference(Surface().UpdateImage(), *Surface().Render()), "");
}

namespace {

// Binary mode keeps the bytes as they are. A file that cannot be opened reads as empty.
String ReadText(const String& path) {
  std::ifstream in(path, std::ios::binary);
  return String((std::istreambuf_iterator<char>(in)), {});
}

void WriteText(const String& path, const String& text) {
  std::ofstream(path, std::ios::binary) << text;
}

} // namespace

// The overwrite question is about the file that will be written: the name chosen with ".form" added.
TEST_F(Editing, SaveAsAsksAboutTheFileItWillWriteAndRefusesANamedPipe) {
  TempDir dir("design-replace");
  WriteText(dir.File("other.form"), "object Kept: TForm\nend\n");
  Surface().Place(*FindClass("TLumoGauge"), Point(16, 16));
  // Given "other", Save As writes other.form, so the question names that file, and no file called
  // "other" is ever created.
  Ui.FormToSave = dir.File("other");
  for (bool replace : {false, true}) {
    SCOPED_TRACE(replace);
    Ui.Questions.clear();
    Ui.Replace = replace;
    Bench->Menu().FindItem("FileSaveAsItem")->Click();
    EXPECT_EQ(Ui.Questions, std::vector<String>{"other.form already exists. Replace it?"});
    // Declining leaves the old file's text and keeps the form modified. Replacing writes the form
    // and clears Modified.
    EXPECT_EQ(ReadText(dir.File("other.form")) == "object Kept: TForm\nend\n", !replace);
    EXPECT_EQ(Surface().Modified(), !replace);
    EXPECT_FALSE(std::filesystem::exists(dir.Path / "other"));
  }
  // A named pipe nobody reads: refused at once, for Save As and for Save alike, and the form keeps its
  // changes.
  String pipe = dir.File("pipe");
  // Opening a FIFO for writing blocks until a reader opens it. No reader ever does here, so the
  // save has to refuse the pipe without opening it.
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  Surface().NudgeSelection(1, 0);
  Ui.FormToSave = pipe;
  Ui.Questions.clear();
  Bench->Menu().FindItem("FileSaveAsItem")->Click();
  ASSERT_EQ(Ui.Errors.size(), 1u);
  EXPECT_EQ(Ui.Errors[0], "Cannot write the form file \"" + pipe +
                              "\": it is a named pipe, not a file (the form is not saved)");
  EXPECT_TRUE(Ui.Questions.empty());
  EXPECT_TRUE(Surface().Modified());
  std::filesystem::remove(dir.File("other.form"));
  // The failed Save As left the form's file name as other.form from the earlier replacing save.
  // Turning that file into a pipe makes plain Save hit the same refusal.
  ASSERT_EQ(mkfifo(dir.File("other.form").c_str(), 0600), 0); // the form's own file became a pipe
  Bench->Menu().FindItem("FileSaveItem")->Click();
  ASSERT_EQ(Ui.Errors.size(), 2u);
  EXPECT_NE(Ui.Errors[1].find("named pipe"), String::npos) << Ui.Errors[1];
  EXPECT_TRUE(Surface().Modified());
}

// Cut and paste within a program's own form keeps each component's handlers; a plain form, whose class
// has no such methods, leaves them out.
TEST_F(Editing, HandlersTravelWithTheirComponentsThroughTheClipboard) {
  String path = String(SOURCE_DIR) + "/table_structure_expert/frmFileExpert.form";
  Surface().LoadFromFile(path);
  Surface().Select(Surface().Form()->FindComponent("Button1"));
  Surface().Select(Surface().Form()->FindComponent("Button2"), true);
  Bench->Menu().FindItem("EditCopyItem")->Click();
  // The copy carries each component's handler lines, with their indentation.
  EXPECT_NE(Ui.Clipboard.find("  OnClick = btnPrintClick\n"), String::npos) << Ui.Clipboard;
  Bench->Menu().FindItem("EditCutItem")->Click();
  String cut = Surface().SaveToText();
  EXPECT_EQ(cut.find("btnPrintClick"), String::npos);
  Bench->Menu().FindItem("EditPasteItem")->Click();
  ASSERT_EQ(Ui.Errors, std::vector<String>{});
  String pasted = Surface().SaveToText();
  struct {
    const char* Component;
    const char* Handler;
  } handlers[] = {{"Button1", "OnClick = btnPrintClick"}, {"Button2", "OnClick = btnCancelClick"}};
  for (const auto& h : handlers) {
    size_t at = pasted.find(h.Handler);
    ASSERT_NE(at, String::npos) << h.Handler;
    // The nearest object line above each handler must be its own component's, so each handler came
    // back with its own component.
    EXPECT_EQ(pasted.rfind("object ", at), pasted.find(String("object ") + h.Component + ":")) << pasted;
  }
  // Undone and done again, they stay; read again, the same text.
  Surface().Undo();
  Surface().Redo();
  // Undoing and redoing the paste must give back the same text, handlers included.
  EXPECT_EQ(Surface().SaveToText(), pasted);
  // Into a plain form: the components come, the handlers, naming methods it has not, do not.
  Ui.SaveChoice = TSaveChoice::Discard;
  Bench->Menu().FindItem("FileNewFormItem")->Click();
  Bench->Menu().FindItem("EditPasteItem")->Click();
  ASSERT_EQ(Ui.Errors, std::vector<String>{});
  EXPECT_NE(Surface().Form()->FindComponent("Button1"), nullptr);
  // The new form is a plain TForm with no handler methods, so the components are pasted without
  // their handlers.
  EXPECT_EQ(Surface().SaveToText().find("OnClick"), String::npos);
}

// Text from elsewhere: a whole form file gives its components; tab indents read as the writer's; an error
// names the line and column of the text as given.
TEST_F(Editing, PastedTextIsReadAsAPersonWroteIt) {
  String gallery = ReadText(String(SOURCE_DIR) + "/examples/gallery/GalleryForm.form");
  ASSERT_FALSE(gallery.empty());
  Ui.Clipboard = gallery;
  Bench->Menu().FindItem("EditPasteItem")->Click();
  ASSERT_EQ(Ui.Errors, std::vector<String>{});
  TForm* form = Surface().Form();
  ASSERT_GT(form->ComponentCount(), 0);
  // Pasting a whole form file brings its components but not the form itself. The pasted controls
  // land directly on the current form.
  for (int i = 0; i < form->ComponentCount(); ++i)
    EXPECT_EQ(dynamic_cast<TCustomForm*>(form->Components(i)), nullptr) << form->Components(i)->Name();
  for (TComponent* c : Surface().Selection()) {
    if (auto* control = dynamic_cast<TControl*>(c)) {
      EXPECT_EQ(control->Parent(), form) << c->Name();
    }
  }
  Ui.SaveChoice = TSaveChoice::Discard;
  Bench->Menu().FindItem("FileNewFormItem")->Click();
  struct {
    const char* Text;
    const char* Error; // "": pasted
  } cases[] = {
      {"object Button1: TButton\n\tLeft = 40\n\tCaption = 'tab'\nend\n", ""},
      {"object Panel9: TPanel\n\tobject Inner9: TButton\n\t\tTop = 4\n\tend\nend\n", ""},
      {"object Button5: TButton\n  Left = x\nend\n", "the clipboard:2:10: "},
      {"object Button6: TButton\n  Left = 4\n  Nothing = 1\nend\n", "the clipboard:3:3: "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Text);
    Ui.Errors.clear();
    Ui.Clipboard = c.Text;
    Bench->Menu().FindItem("EditPasteItem")->Click();
    if (*c.Error) {
      ASSERT_EQ(Ui.Errors.size(), 1u);
      // rfind at position 0 checks that the message begins with the clipboard position.
      EXPECT_EQ(Ui.Errors[0].rfind(c.Error, 0), 0u) << Ui.Errors[0];
    } else {
      EXPECT_EQ(Ui.Errors, std::vector<String>{});
    }
  }
  EXPECT_EQ(ControlNamed(Surface(), "Button1")->Left(), 40);
  EXPECT_EQ(ControlNamed(Surface(), "Inner9")->Parent(), Surface().Form()->FindComponent("Panel9"));
}

TEST_F(Editing, RepeatedPastesLandEachAStepFurtherAndASelectedContainerTakesThem) {
  Surface().SetGridSize(8);
  Surface().LoadFromText("object Form1: TForm\n"
                         "  object Button1: TButton\n    Left = 16\n    Top = 16\n  end\n"
                         "  object Panel1: TPanel\n    Left = 200\n    Top = 100\n    Width = 150\n"
                         "    Height = 100\n  end\n"
                         "end\n",
                         "paste.form");
  Surface().Select(Surface().Form()->FindComponent("Button1"));
  Bench->Menu().FindItem("EditCopyItem")->Click();
  for (int i = 2; i <= 4; ++i) {
    Bench->Menu().FindItem("EditPasteItem")->Click();
    TControl* copy = ControlNamed(Surface(), ("Button" + std::to_string(i)).c_str());
    ASSERT_NE(copy, nullptr);
    // Each paste of the same copy lands one grid step further: copies 2, 3 and 4 sit at 24, 32 and
    // 40.
    EXPECT_EQ(copy->Left(), 16 + 8 * (i - 1));
    EXPECT_EQ(copy->Top(), 16 + 8 * (i - 1));
  }
  Surface().Select(Surface().Form()->FindComponent("Panel1"));
  Bench->Menu().FindItem("EditPasteItem")->Click();
  TControl* inPanel = ControlNamed(Surface(), "Button5");
  ASSERT_NE(inPanel, nullptr);
  EXPECT_EQ(inPanel->Parent(), Surface().Form()->FindComponent("Panel1"));
  // Pasted into the selected panel, the copy keeps its stored Left of 16 within the panel, with no
  // offset.
  EXPECT_EQ(inPanel->Left(), 16); // its own place, within the panel
}

// Align and Size line up each parent's selected controls after the first of them; a control alone in
// its parent stays where it is, never outside its container.
TEST_F(Editing, AlignAcrossParentsLinesUpEachParentsControls) {
  Surface().SetGridSize(0);
  Surface().LoadFromText(
      "object Form1: TForm\n"
      "  object A: TButton\n    Left = 10\n    Top = 10\n  end\n"
      "  object Panel1: TPanel\n    Left = 170\n    Top = 50\n    Width = 200\n    Height = 200\n"
      "    object B: TButton\n      Left = 30\n      Top = 20\n    end\n"
      "    object C: TButton\n      Left = 60\n      Top = 90\n    end\n  end\n"
      "  object D: TButton\n    Left = 40\n    Top = 300\n  end\n"
      "end\n",
      "parents.form");
  auto pick = [&](std::initializer_list<const char*> names) {
    // Selecting null clears the selection, so each pick starts empty and adds names in the order
    // given.
    Surface().Select(nullptr);
    for (const char* n : names)
      Surface().Select(Surface().Form()->FindComponent(n), true);
  };
  pick({"A", "B"});
  // A and B have different parents, so each is alone in its parent. The menu is disabled, clicking
  // Lefts changes nothing, and the form stays unmodified.
  EXPECT_FALSE(Bench->Menu().FindItem("EditAlignMenu")->Enabled());
  Bench->Menu().FindItem("EditAlignLeftsItem")->Click();
  EXPECT_EQ(ControlNamed(Surface(), "B")->Left(), 30);
  EXPECT_FALSE(Surface().Modified());
  pick({"C", "A", "B", "D"});
  EXPECT_TRUE(Bench->Menu().FindItem("EditAlignMenu")->Enabled());
  Bench->Menu().FindItem("EditAlignLeftsItem")->Click();
  // Each parent lines up after its own first selected control: C in the panel, A on the form.
  EXPECT_EQ(ControlNamed(Surface(), "B")->Left(), 60); // after C, the first in the panel
  EXPECT_EQ(ControlNamed(Surface(), "D")->Left(), 10); // after A, the first on the form
  EXPECT_EQ(ControlNamed(Surface(), "C")->Left(), 60);
  EXPECT_EQ(ControlNamed(Surface(), "A")->Left(), 10);
}

// What users see of the commands: Undo and Redo name what they take back and are grey without it; Align
// and Size are grey without two controls to line up; a run of arrow keys is one step.
TEST_F(Editing, CommandsShowWhatTheyWouldDoAndARunOfKeysIsOneStep) {
  Surface().SetGridSize(0);
  TMenuModelItem* undo = Bench->Menu().FindItem("EditUndoItem");
  TMenuModelItem* redo = Bench->Menu().FindItem("EditRedoItem");
  EXPECT_FALSE(undo->Enabled());
  EXPECT_FALSE(redo->Enabled());
  EXPECT_EQ(undo->Caption(), "&Undo");
  TComponent* gauge = Surface().Place(*FindClass("TButton"), Point(40, 40));
  EXPECT_TRUE(undo->Enabled());
  // The captions name the last step: placing names the component, and a run of nudges reads as one
  // move.
  EXPECT_EQ(undo->Caption(), "&Undo placing Button1");
  EXPECT_FALSE(Bench->Menu().FindItem("EditSizeMenu")->Enabled());
  auto* control = dynamic_cast<TControl*>(gauge);
  TRect placed = control->BoundsRect();
  for (int i = 0; i < 5; ++i)
    Surface().NudgeSelection(1, 0);
  Surface().NudgeSelection(0, 1);
  EXPECT_EQ(undo->Caption(), "&Undo move");
  // Shift+Left as far as it goes: a pixel wide, no less.
  for (int i = 0; i < placed.Width() + 5; ++i)
    Surface().ResizeSelection(-1, 0);
  EXPECT_EQ(control->Width(), 1);
  EXPECT_EQ(undo->Caption(), "&Undo resize");
  // The first undo takes back the whole resize run, the second the whole move run of six nudges,
  // and the third the placing.
  Surface().Undo();
  EXPECT_EQ(ControlNamed(Surface(), "Button1")->Width(), placed.Width());
  EXPECT_EQ(redo->Caption(), "&Redo resize");
  EXPECT_TRUE(redo->Enabled());
  Surface().Undo();
  EXPECT_EQ(ControlNamed(Surface(), "Button1")->BoundsRect(), placed);
  Surface().Undo();
  EXPECT_EQ(Surface().Form()->FindComponent("Button1"), nullptr);
  EXPECT_FALSE(undo->Enabled());
  EXPECT_EQ(undo->Caption(), "&Undo");
}

TEST_F(Editing, TabSkipsMenuItemsAndTilesFollowTheFormsBottomEdge) {
  Surface().SetGridSize(0);
  Surface().LoadFromText(ClipForm, "clip.form");
  std::vector<String> visited;
  Surface().Select(Surface().Form()->FindComponent("Button1"));
  for (int i = 0; i < 4; ++i) {
    // Tab skips Item1, which is shown only inside its menu, and wraps from PopupMenu1 back to
    // Button1.
    Surface().SelectNext(true);
    visited.push_back(Surface().Selection().front()->Name());
  }
  EXPECT_EQ(visited, (std::vector<String>{"Label1", "PopupMenu1", "Button1", "Label1"}));
  TComponent* menu = Surface().Form()->FindComponent("PopupMenu1");
  // The distance between the form's bottom and the tile must stay the same when the form grows.
  int below = Surface().ComponentRect(menu).Top - Surface().Form()->ClientHeight();
  // The form grows by its bottom edge: the tile stays below it, as far below as before.
  TPoint edge = Point(100, Surface().Form()->ClientHeight() - 2);
  // The press is 2 pixels above the bottom edge, on the edge itself, and the drag is free, so the
  // form grows by exactly 120.
  Surface().MouseDown(edge, false, true);
  Surface().MouseMove(Point(edge.X, edge.Y + 120), true);
  Surface().MouseUp(Point(edge.X, edge.Y + 120), true);
  EXPECT_EQ(Surface().ComponentRect(menu).Top - Surface().Form()->ClientHeight(), below);
  // And through the inspector.
  Surface().Select(nullptr);
  Inspector().SetValueText(Inspector().FindRow("ClientHeight"),
                           std::to_string(Surface().Form()->ClientHeight() + 50));
  EXPECT_EQ(Surface().ComponentRect(menu).Top - Surface().Form()->ClientHeight(), below);
}

TEST_F(Editing, WithoutSnappingToTheGridPlacesAndMovesAreFree) {
  Surface().SetGridSize(8);
  TMenuModelItem* snap = Bench->Menu().FindItem("EditSnapToGridItem");
  EXPECT_TRUE(snap->Checkable());
  EXPECT_TRUE(snap->Checked());
  snap->Click();
  EXPECT_FALSE(snap->Checked());
  // With snapping off, the press alone places the gauge at the pointer, 13.
  Surface().SetPendingClass(FindClass("TLumoGauge"));
  Surface().MouseDown(Point(13, 13), false);
  EXPECT_EQ(Surface().ComponentRect(Surface().Form()->FindComponent("LumoGauge1")).Left, 13);
  snap->Click();
  EXPECT_TRUE(snap->Checked());
  Surface().SetPendingClass(FindClass("TLumoGauge"));
  // With snapping on again, 13 goes to the nearest grid line, 16. The second gauge is pressed
  // lower down, clear of the first.
  Surface().MouseDown(Point(13, 213), false);
  EXPECT_EQ(Surface().ComponentRect(Surface().Form()->FindComponent("LumoGauge2")).Left, 16);
}

// A program's own form runs in the preview as the designer shows it.
TEST_F(Editing, ThePreviewOfAFormOfAFormClassRunsIt) {
  Surface().LoadFromFile(String(SOURCE_DIR) + "/examples/gallery/GalleryForm.form");
  Bench->Menu().FindItem("ViewPreviewItem")->Click();
  EXPECT_EQ(Ui.Errors, std::vector<String>{});
  ASSERT_NE(Bench->PreviewForm(), nullptr);
  // The preview must hold as many components as the designed form, so every designed component is
  // created in the preview.
  EXPECT_EQ(Bench->PreviewForm()->ComponentCount(), Surface().Form()->ComponentCount());
}
