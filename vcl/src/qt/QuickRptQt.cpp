// Laid-out report pages drawn through a QPainter: on a PDF writer (text stays text), on the default
// printer, and in the modal preview window.
#include "QuickRptBackend.h"
#include "qt/GraphicsQt.h"
#include "qt/QtBackend.h"

#include <vcl/Dialogs.h>
#include <vcl/Forms.h>

#include <QApplication>
#include <QBuffer>
#include <QDialog>
#include <QFileDialog>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QHBoxLayout>
#include <QLabel>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextLayout>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>
#include <cmath>
#include <map>
#include <tuple>
#include <unordered_map>

namespace vclqt {
QApplication* EnsureApplication();
}

using namespace vclqt;

namespace {

constexpr double kPixelsPerInch = ScreenPixelsPerInch;

// A text laid out once: its glyphs, its width and its lines. The lines (underline, strike-out) are
// drawn by us, not with the glyphs: a painter draws a glyph run's own lines at the wrong place or not
// at all once the page is scaled on a raster device (the preview's zoom), while a PDF draws them right.
struct TShapedText {
  QList<QGlyphRun> Runs; // placed with the line's top-left corner at (0, 0), without their own lines
  qreal Width = 0;
  qreal Ascent = 0;
  bool Underline = false, StrikeOut = false;
  qreal UnderlineOffset = 0, StrikeOutOffset = 0, LineThickness = 0; // from the baseline, downwards
};

// Fonts of a run are few, and so are a report's different texts (types, sizes, headings, names that
// come back table after table): each Qt font is made once and each text laid out once per font, which
// keeps a long report quick to draw.
class TFontCache {
public:
  // The text of `t` laid out on one line in its font for `device`.
  const TShapedText& Shape(const TQRPrintedText& t, QPaintDevice* device) {
    TEntry& entry = Entry(t, device);
    auto it = entry.Texts.find(t.Text);
    if (it != entry.Texts.end()) return it->second;
    return entry.Texts.emplace(t.Text, Lay(entry.Font, OneLine(Utf8ToQString(t.Text)), device)).first->second;
  }
  // The text of `t` as it fits its box: whole where it fits or must show whole, else its leading
  // characters and an ellipsis, as measured on `device`.
  const TShapedText& Fit(const TQRPrintedText& t, QPaintDevice* device) {
    const TShapedText& whole = Shape(t, device);
    if (whole.Width <= t.Width || t.ShowsWhole || t.Alignment == taCenter) return whole;
    TEntry& entry = Entry(t, device);
    auto key = std::make_pair(t.Text, t.Width);
    auto it = entry.Elided.find(key);
    if (it != entry.Elided.end()) return it->second;
    QString elided =
        QFontMetricsF(entry.Font, device)
            .elidedText(OneLine(Utf8ToQString(t.Text)), Qt::ElideRight, t.Width, Qt::TextSingleLine);
    return entry.Elided.emplace(key, Lay(entry.Font, elided, device)).first->second;
  }

private:
  struct TEntry {
    QFont Font;
    std::unordered_map<String, TShapedText> Texts;
    std::map<std::pair<String, double>, TShapedText> Elided;
  };
  TEntry& Entry(const TQRPrintedText& t, QPaintDevice* device) {
    if (device != FDevice) { // metrics belong to a device: start again on another
      FFonts.clear();
      FDevice = device;
    }
    auto key = std::make_tuple(t.FontName, t.FontHeight, t.FontStyle.ToBits());
    auto it = FFonts.find(key);
    if (it != FFonts.end()) return it->second;
    TFont font;
    font.SetName(t.FontName);
    font.SetHeight(t.FontHeight);
    font.SetStyle(t.FontStyle);
    return FFonts.emplace(key, TEntry{ToQFont(font), {}, {}}).first->second;
  }
  // One line, as the report shows it: line breaks read as spaces.
  static QString OneLine(QString text) {
    for (QChar& c : text)
      if (c == u'\n' || c == u'\r' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator) c = u' ';
    return text;
  }
  static TShapedText Lay(const QFont& font, const QString& text, QPaintDevice* device) {
    QTextLayout layout(text, font, device);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setPosition(QPointF(0, 0));
    layout.endLayout();
    TShapedText shaped{layout.glyphRuns(), line.naturalTextWidth(), line.ascent()};
    QFontMetricsF metrics(font, device);
    shaped.Underline = font.underline(), shaped.StrikeOut = font.strikeOut();
    // Where Qt's own text drawing puts the lines: an underline at the whole pixel below its offset
    // (kept within the descent), a strike-out a third of the ascent above the baseline.
    shaped.UnderlineOffset = std::ceil(metrics.underlinePos()) + 0.5;
    if (metrics.underlinePos() <= metrics.descent())
      shaped.UnderlineOffset = std::min(shaped.UnderlineOffset, metrics.descent() - 0.5);
    shaped.StrikeOutOffset = -metrics.ascent() / 3;
    shaped.LineThickness = metrics.lineWidth();
    for (QGlyphRun& run : shaped.Runs) {
      run.setUnderline(false);
      run.setStrikeOut(false);
    }
    return shaped;
  }
  std::map<std::tuple<String, int, uint64_t>, TEntry> FFonts;
  QPaintDevice* FDevice = nullptr;
};

void DrawFrame(QPainter& p, const QRectF& r, bool top, bool bottom, bool left, bool right, TColor color,
               int width) {
  if (!(top || bottom || left || right)) return;
  QPen pen(QtColor(color));
  pen.setWidthF(width);
  p.setPen(pen);
  if (top) p.drawLine(r.topLeft(), r.topRight());
  if (bottom) p.drawLine(r.bottomLeft(), r.bottomRight());
  if (left) p.drawLine(r.topLeft(), r.bottomLeft());
  if (right) p.drawLine(r.topRight(), r.bottomRight());
}

// The underline and strike-out of a text whose baseline starts at `origin`: solid lines as thick as
// the font says, and never thinner than one pixel of the device, so a scaled-down page keeps them.
void DrawTextLines(QPainter& p, const TShapedText& shaped, QPointF origin, TColor color) {
  if (!shaped.Underline && !shaped.StrikeOut) return;
  qreal scale = std::sqrt(std::abs(p.deviceTransform().determinant()));
  QPen pen(QtColor(color));
  pen.setCapStyle(Qt::FlatCap);
  // A cosmetic pen (width 0) is one device pixel at any scale.
  pen.setWidthF(shaped.LineThickness * scale < 1 ? 0 : shaped.LineThickness);
  p.save();
  p.setPen(pen);
  qreal left = std::floor(origin.x()), right = std::floor(origin.x() + shaped.Width);
  for (auto [drawn, offset] : {std::pair{shaped.Underline, shaped.UnderlineOffset},
                               std::pair{shaped.StrikeOut, shaped.StrikeOutOffset}})
    if (drawn) p.drawLine(QLineF(left, origin.y() + offset, right, origin.y() + offset));
  p.restore();
}

// A text keeps to one line. One wider than its box ends in an ellipsis, or shows whole where it must
// (see TQRPrintedText::ShowsWhole); whatever a device's metrics leave past the box of a text that
// ends there is clipped, so nothing runs into the next column. A page of texts that fit carries no
// clipping for each of them.
void DrawText(QPainter& p, const TQRPrintedText& t, TFontCache& fonts) {
  if (t.Text.empty()) return;
  const TShapedText& shaped = fonts.Fit(t, p.device());
  QRectF box(t.Left, t.Top, t.Width, t.Height);
  qreal x = box.left();
  if (t.Alignment == taRightJustify)
    x = box.right() - shaped.Width;
  else if (t.Alignment == taCenter)
    x = box.left() + (box.width() - shaped.Width) / 2;
  p.setPen(QtColor(t.FontColor));
  bool clip = shaped.Width > t.Width && !t.ShowsWhole && t.Alignment != taCenter;
  if (clip) {
    p.save();
    p.setClipRect(box, Qt::IntersectClip);
  }
  for (const QGlyphRun& run : shaped.Runs)
    p.drawGlyphRun(QPointF(x, box.top()), run);
  DrawTextLines(p, shaped, QPointF(x, box.top() + shaped.Ascent), t.FontColor);
  if (clip) p.restore();
}

// Draws one page with the paper's top-left corner at the painter's origin, one painter unit being
// one page pixel (96 to the inch).
void DrawPage(QPainter& p, const TQuickReport& report, const TQRPage& page, TFontCache& fonts) {
  p.save();
  QRectF paper(0, 0, report.PageWidth(), report.PageHeight());
  p.fillRect(paper, Qt::white);
  p.setClipRect(paper);
  p.setRenderHint(QPainter::TextAntialiasing, true);
  for (const TQRPrintedBand& b : page.Bands) {
    QRectF area(b.Left, b.Top, b.Width, b.Height);
    if (ColorToRGB(b.Color) != clWhite) p.fillRect(area, QtColor(b.Color));
    DrawFrame(p, area, b.FrameTop, b.FrameBottom, b.FrameLeft, b.FrameRight, b.FrameColor, b.FrameWidth);
    for (const TQRPrintedText& t : b.Texts)
      DrawText(p, t, fonts);
  }
  const TQRFrame* f = report.PageFrame();
  DrawFrame(p, paper.adjusted(0.5, 0.5, -0.5, -0.5), f->DrawTop(), f->DrawBottom(), f->DrawLeft(),
            f->DrawRight(), f->Color(), f->Width());
  p.restore();
}

QPageLayout LayoutOf(const TQuickReport& report) {
  double mmPerPixel = 25.4 / kPixelsPerInch;
  // The paper in portrait; the orientation turns it.
  double w = std::min(report.PageWidth(), report.PageHeight()) * mmPerPixel;
  double h = std::max(report.PageWidth(), report.PageHeight()) * mmPerPixel;
  QPageSize size(QSizeF(w, h), QPageSize::Millimeter, QString(), QPageSize::FuzzyMatch);
  auto orientation = report.Orientation() == poLandscape ? QPageLayout::Landscape : QPageLayout::Portrait;
  return QPageLayout(size, orientation, QMarginsF(0, 0, 0, 0));
}

// Draws every page on a paged device whose layout is already set.
template <class Device> void DrawAllPages(QPainter& p, Device& device, const TQuickReport& report) {
  double scale = device.resolution() / kPixelsPerInch;
  TFontCache fonts;
  for (size_t i = 0; i < report.Pages().size(); ++i) {
    if (i > 0) device.newPage();
    p.save();
    p.scale(scale, scale);
    DrawPage(p, report, report.Pages()[i], fonts);
    p.restore();
  }
}

// ---------------------------------------------------------------------------------------------------------
// The preview window

TQRPreviewHook& Hook() {
  static TQRPreviewHook hook;
  return hook;
}

class TPageView : public QWidget {
public:
  TPageView(const TQuickReport& report) : Report(report) { setAutoFillBackground(false); }
  void SetPage(int index) {
    Index = index;
    update();
  }
  void SetScale(double scale) {
    Scale = scale;
    resize(static_cast<int>(std::ceil(Report.PageWidth() * Scale)) + 2 * kGap,
           static_cast<int>(std::ceil(Report.PageHeight() * Scale)) + 2 * kGap);
    update();
  }
  static constexpr int kGap = 12;

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), QColor(128, 128, 128));
    if (Index < 0 || Index >= static_cast<int>(Report.Pages().size())) return;
    p.translate(kGap, kGap);
    p.fillRect(QRectF(3, 3, Report.PageWidth() * Scale, Report.PageHeight() * Scale), QColor(64, 64, 64));
    p.scale(Scale, Scale);
    DrawPage(p, Report, Report.Pages()[Index], Fonts);
  }

