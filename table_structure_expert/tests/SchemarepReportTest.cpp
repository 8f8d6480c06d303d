// schemarep-report as a user runs it: its listings, the report as PDF, its exit statuses and
// messages, and the temporary folder it leaves empty whatever happened.
#include "JsonReader.h"
#include "PgCluster.h"

#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Status is the exit status reported by the shell, Out the program's standard output and Err what
// it wrote to standard error.
struct TResult {
  int Status = -1;
  std::string Out, Err;
};

// Wraps s in single quotes for the shell and turns each quote inside into '\'' so that it's
// becomes 'it'\''s'.
std::string Quote(const std::string& s) {
  std::string q = "'";
  for (char c : s)
    q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// The whole file as bytes; a file that cannot be opened gives an empty string.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Runs command through the shell and returns all of its standard output; if popen fails the result
// is empty.
std::string Capture(const std::string& command) {
  std::string out;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    std::array<char, 4096> buffer;
    while (size_t n = fread(buffer.data(), 1, buffer.size(), pipe))
      out.append(buffer.data(), n);
    pclose(pipe);
  }
  return out;
}

class SchemarepReport : public ::testing::Test {
protected:
  void SetUp() override {
    // mkdtemp replaces the XXXXXX in place, so after the call dir holds the name of the folder it
    // created.
    std::string dir = (fs::temp_directory_path() / "schemarep-cli-XXXXXX").string();
    ASSERT_NE(mkdtemp(dir.data()), nullptr);
    Dir = dir;
    // tmp becomes the program's TMPDIR in Run, so TempFolderEmpty can check what each run left
    // behind there.
    fs::create_directory(Dir / "tmp");
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((Dir / "shop.db").c_str(), &db), SQLITE_OK);
    // The two archive tables agree in their first 25 characters, customer_records_archive_, which
    // the tests of near-duplicate names rely on.
    ASSERT_EQ(sqlite3_exec(db,
                           "CREATE TABLE orders (id INTEGER, note TEXT, PRIMARY KEY (id));"
                           "CREATE TABLE customer_records_archive_2024 (id INTEGER PRIMARY KEY);"
                           "CREATE TABLE customer_records_archive_2025 (id INTEGER PRIMARY KEY);",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    ASSERT_EQ(sqlite3_open((Dir / "small.db").c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE first_table (a INTEGER); CREATE TABLE second_table (b TEXT);",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    fs::create_directory(Dir / "files");
    // Small names small.db relative to Dir, which is both the folder holding aliases.ini and the
    // working folder Run starts the program in.
    std::ofstream(Dir / "aliases.ini")
        << "[Shop]\nDriver = SQLITE\nPath = " << (Dir / "shop.db").string()
        << "\n\n[Files]\nDriver = STANDARD\nPath = " << (Dir / "files").string()
        << "\n\n[Small]\nDriver = SQLITE\nPath = small.db\n";
  }
  void TearDown() override {
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing out of TearDown.
    fs::remove_all(Dir, ec);
  }
  // Runs the program in the test's folder with its own aliases file and temporary folder.
  TResult Run(const std::string& args) {
    // The display variables are unset so no run can open a window, and args are pasted in
    // unquoted, so a test can add shell redirections such as >/dev/full or >&-.
    std::string command = "cd " + Quote(Dir.string()) +
                          " && env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM" +
                          " LUMO_DB_ALIASES=aliases.ini TMPDIR=" + Quote((Dir / "tmp").string()) + " " +
                          SCHEMAREP_REPORT_PATH + " " + args + " 2>" + Quote((Dir / "err.txt").string());
    TResult r;
    // The echo appends "#" and the exit status after the output, and rfind takes the last "#": for
    // output "x\n" and status 2 the text is "x\n#2\n", so Status is 2 and Out is "x\n".
    r.Out = Capture(command + "; echo \"#$?\"");
    size_t mark = r.Out.rfind('#');
    r.Status = std::stoi(r.Out.substr(mark + 1));
    r.Out.erase(mark);
    r.Err = ReadFile(Dir / "err.txt");
    return r;
  }
  // The program's private folders (the toolkit may keep a runtime folder of its own beside them).
  bool TempFolderEmpty() const {
    // Only names beginning with schemarep- count, so anything else the run leaves in tmp is
    // ignored.
    for (const auto& e : fs::directory_iterator(Dir / "tmp"))
      if (e.path().filename().string().rfind("schemarep-", 0) == 0) return false;
    return true;
  }
  fs::path Dir;
};

TEST_F(SchemarepReport, ListsAliasesWithTheirDriversAndTablesOfAnAlias) {
  // Aliases come sorted by name with a tab before the driver, and tables come sorted by name, one
  // per line.
  TResult aliases = Run("--list-aliases");
  EXPECT_EQ(aliases.Status, 0) << aliases.Err;
  EXPECT_EQ(aliases.Out, "Files\tSTANDARD\nShop\tSQLITE\nSmall\tSQLITE\n");
  TResult tables = Run("--list-tables --alias Shop");
  EXPECT_EQ(tables.Status, 0) << tables.Err;
  EXPECT_EQ(tables.Out, "customer_records_archive_2024\ncustomer_records_archive_2025\norders\n");
}

TEST_F(SchemarepReport, WritesTheReportAsPdfAndLeavesNothingBehind) {
  // The path goes through out, which does not exist yet, so the first run fails with status 1;
  // once out is created, the same path writes report.pdf in Dir.
  TResult r = Run("--alias Shop --table orders --pdf out/../report.pdf");
  ASSERT_EQ(r.Status, 1) << "a folder that is not there";
  fs::create_directory(Dir / "out");
  r = Run("--alias Shop --table orders --pdf out/../report.pdf");
  ASSERT_EQ(r.Status, 0) << r.Err;
  // With "-" as its output file, pdftotext writes the extracted text to standard output, where
  // Capture collects it.
  std::string text = Capture("pdftotext -layout " + Quote((Dir / "report.pdf").string()) + " -");
  EXPECT_NE(text.find("Table Structures"), std::string::npos) << text;
  EXPECT_NE(text.find("Table Name:"), std::string::npos) << text;
  EXPECT_NE(text.find("orders"), std::string::npos) << text;
  EXPECT_NE(text.find("note"), std::string::npos) << text;
  // Only orders was named, so neither archive table may appear in the report.
  EXPECT_EQ(text.find("customer_records"), std::string::npos) << "only the named table";
  EXPECT_TRUE(TempFolderEmpty());
  EXPECT_FALSE(fs::exists(Dir / "tablstruct.DB"));
}

// Tables whose names agree in their first 25 characters, with a field name in common, both report
// under their whole names.
TEST_F(SchemarepReport, TablesWhoseNamesBeginAlikeBothReport) {
  TResult r = Run("--alias Shop --table customer_records_archive_2024 --table customer_records_archive_2025"
                  " --pdf pair.pdf");
  ASSERT_EQ(r.Status, 0) << r.Err;
  std::string text = Capture("pdftotext -layout " + Quote((Dir / "pair.pdf").string()) + " -");
  EXPECT_NE(text.find("customer_records_archive_2024"), std::string::npos) << text;
  EXPECT_NE(text.find("customer_records_archive_2025"), std::string::npos) << text;
  EXPECT_TRUE(TempFolderEmpty());
}

TEST_F(SchemarepReport, WithoutTablesNamedReportsEveryTableOfTheAlias) {
  // No --table is given, so both of Small's tables must be in the PDF.
  TResult r = Run("--alias Small --pdf all.pdf");
  ASSERT_EQ(r.Status, 0) << r.Err;
  std::string text = Capture("pdftotext -layout " + Quote((Dir / "all.pdf").string()) + " -");
  EXPECT_NE(text.find("first_table"), std::string::npos) << text;
  EXPECT_NE(text.find("second_table"), std::string::npos) << text;
  EXPECT_TRUE(TempFolderEmpty());
}

TEST_F(SchemarepReport, EngineErrorsAreOneLineNamingTheCulpritWithStatus1) {
  struct TCase {
    const char* Args;
    const char* Named;
  } cases[] = {
      {"--alias Nowhere --pdf x.pdf", "Nowhere"},
      {"--alias Shop --table missing_table --pdf x.pdf", "missing_table"},
      {"--list-tables --alias Nowhere", "Nowhere"},
  };
  // Each failure must be exactly one line, start with the program's name, name the alias or table
  // at fault, and leave neither x.pdf nor a private temporary folder behind.
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Args);
    TResult r = Run(c.Args);
    EXPECT_EQ(r.Status, 1);
    // ASSERT ends the case here, since the line-count and prefix checks below mean nothing on an
    // empty message.
    ASSERT_FALSE(r.Err.empty());
    EXPECT_EQ(std::count(r.Err.begin(), r.Err.end(), '\n'), 1) << r.Err;
    EXPECT_EQ(r.Err.rfind("schemarep-report: ", 0), 0u) << r.Err;
    EXPECT_NE(r.Err.find(c.Named), std::string::npos) << r.Err;
    EXPECT_FALSE(fs::exists(Dir / "x.pdf"));
    EXPECT_TRUE(TempFolderEmpty());
  }
}

TEST_F(SchemarepReport, BadUsageIsStatus2WithTheUsage) {
  // Usage errors of several kinds: no mode or a clashing one, an option missing its value or given
  // an empty one, an unknown option or format, a format paired with an option it does not take,
  // and a format given twice.
  for (const char* args :
       {"", "--alias", "--alias Shop", "--alias Shop --pdf a.pdf --preview", "--list-tables",
        "--list-aliases --alias Shop", "--pdf a.pdf", "--frobnicate", "--alias Shop --pdf ''",
        "--alias Shop --format xml --output a", "--alias Shop --format csv --preview",
        "--alias Shop --format csv", "--alias Shop --pdf a.pdf --format csv",
        "--alias Shop --output a --pdf b.pdf", "--list-tables --alias Shop --format csv",
        "--alias Shop --format csv --format json --output -"}) {
    SCOPED_TRACE(args);
    TResult r = Run(args);
    EXPECT_EQ(r.Status, 2);
    EXPECT_NE(r.Err.find("usage: schemarep-report"), std::string::npos) << r.Err;
    // A usage error must write nothing to standard output.
    EXPECT_TRUE(r.Out.empty());
  }
  // --help is not an error and exits with status 0.
  EXPECT_EQ(Run("--help").Status, 0);
}

TEST_F(SchemarepReport, PreviewWithoutADisplayIsRefused) {
  // Run has unset every display variable, so a preview must fail with status 1 and say that a
  // display is missing.
  TResult r = Run("--alias Shop --preview");
  EXPECT_EQ(r.Status, 1);
  EXPECT_NE(r.Err.find("display"), std::string::npos) << r.Err;
}

// Output that cannot be written (a full disk, a closed stream) is a failed run: status 1 and the
// system's reason, never a silent success.
TEST_F(SchemarepReport, OutputThatCannotBeWrittenFailsWithTheSystemsReason) {
  struct TCase {
    const char* Args;
    const char* Reason;
  } cases[] = {
      {"--list-tables --alias Shop >/dev/full", "No space left on device"},
      {"--list-aliases >/dev/full", "No space left on device"},
      {"--list-aliases >&-", "Bad file descriptor"},
      {"--list-tables --alias Shop >&-", "Bad file descriptor"},
      {"--alias Shop --table orders --pdf /dev/full",
       "Cannot write the PDF file \"/dev/full\": No space left on device"},
      {"--alias Shop --table orders --format csv --output /dev/full",
       "Cannot write the CSV file \"/dev/full\": No space left on device"},
      {"--alias Shop --table orders --format json --output - >/dev/full", "No space left on device"},
      {"--alias Shop --table orders --format markdown --output - >&-", "Bad file descriptor"},
  };
  // /dev/full makes every write fail with ENOSPC and a closed standard output (>&-) with EBADF,
  // and the message must carry that system text.
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Args);
    TResult r = Run(c.Args);
    EXPECT_EQ(r.Status, 1);
    EXPECT_EQ(r.Err.rfind("schemarep-report: ", 0), 0u) << r.Err;
    EXPECT_NE(r.Err.find(c.Reason), std::string::npos) << r.Err;
    EXPECT_TRUE(TempFolderEmpty());
  }
}

