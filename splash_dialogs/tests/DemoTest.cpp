// The demo program: its main window as stored, its buttons, its icons and its start-up.
#include "DemoStartup.h"
#include "DemoTour.h"
#include "PrismelsDemo.h"
#include "ProgramIcon.h"

#include <vcl/Windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <set>

namespace {

const String Copyright = "\xC2\xA9";

// Each test starts with an initialised application, an empty list of handled exceptions and the
// program icon loaded; TearDown undoes these.
struct Demo : testing::Test {
  void SetUp() override {
    Application->Initialize();
    Application->RecordExceptions = true;
    Application->HandledExceptions.clear();
    // Fill falls back to the application icon for an empty picture, so the Anvil dialog's logo
    // depends on this load.
    Application->Icon()->LoadFromBytes(TBytes(ProgramIconData, ProgramIconData + ProgramIconSize));
  }
  void TearDown() override {
    // The test's tick source refers to a local counter that no longer exists, so it must not
    // outlive the test.
    SetTickSource(nullptr);
    // Frees the main window whether Load or StartUp made it, and nulls the global for the next
    // test.
    FreeAndNil(PrismelsDemo);
    // StartUp must have freed and nulled its splash on every path.
    EXPECT_EQ(Anvill, nullptr);
    EXPECT_TRUE(Application->HandledExceptions.empty());
    Application->RecordExceptions = false;
    Application->SetIcon(nullptr);
  }
  // Held by the global, like the program's main window, so that TearDown frees it.
  TPrismelsDemo* Load() {
    PrismelsDemo = new TPrismelsDemo(nullptr);
    return PrismelsDemo;
  }
};

TEST_F(Demo, MainWindowIsAPlainFormWithSixButtons) {
  TPrismelsDemo* demo = Load();
  EXPECT_EQ(demo->Name(), "PrismelsDemo");
  EXPECT_EQ(demo->Caption(), "Prismels Demo");
  EXPECT_EQ(demo->BoundsRect(), Bounds(200, 108, 240, 207));
  EXPECT_EQ(demo->Position(), poScreenCenter);
  EXPECT_EQ(demo->Color(), clBtnFace);
  EXPECT_EQ(demo->BorderStyle(), bsSizeable);
  EXPECT_EQ(demo->Font()->Name(), "MS Sans Serif");
  EXPECT_EQ(demo->Font()->Height(), -11);
  // Not shaped, so DemoTour's ScreenRect reports only its client area.
  EXPECT_FALSE(demo->Shaped());
  struct TButtonCase {
    TBitBtn* Button;
    const char* Caption;
    TPoint Pos;
    const char* Handler;
  } buttons[] = {{demo->BitBtn1, "Star", {21, 35}, "BitBtn1Click"},
                 {demo->BitBtn2, "Delta", {127, 35}, "BitBtn2Click"},
                 {demo->BitBtn3, "Diamond", {21, 87}, "BitBtn3Click"},
                 {demo->BitBtn4, "Arrow", {127, 87}, "BitBtn4Click"},
                 {demo->BitBtn5, "Anvil", {21, 139}, "BitBtn5Click"},
                 {demo->BitBtn6, "Jagged", {127, 139}, "BitBtn6Click"}};
  int tabOrder = 0;
  for (const TButtonCase& b : buttons) {
    SCOPED_TRACE(b.Caption);
    ASSERT_NE(b.Button, nullptr);
    EXPECT_EQ(b.Button->Caption(), b.Caption);
    EXPECT_EQ(b.Button->BoundsRect(), Bounds(b.Pos.X, b.Pos.Y, 75, 25));
    EXPECT_EQ(b.Button->TabOrder(), tabOrder++);
    EXPECT_EQ(b.Button->Kind(), bkCustom);
    EXPECT_TRUE(b.Button->Glyph()->Empty());
    EXPECT_EQ(b.Button->ModalResult(), mrNone);
    EXPECT_EQ(b.Button->OnClick.MethodName(), b.Handler);
  }
  // The buttons come first in the stored layout, then the components.
  EXPECT_EQ(demo->Components(0), demo->BitBtn1);
  // Six buttons at indices 0 to 5 put the first component, the star, at index 6.
  EXPECT_EQ(demo->Components(6), demo->PrismelStar1);
}

TEST_F(Demo, ComponentsCarryTheirStoredSettings) {
  TPrismelsDemo* demo = Load();
  struct TSettings {
    String Name;
    TColor Colour;
    String ProductName, Version, CopyrightYear, Comments, BottomLine;
  };
  auto settings = [](auto* c) {
    // Holds for all six, though Diamond, Jagged and Star start with false: the property declares
    // no default, so the stored form always sets it.
    EXPECT_TRUE(c->pmButtonVisible()) << c->Name();
    return TSettings{c->Name(),        c->pmFormColor(), c->pmProductName(), c->pmVersion(),
                     c->pmCopyright(), c->pmComments(),  c->pmBottomLine()};
  };
  TSettings star = settings(demo->PrismelStar1), delta = settings(demo->PrismelDelta1),
            diamond = settings(demo->PrismelDiamond1), arrow = settings(demo->PrismelArrow1),
            jagged = settings(demo->PrismelJagged1), anvil = settings(demo->PrismelAnvil1);
  EXPECT_EQ(star.Colour, clYellow);
  EXPECT_EQ(star.ProductName, "Star of the show");
  EXPECT_EQ(star.Version, "0.9786534201");
  EXPECT_EQ(star.Comments, "Kommentare bla bla bla...");
  EXPECT_EQ(star.BottomLine, "This is the bottom land");
  EXPECT_EQ(delta.Colour, clFuchsia);
  EXPECT_EQ(delta.ProductName, "No Wedgie!");
  EXPECT_EQ(delta.Version, "Version 11.73");
  EXPECT_EQ(delta.Comments, "I love my compiler!");
  EXPECT_EQ(diamond.Colour, clLime);
  // Long texts are checked by length only: 23 here, 83, 118 and 41 below.
  EXPECT_EQ(diamond.ProductName.size(), 23u);
  EXPECT_EQ(diamond.Version, "version 2131");
  EXPECT_EQ(diamond.Comments.size(), 83u);
  EXPECT_EQ(arrow.Colour, clYellow);
  EXPECT_EQ(arrow.ProductName, "Yowza-Bop!");
  EXPECT_EQ(arrow.Version, "Version 0.00987");
  EXPECT_EQ(arrow.Comments.size(), 118u);
  EXPECT_EQ(jagged.Colour, clRed);
  EXPECT_EQ(jagged.ProductName, "Oil Spill Unspiller");
  EXPECT_EQ(jagged.Version, "Version 1,037.2");
  EXPECT_EQ(jagged.Comments, "What in the world? ");
  EXPECT_EQ(jagged.BottomLine, "Und damit basta! (That's all, folks)");
  EXPECT_EQ(anvil.Colour, clWhite);
  EXPECT_EQ(anvil.ProductName, "Hourglass?");
  EXPECT_EQ(anvil.Version, "version chile");
  EXPECT_EQ(anvil.Comments, "Doesn't this actually look more like an hourglass than an anvil?");
  EXPECT_EQ(anvil.BottomLine.size(), 41u);
  EXPECT_EQ(anvil.BottomLine.back(), '?');
  for (const TSettings& s : {star, delta, diamond, arrow})
    EXPECT_EQ(s.CopyrightYear.substr(0, 8), Copyright + " 1997 ") << s.Name;
  EXPECT_EQ(jagged.CopyrightYear.substr(0, 8), Copyright + " 1986 ");
  EXPECT_EQ(anvil.CopyrightYear.substr(0, 8), Copyright + " 1958 ");
  for (const TSettings& s : {delta, diamond, arrow})
    EXPECT_NE(s.BottomLine.find('@'), String::npos) << s.Name << ": a contact address";
}

// The fields of an icon file's directory entry and bitmap header that say what it holds.
struct TIconFormat {
  int Images, Width, Height, BitsPerPixel;
};
TIconFormat IconFormat(const TBytes& ico) {
  // Little-endian: the bytes 0x01 0x00 read as 1; a word needs both bytes inside the data.
  auto word = [&](size_t at) { return at + 1 < ico.size() ? ico[at] | ico[at + 1] << 8 : -1; };
  // Offset 4 is the header's image count; bytes 6 and 7 are the first entry's width and height;
  // with one 16-byte entry the bitmap header starts at 22, and its bit count sits 14 bytes in.
  return {word(4), ico.size() > 7 ? ico[6] : -1, ico.size() > 7 ? ico[7] : -1, word(22 + 14)};
}

// Anvil's empty picture is what makes its dialog show the program icon instead.
TEST_F(Demo, FiveComponentsHaveIconsOfTheirOwnAndTheProgramAnother) {
  TPrismelsDemo* demo = Load();
  EXPECT_TRUE(demo->PrismelAnvil1->pmPicture()->Empty());
  // Seeded with the program icon, so a set of six means the five component icons differ from it
  // and from each other.
  std::set<TBytes> distinct{TBytes(ProgramIconData, ProgramIconData + ProgramIconSize)};
  for (TPicture* p :
       {demo->PrismelStar1->pmPicture(), demo->PrismelDelta1->pmPicture(), demo->PrismelDiamond1->pmPicture(),
        demo->PrismelArrow1->pmPicture(), demo->PrismelJagged1->pmPicture()}) {
    auto* icon = dynamic_cast<TIcon*>(p->Graphic());
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->Width(), 32);
    EXPECT_EQ(icon->Height(), 32);
    distinct.insert(icon->SaveToBytes());
  }
  EXPECT_EQ(distinct.size(), 6u);
  for (const TBytes& ico : distinct) {
    TIconFormat f = IconFormat(ico);
    EXPECT_EQ(f.Images, 1);
    EXPECT_EQ(f.Width, 32);
    EXPECT_EQ(f.Height, 32);
    EXPECT_EQ(f.BitsPerPixel, 4) << "16 colours";
  }
}

