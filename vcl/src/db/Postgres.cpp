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

// Type oids of the columns our catalog queries return.
enum : Oid {
  OidBool = 16,
  OidChar = 18,
  OidName = 19,
  OidInt8 = 20,
  OidInt2 = 21,
  OidInt4 = 23,
  OidText = 25,
  OidOid = 26
};

// A reply whose columns are not those asked for (a server that is not what it claims to be) is
// refused before any value of it is read: a missing column would read as no text at all.
void CheckReplyShape(const PGresult* r, std::initializer_list<Oid> types) {
  bool expected = PQnfields(r) == static_cast<int>(types.size());
  int column = 0;
  for (Oid type : types)
    expected = expected && PQftype(r, column++) == type;
  if (!expected)
    throw TEngineFailure("unexpected reply from the server: " + IntToStr(PQnfields(r)) +
                         " columns of other "
                         "types than the " +
                         IntToStr(static_cast<int64_t>(types.size())) + " asked for");
}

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

// A table the search path reaches is listed by its own name, any other as schema.table. A part holding
// a dot or a double quote is written in double quotes (those inside doubled), so that no two tables
// are listed alike and every listed name splits back into its schema and table; other parts stay as
// they are.
String ListedPart(const String& part) {
  if (part.find_first_of(".\"") == String::npos) return part;
  String quoted = "\"";
  for (char c : part)
    quoted += c == '"' ? String("\"\"") : String(1, c);
  return quoted + '"';
}

