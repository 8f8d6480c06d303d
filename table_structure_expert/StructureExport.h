// The structure table's rows as text a repository can keep and diff: Markdown, CSV and JSON. Rows
// come in the table's own order (table name, then field name), exactly as the report prints them.
#pragma once

#include <vcl/DBTables.h>

#include <vector>

namespace StructureExport {

struct TRow {
  String Table, Field, Type, Size;
  bool Key = false;
};

// Every row of the open structure table, in its key order.
std::vector<TRow> ReadRows(TTable* structure);

// One "## table" heading and one table of fields per table. Names are shown as the report shows them
// (control characters and bytes that are no UTF-8 escaped, a backslash doubled), with Markdown's
// punctuation escaped, so they render as text and never as markup.
String Markdown(const std::vector<TRow>& rows);
// RFC 4180: a header row, CRLF line ends, a field in double quotes (doubled inside) where it holds a
// comma, a quote or a line break; names are kept byte for byte.
String Csv(const std::vector<TRow>& rows);
// An array of tables, each {"table": NAME, "fields": [{"name", "type", "size", "key"}...]}, size a
// number and key a boolean. Strings are escaped as JSON asks (control characters as \uXXXX or their
// short forms); a byte that is not part of valid UTF-8 reads as U+FFFD, since JSON text is UTF-8.
String Json(const std::vector<TRow>& rows);

} // namespace StructureExport
