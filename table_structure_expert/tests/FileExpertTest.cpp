// The structure window headless: its design, the alias tree and table list over real SQLite files and
// a throwaway PostgreSQL server, and Print end to end through the report preview, with the files,
// the cursor and the error report after success and after each kind of failure.
#include "StructureTable.h"
#include "frmFileExpert.h"

#include <DbWorkFolder.h>
#include <PgCluster.h>
#include <SqliteExec.h>

#include <vcl/Dialogs.h>
#include <vcl/Hints.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Probes by actually creating and removing a uniquely named file rather than reading permission
// bits, so a folder only counts as unwritable if creating a file there really fails.
bool Writable(const fs::path& folder) {
  std::string probe = (folder / ".probe-XXXXXX").string();
  int fd = mkstemp(probe.data());
  if (fd < 0) return false;
  close(fd);
  unlink(probe.c_str());
  return true;
}

// What the preview showed: for each detail line "TABLE|FIELD|TYPE|SIZE|KEY", in page order.
struct TShownReport {
  // Rises by one each time the preview hook runs, so 0 means Print never reached the preview and 2
  // means two Prints both did.
  int Previews = 0;
  // Whether the module's frmTableStructureReport pointed at a form while the preview was up; the
  // tests also expect it back at null once Print returns.
  bool ReferenceSet = false;
  // The screen cursor at the moment the preview appeared; the tests expect crDefault here, so the
  // hourglass must be gone before the report is shown.
  TCursor Cursor = crDefault;
  String Notice; // the status line's
  // Filled by DetailLines from the laid-out pages, one entry per detail band in page order.
  std::vector<String> Lines;
};

// Every test runs in a private folder that is also the working directory, with its own aliases file:
// "Files", a folder of table files (STANDARD), "Lite", a SQLite database, and "Empty", one without
// tables. Message boxes and the preview are answered here; errors that reach the application are
// recorded instead of shown.
class FileExpert : public TDbWorkFolder {
protected:
  // The base SetUp runs first because it provides Dir. The "files" folder gets a parts.DB table,
  // so the STANDARD alias lists exactly one table, "parts".
  void SetUp() override {
    TDbWorkFolder::SetUp();
    fs::create_directories(Dir / "files");
    SqliteExec(Dir / "files" / "parts.DB",
               "CREATE TABLE parts (PartNo INTEGER PRIMARY KEY, Description TEXT);");
    // Empty SQL still leaves a database file behind, so "Empty" is a real database with no tables
    // rather than a missing path.
    SqliteExec(Dir / "empty.db", "");
    // The aliases are written before any window exists, because the window fills its tree from
    // them when it is built.
    UseAliases("");
    // Every message box is recorded and answered with OK, so a test can check its text, type and
    // buttons without a person pressing anything.
    SetMessageDlgHook([this](const TMessageDlgRequest& r) {
      Messages.push_back(r);
      return mrOk;
    });
    // The snapshot is taken while the preview is on screen, which is inside Print; this is the
    // only point where the report form, its lines and the status line can be seen together.
    SetQRPreviewHook([this](TQRPreviewControl& preview) {
      ++Shown.Previews;
      Shown.ReferenceSet = frmTableStructureReport != nullptr;
      Shown.Cursor = Screen->Cursor();
      if (Window) Shown.Notice = Window->StatusBar1->Panels()->Items(0)->Text();
      if (frmTableStructureReport) Shown.Lines = DetailLines(frmTableStructureReport->qrTableStructure);
      // OnPreview runs after the snapshot, so a case that throws from it still records what was
      // shown.
      if (OnPreview) OnPreview();
      preview.Close();
    });
    // Errors that reach the application go into HandledExceptions instead of a dialog; the list is
    // emptied so nothing recorded by an earlier test counts here.
    Application->RecordExceptions = true;
    Application->HandledExceptions.clear();
  }
  // The window is destroyed first, while the hooks and the recording are still in place.
  // CurrentAliasName is cleared because it outlives the window and would carry one test's choice
  // into the next.
  void TearDown() override {
    Window.reset();
    Application->RecordExceptions = false;
    Application->HandledExceptions.clear();
    SetQRPreviewHook(nullptr);
    SetMessageDlgHook(nullptr);
    Screen->SetCursor(crDefault);
    CurrentAliasName.clear();
    TDbWorkFolder::TearDown();
  }

