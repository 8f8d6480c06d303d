#include "StructureTable.h"

#include <array>
#include <map>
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
  AddField<TStringField>(table, "TABLENAME", 25);
  AddField<TStringField>(table, "FIELDNAME", 50);
  AddField<TStringField>(table, "FIELDTYPE", 0);
  AddField<TStringField>(table, "FIELDSIZE", 4);
  AddField<TBooleanField>(table, "FIELDKEY", 0);
  return table;
}

void Create(TTable* structure) {
  structure->Close();
  structure->CreateTable();
  IndexAndOpen(structure);
}

namespace {

// The stored key (table and field name, each cut to its field's size) of each row posted, with the
// names it was cut from: when the engine refuses a key as taken, the message can say by which two.
class TCutNames {
public:
  void Remember(const String& storedTable, const String& storedField, const String& table,
                const String& field) {
    FRows.try_emplace({storedTable, storedField}, table, field);
  }
  // The engine's message for the refused row, with the two names that were cut to the same key.
  [[noreturn]] void Rethrow(const EDatabaseError& e, const String& storedTable, const String& storedField,
                            const String& table, const String& field) const {
    auto found = FRows.find({storedTable, storedField});
    if (found == FRows.end()) throw;
    const auto& [otherTable, otherField] = found->second;
    if (otherTable != table)
      throw EDBEngineError(e.Message + " (the tables " + otherTable + " and " + table +
                           " are alike in their first " + IntToStr(static_cast<int>(storedTable.size())) +
                           " characters)");
    if (otherField != field)
      throw EDBEngineError(e.Message + " (the fields " + otherField + " and " + field + " of the table " +
                           table + " are alike in their first " +
                           IntToStr(static_cast<int>(storedField.size())) + " characters)");
    throw;
  }

private:
  std::map<std::pair<String, String>, std::pair<String, String>> FRows;
};

} // namespace

void Collect(TTable* structure, const String& alias, const std::vector<String>& tables, TComponent* owner,
             const TProgress& onTable) {
  std::unique_ptr<TTable> source(new TTable(owner));
  TField* tableName = structure->FieldByName("TABLENAME");
  TField* fieldName = structure->FieldByName("FIELDNAME");
  TField* fieldSize = structure->FieldByName("FIELDSIZE");
  TField* fieldKey = structure->FieldByName("FIELDKEY");
  TField* fieldType = structure->FieldByName("FIELDTYPE");
  TCutNames posted;
  for (const String& name : tables) {
    source->Close();
    source->SetDatabaseName(alias);
    source->SetTableName(name);
    source->Open();
    for (int j = 0; j < source->FieldCount(); ++j) {
      TField* field = source->Fields(j);
      structure->Append();
      tableName->SetAsString(name);
      fieldName->SetAsString(field->FieldName());
      fieldSize->SetAsString(std::to_string(field->Size()));
      fieldKey->SetAsBoolean(field->FieldNo() > 0 && field->IsIndexField());
      fieldType->SetAsString(FieldTypeName(field->DataType()));
      String storedTable = tableName->AsString(), storedField = fieldName->AsString();
      try {
        structure->Post();
      } catch (const EDatabaseError& e) {
        posted.Rethrow(e, storedTable, storedField, name, field->FieldName());
      }
      posted.Remember(storedTable, storedField, name, field->FieldName());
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
