// Packages: shared libraries of components that a host loads, initializes, registers on its palette,
// and unloads again.
//
// A package library exports, with C linkage, `Initialize`, `Finalize` and `GetPackageInfoTable`; each of
// its units with components exports `UnitName::Register()`. Its resources (see Resources.h) hold
// PACKAGEINFO (what it requires and contains), DESCRIPTION and its version.
//
// A host:
//   HMODULE m = LoadPackage("/opt/lumo/lib/libLumoVol1.so.1");   // loads and initializes
//   RegisterPackage(m);                                          // its classes reach the palette
//   for (const TPaletteItem& item : PaletteItems()) ...           // page, class, module
//   UnloadPackage(m);                                            // its classes leave the palette
#pragma once

#include <vcl/Export.h>

#include <vcl/Classes.h>
#include <vcl/Resources.h>

#include <array>
#include <cstdint>
#include <map>
#include <vector>

VCL_INTERFACE_BEGIN

VCL_DECLARE_EXCEPTION(EPackageError, Exception)

// ---------------------------------------------------------------------------------------------------------
// Unit tables

using TUnitProc = void (*)();
// A unit's initialization and finalization (either may be nullptr: the unit has none).
struct TPackageUnitEntry {
  TUnitProc Init = nullptr;
  TUnitProc FInit = nullptr;
};
struct TPackageInfoTable {
  int UnitCount = 0;
  const TPackageUnitEntry* UnitInfo = nullptr;
};

// Runs, in table order, the initialization of each unit no loaded package uses yet; a unit another
// package initialized already just gains a user. When an initialization raises, the units this call
// initialized are finalized again, last first, and the exception goes on.
void InitializePackage(const TPackageInfoTable& table);
// Takes the package's use of each unit back, in reverse table order; a unit is finalized when its
// last user goes.
void FinalizePackage(const TPackageInfoTable& table);
// How many initialized packages use the unit (0: not initialized).
int UnitUseCount(const TPackageUnitEntry& unit);

// The units of vcl itself, for the tables of packages that use them. Their state is built on first
// use, so their routines only mark that a package uses them.
namespace VclUnits {
extern const TPackageUnitEntry SysUtils, Windows, TypInfo, Classes, Resources, Graphics, Controls, Forms,
    StdCtrls, ExtCtrls, Buttons, ComCtrls, Dialogs, WinDrives, WinFonts;
} // namespace VclUnits

// ---------------------------------------------------------------------------------------------------------
// Package information (the PACKAGEINFO resource, text lines "Key: value"):
//   Kind: DesignAndRunTime | DesignOnly | RunOnly
//   Requires: vcl                 (one line per required package)
//   Contains: LumoGauge           (one line per unit, in order; "main" or "startup" may follow the name)

enum class TPackageKind { DesignAndRunTime, DesignOnly, RunOnly };
struct TPackageUnit {
  String Name;
  bool Main = false;    // the package's own main unit
  bool Startup = false; // the platform's start-up unit, carried by every module
};
struct TPackageInfo {
  TPackageKind Kind = TPackageKind::DesignAndRunTime;
  std::vector<String> Requires;
  std::vector<TPackageUnit> Contains;
};
// Reads PACKAGEINFO from text; raises EPackageError naming `where` and the line that is wrong.
TPackageInfo ParsePackageInfo(std::string_view text, const String& where);
// The package information of a module (or a package file opened with LoadLibraryAsDatafile); raises
// EPackageError when the module is no package.
TPackageInfo GetPackageInfo(HMODULE module);
// The DESCRIPTION resource (UTF-16 text) as UTF-8, from the module's resource library when it has one;
// empty when there is none.
String GetPackageDescription(HMODULE module);

// The version resource (#1 of type RT_VERSION, text lines "Key: value"; FileVersion and ProductVersion
// are four numbers a.b.c.d, the others free text).
struct TVersionInfo {
  int Language = LANG_NEUTRAL;
  std::array<uint16_t, 4> FileVersion{};
  std::array<uint16_t, 4> ProductVersion{};
  std::map<String, String> Strings; // FileDescription, InternalName, ...
};
TVersionInfo GetVersionInfo(HMODULE module);

// ---------------------------------------------------------------------------------------------------------
// Loading

// Why the library at `path` cannot be loaded into this process without harm, empty when it can: a file
// that is a folder or not a regular file (a named pipe would hold the loader), one built for another
// machine, or one whose constructors end the process, raise or do not end (found by loading it in a
// child process first, waiting at most a minute for that child, while the program's windows keep
// painting). A bare name (no folder) is the loader's to find on its path and is tried the same way.
String LibraryLoadFailure(const String& path);

// Loads a package library, checks that it is a package and that none of its units is contained in a
// package loaded already, and runs its Initialize. Raises EPackageError naming the file and what is
// wrong; nothing of it stays loaded then.
HMODULE LoadPackage(const String& path);
// Runs the package's Finalize, takes its classes off the palette and out of the class registry and
// unloads it. Only for modules LoadPackage returned.
void UnloadPackage(HMODULE module);
// Calls `Register` of every unit the package contains that has one, as a host installing it does.
void RegisterPackage(HMODULE module);
// The file a module was loaded from.
String GetModuleFileName(HMODULE module);

// ---------------------------------------------------------------------------------------------------------
// The palette as a host reads it

struct TPaletteItem {
  String Page;
  const TMetaClass* Class = nullptr;
  HMODULE Module = nullptr; // the module the class lives in
};
// Every registered component, in registration order.
std::vector<TPaletteItem> PaletteItems();
// The pages, in the order they were first used.
std::vector<String> PalettePages();
// The classes of one page, in registration order.
std::vector<const TMetaClass*> PaletteClasses(std::string_view page);
// Takes every class that lives in `module` off the palette and out of the class registry.
void UnregisterModuleClasses(HMODULE module);

VCL_INTERFACE_END
