// PostgreSQL through libpq. The catalog is read from pg_catalog with every name passed as a bound
// parameter; table and column names reach SQL text only through PQescapeIdentifier. Rows are read
// through a server-side cursor a batch at a time, declared at the first fetch, so opening a large
// table costs one batch and a table opened only for its fields costs none.
//
// No wait on the server is without a bound: the connection is made within the alias's connect_timeout
// (ConnectTimeoutS when it sets none), TCP keepalives find a peer that has gone, the server ends a
// statement that runs past StatementTimeoutMs, and a reply that has not come ReplyTimeoutMs after its
// statement was sent closes the connection: a server that accepts and never answers, or stops in the
// middle of a reply, costs a bounded wait and an error, never a hang. The waits are measured on the
// engine's clock (GetTickCount).
#include "DbEngine.h"

#include <libpq-fe.h>
#include <vcl/Windows.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <map>
#include <poll.h>

namespace DbEngine {

namespace {

// ---------------------------------------------------------------------------------------------------------
// Types. The catalog names a column's type (pg_type.typname, of the base type for a domain) and its
// modifier (atttypmod); this table maps them to the field type and its size.
//
// | typname                         | TFieldType     | size                                          |
// |---------------------------------|----------------|-----------------------------------------------|
// | varchar                         | ftString       | the length; without one: ftMemo               |
// | bpchar (character(n))           | ftString       | the length; without one: ftMemo               |
// | char ("char", one byte)         | ftString       | 1                                             |
// | name                            | ftString       | 63                                            |
// | int2                            | ftSmallint     | 0                                             |
// | int4, int8                      | ftInteger      | 0 (ftAutoInc: identity or serial)             |
// | bool                            | ftBoolean      | 0                                             |
// | float4, float8                  | ftFloat        | 0                                             |
// | money                           | ftCurrency     | 0                                             |
// | numeric                         | ftBCD          | the scale (0 without a modifier)              |
// | date                            | ftDate         | 0                                             |
// | time, timetz                    | ftTime         | 0                                             |
// | timestamp, timestamptz          | ftDateTime     | 0                                             |
// | bytea                           | ftBlob         | 0                                             |
// | text                            | ftMemo         | 0                                             |
// | anything else (uuid, json, ...) | ftOther        | 0                                             |

enum class TPgSize { None, Length, One, NameLength, Scale };

struct TPgTypeRow {
  const char* TypName;
  TFieldType Type;
  TPgSize Size;
};

constexpr TPgTypeRow PgTypeTable[] = {
    {"varchar", ftString, TPgSize::Length},
    {"bpchar", ftString, TPgSize::Length},
    {"char", ftString, TPgSize::One},
    {"name", ftString, TPgSize::NameLength},
    {"int2", ftSmallint, TPgSize::None},
    {"int4", ftInteger, TPgSize::None},
    {"int8", ftInteger, TPgSize::None},
    {"bool", ftBoolean, TPgSize::None},
    {"float4", ftFloat, TPgSize::None},
    {"float8", ftFloat, TPgSize::None},
    {"money", ftCurrency, TPgSize::None},
    {"numeric", ftBCD, TPgSize::Scale},
    {"date", ftDate, TPgSize::None},
    {"time", ftTime, TPgSize::None},
    {"timetz", ftTime, TPgSize::None},
    {"timestamp", ftDateTime, TPgSize::None},
    {"timestamptz", ftDateTime, TPgSize::None},
    {"bytea", ftBlob, TPgSize::None},
    {"text", ftMemo, TPgSize::None},
};

struct TResultCloser {
  void operator()(PGresult* r) const { PQclear(r); }
};
using TResult = std::unique_ptr<PGresult, TResultCloser>;

String Trimmed(const char* message) {
  return TrimRight(message ? message : "");
}

// The connection's time limits.
constexpr int ConnectTimeoutS = 10;
constexpr int StatementTimeoutMs = 30000;
// The server's own limit plus time for its error to arrive: a reply later than this is not coming.
constexpr DWORD ReplyTimeoutMs = StatementTimeoutMs + 5000;
// Waits are taken in slices this long, each measured again on the engine's clock.
constexpr int PollSliceMs = 100;

String Seconds(DWORD ms) {
  return IntToStr(static_cast<int64_t>(ms / 1000)) + " s";
}

// A table the search path does not reach is listed as schema.table. A part holding a dot or a double
// quote is written in double quotes (those inside doubled), so the list's name splits back into the
// same schema and table; other parts stay as they are.
String ListedPart(const String& part) {
  if (part.find_first_of(".\"") == String::npos) return part;
  String quoted = "\"";
  for (char c : part)
    quoted += c == '"' ? String("\"\"") : String(1, c);
  return quoted + '"';
}

String ListedName(const String& schema, const String& table) {
  return ListedPart(schema) + "." + ListedPart(table);
}

// The part at the front of `name` as ListedPart writes it; `rest` is what follows it. False where a
// quoted part is not closed.
bool TakeListedPart(std::string_view name, String& part, std::string_view& rest) {
  part.clear();
  if (name.empty() || name[0] != '"') {
    size_t dot = name.find('.');
    part = String(name.substr(0, dot));
    rest = dot == std::string_view::npos ? std::string_view() : name.substr(dot);
    return true;
  }
  for (size_t i = 1; i < name.size(); ++i) {
    if (name[i] != '"') {
      part += name[i];
      continue;
    }
    if (i + 1 < name.size() && name[i + 1] == '"') {
      part += '"';
      ++i;
      continue;
    }
    rest = name.substr(i + 1);
    return true;
  }
  return false;
}

// Splits a listed "schema.table" into its parts; false for a name that is not one.
bool SplitListedName(std::string_view name, String& schema, String& table) {
  std::string_view rest;
  if (!TakeListedPart(name, schema, rest) || rest.size() < 2 || rest[0] != '.') return false;
  std::string_view tail = rest.substr(1);
  if (tail[0] != '"') {
    table = String(tail);
    return true;
  }
  return TakeListedPart(tail, table, rest) && rest.empty();
}

class TPgConnection : public TConnection, public std::enable_shared_from_this<TPgConnection> {
public:
  explicit TPgConnection(const String& connection) {
    // Keepalives stand before the alias's string, so that its own settings win; the encoding after
    // it, since results are read as UTF-8 whatever the server's encoding.
    const char* keys[] = {"keepalives",
                          "keepalives_idle",
                          "keepalives_interval",
                          "keepalives_count",
                          "dbname",
                          "client_encoding",
                          nullptr};
    const char* values[] = {"1", "30", "10", "3", connection.c_str(), "UTF8", nullptr};
    FConn = PQconnectStartParams(keys, values, 1);
    try {
      Connect(connection);
      PQsetnonblocking(FConn, 1);
      Run("SET statement_timeout = " + IntToStr(StatementTimeoutMs));
    } catch (...) {
      PQfinish(FConn);
      FConn = nullptr;
      throw;
    }
  }
  ~TPgConnection() override { PQfinish(FConn); }

