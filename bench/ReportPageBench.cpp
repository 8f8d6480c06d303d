// The report's pages: laying out a structure listing of 1,000 tables of 20 fields (20,000 detail
// lines, grouped by table, with linked group headers), and drawing one laid-out page as the preview
// window draws it, at 100 % and at the preview's whole-page zoom. Real installed fonts.
#include <vcl/Db.h>
#include <vcl/QuickRpt.h>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// A dataset that makes its rows as they are read, Tables x FieldsPer of them, from the row number
// alone; nothing is stored.
class TRowsDataSet : public TDataSet {
public:
  TRowsDataSet(TComponent* owner, int tables, int fields)
      : TDataSet(owner), Tables(tables), FieldsPer(fields) {}
  ~TRowsDataSet() override { Close(); }

protected:
  void InternalOpen() override {
    // Five string fields, declared on open; Load writes each row's values into them by position.
    MutableFieldDefs() = {{"TABLENAME", ftString, 25, 1, false},
                          {"FIELDNAME", ftString, 50, 2, false},
                          {"FIELDTYPE", ftString, 20, 3, false},
                          {"FIELDSIZE", ftString, 4, 4, false},
                          {"FIELDKEY", ftString, 5, 5, false}};
  }
  void InternalClose() override {}
  // Row is reset to 0 in the argument itself; with zero tables or zero fields the first row
  // already fails, so the set is empty.
  bool InternalFirst() override { return Load(Row = 0); }
  bool InternalNext() override { return Load(Row + 1); }

private:
  bool Load(int row) {
    // Past the last row Row stays where it was and false ends the scan.
    if (row >= Tables * FieldsPer) return false;
    Row = row;
    // Row 45 with 20 fields per table: t 2, f 5, giving "table_1002", "field_105", "Integer", "0"
    // and "False"; only f 0 gives "True".
    int t = row / FieldsPer, f = row % FieldsPer;
    Fields(0)->SetData("table_" + std::to_string(1000 + t));
    Fields(1)->SetData("field_" + std::to_string(100 + f));
    Fields(2)->SetData(String(f % 2 ? "Integer" : "String"));
    Fields(3)->SetData(std::to_string(f % 2 ? 0 : 40));
    Fields(4)->SetData(String(f == 0 ? "True" : "False"));
    return true;
  }
  int Tables, FieldsPer, Row = 0;
};

// The report of the benchmarks, built once per benchmark: every component is owned by Form.
struct TReport {
  TReport() {
    // 1,000 tables of 20 fields: 20,000 detail rows.
    Data = new TRowsDataSet(&Form, 1000, 20);
    Source = new TDataSource(&Form);
    Source->SetDataSet(Data);
    Report = new TQuickReport(&Form);
    Report->SetDataSource(Source);
    Report->SetLeftMarginMM(3);
    Band(rbPageHeader, 97);
    TQRBand* title = Band(rbTitle, 28);
    Label(title, "Table Structures", 50, 1, -19, {fsBold});
    TQRBand* columns = Band(rbColumnHeader, 27);
    // The four column captions land at x 62, 182, 302 and 422.
    int x = 62;
    for (const char* caption : {"Field Name", "Field Type", "Field Size", "Key"}) {
      Label(columns, caption, x, 10, -11, {fsUnderline});
      x += 120;
    }
    TQRBand* heading = Band(rbGroupHeader, 41);
    Label(heading, "Table Name:", 51, 17, -13, {});
    Text(heading, "TABLENAME", 134, 17);
    TQRBand* detail = Band(rbDetail, 22);
    Text(detail, "FIELDNAME", 63, 1);
    Text(detail, "FIELDTYPE", 405, 1);
    Text(detail, "FIELDSIZE", 492, 1)->SetAlignment(taCenter);
    Band(rbPageFooter, 98);
    heading->SetLinkBand(detail);
    auto* group = new TQRGroup(&Form);
    group->SetDataField("TABLENAME");
    group->SetHeaderBand(heading);
    Data->Open();
  }
  TQRBand* Band(TQRBandType type, int height) {
    auto* band = new TQRBand(&Form);
    band->SetBandType(type);
    band->SetHeight(height);
    band->Font()->SetName("Arial");
    return band;
  }
  void Label(TQRBand* band, const char* caption, int left, int top, int height, TFontStyles style) {
    auto* label = new TQRLabel(&Form);
    label->SetParent(band);
    label->SetCaption(caption);
    label->SetBounds(left, top, 150, 17);
    label->Font()->SetHeight(height);
    label->Font()->SetStyle(style);
  }
  TQRDBText* Text(TQRBand* band, const char* field, int left, int top) {
    auto* text = new TQRDBText(&Form);
    text->SetParent(band);
    text->SetDataSource(Source);
    text->SetDataField(field);
    text->SetBounds(left, top, 300, 17);
    return text;
  }
  // Owner of every component made here; Data, Source and Report are not freed on their own.
  TComponent Form{nullptr};
  TRowsDataSet* Data;
  TDataSource* Source;
  TQuickReport* Report;
};

void LayOutThousandTables(benchmark::State& state) {
  TReport r;
  for (auto _ : state) {
    // Each iteration lays the whole report out again; reading PageCount keeps the result from
    // being optimised away.
    r.Report->Prepare();
    benchmark::DoNotOptimize(r.Report->PageCount());
  }
  // The page count of the last layout.
  state.counters["pages"] = r.Report->PageCount();
}
BENCHMARK(LayOutThousandTables)->Unit(benchmark::kMillisecond);

// One page as the preview shows it: arg 100 is 100 %, 60 about the whole-page zoom of the window.
void RenderOnePreviewPage(benchmark::State& state) {
  TReport r;
  r.Report->Prepare();
  // Integer half of the page count.
  int middle = r.Report->PageCount() / 2;
  // Arg 100 gives scale 1.0, arg 60 gives 0.6.
  double scale = state.range(0) / 100.0;
  for (auto _ : state) {
    // The bitmap is freed at the end of each iteration, so its allocation is timed too.
    std::unique_ptr<TBitmap> page = r.Report->RenderPage(middle, scale);
    benchmark::DoNotOptimize(page.get());
  }
}
BENCHMARK(RenderOnePreviewPage)->Arg(100)->Arg(60)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