  // The three aliases of every test and `more`; "Lite" holds `liteSql`.
  void UseAliases(const std::string& more, const std::string& liteSql = "") {
    // With no SQL the lite.db file is left as it is. Otherwise the statements run against the
    // existing file, which is why later cases drop their tables before creating them again.
    if (!liteSql.empty()) SqliteExec(Dir / "lite.db", liteSql);
    TDbWorkFolder::UseAliases("[Files]\nDriver = STANDARD\nPath = " + (Dir / "files").string() +
                              "\n[Lite]\nDriver = SQLITE\nPath = " + (Dir / "lite.db").string() +
                              "\n[Empty]\nDriver = SQLITE\nPath = " + (Dir / "empty.db").string() + "\n" +
                              more);
  }

  // Assigning a new unique_ptr destroys any window an earlier Open built, so one test can open
  // several windows in turn.
  TfrmFileExpert* Open() {
    Window = std::make_unique<TfrmFileExpert>(nullptr);
    return Window.get();
  }
  // Searches every node by its text and returns null when no alias has that name.
  TTreeNode* Node(const String& alias) const {
    TTreeNodes* nodes = Window->tvAliasNames->Items();
    for (int i = 0; i < nodes->Count(); ++i)
      if (nodes->Item(i)->Text() == alias) return nodes->Item(i);
    return nullptr;
  }
  std::vector<String> ListedTables() const {
    std::vector<String> names;
    TListItems* items = Window->lvTableNames->Items();
    for (int i = 0; i < items->Count(); ++i)
      names.push_back(items->Item(i)->Caption());
    return names;
  }
  // Selecting the node is what fills the table list, as the tree tests below show. A missing alias
  // stops the current test with its name in the failure.
  void Choose(const String& alias) {
    TTreeNode* node = Node(alias);
    ASSERT_NE(node, nullptr) << alias;
    Window->tvAliasNames->SetSelected(node);
  }
  // Sets every item: items whose captions are named become selected and all others are cleared, so
  // an earlier selection never leaks in. Names not in the list are ignored.
  void Select(const std::vector<String>& tables) {
    TListItems* items = Window->lvTableNames->Items();
    for (int i = 0; i < items->Count(); ++i)
      items->Item(i)->SetSelected(std::find(tables.begin(), tables.end(), items->Item(i)->Caption()) !=
                                  tables.end());
  }
  // Presses Print as a person does: an error goes to the application's error report.
  void Print() {
    // Guard sends an exception thrown by the click to the application's error report, which SetUp
    // has turned into HandledExceptions.
    Application->Guard([&] { Window->Button1->Click(); });
  }
  // Looks in the current working directory, not in Dir, because the structure table is placed
  // relative to it. The names are sorted so the expected vectors do not depend on directory order,
  // and folders match too.
  std::vector<String> StructureFiles() const {
    std::vector<String> names;
    for (const auto& e : fs::directory_iterator(fs::current_path()))
      if (e.path().filename().string().find("tablstruct") != std::string::npos)
        names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }
  // The report as laid out for the preview on screen.
  static std::vector<String> DetailLines(TQuickReport* report) {
    std::vector<String> lines;
    String table;
    for (const TQRPage& page : report->Pages())
      for (const TQRPrintedBand& band : page.Bands) {
        for (const TQRPrintedText& t : band.Texts)
          if (t.ControlName == "QRDBText1") table = t.Text;
        if (band.BandName != "qrbDetailBand") continue;
        String line = table;
        for (const TQRPrintedText& t : band.Texts)
          line += "|" + t.Text;
        lines.push_back(line);
      }
    return lines;
  }

  // Owns the window under test; TearDown resets it before removing the hooks.
  std::unique_ptr<TfrmFileExpert> Window;
  std::vector<TMessageDlgRequest> Messages;
  TShownReport Shown;
  // Called from inside the preview hook; a case sets it to throw so that Print fails after the
  // preview has appeared.
  std::function<void()> OnPreview;
};

// ---------------------------------------------------------------------------------------------------------
// The design

