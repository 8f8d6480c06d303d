// The report components: band pagination on a small in-memory data set, the settings read from form
// files, the locale's short date, the PDF's text and the preview window driven through its hook.
#include <vcl/Db.h>
#include <vcl/Dialogs.h>
#include <vcl/Forms.h>
#include <vcl/QuickRpt.h>

#include <gtest/gtest.h>

#include <CupsScheduler.h>
#include <PdfText.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

namespace {

// Rows of text columns held in memory: enough of a data set for a report to walk.
class TMemoryDataSet : public TDataSet {
public:
  // Each row must hold at least as many entries as there are columns, because Load copies values
  // into the fields by position and does not check the row's length.
  TMemoryDataSet(TComponent* owner, std::vector<String> columns, std::vector<std::vector<String>> rows)
      : TDataSet(owner), Columns(std::move(columns)), Rows(std::move(rows)) {}
  // The hooks are gone once this destructor ends: close while they are still here.
  ~TMemoryDataSet() override { Close(); }

protected:
  // Each open rebuilds the field definitions from nothing: one string field per column, in column
  // order, numbered from 1. Clearing first keeps a reopen from adding a second set.
  void InternalOpen() override {
    MutableFieldDefs().clear();
    for (size_t i = 0; i < Columns.size(); ++i)
      MutableFieldDefs().push_back({Columns[i], ftString, 50, static_cast<int>(i + 1), false});
  }
  // Nothing to release, because the rows stay in memory, so a close followed by an open walks the
  // same data again.
  void InternalClose() override {}
  // Setting Current to 0 before loading makes every walk start over. With no rows, Load returns
  // false and the report sees an empty set.
  bool InternalFirst() override { return Load(Current = 0); }
  // Past the last row, Load returns false and leaves Current where it was, which ends the report's
  // walk.
  bool InternalNext() override { return Load(Current + 1); }

private:
  // Puts row `row` into the fields one column at a time and records it as current. It returns
  // false only when the index runs past the rows.
  bool Load(size_t row) {
    if (row >= Rows.size()) return false;
    Current = row;
    for (int i = 0; i < FieldCount(); ++i)
      Fields(i)->SetData(Rows[row][i]);
    return true;
  }
  std::vector<String> Columns;
  std::vector<std::vector<String>> Rows;
  // Index of the row last loaded, which InternalNext steps from.
  size_t Current = 0;
};

// Rows of (TABLENAME, FIELDNAME, FIELDKEY): `counts` tables T1, T2, ... with that many fields each.
std::vector<std::vector<String>> GroupedRows(std::vector<int> counts) {
  // For example, GroupedRows({2, 1}) gives (T1, F1, True), (T1, F2, False) and (T2, F1, True):
  // only the first field of each table is marked as key.
  std::vector<std::vector<String>> rows;
  for (size_t t = 0; t < counts.size(); ++t)
    for (int f = 0; f < counts[t]; ++f)
      rows.push_back({"T" + std::to_string(t + 1), "F" + std::to_string(f + 1), f == 0 ? "True" : "False"});
  return rows;
}

// Band heights in pixels. The page-layout constants further down are worked out from these, so
// changing one moves every expected page break.
constexpr int kHeaderHeight = 97, kTitleHeight = 28, kColumnsHeight = 27, kGroupHeight = 41,
              kDetailHeight = 22, kFooterHeight = 98;

// A report laid out like a structure listing: page header, title, column header, a group header
// linked to the detail band, and a page footer.
struct TReportFixture {
  // Every component is created with Form as owner, so dropping the fixture frees them all and the
  // raw pointers are only views. The data set is opened last, after the report and group are wired
  // to it.
  explicit TReportFixture(std::vector<std::vector<String>> rows) {
    Form = std::make_unique<TComponent>(nullptr);
    Data = new TMemoryDataSet(Form.get(), {"TABLENAME", "FIELDNAME", "FIELDKEY"}, std::move(rows));
    Source = new TDataSource(Form.get());
    Source->SetDataSet(Data);
    Report = new TQuickReport(Form.get());
    Report->SetDataSource(Source);
    Report->SetTitleBeforeHeader(false);
    // A fixed clock makes the printed date repeatable; the tests expect it to show as "12/17/26".
    Report->SetClock([] { return std::time_t{1797500000}; });
    PageHeader = AddBand("qrbPageHeader", rbPageHeader, kHeaderHeight);
    Title = AddBand("qrbTitle", rbTitle, kTitleHeight);
    AddLabel(Title, "QRLabel5", "Table Structures", 50, 1);
    auto* date = new TQRSysData(Form.get());
    date->SetName("QRSysData1");
    date->SetParent(Title);
    date->SetData(qrsDate);
    Columns = AddBand("qrbColumnHeader", rbColumnHeader, kColumnsHeight);
    AddLabel(Columns, "QRLabel2", "Field Name", 62, 10);
    GroupHeader = AddBand("qrbTableNameBand", rbGroupHeader, kGroupHeight);
    AddText(GroupHeader, "QRDBText1", "TABLENAME", 134, 17);
    Detail = AddBand("qrbDetailBand", rbDetail, kDetailHeight);
    AddText(Detail, "QRDBText2", "FIELDNAME", 63, 1);
    Footer = AddBand("qrbPageFooter", rbPageFooter, kFooterHeight);
    // Linking the group header to the detail band keeps the header from being printed alone at the
    // foot of a page; the linked-header test tries it both ways.
    GroupHeader->SetLinkBand(Detail);
    Group = new TQRGroup(Form.get());
    Group->SetDataSource(Source);
    Group->SetDataField("TABLENAME");
    Group->SetHeaderBand(GroupHeader);
    Data->Open();
  }

