/*
 * Drives the workbench's main window through Qt's test tools (mouse clicks, key clicks, triggered
 * actions and screen grabs) and checks each step against the model behind it: the design surface,
 * the inspector, the menu model and the loaded experts. Every test runs on WindowFixture, which
 * shows the window and waits until it is exposed before the body runs. Widgets are found by object
 * name through Child, which can return null, hence the ASSERT_NE guards. Modal boxes and popups
 * are answered by zero-delay single-shot timers queued before the call that opens them, because
 * that call blocks in its own event loop until they close.
 */
#include "WorkbenchWindowFixture.h"

#include <QAction>
#include <QApplication>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QToolButton>

#include <dlfcn.h>
#include <gtest/gtest.h>

namespace {

TEST_F(WindowFixture, APaletteButtonAndAClickPlaceAComponentAndTheInspectorShowsIt) {
  auto* button = Child<QToolButton>("TLumoGauge");
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->toolTip(), "TLumoGauge");
  EXPECT_FALSE(button->icon().isNull());
  QTest::mouseClick(button, Qt::LeftButton);
  EXPECT_EQ(Surface().PendingClass(), FindClass("TLumoGauge"));
  auto* design = Child<QWidget>("DesignForm");
  ASSERT_NE(design, nullptr);
  // The palette click armed a pending class, so this click places one LumoGauge with its corner
  // near (50, 40).
  QTest::mouseClick(design, Qt::LeftButton, {}, QPoint(50, 40));
  TComponent* gauge = Surface().Form()->FindComponent("LumoGauge1");
  ASSERT_NE(gauge, nullptr);
  EXPECT_EQ(Surface().ComponentRect(gauge).Left, 48); // on the grid
  EXPECT_FALSE(button->isChecked());                  // one click, one component
  auto* inspector = Child<QTableWidget>("Inspector");
  ASSERT_NE(inspector, nullptr);
  // The table has one row per inspector row, so a row index found in the model is also the table's
  // row for item(row, 1).
  ASSERT_EQ(inspector->rowCount(), static_cast<int>(Inspector().Rows().size()));
  int boxCount = Inspector().FindRow("BoxCount");
  EXPECT_EQ(inspector->item(boxCount, 1)->text(), QString::fromStdString(Inspector().ValueText(boxCount)));
  // A value written through the window reaches the component and the table shows the new size.
  Window->SetRowTextPublic(boxCount, "4");
  int width = Inspector().FindRow("Width");
  // The expected width is read back from the control itself, so the check holds whatever width a
  // box count of 4 gives.
  EXPECT_EQ(inspector->item(width, 1)->text(), QString::number(dynamic_cast<TControl*>(gauge)->Width()));
}

