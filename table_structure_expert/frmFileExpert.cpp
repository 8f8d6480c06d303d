#include "frmFileExpert.h"

#include "StructureTable.h"

#include <vcl/Dialogs.h>

#include <memory>
#include <utility>
#include <vector>

TfrmFileExpert* frmFileExpert = nullptr;
String CurrentAliasName;
TfrmTableStructureReport* frmTableStructureReport = nullptr;

VCL_IMPLEMENT_COMPONENT(TfrmFileExpert, TForm) {
  P.Field("Panel1", &TfrmFileExpert::Panel1);
  P.Field("Panel2", &TfrmFileExpert::Panel2);
  P.Field("Bevel1", &TfrmFileExpert::Bevel1);
  P.Field("tvAliasNames", &TfrmFileExpert::tvAliasNames);
  P.Field("lvTableNames", &TfrmFileExpert::lvTableNames);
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
  P.Field("ImageList1", &TfrmFileExpert::ImageList1);
  P.Method("FormCreate", &TfrmFileExpert::FormCreate);
  P.Method("tvAliasNamesChange", &TfrmFileExpert::tvAliasNamesChange);
  P.Method("btnPrintClick", &TfrmFileExpert::btnPrintClick);
  P.Method("btnCancelClick", &TfrmFileExpert::btnCancelClick);
  P.Method("FormClose", &TfrmFileExpert::FormClose);
}

namespace {

// State indexes of the alias tree's pictures.
constexpr int kDatabasePicture = 1;
constexpr int kFileFolderPicture = 2;

// The hourglass over every window of the application while the slow part runs; the normal cursor
// again afterwards, also when an error ends it.
class TBusyCursor {
public:
  TBusyCursor() { Screen->SetCursor(crHourGlass); }
  ~TBusyCursor() { Screen->SetCursor(crDefault); }
  TBusyCursor(const TBusyCursor&) = delete;
  TBusyCursor& operator=(const TBusyCursor&) = delete;
};

String Plural(int count, const char* one, const char* many) {
  return IntToStr(count) + " " + (count == 1 ? one : many);
}

} // namespace

// A form's creation handler reports its errors and lets the form be built; a window without its
// alias tree is useless, so the engine's error reaches the caller and nothing of the window stays.
TfrmFileExpert::TfrmFileExpert(TComponent* owner) : TForm(owner) {
  InitializeForm();
  if (FCreateError) std::rethrow_exception(std::exchange(FCreateError, nullptr));
  // The notice counts the selection as it changes.
  lvTableNames->OnChange = TLVChangeEvent(this, &TfrmFileExpert::TableListChange);
  // Choosing an alias comes first: the keyboard starts in the tree when the window takes the focus.
  SetActiveControl(tvAliasNames);
}

void TfrmFileExpert::FormCreate(TObject* /*sender*/) {
  try {
    FillAliasTree();
  } catch (...) {
    FCreateError = std::current_exception();
  }
}

void TfrmFileExpert::FillAliasTree() {
  auto names = std::make_unique<TStringList>();
  Session->GetDatabaseNames(names.get());
  for (const String& name : names->ToVector()) {
    TTreeNode* node = tvAliasNames->Items()->Add(nullptr, name);
    node->SetStateIndex(Session->GetAliasDriverName(name) == "STANDARD" ? kFileFolderPicture
                                                                        : kDatabasePicture);
  }
  names.reset();
  Screen->SetCursor(crDefault);
  ShowNotice(Plural(tvAliasNames->Items()->Count(), "alias", "aliases") + ": choose one.");
}

void TfrmFileExpert::tvAliasNamesChange(TObject* /*sender*/, TTreeNode* node) {
  // The selection can also be taken away (nothing chosen): then no alias's tables are listed.
  CurrentAliasName = node ? node->Text() : String();
  lvTableNames->Items()->Clear();
  if (!node) return ShowNotice(String());
  TStringList names;
  Session->GetTableNames(CurrentAliasName, "*.*", false, false, &names);
  lvTableNames->SetAllocBy(names.Count());
  for (const String& name : names.ToVector()) {
    TListItem* item = lvTableNames->Items()->Add();
    item->SetCaption(name);
    item->SetStateIndex(0);
  }
  ShowTableNotice();
}

void TfrmFileExpert::TableListChange(TObject* /*sender*/, TListItem* /*item*/, TItemChange change) {
  if (change == ctState) ShowTableNotice();
}

void TfrmFileExpert::ShowTableNotice() {
  int count = lvTableNames->Items()->Count(), selected = lvTableNames->SelCount();
  ShowNotice(Plural(count, "table", "tables") +
             (selected ? ", " + IntToStr(selected) + " selected" : String()));
}

// Collects the structures of the selected tables into the structure table and shows the report on
// it. An engine error at any step ends Print there and reaches the caller (the application shows it);
// the cursor, the temporary table, the report form and the structure table's files are put away
// first all the same.
void TfrmFileExpert::btnPrintClick(TObject* /*sender*/) {
  if (lvTableNames->SelCount() < 1) {
    MessageDlg("Please select at least one item before printing.", mtInformation, {mbOK}, 0);
    return;
  }
  StructureTable::TOnDisk structure(tblTableStructure);
  {
    TBusyCursor busy;
    structure.Create();
    StructureTable::Collect(tblTableStructure, CurrentAliasName, SelectedTables(), this,
                            [this](int collected, int total) { ShowProgress(collected, total); });
  }
  ShowReport();
  structure.Delete();
}

// A long collection keeps the window drawn and says how far it has come; input waits until Print
// is done, so nothing can start a second Print or close the window under this one. The window is
// painted at most every kProgressPaintMs, so painting costs the collection next to nothing.
void TfrmFileExpert::ShowProgress(int collected, int total) {
  ShowNotice(IntToStr(collected) + " of " + Plural(total, "table", "tables") + " collected");
  DWORD now = GetTickCount();
  if (collected < total && now - FLastProgressPaint < kProgressPaintMs) return;
  FLastProgressPaint = now;
  Application->ProcessPaintMessages();
}

void TfrmFileExpert::ShowReport() {
  std::unique_ptr<TfrmTableStructureReport> report(new TfrmTableStructureReport(this));
  frmTableStructureReport = report.get();
  struct TForget {
    ~TForget() { frmTableStructureReport = nullptr; }
  } forget;
  report->qrTableStructure->Preview();
}

// The selected tables' names in the list's display order.
std::vector<String> TfrmFileExpert::SelectedTables() const {
  std::vector<String> names;
  TListItems* items = lvTableNames->Items();
  for (int i = 0; i < items->Count(); ++i)
    if (items->Item(i)->Selected()) names.push_back(items->Item(i)->Caption());
  return names;
}

void TfrmFileExpert::ShowNotice(const String& text) {
  StatusBar1->Panels()->Items(0)->SetText(text);
}

void TfrmFileExpert::btnCancelClick(TObject* /*sender*/) {
  Close();
}

// The next menu command builds a new window, and nothing refers to this one again: it is freed once
// the close has finished, so opening and closing the window often leaves no hidden ones behind. A window
// of its own making (a test's) leaves the module's reference alone and stays its maker's to free.
void TfrmFileExpert::FormClose(TObject* /*sender*/, TCloseAction& /*action*/) {
  if (frmFileExpert != this) return;
  frmFileExpert = nullptr;
  Release();
}
