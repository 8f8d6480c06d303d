// The structure report end to end: structures collected from real SQLite files and a throwaway
// PostgreSQL server into the structure table, the report form's design, its pages and key marks,
// and the report as PDF.
#include "StructureTable.h"
#include "frmTableStructureReport.h"

#include <CupsScheduler.h>
#include <DbWorkFolder.h>
#include <PdfText.h>
#include <PgCluster.h>
#include <SqliteExec.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>

namespace fs = std::filesystem;

namespace {

// One schema, written so both engines take it: keys, a table without a key, long names, a size of
// five digits, and identifiers with quotes, spaces, dots, mixed case and non-ASCII letters.
const char* const kSchema =
    "CREATE TABLE orders (zeta INTEGER, alpha VARCHAR(30) NOT NULL, mid DATE, PRIMARY KEY (alpha, mid));"
    "CREATE TABLE nokey (b INTEGER, a VARCHAR(10));"
    "CREATE TABLE empty_names_table_with_a_long_name (id INTEGER PRIMARY KEY,"
    " a_field_name_that_goes_on_well_past_fifty_characters_in_all VARCHAR(12345));"
    "CREATE TABLE \"Tricky \"\"Q\"\" .dot Ünï\" (\"Mixed Case\" INTEGER PRIMARY KEY, \"o'quote.x\" TEXT);";

// Rows of the structure table as "TABLENAME|FIELDNAME|FIELDTYPE|FIELDSIZE|FIELDKEY", in reading order.
std::vector<String> Rows(TTable* table) {
  std::vector<String> rows;
  for (table->First(); !table->Eof(); table->Next())
    rows.push_back(table->FieldByName("TABLENAME")->AsString() + "|" +
                   table->FieldByName("FIELDNAME")->AsString() + "|" +
                   table->FieldByName("FIELDTYPE")->AsString() + "|" +
                   table->FieldByName("FIELDSIZE")->AsString() + "|" +
                   (table->FieldByName("FIELDKEY")->AsBoolean() ? "*" : ""));
  return rows;
}

// Every test runs in a private folder that is also the working directory, with its aliases file.
class StructureReport : public TDbWorkFolder {
protected:
  void TearDown() override {
    Owner.reset();
    TDbWorkFolder::TearDown();
  }
  // A SQLite alias "Lite" over a database holding `sql`.
  void UseSqlite(const std::string& sql) {
    SqliteExec(Dir / "lite.db", sql);
    UseAliases("[Lite]\nDriver = SQLITE\nPath = " + (Dir / "lite.db").string() + "\n");
  }
  // Collects `tables` of `alias` into a fresh structure table, as Print does.
  TTable* Collect(const String& alias, const std::vector<String>& tables) {
    Owner = std::make_unique<TComponent>(nullptr);
    TTable* table = StructureTable::NewStructureTable(Owner.get());
    StructureTable::Fill(table, alias, tables, Owner.get());
    return table;
  }
  std::vector<String> StructureFiles() const {
    std::vector<String> names;
    for (const auto& e : fs::directory_iterator(Dir))
      if (e.path().filename().string().rfind("tablstruct.", 0) == 0) names.push_back(e.path().filename());
    return names;
  }