TEST_F(WindowFixture, WhileAndAfterADragTheScreenShowsWhatTheFormLooksLike) {
  auto* design = Child<QWidget>("DesignForm");
  ASSERT_NE(design, nullptr);
  Surface().Place(*FindClass("TButton"), Point(16, 16));
  Surface().Place(*FindClass("TButton"), Point(16, 56));
  // Lets the two placements repaint before any picture is compared.
  QTest::qWait(50);
  // What the X server shows of the design form, against a picture of the form painted whole.
  auto expectScreenShowsTheForm = [&](const char* when) {
    // Only the visible part of the design form is compared; mapTo turns its corner into window
    // coordinates, which grabWindow takes.
    QRect visible = design->visibleRegion().boundingRect();
    QPoint at = design->mapTo(Window.get(), visible.topLeft());
    // Render paints the whole form, and copy crops it to the same visible rectangle so both images
    // have one size.
    const QImage expected = ToQImage(*Surface().Render()).copy(visible);
    auto shown = [&] {
      // The grab is converted to RGB32 because QImage equality also compares formats.
      return Window->screen()
          ->grabWindow(Window->winId(), at.x(), at.y(), visible.width(), visible.height())
          .toImage()
          .convertToFormat(QImage::Format_RGB32);
    };
    // A repaint reaches the screen a moment after it is asked for: wait for it, within a bound.
    QImage last = shown();
    // Up to 100 waits of 20 ms, about two seconds, before the last grab is reported as it stands.
    for (int i = 0; i < 100 && last != expected; ++i) {
      QTest::qWait(20);
      last = shown();
    }
    EXPECT_EQ(last, expected) << when;
  };
  // (30, 24) falls inside Button1, placed at (16, 16), so the press selects it and starts the
  // drag.
  QTest::mousePress(design, Qt::LeftButton, {}, QPoint(30, 24));
  QTest::qWait(50); // the press selected: shown whole
  for (int step = 1; step <= 4; ++step) {
    QPoint p(30 + 16 * step, 24 + 8 * step);
    // Each move is sent directly and reports the left button as held, as during a drag.
    QMouseEvent move(QEvent::MouseMove, p, design->mapToGlobal(p), Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(design, &move);
  }
  // Four steps of (16, 8) take the pointer from (30, 24) to (94, 56), so Button1's Left goes from
  // 16 to 80 while the button is still down.
  EXPECT_EQ(Surface().ComponentRect(Surface().Form()->FindComponent("Button1")).Left, 80);
  expectScreenShowsTheForm("during the drag");
  // Released at the last move's point, so the release adds no movement and Left stays 80.
  QTest::mouseRelease(design, Qt::LeftButton, {}, QPoint(94, 56));
  EXPECT_EQ(Surface().ComponentRect(Surface().Form()->FindComponent("Button1")).Left, 80);
  expectScreenShowsTheForm("after the drag");
}

TEST_F(WindowFixture, TheMenuBarFollowsTheMenuModel) {
  auto* view = Child<QMenu>("ViewMenu");
  ASSERT_NE(view, nullptr);
  TMenuModelItem* anchor = Bench->Menu().FindItem("ViewPrjMgrItem");
  bool clicked = false;
  // Index + 1 puts the new item right after ViewPrjMgrItem, which is why the checks below expect
  // it at position 1.
  anchor->Parent()->Insert(
      anchor->Index() + 1, "ViewTableStructItem", "&Table Structures",
      [&](TMenuModelItem&) { clicked = true; }, "Shows the table structures");
  // Looked up again after the insert rather than reusing the pointer found before it.
  view = Child<QMenu>("ViewMenu");
  ASSERT_NE(view, nullptr);
  QList<QAction*> actions = view->actions();
  ASSERT_GE(actions.size(), 2);
  EXPECT_EQ(actions[0]->objectName(), "ViewPrjMgrItem");
  EXPECT_EQ(actions[1]->objectName(), "ViewTableStructItem");
  EXPECT_EQ(actions[1]->text(), "&Table Structures");
  EXPECT_EQ(actions[1]->statusTip(), "Shows the table structures");
  actions[1]->trigger();
  EXPECT_TRUE(clicked);
}

TEST_F(WindowFixture, AnExpertsCommandShowsInItsMenuAndItsActionReachesTheExpert) {
  // LoadStartup returns the failures it met; an empty list means the test expert loaded.
  EXPECT_EQ(Bench->LoadStartup({}, {TEST_MENU_EXPERT_PATH}), std::vector<String>{});
  // The expert loaded last is at back(), and dlsym finds the click counter its library exports.
  auto clicks =
      reinterpret_cast<int (*)()>(dlsym(Bench->Host().Experts().back().Library, "TestExpertClicks"));
  ASSERT_NE(clicks, nullptr);
  auto* view = Child<QMenu>("ViewMenu");
  ASSERT_NE(view, nullptr);
  QList<QAction*> actions = view->actions();
  ASSERT_GE(actions.size(), 2);
  EXPECT_EQ(actions[0]->objectName(), "ViewPrjMgrItem");
  EXPECT_EQ(actions[1]->objectName(), "ViewTestCommandItem");
  EXPECT_EQ(actions[1]->text(), "&Test Command");
  EXPECT_EQ(actions[1]->shortcut(), QKeySequence("Ctrl+T"));
  EXPECT_TRUE(actions[1]->isEnabled());
  // Compared with the count before the trigger, so only this trigger's click is counted.
  int before = clicks();
  actions[1]->trigger();
  EXPECT_EQ(clicks(), before + 1);
}

TEST_F(WindowFixture, RemovingThePackageWhileItsClassIsPickedLeavesTheDesignFormClickable) {
  QTest::mouseClick(Child<QToolButton>("TLumoGauge"), Qt::LeftButton);
  ASSERT_EQ(Surface().PendingClass(), FindClass("TLumoGauge"));
  EXPECT_TRUE(Bench->RemovePackage(Lumo));
  // The removed package's palette button is gone, so Child finds nothing.
  EXPECT_EQ(Child<QToolButton>("TLumoGauge"), nullptr);
  QTest::mouseClick(Child<QWidget>("DesignForm"), Qt::LeftButton, {}, QPoint(50, 40));
  // The pending class went with its package, so the click places nothing and the form stays empty.
  EXPECT_EQ(Surface().Form()->ComponentCount(), 0);
}

TEST_F(WindowFixture, KeysOnTheDesignFormMoveSelectAndUndo) {
  // With grid size 0, a click at x 50 gives Left 50, and a Ctrl+Right then moves the gauge by
  // exactly one pixel, to 51.
  Surface().SetGridSize(0);
  auto* design = Child<QWidget>("DesignForm");
  QTest::mouseClick(Child<QToolButton>("TLumoGauge"), Qt::LeftButton);
  QTest::mouseClick(design, Qt::LeftButton, {}, QPoint(50, 40));
  QTest::mouseClick(Child<QToolButton>("TLumoMarquee"), Qt::LeftButton);
  QTest::mouseClick(design, Qt::LeftButton, {}, QPoint(50, 120));
  auto* gauge = dynamic_cast<TControl*>(Surface().Form()->FindComponent("LumoGauge1"));
  auto* marquee = Surface().Form()->FindComponent("LumoMarquee1");
  ASSERT_TRUE(gauge && marquee);
  // Keys reach the focused widget of the active window, so the window is activated and awaited
  // before any key click.
  Window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(Window.get()));
  EXPECT_TRUE(design->hasFocus());     // the click gave it the keys
  // The marquee, placed last at y 120, is selected; Up picks the gauge placed above it.
  QTest::keyClick(design, Qt::Key_Up); // the neighbour above
  EXPECT_EQ(Surface().Selection(), std::vector<TComponent*>{gauge});
  QTest::keyClick(design, Qt::Key_Right, Qt::ControlModifier);
  EXPECT_EQ(gauge->Left(), 51);
  QTest::keyClick(design, Qt::Key_Tab);
  EXPECT_EQ(Surface().Selection(), std::vector<TComponent*>{marquee});
  QTest::keyClick(design, Qt::Key_Escape);
  EXPECT_EQ(Surface().Selection(), std::vector<TComponent*>{Surface().Form()});
  // The menu's accelerators reach the model from the window.
  QTest::keyClick(Window.get(), Qt::Key_Z, Qt::ControlModifier);
  // The component is looked up afresh after undo and after redo instead of reusing the earlier
  // pointer.
  gauge = dynamic_cast<TControl*>(Surface().Form()->FindComponent("LumoGauge1"));
  EXPECT_EQ(gauge->Left(), 50);
  QTest::keyClick(Window.get(), Qt::Key_Y, Qt::ControlModifier);
  gauge = dynamic_cast<TControl*>(Surface().Form()->FindComponent("LumoGauge1"));
  EXPECT_EQ(gauge->Left(), 51);
}

