// The workbench's command line: the desktop program's start-up options and the modes for scripts
// and tests (--list, --palette-png, --print-menu) that print or write and exit.
#pragma once

#include <vcl/SysUtils.h>

#include <ostream>
#include <vector>

VCL_DECLARE_EXCEPTION(EUsageError, Exception)

enum class TWorkbenchMode { Desktop, List, PalettePng, PrintMenu };

struct TWorkbenchOptions {
  TWorkbenchMode Mode = TWorkbenchMode::Desktop;
  String Package;               // --list, --palette-png
  String Directory;             // --palette-png
  std::vector<String> Packages; // --package (repeatable)
  std::vector<String> Experts;  // --expert (repeatable)
  String Settings;              // --settings: another settings file than the user's
  String Open;                  // --open: a form file to open at start
  std::vector<String> Place;    // --place: classes to place on the new form at start (for screenshots)
  std::vector<String> Set;      // --set Component.Property=value: written through the inspector after placing
  String Screenshot;            // --screenshot: grab the main window into this PNG once shown, then exit
  bool QuitWhenShown = false;   // --quit-when-shown: exit as soon as the main window is up
  bool ProjectManager = true;   // --no-project-manager: a menu without the Project Manager command
  std::vector<String> Choose;   // --choose ITEM: menu items chosen by name once the window shows
  bool Help = false;            // --help: print the usage and exit
};

// Raises EUsageError naming the option that is wrong.
TWorkbenchOptions ParseCommandLine(const std::vector<String>& args);
String UsageText();
// Runs --list, --palette-png or --print-menu, printing to `out`; raises on any failure.
void RunScriptMode(const TWorkbenchOptions& options, std::ostream& out);
