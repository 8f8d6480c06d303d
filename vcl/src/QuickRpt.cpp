/*
 * Defines the report components and turns them into laid-out pages. TQuickReport::Prepare builds a
 * TQRPaginator, which gathers the visible bands and the groups owned by the report's owner. It
 * then walks the report's data source one record at a time, opening and closing groups and placing
 * bands. Each placed band becomes a TQRPrintedBand with one TQRPrintedText per visible printable
 * control, appended to the report's page list. The backend draws, prints or exports those pages
 * afterwards. Every component that points at another registers a free notification, and its
 * Notification handler clears the pointer when the other side is removed.
 */
#include <vcl/Db.h>
#include <vcl/QuickRpt.h>

#include "QuickRptBackend.h"
#include "QuickRptData.h"

#include <algorithm>
#include <array>
#include <clocale>
#include <cmath>
#include <langinfo.h>
#include <locale.h>
#include <set>

namespace {

constexpr double kPixelsPerInch = ScreenPixelsPerInch;
constexpr double kMillimetresPerInch = 25.4;

// One inch (25.4 mm) gives exactly kPixelsPerInch pixels, and other lengths scale linearly from
// that.
double MillimetresToPixels(double mm) {
  return mm * kPixelsPerInch / kMillimetresPerInch;
}

// Paper sizes in millimetres, portrait.
struct TPaper {
  TQRPaperSize Size;
  double Width, Length;
};
// PortraitSize searches this table by paper size. qrpCustom is not listed here, so a custom size
// without positive dimensions falls through to the Letter fallback.
constexpr std::array<TPaper, 7> kPapers{{
    {qrpLetter, 215.9, 279.4},
    {qrpLegal, 215.9, 355.6},
    {qrpA3, 297, 420},
    {qrpA4, 210, 297},
    {qrpA5, 148, 210},
    {qrpB5, 176, 250},
    {qrpExecutive, 184.15, 266.7},
}};

// Free notifications go both ways; a reference that is dropped drops both, so neither side keeps
// a pointer to the other once one of them is freed.
void Unwatch(TComponent* self, TComponent* other) {
  other->RemoveFreeNotification(self);
  self->RemoveFreeNotification(other);
}

} // namespace

// ---------------------------------------------------------------------------------------------------------
// TQRFrame

VCL_IMPLEMENT_CLASS(TQRFrame, TPersistent) {
  P.Color("Color", &TQRFrame::Color, &TQRFrame::SetColor).Default(DefaultColor);
  P.Boolean("DrawBottom", &TQRFrame::DrawBottom, &TQRFrame::SetDrawBottom).Default(false);
  P.Boolean("DrawLeft", &TQRFrame::DrawLeft, &TQRFrame::SetDrawLeft).Default(false);
  P.Boolean("DrawRight", &TQRFrame::DrawRight, &TQRFrame::SetDrawRight).Default(false);
  P.Boolean("DrawTop", &TQRFrame::DrawTop, &TQRFrame::SetDrawTop).Default(false);
  P.Integer("Width", &TQRFrame::Width, &TQRFrame::SetWidth).Default(DefaultWidth);
}

// Copies all six frame settings at once. Any source that is not a TQRFrame is handed to the base
// class.
void TQRFrame::Assign(const TPersistent* source) {
  auto* f = dynamic_cast<const TQRFrame*>(source);
  if (!f) return TPersistent::Assign(source);
  FDrawTop = f->FDrawTop, FDrawBottom = f->FDrawBottom, FDrawLeft = f->FDrawLeft, FDrawRight = f->FDrawRight;
  FColor = f->FColor, FWidth = f->FWidth;
}

// ---------------------------------------------------------------------------------------------------------
// TQRPage

std::vector<String> TQRPage::TextsOf(std::string_view controlName) const {
  std::vector<String> texts;
  for (const TQRPrintedBand& b : Bands)
    for (const TQRPrintedText& t : b.Texts)
      if (t.ControlName == controlName) texts.push_back(t.Text);
  return texts;
}

// Sorts pointers by Top so the texts come out in reading order while Bands keeps its placement
// order. The sort is stable, so bands with equal tops stay in the order they were placed.
std::vector<String> TQRPage::AllTexts() const {
  std::vector<const TQRPrintedBand*> bands;
  for (const TQRPrintedBand& b : Bands)
    bands.push_back(&b);
  std::stable_sort(bands.begin(), bands.end(), [](auto* a, auto* b) { return a->Top < b->Top; });
  std::vector<String> texts;
  for (const TQRPrintedBand* b : bands)
    for (const TQRPrintedText& t : b->Texts)
      texts.push_back(t.Text);
  return texts;
}