TEST_F(FileExpert, TheWindowHoldsItsDesign) {
  TfrmFileExpert* w = Open();
  EXPECT_EQ(w->Name(), "frmFileExpert");
  EXPECT_EQ(w->Caption(), "Table Structures");
  EXPECT_EQ(w->BoundsRect(), Bounds(224, 179, 371, 241));
  EXPECT_EQ(w->BorderStyle(), bsSizeToolWin);
  EXPECT_EQ(w->BorderIcons(), TBorderIcons{biSystemMenu});
  EXPECT_EQ(w->Position(), poScreenCenter);
  EXPECT_EQ(w->Font()->Name(), "MS Sans Serif");
  EXPECT_EQ(w->Font()->Height(), -11);
  EXPECT_EQ(w->Font()->Color(), clWindowText);
  EXPECT_EQ(w->Icon()->Width(), 32);
  EXPECT_EQ(w->Icon()->Height(), 32);
  EXPECT_TRUE(w->OnCreate);
  EXPECT_TRUE(w->OnClose);

  TTreeView* tv = w->tvAliasNames;
  EXPECT_EQ(tv->Parent(), w);
  EXPECT_EQ(tv->Align(), alLeft);
  EXPECT_EQ(tv->Width(), 160);
  EXPECT_FALSE(tv->ShowLines());
  EXPECT_TRUE(tv->ReadOnly());
  EXPECT_EQ(tv->Indent(), 19);
  EXPECT_EQ(tv->SortType(), stText);
  EXPECT_EQ(tv->StateImages(), w->ImageList1);
  EXPECT_FALSE(tv->ParentColor());
  EXPECT_EQ(tv->Hint(), "Choose a BDE alias");
  EXPECT_TRUE(tv->ShowHint());
  EXPECT_FALSE(tv->ParentShowHint());
  EXPECT_TRUE(tv->OnChange);

  EXPECT_EQ(w->Panel1->Parent(), w);
  EXPECT_EQ(w->Panel1->Align(), alClient);
  EXPECT_EQ(w->Panel1->BevelOuter(), bvNone);
  TListView* lv = w->lvTableNames;
  EXPECT_EQ(lv->Parent(), w->Panel1);
  EXPECT_EQ(lv->Align(), alClient);
  EXPECT_EQ(lv->Color(), clBtnFace);
  EXPECT_EQ(lv->ViewStyle(), vsReport);
  ASSERT_EQ(lv->Columns()->Count(), 1);
  EXPECT_EQ(lv->Columns()->Items(0)->Caption(), "Table Names");
  EXPECT_EQ(lv->Columns()->Items(0)->Width(), 180);
  EXPECT_TRUE(lv->ReadOnly());
  EXPECT_TRUE(lv->MultiSelect());
  EXPECT_EQ(lv->SortType(), stText);
  EXPECT_EQ(lv->Hint(), "Choose more than one table by using the SHIFT or CTRL keys.");
  EXPECT_TRUE(lv->ShowHint());
  EXPECT_EQ(lv->LargeImages(), nullptr);
  EXPECT_EQ(lv->SmallImages(), nullptr);
  EXPECT_EQ(lv->StateImages(), nullptr);

  EXPECT_EQ(w->Panel2->Parent(), w->Panel1);
  EXPECT_EQ(w->Panel2->Align(), alBottom);
  EXPECT_EQ(w->Panel2->Height(), 58);
  EXPECT_EQ(w->Panel2->BevelOuter(), bvNone);
  EXPECT_EQ(w->Bevel1->Parent(), w->Panel2);
  EXPECT_EQ(w->Bevel1->Align(), alTop);
  EXPECT_EQ(w->Bevel1->Height(), 7);
  EXPECT_EQ(w->Bevel1->Shape(), bsTopLine);
  EXPECT_EQ(w->StatusBar1->Parent(), w->Panel2);
  EXPECT_EQ(w->StatusBar1->Height(), 19);
  EXPECT_EQ(w->StatusBar1->Align(), alBottom);
  EXPECT_FALSE(w->StatusBar1->SimplePanel());
  ASSERT_EQ(w->StatusBar1->Panels()->Count(), 1);
  EXPECT_EQ(w->StatusBar1->Panels()->Items(0)->Width(), 50);
  EXPECT_EQ(w->Panel3->Parent(), w->Panel2);
  EXPECT_EQ(w->Panel3->Align(), alRight);
  EXPECT_EQ(w->Panel3->Width(), 159);
  EXPECT_EQ(w->Panel3->Height(), 32);
  EXPECT_EQ(w->Panel3->BevelOuter(), bvNone);
  struct TButtonCase {
    TButton* Button;
    const char* Caption;
    int Left;
    const char* Hint;
  } buttons[] = {{w->Button1, "Print", 55, "Print structures of selected tables."},
                 {w->Button2, "Done", 108, "Exit."}};
  for (const TButtonCase& b : buttons) {
    SCOPED_TRACE(b.Caption);
    EXPECT_EQ(b.Button->Parent(), w->Panel3);
    EXPECT_EQ(b.Button->Caption(), b.Caption);
    EXPECT_EQ(b.Button->BoundsRect(), Bounds(b.Left, 2, 49, 25));
    EXPECT_EQ(b.Button->Hint(), b.Hint);
    EXPECT_TRUE(b.Button->OnClick);
  }

  EXPECT_EQ(w->ImageList1->Width(), 16);
  EXPECT_EQ(w->ImageList1->Height(), 16);
  EXPECT_EQ(w->ImageList1->Count(), 3);

  // With no DatabaseName, the structure table's files are placed relative to the working
  // directory, which is where StructureFiles and the cleanup checks look.
  TTable* t = w->tblTableStructure;
  EXPECT_EQ(t->TableName(), "tablstruct.DB");
  EXPECT_EQ(t->TableType(), ttParadox);
  EXPECT_EQ(t->IndexFieldNames(), "TABLENAME;FIELDNAME");
  EXPECT_EQ(t->DatabaseName(), "");
  EXPECT_FALSE(t->Active());
  struct TFieldCase {
    TField* Field;
    const char* Name;
    int Size;
  } fields[] = {{w->tblTableStructureTABLENAME, "TABLENAME", StructureTable::NameSize},
                {w->tblTableStructureFIELDNAME, "FIELDNAME", StructureTable::NameSize},
                {w->tblTableStructureFIELDTYPE, "FIELDTYPE", 20},
                {w->tblTableStructureFIELDSIZE, "FIELDSIZE", 20},
                {w->tblTableStructureFIELDKEY, "FIELDKEY", 0}};
  for (const TFieldCase& f : fields) {
    ASSERT_NE(f.Field, nullptr) << f.Name;
    EXPECT_EQ(f.Field->FieldName(), f.Name);
    EXPECT_EQ(f.Field->DataSet(), t);
    // A size of 0 marks a field whose size is not checked, which here is FIELDKEY.
    if (f.Size) {
      EXPECT_EQ(f.Field->Size(), f.Size) << f.Name;
    }
  }
}

