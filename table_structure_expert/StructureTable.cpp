#include "StructureTable.h"

#include <array>
#include <memory>
#include <utility>

namespace StructureTable {

namespace {
// Type names by field type, in the field types' order.
constexpr std::array<const char*, 22> kTypeNames{
    "Unknown", "String",  "SmallInt", "Integer",  "Word", "Boolean", "Float",         "Currency",
    "BCD",     "Date",    "Time",     "DateTime", "Byte", "VarByte", "AutoIncrement", "BLOB",
    "Memo",    "Graphic", "Fmt Memo", "OLE",      "OLE",  "Binary"};

template <class F> F* AddField(TTable* table, const char* name, int size) {
  auto* field = new F(table->Owner());
  field->SetName(table->Name() + name);
  field->SetFieldName(name);
  if (size) field->SetSize(size);
  field->SetDataSet(table);
  return field;
}
void IndexAndOpen(TTable* structure) {
  structure->AddIndex("prmryKey", "TABLENAME;FIELDNAME", {ixPrimary});
  // A scratch table of the report, filled at once and read back by it: its rows go in batches.
  structure->SetBatchedAppends(true);
  structure->Open();
}
} // namespace

String FieldTypeName(int fieldType) {
  if (fieldType < 0 || fieldType >= static_cast<int>(kTypeNames.size())) return "Unknown";
  return kTypeNames[fieldType];
}

TTable* NewStructureTable(TComponent* owner) {
  auto* table = new TTable(owner);
  table->SetName("tblTableStructure");
  table->SetTableName("tablstruct.DB");
  table->SetTableType(ttParadox);
  table->SetIndexFieldNames("TABLENAME;FIELDNAME");
  AddField<TStringField>(table, "TABLENAME", NameSize);
  AddField<TStringField>(table, "FIELDNAME", NameSize);
  AddField<TStringField>(table, "FIELDTYPE", 0);
  AddField<TStringField>(table, "FIELDSIZE", 0);
  AddField<TBooleanField>(table, "FIELDKEY", 0);
  return table;
}

void Create(TTable* structure) {
  structure->Close();
  structure->CreateTable();
  IndexAndOpen(structure);
}

namespace {

// A name goes into the structure table whole or not at all.
void StoreName(TField* field, const String& name, const String& what) {
  field->SetAsString(name);
  if (field->AsString().size() == name.size()) return;
  DatabaseError("The " + what + " \"" + CutUtf8(name, 60) + "...\" is longer than the " + IntToStr(NameSize) +
                " characters a name in the structure report may have");
}

} // namespace

void Collect(TTable* structure, const String& alias, const std::vector<String>& tables, TComponent* owner,
             const TProgress& onTable) {
  std::unique_ptr<TTable> source(new TTable(owner));
  TField* tableName = structure->FieldByName("TABLENAME");
  TField* fieldName = structure->FieldByName("FIELDNAME");
  TField* fieldSize = structure->FieldByName("FIELDSIZE");
  TField* fieldKey = structure->FieldByName("FIELDKEY");
  TField* fieldType = structure->FieldByName("FIELDTYPE");
  for (const String& name : tables) {
    source->Close();
    source->SetDatabaseName(alias);
    source->SetTableName(name);
    source->Open();
    for (int j = 0; j < source->FieldCount(); ++j) {
      TField* field = source->Fields(j);
      structure->Append();
      StoreName(tableName, name, "table name");
      StoreName(fieldName, field->FieldName(), "field name in table \"" + name + "\"");
      fieldSize->SetAsString(std::to_string(field->Size()));
      fieldKey->SetAsBoolean(field->FieldNo() > 0 && field->IsIndexField());
      fieldType->SetAsString(FieldTypeName(field->DataType()));
      structure->Post();
    }
    if (onTable) onTable(static_cast<int>(&name - tables.data()) + 1, static_cast<int>(tables.size()));
  }
  // The report reads the file through a table of its own.
  structure->FlushBuffers();
}

void Fill(TTable* structure, const String& alias, const std::vector<String>& tables, TComponent* owner) {
  Create(structure);
  Collect(structure, alias, tables, owner);
}

TOnDisk::~TOnDisk() {
  try {
    Delete();
  } catch (...) {
    // Already on an error's way out, or the caller chose not to hear of it: the first error counts.
  }
}

// The file is ours from the moment the engine has written it, even if giving it its index fails.
void TOnDisk::Create() {
  FTable->Close();
  FTable->CreateTable();
  FCreated = true;
  IndexAndOpen(FTable);
}

void TOnDisk::Delete() {
  FTable->Close(); // drops a record the engine refused to post
  if (!std::exchange(FCreated, false)) return;
  if (FTable->Exists()) FTable->DeleteTable();
}

} // namespace StructureTable
