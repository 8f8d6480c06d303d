// The database engine on real files and a real PostgreSQL server: local table files, SQLite and
// PostgreSQL aliases, the aliases file and the sample aliases.
#include <vcl/DBTables.h>
#include <vcl/Windows.h>

#include "DbWorkFolder.h"
#include "PgCluster.h"
#include "SqliteExec.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <grp.h>
#include <map>
#include <memory>
#include <netinet/in.h>
#include <poll.h>
#include <sstream>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Every test runs in a private folder that is also the working directory, with the aliases file,
// configuration and data folders inside it.
class Engine : public TDbWorkFolder {
protected:
  std::vector<String> Tables(const String& db, bool extensions = false, bool system = false) {
    TStringList list;
    Session->GetTableNames(db, "*.*", extensions, system, &list);
    return list.Lines();
  }
};

// The structure table: a table component with its five persistent fields, as a form holds it.
struct TStructureTable {
  TComponent Owner{nullptr};
  TTable* Table = new TTable(&Owner);
  TStringField* TableName = AddString("TABLENAME", 25);
  TStringField* FieldName = AddString("FIELDNAME", 50);
  TStringField* FieldType = AddString("FIELDTYPE", TStringField::DefaultSize);
  TStringField* FieldSize = AddString("FIELDSIZE", 4);
  TBooleanField* FieldKey = new TBooleanField(&Owner);

  TStructureTable() {
    Table->SetTableName("tablstruct.DB");
    Table->SetTableType(ttParadox);
    Table->SetIndexFieldNames("TABLENAME;FIELDNAME");
    FieldKey->SetFieldName("FIELDKEY");
    FieldKey->SetDataSet(Table);
  }
  TStringField* AddString(const char* name, int size) {
    auto* f = new TStringField(&Owner);
    f->SetFieldName(name);
    f->SetSize(size);
    f->SetDataSet(Table);
    return f;
  }
  void Create() {
    Table->CreateTable();
    Table->AddIndex("prmryKey", "TABLENAME;FIELDNAME", {ixPrimary});
  }
  void Add(const String& table, const String& field, const String& size, bool key) {
    Table->Append();
    TableName->SetAsString(table);
    FieldName->SetAsString(field);
    FieldType->SetAsString("String");
    FieldSize->SetAsString(size);
    FieldKey->SetAsBoolean(key);
    Table->Post();
  }
};

std::vector<String> Rows(TTable& t) {
  std::vector<String> rows;
  for (t.First(); !t.Eof(); t.Next()) {
    String row;
    for (int i = 0; i < t.FieldCount(); ++i)
      row += (i ? "|" : "") + t.Fields(i)->AsString();
    rows.push_back(row);
  }
  return rows;
}

// ---------------------------------------------------------------------------------------------------------
// Local table files

TEST_F(Engine, AStructureTableReadsInKeyOrderWithCutValues) {
  TStructureTable s;
  s.Create();
  s.Table->Open();
  s.Add("orders", "total", "12", false);
  s.Add("a_table_whose_name_runs_past_25", "id", "123456", true);
  s.Add("orders", "id", "0", true);
  s.Table->Append();
  s.TableName->SetAsString("orders");
  s.FieldName->SetAsString("note");
  s.Table->Post(); // FIELDKEY left null
  s.Table->Close();
  s.Table->Open();
  EXPECT_EQ(Rows(*s.Table),
            (std::vector<String>{"a_table_whose_name_runs_p|id|String|1234|True", "orders|id|String|0|True",
                                 "orders|note|||", "orders|total|String|12|False"}));
  s.Table->First();
  s.Table->Next();
  s.Table->Next();
  ASSERT_EQ(s.FieldName->AsString(), "note");
  EXPECT_TRUE(s.FieldKey->IsNull());
  EXPECT_FALSE(s.FieldKey->AsBoolean()) << "null reads as False";
  s.Table->Last();
  EXPECT_EQ(s.FieldName->AsString(), "total");
  EXPECT_TRUE(fs::is_regular_file(Dir / "tablstruct.DB"));
}

TEST_F(Engine, AStructureTableReportsItsFieldsAndKey) {
  TStructureTable s;
  s.Create();
  TTable t(nullptr);
  t.SetTableName("tablstruct");
  t.SetTableType(ttParadox);
  t.Open();
  struct TExpect {
    const char* Name;
    TFieldType Type;
    int Size;
    bool Key;
  } expected[] = {{"TABLENAME", ftString, 25, true},
                  {"FIELDNAME", ftString, 50, true},
                  {"FIELDTYPE", ftString, 20, false},
                  {"FIELDSIZE", ftString, 4, false},
                  {"FIELDKEY", ftBoolean, 0, false}};
  ASSERT_EQ(t.FieldCount(), 5);
  for (int i = 0; i < 5; ++i) {
    TField* f = t.Fields(i);
    EXPECT_EQ(f->FieldName(), expected[i].Name);
    EXPECT_EQ(f->DataType(), expected[i].Type) << expected[i].Name;
    EXPECT_EQ(f->Size(), expected[i].Size) << expected[i].Name;
    EXPECT_EQ(f->FieldNo(), i + 1);
    EXPECT_EQ(f->IsIndexField(), expected[i].Key) << expected[i].Name;
  }
}

TEST_F(Engine, ADuplicateKeyRaisesTheEnginesMessageAndKeepsTheFirstRow) {
  TStructureTable s;
  s.Create();
  s.Table->Open();
  s.Add("customers_and_their_orders_2024", "id", "4", true);
  try {
    // Equal to the first in its first 25 characters, which is all the field keeps.
    s.Add("customers_and_their_orders_2025", "id", "4", true);
    FAIL() << "no exception";
  } catch (const EDatabaseError& e) {
    EXPECT_NE(e.Message.find("Key violation"), String::npos) << e.Message;
    EXPECT_NE(e.Message.find("UNIQUE constraint failed"), String::npos) << e.Message;
    EXPECT_NE(e.Message.find("tablstruct.DB"), String::npos) << e.Message;
  }
  s.Table->Cancel();
  EXPECT_EQ(s.Table->RecordCount(), 1);
}

// Records posted to a local table reach its file in batches: another program sees them once the batch
// is flushed, has grown old on the engine's clock or full, or the table has closed; a table of the same
// program sees every record at once. None is lost.
TEST_F(Engine, PostedRecordsReachTheFileInBatchesAndNoneIsLost) {
  uint32_t now = 1000;
  SetTickSource([&now] { return now; });
  struct TRestoreClock {
    ~TRestoreClock() { SetTickSource(nullptr); }
  } restoreClock;
  TStructureTable writer;
  writer.Create();
  writer.Table->SetBatchedAppends(true);
  writer.Table->Open();
  auto otherProgramSees = [this] {
    sqlite3* db = nullptr;
    sqlite3_open_v2((Dir / "tablstruct.DB").c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, "SELECT count(*) FROM tablstruct", -1, &s, nullptr);
    int count = sqlite3_step(s) == SQLITE_ROW ? sqlite3_column_int(s, 0) : -1;
    sqlite3_finalize(s);
    sqlite3_close(db);
    return count;
  };
  auto thisProgramSees = [] {
    TStructureTable reader;
    reader.Table->Open();
    return reader.Table->RecordCount();
  };
  writer.Add("t", "a", "1", false);
  writer.Add("t", "b", "1", false);
  EXPECT_EQ(otherProgramSees(), 0) << "the batch is still open";
  EXPECT_EQ(writer.Table->RecordCount(), 2) << "the writing table reads its own records";
  writer.Table->FlushBuffers();
  EXPECT_EQ(otherProgramSees(), 2);
  writer.Add("t", "c", "1", false);
  EXPECT_EQ(thisProgramSees(), 3) << "a table of the same program sees the open batch";
  writer.Add("t", "d", "1", false);
  now += 250;
  writer.Add("t", "e", "1", false);
  EXPECT_EQ(otherProgramSees(), 5) << "a batch open for 250 ms is written";
  for (int i = 0; i < 1000; ++i)
    writer.Add("u", "f" + std::to_string(i), "1", false);
  EXPECT_EQ(otherProgramSees(), 1005) << "a batch of 1,000 records is written";
  writer.Add("v", "x", "1", false);
  writer.Table->Close();
  EXPECT_EQ(otherProgramSees(), 1006) << "closing writes the last batch";
  writer.Table->Open();
  writer.Add("w", "y", "1", false);
  EXPECT_THROW(writer.Add("v", "x", "1", false), EDatabaseError) << "a duplicate key";
  writer.Table->Cancel();
  writer.Table->Close();
  EXPECT_EQ(otherProgramSees(), 1007) << "a refused record leaves the others of its batch";
  // Without being asked for, a table writes each record as it is posted: nothing waits for a close.
  TStructureTable plain;
  plain.Table->Open();
  plain.Add("z", "z", "1", false);
  EXPECT_EQ(otherProgramSees(), 1008) << "a table that did not ask for batches";
}

TEST_F(Engine, CreateTableReplacesAnExistingTableFile) {
  {
    TStructureTable s;
    s.Create();
    s.Table->Open();
    s.Add("old", "x", "1", false);
  }
  TStructureTable s;
  s.Create();
  s.Table->Open();
  EXPECT_EQ(s.Table->RecordCount(), 0);
  EXPECT_TRUE(s.Table->Eof());
}

TEST_F(Engine, ASymbolicLinkInTheTablesPlaceIsRefusedAndItsTargetUntouched) {
  const std::string precious = "precious data, not a table";
  WriteFile(Dir / "target.txt", precious);
  fs::create_symlink(Dir / "target.txt", Dir / "tablstruct.DB");
  TStructureTable s;
  try {
    s.Table->CreateTable();
    FAIL() << "no exception";
  } catch (const EDatabaseError& e) {
    EXPECT_NE(e.Message.find("symbolic link"), String::npos) << e.Message;
  }
  EXPECT_THROW(s.Table->AddIndex("prmryKey", "TABLENAME;FIELDNAME", {ixPrimary}), EDatabaseError);
  EXPECT_THROW(s.Table->Open(), EDatabaseError);
  EXPECT_TRUE(fs::is_symlink(Dir / "tablstruct.DB"));
  EXPECT_EQ(ReadFile(Dir / "target.txt"), precious);
  // Nothing else was left beside it.
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(Dir))
    names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"tablstruct.DB", "target.txt"}));
}

