// schemarep-report: the structure report from the command line.
//
//   schemarep-report --alias NAME [--table T]... (--pdf OUT.pdf | --preview)
//   schemarep-report --alias NAME [--table T]... [--format pdf|markdown|csv|json|html|dot|svg]
//                    --output (FILE | -)
//   schemarep-report --list-aliases
//   schemarep-report --list-tables --alias NAME
//
// Collects the structures of the named tables (all of the alias's tables when none is named) into a
// structure table in a fresh private temporary folder, exactly as the expert's Print does, lays out the
// structure report and writes it as PDF or shows it in the preview window; the other formats describe
// the tables from the database's catalog instead, to a file or to standard output.
// --list-aliases prints NAME<TAB>DRIVER lines, --list-tables the alias's table names, each escaped so that
// one line is one name. Exit status: 0 on success, 1 on an engine error (one line naming the alias or table,
// with the engine's words) or output that could not be written, 2 on bad usage. The temporary folder is gone
// afterwards, whatever happened.
#include "StructureExport.h"
#include "StructureTable.h"
#include "frmTableStructureReport.h"

#include <vcl/Forms.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <malloc.h>
#include <filesystem>
#include <memory>
#include <unistd.h>

namespace {

constexpr const char* kUsage =
    "usage: schemarep-report --alias NAME [--table T]... (--pdf OUT.pdf | --preview)\n"
    "       schemarep-report --alias NAME [--table T]...\n"
    "                        [--format pdf|markdown|csv|json|html|dot|svg] --output (FILE | -)\n"
    "       schemarep-report --list-aliases\n"
    "       schemarep-report --list-tables --alias NAME\n";

constexpr const char* kHelp =
    "\n"
    "Listed names are one to a line whatever they hold: a backslash is written as \\\\, a newline, tab\n"
    "and carriage return as \\n, \\t and \\r, and every other control character (C1 ones included)\n"
    "and every byte that is not part of valid UTF-8 as \\xHH. The report draws control characters\n"
    "the same way. --format describes each table from the database's catalog, its fields in the\n"
    "table's own order (name, type, native type, size, precision, scale, key, nullable, default,\n"
    "generated, identity, comment), its indexes, checks, foreign keys and the tables referring to it:\n"
    "markdown shows names as the report does with Markdown's punctuation escaped, csv (RFC 4180)\n"
    "keeps them byte for byte but puts a single quote before a cell starting with =, +, -, @, tab or\n"
    "carriage return, json escapes them as JSON does; html is one page with a section per table,\n"
    "dot the tables and their foreign keys as a Graphviz diagram, svg that diagram drawn by\n"
    "Graphviz's dot. --output - writes to standard output.\n"
    "Exit status: 0 done, 1 an engine error or output that could not be written, 2 bad usage.\n";

enum class TMode { None, Report, ListAliases, ListTables };
enum class TFormat { Pdf, Markdown, Csv, Json, Html, Dot, Svg };

struct TOptions {
  TMode Mode = TMode::None;
  String Alias, Output; // Output "-": standard output
  TFormat Format = TFormat::Pdf;
  bool Preview = false;
  std::vector<String> Tables;
};

struct TUsageError {
  String Message;
};
struct THelp {};

TFormat ParseFormat(const String& name) {
  static const std::pair<const char*, TFormat> kFormats[] = {
      {"pdf", TFormat::Pdf},   {"markdown", TFormat::Markdown}, {"csv", TFormat::Csv},
      {"json", TFormat::Json}, {"html", TFormat::Html},         {"dot", TFormat::Dot},
      {"svg", TFormat::Svg}};
  for (const auto& [text, format] : kFormats)
    if (name == text) return format;
  throw TUsageError{"--format takes pdf, markdown, csv, json, html, dot or svg, not '" + Escaped(name) + "'"};
}

TOptions Parse(int argc, char** argv) {
  TOptions o;
  bool listAliases = false, listTables = false, hasAlias = false, hasFormat = false;
  for (int i = 1; i < argc; ++i) {
    std::string_view a = argv[i];
    auto value = [&]() -> String {
      if (i + 1 >= argc) throw TUsageError{String(a) + " needs a value"};
      String v = argv[++i];
      if (v.empty()) throw TUsageError{String(a) + " needs a value that is not empty"};
      return v;
    };
    if (a == "--help" || a == "-h") throw THelp{};
    if (a == "--alias") {
      if (hasAlias) throw TUsageError{"--alias may be given once"};
      o.Alias = value(), hasAlias = true;
    } else if (a == "--table")
      o.Tables.push_back(value());
    else if (a == "--pdf" || a == "--output") {
      if (!o.Output.empty()) throw TUsageError{"give one of --pdf and --output, once"};
      o.Output = value();
      if (a == "--pdf") {
        if (hasFormat) throw TUsageError{"--pdf writes a PDF; use --output with --format"};
        hasFormat = true;
      }
    } else if (a == "--format") {
      if (hasFormat) throw TUsageError{"--format may be given once, and not with --pdf"};
      o.Format = ParseFormat(value()), hasFormat = true;
    } else if (a == "--preview")
      o.Preview = true;
    else if (a == "--list-aliases")
      listAliases = true;
    else if (a == "--list-tables")
      listTables = true;
    else
      throw TUsageError{"unknown argument '" + Escaped(a) + "'"};
  }
  bool reportOptions = !o.Tables.empty() || !o.Output.empty() || o.Preview || hasFormat;
  if (listAliases + listTables > 1) throw TUsageError{"--list-aliases and --list-tables exclude each other"};
  if (listAliases) {
    if (hasAlias || reportOptions) throw TUsageError{"--list-aliases takes no other argument"};
    o.Mode = TMode::ListAliases;
  } else if (listTables) {
    if (!hasAlias) throw TUsageError{"--list-tables needs --alias NAME"};
    if (reportOptions) throw TUsageError{"--list-tables takes only --alias"};
    o.Mode = TMode::ListTables;
  } else {
    if (!hasAlias) throw TUsageError{"--alias NAME is missing"};
    if (o.Output.empty() == !o.Preview)
      throw TUsageError{"give exactly one of --pdf OUT.pdf, --output FILE and --preview"};
    if (o.Preview && hasFormat) throw TUsageError{"--preview shows the report; --format needs --output"};
    o.Mode = TMode::Report;
  }
  return o;
}

// A message on one line: the engine's own line breaks as spaces, any other control character (from a
// name the message quotes) escaped, so none reaches the terminal.
String OneLine(String s) {
  for (char& c : s)
    if (c == '\n' || c == '\r' || c == '\t') c = ' ';
  return Escaped(s, false);
}

// The tables as the expert's list shows them: each once, sorted by name ignoring case.
std::vector<String> ListOrder(std::vector<String> names) {
  auto lower = [](String s) {
    for (char& c : s)
      c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
  };
  std::stable_sort(names.begin(), names.end(), [&](const String& a, const String& b) {
    String la = lower(a), lb = lower(b);
    return la != lb ? la < lb : a < b;
  });
  names.erase(std::unique(names.begin(), names.end()), names.end());
  return names;
}

std::vector<String> TableNames(const String& alias) {
  TStringList list;
  Session->GetTableNames(alias, "*.*", false, false, &list);
  return list.ToVector();
}

// The private temporary folder the structure table lives in while the report runs. The folder and
// everything in it go when the run ends; a signal that ends the program removes the table's files
// first, with calls that are safe inside a signal handler.
class TScratchFolder {
public:
  TScratchFolder() {
    std::error_code ec;
    String base = std::filesystem::temp_directory_path(ec).string();
    if (ec || base.empty()) base = "/tmp";
    String pattern = base + "/schemarep-XXXXXX";
    if (!mkdtemp(pattern.data()))
      throw EInOutError("Cannot create a temporary folder in " + base + ": " + strerror(errno));
    Path = pattern;
    char* cwd = getcwd(nullptr, 0);
    Previous = cwd ? cwd : "/";
    free(cwd);
    PrepareSignalCleanup();
    if (chdir(Path.c_str()) != 0) {
      std::filesystem::remove_all(Path, ec);
      throw EInOutError("Cannot enter the temporary folder " + Path + ": " + strerror(errno));
    }
  }
  ~TScratchFolder() {
    if (chdir(Previous.c_str()) != 0) {
      // The folder is removed by its full path all the same.
    }
    std::error_code ec;
    std::filesystem::remove_all(Path, ec);
    SignalFolder[0] = '\0';
  }
  TScratchFolder(const TScratchFolder&) = delete;
  TScratchFolder& operator=(const TScratchFolder&) = delete;

private:
  static inline char SignalFolder[4096] = {};
  static inline char SignalFiles[8][4200] = {};