// ---------------------------------------------------------------------------------------------------------
// Printable texts

VCL_IMPLEMENT_CLASS(TQRPrintable, TGraphicControl) {}

TQRPrintable::TQRPrintable(TComponent* owner) : TGraphicControl(owner), FFrame(std::make_unique<TQRFrame>()) {
  // A new printable starts at 65 by 17 pixels at the parent's origin.
  SetBoundsDirect(0, 0, 65, 17);
  SetParentColor(true);
}

TQRPrintable::~TQRPrintable() {
  Destroying();
}

void TQRPrintable::SetAlignment(TAlignment v) {
  FAlignment = v;
  Invalidate();
}

void TQRPrintable::SetTransparent(bool v) {
  FTransparent = v;
  Invalidate();
}

// Draws the design-time face. The background is filled only when the control is not transparent,
// and the text shown is DesignText, not the text printed at run time.
void TQRPrintable::Paint() {
  TCanvas* canvas = Canvas();
  TRect r = ClientRect();
  if (!FTransparent) {
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Brush()->SetColor(EffectiveColor());
    canvas->FillRect(r);
  }
  canvas->Brush()->SetStyle(bsClear);
  canvas->SetFont(Font());
  DrawCaptionText(canvas, r, DesignText(), false, FAlignment, tlTop, false);
}

// Published by each text class in its own order, from one list.
namespace {
// Shared by TQRLabel, TQRDBText and TQRSysData, so all three publish the same common properties.
// Each adds its own properties afterwards.
template <class T> void AddPrintableProperties(TPropertyTable<T>& P) {
  P.Enum("Alignment", &T::Alignment, &T::SetAlignment).Default(TQRPrintable::DefaultAlignment);
  P.Boolean("AlignToBand", &T::AlignToBand, &T::SetAlignToBand).Default(TQRPrintable::DefaultAlignToBand);
  P.Add(TControl::ControlProperty("Color"));
  P.Add(TControl::ControlProperty("Font"));
  P.Object("Frame", &T::Frame);
  P.Add(TControl::ControlProperty("ParentColor"));
  P.Add(TControl::ControlProperty("ParentFont"));
  P.Boolean("Transparent", &T::Transparent, &T::SetTransparent).Default(TQRPrintable::DefaultTransparent);
  P.Add(TControl::ControlProperty("Visible"));
}
} // namespace

VCL_IMPLEMENT_COMPONENT(TQRLabel, TQRPrintable) {
  AddPrintableProperties(P);
  P.Boolean("AutoSize", &TQRLabel::AutoSize, &TQRLabel::SetAutoSize).Default(DefaultAutoSize);
  P.Add(ControlProperty("Caption"));
}

TQRLabel::TQRLabel(TComponent* owner) : TQRPrintable(owner) {}

// Setting the same value again does nothing, so bounds are recomputed only when AutoSize actually
// changes.
void TQRLabel::SetAutoSize(bool v) {
  if (v == FAutoSize) return;
  FAutoSize = v;
  AdjustBounds();
}

// AdjustBounds does nothing while csLoading is set, so the size is measured once here after
// loading has finished.
void TQRLabel::Loaded() {
  TQRPrintable::Loaded();
  AdjustBounds();
}

void TQRLabel::TextChanged() {
  TQRPrintable::TextChanged();
  AdjustBounds();
}

void TQRLabel::FontChanged() {
  TQRPrintable::FontChanged();
  AdjustBounds();
}

// Sizes the label to its caption's width in its font, leaving the height alone. A right-justified
// label keeps its right edge fixed. For example, with Left 100, Width 65 and a new text width of
// 40, the left moves to 125 and the right edge stays at 165.
void TQRLabel::AdjustBounds() {
  if (!FAutoSize || ComponentState().Contains(csLoading)) return;
  Canvas()->SetFont(Font());
  int width = Canvas()->TextWidth(Caption());
  int left = Left();
  if (Alignment() == taRightJustify) left += Width() - width;
  SetBounds(left, Top(), width, Height());
}

String TQRLabel::PrintText(const TQuickReport& /*report*/) const {
  return Caption();
}

VCL_IMPLEMENT_COMPONENT(TQRDBText, TQRPrintable) {
  AddPrintableProperties(P);
  P.Component("DataSource", &TQRDBText::DataSource, &TQRDBText::SetDataSource);
  P.Str("DataField", &TQRDBText::DataField, &TQRDBText::SetDataField);
}

