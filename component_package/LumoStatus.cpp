/*
 * Runs a caller's job inside a modal progress dialog and keeps the dialog in step with the
 * component's properties while it is open. Execute creates TLumoStatusForm, copies the settings
 * across in SetUpDialog and shows it modally. The form's timer, armed on first activation through
 * TLumoJobStart, calls OnStartProcessing once the dialog is on screen. While the job runs, the
 * setters push stage, progress, caption and message straight to the open form. Buttons, keys and
 * close requests set the modal result, and Execute frees the form and reports whether it ended
 * with Ok.
 */
#include "LumoStatus.h"

#include "Lumo.h"
#include "LumoDialogKeys.h"
#include "LumoGlyphs.h"

#include <vcl/Dialogs.h>

// ---------------------------------------------------------------------------------------------------------
// TLumoStatus

VCL_IMPLEMENT_COMPONENT(TLumoStatus, TComponent) {
  // Stages streams as the string list object itself; its lines become the rows of the dialog's
  // label list.
  P.Object("Stages", &TLumoStatus::Stages);
  P.Integer("CurrentStage", &TLumoStatus::CurrentStage, &TLumoStatus::SetCurrentStage);
  P.Boolean("WaitWhenFinished", &TLumoStatus::WaitWhenFinished, &TLumoStatus::SetWaitWhenFinished);
  P.Boolean("FlatButtons", &TLumoStatus::FlatButtons, &TLumoStatus::SetFlatButtons);
  P.Color("GaugeBoxColor", &TLumoStatus::GaugeBoxColor, &TLumoStatus::SetGaugeBoxColor);
  P.Str("FormCaption", &TLumoStatus::FormCaption, &TLumoStatus::SetFormCaption);
  P.Boolean("GaugeVisible", &TLumoStatus::GaugeVisible, &TLumoStatus::SetGaugeVisible);
  P.Integer("Progress", &TLumoStatus::Progress, &TLumoStatus::SetProgress);
  P.Str("StatusMessage", &TLumoStatus::StatusMessage, &TLumoStatus::SetStatusMessage);
  P.Boolean("ConfirmAbort", &TLumoStatus::ConfirmAbort, &TLumoStatus::SetConfirmAbort);
  P.Boolean("AbortButton", &TLumoStatus::AbortButton, &TLumoStatus::SetAbortButton);
  P.Enum("DialogBorderStyle", &TLumoStatus::DialogBorderStyle, &TLumoStatus::SetDialogBorderStyle);
  P.Event("OnStartProcessing", &TLumoStatus::OnStartProcessing);
}

TLumoStatus::TLumoStatus(TComponent* owner)
    : TComponent(owner), FFormCaption("Processing"), FStatusMessage("Please wait..."),
      FStages(std::make_unique<TStringList>()) {}

TLumoStatus::~TLumoStatus() {
  Destroying();
}

bool TLumoStatus::Execute() {
  // Without a handler, no dialog opens: an error box shows and Execute returns false.
  if (!OnStartProcessing) {
    MessageDlg("No OnStartProcessing event handler is defined.", mtError, TMsgDlgButtons{mbCancel}, 0);
    return false;
  }
  // A second Execute from inside the job would otherwise replace the form the running dialog still
  // refers to.
  if (FStatusForm) throw EInvalidOperation("TLumoStatus.Execute: the dialog is already open");
  FStatusForm = new TLumoStatusForm(Application);
  // However the dialog ends, also by an error, it goes before Execute returns.
  struct TFreeForm {
    // This is a reference, so freeing nulls FStatusForm itself, and the setters stop reaching the
    // form once it is gone.
    TLumoStatusForm*& Form;
    ~TFreeForm() { FreeAndNil(Form); }
  } freeForm{FStatusForm};
  SetUpDialog(FStatusForm);
  // Cleared before the dialog shows, so an abort from an earlier run does not carry into this one.
  FAborted = false;
  bool result = FStatusForm->ShowModal() == mrOk;
  // Any modal result other than mrOk counts as aborted.
  FAborted = !result;
  return result;
}

