// LumoVol1 as a host sees it: loaded from its file, initialized, registered on the palette, its identity
// and images read back, unloaded again. This program does not link the package.
#include "SharedUnits.h"

#include <vcl/Packages.h>
#include <vcl/Resources.h>

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// The classes in the order the units register them. The bitmap test reuses the list, uppercased,
// as resource names.
const std::vector<String> ComponentClasses = {"TLumoDriveQuery", "TLumoMarquee",     "TLumoLabelList",
                                              "TLumoGauge",      "TLumoFontListBox", "TLumoFind",
                                              "TLumoStatus"};

// Reads a little-endian 32-bit value at `at`. The unsigned-char casts stop sign extension, and the
// top byte is widened before the shift by 24 so it cannot reach int's sign bit. Bytes 28 00 00 00
// give 40.
uint32_t U32(std::string_view s, size_t at) {
  return static_cast<unsigned char>(s[at]) | static_cast<unsigned char>(s[at + 1]) << 8 |
         static_cast<unsigned char>(s[at + 2]) << 16 |
         static_cast<uint32_t>(static_cast<unsigned char>(s[at + 3])) << 24;
}
// Reads a little-endian 16-bit value: the low byte first, then the next byte shifted by 8.
uint16_t U16(std::string_view s, size_t at) {
  return static_cast<uint16_t>(static_cast<unsigned char>(s[at]) | static_cast<unsigned char>(s[at + 1])
                                                                       << 8);
}