TQRDBText::TQRDBText(TComponent* owner) : TQRPrintable(owner) {}

TQRDBText::~TQRDBText() {
  Destroying();
  SetDataSource(nullptr);
}

// Drops the watch on the old source before taking the new one. Notification can then clear
// FDataSource if the source is freed while still set.
void TQRDBText::SetDataSource(TDataSource* v) {
  if (v == FDataSource) return;
  if (FDataSource) Unwatch(this, qrdata::AsComponent(FDataSource));
  FDataSource = v;
  if (v) qrdata::AsComponent(v)->FreeNotification(this);
  Invalidate();
}

void TQRDBText::SetDataField(const String& v) {
  FDataField = v;
  Invalidate();
}

void TQRDBText::Notification(TComponent* component, TOperation operation) {
  TQRPrintable::Notification(component, operation);
  if (operation == opRemove && FDataSource && component == qrdata::AsComponent(FDataSource))
    FDataSource = nullptr;
}

String TQRDBText::PrintText(const TQuickReport& /*report*/) const {
  // Prints nothing when there is no source, no field name, or no open data set. Otherwise it reads
  // the field from the source's current record at the moment the band is placed.
  if (!FDataSource || FDataField.empty() || !qrdata::Active(FDataSource)) return {};
  // Data from outside is drawn on one line whatever it holds: a control character shows as its
  // escape (\n, \x1b) rather than breaking the line or vanishing.
  return Escaped(qrdata::FieldText(FDataSource, FDataField), false);
}

VCL_IMPLEMENT_COMPONENT(TQRSysData, TQRPrintable) {
  AddPrintableProperties(P);
  P.Enum("Data", &TQRSysData::Data, &TQRSysData::SetData).Default(DefaultData);
  P.Str("Text", &TQRSysData::Text, &TQRSysData::SetText).DefaultStr("");
}

TQRSysData::TQRSysData(TComponent* owner) : TQRPrintable(owner) {}

void TQRSysData::SetData(TQRSysDataType v) {
  FData = v;
  Invalidate();
}

void TQRSysData::SetText(const String& v) {
  FText = v;
  Invalidate();
}

// The placeholder is picked by the enum's numeric value. .at throws std::out_of_range for a value
// outside 0..6, and the result is the prefix text followed by the placeholder.
String TQRSysData::DesignText() const {
  static const std::array<const char*, 7> names{"(Time)",         "(Date)",         "(Date/Time)", "(Page#)",
                                                "(Report title)", "(Detail count)", "(Detail no)"};
  return FText + names.at(FData);
}

// Every date and time uses report.RunTime(), which is fixed once at the start of Run. All pages of
// one run therefore show the same instant.
String TQRSysData::PrintText(const TQuickReport& report) const {
  switch (FData) {
  case qrsTime:
    return FText + TQuickReport::FormatTime(report.RunTime());
  case qrsDate:
    return FText + TQuickReport::FormatShortDate(report.RunTime());
  case qrsDateTime:
    return FText + TQuickReport::FormatShortDate(report.RunTime()) + " " +
           TQuickReport::FormatTime(report.RunTime());
  case qrsPageNumber:
    // This reads the page count when the band is placed. A page footer is placed by FinishPage
    // before the next StartPage increments the count, so it shows its own page's number.
    return FText + std::to_string(report.PageNumber());
  case qrsReportTitle:
    return FText + report.ReportTitle();
  // Both cases print DetailNumber, the number of records reached so far. A group footer printed
  // because a value changed runs after the increment, so its count already includes the record
  // that opened the next group.
  case qrsDetailCount:
  case qrsDetailNo:
    return FText + std::to_string(report.DetailNumber());
  }
  return FText;
}

// ---------------------------------------------------------------------------------------------------------
// Bands and groups

VCL_IMPLEMENT_COMPONENT(TQRBand, TCustomControl) {
  // The band's own properties. Align defaults to alTop, matching what the constructor sets.
  P.Add(ControlProperty("Align")).Default(alTop);
  P.Enum("BandType", &TQRBand::BandType, &TQRBand::SetBandType).Default(DefaultBandType);
  P.Add(ControlProperty("Color")).Default(DefaultColor);
  P.Add(ControlProperty("Font"));
  P.Boolean("ForceNewPage", &TQRBand::ForceNewPage, &TQRBand::SetForceNewPage).Default(DefaultForceNewPage);
  P.Object("Frame", &TQRBand::Frame);
  P.Component("LinkBand", &TQRBand::LinkBand, &TQRBand::SetLinkBand);
  P.Add(ControlProperty("ParentColor")).Default(false);
  P.Add(ControlProperty("ParentFont"));
  P.Add(ControlProperty("Visible"));
  P.Event("BeforePrint", &TQRBand::BeforePrint);
}