  // The band is owned by the form and given no parent; its type and height decide where the report
  // lays it out.
  TQRBand* AddBand(const String& name, TQRBandType type, int height) {
    auto* band = new TQRBand(Form.get());
    band->SetName(name);
    band->SetBandType(type);
    band->SetHeight(height);
    return band;
  }
  // The label is parented to `band`, so its top counts from the band's top, and its box starts out
  // 100 by 17 pixels.
  TQRLabel* AddLabel(TQRBand* band, const String& name, const String& caption, int left, int top) {
    auto* label = new TQRLabel(Form.get());
    label->SetName(name);
    label->SetParent(band);
    label->SetCaption(caption);
    label->SetBounds(left, top, 100, 17);
    return label;
  }
  // The data-aware text shows `field` of the current record through Source in a 200 by 17 box,
  // which is the box the clipping tests measure against.
  TQRDBText* AddText(TQRBand* band, const String& name, const String& field, int left, int top) {
    auto* text = new TQRDBText(Form.get());
    text->SetName(name);
    text->SetParent(band);
    text->SetDataSource(Source);
    text->SetDataField(field);
    text->SetBounds(left, top, 200, 17);
    return text;
  }

  // Names of the bands of page `index`, top to bottom.
  std::vector<String> BandsOf(int index) const {
    // Pages().at throws for a page that was never laid out, so a report with too few pages fails
    // the test instead of reading out of range.
    std::vector<String> names;
    for (const TQRPrintedBand& b : Report->Pages().at(index).Bands)
      names.push_back(b.BandName);
    return names;
  }

