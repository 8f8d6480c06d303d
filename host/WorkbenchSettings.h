// The workbench's settings: a plain INI file in the user's configuration folder that lists the
// packages and experts to load at start-up.
//
//   [Packages]
//   Package1=/opt/lumo/lib/libLumoVol1.so.1
//   [Experts]
//   Expert1=/opt/lumo/lib/libSchemarep.so
//   [Designer]
//   GridSize=8          ; pixels between the design form's grid dots (0: no grid)
//
// The file may hold more: other programs' sections, comments, blank lines. Saving rewrites only the
// entries of a list that changed and keeps every other line as it was, byte for byte.
#pragma once

#include <vcl/SysUtils.h>

#include <vector>

VCL_DECLARE_EXCEPTION(ESettingsError, Exception)

struct TWorkbenchSettings {
  std::vector<String> Packages;
  std::vector<String> Experts;
  // The designer's grid, read from [Designer] GridSize (never written: the file's own line stays).
  static constexpr int MaxGridSize = 64;
  int GridSize = 8;

  // The most a settings file may hold: a list of libraries, not a data file.
  static constexpr int64_t MaxFileBytes = int64_t{1} << 20;
  // A bad value of an entry the workbench reads (GridSize): "FILE:LINE: ..." for each, the entry kept
  // at its default. The rest of the file holds.
  std::vector<String> Warnings;

  // Reads the file; a missing file gives empty settings. Raises ESettingsError naming the file for one
  // that exists and cannot be read whole (no permission, a folder, not a regular file, longer than
  // MaxFileBytes), and naming the file and line of a line that is neither a section, a key=value pair,
  // a comment nor blank. Opening never waits (a named pipe is refused, not read).
  static TWorkbenchSettings Load(const String& path);
  static TWorkbenchSettings Parse(std::string_view text, const String& where);
  // The file's text: the text it was read from with the changed lists' entries written anew.
  String ToText() const;
  // Writes the file (see WriteFileAtomically), creating its folder; raises EInOutError when it cannot.
  // What was written is what the next save compares with.
  void Save(const String& path);

private:
  // What was read, for ToText to keep: a byte order mark, the lines (with their line ends) and the
  // lists as they stood.
  String FByteOrderMark;
  std::vector<String> FLines;
  std::vector<String> FReadPackages, FReadExperts;
};

// $XDG_CONFIG_HOME/lumo/workbench.ini, else ~/.config/lumo/workbench.ini.
String DefaultSettingsPath();