TQRBand::TQRBand(TComponent* owner) : TCustomControl(owner), FFrame(std::make_unique<TQRFrame>()) {
  // A band accepts child controls, which Place turns into printed texts. It starts 1200 by 40
  // pixels, aligned to the top.
  FControlStyle.Include(csAcceptsControls);
  SetBoundsDirect(0, 0, 1200, 40);
  SetParentColor(false);
  SetColor(DefaultColor);
  SetAlign(alTop);
}

TQRBand::~TQRBand() {
  Destroying();
  SetLinkBand(nullptr);
}

void TQRBand::SetBandType(TQRBandType v) {
  FBandType = v;
  Invalidate();
}

// LinkBand forms a chain that LinkedHeight adds up, so a band does not start on a page unless the
// bands it links to also fit.
void TQRBand::SetLinkBand(TQRBand* v) {
  if (v == FLinkBand) return;
  if (FLinkBand) Unwatch(this, FLinkBand);
  FLinkBand = v;
  if (v) v->FreeNotification(this);
}

void TQRBand::Notification(TComponent* component, TOperation operation) {
  TCustomControl::Notification(component, operation);
  if (operation == opRemove && component == FLinkBand) FLinkBand = nullptr;
}

// The design face: the band's colour with its type's name in grey at the bottom left, so a form
// shows which strip is which.
void TQRBand::Paint() {
  TCanvas* canvas = Canvas();
  canvas->Brush()->SetStyle(bsSolid);
  canvas->Brush()->SetColor(Color());
  canvas->FillRect(ClientRect());
  canvas->Brush()->SetStyle(bsClear);
  canvas->Font()->SetName("Arial");
  canvas->Font()->SetHeight(-9);
  canvas->Font()->SetStyle({});
  canvas->Font()->SetColor(clGray);
  // The caption is the enum constant's name for the band type.
  const String& name = EnumInfo<TQRBandType>().NameOf(FBandType);
  canvas->TextOut(2, Height() - canvas->TextHeight(name) - 1, name);
  canvas->Pen()->SetColor(clSilver);
  canvas->MoveTo(0, Height() - 1);
  canvas->LineTo(Width(), Height() - 1);
}

VCL_IMPLEMENT_COMPONENT(TQRGroup, TComponent) {
  P.Component("DataSource", &TQRGroup::DataSource, &TQRGroup::SetDataSource);
  P.Str("DataField", &TQRGroup::DataField, &TQRGroup::SetDataField);
  P.Component("FooterBand", &TQRGroup::FooterBand, &TQRGroup::SetFooterBand);
  P.Component("HeaderBand", &TQRGroup::HeaderBand, &TQRGroup::SetHeaderBand);
  P.Integer("Level", &TQRGroup::Level, &TQRGroup::SetLevel).Default(0);
}

TQRGroup::TQRGroup(TComponent* owner) : TComponent(owner) {}

TQRGroup::~TQRGroup() {
  Destroying();
  SetDataSource(nullptr);
  SetHeaderBand(nullptr);
  SetFooterBand(nullptr);
}

void TQRGroup::SetDataSource(TDataSource* v) {
  if (v == FDataSource) return;
  if (FDataSource) Unwatch(this, qrdata::AsComponent(FDataSource));
  FDataSource = v;
  if (v) qrdata::AsComponent(v)->FreeNotification(this);
}

// When the old header is also the footer, its notification is kept, because the footer slot still
// refers to it.
void TQRGroup::SetHeaderBand(TQRBand* v) {
  if (v == FHeaderBand) return;
  if (FHeaderBand && FHeaderBand != FFooterBand) Unwatch(this, FHeaderBand);
  FHeaderBand = v;
  if (v) v->FreeNotification(this);
}

// The same rule as SetHeaderBand, mirrored: a band still used as the header stays watched.
void TQRGroup::SetFooterBand(TQRBand* v) {
  if (v == FFooterBand) return;
  if (FFooterBand && FFooterBand != FHeaderBand) Unwatch(this, FFooterBand);
  FFooterBand = v;
  if (v) v->FreeNotification(this);
}

// Each slot is tested separately, so a band used as both header and footer clears both.
void TQRGroup::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
  if (operation != opRemove) return;
  if (component == FHeaderBand) FHeaderBand = nullptr;
  if (component == FFooterBand) FFooterBand = nullptr;
  if (FDataSource && component == qrdata::AsComponent(FDataSource)) FDataSource = nullptr;
}