  // Sole owner of every component made here; the other members only point into what it owns.
  std::unique_ptr<TComponent> Form;
  TMemoryDataSet* Data;
  TDataSource* Source;
  TQuickReport* Report;
  TQRBand *PageHeader, *Title, *Columns, *GroupHeader, *Detail, *Footer;
  TQRGroup* Group;
};

// The default Letter page is 1056 pixels high in portrait (see the paper-size test), so the
// footer's top is 1056 - 98 = 958.
const double kFooterTop = 1056 - kFooterHeight;
// 97 + 28 + 27 = 152: the first body row on page 1 sits below the page header, the title and the
// column header.
const double kFirstBodyTop = kHeaderHeight + kTitleHeight + kColumnsHeight;
// Later pages have no title, so their body starts at 97 + 27 = 124.
const double kLaterBodyTop = kHeaderHeight + kColumnsHeight;
// Details that fit under the first group header on page 1, and on a later page without one.
const int kFirstPageDetails = static_cast<int>((kFooterTop - kFirstBodyTop - kGroupHeight) / kDetailHeight);
// Page 1: (958 - 152 - 41) / 22 = 765 / 22, truncated to 34 details. Later pages: (958 - 124) / 22
// = 834 / 22, truncated to 37.
const int kLaterPageDetails = static_cast<int>((kFooterTop - kLaterBodyTop) / kDetailHeight);

TEST(QuickReportPages, EveryPageHasItsHeadingsAndFooterAndTheGroupHeaderIsNotRepeated) {
  // 34 + 37 + 1 = 72 fields in one table: 34 go on page 1, 37 on page 2, and the last one alone on
  // page 3.
  TReportFixture f(GroupedRows({kFirstPageDetails + kLaterPageDetails + 1}));
  f.Report->Prepare();
  ASSERT_EQ(f.Report->PageCount(), 3);
  std::vector<String> first{"qrbPageHeader", "qrbTitle", "qrbColumnHeader", "qrbTableNameBand"};
  for (int i = 0; i < kFirstPageDetails; ++i)
    first.push_back("qrbDetailBand");
  first.push_back("qrbPageFooter");
  EXPECT_EQ(f.BandsOf(0), first);
  std::vector<String> second{"qrbPageHeader", "qrbColumnHeader"};
  for (int i = 0; i < kLaterPageDetails; ++i)
    second.push_back("qrbDetailBand");
  second.push_back("qrbPageFooter");
  EXPECT_EQ(f.BandsOf(1), second);
  EXPECT_EQ(f.BandsOf(2),
            (std::vector<String>{"qrbPageHeader", "qrbColumnHeader", "qrbDetailBand", "qrbPageFooter"}));
  for (const TQRPage& page : f.Report->Pages()) {
    // Whatever the body holds, the footer is pinned at 958 and the page header at 0 on every page.
    EXPECT_EQ(page.Bands.back().Top, kFooterTop);
    EXPECT_EQ(page.Bands.front().Top, 0);
  }
  // The records come in order, one detail each, continuing across the pages.
  EXPECT_EQ(f.Report->Pages()[1].TextsOf("QRDBText2").front(), "F" + std::to_string(kFirstPageDetails + 1));
  // Page 3 holds only field F72, the one left over from the first two pages.
  EXPECT_EQ(f.Report->Pages()[2].TextsOf("QRDBText2"),
            std::vector<String>{"F" + std::to_string(kFirstPageDetails + kLaterPageDetails + 1)});
}

// A first group that leaves room for the next group's header but not for its first detail.
TEST(QuickReportPages, LinkedGroupHeaderMovesToTheNextPageWithItsFirstDetail) {
  // fill is 32, so 765 - 32 × 22 = 61 pixels remain: enough for a 41-pixel header, but not for a
  // header and its first detail, 41 + 22 = 63.
  const int fill = kFirstPageDetails - 2;
  double left = kFooterTop - kFirstBodyTop - kGroupHeight - fill * kDetailHeight;
  ASSERT_GE(left, kGroupHeight);
  ASSERT_LT(left, kGroupHeight + kDetailHeight);
  struct TCase {
    bool Linked;
    std::vector<String> LastBandsOfPage1;
  } cases[] = {
      {true, {"qrbDetailBand", "qrbPageFooter"}},
      {false, {"qrbTableNameBand", "qrbPageFooter"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Linked ? "linked" : "not linked");
    TReportFixture f(GroupedRows({fill, 3}));
    // Clearing the link lets the group header print on its own, which is the unlinked case.
    f.GroupHeader->SetLinkBand(c.Linked ? f.Detail : nullptr);
    f.Report->Prepare();
    ASSERT_EQ(f.Report->PageCount(), 2);
    std::vector<String> page1 = f.BandsOf(0);
    // Only the last two bands of page 1 are compared: the band just before the footer is what
    // differs between the two cases.
    EXPECT_EQ(std::vector<String>(page1.end() - 2, page1.end()), c.LastBandsOfPage1);
    // When linked, only T1's header is on page 1; when unlinked, T2's header is left stranded
    // there as well.
    EXPECT_EQ(f.Report->Pages()[0].TextsOf("QRDBText1").size(), c.Linked ? 1u : 2u);
    if (c.Linked) {
      EXPECT_EQ(f.BandsOf(1),
                (std::vector<String>{"qrbPageHeader", "qrbColumnHeader", "qrbTableNameBand", "qrbDetailBand",
                                     "qrbDetailBand", "qrbDetailBand", "qrbPageFooter"}));
    }
  }
}

TEST(QuickReportPages, GroupHeaderPrintsWhenTheGroupFieldChanges) {
  TReportFixture f(GroupedRows({2, 1, 3}));
  f.Report->Prepare();
  ASSERT_EQ(f.Report->PageCount(), 1);
  // All texts are listed in page order. A group header appears only where TABLENAME changes,
  // giving T1, T2 and T3 before their two, one and three fields.
  EXPECT_EQ(f.Report->Pages()[0].AllTexts(),
            (std::vector<String>{"Table Structures", "12/17/26", "Field Name", "T1", "F1", "F2", "T2", "F1",
                                 "T3", "F1", "F2", "F3"}));
}

TEST(QuickReportPages, TitleStandsBeforeOrAfterThePageHeaderOnPageOne) {
  for (bool before : {true, false}) {
    TReportFixture f(GroupedRows({1}));
    f.Report->SetTitleBeforeHeader(before);
    f.Report->Prepare();
    std::vector<String> bands = f.BandsOf(0);
    // Keeping only the first three bands compares just the page-1 heading order.
    bands.resize(3);
    std::vector<String> expected = before
                                       ? std::vector<String>{"qrbTitle", "qrbPageHeader", "qrbColumnHeader"}
                                       : std::vector<String>{"qrbPageHeader", "qrbTitle", "qrbColumnHeader"};
    EXPECT_EQ(bands, expected);
  }
}

// The detail's before-print event sees the record about to print and can hide a text or the band.
TEST(QuickReportPages, BeforePrintSeesTheCurrentRecordAndDecides) {
  TReportFixture f(GroupedRows({3}));
  TQRLabel* mark = f.AddLabel(f.Detail, "qrlKeyFieldFlag", "*", 559, 3);
  // The handler runs once per detail with the data set on that record. The mark's visibility stays
  // as the previous call left it until this call sets it again.
  f.Detail->BeforePrint = [&](bool& printBand) {
    mark->SetVisible(f.Data->FieldByName("FIELDKEY")->AsString() == "True");
    if (f.Data->FieldByName("FIELDNAME")->AsString() == "F3") printBand = false;
  };
  f.Report->Prepare();
  const TQRPage& page = f.Report->Pages()[0];
  // F3's band was refused in BeforePrint, so only F1 and F2 print.
  EXPECT_EQ(page.TextsOf("QRDBText2"), (std::vector<String>{"F1", "F2"}));
  // Only F1 has FIELDKEY True, so the mark prints once.
  EXPECT_EQ(page.TextsOf("qrlKeyFieldFlag"), std::vector<String>{"*"});
}

TEST(QuickReportPages, TextsArePlacedFromTheLeftMarginAndTheBandTop) {
  TReportFixture f(GroupedRows({1}));
  f.Report->SetLeftMarginMM(3);
  f.Report->Prepare();
  // Bands[1] is the title because the fixture puts the page header first.
  const TQRPrintedBand& title = f.Report->Pages()[0].Bands[1];
  ASSERT_EQ(title.BandName, "qrbTitle");
  const TQRPrintedText& label = title.Texts[0];
  // 3 mm at 96 pixels per inch is 3 × 96 / 25.4 ≈ 11.34 pixels, and adding the label's 50 gives
  // about 61.34.
  EXPECT_NEAR(label.Left, 3 * 96 / 25.4 + 50, 1e-9);
  // The title starts right under the 97-pixel page header, so a label at top 1 lands at 98.
  EXPECT_EQ(label.Top, kHeaderHeight + 1);
}

TEST(QuickReportPages, RestartDataWalksFromTheFirstRecordEveryRun) {
  TReportFixture f(GroupedRows({4}));
  f.Report->Prepare();
  // A second Prepare must walk the data again from the first record, giving 4 details, not none
  // from a spent cursor and not 8.
  f.Report->Prepare();
  EXPECT_EQ(f.Report->Pages()[0].TextsOf("QRDBText2").size(), 4u);
}

// ---------------------------------------------------------------------------------------------------------
// Settings

TEST(QuickReportSettings, LeftMarginIsTheLastOfInchesAndMillimetresLoaded) {
  // Each case sets the margin in inches, in millimetres, or not at all, and expects the left
  // margin in pixels.
  struct TCase {
    const char* Lines;
    double Pixels;
  } cases[] = {
      {"LeftMarginInches = 1\n  LeftMarginMM = 3\n", 3 * 96 / 25.4},
      {"LeftMarginMM = 3\n  LeftMarginInches = 1\n", 9.6},
      {"", 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Lines);
    // The property lines are wrapped in an object block so they load as one TQuickReport.
    String text = String("object qr: TQuickReport\n  ") + c.Lines + "end\n";
    // The loaded component has no owner, so the unique_ptr frees it.
    std::unique_ptr<TComponent> report(ReadComponentFromText(text, "margin.form", nullptr));
    EXPECT_NEAR(static_cast<TQuickReport*>(report.get())->LeftMargin(), c.Pixels, 1e-9);
  }
}

TEST(QuickReportSettings, PaperSizeAndOrientationGiveThePageInPixels) {
  struct TCase {
    TQRPaperSize Paper;
    TPrinterOrientation Orientation;
    double Width, Height;
  } cases[] = {
      {qrpLetter, poPortrait, 816, 1056},
      {qrpLetter, poLandscape, 1056, 816},
      {qrpDefault, poPortrait, 816, 1056},
      {qrpA4, poPortrait, 210 * 96 / 25.4, 297 * 96 / 25.4},
  };
  for (const TCase& c : cases) {
    // Created with no owner and on the stack, so each case starts from the defaults.
    TQuickReport report(nullptr);
    report.SetPaperSize(c.Paper);
    report.SetOrientation(c.Orientation);
    // Letter at 816 by 1056 is 8.5 by 11 inches at 96 pixels per inch, and landscape swaps the
    // two. A4's 210 by 297 mm comes to about 793.7 by 1122.5 pixels.
    EXPECT_NEAR(report.PageWidth(), c.Width, 1e-6);
    EXPECT_NEAR(report.PageHeight(), c.Height, 1e-6);
  }
  // A new report starts on Letter paper.
  EXPECT_EQ(TQuickReport(nullptr).PaperSize(), qrpLetter);
}

TEST(QuickReportSettings, ShortDateFollowsTheLocaleTimeConventions) {
  // Kept so that LC_ALL can be put back after the test.
  const char* old = std::getenv("LC_ALL");
  String saved = old ? old : "";
  // LC_ALL overrides LC_TIME, so it has to be unset for the C locale's date form to apply.
  unsetenv("LC_ALL");
  setenv("LC_TIME", "C", 1);
  std::time_t t = 1797500000; // 2026-12-17 in every time zone near UTC
  setenv("TZ", "UTC", 1);
  EXPECT_EQ(TQuickReport::FormatShortDate(t), "12/17/26");
  // Only LC_ALL is restored here, and only when it was set before.
  if (old) setenv("LC_ALL", saved.c_str(), 1);
}

TEST(QuickReportSettings, BandsAndTextsReadFromAFormFileAndWriteBackTheSame) {
  // A form with a title band, a group header whose LinkBand names a band defined further down, a
  // detail band, and a group that points back to the header.
  const char* text = "object Holder: TForm\n"
                     "  Left = 0\n  Top = 0\n  Width = 400\n  Height = 300\n"
                     "  object qrbTitle: TQRBand\n"
                     "    Left = 0\n    Top = 0\n    Width = 1200\n    Height = 28\n"
                     "    BandType = rbTitle\n"
                     "    object QRLabel5: TQRLabel\n"
                     "      Left = 50\n      Top = 1\n      Width = 155\n      Height = 22\n"
                     "      Font.Color = clBlack\n      Font.Height = -19\n      Font.Name = 'Arial'\n"
                     "      Font.Style = [fsBold]\n      ParentFont = False\n"
                     "      Caption = 'Table Structures'\n"
                     "    end\n"
                     "    object QRSysData1: TQRSysData\n"
                     "      Left = 288\n      Top = 5\n      Width = 65\n      Height = 17\n"
                     "      Data = qrsDate\n"
                     "    end\n"
                     "  end\n"
                     "  object qrbHeading: TQRBand\n"
                     "    Left = 0\n    Top = 28\n    Width = 1200\n    Height = 41\n"
                     "    BandType = rbGroupHeader\n"
                     "    LinkBand = qrbDetail\n"
                     "  end\n"
                     "  object qrbDetail: TQRBand\n"
                     "    Left = 0\n    Top = 69\n    Width = 1200\n    Height = 22\n"
                     "  end\n"
                     "  object QRGroup1: TQRGroup\n"
                     "    DataField = 'TABLENAME'\n"
                     "    HeaderBand = qrbHeading\n"
                     "  end\n"
                     "end\n";
  std::unique_ptr<TComponent> form(ReadComponentFromText(text, "report.form", nullptr));
  auto* band = dynamic_cast<TQRBand*>(form->FindComponent("qrbTitle"));
  ASSERT_NE(band, nullptr);
  EXPECT_EQ(band->BandType(), rbTitle);
  // The text gives the band no Color, so the default, clWhite, applies.
  EXPECT_EQ(band->Color(), clWhite);
  auto* label = dynamic_cast<TQRLabel*>(form->FindComponent("QRLabel5"));
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->Parent(), band);
  EXPECT_EQ(label->Font()->Style(), TFontStyles{fsBold});
  EXPECT_EQ(dynamic_cast<TQRSysData*>(form->FindComponent("QRSysData1"))->Data(), qrsDate);
  String written = WriteComponentToText(form.get());
  EXPECT_NE(written.find("LinkBand = qrbDetail"), String::npos) << written;
  // Reading the written text and writing it again must give the same text, so nothing is lost or
  // reordered on the way.
  std::unique_ptr<TComponent> again(ReadComponentFromText(written, "again.form", nullptr));
  EXPECT_EQ(WriteComponentToText(again.get()), written);
  // References may name bands further down the file.
  auto* heading = dynamic_cast<TQRBand*>(form->FindComponent("qrbHeading"));
  auto* detail = dynamic_cast<TQRBand*>(form->FindComponent("qrbDetail"));
  ASSERT_NE(heading, nullptr);
  EXPECT_EQ(heading->LinkBand(), detail);
  EXPECT_EQ(dynamic_cast<TQRGroup*>(form->FindComponent("QRGroup1"))->HeaderBand(), heading);
  // A band freed early leaves no reference behind.
  delete detail;
  EXPECT_EQ(heading->LinkBand(), nullptr);
}

// A report label is as wide as its caption in its font once its form has loaded and whenever the
// caption or the font change: a heading the designed face drew in 52 pixels shows whole in the face
// that stands in for it. A right-aligned label keeps its right edge; one not auto-sized keeps its width.
TEST(QuickReportLabels, AnAutoSizedLabelIsAsWideAsItsCaptionInItsFont) {
  // Each label is designed at left 100 and 52 pixels wide, and `more` adds the lines that make it
  // differ.
  auto label = [](const char* name, const char* more) {
    return std::string("    object ") + name +
           ": TQRLabel\n      Left = 100\n      Top = 10\n      Width = 52\n      Height = 14\n" +
           "      Caption = 'Field Name'\n      Font.Height = -11\n      Font.Name = 'Arial'\n" +
           "      Font.Style = [fsUnderline]\n      ParentFont = False\n" + more + "    end\n";
  };
  std::string text =
      "object Holder: TForm\n  object qrbColumnHeader: TQRBand\n    BandType = rbColumnHeader\n" +
      label("Grown", "") + label("RightAligned", "      Alignment = taRightJustify\n") +
      label("Fixed", "      AutoSize = False\n") + "  end\nend\n";
  std::unique_ptr<TComponent> form(ReadComponentFromText(text, "labels.form", nullptr));
  auto find = [&](const char* name) { return dynamic_cast<TQRLabel*>(form->FindComponent(name)); };
  // A 1 by 1 bitmap serves only as a canvas on which to measure text in the label's font.
  TBitmap measure(1, 1);
  measure.Canvas()->SetFont(find("Grown")->Font());
  const int width = measure.Canvas()->TextWidth("Field Name");
  ASSERT_GT(width, 52) << "the stand-in face is wider than the designed one";
  struct TCase {
    const char* Name;
    TRect Bounds;
  } cases[] = {{"Grown", Bounds(100, 10, width, 14)},
               {"RightAligned", Bounds(152 - width, 10, width, 14)},
               {"Fixed", Bounds(100, 10, 52, 14)}};
  for (const TCase& c : cases)
    EXPECT_EQ(find(c.Name)->BoundsRect(), c.Bounds) << c.Name;
  TQRLabel* grown = find("Grown");
  // Changing the caption resizes the label straight away, with no reload needed.
  grown->SetCaption("Key");
  EXPECT_EQ(grown->Width(), measure.Canvas()->TextWidth("Key"));
  grown->Font()->SetHeight(-22);
  // Font height -22 is twice -11, so the width about doubles; the 2 pixels allow for rounding.
  EXPECT_GT(grown->Width(), 2 * measure.Canvas()->TextWidth("Key") - 2);
  // A label that is not auto-sized must keep AutoSize = False when written, or it would grow on
  // the next load.
  EXPECT_NE(WriteComponentToText(find("Fixed")).find("AutoSize = False"), String::npos);
}

// ---------------------------------------------------------------------------------------------------------
// Output

struct TTempDir {
  // mkdtemp creates a directory with a unique name by filling in the XXXXXX in place. Path copies
  // that name before `pattern` goes out of scope.
  TTempDir() {
    char pattern[] = "/tmp/qrtestXXXXXX";
    Path = mkdtemp(pattern);
  }
  // remove_all deletes the directory together with any files the test wrote in it.
  ~TTempDir() { std::filesystem::remove_all(Path); }
  String Path;
};

TEST(QuickReportOutput, PdfHoldsThePagesAsText) {
  // Page 1's body is 958 - 152 = 806 pixels. T1's header and two details take 85, and T2's header
  // brings that to 126, leaving 680 pixels, room for 30 details. The other 9 of T2's 39 go on page
  // 2.
  TReportFixture f(GroupedRows({2, kFirstPageDetails + 5}));
  TTempDir dir;
  String path = dir.Path + "/report.pdf";
  // No Prepare is called first: exporting lays out the pages itself, and PageCount reflects that
  // afterwards.
  f.Report->ExportToPdf(path);
  String text = PdfText(path);
  EXPECT_NE(text.find("Table Structures"), String::npos) << text;
  EXPECT_NE(text.find("12/17/26"), String::npos);
  EXPECT_NE(text.find("T2"), String::npos);
  // One page break per laid-out page.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\f'), f.Report->PageCount());
  EXPECT_EQ(f.Report->PageCount(), 2);
}

TEST(QuickReportOutput, PdfToAFolderThatIsNotThereIsAnError) {
  TReportFixture f(GroupedRows({1}));
  // An export path whose folder does not exist must raise EInOutError and not fail silently.
  EXPECT_THROW(f.Report->ExportToPdf("/nonexistent-folder/report.pdf"), EInOutError);
}

TEST(QuickReportOutput, PageRendersItsTextInsideThePaper) {
  TReportFixture f(GroupedRows({1}));
  f.Report->Prepare();
  // The page bitmap is the full paper size and belongs to the caller.
  std::unique_ptr<TBitmap> page = f.Report->RenderPage(0);
  EXPECT_EQ(page->Width(), 816);
  EXPECT_EQ(page->Height(), 1056);
  // The title's text is dark ink on white paper; the left margin stays blank.
  int dark = 0;
  // The title label's rows are 98 to 114 and its columns 50 to 149.
  for (int y = kHeaderHeight + 1; y < kHeaderHeight + 18; ++y)
    for (int x = 50; x < 150; ++x)
      dark += ColorToRGB(page->Canvas()->Pixel(x, y)) != clWhite;
  EXPECT_GT(dark, 50);
  // Column 20 is checked on every 7th row; every text in this report starts further right than
  // that.
  for (int y = 0; y < 1056; y += 7)
    EXPECT_EQ(page->Canvas()->Pixel(20, y), clWhite);
}

// Ink of `page` inside the rectangle (left, top) to (right, bottom), half-open.
int DarkPixels(TBitmap& page, int left, int top, int right, int bottom) {
  // Counts every pixel whose RGB value is not pure white.
  int dark = 0;
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x)
      dark += ColorToRGB(page.Canvas()->Pixel(x, y)) != clWhite;
  return dark;
}