  void PrepareSignalCleanup() {
    static const char* kSuffixes[] = {"DB", "DB-journal", "DB-wal", "DB-shm", "PX", "db", "db-journal", "px"};
    if (Path.size() + 32 >= sizeof SignalFolder) return;
    std::snprintf(SignalFolder, sizeof SignalFolder, "%s", Path.c_str());
    for (size_t i = 0; i < std::size(kSuffixes); ++i)
      std::snprintf(SignalFiles[i], sizeof SignalFiles[i], "%s/tablstruct.%s", Path.c_str(), kSuffixes[i]);
    for (int sig : {SIGINT, SIGTERM, SIGHUP})
      std::signal(sig, OnSignal);
  }
  static void OnSignal(int sig) {
    if (SignalFolder[0]) {
      for (const char* file : SignalFiles)
        unlink(file);
      rmdir(SignalFolder);
    }
    _exit(128 + sig);
  }

  String Path, Previous;
};

// A folder named by a relative path as the database keeps its meaning once the run has moved into its
// temporary folder; an alias is a name, not a path.
String DatabaseOf(const String& alias) {
  if (alias.find('/') == String::npos || Session->IsAlias(alias)) return alias;
  return std::filesystem::absolute(alias).lexically_normal().string();
}

const char* WhatIsWritten(TFormat format) {
  switch (format) {
  case TFormat::Markdown:
    return "the Markdown file";
  case TFormat::Csv:
    return "the CSV file";
  case TFormat::Json:
    return "the JSON file";
  case TFormat::Html:
    return "the HTML file";
  case TFormat::Dot:
    return "the DOT file";
  case TFormat::Svg:
    return "the SVG file";
  case TFormat::Pdf:
    break;
  }
  return "the PDF file";
}

// Graphviz draws the diagram; a drawing that takes longer than this, or grows past this size, is not
// coming to an end worth waiting for.
constexpr uint32_t kDotTimeoutMs = 120000;
constexpr size_t kMaxSvgBytes = size_t{256} << 20;

String TextReport(TFormat format, const std::vector<TCatalogTable>& tables) {
  switch (format) {
  case TFormat::Markdown:
    return StructureExport::Markdown(tables);
  case TFormat::Csv:
    return StructureExport::Csv(tables);
  case TFormat::Json:
    return StructureExport::Json(tables);
  case TFormat::Html:
    return StructureExport::Html(tables);
  case TFormat::Dot:
    return StructureExport::Dot(tables);
  case TFormat::Svg:
    return RunFilterProgram("dot", {"-Tsvg"}, StructureExport::Dot(tables), kDotTimeoutMs, kMaxSvgBytes);
  case TFormat::Pdf:
    break;
  }
  return {};
}

void WriteStandardOutput(std::string_view text);

int Report(const TOptions& o) {
  // Outside paths keep their meaning after the run moves into its temporary folder; standard output
  // is written as a device, in place.
  bool toStdout = o.Output == "-";
  String output = o.Output.empty() ? String()
                  : toStdout       ? String("/dev/stdout")
                                   : std::filesystem::absolute(o.Output).string();
  if (!output.empty() && !toStdout) CheckFileWritable(output, WhatIsWritten(o.Format));
  if (const char* aliases = std::getenv("LUMO_DB_ALIASES"); aliases && *aliases)
    setenv("LUMO_DB_ALIASES", std::filesystem::absolute(aliases).string().c_str(), 1);
  String database = DatabaseOf(o.Alias);
  std::vector<String> tables = ListOrder(o.Tables.empty() ? TableNames(database) : o.Tables);
  // The text formats come from the catalog itself: no structure table, no fonts, no windows.
  if (o.Format != TFormat::Pdf) {
    String text = TextReport(o.Format, Session->DescribeTables(database, tables));
    if (toStdout)
      WriteStandardOutput(text);
    else
      WriteFileAtomically(output, text, WhatIsWritten(o.Format));
    return 0;
  }
  TScratchFolder scratch;
  TComponent owner(nullptr);
  TTable* structure = StructureTable::NewStructureTable(&owner);
  StructureTable::TOnDisk disk(structure);
  disk.Create();
  StructureTable::Collect(structure, database, tables, &owner);
  {
    std::unique_ptr<TfrmTableStructureReport> report(new TfrmTableStructureReport(&owner));
    if (o.Preview)
      report->qrTableStructure->Preview();
    else
      report->qrTableStructure->ExportToPdf(output);
  }
  disk.Delete();
  return 0;
}

[[noreturn]] void OutputFailed(int error) {
  throw EInOutError(String("cannot write the output: ") + std::strerror(error));
}

// One line of output, its fields escaped; a failed write ends the run with the system's reason.
void PutLine(std::initializer_list<std::string_view> fields) {
  String line;
  for (std::string_view f : fields) {
    if (!line.empty()) line += '\t';
    AppendEscaped(line, f);
  }
  line += '\n';
  if (std::fwrite(line.data(), 1, line.size(), stdout) != line.size()) OutputFailed(errno);
}

// The output's last bytes reach their file, and its close succeeds, or the run has failed.
bool gOutputClosed = false;

void CloseOutput() {
  if (std::fflush(stdout) != 0) OutputFailed(errno);
  gOutputClosed = true;
  if (std::fclose(stdout) != 0) OutputFailed(errno);
}

void WriteStandardOutput(std::string_view text) {
  if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size()) OutputFailed(errno);
  CloseOutput();
}

