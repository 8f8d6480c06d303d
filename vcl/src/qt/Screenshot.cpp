// Screen captures, for programs that document themselves and for tests of what is on screen.
#include <vcl/Forms.h>

#include "qt/GraphicsQt.h"
#include "qt/QtBackend.h"
#include "qt/WindowImpl.h"

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

namespace {

QImage GrabScreen() {
  vclqt::EnsureApplication();
  QScreen* screen = QGuiApplication::primaryScreen();
  // The headless platform has a screen but nothing on it to read.
  if (!screen || QGuiApplication::platformName() == "offscreen") return {};
  // Requests still queued for the display, and repaints held back for the next frame, would otherwise
  // miss the picture.
  QCoreApplication::sendPostedEvents();
  vclqt::PaintHeldBackWindows();
  return screen->grabWindow(0).toImage();
}

} // namespace

bool CaptureScreen(TBitmap* bitmap) {
  QImage image = GrabScreen();
  if (image.isNull()) return false;
  bitmap->Impl()->Flush();
  bitmap->Impl()->Image = image.convertToFormat(QImage::Format_RGB32);
  return true;
}

bool SaveScreenshot(const String& path) {
  QImage image = GrabScreen();
  return !image.isNull() && image.save(Utf8ToQString(path), "PNG");
}
