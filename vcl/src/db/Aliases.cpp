// The aliases file and the built-in sample aliases.
#include "DbEngine.h"

#include <vcl/FileRead.h>

#include <libpq-fe.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_set>

namespace DbEngine {

namespace {

// HOME when set and non-empty, else the home folder from the password database, else "/".
String HomeFolder() {
  const char* home = std::getenv("HOME");
  if (home && *home) return home;
  if (const passwd* pw = getpwuid(getuid())) return pw->pw_dir;
  return "/";
}

// $VAR when it holds an absolute path (as the XDG rules demand), else ~/`fallback`.
String XdgFolder(const char* var, const char* fallback) {
  const char* v = std::getenv(var);
  if (v && v[0] == '/') return v;
  return HomeFolder() + "/" + fallback;
}

// Makes parents first, recursively; the recursion stops at an existing folder or when the parent
// equals the path.
void ForceDirectories(const String& path) {
  if (path.empty() || DirectoryExists(path)) return;
  String parent = ExtractFilePath(path);
  // Trailing slashes are stripped from the parent, keeping at least one character so "/" stays
  // "/".
  while (parent.size() > 1 && parent.back() == '/')
    parent.pop_back();
  if (!parent.empty() && parent != path) ForceDirectories(parent);
  // EEXIST is accepted, so a folder made by someone else between the check and mkdir is no error.
  if (mkdir(path.c_str(), 0777) != 0 && errno != EEXIST)
    throw EDatabaseError("Cannot create folder " + path + ": " + std::strerror(errno));
}

// Reads the aliases text line by line: a [NAME] line starts an alias, and NAME = VALUE lines fill
// in the pending one. Each alias is checked when the next section starts and at the end, and the
// result is sorted by name, case-insensitively.
class TAliasParser {
public:
  TAliasParser(std::string_view text, const String& fileName) : FText(text), FFile(fileName) {
    if (FText.substr(0, 3) == "\xEF\xBB\xBF") FText.remove_prefix(3);
    FBase = ExtractFilePath(fileName);
  }

  std::vector<TAliasInfo> Parse() {
    while (!FText.empty()) {
      size_t eol = FText.find('\n');
      String line = Trim(FText.substr(0, eol));
      // A last line with no newline consumes the rest of the text.
      FText.remove_prefix(eol == std::string_view::npos ? FText.size() : eol + 1);
      ++FLine;
      // Blank lines and lines starting with ';' or '#' are skipped, but still counted for error
      // messages.
      if (line.empty() || line[0] == ';' || line[0] == '#') continue;
      if (line[0] == '[')
        Section(line);
      else
        Setting(line);
    }
    Finish();
    std::sort(FResult.begin(), FResult.end(),
              [](const TAliasInfo& a, const TAliasInfo& b) { return CompareText(a.Name, b.Name) < 0; });
    return std::move(FResult);
  }

private:
  // The alias being read, with the line of its section header so Finish can report errors there,
  // and the keys seen so far for the duplicate check.
  struct TPending {
    TAliasInfo Info;
    int Line = 0;
    bool HasDriver = false;
    std::vector<String> Keys;
  };

  // A line of 0 means the current line.
  [[noreturn]] void Fail(const String& problem, int line = 0) const {
    throw EDatabaseError(FFile + ":" + IntToStr(line ? line : FLine) + ": " + problem);
  }

  void Section(const String& line) {
    if (line.back() != ']') Fail("expected ']' to end the alias name");
    String name = Trim(std::string_view(line).substr(1, line.size() - 2));
    if (name.empty()) Fail("empty alias name");
    if (std::any_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < ' '; }))
      Fail("control character in alias name");
    // The previous alias is finished before the new name is recorded, so its errors are reported
    // first.
    Finish();
    // Names are compared upper-cased, so "[Shop]" after "[SHOP]" is a duplicate.
    if (!FNames.insert(UpperCase(name)).second) Fail("alias '" + name + "' is defined twice");
    FPending = TPending{};
    FPending->Info.Name = name;
    FPending->Line = FLine;
  }

