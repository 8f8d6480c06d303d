// The staged status dialog, driven by jobs: the dialog's set-up, the job's reports reaching it,
// finishing with and without waiting, aborting with and without confirmation, and failures.
#include "LumoGlyphs.h"
#include "LumoStatus.h"
#include "MessageBoxAnswers.h"
#include "PumpUntil.h"

#include <vcl/Dialogs.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <memory>

namespace {

// Each test gets a fresh component with no owner. Exceptions the application handles are recorded,
// and TearDown expects the record to be empty, so a test that expects a handled exception must
// clear it itself, as the failing-job test does.
struct Status : testing::Test {
  void SetUp() override {
    Application->Initialize();
    Application->RecordExceptions = true;
    Application->HandledExceptions.clear();
    S = std::make_unique<TLumoStatus>(nullptr);
  }
  void TearDown() override {
    S.reset();
    // This check comes after S.reset(), so exceptions handled while the component is destroyed
    // also count.
    EXPECT_EQ(Application->HandledExceptions, std::vector<String>{});
    Application->RecordExceptions = false;
  }
  // Runs `job` as the component's job and counts its runs.
  bool Run(std::function<void(TLumoStatusForm*)> job) {
    // The job and `this` are captured, and S->StatusForm() is read when the handler runs. The job
    // therefore receives whatever dialog is open at that moment, and Run returns Execute's own
    // result.
    S->OnStartProcessing = [this, job] {
      ++Runs;
      job(S->StatusForm());
    };
    return S->Execute();
  }
  // Returns 1-based positions of the list's labels drawn bold. Bold is one of the list's selected
  // styles, so it stands for the marked stage: a bold second label gives {2}.
  std::vector<int> MarkedStages(TLumoStatusForm* f) const {
    std::vector<int> marked;
    const auto& labels = f->LumoLabelList->Labels();
    for (size_t i = 0; i < labels.size(); ++i)
      if (labels[i]->Font()->Style().Contains(fsBold)) marked.push_back(static_cast<int>(i) + 1);
    return marked;
  }
  std::unique_ptr<TLumoStatus> S;
  TMessageBoxAnswers MessageBoxes;
  // Both references bind into MessageBoxes, which is declared above them. Members are initialized
  // in declaration order, so the hook and its containers exist before these references are formed.
  std::vector<TMessageDlgRequest>& Boxes = MessageBoxes.Boxes;
  std::deque<int>& Answers = MessageBoxes.Answers;
  // Run only ever increments this; tests that run several cases reset it themselves.
  int Runs = 0;
};

// ---------------------------------------------------------------------------------------------------------
// The component

TEST_F(Status, StartsWithItsInitialValuesAndStoresEveryProperty) {
  EXPECT_TRUE(S->WaitWhenFinished());
  EXPECT_EQ(S->FormCaption(), "Processing");
  EXPECT_EQ(S->StatusMessage(), "Please wait...");
  EXPECT_EQ(S->Progress(), 0);
  EXPECT_EQ(S->CurrentStage(), 0);
  EXPECT_FALSE(S->GaugeVisible());
  EXPECT_FALSE(S->ConfirmAbort());
  EXPECT_FALSE(S->AbortButton());
  EXPECT_FALSE(S->FlatButtons());
  EXPECT_EQ(S->GaugeBoxColor(), clBlack);
  EXPECT_EQ(S->DialogBorderStyle(), dbDialog);
  EXPECT_EQ(S->Stages()->Count(), 0);
  EXPECT_FALSE(S->Aborted());
  EXPECT_EQ(S->StatusForm(), nullptr);
  // The component's own published properties, in declaration order. The loop below expects them to
  // follow the inherited ones in exactly this order.
  const char* names[] = {"Stages",           "CurrentStage", "WaitWhenFinished", "FlatButtons",
                         "GaugeBoxColor",    "FormCaption",  "GaugeVisible",     "Progress",
                         "StatusMessage",    "ConfirmAbort", "AbortButton",      "DialogBorderStyle",
                         "OnStartProcessing"};
  const TPropList& props = TLumoStatus::StaticClass().Properties();
  const size_t inherited = TComponent::StaticClass().Properties().size();
  // The size check rules out any extra or missing property before the names are compared by
  // position.
  ASSERT_EQ(props.size(), inherited + std::size(names));
  for (size_t i = 0; i < std::size(names); ++i) {
    const TPropInfo& p = props[inherited + i];
    EXPECT_EQ(p.Name, names[i]);
    // No property has an ordinal or string default, so every value is written when streamed,
    // whatever it holds.
    EXPECT_FALSE(p.OrdDefault || p.StrDefault) << names[i];
  }
}

TEST_F(Status, CopiesTheStagesItIsGiven) {
  TStringList stages{"Read", "Write"};
  S->SetStages(&stages);
  // Clearing the source list after SetStages leaves the component's list intact, which shows the
  // stages were taken over by value.
  stages.Clear();
  EXPECT_EQ(S->Stages()->ToVector(), (std::vector<String>{"Read", "Write"}));
  // With no stages and no dialog open, stage 7 is accepted and stored as given.
  S->SetCurrentStage(7);
  S->SetProgress(-5);
  EXPECT_EQ(S->CurrentStage(), 7);
  EXPECT_EQ(S->Progress(), -5); // stored without a check; no dialog is open
}

TEST_F(Status, WithoutAJobSaysSoAndShowsNoDialog) {
  size_t forms = Application->Forms().size();
  // Sets Aborted before Execute, so the last check can show this path leaves it as it was.
  S->Abort();
  EXPECT_FALSE(S->Execute());
  ASSERT_EQ(Boxes.size(), 1u);
  EXPECT_EQ(Boxes[0].Text, "No OnStartProcessing event handler is defined.");
  EXPECT_EQ(Boxes[0].Type, mtError);
  EXPECT_EQ(Boxes[0].Buttons, TMsgDlgButtons{mbCancel});
  EXPECT_EQ(Boxes[0].HelpContext, 0);
  // The unchanged form count shows no dialog form was created for the missing handler.
  EXPECT_EQ(Application->Forms().size(), forms);
  EXPECT_TRUE(S->Aborted()); // untouched
}

// ---------------------------------------------------------------------------------------------------------
// The dialog as Execute sets it up

TEST_F(Status, LoadsTheDesignedLayout) {
  // Built directly, without the component, so only the designed values are seen. Status stays null
  // until Execute links the form to a component.
  TLumoStatusForm form(nullptr);
  EXPECT_EQ(form.Name(), "LumoStatusForm");
  EXPECT_EQ(form.Caption(), "LumoStatusForm");
  EXPECT_EQ(form.ClientWidth(), 389);
  EXPECT_EQ(form.ClientHeight(), 253);
  EXPECT_EQ(form.BorderStyle(), bsDialog);
  EXPECT_TRUE(form.BorderIcons().Empty());
  EXPECT_EQ(form.Position(), poScreenCenter);
  EXPECT_EQ(form.Font()->Height(), -11);
  EXPECT_EQ(form.bvlEdge->Align(), alClient);
  EXPECT_EQ(form.pnlLower->BoundsRect(), Bounds(4, 156, 381, 97));
  EXPECT_EQ(form.pnlLower->BevelOuter(), bvNone);
  EXPECT_EQ(form.lblCurrentProcess->BoundsRect(), Bounds(8, 0, 369, 13));
  EXPECT_EQ(form.lblCurrentProcess->Alignment(), taCenter);
  EXPECT_FALSE(form.lblCurrentProcess->AutoSize());
  EXPECT_EQ(form.Gauge1->BoundsRect(), Bounds(42, 20, 303, 24));
  EXPECT_EQ(form.Gauge1->BoxCount(), 25);
  EXPECT_EQ(form.Gauge1->BoxWidth(), 12);
  EXPECT_EQ(form.Gauge1->Parent(), form.pnlLower);
  // Both buttons share one rectangle, so which of them is visible decides which one the user sees.
  for (TSpeedButton* b : {form.spdOk, form.spdAbort}) {
    EXPECT_EQ(b->BoundsRect(), Bounds(147, 52, 89, 41));
    EXPECT_EQ(b->Font()->Name(), "Arial");
    EXPECT_EQ(b->Font()->Height(), -11);
    EXPECT_TRUE(b->Font()->Style().Contains(fsBold));
    // A 58-pixel glyph with NumGlyphs 2 holds two 29-pixel images side by side; the glyph test
    // below splits at x = 29 for the same reason.
    EXPECT_EQ(b->Glyph()->Width(), 58);
    EXPECT_EQ(b->Glyph()->Height(), 34);
    EXPECT_EQ(b->NumGlyphs(), 2);
  }
  EXPECT_EQ(form.spdOk->Caption(), "Ok");
  EXPECT_EQ(form.spdAbort->Caption(), "Abort");
  EXPECT_EQ(form.LumoLabelList->BoundsRect(), Bounds(4, 4, 381, 145));
  EXPECT_EQ(form.LumoLabelList->SelectedStyles(), (TSelectedStyles{ssChangeColor, ssMakeBold}));
  EXPECT_EQ(form.LumoLabelList->SelectedTextColor(), clWhite);
  EXPECT_EQ(form.LumoLabelList->SelectedColor(), clNavy);
  EXPECT_EQ(form.LumoLabelList->SelectedBoxColor(), clBlack);
  // The timer is off as designed; FormActivate turns it on, as the abort-question test checks.
  EXPECT_EQ(form.tmrModal->Interval(), 250);
  EXPECT_FALSE(form.tmrModal->Enabled());
  EXPECT_EQ(form.Status, nullptr);
}

TEST_F(Status, WithoutStagesShowsTheCompactDialogAndClosesByItself) {
  // With WaitWhenFinished off, Execute returns once the job returns, without anyone clicking Ok.
  S->SetWaitWhenFinished(false);
  S->SetGaugeBoxColor(clRed);
  bool checked = false;
  EXPECT_TRUE(Run([&](TLumoStatusForm* f) {
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->Visible());
    EXPECT_EQ(f->Caption(), "Processing");
    // Without stages the list is hidden, and the client height drops from the designed 253 to 103.
    EXPECT_EQ(f->ClientHeight(), 103);
    EXPECT_EQ(f->ClientWidth(), 389);
    EXPECT_FALSE(f->LumoLabelList->Visible());
    EXPECT_EQ(f->pnlLower->Top(), 10);
    EXPECT_EQ(f->lblCurrentProcess->Caption(), "Please wait...");
    EXPECT_FALSE(f->spdOk->Visible());
    EXPECT_FALSE(f->spdAbort->Visible());
    EXPECT_FALSE(f->spdOk->Flat());
    // The gauge is hidden because GaugeVisible defaults to false, yet its box colour is already
    // applied.
    EXPECT_FALSE(f->Gauge1->Visible());
    EXPECT_EQ(f->Gauge1->BoxColor(), clRed);
    EXPECT_EQ(f->BorderStyle(), bsDialog);
    EXPECT_FALSE(f->bvlEdge->Visible());
    // While the job runs, the form points back to the component that opened it.
    EXPECT_EQ(f->Status, S.get());
    checked = true;
  }));
  EXPECT_TRUE(checked);
  EXPECT_EQ(Runs, 1);
  EXPECT_FALSE(S->Aborted());
  // After Execute the component holds no form, so the dialog lives for one Execute only.
  EXPECT_EQ(S->StatusForm(), nullptr);
}