  bool Broken() const override { return FConn == nullptr || PQstatus(FConn) == CONNECTION_BAD; }

  // Drives libpq's connection steps, each wait bounded by the connection's timeout in all.
  void Connect(const String& connection) {
    if (!FConn) throw TEngineFailure("out of memory");
    DWORD limit = ConnectTimeoutMs();
    DWORD start = GetTickCount();
    PostgresPollingStatusType step = PGRES_POLLING_WRITING;
    while (PQstatus(FConn) != CONNECTION_BAD && step != PGRES_POLLING_OK && step != PGRES_POLLING_FAILED) {
      if (!WaitSocket(step == PGRES_POLLING_READING ? POLLIN : POLLOUT, start, limit))
        throw TEngineFailure("the server did not answer within " + Seconds(limit) +
                             " (connect_timeout) while connecting");
      step = PQconnectPoll(FConn);
    }
    if (PQstatus(FConn) != CONNECTION_OK)
      throw TEngineFailure(WithoutPassword(Trimmed(PQerrorMessage(FConn)), connection));
  }

  // The alias's connect_timeout (from its string, its service or the environment), at least the two
  // seconds libpq makes of a smaller one; ConnectTimeoutS where none is set.
  DWORD ConnectTimeoutMs() const {
    int seconds = 0;
    if (PQconninfoOption* options = PQconninfo(FConn)) {
      for (PQconninfoOption* o = options; o->keyword; ++o)
        if (std::strcmp(o->keyword, "connect_timeout") == 0 && o->val && *o->val) seconds = std::atoi(o->val);
      PQconninfoFree(options);
    }
    if (seconds <= 0) seconds = ConnectTimeoutS;
    return static_cast<DWORD>(std::max(seconds, 2)) * 1000;
  }