  void Setting(const String& line) {
    // The first '=' splits the line, so a value may itself contain '='.
    size_t eq = line.find('=');
    if (eq == String::npos) Fail("expected '[ALIAS]' or 'NAME = VALUE'");
    String key = Trim(std::string_view(line).substr(0, eq));
    String value = Trim(std::string_view(line).substr(eq + 1));
    if (!FPending) Fail("'" + key + "' stands before any [ALIAS] section");
    // Keys are matched case-insensitively, so "path" after "Path" is a duplicate.
    for (const String& k : FPending->Keys)
      if (SameText(k, key)) Fail("'" + key + "' is given twice for alias '" + FPending->Info.Name + "'");
    FPending->Keys.push_back(key);
    if (SameText(key, "Driver"))
      Driver(value);
    else if (SameText(key, "Path"))
      FPending->Info.Path = ResolvePath(value);
    else if (SameText(key, "Connection"))
      Connection(value);
    else
      Fail("unknown setting '" + key + "' (expected Driver, Path or Connection)");
  }

  // Driver names are matched case-insensitively.
  void Driver(const String& value) {
    String v = UpperCase(value);
    if (v == "STANDARD")
      FPending->Info.Driver = TDriver::Standard;
    else if (v == "SQLITE")
      FPending->Info.Driver = TDriver::Sqlite;
    else if (v == "POSTGRESQL")
      FPending->Info.Driver = TDriver::Postgres;
    else
      Fail("unknown driver '" + value + "' (expected STANDARD, SQLITE or POSTGRESQL)");
    FPending->HasDriver = true;
  }

  void Connection(const String& value) {
    if (value.empty()) Fail("empty connection string");
    char* error = nullptr;
    // libpq parses the string only to check its syntax and look for a password; the string is kept
    // as written.
    PQconninfoOption* options = PQconninfoParse(value.c_str(), &error);
    if (!options) {
      String message = error ? TrimRight(error) : String("cannot read the connection string");
      // libpq's error text is freed here, and both it and the shown value have the password taken
      // out before they reach the message.
      PQfreemem(error);
      Fail("bad connection string '" + MaskPassword(value) + "': " + WithoutPassword(message, value));
    }
    bool password = false;
    // libpq ends the options array with an entry whose keyword is null; only a non-empty password
    // counts.
    for (PQconninfoOption* o = options; o->keyword; ++o)
      if (std::strcmp(o->keyword, "password") == 0 && o->val && *o->val) password = true;
    // Freed before Fail throws, so the options are not leaked.
    PQconninfoFree(options);
    if (password)
      Fail("a password stands in the connection string; keep it in the PostgreSQL password file "
           "(~/.pgpass) or the service file instead");
    FPending->Info.Connection = value;
  }

  String ResolvePath(const String& value) {
    if (value.empty()) Fail("empty path");
    // "~" and "~/..." go under the home folder: with home /home/u, "~/db" becomes /home/u/db.
    if (value == "~" || value.rfind("~/", 0) == 0) return HomeFolder() + value.substr(1);
    if (value[0] == '/') return value;
    // A relative path is taken from the aliases file's own folder, not the working folder.
    return FBase + value;
  }

  // POSTGRESQL aliases need a Connection and take no Path; the others need a Path and take no
  // Connection; errors name the section's line.
  void Finish() {
    if (!FPending) return;
    TPending p = std::move(*FPending);
    FPending.reset();
    const String& name = p.Info.Name;
    if (!p.HasDriver) Fail("alias '" + name + "' has no Driver", p.Line);
    bool postgres = p.Info.Driver == TDriver::Postgres;
    if (postgres && p.Info.Connection.empty()) Fail("alias '" + name + "' needs a Connection", p.Line);
    if (!postgres && p.Info.Path.empty()) Fail("alias '" + name + "' needs a Path", p.Line);
    if (postgres && !p.Info.Path.empty())
      Fail("alias '" + name + "': Path does not apply to POSTGRESQL", p.Line);
    if (!postgres && !p.Info.Connection.empty())
      Fail("alias '" + name + "': Connection applies to POSTGRESQL only", p.Line);
    FResult.push_back(std::move(p.Info));
  }