TEST_F(Status, WithStagesShowsTheListWithNoneMarked) {
  TStringList stages{"Reading", "Checking", "Writing"};
  S->SetStages(&stages);
  S->SetCurrentStage(2); // not applied when the dialog opens
  S->SetWaitWhenFinished(false);
  EXPECT_TRUE(Run([&](TLumoStatusForm* f) {
    // With three stages the list stays and the lower panel keeps its designed top of 156.
    EXPECT_EQ(f->ClientHeight(), 256);
    EXPECT_TRUE(f->LumoLabelList->Visible());
    EXPECT_EQ(f->pnlLower->Top(), 156);
    ASSERT_EQ(f->LumoLabelList->Labels().size(), 3u);
    for (int i = 0; i < 3; ++i) {
      // Labels sit 21 pixels apart from top 10, so the third one is at 10 + 21 * 2 = 52.
      EXPECT_EQ(f->LumoLabelList->Labels()[i]->Top(), 10 + 21 * i);
      EXPECT_EQ(f->LumoLabelList->Labels()[i]->Left(), 60);
    }
    // SelectedItem counts stages from 1, so 0 means no stage is marked.
    EXPECT_EQ(f->LumoLabelList->SelectedItem(), 0);
    EXPECT_EQ(MarkedStages(f), std::vector<int>{});
  }));
}

