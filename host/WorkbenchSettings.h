// The workbench's settings: a plain INI file in the user's configuration folder that lists the
// packages and experts to load at start-up.
//
//   [Packages]
//   Package1=/opt/lumo/lib/libLumoVol1.so.1
//   [Experts]
//   Expert1=/opt/lumo/lib/libSchemarep.so
#pragma once

#include <vcl/SysUtils.h>

#include <vector>

VCL_DECLARE_EXCEPTION(ESettingsError, Exception)

struct TWorkbenchSettings {
  std::vector<String> Packages;
  std::vector<String> Experts;

  // Reads the file; a missing file gives empty settings. Raises ESettingsError naming the file and
  // line of a line that is neither a section, a key=value pair, a comment nor blank.
  static TWorkbenchSettings Load(const String& path);
  static TWorkbenchSettings Parse(std::string_view text, const String& where);
  String ToText() const;
  // Writes the file, creating its folder; raises EInOutError when it cannot.
  void Save(const String& path) const;
};

// $XDG_CONFIG_HOME/lumo/workbench.ini, else ~/.config/lumo/workbench.ini.
String DefaultSettingsPath();
