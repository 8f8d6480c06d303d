// Modal forms on a real X server whose windows a window manager (openbox) manages, driven as a desktop
// does: wmctrl asks the window manager to close or to activate a window, and the window manager sends
// the program the close request or raises the window. Requests reach the program in the order they
// were made, so a last close request to the dialog tells the test that the earlier ones came.
#include <vcl/Dialogs.h>
#include <vcl/ExtCtrls.h>
#include <vcl/Forms.h>

#include "Backend.h"
#include "NativeInput.h"
#include "PumpUntil.h"
#include "WindowManagerTools.h"

#include <QApplication>
#include <QWidget>
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <sstream>

namespace {

String WindowId(TCustomForm* form) {
  return Hex(nativeinput::NativeWindowId(form));
}

// The window manager's close request, as its close button makes it.
void CloseByWindowManager(TCustomForm* form) {
  Output("wmctrl -i -c " + WindowId(form));
}

// The window manager activates (and raises) the window, as a click on it does.
void ActivateByWindowManager(TCustomForm* form) {
  Output("wmctrl -i -a " + WindowId(form));
}

struct WindowManager : testing::Test {
  void SetUp() override {
    Application->Initialize();
    Application->RecordExceptions = true;
    Application->HandledExceptions.clear();
    ASSERT_NE(Output("wmctrl -m").find("Openbox"), String::npos)
        << "needs openbox managing the display (scripts/with-window-manager)";
    Main = std::make_unique<TForm>(nullptr);
    Main->SetCaption("Main");
    Main->SetBounds(100, 100, 400, 300);
    Main->OnClose = [this](TObject*, TCloseAction&) { ++MainCloses; };
    Dialog = std::make_unique<TForm>(nullptr);
    Dialog->SetCaption("Dialog");
    Dialog->SetBorderStyle(bsDialog);
    Dialog->SetBounds(150, 150, 240, 140);
    Main->Show();
    Main->Update();
  }
  void TearDown() override {
    Dialog.reset();
    Main.reset();
    EXPECT_EQ(Application->HandledExceptions, std::vector<String>{});
    Application->RecordExceptions = false;
  }
  // Shows the dialog modally and runs `inside` from its loop, once.
  TModalResult ShowDialog(std::function<void()> inside) {
    TTimer timer(nullptr);
    timer.SetInterval(1);
    timer.SetOnTimer([&](TObject*) {
      timer.SetEnabled(false);
      inside();
    });
    return Dialog->ShowModal();
  }
  std::unique_ptr<TForm> Main, Dialog;
  int MainCloses = 0;
};

TEST_F(WindowManager, TheCloseRequestReachesAFormThatNothingDisables) {
  ASSERT_TRUE(Main->Visible());
  CloseByWindowManager(Main.get());
  EXPECT_TRUE(PumpUntil([&] { return !Main->Visible(); }, std::chrono::seconds(10)));
  EXPECT_EQ(MainCloses, 1);
}

TEST_F(WindowManager, AFormDisabledByAModalFormIgnoresTheCloseRequest) {
  TModalResult result = ShowDialog([&] {
    CloseByWindowManager(Main.get());
    CloseByWindowManager(Dialog.get()); // comes after the main window's request
  });
  EXPECT_EQ(result, mrCancel) << "the dialog's own close request ends it";
  EXPECT_EQ(MainCloses, 0);
  EXPECT_TRUE(Main->Visible());
  EXPECT_TRUE(Main->Enabled());
  EXPECT_FALSE(Application->Terminated());
}

TEST_F(WindowManager, TheModalFormIsTransientForItsOpenerAndStaysAboveIt) {
  String transient, state;
  std::vector<String> stackAfterClick;
  Dialog->OnCloseQuery = [&](TObject*, bool&) { stackAfterClick = Stacking(); };
  // The modal form belongs to the active form; on a busy machine the window manager may not have
  // activated the main window yet, so ask for it and wait.
  ActivateByWindowManager(Main.get());
  ASSERT_TRUE(PumpUntil([&] { return Main->Active(); }, std::chrono::seconds(10)));
  TModalResult result = ShowDialog([&] {
    String props = Output("xprop -id " + WindowId(Dialog.get()) + " WM_TRANSIENT_FOR _NET_WM_STATE");
    std::istringstream lines(props);
    for (String line; std::getline(lines, line);)
      (line.starts_with("WM_TRANSIENT_FOR") ? transient : state) += line;
    ActivateByWindowManager(Main.get()); // a click on the main window
    CloseByWindowManager(Dialog.get());  // comes after it: the stack is read when it arrives
  });
  EXPECT_EQ(result, mrCancel);
  EXPECT_NE(transient.find("window id # " + WindowId(Main.get())), String::npos) << transient;
  EXPECT_NE(state.find("_NET_WM_STATE_MODAL"), String::npos) << state;
  int dialogPlace = Place(stackAfterClick, WindowId(Dialog.get()));
  int mainPlace = Place(stackAfterClick, WindowId(Main.get()));
  ASSERT_GE(mainPlace, 0);
  EXPECT_GT(dialogPlace, mainPlace) << "the dialog stays above the window it was opened from";
}

// A plug-in's application whose owner is its host's main window (here a window of the toolkit's own,
// as the host's is): each of its forms, a tool window as a plain one, is transient for the host's window
// and stays above it when the host's window is activated. The dialogs a form opens stay above the form.
TEST_F(WindowManager, FormsOfAnApplicationWithAnOwnerWindowStayAboveThatWindow) {
  QWidget host;
  host.setWindowTitle("Host");
  host.setGeometry(50, 50, 500, 400);
  host.show();
  const String hostId = Hex(host.winId());
  Application->SetHandle(host.winId());
  struct {
    TFormBorderStyle Border;
    const char* Caption;
  } cases[] = {{bsSizeToolWin, "Tool"}, {bsSizeable, "Plain"}};
  for (const auto& c : cases) {
    TForm form(nullptr);
    form.SetCaption(c.Caption);
    form.SetBorderStyle(c.Border);
    form.SetBounds(120, 120, 200, 150);
    form.Show();
    backend::WaitForExposed(&form);
    String transient = Output("xprop -id " + WindowId(&form) + " WM_TRANSIENT_FOR");
    EXPECT_NE(transient.find("window id # " + hostId), String::npos) << c.Caption << ": " << transient;
    Output("wmctrl -i -a " + hostId); // a click on the host's window
    EXPECT_TRUE(PumpUntil(
        [&] {
          std::vector<String> stack = Stacking();
          return Place(stack, hostId) >= 0 && Place(stack, WindowId(&form)) > Place(stack, hostId);
        },
        std::chrono::seconds(5)))
        << c.Caption << " stays above the host's window";
    // A modal dialog opened from the form belongs to the form, and to the host's window once it ends.
    String dialogTransient;
    Dialog->OnCloseQuery = [&](TObject*, bool&) {};
    ActivateByWindowManager(&form);
    PumpUntil([&] { return form.Active(); }, std::chrono::seconds(5));
    ShowDialog([&] {
      dialogTransient = Output("xprop -id " + WindowId(Dialog.get()) + " WM_TRANSIENT_FOR");
      Dialog->SetModalResult(mrOk);
    });
    EXPECT_NE(dialogTransient.find("window id # " + WindowId(&form)), String::npos) << dialogTransient;
    // So does a message box the form's code shows.
    ActivateByWindowManager(&form);
    PumpUntil([&] { return form.Active(); }, std::chrono::seconds(5));
    String boxTransient;
    TTimer timer(nullptr);
    timer.SetInterval(1);
    timer.SetOnTimer([&](TObject*) {
      QWidget* box = QApplication::activeModalWidget();
      if (!box || !box->isVisible()) return;
      timer.SetEnabled(false);
      boxTransient = Output("xprop -id " + Hex(box->winId()) + " WM_TRANSIENT_FOR");
      Output("wmctrl -i -c " + Hex(box->winId()));
    });
    MessageDlg("Pick a table first.", mtInformation, {mbOK}, 0);
    EXPECT_NE(boxTransient.find("window id # " + WindowId(&form)), String::npos) << boxTransient;
  }
  Application->SetHandle(0);
}

// The Motif hints a window carries: what the window manager may do with it, and which decorations
// it shows. Missing hints read as zeros.
struct TMotifHints {
  unsigned long Flags = 0, Functions = 0, Decorations = 0;
};

TMotifHints MotifHints(TCustomForm* form) {
  String line = Output("xprop -id " + WindowId(form) + " _MOTIF_WM_HINTS");
  TMotifHints hints;
  size_t eq = line.find('=');
  if (eq == String::npos) return hints;
  std::sscanf(line.c_str() + eq + 1, " %lx, %lx, %lx", &hints.Flags, &hints.Functions, &hints.Decorations);
  return hints;
}

// The title bar offers minimise and maximise only where the form's border icons name them, also for
// a form of an application owned by a host's window (kept above it as the window's transient); a tool
// window is a utility window to the window manager. Openbox itself keeps its buttons on every resizable
// window whatever the hints say; what a form controls is what it asks for.
TEST_F(WindowManager, AFormAsksForTheTitleButtonsItsBorderIconsNameOnly) {
  constexpr unsigned long FuncMinimize = 0x8, FuncMaximize = 0x10, FuncClose = 0x20;
  constexpr unsigned long DecorMinimize = 0x20, DecorMaximize = 0x40;
  QWidget host;
  host.setWindowTitle("Host");
  host.setGeometry(50, 50, 500, 400);
  host.show();
  struct {
    TFormBorderStyle Border;
    TBorderIcons Icons;
    bool Owned;
    const char* Type;
  } cases[] = {
      {bsSizeToolWin, {biSystemMenu}, true, "_NET_WM_WINDOW_TYPE_UTILITY"},
      {bsSizeToolWin, {biSystemMenu}, false, "_NET_WM_WINDOW_TYPE_UTILITY"},
      {bsSizeable, {biSystemMenu}, false, "_NET_WM_WINDOW_TYPE_NORMAL"},
      {bsSizeable, {biSystemMenu}, true, "_NET_WM_WINDOW_TYPE_DIALOG"},
      {bsSizeable, {biSystemMenu, biMinimize, biMaximize}, false, "_NET_WM_WINDOW_TYPE_NORMAL"},
      {bsSizeable, {biSystemMenu, biMinimize}, false, "_NET_WM_WINDOW_TYPE_NORMAL"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(String(c.Type) + (c.Owned ? ", owned" : "") + ", minimise " +
                 (c.Icons.Contains(biMinimize) ? "yes" : "no"));
    Application->SetHandle(c.Owned ? host.winId() : 0);
    TForm form(nullptr);
    form.SetCaption("Icons");
    form.SetBorderStyle(c.Border);
    form.SetBorderIcons(c.Icons);
    form.SetBounds(120, 120, 200, 150);
    form.Show();
    backend::WaitForExposed(&form);
    TMotifHints hints = MotifHints(&form);
    bool minimize = c.Icons.Contains(biMinimize), maximize = c.Icons.Contains(biMaximize);
    EXPECT_EQ((hints.Functions & FuncMinimize) != 0, minimize);
    EXPECT_EQ((hints.Functions & FuncMaximize) != 0, maximize);
    EXPECT_EQ((hints.Decorations & DecorMinimize) != 0, minimize);
    EXPECT_EQ((hints.Decorations & DecorMaximize) != 0, maximize);
    EXPECT_NE(hints.Functions & FuncClose, 0u);
    String type = Output("xprop -id " + WindowId(&form) + " _NET_WM_WINDOW_TYPE");
    EXPECT_NE(type.find(String("= ") + c.Type), String::npos) << type;
  }
  Application->SetHandle(0);
}

// A form without border icons asks for its title and border only, whatever its border style, and lets
// the window manager do nothing but move it (and resize it where its border is sizeable). A modal form
// never offers to minimise, and a request to minimise it (as a task bar or a key binding makes) leaves
// it on screen.
TEST_F(WindowManager, AFormWithoutBorderIconsHasATitleOnlyAndAModalFormStaysOnScreen) {
  constexpr unsigned long HintsBoth = 0x3, FuncResize = 0x2, FuncMove = 0x4, FuncMinimize = 0x8;
  constexpr unsigned long DecorBorder = 0x2, DecorResizeHandle = 0x4, DecorTitle = 0x8;
  struct {
    TFormBorderStyle Border;
    unsigned long Functions, Decorations;
  } cases[] = {
      {bsDialog, FuncMove, DecorBorder | DecorTitle},
      {bsSingle, FuncMove, DecorBorder | DecorTitle},
      {bsSizeable, FuncMove | FuncResize, DecorBorder | DecorTitle | DecorResizeHandle},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.Border));
    TForm form(nullptr);
    form.SetCaption("No icons");
    form.SetBorderStyle(c.Border);
    form.SetBorderIcons({});
    form.SetBounds(120, 120, 200, 150);
    form.Show();
    backend::WaitForExposed(&form);
    TMotifHints hints = MotifHints(&form);
    EXPECT_EQ(hints.Flags & HintsBoth, HintsBoth);
    EXPECT_EQ(hints.Functions, c.Functions);
    EXPECT_EQ(hints.Decorations, c.Decorations);
  }