TEST_F(Status, FramelessDialogDrawsItsEdgeWithTheBevelAndFlatButtons) {
  S->SetDialogBorderStyle(dbNone);
  S->SetFlatButtons(true);
  S->SetAbortButton(true);
  S->SetWaitWhenFinished(false);
  EXPECT_TRUE(Run([&](TLumoStatusForm* f) {
    EXPECT_EQ(f->BorderStyle(), bsNone);
    EXPECT_TRUE(f->bvlEdge->Visible());
    // With bsNone the window draws no frame, so the bevel covering the whole client area draws the
    // edge instead.
    EXPECT_EQ(f->bvlEdge->BoundsRect(), f->ClientRect());
    EXPECT_EQ(f->ClientWidth(), 389);
    EXPECT_TRUE(f->spdOk->Flat());
    EXPECT_TRUE(f->spdAbort->Flat());
    EXPECT_TRUE(f->spdAbort->Visible());
  }));
}

// ---------------------------------------------------------------------------------------------------------
// The job's reports

TEST_F(Status, TheJobsReportsReachTheOpenDialog) {
  TStringList stages{"Reading", "Checking", "Writing"};
  S->SetStages(&stages);
  S->SetWaitWhenFinished(false);
  EXPECT_TRUE(Run([&](TLumoStatusForm* f) {
    // Reports made while the dialog is open show on it at once; there is no waiting for the job to
    // return.
    S->SetGaugeVisible(true);
    EXPECT_TRUE(f->Gauge1->Visible());
    S->SetProgress(40);
    EXPECT_EQ(f->Gauge1->Progress(), 40);
    // Moving to a stage resets progress to 0, in the gauge and in the component alike.
    S->SetCurrentStage(2);
    EXPECT_EQ(MarkedStages(f), std::vector<int>{2});
    TLabel* second = f->LumoLabelList->Labels()[1];
    EXPECT_EQ(second->Font()->Color(), clWhite);
    EXPECT_EQ(second->Color(), clNavy);
    EXPECT_EQ(f->Gauge1->Progress(), 0);
    EXPECT_EQ(S->Progress(), 0);
    S->SetProgress(70);
    S->SetProgress(150); // beyond the gauge's range: the gauge stays, the component keeps it
    EXPECT_EQ(f->Gauge1->Progress(), 70);
    EXPECT_EQ(S->Progress(), 150);
    // Stage 5 of 3 marks the last stage (SelectedItem 3) in the list, while the component keeps 5.
    S->SetCurrentStage(5);
    EXPECT_EQ(MarkedStages(f), std::vector<int>{3});
    EXPECT_EQ(S->CurrentStage(), 5);
    EXPECT_EQ(f->LumoLabelList->SelectedItem(), 3);
    S->SetStatusMessage("Writing the index");
    EXPECT_EQ(f->lblCurrentProcess->Caption(), "Writing the index");
    S->SetFormCaption("Indexing");
    EXPECT_EQ(f->Caption(), "Indexing");
    TStringList other{"One"};
    S->SetStages(&other); // the open dialog keeps its list
    EXPECT_EQ(f->LumoLabelList->Items()->Count(), 3);
    Application->ProcessMessages();
  }));
  // The next dialog starts from what the job left, with no stage marked.
  S->SetStages(&stages);
  // Progress set between runs appears in the next dialog's gauge. The caption and message the job
  // set also carry over.
  S->SetProgress(30);
  EXPECT_TRUE(Run([&](TLumoStatusForm* f) {
    EXPECT_EQ(f->Caption(), "Indexing");
    EXPECT_EQ(f->lblCurrentProcess->Caption(), "Writing the index");
    EXPECT_TRUE(f->Gauge1->Visible());
    EXPECT_EQ(f->Gauge1->Progress(), 30);
    EXPECT_EQ(MarkedStages(f), std::vector<int>{});
  }));
}

