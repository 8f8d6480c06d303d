// Private to vcl/src: what the report components ask of the backend. No toolkit types here; the Qt
// implementation draws the laid-out pages.
#pragma once

#include <vcl/QuickRpt.h>

namespace backend {

// Writes the report's laid-out pages as a PDF with real text. Raises EInOutError when it cannot.
void ExportReportPdf(const TQuickReport& report, const String& path);
// Prints the laid-out pages on the default printer without asking. False when there is none.
bool PrintReport(const TQuickReport& report);
// Draws one laid-out page on a new bitmap, `scale` bitmap pixels to a page pixel.
std::unique_ptr<TBitmap> RenderReportPage(const TQuickReport& report, int index, double scale);
// Shows the laid-out pages in the modal preview window; returns when it is closed.
void PreviewReport(const TQuickReport& report);

} // namespace backend