  // Modal: the dialog without icons, and a sizeable one whose icons name minimise.
  for (bool withIcons : {false, true}) {
    SCOPED_TRACE(withIcons ? "sizeable, every icon" : "dialog, no icons");
    Dialog->SetBorderStyle(withIcons ? bsSizeable : bsDialog);
    Dialog->SetBorderIcons(withIcons ? TBorderIcons{biSystemMenu, biMinimize, biMaximize} : TBorderIcons{});
    TMotifHints hints;
    String state, netState;
    bool minimized = true;
    ShowDialog([&] {
      backend::WaitForExposed(Dialog.get());
      hints = MotifHints(Dialog.get());
      String id = WindowId(Dialog.get());
      Output("xdotool windowminimize " + id);
      // The window manager takes requests in order: once the later one shows, the minimise was handled.
      Output("wmctrl -i -r " + id + " -b add,above");
      PumpUntil([&] { return Output("xprop -id " + id + " _NET_WM_STATE").find("ABOVE") != String::npos; });
      // Restored by the program, if at all, after the window manager minimised it.
      PumpUntil([&] {
        return Output("xprop -id " + id + " WM_STATE").find("Normal") != String::npos &&
               !backend::WindowMinimized(Dialog->WindowImpl());
      });
      state = Output("xprop -id " + id + " WM_STATE");
      netState = Output("xprop -id " + id + " _NET_WM_STATE");
      minimized = backend::WindowMinimized(Dialog->WindowImpl());
      Dialog->SetModalResult(mrOk);
    });
    EXPECT_EQ(hints.Flags & HintsBoth, HintsBoth);
    EXPECT_EQ(hints.Functions & FuncMinimize, 0u);
    EXPECT_NE(netState.find("ABOVE"), String::npos) << netState;
    EXPECT_NE(state.find("Normal"), String::npos) << state;
    EXPECT_EQ(netState.find("HIDDEN"), String::npos) << netState;
    EXPECT_FALSE(minimized);
  }
}

} // namespace