// The folder of --pdf is checked before any table is read: an alias that does not exist is not
// reached.
TEST_F(SchemarepReport, APdfFolderThatIsNotThereIsFoundFirst) {
  // The message names the missing path and never mentions Nowhere, so the alias was not looked up
  // before the folder check failed.
  TResult r = Run("--alias Nowhere --pdf missing/report.pdf");
  EXPECT_EQ(r.Status, 1);
  EXPECT_NE(r.Err.find("missing/report.pdf\": No such file or directory"), std::string::npos) << r.Err;
  EXPECT_EQ(r.Err.find("Nowhere"), std::string::npos) << r.Err;
}

// A folder of table files named by a relative path reads the same in the listing and in the report.
TEST_F(SchemarepReport, AFolderGivenByARelativePathMakesItsReport) {
  sqlite3* db = nullptr;
  // parts.DB goes into the folder behind the Files alias, which --alias ./files then reaches by a
  // path relative to Dir.
  ASSERT_EQ(sqlite3_open((Dir / "files" / "parts.DB").c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE parts (part_no INTEGER PRIMARY KEY, title VARCHAR(30))", nullptr,
                         nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);
  TResult tables = Run("--list-tables --alias ./files");
  EXPECT_EQ(tables.Status, 0) << tables.Err;
  EXPECT_EQ(tables.Out, "parts\n");
  TResult r = Run("--alias ./files --pdf rel.pdf");
  ASSERT_EQ(r.Status, 0) << r.Err;
  std::string text = Capture("pdftotext -layout " + Quote((Dir / "rel.pdf").string()) + " -");
  EXPECT_NE(text.find("parts"), std::string::npos) << text;
  EXPECT_NE(text.find("part_no"), std::string::npos) << text;
}

// The tables as text, to a file or standard output, each table's fields in its own order, each format
// escaping names its own way.
TEST_F(SchemarepReport, WritesTheRowsAsMarkdownCsvAndJson) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open((Dir / "rows.db").c_str(), &db), SQLITE_OK);
  // The first table's name holds a comma and double quotes and one of its fields holds a pipe and
  // a newline, to test each format's escaping; plain declares b before a, to show that fields keep
  // their declared order.
  ASSERT_EQ(
      sqlite3_exec(db,
                   "CREATE TABLE \"we,ird \"\"t\"\"\" (id INTEGER PRIMARY KEY, \"li|ne\nbreak\" VARCHAR(12));"
                   "CREATE TABLE plain (b TEXT, a INT);",
                   nullptr, nullptr, nullptr),
      SQLITE_OK);
  sqlite3_close(db);
  std::ofstream(Dir / "aliases.ini", std::ios::app) << "\n[Rows]\nDriver = SQLITE\nPath = rows.db\n";
  // The Markdown column header and alignment row, repeated under each table's heading.
  const std::string header =
      "| # | Field Name | Field Type | Native Type | Field Size | Key | Null | Default | "
      "Comment |\n|---:|---|---|---|---:|:---:|:---:|---|---|\n";
  const std::string fieldNulls = R"("precision": null, "scale": null, )";
  const std::string fieldRest = R"("default": null, "generated": null, "identity": null, "comment": null})";
  const std::string noRelations = "   \"foreign_keys\": [],\n   \"checks\": [],\n   \"referenced_by\": []}";
  // Tables come sorted by name, so plain precedes we,ird "t". CSV ends lines with \r\n and quotes
  // fields holding a comma, a quote or a newline, doubling the inner quotes. Markdown shows the
  // newline as \n and backslash-escapes punctuation. JSON escapes the quotes and the newline.
  struct TCase {
    const char* Format;
    std::string Expected;
  } cases[] = {
      {"markdown",
       "<a id=\"table-plain\"></a>\n\n## plain\n\nKind: table\n\n" + header +
           "| 1 | b | Memo | TEXT | 0 |  | yes |  |  |\n| 2 | a | Integer | INT | 0 |  | yes |  |  |\n"
           "\n<a id=\"table-we-ird-t-\"></a>\n\n## we\\,ird \\\"t\\\"\n\nKind: table\n\n" +
           header +
           "| 1 | id | Integer | INTEGER | 0 | \\* | yes |  |  |\n"
           "| 2 | li\\|ne\\\\nbreak | String | VARCHAR\\(12\\) | 12 |  | yes |  |  |\n"
           "\nIndexes:\n\n- (unnamed) (id) primary key\n"},
      {"csv",
       "table,field,type,size,key,schema,kind,position,native,precision,scale,nullable,default,generated,"
       "generation_expression,identity,comment\r\n"
       "plain,b,Memo,0,false,,table,1,TEXT,,,true,,,,,\r\nplain,a,Integer,0,false,,table,2,INT,,,true,,,,,"
       "\r\n"
       "\"we,ird \"\"t\"\"\",id,Integer,0,true,,table,1,INTEGER,,,true,,,,,\r\n"
       "\"we,ird \"\"t\"\"\",\"li|ne\nbreak\",String,12,false,,table,2,VARCHAR(12),,,true,,,,,\r\n"},
      {"json",
       "[\n  {\"table\": \"plain\", \"schema\": null, \"kind\": \"table\", \"comment\": null,\n"
       "   \"fields\": [\n"
       "    {\"name\": \"b\", \"position\": 1, \"type\": \"Memo\", \"native\": \"TEXT\", \"size\": 0, " +
           fieldNulls + R"("key": false, "nullable": true, )" + fieldRest +
           ",\n"
           "    {\"name\": \"a\", \"position\": 2, \"type\": \"Integer\", \"native\": \"INT\", \"size\": "
           "0, " +
           fieldNulls + R"("key": false, "nullable": true, )" + fieldRest + "],\n   \"indexes\": [],\n" +
           noRelations +
           ",\n  {\"table\": \"we,ird \\\"t\\\"\", \"schema\": null, \"kind\": \"table\", \"comment\": "
           "null,\n"
           "   \"fields\": [\n"
           "    {\"name\": \"id\", \"position\": 1, \"type\": \"Integer\", \"native\": \"INTEGER\", "
           "\"size\": 0, " +
           fieldNulls + R"("key": true, "nullable": true, )" + fieldRest +
           ",\n"
           "    {\"name\": \"li|ne\\nbreak\", \"position\": 2, \"type\": \"String\", \"native\": "
           "\"VARCHAR(12)\", "
           "\"size\": 12, " +
           fieldNulls + R"("key": false, "nullable": true, )" + fieldRest +
           "],\n   \"indexes\": [\n    {\"name\": null, \"columns\": [\"id\"], \"unique\": true, "
           "\"primary\": true, "
           "\"constraint\": true}],\n" +
           noRelations + "\n]\n"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Format);
    // --output - sends the text to standard output; the same run writing to a file must produce
    // identical bytes and print nothing.
    TResult piped = Run(std::string("--alias Rows --format ") + c.Format + " --output -");
    EXPECT_EQ(piped.Status, 0) << piped.Err;
    EXPECT_EQ(piped.Out, c.Expected);
    TResult file = Run(std::string("--alias Rows --format ") + c.Format + " --output rows.out");
    EXPECT_EQ(file.Status, 0) << file.Err;
    EXPECT_TRUE(file.Out.empty());
    EXPECT_EQ(ReadFile(Dir / "rows.out"), c.Expected);
    EXPECT_TRUE(TempFolderEmpty());
  }
  // No --format is given, so the output is a PDF, and its text must show the field's newline as
  // \n.
  TResult pdf = Run("--alias Rows --output rows.pdf");
  ASSERT_EQ(pdf.Status, 0) << pdf.Err;
  std::string text = Capture("pdftotext -layout " + Quote((Dir / "rows.pdf").string()) + " -");
  EXPECT_NE(text.find("li|ne\\nbreak"), std::string::npos) << "PDF is the default format: " << text;
}

