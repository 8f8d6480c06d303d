// The expert's main window: the engine's aliases in a tree, the chosen alias's tables in a list, and
// Print, which collects the field structures of the selected tables into the structure table and
// shows the structure report over it.
#pragma once

#include "frmTableStructureReport.h"

#include <vcl/ComCtrls.h>
#include <vcl/DBTables.h>
#include <vcl/Db.h>
#include <vcl/ExtCtrls.h>
#include <vcl/Forms.h>
#include <vcl/StdCtrls.h>
#include <vcl/Windows.h>

#include <exception>
#include <vector>

class TTreeView;
class TTreeNode;
class TListView;
class TImageList;

class TfrmFileExpert : public TForm {
  VCL_DECLARE_CLASS(TfrmFileExpert, TForm)
  // Loads the window's design and fills the alias tree; the engine's error while filling it reaches
  // the caller, and then nothing of the window remains.
  explicit TfrmFileExpert(TComponent* owner);

  TPanel* Panel1 = nullptr;
  TPanel* Panel2 = nullptr;
  TBevel* Bevel1 = nullptr;
  TTreeView* tvAliasNames = nullptr;
  TListView* lvTableNames = nullptr;
  TTable* tblTableStructure = nullptr;
  TStringField* tblTableStructureTABLENAME = nullptr;
  TStringField* tblTableStructureFIELDNAME = nullptr;
  TStringField* tblTableStructureFIELDTYPE = nullptr;
  TStringField* tblTableStructureFIELDSIZE = nullptr;
  TBooleanField* tblTableStructureFIELDKEY = nullptr;
  TStatusBar* StatusBar1 = nullptr;
  TPanel* Panel3 = nullptr;
  TButton* Button1 = nullptr;
  TButton* Button2 = nullptr;
  TImageList* ImageList1 = nullptr;

  void FormCreate(TObject* sender);
  void tvAliasNamesChange(TObject* sender, TTreeNode* node);
  void btnPrintClick(TObject* sender);
  void btnCancelClick(TObject* sender);
  void FormClose(TObject* sender, TCloseAction& action);

private:
  void FillAliasTree();
  std::vector<String> SelectedTables() const;
  void ShowReport();
  void ShowProgress(int collected, int total);
  static constexpr DWORD kProgressPaintMs = 100;
  DWORD FLastProgressPaint = 0;
  void TableListChange(TObject* sender, TListItem* item, TItemChange change);
  // The one-line notice in the status bar.
  void ShowNotice(const String& text);
  void ShowTableNotice();

  std::exception_ptr FCreateError;
};

// The module's main window while one exists; cleared when it closes, so the next menu command
// builds a new one.
extern TfrmFileExpert* frmFileExpert;
// The alias whose tables the list shows; Print reads its tables.
extern String CurrentAliasName;
// The report form while Print shows it.
extern TfrmTableStructureReport* frmTableStructureReport;
