/*
 * Binds the report form's design to its members and handlers by name, opens the structure table
 * while the design loads, and sets the key mark for each detail line. FormCreate only stores an
 * error it meets; the constructor rethrows it once InitializeForm returns, so a table that fails
 * to open ends construction.
 */
#include "frmTableStructureReport.h"

#include <utility>

// The strings are the names the design gives these components and handlers, so they change
// together with the design.
VCL_IMPLEMENT_COMPONENT(TfrmTableStructureReport, TForm) {
  P.Field("qrTableStructure", &TfrmTableStructureReport::qrTableStructure);
  P.Field("tblTableStructure", &TfrmTableStructureReport::tblTableStructure);
  P.Field("dsTableStructure", &TfrmTableStructureReport::dsTableStructure);
  P.Field("qrbTitle", &TfrmTableStructureReport::qrbTitle);
  P.Field("qrbTableNameBand", &TfrmTableStructureReport::qrbTableNameBand);
  P.Field("QRGroup1", &TfrmTableStructureReport::QRGroup1);
  P.Field("QRDBText1", &TfrmTableStructureReport::QRDBText1);
  P.Field("QRLabel1", &TfrmTableStructureReport::QRLabel1);
  P.Field("qrbColumnHeader", &TfrmTableStructureReport::qrbColumnHeader);
  P.Field("QRLabel2", &TfrmTableStructureReport::QRLabel2);
  P.Field("QRLabel3", &TfrmTableStructureReport::QRLabel3);
  P.Field("QRLabel4", &TfrmTableStructureReport::QRLabel4);
  P.Field("qrbDetailBand", &TfrmTableStructureReport::qrbDetailBand);
  P.Field("QRDBText2", &TfrmTableStructureReport::QRDBText2);
  P.Field("QRDBText3", &TfrmTableStructureReport::QRDBText3);
  P.Field("QRDBText4", &TfrmTableStructureReport::QRDBText4);
  P.Field("QRLabel5", &TfrmTableStructureReport::QRLabel5);
  P.Field("QRSysData1", &TfrmTableStructureReport::QRSysData1);
  P.Field("qrbPageFooter", &TfrmTableStructureReport::qrbPageFooter);
  P.Field("qrbPageHeader", &TfrmTableStructureReport::qrbPageHeader);
  P.Field("qrlKeyFieldFlag", &TfrmTableStructureReport::qrlKeyFieldFlag);
  P.Field("QRLabel6", &TfrmTableStructureReport::QRLabel6);
  P.Field("tblTableStructureTABLENAME", &TfrmTableStructureReport::tblTableStructureTABLENAME);
  P.Field("tblTableStructureFIELDNAME", &TfrmTableStructureReport::tblTableStructureFIELDNAME);
  P.Field("tblTableStructureFIELDTYPE", &TfrmTableStructureReport::tblTableStructureFIELDTYPE);
  P.Field("tblTableStructureFIELDSIZE", &TfrmTableStructureReport::tblTableStructureFIELDSIZE);
  P.Field("tblTableStructureFIELDKEY", &TfrmTableStructureReport::tblTableStructureFIELDKEY);
  P.Method("FormCreate", &TfrmTableStructureReport::FormCreate);
  P.Method("qrbDetailBandBeforePrint", &TfrmTableStructureReport::qrbDetailBandBeforePrint);
}

// A form's creation handler reports its errors and lets the form be built; this form is useless
// without its table, so the engine's error reaches the caller instead and nothing of the form stays.
TfrmTableStructureReport::TfrmTableStructureReport(TComponent* owner) : TForm(owner) {
  InitializeForm();
  // std::exchange clears the stored error before rethrowing, so the form holds no reference to it
  // while construction unwinds.
  if (FOpenError) std::rethrow_exception(std::exchange(FOpenError, nullptr));
}

void TfrmTableStructureReport::FormCreate(TObject* /*sender*/) {
  try {
    // The table is opened while the design loads, so its rows are ready before the caller previews
    // the report; the file must already be in the working directory.
    tblTableStructure->SetActive(true);
  } catch (...) {
    FOpenError = std::current_exception();
  }
}

// The key mark shows exactly for key fields; a null flag reads as False. Every line prints.
void TfrmTableStructureReport::qrbDetailBandBeforePrint(bool& /*printBand*/) {
  // One label serves every detail line, so its visibility is set again on each line; otherwise a
  // mark shown for a key field would carry over to the next non-key field.
  qrlKeyFieldFlag->SetVisible(tblTableStructureFIELDKEY->AsBoolean());
}