// A name holding control characters is one escaped line in the listing and one visible line in the
// report: no forged table, no escape sequence reaching the terminal.
TEST_F(SchemarepReport, NamesWithControlCharactersAreShownEscaped) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open((Dir / "odd.db").c_str(), &db), SQLITE_OK);
  // One table name holds a newline that could pass for a second table in a listing with one name
  // per line; another holds an ESC colour sequence; and a column name holds a tab.
  ASSERT_EQ(sqlite3_exec(db,
                         "CREATE TABLE \"customers\nfake_table\" (id INTEGER PRIMARY KEY);"
                         "CREATE TABLE \"esc\x1b[31mred\" (\"col\tumn\" TEXT);",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);
  std::ofstream(Dir / "aliases.ini", std::ios::app) << "\n[Odd]\nDriver = SQLITE\nPath = odd.db\n";
  TResult tables = Run("--list-tables --alias Odd");
  EXPECT_EQ(tables.Status, 0) << tables.Err;
  // The newline shows as \n and ESC as \x1b, so each table stays on a single line of the listing.
  EXPECT_EQ(tables.Out, "customers\\nfake_table\nesc\\x1b[31mred\n");
  TResult r = Run("--alias Odd --pdf odd.pdf");
  ASSERT_EQ(r.Status, 0) << r.Err;
  std::string text = Capture("pdftotext -layout " + Quote((Dir / "odd.pdf").string()) + " -");
  EXPECT_NE(text.find("customers\\nfake_table"), std::string::npos) << text;
  EXPECT_NE(text.find("esc\\x1b[31mred"), std::string::npos) << text;
  EXPECT_NE(text.find("col\\tumn"), std::string::npos) << text;
  // No raw ESC byte may reach the text extracted from the PDF.
  EXPECT_EQ(text.find('\x1b'), std::string::npos) << text;
  TResult help = Run("--help");
  // The help text must describe the \xHH form used for these escapes.
  EXPECT_NE(help.Out.find("\\xHH"), std::string::npos) << help.Out;
}