// ---------------------------------------------------------------------------------------------------------
// Ending

TEST_F(Status, WaitsForOkWhenAskedTo) {
  bool okShown = false, abortHidden = false;
  // The timer only ticks while Execute's modal loop serves timers, so the click comes from inside
  // that loop.
  TTimer clicker(nullptr);
  clicker.SetInterval(20);
  clicker.SetOnTimer([&](TObject*) {
    TLumoStatusForm* f = S->StatusForm();
    // Clicks only after the job has run and Ok is shown, that is, once the job has finished and
    // the dialog is waiting.
    if (!f || Runs == 0 || !f->spdOk->Visible()) return;
    okShown = true;
    // Records whether Ok has taken Abort's place by the time it is shown.
    abortHidden = !f->spdAbort->Visible();
    f->spdOk->Click();
  });
  S->SetAbortButton(true);
  // While the job runs, Ok is still hidden; Execute returns true once Ok is clicked.
  EXPECT_TRUE(Run([&](TLumoStatusForm* f) { EXPECT_FALSE(f->spdOk->Visible()); }));
  EXPECT_TRUE(okShown);
  EXPECT_TRUE(abortHidden);
  EXPECT_FALSE(S->Aborted());
  EXPECT_EQ(Runs, 1);
}

TEST_F(Status, AbortWithoutConfirmationStopsTheJob) {
  S->SetAbortButton(true);
  int stepsAfterClick = 0;
  EXPECT_FALSE(Run([&](TLumoStatusForm* f) {
    // The job polls Aborted between its steps, up to 100 of them.
    for (int step = 0; step < 100 && !S->Aborted(); ++step) {
      if (step == 3) {
        f->spdAbort->Click();
        EXPECT_TRUE(S->Aborted()); // at once, without a question
        EXPECT_TRUE(f->Visible()); // the dialog waits for the job
      }
      // After the click at step 3, the increment goes to 4 and the loop condition sees Aborted, so
      // no step after 3 runs and stepsAfterClick stays 0.
      Application->ProcessMessages();
      if (step > 3) ++stepsAfterClick;
    }
  }));
  // With ConfirmAbort off, no message box was asked for.
  EXPECT_TRUE(Boxes.empty());
  EXPECT_TRUE(S->Aborted());
  EXPECT_EQ(stepsAfterClick, 0);
}

