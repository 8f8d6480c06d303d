#include <vcl/Dialogs.h>
#include <vcl/ExtCtrls.h>
#include <vcl/Forms.h>
#include <vcl/StdCtrls.h>

#include <gtest/gtest.h>

#include "Backend.h"
#include "NativeInput.h"
#include "PaintPacing.h"
#include "PumpUntil.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>

namespace {

// A graphic control that counts its paints and fills itself, so painting can be observed.
class TCounter : public TGraphicControl {
public:
  using TGraphicControl::TGraphicControl;
  int Paints = 0;
  TColor Fill = clRed;

protected:
  void Paint() override {
    ++Paints;
    Canvas()->Brush()->SetColor(Fill);
    Canvas()->FillRect(Rect(0, 0, Width(), Height()));
  }
};

// A control whose painting fails.
class TFailingPaint : public TGraphicControl {
public:
  using TGraphicControl::TGraphicControl;

protected:
  void Paint() override { throw EOutOfResources("Not enough memory for the picture"); }
};

// A control that answers Enter like a default button would.
class TDefaultProbe : public TGraphicControl {
public:
  using TGraphicControl::TGraphicControl;
  bool IsDefaultButton() const override { return true; }
  void Click() override { static_cast<TCustomForm*>(Parent())->SetModalResult(mrOk); }
};

struct Forms : testing::Test {
  void SetUp() override {
    Application->Initialize();
    Application->RecordExceptions = true;
    Application->HandledExceptions.clear();
  }
  void TearDown() override {
    Application->RecordExceptions = false;
    SetMessageDlgHook(nullptr);
  }
  std::unique_ptr<TForm> MakeForm() {
    auto form = std::make_unique<TForm>(nullptr);
    form->SetBounds(10, 10, 200, 150);
    return form;
  }
  // A counting control on `form`, and the form shown with everything painted.
  static TCounter* ShowCounter(TForm* form) {
    auto* c = new TCounter(form);
    c->SetParent(form);
    c->SetBounds(5, 5, 50, 20);
    form->Show();
    form->Update();
    return c;
  }
  // Runs `fn` from a timer once the modal loop is running.
  static TTimer* After(TComponent* owner, int ms, std::function<void()> fn) {
    auto* t = new TTimer(owner);
    t->SetInterval(ms);
    t->SetOnTimer([t, fn](TObject*) {
      t->SetEnabled(false);
      fn();
    });
    return t;
  }
};

TEST_F(Forms, RefreshPaintsBeforeItReturnsAndInvalidateWaitsForTheLoop) {
  auto form = MakeForm();
  TCounter* c = ShowCounter(form.get());
  int before = c->Paints;
  EXPECT_GE(before, 1); // Update paints a form shown a moment ago
  c->Refresh();
  EXPECT_EQ(c->Paints, before + 1);
  c->Refresh(); // at once, however soon after the last
  EXPECT_EQ(c->Paints, before + 2);
  c->Invalidate();
  EXPECT_EQ(c->Paints, before + 2);
  EXPECT_TRUE(PumpUntil([&] { return c->Paints == before + 3; }));
}

// "Show the new text, pump once, then work for long": the one pump paints it, also right after a storm
// of pumps that held paints back.
TEST_F(Forms, OnePumpAfterAPausePaintsWhatIsPending) {
  auto form = MakeForm();
  TCounter* c = ShowCounter(form.get());
  for (int i = 0; i < 200; ++i) { // a storm: paints held back
    c->Invalidate();
    Application->ProcessMessages();
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(2)); // some work without pumping
  int before = c->Paints;
  c->Invalidate();
  Application->ProcessMessages();
  EXPECT_EQ(c->Paints, before + 1);
}

// A loop that invalidates and pumps thousands of times a second gets one repaint a frame, and the last
// change is painted all the same. The pacing clock is driven: each pump comes 50 µs after the last one.
TEST_F(Forms, InvalidatedWindowsRepaintOnceAFrame) {
  auto form = MakeForm();
  TCounter* c = ShowCounter(form.get());
  int64_t now = paintpacing::Now() + 1000000000; // later than anything the real clock stamped
  paintpacing::SetClock([&] { return now; });
  struct TRestoreClock {
    ~TRestoreClock() { paintpacing::SetClock(nullptr); }
  } restore;
  int before = c->Paints;
  constexpr int Rounds = 2000;
  constexpr int64_t Step = 50000; // ns: 100 ms of pumping in all, six frames and a bit
  for (int i = 0; i < Rounds; ++i) {
    c->Invalidate();
    Application->ProcessMessages();
    now += Step;
  }
  int paints = c->Paints - before;
  EXPECT_LE(paints, Rounds * Step / 16000000 + 1);
  // The last change, after a pause: the first pump paints it.
  c->Fill = clBlue;
  c->Invalidate();
  now += 1000000000;
  Application->ProcessMessages();
  EXPECT_GT(c->Paints, before + paints);
}

struct TModalCase {
  const char* Name;
  std::function<void(TForm*)> End;
  TModalResult Expected;
};

TEST_F(Forms, ShowModalReturnsTheResultSetFromATimerInsideTheLoop) {
  const TModalCase cases[] = {
      {"ok", [](TForm* f) { f->SetModalResult(mrOk); }, mrOk},
      {"abort", [](TForm* f) { f->SetModalResult(mrAbort); }, mrAbort},
      {"close command", [](TForm* f) { f->CloseRequested(); }, mrCancel},
      {"Close", [](TForm* f) { f->Close(); }, mrCancel},
      {"enter presses the default button",
       [](TForm* f) {
         int key = VK_RETURN;
         f->KeyDown(key, {});
       },
       mrOk},
  };
  for (const TModalCase& tc : cases) {
    SCOPED_TRACE(tc.Name);
    auto form = MakeForm();
    (new TDefaultProbe(form.get()))->SetParent(form.get());
    TForm* f = form.get();
    After(f, 10, [&] { tc.End(f); });
    EXPECT_EQ(form->ShowModal(), tc.Expected);
    EXPECT_FALSE(form->Visible()) << "the loop hides the form";
  }
}

TEST_F(Forms, AFormWithoutSystemMenuIgnoresTheCloseCommand) {
  auto form = MakeForm();
  form->SetBorderIcons({});
  TForm* f = form.get();
  After(f, 10, [f] {
    f->CloseRequested();
    EXPECT_EQ(f->ModalResult(), mrNone);
    f->SetModalResult(mrAbort);
  });
  EXPECT_EQ(form->ShowModal(), mrAbort);
}

TEST_F(Forms, OtherFormsAreDisabledWhileAModalFormRuns) {
  auto main = MakeForm();
  main->Show();
  auto dialog = MakeForm();
  TForm* d = dialog.get();
  bool mainEnabledInside = true;
  After(d, 10, [&] {
    mainEnabledInside = main->Enabled();
    d->SetModalResult(mrOk);
  });
  dialog->ShowModal();
  EXPECT_FALSE(mainEnabledInside);
  EXPECT_TRUE(main->Enabled());
}

TEST_F(Forms, NestedProcessMessagesServesTimersAndReturns) {
  auto form = MakeForm();
  int outer = 0, inner = 0;
  TForm* f = form.get();
  After(f, 5, [&] {
    ++outer;
    // A job pumping messages from inside a timer event, as long jobs do.
    After(f, 1, [&] { ++inner; })->SetEnabled(true);
    for (int i = 0; i < 200 && inner == 0; ++i) {
      Application->ProcessMessages();
      usleep(1000);
    }
    f->SetModalResult(mrOk);
  });
  EXPECT_EQ(form->ShowModal(), mrOk);
  EXPECT_EQ(outer, 1);
  EXPECT_EQ(inner, 1);
}

TEST_F(Forms, AnExceptionInAHandlerReachesHandleExceptionAndTheLoopGoesOn) {
  auto form = MakeForm();
  TForm* f = form.get();
  After(f, 5, [] { throw EInvalidOperation("handler failed"); });
  After(f, 30, [f] { f->SetModalResult(mrOk); });
  EXPECT_EQ(form->ShowModal(), mrOk);
  ASSERT_EQ(Application->HandledExceptions.size(), 1u);
  EXPECT_EQ(Application->HandledExceptions[0], "handler failed");
}

TEST_F(Forms, TimerWithIntervalZeroNeverTicks) {
  auto form = MakeForm();
  int ticks = 0;
  auto* t = new TTimer(form.get());
  t->SetInterval(0);
  t->SetOnTimer([&](TObject*) { ++ticks; });
  TForm* f = form.get();
  After(f, 30, [f] { f->SetModalResult(mrOk); });
  form->ShowModal();
  EXPECT_EQ(ticks, 0);
}

// Real message boxes, answered with keys and the close request as the window system delivers them.
TEST_F(Forms, MessageBoxesAnswerEscapeTheCloseRequestAndMarkedLetters) {
  using namespace nativeinput;
  auto key = [](int k, TShiftState shift = {}) { return [=] { return MessageBoxKey(k, shift); }; };
  const std::function<bool()> escape = key(VK_ESCAPE), close = MessageBoxCloseRequest;
  const TMsgDlgButtons yesNo{mbYes, mbNo}, yesNoCancel{mbYes, mbNo, mbCancel},
      retry{mbAbort, mbRetry, mbIgnore};
  struct TCase {
    const char* Name;
    TMsgDlgButtons Buttons;
    std::vector<String> Captions;
    std::function<bool()> Act;
    bool Ignored; // the box stays up; the test then ends it without a button
    int Result;
  } cases[] = {
      {"Escape on a question", yesNo, {"&Yes", "&No"}, escape, false, mrNo},
      {"close on a question", yesNo, {"&Yes", "&No"}, close, false, mrNo},
      {"Alt+Y", yesNo, {"&Yes", "&No"}, key('Y', {ssAlt}), false, mrYes},
      {"Alt+N", yesNo, {"&Yes", "&No"}, key('N', {ssAlt}), false, mrNo},
      {"Escape with Cancel", yesNoCancel, {"&Yes", "&No", "Cancel"}, escape, false, mrCancel},
      {"close with Cancel", yesNoCancel, {"&Yes", "&No", "Cancel"}, close, false, mrCancel},
      {"Escape on OK alone", {mbOK}, {"OK"}, escape, false, mrOk},
      {"Alt+R", retry, {"&Abort", "&Retry", "&Ignore"}, key('R', {ssAlt}), false, mrRetry},
      {"Escape without a cancel", retry, {"&Abort", "&Retry", "&Ignore"}, escape, true, mrCancel},
      {"close without a cancel", retry, {"&Abort", "&Retry", "&Ignore"}, close, true, mrCancel},
  };
  auto form = MakeForm();
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    std::vector<String> captions;
    bool acted = false, upAfterAct = false;
    // A box that the keys do not close is ended after a while, so that a fault fails instead of hanging.
    TTimer* giveUp = After(form.get(), 10000, [] { DismissMessageBox(); });
    giveUp->SetEnabled(false);
    TTimer* act = After(form.get(), 1, [&] {
      captions = MessageBoxButtons();
      acted = c.Act();
      upAfterAct = !MessageBoxButtons().empty();
      if (c.Ignored)
        DismissMessageBox();
      else
        giveUp->SetEnabled(true);
    });
    EXPECT_EQ(MessageDlg("Sure?", mtConfirmation, c.Buttons, 0), c.Result);
    EXPECT_TRUE(acted);
    EXPECT_EQ(captions, c.Captions);
    if (c.Ignored) {
      EXPECT_TRUE(upAfterAct);
    }
    delete act;
    delete giveUp;
  }
}