  std::unique_ptr<TComponent> Owner;
};

const std::vector<String> kAllTables{"Tricky \"Q\" .dot Ünï", "empty_names_table_with_a_long_name", "nokey",
                                     "orders"};

// Both engines give the same rows: field-name order within each table, key marks on primary-key
// fields only, nothing marked without a key, names and sizes whole.
const std::vector<String> kExpectedRows{
    "Tricky \"Q\" .dot Ünï|Mixed Case|Integer|0|*",
    "Tricky \"Q\" .dot Ünï|o'quote.x|Memo|0|",
    "empty_names_table_with_a_long_name|a_field_name_that_goes_on_well_past_fifty_characters_in_all|String|"
    "12345|",
    "empty_names_table_with_a_long_name|id|Integer|0|*",
    "nokey|a|String|10|",
    "nokey|b|Integer|0|",
    "orders|alpha|String|30|*",
    "orders|mid|Date|0|*",
    "orders|zeta|Integer|0|",
};

TEST_F(StructureReport, CollectsFromSqliteInKeyOrderWithMarks) {
  UseSqlite(kSchema);
  TTable* table = Collect("Lite", kAllTables);
  EXPECT_EQ(Rows(table), kExpectedRows);
}

TEST_F(StructureReport, CollectsFromPostgresInKeyOrderWithMarks) {
  LUMO_REQUIRE_POSTGRES(pg);
  pg.CreateDatabase("structures");
  pg.Exec(kSchema, "structures");
  UseAliases("[Pg]\nDriver = POSTGRESQL\nConnection = " + pg.ConnectionString("structures") + "\n");
  TTable* table = Collect("Pg", kAllTables);
  EXPECT_EQ(Rows(table), kExpectedRows);
}

// Names that agree in their first 25 or 50 characters, as a monitoring database's do, and names and
// sizes as long as PostgreSQL makes them: every table reports, each name and size whole.
const String kLongest63 = "notification_escalation_contact_groups_by_service_and_host_name"; // 63 bytes
const String kIdoLikeSchema =
    "CREATE TABLE icinga_contactnotifications (contactnotification_id INTEGER PRIMARY KEY,"
    " instance_id INTEGER, notification_id INTEGER);"
    "CREATE TABLE icinga_contactnotificationmethods (contactnotificationmethod_id INTEGER PRIMARY KEY,"
    " instance_id INTEGER, contactnotification_id INTEGER, command_args VARCHAR(10485760));"
    "CREATE TABLE " +
    kLongest63 + " (" + kLongest63 + " INTEGER, " + kLongest63.substr(0, 62) + "0 INTEGER);";
const std::vector<String> kIdoLikeRows{
    "icinga_contactnotificationmethods|command_args|String|10485760|",
    "icinga_contactnotificationmethods|contactnotification_id|Integer|0|",
    "icinga_contactnotificationmethods|contactnotificationmethod_id|Integer|0|*",
    "icinga_contactnotificationmethods|instance_id|Integer|0|",
    "icinga_contactnotifications|contactnotification_id|Integer|0|*",
    "icinga_contactnotifications|instance_id|Integer|0|",
    "icinga_contactnotifications|notification_id|Integer|0|",
    kLongest63 + "|" + kLongest63.substr(0, 62) + "0|Integer|0|",
    kLongest63 + "|" + kLongest63 + "|Integer|0|",
};
const std::vector<String> kIdoLikeTables{"icinga_contactnotifications", "icinga_contactnotificationmethods",
                                         kLongest63};

TEST_F(StructureReport, NamesAlikeInTheirFirstCharactersAndLongSizesReportWholeFromSqlite) {
  ASSERT_EQ(kLongest63.size(), 63u);
  UseSqlite(kIdoLikeSchema);
  EXPECT_EQ(Rows(Collect("Lite", kIdoLikeTables)), kIdoLikeRows);
}

// A table outside the search path is listed as schema.table, a name past PostgreSQL's 63 bytes.
TEST_F(StructureReport, NamesAlikeInTheirFirstCharactersAndLongSizesReportWholeFromPostgres) {
  LUMO_REQUIRE_POSTGRES(pg);
  pg.CreateDatabase("structures");
  pg.Exec(kIdoLikeSchema + "CREATE SCHEMA ido_archive; CREATE TABLE ido_archive." + kLongest63 + " (" +
              kLongest63 + " INTEGER PRIMARY KEY);",
          "structures");
  UseAliases("[Pg]\nDriver = POSTGRESQL\nConnection = " + pg.ConnectionString("structures") + "\n");
  const String qualified = "ido_archive." + kLongest63;
  std::vector<String> tables = kIdoLikeTables, expected = kIdoLikeRows;
  tables.push_back(qualified);
  expected.insert(expected.begin() + 7, qualified + "|" + kLongest63 + "|Integer|0|*");
  EXPECT_EQ(Rows(Collect("Pg", tables)), expected);
}

// A name longer than the structure table holds stops the run with a message naming it, instead of
// being cut to something that may read as another name.
TEST_F(StructureReport, ANameLongerThanTheStructureTableHoldsStopsWithAMessageNamingIt) {
  const String longest(StructureTable::NameSize, 't'), tooLong(StructureTable::NameSize + 1, 'f');
  UseSqlite("CREATE TABLE " + longest + " (a INTEGER); CREATE TABLE wide (" + tooLong + " INTEGER);");
  EXPECT_EQ(Rows(Collect("Lite", {longest})), std::vector<String>{longest + "|a|Integer|0|"});
  try {
    Collect("Lite", {"wide"});
    FAIL() << "no exception";
  } catch (const EDatabaseError& e) {
    EXPECT_NE(e.Message.find("field name in table \"wide\""), String::npos) << e.Message;
    EXPECT_NE(e.Message.find("longer than the 1024 characters"), String::npos) << e.Message;
    EXPECT_NE(e.Message.find("fffff..."), String::npos) << e.Message;
  }
}

TEST_F(StructureReport, CollectingSaysAfterEachTableHowManyAreDone) {
  UseSqlite(kSchema);
  Owner = std::make_unique<TComponent>(nullptr);
  TTable* table = StructureTable::NewStructureTable(Owner.get());
  StructureTable::Create(table);
  std::vector<std::pair<int, int>> heard;
  StructureTable::Collect(table, "Lite", {"nokey", "orders", "empty_names_table_with_a_long_name"},
                          Owner.get(),
                          [&](int collected, int total) { heard.emplace_back(collected, total); });
  EXPECT_EQ(heard, (std::vector<std::pair<int, int>>{{1, 3}, {2, 3}, {3, 3}}));
}

TEST_F(StructureReport, AMissingTableStopsWithAnErrorNamingIt) {
  UseSqlite("CREATE TABLE t (a INTEGER);");
  try {
    Collect("Lite", {"t", "gone"});
    FAIL() << "no exception";
  } catch (const EDatabaseError& e) {
    EXPECT_NE(e.Message.find("gone"), String::npos) << e.Message;
  }
}

TEST_F(StructureReport, AStructureTableLinkIsRefusedAndItsTargetUntouched) {
  UseSqlite("CREATE TABLE t (a INTEGER);");
  WriteFile(Dir / "target.txt", "precious");
  fs::create_symlink(Dir / "target.txt", Dir / "tablstruct.DB");
  EXPECT_THROW(Collect("Lite", {"t"}), EDatabaseError);
  EXPECT_TRUE(fs::is_symlink(Dir / "tablstruct.DB"));
  EXPECT_EQ(ReadFile(Dir / "target.txt"), "precious");
  {
    TComponent owner(nullptr);
    StructureTable::TOnDisk disk(StructureTable::NewStructureTable(&owner));
    EXPECT_THROW(disk.Create(), EDatabaseError);
    disk.Delete();
  }
  // The engine never made that file, so it is not the run's to delete.
  EXPECT_TRUE(fs::is_symlink(Dir / "tablstruct.DB"));
  EXPECT_EQ(ReadFile(Dir / "target.txt"), "precious");
}

TEST_F(StructureReport, AnExistingStructureTableIsOverwrittenAndAllItsFilesDeletedAfterwards) {
  UseSqlite("CREATE TABLE t (a INTEGER);");
  WriteFile(Dir / "tablstruct.DB", "an old file");
  WriteFile(Dir / "tablstruct.txt", "notes");
  WriteFile(Dir / "tablstruct.bak", "a backup");
  Owner = std::make_unique<TComponent>(nullptr);
  TTable* table = StructureTable::NewStructureTable(Owner.get());
  {
    StructureTable::TOnDisk disk(table);
    disk.Create();
    StructureTable::Collect(table, "Lite", {"t"}, Owner.get());
    EXPECT_EQ(Rows(table), std::vector<String>{"t|a|Integer|0|"});
    disk.Delete();
    EXPECT_FALSE(table->Active());
  }
  std::vector<String> left = StructureFiles();
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<String>{"tablstruct.bak", "tablstruct.txt"}));
  EXPECT_EQ(ReadFile(Dir / "tablstruct.txt"), "notes");
}

