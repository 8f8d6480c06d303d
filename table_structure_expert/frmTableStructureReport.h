// The printed structure report: a report design over the structure table, one heading per table and
// one line per field with its type, size and a key mark. The form itself is never shown.
#pragma once

#include <vcl/DBTables.h>
#include <vcl/Db.h>
#include <vcl/Forms.h>
#include <vcl/QuickRpt.h>

#include <exception>

class TfrmTableStructureReport : public TForm {
  VCL_DECLARE_CLASS(TfrmTableStructureReport, TForm)
  // Loads the design and opens the structure table in the working directory; the engine's error
  // when the table cannot be opened, and then nothing of the form remains.
  explicit TfrmTableStructureReport(TComponent* owner);

  TQuickReport* qrTableStructure = nullptr;
  TTable* tblTableStructure = nullptr;
  TDataSource* dsTableStructure = nullptr;
  TQRBand* qrbTitle = nullptr;
  TQRBand* qrbTableNameBand = nullptr;
  TQRGroup* QRGroup1 = nullptr;
  TQRDBText* QRDBText1 = nullptr;
  TQRLabel* QRLabel1 = nullptr;
  TQRBand* qrbColumnHeader = nullptr;
  TQRLabel* QRLabel2 = nullptr;
  TQRLabel* QRLabel3 = nullptr;
  TQRLabel* QRLabel4 = nullptr;
  TQRBand* qrbDetailBand = nullptr;
  TQRDBText* QRDBText2 = nullptr;
  TQRDBText* QRDBText3 = nullptr;
  TQRDBText* QRDBText4 = nullptr;
  TQRLabel* QRLabel5 = nullptr;
  TQRSysData* QRSysData1 = nullptr;
  TQRBand* qrbPageFooter = nullptr;
  TQRBand* qrbPageHeader = nullptr;
  TQRLabel* qrlKeyFieldFlag = nullptr;
  TQRLabel* QRLabel6 = nullptr;
  TStringField* tblTableStructureTABLENAME = nullptr;
  TStringField* tblTableStructureFIELDNAME = nullptr;
  TStringField* tblTableStructureFIELDTYPE = nullptr;
  TStringField* tblTableStructureFIELDSIZE = nullptr;
  TBooleanField* tblTableStructureFIELDKEY = nullptr;

  void FormCreate(TObject* sender);
  void qrbDetailBandBeforePrint(bool& printBand);

private:
  std::exception_ptr FOpenError;
};