// Headless, an error box could be neither seen nor closed: the error raised in a paint is written to
// standard error under the program's title and the program goes on.
TEST_F(Forms, HeadlessAnErrorInAPaintGoesToStandardError) {
  ASSERT_EQ(Application->Title(), "vcl_forms_tests");
  Application->RecordExceptions = false;
  auto form = MakeForm();
  auto* failing = new TFailingPaint(form.get());
  failing->SetParent(form.get());
  failing->SetBounds(5, 5, 40, 20);
  form->Show();
  testing::internal::CaptureStderr();
  form->Update();
  failing->Refresh();
  String err = testing::internal::GetCapturedStderr();
  Application->RecordExceptions = true;
  EXPECT_NE(err.find("vcl_forms_tests: Not enough memory for the picture\n"), String::npos) << err;
  EXPECT_TRUE(form->Visible());
}

TEST_F(Forms, MessageDlgIsAnsweredByTheHook) {
  TMessageDlgRequest seen{};
  SetMessageDlgHook([&](const TMessageDlgRequest& r) {
    seen = r;
    return mrNo;
  });
  EXPECT_EQ(MessageDlg("Sure?", mtConfirmation, {mbYes, mbNo}, 0), mrNo);
  EXPECT_EQ(seen.Text, "Sure?");
  EXPECT_EQ(seen.Type, mtConfirmation);
  EXPECT_TRUE(seen.Buttons.Contains(mbYes));
  EXPECT_FALSE(seen.Buttons.Contains(mbCancel));
}

