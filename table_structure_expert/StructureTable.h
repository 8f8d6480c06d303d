// The structure table "tablstruct.DB": one row per field of each selected table, with the field's
// name, type name, size and key flag. Filled from the engine's tables, read by the structure report,
// deleted afterwards.
#pragma once

#include <vcl/DBTables.h>

#include <functional>
#include <vector>

namespace StructureTable {

// The type name written for a field type; "Unknown" for a value outside the known types.
String FieldTypeName(int fieldType);

// Characters a stored table or field name may have. Names are stored whole: a PostgreSQL name part
// reaches 63 bytes, a listed name may join a schema and a table with both parts quoted, and SQLite
// sets no limit of its own. A longer name is refused rather than cut, since a cut name can read as
// another table's or field's. Sizes are stored with all their digits in the string field's default
// size.
constexpr int NameSize = 1024;

// A table component set up as the structure table, with its five field objects, for programs that
// have no window holding one.
TTable* NewStructureTable(TComponent* owner);

// Closes the structure table, creates it afresh in the working directory (overwriting one there),
// gives it its primary index and opens it.
void Create(TTable* structure);

// Appends one row per field of each of `tables` of the database `alias`, in the order given, to the
// open structure table; the engine's error (a table that cannot be opened) or a name longer than
// NameSize ends it there. The table it reads through is owned by `owner` while it runs and freed at the end,
// also on an error. `onTable`, where given, hears after each table how many of them are collected.
using TProgress = std::function<void(int collected, int total)>;
void Collect(TTable* structure, const String& alias, const std::vector<String>& tables, TComponent* owner,
             const TProgress& onTable = {});

// Create, then Collect. `structure` stays open.
void Fill(TTable* structure, const String& alias, const std::vector<String>& tables, TComponent* owner);

// The structure table on disk for one run: Create makes it, and Delete (or the destructor, whatever
// happened in between) closes it and deletes the files the engine made for it: the table file and the
// companions the engine keeps beside it while writing. Nothing else goes: a file of the table's name
// that could not be replaced (a link, a folder) stays, and so does any other "tablstruct.*" file.
class TOnDisk {
public:
  explicit TOnDisk(TTable* structure) : FTable(structure) {}
  ~TOnDisk();
  TOnDisk(const TOnDisk&) = delete;
  TOnDisk& operator=(const TOnDisk&) = delete;

  void Create();
  // Raises the engine's error when a file cannot be deleted.
  void Delete();

private:
  TTable* FTable;
  bool FCreated = false;
};

} // namespace StructureTable