TEST_F(Status, ConfirmedAbortAsksFirst) {
  struct TCase {
    int Answer;
    bool Completed;
  } cases[] = {{mrNo, true}, {mrYes, false}};
  S->SetAbortButton(true);
  S->SetConfirmAbort(true);
  S->SetWaitWhenFinished(false);
  for (TCase c : cases) {
    // Box, answer queue and run count are reset per case; Aborted is not, which is why the
    // completing case comes first.
    Boxes.clear();
    // The single queued answer is taken by the single confirmation box.
    Answers = {c.Answer};
    Runs = 0;
    int steps = 0;
    EXPECT_EQ(Run([&](TLumoStatusForm* f) {
                for (; steps < 10 && !S->Aborted(); ++steps) {
                  // With Yes, Aborted is set during the click. ProcessMessages runs, steps goes to
                  // 3 and the loop ends, so steps == 3. With No, the loop runs all 10 steps.
                  if (steps == 2) f->spdAbort->Click();
                  Application->ProcessMessages();
                }
              }),
              c.Completed);
    ASSERT_EQ(Boxes.size(), 1u);
    EXPECT_EQ(Boxes[0].Text, "Are you sure you want to abort process?");
    EXPECT_EQ(Boxes[0].Type, mtConfirmation);
    EXPECT_EQ(Boxes[0].Buttons, (TMsgDlgButtons{mbYes, mbNo}));
    EXPECT_EQ(Boxes[0].HelpContext, 0);
    EXPECT_EQ(steps, c.Completed ? 10 : 3);
    EXPECT_EQ(S->Aborted(), !c.Completed);
    EXPECT_EQ(Runs, 1);
  }
}

