// SQLite: databases of SQLITE aliases and local table files (one table per file, NAME.DB).
// The catalog is read through the table-valued pragmas with the table name bound as a parameter;
// table and column names reach SQL text only as quoted identifiers.
#include "DbEngine.h"

#include <sqlite3.h>
#include <vcl/Windows.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <climits>
#include <map>
#include <optional>
#include <span>
#include <unordered_map>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace DbEngine {

namespace {

// ---------------------------------------------------------------------------------------------------------
// Declared types. SQLite keeps a column's declared type as written; this table maps it to the field
// type and says where the size comes from. A name is matched on its words before "(", ignoring case and
// runs of blanks. The first row of each field type is what CreateTable writes for it.
//
// | declared type                                              | TFieldType     | size                     |
// |------------------------------------------------------------|----------------|--------------------------|
// | VARCHAR(n), CHARACTER VARYING(n), VARYING CHARACTER(n),    | ftString       | n; without n: ftMemo     |
// |   NVARCHAR(n), NATIVE CHARACTER(n), ALPHA(n), STRING(n)    |                |                          |
// | CHAR(n), CHARACTER(n), NCHAR(n)                            | ftString       | n; without n: 1          |
// | SMALLINT, INT2, TINYINT                                    | ftSmallint     | 0                        |
// | INTEGER, INT, INT4, MEDIUMINT, BIGINT, INT8,               | ftInteger      | 0                        |
// |   UNSIGNED BIG INT, LONGINT                                | (ftAutoInc: the rowid key with
// AUTOINCREMENT) | | WORD                                                       | ftWord         | 0 | |
// BOOLEAN, BOOL, LOGICAL                                     | ftBoolean      | 0                        | |
// DOUBLE, DOUBLE PRECISION, REAL, FLOAT, NUMBER              | ftFloat        | 0                        | |
// MONEY, CURRENCY                                            | ftCurrency     | 0                        | |
// DECIMAL(p,s), NUMERIC(p,s), BCD(p,s)                       | ftBCD          | s (0 without a scale)    | |
// DATE                                                       | ftDate         | 0                        | |
// TIME                                                       | ftTime         | 0                        | |
// TIMESTAMP, DATETIME                                        | ftDateTime     | 0                        | |
// BINARY(n), BYTES(n)                                        | ftBytes        | n                        | |
// VARBINARY(n), VARBYTES(n)                                  | ftVarBytes     | n                        | |
// AUTOINC                                                    | ftAutoInc      | 0                        | |
// BLOB                                                       | ftBlob         | 0                        | |
// TEXT, CLOB, MEMO                                           | ftMemo         | 0                        | |
// GRAPHIC, IMAGE                                             | ftGraphic      | 0                        | |
// FMTMEMO                                                    | ftFmtMemo      | 0                        | |
// PARADOXOLE, OLE                                            | ftParadoxOle   | 0                        | |
// DBASEOLE                                                   | ftDBaseOle     | 0                        | |
// TYPEDBINARY                                                | ftTypedBinary  | 0                        | |
// (none)                                                     | ftUnknown      | 0                        | |
// anything else (JSON, UUID, ...)                            | ftOther        | 0                        |

enum class TSizeFrom { None, Length, LengthOrMemo, LengthOrOne, Scale };

struct TTypeRow {
  const char* Name;
  TFieldType Type;
  TSizeFrom Size;
};

constexpr TTypeRow TypeTable[] = {
    {"VARCHAR", ftString, TSizeFrom::LengthOrMemo},
    {"CHARACTER VARYING", ftString, TSizeFrom::LengthOrMemo},
    {"VARYING CHARACTER", ftString, TSizeFrom::LengthOrMemo},
    {"NVARCHAR", ftString, TSizeFrom::LengthOrMemo},
    {"NATIVE CHARACTER", ftString, TSizeFrom::LengthOrMemo},
    {"ALPHA", ftString, TSizeFrom::LengthOrMemo},
    {"STRING", ftString, TSizeFrom::LengthOrMemo},
    {"CHAR", ftString, TSizeFrom::LengthOrOne},
    {"CHARACTER", ftString, TSizeFrom::LengthOrOne},
    {"NCHAR", ftString, TSizeFrom::LengthOrOne},
    {"SMALLINT", ftSmallint, TSizeFrom::None},
    {"INT2", ftSmallint, TSizeFrom::None},
    {"TINYINT", ftSmallint, TSizeFrom::None},
    {"INTEGER", ftInteger, TSizeFrom::None},
    {"INT", ftInteger, TSizeFrom::None},
    {"INT4", ftInteger, TSizeFrom::None},
    {"MEDIUMINT", ftInteger, TSizeFrom::None},
    {"BIGINT", ftInteger, TSizeFrom::None},
    {"INT8", ftInteger, TSizeFrom::None},
    {"UNSIGNED BIG INT", ftInteger, TSizeFrom::None},
    {"LONGINT", ftInteger, TSizeFrom::None},
    {"WORD", ftWord, TSizeFrom::None},
    {"BOOLEAN", ftBoolean, TSizeFrom::None},
    {"BOOL", ftBoolean, TSizeFrom::None},
    {"LOGICAL", ftBoolean, TSizeFrom::None},
    {"DOUBLE", ftFloat, TSizeFrom::None},
    {"DOUBLE PRECISION", ftFloat, TSizeFrom::None},
    {"REAL", ftFloat, TSizeFrom::None},
    {"FLOAT", ftFloat, TSizeFrom::None},
    {"NUMBER", ftFloat, TSizeFrom::None},
    {"MONEY", ftCurrency, TSizeFrom::None},
    {"CURRENCY", ftCurrency, TSizeFrom::None},
    {"DECIMAL", ftBCD, TSizeFrom::Scale},
    {"NUMERIC", ftBCD, TSizeFrom::Scale},
    {"BCD", ftBCD, TSizeFrom::Scale},
    {"DATE", ftDate, TSizeFrom::None},
    {"TIME", ftTime, TSizeFrom::None},
    {"TIMESTAMP", ftDateTime, TSizeFrom::None},
    {"DATETIME", ftDateTime, TSizeFrom::None},
    {"BINARY", ftBytes, TSizeFrom::Length},
    {"BYTES", ftBytes, TSizeFrom::Length},
    {"VARBINARY", ftVarBytes, TSizeFrom::Length},
    {"VARBYTES", ftVarBytes, TSizeFrom::Length},
    {"AUTOINC", ftAutoInc, TSizeFrom::None},
    {"BLOB", ftBlob, TSizeFrom::None},
    {"TEXT", ftMemo, TSizeFrom::None},
    {"CLOB", ftMemo, TSizeFrom::None},
    {"MEMO", ftMemo, TSizeFrom::None},
    {"GRAPHIC", ftGraphic, TSizeFrom::None},
    {"IMAGE", ftGraphic, TSizeFrom::None},
    {"FMTMEMO", ftFmtMemo, TSizeFrom::None},
    {"PARADOXOLE", ftParadoxOle, TSizeFrom::None},
    {"OLE", ftParadoxOle, TSizeFrom::None},
    {"DBASEOLE", ftDBaseOle, TSizeFrom::None},
    {"TYPEDBINARY", ftTypedBinary, TSizeFrom::None},
};

// The words of a declared type before "(" in upper case, single-spaced; the numbers inside the
// parentheses (up to two).
void SplitDeclaredType(std::string_view declared, String& words, std::vector<int>& args) {
  size_t paren = declared.find('(');
  std::string_view head = declared.substr(0, paren);
  for (char c : head) {
    bool blank = static_cast<unsigned char>(c) <= ' ';
    if (blank) {
      if (!words.empty() && words.back() != ' ') words += ' ';
    } else {
      words += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    }
  }
  if (!words.empty() && words.back() == ' ') words.pop_back();
  if (paren == std::string_view::npos) return;
  std::string_view rest = declared.substr(paren + 1);
  size_t close = rest.find(')');
  rest = rest.substr(0, close);
  while (!rest.empty() && args.size() < 2) {
    size_t comma = rest.find(',');
    String part = Trim(rest.substr(0, comma));
    int value = 0;
    if (part.empty() || part.size() > 9 ||
        !std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; }))
      value = -1;
    else
      value = std::atoi(part.c_str());
    args.push_back(value);
    if (comma == std::string_view::npos) break;
    rest = rest.substr(comma + 1);
  }
}