// A step that fails after the table file was made still leaves none of the engine's files behind.
TEST_F(StructureReport, AFailedRunDeletesTheTableItMadeAndNothingElse) {
  UseSqlite("CREATE TABLE customer_records_archive_2024 (id INTEGER PRIMARY KEY, a TEXT);"
            "CREATE TABLE customer_records_archive_2025 (id INTEGER PRIMARY KEY, " +
            String(StructureTable::NameSize + 1, 'b') + " TEXT);");
  WriteFile(Dir / "tablstruct.txt", "notes");
  Owner = std::make_unique<TComponent>(nullptr);
  TTable* table = StructureTable::NewStructureTable(Owner.get());
  const int components = Owner->ComponentCount();
  try {
    StructureTable::TOnDisk disk(table);
    disk.Create();
    StructureTable::Collect(table, "Lite", {"customer_records_archive_2024", "customer_records_archive_2025"},
                            Owner.get());
    FAIL() << "no error for the name too long";
  } catch (const EDatabaseError&) {
  }
  EXPECT_FALSE(table->Active());
  EXPECT_EQ(Owner->ComponentCount(), components) << "the table it read through is freed";
  EXPECT_EQ(StructureFiles(), std::vector<String>{"tablstruct.txt"});
}

TEST(StructureTypeNames, EveryFieldTypeHasItsName) {
  const std::vector<String> names{"Unknown",  "String",   "SmallInt",      "Integer", "Word", "Boolean",
                                  "Float",    "Currency", "BCD",           "Date",    "Time", "DateTime",
                                  "Byte",     "VarByte",  "AutoIncrement", "BLOB",    "Memo", "Graphic",
                                  "Fmt Memo", "OLE",      "OLE",           "Binary"};
  for (int t = 0; t < static_cast<int>(names.size()); ++t)
    EXPECT_EQ(StructureTable::FieldTypeName(t), names[t]);
  for (int t : {-1, 22, static_cast<int>(ftOther), 1000})
    EXPECT_EQ(StructureTable::FieldTypeName(t), "Unknown");
}

