// Real-window checks under an X server: what the user sees on screen.
#include <vcl/Forms.h>
#include <vcl/Windows.h>

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>

#include <gtest/gtest.h>

namespace {

QImage GrabScreen() {
  Application->ProcessMessages();
  return QGuiApplication::primaryScreen()->grabWindow(0).toImage();
}

TColor ScreenPixel(const QImage& screen, int x, int y) {
  QRgb p = screen.pixel(x, y);
  return RGB(qRed(p), qGreen(p), qBlue(p));
}

TEST(Screen, AShapedWindowShowsExactlyItsEvenOddOutline) {
  Application->Initialize();
  ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "needs a real X server";
  TForm form(nullptr);
  form.SetColor(clYellow);
  form.SetBounds(100, 50, 640, 480);
  // A five-pointed star drawn as one self-crossing line: even-odd leaves the centre pentagon out.
  const TPoint star[] = {{320, 20}, {560, 480}, {0, 180}, {640, 180}, {80, 480}};
  SetWindowRgn(form.Handle(), CreatePolygonRgn(star, 5, ALTERNATE), TRUE);
  form.Show();
  form.Update();
  QImage screen = GrabScreen();
  struct TProbe {
    int X, Y;
    bool Inside;
  } probes[] = {
      {320, 40, true},   // the top tip
      {20, 182, true},   // the left arm reaches the window's left edge at y 180
      {620, 182, true},  // and the right one its right edge
      {320, 300, false}, // the centre pentagon: covered twice, so outside by the even-odd rule
      {5, 5, false},     // the corner above the outline
      {320, 470, false}, // between the two lower tips
  };
  for (const TProbe& p : probes) {
    SCOPED_TRACE(testing::Message() << "(" << p.X << ", " << p.Y << ")");
    TColor c = ScreenPixel(screen, 100 + p.X, 50 + p.Y);
    if (p.Inside)
      EXPECT_EQ(c, ColorToRGB(clYellow));
    else
      EXPECT_NE(c, ColorToRGB(clYellow));
  }
  EXPECT_NE(GetWindowRgnHandle(form.Handle()), nullptr);
}

} // namespace