TEST_F(Forms, ClientSizeIsTheOuterSizeLessTheFrame) {
  auto form = MakeForm();
  form->SetBorderStyle(bsSingle);
  form->SetClientSize(504, 164);
  EXPECT_EQ(form->ClientWidth(), 504);
  EXPECT_EQ(form->ClientHeight(), 164);
  EXPECT_GT(form->Width(), 504);
  // A shaped window has no frame drawn, but its client area keeps the frame's place and size.
  TRect outer = form->BoundsRect();
  form->SetShaped(true);
  EXPECT_EQ(form->BoundsRect(), outer);
  EXPECT_EQ(form->ClientWidth(), 504);
  EXPECT_EQ(form->ClientHeight(), 164);
  EXPECT_EQ(form->FrameOffset(), (TPoint{3, 22}));
}

TEST_F(Forms, ScreenCenterPlacesTheWholeWindowInTheMiddle) {
  auto form = MakeForm();
  form->SetPosition(poScreenCenter);
  form->SetBounds(126, 70, 240, 207);
  form->Show();
  EXPECT_EQ(form->Left(), (Screen->Width() - 240) / 2);
  EXPECT_EQ(form->Top(), (Screen->Height() - 207) / 2);
}

TEST_F(Forms, ParentColorAndFontFollowTheParent) {
  auto form = MakeForm();
  auto* c = new TCounter(form.get());
  c->SetParentColor(true);
  c->SetParent(form.get());
  form->SetColor(clYellow);
  EXPECT_EQ(c->Color(), clYellow);
  form->Font()->SetName("Arial");
  EXPECT_EQ(c->Font()->Name(), "Arial");
  c->Font()->SetHeight(-21);
  EXPECT_FALSE(c->ParentFont()) << "a font set on the control ends the inheritance";
  form->Font()->SetName("Courier New");
  EXPECT_EQ(c->Font()->Name(), "Arial");
}