// ---------------------------------------------------------------------------------------------------------
// Schemas that Debian packages ship (tests/data/README.md), each loaded into a throwaway database and
// reported as JSON, every field compared with what the engine's own catalog says of it.

std::string DataFile(const std::string& name) {
  // SCHEMAREP_TEST_DATA is the folder that holds the schema files.
  return ReadFile(fs::path(SCHEMAREP_TEST_DATA) / name);
}

// One line per column: table, position, name, native type, nullable, default ("-": none), key.
using TColumnLines = std::vector<std::string>;

// Joins a column's facts into one comparable string: orders, 1, id, INTEGER, nullable, no default
// and key give "orders | 1 | id | INTEGER | null | - | key".
std::string ColumnLine(const std::string& table, int position, const std::string& name,
                       const std::string& native, bool nullable, const std::string& defaultText, bool key) {
  return table + " | " + std::to_string(position) + " | " + name + " | " + native + " | " +
         (nullable ? "null" : "not null") + " | " + defaultText + " | " + (key ? "key" : "-");
}

// A null native type becomes empty and a null default becomes "-", as in the engine queries'
// COALESCE; sorting makes the comparison independent of report order.
TColumnLines ReportedColumns(const TJson& report) {
  TColumnLines lines;
  for (const TJson& table : report.Items)
    for (const TJson& f : table["fields"].Items)
      lines.push_back(ColumnLine(table["table"].Text, static_cast<int>(f["position"].Value), f["name"].Text,
                                 f["native"].IsNull() ? "" : f["native"].Text, f["nullable"].Flag,
                                 f["default"].IsNull() ? "-" : f["default"].Text, f["key"].Flag));
  std::sort(lines.begin(), lines.end());
  return lines;
}