// ---------------------------------------------------------------------------------------------------------
// The report form

TEST_F(StructureReport, TheFormHoldsTheReportDesign) {
  UseSqlite("CREATE TABLE t (a INTEGER);");
  Collect("Lite", {"t"});
  TfrmTableStructureReport form(Owner.get());
  EXPECT_EQ(form.Caption(), "Table Structure Report");
  EXPECT_TRUE(form.tblTableStructure->Active());
  TQuickReport* qr = form.qrTableStructure;
  EXPECT_EQ(qr->DataSource(), form.dsTableStructure);
  EXPECT_EQ(form.dsTableStructure->DataSet(), form.tblTableStructure);
  EXPECT_EQ(qr->PaperSize(), qrpLetter);
  EXPECT_EQ(qr->Orientation(), poPortrait);
  EXPECT_NEAR(qr->LeftMargin(), 3 * 96 / 25.4, 1e-9) << "the millimetres come last";
  EXPECT_EQ(qr->ReportTitle(), "Table Structures");
  EXPECT_TRUE(qr->RestartData());
  EXPECT_FALSE(qr->TitleBeforeHeader());
  EXPECT_EQ(form.QRGroup1->DataField(), "TABLENAME");
  EXPECT_EQ(form.QRGroup1->HeaderBand(), form.qrbTableNameBand);
  EXPECT_EQ(form.qrbTableNameBand->LinkBand(), form.qrbDetailBand);
  struct TBandCase {
    TQRBand* Band;
    TQRBandType Type;
    int Height;
  } bands[] = {{form.qrbPageHeader, rbPageHeader, 97},     {form.qrbTitle, rbTitle, 28},
               {form.qrbColumnHeader, rbColumnHeader, 27}, {form.qrbTableNameBand, rbGroupHeader, 41},
               {form.qrbDetailBand, rbDetail, 22},         {form.qrbPageFooter, rbPageFooter, 98}};
  for (const TBandCase& b : bands) {
    EXPECT_EQ(b.Band->BandType(), b.Type) << b.Band->Name();
    EXPECT_EQ(b.Band->Height(), b.Height) << b.Band->Name();
    EXPECT_EQ(b.Band->Width(), 1200) << b.Band->Name();
    EXPECT_EQ(b.Band->Color(), clWhite) << b.Band->Name();
  }
  struct TTextCase {
    TQRPrintable* Text;
    TQRBand* Band;
    TRect Bounds;
    int FontHeight;
    TFontStyles Style;
    TAlignment Alignment;
  } texts[] = {
      {form.QRLabel5, form.qrbTitle, Bounds(50, 1, 155, 22), -19, {fsBold}, taLeftJustify},
      {form.QRSysData1, form.qrbTitle, Bounds(288, 5, 65, 17), -11, {}, taLeftJustify},
      {form.QRLabel2, form.qrbColumnHeader, Bounds(62, 10, 52, 14), -11, {fsUnderline}, taLeftJustify},
      {form.QRLabel3, form.qrbColumnHeader, Bounds(404, 10, 49, 14), -11, {fsUnderline}, taLeftJustify},
      {form.QRLabel4, form.qrbColumnHeader, Bounds(493, 10, 46, 14), -11, {fsUnderline}, taLeftJustify},
      {form.QRLabel6, form.qrbColumnHeader, Bounds(554, 10, 19, 14), -11, {fsUnderline}, taLeftJustify},
      {form.QRLabel1, form.qrbTableNameBand, Bounds(51, 17, 73, 16), -13, {}, taLeftJustify},
      {form.QRDBText1, form.qrbTableNameBand, Bounds(134, 17, 267, 17), -13, {fsBold}, taLeftJustify},
      {form.QRDBText2, form.qrbDetailBand, Bounds(63, 1, 332, 17), -11, {}, taLeftJustify},
      {form.QRDBText3, form.qrbDetailBand, Bounds(405, 1, 76, 17), -11, {}, taLeftJustify},
      {form.QRDBText4, form.qrbDetailBand, Bounds(492, 1, 48, 17), -11, {}, taCenter},
      {form.qrlKeyFieldFlag, form.qrbDetailBand, Bounds(559, 3, 35, 14), -11, {}, taLeftJustify},
  };
  TBitmap measure(1, 1);
  for (const TTextCase& t : texts) {
    SCOPED_TRACE(t.Text->Name());
    EXPECT_EQ(t.Text->Parent(), t.Band);
    // A label is as wide as its caption in the face standing in for Arial; the rest as designed.
    TRect bounds = t.Bounds;
    if (auto* label = dynamic_cast<TQRLabel*>(t.Text)) {
      EXPECT_TRUE(label->AutoSize());
      measure.Canvas()->SetFont(label->Font());
      bounds.Right = bounds.Left + measure.Canvas()->TextWidth(label->Caption());
    }
    EXPECT_EQ(t.Text->BoundsRect(), bounds);
    EXPECT_EQ(t.Text->Font()->Name(), "Arial");
    EXPECT_EQ(t.Text->Font()->Height(), t.FontHeight);
    EXPECT_EQ(t.Text->Font()->Style(), t.Style);
    EXPECT_EQ(t.Text->Alignment(), t.Alignment);
    EXPECT_FALSE(t.Text->AlignToBand());
  }
  EXPECT_EQ(form.QRSysData1->Data(), qrsDate);
  EXPECT_FALSE(form.qrlKeyFieldFlag->Visible());
  for (TQRDBText* t : {form.QRDBText1, form.QRDBText2, form.QRDBText3, form.QRDBText4})
    EXPECT_EQ(t->DataSource(), form.dsTableStructure);
}

