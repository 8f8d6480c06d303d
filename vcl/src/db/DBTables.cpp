// The session and tables over the engine's connections.
#include "DbEngine.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

using namespace DbEngine;

namespace {

// Splits a ';'-separated list and trims each part, dropping empty parts: "A; ;B" gives {"A","B"},
// and an empty string gives an empty vector. The loop runs while start <= size so that the text
// after the last ';' is still read.
std::vector<String> SplitFieldNames(const String& names) {
  std::vector<String> result;
  size_t start = 0;
  while (start <= names.size()) {
    size_t semi = names.find(';', start);
    String name =
        Trim(std::string_view(names).substr(start, semi == String::npos ? String::npos : semi - start));
    if (!name.empty()) result.push_back(name);
    if (semi == String::npos) break;
    start = semi + 1;
  }
  return result;
}

// The size must be greater than 3, so a bare ".DB" is not taken as a table. The extension is
// matched ignoring case, so "x.db" and "x.Db" both pass.
bool HasDbExtension(std::string_view name) {
  return name.size() > 3 && SameText(name.substr(name.size() - 3), ".DB");
}

// The file of the table `file` + ".DB": that file when it is there, else the plain file whose
// extension differs in letter case only ("x.db"), so that every table a folder's listing offers
// opens by the name listed. Of several such files the first by name; with none, `file` + ".DB".
String LocalTableFile(const String& file) {
  // lstat succeeds for any entry at the exact path, a link included, without following it. The
  // folder listing is searched only when nothing is there.
  String exact = file + ".DB";
  struct stat st;
  if (lstat(exact.c_str(), &st) == 0) return exact;
  String folder = ExtractFilePath(file);
  String base = ExtractFileName(file);
  TDirectoryListing dir;
  // An empty folder part means the current directory. If the folder cannot be opened or read, the
  // result falls back to the exact name.
  if (!dir.Open(folder.empty() ? String(".") : folder) || !dir.Read()) return exact;
  std::vector<String> found;
  for (int i = 0; i < dir.Count(); ++i) {
    std::string_view name = dir.Name(i);
    // The base name must match case-sensitively and only the extension may differ in case. For
    // base "Orders", "Orders.db" is kept but "orders.db" is not, and directories, links and system
    // files are always skipped.
    if (dir.Attr(i) & (faDirectory | faSymLink | faSysFile) || name.size() != base.size() + 3 ||
        name.substr(0, base.size()) != base || !HasDbExtension(name))
      continue;
    found.emplace_back(name);
  }
  if (found.empty()) return exact;
  // min_element uses String's own ordering, which is byte order. Of "x.Db" and "x.db", "x.Db" wins
  // because 'D' sorts before 'd'.
  return folder + *std::min_element(found.begin(), found.end());
}

// Whether the engine's words say that a key was posted twice.
bool IsKeyViolation(const String& message) {
  // Any one of the three engine phrases, found anywhere in the message, marks the error as a key
  // violation.
  return message.find("UNIQUE constraint failed") != String::npos ||
         message.find("PRIMARY KEY constraint failed") != String::npos ||
         message.find("duplicate key value") != String::npos;
}

} // namespace

// ---------------------------------------------------------------------------------------------------------
// TSession

namespace DbEngine {
// Connections of the session's databases and the STANDARD folders named by path.
struct TSessionState {
  std::map<String, std::shared_ptr<TConnection>> Connections; // by upper-case database name
  std::map<String, String> OpenNames;                         // upper-case name -> name as opened
  // Entries are added by FindDatabase and never erased here. std::map keeps element addresses
  // stable across later insertions, so the pointer FindDatabase returns stays valid.
  std::map<String, TAliasInfo> Folders;                       // folder paths used as databases
  // Connection compares this with FAliases->Generation() and drops every cached connection when
  // they differ.
  int Generation = 0;                                         // of the aliases the connections follow
};
} // namespace DbEngine

VCL_IMPLEMENT_COMPONENT(TSession, TComponent) {}

TSession::TSession(TComponent* owner)
    : TComponent(owner), FAliases(std::make_unique<TAliasCache>()),
      FState(std::make_unique<TSessionState>()) {}

TSession::~TSession() {
  Destroying();
}

