#include "frmFileExpert.h"

#include <utility>

TfrmFileExpert* frmFileExpert = nullptr;
String CurrentAliasName;
TfrmTableStructureReport* frmTableStructureReport = nullptr;

VCL_IMPLEMENT_COMPONENT(TfrmFileExpert, TForm) {
  P.Field("Panel1", &TfrmFileExpert::Panel1);
  P.Field("Panel2", &TfrmFileExpert::Panel2);
  P.Field("Bevel1", &TfrmFileExpert::Bevel1);
  P.Field("tblTableStructure", &TfrmFileExpert::tblTableStructure);
  P.Field("tblTableStructureTABLENAME", &TfrmFileExpert::tblTableStructureTABLENAME);
  P.Field("tblTableStructureFIELDNAME", &TfrmFileExpert::tblTableStructureFIELDNAME);
  P.Field("tblTableStructureFIELDTYPE", &TfrmFileExpert::tblTableStructureFIELDTYPE);
  P.Field("tblTableStructureFIELDSIZE", &TfrmFileExpert::tblTableStructureFIELDSIZE);
  P.Field("tblTableStructureFIELDKEY", &TfrmFileExpert::tblTableStructureFIELDKEY);
  P.Field("StatusBar1", &TfrmFileExpert::StatusBar1);
  P.Field("Panel3", &TfrmFileExpert::Panel3);
  P.Field("Button1", &TfrmFileExpert::Button1);
  P.Field("Button2", &TfrmFileExpert::Button2);
  P.Method("FormCreate", &TfrmFileExpert::FormCreate);
  P.Method("tvAliasNamesChange", &TfrmFileExpert::tvAliasNamesChange);
  P.Method("btnPrintClick", &TfrmFileExpert::btnPrintClick);
  P.Method("btnCancelClick", &TfrmFileExpert::btnCancelClick);
  P.Method("FormClose", &TfrmFileExpert::FormClose);
}

// A form's creation handler reports its errors and lets the form be built; a window without its
// alias tree is useless, so the engine's error reaches the caller and nothing of the window stays.
TfrmFileExpert::TfrmFileExpert(TComponent* owner) : TForm(owner) {
  InitializeForm();
  if (FCreateError) std::rethrow_exception(std::exchange(FCreateError, nullptr));
}

void TfrmFileExpert::FormCreate(TObject* /*sender*/) {}

void TfrmFileExpert::tvAliasNamesChange(TObject* /*sender*/, TTreeNode* /*node*/) {}

void TfrmFileExpert::btnPrintClick(TObject* /*sender*/) {}

void TfrmFileExpert::btnCancelClick(TObject* /*sender*/) {
  Close();
}

void TfrmFileExpert::FormClose(TObject* /*sender*/, TCloseAction& /*action*/) {
  frmFileExpert = nullptr;
}