TEST_F(WindowFixture, ARightClickSelectsWhatItHitsAndTheContextMenuHoldsTheEditCommands) {
  Surface().Place(*FindClass("TLumoGauge"), Point(48, 40));
  Surface().Select(nullptr);
  // (52, 44) lies inside the gauge placed at (48, 40), and the selection was cleared first, so
  // only the hit can select it.
  QTest::mouseClick(Child<QWidget>("DesignForm"), Qt::RightButton, {}, QPoint(52, 44));
  EXPECT_EQ(Surface().Selection(), std::vector<TComponent*>{Surface().Form()->FindComponent("LumoGauge1")});
  // The returned menu is the caller's to delete, which unique_ptr does at the end of the test.
  std::unique_ptr<QMenu> menu(Window->DesignContextMenu());
  QStringList names;
  for (QAction* a : menu->actions())
    names << (a->menu() ? a->menu()->objectName() : a->objectName());
  EXPECT_EQ(names, (QStringList{"EditCutItem", "EditCopyItem", "EditPasteItem", "EditDeleteItem", "",
                                "EditAlignMenu", "EditSizeMenu", "EditBringToFrontItem", "EditSendToBackItem",
                                "", "EditSelectAllItem"}));
  // Index 3 is EditDeleteItem: deleting the selected gauge leaves the form with no components.
  menu->actions()[3]->trigger();
  EXPECT_EQ(Surface().Form()->ComponentCount(), 0);
}