// The function-local static is built on first call, so any code using Session during static
// initialization gets the same object. With no owner, only the unique_ptr frees it, at program
// exit.
TSession* DefaultSession() {
  static std::unique_ptr<TSession> session(new TSession(nullptr));
  return session.get();
}

TSession* Session = DefaultSession();

String TSession::ConfigFile() const {
  return TAliasCache::ConfigFile();
}

// BeginUpdate and EndUpdate bracket the clear and the adds, so the list sees one change.
void TSession::GetAliasNames(TStrings* list) {
  list->BeginUpdate();
  list->Clear();
  for (const TAliasInfo& a : FAliases->Aliases())
    list->Add(a.Name);
  list->EndUpdate();
}

// Merges alias names with the names of databases opened so far, including folder paths. Sorting
// ignoring case makes case-variant duplicates adjacent, which std::unique needs. Because std::sort
// is not stable, which spelling survives among such duplicates is not fixed.
void TSession::GetDatabaseNames(TStrings* list) {
  std::vector<String> names;
  for (const TAliasInfo& a : FAliases->Aliases())
    names.push_back(a.Name);
  for (const auto& [upper, name] : (*FState).OpenNames)
    names.push_back(name);
  std::sort(names.begin(), names.end(),
            [](const String& a, const String& b) { return CompareText(a, b) < 0; });
  names.erase(std::unique(names.begin(), names.end(),
                          [](const String& a, const String& b) { return SameText(a, b); }),
              names.end());
  list->BeginUpdate();
  list->Clear();
  for (const String& n : names)
    list->Add(n);
  list->EndUpdate();
}

bool TSession::IsAlias(const String& name) {
  return FAliases->Find(name) != nullptr;
}

String TSession::GetAliasDriverName(const String& name) {
  const TAliasInfo* a = FAliases->Find(name);
  // The dereference on the next line relies on DatabaseError not returning.
  if (!a) DatabaseError("'" + name + "' is not an alias (aliases file " + ConfigFile() + ")");
  return DriverName(a->Driver);
}

// An alias wins over a folder of the same name. A folder is only recognized when the name contains
// '/', so a bare relative name like "data" is never a folder. The folder entry is rewritten on
// every call.
const TAliasInfo* TSession::FindDatabase(const String& databaseName) {
  if (const TAliasInfo* a = FAliases->Find(databaseName)) return a;
  // A folder named by path stands for a STANDARD database of its own.
  if (databaseName.find('/') != String::npos && DirectoryExists(databaseName)) {
    TAliasInfo& info = (*FState).Folders[databaseName];
    info.Name = databaseName;
    info.Driver = TDriver::Standard;
    info.Path = databaseName;
    return &info;
  }
  return nullptr;
}

namespace {

// A local table file has no catalog beyond its fields and key: what opening the table tells.
TCatalogTable DescribeLocalTable(const String& databaseName, const String& name) {
  // The temporary table is opened only to read its field definitions and key. Its destructor
  // closes it when the function returns.
  TTable table(nullptr);
  table.SetDatabaseName(databaseName);
  table.SetTableName(name);
  table.Open();
  TCatalogTable described;
  described.Name = name;
  described.Kind = "table";
  const std::vector<int>& key = table.IndexFieldNos();
  TCatalogIndex primary;
  primary.Primary = primary.Unique = true;
  for (int no : key)
    primary.Columns.push_back(table.FieldDefs()[static_cast<size_t>(no - 1)].Name);
  for (const TFieldDef& def : table.FieldDefs()) {
    TCatalogColumn c;
    c.Name = def.Name;
    c.Position = def.FieldNo;
    c.Type = def.DataType;
    c.Size = def.Size;
    c.Nullable = !def.Required;
    c.Key = std::find(key.begin(), key.end(), def.FieldNo) != key.end();
    described.Columns.push_back(std::move(c));
  }
  // The primary index is listed only when the table has a key.
  if (!primary.Columns.empty()) described.Indexes.push_back(std::move(primary));
  return described;
}

} // namespace

// A STANDARD folder has no connection, so each named table is opened and described on its own.
// Catalog failures are wrapped with the database name.
std::vector<TCatalogTable> TSession::DescribeTables(const String& databaseName,
                                                    const std::vector<String>& tables) {
  std::shared_ptr<TConnection> connection = Connection(databaseName);
  std::vector<TCatalogTable> described;
  if (!connection) {
    for (const String& name : tables)
      described.push_back(DescribeLocalTable(databaseName, name));
    return described;
  }
  try {
    return connection->Catalog(tables);
  } catch (const TEngineFailure& e) {
    throw EDBEngineError("Database '" + databaseName + "': " + e.what());
  }
}

