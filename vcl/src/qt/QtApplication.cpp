#include "qt/QtBackend.h"
#include "qt/GraphicsQt.h"

#include <vcl/Forms.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPalette>

#include <cstdlib>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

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

// From the start, as on the model's platform: controls' hints come up as tooltips, and the system colours
// follow the desktop's palette.
QApplication* Started(QApplication* app) {
  static bool followed = false;
  if (!followed) {
    followed = true;
    ShowHints(app);
    if (DesktopChoseColours()) FollowDesktopPalette(DesktopPaletteOf(app->palette()));
  }
  return app;
}

// Without XDG_RUNTIME_DIR (a login over ssh, a container, a CI job) Qt picks /tmp/runtime-USER and warns
// about it on every run of every command-line tool. Make that same private folder ourselves and name it,
// so the warning only shows where it tells the user something: when the folder is not ours alone.
void EnsureRuntimeDirectory() {
  if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) return;
  const passwd* user = getpwuid(getuid());
  if (!user) return;
  QByteArray dir = QFile::encodeName(QDir::tempPath()) + "/runtime-" + user->pw_name;
  mkdir(dir.constData(), 0700);
  struct stat st {};
  if (lstat(dir.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != getuid() ||
      (st.st_mode & 0777) != 0700)
    return;
  setenv("XDG_RUNTIME_DIR", dir.constData(), 0);
}

} // namespace

void PrepareEnvironment() {
  // Model pixels are screen pixels: no scaling, 96 dots per inch for point sizes.
  setenv("QT_ENABLE_HIGHDPI_SCALING", "0", 0);
  setenv("QT_FONT_DPI", "96", 0);
  EnsureRuntimeDirectory();
}

// One Qt application object per process: a host may already have made one (a plug-in must not
// make a second), otherwise the first use of any window makes it.
QApplication* EnsureApplication() {
  if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) return Started(app);
  static int argc = 1;
  static char name[] = "vcl";
  static char* argv[] = {name, nullptr};
  PrepareEnvironment();
  static QApplication* app = new QApplication(argc, argv);
  return Started(app);
}

} // namespace vclqt

void PrepareHostEnvironment() {
  vclqt::PrepareEnvironment();
}