// ---------------------------------------------------------------------------------------------------------
// The paginator

// Walks the data source once and places bands on pages, top to bottom. A page holds its page header
// (and on page 1 the title), the column header, then body bands while they fit above the page
// footer, which stands at the page's foot.
class TQRPaginator {
public:
  // The bands and groups are collected once, at construction. Prepare builds a fresh paginator for
  // each run.
  explicit TQRPaginator(TQuickReport& report) : R(report) { CollectBands(); }

  // The order matters. State is reset, the run time is fixed, and the report's BeforePrint fires
  // before any band is placed. Each record increments the count, updates the groups and then
  // prints the detail band. After the last record every open group is closed, footers innermost
  // first, then the summary and the final page footer follow. With no active data the result is
  // one page with headings, summary and footer.
  void Run() {
    R.FPages.clear();
    R.FPageNumber = 0;
    R.FDetailNumber = 0;
    // FClock, when set, supplies the run time in place of the current clock.
    R.FRunTime = R.FClock ? R.FClock() : std::time(nullptr);
    R.BeforePrint(&R);
    TDataSource* source = R.FDataSource;
    bool data = source && qrdata::Active(source);
    // Without RestartData the walk begins at whatever record the data set is on.
    if (data && R.FRestartData) qrdata::First(source);
    StartPage();
    if (data) {
      for (; !qrdata::Eof(source); qrdata::Next(source)) {
        ++R.FDetailNumber;
        StartGroups();
        PrintBody(Detail);
      }
      EndGroups(0);
    }
    PrintBody(Summary);
    FinishPage();
  }

private:
  // Value is the group field's text when the group last opened. Open is true after its header is
  // printed and until its footer is.
  struct TGroupState {
    TQRGroup* Group;
    String Value;
    bool Open = false;
  };

  // In the owner's component order, the first visible band of each type fills its slot, and later
  // bands of that type are ignored. Groups are stable-sorted by Level, so a lower level is an
  // outer group and equal levels keep component order.
  void CollectBands() {
    TComponent* owner = R.Owner();
    if (!owner) return;
    for (int i = 0; i < owner->ComponentCount(); ++i) {
      TComponent* c = owner->Components(i);
      if (auto* band = dynamic_cast<TQRBand*>(c)) {
        if (!band->Visible()) continue;
        TQRBand*& slot = SlotOf(band->BandType());
        // Comparing with &Unused keeps that slot always null. Group header and footer bands
        // therefore never become page bands.
        if (!slot && &slot != &Unused) slot = band;
      } else if (auto* group = dynamic_cast<TQRGroup*>(c)) {
        Groups.push_back({group, {}, false});
      }
    }
    std::stable_sort(Groups.begin(), Groups.end(), [](const TGroupState& a, const TGroupState& b) {
      return a.Group->Level() < b.Group->Level();
    });
  }

  TQRBand*& SlotOf(TQRBandType type) {
    switch (type) {
    case rbTitle:
      return Title;
    case rbPageHeader:
      return PageHeader;
    case rbColumnHeader:
      return ColumnHeader;
    case rbDetail:
      return Detail;
    case rbPageFooter:
      return PageFooter;
    case rbSummary:
      return Summary;
    default:
      return Unused; // group bands print through their group
    }
  }

  // A group without its own data source reads its field from the report's source.
  TDataSource* SourceOf(const TQRGroup* g) const { return g->DataSource() ? g->DataSource() : R.FDataSource; }

  // A change of a group's value closes it and every group nested in it, then opens them again
  // with their headers.
  void StartGroups() {
    // A value of Groups.size() means nothing changed. For example, with groups A (level 0) and B
    // (level 1) going from ("x","1") to ("x","2"), changed becomes 1. B's footer prints, then B's
    // header prints with "2", and A stays open. On the first record no group is Open, so changed
    // is 0 and every header prints.
    size_t changed = Groups.size();
    std::vector<String> values;
    for (size_t i = 0; i < Groups.size(); ++i) {
      TQRGroup* g = Groups[i].Group;
      TDataSource* source = SourceOf(g);
      // Values are read for every group, even after the first change, because all groups from the
      // changed one inward reopen with new values.
      values.push_back(source && !g->DataField().empty() ? qrdata::FieldText(source, g->DataField())
                                                         : String());
      if (changed == Groups.size() && (!Groups[i].Open || values[i] != Groups[i].Value)) changed = i;
    }
    if (changed == Groups.size()) return;
    EndGroups(changed);
    for (size_t i = changed; i < Groups.size(); ++i) {
      Groups[i].Value = values[i];
      Groups[i].Open = true;
      PrintBody(Groups[i].Group->HeaderBand());
    }
  }