TEST_F(Engine, EveryFieldTypeSurvivesCreateTableAndOpen) {
  TComponent owner(nullptr);
  auto* t = new TTable(&owner);
  t->SetTableName("alltypes.DB");
  for (int type = ftString; type <= ftTypedBinary; ++type) {
    auto* f = static_cast<TField*>(DefaultFieldClass(static_cast<TFieldType>(type)).Create(&owner));
    f->SetFieldName("F" + IntToStr(type));
    if (type == ftString || type == ftBytes || type == ftVarBytes) f->SetSize(7);
    if (type == ftBCD) f->SetSize(3);
    // The field classes shared by several types take the type from the field definitions.
    if (auto* blob = dynamic_cast<TBlobField*>(f)) blob->SetBlobType(static_cast<TFieldType>(type));
    f->SetDataSet(t);
  }
  t->CreateTable();
  TTable back(nullptr);
  back.SetTableName("alltypes.DB");
  back.Open();
  ASSERT_EQ(back.FieldCount(), ftTypedBinary);
  for (int i = 0; i < back.FieldCount(); ++i) {
    EXPECT_EQ(back.Fields(i)->DataType(), t->Fields(i)->DataType()) << back.Fields(i)->FieldName();
    EXPECT_EQ(back.Fields(i)->Size(), t->Fields(i)->Size()) << back.Fields(i)->FieldName();
  }
}

// ---------------------------------------------------------------------------------------------------------
// SQLite aliases

TEST_F(Engine, SqliteDeclaredTypesMapToFieldTypesAndSizes) {
  struct TCase {
    const char* Declared;
    TFieldType Type;
    int Size;
  } cases[] = {
      {"VARCHAR(30)", ftString, 30},
      {"character varying(12)", ftString, 12},
      {"NVARCHAR(5)", ftString, 5},
      {"CHAR(3)", ftString, 3},
      {"CHARACTER", ftString, 1},
      {"VARCHAR", ftMemo, 0},
      {"TEXT", ftMemo, 0},
      {"CLOB", ftMemo, 0},
      {"SMALLINT", ftSmallint, 0},
      {"TINYINT", ftSmallint, 0},
      {"INTEGER", ftInteger, 0},
      {"BIGINT", ftInteger, 0},
      {"unsigned   big int", ftInteger, 0},
      {"BOOLEAN", ftBoolean, 0},
      {"REAL", ftFloat, 0},
      {"DOUBLE PRECISION", ftFloat, 0},
      {"MONEY", ftCurrency, 0},
      {"NUMERIC(10, 2)", ftBCD, 2},
      {"DECIMAL(18,4)", ftBCD, 4},
      {"NUMERIC", ftBCD, 0},
      {"DATE", ftDate, 0},
      {"TIME", ftTime, 0},
      {"DATETIME", ftDateTime, 0},
      {"TIMESTAMP", ftDateTime, 0},
      {"BLOB", ftBlob, 0},
      {"BINARY(16)", ftBytes, 16},
      {"VARBINARY(99999)", ftVarBytes, 99999},
      {"", ftUnknown, 0},
      {"JSON", ftOther, 0},
      {"VARCHAR(123456)", ftString, 123456},
      // Other engines' names, read by SQLite's own affinity rules after the exact names.
      {"smallint unsigned", ftSmallint, 0},
      {"integer unsigned", ftInteger, 0},
      {"INT UNSIGNED", ftInteger, 0},
      {"VARCHAR2(20)", ftString, 20},
      {"NVARCHAR2(10)", ftString, 10},
      {"STRING", ftMemo, 0},
      {"STRING(40)", ftString, 40},
      {"LONGTEXT", ftMemo, 0},
      {"MEDIUMBLOB", ftBlob, 0},
      {"FLOAT8", ftFloat, 0},
      {"UUID", ftOther, 0},
  };
  std::string sql = "CREATE TABLE t (";
  for (size_t i = 0; i < std::size(cases); ++i)
    sql += (i ? ", c" : "c") + std::to_string(i) + " " + cases[i].Declared;
  SqliteExec(Dir / "types.db", sql + ")");
  UseAliases("[Types]\nDriver = SQLITE\nPath = types.db\n");
  TTable t(nullptr);
  t.SetDatabaseName("Types");
  t.SetTableName("t");
  t.Open();
  ASSERT_EQ(t.FieldCount(), static_cast<int>(std::size(cases)));
  for (size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(t.Fields(static_cast<int>(i))->DataType(), cases[i].Type) << cases[i].Declared;
    EXPECT_EQ(t.Fields(static_cast<int>(i))->Size(), cases[i].Size) << cases[i].Declared;
  }
  EXPECT_GT(static_cast<int>(ftOther), 21) << "a type without a counterpart lies outside 0-21";
}

TEST_F(Engine, SqliteKeyFlagsComeFromThePrimaryKeyOnly) {
  SqliteExec(Dir / "keys.db",
             "CREATE TABLE composite (a INT, b TEXT, c INT, PRIMARY KEY (c, a));"
             "CREATE TABLE nokey (a INT, b TEXT);"
             "CREATE UNIQUE INDEX nokey_a ON nokey (a);"
             "CREATE TABLE counter (id INTEGER PRIMARY KEY AUTOINCREMENT, v TEXT);"
             "CREATE TABLE rowidkey (id INTEGER PRIMARY KEY, v TEXT);"
             // The word elsewhere than in the key's own definition is no keyword.
             "CREATE TABLE note (id INTEGER PRIMARY KEY, autoincrement_count INT);"
             "CREATE TABLE quoted (id INTEGER PRIMARY KEY, \"AUTOINCREMENT\" INT);"
             "CREATE TABLE deflt (id INTEGER PRIMARY KEY, v TEXT DEFAULT 'AUTOINCREMENT');"
             "CREATE TABLE commented (id INTEGER PRIMARY KEY /* AUTOINCREMENT */, v INT);"
             "CREATE TABLE \"AUTOINCREMENT\" (id INTEGER PRIMARY KEY, v INT);"
             "CREATE TABLE tablekey (id INTEGER, v INT, PRIMARY KEY (id AUTOINCREMENT));"
             "CREATE TABLE spaced (v INT, \"my id\" INTEGER PRIMARY\nKEY -- key\n AutoIncrement);"
             "INSERT INTO composite VALUES (2, 'x', 1), (1, 'y', 2), (1, 'z', 1);");
  UseAliases("[Keys]\nDriver = SQLITE\nPath = " + (Dir / "keys.db").string() + "\n");
  struct TCase {
    const char* Table;
    std::vector<bool> Keys;
    TFieldType FirstType;
  } cases[] = {{"composite", {true, false, true}, ftInteger},
               {"nokey", {false, false}, ftInteger},
               {"counter", {true, false}, ftAutoInc},
               {"rowidkey", {true, false}, ftInteger},
               {"note", {true, false}, ftInteger},
               {"quoted", {true, false}, ftInteger},
               {"deflt", {true, false}, ftInteger},
               {"commented", {true, false}, ftInteger},
               {"AUTOINCREMENT", {true, false}, ftInteger},
               {"tablekey", {true, false}, ftAutoInc},
               {"spaced", {false, true}, ftInteger}};
  for (const TCase& c : cases) {
    TTable t(nullptr);
    t.SetDatabaseName("keys"); // alias names ignore case
    t.SetTableName(c.Table);
    t.Open();
    std::vector<bool> keys;
    for (int i = 0; i < t.FieldCount(); ++i)
      keys.push_back(t.Fields(i)->IsIndexField());
    EXPECT_EQ(keys, c.Keys) << c.Table;
    EXPECT_EQ(t.Fields(0)->DataType(), c.FirstType) << c.Table;
    if (String(c.Table) == "spaced") {
      EXPECT_EQ(t.Fields(1)->DataType(), ftAutoInc);
    }
  }
  TTable t(nullptr);
  t.SetDatabaseName("Keys");
  t.SetTableName("composite");
  t.Open();
  EXPECT_EQ(Rows(t), (std::vector<String>{"1|z|1", "2|x|1", "1|y|2"})) << "read in key order (c, a)";
}

TEST_F(Engine, SqliteGeneratedColumnsAreFieldsAndAppendingComputesThem) {
  SqliteExec(Dir / "gen.db", "CREATE TABLE g (a INT, b INT GENERATED ALWAYS AS (a * 2) VIRTUAL,"
                             " c TEXT GENERATED ALWAYS AS ('n' || a) STORED, d VARCHAR(5));"
                             "INSERT INTO g (a, d) VALUES (1, 'x');");
  UseAliases("[Gen]\nDriver = SQLITE\nPath = gen.db\n");
  TTable t(nullptr);
  t.SetDatabaseName("Gen");
  t.SetTableName("g");
  t.Open();
  std::vector<String> names;
  for (int i = 0; i < t.FieldCount(); ++i)
    names.push_back(t.Fields(i)->FieldName());
  EXPECT_EQ(names, (std::vector<String>{"a", "b", "c", "d"}));
  EXPECT_EQ(t.Fields(1)->DataType(), ftInteger);
  EXPECT_EQ(t.Fields(2)->DataType(), ftMemo);
  t.Append();
  t.Fields(0)->SetAsString("4");
  t.Fields(3)->SetAsString("y");
  t.Post();
  EXPECT_EQ(Rows(t), (std::vector<String>{"1|2|n1|x", "4|8|n4|y"}));
}

// Names that break SQL pasted together: quotes, blanks, dots, letter case, letters beyond ASCII.
const char* const TrickyNames[] = {"it's \"quoted\"", "with space", "dot.ted", "MiXeD Case",
                                   "\xC3\x9C"
                                   "ber\xE6\x97\xA5"};