// ---------------------------------------------------------------------------------------------------------
// Reading a CREATE TABLE statement. Only what a word means as SQL counts: a name, a quoted identifier,
// a string or a comment holding a keyword is no keyword.

struct TSqlToken {
  enum TKind { Word, Quoted, Literal, Symbol } Kind;
  String Text;               // a quoted identifier without its quotes
  size_t Begin = 0, End = 0; // where the token stands in the statement
};

// The end of the quoted run opened at `at` by `open` (closed by `close`, doubled inside to stand for itself).
size_t QuotedEnd(std::string_view sql, size_t at, char close) {
  size_t i = at + 1;
  while (i < sql.size()) {
    if (sql[i] == close) {
      if (close != ']' && i + 1 < sql.size() && sql[i + 1] == close) {
        i += 2;
        continue;
      }
      return i + 1;
    }
    ++i;
  }
  return sql.size();
}

String Unquoted(std::string_view quoted) {
  char close = quoted[0] == '[' ? ']' : quoted[0];
  String text;
  for (size_t i = 1; i < quoted.size(); ++i) {
    if (quoted[i] == close && (close == ']' || i + 1 >= quoted.size() || quoted[i + 1] != close)) break;
    text += quoted[i];
    if (quoted[i] == close) ++i;
  }
  return text;
}

bool IsWordChar(char c) {
  auto b = static_cast<unsigned char>(c);
  return std::isalnum(b) || c == '_' || c == '$' || b >= 0x80;
}

std::vector<TSqlToken> SqlTokens(std::string_view sql) {
  std::vector<TSqlToken> tokens;
  size_t i = 0;
  while (i < sql.size()) {
    char c = sql[i];
    size_t end = i + 1;
    if (static_cast<unsigned char>(c) <= ' ') {
      ++i;
      continue;
    }
    if (c == '-' && sql.substr(i, 2) == "--") {
      end = sql.find('\n', i);
      i = end == std::string_view::npos ? sql.size() : end;
      continue;
    }
    if (c == '/' && sql.substr(i, 2) == "/*") {
      end = sql.find("*/", i + 2);
      i = end == std::string_view::npos ? sql.size() : end + 2;
      continue;
    }
    if (c == '"' || c == '`' || c == '[') {
      end = QuotedEnd(sql, i, c == '[' ? ']' : c);
      tokens.push_back({TSqlToken::Quoted, Unquoted(sql.substr(i, end - i))});
    } else if (c == '\'') {
      end = QuotedEnd(sql, i, c);
      tokens.push_back({TSqlToken::Literal, String(sql.substr(i, end - i))});
    } else if (IsWordChar(c)) {
      while (end < sql.size() && IsWordChar(sql[end]))
        ++end;
      tokens.push_back({TSqlToken::Word, String(sql.substr(i, end - i))});
    } else
      tokens.push_back({TSqlToken::Symbol, String(1, c)});
    tokens.back().Begin = i;
    tokens.back().End = end;
    i = end;
  }
  return tokens;
}

bool IsWord(const TSqlToken& t, std::string_view word) {
  return t.Kind == TSqlToken::Word && SameText(t.Text, word);
}

bool IsSymbol(const TSqlToken& t, char symbol) {
  return t.Kind == TSqlToken::Symbol && t.Text[0] == symbol;
}

// The place of the ")" closing the "(" at `open`; the end of `tokens` where it is not closed.
size_t ClosingParen(std::span<const TSqlToken> tokens, size_t open) {
  int depth = 0;
  for (size_t i = open; i < tokens.size(); ++i) {
    if (IsSymbol(tokens[i], '(')) ++depth;
    if (IsSymbol(tokens[i], ')') && --depth == 0) return i;
  }
  return tokens.size();
}

// The column and constraint definitions between CREATE TABLE's parentheses, each its tokens.
std::vector<std::span<const TSqlToken>> TableDefinitions(const std::vector<TSqlToken>& tokens) {
  std::vector<std::span<const TSqlToken>> parts;
  size_t open = 0;
  while (open < tokens.size() && !IsSymbol(tokens[open], '('))
    ++open;
  size_t close = ClosingParen(tokens, open);
  size_t start = open + 1;
  int depth = 0;
  for (size_t i = start; i < close; ++i) {
    if (IsSymbol(tokens[i], '(')) ++depth;
    if (IsSymbol(tokens[i], ')')) --depth;
    if (depth == 0 && IsSymbol(tokens[i], ',')) {
      parts.emplace_back(tokens.data() + start, i - start);
      start = i + 1;
    }
  }
  if (start < close) parts.emplace_back(tokens.data() + start, close - start);
  return parts;
}

// Whether the column `column` of the table `createSql` makes is declared AUTOINCREMENT: in its own
// definition, or in a PRIMARY KEY constraint of the table (the key is that one column).
bool DeclaresAutoIncrement(std::string_view createSql, std::string_view column) {
  std::vector<TSqlToken> tokens = SqlTokens(createSql);
  for (std::span<const TSqlToken> def : TableDefinitions(tokens)) {
    if (def.empty()) continue;
    size_t head = IsWord(def[0], "CONSTRAINT") ? 2 : 0;
    bool tableKey = head < def.size() && IsWord(def[head], "PRIMARY");
    bool ownColumn = head == 0 && def[0].Kind != TSqlToken::Symbol && def[0].Kind != TSqlToken::Literal &&
                     SameText(def[0].Text, column);
    if ((tableKey || ownColumn) &&
        std::any_of(def.begin(), def.end(), [](const TSqlToken& t) { return IsWord(t, "AUTOINCREMENT"); }))
      return true;
  }
  return false;
}

