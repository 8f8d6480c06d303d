// The registries that hold classes of other modules, for the run time to empty when a module goes.
#pragma once

#include <vcl/Resources.h>

// Drops the palette entries whose class lives in `module`.
void RemovePaletteEntriesOf(HMODULE module);
// Drops the registered classes that live in `module`.
void RemoveRegisteredClassesOf(HMODULE module);
