// The six splash/about components: properties, storing, and the dialog Execute shows.
#include "PrismelAnvil.h"
#include "PrismelArrow.h"
#include "PrismelDelta.h"
#include "PrismelDiamond.h"
#include "PrismelJagged.h"
#include "PrismelStar.h"

#include <vcl/Windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// A small icon of one colour, so pictures can be told apart by their pixels.
std::unique_ptr<TIcon> MakeIcon(TColor colour, int size = 16) {
  TBitmap bitmap(size, size);
  bitmap.Canvas()->Brush()->SetColor(colour);
  bitmap.Canvas()->FillRect(Rect(0, 0, size, size));
  auto icon = std::make_unique<TIcon>();
  icon->AssignBitmap(bitmap);
  return icon;
}

// Copies any graphic into a plain bitmap and reads its middle pixel, for example (8, 8) of a 16 x
// 16 icon; because MakeIcon fills every pixel with one colour, that pixel tells which icon a
// picture holds.
TColor CentrePixel(const TGraphic* graphic) {
  TBitmap b;
  b.Assign(graphic);
  return b.Canvas()->Pixel(b.Width() / 2, b.Height() / 2);
}

// Runs `fn` on the dialog a component shows, from a timer inside the dialog's modal loop.
class TDialogDriver {
public:
  // The timer has no owner and belongs to the driver through FTimer, so it goes away with the
  // driver; its handler can only run while messages are processed, which here is inside the modal
  // loop that Execute enters.
  explicit TDialogDriver(TComponent* component, std::function<void(TForm*)> fn)
      : FTimer(std::make_unique<TTimer>(nullptr)) {
    FTimer->SetInterval(5);
    FTimer->SetOnTimer([this, component, fn](TObject*) {
      // Disabling first makes the handler run at most once per driver, which the tests check
      // through Runs; otherwise a case that leaves the dialog open would be entered again every 5
      // ms.
      FTimer->SetEnabled(false);
      // The dialog is looked for as the component's first owned component; testing ComponentCount
      // first avoids indexing an empty list when Execute created nothing.
      auto* dialog = component->ComponentCount() ? dynamic_cast<TForm*>(component->Components(0)) : nullptr;
      // An ASSERT in this lambda returns only from the lambda: the test records the failure and fn
      // is skipped.
      ASSERT_NE(dialog, nullptr) << "no dialog owned by the component";
      ASSERT_TRUE(dialog->Modal());
      ++Runs;
      fn(dialog);
      // Whatever the case did, the dialog must end for the test to go on.
      if (dialog->ModalResult() == mrNone && !Keep) dialog->SetModalResult(mrAbort);
    });
  }
  // Counts how often the handler reached fn; each Execute is expected to give exactly 1.
  int Runs = 0;
  // When true, a dialog the case left open (ModalResult still mrNone) is not forced to end with
  // mrAbort.
  bool Keep = false;

private:
  std::unique_ptr<TTimer> FTimer;
};

// Puts the application into a known state for each test: exceptions recorded instead of shown, the
// title "Prism Tests" and an aqua 32-pixel icon, which the tests on an empty product name and an
// empty picture expect to find in the dialog.
struct PrismelFixture : testing::Test {
  void SetUp() override {
    Application->Initialize();
    Application->RecordExceptions = true;
    Application->HandledExceptions.clear();
    Application->SetTitle("Prism Tests");
    Application->SetIcon(MakeIcon(clAqua, 32).get());
    // Counted after setup, so TearDown can tell that every dialog Execute created was freed: a
    // leaked one leaves the count larger.
    FormsBefore = Application->Forms().size();
  }
  void TearDown() override {
    EXPECT_EQ(Application->Forms().size(), FormsBefore) << "every dialog is freed";
    // An exception handled inside the application, for example in a timer handler, would not fail
    // a test by itself; the recorded list turns any such exception into a failure.
    EXPECT_TRUE(Application->HandledExceptions.empty());
    Application->RecordExceptions = false;
    // Title and icon are cleared so the only values a dialog can pick up are the ones the next
    // SetUp sets.
    Application->SetTitle("");
    Application->SetIcon(nullptr);
  }
  size_t FormsBefore = 0;
};