void TLumoStatus::SetUpDialog(TLumoStatusForm* form) const {
  form->SetCaption(FFormCaption);
  form->spdOk->Hide();
  form->spdAbort->SetVisible(FAbortButton);
  form->spdOk->SetFlat(FFlatButtons);
  form->spdAbort->SetFlat(FFlatButtons);
  // The frame changes the outer size around the client area: keep the designed client width.
  int clientWidth = form->ClientWidth();
  // Only dbDialog gives the window a frame; for dbNone the edge bevel draws a border in its place.
  form->SetBorderStyle(FDialogBorderStyle == dbDialog ? bsDialog : bsNone);
  form->bvlEdge->SetVisible(FDialogBorderStyle == dbNone);
  // With no stages, the list is hidden and the lower panel moves up into a shorter dialog.
  if (FStages->Count() == 0) {
    form->LumoLabelList->Hide();
    form->pnlLower->SetTop(TLumoStatusForm::CompactLowerTop);
    form->SetClientSize(clientWidth, TLumoStatusForm::CompactHeight);
  } else {
    form->SetClientSize(clientWidth, TLumoStatusForm::FullHeight);
    form->LumoLabelList->Show();
    form->pnlLower->SetTop(TLumoStatusForm::FullLowerTop);
    // Straight into the list, no rebuild yet; the next call builds the labels with none marked.
    form->LumoLabelList->Items()->Assign(FStages.get());
    form->LumoLabelList->SetSelectedItem(0);
  }
  form->Gauge1->SetVisible(FGaugeVisible);
  form->Gauge1->SetProgress(FProgress);
  form->Gauge1->SetBoxColor(FGaugeBoxColor);
  form->lblCurrentProcess->SetCaption(FStatusMessage);
  // The form calls back through Status for the job, the abort state and the end-of-job choices;
  // the const_cast is there because SetUpDialog is const.
  form->Status = const_cast<TLumoStatus*>(this);
}

void TLumoStatus::SetStages(const TStrings* value) {
  FStages->Assign(value);
}

void TLumoStatus::SetCurrentStage(int value) {
  FCurrentStage = value;
  // A new stage starts its gauge at zero. With the dialog open, the label list rebuilds with that
  // stage marked (1-based, capped at the number of stages).
  SetProgress(0);
  if (FStatusForm) FStatusForm->LumoLabelList->SetSelectedItem(FCurrentStage);
}

void TLumoStatus::SetFormCaption(const String& value) {
  FFormCaption = value;
  if (FStatusForm) FStatusForm->SetCaption(FFormCaption);
}

void TLumoStatus::SetGaugeVisible(bool value) {
  FGaugeVisible = value;
  if (FStatusForm) FStatusForm->Gauge1->SetVisible(FGaugeVisible);
}

void TLumoStatus::SetProgress(int value) {
  FProgress = value;
  // The gauge ignores the value it already has: asking first spares a call on most steps of a job.
  if (FStatusForm && FStatusForm->Gauge1->Progress() != FProgress)
    FStatusForm->Gauge1->SetProgress(FProgress);
}

void TLumoStatus::SetStatusMessage(const String& value) {
  FStatusMessage = value;
  if (FStatusForm) FStatusForm->lblCurrentProcess->SetCaption(FStatusMessage);
}

// ---------------------------------------------------------------------------------------------------------
// TLumoStatusForm

VCL_IMPLEMENT_CLASS_IMPL(TLumoStatusForm, TForm, &TLumoStatusForm::CreateForReader,
                         (RegisterClass(TLumoStatusForm::StaticClass()), true)) {
  P.Field("bvlEdge", &TLumoStatusForm::bvlEdge);
  P.Field("pnlLower", &TLumoStatusForm::pnlLower);
  P.Field("lblCurrentProcess", &TLumoStatusForm::lblCurrentProcess);
  P.Field("Gauge1", &TLumoStatusForm::Gauge1);
  P.Field("spdOk", &TLumoStatusForm::spdOk);
  P.Field("spdAbort", &TLumoStatusForm::spdAbort);
  P.Field("LumoLabelList", &TLumoStatusForm::LumoLabelList);
  P.Field("tmrModal", &TLumoStatusForm::tmrModal);
  P.Method("FormCreate", &TLumoStatusForm::FormCreate);
  P.Method("FormActivate", &TLumoStatusForm::FormActivate);
  P.Method("tmrModalTimer", &TLumoStatusForm::tmrModalTimer);
  P.Method("spdOkClick", &TLumoStatusForm::spdOkClick);
  P.Method("spdAbortClick", &TLumoStatusForm::spdAbortClick);
}