// A text longer than its box stops at the box's edge instead of running into the next column, and a
// line break in a text does not start a second line below the box.
TEST(QuickReportOutput, TextsStayInsideTheirBoxesOnOneLine) {
  // One record whose name is 120 W's, far wider than the 200-pixel box.
  TReportFixture f({{"T1", String(120, 'W'), "True"}});
  TQRLabel* label = f.AddLabel(f.Title, "Broken", "first line\nsecond line", 400, 1);
  f.Report->Prepare();
  std::unique_ptr<TBitmap> page = f.Report->RenderPage(0);
  // The detail starts at 152 + 41 = 193, below the group header.
  const int detailTop = static_cast<int>(kFirstBodyTop) + kGroupHeight;
  const int nameLeft = 63, nameRight = nameLeft + 200;
  EXPECT_GT(DarkPixels(*page, nameLeft, detailTop, nameRight, detailTop + kDetailHeight), 200);
  // Everything from the box's right edge, 263, to the edge of the paper must be blank.
  EXPECT_EQ(DarkPixels(*page, nameRight, detailTop, 816, detailTop + kDetailHeight), 0)
      << "the name ran past its box";
  // 97 + 1 + 17 = 115: the bottom of the label's box on the page.
  const int labelBottom = kHeaderHeight + label->Top() + label->Height();
  EXPECT_GT(DarkPixels(*page, 400, kHeaderHeight, 500, labelBottom), 50);
  // The rows from 115 down to the body start at 152 must stay blank, or the text after the line
  // break would have printed there.
  EXPECT_EQ(DarkPixels(*page, 400, labelBottom, 500, static_cast<int>(kFirstBodyTop)), 0)
      << "the line break started a second line";
}