TEST_F(StructureReport, WithoutAStructureTableTheFormIsNotBuilt) {
  Owner = std::make_unique<TComponent>(nullptr);
  EXPECT_THROW(TfrmTableStructureReport form(Owner.get()), EDatabaseError);
  EXPECT_EQ(Owner->ComponentCount(), 0);
}

// Rows put straight into the structure table: a key field, a plain one, and one whose flag is null.
TEST_F(StructureReport, KeyMarkPrintsForKeyFieldsOnly) {
  UseSqlite("CREATE TABLE t (a INTEGER);");
  TTable* table = Collect("Lite", {"t"});
  table->Append();
  table->FieldByName("TABLENAME")->SetAsString("t");
  table->FieldByName("FIELDNAME")->SetAsString("b_null_flag");
  table->Post();
  table->Append();
  table->FieldByName("TABLENAME")->SetAsString("t");
  table->FieldByName("FIELDNAME")->SetAsString("c_key");
  table->FieldByName("FIELDKEY")->SetAsBoolean(true);
  table->Post();
  TfrmTableStructureReport form(Owner.get());
  form.qrTableStructure->Prepare();
  std::vector<String> marks;
  for (const TQRPrintedBand& b : form.qrTableStructure->Pages()[0].Bands) {
    if (b.BandName != "qrbDetailBand") continue;
    String line;
    for (const TQRPrintedText& t : b.Texts)
      line += t.Text + "|";
    marks.push_back(line);
  }
  EXPECT_EQ(marks, (std::vector<String>{"a|Integer|0|", "b_null_flag|||", "c_key|||*|"}));
}