private:
  const TQuickReport& Report;
  TFontCache Fonts;
  int Index = 0;
  double Scale = 1;
};

// Tells its owner when its viewport changes size, so a zoom that fits the page follows the window.
class TPageScroll : public QScrollArea {
public:
  using QScrollArea::QScrollArea;
  std::function<void()> OnResize;

protected:
  void resizeEvent(QResizeEvent* e) override {
    QScrollArea::resizeEvent(e);
    if (OnResize) OnResize();
  }
};

class TPreviewWindow : public QDialog, public TQRPreviewControl {
public:
  explicit TPreviewWindow(const TQuickReport& report) : Report(report) {
    setWindowTitle(Utf8ToQString("Preview - " + NameOf(report, "Report")));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(6, 4, 6, 4);
    layout->addLayout(bar);
    AddButton(bar, "Whole page", [this] { SetZoom(qrzWholePage); });
    AddButton(bar, "Page width", [this] { SetZoom(qrzPageWidth); });
    AddButton(bar, "100 %", [this] { SetZoom(qrzActualSize); });
    bar->addSpacing(12);
    AddButton(bar, "First", [this] { FirstPage(); });
    AddButton(bar, "Previous", [this] { PriorPage(); });
    AddButton(bar, "Next", [this] { NextPage(); });
    AddButton(bar, "Last", [this] { LastPage(); });
    Status = new QLabel(this);
    bar->addWidget(Status);
    bar->addStretch(1);
    AddButton(bar, "Print", [this] { Print(); });
    AddButton(bar, "Save as PDF...", [this] { AskAndSavePdf(); });
    AddButton(bar, "Close", [this] { Close(); });
    Scroll = new TPageScroll(this);
    Scroll->OnResize = [this] { ApplyZoom(); };
    Scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    Scroll->setBackgroundRole(QPalette::Dark);
    View = new TPageView(report);
    Scroll->setWidget(View);
    layout->addWidget(Scroll, 1);
    resize(900, 700);
    ShowPage(0);
  }

