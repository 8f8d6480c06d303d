// The demo walked through without a person, on a real X server, as `prismdemo --tour` does it. The
// walk ends the application's message loop for good, so it runs in a program of its own.
#include "DemoStartup.h"
#include "DemoTour.h"
#include "PrismelsDemo.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>

namespace {

struct TWindowRect {
  int Left = 0, Top = 0, Width = 0, Height = 0;
};

std::map<String, TWindowRect> ReadWindows(const String& path) {
  std::map<String, TWindowRect> windows;
  std::ifstream in(path);
  String name;
  TWindowRect r;
  while (in >> name >> r.Left >> r.Top >> r.Width >> r.Height)
    windows[name] = r;
  return windows;
}

TColor ShotPixel(const String& path, int x, int y) {
  TPicture picture;
  picture.LoadFromFile(path);
  TBitmap bitmap;
  bitmap.Assign(picture.Graphic());
  return bitmap.Canvas()->Pixel(x, y);
}

TEST(Tour, ShootsEveryWindowWhereItBelongs) {
  char pattern[] = "/tmp/prismtourXXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const String dir = pattern;
  Application->Initialize();
  TDemoTour tour(dir);
  DemoStartup::Run([&](TAnvill* splash) { tour.SplashShown(splash); }, [&] { tour.Start(PrismelsDemo); });
  for (const String& f : tour.Failures())
    ADD_FAILURE() << f;
  EXPECT_TRUE(tour.Completed());
  EXPECT_FALSE(PrismelsDemo->Visible());

  std::map<String, TWindowRect> windows = ReadWindows(dir + "/windows.txt");
  ASSERT_EQ(windows.size(), 8u);
  const TWindowRect& splash = windows["splash"];
  EXPECT_EQ(splash.Left, 126);
  EXPECT_EQ(splash.Top, 70);
  EXPECT_EQ(splash.Width, 640);
  EXPECT_EQ(splash.Height, 480);
  for (const char* name : {"star", "delta", "diamond", "arrow", "anvil", "jagged"}) {
    SCOPED_TRACE(name);
    const TWindowRect& r = windows[name];
    EXPECT_EQ(r.Left, (1024 - 640) / 2);
    EXPECT_EQ(r.Top, (768 - 480) / 2);
    EXPECT_EQ(r.Width, 640);
    EXPECT_EQ(r.Height, 480);
  }
  // The main window's outer rectangle is centred; the screen shows its client area.
  EXPECT_EQ(PrismelsDemo->Left() + PrismelsDemo->Width() / 2, 512);
  EXPECT_EQ(PrismelsDemo->Top() + PrismelsDemo->Height() / 2, 383);
  EXPECT_GT(windows["main"].Width, 0);

  const TColor yellow = ColorToRGB(clYellow), white = ColorToRGB(clWhite);
  EXPECT_EQ(ShotPixel(dir + "/splash.png", 126 + 2, 70 + 22), yellow);
  EXPECT_NE(ShotPixel(dir + "/splash.png", 126 + 320, 70 + 10), yellow) << "the top strip is cut away";
  EXPECT_EQ(ShotPixel(dir + "/star.png", 192 + 1, 144 + 180), yellow);
  EXPECT_EQ(ShotPixel(dir + "/anvil.png", 192 + 2, 144 + 22), white);
  FreeAndNil(PrismelsDemo);
  std::system(("rm -rf '" + dir + "'").c_str());
}

} // namespace