// A table of a tricky name holds two fields: the key "NAME col" (VARCHAR(9)) at `keyAt`, and a plain one.
void ExpectTrickyTable(const char* database, const char* name, int keyAt, const char* row) {
  TTable t(nullptr);
  t.SetDatabaseName(database);
  t.SetTableName(name);
  t.Open();
  ASSERT_EQ(t.FieldCount(), 2) << name;
  EXPECT_EQ(t.Fields(keyAt)->FieldName(), String(name) + " col");
  EXPECT_EQ(t.Fields(keyAt)->Size(), 9);
  EXPECT_TRUE(t.Fields(keyAt)->IsIndexField()) << name;
  EXPECT_FALSE(t.Fields(1 - keyAt)->IsIndexField()) << name;
  EXPECT_EQ(Rows(t), (std::vector<String>{row})) << name;
}

TEST_F(Engine, SqliteTrickyIdentifiersReadRight) {
  std::string sql;
  for (const char* name : TrickyNames) {
    std::string q = "\"";
    for (const char* p = name; *p; ++p)
      q += *p == '"' ? std::string("\"\"") : std::string(1, *p);
    q += '"';
    std::string col = q.substr(0, q.size() - 1) + " col\"";
    sql += "CREATE TABLE " + q + " (" + col + " VARCHAR(9), plain INT, PRIMARY KEY (" + col + "));";
    sql += "INSERT INTO " + q + " VALUES ('v', 1);";
  }
  SqliteExec(Dir / "tricky.db", sql);
  UseAliases("[Tricky]\nDriver = SQLITE\nPath = tricky.db\n");
  std::vector<String> expected(std::begin(TrickyNames), std::end(TrickyNames));
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(Tables("Tricky"), expected);
  for (const char* name : TrickyNames)
    ExpectTrickyTable("Tricky", name, 0, "v|1");
}

TEST_F(Engine, AMissingTableOfAnAliasNamesTableAndAlias) {
  SqliteExec(Dir / "shop.db", "CREATE TABLE a (x INT)");
  UseAliases("[Shop]\nDriver = SQLITE\nPath = shop.db\n");
  TTable t(nullptr);
  t.SetDatabaseName("Shop");
  t.SetTableName("nosuch");
  try {
    t.Open();
    FAIL() << "no exception";
  } catch (const EDatabaseError& e) {
    EXPECT_NE(e.Message.find("'nosuch' of 'Shop'"), String::npos) << e.Message;
    EXPECT_NE(e.Message.find("no such table"), String::npos) << e.Message;
  }
  EXPECT_FALSE(t.Active());
}

TEST_F(Engine, AStandardFolderOpensEveryTableItListsWhateverTheExtensionsLetterCase) {
  fs::create_directory(Dir / "files");
  for (const char* file : {"lower.db", "Mixed.Db", "both.DB", "both.db"})
    SqliteExec(Dir / "files" / file,
               std::string("CREATE TABLE t (v TEXT); INSERT INTO t VALUES ('") + file + "')");
  UseAliases("[Files]\nDriver = STANDARD\nPath = files\n");
  EXPECT_EQ(Tables("Files"), (std::vector<String>{"both", "lower", "Mixed"})) << "each name once";
  EXPECT_EQ(Tables("Files", true), (std::vector<String>{"both.DB", "both.db", "lower.db", "Mixed.Db"}));
  struct TCase {
    const char* Name;
    const char* File;
  } cases[] = {{"both", "both.DB"},    {"lower", "lower.db"},    {"Mixed", "Mixed.Db"},
               {"both.db", "both.db"}, {"lower.db", "lower.db"}, {"Mixed.Db", "Mixed.Db"}};
  for (const TCase& c : cases) {
    TTable t(nullptr);
    t.SetDatabaseName("Files");
    t.SetTableName(c.Name);
    EXPECT_TRUE(t.Exists()) << c.Name;
    t.Open();
    EXPECT_EQ(Rows(t), (std::vector<String>{c.File})) << c.Name;
  }
  // A table named without a database resolves the same way in the working directory.
  fs::current_path(Dir / "files");
  TTable t(nullptr);
  t.SetTableName("lower");
  t.Open();
  EXPECT_EQ(Rows(t), (std::vector<String>{"lower.db"}));
}

// Runs `body` in a child process held to the folders' permission bits (as root, as the unprivileged
// user "nobody", whom they bind); what it returns comes back.
std::string RunUnprivileged(const std::function<std::string()>& body) {
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return "no pipe";
  pid_t pid = fork();
  if (pid == 0) {
    close(pipeFds[0]);
    std::string out;
    if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0))
      out = "privileges not dropped";
    else
      out = body();
    ssize_t written = write(pipeFds[1], out.data(), out.size());
    _exit(written == static_cast<ssize_t>(out.size()) ? 0 : 1);
  }
  close(pipeFds[1]);
  std::string out;
  char buf[512];
  for (ssize_t n; (n = read(pipeFds[0], buf, sizeof buf)) > 0;)
    out.append(buf, static_cast<size_t>(n));
  close(pipeFds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  return out;
}

