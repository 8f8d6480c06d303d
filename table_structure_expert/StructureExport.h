// The catalog's description of tables as text a repository can keep and diff: Markdown, CSV and
// JSON. Tables come in the order given, their columns in each table's own order.
#pragma once

#include <vcl/DBTables.h>

#include <vector>

namespace StructureExport {

// A section per table: its kind and comment, a table of its columns, its indexes, checks, foreign keys
// and the tables referring to it, each table named in another's section linked to its own section
// where it is one of `tables`. Names are shown as they are: control characters and bytes that are no
// UTF-8 escaped, a backslash doubled, punctuation escaped so that nothing reads as markup or as a
// link, and spaces that Markdown would trim or fold kept.
String Markdown(const std::vector<TCatalogTable>& tables);
// RFC 4180, one row per column (a table without columns has one row with its field cells empty): a
// header row, CRLF line ends, a field in double quotes (doubled inside) where it holds a comma, a quote
// or a line break. Names are kept byte for byte, except that a text cell starting with "=", "+", "-",
// "@", a tab or a carriage return gets a single quote in front, so that no spreadsheet takes it for a
// formula.
String Csv(const std::vector<TCatalogTable>& tables);
// An array of tables, each {"table", "schema", "kind", "comment", "fields", "indexes", "foreign_keys",
// "checks", "referenced_by"}; each field {"name", "position", "type", "native", "size", "precision",
// "scale", "key", "nullable", "default", "generated", "identity", "comment"}, with null for what the
// engine does not state. Strings are escaped as JSON asks; a byte that is not part of valid UTF-8
// reads as U+FFFD, since JSON text is UTF-8.
String Json(const std::vector<TCatalogTable>& tables);

// One self-contained HTML page (no scripts, no outside resources) that prints as it shows: a table of
// contents, then a section per table with an anchor, its columns, indexes, checks, foreign keys and the
// tables referring to it, each table linked to its own section where it is reported. Names are shown
// as the report shows them (control characters escaped), with HTML's special characters as entities.
String Html(const std::vector<TCatalogTable>& tables);
// The relationship diagram as Graphviz DOT: each table a node listing its key columns (primary and
// foreign), each foreign key an edge to the table it references; a referenced table that is not
// reported is a dashed node.
String Dot(const std::vector<TCatalogTable>& tables);

} // namespace StructureExport
