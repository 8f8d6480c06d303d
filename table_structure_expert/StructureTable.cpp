#include "StructureTable.h"

#include <array>
#include <memory>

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

void Fill(TTable* structure, const String& alias, const std::vector<String>& tables, TComponent* owner) {
  structure->Close();
  structure->CreateTable();
  structure->AddIndex("prmryKey", "TABLENAME;FIELDNAME", {ixPrimary});
  structure->Open();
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
      tableName->SetAsString(name);
      fieldName->SetAsString(field->FieldName());
      fieldSize->SetAsString(std::to_string(field->Size()));
      fieldKey->SetAsBoolean(field->FieldNo() > 0 && field->IsIndexField());
      fieldType->SetAsString(FieldTypeName(field->DataType()));
      structure->Post();
    }
  }
}

void DeleteFiles() {
  TSearchRec rec;
  std::vector<String> names;
  for (int found = FindFirst("tablstruct.*", faAnyFile, rec); found == 0; found = FindNext(rec))
    if (!(rec.Attr & faDirectory)) names.push_back(rec.Name);
  FindClose(rec);
  for (const String& name : names)
    DeleteFile(name);
}

} // namespace StructureTable