TEST_F(WindowFixture, TheObjectTreeNestsTheFormsComponentsAndSelectsBothWays) {
  Surface().LoadFromText(
      "object Form1: TForm\n"
      "  object Panel1: TPanel\n    object Inner: TButton\n      Visible = False\n    end\n  end\n"
      "  object PopupMenu1: TPopupMenu\n    object Item1: TMenuItem\n    end\n  end\n"
      "end\n",
      "tree.form");
  auto* tree = Child<QTreeWidget>("ObjectTree");
  ASSERT_NE(tree, nullptr);
  // Writes each item's name (the text before its colon, so "pnlMain: TPanel" gives "pnlMain")
  // followed by its children in parentheses.
  std::function<QString(QTreeWidgetItem*)> shape = [&](QTreeWidgetItem* item) {
    QString s = item->text(0).section(':', 0, 0) + "(";
    for (int i = 0; i < item->childCount(); ++i)
      s += shape(item->child(i));
    return s + ")";
  };
  ASSERT_EQ(tree->topLevelItemCount(), 1);
  EXPECT_EQ(shape(tree->topLevelItem(0)), "Form1(Panel1(Inner())PopupMenu1(Item1()))");
  // The tree selects on the form, a hidden control and a menu item included.
  QTreeWidgetItem* inner = tree->topLevelItem(0)->child(0)->child(0);
  QTreeWidgetItem* item = tree->topLevelItem(0)->child(1)->child(0);
  inner->setSelected(true);
  EXPECT_EQ(Surface().Selection(), std::vector<TComponent*>{Surface().Form()->FindComponent("Inner")});
  // The second selection adds to the first, so both components end up selected.
  item->setSelected(true);
  EXPECT_EQ(Surface().Selection(), (std::vector<TComponent*>{Surface().Form()->FindComponent("Inner"),
                                                             Surface().Form()->FindComponent("Item1")}));
  // And the form's selection shows in the tree; a rename shows at once.
  Surface().Select(Surface().Form()->FindComponent("Panel1"));
  EXPECT_TRUE(tree->topLevelItem(0)->child(0)->isSelected());
  EXPECT_FALSE(inner->isSelected());
  // Panel1 is selected, so the inspector's Name row renames it, and the tree text follows at once.
  Inspector().SetValueText(Inspector().FindRow("Name"), "pnlMain");
  EXPECT_EQ(tree->topLevelItem(0)->child(0)->text(0), "pnlMain: TPanel");
  // A right click in the tree selects its item and opens the design form's menu.
  QTreeWidgetItem* menuItem = tree->topLevelItem(0)->child(1);
  QString shown;
  // The context menu runs its own event loop. This queued call fires inside it, records the
  // popup's name and closes it, so the emit below returns.
  QTimer::singleShot(0, [&shown] {
    if (QWidget* popup = QApplication::activePopupWidget()) {
      shown = popup->objectName();
      popup->close();
    }
  });
  emit tree->customContextMenuRequested(tree->visualItemRect(menuItem).center());
  EXPECT_EQ(shown, "DesignContextMenu");
  EXPECT_EQ(Surface().Selection(), std::vector<TComponent*>{Surface().Form()->FindComponent("PopupMenu1")});
}

TEST_F(WindowFixture, CtrlRPreviewsTheFormInAWindowOfItsOwnAndEscapeClosesIt) {
  Surface().Place(*FindClass("TLumoMarquee"), Point(16, 16));
  Window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(Window.get()));
  QTest::keyClick(Window.get(), Qt::Key_R, Qt::ControlModifier);
  TForm* preview = Bench->PreviewForm();
  ASSERT_NE(preview, nullptr);
  QWidget* shown = nullptr;
  // The preview is the visible top-level window, other than the main one, whose title is the
  // form's name.
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible() && w != Window.get() && w->windowTitle() == "Form1") shown = w;
  ASSERT_NE(shown, nullptr);
  QTest::keyClick(shown, Qt::Key_Escape);
  // Lets the Escape's close reach the workbench before the preview is checked.
  QApplication::processEvents();
  EXPECT_EQ(Bench->PreviewForm(), nullptr);
  // Closing the preview leaves the designed form and its marquee in place.
  EXPECT_NE(Surface().Form()->FindComponent("LumoMarquee1"), nullptr);
}

// Answers the next message box with the button of `role` once it shows.
void AnswerNextMessageBox(QMessageBox::StandardButton button) {
  // Zero delay queues the answer to run inside the message box's modal loop, once the box is the
  // active modal widget.
  QTimer::singleShot(0, [button] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box) box->button(button)->click();
  });
}

TEST_F(WindowFixture, ClosingTheWindowWithUnsavedChangesAsksFirst) {
  Surface().Place(*FindClass("TLumoGauge"), Point(10, 10));
  // The " *" at the end of the title marks unsaved changes.
  EXPECT_TRUE(Window->windowTitle().endsWith(" *"));
  AnswerNextMessageBox(QMessageBox::Cancel);
  // Cancel refuses the close: close returns false and the window and its gauge stay.
  EXPECT_FALSE(Window->close());
  EXPECT_TRUE(Window->isVisible());
  EXPECT_NE(Surface().Form()->FindComponent("LumoGauge1"), nullptr);
  // Discard lets the close go ahead without saving.
  AnswerNextMessageBox(QMessageBox::Discard);
  EXPECT_TRUE(Window->close());
  EXPECT_FALSE(Window->isVisible());
}

} // namespace