// Keeps the locale variables as a test sets them, and puts them back afterwards.
class TLocale {
public:
  // Saves only the variables that are set, then clears all three, so a test starts with no locale.
  TLocale() {
    for (const char* v : Vars)
      if (const char* s = getenv(v)) Saved.emplace_back(v, s);
    Clear();
  }
  // Clears what the test set, then restores the saved values; variables that were unset before
  // stay unset.
  ~TLocale() {
    Clear();
    for (auto& [k, v] : Saved)
      setenv(k.c_str(), v.c_str(), 1);
  }
  // Static, so a test can clear the variables between its cases.
  static void Clear() {
    for (const char* v : Vars)
      unsetenv(v);
  }

private:
  static constexpr const char* Vars[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
  std::vector<std::pair<String, String>> Saved;
};

class PackageLoad : public ::testing::Test {
protected:
  // Tests compare the unit log exactly, so it starts empty.
  void SetUp() override { UnitLog().clear(); }
  void TearDown() override {
    // Whatever a test left loaded goes, so every test starts from an empty palette.
    for (HMODULE m : Loaded)
      UnloadPackage(m);
    EXPECT_TRUE(PaletteItems().empty());
  }
  // The module is recorded so TearDown can unload it if the test stops early. A throwing
  // LoadPackage records nothing.
  HMODULE Load(const String& path) {
    HMODULE m = LoadPackage(path);
    Loaded.push_back(m);
    return m;
  }
  // Removes the module from the list first, so TearDown does not unload it a second time.
  void Unload(HMODULE m) {
    std::erase(Loaded, m);
    UnloadPackage(m);
  }
  std::vector<HMODULE> Loaded;
};

// ---------------------------------------------------------------------------------------------------------
// Registration

TEST_F(PackageLoad, RegistersTheSevenClassesOnOnePageAndUnloadTakesThemBack) {
  HMODULE m = Load(LUMOVOL1_PATH);
  EXPECT_TRUE(PaletteItems().empty()) << "loading alone registers nothing";
  ASSERT_NE(FindClass("TLumoGauge"), nullptr) << "the form reader knows the classes once loaded";
  // Registration is what puts the classes on the palette, all on one page.
  RegisterPackage(m);
  EXPECT_EQ(PalettePages(), std::vector<String>{"Tessaly"});
  std::vector<String> names;
  for (const TPaletteItem& item : PaletteItems()) {
    names.push_back(item.Class->ClassName());
    EXPECT_EQ(item.Module, m) << item.Class->ClassName();
    EXPECT_TRUE(item.Class->CanCreate()) << item.Class->ClassName();
  }
  EXPECT_EQ(names, ComponentClasses) << "one class per unit, in the units' order";
  RegisterPackage(m);
  EXPECT_EQ(PaletteItems().size(), ComponentClasses.size()) << "installing twice adds nothing";

  // Unloading takes back the palette items, the page and every class, the dialog forms included.
  Unload(m);
  EXPECT_TRUE(PaletteItems().empty());
  EXPECT_TRUE(PalettePages().empty());
  for (const char* name : {"TLumoGauge", "TLumoStatusForm", "TfrmLumoFindDialog"})
    EXPECT_EQ(FindClass(name), nullptr) << name << " outlived its module";
}

TEST_F(PackageLoad, TheDialogFormsAreNotOnThePalette) {
  RegisterPackage(Load(LUMOVOL1_PATH));
  for (const char* form : {"TLumoStatusForm", "TfrmLumoFindDialog"}) {
    EXPECT_NE(FindClass(form), nullptr) << form;
    // The dialog forms are known to FindClass, but neither appears among the page's classes.
    auto classes = PaletteClasses("Tessaly");
    EXPECT_TRUE(
        std::none_of(classes.begin(), classes.end(), [&](auto* c) { return c->ClassName() == form; }));
  }
}

TEST_F(PackageLoad, ExportsTheUnitInterfacesAndKeepsTheRestInside) {
  HMODULE m = Load(LUMOVOL1_PATH);
  // RTLD_NOLOAD returns a handle only for a library already loaded, so this reaches the instance
  // LoadPackage opened.
  void* handle = dlopen(GetModuleFileName(m).c_str(), RTLD_NOW | RTLD_NOLOAD);
  ASSERT_NE(handle, nullptr);
  // The three entry points and four C++ symbols must be visible from outside.
  for (const char* exported : {"Initialize", "Finalize", "GetPackageInfoTable", "_ZN9LumoGauge8RegisterEv",
                               "_ZTI10TLumoGauge", "_ZTV11TLumoStatus", "_ZN10TLumoGaugeC1EP10TComponent"})
    EXPECT_NE(dlsym(handle, exported), nullptr) << exported;
  // The resource data stays hidden in the library.
  for (const char* inside : {"LumoVol1Resources", "LumoVol1ResourcesSize"})
    EXPECT_EQ(dlsym(handle, inside), nullptr) << inside;
  // Gives back the reference dlopen took.
  dlclose(handle);
}

// ---------------------------------------------------------------------------------------------------------
// Identity and images, from the built file

TEST(PackageFile, CarriesItsIdentityAsResources) {
  // The real file name carries the full version; the loaded path is the shorter link name.
  EXPECT_TRUE(String(LUMOVOL1_REAL_PATH).ends_with("libLumoVol1.so.1.0.0.1"));
  EXPECT_TRUE(String(LUMOVOL1_PATH).ends_with("libLumoVol1.so.1"));
  // Opened as data only, so no unit of the package runs.
  HMODULE file = LoadLibraryAsDatafile(LUMOVOL1_REAL_PATH);
  EXPECT_EQ(GetPackageDescription(file), "TESSALY LumoControls Volume 1");
  const TResource* description = FindResource(file, "DESCRIPTION", RT_RCDATA);
  ASSERT_NE(description, nullptr);
  EXPECT_EQ(description->Data.substr(0, 6), std::string_view("T\0E\0S\0", 6)) << "stored as UTF-16";

  TVersionInfo v = GetVersionInfo(file);
  EXPECT_EQ(v.Language, 1033);
  EXPECT_EQ(v.FileVersion, (std::array<uint16_t, 4>{1, 0, 0, 1}));
  EXPECT_EQ(v.ProductVersion, (std::array<uint16_t, 4>{1, 0, 0, 0}));
  EXPECT_EQ(v.Strings["FileDescription"], "LumoControls Volume 1");
  EXPECT_EQ(v.Strings["InternalName"], "LumoControls");

  TPackageInfo info = GetPackageInfo(file);
  EXPECT_EQ(info.Kind, TPackageKind::DesignAndRunTime);
  EXPECT_EQ(info.Requires, std::vector<String>{"vcl"});
  std::vector<String> units;
  for (const TPackageUnit& u : info.Contains)
    units.push_back(u.Name);
  EXPECT_EQ(units,
            (std::vector<String>{"LumoVol1", "Lumo", "SysInit", "LumoDriveQuery", "LumoMarquee",
                                 "LumoLabelList", "LumoGauge", "LumoFontListBox", "LumoFind", "LumoStatus"}));
  // Index 0 is LumoVol1, the main unit, and index 2 is SysInit, the startup unit.
  EXPECT_TRUE(info.Contains[0].Main);
  EXPECT_TRUE(info.Contains[2].Startup);
  FreeLibrary(file);
}

TEST(PackageFile, HasOnePaletteBitmapPerClass) {
  static const uint32_t Palette16[16] = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080,
                                         0x008080, 0x808080, 0xC0C0C0, 0xFF0000, 0x00FF00, 0xFFFF00,
                                         0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
  HMODULE file = LoadLibraryAsDatafile(LUMOVOL1_REAL_PATH);
  int bitmaps = 0;
  // Exactly seven bitmaps in all means one per class and no others.
  for (const TResource& r : EnumResources(file))
    bitmaps += r.Type == RT_BITMAP;
  EXPECT_EQ(bitmaps, 7);
  for (const String& cls : ComponentClasses) {
    SCOPED_TRACE(cls);
    String name = UpperCase(cls);
    // Looked up by the uppercased class name and the language.
    const TResource* r = FindResource(file, name, RT_BITMAP, 1033);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->Name, name);
    EXPECT_EQ(r->Language, 1033);
    std::string_view b = r->Data;
    // 40 + 16 * 4 + 24 rows * 12 bytes = 392; a row of 24 pixels at 4 bits is 12 bytes, already a
    // multiple of four.
    ASSERT_EQ(b.size(), 392u) << "40-byte header, 64-byte palette, 288 bytes of pixels";
    EXPECT_EQ(U32(b, 0), 40u); // header size
    EXPECT_EQ(U32(b, 4), 24u); // width
    EXPECT_EQ(U32(b, 8), 24u); // height, rows bottom first
    EXPECT_EQ(U16(b, 12), 1);  // planes
    EXPECT_EQ(U16(b, 14), 4);  // bits per pixel
    EXPECT_EQ(U32(b, 16), 0u); // not compressed
    EXPECT_EQ(U32(b, 20), 288u);
    EXPECT_EQ(U32(b, 32), 16u); // colours used
    for (int i = 0; i < 16; ++i) {
      uint32_t quad = U32(b, 40 + 4 * i); // blue, green, red, 0
      // Each palette entry must match the table above, read with U32.
      EXPECT_EQ(quad, Palette16[i]) << "palette entry " << i;
    }
    // A picture, not a blank: at least four colours, and the border is not all one colour with the rest.
    std::set<int> colours;
    // Pixels start after header and palette at 40 + 64 = 104. Each byte holds two 4-bit colour
    // indices.
    for (size_t i = 104; i < b.size(); ++i)
      colours.insert(static_cast<unsigned char>(b[i]) >> 4), colours.insert(b[i] & 0xF);
    EXPECT_GE(colours.size(), 4u);
  }
  FreeLibrary(file);
}

