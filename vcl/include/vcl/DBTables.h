// The database engine: aliases, the session, and tables of local table files, SQLite databases and
// PostgreSQL servers.
//
// Aliases come from an INI-style file: $LUMO_DB_ALIASES when set, else aliases.ini in
// $XDG_CONFIG_HOME/lumo/ (or ~/.config/lumo/). One section per alias:
//
//   [Orders]                 [Shop]                   [Warehouse]
//   Driver = STANDARD        Driver = SQLITE          Driver = POSTGRESQL
//   Path = /data/orders      Path = /data/shop.db     Connection = service=warehouse
//
// STANDARD: a folder of local table files (NAME.DB); SQLITE: one database file; POSTGRESQL: a libpq
// connection string. Passwords never stand in this file: libpq's password and service files supply
// them. Relative paths are taken from the file's folder. Without any file at the default place, two
// sample aliases stand in, created on first use in the user's data folder ($XDG_DATA_HOME/lumo/, or
// ~/.local/share/lumo/): Samples (STANDARD) and SampleShop (SQLITE).
#pragma once

#include <vcl/Export.h>

#include <vcl/Db.h>

#include <memory>

VCL_INTERFACE_BEGIN

enum TTableType { ttDefault, ttParadox, ttDBase, ttASCII };
VCL_ENUM_NAMES(TTableType, "ttDefault", "ttParadox", "ttDBase", "ttASCII")

enum TIndexOption { ixPrimary, ixUnique, ixDescending, ixCaseInsensitive, ixExpression };
VCL_ENUM_NAMES(TIndexOption, "ixPrimary", "ixUnique", "ixDescending", "ixCaseInsensitive", "ixExpression")
using TIndexOptions = TSet<TIndexOption>;

// A failure the engine reported: the message names the table or alias and carries the engine's words.
VCL_DECLARE_EXCEPTION(EDBEngineError, EDatabaseError)

namespace DbEngine {
class TConnection;
class TCursor;
struct TAliasInfo;
struct TTableInfo;
class TAliasCache;
struct TSessionState;
} // namespace DbEngine

// A table as its database's catalog describes it, for documenting a schema. Names are the engine's
// own; a table is named as TSession::GetTableNames lists it.
struct TCatalogColumn {
  String Name;
  int Position = 0;             // 1-based, in the table's own column order
  TFieldType Type = ftUnknown;  // the field type a TTable gives the column
  String Native;                // the type as the engine prints it ("character varying(255)", "uuid")
  int Size = 0;                 // the field's Size
  int Precision = 0, Scale = 0; // of a numeric type declared with them; else 0
  bool Key = false;             // part of the primary key
  bool Nullable = true;
  bool HasDefault = false;
  String Default;             // the default expression as the engine prints it
  String Generated;           // "virtual", "stored" or "" (not generated)
  String GeneratedExpression; // what a generated column is computed from
  String Identity;            // "always", "by default", "autoincrement" or "" (none)
  String Comment;
};

struct TCatalogIndex {
  String Name;
  std::vector<String> Columns; // column names, or the expression of an expression column
  bool Unique = false;
  bool Primary = false;
  bool Constraint = false; // stands for a PRIMARY KEY or UNIQUE constraint of the table
};

struct TCatalogCheck {
  String Name; // "" where the constraint has none
  String Expression;
};

// A foreign key of a table, or (in ReferencedBy) one of another table pointing at it: `Table` is the
// other table, `Columns` the referencing columns and `ReferencedColumns` the columns they point at.
struct TCatalogForeignKey {
  String Name;
  std::vector<String> Columns;
  String Table;
  std::vector<String> ReferencedColumns;
  String OnDelete, OnUpdate; // "NO ACTION", "RESTRICT", "CASCADE", "SET NULL", "SET DEFAULT"
};

struct TCatalogTable {
  String Name;   // as listed
  String Schema; // "" for SQLite and local table files
  // "table", "view", "materialized view", "partitioned table", "partition", "foreign table",
  // "virtual table" or "shadow table" (a table a SQLite virtual table keeps its data in)
  String Kind;
  String Comment;
  std::vector<TCatalogColumn> Columns;
  std::vector<TCatalogIndex> Indexes;
  std::vector<TCatalogCheck> Checks;
  std::vector<TCatalogForeignKey> ForeignKeys;
  std::vector<TCatalogForeignKey> ReferencedBy;
};

// The engine's session: the aliases and the connections open on them.
class TSession : public TComponent {
  VCL_DECLARE_CLASS(TSession, TComponent)
  explicit TSession(TComponent* owner);
  ~TSession() override;