// The ink of `page` between rows top and bottom and columns left and right: its left-most and
// right-most columns and its height; all -1 without ink.
struct TInk {
  int Left = -1, Right = -1, Height = -1;
};
TInk InkOf(TBitmap& page, int left, int top, int right, int bottom) {
  // first and last track the first and last rows that have ink.
  TInk ink;
  int first = -1, last = -1;
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x)
      if (ColorToRGB(page.Canvas()->Pixel(x, y)) != clWhite) {
        // A negative Left means no ink has been found yet, so the first hit sets it outright.
        ink.Left = ink.Left < 0 ? x : std::min(ink.Left, x);
        ink.Right = std::max(ink.Right, x);
        first = first < 0 ? y : first;
        last = y;
      }
  // The height counts the rows from the first inked one to the last, both included; with no ink it
  // stays -1.
  if (first >= 0) ink.Height = last - first + 1;
  return ink;
}

// The same text, printed again and again, stands where each label's alignment puts it in its box
// (300 to 500) and keeps each label's font.
TEST(QuickReportOutput, TextsFollowTheirAlignmentAndFontWhereverTheyComeBack) {
  TReportFixture f(GroupedRows({1}));
  struct {
    TQRBand* Band;
    int BandTop;
    TAlignment Alignment;
  } cases[] = {{f.Title, kHeaderHeight, taLeftJustify},
               {f.Columns, kHeaderHeight + kTitleHeight, taCenter},
               {f.GroupHeader, static_cast<int>(kFirstBodyTop), taRightJustify}};
  for (auto& c : cases) {
    // Putting the band top in the name gives each label its own name: Aligned97, Aligned125 and
    // Aligned152.
    TQRLabel* label = f.AddLabel(c.Band, "Aligned" + std::to_string(c.BandTop), "MW", 300, 1);
    // Sets the box to 300 to 500, which the alignment checks measure against.
    label->SetBounds(300, 1, 200, 17);
    label->SetAlignment(c.Alignment);
  }
  // The larger label sits at 550 in the title band and is 26 pixels high to hold 16-point text.
  TQRLabel* big = f.AddLabel(f.Title, "Big", "MW", 550, 1);
  big->SetBounds(550, 1, 200, 26);
  big->Font()->SetSize(16);
  f.Report->Prepare();
  std::unique_ptr<TBitmap> page = f.Report->RenderPage(0);
  // Scans rows 1 to 17 below each band's top, where the label's box lies, with a 10-pixel margin
  // on each side of the box.
  TInk left = InkOf(*page, 290, cases[0].BandTop + 1, 510, cases[0].BandTop + 18);
  TInk centre = InkOf(*page, 290, cases[1].BandTop + 1, 510, cases[1].BandTop + 18);
  TInk right = InkOf(*page, 290, cases[2].BandTop + 1, 510, cases[2].BandTop + 18);
  EXPECT_GE(left.Left, 300);
  EXPECT_LE(left.Left, 303);
  EXPECT_NEAR((centre.Left + centre.Right) / 2.0, 400, 3);
  EXPECT_LE(right.Right, 499);
  EXPECT_GE(right.Right, 496);
  // Left and right alignment draw the same "MW", so their ink has the same width.
  EXPECT_EQ(right.Right - right.Left, left.Right - left.Left); // the same glyphs
  TInk large = InkOf(*page, 540, kHeaderHeight + 1, 760, kHeaderHeight + 27);
  EXPECT_GT(large.Height, left.Height + 3);
  EXPECT_GT(large.Right - large.Left, left.Right - left.Left + 5);
}