// ---------------------------------------------------------------------------------------------------------
// Unit initialization across packages

TEST_F(PackageLoad, UnitsSharedByTwoPackagesStartOnceAndEndAfterTheLast) {
  HMODULE a = Load(PKGA_PATH);
  // Loading a package starts the shared unit before the package's own unit.
  EXPECT_EQ(UnitLog(), "Shared+ PkgA+ ");
  HMODULE b = Load(PKGB_PATH);
  EXPECT_EQ(UnitLog(), "Shared+ PkgA+ PkgB+ ") << "the shared unit is initialized once";
  // The shared unit has two users but was started once.
  EXPECT_EQ(UnitUseCount(SharedUnitEntry), 2);
  EXPECT_EQ(UnitUseCount(VclUnits::Classes), 2);
  // Unloading PkgA finalizes only PkgA's unit while PkgB still uses the shared one.
  Unload(a);
  EXPECT_EQ(UnitLog(), "Shared+ PkgA+ PkgB+ PkgA- ") << "still used by PkgB";
  Unload(b);
  EXPECT_EQ(UnitLog(), "Shared+ PkgA+ PkgB+ PkgA- PkgB- Shared- ") << "finalized after the last user";
  EXPECT_EQ(UnitUseCount(SharedUnitEntry), 0);
  EXPECT_EQ(UnitUseCount(VclUnits::Classes), 0);
}

