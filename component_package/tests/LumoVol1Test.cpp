// LumoVol1 seen from a program linked against it: the library is built with hidden symbols, so type
// information, vtables and exceptions must still cross from it into programs and back; its module
// knows its resources; its entry points run the unit table.
#include "LumoVol1.h"

#include "LumoDriveQuery.h"
#include "LumoFind.h"
#include "LumoFontListBox.h"
#include "LumoGauge.h"
#include "LumoLabelList.h"
#include "LumoMarquee.h"
#include "LumoStatus.h"

#include <vcl/Forms.h>
#include <vcl/Graphics.h>

#include <gtest/gtest.h>

#include <typeinfo>

namespace {

struct TJobError : Exception {
  using Exception::Exception;
};

TEST(LumoVol1Linked, ClassesCreatedInsideTheLibraryCastAndCompareInTheProgram) {
  TComponent owner(nullptr);
  struct TCase {
    const char* Name;
    const std::type_info& Type;
    bool (*Is)(TComponent*);
  };
  const TCase cases[] = {
      {"TLumoGauge", typeid(TLumoGauge),
       [](TComponent* c) { return dynamic_cast<TLumoGauge*>(c) != nullptr; }},
      {"TLumoLabelList", typeid(TLumoLabelList),
       [](TComponent* c) { return dynamic_cast<TPanel*>(c) != nullptr; }}, // a vcl base class
      {"TLumoStatus", typeid(TLumoStatus),
       [](TComponent* c) { return dynamic_cast<TLumoStatus*>(c) != nullptr; }},
      {"TLumoFind", typeid(TLumoFind), [](TComponent* c) { return dynamic_cast<TLumoFind*>(c) != nullptr; }},
      {"TLumoFontListBox", typeid(TLumoFontListBox),
       [](TComponent* c) { return dynamic_cast<TCustomListBox*>(c) != nullptr; }},
      {"TLumoMarquee", typeid(TLumoMarquee),
       [](TComponent* c) { return dynamic_cast<TLabel*>(c) != nullptr; }},
      {"TLumoDriveQuery", typeid(TLumoDriveQuery),
       [](TComponent* c) { return dynamic_cast<TLumoDriveQuery*>(c) != nullptr; }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TComponent* made = GetClass(c.Name).Create(&owner); // `new` inside the library
    EXPECT_TRUE(typeid(*made) == c.Type);
    EXPECT_TRUE(c.Is(made));
    EXPECT_EQ(made->ClassName(), c.Name); // a virtual call through the library's vtable
    EXPECT_EQ(&made->ClassType(), FindClass(c.Name));
  }
}

TEST(LumoVol1Linked, EnumerationNamesAreOneTableInLibraryAndProgram) {
  // The program reads the names first, so a copy of the table hidden in the library would stay empty.
  EXPECT_EQ(EnumInfo<LumoGauge::TBevelStyle>().Names.size(), 3u);
  const TPropInfo* bevel = TLumoGauge::StaticClass().FindProperty("BevelStyle");
  ASSERT_NE(bevel, nullptr);
  EXPECT_EQ(bevel->Enum, &EnumInfo<LumoGauge::TBevelStyle>());
  EXPECT_EQ(bevel->Enum->NameOf(2), "bsRaised");
  const TPropInfo* direction = TLumoMarquee::StaticClass().FindProperty("ScrollDirection");
  ASSERT_NE(direction, nullptr);
  EXPECT_EQ(direction->Enum, &EnumInfo<TScrollDirection>());
}

TEST(LumoVol1Linked, ExceptionsCrossTheLibraryBothWays) {
  // The program's own exception, raised in an event the library calls, reaches the program through
  // the library's frames.
  TLumoFind find(nullptr);
  find.SetShowDialog(false);
  find.OnExecute = [](TObject*) { throw TJobError("stop"); };
  EXPECT_THROW(find.Execute(), TJobError);
  // A vcl exception raised for one of the package's objects is caught by its class in the program.
  TLumoGauge gauge(nullptr);
  EXPECT_THROW(gauge.SetName("1st"), EComponentError);
  try {
    gauge.SetName("not a name");
  } catch (const Exception& e) {
    EXPECT_NE(e.Message.find("not a valid component name"), String::npos);
  }
}

TEST(LumoVol1Linked, ItsModuleHoldsItsResources) {
  HINSTANCE module = LumoVol1::HInstance();
  ASSERT_NE(module, nullptr);
  EXPECT_EQ(FindHInstance(&TLumoGauge::StaticClass()), module);
  EXPECT_EQ(GetPackageDescription(module), "TESSALY LumoControls Volume 1");
  EXPECT_EQ(GetVersionInfo(module).FileVersion, (std::array<uint16_t, 4>{1, 0, 0, 1}));
  EXPECT_TRUE(GetModuleFileName(module).ends_with("libLumoVol1.so.1"));

  // The gauge's image as a bitmap: silver around a framed bar whose first box is green.
  auto bitmap = LoadBitmap(module, "TLUMOGAUGE");
  ASSERT_NE(bitmap, nullptr);
  EXPECT_EQ(bitmap->Width(), 24);
  EXPECT_EQ(bitmap->Height(), 24);
  EXPECT_EQ(bitmap->Canvas()->Pixel(0, 0), clSilver);
  EXPECT_EQ(bitmap->Canvas()->Pixel(3, 4), clGreen);
  EXPECT_EQ(bitmap->Canvas()->Pixel(11, 19), clNavy);
  EXPECT_EQ(LoadBitmap(module, "TLUMONOTHING"), nullptr);
}

TEST(LumoVol1Linked, EntryPointsRunTheUnitTableOnceMore) {
  const TPackageInfoTable* table = GetPackageInfoTable();
  ASSERT_NE(table, nullptr);
  // A program linked against the package gets its classes from its loading; Initialize counts one
  // more user of every unit and Finalize takes it back.
  Initialize();
  for (int i = 0; i < table->UnitCount; ++i)
    EXPECT_EQ(UnitUseCount(table->UnitInfo[i]), 1) << i;
  EXPECT_EQ(UnitUseCount(VclUnits::Forms), 1);
  Finalize();
  for (int i = 0; i < table->UnitCount; ++i)
    EXPECT_EQ(UnitUseCount(table->UnitInfo[i]), 0) << i;
}

} // namespace
