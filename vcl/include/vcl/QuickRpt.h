// Report components: a report that walks a data source, the bands its pages are made of, groups,
// and the texts printed on bands. Our own band paginator lays the pages out as data (positions in
// page pixels, 96 to the inch); the backend shows them in a modal preview, prints them or writes
// them as a PDF with real text.
#pragma once

#include <vcl/Export.h>

#include <vcl/Controls.h>
#include <vcl/StdCtrls.h>

#include <ctime>
#include <functional>
#include <memory>
#include <vector>

VCL_INTERFACE_BEGIN

class TDataSource;
class TQuickReport;
class TQRBand;

enum TQRBandType {
  rbTitle,
  rbPageHeader,
  rbDetail,
  rbPageFooter,
  rbSummary,
  rbGroupHeader,
  rbGroupFooter,
  rbColumnHeader,
  rbOverlay,
  rbSubDetail
};
VCL_ENUM_NAMES(TQRBandType, "rbTitle", "rbPageHeader", "rbDetail", "rbPageFooter", "rbSummary",
               "rbGroupHeader", "rbGroupFooter", "rbColumnHeader", "rbOverlay", "rbSubDetail")

enum TQRPaperSize { qrpDefault, qrpLetter, qrpLegal, qrpA3, qrpA4, qrpA5, qrpB5, qrpExecutive, qrpCustom };
VCL_ENUM_NAMES(TQRPaperSize, "qrpDefault", "qrpLetter", "qrpLegal", "qrpA3", "qrpA4", "qrpA5", "qrpB5",
               "qrpExecutive", "qrpCustom")

enum TPrinterOrientation { poPortrait, poLandscape };
VCL_ENUM_NAMES(TPrinterOrientation, "poPortrait", "poLandscape")

enum TQRSysDataType {
  qrsTime,
  qrsDate,
  qrsDateTime,
  qrsPageNumber,
  qrsReportTitle,
  qrsDetailCount,
  qrsDetailNo
};
VCL_ENUM_NAMES(TQRSysDataType, "qrsTime", "qrsDate", "qrsDateTime", "qrsPageNumber", "qrsReportTitle",
               "qrsDetailCount", "qrsDetailNo")

// Called before a band prints, with the current record in place; clearing PrintBand leaves the
// band out.
using TQRBandBeforePrintEvent = TEvent<bool&>;

// Which sides of a band, a text or the page get a line.
class TQRFrame : public TPersistent {
  VCL_DECLARE_CLASS(TQRFrame, TPersistent)
  static constexpr TColor DefaultColor = clBlack;
  static constexpr int DefaultWidth = 1;
  void Assign(const TPersistent* source) override;
  bool DrawTop() const { return FDrawTop; }
  void SetDrawTop(bool v) { FDrawTop = v; }
  bool DrawBottom() const { return FDrawBottom; }
  void SetDrawBottom(bool v) { FDrawBottom = v; }
  bool DrawLeft() const { return FDrawLeft; }
  void SetDrawLeft(bool v) { FDrawLeft = v; }
  bool DrawRight() const { return FDrawRight; }
  void SetDrawRight(bool v) { FDrawRight = v; }
  TColor Color() const { return FColor; }
  void SetColor(TColor v) { FColor = v; }
  int Width() const { return FWidth; }
  void SetWidth(int v) { FWidth = v < 1 ? 1 : v; }
  bool AnySide() const { return FDrawTop || FDrawBottom || FDrawLeft || FDrawRight; }

private:
  bool FDrawTop = false, FDrawBottom = false, FDrawLeft = false, FDrawRight = false;
  TColor FColor = DefaultColor;
  int FWidth = DefaultWidth;
};

// ---------------------------------------------------------------------------------------------------------
// Laid-out pages: what the preview shows, the printer prints and the PDF holds. Positions are page
// pixels, 96 to the inch, from the paper's top-left corner.

struct TQRPrintedText {
  double Left = 0, Top = 0, Width = 0, Height = 0;
  String Text;
  TAlignment Alignment = taLeftJustify;
  String FontName;
  int FontHeight = -11;
  TFontStyles FontStyle;
  TColor FontColor = clBlack;
  String ControlName;
  // For a text wider than its box. Set (an auto-sized label's caption): the text shows whole past the
  // box's edges, wherever its alignment anchors it. Clear: a centred text shows whole around the box's
  // centre, as a value under a centred heading must; any other ends in an ellipsis at the box's edge.
  bool ShowsWhole = false;
};

struct TQRPrintedBand {
  String BandName;
  TQRBandType BandType = rbDetail;
  double Left = 0, Top = 0, Width = 0, Height = 0;
  TColor Color = clWhite;
  bool FrameTop = false, FrameBottom = false, FrameLeft = false, FrameRight = false;
  TColor FrameColor = clBlack;
  int FrameWidth = 1;
  std::vector<TQRPrintedText> Texts;
};

