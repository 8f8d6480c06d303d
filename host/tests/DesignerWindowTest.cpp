// The designer's window under a window manager: the object tree after undo and redo, dragging off the
// grid with a key the window manager leaves alone, and the workbench program ended by a signal.
#include "WorkbenchWindowFixture.h"

#include <QApplication>
#include <QMenuBar>
#include <QMouseEvent>
#include <QTest>
#include <QTreeWidget>

#include <chrono>
#include <csignal>
#include <fstream>
#include <set>
#include <thread>

#include <gtest/gtest.h>
#include <sys/wait.h>

namespace {

namespace fs = std::filesystem;

class DesignerWindow : public WindowFixture {
protected:
  QTreeWidget* Tree() { return Child<QTreeWidget>("ObjectTree"); }
};

// The tree's items point at components; an undo or a redo makes them anew. Under the sanitizer a click
// on an item that still pointed at a freed one is a use after free.
TEST_F(DesignerWindow, AfterUndoAndRedoTheObjectTreeSelectsTheComponentsThatAreThere) {
  Surface().LoadFromText("object Form1: TForm\n"
                         "  object Panel1: TPanel\n    Left = 8\n    Top = 8\n  end\n"
                         "  object Button1: TButton\n    Left = 200\n    Top = 8\n  end\n"
                         "end\n",
                         "undo.form");
  Surface().Select(Surface().Form()->FindComponent("Button1"));
  Surface().NudgeSelection(4, 0);
  for (const char* step : {"EditUndoItem", "EditRedoItem", "EditUndoItem"}) {
    SCOPED_TRACE(step);
    Bench->Menu().FindItem(step)->Click();
    QTreeWidgetItem* root = Tree()->topLevelItem(0);
    ASSERT_EQ(root->childCount(), 2);
    Tree()->clearSelection();
    root->child(1)->setSelected(true);
    TComponent* button = Surface().Form()->FindComponent("Button1");
    EXPECT_EQ(Surface().Selection(), std::vector<TComponent*>{button});
    root->child(0)->setSelected(true); // a Ctrl+click adds
    const auto& selection = Surface().Selection();
    EXPECT_EQ(std::set<TComponent*>(selection.begin(), selection.end()),
              (std::set<TComponent*>{Surface().Form()->FindComponent("Panel1"), button}));
  }
}

void SendMouse(QWidget* to, QEvent::Type type, QPoint at, Qt::MouseButtons buttons,
               Qt::KeyboardModifiers keys) {
  QMouseEvent e(type, at, to->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                buttons, keys);
  QApplication::sendEvent(to, &e);
}

// Window managers move the window on Alt+drag: Ctrl does the same on the design form.
TEST_F(DesignerWindow, CtrlHeldDragsOffTheGridAndTheMenuTurnsTheGridOff) {
  Surface().SetGridSize(8);
  Surface().Place(*FindClass("TButton"), Point(16, 16));
  auto* design = Window->findChild<QWidget*>("DesignForm");
  ASSERT_NE(design, nullptr);
  struct {
    Qt::KeyboardModifiers Keys;
    int Left; // after a drag of 5 pixels to the right
  } cases[] = {{Qt::NoModifier, 24}, {Qt::ControlModifier, 21}, {Qt::AltModifier, 21}};
  for (const auto& c : cases) {
    Surface().Select(Surface().Form()->FindComponent("Button1"));
    TControl* button = dynamic_cast<TControl*>(Surface().Form()->FindComponent("Button1"));
    button->SetLeft(16);
    SendMouse(design, QEvent::MouseButtonPress, QPoint(30, 24), Qt::LeftButton, c.Keys);
    SendMouse(design, QEvent::MouseMove, QPoint(35, 24), Qt::LeftButton, c.Keys);
    SendMouse(design, QEvent::MouseButtonRelease, QPoint(35, 24), Qt::NoButton, c.Keys);
    EXPECT_EQ(button->Left(), c.Left) << c.Keys;
  }
  // Edit > Snap to grid shows its state as a check mark and turns snapping off.
  auto* snap = Window->menuBar()->findChild<QAction*>("EditSnapToGridItem");
  ASSERT_NE(snap, nullptr);
  EXPECT_TRUE(snap->isCheckable());
  EXPECT_TRUE(snap->isChecked());
  snap->trigger();
  EXPECT_FALSE(snap->isChecked());
  EXPECT_FALSE(Surface().SnapToGrid());
  // Undo's item names the step and is grey once there is none.
  auto* undo = Window->menuBar()->findChild<QAction*>("EditUndoItem");
  ASSERT_NE(undo, nullptr);
  EXPECT_TRUE(undo->text().startsWith("&Undo move")) << undo->text().toStdString();
  while (Surface().CanUndo())
    undo->trigger();
  EXPECT_FALSE(undo->isEnabled());
  EXPECT_EQ(undo->text(), "&Undo");
}

// Whether the process has its handler for `signal` in place (so that sending it now is caught).
bool Catches(pid_t pid, int signal) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (String line; std::getline(status, line);)
    if (line.starts_with("SigCgt:"))
      return (std::stoull(Trim(line.substr(7)), nullptr, 16) >> (signal - 1)) & 1;
  return false;
}

// The program ended by SIGTERM or SIGHUP (a logout) leaves a copy of the unsaved form where the next
// start finds it, and says by its status that a signal ended it.
TEST(DesignerProgram, ASignalToEndLeavesARecoveryCopyOfTheUnsavedForm) {
  for (int signal : {SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signal);
    TempDir dir("designer-signal");
    String settings = dir.File("settings.ini");
    setenv("XDG_STATE_HOME", dir.File("state").c_str(), 1); // the child's, and nobody's here
    pid_t pid = fork();
    if (pid == 0) {
      execl(WORKBENCH_PATH, WORKBENCH_PATH, "--settings", settings.c_str(), "--package", LUMOVOL1_PATH,
            "--place", "TLumoGauge", static_cast<char*>(nullptr));
      _exit(127);
    }
    unsetenv("XDG_STATE_HOME");
    ASSERT_GT(pid, 0);
    // Started far enough to catch the signal: within a bound, then it is sent anyway.
    for (int i = 0; i < 3000 && !Catches(pid, signal); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(Catches(pid, signal));
    kill(pid, signal);
    int status = 0;
    pid_t ended = 0;
    for (int i = 0; i < 3000 && (ended = waitpid(pid, &status, WNOHANG)) == 0; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (ended == 0) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      FAIL() << "the workbench did not end";
    }
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 128 + signal);
    fs::path folder = dir.Path / "state" / "lumo" / "workbench" / "recovery";
    std::vector<fs::path> copies;
    if (fs::exists(folder))
      for (const auto& e : fs::directory_iterator(folder))
        copies.push_back(e.path());
    ASSERT_EQ(copies.size(), 1u);
    std::ifstream in(copies[0]);
    String copy((std::istreambuf_iterator<char>(in)), {});
    EXPECT_NE(copy.find("object LumoGauge1: TLumoGauge"), String::npos) << copy;
  }
}

} // namespace