// Cached connections are keyed by the upper-cased name, so "Demo" and "DEMO" share one. A cached
// connection is reused unless it reports Broken, in which case a new one replaces it. For STANDARD
// folders nothing is cached and nullptr is returned.
std::shared_ptr<TConnection> TSession::Connection(const String& databaseName) {
  const TAliasInfo* info = FindDatabase(databaseName);
  if (!info) DatabaseError("Unknown database '" + databaseName + "': neither an alias nor a folder");
  TSessionState& state = (*FState);
  // The aliases file changed since these connections were made: an alias may lead elsewhere now.
  if (state.Generation != FAliases->Generation()) {
    state.Connections.clear();
    state.OpenNames.clear();
    state.Generation = FAliases->Generation();
  }
  String key = UpperCase(databaseName);
  auto it = state.Connections.find(key);
  // A broken entry is left in the map until a successful open overwrites it.
  if (it != state.Connections.end() && !it->second->Broken()) return it->second;
  std::shared_ptr<TConnection> connection;
  try {
    EnsureSample(*info);
    if (info->Driver == TDriver::Sqlite)
      connection = OpenSqlite(info->Path, true, false);
    else if (info->Driver == TDriver::Postgres)
      connection = OpenPostgres(info->Connection);
    else
      return nullptr; // a STANDARD folder opens each table file by itself
  } catch (const TEngineFailure& e) {
    throw EDBEngineError("Alias '" + databaseName + "': " + e.what());
  }
  // The connection is stored only after it opened without a failure.
  state.Connections[key] = connection;
  state.OpenNames[key] = info->Name;
  return connection;
}

// Only the session's own references go. A TTable still holding a shared_ptr keeps its connection
// alive. Generation and Folders are left as they are.
void TSession::DropConnections() {
  TSessionState& state = (*FState);
  state.Connections.clear();
  state.OpenNames.clear();
}

// For a STANDARD folder, the mask is tested against the name as it will be listed, with or without
// ".DB". Any other driver asks its connection for its table names.
void TSession::GetTableNames(const String& databaseName, const String& pattern, bool extensions,
                             bool systemTables, TStrings* list) {
  const TAliasInfo* info = FindDatabase(databaseName);
  if (!info) DatabaseError("Unknown database '" + databaseName + "': neither an alias nor a folder");
  TFileMask mask(pattern.empty() ? "*" : pattern);
  std::vector<String> names;
  try {
    if (info->Driver == TDriver::Standard) {
      EnsureSample(*info);
      TDirectoryListing dir;
      if (!dir.Open(info->Path) || !dir.Read())
        throw TEngineFailure(String("cannot read folder ") + info->Path + ": " + std::strerror(errno));
      for (int i = 0; i < dir.Count(); ++i) {
        std::string_view file = dir.Name(i);
        // Only plain files: a link is never opened as a table, so it is not offered as one.
        if (dir.Attr(i) & (faDirectory | faSymLink | faSysFile) || !HasDbExtension(file)) continue;
        String name = extensions ? String(file) : String(file.substr(0, file.size() - 3));
        if (mask.Matches(name, false)) names.push_back(name);
      }
      // "x.DB" and "x.db" are one table "x" (the one that opens by that name).
      std::sort(names.begin(), names.end(), [](const String& a, const String& b) {
        int c = CompareText(a, b);
        // Byte order breaks ties so that identical strings end up adjacent. Without it,
        // "x","X","x" could stay in that order and std::unique, which removes only equal
        // neighbours, would keep both "x".
        return c != 0 ? c < 0 : a < b;
      });
      // Only exact duplicates go. With extensions, "x.DB" and "x.db" both stay listed.
      names.erase(std::unique(names.begin(), names.end()), names.end());
    } else {
      for (String& name : Connection(databaseName)->TableNames(systemTables))
        if (mask.Matches(name, false)) names.push_back(std::move(name));
    }
  } catch (const TEngineFailure& e) {
    throw EDBEngineError("Alias '" + databaseName + "': " + e.what());
  }
  list->BeginUpdate();
  list->Clear();
  for (const String& n : names)
    list->Add(n);
  list->EndUpdate();
}