// A text wider than its box: a name ends in an ellipsis inside its box, in the PDF's text as on the
// page; a centred value shows whole around its box's centre; an auto-sized label shows its whole
// caption however narrow it was made, one not auto-sized ends in an ellipsis too.
TEST(QuickReportOutput, ATextWiderThanItsBoxEndsInAnEllipsisOrShowsWhole) {
  // 25 characters followed by 40 x's: 65 characters in all.
  const String name = "customer_records_archive_" + String(40, 'x');
  TReportFixture f({{"T1", name, "True"}});
  TQRDBText* centred = f.AddText(f.Title, "Centred", "FIELDNAME", 500, 1);
  // The centred box runs from 500 to 548, so its centre is at 524.
  centred->SetBounds(500, 1, 48, 17);
  centred->SetAlignment(taCenter);
  TQRLabel* grown = f.AddLabel(f.Columns, "Grown", "Field Name", 300, 10);
  // The grown label's box is cut to 20 pixels, but auto-sizing must still show the whole caption.
  grown->SetBounds(300, 10, 20, 14);
  TQRLabel* fixed = f.AddLabel(f.Columns, "Fixed", "Field Name", 600, 10);
  fixed->SetAutoSize(false);
  // The fixed label stays 30 pixels wide, so its ink has to end by 629.
  fixed->SetBounds(600, 10, 30, 14);
  f.Report->Prepare();
  std::unique_ptr<TBitmap> page = f.Report->RenderPage(0);
  const int titleTop = kHeaderHeight, columnsTop = kHeaderHeight + kTitleHeight;
  const int detailTop = static_cast<int>(kFirstBodyTop) + kGroupHeight;
  struct TCase {
    const char* What;
    TInk Ink;
    int MinLeft, MaxLeft, MinRight, MaxRight;
  } cases[] = {
      {"the name", InkOf(*page, 0, detailTop, 816, detailTop + kDetailHeight), 63, 66, 240, 262},
      {"the centred value", InkOf(*page, 300, titleTop, 816, titleTop + kTitleHeight), 300, 480, 568, 760},
      {"the grown label", InkOf(*page, 250, columnsTop, 500, columnsTop + kColumnsHeight), 300, 302, 345,
       370},
      {"the fixed label", InkOf(*page, 550, columnsTop, 816, columnsTop + kColumnsHeight), 600, 602, 615,
       629},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    EXPECT_GE(c.Ink.Left, c.MinLeft);
    EXPECT_LE(c.Ink.Left, c.MaxLeft);
    EXPECT_GE(c.Ink.Right, c.MinRight);
    EXPECT_LE(c.Ink.Right, c.MaxRight);
  }
  TInk value = cases[1].Ink;
  // Centred text wider than its box spreads equally to both sides of 524.
  EXPECT_NEAR((value.Left + value.Right) / 2.0, 524, 3) << "centred on its box";
  TTempDir dir;
  f.Report->ExportToPdf(dir.Path + "/fit.pdf");
  String text = PdfText(dir.Path + "/fit.pdf");
  EXPECT_NE(text.find("customer_records_archive_xx"), String::npos) << text;
  // The name is cut after an x and ends in an ellipsis.
  EXPECT_NE(text.find("x\u2026"), String::npos) << "the name ends in an ellipsis: " << text;
  size_t ellipses = 0;
  // Counts every ellipsis, stepping one character past each match.
  for (size_t at = text.find("\u2026"); at != String::npos; at = text.find("\u2026", at + 1))
    ++ellipses;
  // Only the name and the fixed label are cut; the grown label and the centred value are not.
  EXPECT_EQ(ellipses, 2u) << "the name's and the fixed label's: " << text;
  EXPECT_NE(text.find("Field Name"), String::npos) << text;
  EXPECT_NE(text.find(name), String::npos) << "the centred value is whole: " << text;
}

