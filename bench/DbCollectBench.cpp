// Structure collection from 1,000 tables of 20 fields each, from SQLite and from a PostgreSQL server
// started for the run: the session lists the alias's tables, each table is opened and every field is
// appended to a structure table (a local table file with its primary index), as Print does it.
// The peers in the same run: `sqlite3 FILE .schema` and `pg_dump --schema-only` writing a file.
#include <vcl/DBTables.h>

#include "PgCluster.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Builds one schema of TableCount tables, once, both in a SQLite file and, when the shared
// PostgreSQL cluster is available, in a database named "bench". It writes an aliases file naming
// them, points LUMO_DB_ALIASES at it and makes the temporary folder the current one. Collect lists
// an alias's tables through the session and appends one row per field to a structure table,
// deleting that table at the end. The peer benchmarks time sqlite3 and pg_dump as child processes.
// Every benchmark calls World() first, so the setup is paid before any clock runs.
constexpr int TableCount = 1000;
constexpr int FieldsPerTable = 20;

// Field f takes ColumnTypes[f], so this list must hold exactly FieldsPerTable entries.
const char* const ColumnTypes[] = {
    "integer", "varchar(40)", "numeric(12,2)",    "date",         "boolean",    "varchar(200)", "smallint",
    "real",    "text",        "timestamp",        "char(8)",      "bigint",     "varchar(12)",  "time",
    "integer", "varchar(60)", "double precision", "numeric(8,3)", "varchar(5)", "integer"};

// CREATE TABLE statements for the whole schema; the first one or two columns form the key.
std::string SchemaSql() {
  std::string sql;
  for (int t = 0; t < TableCount; ++t) {
    sql += "CREATE TABLE table_" + std::to_string(t) + " (";
    for (int f = 0; f < FieldsPerTable; ++f)
      sql += (f ? ", field_" : "field_") + std::to_string(f) + " " + ColumnTypes[f];
    // Odd tables get a one-column key and even tables a two-column key: table_0 is keyed on
    // (field_0, field_1) and table_1 on field_0.
    sql += t % 2 ? ", PRIMARY KEY (field_0));\n" : ", PRIMARY KEY (field_0, field_1));\n";
  }
  return sql;
}