  void EndGroups(size_t from) {
    // Walks backwards so inner groups' footers print before outer ones. The i-- > from form also
    // stops cleanly when from is 0.
    for (size_t i = Groups.size(); i-- > from;) {
      if (!Groups[i].Open) continue;
      Groups[i].Open = false;
      PrintBody(Groups[i].Group->FooterBand());
    }
  }

  // The height a band needs to start here: its own and that of every band it links to.
  static double LinkedHeight(const TQRBand* band) {
    double h = 0;
    std::set<const TQRBand*> seen;
    // The seen set ends the walk at a repeat, so a cycle A→B→A counts each band once. Heights of
    // 40 and 30 give 70.
    for (const TQRBand* b = band; b && seen.insert(b).second; b = b->LinkBand())
      h += b->Height();
    return h;
  }

  // The band's BeforePrint handler may clear the flag to skip this one placement. The handler runs
  // on every placement, including repeated page headers and footers.
  static bool AskBeforePrint(TQRBand* band) {
    bool print = true;
    band->BeforePrint(print);
    return print;
  }

  // A new page starts only once some body band is already on the current page. Without that check,
  // a band taller than the space left would start page after page without ever being placed.
  void PrintBody(TQRBand* band) {
    if (!band || !AskBeforePrint(band)) return;
    // A band that does not fit even on an empty page prints there anyway, running into the foot.
    bool full = Y + LinkedHeight(band) > FooterTop;
    if (BodyStarted && (full || band->ForceNewPage())) {
      FinishPage();
      StartPage();
    }
    Place(band, Y);
    Y += band->Height();
    BodyStarted = true;
  }

  // Headings are placed without checking whether they fit and do not count as body. Only body
  // bands can break a page.
  void PrintHeading(TQRBand* band) {
    if (!band || !AskBeforePrint(band)) return;
    Place(band, Y);
    Y += band->Height();
  }

  // The empty page is appended first, because Place always writes to the last page. FooterTop
  // reserves the footer's height at the foot. For example, a page 1056 high with a 40-high footer
  // leaves 1016 for headings and body.
  void StartPage() {
    R.FPages.emplace_back();
    ++R.FPageNumber;
    Y = 0;
    BodyStarted = false;
    FooterTop = R.PageHeight() - (PageFooter ? PageFooter->Height() : 0);
    // The title appears on page 1 only, either above or below the page header as TitleBeforeHeader
    // chooses.
    if (R.FPageNumber == 1 && R.FTitleBeforeHeader) PrintHeading(Title);
    PrintHeading(PageHeader);
    if (R.FPageNumber == 1 && !R.FTitleBeforeHeader) PrintHeading(Title);
    PrintHeading(ColumnHeader);
  }

  // The footer goes at FooterTop whatever Y has reached, so a body band that overran the foot is
  // drawn under it.
  void FinishPage() {
    if (PageFooter && AskBeforePrint(PageFooter)) Place(PageFooter, FooterTop);
  }

  // Copies the band's look and geometry into a printed band, offset by the left margin. The width
  // is clipped to the page width minus the margin and never goes below 0. For example, a band 1200
  // wide on an 816-wide page with a margin of 96 prints 720 wide.
  void Place(TQRBand* band, double top) {
    TQRPrintedBand out;
    out.BandName = band->Name();
    out.BandType = band->BandType();
    out.Left = R.LeftMargin();
    out.Top = top;
    out.Width = std::max(0.0, std::min<double>(band->Width(), R.PageWidth() - out.Left));
    out.Height = band->Height();
    out.Color = band->Color();
    const TQRFrame* f = band->Frame();
    out.FrameTop = f->DrawTop(), out.FrameBottom = f->DrawBottom();
    out.FrameLeft = f->DrawLeft(), out.FrameRight = f->DrawRight();
    out.FrameColor = f->Color(), out.FrameWidth = f->Width();
    for (int i = 0; i < band->ControlCount(); ++i) {
      // Only visible TQRPrintable children become texts. Other controls on the band are not
      // printed.
      auto* c = dynamic_cast<TQRPrintable*>(band->Controls(i));
      if (!c || !c->Visible()) continue;
      TQRPrintedText t;
      t.ControlName = c->Name();
      // An AlignToBand control takes the whole printed band's width, so its Alignment applies
      // across the band.
      t.Left = c->AlignToBand() ? out.Left : out.Left + c->Left();
      t.Width = c->AlignToBand() ? out.Width : c->Width();
      t.Top = top + c->Top();
      t.Height = c->Height();
      t.Alignment = c->Alignment();
      // The text is computed at placement, so it reflects the current record, page number and
      // detail count.
      t.Text = c->PrintText(R);
      t.FontName = c->Font()->Name();
      t.FontHeight = c->Font()->Height();
      t.FontStyle = c->Font()->Style();
      t.FontColor = c->Font()->Color();
      auto* label = dynamic_cast<TQRLabel*>(c);
      // ShowsWhole is set only for auto-sized labels.
      t.ShowsWhole = label && label->AutoSize();
      out.Texts.push_back(std::move(t));
    }
    R.FPages.back().Bands.push_back(std::move(out));
  }