TEST_F(Demo, EachButtonShowsItsComponentsDialog) {
  TPrismelsDemo* demo = Load();
  demo->Show();
  struct TCase {
    TBitBtn* Button;
    const char* Dialog;
    String ProductName;
  } cases[] = {{demo->BitBtn1, "TStar", "Star of the show"},
               {demo->BitBtn2, "TDelta", "No Wedgie!"},
               {demo->BitBtn3, "TDiamond", "Diamonds Are For Coders"},
               {demo->BitBtn4, "TArrow", "Yowza-Bop!"},
               {demo->BitBtn5, "TAnvil", "Hourglass?"},
               {demo->BitBtn6, "TJagged", "Oil Spill Unspiller"}};
  for (const TCase& tc : cases) {
    SCOPED_TRACE(tc.Dialog);
    String shown, product;
    TBytes logo;
    // The timer ticks inside the modal loop that Click enters, records what the dialog shows and
    // presses OK; without it Click would not return.
    auto timer = std::make_unique<TTimer>(nullptr);
    timer->SetInterval(5);
    timer->SetOnTimer([&](TObject*) {
      timer->SetEnabled(false);
      for (TCustomForm* f : Application->Forms())
        if (f->Modal()) {
          shown = f->ClassName();
          product = dynamic_cast<TLabel*>(f->FindComponent("lblProductName"))->Caption();
          logo = dynamic_cast<TImage*>(f->FindComponent("imgLogo"))->Picture()->Graphic()->SaveToBytes();
          EXPECT_FALSE(demo->Enabled()) << "the main window waits";
          dynamic_cast<TBitBtn*>(f->FindComponent("btnOK"))->Click();
        }
    });
    tc.Button->Click();
    EXPECT_EQ(shown, tc.Dialog);
    // For the diamond this is the 23-character name whose length the stored-settings test checks.
    EXPECT_EQ(product, tc.ProductName);
    // Only the anvil component lacks a picture, so only its logo is the program icon from SetUp.
    if (String(tc.Dialog) == "TAnvil") {
      EXPECT_EQ(logo, TBytes(ProgramIconData, ProgramIconData + ProgramIconSize)) << "the program's icon";
    }
    EXPECT_TRUE(demo->Enabled());
    EXPECT_TRUE(demo->Visible());
  }
}