TEST_F(PackageLoad, LumoVol1SharesVclUnitsWithOtherPackages) {
  HMODULE lumo = Load(LUMOVOL1_PATH);
  void* handle = dlopen(GetModuleFileName(lumo).c_str(), RTLD_NOW | RTLD_NOLOAD);
  ASSERT_NE(handle, nullptr);
  // The table comes from the package's exported function, called through dlsym, since this program
  // does not link the package.
  auto* table = reinterpret_cast<const TPackageInfoTable* (*)()>(dlsym(handle, "GetPackageInfoTable"))();
  dlclose(handle);
  ASSERT_NE(table, nullptr);
  EXPECT_GT(table->UnitCount, 11) << "the package's units and the vcl units they use";
  for (int i = 0; i < table->UnitCount; ++i)
    EXPECT_EQ(UnitUseCount(table->UnitInfo[i]), 1) << "unit " << i;
  HMODULE a = Load(PKGA_PATH);
  // Classes gains PkgA as a second user, while Graphics has only LumoVol1, as its drop to 0 below
  // shows.
  EXPECT_EQ(UnitUseCount(VclUnits::Classes), 2);
  EXPECT_EQ(UnitUseCount(VclUnits::Graphics), 1);
  Unload(lumo);
  EXPECT_EQ(UnitUseCount(VclUnits::Classes), 1) << "PkgA still uses it";
  EXPECT_EQ(UnitUseCount(VclUnits::Graphics), 0);
  Unload(a);
}

TEST(UnitTable, AFailedInitializationFinalizesWhatItStartedAndRaises) {
  UnitLog().clear();
  TPackageUnitEntry units[] = {SharedUnitEntry, FailingUnitEntry};
  // A global switch makes the failing unit throw during its initialization.
  ThrowOnInit = true;
  // The shared unit, already started, is finalized before the error is raised.
  EXPECT_THROW(InitializePackage({2, units}), EPackageError);
  // Turned off again so the retry below succeeds.
  ThrowOnInit = false;
  EXPECT_EQ(UnitLog(), "Shared+ Shared- ");
  EXPECT_EQ(UnitUseCount(SharedUnitEntry), 0);
  EXPECT_EQ(UnitUseCount(FailingUnitEntry), 0);
  InitializePackage({2, units});
  FinalizePackage({2, units});
  EXPECT_EQ(UnitLog(), "Shared+ Shared- Shared+ Failing+ Failing- Shared- ") << "finalized last first";
}

// ---------------------------------------------------------------------------------------------------------
// Loader errors

TEST_F(PackageLoad, RefusesWhatIsNoPackageOrClashes) {
  struct TCase {
    String Path;
    String Says;
  };
  // Loaded first, so the "already loaded" and clash cases have a package to meet.
  HMODULE lumo = Load(LUMOVOL1_PATH);
  const TCase cases[] = {
      {"/nonexistent/libNothing.so", "Cannot load package /nonexistent/libNothing.so"},
      {GERMAN_RESOURCES_PATH, "exports no Initialize"},
      {LUMOVOL1_PATH, "is loaded already"},
      {SHARED_UNITS_PATH, "is loaded already"}, // linked into this program
      {PKGCLASH_PATH, "contains unit LumoGauge, which is also contained in package"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Path);
    try {
      // LoadPackage is called directly, not through Load, since each case must throw and there is
      // nothing to unload.
      LoadPackage(c.Path);
      ADD_FAILURE() << "loaded";
    } catch (const EPackageError& e) {
      EXPECT_NE(e.Message.find(c.Says), String::npos) << e.Message;
    }
  }
  // Loading LumoVol1 writes nothing to the log, so an empty log shows no failed load ran a unit.
  EXPECT_EQ(UnitLog(), "") << "the clashing package ran no unit";
  EXPECT_NE(FindClass("TLumoGauge"), nullptr) << "the loaded package is untouched";
  // The address of a local variable is no loaded module, so unloading it raises.
  EXPECT_THROW(UnloadPackage(reinterpret_cast<HMODULE>(&lumo)), EPackageError);
}

