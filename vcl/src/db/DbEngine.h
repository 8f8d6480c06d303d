// The engine behind TSession and TTable: aliases, and one connection kind per driver. Engine
// failures are thrown as TEngineFailure carrying the engine's own words; TTable and TSession turn
// them into EDBEngineError naming the table or alias.
#pragma once

#include <vcl/DBTables.h>

#include <memory>
#include <optional>
#include <unordered_map>
#include <stdexcept>
#include <vector>

namespace DbEngine {

struct TEngineFailure : std::runtime_error {
  using std::runtime_error::runtime_error;
};

enum class TDriver { Standard, Sqlite, Postgres };
const char* DriverName(TDriver d);

struct TAliasInfo {
  String Name;
  TDriver Driver = TDriver::Standard;
  String Path;         // STANDARD: the folder; SQLITE: the database file
  String Connection;   // POSTGRESQL: the libpq connection string
  bool Sample = false; // one of the built-in sample aliases, created on first use
};

// The aliases file read and kept; read again when the file changes.
class TAliasCache {
public:
  // The file in use: $LUMO_DB_ALIASES, else aliases.ini in the user's configuration folder.
  static String ConfigFile();
  // The aliases, sorted by name ignoring case. Raises EDatabaseError for a malformed file.
  const std::vector<TAliasInfo>& Aliases();
  const TAliasInfo* Find(const String& name);
  // Counts the readings of the file: connections made under an older reading are stale.
  int Generation() const { return FGeneration; }

private:
  int FGeneration = 0;
  String FPath;
  bool FLoaded = false;
  int64_t FStamp[3] = {0, 0, 0}; // modification time, size, inode of the file read (all -1: none)
  std::vector<TAliasInfo> FAliases;
  std::unordered_map<String, size_t> FIndex; // upper-case name -> place in FAliases
};

// Parses an aliases file's text; `fileName` is what errors name.
std::vector<TAliasInfo> ParseAliases(std::string_view text, const String& fileName);
// The built-in aliases used when there is no aliases file.
std::vector<TAliasInfo> SampleAliases();
// Creates the sample databases of `alias` unless they are there.
void EnsureSample(const TAliasInfo& alias);

// The user's data folder for the engine: $XDG_DATA_HOME/lumo, else ~/.local/share/lumo.
String DataFolder();

struct TColumnInfo {
  String Name;
  String DeclaredType; // as the catalog states it
  TFieldType Type = ftUnknown;
  int Size = 0;
  bool NotNull = false;
  bool Generated = false; // computed by the engine from other columns: never written
};

struct TTableInfo {
  String Name;                   // as the engine knows it (SQLite: the table inside the file)
  std::vector<String> Qualified; // identifier parts naming it in SQL (schema, table)
  std::vector<TColumnInfo> Columns;
  std::vector<int> PrimaryKey;              // field numbers (1-based) in key order; empty: none
  int FieldNo(std::string_view name) const; // 0 when absent (ignoring case)
};

// Reads the rows of one table, in order, a batch at a time.
class TCursor {
public:
  virtual ~TCursor() = default;
  // The next row (one value per column), false at the end.
  virtual bool Fetch(std::vector<TFieldValue>& row) = 0;
};

class TConnection {
public:
  virtual ~TConnection() = default;
  virtual std::vector<String> TableNames(bool systemTables) = 0;
  // The table's columns and primary key; TEngineFailure when there is no such table.
  virtual TTableInfo Describe(const String& table) = 0;
  // The catalog's description of `tables`, in the order asked; TEngineFailure names a table that is
  // not there. Empty for a connection that has no catalog of its own (local table files).
  virtual std::vector<TCatalogTable> Catalog(const std::vector<String>& tables) {
    (void)tables;
    return {};
  }
  // Every row, ordered by the columns `orderBy` (field numbers) when given.
  virtual std::unique_ptr<TCursor> Select(const TTableInfo& table, const std::vector<int>& orderBy) = 0;
  virtual void Insert(const TTableInfo& table, const std::vector<TFieldValue>& row) = 0;
  virtual int64_t Count(const TTableInfo& table) = 0;
  // Writes what Insert has held back, if anything; TEngineFailure where it cannot.
  virtual void Flush() {}
  // From now on appends are committed in batches (local table files; elsewhere nothing changes).
  virtual void BatchInserts() {}
  // Whether the connection has been given up (a server that stopped answering): a new one is needed.
  virtual bool Broken() const { return false; }
};

// A column to create: name, type, size.
struct TColumnSpec {
  String Name;
  TFieldType Type = ftUnknown;
  int Size = 0;
  bool NotNull = false;
};

// SQLite: a database file (`mustExist`: never create one), or a local table file (the single table
// inside it is the table, whatever its name; `noFollow`: a symbolic link is refused).
std::shared_ptr<TConnection> OpenSqlite(const String& path, bool mustExist, bool noFollow);
// A local table file for reading only: neither the file nor its folder need be writable.
std::shared_ptr<TConnection> OpenLocalTableForReading(const String& path);
// Runs a fixed script of our own (never text from outside) on a SQLite connection.
void ExecSqliteScript(TConnection& connection, const char* script);
// The one table of a local table file: its name inside the file.
String LocalTableName(TConnection& connection);
// Creates the local table file `path` holding one table `table` with `columns`, replacing a file of
// that name but never writing through a symbolic link in its place.
void CreateLocalTable(const String& path, const String& table, const std::vector<TColumnSpec>& columns);
// Adds an index to the single table of the local table file `path`.
void AddLocalIndex(const String& path, const String& name, const std::vector<String>& fields, bool primary,
                   bool unique);
// The declared SQLite type for a field type and size, and back (the mapping table in Sqlite.cpp).
String SqliteDeclaredType(TFieldType type, int size);
void MapSqliteType(std::string_view declared, TFieldType& type, int& size);

// PostgreSQL through libpq.
std::shared_ptr<TConnection> OpenPostgres(const String& connection);
// `connection` with its password (a URI's user information or query, a keyword's value) shown as
// "***", also where the string is malformed: whatever follows a password that cannot be told apart
// is hidden with it.
String MaskPassword(std::string_view connection);
// `message` about `connection` with the string shown masked and no password token left in it.
String WithoutPassword(String message, std::string_view connection);
// The PostgreSQL type `typname` with modifier `typmod` (the mapping table in Postgres.cpp).
void MapPostgresType(std::string_view typname, int typmod, TFieldType& type, int& size);

// "name" with quotes doubled: an identifier for SQL text. Raises TEngineFailure for a NUL byte.
String QuoteIdentifier(std::string_view name);

} // namespace DbEngine
