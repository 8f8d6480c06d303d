// The job dialogs from the keyboard, on a real X server under openbox: keys typed as a keyboard types
// them (xdotool through the server's test extension) into the active dialog while its job runs and
// after it. Escape clicks Abort, Return clicks Ok once it shows, Alt+F4 and the window manager's close
// request click what Escape clicks; a running job with Abort hidden ignores them all.
#include "LumoFind.h"
#include "LumoStatus.h"
#include "MessageBoxAnswers.h"
#include "PumpUntil.h"
#include "WindowManagerTools.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <functional>
#include <vector>

namespace {

constexpr auto Patience = std::chrono::seconds(10);
// Ticks of a 20 ms timer after which a dialog the keys should have closed is closed by its button, so
// that a failure ends the test instead of hanging it.
constexpr int GiveUpTicks = 500;
// A key no dialog uses, typed after the keys under test: once it has arrived, so have they.
constexpr int Marker = 'Z';

// The dialogs are found by their captions, as a desktop's window list shows them.
const String StatusCaption = "Keyboard job", FinderCaption = "Keyboard search";

// The dialog is made the active window, as a click on it does, then `keys` (xdotool's names) are typed
// into it followed by the marker; the keys the dialog receives are recorded for the caller to wait on.
struct TKeyboard {
  std::vector<int> Seen;
  void Type(TCustomForm* dialog, const String& keys) {
    dialog->OnKeyDown = [this](TObject*, int& key, TShiftState) { Seen.push_back(key); };
    Output("wmctrl -F -a '" + dialog->Caption() + "'");
    ASSERT_TRUE(PumpUntil([&] { return dialog->Active(); }, Patience)) << "the dialog never became active";
    Output("xdotool key --clearmodifiers " + keys + " z");
  }
  bool MarkerSeen() const { return !Seen.empty() && Seen.back() == Marker; }
};

struct TRunningCase;

struct DialogKeyboard : testing::Test {
  void SetUp() override {
    Application->Initialize();
    Application->RecordExceptions = true;
    Application->HandledExceptions.clear();
    ASSERT_NE(Output("wmctrl -m").find("Openbox"), String::npos)
        << "needs openbox managing the display (scripts/with-window-manager)";
  }
  void TearDown() override {
    EXPECT_EQ(Application->HandledExceptions, std::vector<String>{});
    Application->RecordExceptions = false;
  }
  // Types the case's keys into the dialog of the running job and waits until they are answered: the
  // marker has arrived, the confirmations were asked, and the job either runs on or has seen its abort.
  // Alt+F4 goes to the window manager, whose close request comes its own way.
  void TypeWhileRunning(TCustomForm* dialog, const TRunningCase& c, const std::function<bool()>& aborted);
  TKeyboard Keyboard;
  TMessageBoxAnswers MessageBoxes;
};

// What a key does while the job runs, and how the dialog then ends.
struct TRunningCase {
  const char* Keys;
  bool AbortButton;
  bool ConfirmAbort;
  std::deque<int> Answers; // to the confirmation
  bool Completed;          // Execute's result
  size_t Questions;
};

const TRunningCase RunningCases[] = {
    {"Escape", true, false, {}, false, 0},
    {"Escape", true, true, {mrNo}, true, 1},
    {"Escape", true, true, {mrYes}, false, 1},
    {"Return", true, false, {}, true, 0},
    {"Escape Return space", false, false, {}, true, 0},
    {"alt+F4", true, false, {}, false, 0},
    {"alt+F4", true, true, {mrNo}, true, 1},
};

void DialogKeyboard::TypeWhileRunning(TCustomForm* dialog, const TRunningCase& c,
                                      const std::function<bool()>& aborted) {
  Keyboard.Seen.clear();
  Keyboard.Type(dialog, c.Keys);
  PumpUntil(
      [&] {
        return Keyboard.MarkerSeen() && MessageBoxes.Boxes.size() == c.Questions &&
               (c.Completed || aborted());
      },
      Patience);
}

String Describe(const TRunningCase& c) {
  return String(c.Keys) + (c.AbortButton ? " with Abort" : " without Abort") +
         (c.ConfirmAbort ? " confirmed" : "");
}

TEST_F(DialogKeyboard, StatusKeysWhileTheJobRuns) {
  for (const TRunningCase& c : RunningCases) {
    SCOPED_TRACE(Describe(c));
    MessageBoxes.Answers = c.Answers;
    MessageBoxes.Boxes.clear();
    TLumoStatus status(nullptr);
    status.SetFormCaption(StatusCaption);
    status.SetAbortButton(c.AbortButton);
    status.SetConfirmAbort(c.ConfirmAbort);
    status.SetWaitWhenFinished(false);
    status.OnStartProcessing = [&] {
      TypeWhileRunning(status.StatusForm(), c, [&] { return status.Aborted(); });
    };
    EXPECT_EQ(status.Execute(), c.Completed);
    EXPECT_TRUE(Keyboard.MarkerSeen());
    EXPECT_EQ(MessageBoxes.Boxes.size(), c.Questions);
  }
}

// After the job, with Ok shown: Return and Escape click it, and so does the close request.
TEST_F(DialogKeyboard, StatusOkFromTheKeyboardOnceTheJobIsDone) {
  for (const char* keys : {"Return", "KP_Enter", "Escape", "alt+F4"}) {
    SCOPED_TRACE(keys);
    TLumoStatus status(nullptr);
    status.SetFormCaption(StatusCaption);
    status.SetAbortButton(true);
    status.SetWaitWhenFinished(true);
    status.OnStartProcessing = [] {};
    bool typed = false;
    TTimer typist(nullptr);
    typist.SetInterval(20);
    int ticksSinceTyped = 0;
    typist.SetOnTimer([&](TObject*) {
      TLumoStatusForm* d = status.StatusForm();
      if (!d || !d->spdOk->Visible()) return;
      if (!typed) {
        typed = true;
        Keyboard.Type(d, keys);
      } else if (++ticksSinceTyped == GiveUpTicks) {
        ADD_FAILURE() << "the keys left the dialog open";
        d->spdOk->Click();
      }
    });
    EXPECT_TRUE(status.Execute());
    EXPECT_TRUE(typed);
  }
}

TEST_F(DialogKeyboard, StatusCloseBoxDuringTheJobIsTheAbortClick) {
  TLumoStatus status(nullptr);
  status.SetFormCaption(StatusCaption);
  status.SetAbortButton(true);
  // Closes by itself after the job, so a close request that did nothing fails the test, not hangs it.
  status.SetWaitWhenFinished(false);
  status.OnStartProcessing = [&] {
    TLumoStatusForm* d = status.StatusForm();
    Output("wmctrl -F -c '" + d->Caption() + "'");
    PumpUntil([&] { return status.Aborted(); }, Patience);
  };
  EXPECT_FALSE(status.Execute());
  EXPECT_TRUE(status.Aborted());
}

// A folder with a few subfolders to search in; the keys are typed on entering the first one.
struct FinderKeyboard : DialogKeyboard {
  void SetUp() override {
    DialogKeyboard::SetUp();
    char pattern[] = "/tmp/lumokeysXXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    Root = pattern;
    for (const char* d : {"a", "b", "c"})
      std::filesystem::create_directory(Root + "/" + d);
    TStringList names{"nothing-here.txt"}, paths{Root + "/"};
    Finder.SetFileNames(&names);
    Finder.SetPaths(&paths);
    Finder.SetTraversePaths(true);
    Finder.SetShowDialog(true);
    Finder.SetDialogCaption(FinderCaption);
  }
  void TearDown() override {
    std::filesystem::remove_all(Root);
    DialogKeyboard::TearDown();
  }
  String Root;
  TLumoFind Finder{nullptr};
};

TEST_F(FinderKeyboard, KeysWhileTheSearchRuns) {
  for (const TRunningCase& c : RunningCases) {
    SCOPED_TRACE(Describe(c));
    MessageBoxes.Answers = c.Answers;
    MessageBoxes.Boxes.clear();
    Finder.SetAbortButton(c.AbortButton);
    Finder.SetConfirmAbort(c.ConfirmAbort);
    Finder.SetWaitWhenFinished(false);
    bool typed = false;
    Finder.OnChangeDirectory = [&](TObject*, const String&) {
      if (typed) return;
      typed = true;
      TypeWhileRunning(dynamic_cast<TfrmLumoFindDialog*>(Finder.Dialog()), c,
                       [&] { return Finder.Aborted(); });
    };
    EXPECT_EQ(Finder.Execute(), c.Completed);
    EXPECT_TRUE(Keyboard.MarkerSeen());
    EXPECT_EQ(MessageBoxes.Boxes.size(), c.Questions);
  }
}

TEST_F(FinderKeyboard, OkFromTheKeyboardOnceTheSearchIsDone) {
  for (const char* keys : {"Return", "Escape", "alt+F4"}) {
    SCOPED_TRACE(keys);
    Finder.SetAbortButton(true);
    Finder.SetWaitWhenFinished(true);
    bool typed = false;
    TTimer typist(nullptr);
    typist.SetInterval(20);
    int ticksSinceTyped = 0;
    typist.SetOnTimer([&](TObject*) {
      auto* d = dynamic_cast<TfrmLumoFindDialog*>(Finder.Dialog());
      if (!d || !d->spdOk->Visible()) return;
      if (!typed) {
        typed = true;
        Keyboard.Type(d, keys);
      } else if (++ticksSinceTyped == GiveUpTicks) {
        ADD_FAILURE() << "the keys left the dialog open";
        d->spdOk->Click();
      }
    });
    EXPECT_TRUE(Finder.Execute());
    EXPECT_TRUE(typed);
  }
}

} // namespace