String ListedName(const String& schema, const String& table, bool visible) {
  return visible ? ListedPart(table) : ListedPart(schema) + "." + ListedPart(table);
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

// A listed name read back: `table` alone (`qualified` false) for a table the search path reaches,
// else its schema and table. False for a name the list never writes.
struct TListedName {
  String Schema, Table;
  bool Qualified = false;
};

bool ParseListedName(std::string_view name, TListedName& listed) {
  std::string_view rest;
  if (!TakeListedPart(name, listed.Schema, rest)) return false;
  if (rest.empty()) {
    listed.Table = std::move(listed.Schema);
    listed.Schema.clear();
    listed.Qualified = false;
    return !listed.Table.empty();
  }
  if (rest.size() < 2 || rest[0] != '.') return false;
  std::string_view tail = rest.substr(1);
  listed.Qualified = true;
  if (tail[0] != '"') {
    listed.Table = String(tail);
    return tail.find_first_of(".\"") == std::string_view::npos;
  }
  return TakeListedPart(tail, listed.Table, rest) && rest.empty();
}

// The rows of one catalog query, gathered one at a time into one result, up to a bound: no catalog
// of a real database comes near it, a server sending rows without end reaches it in moments.
class TBoundedRows {
public:
  static constexpr int MaxRows = 1000000;
  static constexpr int64_t MaxBytes = int64_t{64} << 20;

  // Takes the row of a single-row result; false once the bound is passed.
  bool Add(const PGresult* row) {
    if (!FRows) FRows.reset(PQcopyResult(row, PG_COPYRES_ATTRS));
    if (!FRows) return Refuse("the reply could not be kept (out of memory)");
    int n = PQntuples(FRows.get());
    if (n >= MaxRows) return Refuse("the server sent more than " + IntToStr(MaxRows) + " rows for one query");
    for (int column = 0; column < PQnfields(row); ++column) {
      bool null = PQgetisnull(row, 0, column);
      int length = null ? -1 : PQgetlength(row, 0, column);
      FBytes += std::max(length, 0);
      if (FBytes > MaxBytes)
        return Refuse("the server sent more than " + IntToStr(MaxBytes >> 20) + " MB for one query");
      if (!PQsetvalue(FRows.get(), n, column, null ? nullptr : PQgetvalue(row, 0, column), length))
        return Refuse("the reply could not be kept (out of memory)");
    }
    return true;
  }
  // The rows gathered, or the query's closing result where it sent none.
  TResult Finish(TResult closing) { return FRows ? std::move(FRows) : std::move(closing); }
  String Refusal() const { return FRefusal + "; the connection is closed"; }

private:
  bool Refuse(const String& why) {
    FRefusal = why;
    return false;
  }
  TResult FRows;
  int64_t FBytes = 0;
  String FRefusal;
};

// A serial column or an identity numbers its rows itself: smallserial and bigserial as well as serial.
bool IsWholeNumber(TFieldType type) {
  return type == ftSmallint || type == ftInteger;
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
  // that has not come within ReplyTimeoutMs closes the connection. With `rows`, the query's rows come
  // one at a time (single-row mode) and are gathered there; rows past its bound close the connection.
  template <class TSend> TResult Exchange(TSend send, TBoundedRows* rows = nullptr) {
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
        if (st == PGRES_SINGLE_TUPLE && rows) {
          if (!rows->Add(r.get())) Abandon(rows->Refusal());
        } else if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK && !failed)
          failed = std::move(r);
        else
          last = rows && st == PGRES_TUPLES_OK ? rows->Finish(std::move(r)) : std::move(r);
      }
      if (!WaitSocket(flushed ? POLLIN | POLLOUT : POLLIN, start, ReplyTimeoutMs))
        Abandon("the server did not answer within " + Seconds(ReplyTimeoutMs) + "; the connection is closed");
      if (!PQconsumeInput(conn)) throw TEngineFailure(Trimmed(PQerrorMessage(conn)));
    }
  }

  // Gives the connection up in the middle of a reply, which can only be read to its end or dropped.
  [[noreturn]] void Abandon(const String& why) {
    PQfinish(FConn);
    FConn = nullptr;
    throw TEngineFailure(why);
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

  // Runs a catalog query: its reply is bounded in rows and bytes, so that a server sending rows
  // without end costs a bounded amount of memory and an error saying so.
  TResult RunCatalog(const String& sql, const std::vector<const char*>& params = {}) {
    TBoundedRows rows;
    return Checked(Exchange(
        [&](PGconn* conn) {
          return PQsendQueryParams(conn, sql.c_str(), static_cast<int>(params.size()), nullptr, params.data(),
                                   nullptr, nullptr, 0) == 1 &&
                 PQsetSingleRowMode(conn) == 1;
        },
        &rows));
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
    TResult r =
        RunCatalog("SELECT pg_catalog.pg_table_is_visible(c.oid), n.nspname, c.relname "
                   "FROM pg_catalog.pg_class c JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace "
                   "WHERE c.relkind IN ('r', 'p', 'v', 'm', 'f') "
                   "AND ($1::bool OR (n.nspname <> 'information_schema' AND n.nspname NOT LIKE 'pg\\_%'))",
                   {systemTables ? "true" : "false"});
    CheckReplyShape(r.get(), {OidBool, OidName, OidName});
    std::vector<String> names;
    for (int i = 0; i < PQntuples(r.get()); ++i) {
      names.push_back(ListedName(PQgetvalue(r.get(), i, 1), PQgetvalue(r.get(), i, 2),
                                 PQgetvalue(r.get(), i, 0)[0] == 't'));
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

  // One round trip: the relation, its columns and each column's place in the primary key. The names
  // are compared as text: as the catalog's own type a name is cut to 63 bytes, and a longer one would
  // find another table. The name is read as the list writes it; a name the list does not write (a table of
  // the search path whose name holds a dot, given as it is) names the table the search path reaches by that
  // name.
  TTableInfo DescribeOne(const String& table) {
    TListedName listed;
    bool parsed = ParseListedName(table, listed);
    const char* schema = parsed && listed.Qualified ? listed.Schema.c_str() : nullptr;
    const char* rel = parsed ? listed.Table.c_str() : nullptr;
    TResult r = RunCatalog(
        CatalogQuery(
            "SELECT c.oid, n.nspname, c.relname, pg_catalog.pg_table_is_visible(c.oid) "
            "AS visible FROM pg_catalog.pg_class c "
            "JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace "
            "WHERE c.relkind IN ('r', 'p', 'v', 'm', 'f') AND ("
            "(c.relname = $3::text AND (n.nspname = $2::text OR ($2::text IS NULL AND "
            "pg_catalog.pg_table_is_visible(c.oid)))) "
            "OR (c.relname = $1::text AND pg_catalog.pg_table_is_visible(c.oid))) "
            "ORDER BY (c.relname = $3::text AND (n.nspname = $2::text OR $2::text IS NULL)) IS TRUE DESC "
            "LIMIT 1"),
        {table.c_str(), schema, rel});
    if (PQntuples(r.get()) == 0) throw TEngineFailure("relation \"" + table + "\" does not exist");
    int row = 0;
    TTableInfo info = ReadRelation(r.get(), row);
    info.Name = table;
    return info;
  }

  // Every table TableNames lists (the engine's own schemas aside) in one round trip, each under the
  // name it is listed by: its own name when the search path reaches it, else "schema.table".
  void LoadCatalog(DWORD now) {
    TResult r =
        RunCatalog(CatalogQuery("SELECT c.oid, n.nspname, c.relname, pg_catalog.pg_table_is_visible(c.oid) "
                                "AS visible FROM pg_catalog.pg_class c "
                                "JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace "
                                "WHERE c.relkind IN ('r', 'p', 'v', 'm', 'f') "
                                "AND n.nspname <> 'information_schema' AND n.nspname NOT LIKE 'pg\\_%'"));
    FCatalog = {};
    for (int row = 0; row < PQntuples(r.get());) {
      bool visible = PQgetvalue(r.get(), row, ColVisible)[0] == 't';
      TTableInfo info = ReadRelation(r.get(), row);
      const String& schema = info.Qualified[0];
      info.Name = ListedName(schema, info.Qualified[1], visible);
      FCatalog.Tables.try_emplace(info.Name, std::move(info));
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
    CheckReplyShape(r, {OidOid, OidBool, OidName, OidName, OidInt2, OidName, OidName, OidInt4, OidBool,
                        OidBool, OidText, OidInt8});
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
      if (PQgetvalue(r, row, ColSerial)[0] == 't' && IsWholeNumber(c.Type)) c.Type = ftAutoInc;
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

  std::vector<TCatalogTable> Catalog(const std::vector<String>& tables) override;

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
    CheckReplyShape(r.get(), {OidInt8});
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

// ---------------------------------------------------------------------------------------------------------
// The catalog for documentation: the asked tables are found in one query, then their columns, indexes
// and constraints in one query each, over all of them at once. Names travel as array parameters.

// A text[] parameter: each element quoted, a backslash and a quote inside escaped; nullptr is NULL.
String TextArray(const std::vector<const char*>& items) {
  String array = "{";
  for (const char* item : items) {
    if (array.size() > 1) array += ',';
    if (!item) {
      array += "NULL";
      continue;
    }
    array += '"';
    for (const char* p = item; *p; ++p) {
      if (*p == '"' || *p == '\\') array += '\\';
      array += *p;
    }
    array += '"';
  }
  return array + '}';
}

const char* ReferentialAction(char code) {
  switch (code) {
  case 'r':
    return "RESTRICT";
  case 'c':
    return "CASCADE";
  case 'n':
    return "SET NULL";
  case 'd':
    return "SET DEFAULT";
  default:
    return "NO ACTION";
  }
}

String RelationKind(char relkind, bool partition) {
  switch (relkind) {
  case 'v':
    return "view";
  case 'm':
    return "materialized view";
  case 'f':
    return "foreign table";
  case 'p':
    return partition ? "partition" : "partitioned table";
  default:
    return partition ? "partition" : "table";
  }
}

String Text(const PGresult* r, int row, int column) {
  return String(PQgetvalue(r, row, column), static_cast<size_t>(PQgetlength(r, row, column)));
}

bool IsTrue(const PGresult* r, int row, int column) {
  return PQgetvalue(r, row, column)[0] == 't';
}

constexpr const char* kResolveTables =
    "SELECT a.ord, m.oid, m.nspname, m.relname, m.relkind, m.relispartition, d.description "
    "FROM unnest($1::text[], $2::text[], $3::text[]) WITH ORDINALITY AS a(raw, sch, rel, ord) "
    "LEFT JOIN LATERAL (SELECT c.oid, n.nspname, c.relname, c.relkind, c.relispartition "
    "  FROM pg_catalog.pg_class c JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace "
    "  WHERE c.relkind IN ('r', 'p', 'v', 'm', 'f') AND ((c.relname = a.rel AND (n.nspname = a.sch OR "
    "  (a.sch IS NULL AND pg_catalog.pg_table_is_visible(c.oid)))) OR (c.relname = a.raw AND "
    "  pg_catalog.pg_table_is_visible(c.oid))) "
    "  ORDER BY (c.relname = a.rel AND (n.nspname = a.sch OR a.sch IS NULL)) IS TRUE DESC LIMIT 1) m ON true "
    "LEFT JOIN pg_catalog.pg_description d ON d.objoid = m.oid "
    "  AND d.classoid = 'pg_catalog.pg_class'::pg_catalog.regclass AND d.objsubid = 0 "
    "ORDER BY a.ord";

constexpr const char* kColumns =
    "SELECT a.attrelid, a.attnum, a.attname, pg_catalog.format_type(a.atttypid, a.atttypmod), "
    "COALESCE(bt.typname, ty.typname), CASE WHEN ty.typtype = 'd' THEN ty.typtypmod ELSE a.atttypmod END, "
    "a.attnotnull, pg_catalog.pg_get_expr(d.adbin, d.adrelid), a.attgenerated, a.attidentity, ds.description "
    "FROM pg_catalog.pg_attribute a JOIN pg_catalog.pg_type ty ON ty.oid = a.atttypid "
    "LEFT JOIN pg_catalog.pg_type bt ON ty.typtype = 'd' AND bt.oid = ty.typbasetype "
    "LEFT JOIN pg_catalog.pg_attrdef d ON d.adrelid = a.attrelid AND d.adnum = a.attnum "
    "LEFT JOIN pg_catalog.pg_description ds ON ds.objoid = a.attrelid "
    "  AND ds.classoid = 'pg_catalog.pg_class'::pg_catalog.regclass AND ds.objsubid = a.attnum "
    "WHERE a.attrelid = ANY($1::oid[]) AND a.attnum > 0 AND NOT a.attisdropped "
    "ORDER BY a.attrelid, a.attnum";

constexpr const char* kIndexes =
    "SELECT i.indrelid, ic.relname, i.indisunique, i.indisprimary, EXISTS (SELECT 1 FROM "
    "pg_catalog.pg_constraint k WHERE k.conindid = i.indexrelid AND k.conrelid = i.indrelid AND k.contype IN "
    "('p', 'u')), n.ord, COALESCE((SELECT a.attname::text FROM pg_catalog.pg_attribute a WHERE a.attrelid = "
    "i.indrelid AND a.attnum = i.indkey[n.ord - 1] AND i.indkey[n.ord - 1] <> 0), "
    "pg_catalog.pg_get_indexdef(i.indexrelid, n.ord, true)) "
    "FROM pg_catalog.pg_index i JOIN pg_catalog.pg_class ic ON ic.oid = i.indexrelid "
    "CROSS JOIN LATERAL generate_series(1, i.indnkeyatts::int) AS n(ord) "
    "WHERE i.indrelid = ANY($1::oid[]) "
    "ORDER BY i.indrelid, i.indisprimary DESC, ic.relname, n.ord";

constexpr const char* kConstraints =
    "SELECT con.conrelid, con.conname, con.contype, "
    "CASE WHEN con.contype = 'c' THEN pg_catalog.pg_get_expr(con.conbin, con.conrelid) END, "
    "con.confupdtype, con.confdeltype, k.ord, a.attname, fa.attname, cn.nspname, cc.relname, "
    "pg_catalog.pg_table_is_visible(cc.oid), fn.nspname, fc.relname, pg_catalog.pg_table_is_visible(fc.oid), "
    "con.confrelid "
    "FROM pg_catalog.pg_constraint con "
    "JOIN pg_catalog.pg_class cc ON cc.oid = con.conrelid "
    "JOIN pg_catalog.pg_namespace cn ON cn.oid = cc.relnamespace "
    "LEFT JOIN pg_catalog.pg_class fc ON fc.oid = con.confrelid "
    "LEFT JOIN pg_catalog.pg_namespace fn ON fn.oid = fc.relnamespace "
    "LEFT JOIN LATERAL unnest(con.conkey, con.confkey) WITH ORDINALITY AS k(attnum, fattnum, ord) "
    "  ON con.contype = 'f' "
    "LEFT JOIN pg_catalog.pg_attribute a ON a.attrelid = con.conrelid AND a.attnum = k.attnum "
    "LEFT JOIN pg_catalog.pg_attribute fa ON fa.attrelid = con.confrelid AND fa.attnum = k.fattnum "
    "WHERE (con.contype = 'c' AND con.conrelid = ANY($1::oid[])) OR (con.contype = 'f' AND "
    "(con.conrelid = ANY($1::oid[]) OR con.confrelid = ANY($1::oid[]))) "
    "ORDER BY con.conrelid, con.conname, k.ord";

enum {
  ConTable,
  ConName,
  ConType,
  ConCheck,
  ConOnUpdate,
  ConOnDelete,
  ConPlace,
  ConColumn,
  ConReferenced,
  ConSchema,
  ConRelation,
  ConVisible,
  ConRefSchema,
  ConRefRelation,
  ConRefVisible,
  ConRefTable
};

// Numeric's modifier holds the precision in its upper half and the scale in its lower.
void ReadPrecision(std::string_view typname, int typmod, TCatalogColumn& c) {
  if (typname != "numeric" || typmod < 4) return;
  c.Precision = ((typmod - 4) >> 16) & 0xFFFF;
  c.Scale = (typmod - 4) & 0xFFFF;
  if (c.Scale > 1000) c.Scale = 0;
}

void ReadColumns(const PGresult* r, std::map<String, TCatalogTable*>& byOid) {
  CheckReplyShape(
      r, {OidOid, OidInt2, OidName, OidText, OidName, OidInt4, OidBool, OidText, OidChar, OidChar, OidText});
  for (int row = 0; row < PQntuples(r); ++row) {
    auto found = byOid.find(Text(r, row, 0));
    if (found == byOid.end()) continue;
    TCatalogColumn c;
    c.Position = std::atoi(PQgetvalue(r, row, 1));
    c.Name = Text(r, row, 2);
    c.Native = Text(r, row, 3);
    String typname = Text(r, row, 4);
    int typmod = std::atoi(PQgetvalue(r, row, 5));
    MapPostgresType(typname, typmod, c.Type, c.Size);
    ReadPrecision(typname, typmod, c);
    c.Nullable = !IsTrue(r, row, 6);
    String expression = Text(r, row, 7);
    switch (PQgetvalue(r, row, 8)[0]) {
    case 's':
      c.Generated = "stored";
      c.GeneratedExpression = expression;
      break;
    case 'v':
      c.Generated = "virtual";
      c.GeneratedExpression = expression;
      break;
    default:
      c.HasDefault = !PQgetisnull(r, row, 7);
      c.Default = expression;
    }
    char identity = PQgetvalue(r, row, 9)[0];
    c.Identity = identity == 'a' ? "always" : identity == 'd' ? "by default" : "";
    bool numbersItself = identity || (c.HasDefault && c.Default.starts_with("nextval("));
    if (numbersItself && IsWholeNumber(c.Type)) c.Type = ftAutoInc;
    c.Comment = Text(r, row, 10);
    found->second->Columns.push_back(std::move(c));
  }
}

void ReadIndexes(const PGresult* r, std::map<String, TCatalogTable*>& byOid) {
  CheckReplyShape(r, {OidOid, OidName, OidBool, OidBool, OidBool, OidInt4, OidText});
  for (int row = 0; row < PQntuples(r); ++row) {
    auto found = byOid.find(Text(r, row, 0));
    if (found == byOid.end()) continue;
    TCatalogTable& table = *found->second;
    if (std::atoi(PQgetvalue(r, row, 5)) == 1 || table.Indexes.empty()) {
      TCatalogIndex index;
      index.Name = Text(r, row, 1);
      index.Unique = IsTrue(r, row, 2);
      index.Primary = IsTrue(r, row, 3);
      index.Constraint = IsTrue(r, row, 4);
      table.Indexes.push_back(std::move(index));
    }
    TCatalogIndex& index = table.Indexes.back();
    index.Columns.push_back(Text(r, row, 6));
    if (!index.Primary) continue;
    for (TCatalogColumn& c : table.Columns)
      if (c.Name == index.Columns.back()) c.Key = true;
  }
}

// One row per pair of columns of a foreign key (one row for a check): a constraint's rows follow
// each other.
void ReadConstraints(const PGresult* r, std::map<String, TCatalogTable*>& byOid) {
  CheckReplyShape(r, {OidOid, OidName, OidChar, OidText, OidChar, OidChar, OidInt8, OidName, OidName, OidName,
                      OidName, OidBool, OidName, OidName, OidBool, OidOid});
  for (int row = 0; row < PQntuples(r); ++row) {
    auto owner = byOid.find(Text(r, row, ConTable));
    char type = PQgetvalue(r, row, ConType)[0];
    if (type == 'c') {
      if (owner != byOid.end())
        owner->second->Checks.push_back({Text(r, row, ConName), Text(r, row, ConCheck)});
      continue;
    }
    bool first = PQgetisnull(r, row, ConPlace) || std::atoi(PQgetvalue(r, row, ConPlace)) == 1;
    auto AddPair = [&](std::vector<TCatalogForeignKey>& list, const String& other) {
      if (first || list.empty()) {
        TCatalogForeignKey key;
        key.Name = Text(r, row, ConName);
        key.Table = other;
        key.OnUpdate = ReferentialAction(PQgetvalue(r, row, ConOnUpdate)[0]);
        key.OnDelete = ReferentialAction(PQgetvalue(r, row, ConOnDelete)[0]);
        list.push_back(std::move(key));
      }
      list.back().Columns.push_back(Text(r, row, ConColumn));
      list.back().ReferencedColumns.push_back(Text(r, row, ConReferenced));
    };
    if (owner != byOid.end())
      AddPair(owner->second->ForeignKeys, ListedName(Text(r, row, ConRefSchema), Text(r, row, ConRefRelation),
                                                     IsTrue(r, row, ConRefVisible)));
    auto referenced = byOid.find(Text(r, row, ConRefTable));
    if (referenced != byOid.end())
      AddPair(referenced->second->ReferencedBy,
              ListedName(Text(r, row, ConSchema), Text(r, row, ConRelation), IsTrue(r, row, ConVisible)));
  }
}

// The catalog queries' costs are estimated far above what they take (the planner cannot know how many
// columns an index has), which starts the server's JIT compiler: half a second of compiling for a few
// milliseconds of reading. They run without it; the session's setting returns afterwards.
class TWithoutJit {
public:
  explicit TWithoutJit(TPgConnection& connection) : FConnection(connection) {
    connection.RunScript("SET jit = off");
  }
  ~TWithoutJit() {
    if (!FConnection.Broken()) FConnection.RunQuietly("RESET jit");
  }
  TWithoutJit(const TWithoutJit&) = delete;
  TWithoutJit& operator=(const TWithoutJit&) = delete;

private:
  TPgConnection& FConnection;
};

std::vector<TCatalogTable> TPgConnection::Catalog(const std::vector<String>& tables) {
  TWithoutJit withoutJit(*this);
  std::vector<TListedName> listed(tables.size());
  std::vector<const char*> raw, schemas, relations;
  for (size_t i = 0; i < tables.size(); ++i) {
    bool parsed = ParseListedName(tables[i], listed[i]);
    raw.push_back(tables[i].c_str());
    schemas.push_back(parsed && listed[i].Qualified ? listed[i].Schema.c_str() : nullptr);
    relations.push_back(parsed ? listed[i].Table.c_str() : nullptr);
  }
  String rawArray = TextArray(raw), schemaArray = TextArray(schemas), relationArray = TextArray(relations);
  TResult found = RunCatalog(kResolveTables, {rawArray.c_str(), schemaArray.c_str(), relationArray.c_str()});
  CheckReplyShape(found.get(), {OidInt8, OidOid, OidName, OidName, OidChar, OidBool, OidText});
  if (PQntuples(found.get()) != static_cast<int>(tables.size()))
    throw TEngineFailure("unexpected reply from the server: " + IntToStr(PQntuples(found.get())) +
                         " tables found for " + IntToStr(static_cast<int64_t>(tables.size())) + " asked");
  // Each table once, by oid, however many of the asked names lead to it.
  std::map<String, TCatalogTable> described;
  std::vector<String> oids;
  String oidArray = "{";
  for (int row = 0; row < PQntuples(found.get()); ++row) {
    if (PQgetisnull(found.get(), row, 1))
      throw TEngineFailure("relation \"" + tables[static_cast<size_t>(row)] + "\" does not exist");
    String oid = Text(found.get(), row, 1);
    oids.push_back(oid);
    auto [it, added] = described.try_emplace(oid);
    if (!added) continue;
    oidArray += (oidArray.size() > 1 ? "," : "") + oid;
    TCatalogTable& table = it->second;
    table.Schema = Text(found.get(), row, 2);
    table.Kind = RelationKind(PQgetvalue(found.get(), row, 4)[0], IsTrue(found.get(), row, 5));
    table.Comment = Text(found.get(), row, 6);
  }
  oidArray += '}';
  std::map<String, TCatalogTable*> byOid;
  for (auto& [oid, table] : described)
    byOid[oid] = &table;
  ReadColumns(RunCatalog(kColumns, {oidArray.c_str()}).get(), byOid);
  ReadIndexes(RunCatalog(kIndexes, {oidArray.c_str()}).get(), byOid);
  ReadConstraints(RunCatalog(kConstraints, {oidArray.c_str()}).get(), byOid);
  std::vector<TCatalogTable> result;
  for (size_t i = 0; i < tables.size(); ++i) {
    result.push_back(described[oids[i]]);
    result.back().Name = tables[i];
  }
  return result;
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