// A table of many fields followed by a table whose heading would be the page's last band.
TEST_F(StructureReport, PagesRepeatTheColumnHeadingsAndKeepATableHeadingWithItsFirstField) {
  // Page 1 has room for the heading and 34 field lines, later pages for 37 lines.
  std::string many = "CREATE TABLE a_many (";
  for (int i = 0; i < 70; ++i)
    many += (i ? ", f" : "f") + std::to_string(100 + i) + " INTEGER";
  many += ");CREATE TABLE b_next (x INTEGER, y INTEGER);";
  UseSqlite(many);
  Collect("Lite", {"a_many", "b_next"});
  TfrmTableStructureReport form(Owner.get());
  TQuickReport* qr = form.qrTableStructure;
  qr->SetClock([] { return std::time_t{1797500000}; });
  qr->Prepare();
  ASSERT_EQ(qr->PageCount(), 3);
  auto bandsOf = [&](int page) {
    std::vector<String> names;
    for (const TQRPrintedBand& b : qr->Pages()[page].Bands)
      names.push_back(b.BandName);
    return names;
  };
  for (int page = 0; page < 3; ++page) {
    std::vector<String> bands = bandsOf(page);
    EXPECT_EQ(std::count(bands.begin(), bands.end(), "qrbColumnHeader"), 1) << page;
    EXPECT_EQ(std::count(bands.begin(), bands.end(), "qrbTitle"), page == 0) << page;
    EXPECT_EQ(bands.front(), "qrbPageHeader");
    EXPECT_EQ(bands.back(), "qrbPageFooter");
  }
  EXPECT_EQ(qr->Pages()[0].TextsOf("QRDBText1"), std::vector<String>{"a_many"});
  EXPECT_TRUE(qr->Pages()[1].TextsOf("QRDBText1").empty()) << "the group has not changed";
  // 34 + 36 lines of a_many leave one line's room on page 2: b_next's heading goes on with its field.
  EXPECT_EQ(qr->Pages()[1].TextsOf("QRDBText2").size(), 36u);
  EXPECT_EQ(qr->Pages()[2].TextsOf("QRDBText1"), std::vector<String>{"b_next"});
  EXPECT_EQ(qr->Pages()[0].TextsOf("QRSysData1"),
            std::vector<String>{TQuickReport::FormatShortDate(1797500000)});
}

