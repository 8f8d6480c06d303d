// A small package for the loader's tests, built as PkgA, PkgB and PkgClash (PACKAGE_NAME): its own unit,
// the shared unit and vcl's Classes unit, and its identity from its own resource script.
#include "SharedUnits.h"

#include <cstddef>

extern const unsigned char PackageResources[];
extern const std::size_t PackageResourcesSize;

#define STR2(x) #x
#define STR(x) STR2(x)

namespace {
void OwnInit() {
  UnitLog() += STR(PACKAGE_NAME) "+ ";
}
void OwnFInit() {
  UnitLog() += STR(PACKAGE_NAME) "- ";
}

const TPackageUnitEntry Units[] = {VclUnits::Classes, SharedUnitEntry, {&OwnInit, &OwnFInit}};
const TPackageInfoTable Table{3, Units};

struct TLibraryEntry {
  TLibraryEntry() {
    Module.Instance = FindHInstance(this);
    Module.Resources = {reinterpret_cast<const char*>(PackageResources), PackageResourcesSize};
    RegisterModule(&Module);
  }
  ~TLibraryEntry() { UnregisterModule(&Module); }
  TLibModule Module;
} LibraryEntry;
} // namespace

extern "C" {
__attribute__((visibility("default"))) void Initialize() {
  InitializePackage(Table);
}
__attribute__((visibility("default"))) void Finalize() {
  FinalizePackage(Table);
}
__attribute__((visibility("default"))) const TPackageInfoTable* GetPackageInfoTable() {
  return &Table;
}
}