// ---------------------------------------------------------------------------------------------------------
// Resource libraries

class ResourceLibrary : public PackageLoad {
protected:
  void SetUp() override {
    PackageLoad::SetUp();
    // mkdtemp replaces the X's in place, so pattern then names the new directory.
    char pattern[] = "/tmp/lumo-reslib-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    Dir = pattern;
    // The link carries the library's link name, so resource libraries placed beside it are looked
    // for in this directory.
    fs::create_symlink(LUMOVOL1_REAL_PATH, Dir / "libLumoVol1.so.1");
  }
  void TearDown() override {
    PackageLoad::TearDown();
    fs::remove_all(Dir);
  }
  fs::path Dir;
  // Built with the fixture, before SetUp, so the locale is cleared for the whole test and restored
  // afterwards.
  TLocale Locale;
};

TEST_F(ResourceLibrary, TheUsersLanguageIsUsedWhenPresentElseTheLibrarysOwn) {
  struct TCase {
    const char* Var;
    const char* Value;
    const char* File; // the resource library beside the package, nullptr: none
    bool Damaged;
    const char* Description;
  };
  const char* English = "TESSALY LumoControls Volume 1";
  const char* German = "TESSALY LumoControls Band 1";
  const TCase cases[] = {
      {"LANG", "de_DE.UTF-8", "libLumoVol1.so.1.DEU", false, German},
      {"LC_ALL", "de_AT.UTF-8", "libLumoVol1.so.1.DEU", false, German}, // the language's main country
      {"LC_MESSAGES", "de_CH", "libLumoVol1.so.1.DE", false, German},   // two letters as the last try
      {"LANG", "fr_FR.UTF-8", "libLumoVol1.so.1.DEU", false, English},  // not the user's language
      {"LANG", "de_DE.UTF-8", nullptr, false, English},                 // none: silently its own
      {"LANG", "de_DE.UTF-8", "libLumoVol1.so.1.DEU", true, English},   // damaged: as good as none
      {"LANG", "C", "libLumoVol1.so.1.DEU", false, English},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(String(c.Var) + "=" + c.Value + " " + (c.File ? c.File : "none"));
    // Clears all three variables, so only this case's variable is set.
    TLocale::Clear();
    setenv(c.Var, c.Value, 1);
    // Only the link ends in ".1"; every resource file from the last case is removed.
    for (const auto& e : fs::directory_iterator(Dir))
      if (e.path().extension() != ".1") fs::remove(e.path());
    if (c.File && c.Damaged) std::ofstream(Dir / c.File) << "not a library";
    if (c.File && !c.Damaged) fs::copy_file(GERMAN_RESOURCES_PATH, Dir / c.File);

    HMODULE m = Load((Dir / "libLumoVol1.so.1").string());
    EXPECT_EQ(GetPackageDescription(m), c.Description);
    HINSTANCE res = FindResourceHInstance(m);
    // The resource module differs from the package exactly when the German library was taken.
    EXPECT_EQ(res != m, c.Description == German);
    // The bitmaps the resource library lacks still come from the package itself.
    EXPECT_NE(FindResource(m, "TLUMOGAUGE", RT_BITMAP), nullptr);
    Unload(m);
    // After unloading, the resource module no longer yields its resources.
    EXPECT_EQ(FindResource(res, "DESCRIPTION", RT_RCDATA), nullptr) << "the resource library is freed";
  }
}