  // A view into the caller's text, which must outlive the parser.
  std::string_view FText;
  String FFile, FBase;
  int FLine = 0;
  std::optional<TPending> FPending;
  std::vector<TAliasInfo> FResult;
  std::unordered_set<String> FNames; // upper-case names of the sections so far
};

// ---------------------------------------------------------------------------------------------------------
// The samples

struct TSampleTable {
  const char* Name;
  std::vector<TColumnSpec> Columns;
  // Column names of the primary index; empty means the table gets no index.
  std::vector<String> Key;
  std::vector<std::vector<TFieldValue>> Rows;
};

// The tables of the standard sample folder, with their columns, key and rows; a table may have no
// key and no rows.
std::vector<TSampleTable> StandardSamples() {
  return {
      {"customer",
       {{"CustNo", ftInteger, 0}, {"Company", ftString, 30}, {"City", ftString, 15}, {"Phone", ftString, 15}},
       {"CustNo"},
       {{int64_t{1221}, String("Kauai Dive Shoppe"), String("Kapaa Kauai"), String("808-555-0269")},
        {int64_t{1231}, String("Unisco"), String("Freeport"), String("809-555-3915")},
        {int64_t{1351}, String("Sight Diver"), String("Kato Paphos"), String("357-6-876708")}}},
      {"parts",
       {{"PartNo", ftInteger, 0},
        {"Description", ftString, 30},
        {"ListPrice", ftCurrency, 0},
        {"OnHand", ftSmallint, 0},
        {"Discontinued", ftBoolean, 0}},
       {"PartNo"},
       {{int64_t{900}, String("Dive kayak"), 3999.95, int64_t{24}, int64_t{0}},
        {int64_t{912}, String("Underwater diver vehicle"), 1680.0, int64_t{5}, int64_t{1}}}},
      {"country",
       {{"Name", ftString, 24},
        {"Capital", ftString, 24},
        {"Continent", ftString, 24},
        {"Area", ftFloat, 0},
        {"Founded", ftDate, 0}},
       {"Name"},
       {{String("Argentina"), String("Buenos Aires"), String("South America"), 2777815.0,
         String("1816-07-09")},
        {String("Canada"), String("Ottawa"), String("North America"), 9976147.0, String("1867-07-01")}}},
      {"events",
       {{"EventNo", ftAutoInc, 0}, {"Title", ftString, 40}, {"Starts", ftDateTime, 0}, {"Notes", ftMemo, 0}},
       {},
       {}},
  };
}

// SQLite script that builds and fills the shop sample database.
constexpr const char* ShopScript = R"sql(
CREATE TABLE customers (id INTEGER PRIMARY KEY AUTOINCREMENT, name VARCHAR(40) NOT NULL,
  email VARCHAR(80), joined DATE, vip BOOLEAN);
CREATE TABLE products (sku CHAR(8) PRIMARY KEY, title VARCHAR(60) NOT NULL, price NUMERIC(10, 2),
  weight REAL, photo BLOB, notes TEXT);
CREATE TABLE orders (order_no INTEGER PRIMARY KEY, customer_id INTEGER REFERENCES customers (id),
  placed TIMESTAMP, total MONEY);
CREATE TABLE order_lines (order_no INTEGER REFERENCES orders (order_no), line SMALLINT, sku CHAR(8),
  qty INTEGER, PRIMARY KEY (order_no, line));
CREATE TABLE audit_log (at TIMESTAMP, message TEXT);
INSERT INTO customers (name, email, joined, vip) VALUES
  ('Ada Lovelace', 'ada@example.org', '2024-01-15', 1),
  ('Grace Hopper', 'grace@example.org', '2024-03-02', 0);
INSERT INTO products VALUES ('KAY-0001', 'Dive kayak', 3999.95, 21.5, NULL, 'Two seats'),
  ('REG-0002', 'Regulator', 349.00, 1.2, NULL, NULL);
