// TLumoStatus: runs a caller's long job under a modal progress dialog (TLumoStatusForm) with an
// optional list of stages, a status line, an optional gauge and Abort and Ok buttons. The job
// reports through the component's properties; it runs on the GUI thread and pumps messages now and
// then so that repaints and a click on Abort reach it.
#pragma once

#include "LumoGauge.h"
#include "LumoJobStart.h"
#include "LumoLabelList.h"

#include <vcl/Buttons.h>
#include <vcl/ExtCtrls.h>
#include <vcl/Forms.h>
#include <vcl/StdCtrls.h>

#include <memory>

#include "Lumo.h"

LUMO_INTERFACE_BEGIN

enum TDialogBorder { dbDialog, dbNone };
VCL_ENUM_NAMES(TDialogBorder, "dbDialog", "dbNone")

// The job: a routine bound to an object, without parameters.
using TStartProcessingProcedure = TEvent<>;

class TLumoStatusForm;

class TLumoStatus : public TComponent {
  VCL_DECLARE_CLASS(TLumoStatus, TComponent)
  explicit TLumoStatus(TComponent* owner);
  ~TLumoStatus() override;

  // Builds the dialog from the settings, shows it and starts the job 250 ms later; returns once the
  // dialog has closed: true when the job completed, false when it was aborted, failed or had no
  // handler (then a message box says so and no dialog is shown).
  bool Execute();
  // Sets Aborted and nothing else: the job calls it to stop itself, the dialog's Abort button too.
  void Abort() { FAborted = true; }
  bool Aborted() const { return FAborted; }
  // The open dialog, nullptr when none is open.
  TLumoStatusForm* StatusForm() const { return FStatusForm; }

  // Read when the job returns: keep the dialog open with an Ok button.
  bool WaitWhenFinished() const { return FWaitWhenFinished; }
  void SetWaitWhenFinished(bool value) { FWaitWhenFinished = value; }
  const String& FormCaption() const { return FFormCaption; }
  void SetFormCaption(const String& value);
  bool GaugeVisible() const { return FGaugeVisible; }
  void SetGaugeVisible(bool value);
  // Stored whatever it is; the dialog's gauge takes only values in 0..100.
  int Progress() const { return FProgress; }
  void SetProgress(int value);
  const String& StatusMessage() const { return FStatusMessage; }
  void SetStatusMessage(const String& value);
  // The stage names; an open dialog keeps the list it was given.
  TStrings* Stages() const { return FStages.get(); }
  void SetStages(const TStrings* value);
  // 1-based stage being worked on, 0 for none; setting it also puts Progress back to 0.
  int CurrentStage() const { return FCurrentStage; }
  void SetCurrentStage(int value);
  // Read when Abort is clicked: ask first.
  bool ConfirmAbort() const { return FConfirmAbort; }
  void SetConfirmAbort(bool value) { FConfirmAbort = value; }
  // The next four are read once, when Execute sets the dialog up.
  bool AbortButton() const { return FAbortButton; }
  void SetAbortButton(bool value) { FAbortButton = value; }
  bool FlatButtons() const { return FFlatButtons; }
  void SetFlatButtons(bool value) { FFlatButtons = value; }
  TColor GaugeBoxColor() const { return FGaugeBoxColor; }
  void SetGaugeBoxColor(TColor value) { FGaugeBoxColor = value; }
  TDialogBorder DialogBorderStyle() const { return FDialogBorderStyle; }
  void SetDialogBorderStyle(TDialogBorder value) { FDialogBorderStyle = value; }

  TStartProcessingProcedure OnStartProcessing;

private:
  void SetUpDialog(TLumoStatusForm* form) const;
  bool FWaitWhenFinished = true;
  String FFormCaption;
  bool FGaugeVisible = false;
  int FProgress = 0;
  String FStatusMessage;
  std::unique_ptr<TStringList> FStages;
  int FCurrentStage = 0;
  bool FConfirmAbort = false;
  bool FAbortButton = false;
  bool FFlatButtons = false;
  TColor FGaugeBoxColor = clBlack;
  TDialogBorder FDialogBorderStyle = dbDialog;
  TLumoStatusForm* FStatusForm = nullptr;
  bool FAborted = false;
};

// The dialog. Its layout is the compiled-in LumoStatus.form; the button glyphs are drawn in code.
class TLumoStatusForm : public TForm {
  VCL_DECLARE_CLASS(TLumoStatusForm, TForm)
  // Client height with and without the stage list.
  static constexpr int FullHeight = 256;
  static constexpr int CompactHeight = 103;
  static constexpr int FullLowerTop = 156;
  static constexpr int CompactLowerTop = 10;

  explicit TLumoStatusForm(TComponent* owner);
  ~TLumoStatusForm() override;

  TBevel* bvlEdge = nullptr;
  TPanel* pnlLower = nullptr;
  TLabel* lblCurrentProcess = nullptr;
  TLumoGauge* Gauge1 = nullptr;
  TSpeedButton* spdOk = nullptr;
  TSpeedButton* spdAbort = nullptr;
  TLumoLabelList* LumoLabelList = nullptr;
  TTimer* tmrModal = nullptr;
  // The component that shows this dialog (not owned).
  TLumoStatus* Status = nullptr;

  void FormCreate(TObject* sender);
  void FormActivate(TObject* sender);
  void tmrModalTimer(TObject* sender);
  void spdOkClick(TObject* sender);
  void spdAbortClick(TObject* sender);

  // Return, Escape and the close request click Ok and Abort, which never take the focus.
  void KeyDown(int& key, TShiftState shift) override;
  void CloseRequested() override;

protected:
  // The glyphs are put in place once the layout is read, whoever reads it.
  void Loaded() override;

private:
  struct TBare {};
  // A form without its stored layout, for the form reader: a form file describes it completely.
  TLumoStatusForm(TComponent* owner, TBare);
  static TComponent* CreateForReader(TComponent* owner);
  void RunJob();
  TLumoJobStart FStart;
};

namespace LumoStatus {
void Register();
} // namespace LumoStatus

LUMO_INTERFACE_END