struct TQRPage {
  std::vector<TQRPrintedBand> Bands;
  // The text printed by the control of that name on this page, in print order.
  std::vector<String> TextsOf(std::string_view controlName) const;
  // Every text of the page, top to bottom, in print order within a band.
  std::vector<String> AllTexts() const;
};

// ---------------------------------------------------------------------------------------------------------
// Printable texts on bands

// Base of the texts placed on bands: where and how the text prints. Paints its design-time text
// on the band so a form shows the report's layout.
class TQRPrintable : public TGraphicControl {
  VCL_DECLARE_CLASS(TQRPrintable, TGraphicControl)
  static constexpr TAlignment DefaultAlignment = taLeftJustify;
  static constexpr bool DefaultAlignToBand = false;
  static constexpr bool DefaultTransparent = true;
  explicit TQRPrintable(TComponent* owner);
  ~TQRPrintable() override;

  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment v);
  // On: the text aligns within the band's printed width instead of its own bounds.
  bool AlignToBand() const { return FAlignToBand; }
  void SetAlignToBand(bool v) { FAlignToBand = v; }
  bool Transparent() const { return FTransparent; }
  void SetTransparent(bool v);
  TQRFrame* Frame() const { return FFrame.get(); }

  // The text to print with the report's current record in place.
  virtual String PrintText(const TQuickReport& report) const = 0;

protected:
  void Paint() override;
  // What the design-time face shows.
  virtual String DesignText() const = 0;

private:
  TAlignment FAlignment = DefaultAlignment;
  bool FAlignToBand = DefaultAlignToBand;
  bool FTransparent = DefaultTransparent;
  std::unique_ptr<TQRFrame> FFrame;
};

// A fixed caption.
class TQRLabel : public TQRPrintable {
  VCL_DECLARE_CLASS(TQRLabel, TQRPrintable)
  static constexpr bool DefaultAutoSize = true;
  explicit TQRLabel(TComponent* owner);
  String PrintText(const TQuickReport& report) const override;
  // Keeps the label as wide as its caption in its font whenever either changes, and after loading,
  // so the whole caption prints whichever face stands in for the designed one. A right-aligned label
  // keeps its right edge; the height stays as designed.
  bool AutoSize() const { return FAutoSize; }
  void SetAutoSize(bool v);

protected:
  String DesignText() const override { return Caption(); }
  void Loaded() override;
  void TextChanged() override;
  void FontChanged() override;

private:
  void AdjustBounds();
  bool FAutoSize = DefaultAutoSize;
};

// The text of a field of the data source's current record.
class TQRDBText : public TQRPrintable {
  VCL_DECLARE_CLASS(TQRDBText, TQRPrintable)
  explicit TQRDBText(TComponent* owner);
  ~TQRDBText() override;
  TDataSource* DataSource() const { return FDataSource; }
  void SetDataSource(TDataSource* v);
  const String& DataField() const { return FDataField; }
  void SetDataField(const String& v);
  String PrintText(const TQuickReport& report) const override;

protected:
  String DesignText() const override { return FDataField; }
  void Notification(TComponent* component, TOperation operation) override;

private:
  TDataSource* FDataSource = nullptr;
  String FDataField;
};

// A text the report itself knows: the date, the time, the page number, the title, counts. `Text`
// stands before the value.
class TQRSysData : public TQRPrintable {
  VCL_DECLARE_CLASS(TQRSysData, TQRPrintable)
  static constexpr TQRSysDataType DefaultData = qrsTime;
  explicit TQRSysData(TComponent* owner);
  TQRSysDataType Data() const { return FData; }
  void SetData(TQRSysDataType v);
  const String& Text() const { return FText; }
  void SetText(const String& v);
  String PrintText(const TQuickReport& report) const override;

protected:
  String DesignText() const override;

private:
  TQRSysDataType FData = DefaultData;
  String FText;
};

// ---------------------------------------------------------------------------------------------------------
// Bands and groups

// A horizontal strip of a page: its type says when the report prints it. Design positions of its
// texts are pixels relative to the band.
class TQRBand : public TCustomControl {
  VCL_DECLARE_CLASS(TQRBand, TCustomControl)
  static constexpr TQRBandType DefaultBandType = rbDetail;
  static constexpr TColor DefaultColor = clWhite;
  static constexpr bool DefaultForceNewPage = false;
  explicit TQRBand(TComponent* owner);
  ~TQRBand() override;