TEST(QuickReportPreview, NavigatesPagesAndPrintWithoutPrinterLosesNothing) {
  TReportFixture f(GroupedRows({kFirstPageDetails + kLaterPageDetails + 1}));
  TTempDir dir;
  // No print server to ask: the default printer is certainly missing, whatever this machine has.
  unsetenv("PRINTER");
  unsetenv("LPDEST");
  setenv("CUPS_SERVER", "127.0.0.1:9", 1);
  std::vector<String> seen, messages;
  // Records the text of every dialog and answers each with OK, so none waits for a user.
  SetMessageDlgHook([&](const TMessageDlgRequest& r) {
    messages.push_back(r.Text);
    return mrOk;
  });
  // The hook is given the preview control while Preview is running, so everything in it is done
  // before Preview returns.
  SetQRPreviewHook([&](TQRPreviewControl& p) {
    // The window opens on the whole page: white paper down most of the middle of the view.
    EXPECT_EQ(p.Zoom(), qrzWholePage);
    std::unique_ptr<TBitmap> view = p.Grab();
    int paper = 0;
    for (int y = 0; y < view->Height(); ++y)
      paper += view->Canvas()->Pixel(view->Width() / 2, y) == clWhite;
    EXPECT_GT(paper, view->Height() * 3 / 4) << view->Width() << "x" << view->Height();
    seen.push_back(p.StatusText());
    p.NextPage();
    seen.push_back(p.StatusText());
    p.LastPage();
    // NextPage on the last page stays there, so the status still shows page 3 of 3.
    p.NextPage();
    seen.push_back(p.StatusText());
    p.PriorPage();
    seen.push_back(p.StatusText());
    p.FirstPage();
    // Likewise, PriorPage on the first page stays on page 1.
    p.PriorPage();
    seen.push_back(p.StatusText());
    for (TQRZoom z : {qrzActualSize, qrzPageWidth, qrzWholePage}) {
      p.SetZoom(z);
      EXPECT_EQ(p.Zoom(), z);
    }
    EXPECT_GT(p.Grab()->Width(), 0);
    // With no printer, this is expected to raise exactly one message, and the save that follows
    // must still work.
    p.Print();
    p.SaveAsPdf(dir.Path + "/saved.pdf");
    p.Close();
  });
  f.Report->Preview();
  // Both hooks capture locals of this test, so they are cleared before those locals go out of
  // scope.
  SetQRPreviewHook(nullptr);
  SetMessageDlgHook(nullptr);
  EXPECT_EQ(seen,
            (std::vector<String>{"Page 1 of 3", "Page 2 of 3", "Page 3 of 3", "Page 2 of 3", "Page 1 of 3"}));
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find("No printer is configured"), String::npos);
  EXPECT_NE(PdfText(dir.Path + "/saved.pdf").find("Table Structures"), String::npos);
}

} // namespace