// The text between the parentheses opened at `open` in `def`, as the statement writes it.
String ParenthesizedText(std::string_view sql, std::span<const TSqlToken> def, size_t open) {
  size_t close = ClosingParen(def, open);
  size_t end = close < def.size() ? def[close].Begin : sql.size();
  return Trim(sql.substr(def[open].End, end - def[open].End));
}

// What CREATE TABLE declares beyond the catalog's pragmas: CHECK constraints, of columns and of the
// table, and the expressions of generated columns. Only tokens outside any parentheses of their
// definition count, so a CAST(x AS ...) or a word inside a string is no declaration.
struct TDeclarations {
  std::vector<TCatalogCheck> Checks;
  std::map<String, String> GeneratedFrom; // upper-case column name -> expression
};

TDeclarations ReadDeclarations(std::string_view sql) {
  TDeclarations found;
  std::vector<TSqlToken> tokens = SqlTokens(sql);
  for (std::span<const TSqlToken> def : TableDefinitions(tokens)) {
    if (def.empty()) continue;
    bool column = !IsWord(def[0], "CONSTRAINT") && !IsWord(def[0], "PRIMARY") && !IsWord(def[0], "UNIQUE") &&
                  !IsWord(def[0], "CHECK") && !IsWord(def[0], "FOREIGN");
    for (size_t i = 0; i + 1 < def.size(); ++i) {
      if (IsSymbol(def[i], '(')) {
        i = ClosingParen(def, i);
        continue;
      }
      if (!IsSymbol(def[i + 1], '(')) continue;
      if (IsWord(def[i], "CHECK")) {
        String name = i >= 2 && IsWord(def[i - 2], "CONSTRAINT") ? def[i - 1].Text : String();
        found.Checks.push_back({name, ParenthesizedText(sql, def, i + 1)});
      } else if (column && i > 0 && IsWord(def[i], "AS"))
        found.GeneratedFrom[UpperCase(def[0].Text)] = ParenthesizedText(sql, def, i + 1);
    }
  }
  return found;
}

// ---------------------------------------------------------------------------------------------------------
// Handles

struct TStmtCloser {
  void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using TStmt = std::unique_ptr<sqlite3_stmt, TStmtCloser>;

class TSqliteConnection;

// A local table file by device and inode: the same file under any of its names.
using TFileKey = std::pair<dev_t, ino_t>;

// The connections holding an open batch of appends, by file. A table of this program that reads the
// file has the batch written first, so every table of the program sees every record posted.
std::map<TFileKey, TSqliteConnection*>& BatchWriters() {
  static std::map<TFileKey, TSqliteConnection*> writers;
  return writers;
}

class TSqliteConnection : public TConnection, public std::enable_shared_from_this<TSqliteConnection> {
public:
  // `target` is the file, or a URI for it (`flags` with SQLITE_OPEN_URI); messages name `path`.
  TSqliteConnection(const String& path, int flags, const String& target = {}) : FPath(path) {
    int rc = sqlite3_open_v2(target.empty() ? path.c_str() : target.c_str(), &FDb, flags, nullptr);
    if (rc != SQLITE_OK) {
      String message = FDb ? sqlite3_errmsg(FDb) : sqlite3_errstr(rc);
      sqlite3_close_v2(FDb);
      FDb = nullptr;
      throw TEngineFailure(message + " (" + path + ")");
    }
    sqlite3_extended_result_codes(FDb, 1);
    // Another program writing the same file holds us up briefly instead of failing at once.
    sqlite3_busy_timeout(FDb, 2000);
  }
  // A batch still open when nobody flushed it (a table freed on an error's way out) is written all
  // the same: its records were posted.
  ~TSqliteConnection() override {
    FInsert.reset();
    if (!sqlite3_get_autocommit(FDb)) sqlite3_exec(FDb, "COMMIT", nullptr, nullptr, nullptr);
    ForgetBatch();
    sqlite3_close_v2(FDb);
  }

  // A local table file: its batches are seen by the program's other tables on the file.
  void MarkLocalFile() {
    struct stat st;
    if (stat(FPath.c_str(), &st) == 0) FFile = TFileKey{st.st_dev, st.st_ino};
  }

  // Appends to a local table file are written in batches: one transaction for many records instead
  // of a commit, with its locks and writes, for each. A batch is bounded in records and in time.
  void BatchInserts() override {
    MarkLocalFile();
    FBatching = FFile.has_value();
  }

  void Flush() override {
    if (!FBatching || sqlite3_get_autocommit(FDb)) return;
    FBatchRows = 0;
    ForgetBatch();
    if (sqlite3_exec(FDb, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
      String message = sqlite3_errmsg(FDb);
      sqlite3_exec(FDb, "ROLLBACK", nullptr, nullptr, nullptr);
      throw TEngineFailure(message);
    }
  }

  // Before this connection reads its file, another connection's batch on it is written.
  void FlushOthersBatch() const {
    if (!FFile) return;
    auto found = BatchWriters().find(*FFile);
    if (found != BatchWriters().end() && found->second != this) found->second->Flush();
  }

  sqlite3* Db() const { return FDb; }

  [[noreturn]] void Fail() const { throw TEngineFailure(sqlite3_errmsg(FDb)); }

  TStmt Prepare(const String& sql) const {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(FDb, sql.c_str(), static_cast<int>(sql.size()), &s, nullptr) != SQLITE_OK) Fail();
    return TStmt(s);
  }

  void Exec(const String& sql) const {
    TStmt s = Prepare(sql);
    StepDone(s.get());
  }

  // Steps a statement that returns no rows (or whose rows are not wanted).
  void StepDone(sqlite3_stmt* s) const {
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE) Fail();
  }

  bool Step(sqlite3_stmt* s) const {
    int rc = sqlite3_step(s);
    if (rc == SQLITE_ROW) return true;
    if (rc != SQLITE_DONE) Fail();
    return false;
  }