// ---------------------------------------------------------------------------------------------------------
// TTable

VCL_IMPLEMENT_COMPONENT(TTable, TDataSet) {
  // Each published property has a getter, a setter and a default.
  P.Boolean("Active", &TTable::Active, &TTable::SetActive).Default(false);
  P.Str("DatabaseName", &TTable::DatabaseName, &TTable::SetDatabaseName).DefaultStr("");
  P.Str("IndexFieldNames", &TTable::IndexFieldNames, &TTable::SetIndexFieldNames).DefaultStr("");
  P.Str("TableName", &TTable::TableName, &TTable::SetTableName).DefaultStr("");
  P.Enum("TableType", &TTable::TableType, &TTable::SetTableType).Default(ttDefault);
}

TTable::TTable(TComponent* owner) : TDataSet(owner) {}

// Close may throw from a close handler. The fallback still calls InternalClose so the cursor and
// connection are released.
TTable::~TTable() {
  Destroying();
  try {
    Close();
  } catch (...) {
    // A table being freed cannot report a failing close handler; the engine has let go either way.
    InternalClose();
  }
}

// Guards every setter. An example message is "Cannot change the table name while table 'T' of 'D'
// is open".
void TTable::CheckInactive(const char* what) const {
  if (Active()) DatabaseError(String("Cannot ") + what + " while table " + Describe() + " is open");
}

void TTable::SetDatabaseName(const String& v) {
  CheckInactive("change the database");
  FDatabaseName = v;
}

void TTable::SetTableName(const String& v) {
  CheckInactive("change the table name");
  FTableName = v;
}

void TTable::SetTableType(TTableType v) {
  CheckInactive("change the table type");
  FTableType = v;
}

void TTable::SetIndexFieldNames(const String& v) {
  CheckInactive("change the index");
  FIndexFieldNames = v;
}

// Table "Orders" with no database gives "'Orders'"; with database "Demo" it gives "'Orders' of
// 'Demo'".
String TTable::Describe() const {
  String s = "'" + FTableName + "'";
  if (!FDatabaseName.empty()) s += " of '" + FDatabaseName + "'";
  return s;
}

// Always throws. Messages recognized as key violations get their own prefix.
void TTable::EngineError(const String& engineMessage) const {
  if (IsKeyViolation(engineMessage))
    throw EDBEngineError("Key violation in table " + Describe() + ": " + engineMessage);
  throw EDBEngineError("Table " + Describe() + ": " + engineMessage);
}

// An unknown database is not local, so OpenConnection passes it to Session->Connection, which
// reports it as unknown.
bool TTable::IsLocal() const {
  if (FDatabaseName.empty()) return true;
  const TAliasInfo* info = Session->FindDatabase(FDatabaseName);
  return info && info->Driver == TDriver::Standard;
}

// A name whose file part contains '.' is used as given. Otherwise ".DB" is resolved by
// LocalTableFile. For folder "/data" and table "Orders", the result may be "/data/Orders.DB" or
// "/data/Orders.db". An empty result means the table is not a file.
String TTable::TableFilePath() const {
  if (FTableName.empty()) DatabaseError("No table name given for " + DisplayName());
  bool extension = ExtractFileName(FTableName).find('.') != String::npos;
  if (FDatabaseName.empty()) return extension ? FTableName : LocalTableFile(FTableName);
  const TAliasInfo* info = Session->FindDatabase(FDatabaseName);
  if (!info || info->Driver != TDriver::Standard) return {};
  // A table of an alias is a file of its folder, never a path leading elsewhere.
  if (FTableName.find('/') != String::npos || FTableName == "." || FTableName == "..")
    DatabaseError("Table name '" + FTableName + "' of '" + FDatabaseName + "' holds a path");
  EnsureSample(*info);
  String file = IncludeTrailingPathDelimiter(info->Path) + FTableName;
  return extension ? file : LocalTableFile(file);
}

// A local table opens its file separately for reading or writing. Any other table shares the
// session's cached connection for its database.
std::shared_ptr<TConnection> TTable::OpenConnection(bool forWriting) {
  if (!IsLocal()) return Session->Connection(FDatabaseName);
  return forWriting ? OpenSqlite(TableFilePath(), true, true) : OpenLocalTableForReading(TableFilePath());
}