namespace {

// Print in the preview goes to the default printer through the print service: a private scheduler
// whose default queue writes its job to a file, which reads back with the same pages and text as the
// report's PDF.
TEST(QuickReportPrinting, PrintSendsThePagesToTheDefaultPrinter) {
  // A private scheduler whose default queue writes each job to a file.
  lumo::testing::TCupsScheduler cups;
  // Skipped, with the scheduler's reason, where it cannot be started on this machine.
  if (!cups.Available()) GTEST_SKIP() << cups.SkipReason();
  TReportFixture f(GroupedRows({2, kFirstPageDetails + 5}));
  TTempDir dir;
  // The report's own PDF, which the printed job is compared against.
  f.Report->ExportToPdf(dir.Path + "/expected.pdf");
  std::vector<String> messages;
  SetMessageDlgHook([&](const TMessageDlgRequest& r) {
    messages.push_back(r.Text);
    return mrOk;
  });
  SetQRPreviewHook([](TQRPreviewControl& p) {
    p.Print();
    p.Close();
  });
  f.Report->Preview();
  SetQRPreviewHook(nullptr);
  SetMessageDlgHook(nullptr);
  // A successful print shows no message; if one does appear, its text is shown.
  EXPECT_TRUE(messages.empty()) << (messages.empty() ? String() : messages.front());
  // WaitForJob returns the path of the job's file, or an empty string when no job arrived.
  std::string job = cups.WaitForJob();
  ASSERT_FALSE(job.empty()) << "no job reached the printer";
  String printed = PdfText(job), expected = PdfText(dir.Path + "/expected.pdf");
  EXPECT_EQ(std::count(printed.begin(), printed.end(), '\f'), f.Report->PageCount());
  // The printed job and the exported PDF must read back as the same text, page breaks included.
  EXPECT_EQ(printed, expected);
}

} // namespace