// What PostgreSQL's information schema says of every column of the public schema.
TColumnLines PostgresColumns(const std::string& conninfo) {
  // If the connection or the query fails, the error goes to ADD_FAILURE with libpq's message and
  // an empty list is returned.
  PGconn* conn = PQconnectdb(conninfo.c_str());
  // format_type gives the native type as PostgreSQL prints it, found through pg_attribute by the
  // schema-qualified, identifier-quoted table name; the EXISTS marks columns that belong to the
  // table's primary key.
  PGresult* r = PQexec(
      conn,
      "SELECT c.table_name, c.ordinal_position, c.column_name, "
      "pg_catalog.format_type(a.atttypid, a.atttypmod), c.is_nullable, COALESCE(c.column_default, '-'), "
      "EXISTS (SELECT 1 FROM information_schema.table_constraints t JOIN "
      "information_schema.key_column_usage k USING (constraint_schema, constraint_name, table_name) "
      "WHERE t.constraint_type = 'PRIMARY KEY' AND t.table_schema = c.table_schema AND t.table_name = "
      "c.table_name AND k.column_name = c.column_name) "
      "FROM information_schema.columns c JOIN pg_catalog.pg_attribute a ON a.attrelid = "
      "pg_catalog.format('%I.%I', c.table_schema, c.table_name)::regclass AND a.attname = c.column_name "
      "WHERE c.table_schema = 'public'");
  TColumnLines lines;
  if (PQresultStatus(r) == PGRES_TUPLES_OK)
    for (int i = 0; i < PQntuples(r); ++i)
      lines.push_back(ColumnLine(PQgetvalue(r, i, 0), std::atoi(PQgetvalue(r, i, 1)), PQgetvalue(r, i, 2),
                                 PQgetvalue(r, i, 3), PQgetvalue(r, i, 4) == std::string("YES"),
                                 PQgetvalue(r, i, 5), PQgetvalue(r, i, 6)[0] == 't'));
  else
    ADD_FAILURE() << PQerrorMessage(conn);
  PQclear(r);
  PQfinish(conn);
  std::sort(lines.begin(), lines.end());
  return lines;
}

