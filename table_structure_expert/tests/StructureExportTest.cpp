// The text formats as other programs read them: a spreadsheet opening the CSV, a Markdown renderer, a
// JSON reader.
#include "JsonReader.h"
#include "StructureExport.h"

#include <gtest/gtest.h>

namespace {

TCatalogTable TableWithField(const String& table, const String& field) {
  TCatalogTable t;
  t.Name = table;
  t.Kind = "table";
  TCatalogColumn c;
  c.Name = field;
  c.Position = 1;
  c.Type = ftString;
  c.Native = "text";
  t.Columns.push_back(c);
  return t;
}

// The first row after the CSV's header, up to its type cell: its table and field cells.
String FirstRowStart(const String& csv) {
  size_t start = csv.find("\r\n") + 2;
  return csv.substr(start, csv.find(",String,") - start);
}

// A cell a spreadsheet would run as a formula starts with a quote instead; others stay byte for byte.
TEST(StructureExport, CsvCellsThatLookLikeFormulasGetALeadingQuote) {
  struct TCase {
    const char* Table;
    const char* Field;
    const char* Cells;
  } cases[] = {
      {"=HYPERLINK(\"http://e.x\",\"c\")", "f", "\"'=HYPERLINK(\"\"http://e.x\"\",\"\"c\"\")\",f"},
      {"+1", "-2", "'+1,'-2"},
      {"@sum", "\tx", "'@sum,'\tx"},
      {"\rcr", "a=b", "\"'\rcr\",a=b"},
      {"plain", "x-y", "plain,x-y"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Table);
    String csv = StructureExport::Csv({TableWithField(c.Table, c.Field)});
    EXPECT_EQ(FirstRowStart(csv), c.Cells);
  }
  TCatalogTable withDefault = TableWithField("t", "f");
  withDefault.Columns[0].HasDefault = true;
  withDefault.Columns[0].Default = "-1";
  EXPECT_NE(StructureExport::Csv({withDefault}).find(",'-1,"), String::npos) << "a default is a cell too";
}

// The generic type tells a 64-bit integer from a 32-bit one; the native type is the engine's own.
TEST(StructureExport, ASixtyFourBitIntegerIsALargeInt) {
  struct TCase {
    TFieldType Type;
    const char* Native;
    const char* Generic;
  } cases[] = {
      {ftInteger, "bigint", "LargeInt"},      {ftInteger, "BIGINT", "LargeInt"},
      {ftInteger, "integer", "Integer"},      {ftSmallint, "smallint", "SmallInt"},
      {ftAutoInc, "bigint", "AutoIncrement"}, // bigserial: its own kind first
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Native);
    TCatalogTable t = TableWithField("t", "f");
    t.Columns[0].Type = c.Type;
    t.Columns[0].Native = c.Native;
    String csv = StructureExport::Csv({t});
    EXPECT_NE(csv.find(String("t,f,") + c.Generic + ","), String::npos) << csv;
  }
}

