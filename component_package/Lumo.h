// The product unit of LumoControls: the package's name, and what its library exports.
#pragma once

namespace Lumo {
constexpr const char* PackageDescription = "TESSALY LumoControls Volume 1";
constexpr const char* PaletteName = "Tessaly";
} // namespace Lumo

// The library is built with hidden symbols; a unit's header brackets its interface with these, so that
// programs reach the classes, their methods, type information and vtables, and the Register
// procedures, and nothing of the units' insides leaks.
#define LUMO_INTERFACE_BEGIN _Pragma("GCC visibility push(default)")
#define LUMO_INTERFACE_END _Pragma("GCC visibility pop")
#define LUMO_API __attribute__((visibility("default")))