// Forks a child that sends its stdout to `out` (created or truncated, mode 0600) and execs args[0]
// from PATH. It returns the exit status, 127 when exec failed, or -1 when the child did not exit
// normally. If `out` cannot be opened, the child keeps the parent's stdout.
int Run(const std::vector<std::string>& args, const std::string& out) {
  std::vector<char*> argv;
  for (const std::string& a : args)
    argv.push_back(const_cast<char*>(a.c_str()));
  // execvp needs a null-terminated array; its pointers stay valid only while `args` lives.
  argv.push_back(nullptr);
  pid_t pid = fork();
  if (pid == 0) {
    int fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd >= 0) dup2(fd, 1);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

struct TWorld {
  fs::path Dir;
  std::string SqliteFile;
  lumo::testing::TPgCluster* Pg = nullptr;

  TWorld() {
    // mkdtemp rewrites the XXXXXX in place, hence the mutable string passed through data().
    std::string dir = (fs::temp_directory_path() / "lumo-dbbench-XXXXXX").string();
    if (!mkdtemp(dir.data())) throw std::runtime_error("no temporary folder");
    Dir = dir;
    SqliteFile = (Dir / "schema.db").string();
    sqlite3* db = nullptr;
    sqlite3_open(SqliteFile.c_str(), &db);
    // One transaction around all 1,000 CREATE TABLE statements, so SQLite does not commit each one
    // separately.
    std::string sql = "BEGIN;\n" + SchemaSql() + "COMMIT;";
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
      throw std::runtime_error(sqlite3_errmsg(db));
    sqlite3_close(db);

    std::string aliases = "[BenchSqlite]\nDriver = SQLITE\nPath = " + SqliteFile + "\n";
    // When the cluster is unavailable, the aliases file names only BenchSqlite and both PostgreSQL
    // benchmarks skip.
    Pg = &lumo::testing::TPgCluster::Shared();
    if (Pg->Available()) {
      Pg->CreateDatabase("bench");
      Pg->Exec(SchemaSql(), "bench");
      aliases += "[BenchPg]\nDriver = POSTGRESQL\nConnection = " + Pg->ConnectionString("bench") + "\n";
    }
    std::ofstream(Dir / "aliases.ini") << aliases;
    setenv("LUMO_DB_ALIASES", (Dir / "aliases.ini").c_str(), 1);
    // Relative paths, such as the structure table's "tablstruct.DB", then point into the temporary
    // folder.
    fs::current_path(Dir);
  }
  ~TWorld() {
    std::error_code ec;
    // Leaves the folder before removing it; the error_code overloads keep the destructor from
    // throwing.
    fs::current_path("/", ec);
    fs::remove_all(Dir, ec);
  }
};

TWorld& World() {
  // Built on the first call and destroyed at program exit, so all four benchmarks share one setup.
  static TWorld world;
  return world;
}

// What Print does: create the structure table with its key, read every table's fields into it.
int64_t Collect(const String& alias) {
  // Owns the table and every field made with new below, and frees them when Collect returns.
  TComponent owner(nullptr);
  auto* table = new TTable(&owner);
  table->SetTableName("tablstruct.DB");
  table->SetTableType(ttParadox);
  table->SetIndexFieldNames("TABLENAME;FIELDNAME");
  auto addString = [&](const char* name, int size) {
    auto* f = new TStringField(&owner);
    f->SetFieldName(name);
    f->SetSize(size);
    f->SetDataSet(table);
    return f;
  };
  TStringField* tableName = addString("TABLENAME", 25);
  TStringField* fieldName = addString("FIELDNAME", 50);
  TStringField* fieldType = addString("FIELDTYPE", 20);
  TStringField* fieldSize = addString("FIELDSIZE", 4);
  auto* fieldKey = new TBooleanField(&owner);
  fieldKey->SetFieldName("FIELDKEY");
  fieldKey->SetDataSet(table);

  // The fields are attached to the table before this, so the file is created with those five
  // columns; the index is added and the table opened only after it exists.
  table->CreateTable();
  table->AddIndex("prmryKey", "TABLENAME;FIELDNAME", {ixPrimary});
  table->Open();
  TStringList names;
  Session->GetTableNames(alias, "*.*", false, false, &names);
  int64_t rows = 0;
  TTable source(nullptr);
  for (int i = 0; i < names.Count(); ++i) {
    // One TTable is reused for all tables, closed before its database and table names change.
    source.Close();
    source.SetDatabaseName(alias);
    source.SetTableName(names[i]);
    source.Open();
    for (int j = 0; j < source.FieldCount(); ++j) {
      TField* f = source.Fields(j);
      table->Append();
      tableName->SetAsString(names[i]);
      fieldName->SetAsString(f->FieldName());
      fieldSize->SetAsString(IntToStr(f->Size()));
      fieldKey->SetAsBoolean(f->IsIndexField());
      fieldType->SetAsString(EnumInfo<TFieldType>().NameOf(f->DataType()));
      table->Post();
      ++rows;
    }
  }
  source.Close();
  table->Close();
  // Deleting the file lets each iteration create the structure table afresh.
  table->DeleteTable();
  return rows;
}

void BM_CollectSqlite(benchmark::State& state) {
  World();
  for (auto _ : state) {
    Session->DropConnections();
    int64_t rows = Collect("BenchSqlite");
    // 1,000 tables of 20 fields each give 20,000 rows; any other count marks the run as failed.
    if (rows != TableCount * FieldsPerTable) state.SkipWithError("wrong number of rows");
  }
}
BENCHMARK(BM_CollectSqlite)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_PeerSqliteSchema(benchmark::State& state) {
  TWorld& w = World();
  for (auto _ : state)
    if (Run({"sqlite3", w.SqliteFile, ".schema"}, (w.Dir / "schema.sql").string()) != 0)
      state.SkipWithError("sqlite3 failed");
}
BENCHMARK(BM_PeerSqliteSchema)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_CollectPostgres(benchmark::State& state) {
  TWorld& w = World();
  // Returns before the loop, so no iteration is timed.
  if (!w.Pg->Available()) return state.SkipWithError(w.Pg->SkipReason().c_str());
  for (auto _ : state) {
    Session->DropConnections();
    int64_t rows = Collect("BenchPg");
    if (rows != TableCount * FieldsPerTable) state.SkipWithError("wrong number of rows");
  }
}
BENCHMARK(BM_CollectPostgres)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_PeerPgDump(benchmark::State& state) {
  TWorld& w = World();
  if (!w.Pg->Available()) return state.SkipWithError(w.Pg->SkipReason().c_str());
  std::string out = (w.Dir / "dump.sql").string();
  for (auto _ : state)
    if (Run({w.Pg->BinDir() + "/pg_dump", "-h", "127.0.0.1", "-p", std::to_string(w.Pg->Port()), "-U", "lumo",
             "--schema-only", "-f", out, "bench"},
            "/dev/null") != 0)
      state.SkipWithError("pg_dump failed");
}
BENCHMARK(BM_PeerPgDump)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
