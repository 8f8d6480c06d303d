// The registries that hold classes of other modules, for the run time to empty when a module goes.
#pragma once

#include <vcl/Resources.h>

// Drops the palette entries whose class lives in `module`.
void RemovePaletteEntriesOf(HMODULE module);
// Drops the registered classes that live in `module`.
void RemoveRegisteredClassesOf(HMODULE module);
// The class registry as it stands, and putting it back as it stood: a library whose constructors ran
// (and registered its classes over others of the same name) and that is then refused leaves the
// registry as it found it.
std::vector<const TMetaClass*> SaveRegisteredClasses();
void RestoreRegisteredClasses(const std::vector<const TMetaClass*>& classes);