// ---------------------------------------------------------------------------------------------------------
// Start-up

// A tick counter the test drives: each reading moves it on by `Step`, starting at `Start`.
struct TTicks {
  TTicks(DWORD start, DWORD step) : Start(start), Step(step) {}
  DWORD Start, Step;
  int Readings = 0;
  std::function<void()> OnReading;
  DWORD Read() {
    // Reading n, counted from 0, gives Start + n * Step, wrapping in 32 bits.
    DWORD value = Start + Step * static_cast<DWORD>(Readings++);
    // Runs after Readings has been counted up, so the first reading sees Readings equal to 1.
    if (OnReading) OnReading();
    return value;
  }
};

TEST_F(Demo, TheWaitCountsThirtyTwoBitTicksAcrossEveryWrap) {
  struct TCase {
    const char* Name;
    DWORD Start, Step;
    int Readings; // while waiting
  } cases[] = {{"plain", 1000, 1, 2048},
               {"passing 2^31", 0x80000000u - 1000, 1, 2048},
               {"wrapping to 0", 0xFFFFFFFFu - 1000, 1, 2048},
               {"wrapping in large steps", 0xFFFFFFFFu - 10, 1000, 3},
               {"already over", 7, 4096, 1}};
  for (const TCase& tc : cases) {
    SCOPED_TRACE(tc.Name);
    // The counter begins one Step past the start, so the k-th reading is k * Step ahead: with Step
    // 1 the 2048th ends the wait, with Step 1000 the third (3000), with Step 4096 the first.
    TTicks ticks{tc.Start + tc.Step, tc.Step};
    SetTickSource([&] { return ticks.Read(); });
    DemoStartup::WaitSince(tc.Start, DemoStartup::SplashTime);
    EXPECT_EQ(ticks.Readings, tc.Readings);
  }
}