// Abort clicked before the dialog's timer has started the job, with ConfirmAbort on. The timer may tick
// while the question is up (its loop serves timers): the job must not start under the question. It starts
// on the next tick once the answer was No, never once the answer ended the dialog (the timer may tick
// again; the dialog has its result then). The test plays the timer's ticks itself.
TEST_F(Status, TheJobNeverStartsUnderTheAbortQuestion) {
  struct TCase {
    int Answer;
    bool TickUnderQuestion;
    int Runs;
    TModalResult Result;
  } cases[] = {// Aborted stays set once a case aborted: the completing cases come first.
               {mrNo, true, 1, mrOk},
               {mrNo, false, 1, mrOk},
               {mrYes, true, 0, mrAbort},
               {mrCancel, true, 0, mrAbort},
               {mrYes, false, 0, mrAbort}};
  S->SetAbortButton(true);
  S->SetConfirmAbort(true);
  S->SetWaitWhenFinished(false);
  // The job only counts its starts; this test is about when it starts, not what it does.
  S->OnStartProcessing = [this] { ++Runs; };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "answer " << c.Answer << (c.TickUnderQuestion ? ", tick" : ""));
    // The form is linked to the component by hand. The test then calls the activation, timer and
    // click handlers itself, in place of a modal loop.
    TLumoStatusForm form(nullptr);
    form.Status = S.get();
    Runs = 0;
    // Activation turns the timer on without starting the job.
    form.FormActivate(&form);
    ASSERT_TRUE(form.tmrModal->Enabled());
    int runsUnderQuestion = -1;
    // Replaces the fixture's hook for this case. It can play a timer tick while the question is
    // up, and it records how many runs had happened by then.
    SetMessageDlgHook([&](const TMessageDlgRequest&) {
      if (c.TickUnderQuestion) form.tmrModalTimer(form.tmrModal);
      runsUnderQuestion = Runs;
      return c.Answer;
    });
    form.spdAbortClick(&form);
    SetMessageDlgHook(nullptr);
    // A value of 0 shows that a tick during the question started nothing.
    EXPECT_EQ(runsUnderQuestion, 0);
    EXPECT_TRUE(form.tmrModal->Enabled()) << "the start waits for the next tick";
    form.FormActivate(&form);          // active again after the box: nothing new
    form.tmrModalTimer(form.tmrModal); // the next tick
    EXPECT_EQ(Runs, c.Runs);
    // Answering No completes with mrOk. Yes, and Cancel as well, end the dialog with mrAbort, and
    // the job never runs.
    EXPECT_EQ(form.ModalResult(), c.Result);
    // In every case the timer is off afterwards, so no later tick can start the job.
    EXPECT_FALSE(form.tmrModal->Enabled());
  }
}

TEST_F(Status, AClickWhileTheJobPumpsMessagesReachesIt) {
  S->SetAbortButton(true);
  TTimer clicker(nullptr);
  clicker.SetInterval(10);
  clicker.SetOnTimer([&](TObject*) {
    // Clicks only once the job has started, so the click arrives while PumpUntil is serving
    // messages inside the job.
    if (S->StatusForm() && Runs > 0) S->StatusForm()->spdAbort->Click();
  });
  EXPECT_FALSE(Run([&](TLumoStatusForm*) { PumpUntil([&] { return S->Aborted(); }); }));
  EXPECT_TRUE(S->Aborted());
}