  int PageCount() const override { return static_cast<int>(Report.Pages().size()); }
  int PageNumber() const override { return Index + 1; }
  void FirstPage() override { ShowPage(0); }
  void PriorPage() override { ShowPage(Index - 1); }
  void NextPage() override { ShowPage(Index + 1); }
  void LastPage() override { ShowPage(PageCount() - 1); }
  TQRZoom Zoom() const override { return FZoom; }
  void SetZoom(TQRZoom zoom) override {
    FZoom = zoom;
    ApplyZoom();
  }
  String StatusText() const override {
    return "Page " + std::to_string(PageCount() ? Index + 1 : 0) + " of " + std::to_string(PageCount());
  }
  void Print() override {
    if (backend::PrintReport(Report)) return;
    MessageDlg("No printer is configured, so nothing was printed. The report stays open: you can save it "
               "as PDF or print it once a printer is set up.",
               mtInformation, {mbOK}, 0);
  }
  String Caption() const override { return QStringToUtf8(windowTitle()); }
  String PdfFileName() const override { return NameOf(Report, "report") + ".pdf"; }
  void SaveAsPdf(const String& path) override { backend::ExportReportPdf(Report, path); }
  std::unique_ptr<TBitmap> Grab() const override {
    QImage image = Scroll->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    auto bitmap = std::make_unique<TBitmap>(image.width(), image.height());
    bitmap->Impl()->Flush();
    bitmap->Impl()->Image = image;
    return bitmap;
  }
  void Close() override { done(QDialog::Accepted); }

private:
  template <class F> void AddButton(QHBoxLayout* bar, const char* caption, F action) {
    auto* b = new QPushButton(QString::fromUtf8(caption), this);
    b->setAutoDefault(false);
    connect(b, &QPushButton::clicked, this, [action] { Application->Guard(action); });
    bar->addWidget(b);
  }

