// The product unit of LumoControls: the package's name and version, nothing else.
#pragma once

namespace Lumo {
constexpr const char* PackageDescription = "TESSALY LumoControls Volume 1";
constexpr const char* PaletteName = "Tessaly";
} // namespace Lumo