// ---------------------------------------------------------------------------------------------------------
// The alias tree and the table list

TEST_F(FileExpert, TheTreeListsEveryAliasWithItsPictureAndNothingChosen) {
  // The hourglass is set before the window is built, so the check at the end shows that building
  // the window leaves the cursor at crDefault.
  Screen->SetCursor(crHourGlass);
  Open();
  TTreeNodes* nodes = Window->tvAliasNames->Items();
  std::vector<String> seen;
  for (int i = 0; i < nodes->Count(); ++i) {
    TTreeNode* node = nodes->Item(i);
    EXPECT_EQ(node->Parent(), nullptr) << node->Text();
    seen.push_back(node->Text() + "=" + IntToStr(node->StateIndex()));
  }
  // The nodes come out sorted by text, and the picture depends on the driver: 2 for the STANDARD
  // folder alias, 1 for the SQLite ones.
  EXPECT_EQ(seen, (std::vector<String>{"Empty=1", "Files=2", "Lite=1"}));
  EXPECT_EQ(Window->tvAliasNames->Selected(), nullptr);
  EXPECT_EQ(Window->lvTableNames->Items()->Count(), 0);
  EXPECT_EQ(Screen->Cursor(), crDefault);
  EXPECT_FALSE(Window->StatusBar1->Panels()->Items(0)->Text().empty());
}

// The engine's error while the tree is filled ends the building of the window.
TEST_F(FileExpert, AnUnreadableAliasesFileStopsTheWindowAndLeavesNothing) {
  // The variable points at a file that does not exist, so filling the tree raises the engine's
  // error, and that error must name the file.
  setenv("LUMO_DB_ALIASES", (Dir / "missing.ini").c_str(), 1);
  TComponent owner(nullptr);
  try {
    TfrmFileExpert window(&owner);
    FAIL() << "the window was built";
  } catch (const EDatabaseError& e) {
    EXPECT_NE(e.Message.find("missing.ini"), String::npos) << e.Message;
  }
  // No component survives under the owner, so a failed construction leaves no half-built window
  // behind.
  EXPECT_EQ(owner.ComponentCount(), 0);
  EXPECT_TRUE(Application->HandledExceptions.empty()) << "the caller reports it, not the form";
}

