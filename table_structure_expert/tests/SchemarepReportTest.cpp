// schemarep-report as a user runs it: its listings, the report as PDF, its exit statuses and
// messages, and the temporary folder it leaves empty whatever happened.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct TResult {
  int Status = -1;
  std::string Out, Err;
};

std::string Quote(const std::string& s) {
  std::string q = "'";
  for (char c : s)
    q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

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
    std::string dir = (fs::temp_directory_path() / "schemarep-cli-XXXXXX").string();
    ASSERT_NE(mkdtemp(dir.data()), nullptr);
    Dir = dir;
    fs::create_directory(Dir / "tmp");
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((Dir / "shop.db").c_str(), &db), SQLITE_OK);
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
    std::ofstream(Dir / "aliases.ini")
        << "[Shop]\nDriver = SQLITE\nPath = " << (Dir / "shop.db").string()
        << "\n\n[Files]\nDriver = STANDARD\nPath = " << (Dir / "files").string()
        << "\n\n[Small]\nDriver = SQLITE\nPath = small.db\n";
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(Dir, ec);
  }
  // Runs the program in the test's folder with its own aliases file and temporary folder.
  TResult Run(const std::string& args) {
    std::string command = "cd " + Quote(Dir.string()) +
                          " && env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM" +
                          " LUMO_DB_ALIASES=aliases.ini TMPDIR=" + Quote((Dir / "tmp").string()) + " " +
                          SCHEMAREP_REPORT_PATH + " " + args + " 2>" + Quote((Dir / "err.txt").string());
    TResult r;
    r.Out = Capture(command + "; echo \"#$?\"");
    size_t mark = r.Out.rfind('#');
    r.Status = std::stoi(r.Out.substr(mark + 1));
    r.Out.erase(mark);
    r.Err = ReadFile(Dir / "err.txt");
    return r;
  }
  // The program's private folders (the toolkit may keep a runtime folder of its own beside them).
  bool TempFolderEmpty() const {
    for (const auto& e : fs::directory_iterator(Dir / "tmp"))
      if (e.path().filename().string().rfind("schemarep-", 0) == 0) return false;
    return true;
  }
  fs::path Dir;
};

TEST_F(SchemarepReport, ListsAliasesWithTheirDriversAndTablesOfAnAlias) {
  TResult aliases = Run("--list-aliases");
  EXPECT_EQ(aliases.Status, 0) << aliases.Err;
  EXPECT_EQ(aliases.Out, "Files\tSTANDARD\nShop\tSQLITE\nSmall\tSQLITE\n");
  TResult tables = Run("--list-tables --alias Shop");
  EXPECT_EQ(tables.Status, 0) << tables.Err;
  EXPECT_EQ(tables.Out, "customer_records_archive_2024\ncustomer_records_archive_2025\norders\n");
}

TEST_F(SchemarepReport, WritesTheReportAsPdfAndLeavesNothingBehind) {
  TResult r = Run("--alias Shop --table orders --pdf out/../report.pdf");
  ASSERT_EQ(r.Status, 1) << "a folder that is not there";
  fs::create_directory(Dir / "out");
  r = Run("--alias Shop --table orders --pdf out/../report.pdf");
  ASSERT_EQ(r.Status, 0) << r.Err;
  std::string text = Capture("pdftotext -layout " + Quote((Dir / "report.pdf").string()) + " -");
  EXPECT_NE(text.find("Table Structures"), std::string::npos) << text;
  EXPECT_NE(text.find("Table Name:"), std::string::npos) << text;
  EXPECT_NE(text.find("orders"), std::string::npos) << text;
  EXPECT_NE(text.find("note"), std::string::npos) << text;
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
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Args);
    TResult r = Run(c.Args);
    EXPECT_EQ(r.Status, 1);
    ASSERT_FALSE(r.Err.empty());
    EXPECT_EQ(std::count(r.Err.begin(), r.Err.end(), '\n'), 1) << r.Err;
    EXPECT_EQ(r.Err.rfind("schemarep-report: ", 0), 0u) << r.Err;
    EXPECT_NE(r.Err.find(c.Named), std::string::npos) << r.Err;
    EXPECT_FALSE(fs::exists(Dir / "x.pdf"));
    EXPECT_TRUE(TempFolderEmpty());
  }
}

TEST_F(SchemarepReport, BadUsageIsStatus2WithTheUsage) {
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
    EXPECT_TRUE(r.Out.empty());
  }
  EXPECT_EQ(Run("--help").Status, 0);
}

TEST_F(SchemarepReport, PreviewWithoutADisplayIsRefused) {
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
  TResult r = Run("--alias Nowhere --pdf missing/report.pdf");
  EXPECT_EQ(r.Status, 1);
  EXPECT_NE(r.Err.find("missing/report.pdf\": No such file or directory"), std::string::npos) << r.Err;
  EXPECT_EQ(r.Err.find("Nowhere"), std::string::npos) << r.Err;
}

