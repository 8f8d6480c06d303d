// The structure table "tablstruct.DB": one row per field of each selected table, with the field's
// name, type name, size and key flag. Filled from the engine's tables, read by the structure report,
// deleted afterwards.
#pragma once

#include <vcl/DBTables.h>

#include <vector>

namespace StructureTable {

// The type name written for a field type; "Unknown" for a value outside the known types.
String FieldTypeName(int fieldType);

// A table component set up as the structure table, with its five field objects, for programs that
// have no window holding one.
TTable* NewStructureTable(TComponent* owner);

// Creates the structure table afresh in the working directory (overwriting one there), gives it its
// primary index, opens it and appends one row per field of each of `tables` of the database
// `alias`, in the order given; the engine's error (a table that cannot be opened, a duplicate key)
// ends it there. `structure` stays open.
void Fill(TTable* structure, const String& alias, const std::vector<String>& tables, TComponent* owner);

// Deletes every file of the working directory whose name matches "tablstruct.*".
void DeleteFiles();

} // namespace StructureTable
