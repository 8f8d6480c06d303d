#include "qt/QtBackend.h"
#include "qt/GraphicsQt.h"

#include <QApplication>
#include <QPalette>

#include <cstdlib>

namespace vclqt {

namespace {

// Whether a desktop's theme chose the palette. On a bare X server or the headless platform Qt's own
// palette is nobody's choice, and the classic table stays.
bool DesktopChoseColours() {
  QString platform = QGuiApplication::platformName();
  if (platform == "offscreen" || platform == "minimal") return false;
  return !qEnvironmentVariableIsEmpty("XDG_CURRENT_DESKTOP") ||
         !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORMTHEME");
}

// The system colours follow the desktop's palette from the start, as on the model's platform.
QApplication* Started(QApplication* app) {
  static bool followed = false;
  if (!followed) {
    followed = true;
    if (DesktopChoseColours()) FollowDesktopPalette(DesktopPaletteOf(app->palette()));
  }
  return app;
}

} // namespace

// One Qt application object per process: a host may already have made one (a plug-in must not
// make a second), otherwise the first use of any window makes it.
QApplication* EnsureApplication() {
  if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) return Started(app);
  static int argc = 1;
  static char name[] = "vcl";
  static char* argv[] = {name, nullptr};
  // Model pixels are screen pixels: no scaling, 96 dots per inch for point sizes.
  setenv("QT_ENABLE_HIGHDPI_SCALING", "0", 0);
  setenv("QT_FONT_DPI", "96", 0);
  static QApplication* app = new QApplication(argc, argv);
  return Started(app);
}

} // namespace vclqt