  // The paginator writes the report's F-prefixed state directly, and the results are left in
  // R.FPages.
  TQuickReport& R;
  TQRBand *Title = nullptr, *PageHeader = nullptr, *ColumnHeader = nullptr, *Detail = nullptr,
          *PageFooter = nullptr, *Summary = nullptr, *Unused = nullptr;
  std::vector<TGroupState> Groups;
  // Y is the next free top on the current page in page pixels. FooterTop is where the page footer
  // starts.
  double Y = 0, FooterTop = 0;
  // BodyStarted becomes true after the first body band on a page, allowing page breaks from then
  // on.
  bool BodyStarted = false;
};

// ---------------------------------------------------------------------------------------------------------
// TQuickReport

VCL_IMPLEMENT_COMPONENT(TQuickReport, TComponent) {
  // Both margin properties read and write the single FLeftMarginMM, so a form storing both sets it
  // twice, and the later property wins.
  P.Component("DataSource", &TQuickReport::DataSource, &TQuickReport::SetDataSource);
  P.Integer("ColumnMarginInches", &TQuickReport::ColumnMarginInches, &TQuickReport::SetColumnMarginInches);
  P.Integer("ColumnMarginMM", &TQuickReport::ColumnMarginMM, &TQuickReport::SetColumnMarginMM);
  P.Integer("Columns", &TQuickReport::Columns, &TQuickReport::SetColumns).Default(DefaultColumns);
  P.Boolean("DisplayPrintDialog", &TQuickReport::DisplayPrintDialog, &TQuickReport::SetDisplayPrintDialog)
      .Default(DefaultDisplayPrintDialog);
  P.Integer("LeftMarginInches", &TQuickReport::LeftMarginInches, &TQuickReport::SetLeftMarginInches);
  P.Integer("LeftMarginMM", &TQuickReport::LeftMarginMM, &TQuickReport::SetLeftMarginMM);
  P.Enum("Orientation", &TQuickReport::Orientation, &TQuickReport::SetOrientation)
      .Default(DefaultOrientation);
  P.Object("PageFrame", &TQuickReport::PageFrame);
  P.Integer("PaperLength", &TQuickReport::PaperLength, &TQuickReport::SetPaperLength);
  P.Enum("PaperSize", &TQuickReport::PaperSize, &TQuickReport::SetPaperSize).Default(DefaultPaperSize);
  P.Integer("PaperWidth", &TQuickReport::PaperWidth, &TQuickReport::SetPaperWidth);
  P.Str("ReportTitle", &TQuickReport::ReportTitle, &TQuickReport::SetReportTitle);
  P.Boolean("RestartData", &TQuickReport::RestartData, &TQuickReport::SetRestartData)
      .Default(DefaultRestartData);
  P.Boolean("ShowProgress", &TQuickReport::ShowProgress, &TQuickReport::SetShowProgress)
      .Default(DefaultShowProgress);
  P.Boolean("SQLCompatible", &TQuickReport::SQLCompatible, &TQuickReport::SetSQLCompatible)
      .Default(DefaultSQLCompatible);
  P.Boolean("TitleBeforeHeader", &TQuickReport::TitleBeforeHeader, &TQuickReport::SetTitleBeforeHeader)
      .Default(DefaultTitleBeforeHeader);
  P.Event("BeforePrint", &TQuickReport::BeforePrint);
}

TQuickReport::TQuickReport(TComponent* owner) : TComponent(owner), FPageFrame(std::make_unique<TQRFrame>()) {}

TQuickReport::~TQuickReport() {
  Destroying();
  SetDataSource(nullptr);
}