// ---------------------------------------------------------------------------------------------------------
// Alike in all six

template <class T> struct TTraits;
// Per-component expectations: the starting value of pmButtonVisible and the class name of the
// dialog Execute shows; Star, Diamond and Jagged start with the button hidden, Delta, Anvil and
// Arrow with it shown.
template <> struct TTraits<TPrismelStar> {
  static constexpr bool ButtonVisible = false;
  static constexpr const char* Dialog = "TStar";
};
template <> struct TTraits<TPrismelDelta> {
  static constexpr bool ButtonVisible = true;
  static constexpr const char* Dialog = "TDelta";
};
template <> struct TTraits<TPrismelDiamond> {
  static constexpr bool ButtonVisible = false;
  static constexpr const char* Dialog = "TDiamond";
};
template <> struct TTraits<TPrismelAnvil> {
  static constexpr bool ButtonVisible = true;
  static constexpr const char* Dialog = "TAnvil";
};
template <> struct TTraits<TPrismelArrow> {
  static constexpr bool ButtonVisible = true;
  static constexpr const char* Dialog = "TArrow";
};
template <> struct TTraits<TPrismelJagged> {
  static constexpr bool ButtonVisible = false;
  static constexpr const char* Dialog = "TJagged";
};

template <class T> struct EachPrismel : PrismelFixture {
  // The component is created when the fixture is constructed, which is before SetUp runs.
  std::unique_ptr<T> Component = std::make_unique<T>(nullptr);
};
using TPrismels = testing::Types<TPrismelStar, TPrismelDelta, TPrismelDiamond, TPrismelAnvil, TPrismelArrow,
                                 TPrismelJagged>;
TYPED_TEST_SUITE(EachPrismel, TPrismels);

TYPED_TEST(EachPrismel, StartsEmptyInYellowWithItsOwnButtonSetting) {
  TypeParam& c = *this->Component;
  EXPECT_EQ(c.pmButtonVisible(), TTraits<TypeParam>::ButtonVisible);
  ASSERT_NE(c.pmPicture(), nullptr);
  EXPECT_TRUE(c.pmPicture()->Empty());
  // The starting colour is compared as the number 65535, the same value the property list declares
  // as pmFormColor's default.
  EXPECT_EQ(c.pmFormColor(), 65535);
  for (const String& s :
       {c.pmProductName(), c.pmVersion(), c.pmCopyright(), c.pmComments(), c.pmBottomLine()})
    EXPECT_EQ(s, "");
  // The direct parent class must be TComponent itself.
  EXPECT_EQ(c.ClassType().ClassParent(), &TComponent::StaticClass());
  // FindClass must return this very class, so the class is registered under its own name.
  EXPECT_EQ(FindClass(c.ClassName()), &c.ClassType()) << "the form reader creates it by name";
}

// Properties come in declaration order with the inherited Tag first, so index 1 is
// pmButtonVisible, 3 is pmFormColor, and 4 onward are the five strings, which the default checks
// below rely on.
TYPED_TEST(EachPrismel, PublishesItsEightPropertiesInOrderAfterTag) {
  struct TExpected {
    const char* Name;
    TPropKind Kind;
  } expected[] = {{"Tag", TPropKind::Integer},          {"pmButtonVisible", TPropKind::Boolean},
                  {"pmPicture", TPropKind::Object},     {"pmFormColor", TPropKind::Color},
                  {"pmProductName", TPropKind::String}, {"pmVersion", TPropKind::String},
                  {"pmCopyright", TPropKind::String},   {"pmComments", TPropKind::String},
                  {"pmBottomLine", TPropKind::String}};
  const TPropList& props = TypeParam::StaticClass().Properties();
  ASSERT_EQ(props.size(), std::size(expected));
  for (size_t i = 0; i < props.size(); ++i) {
    EXPECT_EQ(props[i].Name, expected[i].Name);
    EXPECT_EQ(props[i].Kind, expected[i].Kind) << expected[i].Name;
  }
  // The declared default lets the writer leave pmFormColor out when it holds 65535, as the storing
  // test checks.
  EXPECT_EQ(props[3].OrdDefault, std::optional<int64_t>(65535));
  // Without a default, pmButtonVisible is written whether it is true or false.
  EXPECT_FALSE(props[1].OrdDefault) << "pmButtonVisible has no declared default";
  // From index 4 to the end every property is a string without a declared default, so even an
  // empty one is written.
  for (size_t i = 4; i < props.size(); ++i)
    EXPECT_FALSE(props[i].StrDefault) << props[i].Name;
}