TEST_F(Status, AJobThatAbortsItselfClosesWithoutWaitingForOk) {
  EXPECT_TRUE(S->WaitWhenFinished());
  // Execute returns false even with WaitWhenFinished on, and nothing has to click Ok.
  EXPECT_FALSE(Run([&](TLumoStatusForm*) { S->Abort(); }));
  EXPECT_TRUE(S->Aborted());
  // Aborted is cleared when the next dialog is shown.
  S->SetWaitWhenFinished(false);
  // Inside the second job Aborted is already false, so it is cleared before the job starts.
  EXPECT_TRUE(Run([&](TLumoStatusForm*) { EXPECT_FALSE(S->Aborted()); }));
  EXPECT_FALSE(S->Aborted());
}

TEST_F(Status, AFailingJobClosesTheDialogAndReportsTheError) {
  size_t forms = Application->Forms().size();
  // The job's exception does not leave Execute. Execute returns false, sets Aborted and destroys
  // the dialog.
  EXPECT_FALSE(Run([&](TLumoStatusForm*) { throw Exception("The disk is full"); }));
  EXPECT_TRUE(S->Aborted());
  EXPECT_EQ(S->StatusForm(), nullptr);
  EXPECT_EQ(Application->Forms().size(), forms);
  // The exception reaches the application's handler and is recorded by its message.
  EXPECT_EQ(Application->HandledExceptions, std::vector<String>{"The disk is full"});
  EXPECT_EQ(Runs, 1);
  // Cleared so the fixture's TearDown check passes.
  Application->HandledExceptions.clear();
}

// ---------------------------------------------------------------------------------------------------------
// Glyphs

TEST(StatusGlyphs, AreTwoImagesOnATransparentKey) {
  // Both glyph factories are checked against the same rules.
  for (auto make : {&LumoGlyphs::CreateTickGlyph, &LumoGlyphs::CreateCrossGlyph}) {
    std::unique_ptr<TBitmap> glyph = make();
    ASSERT_EQ(glyph->Width(), 58);
    ASSERT_EQ(glyph->Height(), 34);
    TCanvas* c = glyph->Canvas();
    // The bottom-left pixel carries the transparent key colour; pixels of that colour are skipped
    // below.
    EXPECT_EQ(c->Pixel(0, 33), LumoGlyphs::KeyColor);
    int coloured = 0, shaded = 0, greyOnly = 0, drawnRight = 0;
    const TColor face = ColorToRGB(clBtnFace);
    for (int y = 0; y < 34; ++y)
      for (int x = 0; x < 58; ++x) {
        TColor p = c->Pixel(x, y);
        if (p == LumoGlyphs::KeyColor) continue;
        int r = GetRValue(p), g = GetGValue(p), b = GetBValue(p);
        // A pixel counts as grey when its largest and smallest channels differ by less than 24.
        bool grey = std::max({r, g, b}) - std::min({r, g, b}) < 24;
        // Columns 0 to 28 form the first of the two 29-pixel images, and the rest form the second.
        if (x < 29) {
          coloured += !grey;
          shaded += grey && r < GetRValue(face) && r > 40; // the soft shadow's greys
        } else {
          ++drawnRight;
          greyOnly += grey;
        }
      }
    // These are only lower bounds, so the test checks that each image is drawn, not its exact
    // pixels.
    EXPECT_GT(coloured, 60);
    EXPECT_GT(shaded, 20);
    EXPECT_GT(drawnRight, 60);
    EXPECT_EQ(greyOnly, drawnRight); // the disabled image has no colour
  }
}

TEST(StatusGlyphs, BlendIntoTheButtonFaceOfTheMoment) {
  TBytes usual = LumoGlyphs::CreateTickGlyph()->SaveToBytes();
  // Two builds under the same colours give the same bytes, so the glyph is deterministic.
  EXPECT_EQ(LumoGlyphs::CreateTickGlyph()->SaveToBytes(), usual);
  SetSystemColor(15, RGB(200, 180, 120)); // the button face
  TBytes tinted = LumoGlyphs::CreateTickGlyph()->SaveToBytes();
  ResetSystemColors();
  EXPECT_NE(tinted, usual);
  // After the reset the bytes match again, so each build reads the current button face and keeps
  // nothing from the tinted build.
  EXPECT_EQ(LumoGlyphs::CreateTickGlyph()->SaveToBytes(), usual);
}

} // namespace