  TQRBandType BandType() const { return FBandType; }
  void SetBandType(TQRBandType v);
  // On: the band starts a new page unless it would be the first band after the page's headings.
  bool ForceNewPage() const { return FForceNewPage; }
  void SetForceNewPage(bool v) { FForceNewPage = v; }
  TQRFrame* Frame() const { return FFrame.get(); }
  // The band starts on a page only when it and the band it links to (and that one's link, in turn)
  // fit there together.
  TQRBand* LinkBand() const { return FLinkBand; }
  void SetLinkBand(TQRBand* v);

  TQRBandBeforePrintEvent BeforePrint;

protected:
  void Paint() override;
  void Notification(TComponent* component, TOperation operation) override;

private:
  TQRBandType FBandType = DefaultBandType;
  bool FForceNewPage = DefaultForceNewPage;
  std::unique_ptr<TQRFrame> FFrame;
  TQRBand* FLinkBand = nullptr;
};

// A group of consecutive records with the same value of a field: its header band prints before
// the first record of each group, its footer band after the last.
class TQRGroup : public TComponent {
  VCL_DECLARE_CLASS(TQRGroup, TComponent)
  explicit TQRGroup(TComponent* owner);
  ~TQRGroup() override;
  TDataSource* DataSource() const { return FDataSource; }
  void SetDataSource(TDataSource* v);
  const String& DataField() const { return FDataField; }
  void SetDataField(const String& v) { FDataField = v; }
  TQRBand* HeaderBand() const { return FHeaderBand; }
  void SetHeaderBand(TQRBand* v);
  TQRBand* FooterBand() const { return FFooterBand; }
  void SetFooterBand(TQRBand* v);
  // Groups nest by level: a change at one level starts new groups at every higher level.
  int Level() const { return FLevel; }
  void SetLevel(int v) { FLevel = v; }

protected:
  void Notification(TComponent* component, TOperation operation) override;

private:
  TDataSource* FDataSource = nullptr;
  String FDataField;
  TQRBand* FHeaderBand = nullptr;
  TQRBand* FFooterBand = nullptr;
  int FLevel = 0;
};

// ---------------------------------------------------------------------------------------------------------
// The report

// Zoom of the preview window.
enum TQRZoom { qrzWholePage, qrzPageWidth, qrzActualSize };

// What the preview window offers, for its buttons and for tests driving it without a person.
class TQRPreviewControl {
public:
  virtual ~TQRPreviewControl() = default;
  virtual int PageCount() const = 0;
  virtual int PageNumber() const = 0; // 1-based
  virtual void FirstPage() = 0;
  virtual void PriorPage() = 0;
  virtual void NextPage() = 0;
  virtual void LastPage() = 0;
  virtual TQRZoom Zoom() const = 0;
  virtual void SetZoom(TQRZoom zoom) = 0;
  // "Page N of M".
  virtual String StatusText() const = 0;
  // The window's title, which names the report by its title.
  virtual String Caption() const = 0;
  // The name Save as PDF offers for the file: the report's title and ".pdf".
  virtual String PdfFileName() const = 0;
  // Prints every page on the default printer at once; where there is none, says so in a message box.
  virtual void Print() = 0;
  // Writes every page to `path` as PDF; raises EInOutError when the file cannot be written.
  virtual void SaveAsPdf(const String& path) = 0;
  // The page area as the window shows it now.
  virtual std::unique_ptr<TBitmap> Grab() const = 0;
  virtual void Close() = 0;
};

// Tests see the preview through this hook once it is shown (inside its modal loop) instead of a
// person; nullptr restores the real window's own loop.
using TQRPreviewHook = std::function<void(TQRPreviewControl&)>;
void SetQRPreviewHook(TQRPreviewHook hook);

class TQuickReport : public TComponent {
  VCL_DECLARE_CLASS(TQuickReport, TComponent)
  static constexpr TQRPaperSize DefaultPaperSize = qrpLetter;
  static constexpr TPrinterOrientation DefaultOrientation = poPortrait;
  static constexpr int DefaultColumns = 1;
  static constexpr bool DefaultDisplayPrintDialog = true;
  static constexpr bool DefaultRestartData = true;
  static constexpr bool DefaultSQLCompatible = false;
  static constexpr bool DefaultTitleBeforeHeader = true;
  static constexpr bool DefaultShowProgress = true;
  explicit TQuickReport(TComponent* owner);
  ~TQuickReport() override;