// One way of ending the dialog: the button setting the case runs with, the action taken on the
// shown form, and what Execute must then return.
struct TCloseCase {
  const char* Name;
  bool ButtonVisible;
  std::function<void(TForm*)> Close;
  bool Expected;
};

// Per the cases below, Enter must close the dialog as OK when the button is visible and leave
// ModalResult at mrNone when it is hidden.
void PressEnter(TForm* f) {
  int key = VK_RETURN;
  f->KeyDown(key, {});
}

TYPED_TEST(EachPrismel, ExecuteShowsAFilledDialogAndIsTrueOnlyForOK) {
  auto okButton = [](TForm* f) { return dynamic_cast<TBitBtn*>(f->FindComponent("btnOK")); };
  // Only the two OK paths give true; the close command gives false whether or not the button is
  // visible.
  const TCloseCase cases[] = {
      {"OK button", true, [&](TForm* f) { okButton(f)->Click(); }, true},
      {"Enter", true, PressEnter, true},
      {"close command", true, [](TForm* f) { f->CloseRequested(); }, false},
      {"no button: Enter does nothing, then the close command", false,
       [](TForm* f) {
         // With the button hidden, Enter must change nothing; only then does the close command end
         // the dialog.
         PressEnter(f);
         EXPECT_EQ(f->ModalResult(), mrNone);
         f->CloseRequested();
       },
       false},
  };
  TypeParam& c = *this->Component;
  // Every property but pmButtonVisible is set once before the loop, so each case checks the same
  // filled dialog.
  TPicture picture;
  picture.Assign(MakeIcon(clRed).get());
  c.SetpmPicture(&picture);
  c.SetpmFormColor(clFuchsia);
  c.SetpmProductName("Product");
  c.SetpmVersion("Version 1");
  c.SetpmCopyright("\xC2\xA9 1997 Someone");
  c.SetpmComments("Comments");
  c.SetpmBottomLine("Bottom");
  for (const TCloseCase& tc : cases) {
    SCOPED_TRACE(tc.Name);
    c.SetpmButtonVisible(tc.ButtonVisible);
    // Declared inside the loop, so each case gets a fresh timer and Runs starts again at 0.
    TDialogDriver driver(&c, [&](TForm* f) {
      EXPECT_EQ(f->ClassName(), TTraits<TypeParam>::Dialog);
      // A non-null region handle shows that the dialog's window has been cut to a shape.
      EXPECT_NE(GetWindowRgnHandle(f->Handle()), nullptr) << "shaped";
      // The dialog caption is taken from pmProductName.
      EXPECT_EQ(f->Caption(), "Product");
      EXPECT_EQ(f->Color(), clFuchsia);
      const char* captions[][2] = {{"lblProductName", "Product"},
                                   {"lblVersion", "Version 1"},
                                   {"lblCopyright", "\xC2\xA9 1997 Someone"},
                                   {"lblComments", "Comments"},
                                   {"lblBottomLine", "Bottom"}};
      for (auto& [name, text] : captions) {
        auto* label = dynamic_cast<TLabel*>(f->FindComponent(name));
        EXPECT_EQ(label->Caption(), text);
        // Each label shows the form colour behind its text.
        EXPECT_EQ(label->EffectiveColor(), clFuchsia);
      }
      TPicture* shown = dynamic_cast<TImage*>(f->FindComponent("imgLogo"))->Picture();
      ASSERT_FALSE(shown->Empty());
      // Pointer inequality proves a separate graphic, while the centre pixel proves it shows the
      // same red icon.
      EXPECT_NE(shown->Graphic(), c.pmPicture()->Graphic()) << "a copy";
      EXPECT_EQ(CentrePixel(shown->Graphic()), clRed);
      EXPECT_EQ(okButton(f)->Visible(), tc.ButtonVisible);
      tc.Close(f);
    });
    // Execute stays in the modal loop until fn, or the driver's mrAbort fallback, ends the dialog;
    // its result is checked afterwards.
    EXPECT_EQ(c.Execute(), tc.Expected);
    EXPECT_EQ(driver.Runs, 1);
    // The dialog Execute created as its owned component must be gone by the time Execute returns.
    EXPECT_EQ(c.ComponentCount(), 0) << "the dialog is freed";
  }
}

