#include "StructureExport.h"

#include <cstring>

namespace StructureExport {

std::vector<TRow> ReadRows(TTable* structure) {
  TField* table = structure->FieldByName("TABLENAME");
  TField* field = structure->FieldByName("FIELDNAME");
  TField* type = structure->FieldByName("FIELDTYPE");
  TField* size = structure->FieldByName("FIELDSIZE");
  TField* key = structure->FieldByName("FIELDKEY");
  std::vector<TRow> rows;
  for (structure->First(); !structure->Eof(); structure->Next())
    rows.push_back(
        {table->AsString(), field->AsString(), type->AsString(), size->AsString(), key->AsBoolean()});
  return rows;
}

namespace {

// Characters Markdown may read as markup anywhere in a line or a table cell.
constexpr const char* kMarkdownPunctuation = "\\`*_[]<>|&~#!";

String MarkdownText(std::string_view name) {
  String shown = Escaped(name), out;
  for (char c : shown) {
    if (std::strchr(kMarkdownPunctuation, c)) out += '\\';
    out += c;
  }
  return out;
}

String CsvField(std::string_view s) {
  if (s.find_first_of(",\"\r\n") == std::string_view::npos) return String(s);
  String out = "\"";
  for (char c : s)
    out += c == '"' ? String("\"\"") : String(1, c);
  return out + '"';
}

String JsonString(std::string_view s) {
  String out = "\"";
  for (size_t i = 0; i < s.size();) {
    char32_t cp = 0;
    size_t n = DecodeUtf8(s, i, cp);
    if (n == 0) {
      out += "\\ufffd";
      ++i;
      continue;
    }
    switch (cp) {
    case '"':
      out += "\\\"";
      break;
    case '\\':
      out += "\\\\";
      break;
    case '\n':
      out += "\\n";
      break;
    case '\r':
      out += "\\r";
      break;
    case '\t':
      out += "\\t";
      break;
    default:
      if (IsControlChar(cp))
        out += "\\u" + LowerCase(IntToHex(cp, 4));
      else
        out.append(s.substr(i, n));
    }
    i += n;
  }
  return out + '"';
}

// Whether `rows[i]` starts the rows of another table than the one before it.
bool StartsTable(const std::vector<TRow>& rows, size_t i) {
  return i == 0 || rows[i].Table != rows[i - 1].Table;
}

} // namespace

String Markdown(const std::vector<TRow>& rows) {
  String out;
  for (size_t i = 0; i < rows.size(); ++i) {
    const TRow& r = rows[i];
    if (StartsTable(rows, i))
      out += (i ? "\n## " : "## ") + MarkdownText(r.Table) +
             "\n\n| Field Name | Field Type | Field Size | Key |\n|---|---|---:|:---:|\n";
    out += "| " + MarkdownText(r.Field) + " | " + MarkdownText(r.Type) + " | " + MarkdownText(r.Size) +
           " | " + (r.Key ? "\\*" : "") + " |\n";
  }
  return out;
}

String Csv(const std::vector<TRow>& rows) {
  String out = "table,field,type,size,key\r\n";
  for (const TRow& r : rows)
    out += CsvField(r.Table) + "," + CsvField(r.Field) + "," + CsvField(r.Type) + "," + CsvField(r.Size) +
           "," + (r.Key ? "true" : "false") + "\r\n";
  return out;
}

String Json(const std::vector<TRow>& rows) {
  String out = "[";
  for (size_t i = 0; i < rows.size(); ++i) {
    const TRow& r = rows[i];
    if (StartsTable(rows, i))
      out += String(i ? "]},\n" : "\n") + "  {\"table\": " + JsonString(r.Table) + ", \"fields\": [\n";
    else
      out += ",\n";
    out += "    {\"name\": " + JsonString(r.Field) + ", \"type\": " + JsonString(r.Type) +
           ", \"size\": " + IntToStr(StrToIntDef(r.Size, 0)) + ", \"key\": " + (r.Key ? "true" : "false") +
           "}";
  }
  return out + (rows.empty() ? "]\n" : "]}\n]\n");
}

} // namespace StructureExport
