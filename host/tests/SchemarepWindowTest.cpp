// The workbench with libSchemarep.so on a real X server whose windows openbox manages: the menu command
// opens the structure window, which the window manager keeps above the workbench's main window (its
// owner), and a second choice brings that one window forward instead of opening another.
#include "WorkbenchFixture.h"
#include "WorkbenchWindow.h"

#include <WindowManagerTools.h>

#include <QAction>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;

namespace {

int Place(const String& id) {
  return ::Place(Stacking(), id);
}

// The managed windows with that title, as the window manager lists them.
int ManagedWindowsTitled(const String& title) {
  std::istringstream lines(Output("wmctrl -l"));
  int count = 0;
  for (String line; std::getline(lines, line);)
    if (line.ends_with(" " + title)) ++count;
  return count;
}

bool WaitFor(const std::function<bool()>& done) {
  auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    QApplication::processEvents();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

QWidget* StructureWindow() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible() && w->windowTitle() == "Table Structures") return w;
  return nullptr;
}

TEST(SchemarepWindow, TheCommandOpensOneStructureWindowThatStaysAboveTheWorkbench) {
  ASSERT_NE(Output("wmctrl -m").find("Openbox"), String::npos)
      << "needs openbox managing the display (scripts/with-window-manager)";
  fs::path dir = fs::temp_directory_path() / ("schemarep-window-" + std::to_string(getpid()));
  fs::create_directories(dir);
  setenv("XDG_DATA_HOME", (dir / "data").c_str(), 1);
  std::ofstream(dir / "aliases.ini") << "[Local]\nDriver = STANDARD\nPath = " << dir.string() << "\n";
  setenv("LUMO_DB_ALIASES", (dir / "aliases.ini").c_str(), 1);
  Application->Initialize();
  TRecordingUi errors; // a message box would wait for a person
  {
    // As the workbench starts: the window first, so the expert gets it as the owner of its windows.
    TWorkbench bench;
    TWorkbenchWindow window(bench);
    bench.SetMainWindowHandle(window.winId());
    EXPECT_EQ(bench.LoadStartup({}, {SCHEMAREP_PATH}), std::vector<String>{});
    bench.SetUi(&errors);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const String workbenchId = Hex(window.winId());
    auto* command = window.findChild<QAction*>("ViewTableStructItem");
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(command->text(), "&Table Structures");

    command->trigger();
    ASSERT_TRUE(WaitFor([] { return StructureWindow() != nullptr; }));
    QWidget* structure = StructureWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(structure));
    const String structureId = Hex(structure->winId());
    EXPECT_TRUE(WaitFor([&] { return ManagedWindowsTitled("Table Structures") == 1; }));
    String transient = Output("xprop -id " + structureId + " WM_TRANSIENT_FOR");
    EXPECT_NE(transient.find("window id # " + workbenchId), String::npos) << transient;
    // A click on the workbench's window leaves the structure window above it.
    Output("wmctrl -i -a " + workbenchId);
    EXPECT_TRUE(WaitFor([&] { return Place(workbenchId) >= 0 && Place(structureId) > Place(workbenchId); }));

    // Another window covers it; the second choice brings the one structure window forward again.
    QWidget other;
    other.setWindowTitle("Other");
    other.setGeometry(structure->geometry().adjusted(-20, -20, 20, 20));
    other.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
    const String otherId = Hex(other.winId());
    Output("wmctrl -i -a " + otherId);
    ASSERT_TRUE(WaitFor([&] { return Place(otherId) > Place(structureId); }));
    command->trigger();
    EXPECT_TRUE(WaitFor([&] { return Place(structureId) > Place(otherId); }))
        << "the second choice brings the window forward";
    EXPECT_EQ(StructureWindow(), structure);
    EXPECT_EQ(ManagedWindowsTitled("Table Structures"), 1);

    // Print with no table selected: the module's message box stays above the structure window.
    QPushButton* print = nullptr;
    for (auto* b : structure->findChildren<QPushButton*>())
      if (b->text() == "Print") print = b;
    ASSERT_NE(print, nullptr);
    String boxTransient, boxText;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box || !box->isVisible()) return;
      poll.stop();
      boxText = box->text().toStdString();
      boxTransient = Output("xprop -id " + Hex(box->winId()) + " WM_TRANSIENT_FOR");
      Output("wmctrl -i -c " + Hex(box->winId()));
    });
    poll.start();
    QTimer::singleShot(0, print, &QPushButton::click);
    EXPECT_TRUE(WaitFor([&] { return !poll.isActive() && !QApplication::activeModalWidget(); }));
    EXPECT_EQ(boxText, "Please select at least one item before printing.");
    EXPECT_NE(boxTransient.find("window id # " + structureId), String::npos) << boxTransient;

    EXPECT_EQ(errors.Errors, std::vector<String>{});
    structure->close();
    QApplication::processEvents();
    bench.SetUi(nullptr);
  }
  unsetenv("LUMO_DB_ALIASES");
  unsetenv("XDG_DATA_HOME");
  fs::remove_all(dir);
}

} // namespace