// ---------------------------------------------------------------------------------------------------------
// Properties of one component stand for all six: they share the code.

struct Prismel : PrismelFixture {
  // TPrismelStar stands for all six components here.
  std::unique_ptr<TPrismelStar> Star = std::make_unique<TPrismelStar>(nullptr);
  // Runs Execute and returns the dialog's product caption, logo colour and OK button visibility.
  struct TShown {
    String ProductName, Caption;
    TColor Logo = clNone;
    bool Button = false;
  };
  // Every field is read while the dialog is still open, because the dialog is freed before Execute
  // returns; closing with mrCancel makes Execute's result irrelevant.
  TShown ExecuteAndLook() {
    TShown shown;
    TDialogDriver driver(Star.get(), [&](TForm* f) {
      shown.ProductName = dynamic_cast<TLabel*>(f->FindComponent("lblProductName"))->Caption();
      shown.Caption = f->Caption();
      TPicture* logo = dynamic_cast<TImage*>(f->FindComponent("imgLogo"))->Picture();
      // clNone marks an empty logo.
      shown.Logo = logo->Empty() ? clNone : CentrePixel(logo->Graphic());
      shown.Button =
          f->FindComponent("btnOK") && dynamic_cast<TControl*>(f->FindComponent("btnOK"))->Visible();
      f->SetModalResult(mrCancel);
    });
    Star->Execute();
    return shown;
  }
};

// The first Execute writes the application title into pmProductName, so afterwards the property is
// no longer empty and a new title is not taken.
TEST_F(Prismel, AnEmptyProductNameTakesTheTitleAndKeepsIt) {
  TShown first = ExecuteAndLook();
  EXPECT_EQ(first.ProductName, "Prism Tests");
  EXPECT_EQ(first.Caption, "Prism Tests");
  EXPECT_EQ(Star->pmProductName(), "Prism Tests");
  Application->SetTitle("Renamed");
  EXPECT_EQ(ExecuteAndLook().ProductName, "Prism Tests");
}

// Aqua is the application icon set in SetUp.
TEST_F(Prismel, AnEmptyPictureShowsTheApplicationsIcon) {
  EXPECT_EQ(ExecuteAndLook().Logo, clAqua);
  EXPECT_TRUE(Star->pmPicture()->Empty()) << "the component's own picture stays empty";
}

// The first call runs with the Star's default hidden button; each change made between calls must
// appear at the next Execute.
TEST_F(Prismel, ChangesShowAtTheNextCall) {
  EXPECT_FALSE(ExecuteAndLook().Button);
  Star->SetpmButtonVisible(true);
  Star->SetpmProductName("Second");
  TPicture picture;
  picture.Assign(MakeIcon(clLime).get());
  Star->SetpmPicture(&picture);
  TShown second = ExecuteAndLook();
  EXPECT_TRUE(second.Button);
  EXPECT_EQ(second.ProductName, "Second");
  EXPECT_EQ(second.Logo, clLime);
}

TEST_F(Prismel, ThePictureIsCopiedIntoTheOwnOneWhichIsNeverReplaced) {
  TPicture* own = Star->pmPicture();
  TPicture theirs;
  theirs.Assign(MakeIcon(clRed).get());
  Star->SetpmPicture(&theirs);
  // The setter fills the existing picture object instead of storing the caller's pointer.
  EXPECT_EQ(Star->pmPicture(), own);
  EXPECT_NE(own->Graphic(), theirs.Graphic());
  theirs.Assign(MakeIcon(clBlue).get());
  EXPECT_EQ(CentrePixel(own->Graphic()), clRed) << "later changes to the caller's picture do not reach it";
  // Passing the component's own picture must neither clear nor change it.
  Star->SetpmPicture(own);
  EXPECT_EQ(CentrePixel(own->Graphic()), clRed) << "its own picture: nothing happens";
  // Null empties the own picture instead of replacing it; Execute then falls back to the
  // application icon.
  Star->SetpmPicture(nullptr);
  EXPECT_EQ(Star->pmPicture(), own);
  EXPECT_TRUE(own->Empty());
  EXPECT_EQ(ExecuteAndLook().Logo, clAqua);
}