void TQuickReport::SetDataSource(TDataSource* v) {
  if (v == FDataSource) return;
  if (FDataSource) Unwatch(this, qrdata::AsComponent(FDataSource));
  FDataSource = v;
  if (v) qrdata::AsComponent(v)->FreeNotification(this);
}

void TQuickReport::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
  if (operation == opRemove && FDataSource && component == qrdata::AsComponent(FDataSource))
    FDataSource = nullptr;
}

int TQuickReport::LeftMarginInches() const {
  // The value is in tenths of an inch, rounded. A 25.4 mm margin reads as 10.
  return static_cast<int>(std::lround(FLeftMarginMM / kMillimetresPerInch * 10));
}

void TQuickReport::SetLeftMarginInches(int tenths) {
  // Fifteen tenths stores 38.1 mm.
  FLeftMarginMM = tenths * kMillimetresPerInch / 10;
}

int TQuickReport::LeftMarginMM() const {
  // A 38.1 mm margin reads back as 38, but FLeftMarginMM keeps the fraction.
  return static_cast<int>(std::lround(FLeftMarginMM));
}

void TQuickReport::SetLeftMarginMM(int mm) {
  FLeftMarginMM = mm;
}

double TQuickReport::LeftMargin() const {
  return MillimetresToPixels(FLeftMarginMM);
}

namespace {
// Custom dimensions are used only when the size is qrpCustom and both dimensions are positive.
// Otherwise the table is searched, and a size it lacks falls back to Letter.
std::pair<double, double> PortraitSize(const TQuickReport& r) {
  if (r.PaperSize() == qrpCustom && r.PaperWidth() > 0 && r.PaperLength() > 0)
    return {MillimetresToPixels(r.PaperWidth()), MillimetresToPixels(r.PaperLength())};
  for (const TPaper& p : kPapers)
    if (p.Size == r.PaperSize()) return {MillimetresToPixels(p.Width), MillimetresToPixels(p.Length)};
  return {8.5 * kPixelsPerInch, 11 * kPixelsPerInch}; // US Letter where nothing else is said
}
} // namespace

double TQuickReport::PageWidth() const {
  auto [w, h] = PortraitSize(*this);
  // Landscape swaps the portrait width and length. PageHeight does the same.
  return FOrientation == poPortrait ? w : h;
}

double TQuickReport::PageHeight() const {
  auto [w, h] = PortraitSize(*this);
  return FOrientation == poPortrait ? h : w;
}

void TQuickReport::Prepare() {
  // Every call rebuilds the pages from scratch. Preview, ExportToPdf and Print each call it first.
  TQRPaginator(*this).Run();
}

void TQuickReport::Preview() {
  Prepare();
  backend::PreviewReport(*this);
}

void TQuickReport::ExportToPdf(const String& path) {
  Prepare();
  backend::ExportReportPdf(*this, path);
}

std::unique_ptr<TBitmap> TQuickReport::RenderPage(int index, double scale) const {
  // Pages come from the last Prepare, so an index is valid only against that run's PageCount.
  if (index < 0 || index >= PageCount())
    throw EListError("Page index out of bounds (" + std::to_string(index) + ")");
  return backend::RenderReportPage(*this, index, scale);
}

void TQuickReport::Print() {
  Prepare();
  // The report title is included in the exception message when the backend finds no printer.
  if (!backend::PrintReport(*this))
    throw EInOutError("No printer is configured to print \"" + FReportTitle + "\"");
}

namespace {
// Formats with the user's LC_TIME conventions, read from the environment each time so a program
// that changes its locale sees the change.
String FormatLocalTime(std::time_t t, nl_item item) {
  // The "" name makes newlocale read the LC_ALL, LC_TIME and LANG environment variables. If that
  // locale cannot be built, "C" is used instead.
  locale_t loc = newlocale(LC_TIME_MASK, "", nullptr);
  if (!loc) loc = newlocale(LC_TIME_MASK, "C", nullptr);
  std::tm parts{};
  localtime_r(&t, &parts);
  char buffer[128];
  // The format comes from the locale's D_FMT or T_FMT. strftime_l returns 0 when the result does
  // not fit in 128 bytes, which yields an empty string.
  size_t n = strftime_l(buffer, sizeof buffer, nl_langinfo_l(item, loc), &parts, loc);
  // The locale object is freed on every call, because a new one is made on each.
  freelocale(loc);
  return String(buffer, n);
}
} // namespace

String TQuickReport::FormatShortDate(std::time_t t) {
  return FormatLocalTime(t, D_FMT);
}

String TQuickReport::FormatTime(std::time_t t) {
  return FormatLocalTime(t, T_FMT);
}