TEST_F(StructureReport, ThePdfReadsBackAsTheReport) {
  UseSqlite(kSchema);
  Collect("Lite", kAllTables);
  TfrmTableStructureReport form(Owner.get());
  form.qrTableStructure->ExportToPdf((Dir / "report.pdf").string());
  String text = PdfText((Dir / "report.pdf").string());
  for (const char* expected :
       {"Table Structures", "Field Name", "Field Type", "Field Size", "Key", "Table Name:", "orders", "alpha",
        "String", "30", "Tricky \"Q\" .dot Ünï", "o'quote.x", "empty_names_table_with_a_long_name", "12345"})
    EXPECT_NE(text.find(expected), String::npos) << expected << "\n" << text;
  // Tables in name order, fields in name order within them.
  EXPECT_LT(text.find("Tricky"), text.find("empty_names"));
  EXPECT_LT(text.find("empty_names"), text.find("nokey"));
  EXPECT_LT(text.find("alpha"), text.find("zeta"));
}

// ---------------------------------------------------------------------------------------------------------
// The preview beside the PDF

// Gray levels of a picture, 0 black to 255 white, row after row.
struct TGrayPicture {
  int Width = 0, Height = 0;
  std::vector<int> Levels;
  bool Ink(int x, int y) const { return Levels[static_cast<size_t>(y) * Width + x] < 192; }
  // Ink at (x, y) or at one of its eight neighbours.
  bool InkNear(int x, int y) const {
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx)
        if (x + dx >= 0 && x + dx < Width && y + dy >= 0 && y + dy < Height && Ink(x + dx, y + dy))
          return true;
    return false;
  }
};

// The paper as the preview window shows it: the white part of its view.
TGrayPicture PaperInView(TBitmap& view) {
  int left = view.Width(), top = view.Height(), right = -1, bottom = -1;
  for (int y = 0; y < view.Height(); ++y)
    for (int x = 0; x < view.Width(); ++x)
      if (view.Canvas()->Pixel(x, y) == clWhite) {
        left = std::min(left, x), right = std::max(right, x);
        top = std::min(top, y), bottom = std::max(bottom, y);
      }
  TGrayPicture paper;
  if (right < 0) return paper;
  paper.Width = right - left + 1, paper.Height = bottom - top + 1;
  for (int y = top; y <= bottom; ++y)
    for (int x = left; x <= right; ++x) {
      TColor c = view.Canvas()->Pixel(x, y);
      paper.Levels.push_back(((c & 0xFF) + ((c >> 8) & 0xFF) + ((c >> 16) & 0xFF)) / 3);
    }
  return paper;
}

TGrayPicture FromRaster(const TPdfRaster& raster) {
  TGrayPicture page{raster.Width, raster.Height, {}};
  for (unsigned char level : raster.Levels)
    page.Levels.push_back(level);
  return page;
}

// Strokes of ink at least `length` pixels long along a row that `a` has and `b` has nowhere near,
// over the part both show: where a line is missing from one or stands in one alone.
std::vector<String> StrokesOnlyIn(const TGrayPicture& a, const TGrayPicture& b, const char* name,
                                  int length) {
  std::vector<String> strokes;
  for (int y = 0; y < std::min(a.Height, b.Height); ++y) {
    int run = 0;
    for (int x = 0; x <= std::min(a.Width, b.Width); ++x) {
      bool alone = x < std::min(a.Width, b.Width) && a.Ink(x, y) && !b.InkNear(x, y);
      if (alone) {
        ++run;
        continue;
      }
      if (run >= length)
        strokes.push_back(String(name) + " alone at (" + std::to_string(x - run) + ", " + std::to_string(y) +
                          "), " + std::to_string(run) + " px");
      run = 0;
    }
  }
  return strokes;
}