  static void BindText(sqlite3_stmt* s, int index, std::string_view text) {
    sqlite3_bind_text(s, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
  }

  static String ColumnText(sqlite3_stmt* s, int col) {
    const unsigned char* text = sqlite3_column_text(s, col);
    return text ? String(reinterpret_cast<const char*>(text),
                         static_cast<size_t>(sqlite3_column_bytes(s, col)))
                : String();
  }

  std::vector<String> TableNames(bool systemTables) override {
    TStmt s = Prepare("SELECT name FROM sqlite_schema WHERE type IN ('table', 'view') ORDER BY name");
    std::vector<String> names;
    while (Step(s.get())) {
      String name = ColumnText(s.get(), 0);
      bool system = name.size() >= 7 && SameText(name.substr(0, 7), "sqlite_");
      if (!system || systemTables) names.push_back(std::move(name));
    }
    return names;
  }

  // Generated columns (hidden 2 virtual, 3 stored) are fields like any other; a virtual table's hidden
  // columns (1) are not.
  TTableInfo Describe(const String& table) override {
    TTableInfo info;
    TStmt s =
        Prepare("SELECT name, type, \"notnull\", pk, hidden FROM pragma_table_xinfo(?1) WHERE hidden <> 1");
    BindText(s.get(), 1, table);
    std::vector<std::pair<int, int>> keys; // (position in key, field number)
    while (Step(s.get())) {
      TColumnInfo c;
      c.Name = ColumnText(s.get(), 0);
      c.DeclaredType = ColumnText(s.get(), 1);
      MapSqliteType(c.DeclaredType, c.Type, c.Size);
      c.NotNull = sqlite3_column_int(s.get(), 2) != 0;
      c.Generated = sqlite3_column_int(s.get(), 4) >= 2;
      int pk = sqlite3_column_int(s.get(), 3);
      info.Columns.push_back(std::move(c));
      if (pk > 0) keys.emplace_back(pk, static_cast<int>(info.Columns.size()));
    }
    if (info.Columns.empty()) throw TEngineFailure("no such table: " + table);
    std::sort(keys.begin(), keys.end());
    for (auto& k : keys)
      info.PrimaryKey.push_back(k.second);
    const TSchemaEntry* entry = SchemaEntry(table);
    info.Name = entry ? entry->Name : table;
    info.Qualified = {info.Name};
    if (entry) MarkAutoIncrement(info, entry->Sql);
    return info;
  }

  // A rowid key declared AUTOINCREMENT numbers rows itself: its field reads as ftAutoInc.
  static void MarkAutoIncrement(TTableInfo& info, const String& createSql) {
    if (info.PrimaryKey.size() != 1) return;
    TColumnInfo& key = info.Columns[static_cast<size_t>(info.PrimaryKey[0] - 1)];
    if (!SameText(Trim(key.DeclaredType), "INTEGER")) return;
    if (DeclaresAutoIncrement(createSql, key.Name)) key.Type = ftAutoInc;
  }

  struct TSchemaEntry {
    String Name; // as the schema spells it
    String Sql;  // the statement that made it
  };

  // The tables and views by name ignoring case, read once per version of the schema: describing many
  // tables reads the schema once instead of twice per table.
  const TSchemaEntry* SchemaEntry(const String& table) {
    TStmt version = Prepare("PRAGMA schema_version");
    int64_t current = Step(version.get()) ? sqlite3_column_int64(version.get(), 0) : -1;
    if (current != FSchemaVersion || current < 0) {
      FSchema.clear();
      TStmt s = Prepare("SELECT name, sql FROM sqlite_schema WHERE type IN ('table', 'view')");
      while (Step(s.get())) {
        String name = ColumnText(s.get(), 0);
        FSchema.try_emplace(UpperCase(name), TSchemaEntry{name, ColumnText(s.get(), 1)});
      }
      FSchemaVersion = current;
    }
    auto found = FSchema.find(UpperCase(table));
    return found == FSchema.end() ? nullptr : &found->second;
  }

  std::unique_ptr<TCursor> Select(const TTableInfo& table, const std::vector<int>& orderBy) override;

  std::vector<TCatalogTable> Catalog(const std::vector<String>& tables) override;

  void Insert(const TTableInfo& table, const std::vector<TFieldValue>& row) override {
    if (FBatching && sqlite3_get_autocommit(FDb)) {
      FlushOthersBatch();
      Exec("BEGIN IMMEDIATE");
      FBatchStart = GetTickCount();
      BatchWriters()[*FFile] = this;
    }
    InsertRow(table, row);
    if (FBatching && (++FBatchRows >= kBatchRows || GetTickCount() - FBatchStart >= kBatchMs)) Flush();
  }

  void InsertRow(const TTableInfo& table, const std::vector<TFieldValue>& row) {
    // The engine computes a generated column itself and refuses a value for it.
    String sql = "INSERT INTO " + QuoteIdentifier(table.Name) + " (";
    String values;
    for (size_t i = 0; i < table.Columns.size(); ++i) {
      if (table.Columns[i].Generated) continue;
      if (!values.empty()) sql += ", ", values += ", ";
      sql += QuoteIdentifier(table.Columns[i].Name);
      values += "?" + IntToStr(static_cast<int64_t>(i + 1));
    }
    sql += ") VALUES (" + values + ")";
    // Appending runs one statement many times over: it is prepared once.
    if (sql != FInsertSql) {
      FInsert.reset();
      FInsert = Prepare(sql);
      FInsertSql = sql;
    }
    sqlite3_stmt* s = FInsert.get();
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    for (size_t i = 0; i < row.size() && i < table.Columns.size(); ++i)
      if (!table.Columns[i].Generated) Bind(s, static_cast<int>(i + 1), row[i], table.Columns[i].Type);
    int rc = sqlite3_step(s);
    if (rc != SQLITE_DONE) {
      String message = sqlite3_errmsg(FDb);
      sqlite3_reset(s);
      throw TEngineFailure(message);
    }
    sqlite3_reset(s);
  }

  static void Bind(sqlite3_stmt* s, int index, const TFieldValue& v, TFieldType type) {
    if (auto* i = std::get_if<int64_t>(&v))
      sqlite3_bind_int64(s, index, *i);
    else if (auto* d = std::get_if<double>(&v))
      sqlite3_bind_double(s, index, *d);
    else if (auto* t = std::get_if<String>(&v)) {
      bool binary = type == ftBlob || type == ftBytes || type == ftVarBytes || type == ftGraphic ||
                    type == ftParadoxOle || type == ftDBaseOle || type == ftTypedBinary;
      if (binary)
        sqlite3_bind_blob(s, index, t->data(), static_cast<int>(t->size()), SQLITE_TRANSIENT);
      else
        BindText(s, index, *t);
    } else
      sqlite3_bind_null(s, index);
  }

  int64_t Count(const TTableInfo& table) override {
    FlushOthersBatch();
    TStmt s = Prepare("SELECT count(*) FROM " + QuoteIdentifier(table.Name));
    return Step(s.get()) ? sqlite3_column_int64(s.get(), 0) : 0;
  }

private:
  void ForgetBatch() {
    if (!FFile) return;
    auto found = BatchWriters().find(*FFile);
    if (found != BatchWriters().end() && found->second == this) BatchWriters().erase(found);
  }

  String FPath;
  std::optional<TFileKey> FFile;
  sqlite3* FDb = nullptr;
  String FInsertSql;
  TStmt FInsert;
  static constexpr int kBatchRows = 1000;
  static constexpr DWORD kBatchMs = 250;
  bool FBatching = false;
  int FBatchRows = 0;
  DWORD FBatchStart = 0;
  int64_t FSchemaVersion = -1;
  std::unordered_map<String, TSchemaEntry> FSchema;
};

class TSqliteCursor : public TCursor {
public:
  TSqliteCursor(std::shared_ptr<TSqliteConnection> connection, TStmt stmt)
      : FConnection(std::move(connection)), FStmt(std::move(stmt)) {}

