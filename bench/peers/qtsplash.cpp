// qtsplash: the plain Qt program prismdemo's start-up is measured against. It shows a QSplashScreen of
// 640 x 480 cut to the same kind of polygon as the demo's anvil splash, with one line of bold Arial
// text, and prints in the demo's --bench format (microseconds of the real-time clock, then the process's
// processor time so far) when its window is first exposed, "splash-exposed", and once the picture is
// painted and sent to the X server, "splash-on-screen", the point the demo stamps (it waits for the
// expose, then paints). Then it ends.
#include <QApplication>
#include <QEvent>
#include <QPainter>
#include <QPixmap>
#include <QPolygon>
#include <QRegion>
#include <QSplashScreen>
#include <QTimer>
#include <QWindow>

#include <cstdio>
#include <ctime>

namespace {

long long Microseconds(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return static_cast<long long>(t.tv_sec) * 1000000 + t.tv_nsec / 1000;
}

void Stamp(const char* what) {
  std::printf("%s %lld %lld\n", what, Microseconds(CLOCK_REALTIME), Microseconds(CLOCK_PROCESS_CPUTIME_ID));
  std::fflush(stdout);
}

// Stamps the first expose of the window it watches, and the end of its handling (the window painted and
// flushed), then ends the program.
class TExposeStamp : public QObject {
protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* window = static_cast<QWindow*>(watched);
    if (event->type() == QEvent::Expose && window->isExposed() && !FStamped) {
      FStamped = true;
      Stamp("splash-exposed");
      // Runs once the expose has been handled: the toolkit paints an exposed window at once.
      QTimer::singleShot(0, qApp, [] {
        Stamp("splash-on-screen");
        QCoreApplication::quit();
      });
    }
    return false;
  }

private:
  bool FStamped = false;
};

QPixmap SplashPicture() {
  QPixmap picture(640, 480);
  picture.fill(Qt::darkGray);
  QPainter painter(&picture);
  QFont font("Arial");
  font.setPixelSize(24);
  font.setBold(true);
  painter.setFont(font);
  painter.setPen(Qt::white);
  painter.drawText(QRect(0, 200, 640, 40), Qt::AlignCenter, "Prismels, a plain Qt splash");
  return picture;
}

} // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QSplashScreen splash(SplashPicture());
  const QPolygon outline({{0, 20}, {640, 20}, {480, 230}, {640, 460}, {0, 460}, {160, 230}});
  splash.setMask(QRegion(outline, Qt::OddEvenFill));
  TExposeStamp stamp;
  splash.winId(); // the native window, so its expose can be watched from the first one
  splash.windowHandle()->installEventFilter(&stamp);
  splash.show();
  return app.exec();
}