// A name renders as it is: no link made of a URL or an address inside it, no markup, no spaces lost.
TEST(StructureExport, MarkdownShowsNamesAsTheyAre) {
  struct TCase {
    const char* Name;
    const char* Shown;
  } cases[] = {
      {"http://e.x/a", "http\\:\\/\\/e\\.x\\/a"},
      {"www.e.x", "www\\.e\\.x"},
      {"me@e.x", "me\\@e\\.x"},
      {"[a](b)", "\\[a\\]\\(b\\)"},
      {"<b>*x*</b>", "\\<b\\>\\*x\\*\\<\\/b\\>"},
      {" two  spaces ", "&#32;two &#32;spaces&#32;"},
      {"tab\there", "tab\\\\there"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    String md = StructureExport::Markdown({TableWithField("t", c.Name)});
    EXPECT_NE(md.find(String("| 1 | ") + c.Shown + " | String |"), String::npos) << md;
  }
}

// A table named in another's section links to its own section when it is reported, else it is text;
// two names that make the same anchor get anchors of their own.
TEST(StructureExport, MarkdownLinksTablesToTheirSections) {
  TCatalogTable order = TableWithField("Order", "customer");
  order.ForeignKeys.push_back({"fk", {"customer"}, "customer", {"id"}, "CASCADE", "NO ACTION"});
  order.ForeignKeys.push_back({"fk2", {"customer"}, "elsewhere", {"id"}, "NO ACTION", "NO ACTION"});
  TCatalogTable customer = TableWithField("customer", "id");
  customer.ReferencedBy.push_back({"fk", {"customer"}, "Order", {"id"}, "CASCADE", "NO ACTION"});
  TCatalogTable twin = TableWithField("ORDER", "x");
  String md = StructureExport::Markdown({order, customer, twin});
  EXPECT_NE(md.find("<a id=\"table-order\"></a>"), String::npos) << md;
  EXPECT_NE(md.find("<a id=\"table-order-2\"></a>"), String::npos) << md;
  EXPECT_NE(md.find("- (customer) → [customer](#table-customer) (id) ON DELETE CASCADE ON UPDATE NO ACTION"),
            String::npos)
      << md;
  EXPECT_NE(md.find("→ elsewhere (id)"), String::npos) << "a table not reported is named, not linked";
  EXPECT_NE(md.find("- [Order](#table-order) (customer) → (id)"), String::npos) << md;
}

// Whatever a name holds, the JSON reads back to it; what the engine does not state is null.
TEST(StructureExport, JsonReadsBackToTheNamesAndNullsWhatIsNotStated) {
  TCatalogTable t = TableWithField("q\"uote\\back\nline\x01", "f\xff");
  t.Columns[0].Precision = 20;
  t.Columns[0].Generated = "stored";
  t.Columns[0].GeneratedExpression = "a * 2";
  TCatalogTable empty;
  empty.Name = "empty";
  empty.Kind = "view";
  TJson report = TJsonReader::Read(StructureExport::Json({t, empty}));
  ASSERT_EQ(report.Items.size(), 2u);
  const TJson& table = report.Items[0];
  EXPECT_EQ(table["table"].Text, "q\"uote\\back\nline\x01");
  EXPECT_TRUE(table["schema"].IsNull());
  EXPECT_TRUE(table["comment"].IsNull());
  const TJson& field = table["fields"].Items.at(0);
  EXPECT_EQ(field["name"].Text, "f\xEF\xBF\xBD") << "a byte that is no UTF-8 reads as U+FFFD";
  EXPECT_EQ(field["precision"].Value, 20);
  EXPECT_EQ(field["scale"].Value, 0);
  EXPECT_TRUE(field["default"].IsNull());
  EXPECT_EQ(field["generated"]["kind"].Text, "stored");
  EXPECT_EQ(field["generated"]["expression"].Text, "a * 2");
  for (const char* key :
       {"table", "schema", "kind", "comment", "fields", "indexes", "foreign_keys", "checks", "referenced_by"})
    EXPECT_TRUE(report.Items[1].Has(key)) << key;
  EXPECT_TRUE(report.Items[1]["fields"].Items.empty()) << "a table without columns is listed";
}

// The HTML page shows names as text, never as markup, and every link lands on a section of the page.
TEST(StructureExport, HtmlEscapesNamesAndLinksSections) {
  TCatalogTable evil = TableWithField("<script>alert('x')</script>", "a&b\"c");
  evil.ForeignKeys.push_back({"fk", {"a&b\"c"}, "target", {"id"}, "CASCADE", "NO ACTION"});
  TCatalogTable target = TableWithField("target", "id");
  target.ReferencedBy.push_back({"fk", {"a&b\"c"}, evil.Name, {"id"}, "CASCADE", "NO ACTION"});
  String html = StructureExport::Html({evil, target});
  EXPECT_EQ(html.find("<script"), String::npos) << html;
  EXPECT_NE(html.find("&lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt;"), String::npos) << html;
  EXPECT_NE(html.find("<td>a&amp;b&quot;c</td>"), String::npos) << html;
  EXPECT_NE(html.find("<section id=\"table-target\">"), String::npos) << html;
  EXPECT_NE(html.find("&rarr; <a href=\"#table-target\">target</a> (id)"), String::npos) << html;
  EXPECT_NE(html.find("<a href=\"#table-script-alert-x-script-\">"), String::npos) << "referenced by, linked";
  EXPECT_EQ(html.find("http"), String::npos) << "nothing from outside the page";
}

// The diagram: a node per table with its key columns, an edge per foreign key, names quoted for DOT.
TEST(StructureExport, DotDrawsTablesWithTheirKeysAndForeignKeysAsEdges) {
  TCatalogTable order = TableWithField("or\"der\\s", "customer");
  order.Columns.push_back(order.Columns[0]);
  order.Columns[1].Name = "id";
  order.Columns[1].Key = true;
  order.ForeignKeys.push_back({"fk", {"customer"}, "customer", {"id"}, "CASCADE", "NO ACTION"});
  order.ForeignKeys.push_back({"fk2", {"customer"}, "elsewhere", {"id"}, "NO ACTION", "NO ACTION"});
  TCatalogTable customer = TableWithField("customer", "id");
  customer.Columns[0].Key = true;
  String dot = StructureExport::Dot({order, customer});
  EXPECT_NE(dot.find("t0 [label=\"or\\\"der\\\\\\\\s\\nFK customer\\lPK id\\l\"];"), String::npos) << dot;
  EXPECT_NE(dot.find("t1 [label=\"customer\\nPK id\\l\"];"), String::npos) << dot;
  EXPECT_NE(dot.find("t2 [label=\"elsewhere\", style=dashed];"), String::npos) << dot;
  EXPECT_NE(dot.find("t0 -> t1;\n  t0 -> t2;\n}"), String::npos) << dot;
}

} // namespace