  // Waits until the socket is ready for `events`; false once `limit` ms have passed since `start`.
  bool WaitSocket(short events, DWORD start, DWORD limit) const {
    int fd = PQsocket(FConn);
    if (fd < 0) return true; // libpq reports the failure at its next step
    while (true) {
      DWORD elapsed = GetTickCount() - start;
      if (elapsed >= limit) return false;
      pollfd p{fd, events, 0};
      int n = poll(&p, 1, static_cast<int>(std::min<DWORD>(limit - elapsed, PollSliceMs)));
      if (n > 0 || (n < 0 && errno != EINTR)) return true;
    }
  }

  PGconn* Live() const {
    if (!FConn)
      throw TEngineFailure("the connection was closed after the server stopped answering; open the table "
                           "again to reconnect");
    return FConn;
  }

  // Sends what `send` queued, then collects the results: the first failure's, else the last. A reply
  // that has not come within ReplyTimeoutMs closes the connection.
  template <class TSend> TResult Exchange(TSend send) {
    PGconn* conn = Live();
    if (!send(conn)) throw TEngineFailure(Trimmed(PQerrorMessage(conn)));
    DWORD start = GetTickCount();
    TResult last, failed;
    while (true) {
      int flushed = PQflush(conn);
      if (flushed < 0) throw TEngineFailure(Trimmed(PQerrorMessage(conn)));
      while (flushed == 0 && !PQisBusy(conn)) {
        TResult r(PQgetResult(conn));
        if (!r) return failed ? std::move(failed) : std::move(last);
        ExecStatusType st = PQresultStatus(r.get());
        if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK && !failed)
          failed = std::move(r);
        else
          last = std::move(r);
      }
      if (!WaitSocket(flushed ? POLLIN | POLLOUT : POLLIN, start, ReplyTimeoutMs)) {
        PQfinish(FConn);
        FConn = nullptr;
        throw TEngineFailure("the server did not answer within " + Seconds(ReplyTimeoutMs) +
                             "; the connection is closed");
      }
      if (!PQconsumeInput(conn)) throw TEngineFailure(Trimmed(PQerrorMessage(conn)));
    }
  }

  static TResult Checked(TResult r) {
    ExecStatusType st = PQresultStatus(r.get());
    if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK)
      throw TEngineFailure(Trimmed(r ? PQresultErrorMessage(r.get()) : "the server sent no result"));
    return r;
  }

  // Runs `sql` with text parameters (nullptr: NULL); fails with the server's words.
  TResult Run(const String& sql, const std::vector<const char*>& params = {}) {
    return Checked(Exchange([&](PGconn* conn) {
      return PQsendQueryParams(conn, sql.c_str(), static_cast<int>(params.size()), nullptr, params.data(),
                               nullptr, nullptr, 0) == 1;
    }));
  }

  String Ident(std::string_view name) {
    if (name.find('\0') != std::string_view::npos) throw TEngineFailure("a name holds a NUL character");
    char* q = PQescapeIdentifier(Live(), name.data(), name.size());
    if (!q) throw TEngineFailure(Trimmed(PQerrorMessage(FConn)));
    String s(q);
    PQfreemem(q);
    return s;
  }