TEST_F(Prismel, StoresColourOnlyWhenNotYellowAndTheButtonSettingAlways) {
  struct TCase {
    bool Button;
    TColor Colour;
    const char* Expected;
    const char* Absent;
  } cases[] = {{false, clYellow, "pmButtonVisible = False", "pmFormColor"},
               {true, clYellow, "pmButtonVisible = True", "pmFormColor"},
               {false, clRed, "pmFormColor = clRed", nullptr}};
  for (const TCase& tc : cases) {
    Star->SetpmButtonVisible(tc.Button);
    Star->SetpmFormColor(tc.Colour);
    // The form-file text is searched for substrings, so the exact layout of the text does not
    // matter.
    String text = WriteComponentToText(Star.get());
    EXPECT_NE(text.find(tc.Expected), String::npos) << text;
    // Absent is null for the red case, where pmFormColor must be present, so no absence check is
    // made.
    if (tc.Absent) {
      EXPECT_EQ(text.find(tc.Absent), String::npos) << text;
    }
    // An empty product name still appears, written as an empty quoted string.
    EXPECT_NE(text.find("pmProductName = ''"), String::npos) << "strings have no declared default";
    EXPECT_EQ(text.find("pmPicture"), String::npos) << "an empty picture holds nothing to store";
  }
}

TEST_F(Prismel, EverySettingSurvivesTheFormFile) {
  Star->SetName("PrismelStar1");
  Star->pmPicture()->Assign(MakeIcon(clTeal, 32).get());
  Star->SetpmButtonVisible(true);
  Star->SetpmFormColor(clWhite);
  Star->SetpmProductName("It's \xC2\xA9");
  Star->SetpmVersion("v");
  Star->SetpmCopyright("c");
  Star->SetpmComments("What in the world? ");
  Star->SetpmBottomLine("b");
  // Reading creates a new component by class name; copy owns it, so it is freed at the end of the
  // test.
  std::unique_ptr<TComponent> copy(ReadComponentFromText(WriteComponentToText(Star.get()), "test", nullptr));
  auto* read = dynamic_cast<TPrismelStar*>(copy.get());
  ASSERT_NE(read, nullptr);
  EXPECT_TRUE(read->pmButtonVisible());
  EXPECT_EQ(read->pmFormColor(), clWhite);
  EXPECT_EQ(read->pmProductName(), "It's \xC2\xA9");
  EXPECT_EQ(read->pmComments(), "What in the world? ");
  // The pictures are compared by their stored data, because the read component holds a graphic of
  // its own.
  EXPECT_EQ(read->pmPicture()->Data(), Star->pmPicture()->Data());
}

// A picture that copies itself until told to fail, so an error can strike while a dialog is filled.
bool gCopyFails = false;
// Its Clone throws while gCopyFails is true and otherwise returns a copy of the same class, so the
// copy can fail again later.
class TBrittleBitmap : public TBitmap {
public:
  using TBitmap::TBitmap;
  std::unique_ptr<TGraphic> Clone() const override {
    if (gCopyFails) throw EInvalidGraphic("cannot copy the logo");
    auto copy = std::make_unique<TBrittleBitmap>();
    copy->Assign(this);
    return copy;
  }
};

TEST_F(Prismel, AnErrorWhileFillingFreesTheDialogAndReachesTheCaller) {
  TBrittleBitmap logo(8, 8);
  // Kept false while the logo is set, so only a copy taken once Execute fills the dialog meets the
  // failure.
  gCopyFails = false;
  Star->pmPicture()->SetGraphic(&logo);
  gCopyFails = true;
  // No driver is set up: Execute has to throw before a modal loop would wait for input.
  EXPECT_THROW(Star->Execute(), EInvalidGraphic);
  // Reset at once, so no later copy of the logo, for example during teardown, throws.
  gCopyFails = false;
  // The dialog created before the error must have been freed on the way out.
  EXPECT_EQ(Star->ComponentCount(), 0);
}

} // namespace