TEST_F(FileExpert, ChoosingAnAliasListsItsTablesAndAnotherReplacesThem) {
  // The tables are created in mixed case so the listed order, Apple, mango, zebra, shows the list
  // sorting them regardless of case.
  UseAliases("",
             "CREATE TABLE zebra (a INTEGER); CREATE TABLE Apple (b INTEGER); CREATE TABLE mango (c TEXT);");
  Open();
  Choose("Lite");
  EXPECT_EQ(CurrentAliasName, "Lite");
  EXPECT_EQ(ListedTables(), (std::vector<String>{"Apple", "mango", "zebra"}));
  // AllocBy matches the number of tables the alias holds, here 3.
  EXPECT_EQ(Window->lvTableNames->AllocBy(), 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(Window->lvTableNames->Items()->Item(i)->StateIndex(), 0);
    EXPECT_EQ(Window->lvTableNames->Items()->Item(i)->ImageIndex(), -1);
  }
  EXPECT_EQ(Window->StatusBar1->Panels()->Items(0)->Text(), "3 tables");

  // Choosing the chosen node again changes nothing: the selection made stays.
  Select({"mango"});
  EXPECT_EQ(Window->StatusBar1->Panels()->Items(0)->Text(), "3 tables, 1 selected");
  Choose("Lite");
  EXPECT_EQ(Window->lvTableNames->SelCount(), 1);

  Choose("Files");
  EXPECT_EQ(CurrentAliasName, "Files");
  EXPECT_EQ(ListedTables(), std::vector<String>{"parts"});
  // Switching to another alias rebuilds the list, so the earlier selection is gone.
  EXPECT_EQ(Window->lvTableNames->SelCount(), 0);
  Choose("Empty");
  EXPECT_TRUE(ListedTables().empty());
  Choose("Lite");
  EXPECT_EQ(ListedTables().size(), 3u);
  EXPECT_EQ(Window->lvTableNames->SelCount(), 0) << "selections under the old alias are lost";
}

// ---------------------------------------------------------------------------------------------------------
// Print

TEST_F(FileExpert, PrintWithNothingSelectedSaysSoAndMakesNoFile) {
  UseAliases("", "CREATE TABLE t (a INTEGER);");
  Open();
  Choose("Lite");
  Print();
  ASSERT_EQ(Messages.size(), 1u);
  EXPECT_EQ(Messages[0].Text, "Please select at least one item before printing.");
  EXPECT_EQ(Messages[0].Type, mtInformation);
  EXPECT_EQ(Messages[0].Buttons, TMsgDlgButtons{mbOK});
  EXPECT_EQ(Shown.Previews, 0);
  // Nothing was selected, so no structure-table file was ever created in the working directory.
  EXPECT_TRUE(StructureFiles().empty());
  EXPECT_TRUE(Application->HandledExceptions.empty());
}

