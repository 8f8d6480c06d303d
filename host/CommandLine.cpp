/*
 * Turns the workbench's argument list into options by matching each word against a table of specs,
 * each giving how many following words it takes and a function that stores them. SetMode lets only
 * one script mode through, and RunScriptMode then runs it, loading a package or building a
 * workbench and printing to the given stream.
 */
#include "CommandLine.h"

#include "PackageHost.h"
#include "Workbench.h"

#include <filesystem>

namespace {

// One option: Arguments is how many words after it are taken, and Apply gets a pointer to the
// first of those words and reads exactly that many.
struct TOptionSpec {
  const char* Name;
  int Arguments;
  void (*Apply)(TWorkbenchOptions& o, const String* a);
};

// Any mode option after another one raises, even the same one again: with --list x --print-menu,
// the second option finds List already set and throws.
void SetMode(TWorkbenchOptions& o, TWorkbenchMode mode, const char* option) {
  if (o.Mode != TWorkbenchMode::Desktop) throw EUsageError(String(option) + ": only one mode at a time");
  o.Mode = mode;
}

// Each argument is searched for linearly, and captureless lambdas convert to the Apply pointer.
// Arguments are taken as they stand, so --open --help sets Open to "--help".
const TOptionSpec Options[] = {
    {"--list", 1,
     [](TWorkbenchOptions& o, const String* a) {
       SetMode(o, TWorkbenchMode::List, "--list");
       o.Package = a[0];
     }},
    {"--palette-png", 2,
     [](TWorkbenchOptions& o, const String* a) {
       SetMode(o, TWorkbenchMode::PalettePng, "--palette-png");
       o.Package = a[0];
       o.Directory = a[1];
     }},
    {"--print-menu", 0,
     [](TWorkbenchOptions& o, const String*) { SetMode(o, TWorkbenchMode::PrintMenu, "--print-menu"); }},
    {"--package", 1, [](TWorkbenchOptions& o, const String* a) { o.Packages.push_back(a[0]); }},
    {"--expert", 1, [](TWorkbenchOptions& o, const String* a) { o.Experts.push_back(a[0]); }},
    {"--settings", 1, [](TWorkbenchOptions& o, const String* a) { o.Settings = a[0]; }},
    {"--open", 1, [](TWorkbenchOptions& o, const String* a) { o.Open = a[0]; }},
    {"--place", 1, [](TWorkbenchOptions& o, const String* a) { o.Place.push_back(a[0]); }},
    {"--set", 1, [](TWorkbenchOptions& o, const String* a) { o.Set.push_back(a[0]); }},
    {"--screenshot", 1, [](TWorkbenchOptions& o, const String* a) { o.Screenshot = a[0]; }},
    {"--quit-when-shown", 0, [](TWorkbenchOptions& o, const String*) { o.QuitWhenShown = true; }},
    {"--no-project-manager", 0, [](TWorkbenchOptions& o, const String*) { o.ProjectManager = false; }},
    {"--choose", 1, [](TWorkbenchOptions& o, const String* a) { o.Choose.push_back(a[0]); }},
    {"--help", 0, [](TWorkbenchOptions& o, const String*) { o.Help = true; }},
    {"-h", 0, [](TWorkbenchOptions& o, const String*) { o.Help = true; }},
};

void WritePng(const TBitmap& bitmap, const String& path) {
  TPngImage png;
  png.Assign(&bitmap);
  png.SaveToFile(path);
}

void WritePalettePngs(const TWorkbenchOptions& options, std::ostream& out) {
  TPackageHost host;
  HMODULE module = host.LoadPackage(LibraryFilePath(options.Package, false)).Module;
  std::error_code ec;
  // A failure here goes into ec rather than being thrown, and the existence check below turns any
  // failure into one error naming the folder.
  std::filesystem::create_directories(options.Directory, ec);
  if (!DirectoryExists(options.Directory))
    throw EInOutError("Cannot create the folder \"" + options.Directory + "\"");
  String dir = IncludeTrailingPathDelimiter(options.Directory);
  // One file is written per palette item, named after its class, and each path is printed as
  // written; the whole row follows as palette.png.
  for (const TPaletteItem& item : ModulePaletteItems(module)) {
    String path = dir + item.Class->ClassName() + ".png";
    WritePng(*PaletteImage(item), path);
    out << path << "\n";
  }
  WritePng(*PaletteRow(module), dir + "palette.png");
  out << dir << "palette.png\n";
}

} // namespace

TWorkbenchOptions ParseCommandLine(const std::vector<String>& args) {
  TWorkbenchOptions o;
  for (size_t i = 0; i < args.size(); ++i) {
    const TOptionSpec* found = nullptr;
    for (const TOptionSpec& s : Options)
      if (args[i] == s.Name) found = &s;
    // Every word must be an option; there are no positional arguments.
    if (!found) throw EUsageError("unknown option \"" + args[i] + "\"");
    // Raises when fewer words follow than the option takes: for {"--palette-png", "pkg"}, i is 0
    // and 0+2 >= 2, so the message says "needs 2 arguments".
    if (i + static_cast<size_t>(found->Arguments) >= args.size() && found->Arguments > 0)
      throw EUsageError(String(found->Name) + " needs " + std::to_string(found->Arguments) + " argument" +
                        (found->Arguments > 1 ? "s" : ""));
    // For options that take nothing, this pointer can be one past the end of args, and Apply never
    // reads through it.
    found->Apply(o, args.data() + i + 1);
    // Skips the words just consumed; the loop's own increment then steps past the option.
    i += found->Arguments;
  }
  return o;
}

String UsageText() {
  return "usage: workbench [--settings FILE] [--package PATH]... [--expert PATH]... [--open FORM]\n"
         "                 [--place CLASS]... [--set COMPONENT.PROPERTY=VALUE]... [--screenshot PNG] "
         "[--quit-when-shown] [--no-project-manager]\n"
         "                 [--choose MENUITEM]...\n"
         "       workbench --list PACKAGE\n"
         "       workbench --palette-png PACKAGE DIR\n"
         "       workbench --print-menu [--expert PATH]... [--no-project-manager]\n"
         "       workbench --help\n"
         "A PATH is a file, relative to the current folder; the settings file may also name a library\n"
         "without a folder, which is searched for on the loader's path.\n";
}

void RunScriptMode(const TWorkbenchOptions& options, std::ostream& out) {
  switch (options.Mode) {
  case TWorkbenchMode::List: {
    TPackageHost host;
    out << DescribePackage(host.LoadPackage(LibraryFilePath(options.Package, false)).Module);
    break;
  }
  case TWorkbenchMode::PalettePng:
    WritePalettePngs(options, out);
    break;
  case TWorkbenchMode::PrintMenu: {
    TWorkbench workbench(options.Settings.empty() ? DefaultSettingsPath() : options.Settings,
                         options.ProjectManager);
    std::vector<String> failures = workbench.LoadStartup(options.Packages, options.Experts);
    // Only the first start-up failure is raised, and nothing is printed then.
    if (!failures.empty()) throw Exception(failures.front());
    out << workbench.Menu().PrintTree();
    break;
  }
  case TWorkbenchMode::Desktop:
    break;
  }
}
