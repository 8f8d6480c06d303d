#include "qt/QtBackend.h"

#include <QApplication>

#include <cstdlib>

namespace vclqt {

// One Qt application object per process: a host may already have made one (a plug-in must not
// make a second), otherwise the first use of any window makes it.
QApplication* EnsureApplication() {
  if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) return app;
  static int argc = 1;
  static char name[] = "vcl";
  static char* argv[] = {name, nullptr};
  // Model pixels are screen pixels: no scaling, 96 dots per inch for point sizes.
  setenv("QT_ENABLE_HIGHDPI_SCALING", "0", 0);
  setenv("QT_FONT_DPI", "96", 0);
  static QApplication* app = new QApplication(argc, argv);
  return app;
}

} // namespace vclqt
