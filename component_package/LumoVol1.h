// LumoVol1: the package's main unit. It holds the package together: the unit table its loader runs,
// the three entry points a host calls, and the library's load and unload.
#pragma once

#include "Lumo.h"

#include <vcl/Packages.h>

extern "C" {
// Runs the initialization of every unit in the table (vcl's units the package uses, then its own).
LUMO_API void Initialize();
// Runs their finalization, last unit first.
LUMO_API void Finalize();
// The unit table: one pair of routines per unit, in dependency order.
LUMO_API const TPackageInfoTable* GetPackageInfoTable();
}

namespace LumoVol1 {
// The package's module, as its resources are found by.
LUMO_API HINSTANCE HInstance();
} // namespace LumoVol1
