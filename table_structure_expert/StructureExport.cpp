/*
 * Renders a list of catalog tables as Markdown, CSV, JSON, HTML or a Graphviz DOT graph; each
 * public function walks the tables in the order given and returns the whole text. Names pass
 * through a per-format escaper first: Markdown, HTML and DOT start from Escaped and add their own
 * escapes, JSON decodes UTF-8, and CSV quotes cells. Markdown and HTML share Anchors, so a foreign
 * key links to a table's section only when that table is in the list, and otherwise shows its name
 * as text. GenericTypeName gives the type column of every format but DOT.
 */
#include "StructureExport.h"

#include "StructureTable.h"

#include <algorithm>
#include <cstring>
#include <map>

namespace StructureExport {

namespace {

// The generic type a text format shows: the report's type name, except that a 64-bit integer column,
// which the model reads as Integer, is named LargeInt there, so that it is told from a 32-bit one.
String GenericTypeName(const TCatalogColumn& c) {
  // Only Integer columns are checked, by native name in any case: "bigint" becomes LargeInt, while
  // "INT" keeps the name FieldTypeName gives.
  if (c.Type == ftInteger) {
    String native = UpperCase(c.Native);
    if (native == "BIGINT" || native == "INT8" || native == "UNSIGNED BIG INT") return "LargeInt";
  }
  return StructureTable::FieldTypeName(c.Type);
}

// ---------------------------------------------------------------------------------------------------------
// Markdown

// Any ASCII punctuation may stand escaped in Markdown: escaping all of it keeps markup, entities and
// links (":" of a URL, "." of "www.", "@" of an address) from being read into a name.
bool IsAsciiPunctuation(char c) {
  // strchr also finds the string's terminating NUL, so the second test keeps '\0' out.
  return std::strchr("!\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~", c) && c != '\0';
}

// Spaces Markdown would trim (at either end) or fold (after another) as entities that keep them.
String KeepSpaces(const String& text) {
  String out;
  // last is the index of the final non-space, or npos when the text is empty or all spaces, in
  // which case every space is kept as an entity.
  size_t last = text.find_last_not_of(' ');
  for (size_t i = 0; i < text.size(); ++i) {
    // A space becomes an entity when it leads, trails or follows another space: "  a b  " gives
    // &#32;&#32;a b&#32;&#32;, with the single space between a and b left as it is.
    bool kept = text[i] == ' ' && (i == 0 || last == String::npos || i > last || text[i - 1] == ' ');
    out += kept ? String("&#32;") : String(1, text[i]);
  }
  return out;
}

// Backslashes go in before KeepSpaces runs, so the & and # of the space entities it adds are not
// escaped.
String MarkdownText(std::string_view name) {
  String shown = Escaped(name), out;
  for (char c : shown) {
    if (IsAsciiPunctuation(c)) out += '\\';
    out += c;
  }
  return KeepSpaces(out);
}

String MarkdownList(const std::vector<String>& names) {
  String out;
  for (const String& name : names)
    out += (out.empty() ? "" : ", ") + MarkdownText(name);
  return out;
}

// Each table's anchor: its name in lower case letters, digits and hyphens, numbered where two agree.
std::map<String, String> Anchors(const std::vector<TCatalogTable>& tables) {
  // Each ASCII letter or digit is kept lower-cased, and any run of other bytes, UTF-8 bytes
  // included, becomes one hyphen; the slug starts as "table-", so back() always has a character.
  // "Order Items" gives table-order-items, and a later "order_items" reaches the same slug and
  // gets table-order-items-2. A repeated table name keeps its first anchor through try_emplace.
  std::map<String, String> anchors;
  std::map<String, int> used;
  for (const TCatalogTable& t : tables) {
    String slug = "table-";
    for (char c : t.Name) {
      auto b = static_cast<unsigned char>(c);
      if (std::isalnum(b) && b < 0x80)
        slug += static_cast<char>(std::tolower(b));
      else if (slug.back() != '-')
        slug += '-';
    }
    int n = used[slug]++;
    anchors.try_emplace(t.Name, n ? slug + "-" + IntToStr(n + 1) : slug);
  }
  return anchors;
}

// Only tables in the export have anchors; any other name is shown as plain text.
String TableLink(const String& name, const std::map<String, String>& anchors) {
  auto found = anchors.find(name);
  if (found == anchors.end()) return MarkdownText(name);
  return "[" + MarkdownText(name) + "](#" + found->second + ")";
}

// The separator row right-aligns the number columns and centres Key and Null. When the column is
// generated, the Default cell shows the generation kind and expression instead of a default, and
// then appends the identity, after a semicolon if the cell already has text. The key mark is an
// escaped asterisk so Markdown does not read it as emphasis.
String MarkdownColumns(const TCatalogTable& t) {
  String out = "| # | Field Name | Field Type | Native Type | Field Size | Key | Null | Default | Comment |\n"
               "|---:|---|---|---|---:|:---:|:---:|---|---|\n";
  for (const TCatalogColumn& c : t.Columns) {
    String value = c.Generated.empty()
                       ? (c.HasDefault ? MarkdownText(c.Default) : String())
                       : "generated " + c.Generated + ": " + MarkdownText(c.GeneratedExpression);
    if (!c.Identity.empty()) value += (value.empty() ? "" : "; ") + String("identity ") + c.Identity;
    out += "| " + IntToStr(c.Position) + " | " + MarkdownText(c.Name) + " | " +
           MarkdownText(GenericTypeName(c)) + " | " + MarkdownText(c.Native) + " | " + IntToStr(c.Size) +
           " | " + (c.Key ? "\\*" : "") + " | " + (c.Nullable ? "yes" : "no") + " | " + value + " | " +
           MarkdownText(c.Comment) + " |\n";
  }
  return out;
}

// Each section appears only when its list is not empty; an index that is both primary and unique
// is labelled primary key.
String MarkdownRelations(const TCatalogTable& t, const std::map<String, String>& anchors) {
  String out;
  if (!t.Indexes.empty()) {
    out += "\nIndexes:\n\n";
    for (const TCatalogIndex& i : t.Indexes)
      out += "- " + (i.Name.empty() ? String("(unnamed)") : MarkdownText(i.Name)) + " (" +
             MarkdownList(i.Columns) + ")" +
             (i.Primary  ? " primary key"
              : i.Unique ? " unique"
                         : "") +
             "\n";
  }
  if (!t.Checks.empty()) {
    out += "\nChecks:\n\n";
    for (const TCatalogCheck& c : t.Checks)
      out += "- " + (c.Name.empty() ? String() : MarkdownText(c.Name) + ": ") + MarkdownText(c.Expression) +
             "\n";
  }
  if (!t.ForeignKeys.empty()) {
    out += "\nForeign keys:\n\n";
    for (const TCatalogForeignKey& k : t.ForeignKeys)
      out += "- (" + MarkdownList(k.Columns) + ") → " + TableLink(k.Table, anchors) + " (" +
             MarkdownList(k.ReferencedColumns) + ") ON DELETE " + k.OnDelete + " ON UPDATE " + k.OnUpdate +
             "\n";
  }
  if (!t.ReferencedBy.empty()) {
    out += "\nReferenced by:\n\n";
    for (const TCatalogForeignKey& k : t.ReferencedBy)
      out += "- " + TableLink(k.Table, anchors) + " (" + MarkdownList(k.Columns) + ") → (" +
             MarkdownList(k.ReferencedColumns) + ")\n";
  }
  return out;
}

// ---------------------------------------------------------------------------------------------------------
// CSV

// A cell a spreadsheet would take for a formula starts with a single quote instead.
String CsvField(std::string_view s) {
  // A value such as =SUM(A1) becomes '=SUM(A1). The cell is quoted only if it holds a comma, quote
  // or line break, with quotes doubled: a"b,c becomes "a""b,c". An empty value stays an empty
  // cell.
  String cell = !s.empty() && std::strchr("=+-@\t\r", s[0]) ? "'" + String(s) : String(s);
  if (cell.find_first_of(",\"\r\n") == String::npos) return cell;
  String out = "\"";
  for (char c : cell)
    out += c == '"' ? String("\"\"") : String(1, c);
  return out + '"';
}

// An unstated number leaves the cell empty, where JSON writes null.
String CsvNumber(int value, bool stated) {
  return stated ? IntToStr(value) : String();
}

// ---------------------------------------------------------------------------------------------------------
// JSON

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

// An empty optional text is written as null; fields that always exist, such as the table name or
// kind, use JsonString and give "" instead.
String JsonText(std::string_view s) {
  return s.empty() ? String("null") : JsonString(s);
}

String JsonNumber(int value, bool stated) {
  return stated ? IntToStr(value) : String("null");
}

String JsonList(const std::vector<String>& names) {
  String out = "[";
  // Starting from "[", a size above 1 means an element is already written and a comma is due.
  for (const String& name : names)
    out += (out.size() > 1 ? ", " : "") + JsonString(name);
  return out + "]";
}

String JsonField(const TCatalogColumn& c) {
  // Precision and scale are null unless Precision is above 0. The default is null whenever
  // HasDefault is false, so an empty-string default stays distinct from no default.
  bool numeric = c.Precision > 0;
  String generated = c.Generated.empty() ? String("null")
                                         : "{\"kind\": " + JsonString(c.Generated) +
                                               ", \"expression\": " + JsonString(c.GeneratedExpression) + "}";
  return "{\"name\": " + JsonString(c.Name) + ", \"position\": " + IntToStr(c.Position) +
         ", \"type\": " + JsonString(GenericTypeName(c)) + ", \"native\": " + JsonText(c.Native) +
         ", \"size\": " + IntToStr(c.Size) + ", \"precision\": " + JsonNumber(c.Precision, numeric) +
         ", \"scale\": " + JsonNumber(c.Scale, numeric) + ", \"key\": " + (c.Key ? "true" : "false") +
         ", \"nullable\": " + (c.Nullable ? "true" : "false") +
         ", \"default\": " + (c.HasDefault ? JsonString(c.Default) : String("null")) +
         ", \"generated\": " + generated + ", \"identity\": " + JsonText(c.Identity) +
         ", \"comment\": " + JsonText(c.Comment) + "}";
}

String JsonIndex(const TCatalogIndex& i) {
  return "{\"name\": " + JsonText(i.Name) + ", \"columns\": " + JsonList(i.Columns) +
         ", \"unique\": " + (i.Unique ? "true" : "false") +
         ", \"primary\": " + (i.Primary ? "true" : "false") +
         ", \"constraint\": " + (i.Constraint ? "true" : "false") + "}";
}

String JsonForeignKey(const TCatalogForeignKey& k) {
  return "{\"name\": " + JsonText(k.Name) + ", \"columns\": " + JsonList(k.Columns) +
         ", \"table\": " + JsonString(k.Table) +
         ", \"referenced_columns\": " + JsonList(k.ReferencedColumns) +
         ", \"on_delete\": " + JsonString(k.OnDelete) + ", \"on_update\": " + JsonString(k.OnUpdate) + "}";
}

String JsonCheck(const TCatalogCheck& c) {
  return "{\"name\": " + JsonText(c.Name) + ", \"expression\": " + JsonString(c.Expression) + "}";
}

// `items` as a JSON array, one to a line at `indent`.
template <class T, class F> String JsonArray(const std::vector<T>& items, F write, const char* indent) {
  // An empty list is [] on the same line; otherwise each item starts a new line at indent and the
  // closing bracket follows the last item directly.
  if (items.empty()) return "[]";
  String out = "[";
  for (const T& item : items)
    out += String(out.size() > 1 ? "," : "") + "\n" + indent + write(item);
  return out + "]";
}

// ---------------------------------------------------------------------------------------------------------
// HTML

String HtmlText(std::string_view name) {
  // Both quote kinds are escaped as well, so the result can also stand inside an attribute value.
  String out;
  for (char c : Escaped(name)) {
    switch (c) {
    case '&':
      out += "&amp;";
      break;
    case '<':
      out += "&lt;";
      break;
    case '>':
      out += "&gt;";
      break;
    case '"':
      out += "&quot;";
      break;
    case '\'':
      out += "&#39;";
      break;
    default:
      out += c;
    }
  }
  return out;
}

String HtmlList(const std::vector<String>& names) {
  String out;
  for (const String& name : names)
    out += (out.empty() ? "" : ", ") + HtmlText(name);
  return out;
}

String HtmlTableLink(const String& name, const std::map<String, String>& anchors) {
  auto found = anchors.find(name);
  if (found == anchors.end()) return HtmlText(name);
  return "<a href=\"#" + found->second + "\">" + HtmlText(name) + "</a>";
}

// Number cells take class n to align right; in print, each table's section avoids splitting across
// pages, the contents list ends its page and links look like plain text.
constexpr const char* kHtmlStyle =
    "body{font-family:sans-serif;margin:2em;color:#111}"
    "table{border-collapse:collapse;margin:.5em 0 1em}"
    "th,td{border:1px solid #999;padding:.2em .5em;text-align:left;vertical-align:top}"
    "th{background:#eee}td.n{text-align:right}"
    "section{margin-bottom:2em}h2{border-bottom:1px solid #999}"
    "@media print{body{margin:0}section{break-inside:avoid-page}a{color:inherit;text-decoration:none}"
    "nav{break-after:page}}";

// Builds each row as MarkdownColumns does, with HTML escaping and a plain asterisk for a key.
String HtmlColumns(const TCatalogTable& t) {
  String out =
      "<table><thead><tr><th>#</th><th>Field Name</th><th>Field Type</th><th>Native Type</th>"
      "<th>Field Size</th><th>Key</th><th>Null</th><th>Default</th><th>Comment</th></tr></thead><tbody>\n";
  for (const TCatalogColumn& c : t.Columns) {
    String value = c.Generated.empty() ? (c.HasDefault ? HtmlText(c.Default) : String())
                                       : "generated " + c.Generated + ": " + HtmlText(c.GeneratedExpression);
    if (!c.Identity.empty()) value += (value.empty() ? "" : "; ") + String("identity ") + c.Identity;
    out += "<tr><td class=\"n\">" + IntToStr(c.Position) + "</td><td>" + HtmlText(c.Name) + "</td><td>" +
           HtmlText(GenericTypeName(c)) + "</td><td>" + HtmlText(c.Native) + "</td><td class=\"n\">" +
           IntToStr(c.Size) + "</td><td>" + (c.Key ? "*" : "") + "</td><td>" + (c.Nullable ? "yes" : "no") +
           "</td><td>" + value + "</td><td>" + HtmlText(c.Comment) + "</td></tr>\n";
  }
  return out + "</tbody></table>\n";
}

String HtmlRelations(const TCatalogTable& t, const std::map<String, String>& anchors) {
  String out;
  // Writes a heading and a bullet list for one relation kind, or nothing when items is empty; the
  // generic items and line parameters let all four kinds share it.
  auto list = [&](const char* heading, auto& items, auto line) {
    if (items.empty()) return;
    out += String("<h3>") + heading + "</h3>\n<ul>\n";
    for (const auto& item : items)
      out += "<li>" + line(item) + "</li>\n";
    out += "</ul>\n";
  };
  list("Indexes", t.Indexes, [](const TCatalogIndex& i) {
    return (i.Name.empty() ? String("(unnamed)") : HtmlText(i.Name)) + " (" + HtmlList(i.Columns) + ")" +
           (i.Primary  ? " primary key"
            : i.Unique ? " unique"
                       : "");
  });
  list("Checks", t.Checks, [](const TCatalogCheck& c) {
    return (c.Name.empty() ? String() : HtmlText(c.Name) + ": ") + HtmlText(c.Expression);
  });
  list("Foreign keys", t.ForeignKeys, [&](const TCatalogForeignKey& k) {
    return "(" + HtmlList(k.Columns) + ") &rarr; " + HtmlTableLink(k.Table, anchors) + " (" +
           HtmlList(k.ReferencedColumns) + ") ON DELETE " + k.OnDelete + " ON UPDATE " + k.OnUpdate;
  });
  list("Referenced by", t.ReferencedBy, [&](const TCatalogForeignKey& k) {
    return HtmlTableLink(k.Table, anchors) + " (" + HtmlList(k.Columns) + ") &rarr; (" +
           HtmlList(k.ReferencedColumns) + ")";
  });
  return out;
}

// ---------------------------------------------------------------------------------------------------------
// DOT

// A DOT string's contents: the name as the report shows it, with a backslash and a quote escaped.
String DotText(std::string_view name) {
  String out;
  for (char c : Escaped(name)) {
    if (c == '\\' || c == '"') out += '\\';
    out += c;
  }
  return out;
}

} // namespace

String Markdown(const std::vector<TCatalogTable>& tables) {
  std::map<String, String> anchors = Anchors(tables);
  String out;
  for (const TCatalogTable& t : tables) {
    // Each section starts with an HTML anchor element carrying the slug that TableLink points to,
    // and sections after the first are set off by a blank line.
    out += String(out.empty() ? "" : "\n") + "<a id=\"" + anchors[t.Name] + "\"></a>\n\n## " +
           MarkdownText(t.Name) + "\n\nKind: " + t.Kind +
           (t.Schema.empty() ? String() : ", schema " + MarkdownText(t.Schema)) + "\n\n" +
           (t.Comment.empty() ? String() : MarkdownText(t.Comment) + "\n\n") + MarkdownColumns(t) +
           MarkdownRelations(t, anchors);
  }
  return out;
}

String Csv(const std::vector<TCatalogTable>& tables) {
  // One row per column, or a single row with only table, schema and kind filled for a table
  // without columns, so every table appears; lines end in CRLF.
  String out = "table,field,type,size,key,schema,kind,position,native,precision,scale,nullable,default,"
               "generated,generation_expression,identity,comment\r\n";
  for (const TCatalogTable& t : tables) {
    String table = CsvField(t.Name);
    // after carries the schema and kind cells between the key and position columns. substr(1)
    // drops its leading comma where the empty field cells already end in one, which keeps the
    // column-less row at 17 cells.
    String after = "," + CsvField(t.Schema) + "," + CsvField(t.Kind) + ",";
    if (t.Columns.empty()) out += table + ",,,,," + after.substr(1) + ",,,,,,,,,\r\n";
    for (const TCatalogColumn& c : t.Columns) {
      bool numeric = c.Precision > 0;
      // Key and nullable are written as true or false; precision and scale stay empty unless
      // Precision is above 0.
      out += table + "," + CsvField(c.Name) + "," + CsvField(GenericTypeName(c)) + "," + IntToStr(c.Size) +
             "," + (c.Key ? "true" : "false") + after + IntToStr(c.Position) + "," + CsvField(c.Native) +
             "," + CsvNumber(c.Precision, numeric) + "," + CsvNumber(c.Scale, numeric) + "," +
             (c.Nullable ? "true" : "false") + "," + CsvField(c.Default) + "," + CsvField(c.Generated) + "," +
             CsvField(c.GeneratedExpression) + "," + CsvField(c.Identity) + "," + CsvField(c.Comment) +
             "\r\n";
    }
  }
  return out;
}

String Json(const std::vector<TCatalogTable>& tables) {
  String out = "[";
  for (const TCatalogTable& t : tables) {
    // Each table is one object starting on its own line after two spaces of indent; an empty list
    // gives [] and otherwise the closing bracket gets its own line.
    out += String(out.size() > 1 ? "," : "") + "\n  {\"table\": " + JsonString(t.Name) +
           ", \"schema\": " + JsonText(t.Schema) + ", \"kind\": " + JsonString(t.Kind) +
           ", \"comment\": " + JsonText(t.Comment) +
           ",\n   \"fields\": " + JsonArray(t.Columns, JsonField, "    ") +
           ",\n   \"indexes\": " + JsonArray(t.Indexes, JsonIndex, "    ") +
           ",\n   \"foreign_keys\": " + JsonArray(t.ForeignKeys, JsonForeignKey, "    ") +
           ",\n   \"checks\": " + JsonArray(t.Checks, JsonCheck, "    ") +
           ",\n   \"referenced_by\": " + JsonArray(t.ReferencedBy, JsonForeignKey, "    ") + "}";
  }
  return out + (tables.empty() ? "]\n" : "\n]\n");
}

String Html(const std::vector<TCatalogTable>& tables) {
  std::map<String, String> anchors = Anchors(tables);
  // A contents list linking to every table comes first, then one section per table whose id is the
  // anchor those links use.
  String out = String("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Table Structures</title>"
                      "<style>") +
               kHtmlStyle + "</style></head><body>\n<h1>Table Structures</h1>\n<nav><ul>\n";
  for (const TCatalogTable& t : tables)
    out += "<li>" + HtmlTableLink(t.Name, anchors) + "</li>\n";
  out += "</ul></nav>\n";
  for (const TCatalogTable& t : tables)
    out += "<section id=\"" + anchors[t.Name] + "\">\n<h2>" + HtmlText(t.Name) + "</h2>\n<p>Kind: " + t.Kind +
           (t.Schema.empty() ? String() : ", schema " + HtmlText(t.Schema)) + "</p>\n" +
           (t.Comment.empty() ? String() : "<p>" + HtmlText(t.Comment) + "</p>\n") + HtmlColumns(t) +
           HtmlRelations(t, anchors) + "</section>\n";
  return out + "</body></html>\n";
}

String Dot(const std::vector<TCatalogTable>& tables) {
  // Node ids are t0, t1 and so on in order of a table's first appearance, and a repeated name
  // shares its first id.
  std::map<String, String> nodes;
  for (const TCatalogTable& t : tables)
    nodes.try_emplace(t.Name, "t" + IntToStr(static_cast<int>(nodes.size())));
  String out = "digraph schema {\n  rankdir=LR;\n  node [shape=box, fontname=\"sans-serif\"];\n";
  for (const TCatalogTable& t : tables) {
    String label = DotText(t.Name) + "\\n";
    for (const TCatalogColumn& c : t.Columns) {
      bool foreign =
          std::any_of(t.ForeignKeys.begin(), t.ForeignKeys.end(), [&](const TCatalogForeignKey& k) {
            return std::find(k.Columns.begin(), k.Columns.end(), c.Name) != k.Columns.end();
          });
      // The label centres the table name (\n) and lists, left-justified (\l), each column that is
      // a key or is named in one of this table's foreign keys; a column that is both shows as PK.
      if (c.Key || foreign) label += String(c.Key ? "PK " : "FK ") + DotText(c.Name) + "\\l";
    }
    out += "  " + nodes[t.Name] + " [label=\"" + label + "\"];\n";
  }
  // Edges are gathered apart so that every node statement, including the dashed ones added for
  // missing targets, comes before them.
  String edges;
  for (const TCatalogTable& t : tables)
    for (const TCatalogForeignKey& k : t.ForeignKeys) {
      // The id is built before try_emplace inserts, so with tables t0 to t2 a referenced table not
      // in the list becomes t3 and is drawn dashed once; each foreign key adds its own edge, even
      // when two point to the same table.
      auto [target, added] = nodes.try_emplace(k.Table, "t" + IntToStr(static_cast<int>(nodes.size())));
      if (added) out += "  " + target->second + " [label=\"" + DotText(k.Table) + "\", style=dashed];\n";
      edges += "  " + nodes[t.Name] + " -> " + target->second + ";\n";
    }
  return out + edges + "}\n";
}

} // namespace StructureExport