TEST_F(Forms, AlignLaysOutTopBottomLeftRightThenClient) {
  auto form = MakeForm();
  form->SetBorderStyle(bsNone);
  form->SetBounds(0, 0, 100, 100);
  auto add = [&](TAlign a, int w, int h) {
    auto* c = new TCounter(form.get());
    c->SetBounds(0, 0, w, h);
    c->SetParent(form.get());
    c->SetAlign(a);
    return c;
  };
  TControl* top = add(alTop, 10, 20);
  TControl* left = add(alLeft, 30, 10);
  TControl* client = add(alClient, 1, 1);
  EXPECT_EQ(top->BoundsRect(), Rect(0, 0, 100, 20));
  EXPECT_EQ(left->BoundsRect(), Rect(0, 20, 30, 100));
  EXPECT_EQ(client->BoundsRect(), Rect(30, 20, 100, 100));
}

TEST_F(Forms, FreeingAFormFreesItsControlsOnce) {
  auto* form = new TForm(nullptr);
  auto* c = new TCounter(form);
  c->SetParent(form);
  auto* early = new TCounter(form);
  early->SetParent(form);
  delete early; // leaves both the owner's and the parent's lists
  EXPECT_EQ(form->ControlCount(), 1);
  EXPECT_EQ(form->ComponentCount(), 1);
  form->Show();
  delete form; // ASan catches a double free or a leak here
}

} // namespace