TEST_F(Engine, ATableInAFolderThatCannotBeWrittenSaysSoNamingTheFolder) {
  fs::create_directory(Dir / "ro");
  fs::permissions(Dir, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
  fs::permissions(Dir / "ro", fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_exec |
                                  fs::perms::others_read | fs::perms::others_exec);
  std::string folder = fs::canonical(Dir / "ro").string();
  std::string message = RunUnprivileged([&] {
    std::error_code ec;
    fs::current_path(folder, ec);
    if (ec) return "cannot enter " + folder;
    TStructureTable s;
    try {
      s.Table->CreateTable();
      return std::string("created");
    } catch (const EDatabaseError& e) {
      return std::string(e.Message);
    }
  });
  EXPECT_EQ(message, "Cannot create table 'tablstruct.DB': the folder " + folder + " is not writable");
  EXPECT_TRUE(fs::is_empty(Dir / "ro"));
  fs::permissions(Dir / "ro", fs::perms::owner_all);
}

// A folder the user may read but not write: its tables (in write-ahead mode, as the engine makes them)
// open and read; a record posted to one is refused, naming the folder.
TEST_F(Engine, AFolderThatMayOnlyBeReadIsReadAndAWriteToItSaysWhy) {
  fs::create_directory(Dir / "ro");
  fs::current_path(Dir / "ro");
  {
    TStructureTable s;
    s.Create();
    s.Table->Open();
    s.Add("orders", "id", "4", true);
    s.Table->Close();
  }
  fs::current_path(Dir);
  ASSERT_FALSE(fs::exists(Dir / "ro" / "tablstruct.DB-wal")) << "the log is folded in at the close";
  std::string folder = fs::canonical(Dir / "ro").string();
  UseAliases("[Files]\nDriver = STANDARD\nPath = " + folder + "\n");
  auto readOnly = fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                  fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec;
  fs::permissions(Dir, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
  fs::permissions(Dir / "aliases.ini", fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read);
  fs::permissions(Dir / "ro" / "tablstruct.DB",
                  fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  fs::permissions(Dir / "ro", readOnly);
  std::string result = RunUnprivileged([] {
    TTable t(nullptr);
    t.SetDatabaseName("Files");
    t.SetTableName("tablstruct");
    std::string out;
    try {
      t.Open();
      for (const String& row : Rows(t))
        out += row + "\n";
      t.Append();
      t.FieldByName("TABLENAME")->SetAsString("more");
      t.FieldByName("FIELDNAME")->SetAsString("id");
      t.Post();
      out += "posted";
    } catch (const EDatabaseError& e) {
      out += e.Message;
    }
    return out;
  });
  fs::permissions(Dir / "ro", fs::perms::owner_all);
  EXPECT_EQ(result, "orders|id|String|4|True\nTable 'tablstruct' of 'Files': the folder " + folder +
                        " is not writable; its tables can only be read");
  EXPECT_FALSE(fs::exists(Dir / "ro" / "tablstruct.DB-shm"));
}

// ---------------------------------------------------------------------------------------------------------
// The aliases file and the samples

TEST_F(Engine, AliasesFileErrorsNameFileLineAndProblem) {
  struct TCase {
    const char* Text;
    int Line;
    const char* Problem;
  } cases[] = {
      {"[A]\nDriver = ORACLE\n", 2, "unknown driver 'ORACLE'"},
      {"Driver = SQLITE\n", 1, "before any [ALIAS]"},
      {"; comment\n[A\nDriver = SQLITE\n", 2, "expected ']'"},
      {"[A]\nDriver = SQLITE\njust words\n", 3, "expected '[ALIAS]' or 'NAME = VALUE'"},
      {"[A]\nPath = x.db\n", 1, "has no Driver"},
      {"[A]\nDriver = SQLITE\n\n[B]\nDriver = STANDARD\nPath = .\n", 1, "needs a Path"},
      {"[A]\nDriver = POSTGRESQL\nConnection = host=x password=secret\n", 3, "password"},
      {"[A]\nDriver = POSTGRESQL\nConnection = postgresql://u:secret@localhost/db\n", 3, "password"},
      {"[A]\nDriver = SQLITE\nPath = a.db\n[a]\nDriver = SQLITE\nPath = b.db\n", 4, "defined twice"},
      {"[A]\nDriver = SQLITE\nDriver = SQLITE\n", 3, "given twice"},
      {"[A]\nDriver = SQLITE\nColour = red\n", 3, "unknown setting 'Colour'"},
      {"[]\n", 1, "empty alias name"},
      {"[A]\nDriver = STANDARD\nPath = .\nConnection = host=x\n", 1, "Connection applies to POSTGRESQL only"},
  };
  for (const TCase& c : cases) {
    UseAliases(c.Text);
    try {
      Session->GetAliasDriverName("A");
      ADD_FAILURE() << "no exception for:\n" << c.Text;
    } catch (const EDatabaseError& e) {
      String where = (Dir / "aliases.ini").string() + ":" + IntToStr(c.Line) + ": ";
      EXPECT_EQ(e.Message.rfind(where, 0), 0u) << e.Message;
      EXPECT_NE(e.Message.find(c.Problem), String::npos) << e.Message;
    }
  }
}

// An aliases file is bounded as form files are: one far too long is refused before a byte is read, and
// nothing is listed as though it were empty.
TEST_F(Engine, AnAliasesFileFarTooLongIsRefusedUnread) {
  UseAliases("[A]\nDriver = SQLITE\nPath = a.db\n");
  String path = (Dir / "aliases.ini").string();
  ASSERT_EQ(::truncate(path.c_str(), int64_t{2} << 30), 0); // sparse: no disk spent
  TStringList names;
  try {
    Session->GetDatabaseNames(&names);
    ADD_FAILURE() << "no exception";
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(e.Message, path + ": the aliases file is longer than the 67108864 bytes it may have");
  }
}

// libpq quotes a connection string it cannot read; the message shows it with the password hidden.
TEST_F(Engine, AMalformedConnectionStringIsShownWithoutItsPassword) {
  struct TCase {
    const char* Connection;
    const char* Shown; // what the message quotes of the string
  } cases[] = {
      {"postgresql://report:S3cretPw@[db.example", "postgresql://report:***@[db.example"},
      {"postgresql://report:S3cretPw%zz@db/x", "postgresql://report:***@db/x"},
      {"postgres://db/x?user=u&password=S3cretPw%zz", "postgres://db/x?user=u&password=***"},
      {"host=db password='S3cretPw", "host=db password=***"},
      {"host=db password = S3cretPw port", "host=db password = *** port"},
      {"host=db sslpassword=S3cretPw dbname", "host=db sslpassword=*** dbname"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Connection);
    UseAliases(std::string("[A]\nDriver = POSTGRESQL\nConnection = ") + c.Connection + "\n");
    try {
      Session->GetAliasDriverName("A");
      ADD_FAILURE() << "no exception";
    } catch (const EDatabaseError& e) {
      EXPECT_EQ(e.Message.find("S3cret"), String::npos) << e.Message;
      EXPECT_NE(e.Message.find(":3: bad connection string '" + String(c.Shown) + "': "), String::npos)
          << e.Message;
    }
  }
}

// The aliases file is read in one pass however many sections it holds, with the same rule for a name
// given twice (letter case aside).
TEST_F(Engine, ALargeAliasesFileListsEveryAliasAndRefusesANameGivenTwice) {
  constexpr int Count = 20000;
  std::string text;
  for (int i = 0; i < Count; ++i)
    text += "[Alias" + std::to_string(i) + "]\nDriver = SQLITE\nPath = db.db\n";
  UseAliases(text);
  TStringList names;
  Session->GetDatabaseNames(&names);
  ASSERT_EQ(names.Count(), Count);
  EXPECT_EQ(Session->GetAliasDriverName("ALIAS19999"), "SQLITE");
  EXPECT_FALSE(Session->IsAlias("Alias20000"));
  UseAliases(text + "[alias7]\nDriver = STANDARD\nPath = .\n");
  try {
    Session->GetDatabaseNames(&names);
    ADD_FAILURE() << "no exception";
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(e.Message, (Dir / "aliases.ini").string() + ":" + std::to_string(3 * Count + 1) +
                             ": alias 'alias7' is defined twice");
  }
}

TEST_F(Engine, AliasesAreListedSortedWithTheirDrivers) {
  UseAliases("# aliases\n[zeta]\nDriver = standard\nPath = z\n\n[Alpha]\ndriver = SQLITE\npath = a.db\n"
             "[Mid]\nDriver = POSTGRESQL\nConnection = service=mid\n");
  TStringList names;
  Session->GetDatabaseNames(&names);
  EXPECT_EQ(names.Lines(), (std::vector<String>{"Alpha", "Mid", "zeta"}));
  EXPECT_EQ(Session->GetAliasDriverName("ZETA"), "STANDARD");
  EXPECT_EQ(Session->GetAliasDriverName("Alpha"), "SQLITE");
  EXPECT_EQ(Session->GetAliasDriverName("Mid"), "POSTGRESQL");
  try {
    Session->GetAliasDriverName("Nowhere");
    FAIL() << "no exception";
  } catch (const EDatabaseError& e) {
    EXPECT_NE(e.Message.find("'Nowhere' is not an alias"), String::npos) << e.Message;
  }
}

TEST_F(Engine, WithoutAnAliasesFileTheSamplesAreMadeOnFirstUse) {
  TStringList names;
  Session->GetDatabaseNames(&names);
  EXPECT_EQ(names.Lines(), (std::vector<String>{"Samples", "SampleShop"}));
  EXPECT_EQ(Session->GetAliasDriverName("Samples"), "STANDARD");
  EXPECT_EQ(Session->GetAliasDriverName("SampleShop"), "SQLITE");
  EXPECT_FALSE(fs::exists(Dir / "data" / "lumo")) << "nothing is made before it is used";

  EXPECT_EQ(Tables("Samples"), (std::vector<String>{"country", "customer", "events", "parts"}));
  EXPECT_EQ(Tables("Samples", true),
            (std::vector<String>{"country.DB", "customer.DB", "events.DB", "parts.DB"}));
  EXPECT_EQ(Tables("SampleShop"),
            (std::vector<String>{"audit_log", "customers", "order_lines", "orders", "products"}));
  EXPECT_TRUE(fs::is_directory(Dir / "data" / "lumo" / "samples"));
  EXPECT_TRUE(fs::is_regular_file(Dir / "data" / "lumo" / "sampleshop.db"));

  TTable t(nullptr);
  t.SetDatabaseName("Samples");
  t.SetTableName("customer");
  t.Open();
  EXPECT_EQ(t.RecordCount(), 3);
  EXPECT_TRUE(t.FieldByName("CustNo")->IsIndexField());
  EXPECT_EQ(t.FieldByName("Company")->Size(), 30);
  t.Close();
  t.SetDatabaseName("SampleShop");
  t.SetTableName("audit_log");
  t.Open();
  for (int i = 0; i < t.FieldCount(); ++i)
    EXPECT_FALSE(t.Fields(i)->IsIndexField());
  t.Close();
  t.SetTableName("order_lines");
  t.Open();
  EXPECT_TRUE(t.FieldByName("order_no")->IsIndexField());
  EXPECT_TRUE(t.FieldByName("line")->IsIndexField());
  EXPECT_FALSE(t.FieldByName("qty")->IsIndexField());
}

TEST_F(Engine, AnAliasesFileNamedButMissingIsAnError) {
  setenv("LUMO_DB_ALIASES", (Dir / "nowhere.ini").c_str(), 1);
  TStringList names;
  try {
    Session->GetDatabaseNames(&names);
    FAIL() << "no exception";
  } catch (const EDatabaseError& e) {
    EXPECT_NE(e.Message.find("nowhere.ini"), String::npos) << e.Message;
  }
}

TEST_F(Engine, TableNamesOfAStandardAliasStayInsideItsFolder) {
  fs::create_directory(Dir / "folder");
  UseAliases("[Files]\nDriver = STANDARD\nPath = folder\n");
  TTable t(nullptr);
  t.SetDatabaseName("Files");
  t.SetTableName("../tablstruct");
  EXPECT_THROW(t.Open(), EDatabaseError);
  EXPECT_THROW(t.CreateTable(), EDatabaseError);
}

// ---------------------------------------------------------------------------------------------------------
// PostgreSQL

// What the catalog states of one column, as the tests compare it.
struct TColumnCase {
  const char* Name;
  int Position;
  TFieldType Type;
  const char* Native;
  int Size, Precision, Scale;
  bool Key, Nullable;
  const char* Default; // nullptr: none
  const char* Generated;
  const char* GeneratedFrom;
  const char* Identity;
  const char* Comment;
};

void ExpectColumns(const TCatalogTable& table, std::initializer_list<TColumnCase> cases) {
  ASSERT_EQ(table.Columns.size(), cases.size()) << table.Name;
  size_t i = 0;
  for (const TColumnCase& c : cases) {
    const TCatalogColumn& got = table.Columns[i++];
    SCOPED_TRACE(table.Name + "." + c.Name);
    EXPECT_EQ(got.Name, c.Name);
    EXPECT_EQ(got.Position, c.Position);
    EXPECT_EQ(got.Type, c.Type);
    EXPECT_EQ(got.Native, c.Native);
    EXPECT_EQ(got.Size, c.Size);
    EXPECT_EQ(got.Precision, c.Precision);
    EXPECT_EQ(got.Scale, c.Scale);
    EXPECT_EQ(got.Key, c.Key);
    EXPECT_EQ(got.Nullable, c.Nullable);
    EXPECT_EQ(got.HasDefault, c.Default != nullptr);
    EXPECT_EQ(got.Default, c.Default ? c.Default : "");
    EXPECT_EQ(got.Generated, c.Generated);
    EXPECT_EQ(got.GeneratedExpression, c.GeneratedFrom);
    EXPECT_EQ(got.Identity, c.Identity);
    EXPECT_EQ(got.Comment, c.Comment);
  }
}

// The catalog of a SQLite database: columns as the pragmas state them, CHECKs and generated columns'
// expressions read from CREATE TABLE as SQL (a string or a comment that looks like one is none), keys
// and indexes, foreign keys both ways, kinds.
TEST_F(Engine, TheSqliteCatalogDescribesEachTableAsDeclared) {
  SqliteExec(
      Dir / "cat.db",
      "CREATE TABLE parent (id INTEGER PRIMARY KEY AUTOINCREMENT, code VARCHAR(20) NOT NULL "
      "DEFAULT 'CHECK (x)' UNIQUE, -- CHECK (not one)\n"
      " total NUMERIC(20,0) CHECK (total >= 0), twice INT AS (CAST(id AS INT) * 2) STORED, "
      " half GENERATED ALWAYS AS (id / 2), CONSTRAINT named CHECK (code <> ''));"
      "CREATE TABLE child (a INT, b INT, note TEXT, FOREIGN KEY (a) REFERENCES parent ON DELETE SET NULL, "
      " FOREIGN KEY (a, b) REFERENCES pair (x, y) ON UPDATE CASCADE);"
      "CREATE TABLE pair (x INT, y INT, PRIMARY KEY (x, y));"
      "CREATE INDEX child_note ON child (lower(note), b);"
      "CREATE VIEW v AS SELECT id FROM parent;"
      "CREATE VIRTUAL TABLE docs USING fts5(body);");
  UseAliases("[Cat]\nDriver = SQLITE\nPath = cat.db\n");
  std::vector<TCatalogTable> tables =
      Session->DescribeTables("Cat", {"parent", "CHILD", "pair", "v", "docs", "docs_data"});
  ASSERT_EQ(tables.size(), 6u);
  const TCatalogTable& parent = tables[0];
  EXPECT_EQ(parent.Kind, "table");
  ExpectColumns(
      parent, {
                  {"id", 1, ftAutoInc, "INTEGER", 0, 0, 0, true, true, nullptr, "", "", "autoincrement", ""},
                  {"code", 2, ftString, "VARCHAR(20)", 20, 0, 0, false, false, "'CHECK (x)'", "", "", "", ""},
                  {"total", 3, ftBCD, "NUMERIC(20,0)", 0, 20, 0, false, true, nullptr, "", "", "", ""},
                  {"twice", 4, ftInteger, "INT", 0, 0, 0, false, true, nullptr, "stored",
                   "CAST(id AS INT) * 2", "", ""},
                  {"half", 5, ftUnknown, "", 0, 0, 0, false, true, nullptr, "virtual", "id / 2", "", ""},
              });
  ASSERT_EQ(parent.Checks.size(), 2u);
  EXPECT_EQ(parent.Checks[0].Name, "");
  EXPECT_EQ(parent.Checks[0].Expression, "total >= 0");
  EXPECT_EQ(parent.Checks[1].Name, "named");
  EXPECT_EQ(parent.Checks[1].Expression, "code <> ''");
  ASSERT_EQ(parent.Indexes.size(), 2u);
  EXPECT_TRUE(parent.Indexes[0].Primary);
  EXPECT_EQ(parent.Indexes[0].Columns, std::vector<String>{"id"});
  EXPECT_TRUE(parent.Indexes[1].Unique && parent.Indexes[1].Constraint);
  EXPECT_EQ(parent.Indexes[1].Columns, std::vector<String>{"code"});
  ASSERT_EQ(parent.ReferencedBy.size(), 1u);
  EXPECT_EQ(parent.ReferencedBy[0].Table, "child");
  EXPECT_EQ(parent.ReferencedBy[0].Columns, std::vector<String>{"a"});
  EXPECT_EQ(parent.ReferencedBy[0].ReferencedColumns, std::vector<String>{"id"}) << "the key it points at";

  const TCatalogTable& child = tables[1];
  EXPECT_EQ(child.Name, "CHILD") << "named as asked";
  ASSERT_EQ(child.ForeignKeys.size(), 2u);
  EXPECT_EQ(child.ForeignKeys[0].Table, "parent");
  EXPECT_EQ(child.ForeignKeys[0].ReferencedColumns, std::vector<String>{"id"});
  EXPECT_EQ(child.ForeignKeys[0].OnDelete, "SET NULL");
  EXPECT_EQ(child.ForeignKeys[1].Columns, (std::vector<String>{"a", "b"}));
  EXPECT_EQ(child.ForeignKeys[1].ReferencedColumns, (std::vector<String>{"x", "y"}));
  EXPECT_EQ(child.ForeignKeys[1].OnUpdate, "CASCADE");
  ASSERT_EQ(child.Indexes.size(), 1u);
  EXPECT_EQ(child.Indexes[0].Columns, (std::vector<String>{"(expression)", "b"}));
  EXPECT_TRUE(child.Checks.empty());
  EXPECT_EQ(tables[2].ReferencedBy.size(), 1u);
  EXPECT_EQ(tables[3].Kind, "view");
  EXPECT_EQ(tables[4].Kind, "virtual table");
  EXPECT_EQ(tables[5].Kind, "shadow table");

  try {
    Session->DescribeTables("Cat", {"parent", "nowhere"});
    FAIL() << "no exception";
  } catch (const EDBEngineError& e) {
    EXPECT_EQ(e.Message, "Database 'Cat': no such table: nowhere");
  }
}

// Describing the catalog in the middle of reading a table of the same database leaves the reading
// whole.
TEST_F(Engine, DescribingTheSqliteCatalogLeavesAnOpenTableReading) {
  std::string rows;
  for (int i = 0; i < 600; ++i)
    rows += (i ? ", (" : "(") + std::to_string(i) + ")";
  SqliteExec(Dir / "busy.db",
             "CREATE TABLE items (id INTEGER PRIMARY KEY); INSERT INTO items VALUES " + rows);
  UseAliases("[Busy]\nDriver = SQLITE\nPath = busy.db\n");
  TTable t(nullptr);
  t.SetDatabaseName("Busy");
  t.SetTableName("items");
  t.Open();
  int read = 0;
  for (; read < 10; ++read)
    t.Next();
  ASSERT_EQ(Session->DescribeTables("Busy", {"items"}).size(), 1u);
  for (; !t.Eof(); t.Next())
    ++read;
  EXPECT_EQ(read, 600);
}

// A SQLite alias leading to a device or a FIFO is no database: it is refused, not read as empty.
TEST_F(Engine, ASqliteAliasThatIsNoRegularFileIsRefused) {
  ASSERT_EQ(mkfifo((Dir / "fifo.db").c_str(), 0600), 0);
  for (const std::string& path : std::vector<std::string>{"/dev/zero", (Dir / "fifo.db").string()}) {
    SCOPED_TRACE(path);
    UseAliases("[Odd]\nDriver = SQLITE\nPath = " + path + "\n");
    try {
      Tables("Odd");
      FAIL() << "no exception";
    } catch (const EDBEngineError& e) {
      EXPECT_EQ(e.Message, "Alias 'Odd': " + path + ": not a regular file, so not a database");
    }
    Session->DropConnections();
  }
}

class Postgres : public Engine {
protected:
  void SetUp() override {
    Engine::SetUp();
    if (HasFatalFailure()) return;
  }
  void UsePostgres(lumo::testing::TPgCluster& pg, const std::string& db) {
    pg.CreateDatabase(db);
    UseAliases("[Pg]\nDriver = POSTGRESQL\nConnection = " + pg.ConnectionString(db) + "\n");
  }
};

TEST_F(Postgres, TypesMapToFieldTypesAndSizes) {
  LUMO_REQUIRE_POSTGRES(pg);
  UsePostgres(pg, "types");
  struct TCase {
    const char* Declared;
    TFieldType Type;
    int Size;
  } cases[] = {
      {"varchar(30)", ftString, 30},
      {"character(4)", ftString, 4},
      {"varchar", ftMemo, 0},
      {"text", ftMemo, 0},
      {"\"char\"", ftString, 1},
      {"name", ftString, 63},
      {"smallint", ftSmallint, 0},
      {"integer", ftInteger, 0},
      {"bigint", ftInteger, 0},
      {"serial", ftAutoInc, 0},
      {"bigint GENERATED ALWAYS AS IDENTITY", ftAutoInc, 0},
      {"boolean", ftBoolean, 0},
      {"real", ftFloat, 0},
      {"double precision", ftFloat, 0},
      {"money", ftCurrency, 0},
      {"numeric(12,3)", ftBCD, 3},
      {"numeric", ftBCD, 0},
      {"date", ftDate, 0},
      {"time", ftTime, 0},
      {"time with time zone", ftTime, 0},
      {"timestamp", ftDateTime, 0},
      {"timestamptz", ftDateTime, 0},
      {"bytea", ftBlob, 0},
      {"uuid", ftOther, 0},
      {"jsonb", ftOther, 0},
      {"integer[]", ftOther, 0},
      {"varchar(100000)", ftString, 100000},
      {"shortname", ftString, 12},
  };
  std::string sql = "CREATE DOMAIN shortname AS varchar(12); CREATE TABLE t (";
  for (size_t i = 0; i < std::size(cases); ++i)
    sql += (i ? ", c" : "c") + std::to_string(i) + " " + cases[i].Declared;
  pg.Exec(sql + "); ALTER TABLE t DROP COLUMN c0; ALTER TABLE t ADD COLUMN c0 varchar(30)", "types");
  TTable t(nullptr);
  t.SetDatabaseName("Pg");
  t.SetTableName("t");
  t.Open();
  ASSERT_EQ(t.FieldCount(), static_cast<int>(std::size(cases)));
  for (size_t i = 0; i < std::size(cases); ++i) {
    TField* f = t.FieldByName("c" + std::to_string(i));
    EXPECT_EQ(f->DataType(), cases[i].Type) << cases[i].Declared;
    EXPECT_EQ(f->Size(), cases[i].Size) << cases[i].Declared;
  }
  EXPECT_EQ(t.Fields(0)->FieldName(), "c1") << "a dropped column leaves no gap";
  EXPECT_EQ(t.Fields(0)->FieldNo(), 1);
}

TEST_F(Postgres, TrickyIdentifiersAndKeyFlagsReadRight) {
  LUMO_REQUIRE_POSTGRES(pg);
  UsePostgres(pg, "tricky");
  std::string sql;
  for (const char* name : TrickyNames) {
    std::string q = "\"";
    for (const char* p = name; *p; ++p)
      q += *p == '"' ? std::string("\"\"") : std::string(1, *p);
    q += '"';
    std::string col = q.substr(0, q.size() - 1) + " col\"";
    sql += "CREATE TABLE " + q + " (plain int, " + col + " varchar(9), PRIMARY KEY (" + col + "));";
    sql += "INSERT INTO " + q + " VALUES (1, 'v');";
  }
  sql += "CREATE TABLE nokey (a int, b int); CREATE UNIQUE INDEX nokey_a ON nokey (a);";
  sql += "CREATE SCHEMA \"Other\"; CREATE TABLE \"Other\".\"in schema\" (k int PRIMARY KEY, v text);";
  sql += "CREATE TABLE \"Other.in schema\" (decoy int);";
  pg.Exec(sql, "tricky");

  // A name holding a dot or a quote is listed quoted, so that the public table "Other.in schema"
  // and the table "in schema" of schema Other are listed apart.
  std::vector<String> expected{"\"it's \"\"quoted\"\"\"",
                               "with space",
                               "\"dot.ted\"",
                               "MiXeD Case",
                               "\xC3\x9C"
                               "ber\xE6\x97\xA5",
                               "nokey",
                               "\"Other.in schema\"",
                               "Other.in schema"};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(Tables("Pg"), expected);

  for (const char* name : TrickyNames)
    ExpectTrickyTable("Pg", name, 1, "1|v");
  for (const auto& [listed, table] : {std::pair<String, String>{"\"dot.ted\"", "dot.ted"},
                                      {"\"it's \"\"quoted\"\"\"", "it's \"quoted\""}}) {
    TTable quoted(nullptr);
    quoted.SetDatabaseName("Pg");
    quoted.SetTableName(listed);
    quoted.Open();
    EXPECT_EQ(quoted.Fields(1)->FieldName(), table + " col") << "the listed name opens its table: " << listed;
  }
  TTable t(nullptr);
  t.SetDatabaseName("Pg");
  t.SetTableName("nokey");
  t.Open();
  EXPECT_FALSE(t.Fields(0)->IsIndexField()) << "a unique index is not the primary key";
  t.Close();
  struct TCase {
    const char* Listed;
    const char* FirstField;
  } cases[] = {{"Other.in schema", "k"}, {"\"Other.in schema\"", "decoy"}};
  for (const TCase& c : cases) {
    t.SetTableName(c.Listed);
    t.Open();
    EXPECT_EQ(t.Fields(0)->FieldName(), c.FirstField) << "each listed name opens its own table: " << c.Listed;
    t.Close();
  }
}

// A schema or table name holding a dot or a quote is listed quoted, and the listed name opens that
// table: read alone, and from the catalog read at once for a walk over tables.
TEST_F(Postgres, ASchemaWithADotInItsNameIsListedQuotedAndOpens) {
  LUMO_REQUIRE_POSTGRES(pg);
  UsePostgres(pg, "dotted");
  pg.Exec("CREATE SCHEMA \"we.ird\"; CREATE TABLE \"we.ird\".t (k int PRIMARY KEY, v text);"
          "CREATE TABLE \"we.ird\".\"x.\"\"y\" (w int);"
          "CREATE SCHEMA \"q\"\"s\"; CREATE TABLE \"q\"\"s\".plain (z int);",
          "dotted");
  std::vector<String> listed = Tables("Pg");
  std::vector<String> expected{"\"q\"\"s\".plain", "\"we.ird\".\"x.\"\"y\"", "\"we.ird\".t"};
  EXPECT_EQ(listed, expected);
  struct TCase {
    String Name, FirstField;
  } cases[] = {{expected[2], "k"}, {expected[1], "w"}, {expected[0], "z"}, {expected[2], "k"}};
  for (const TCase& c : cases) {
    TTable t(nullptr);
    t.SetDatabaseName("Pg");
    t.SetTableName(c.Name);
    ASSERT_NO_THROW(t.Open()) << c.Name;
    EXPECT_EQ(t.Fields(0)->FieldName(), c.FirstField) << c.Name;
  }
  TTable missing(nullptr);
  missing.SetDatabaseName("Pg");
  missing.SetTableName("\"we.ird.t");
  EXPECT_THROW(missing.Open(), EDBEngineError) << "an unclosed quote names no table";
}

// The server keeps 63 bytes of a name: a longer name asked for names no table, not the table whose name is
// its first 63 bytes, and a qualified name is matched in its parts.
TEST_F(Postgres, ANameLongerThanTheServersLimitFindsNoOtherTable) {
  LUMO_REQUIRE_POSTGRES(pg);
  UsePostgres(pg, "longnames");
  const String limit(63, 'n');
  pg.Exec("CREATE TABLE " + limit + " (k int); CREATE SCHEMA s; CREATE TABLE s." + limit + " (z int);",
          "longnames");
  struct TCase {
    String Name;
    const char* FirstField; // nullptr: no such table
  } cases[] = {{limit, "k"}, {limit + "_more", nullptr}, {"s." + limit, "z"}, {"s." + limit + "x", nullptr}};
  for (const TCase& c : cases) {
    TTable t(nullptr);
    t.SetDatabaseName("Pg");
    t.SetTableName(c.Name);
    if (!c.FirstField) {
      EXPECT_THROW(t.Open(), EDBEngineError) << c.Name;
      continue;
    }
    ASSERT_NO_THROW(t.Open()) << c.Name;
    EXPECT_EQ(t.Fields(0)->FieldName(), c.FirstField) << c.Name;
  }
}

// The catalog of a PostgreSQL database, read for many tables at once: the engine's own type text,
// defaults, generated and identity columns, comments, keys, indexes, checks, foreign keys both ways,
// and every kind of relation, each named as the list names it.
TEST_F(Postgres, TheCatalogDescribesEachTableAsTheServerStatesIt) {
  LUMO_REQUIRE_POSTGRES(pg);
  UsePostgres(pg, "catalog");
  pg.Exec("CREATE TYPE mood AS ENUM ('sad', 'ok');"
          "CREATE TABLE parent (id serial PRIMARY KEY, code varchar(65535) NOT NULL UNIQUE);"
          "CREATE TABLE kinds (gone int, z int, s smallserial, b bigint NOT NULL DEFAULT 42, n numeric(20,0),"
          " u uuid, j jsonb, i inet, iv interval, bt bit(3), arr integer[], m mood,"
          " gen int GENERATED ALWAYS AS (z * 2) STORED, ident bigint GENERATED BY DEFAULT AS IDENTITY,"
          " pid int REFERENCES parent ON DELETE CASCADE, CONSTRAINT positive CHECK (z > 0),"
          " PRIMARY KEY (ident));"
          "ALTER TABLE kinds DROP COLUMN gone;"
          "COMMENT ON TABLE kinds IS 'all kinds'; COMMENT ON COLUMN kinds.b IS 'big one';"
          "CREATE INDEX kinds_lower ON kinds (lower(j::text), b);"
          "CREATE VIEW v AS SELECT 1 AS one; CREATE MATERIALIZED VIEW mv AS SELECT 1 AS one;"
          "CREATE TABLE part (k int) PARTITION BY RANGE (k);"
          "CREATE TABLE part_1 PARTITION OF part FOR VALUES FROM (0) TO (10);"
          "CREATE TABLE empty ();"
          "CREATE SCHEMA \"we.ird\"; CREATE TABLE \"we.ird\".\"dot.ted\" (r int REFERENCES parent);",
          "catalog");
  std::vector<String> names{"kinds", "parent", "v",     "mv",
                            "part",  "part_1", "empty", "\"we.ird\".\"dot.ted\""};
  std::vector<TCatalogTable> tables = Session->DescribeTables("Pg", names);
  ASSERT_EQ(tables.size(), names.size());
  const TCatalogTable& kinds = tables[0];
  EXPECT_EQ(kinds.Schema, "public");
  EXPECT_EQ(kinds.Kind, "table");
  EXPECT_EQ(kinds.Comment, "all kinds");
  ExpectColumns(
      kinds,
      {
          {"z", 2, ftInteger, "integer", 0, 0, 0, false, true, nullptr, "", "", "", ""},
          {"s", 3, ftAutoInc, "smallint", 0, 0, 0, false, false, "nextval('kinds_s_seq'::regclass)", "", "",
           "", ""},
          {"b", 4, ftInteger, "bigint", 0, 0, 0, false, false, "42", "", "", "", "big one"},
          {"n", 5, ftBCD, "numeric(20,0)", 0, 20, 0, false, true, nullptr, "", "", "", ""},
          {"u", 6, ftOther, "uuid", 0, 0, 0, false, true, nullptr, "", "", "", ""},
          {"j", 7, ftOther, "jsonb", 0, 0, 0, false, true, nullptr, "", "", "", ""},
          {"i", 8, ftOther, "inet", 0, 0, 0, false, true, nullptr, "", "", "", ""},
          {"iv", 9, ftOther, "interval", 0, 0, 0, false, true, nullptr, "", "", "", ""},
          {"bt", 10, ftOther, "bit(3)", 0, 0, 0, false, true, nullptr, "", "", "", ""},
          {"arr", 11, ftOther, "integer[]", 0, 0, 0, false, true, nullptr, "", "", "", ""},
          {"m", 12, ftOther, "mood", 0, 0, 0, false, true, nullptr, "", "", "", ""},
          {"gen", 13, ftInteger, "integer", 0, 0, 0, false, true, nullptr, "stored", "(z * 2)", "", ""},
          {"ident", 14, ftAutoInc, "bigint", 0, 0, 0, true, false, nullptr, "", "", "by default", ""},
          {"pid", 15, ftInteger, "integer", 0, 0, 0, false, true, nullptr, "", "", "", ""},
      });
  ASSERT_EQ(kinds.Indexes.size(), 2u);
  EXPECT_EQ(kinds.Indexes[0].Name, "kinds_pkey");
  EXPECT_TRUE(kinds.Indexes[0].Primary && kinds.Indexes[0].Constraint);
  EXPECT_EQ(kinds.Indexes[1].Name, "kinds_lower");
  EXPECT_EQ(kinds.Indexes[1].Columns, (std::vector<String>{"lower(j::text)", "b"}));
  EXPECT_FALSE(kinds.Indexes[1].Unique);
  ASSERT_EQ(kinds.Checks.size(), 1u);
  EXPECT_EQ(kinds.Checks[0].Name, "positive");
  EXPECT_EQ(kinds.Checks[0].Expression, "(z > 0)") << "as the server prints it";
  ASSERT_EQ(kinds.ForeignKeys.size(), 1u);
  EXPECT_EQ(kinds.ForeignKeys[0].Table, "parent");
  EXPECT_EQ(kinds.ForeignKeys[0].Columns, std::vector<String>{"pid"});
  EXPECT_EQ(kinds.ForeignKeys[0].ReferencedColumns, std::vector<String>{"id"});
  EXPECT_EQ(kinds.ForeignKeys[0].OnDelete, "CASCADE");
  EXPECT_EQ(kinds.ForeignKeys[0].OnUpdate, "NO ACTION");

  const TCatalogTable& parent = tables[1];
  ExpectColumns(parent, {
                            {"id", 1, ftAutoInc, "integer", 0, 0, 0, true, false,
                             "nextval('parent_id_seq'::regclass)", "", "", "", ""},
                            {"code", 2, ftString, "character varying(65535)", 65535, 0, 0, false, false,
                             nullptr, "", "", "", ""},
                        });
  ASSERT_EQ(parent.Indexes.size(), 2u);
  EXPECT_EQ(parent.Indexes[1].Name, "parent_code_key");
  EXPECT_TRUE(parent.Indexes[1].Unique && parent.Indexes[1].Constraint);
  std::vector<String> referencing;
  for (const TCatalogForeignKey& k : parent.ReferencedBy)
    referencing.push_back(k.Table);
  std::sort(referencing.begin(), referencing.end());
  EXPECT_EQ(referencing, (std::vector<String>{"\"we.ird\".\"dot.ted\"", "kinds"}))
      << "named as the list names them";

  std::vector<String> kindsOfTables;
  for (const TCatalogTable& t : tables)
    kindsOfTables.push_back(t.Kind);
  EXPECT_EQ(kindsOfTables, (std::vector<String>{"table", "table", "view", "materialized view",
                                                "partitioned table", "partition", "table", "table"}));
  EXPECT_TRUE(tables[6].Columns.empty()) << "a table without columns is described all the same";
  EXPECT_EQ(tables[7].Schema, "we.ird");
  EXPECT_EQ(tables[7].Name, "\"we.ird\".\"dot.ted\"");

  try {
    Session->DescribeTables("Pg", {"kinds", "nowhere"});
    FAIL() << "no exception";
  } catch (const EDBEngineError& e) {
    EXPECT_EQ(e.Message, "Database 'Pg': relation \"nowhere\" does not exist");
  }
}

TEST_F(Postgres, ADuplicateKeyRaisesTheServersMessageAndReadingGoesOn) {
  LUMO_REQUIRE_POSTGRES(pg);
  UsePostgres(pg, "dup");
  std::string rows;
  for (int i = 0; i < 450; ++i)
    rows += (i ? ", (" : "(") + std::to_string(i) + ", 'n" + std::to_string(i) + "')";
  pg.Exec("CREATE TABLE items (id int PRIMARY KEY, name varchar(20)); INSERT INTO items VALUES " + rows,
          "dup");
  TTable t(nullptr);
  t.SetDatabaseName("Pg");
  t.SetTableName("items");
  t.Open();
  t.Next();
  t.Append();
  t.FieldByName("id")->SetAsInteger(3);
  t.FieldByName("name")->SetAsString("again");
  try {
    t.Post();
    FAIL() << "no exception";
  } catch (const EDatabaseError& e) {
    EXPECT_NE(e.Message.find("Key violation"), String::npos) << e.Message;
    EXPECT_NE(e.Message.find("duplicate key value"), String::npos) << e.Message;
  }
  t.Cancel();
  t.Append();
  t.FieldByName("id")->SetAsInteger(1000);
  t.Post();
  // The cursor reads on past the failed insert, in batches, in key order.
  int count = 0;
  int64_t last = -1;
  bool ordered = true;
  for (t.First(); !t.Eof(); t.Next(), ++count) {
    ordered = ordered && t.FieldByName("id")->AsInteger() > last;
    last = t.FieldByName("id")->AsInteger();
  }
  EXPECT_EQ(count, 451);
  EXPECT_TRUE(ordered);
}

// A table as opened: each field's name, type, size, number, required and key flags, and the order
// it is read in; or the error opening it raised.
String Definitions(const String& database, const String& name) {
  TTable t(nullptr);
  t.SetDatabaseName(database);
  t.SetTableName(name);
  try {
    t.Open();
  } catch (const EDatabaseError& e) {
    return "error: " + e.Message;
  }
  String s;
  for (int i = 0; i < t.FieldCount(); ++i) {
    TField* f = t.Fields(i);
    s += f->FieldName() + " " + EnumInfo<TFieldType>().NameOf(f->DataType()) + "(" + IntToStr(f->Size()) +
         ") #" + IntToStr(f->FieldNo()) + (f->Required() ? " required" : "") +
         (f->IsIndexField() ? " key" : "") + "; ";
  }
  s += "order";
  for (int no : t.IndexFieldNos())
    s += " " + IntToStr(no);
  return s;
}

// A walk over tables reads the catalog at once; what it gives must be what each table read alone gives.
TEST_F(Postgres, TheCatalogReadAtOnceGivesWhatEachTableReadAloneGives) {
  LUMO_REQUIRE_POSTGRES(pg);
  UsePostgres(pg, "walk");
  uint32_t now = 1000; // the engine's clock, moved by hand: the cache's lifetime is not the machine's speed
  SetTickSource([&now] { return now; });
  struct TRestoreClock {
    ~TRestoreClock() { SetTickSource(nullptr); }
  } restoreClock;
  std::string sql;
  for (const char* name : TrickyNames) {
    std::string q = "\"";
    for (const char* p = name; *p; ++p)
      q += *p == '"' ? std::string("\"\"") : std::string(1, *p);
    q += '"';
    sql += "CREATE TABLE " + q + " (plain int NOT NULL, " + q.substr(0, q.size() - 1) +
           " col\" varchar(9), " + "PRIMARY KEY (" + q.substr(0, q.size() - 1) + " col\"));";
  }
  sql += "CREATE DOMAIN shortname AS varchar(12);"
         "CREATE TABLE composite (a int, b shortname, c numeric(10,2), d serial, e timestamptz, "
         "PRIMARY KEY (c, a));"
         "CREATE TABLE dropped (x int, y text, z date); ALTER TABLE dropped DROP COLUMN y;"
         "CREATE TABLE nokey (a int, b int); CREATE UNIQUE INDEX nokey_a ON nokey (a);"
         "CREATE TABLE nocolumns ();"
         "CREATE VIEW aview AS SELECT a, b FROM composite;"
         "CREATE SCHEMA \"Other\"; CREATE TABLE \"Other\".\"in schema\" (k int PRIMARY KEY, v text);"
         "CREATE TABLE \"Other.in schema\" (decoy int);"
         "CREATE SCHEMA hidden; CREATE TABLE hidden.t (k bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY);"
         "CREATE SCHEMA \"dot.ted\"; CREATE TABLE \"dot.ted\".t (k int PRIMARY KEY);";
  pg.Exec(sql, "walk");

  std::vector<String> names = Tables("Pg");
  names.push_back("public.nokey"); // a name the listing does not give
  std::map<String, String> alone;
  for (const String& name : names) {
    Session->DropConnections(); // a fresh connection reads the first table it opens alone
    alone[name] = Definitions("Pg", name);
  }
  EXPECT_NE(alone["composite"].find("order 3 1"), String::npos) << alone["composite"];
  EXPECT_NE(alone["hidden.t"].find("k ftAutoInc(0) #1 required key"), String::npos) << alone["hidden.t"];
  EXPECT_NE(alone["\"dot.ted\".t"].find("k ftInteger(0) #1 required key"), String::npos)
      << alone["\"dot.ted\".t"];

  Session->DropConnections();
  Definitions("Pg", "nokey"); // the walk begins: after a few tables read alone, the whole catalog
  for (const String& name : names)
    EXPECT_EQ(Definitions("Pg", name), alone[name]) << name;

  // A table made after the catalog was read, and one that is not there.
  pg.Exec("CREATE TABLE later (id int PRIMARY KEY, note varchar(5))", "walk");
  EXPECT_EQ(Definitions("Pg", "later"), "id ftInteger(0) #1 required key; note ftString(5) #2; order 1");
  String missing = Definitions("Pg", "nosuch");
  EXPECT_NE(missing.find("'nosuch' of 'Pg'"), String::npos) << missing;
  EXPECT_NE(missing.find("does not exist"), String::npos) << missing;

  // A table changed by another program shows changed once the catalog read at once has aged.
  pg.Exec("ALTER TABLE nokey ADD COLUMN c int", "walk");
  EXPECT_EQ(Definitions("Pg", "nokey"), alone["nokey"]) << "within the cache's lifetime";
  now += 2000;
  EXPECT_EQ(Definitions("Pg", "nokey"), "a ftInteger(0) #1; b ftInteger(0) #2; c ftInteger(0) #3; order");
}

// A few tables of a large database are read alone, each as it stands: the whole catalog is not read
// (nor kept) for them.
TEST_F(Postgres, AFewTablesAreReadAloneAndAsTheyStand) {
  LUMO_REQUIRE_POSTGRES(pg);
  UsePostgres(pg, "few");
  uint32_t now = 1000;
  SetTickSource([&now] { return now; });
  struct TRestoreClock {
    ~TRestoreClock() { SetTickSource(nullptr); }
  } restoreClock;
  pg.Exec("CREATE TABLE a (x int); CREATE TABLE b (x int); CREATE TABLE c (x int);", "few");
  EXPECT_EQ(Definitions("Pg", "a"), "x ftInteger(0) #1; order");
  EXPECT_EQ(Definitions("Pg", "b"), "x ftInteger(0) #1; order");
  pg.Exec("ALTER TABLE c ADD COLUMN y int", "few");
  EXPECT_EQ(Definitions("Pg", "c"), "x ftInteger(0) #1; y ftInteger(0) #2; order");
}

TEST_F(Postgres, AnUnreachableServerNamesTheAlias) {
  LUMO_REQUIRE_POSTGRES(pg);
  UseAliases("[Gone]\nDriver = POSTGRESQL\nConnection = host=127.0.0.1 port=1 connect_timeout=5\n");
  TStringList list;
  try {
    Session->GetTableNames("Gone", "*.*", false, false, &list);
    FAIL() << "no exception";
  } catch (const EDatabaseError& e) {
    EXPECT_NE(e.Message.find("Alias 'Gone'"), String::npos) << e.Message;
  }
}

// ---------------------------------------------------------------------------------------------------------
// A PostgreSQL server that stops answering

// A loopback server that accepts connections and then goes quiet: at once (Silent), or after answering
// the connection's start and its first statement, in the middle of its reply to the next one (MidReply).
// It holds every connection until it is destroyed, and it stops within a poll interval.
class TStalledServer {
public:
  // Silent: accepts and never answers. MidReply: answers the set-up, then stops half-way through the
  // next reply. ShortRows: answers every statement with rows of one text column, whatever was asked.
  // Flood: answers the next statement with rows that never end.
  enum TMode { Silent, MidReply, ShortRows, Flood };

  explicit TStalledServer(TMode mode) : FMode(mode) {
    FListen = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (bind(FListen, reinterpret_cast<sockaddr*>(&address), size) != 0 || listen(FListen, 8) != 0 ||
        getsockname(FListen, reinterpret_cast<sockaddr*>(&address), &size) != 0)
      throw std::runtime_error("no loopback listener");
    FPort = ntohs(address.sin_port);
    FThread = std::thread([this] { Serve(); });
  }
  ~TStalledServer() {
    FStop = true;
    FThread.join();
    for (int c : FClients)
      close(c);
    close(FListen);
  }

  std::string Connection(const std::string& extra = "") const {
    return "host=127.0.0.1 port=" + std::to_string(FPort) + " user=u dbname=d sslmode=disable " +
           "gssencmode=disable " + extra;
  }

private:
  void Serve() {
    while (!FStop) {
      if (!Readable(FListen)) continue;
      int c = accept4(FListen, nullptr, nullptr, SOCK_CLOEXEC);
      if (c < 0) continue;
      FClients.push_back(c);
      if (FMode != Silent) Answer(c);
    }
  }

  bool Readable(int fd) const {
    pollfd p{fd, POLLIN, 0};
    return poll(&p, 1, 50) > 0;
  }

  bool Read(int c, size_t n, std::string& out) {
    out.clear();
    while (out.size() < n) {
      if (FStop) return false;
      if (!Readable(c)) continue;
      char buffer[4096];
      ssize_t got = recv(c, buffer, std::min(n - out.size(), sizeof buffer), 0);
      if (got <= 0) return false;
      out.append(buffer, static_cast<size_t>(got));
    }
    return true;
  }

  static uint32_t Length(const std::string& bytes) {
    auto b = [&](size_t i) { return static_cast<uint32_t>(static_cast<unsigned char>(bytes[i])); };
    return b(0) << 24 | b(1) << 16 | b(2) << 8 | b(3);
  }
  static std::string Message(char type, const std::string& body) {
    uint32_t n = static_cast<uint32_t>(body.size() + 4);
    return std::string(1, type) + char(n >> 24) + char(n >> 16 & 255) + char(n >> 8 & 255) + char(n & 255) +
           body;
  }
  static void Send(int c, const std::string& bytes) {
    if (send(c, bytes.data(), bytes.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(bytes.size()))
      ADD_FAILURE() << "the fake server could not send";
  }

  // Just enough of the protocol: the start-up is trusted, the first statement (the connection's own
  // set-up) is answered, the next gets the start of its row description and then nothing.
  void Answer(int c) {
    std::string head, body;
    if (!Read(c, 4, head) || !Read(c, Length(head) - 4, body)) return;
    Send(c, Message('R', std::string(4, '\0')) + Message('Z', "I"));
    int statements = 0;
    while (Read(c, 5, head)) {
      if (!Read(c, Length(head.substr(1)) - 4, body)) return;
      if (head[0] != 'S' && head[0] != 'Q') continue;
      if (++statements == 1) {
        std::string done = Message('C', std::string("SET", 4)) + Message('Z', "I");
        Send(c, head[0] == 'Q' ? done : Message('1', "") + Message('2', "") + Message('n', "") + done);
        continue;
      }
      if (FMode == MidReply) {
        Send(c, Message('1', "") + Message('2', "") + std::string("T\0\0\0\x40\0\1", 7));
        return;
      }
      std::string columns = Message('1', "") + Message('2', "") + Message('T', OneTextColumn());
      if (FMode == ShortRows) {
        Send(c,
             columns + Message('D', Row("x")) + Message('C', std::string("SELECT 1", 9)) + Message('Z', "I"));
        continue;
      }
      SendUntilRefused(c, columns, Message('D', Row(std::string(65536, 'r'))));
      return;
    }
  }

  static std::string Int16(int v) { return {char(v >> 8 & 255), char(v & 255)}; }
  static std::string Int32(uint32_t v) { return Int16(int(v >> 16)) + Int16(int(v & 0xFFFF)); }
  // A row description of one column "x" of type text.
  static std::string OneTextColumn() {
    return Int16(1) + std::string("x", 2) + Int32(0) + Int16(0) + Int32(25) + Int16(-1) + Int32(0xFFFFFFFF) +
           Int16(0);
  }
  static std::string Row(const std::string& value) {
    return Int16(1) + Int32(static_cast<uint32_t>(value.size())) + value;
  }
  // Sends `head`, then `row` over and over until the client hangs up or the server stops.
  void SendUntilRefused(int c, const std::string& head, const std::string& row) {
    std::string batch = head;
    while (!FStop) {
      for (int i = 0; i < 16; ++i)
        batch += row;
      for (size_t sent = 0; sent < batch.size() && !FStop;) {
        pollfd p{c, POLLOUT, 0};
        if (poll(&p, 1, 50) <= 0) continue;
        ssize_t n = send(c, batch.data() + sent, batch.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return;
        sent += static_cast<size_t>(n);
      }
      batch.clear();
    }
  }

  TMode FMode;
  int FListen = -1, FPort = 0;
  std::vector<int> FClients;
  std::atomic<bool> FStop{false};
  std::thread FThread;
};

class StalledServer : public Engine {
protected:
  void SetUp() override {
    Engine::SetUp();
    // The engine's clock moves a second at every reading: the waits run out in moments, whatever the
    // machine's speed, and what they say is what a user would see after the real wait.
    SetTickSource([this] { return FNow += 1000; });
  }
  void TearDown() override {
    SetTickSource(nullptr);
    Engine::TearDown();
  }
  // The message of what `action` raised, or "" when it raised nothing.
  static std::string Failure(const std::function<void()>& action) {
    try {
      action();
    } catch (const EDatabaseError& e) {
      return e.Message;
    }
    return "";
  }
  static void ListTables() {
    TStringList list;
    Session->GetTableNames("Stalled", "*.*", false, false, &list);
  }
  static void OpenTable() {
    TTable t(nullptr);
    t.SetDatabaseName("Stalled");
    t.SetTableName("orders");
    t.Open();
  }
  std::atomic<uint32_t> FNow{1000};
};

TEST_F(StalledServer, ConnectingGivesUpAfterTheConnectTimeout) {
  TStalledServer server(TStalledServer::Silent);
  struct TCase {
    const char* Extra;
    const char* Says;
  } cases[] = {
      {"", "the server did not answer within 10 s (connect_timeout) while connecting"},
      {"connect_timeout=3", "the server did not answer within 3 s (connect_timeout) while connecting"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Extra);
    UseAliases("[Stalled]\nDriver = POSTGRESQL\nConnection = " + server.Connection(c.Extra) + "\n");
    EXPECT_EQ(Failure(ListTables), std::string("Alias 'Stalled': ") + c.Says);
    EXPECT_EQ(Failure(OpenTable), std::string("Alias 'Stalled': ") + c.Says);
  }
}

TEST_F(StalledServer, AReplyThatStopsHalfWayClosesTheConnectionAfterItsTimeout) {
  TStalledServer server(TStalledServer::MidReply);
  UseAliases("[Stalled]\nDriver = POSTGRESQL\nConnection = " + server.Connection() + "\n");
  const std::string says = "the server did not answer within 35 s; the connection is closed";
  EXPECT_EQ(Failure(ListTables), "Alias 'Stalled': " + says);
  EXPECT_EQ(Failure(OpenTable), "Table 'orders' of 'Stalled': " + says) << "connected afresh, stalled again";
}

// A server whose rows are not what was asked for (fewer columns, other types) is reported, never read
// past: listing, opening a table and describing the catalog all say so.
TEST_F(StalledServer, AReplyOfAnotherShapeIsAnUnexpectedReply) {
  TStalledServer server(TStalledServer::ShortRows);
  UseAliases("[Stalled]\nDriver = POSTGRESQL\nConnection = " + server.Connection() + "\n");
  struct TCase {
    const char* What;
    std::function<void()> Action;
    const char* Names;
  } cases[] = {
      {"list", ListTables, "Alias 'Stalled': "},
      {"open", OpenTable, "Table 'orders' of 'Stalled': "},
      {"describe", [] { Session->DescribeTables("Stalled", {"orders"}); }, "Database 'Stalled': "},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    std::string failure = Failure(c.Action);
    EXPECT_EQ(failure.rfind(std::string(c.Names) + "unexpected reply from the server", 0), 0u) << failure;
  }
}

// A server sending rows without end fills no more memory than the bound, and the error says what
// happened, not that the server was silent. The engine's clock stands still: only the bound can end it.
TEST_F(StalledServer, ACatalogQueryThatNeverEndsStopsAtItsBound) {
  SetTickSource([] { return 1000u; });
  TStalledServer server(TStalledServer::Flood);
  UseAliases("[Stalled]\nDriver = POSTGRESQL\nConnection = " + server.Connection() + "\n");
  EXPECT_EQ(Failure(ListTables),
            "Alias 'Stalled': the server sent more than 64 MB for one query; the connection is closed");
}

} // namespace