INSERT INTO orders VALUES (1001, 1, '2024-04-01 10:30:00', 4348.95);
INSERT INTO order_lines VALUES (1001, 1, 'KAY-0001', 1), (1001, 2, 'REG-0002', 1);
INSERT INTO audit_log VALUES ('2024-04-01 10:31:00', 'order 1001 placed');
)sql";

void CreateStandardSamples(const String& folder) {
  ForceDirectories(ExtractFilePath(folder));
  // Built in a private folder and renamed into place, so a failure leaves no half-made sample.
  String temp = folder + ".XXXXXX";
  // mkdtemp replaces the X's with a unique suffix and creates the folder readable only by its
  // owner.
  if (!mkdtemp(temp.data()))
    throw EDatabaseError("Cannot create folder " + temp + ": " + std::strerror(errno));
  try {
    for (const TSampleTable& t : StandardSamples()) {
      String path = temp + "/" + t.Name + ".DB";
      CreateLocalTable(path, t.Name, t.Columns);
      if (!t.Key.empty()) AddLocalIndex(path, "prmryKey", t.Key, true, true);
      auto db = OpenSqlite(path, true, true);
      TTableInfo info = db->Describe(t.Name);
      for (const auto& row : t.Rows)
        db->Insert(info, row);
    }
    // Widens the folder to 0777 less the umask, as a plain mkdir would give; the umask can only be
    // read by setting it, so it is set back at once.
    chmod(
        temp.c_str(), 0777 & ~[] {
          mode_t m = umask(0);
          umask(m);
          return m;
        }());
    // EEXIST and ENOTEMPTY mean a non-empty folder is already in place, which counts as success.
    if (rename(temp.c_str(), folder.c_str()) != 0 && errno != EEXIST && errno != ENOTEMPTY)
      throw EDatabaseError("Cannot create folder " + folder + ": " + std::strerror(errno));
  } catch (...) {
    // Any failure removes the sample files and the private folder before rethrowing.
    for (const TSampleTable& t : StandardSamples())
      unlink((temp + "/" + t.Name + ".DB").c_str());
    rmdir(temp.c_str());
    throw;
  }
  // Another process made the samples first: its folder stands, ours goes.
  if (DirectoryExists(temp)) {
    // The private folder still exists only when the rename did not happen, so it is removed here.
    for (const TSampleTable& t : StandardSamples())
      unlink((temp + "/" + t.Name + ".DB").c_str());
    rmdir(temp.c_str());
  }
}

void CreateShopSample(const String& file) {
  ForceDirectories(ExtractFilePath(file));
  String temp = file + ".XXXXXX";
  // mkstemp creates the file and reserves its unique name; the descriptor is not needed, as SQLite
  // opens the file by name.
  int fd = mkstemp(temp.data());
  if (fd < 0) throw EDatabaseError("Cannot create " + temp + ": " + std::strerror(errno));
  close(fd);
  try {
    {
      // The inner block closes the database before the rename.
      auto db = OpenSqlite(temp, true, true);
      ExecSqliteScript(*db, ShopScript);
    }
    // rename replaces any file already at that name.
    if (rename(temp.c_str(), file.c_str()) != 0)
      throw EDatabaseError("Cannot create " + file + ": " + std::strerror(errno));
  } catch (...) {
    unlink(temp.c_str());
    throw;
  }
}

} // namespace

// The same spellings the parser accepts for Driver.
const char* DriverName(TDriver d) {
  switch (d) {
  case TDriver::Standard:
    return "STANDARD";
  case TDriver::Sqlite:
    return "SQLITE";
  case TDriver::Postgres:
    return "POSTGRESQL";
  }
  // Reached only for a value outside the enumeration.
  return "";
}

String DataFolder() {
  return XdgFolder("XDG_DATA_HOME", ".local/share") + "/lumo";
}

std::vector<TAliasInfo> ParseAliases(std::string_view text, const String& fileName) {
  return TAliasParser(text, fileName).Parse();
}

std::vector<TAliasInfo> SampleAliases() {
  String data = DataFolder();
  // The last field marks these as sample aliases, which EnsureSample creates when missing.
  TAliasInfo samples{"Samples", TDriver::Standard, data + "/samples", "", true};
  TAliasInfo shop{"SampleShop", TDriver::Sqlite, data + "/sampleshop.db", "", true};
  return {shop, samples};
}