// The selected tables' fields in key order with their key marks, the report on screen with the
// normal cursor, and afterwards no structure-table file, the user's own files untouched.
TEST_F(FileExpert, PrintShowsTheSelectedSqliteTablesAndLeavesNoStructureFile) {
  UseAliases("", "CREATE TABLE orders (zeta INTEGER, alpha VARCHAR(30) NOT NULL, mid DATE,"
                 " PRIMARY KEY (alpha, mid));"
                 "CREATE TABLE nokey (b INTEGER, a VARCHAR(10)); CREATE TABLE unchosen (x INTEGER);");
  // The user's own files share the structure table's name. The .txt and .bak files must survive
  // Print, while the stale tablstruct.DB is gone afterwards.
  WriteFile(Dir / "tablstruct.txt", "my notes");
  WriteFile(Dir / "tablstruct.bak", "my backup");
  WriteFile(Dir / "tablstruct.DB", "an old structure table");
  Open();
  Choose("Lite");
  Select({"orders", "nokey"});
  // The hourglass covers the collecting: every row is stored under it; the status line counts the
  // tables collected so far.
  std::vector<TCursor> whilePosting;
  std::vector<String> notices;
  // BeforePost fires once per stored row, and records the cursor and the status line at that
  // moment.
  Window->tblTableStructure->BeforePost = [&](TObject*) {
    whilePosting.push_back(Screen->Cursor());
    notices.push_back(Window->StatusBar1->Panels()->Items(0)->Text());
  };
  Print();
  // The last row is stored while the status still says 1 of 2, so the count goes up after each
  // table's rows are in; the preview then sees 2 of 2.
  EXPECT_EQ(notices.back(), "1 of 2 tables collected");
  EXPECT_EQ(Shown.Notice, "2 of 2 tables collected");
  EXPECT_TRUE(Application->HandledExceptions.empty())
      << (Application->HandledExceptions.empty() ? "" : Application->HandledExceptions[0]);
  // Five rows are stored: nokey's two fields plus orders' three, each under the hourglass.
  EXPECT_EQ(whilePosting, std::vector<TCursor>(5, crHourGlass));
  EXPECT_EQ(Shown.Previews, 1);
  EXPECT_TRUE(Shown.ReferenceSet);
  EXPECT_EQ(Shown.Cursor, crDefault);
  // The fields are ordered by name within each table, following the TABLENAME;FIELDNAME index:
  // nokey shows a before b even though b was declared first. The key mark follows the primary key
  // (alpha, mid).
  EXPECT_EQ(Shown.Lines,
            (std::vector<String>{"nokey|a|String|10", "nokey|b|Integer|0", "orders|alpha|String|30|*",
                                 "orders|mid|Date|0|*", "orders|zeta|Integer|0"}));
  // After the preview closes, the module's report reference is null and the structure table is
  // closed.
  EXPECT_EQ(frmTableStructureReport, nullptr);
  EXPECT_EQ(Screen->Cursor(), crDefault);
  EXPECT_FALSE(Window->tblTableStructure->Active());
  EXPECT_EQ(StructureFiles(), (std::vector<String>{"tablstruct.bak", "tablstruct.txt"}));
  EXPECT_EQ(ReadFile(Dir / "tablstruct.txt"), "my notes");

  // A second Print runs the same way: nothing of the first stands in its way.
  Print();
  EXPECT_EQ(Shown.Previews, 2);
  EXPECT_EQ(Shown.Lines.size(), 5u);
  EXPECT_EQ(StructureFiles(), (std::vector<String>{"tablstruct.bak", "tablstruct.txt"}));
}

// Tables whose names agree in their first 25 characters, with field names in common, as a monitoring
// database's do: both print, each name and size whole.
TEST_F(FileExpert, PrintShowsTablesWhoseNamesBeginAlikeWhole) {
  // The two names differ only near their end, and command_args has a declared size of 10485760, so
  // a truncated name or size would show up in the expected lines.
  UseAliases("", "CREATE TABLE icinga_contactnotifications (contactnotification_id INTEGER PRIMARY KEY,"
                 " instance_id INTEGER);"
                 "CREATE TABLE icinga_contactnotificationmethods (contactnotificationmethod_id INTEGER"
                 " PRIMARY KEY, instance_id INTEGER, command_args VARCHAR(10485760));");
  Open();
  Choose("Lite");
  Select({"icinga_contactnotifications", "icinga_contactnotificationmethods"});
  Print();
  EXPECT_TRUE(Application->HandledExceptions.empty())
      << (Application->HandledExceptions.empty() ? "" : Application->HandledExceptions[0]);
  EXPECT_EQ(Shown.Lines,
            (std::vector<String>{"icinga_contactnotificationmethods|command_args|String|10485760",
                                 "icinga_contactnotificationmethods|contactnotificationmethod_id|Integer|0|*",
                                 "icinga_contactnotificationmethods|instance_id|Integer|0",
                                 "icinga_contactnotifications|contactnotification_id|Integer|0|*",
                                 "icinga_contactnotifications|instance_id|Integer|0"}));
  // No user files were written in this test, so the working directory must hold no file named like
  // the structure table at all.
  EXPECT_TRUE(StructureFiles().empty());
}