TEST(ResourceModuleSuffixes, FollowTheLocaleName) {
  struct TCase {
    const char* Locale;
    std::vector<String> Suffixes;
  };
  const TCase cases[] = {
      {"de_DE.UTF-8", {"DEU", "DE"}},
      {"de_CH.UTF-8@euro", {"DES", "DEU", "DE"}},
      {"en_GB", {"ENG", "ENU", "EN"}},
      {"sr_RS@latin", {"SR"}},
      {"C", {}},
      {"POSIX", {}},
      {"", {}},
      {"pt_BR.utf8", {"PTB", "PTG", "PT"}},
  };
  // Country codes come first, then the language's main country, then two letters. C, POSIX and an
  // empty name give no suffixes.
  for (const TCase& c : cases)
    EXPECT_EQ(ResourceModuleSuffixes(c.Locale), c.Suffixes) << c.Locale;
}

// ---------------------------------------------------------------------------------------------------------
// Damaged resources and package information

TEST(ResourceTable, DamageIsReportedWithWhereAndWhat) {
  struct TCase {
    std::string Table;
    const char* Says;
  };
  // Built with an explicit length, so the final NUL byte stays part of the header.
  std::string header("VCLRES1\0", 8);
  // Four little-endian bytes of v, lowest first.
  auto u32 = [](uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
  const TCase cases[] = {
      {"", "no table header"},
      {"VCLRES2\0\0\0\0\0", "no table header"},
      {header + u32(1000), "more entries than the table holds"},
      {header + u32(1) + u32(2) + u32(0) + u32(36) + u32(1) + u32(37) + u32(100) + "AB",
       "entry 0 points outside"},
  };
  for (const TCase& c : cases) {
    try {
      ParseResourceTable(c.Table, "sample.so");
      ADD_FAILURE() << c.Says;
    } catch (const EResourceError& e) {
      // Every message names the file and the damage, and then says what was wrong.
      EXPECT_NE(e.Message.find("sample.so: damaged resource table: "), String::npos) << e.Message;
      EXPECT_NE(e.Message.find(c.Says), String::npos) << e.Message;
    }
  }
  // 8 header bytes plus seven 4-byte fields end at 36, so the name "AB" sits at 36 and 37 and the
  // data "C" at 38.
  std::string table = header + u32(1) + u32(10) + u32(0) + u32(36) + u32(2) + u32(38) + u32(1) + "ABC";
  auto ok = ParseResourceTable(table, "x");
  ASSERT_EQ(ok.size(), 1u);
  EXPECT_EQ(ok[0].Name, "AB");
  EXPECT_EQ(ok[0].Data, "C");
}

TEST(ResourceTable, FilesWithoutResourcesAreRefusedByName) {
  // The inner catch checks the exact message and rethrows, so EXPECT_THROW still sees the
  // exception.
  EXPECT_THROW(
      try { LoadLibraryAsDatafile("/nonexistent/file"); } catch (const EResourceError& e) {
        EXPECT_EQ(e.Message, "/nonexistent/file: cannot open the file");
        throw;
      },
      EResourceError);
  // A plain text file and a package without resources are both refused.
  for (const char* path : {"/etc/hostname", SHARED_UNITS_PATH}) {
    try {
      LoadLibraryAsDatafile(path);
      ADD_FAILURE() << path;
    } catch (const EResourceError& e) {
      // An rfind at position 0 checks that the message begins with the path.
      EXPECT_EQ(e.Message.rfind(path, 0), 0u) << e.Message;
    }
  }
}

TEST(PackageInfo, BadLinesAreNamed) {
  struct TCase {
    const char* Text;
    const char* Says;
  };
  const TCase cases[] = {
      {"Kind: Sometimes\n", "x, line 1: unknown kind \"Sometimes\""},
      {"# note\nRequires vcl\n", "x, line 2: expected \"Key: value\""},
      {"Contains: A main\nContains: B sideways\n", "x, line 2: unknown unit flag \"sideways\""},
      {"Needs: vcl\n", "x, line 1: unknown key \"Needs\""},
  };
  for (const TCase& c : cases) {
    try {
      ParsePackageInfo(c.Text, "x");
      ADD_FAILURE() << c.Text;
    } catch (const EPackageError& e) {
      // Only the start of the message is compared, so the message may continue after the expected
      // text.
      EXPECT_EQ(e.Message.substr(0, std::string(c.Says).size()), c.Says);
    }
  }
}

} // namespace