// A folder of table files named by a relative path reads the same in the listing and in the report.
TEST_F(SchemarepReport, AFolderGivenByARelativePathMakesItsReport) {
  sqlite3* db = nullptr;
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

// The rows as text, to a file or standard output, in table then field order, each format escaping
// names its own way.
TEST_F(SchemarepReport, WritesTheRowsAsMarkdownCsvAndJson) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open((Dir / "rows.db").c_str(), &db), SQLITE_OK);
  ASSERT_EQ(
      sqlite3_exec(db,
                   "CREATE TABLE \"we,ird \"\"t\"\"\" (id INTEGER PRIMARY KEY, \"li|ne\nbreak\" VARCHAR(12));"
                   "CREATE TABLE plain (b TEXT, a INT);",
                   nullptr, nullptr, nullptr),
      SQLITE_OK);
  sqlite3_close(db);
  std::ofstream(Dir / "aliases.ini", std::ios::app) << "\n[Rows]\nDriver = SQLITE\nPath = rows.db\n";
  const std::string header = "\n\n| Field Name | Field Type | Field Size | Key |\n|---|---|---:|:---:|\n";
  struct TCase {
    const char* Format;
    std::string Expected;
  } cases[] = {
      {"markdown", "## plain" + header + "| a | Integer | 0 |  |\n| b | Memo | 0 |  |\n\n## we,ird \"t\"" +
                       header + "| id | Integer | 0 | \\* |\n| li\\|ne\\\\nbreak | String | 12 |  |\n"},
      {"csv",
       "table,field,type,size,key\r\nplain,a,Integer,0,false\r\nplain,b,Memo,0,false\r\n"
       "\"we,ird \"\"t\"\"\",id,Integer,0,true\r\n\"we,ird \"\"t\"\"\",\"li|ne\nbreak\",String,12,false\r\n"},
      {"json",
       "[\n  {\"table\": \"plain\", \"fields\": [\n"
       "    {\"name\": \"a\", \"type\": \"Integer\", \"size\": 0, \"key\": false},\n"
       "    {\"name\": \"b\", \"type\": \"Memo\", \"size\": 0, \"key\": false}]},\n"
       "  {\"table\": \"we,ird \\\"t\\\"\", \"fields\": [\n"
       "    {\"name\": \"id\", \"type\": \"Integer\", \"size\": 0, \"key\": true},\n"
       "    {\"name\": \"li|ne\\nbreak\", \"type\": \"String\", \"size\": 12, \"key\": false}]}\n]\n"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Format);
    TResult piped = Run(std::string("--alias Rows --format ") + c.Format + " --output -");
    EXPECT_EQ(piped.Status, 0) << piped.Err;
    EXPECT_EQ(piped.Out, c.Expected);
    TResult file = Run(std::string("--alias Rows --format ") + c.Format + " --output rows.out");
    EXPECT_EQ(file.Status, 0) << file.Err;
    EXPECT_TRUE(file.Out.empty());
    EXPECT_EQ(ReadFile(Dir / "rows.out"), c.Expected);
    EXPECT_TRUE(TempFolderEmpty());
  }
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
  ASSERT_EQ(sqlite3_exec(db,
                         "CREATE TABLE \"customers\nfake_table\" (id INTEGER PRIMARY KEY);"
                         "CREATE TABLE \"esc\x1b[31mred\" (\"col\tumn\" TEXT);",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);
  std::ofstream(Dir / "aliases.ini", std::ios::app) << "\n[Odd]\nDriver = SQLITE\nPath = odd.db\n";
  TResult tables = Run("--list-tables --alias Odd");
  EXPECT_EQ(tables.Status, 0) << tables.Err;
  EXPECT_EQ(tables.Out, "customers\\nfake_table\nesc\\x1b[31mred\n");
  TResult r = Run("--alias Odd --pdf odd.pdf");
  ASSERT_EQ(r.Status, 0) << r.Err;
  std::string text = Capture("pdftotext -layout " + Quote((Dir / "odd.pdf").string()) + " -");
  EXPECT_NE(text.find("customers\\nfake_table"), std::string::npos) << text;
  EXPECT_NE(text.find("esc\\x1b[31mred"), std::string::npos) << text;
  EXPECT_NE(text.find("col\\tumn"), std::string::npos) << text;
  EXPECT_EQ(text.find('\x1b'), std::string::npos) << text;
  TResult help = Run("--help");
  EXPECT_NE(help.Out.find("\\xHH"), std::string::npos) << help.Out;
}

} // namespace