// What SQLite's pragmas say of every column of every table.
TColumnLines SqliteColumns(const fs::path& file) {
  sqlite3* db = nullptr;
  sqlite3_open(file.c_str(), &db);
  sqlite3_stmt* s = nullptr;
  // cid counts from 0, so 1 is added to match the report's positions; the ESCAPE makes "_"
  // literal, so only tables whose names begin with sqlite_ are left out.
  sqlite3_prepare_v2(
      db,
      "SELECT m.name, p.cid + 1, p.name, p.type, p.\"notnull\", COALESCE(p.dflt_value, '-'), p.pk "
      "FROM sqlite_schema m, pragma_table_xinfo(m.name) p "
      "WHERE m.type = 'table' AND m.name NOT LIKE 'sqlite\\_%' ESCAPE '\\'",
      -1, &s, nullptr);
  TColumnLines lines;
  auto text = [&](int c) { return std::string(reinterpret_cast<const char*>(sqlite3_column_text(s, c))); };
  while (sqlite3_step(s) == SQLITE_ROW)
    lines.push_back(ColumnLine(text(0), sqlite3_column_int(s, 1), text(2), text(3),
                               sqlite3_column_int(s, 4) == 0, text(5), sqlite3_column_int(s, 6) > 0));
  sqlite3_finalize(s);
  sqlite3_close(db);
  std::sort(lines.begin(), lines.end());
  return lines;
}

// Counts non-overlapping occurrences anywhere in text, not only at line starts: "a\r\nb\r\n" holds
// "\r\n" twice.
size_t CountLines(const std::string& text, const std::string& start) {
  size_t n = 0;
  for (size_t at = 0; (at = text.find(start, at)) != std::string::npos; at += start.size())
    ++n;
  return n;
}

class RealSchemas : public SchemarepReport {
protected:
  // The alias's report as JSON, with the CSV and the Markdown checked to hold the same tables and fields.
  TJson Report(const std::string& alias) {
    TResult json = Run("--alias " + alias + " --format json --output -");
    EXPECT_EQ(json.Status, 0) << json.Err;
    TJson report = TJsonReader::Read(json.Out);
    size_t fields = 0;
    // A table without fields is still counted as one row, so the CSV check expects a line for it
    // too.
    for (const TJson& t : report.Items)
      fields += std::max<size_t>(t["fields"].Items.size(), 1);
    TResult csv = Run("--alias " + alias + " --format csv --output -");
    EXPECT_EQ(csv.Status, 0) << csv.Err;
    // Every CSV line ends in \r\n, so the count is one per field row plus the header line.
    EXPECT_EQ(CountLines(csv.Out, "\r\n"), fields + 1) << "a row per field, and the header";
    TResult markdown = Run("--alias " + alias + " --format markdown --output -");
    EXPECT_EQ(markdown.Status, 0) << markdown.Err;
    // Each table's heading is preceded by a newline, so counting "\n## " gives one per table.
    EXPECT_EQ(CountLines(markdown.Out, "\n## "), report.Items.size()) << "a section per table";
    return report;
  }
};