TEST_F(Demo, TheSplashStaysWhileTheMainWindowIsBuiltAndGoesAfterTheFirstReadingPlus2048) {
  struct TCase {
    const char* Name;
    DWORD Step;
    int Readings; // the start, then those of the wait
  } cases[] = {{"building fast", 700, 1 + 3}, {"building took longer", 5000, 1 + 1}};
  for (const TCase& tc : cases) {
    SCOPED_TRACE(tc.Name);
    // Start is 4096 below the wrap: with Step 700 the wait reads 700, 1400 and 2100 ahead and
    // stops, four readings with the start; with Step 5000 the first wait reading has already
    // wrapped past 0.
    TTicks ticks{0xFFFFF000u, tc.Step};
    bool shownHookRan = false;
    ticks.OnReading = [&] {
      if (ticks.Readings == 1) return; // the start time, before anything is built
      ASSERT_NE(Anvill, nullptr);
      EXPECT_TRUE(Anvill->Visible());
      EXPECT_EQ(Anvill->BoundsRect(), Bounds(126, 70, 640, 480)) << "at its stored place, not centred";
      ASSERT_NE(PrismelsDemo, nullptr) << "built before the wait";
      EXPECT_FALSE(PrismelsDemo->Visible());
      // CreateForm has made the demo the main form, not the splash made before it with new.
      EXPECT_EQ(Application->MainForm(), PrismelsDemo);
    };
    SetTickSource([&] { return ticks.Read(); });
    std::exception_ptr error = DemoStartup::StartUp([&](TAnvill* splash) {
      shownHookRan = true;
      EXPECT_EQ(splash, Anvill);
      EXPECT_TRUE(splash->Visible());
      // The hook runs before Initialize and CreateForm, so no main window exists yet.
      EXPECT_EQ(PrismelsDemo, nullptr);
      // Nothing fills the splash from a component: this label still shows its own name.
      EXPECT_EQ(splash->lblProductName->Caption(), "lblProductName");
    });
    EXPECT_FALSE(error);
    EXPECT_TRUE(shownHookRan);
    EXPECT_EQ(ticks.Readings, tc.Readings);
    EXPECT_EQ(Anvill, nullptr) << "freed";
    ASSERT_NE(PrismelsDemo, nullptr);
    EXPECT_FALSE(PrismelsDemo->Visible()) << "the message loop shows it";
    FreeAndNil(PrismelsDemo);
  }
}

TEST_F(Demo, AnErrorAfterTheSplashStillFreesItAndComesOutAfterTheLoop) {
  // Counted first, to show that a failed start-up leaves no form behind.
  size_t forms = Application->Forms().size();
  // Throws once the splash is up, so Initialize and CreateForm never run and StartUp's catch takes
  // the error.
  auto failing = [](TAnvill*) { throw EInvalidOperation("cannot go on"); };
  std::exception_ptr error = DemoStartup::StartUp(failing);
  ASSERT_TRUE(error);
  EXPECT_EQ(Anvill, nullptr);
  EXPECT_EQ(PrismelsDemo, nullptr);
  EXPECT_EQ(Application->Forms().size(), forms);
  // Without a main window the loop returns at once; then the error is raised.
  EXPECT_THROW(DemoStartup::Run(failing), EInvalidOperation);
}

// The tour's screenshot folder: made with its parents before the walk, or refused at once.
TEST(TourFolder, IsMadeWithItsParentsOrRefusedNamingTheFolder) {
  namespace fs = std::filesystem;
  // mkdtemp replaces the XXXXXX in place with the name of a new folder.
  char pattern[] = "/tmp/prismfolderXXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const String base = pattern;
  // A plain file where the cases below ask for a folder, and for a folder inside it.
  std::ofstream(base + "/plain-file") << "not a folder";
  struct TFolderCase {
    String Path;
    bool Made;        // a new folder was made
    String ErrorPart; // empty: no error
  } cases[] = {
      {base + "/shots/of/today", true, ""},
      {base + "/shots/of/today", false, ""}, // there already
      {base, false, ""},
      {base + "/plain-file", false, "Cannot make the screenshot folder " + base + "/plain-file"},
      {base + "/plain-file/below", false, "Cannot make the screenshot folder " + base + "/plain-file/below"},
      {"", false, "No folder named"},
  };
  // The cases run in order: the second finds the folder the first made, so it returns false.
  for (const TFolderCase& c : cases) {
    SCOPED_TRACE(c.Path);
    if (c.ErrorPart.empty()) {
      EXPECT_EQ(TDemoTour::MakeDirectory(c.Path), c.Made);
      EXPECT_TRUE(fs::is_directory(c.Path));
    } else {
      try {
        TDemoTour::MakeDirectory(c.Path);
        ADD_FAILURE() << "no error";
      } catch (const EInOutError& e) {
        // Matched in part, as the message can go on with the system's error text.
        EXPECT_NE(String(e.what()).find(c.ErrorPart), String::npos) << e.what();
      }
    }
  }
  fs::remove_all(base);
}

} // namespace