namespace {

class TTwinForm : public TForm {
  VCL_DECLARE_CLASS(TTwinForm, TForm)
  explicit TTwinForm(TComponent* owner) : TForm(owner) { InitializeForm(); }
};
VCL_IMPLEMENT_CLASS(TTwinForm, TForm) {}

const bool kTwinLayout = RegisterFormResource("TwinForm.form", "object TwinForm: TTwinForm\n"
                                                               "  Caption = 'Twin'\n"
                                                               "end\n");

TEST_F(Forms, TwoFormsOfOneDesignedClassCanBeOpenAtOnce) {
  ASSERT_TRUE(kTwinLayout);
  auto* first = new TTwinForm(Application);
  auto* second = new TTwinForm(Application);
  EXPECT_EQ(first->Name(), "TwinForm");
  EXPECT_EQ(second->Name(), "TwinForm_1");
  EXPECT_EQ(second->Caption(), "Twin");
  delete second;
  delete first;
}

// A program's form class with published fields, as its code uses them.
class TMainForm : public TForm {
  VCL_DECLARE_CLASS(TMainForm, TForm)
  using TForm::TForm;
  TLabel* Label1 = nullptr;
  TButton* Button1 = nullptr;
};
VCL_IMPLEMENT_CLASS(TMainForm, TForm) {
  P.Field("Label1", &TMainForm::Label1);
  P.Field("Button1", &TMainForm::Button1);
}

// A form file that names a component the class has no field for, or leaves a field without its
// component, fails to load with the place to fix; nothing is left half bound. A plain TForm, which
// declares no fields, takes any component.
TEST_F(Forms, AFormClassWithFieldsLoadsOnlyAFileThatBindsThemAll) {
  const struct {
    const char* Name;
    const char* Root; // the class the file is read into
    const char* Text;
    const char* Error; // "" when it loads
  } cases[] = {
      {"every field bound", "TMainForm",
       "object MainForm: TMainForm\n  object Label1: TLabel\n  end\n  object Button1: TButton\n  end\nend\n",
       ""},
      {"renamed in the file", "TMainForm",
       "object MainForm: TMainForm\n  object Button1: TButton\n  end\n  object Label2: TLabel\n  end\nend\n",
       "MainForm.form:4:3: TMainForm has no published field for Label2"},
      {"bound inside an unnamed panel", "TMainForm",
       "object MainForm: TMainForm\n  object Button1: TButton\n  end\n"
       "  object TPanel\n    object Label1: TLabel\n    end\n  end\nend\n",
       ""},
      {"a component added in the file only", "TMainForm",
       "object MainForm: TMainForm\n  object Button1: TButton\n  end\n"
       "  object Label1: TLabel\n  end\n  object Timer1: TTimer\n  end\nend\n",
       "MainForm.form:6:3: TMainForm has no published field for Timer1"},
      {"field never bound", "TMainForm",
       "object MainForm: TMainForm\n  Caption = 'x'\n  object Button1: TButton\n  end\nend\n",
       "MainForm.form:1:1: no component for the published field Label1 of TMainForm"},
      {"unnamed components need no field", "TMainForm",
       "object MainForm: TMainForm\n  object Label1: TLabel\n  end\n  object Button1: TButton\n  end\n"
       "  object TTimer\n  end\nend\n",
       ""},
      {"plain form takes anything", "TForm",
       "object Form1: TForm\n  object Label2: TLabel\n  end\n  object Anything: TTimer\n  end\nend\n", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    std::unique_ptr<TForm> form(String(c.Root) == "TMainForm" ? new TMainForm(nullptr) : new TForm(nullptr));
    try {
      ReadComponentFromText(c.Text, "MainForm.form", nullptr, form.get());
      EXPECT_STREQ(c.Error, "");
    } catch (const EFormFileError& e) {
      EXPECT_EQ(String(e.what()), c.Error);
      EXPECT_EQ(form->ComponentCount(), 0);
      if (auto* main = dynamic_cast<TMainForm*>(form.get())) {
        EXPECT_EQ(main->Label1, nullptr);
        EXPECT_EQ(main->Button1, nullptr);
      }
    }
  }
  // Being designed, the form runs none of its code: the designer may add and remove components.
  TComponent designer(nullptr);
  designer.SetComponentState(csDesigning, true);
  auto* designed = new TMainForm(&designer);
  EXPECT_NO_THROW(ReadComponentFromText("object MainForm: TMainForm\n  object Label2: TLabel\n  end\nend\n",
                                        "MainForm.form", nullptr, designed));
}

// A form file of a program's own class, read where that class is not (a viewer): a plain TForm stands
// in for it, the handlers it names are kept by name and do nothing, and writing it back gives the
// file's class again. Only the root may be unknown; a registered root is read as it is.
TEST_F(Forms, AFormOfAProgramsOwnClassIsReadAsAPlainFormAndWrittenBackWhole) {
  // As the writer writes it, so that reading and writing back give the same text.
  const String text = "object MainWindow: TMainWindow\n"
                      "  Left = 0\n  Top = 0\n  Width = 320\n  Height = 240\n"
                      "  Caption = 'Mine'\n"
                      "  Font.Height = -11\n  Font.Name = 'MS Sans Serif'\n"
                      "  PixelsPerInch = 96\n  TextHeight = 13\n"
                      "  OnCreate = FormCreate\n"
                      "  object Button1: TButton\n"
                      "    Left = 0\n    Top = 0\n    Width = 75\n    Height = 25\n"
                      "    Caption = 'Go'\n"
                      "    TabOrder = 0\n"
                      "    OnClick = Button1Click\n"
                      "  end\n"
                      "end\n";
  String rootClass = "stale";
  std::unique_ptr<TComponent> root(ReadFormOfAnyClass(text, "MainWindow.form", nullptr, rootClass));
  EXPECT_EQ(rootClass, "TMainWindow");
  auto* form = dynamic_cast<TForm*>(root.get());
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->ClassName(), "TForm");
  EXPECT_EQ(form->Caption(), "Mine");
  auto* button = dynamic_cast<TButton*>(form->FindComponent("Button1"));
  ASSERT_NE(button, nullptr);
  EXPECT_FALSE(button->OnClick.Assigned());
  button->Click(); // a kept name runs nothing
  EXPECT_EQ(WriteComponentToText(form, rootClass), text);
  EXPECT_THROW(ReadComponentFromText(text, "MainWindow.form", nullptr), EFormFileError);

  const struct {
    const char* Text;
    const char* Error;
  } errors[] = {
      {"object F: TMainWindow\n  object X: TNoSuchControl\n  end\nend\n",
       "F.form:2:13: expected a registered component class, found TNoSuchControl"},
      {"object F: TForm\n  OnCreate = FormCreate\nend\n",
       "F.form:2:14: expected a published method of TForm for OnCreate, found FormCreate"},
      {"object F: TMainWindow\n  Colour = clRed\nend\n",
       "F.form:2:3: expected a published property of TForm, found Colour"},
  };
  for (const auto& e : errors) {
    SCOPED_TRACE(e.Text);
    String cls;
    try {
      std::unique_ptr<TComponent> read(ReadFormOfAnyClass(e.Text, "F.form", nullptr, cls));
      ADD_FAILURE() << "no error";
    } catch (const EFormFileError& err) {
      EXPECT_EQ(String(err.what()), e.Error);
    }
  }
  String registered = "stale";
  std::unique_ptr<TComponent> plain(
      ReadFormOfAnyClass("object F: TForm\n  Caption = 'x'\nend\n", "F.form", nullptr, registered));
  EXPECT_EQ(registered, "");
  EXPECT_EQ(WriteComponentToText(plain.get(), registered), WriteComponentToText(plain.get()));
}

// What the close handler's Action asks for happens once the close has finished; a freed form is still
// there when Close returns (its handlers may run on), and goes with the next turn of the message loop.
TEST_F(Forms, TheCloseActionHidesFreesMinimizesOrKeepsTheForm) {
  const struct {
    const char* Name;
    TCloseAction Action;
    bool Visible, Minimized, Freed;
  } cases[] = {
      {"caHide", caHide, false, false, false},
      {"caFree", caFree, false, false, true},
      {"caMinimize", caMinimize, true, true, false},
      {"caNone", caNone, true, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    bool destroyed = false;
    auto* form = new TForm(nullptr);
    form->OnDestroy = [&](TObject*) { destroyed = true; };
    form->OnClose = [&](TObject*, TCloseAction& action) { action = c.Action; };
    form->Show();
    form->Close();
    EXPECT_FALSE(destroyed) << "the close finishes on a live form";
    EXPECT_EQ(form->Visible(), c.Visible);
    EXPECT_EQ(backend::WindowMinimized(form->WindowImpl()), c.Minimized);
    if (c.Freed) {
      EXPECT_TRUE(PumpUntil([&] { return destroyed; }));
      EXPECT_EQ(std::count(Application->Forms().begin(), Application->Forms().end(), form), 0);
    } else {
      Application->ProcessMessages();
      EXPECT_FALSE(destroyed);
      delete form;
    }
  }
}

// A modal form whose close handler asks for caFree is still there when ShowModal returns.
TEST_F(Forms, AModalFormClosedWithCaFreeGoesAfterShowModalReturns) {
  bool destroyed = false;
  auto* form = new TForm(nullptr);
  form->SetBounds(10, 10, 200, 150);
  form->OnDestroy = [&](TObject*) { destroyed = true; };
  form->OnClose = [](TObject*, TCloseAction& action) { action = caFree; };
  After(form, 10, [form] { form->Close(); });
  EXPECT_EQ(form->ShowModal(), mrCancel);
  EXPECT_FALSE(destroyed);
  EXPECT_FALSE(form->Visible());
  EXPECT_TRUE(PumpUntil([&] { return destroyed; }));
}

// A form that asks for its freeing from its close handler is still there when the handler and the close
// have returned, and goes with the next turn of the message loop. A released form freed before then is
// freed once (the sanitizer sees a second free).
TEST_F(Forms, AReleasedFormGoesOnceTheCloseHasFinished) {
  bool destroyed = false;
  auto* form = new TForm(nullptr);
  form->OnDestroy = [&](TObject*) { destroyed = true; };
  form->OnClose = [&](TObject*, TCloseAction& action) {
    form->Release();
    EXPECT_EQ(action, caHide);
  };
  form->Show();
  form->Close();
  EXPECT_FALSE(destroyed) << "the close finishes on a live form";
  EXPECT_FALSE(form->Visible());
  EXPECT_EQ(std::count(Application->Forms().begin(), Application->Forms().end(), form), 1);
  EXPECT_TRUE(PumpUntil([&] { return destroyed; }));
  EXPECT_EQ(std::count(Application->Forms().begin(), Application->Forms().end(), form), 0);

  auto* early = new TForm(nullptr);
  early->Release();
  early->Release();
  delete early;
  Application->ProcessMessages();
}

} // namespace