// Only sample aliases are created on demand; a missing standard folder or SQLite file is made on
// first use.
void EnsureSample(const TAliasInfo& alias) {
  if (!alias.Sample) return;
  if (alias.Driver == TDriver::Standard && !DirectoryExists(alias.Path)) CreateStandardSamples(alias.Path);
  if (alias.Driver == TDriver::Sqlite && !FileExists(alias.Path)) CreateShopSample(alias.Path);
}

namespace {

// An aliases file names databases; one past this is no aliases file, and is not read into memory.
constexpr int64_t MaxAliasesFileBytes = int64_t{64} << 20;

String ReadAliasesFile(const String& path) {
  return ReadFileUpTo(
      path, MaxAliasesFileBytes,
      [&](TFileReadFailure why, const String& reason) {
        // The callback throws for every failure, so the read only returns file text.
        if (why == TFileReadFailure::TooLong)
          throw EDatabaseError(path + ": the aliases file is longer than the " +
                               IntToStr(MaxAliasesFileBytes) + " bytes it may have");
        if (why == TFileReadFailure::Folder || why == TFileReadFailure::NotRegular)
          throw EDatabaseError(path + ": the aliases file is not a regular file");
        throw EDatabaseError(path + ": the aliases file cannot be read: " + reason);
      },
      true);
}

} // namespace

String TAliasCache::ConfigFile() {
  const char* file = std::getenv("LUMO_DB_ALIASES");
  // A non-empty LUMO_DB_ALIASES overrides the default file under the XDG config folder.
  if (file && *file) return file;
  return XdgFolder("XDG_CONFIG_HOME", ".config") + "/lumo/aliases.ini";
}

const std::vector<TAliasInfo>& TAliasCache::Aliases() {
  String path = ConfigFile();
  struct stat st;
  // The file is reread when its path or its stamp changes: modification time in nanoseconds, size
  // and inode, so a file replaced by rename is noticed even with the same time and size.
  bool exists = stat(path.c_str(), &st) == 0;
  // A missing file stamps as all -1, so it compares equal to an earlier missing file.
  int64_t stamp[3] = {-1, -1, -1};
  if (exists) {
    stamp[0] = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    stamp[1] = static_cast<int64_t>(st.st_size);
    stamp[2] = static_cast<int64_t>(st.st_ino);
  }
  if (FLoaded && path == FPath && std::equal(stamp, stamp + 3, FStamp)) return FAliases;
  // Marked stale before reloading, so if parsing throws, the next call tries again.
  FLoaded = false;
  if (!exists) {
    const char* named = std::getenv("LUMO_DB_ALIASES");
    // A missing file named by the variable is an error, and the message uses errno from the stat
    // call; with no file at all, the sample aliases are used.
    if (named && *named)
      throw EDatabaseError(
          path + ": the aliases file named by LUMO_DB_ALIASES cannot be read: " + std::strerror(errno));
    FAliases = SampleAliases();
  } else {
    if (!S_ISREG(st.st_mode)) throw EDatabaseError(path + ": the aliases file is not a regular file");
    FAliases = ParseAliases(ReadAliasesFile(path), path);
  }
  // The index maps upper-case names to positions; the parser rejects duplicate names, so each name
  // has one entry.
  FIndex.clear();
  for (size_t i = 0; i < FAliases.size(); ++i)
    FIndex.emplace(UpperCase(FAliases[i].Name), i);
  FPath = path;
  std::copy(stamp, stamp + 3, FStamp);
  FLoaded = true;
  // Counts reloads, so callers can tell when the alias list has been replaced.
  ++FGeneration;
  return FAliases;
}

// Case-insensitive lookup; the pointer holds until a later call reloads the list.
const TAliasInfo* TAliasCache::Find(const String& name) {
  const std::vector<TAliasInfo>& aliases = Aliases();
  auto it = FIndex.find(UpperCase(name));
  return it == FIndex.end() ? nullptr : &aliases[it->second];
}

} // namespace DbEngine
