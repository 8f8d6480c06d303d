#include "LumoVol1.h"

#include <cstddef>

// The resource table vclrc compiled from LumoVol1.rc (palette bitmaps, description, version,
// package information).
extern const unsigned char LumoVol1Resources[];
extern const std::size_t LumoVol1ResourcesSize;

namespace {

// The package's own units have no initialization of their own; each still has its pair of routines, so
// that the loader counts its users like any unit's. The bodies differ so that no two share an address.
#define LUMO_UNIT(Name)                                                                                      \
  int Name##Users = 0;                                                                                       \
  void Name##Init() {                                                                                        \
    ++Name##Users;                                                                                           \
  }                                                                                                          \
  void Name##FInit() {                                                                                       \
    --Name##Users;                                                                                           \
  }                                                                                                          \
  const TPackageUnitEntry Name##Unit{&Name##Init, &Name##FInit};
LUMO_UNIT(SysInit)
LUMO_UNIT(Lumo)
LUMO_UNIT(LumoDriveQuery)
LUMO_UNIT(LumoMarquee)
LUMO_UNIT(LumoLabelList)
LUMO_UNIT(LumoGauge)
LUMO_UNIT(LumoFontListBox)
LUMO_UNIT(LumoFind)
LUMO_UNIT(LumoStatus)
LUMO_UNIT(LumoVol1)
#undef LUMO_UNIT

// Every unit before the units that use it: the start-up unit, vcl's units, then the package's.
const TPackageUnitEntry UnitTable[] = {
    SysInitUnit,        VclUnits::SysUtils,  VclUnits::Windows,   VclUnits::TypInfo,
    VclUnits::Classes,  VclUnits::Resources, VclUnits::Graphics,  VclUnits::Controls,
    VclUnits::Forms,    VclUnits::StdCtrls,  VclUnits::ExtCtrls,  VclUnits::Buttons,
    VclUnits::ComCtrls, VclUnits::Dialogs,   VclUnits::WinDrives, VclUnits::WinFonts,
    LumoUnit,           LumoDriveQueryUnit,  LumoMarqueeUnit,     LumoLabelListUnit,
    LumoGaugeUnit,      LumoFontListBoxUnit, LumoFindUnit,        LumoStatusUnit,
    LumoVol1Unit};
const TPackageInfoTable PackageInfoTable{static_cast<int>(std::size(UnitTable)), UnitTable};

// The library's load and unload. A static object rather than an ELF constructor: its end runs among
// the other static destructors, while the run time's tables still exist.
class TLibraryEntry {
public:
  TLibraryEntry() {
    Module.Instance = FindHInstance(this);
    Module.Resources = {reinterpret_cast<const char*>(LumoVol1Resources), LumoVol1ResourcesSize};
    // A resource library for the user's language, when there is one beside the library, serves the
    // resources; else the library's own do.
    ResourceLibrary = LoadResourceModule(GetModuleFileName(Module.Instance));
    Module.ResInstance = ResourceLibrary ? ResourceLibrary : Module.Instance;
    RegisterModule(&Module);
  }
  ~TLibraryEntry() {
    UnregisterModule(&Module);
    if (ResourceLibrary) FreeLibrary(ResourceLibrary);
  }
  TLibModule Module;
  HMODULE ResourceLibrary = nullptr;
};
TLibraryEntry LibraryEntry;

} // namespace

extern "C" {
void Initialize() {
  InitializePackage(PackageInfoTable);
}
void Finalize() {
  FinalizePackage(PackageInfoTable);
}
const TPackageInfoTable* GetPackageInfoTable() {
  return &PackageInfoTable;
}
}

HINSTANCE LumoVol1::HInstance() {
  return LibraryEntry.Module.Instance;
}