// With no IndexFieldNames, the primary key is used. Otherwise names are looked up in the order
// listed, and a FieldNo of 0 means not found, so "Name;Id" gives the numbers of Name then Id.
std::vector<int> TTable::ResolveIndexFieldNos(const TTableInfo& info) const {
  if (FIndexFieldNames.empty()) return info.PrimaryKey;
  std::vector<int> nos;
  for (const String& name : SplitFieldNames(FIndexFieldNames)) {
    int no = info.FieldNo(name);
    if (no == 0) DatabaseError("Table " + Describe() + ": index field '" + name + "' not found");
    nos.push_back(no);
  }
  return nos;
}

void TTable::InternalOpen() {
  if (FTableName.empty()) DatabaseError("No table name given for " + DisplayName());
  try {
    FConnection = OpenConnection(false);
    // For a local table, the table name inside the file comes from the opened connection, not from
    // FTableName.
    String inner = IsLocal() ? LocalTableName(*FConnection) : FTableName;
    FInfo = std::make_unique<TTableInfo>(FConnection->Describe(inner));
  } catch (const TEngineFailure& e) {
    FConnection.reset();
    // The connection is reset first, then EngineError throws, so the code below never runs with
    // FInfo unset.
    EngineError(e.what());
  }
  std::vector<TFieldDef>& defs = MutableFieldDefs();
  for (size_t i = 0; i < FInfo->Columns.size(); ++i) {
    const TColumnInfo& c = FInfo->Columns[i];
    // Field numbers are 1-based column positions, the convention LoadRow and InternalPost rely on.
    defs.push_back({c.Name, c.Type, c.Size, static_cast<int>(i + 1), c.NotNull});
  }
  // FOrder is the order InternalFirst's Select reads in.
  FOrder = ResolveIndexFieldNos(*FInfo);
  SetIndexFieldNos(FOrder);
}

// The last batch of records is written before the table lets go of the file; when it cannot be,
// the table is closed all the same and the engine's error says why.
void TTable::InternalClose() {
  // The cursor is released before the connection it reads through. Moving the connection into a
  // local clears the member even when Flush throws, and the local releases it during unwinding.
  FCursor.reset();
  std::shared_ptr<TConnection> connection = std::move(FConnection);
  FInfo.reset();
  bool writable = std::exchange(FWritable, false);
  if (!writable || !connection) return;
  try {
    connection->Flush();
  } catch (const TEngineFailure& e) {
    EngineError(e.what());
  }
}

// Does nothing unless a post has opened the table for writing.
void TTable::FlushBuffers() {
  if (!FConnection || !FWritable) return;
  try {
    FConnection->Flush();
  } catch (const TEngineFailure& e) {
    EngineError(e.what());
  }
}

void TTable::LoadRow(const std::vector<TFieldValue>& row) {
  for (int i = 0; i < FieldCount(); ++i) {
    TField* f = Fields(i);
    // A field numbered 0 gives (size_t)-1, which fails the bound check, so it gets an empty value,
    // as does any column past the row's end.
    size_t col = static_cast<size_t>(f->FieldNo() - 1);
    f->SetData(col < row.size() ? row[col] : TFieldValue{});
  }
}

bool TTable::InternalFirst() {
  std::vector<TFieldValue> row;
  try {
    // The previous cursor is dropped before a new Select. An empty table returns false without
    // loading any fields.
    FCursor.reset();
    FCursor = FConnection->Select(*FInfo, FOrder);
    if (!FCursor->Fetch(row)) return false;
  } catch (const TEngineFailure& e) {
    EngineError(e.what());
  }
  LoadRow(row);
  return true;
}

bool TTable::InternalNext() {
  std::vector<TFieldValue> row;
  try {
    // With no cursor (First not called), there is no next record.
    if (!FCursor || !FCursor->Fetch(row)) return false;
  } catch (const TEngineFailure& e) {
    EngineError(e.what());
  }
  LoadRow(row);
  return true;
}