TLumoStatusForm::TLumoStatusForm(TComponent* owner) : TForm(owner) {
  InitializeForm("LumoStatus.form");
}

// The bare constructor skips InitializeForm, so a form created for the reader is not loaded a
// second time.
TLumoStatusForm::TLumoStatusForm(TComponent* owner, TBare) : TForm(owner) {}

TLumoStatusForm::~TLumoStatusForm() {
  Destroying();
}

TComponent* TLumoStatusForm::CreateForReader(TComponent* owner) {
  return new TLumoStatusForm(owner, TBare{});
}

void TLumoStatusForm::Loaded() {
  TForm::Loaded();
  // Runs after loading, when spdOk and spdAbort have been read from the form file.
  LumoGlyphs::SetOkAndAbortGlyphs(spdOk, spdAbort);
}

void TLumoStatusForm::KeyDown(int& key, TShiftState shift) {
  TForm::KeyDown(key, shift);
  // Setting key to 0 marks a key that a button handled, so it goes no further.
  if (key != 0 && LumoDialogKeys::Press(key, spdOk, spdAbort)) key = 0;
}

void TLumoStatusForm::CloseRequested() {
  // Disabled under a message box of its own: the box is answered first.
  if (!Enabled()) return;
  LumoDialogKeys::CloseRequest(spdOk, spdAbort);
}

void TLumoStatusForm::FormCreate(TObject*) {
  // Status stays null until SetUpDialog links the component; a form opened any other way runs no
  // job.
  Status = nullptr;
}

void TLumoStatusForm::FormActivate(TObject*) {
  FStart.Activated(tmrModal);
}

void TLumoStatusForm::tmrModalTimer(TObject*) {
  // Returns early for a tick under a confirmation box or after the dialog already has its result.
  if (!FStart.Ticked(this, tmrModal)) return;
  if (!Status) {
    // Nobody's job to run: the dialog can only wait to be closed.
    spdOk->Show();
    spdAbort->Hide();
    return;
  }
  RunJob();
  // There are three endings. An aborted or failed job closes with Abort. With WaitWhenFinished,
  // Abort is swapped for Ok and closing is left to the user. Otherwise the dialog closes with Ok.
  if (Status->Aborted())
    SetModalResult(mrAbort);
  else if (Status->WaitWhenFinished()) {
    spdOk->Show();
    spdAbort->Hide();
  } else
    SetModalResult(mrOk);
}

// A job that fails has not completed: the dialog closes with Abort, so Execute reports False, and
// the error goes to the application's error report like any other handler's.
void TLumoStatusForm::RunJob() {
  try {
    Status->OnStartProcessing();
  } catch (const std::exception& e) {
    Status->Abort();
    SetModalResult(mrAbort);
    Application->HandleException(e);
  } catch (...) {
    Status->Abort();
    SetModalResult(mrAbort);
    Application->HandleException(Exception("The job raised an error that is not an exception object"));
  }
}

void TLumoStatusForm::spdOkClick(TObject*) {
  SetModalResult(mrOk);
}

void TLumoStatusForm::spdAbortClick(TObject*) {
  // The question runs through FStart.Ask so the job cannot start under the box. Only an answer of
  // No keeps the dialog going; any other answer aborts.
  if (Status && Status->ConfirmAbort() && FStart.Ask(tmrModal, [] {
        return MessageDlg("Are you sure you want to abort process?", mtConfirmation,
                          TMsgDlgButtons{mbYes, mbNo}, 0);
      }) == mrNo)
    return;
  // With no Status linked, only the modal result is set.
  if (Status) Status->Abort();
  // The job is still running: the dialog stays until it returns and the timer handler closes it.
  SetModalResult(mrAbort);
}

namespace LumoStatus {
void Register() {
  // Registers TLumoStatus on the package's palette page.
  RegisterComponents(Lumo::PaletteName, {&TLumoStatus::StaticClass()});
}
} // namespace LumoStatus