  // The report's title, or `otherwise` for a report without one.
  static String NameOf(const TQuickReport& report, const char* otherwise) {
    return report.ReportTitle().empty() ? String(otherwise) : report.ReportTitle();
  }

  void AskAndSavePdf() {
    QString path =
        QFileDialog::getSaveFileName(this, QStringLiteral("Save as PDF"), Utf8ToQString(PdfFileName()),
                                     QStringLiteral("PDF files (*.pdf)"));
    if (!path.isEmpty()) SaveAsPdf(QStringToUtf8(path));
  }

  void ShowPage(int index) {
    Index = std::clamp(index, 0, std::max(0, PageCount() - 1));
    View->SetPage(Index);
    Status->setText(Utf8ToQString(StatusText()));
  }

  void ApplyZoom() {
    QSize room = Scroll->viewport()->size() - QSize(2 * TPageView::kGap, 2 * TPageView::kGap);
    double byWidth = std::max(0.05, room.width() / Report.PageWidth());
    double byHeight = std::max(0.05, room.height() / Report.PageHeight());
    switch (FZoom) {
    case qrzWholePage:
      View->SetScale(std::min(byWidth, byHeight));
      break;
    case qrzPageWidth:
      View->SetScale(byWidth);
      break;
    case qrzActualSize:
      View->SetScale(1);
      break;
    }
  }