  // The aliases plus the databases open in this session, sorted ignoring case, each once.
  void GetDatabaseNames(TStrings* list);
  void GetAliasNames(TStrings* list);
  bool IsAlias(const String& name);
  // "STANDARD", "SQLITE" or "POSTGRESQL"; EDatabaseError when `name` is not an alias.
  String GetAliasDriverName(const String& name);
  // The tables of a database (an alias, or a folder path standing for a STANDARD one) whose names
  // match `pattern` ("*.*": all). `extensions`: file names with ".DB" for STANDARD folders.
  // `systemTables`: the engine's own tables too.
  void GetTableNames(const String& databaseName, const String& pattern, bool extensions, bool systemTables,
                     TStrings* list);
  // The catalog's description of `tables` (names as GetTableNames lists them) of a database, in the
  // order asked, read at once: PostgreSQL in a fixed handful of queries however many tables, SQLite
  // in one read transaction. EDBEngineError names a table that is not there.
  std::vector<TCatalogTable> DescribeTables(const String& databaseName, const std::vector<String>& tables);
  // The aliases file in use (whether or not it exists).
  String ConfigFile() const;
  // Closes every connection the session holds; tables open on them keep theirs until they close.
  void DropConnections();

  // For tables: the connection of a database (alias or STANDARD folder path), opened on first use.
  std::shared_ptr<DbEngine::TConnection> Connection(const String& databaseName);
  const DbEngine::TAliasInfo* FindDatabase(const String& databaseName);

private:
  std::unique_ptr<DbEngine::TAliasCache> FAliases;
  std::unique_ptr<DbEngine::TSessionState> FState;
};

// The default session, created on first use and freed at exit.
TSession* DefaultSession();
// The default session under its familiar name (set before main runs).
extern TSession* Session;

// A table of the engine: a local table file (no database name; `ttParadox` or a name ending in
// ".DB": the single-table file NAME.DB, resolved against the working directory) or a table of a
// database named by alias.
class TTable : public TDataSet {
  VCL_DECLARE_CLASS(TTable, TDataSet)
  explicit TTable(TComponent* owner);
  ~TTable() override;

  const String& DatabaseName() const { return FDatabaseName; }
  void SetDatabaseName(const String& v);
  const String& TableName() const { return FTableName; }
  void SetTableName(const String& v);
  TTableType TableType() const { return FTableType; }
  void SetTableType(TTableType v);
  // Field names separated by ";": the table opens in that order and its key fields are those.
  const String& IndexFieldNames() const { return FIndexFieldNames; }
  void SetIndexFieldNames(const String& v);

  // Whether the table exists.
  bool Exists();
  // Creates the table from the persistent fields (or the field definitions when there are none) and
  // no index, replacing a table file of that name. A symbolic link in the file's place is refused.
  // Local table files only.
  void CreateTable();
  // Adds an index to the closed local table: with ixPrimary its primary key, which also makes the
  // table read in that order.
  void AddIndex(const String& name, const String& fields, TIndexOptions options);
  // Removes the table's file. Local table files only.
  void DeleteTable();
  // A table asked for batched appends (before it is opened) writes the records posted to its local
  // table file in batches: a batch reaches the file when it holds 1,000 records or has been open for
  // 250 ms on the engine's clock, when the table closes, and at FlushBuffers. Another table of the
  // program on the same file has the batch written first; another program reads only what reached the
  // file, and a crash loses the batch still open. For scratch tables that take many records at once;
  // off by default, when every record posted is in the file once Post returns.
  bool BatchedAppends() const { return FBatchedAppends; }
  void SetBatchedAppends(bool on) { FBatchedAppends = on; }
  // Writes the open batch; raises the engine's error where the file cannot take it.
  void FlushBuffers();
  // The file of a local table ("" for a table of an alias). A name without an extension stands for
  // NAME.DB or, when that is not there, a file whose extension differs in letter case only
  // (NAME.db), which is how a folder's listing offers it.
  String TableFilePath() const;

protected:
  void InternalOpen() override;
  void InternalClose() override;
  bool InternalFirst() override;
  bool InternalNext() override;
  void InternalPost() override;
  int InternalRecordCount() const override;

private:
  bool IsLocal() const;
  void CheckInactive(const char* what) const;
  std::shared_ptr<DbEngine::TConnection> OpenConnection(bool forWriting);
  std::vector<int> ResolveIndexFieldNos(const DbEngine::TTableInfo& info) const;
  void LoadRow(const std::vector<TFieldValue>& row);
  // A failure of the engine, as EDBEngineError naming this table.
  [[noreturn]] void EngineError(const String& engineMessage) const;
  String Describe() const;

  String FDatabaseName, FTableName, FIndexFieldNames;
  TTableType FTableType = ttDefault;
  std::shared_ptr<DbEngine::TConnection> FConnection;
  bool FWritable = false; // FConnection of a local table may write
  bool FBatchedAppends = false;
  std::unique_ptr<DbEngine::TTableInfo> FInfo;
  std::unique_ptr<DbEngine::TCursor> FCursor;
  std::vector<int> FOrder;
};

VCL_INTERFACE_END