TEST_F(FileExpert, PrintShowsTheSelectedPostgresTablesAndLeavesNoStructureFile) {
  LUMO_REQUIRE_POSTGRES(pg);
  pg.CreateDatabase("filexpert");
  pg.Exec(
      "CREATE TABLE orders (zeta INTEGER, alpha VARCHAR(30) NOT NULL, mid DATE, PRIMARY KEY (alpha, mid));"
      "CREATE TABLE nokey (b INTEGER, a VARCHAR(10));",
      "filexpert");
  UseAliases("[Pg]\nDriver = POSTGRESQL\nConnection = " + pg.ConnectionString("filexpert") + "\n");
  WriteFile(Dir / "tablstruct.txt", "my notes");
  Open();
  // A PostgreSQL alias gets picture 1, the same as the SQLite aliases.
  EXPECT_EQ(Node("Pg")->StateIndex(), 1);
  Choose("Pg");
  EXPECT_EQ(ListedTables(), (std::vector<String>{"nokey", "orders"}));
  Select({"orders", "nokey"});
  Print();
  EXPECT_TRUE(Application->HandledExceptions.empty())
      << (Application->HandledExceptions.empty() ? "" : Application->HandledExceptions[0]);
  EXPECT_EQ(Shown.Lines,
            (std::vector<String>{"nokey|a|String|10", "nokey|b|Integer|0", "orders|alpha|String|30|*",
                                 "orders|mid|Date|0|*", "orders|zeta|Integer|0"}));
  EXPECT_EQ(Screen->Cursor(), crDefault);
  EXPECT_EQ(StructureFiles(), std::vector<String>{"tablstruct.txt"});
}