int Run(const TOptions& o) {
  switch (o.Mode) {
  case TMode::ListAliases: {
    TStringList names;
    Session->GetDatabaseNames(&names);
    for (const String& name : names.ToVector())
      PutLine({name, Session->GetAliasDriverName(name)});
    CloseOutput();
    return 0;
  }
  case TMode::ListTables:
    for (const String& name : TableNames(o.Alias))
      PutLine({name});
    CloseOutput();
    return 0;
  case TMode::Report:
    return Report(o);
  case TMode::None:
    break;
  }
  return 2;
}

// Writing a PDF needs no display: without one the toolkit draws off screen. The preview needs one.
bool HasDisplay() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
    if (const char* v = std::getenv(name); v && *v) return true;
  return false;
}

// A standard stream that is closed gets /dev/null in its place, so that no file the run opens takes its
// number and receives what was meant for the stream; stdout's is opened for reading only, so a
// listing written to it still fails as it must.
void FillClosedStandardStreams() {
  for (int fd : {0, 1, 2}) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    int opened = open("/dev/null", fd == 1 ? O_RDONLY : O_RDWR);
    if (opened >= 0 && opened != fd) close(opened);
  }
}

// A report of thousands of tables allocates and frees in waves (a page's texts, the PDF growing):
// freed memory is kept for the next wave instead of being handed back to the system and faulted in
// again, which costs a large report a sixth of its time.
void KeepFreedMemory() {
  mallopt(M_TOP_PAD, 64 << 20);
  mallopt(M_TRIM_THRESHOLD, 128 << 20);
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
}

} // namespace

int main(int argc, char** argv) {
  // A write past the file-size limit fails with its error and is reported, instead of ending the program.
  std::signal(SIGXFSZ, SIG_IGN);
  KeepFreedMemory();
  FillClosedStandardStreams();
  TOptions options;
  try {
    options = Parse(argc, argv);
  } catch (const THelp&) {
    std::fputs(kUsage, stdout);
    std::fputs(kHelp, stdout);
    return 0;
  } catch (const TUsageError& e) {
    std::fprintf(stderr, "schemarep-report: %s\n%s", e.Message.c_str(), kUsage);
    return 2;
  }
  if (!HasDisplay()) {
    if (options.Preview) {
      std::fputs("schemarep-report: --preview needs a display (DISPLAY or WAYLAND_DISPLAY)\n", stderr);
      return 1;
    }
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
  }
  try {
    int status = Run(options);
    if (!gOutputClosed) std::fflush(stdout);
    return status;
  } catch (const std::exception& e) {
    if (!gOutputClosed) std::fflush(stdout);
    std::fprintf(stderr, "schemarep-report: %s\n", OneLine(e.what()).c_str());
    return 1;
  }
}