TEST_F(RealSchemas, EveryFieldOfEachPostgresSchemaIsReportedAsTheEngineStatesIt) {
  LUMO_REQUIRE_POSTGRES(pg);
  struct TCase {
    const char* File;
    size_t Tables;
  } cases[] = {
      {"zabbix-server-pgsql.sql", 173}, {"icinga2-ido-pgsql.sql", 61}, {"mediawiki-postgres.sql", 58},
      {"roundcube-postgres.sql", 17},   {"pdns-backend-pgsql.sql", 7}, {"bacula-director-pgsql.sql", 26},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.File);
    // The database takes the file's name up to its first hyphen, so zabbix-server-pgsql.sql gives
    // real_zabbix.
    std::string db = "real_" + std::string(c.File).substr(0, std::string(c.File).find('-'));
    pg.CreateDatabase(db);
    pg.Exec(DataFile(c.File), db);
    // &c - cases is the case's index, so each schema gets its own alias, from Real0 to Real5.
    std::string alias = "Real" + std::to_string(&c - cases);
    std::ofstream(Dir / "aliases.ini", std::ios::app)
        << "\n[" << alias << "]\nDriver = POSTGRESQL\nConnection = " << pg.ConnectionString(db) << "\n";
    TJson report = Report(alias);
    EXPECT_EQ(report.Items.size(), c.Tables);
    TColumnLines engine = PostgresColumns(pg.ConnectionString(db));
    TColumnLines reported = ReportedColumns(report);
    // Comparing sizes first reports a count mismatch plainly before the long list comparison.
    EXPECT_EQ(reported.size(), engine.size());
    EXPECT_EQ(reported, engine);
  }
}

// The monitoring database's tables whose names agree in their first 25 characters, and its foreign
// keys pointing both ways.
TEST_F(RealSchemas, TheIdoSchemasNearDuplicateNamesAllReportWhole) {
  LUMO_REQUIRE_POSTGRES(pg);
  pg.CreateDatabase("real_ido");
  pg.Exec(DataFile("icinga2-ido-pgsql.sql"), "real_ido");
  std::ofstream(Dir / "aliases.ini", std::ios::app)
      << "\n[Ido]\nDriver = POSTGRESQL\nConnection = " << pg.ConnectionString("real_ido") << "\n";
  // The tables are asked for in one order, and the report must list them by name, so "methods"
  // comes before "notifications".
  TResult r = Run("--alias Ido --table icinga_contactnotifications --table icinga_contactnotificationmethods "
                  "--format json --output -");
  ASSERT_EQ(r.Status, 0) << r.Err;
  TJson report = TJsonReader::Read(r.Out);
  ASSERT_EQ(report.Items.size(), 2u);
  EXPECT_EQ(report.Items[0]["table"].Text, "icinga_contactnotificationmethods");
  EXPECT_EQ(report.Items[1]["table"].Text, "icinga_contactnotifications");
  for (const TJson& t : report.Items) {
    EXPECT_EQ(t["schema"].Text, "public");
    EXPECT_EQ(t["kind"].Text, "table");
    EXPECT_FALSE(t["fields"].Items.empty());
    // Each of the two tables must report at least one index.
    EXPECT_FALSE(t["indexes"].Items.empty()) << t["table"].Text;
  }
}

TEST_F(RealSchemas, EveryFieldOfEachSqliteSchemaIsReportedAsTheEngineStatesIt) {
  struct TCase {
    const char* File;
    size_t Tables;
  } cases[] = {{"mediawiki-sqlite.sql", 58}, {"roundcube-sqlite.sql", 17}, {"pdns-backend-sqlite3.sql", 7}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.File);
    // Each schema gets its own database file in Dir, which TearDown removes along with everything
    // else.
    fs::path file = Dir / (std::string(c.File) + ".db");
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    int rc = sqlite3_exec(db, DataFile(c.File).c_str(), nullptr, nullptr, &error);
    // The error text is copied before sqlite3_free, and the database is closed before the ASSERT,
    // so a failed load does not leave it open.
    std::string message = error ? error : "";
    sqlite3_free(error);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << message;
    std::string alias = "Lite" + std::to_string(&c - cases);
    std::ofstream(Dir / "aliases.ini", std::ios::app)
        << "\n[" << alias << "]\nDriver = SQLITE\nPath = " << file.string() << "\n";
    TJson report = Report(alias);
    EXPECT_EQ(report.Items.size(), c.Tables);
    EXPECT_EQ(ReportedColumns(report), SqliteColumns(file));
  }
}