  std::vector<String> TableNames(bool systemTables) override {
    // Tables the search path reaches go by their own names, others as schema.table.
    TResult r = Run("SELECT pg_catalog.pg_table_is_visible(c.oid), n.nspname, c.relname "
                    "FROM pg_catalog.pg_class c JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace "
                    "WHERE c.relkind IN ('r', 'p', 'v', 'm', 'f') "
                    "AND ($1::bool OR (n.nspname <> 'information_schema' AND n.nspname NOT LIKE 'pg\\_%'))",
                    {systemTables ? "true" : "false"});
    std::vector<String> names;
    for (int i = 0; i < PQntuples(r.get()); ++i) {
      String table = PQgetvalue(r.get(), i, 2);
      names.push_back(PQgetvalue(r.get(), i, 0)[0] == 't' ? table
                                                          : ListedName(PQgetvalue(r.get(), i, 1), table));
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  // A table's columns and key come from the catalog cache while it is fresh. The first tables
  // described are read alone; more of them soon after mean a walk over many tables has begun, and
  // the whole catalog is read at once, so a long walk costs a handful of round trips instead of one
  // each, while a few tables of a large database never pay for reading all of it. The cache lives
  // a short while only: a table changed by another program shows again after it. Names the cache
  // does not hold (created since, or qualified differently) are read alone.
  TTableInfo Describe(const String& table) override {
    DWORD now = GetTickCount();
    if (FCatalog.Loaded && now - FCatalog.LoadedAt >= FCatalog.Lifetime) FCatalog = {};
    if (!FCatalog.Loaded && FCatalog.ReadAlone > 0 && now - FCatalog.AskedAt >= CatalogLifetimeMs)
      FCatalog.ReadAlone = 0;
    if (!FCatalog.Loaded && FCatalog.ReadAlone >= ReadAloneBeforeCatalog) LoadCatalog(now);
    if (FCatalog.Loaded) {
      auto it = FCatalog.Tables.find(table);
      if (it != FCatalog.Tables.end()) return it->second;
    } else {
      if (FCatalog.ReadAlone++ == 0) FCatalog.AskedAt = now;
    }
    return DescribeOne(table);
  }

  // One round trip: the relation, its columns and each column's place in the primary key. A name
  // the search path reaches wins; else the name is split as the list writes "schema.table".
  TTableInfo DescribeOne(const String& table) {
    String schema, rel;
    bool split = SplitListedName(table, schema, rel);
    TResult r =
        Run(CatalogQuery("SELECT c.oid, n.nspname, c.relname, pg_catalog.pg_table_is_visible(c.oid) "
                         "AS visible FROM pg_catalog.pg_class c "
                         "JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace "
                         "WHERE c.relkind IN ('r', 'p', 'v', 'm', 'f') AND ((c.relname = $1 AND "
                         "pg_catalog.pg_table_is_visible(c.oid)) OR (n.nspname = $2 AND c.relname = $3)) "
                         "ORDER BY (c.relname = $1 AND pg_catalog.pg_table_is_visible(c.oid)) DESC "
                         "LIMIT 1"),
            {table.c_str(), split ? schema.c_str() : nullptr, split ? rel.c_str() : nullptr});
    if (PQntuples(r.get()) == 0) throw TEngineFailure("relation \"" + table + "\" does not exist");
    int row = 0;
    TTableInfo info = ReadRelation(r.get(), row);
    info.Name = table;
    return info;
  }

  // Every table TableNames lists (the engine's own schemas aside) in one round trip, each under the
  // name it is listed by: its own name when the search path reaches it, else "schema.table".
  void LoadCatalog(DWORD now) {
    TResult r = Run(CatalogQuery("SELECT c.oid, n.nspname, c.relname, pg_catalog.pg_table_is_visible(c.oid) "
                                 "AS visible FROM pg_catalog.pg_class c "
                                 "JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace "
                                 "WHERE c.relkind IN ('r', 'p', 'v', 'm', 'f') "
                                 "AND n.nspname <> 'information_schema' AND n.nspname NOT LIKE 'pg\\_%'"));
    FCatalog = {};
    for (int row = 0; row < PQntuples(r.get());) {
      bool visible = PQgetvalue(r.get(), row, ColVisible)[0] == 't';
      TTableInfo info = ReadRelation(r.get(), row);
      const String& schema = info.Qualified[0];
      info.Name = visible ? info.Qualified[1] : ListedName(schema, info.Qualified[1]);
      // The name the search path reaches wins over a schema's table listed by the same text.
      auto [it, added] = FCatalog.Tables.try_emplace(info.Name, info);
      if (!added && visible) it->second = std::move(info);
    }
    DWORD done = GetTickCount();
    FCatalog.Loaded = true;
    FCatalog.LoadedAt = done;
    // A catalog slow to read is kept longer, so a walk over a large one does not read it over and over.
    FCatalog.Lifetime = std::max<DWORD>(CatalogLifetimeMs, 10 * (done - now));
  }

  // The catalog query over the relations `relations` selects (columns oid, nspname, relname,
  // visible): one row per column of each, ordered by relation and column number; a relation
  // without columns gives one row of nulls.
  static String CatalogQuery(const char* relations) {
    return String("WITH rel AS (") + relations +
           ") SELECT rel.oid, rel.visible, rel.nspname, rel.relname, a.attnum, a.attname, "
           "COALESCE(bt.typname, ty.typname), "
           "CASE WHEN ty.typtype = 'd' THEN ty.typtypmod ELSE a.atttypmod END, a.attnotnull, "
           "a.attidentity <> '' OR COALESCE(pg_catalog.pg_get_expr(d.adbin, d.adrelid) LIKE "
           "'nextval(%', false), "
           "pg_catalog.format_type(a.atttypid, a.atttypmod), "
           "(SELECT k.ord FROM pg_catalog.pg_index i, unnest(i.indkey::int2[]) WITH ORDINALITY AS "
           "k(attnum, ord) "
           " WHERE i.indrelid = rel.oid AND i.indisprimary AND k.attnum = a.attnum LIMIT 1) "
           "FROM rel LEFT JOIN pg_catalog.pg_attribute a "
           "  ON a.attrelid = rel.oid AND a.attnum > 0 AND NOT a.attisdropped "
           "LEFT JOIN pg_catalog.pg_type ty ON ty.oid = a.atttypid "
           "LEFT JOIN pg_catalog.pg_type bt ON ty.typtype = 'd' AND bt.oid = ty.typbasetype "
           "LEFT JOIN pg_catalog.pg_attrdef d ON d.adrelid = a.attrelid AND d.adnum = a.attnum "
           "ORDER BY rel.oid, a.attnum";
  }
  enum {
    ColOid,
    ColVisible,
    ColSchema,
    ColRelation,
    ColNumber,
    ColName,
    ColType,
    ColTypmod,
    ColNotNull,
    ColSerial,
    ColDeclared,
    ColKeyPlace
  };

  // The relation whose rows of the catalog query start at `row`; `row` moves past them.
  static TTableInfo ReadRelation(PGresult* r, int& row) {
    TTableInfo info;
    info.Qualified = {PQgetvalue(r, row, ColSchema), PQgetvalue(r, row, ColRelation)};
    std::string_view oid = PQgetvalue(r, row, ColOid);
    std::vector<std::pair<int, int>> keys; // (place in the key, field number)
    for (; row < PQntuples(r) && oid == PQgetvalue(r, row, ColOid); ++row) {
      if (PQgetisnull(r, row, ColNumber)) continue; // a table without columns
      TColumnInfo c;
      c.Name = PQgetvalue(r, row, ColName);
      MapPostgresType(PQgetvalue(r, row, ColType), std::atoi(PQgetvalue(r, row, ColTypmod)), c.Type, c.Size);
      c.NotNull = PQgetvalue(r, row, ColNotNull)[0] == 't';
      if (PQgetvalue(r, row, ColSerial)[0] == 't' && c.Type == ftInteger) c.Type = ftAutoInc;
      c.DeclaredType = PQgetvalue(r, row, ColDeclared);
      info.Columns.push_back(std::move(c));
      if (!PQgetisnull(r, row, ColKeyPlace))
        keys.emplace_back(std::atoi(PQgetvalue(r, row, ColKeyPlace)), static_cast<int>(info.Columns.size()));
    }
    std::sort(keys.begin(), keys.end());
    for (auto& k : keys)
      info.PrimaryKey.push_back(k.second);
    return info;
  }

  String QualifiedName(const TTableInfo& table) {
    String s;
    for (const String& part : table.Qualified)
      s += (s.empty() ? "" : ".") + Ident(part);
    return s;
  }

  std::unique_ptr<TCursor> Select(const TTableInfo& table, const std::vector<int>& orderBy) override;

  void Insert(const TTableInfo& table, const std::vector<TFieldValue>& row) override {
    String sql = "INSERT INTO " + QualifiedName(table) + " (";
    String values;
    std::vector<String> texts(table.Columns.size());
    std::vector<const char*> params(table.Columns.size(), nullptr);
    for (size_t i = 0; i < table.Columns.size(); ++i) {
      sql += (i ? ", " : "") + Ident(table.Columns[i].Name);
      values += (i ? ", $" : "$") + IntToStr(static_cast<int64_t>(i + 1));
      if (i >= row.size()) continue;
      const TFieldValue& v = row[i];
      if (auto* n = std::get_if<int64_t>(&v))
        texts[i] = table.Columns[i].Type == ftBoolean ? (*n ? "true" : "false") : IntToStr(*n);
      else if (auto* d = std::get_if<double>(&v)) {
        char buf[64];
        texts[i] = String(buf, std::to_chars(buf, buf + sizeof buf, *d).ptr);
      } else if (auto* s = std::get_if<String>(&v))
        texts[i] = *s;
      else
        continue;
      params[i] = texts[i].c_str();
    }
    // Inside the transaction of an open cursor a failed insert must not end that transaction.
    bool nested = FOpenCursors > 0;
    if (nested) Run("SAVEPOINT lumo_post");
    try {
      Run(sql + ") VALUES (" + values + ")", params);
    } catch (...) {
      if (nested) Run("ROLLBACK TO SAVEPOINT lumo_post");
      throw;
    }
    if (nested) Run("RELEASE SAVEPOINT lumo_post");
  }

  int64_t Count(const TTableInfo& table) override {
    TResult r = Run("SELECT count(*) FROM " + QualifiedName(table));
    return std::atoll(PQgetvalue(r.get(), 0, 0));
  }

  // Cursors live in a transaction that the first opens and the last closes. Opening one sends the
  // transaction's start, the cursor and its first fetch together, in one round trip.
  TResult OpenCursor(const String& query, String& name) {
    name = "lumo_cursor_" + IntToStr(++FCursorSerial);
    String sql = FOpenCursors == 0 ? "BEGIN; " : "";
    sql += "DECLARE " + name + " NO SCROLL CURSOR FOR " + query + "; FETCH FORWARD " + IntToStr(BatchSize) +
           " FROM " + name;
    try {
      TResult first = RunScript(sql);
      ++FOpenCursors;
      return first;
    } catch (...) {
      if (FOpenCursors == 0) RunQuietly("ROLLBACK");
      throw;
    }
  }

  void CloseCursor(const String& name) noexcept {
    if (FOpenCursors == 0) return;
    --FOpenCursors;
    RunQuietly("CLOSE " + name + (FOpenCursors == 0 ? "; COMMIT" : ""));
  }

  // Runs statements of our own making, without parameters; the result of the last.
  TResult RunScript(const String& sql) {
    return Checked(Exchange([&](PGconn* conn) { return PQsendQuery(conn, sql.c_str()) == 1; }));
  }

  // Tidying up after a failure or at a close: its own failure has nobody to tell.
  void RunQuietly(const String& sql) noexcept {
    try {
      RunScript(sql);
    } catch (...) {
    }
  }

  static constexpr int BatchSize = 200;

  // How long the catalog read at once stays in use (at least).
  static constexpr DWORD CatalogLifetimeMs = 2000;
  // Tables read alone, one round trip each, before a walk reads the whole catalog.
  static constexpr int ReadAloneBeforeCatalog = 8;

private:
  struct TCatalogCache {
    std::map<String, TTableInfo> Tables; // by the name the table is listed by
    bool Loaded = false;
    DWORD LoadedAt = 0, Lifetime = 0;
    int ReadAlone = 0; // tables described alone since AskedAt
    DWORD AskedAt = 0;
  };

  PGconn* FConn = nullptr;
  TCatalogCache FCatalog;
  int FOpenCursors = 0;
  int64_t FCursorSerial = 0;
};

class TPgCursor : public TCursor {
public:
  TPgCursor(std::shared_ptr<TPgConnection> connection, const String& query, std::vector<TFieldType> types)
      : FConnection(std::move(connection)), FTypes(std::move(types)) {
    FBatch = FConnection->OpenCursor(query, FName);
    FDone = PQntuples(FBatch.get()) < BatchSize;
  }
  ~TPgCursor() override { FConnection->CloseCursor(FName); }

  bool Fetch(std::vector<TFieldValue>& row) override {
    if (FRow >= PQntuples(FBatch.get())) {
      if (FDone) return false;
      FBatch = FConnection->RunScript("FETCH FORWARD " + IntToStr(BatchSize) + " FROM " + FName);
      FRow = 0;
      if (PQntuples(FBatch.get()) < BatchSize) FDone = true;
      if (PQntuples(FBatch.get()) == 0) return false;
    }
    int n = PQnfields(FBatch.get());
    row.resize(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
      row[static_cast<size_t>(i)] = Value(i);
    ++FRow;
    return true;
  }

private:
  static constexpr int BatchSize = TPgConnection::BatchSize;

  TFieldValue Value(int col) const {
    if (PQgetisnull(FBatch.get(), FRow, col)) return std::monostate{};
    const char* text = PQgetvalue(FBatch.get(), FRow, col);
    TFieldType type = static_cast<size_t>(col) < FTypes.size() ? FTypes[static_cast<size_t>(col)] : ftUnknown;
    switch (type) {
    case ftSmallint:
    case ftInteger:
    case ftAutoInc:
      return static_cast<int64_t>(std::strtoll(text, nullptr, 10));
    case ftBoolean:
      return int64_t{text[0] == 't'};
    case ftFloat:
      return std::strtod(text, nullptr);
    default:
      return String(text, static_cast<size_t>(PQgetlength(FBatch.get(), FRow, col)));
    }
  }

  std::shared_ptr<TPgConnection> FConnection;
  std::vector<TFieldType> FTypes;
  String FName;
  TResult FBatch;
  int FRow = 0;
  bool FDone = false;
};

std::unique_ptr<TCursor> TPgConnection::Select(const TTableInfo& table, const std::vector<int>& orderBy) {
  String sql = "SELECT ";
  std::vector<TFieldType> types;
  for (size_t i = 0; i < table.Columns.size(); ++i) {
    sql += (i ? ", " : "") + Ident(table.Columns[i].Name);
    types.push_back(table.Columns[i].Type);
  }
  sql += " FROM " + QualifiedName(table);
  for (size_t i = 0; i < orderBy.size(); ++i)
    sql += (i ? ", " : " ORDER BY ") + Ident(table.Columns[static_cast<size_t>(orderBy[i] - 1)].Name);
  return std::make_unique<TPgCursor>(shared_from_this(), sql, std::move(types));
}

} // namespace

void MapPostgresType(std::string_view typname, int typmod, TFieldType& type, int& size) {
  type = ftOther;
  size = 0;
  for (const TPgTypeRow& row : PgTypeTable) {
    if (typname != row.TypName) continue;
    type = row.Type;
    switch (row.Size) {
    case TPgSize::None:
      break;
    case TPgSize::Length:
      // A character type's modifier is its length plus the four bytes of a length word.
      if (typmod >= 4)
        size = typmod - 4;
      else
        type = ftMemo;
      break;
    case TPgSize::One:
      size = 1;
      break;
    case TPgSize::NameLength:
      size = 63;
      break;
    case TPgSize::Scale:
      // numeric(p, s): the precision in the upper half, the scale in the lower (negative scales,
      // which round to tens, count as none).
      size = typmod >= 4 ? (typmod - 4) & 0xFFFF : 0;
      if (size > 1000) size = 0;
      break;
    }
    return;
  }
}

std::shared_ptr<TConnection> OpenPostgres(const String& connection) {
  return std::make_shared<TPgConnection>(connection);
}

} // namespace DbEngine