  bool Fetch(std::vector<TFieldValue>& row) override {
    if (!FStmt || !FConnection->Step(FStmt.get())) {
      FStmt.reset();
      return false;
    }
    int n = sqlite3_column_count(FStmt.get());
    row.resize(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
      row[static_cast<size_t>(i)] = Value(i);
    return true;
  }

private:
  TFieldValue Value(int col) const {
    sqlite3_stmt* s = FStmt.get();
    switch (sqlite3_column_type(s, col)) {
    case SQLITE_INTEGER:
      return sqlite3_column_int64(s, col);
    case SQLITE_FLOAT:
      return sqlite3_column_double(s, col);
    case SQLITE_BLOB: {
      const void* data = sqlite3_column_blob(s, col);
      return String(static_cast<const char*>(data), static_cast<size_t>(sqlite3_column_bytes(s, col)));
    }
    case SQLITE_TEXT:
      return TSqliteConnection::ColumnText(s, col);
    default:
      return std::monostate{};
    }
  }

  std::shared_ptr<TSqliteConnection> FConnection;
  TStmt FStmt;
};

std::unique_ptr<TCursor> TSqliteConnection::Select(const TTableInfo& table, const std::vector<int>& orderBy) {
  FlushOthersBatch();
  String sql = "SELECT ";
  for (size_t i = 0; i < table.Columns.size(); ++i)
    sql += (i ? ", " : "") + QuoteIdentifier(table.Columns[i].Name);
  sql += " FROM " + QuoteIdentifier(table.Name);
  for (size_t i = 0; i < orderBy.size(); ++i)
    sql +=
        (i ? ", " : " ORDER BY ") + QuoteIdentifier(table.Columns[static_cast<size_t>(orderBy[i] - 1)].Name);
  return std::make_unique<TSqliteCursor>(shared_from_this(), Prepare(sql));
}

// ---------------------------------------------------------------------------------------------------------
// The catalog for documentation, read in one read transaction: every pragma sees the same schema, and
// the file is locked once instead of once per statement.

namespace {

// Holds a read transaction for its lifetime, unless one is open already.
class TReadTransaction {
public:
  explicit TReadTransaction(TSqliteConnection& db) : FDb(db) {
    if (!sqlite3_get_autocommit(db.Db())) return;
    db.Exec("BEGIN");
    FOwn = true;
  }
  // The transaction wrote nothing; the connection's other statements (a table's open cursor) read on.
  ~TReadTransaction() {
    if (FOwn) sqlite3_exec(FDb.Db(), "COMMIT", nullptr, nullptr, nullptr);
  }
  TReadTransaction(const TReadTransaction&) = delete;
  TReadTransaction& operator=(const TReadTransaction&) = delete;

private:
  TSqliteConnection& FDb;
  bool FOwn = false;
};

struct TSchemaRow {
  String Name, Kind, Sql;
};

// The tables and views by upper-case name, with the kind pragma table_list gives them.
std::map<String, TSchemaRow> ReadSchema(TSqliteConnection& db) {
  std::map<String, TSchemaRow> rows;
  TStmt s = db.Prepare("SELECT s.name, COALESCE(t.type, s.type), s.sql FROM sqlite_schema s "
                       "LEFT JOIN pragma_table_list t ON t.schema = 'main' AND t.name = s.name "
                       "WHERE s.type IN ('table', 'view')");
  while (db.Step(s.get())) {
    String name = TSqliteConnection::ColumnText(s.get(), 0), kind = TSqliteConnection::ColumnText(s.get(), 1);
    if (kind == "virtual") kind = "virtual table";
    if (kind == "shadow") kind = "shadow table";
    rows.try_emplace(UpperCase(name), TSchemaRow{name, kind, TSqliteConnection::ColumnText(s.get(), 2)});
  }
  return rows;
}

void ReadColumns(TSqliteConnection& db, TCatalogTable& table, const TDeclarations& declared) {
  TStmt s = db.Prepare(
      "SELECT name, type, \"notnull\", dflt_value, pk, hidden FROM pragma_table_xinfo(?1) WHERE hidden <> 1");
  TSqliteConnection::BindText(s.get(), 1, table.Name);
  std::vector<std::pair<int, String>> key; // (place in the key, column)
  while (db.Step(s.get())) {
    TCatalogColumn c;
    c.Position = static_cast<int>(table.Columns.size()) + 1;
    c.Name = TSqliteConnection::ColumnText(s.get(), 0);
    c.Native = TSqliteConnection::ColumnText(s.get(), 1);
    MapSqliteType(c.Native, c.Type, c.Size);
    if (c.Type == ftBCD) {
      String words;
      std::vector<int> args;
      SplitDeclaredType(c.Native, words, args);
      c.Precision = args.empty() ? 0 : args[0];
      c.Scale = args.size() < 2 ? 0 : args[1];
    }
    c.Nullable = sqlite3_column_int(s.get(), 2) == 0;
    c.HasDefault = sqlite3_column_type(s.get(), 3) != SQLITE_NULL;
    c.Default = TSqliteConnection::ColumnText(s.get(), 3);
    int place = sqlite3_column_int(s.get(), 4);
    c.Key = place > 0;
    if (place > 0) key.emplace_back(place, c.Name);
    int hidden = sqlite3_column_int(s.get(), 5);
    if (hidden >= 2) {
      c.Generated = hidden == 3 ? "stored" : "virtual";
      auto found = declared.GeneratedFrom.find(UpperCase(c.Name));
      if (found != declared.GeneratedFrom.end()) c.GeneratedExpression = found->second;
    }
    table.Columns.push_back(std::move(c));
  }
  std::sort(key.begin(), key.end());
  if (key.empty()) return;
  TCatalogIndex primary;
  primary.Primary = primary.Unique = primary.Constraint = true;
  for (auto& [place, name] : key)
    primary.Columns.push_back(name);
  table.Indexes.push_back(std::move(primary));
}

// A rowid key declared AUTOINCREMENT numbers rows itself.
void MarkDeclaredAutoIncrement(TCatalogTable& table, const String& createSql) {
  if (table.Indexes.empty() || table.Indexes[0].Columns.size() != 1) return;
  for (TCatalogColumn& c : table.Columns)
    if (c.Key && SameText(Trim(c.Native), "INTEGER") && DeclaresAutoIncrement(createSql, c.Name)) {
      c.Type = ftAutoInc;
      c.Identity = "autoincrement";
    }
}

void ReadIndexes(TSqliteConnection& db, TCatalogTable& table) {
  TStmt list = db.Prepare("SELECT name, \"unique\", origin FROM pragma_index_list(?1) ORDER BY name");
  TSqliteConnection::BindText(list.get(), 1, table.Name);
  TStmt info = db.Prepare("SELECT name FROM pragma_index_xinfo(?1) WHERE key = 1 ORDER BY seqno");
  while (db.Step(list.get())) {
    TCatalogIndex index;
    index.Name = TSqliteConnection::ColumnText(list.get(), 0);
    index.Unique = sqlite3_column_int(list.get(), 1) != 0;
    String origin = TSqliteConnection::ColumnText(list.get(), 2);
    index.Primary = origin == "pk";
    index.Constraint = origin != "c";
    sqlite3_reset(info.get());
    TSqliteConnection::BindText(info.get(), 1, index.Name);
    while (db.Step(info.get()))
      index.Columns.push_back(sqlite3_column_type(info.get(), 0) == SQLITE_NULL
                                  ? String("(expression)")
                                  : TSqliteConnection::ColumnText(info.get(), 0));
    // The key the table's columns declare stands first already, under the index's name now.
    if (index.Primary && !table.Indexes.empty() && table.Indexes[0].Primary)
      table.Indexes[0].Name = index.Name;
    else
      table.Indexes.push_back(std::move(index));
  }
}

// The primary key's columns of a table, for a foreign key that names none.
std::vector<String> PrimaryKeyOf(TSqliteConnection& db, const String& table) {
  TStmt s = db.Prepare("SELECT name FROM pragma_table_info(?1) WHERE pk > 0 ORDER BY pk");
  TSqliteConnection::BindText(s.get(), 1, table);
  std::vector<String> key;
  while (db.Step(s.get()))
    key.push_back(TSqliteConnection::ColumnText(s.get(), 0));
  return key;
}

// The foreign keys of `table` (by its name as the schema spells it), in the order declared.
std::vector<TCatalogForeignKey> ForeignKeysOf(TSqliteConnection& db, const String& table) {
  TStmt s = db.Prepare("SELECT id, \"table\", \"from\", \"to\", on_update, on_delete "
                       "FROM pragma_foreign_key_list(?1) ORDER BY id DESC, seq");
  TSqliteConnection::BindText(s.get(), 1, table);
  std::vector<TCatalogForeignKey> keys;
  int last = -1;
  bool toKey = false;
  while (db.Step(s.get())) {
    int id = sqlite3_column_int(s.get(), 0);
    if (id != last) {
      if (toKey) keys.back().ReferencedColumns = PrimaryKeyOf(db, keys.back().Table);
      keys.push_back({});
      keys.back().Table = TSqliteConnection::ColumnText(s.get(), 1);
      keys.back().OnUpdate = TSqliteConnection::ColumnText(s.get(), 4);
      keys.back().OnDelete = TSqliteConnection::ColumnText(s.get(), 5);
      last = id;
      toKey = false;
    }
    keys.back().Columns.push_back(TSqliteConnection::ColumnText(s.get(), 2));
    if (sqlite3_column_type(s.get(), 3) == SQLITE_NULL)
      toKey = true;
    else
      keys.back().ReferencedColumns.push_back(TSqliteConnection::ColumnText(s.get(), 3));
  }
  if (toKey) keys.back().ReferencedColumns = PrimaryKeyOf(db, keys.back().Table);
  return keys;
}

} // namespace

std::vector<TCatalogTable> TSqliteConnection::Catalog(const std::vector<String>& tables) {
  FlushOthersBatch();
  TReadTransaction transaction(*this);
  std::map<String, TSchemaRow> schema = ReadSchema(*this);
  // Every table's foreign keys, by the upper-case name of the table they point at: who refers to whom.
  std::map<String, std::vector<TCatalogForeignKey>> referencing;
  std::map<String, std::vector<TCatalogForeignKey>> own;
  for (const auto& [upper, row] : schema) {
    if (row.Kind != "table") continue;
    std::vector<TCatalogForeignKey> keys = ForeignKeysOf(*this, row.Name);
    for (const TCatalogForeignKey& key : keys) {
      TCatalogForeignKey back = key;
      back.Table = row.Name;
      referencing[UpperCase(key.Table)].push_back(std::move(back));
    }
    own[upper] = std::move(keys);
  }
  std::vector<TCatalogTable> result;
  for (const String& name : tables) {
    String upper = UpperCase(name);
    auto found = schema.find(upper);
    if (found == schema.end()) throw TEngineFailure("no such table: " + name);
    const TSchemaRow& row = found->second;
    TCatalogTable table;
    table.Name = row.Name;
    table.Kind = row.Kind;
    TDeclarations declared = row.Kind == "table" ? ReadDeclarations(row.Sql) : TDeclarations{};
    ReadColumns(*this, table, declared);
    MarkDeclaredAutoIncrement(table, row.Sql);
    ReadIndexes(*this, table);
    table.Checks = std::move(declared.Checks);
    table.ForeignKeys = own[upper];
    table.ReferencedBy = referencing[upper];
    table.Name = name;
    result.push_back(std::move(table));
  }
  return result;
}

String AbsoluteFolder(const String& dir);

void RefuseLink(const String& path) {
  struct stat st;
  if (lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode))
    throw TEngineFailure(path + " is a symbolic link; table files are never opened through one");
}

// A local table is written with its log beside it, so the file and its folder must both be writable;
// saying which is not tells more than SQLite's "attempt to write a readonly database".
void CheckWritable(const String& path) {
  String folder = AbsoluteFolder(ExtractFilePath(path));
  if (access(folder.c_str(), W_OK | X_OK) != 0)
    throw TEngineFailure("the folder " + folder + " is not writable; its tables can only be read");
  if (access(path.c_str(), W_OK) != 0 && errno != ENOENT)
    throw TEngineFailure("the table file " + path + " cannot be written: " + std::strerror(errno));
}

// A database is a regular file: a device or a FIFO in its place would read as an empty database, or
// never end.
void RefuseSpecialFile(const String& path) {
  struct stat st;
  if (stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
    throw TEngineFailure(path + ": not a regular file, so not a database");
}

std::shared_ptr<TSqliteConnection> OpenSqliteConnection(const String& path, bool mustExist, bool noFollow) {
  int flags =
      SQLITE_OPEN_READWRITE | (mustExist ? 0 : SQLITE_OPEN_CREATE) | (noFollow ? SQLITE_OPEN_NOFOLLOW : 0);
  if (noFollow) RefuseLink(path);
  if (mustExist && access(path.c_str(), F_OK) != 0) throw TEngineFailure(path + ": " + std::strerror(errno));
  RefuseSpecialFile(path);
  if (noFollow) CheckWritable(path);
  auto connection = std::make_shared<TSqliteConnection>(path, flags);
  // Local table files take many single-row appends: in write-ahead mode a commit is one append to
  // the log, synced at checkpoints rather than at every commit. A crash of the program loses nothing
  // posted, unless the table asked for batches (TTable::SetBatchedAppends).
  if (noFollow) connection->Exec("PRAGMA synchronous = NORMAL");
  return connection;
}

// The files SQLite keeps beside a database while it writes; a stale one would be applied to a new
// file of the same name.
void RemoveCompanions(const String& path) {
  for (const char* suffix : {"-journal", "-wal", "-shm"})
    unlink((path + suffix).c_str());
}

// `dir` ("" for the working directory) as an absolute path without a trailing "/", for messages.
String AbsoluteFolder(const String& dir) {
  String folder = dir;
  if (folder.empty() || folder[0] != '/') {
    char cwd[PATH_MAX];
    if (getcwd(cwd, sizeof cwd)) folder = IncludeTrailingPathDelimiter(cwd) + folder;
  }
  while (folder.size() > 1 && folder.back() == '/')
    folder.pop_back();
  return folder.empty() ? String(".") : folder;
}

String ColumnDefinition(const TColumnSpec& c) {
  String def = QuoteIdentifier(c.Name) + " " + SqliteDeclaredType(c.Type, c.Size);
  if (c.NotNull) def += " NOT NULL";
  return def;
}

} // namespace

namespace {

// Applies the row of the type table named `words`, if there is one.
bool MapByName(const String& words, const std::vector<int>& args, TFieldType& type, int& size) {
  for (const TTypeRow& row : TypeTable) {
    if (words != row.Name) continue;
    type = row.Type;
    int first = !args.empty() && args[0] >= 0 ? args[0] : -1;
    switch (row.Size) {
    case TSizeFrom::None:
      break;
    case TSizeFrom::Length:
      size = std::max(first, 0);
      break;
    case TSizeFrom::LengthOrOne:
      size = first >= 0 ? first : 1;
      break;
    case TSizeFrom::LengthOrMemo:
      if (first >= 0)
        size = first;
      else
        type = ftMemo;
      break;
    case TSizeFrom::Scale:
      size = args.size() >= 2 && args[1] >= 0 ? args[1] : 0;
      break;
    }
    return true;
  }
  return false;
}

// SQLite stores any declared type and gives it an affinity by the words it contains, in this order;
// other engines' names (INT UNSIGNED, VARCHAR2(20), LONGTEXT) read as the engine itself reads them.
bool MapByAffinity(const String& words, const std::vector<int>& args, TFieldType& type, int& size) {
  auto has = [&](const char* part) { return words.find(part) != String::npos; };
  int first = !args.empty() && args[0] >= 0 ? args[0] : -1;
  if (has("INT"))
    type = ftInteger;
  else if (has("CHAR") || has("CLOB") || has("TEXT")) {
    type = first >= 0 ? ftString : ftMemo;
    size = std::max(first, 0);
  } else if (has("BLOB"))
    type = ftBlob;
  else if (has("REAL") || has("FLOA") || has("DOUB"))
    type = ftFloat;
  else
    return false;
  return true;
}

} // namespace

// A declared type is looked up by its name; a name the table does not know reads as the same name
// without a trailing UNSIGNED (MySQL's "smallint unsigned" is a SMALLINT), then by SQLite's affinity
// rules; what none of them names is ftOther.
void MapSqliteType(std::string_view declared, TFieldType& type, int& size) {
  String words;
  std::vector<int> args;
  SplitDeclaredType(declared, words, args);
  type = words.empty() ? ftUnknown : ftOther;
  size = 0;
  if (MapByName(words, args, type, size)) return;
  constexpr std::string_view kUnsigned = " UNSIGNED";
  if (words.size() > kUnsigned.size() && words.ends_with(kUnsigned) &&
      MapByName(words.substr(0, words.size() - kUnsigned.size()), args, type, size))
    return;
  MapByAffinity(words, args, type, size);
}

String SqliteDeclaredType(TFieldType type, int size) {
  for (const TTypeRow& row : TypeTable) {
    if (row.Type != type) continue;
    switch (row.Size) {
    case TSizeFrom::None:
      return row.Name;
    case TSizeFrom::Length:
    case TSizeFrom::LengthOrOne:
    case TSizeFrom::LengthOrMemo:
      return String(row.Name) + "(" + IntToStr(std::max(size, 0)) + ")";
    case TSizeFrom::Scale:
      return String(row.Name) + "(32, " + IntToStr(std::clamp(size, 0, 32)) + ")";
    }
  }
  throw TEngineFailure("a field of type " + EnumInfo<TFieldType>().NameOf(type) + " cannot be stored");
}

String QuoteIdentifier(std::string_view name) {
  if (name.find('\0') != std::string_view::npos) throw TEngineFailure("a name holds a NUL character");
  String q = "\"";
  for (char c : name) {
    if (c == '"') q += '"';
    q += c;
  }
  return q + '"';
}

std::shared_ptr<TConnection> OpenSqlite(const String& path, bool mustExist, bool noFollow) {
  return OpenSqliteConnection(path, mustExist, noFollow);
}

namespace {

// `path` as a URI file name: every byte but the unreserved ones and "/" percent-encoded.
String FileUri(const String& path) {
  String uri = "file:";
  for (char c : path) {
    auto b = static_cast<unsigned char>(c);
    if (std::isalnum(b) || c == '/' || c == '-' || c == '.' || c == '_' || c == '~')
      uri += c;
    else
      uri += "%" + IntToHex(b, 2);
  }
  return uri;
}

} // namespace

std::shared_ptr<TConnection> OpenLocalTableForReading(const String& path) {
  RefuseLink(path);
  if (access(path.c_str(), F_OK) != 0) throw TEngineFailure(path + ": " + std::strerror(errno));
  RefuseSpecialFile(path);
  auto connection = std::make_shared<TSqliteConnection>(path, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOFOLLOW);
  connection->MarkLocalFile();
  connection->FlushOthersBatch();
  if (sqlite3_exec(connection->Db(), "SELECT count(*) FROM sqlite_schema", nullptr, nullptr, nullptr) ==
      SQLITE_OK)
    return connection;
  // A table file in write-ahead mode is read with a shared-memory file beside it, which a folder the
  // user may only read cannot take. Where no log waits to be applied, the file alone holds the table:
  // it is read as it stands, and nobody can write it meanwhile.
  String failure = sqlite3_errmsg(connection->Db());
  struct stat st;
  if (lstat((path + "-wal").c_str(), &st) == 0) throw TEngineFailure(failure + " (" + path + ")");
  auto immutable = std::make_shared<TSqliteConnection>(
      path, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOFOLLOW | SQLITE_OPEN_URI, FileUri(path) + "?immutable=1");
  immutable->MarkLocalFile();
  return immutable;
}

void ExecSqliteScript(TConnection& connection, const char* script) {
  auto& c = static_cast<TSqliteConnection&>(connection);
  char* error = nullptr;
  if (sqlite3_exec(c.Db(), script, nullptr, nullptr, &error) != SQLITE_OK) {
    String message = error ? error : sqlite3_errmsg(c.Db());
    sqlite3_free(error);
    throw TEngineFailure(message);
  }
}

String LocalTableName(TConnection& connection) {
  auto& c = static_cast<TSqliteConnection&>(connection);
  TStmt s = c.Prepare("SELECT name FROM sqlite_schema WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' "
                      "ESCAPE '\\' ORDER BY name");
  std::vector<String> names;
  while (c.Step(s.get()))
    names.push_back(TSqliteConnection::ColumnText(s.get(), 0));
  if (names.size() != 1)
    throw TEngineFailure(names.empty() ? "the file holds no table"
                                       : "the file holds " + IntToStr(static_cast<int64_t>(names.size())) +
                                             " tables instead of one");
  return names[0];
}

void CreateLocalTable(const String& path, const String& table, const std::vector<TColumnSpec>& columns) {
  if (columns.empty()) throw TEngineFailure("a table needs at least one field");
  struct stat st;
  if (lstat(path.c_str(), &st) == 0) {
    if (S_ISLNK(st.st_mode))
      throw TEngineFailure(path + " is a symbolic link; it is left alone and no table is written through it");
    if (!S_ISREG(st.st_mode)) throw TEngineFailure(path + " exists and is not a file");
  }
  // The new table is written to a private file beside the old one and then renamed over it: the name
  // is replaced as a whole, and a link put there meanwhile is replaced, never followed.
  String dir = ExtractFilePath(path);
  String temp = dir + "." + ExtractFileName(path) + ".XXXXXX";
  int fd = mkstemp(temp.data());
  if (fd < 0) {
    int error = errno;
    String folder = AbsoluteFolder(dir);
    if (error == EACCES || error == EPERM || error == EROFS)
      throw TEngineFailure("the folder " + folder + " is not writable");
    throw TEngineFailure("no file can be made in the folder " + folder + ": " + std::strerror(error));
  }
  mode_t mask = umask(0);
  umask(mask);
  fchmod(fd, 0666 & ~mask);
  close(fd);
  try {
    {
      auto db = OpenSqliteConnection(temp, true, true);
      String sql = "CREATE TABLE " + QuoteIdentifier(table) + " (";
      for (size_t i = 0; i < columns.size(); ++i)
        sql += (i ? ", " : "") + ColumnDefinition(columns[i]);
      db->Exec(sql + ")");
      db->Exec("PRAGMA journal_mode = WAL");
    }
    RemoveCompanions(path);
    if (rename(temp.c_str(), path.c_str()) != 0) throw TEngineFailure(path + ": " + std::strerror(errno));
  } catch (...) {
    unlink(temp.c_str());
    RemoveCompanions(temp);
    throw;
  }
}

namespace {

// The secondary indexes of `table` (made by CREATE INDEX) as statements to make them again.
std::vector<String> SecondaryIndexes(TSqliteConnection& db, const String& table) {
  std::vector<String> result;
  TStmt list =
      db.Prepare("SELECT name, \"unique\" FROM pragma_index_list(?1) WHERE origin = 'c' AND partial = 0");
  TSqliteConnection::BindText(list.get(), 1, table);
  while (db.Step(list.get())) {
    String name = TSqliteConnection::ColumnText(list.get(), 0);
    bool unique = sqlite3_column_int(list.get(), 1) != 0;
    TStmt info = db.Prepare("SELECT name, desc FROM pragma_index_xinfo(?1) WHERE key = 1 ORDER BY seqno");
    TSqliteConnection::BindText(info.get(), 1, name);
    String cols;
    bool expression = false;
    while (db.Step(info.get())) {
      if (sqlite3_column_type(info.get(), 0) == SQLITE_NULL) expression = true;
      cols += (cols.empty() ? "" : ", ") + QuoteIdentifier(TSqliteConnection::ColumnText(info.get(), 0));
      if (sqlite3_column_int(info.get(), 1)) cols += " DESC";
    }
    if (expression) continue; // an index on an expression cannot be named column by column
    result.push_back(String("CREATE ") + (unique ? "UNIQUE " : "") + "INDEX " + QuoteIdentifier(name) +
                     " ON " + QuoteIdentifier(table) + " (" + cols + ")");
  }
  return result;
}

// SQLite cannot add a primary key to a table: the table is made again with it, rows copied over.
void RebuildWithPrimaryKey(TSqliteConnection& db, const String& table, const String& name,
                           const std::vector<String>& fields) {
  TTableInfo info = db.Describe(table);
  if (!info.PrimaryKey.empty()) throw TEngineFailure("table " + table + " already has a primary key");
  std::vector<String> indexes = SecondaryIndexes(db, info.Name);
  String temp = info.Name + "_rebuild";
  String sql = "CREATE TABLE " + QuoteIdentifier(temp) + " (";
  String cols;
  for (const TColumnInfo& c : info.Columns) {
    bool key =
        std::any_of(fields.begin(), fields.end(), [&](const String& f) { return SameText(f, c.Name); });
    sql += QuoteIdentifier(c.Name) + " " + (c.DeclaredType.empty() ? String() : c.DeclaredType);
    if (c.NotNull || key) sql += " NOT NULL";
    sql += ", ";
    cols += (cols.empty() ? "" : ", ") + QuoteIdentifier(c.Name);
  }
  String keyCols;
  for (const String& f : fields)
    keyCols += (keyCols.empty() ? "" : ", ") + QuoteIdentifier(f);
  // Without a rowid the key is the table's only b-tree: an append writes half as many pages.
  sql += "CONSTRAINT " + QuoteIdentifier(name) + " PRIMARY KEY (" + keyCols + ")) WITHOUT ROWID";
  db.Exec("BEGIN IMMEDIATE");
  try {
    db.Exec(sql);
    db.Exec("INSERT INTO " + QuoteIdentifier(temp) + " (" + cols + ") SELECT " + cols + " FROM " +
            QuoteIdentifier(info.Name));
    db.Exec("DROP TABLE " + QuoteIdentifier(info.Name));
    db.Exec("ALTER TABLE " + QuoteIdentifier(temp) + " RENAME TO " + QuoteIdentifier(info.Name));
    for (const String& index : indexes)
      db.Exec(index);
    db.Exec("COMMIT");
  } catch (...) {
    sqlite3_exec(db.Db(), "ROLLBACK", nullptr, nullptr, nullptr);
    throw;
  }
}

} // namespace

void AddLocalIndex(const String& path, const String& name, const std::vector<String>& fields, bool primary,
                   bool unique) {
  if (fields.empty()) throw TEngineFailure("an index needs at least one field");
  auto db = OpenSqliteConnection(path, true, true);
  String table = LocalTableName(*db);
  TTableInfo info = db->Describe(table);
  std::vector<String> names;
  for (const String& f : fields) {
    int no = info.FieldNo(f);
    if (no == 0) throw TEngineFailure("no field " + f + " in table " + table);
    names.push_back(info.Columns[static_cast<size_t>(no - 1)].Name);
  }
  if (primary) return RebuildWithPrimaryKey(*db, table, name, names);
  String cols;
  for (const String& f : names)
    cols += (cols.empty() ? "" : ", ") + QuoteIdentifier(f);
  db->Exec(String("CREATE ") + (unique ? "UNIQUE " : "") + "INDEX " + QuoteIdentifier(name) + " ON " +
           QuoteIdentifier(table) + " (" + cols + ")");
}

int TTableInfo::FieldNo(std::string_view name) const {
  for (size_t i = 0; i < Columns.size(); ++i)
    if (SameText(Columns[i].Name, name)) return static_cast<int>(i + 1);
  return 0;
}

} // namespace DbEngine