// The mail client's schema (17 tables, 14 foreign keys) as one HTML page in a real browser (headless
// Chromium): it loads with no console error and no failed request, every link lands on an element of
// the page, the foreign keys and "referenced by" link tables, and it prints. As SVG, Graphviz draws a
// node per table and an edge per foreign key.
TEST_F(RealSchemas, TheHtmlLoadsInABrowserItsLinksLandAndTheDiagramDraws) {
  LUMO_REQUIRE_POSTGRES(pg);
  pg.CreateDatabase("real_mail");
  pg.Exec(DataFile("roundcube-postgres.sql"), "real_mail");
  std::ofstream(Dir / "aliases.ini", std::ios::app)
      << "\n[Mail]\nDriver = POSTGRESQL\nConnection = " << pg.ConnectionString("real_mail") << "\n";
  TJson report = Report("Mail");
  ASSERT_EQ(report.Items.size(), 17u);
  size_t foreignKeys = 0;
  for (const TJson& t : report.Items)
    foreignKeys += t["foreign_keys"].Items.size();
  // Totals the foreign keys across all 17 tables, and the SVG edge count and the link count below
  // both depend on it.
  EXPECT_EQ(foreignKeys, 14u) << "the schema's REFERENCES clauses";

  TResult svg = Run("--alias Mail --format svg --output mail.svg");
  ASSERT_EQ(svg.Status, 0) << svg.Err;
  std::string drawing = ReadFile(Dir / "mail.svg");
  // Graphviz gives each node and edge a class attribute, so counting those counts the tables and
  // the foreign keys.
  EXPECT_EQ(CountLines(drawing, "class=\"node\""), 17u);
  EXPECT_EQ(CountLines(drawing, "class=\"edge\""), foreignKeys);

  TResult html = Run("--alias Mail --format html --output mail.html");
  ASSERT_EQ(html.Status, 0) << html.Err;
  // The SVG and HTML checks above run even without the browser; only the browser checks that
  // follow are skipped.
  if (system("command -v chromium >/dev/null") != 0)
    GTEST_SKIP() << "chromium is not installed (scripts/bootstrap)";
  // HOME and the profile folder point into Dir, so the browser's state is removed with it, and
  // timeout stops each browser run after 120 seconds.
  std::string browser = "HOME=" + Quote(Dir.string()) + " timeout 120 chromium --headless --no-sandbox " +
                        "--disable-gpu --user-data-dir=" + Quote((Dir / "chromium").string()) + " ";
  std::string page = "file://" + (Dir / "mail.html").string();
  // The browser's log goes to browser.log, where console messages and failed network requests are
  // then searched for.
  std::string dom = Capture(browser + "--enable-logging=stderr --v=0 --dump-dom " + Quote(page) + " 2>" +
                            Quote((Dir / "browser.log").string()));
  std::string log = ReadFile(Dir / "browser.log");
  EXPECT_EQ(log.find(":CONSOLE"), std::string::npos) << log;
  EXPECT_EQ(log.find("net::ERR"), std::string::npos) << log;
  ASSERT_NE(dom.find("</section>"), std::string::npos) << "the browser read the page: " << dom.substr(0, 500);
  EXPECT_EQ(CountLines(dom, "<section id="), 17u);
  size_t links = 0;
  // The text href="# is 7 bytes long and is skipped, and the target runs to the next quote; each
  // target must match an id somewhere in the page.
  for (size_t at = 0; (at = dom.find("href=\"#", at)) != std::string::npos; ++links) {
    at += 7;
    std::string target = dom.substr(at, dom.find('"', at) - at);
    EXPECT_NE(dom.find("id=\"" + target + "\""), std::string::npos)
        << "a link to #" << target << " lands nowhere";
  }
  // With 14 foreign keys that is 17 + 2 × 14 = 45 links.
  EXPECT_EQ(links, 17u + 2 * foreignKeys) << "the contents, each foreign key and each reference back";
  // The page is printed to PDF and its text extracted, so each table name must survive printing.
  Capture(browser + "--no-pdf-header-footer --print-to-pdf=" + Quote((Dir / "mail.pdf").string()) + " " +
          Quote(page) + " 2>/dev/null");
  std::string printed = Capture("pdftotext " + Quote((Dir / "mail.pdf").string()) + " -");
  for (const TJson& t : report.Items)
    EXPECT_NE(printed.find(t["table"].Text), std::string::npos) << t["table"].Text << " is printed";
}

} // namespace