  const TQuickReport& Report;
  TPageScroll* Scroll;
  TPageView* View;
  QLabel* Status;
  int Index = 0;
  TQRZoom FZoom = qrzWholePage;
};

} // namespace

void SetQRPreviewHook(TQRPreviewHook hook) {
  Hook() = std::move(hook);
}

namespace backend {

void ExportReportPdf(const TQuickReport& report, const String& path) {
  EnsureApplication();
  // Drawn in memory first: the file is written whole, or the one there is left as it was.
  QByteArray bytes;
  {
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setTitle(Utf8ToQString(report.ReportTitle()));
    writer.setCreator(QStringLiteral("Lumo report"));
    writer.setPageLayout(LayoutOf(report));
    QPainter p;
    if (!p.begin(&writer)) throw EInOutError("Cannot write the PDF file \"" + path + "\"");
    DrawAllPages(p, writer, report);
    if (!p.end()) throw EInOutError("Cannot write the PDF file \"" + path + "\"");
  }
  WriteFileAtomically(path, std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())),
                      "the PDF file");
}

std::unique_ptr<TBitmap> RenderReportPage(const TQuickReport& report, int index, double scale) {
  EnsureApplication();
  int w = static_cast<int>(std::ceil(report.PageWidth() * scale - 1e-6));
  int h = static_cast<int>(std::ceil(report.PageHeight() * scale - 1e-6));
  auto bitmap = std::make_unique<TBitmap>(w, h);
  bitmap->Impl()->Flush();
  QPainter p(&bitmap->Impl()->Image);
  p.scale(scale, scale);
  TFontCache fonts;
  DrawPage(p, report, report.Pages().at(index), fonts);
  return bitmap;
}

bool PrintReport(const TQuickReport& report) {
  EnsureApplication();
  QPrinterInfo info = QPrinterInfo::defaultPrinter();
  if (info.isNull()) return false;
  QPrinter printer(info, QPrinter::HighResolution);
  printer.setDocName(Utf8ToQString(report.ReportTitle()));
  printer.setFullPage(true);
  printer.setPageLayout(LayoutOf(report));
  QPainter p;
  if (!p.begin(&printer)) throw EInOutError("Cannot print on \"" + QStringToUtf8(info.printerName()) + "\"");
  DrawAllPages(p, printer, report);
  // The job reaches the print service at the end: a refusal there is a failed print.
  if (!p.end()) throw EInOutError("Cannot print on \"" + QStringToUtf8(info.printerName()) + "\"");
  return true;
}

void PreviewReport(const TQuickReport& report) {
  EnsureApplication();
  TPreviewWindow window(report);
  window.setModal(true);
  vclqt::KeepDialogAboveOwner(&window);
  if (Hook()) {
    TQRPreviewHook hook = Hook();
    // Whatever the hook leaves open, the window closes, so no test waits for a person.
    QTimer::singleShot(0, &window, [&window, hook] {
      Application->Guard([&] { hook(window); });
      window.Close();
    });
  }
  window.exec();
}

} // namespace backend