// Each way Print can fail part-way: the engine's message reaches the application's error report, and
// the cursor, the temporary table, the report form, the structure table and its files are all put
// away; the user's own files stay.
TEST_F(FileExpert, AFailedPrintReportsTheEnginesMessageAndCleansUp) {
  // Previewed says whether the case is expected to reach the preview before failing. Tables
  // defaults to both archive tables; the preview case selects only one.
  struct TCase {
    const char* Name;
    std::function<void()> Arrange;
    const char* Message;
    bool Previewed;
    std::vector<String> Tables{"customer_records_archive_2024", "customer_records_archive_2025"};
  } cases[] = {
      {"a field name longer than the structure table holds",
       [this] {
         // The column name is one character longer than StructureTable::NameSize, so storing it in
         // the structure table has to fail.
         SqliteExec(Dir / "lite.db", "ALTER TABLE customer_records_archive_2025 ADD COLUMN " +
                                         String(StructureTable::NameSize + 1, 'b') + " TEXT;");
       },
       "longer than the 1024 characters", false},
      {"a table gone since it was listed",
       [this] { SqliteExec(Dir / "lite.db", "DROP TABLE customer_records_archive_2025;"); },
       "customer_records_archive_2025", false},
      {"a folder in the structure table's place", [this] { fs::create_directory(Dir / "tablstruct.DB"); },
       "tablstruct.DB", false},
      {"the preview failing",
       [this] { OnPreview = [] { throw EInOutError("the preview broke"); }; },
       "the preview broke",
       true,
       {"customer_records_archive_2024"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // lite.db persists from one case to the next, so each case drops and recreates both tables
    // before its own Arrange changes them.
    UseAliases("", "DROP TABLE IF EXISTS customer_records_archive_2024;"
                   "DROP TABLE IF EXISTS customer_records_archive_2025;"
                   "CREATE TABLE customer_records_archive_2024 (id INTEGER PRIMARY KEY, a TEXT);"
                   "CREATE TABLE customer_records_archive_2025 (id INTEGER PRIMARY KEY, b TEXT);");
    WriteFile(Dir / "tablstruct.txt", "my notes");
    Open();
    Choose("Lite");
    Select(c.Tables);
    // The component count is taken before Print, so an equal count afterwards shows that the
    // temporary table and the report form were freed even though Print failed.
    const int components = Window->ComponentCount();
    // Shown and OnPreview are reset so that a hook set by the previous case does not throw in this
    // one.
    Shown = {};
    OnPreview = nullptr;
    c.Arrange();
    // The list is emptied just before Print, so the single entry checked below can only come from
    // this Print.
    Application->HandledExceptions.clear();
    Print();
    ASSERT_EQ(Application->HandledExceptions.size(), 1u);
    EXPECT_NE(Application->HandledExceptions[0].find(c.Message), String::npos)
        << Application->HandledExceptions[0];
    EXPECT_EQ(Shown.Previews, c.Previewed ? 1 : 0);
    EXPECT_EQ(Screen->Cursor(), crDefault);
    EXPECT_EQ(Window->ComponentCount(), components) << "the temporary table and the report form are freed";
    EXPECT_EQ(frmTableStructureReport, nullptr);
    EXPECT_FALSE(Window->tblTableStructure->Active());
    std::vector<String> left = StructureFiles();
    std::error_code ec;
    // When a folder stood in the table's place, Print must leave it alone. The test removes it
    // itself so that the next case starts without it.
    if (fs::is_directory(Dir / "tablstruct.DB")) {
      EXPECT_EQ(left, (std::vector<String>{"tablstruct.DB", "tablstruct.txt"}))
          << "a folder is not ours to remove";
      fs::remove(Dir / "tablstruct.DB", ec);
    } else {
      EXPECT_EQ(left, std::vector<String>{"tablstruct.txt"});
    }
    EXPECT_EQ(ReadFile(Dir / "tablstruct.txt"), "my notes");
    // Each case builds a fresh window, so no state from a failed Print is carried into the next
    // case.
    Window.reset();
  }
}

// A working directory nobody may write to: the error says so, as the engine words it, and Print
// leaves nothing behind there.
TEST_F(FileExpert, AnUnwritableWorkingDirectoryIsNamedInTheError) {
  UseAliases("", "CREATE TABLE t (a INTEGER);");
  Open();
  Choose("Lite");
  Select({"t"});
  fs::path locked = Dir / "locked";
  fs::create_directory(locked);
  fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
  // The superuser writes past permission bits; the kernel's own folders refuse it too.
  fs::path place = Writable(locked) ? fs::path("/sys") : locked;
  if (Writable(place)) GTEST_SKIP() << "no folder here refuses to be written to";
  fs::current_path(place);
  String direct;
  // Creating the structure table directly in the same folder gives the engine's own message, which
  // Print's error report must then match word for word.
  try {
    TComponent owner(nullptr);
    StructureTable::NewStructureTable(&owner)->CreateTable();
  } catch (const EDatabaseError& e) {
    direct = e.Message;
  }
  Print();
  fs::current_path(Dir);
  ASSERT_FALSE(direct.empty()) << "the engine wrote into " << place;
  ASSERT_EQ(Application->HandledExceptions.size(), 1u);
  EXPECT_EQ(Application->HandledExceptions[0], direct) << "the engine's own words reach the user";
  EXPECT_EQ(Shown.Previews, 0);
  EXPECT_EQ(Screen->Cursor(), crDefault);
  // The locked folder stays empty, so the failed Print left nothing behind in it.
  EXPECT_TRUE(fs::is_empty(locked));
}

// The tree's and the list's hints come up over them. The buttons' hints follow their panels up to the
// form, which shows none, so no hint comes up over them.
TEST_F(FileExpert, TheTreeAndTheListShowTheirHints) {
  Open();
  Window->Show();
  const struct {
    TWinControl* Control;
    const char* Shown;
  } cases[] = {{Window->tvAliasNames, "Choose a BDE alias"},
               {Window->lvTableNames, "Choose more than one table by using the SHIFT or CTRL keys."},
               {Window->Button1, ""},
               {Window->Button2, ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Control->Name());
    // The hint is read at a point inside each control. The buttons yield an empty text, which
    // means no hint comes up over them.
    EXPECT_EQ(HintAt(c.Control, {5, 5}).Text, c.Shown);
  }
}

// ---------------------------------------------------------------------------------------------------------
// Closing

// Opened, the window is the active one with the keyboard in the alias tree, as the menu command
// leaves it.
TEST_F(FileExpert, TheOpenedWindowTakesTheKeyboardInItsAliasTree) {
  // Another form is made active first, so the checks show that the new window takes activation
  // away from it.
  TForm other(nullptr);
  other.Show();
  other.SetFocus();
  ASSERT_TRUE(other.Active());
  Open()->Show();
  Window->SetFocus();
  EXPECT_TRUE(Window->Active());
  EXPECT_FALSE(other.Active());
  EXPECT_TRUE(Window->tvAliasNames->Focused());
}

TEST_F(FileExpert, DoneClosesTheWindowAndClearsTheModulesReference) {
  Open();
  // The module's reference is pointed at this window, so that pressing Done is seen to clear it.
  frmFileExpert = Window.get();
  Window->Show();
  Window->Button2->Click();
  EXPECT_FALSE(Window->Visible());
  EXPECT_EQ(frmFileExpert, nullptr);
  // Another window's close leaves the reference to the module's window alone.
  TfrmFileExpert other(nullptr);
  // The reference points at the first window while a second one closes, showing that a close
  // clears it only when it refers to the window that closed.
  frmFileExpert = Window.get();
  other.Show();
  other.Close();
  EXPECT_EQ(frmFileExpert, Window.get());
  // The global is reset by hand so that later tests do not see a pointer to this window.
  frmFileExpert = nullptr;
}

} // namespace