  TDataSource* DataSource() const { return FDataSource; }
  void SetDataSource(TDataSource* v);
  TQRPaperSize PaperSize() const { return FPaperSize; }
  void SetPaperSize(TQRPaperSize v) { FPaperSize = v; }
  // Custom paper in millimetres (qrpCustom only).
  int PaperLength() const { return FPaperLength; }
  void SetPaperLength(int v) { FPaperLength = v; }
  int PaperWidth() const { return FPaperWidth; }
  void SetPaperWidth(int v) { FPaperWidth = v; }
  TPrinterOrientation Orientation() const { return FOrientation; }
  void SetOrientation(TPrinterOrientation v) { FOrientation = v; }
  int Columns() const { return FColumns; }
  void SetColumns(int v) { FColumns = v < 1 ? 1 : v; }
  int ColumnMarginInches() const { return FColumnMarginInches; }
  void SetColumnMarginInches(int v) { FColumnMarginInches = v; }
  int ColumnMarginMM() const { return FColumnMarginMM; }
  void SetColumnMarginMM(int v) { FColumnMarginMM = v; }
  // One left margin, set in tenths of an inch or in millimetres: the last setting wins.
  int LeftMarginInches() const;
  void SetLeftMarginInches(int tenths);
  int LeftMarginMM() const;
  void SetLeftMarginMM(int mm);
  TQRFrame* PageFrame() const { return FPageFrame.get(); }
  bool DisplayPrintDialog() const { return FDisplayPrintDialog; }
  void SetDisplayPrintDialog(bool v) { FDisplayPrintDialog = v; }
  // The print job's name.
  const String& ReportTitle() const { return FReportTitle; }
  void SetReportTitle(const String& v) { FReportTitle = v; }
  // On: the data set goes back to its first record before the report runs.
  bool RestartData() const { return FRestartData; }
  void SetRestartData(bool v) { FRestartData = v; }
  bool SQLCompatible() const { return FSQLCompatible; }
  void SetSQLCompatible(bool v) { FSQLCompatible = v; }
  // On: the title prints above the page header on page 1; off: below it.
  bool TitleBeforeHeader() const { return FTitleBeforeHeader; }
  void SetTitleBeforeHeader(bool v) { FTitleBeforeHeader = v; }
  bool ShowProgress() const { return FShowProgress; }
  void SetShowProgress(bool v) { FShowProgress = v; }
  TNotifyEvent BeforePrint;

  // Lays out every page now: walks the data source from its first record (RestartData) and places
  // the bands of the report's owner. Raises what the data set raises.
  void Prepare();
  const std::vector<TQRPage>& Pages() const { return FPages; }
  int PageCount() const { return static_cast<int>(FPages.size()); }
  // Paper size in page pixels (96 per inch), orientation applied.
  double PageWidth() const;
  double PageHeight() const;
  double LeftMargin() const; // page pixels

  // Lays out the report and shows it in the modal preview window; returns when it is closed.
  void Preview();
  // Lays out the report and writes it to `path` as PDF. Raises EInOutError when it cannot.
  void ExportToPdf(const String& path);
  // Lays out the report and prints it on the default printer; raises EInOutError without one.
  void Print();
  // One laid-out page drawn as the preview draws it, `scale` screen pixels to a page pixel.
  std::unique_ptr<TBitmap> RenderPage(int index, double scale = 1) const;

  // While laying out: the page being filled (1-based), the number of the detail record, the time
  // the run started.
  int PageNumber() const { return FPageNumber; }
  int DetailNumber() const { return FDetailNumber; }
  std::time_t RunTime() const { return FRunTime; }
  // The clock read when a run starts; tests inject a fixed one.
  void SetClock(std::function<std::time_t()> clock) { FClock = std::move(clock); }
  // The short date and the time as the user's locale (LC_TIME) writes them.
  static String FormatShortDate(std::time_t t);
  static String FormatTime(std::time_t t);

protected:
  void Notification(TComponent* component, TOperation operation) override;

private:
  friend class TQRPaginator;
  TDataSource* FDataSource = nullptr;
  TQRPaperSize FPaperSize = DefaultPaperSize;
  int FPaperLength = 0, FPaperWidth = 0;
  TPrinterOrientation FOrientation = DefaultOrientation;
  int FColumns = DefaultColumns;
  int FColumnMarginInches = 0, FColumnMarginMM = 0;
  double FLeftMarginMM = 0; // whichever unit set it last
  std::unique_ptr<TQRFrame> FPageFrame;
  bool FDisplayPrintDialog = DefaultDisplayPrintDialog;
  String FReportTitle;
  bool FRestartData = DefaultRestartData;
  bool FSQLCompatible = DefaultSQLCompatible;
  bool FTitleBeforeHeader = DefaultTitleBeforeHeader;
  bool FShowProgress = DefaultShowProgress;
  std::vector<TQRPage> FPages;
  int FPageNumber = 0;
  int FDetailNumber = 0;
  std::time_t FRunTime = 0;
  std::function<std::time_t()> FClock;
};

VCL_INTERFACE_END