void TTable::InternalPost() {
  // Columns that no field covers stay default-constructed TFieldValue. Each post inserts a new
  // row.
  std::vector<TFieldValue> row(FInfo->Columns.size());
  for (int i = 0; i < FieldCount(); ++i) {
    TField* f = Fields(i);
    if (f->FieldNo() > 0) row[static_cast<size_t>(f->FieldNo() - 1)] = f->Value();
  }
  try {
    // A local table is opened for reading; the first record posted opens it for writing too. A cursor
    // still reading keeps the connection it reads through.
    if (IsLocal() && !FWritable) {
      // FWritable is set before BatchInserts and Insert, so after a failing insert the table still
      // counts as writable and is flushed on close.
      FConnection = OpenConnection(true);
      FWritable = true;
      // Batched inserts stay pending until FlushBuffers or InternalClose calls Flush.
      if (FBatchedAppends) FConnection->BatchInserts();
    }
    FConnection->Insert(*FInfo, row);
  } catch (const TEngineFailure& e) {
    EngineError(e.what());
  }
}

int TTable::InternalRecordCount() const {
  try {
    // EngineError always throws, so no value follows the catch.
    return static_cast<int>(FConnection->Count(*FInfo));
  } catch (const TEngineFailure& e) {
    EngineError(e.what());
  }
}

bool TTable::Exists() {
  if (IsLocal()) {
    struct stat st;
    // lstat with S_ISREG means a link or folder at that path reads as absent.
    return lstat(TableFilePath().c_str(), &st) == 0 && S_ISREG(st.st_mode);
  }
  try {
    // Describe failing with TEngineFailure reads as the table being absent.
    Session->Connection(FDatabaseName)->Describe(FTableName);
    return true;
  } catch (const TEngineFailure&) {
    return false;
  }
}

void TTable::CreateTable() {
  CheckInactive("create the table");
  if (!IsLocal()) DatabaseError("Table " + Describe() + ": only local table files can be created");
  std::vector<TColumnSpec> columns;
  // Defined fields take precedence over FieldDefs. Names are compared ignoring case, so "Id" and
  // "ID" count as given twice.
  if (FieldCount() > 0) {
    for (int i = 0; i < FieldCount(); ++i) {
      TField* f = Fields(i);
      if (f->FieldName().empty())
        DatabaseError("Table " + Describe() + ": field " + IntToStr(i + 1) + " has no name");
      for (const TColumnSpec& c : columns)
        if (SameText(c.Name, f->FieldName()))
          DatabaseError("Table " + Describe() + ": field '" + f->FieldName() + "' is given twice");
      columns.push_back({f->FieldName(), f->DataType(), f->Size(), f->Required()});
    }
  } else {
    for (const TFieldDef& d : FieldDefs())
      columns.push_back({d.Name, d.DataType, d.Size, d.Required});
  }
  String path = TableFilePath();
  String inner = ExtractFileName(path);
  // Removes the last extension: "/data/Orders.DB" gives "Orders". With no '.', rfind returns npos
  // and the whole name stays.
  inner = inner.substr(0, inner.rfind('.'));
  try {
    CreateLocalTable(path, inner, columns);
  } catch (const TEngineFailure& e) {
    throw EDBEngineError("Cannot create table " + Describe() + ": " + e.what());
  }
}

void TTable::AddIndex(const String& name, const String& fields, TIndexOptions options) {
  CheckInactive("add an index");
  if (!IsLocal()) DatabaseError("Table " + Describe() + ": indexes are added to local table files only");
  if (options.Contains(ixExpression))
    DatabaseError("Table " + Describe() + ": expression indexes are not supported");
  try {
    // The field list uses the same ';' syntax as IndexFieldNames.
    AddLocalIndex(TableFilePath(), name, SplitFieldNames(fields), options.Contains(ixPrimary),
                  options.Contains(ixUnique));
  } catch (const TEngineFailure& e) {
    EngineError(e.what());
  }
}

void TTable::DeleteTable() {
  CheckInactive("delete the table");
  if (!IsLocal()) DatabaseError("Table " + Describe() + ": only local table files can be deleted");
  String path = TableFilePath();
  // Failure throws here, so the side files below are removed only after the table file itself is
  // gone.
  if (unlink(path.c_str()) != 0) EngineError(path + ": " + std::strerror(errno));
  // These are SQLite's rollback journal and WAL file names. Unlink errors are ignored because they
  // usually do not exist.
  for (const char* suffix : {"-journal", "-wal", "-shm"})
    unlink((path + suffix).c_str());
}