// At each zoom, and after going from one to another, the page in the preview is the PDF's page drawn
// at that size: every underline of the headings where the PDF has it, and no stroke it has not.
TEST_F(StructureReport, ThePreviewShowsWhatThePdfHoldsAtEveryZoom) {
  UseSqlite(kSchema);
  Collect("Lite", kAllTables);
  TfrmTableStructureReport form(Owner.get());
  form.qrTableStructure->SetClock([] { return std::time_t{1797500000}; });
  const String pdf = (Dir / "report.pdf").string();
  form.qrTableStructure->ExportToPdf(pdf);
  struct TSeen {
    TQRZoom Zoom;
    int Width;
    std::vector<String> Faults;
  };
  std::vector<TSeen> seen;
  SetQRPreviewHook([&](TQRPreviewControl& p) {
    for (TQRZoom zoom : {qrzActualSize, qrzWholePage, qrzPageWidth, qrzActualSize}) {
      p.SetZoom(zoom);
      std::unique_ptr<TBitmap> view = p.Grab();
      TGrayPicture shown = PaperInView(*view);
      TGrayPicture printed = FromRaster(PdfRaster(pdf, 1, shown.Width));
      TSeen s{zoom, shown.Width, StrokesOnlyIn(shown, printed, "preview", 4)};
      for (const String& f : StrokesOnlyIn(printed, shown, "PDF", 4))
        s.Faults.push_back(f);
      if (printed.Width == 0) s.Faults.push_back("the PDF could not be drawn");
      seen.push_back(s);
    }
  });
  form.qrTableStructure->Preview();
  SetQRPreviewHook(nullptr);
  ASSERT_EQ(seen.size(), 4u);
  for (const TSeen& s : seen) {
    SCOPED_TRACE("zoom " + std::to_string(s.Zoom) + ", paper " + std::to_string(s.Width) + " px wide");
    EXPECT_GT(s.Width, 300);
    EXPECT_EQ(s.Faults, std::vector<String>{});
  }
}

// The report goes by its title wherever a person meets it: the preview window, the file Save as PDF
// offers, the PDF's own title and the print job.
TEST_F(StructureReport, TheReportGoesByItsTitleInThePreviewThePdfAndThePrintJob) {
  lumo::testing::TCupsScheduler cups;
  UseSqlite("CREATE TABLE t (a INTEGER);");
  Collect("Lite", {"t"});
  TfrmTableStructureReport form(Owner.get());
  String caption, fileName;
  SetQRPreviewHook([&](TQRPreviewControl& p) {
    caption = p.Caption();
    fileName = p.PdfFileName();
    p.SaveAsPdf((Dir / "saved.pdf").string());
    if (cups.Available()) p.Print();
  });
  form.qrTableStructure->Preview();
  SetQRPreviewHook(nullptr);
  EXPECT_EQ(caption, "Preview - Table Structures");
  EXPECT_EQ(fileName, "Table Structures.pdf");
  String info = PdfInfo((Dir / "saved.pdf").string());
  size_t title = info.find("Title:");
  ASSERT_NE(title, String::npos) << info;
  EXPECT_EQ(Trim(info.substr(title + 6, info.find('\n', title) - title - 6)), "Table Structures");
  if (!cups.Available()) GTEST_SKIP() << cups.SkipReason();
  ASSERT_FALSE(cups.WaitForJob().empty()) << "no job reached the printer";
  EXPECT_EQ(cups.JobTitle(), "Table Structures");
}

} // namespace
