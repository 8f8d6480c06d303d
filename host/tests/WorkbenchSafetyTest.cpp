// The workbench outlives broken packages, settings and forms, and loses no one's work.
#include "WorkbenchFixture.h"

#include <vcl/ExtCtrls.h>
#include <vcl/Menus.h>
#include <vcl/Packages.h>
#include <vcl/StdCtrls.h>

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Reads the whole file in binary mode so bytes compare exactly; a file that cannot be opened gives
// an empty string.
String ReadAll(const String& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Truncates or creates the file and writes the text without newline translation.
void WriteAll(const String& path, const String& text) {
  std::ofstream(path, std::ios::binary) << text;
}

using Safety = WorkbenchFixture;

// ---------------------------------------------------------------------------------------------------------
// Packages

TEST_F(Safety, RemovingAPackageForgetsTheClassPickedOnThePalette) {
  Surface().SetPendingClass(FindClass("TLumoGauge"));
  EXPECT_TRUE(Bench->RemovePackage(Lumo));
  EXPECT_EQ(Surface().PendingClass(), nullptr);
  // The click that would have placed the picked class selects the form.
  Surface().MouseDown(Point(40, 40), false);
  Surface().MouseUp(Point(40, 40));
  EXPECT_EQ(Surface().Form()->ComponentCount(), 0);
  EXPECT_EQ(Surface().Selection(), std::vector<TComponent*>{Surface().Form()});
}

TEST_F(Safety, APackageWhoseConstructorRaisesIsRefusedAndTheRestLoads) {
  Bench->RemovePackage(Lumo);
  // The first list holds packages and the second experts; LoadStartup returns one message per
  // failure. The raising library comes first, and LumoVol1 after it still loads: one package and
  // all seven classes on the Tessaly page.
  auto failures = Bench->LoadStartup({TEST_THROWING_PACKAGE_PATH, LUMOVOL1_PATH}, {});
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_EQ(failures[0], String("Cannot load package ") + TEST_THROWING_PACKAGE_PATH +
                             ": its initialization raised: the unit table is corrupt");
  ASSERT_EQ(Bench->Host().Packages().size(), 1u);
  EXPECT_EQ(PaletteClasses("Tessaly").size(), 7u);
}

TEST_F(Safety, ASecondCopyOfALoadedPackageLeavesTheRegistryAsItWas) {
  TempDir dir;
  String copy = dir.File("libLumoVol1-copy.so");
  // The copy has another file name but is refused as a second copy; FindClass still returns the
  // metaclass registered before, and a form naming TLumoGauge still streams in.
  fs::copy_file(LUMOVOL1_PATH, copy);
  const TMetaClass* gauge = FindClass("TLumoGauge");
  ASSERT_NE(gauge, nullptr);
  auto failures = Bench->LoadStartup({copy}, {});
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_NE(failures[0].find(copy + ": another copy of libLumoVol1.so"), String::npos) << failures[0];
  EXPECT_EQ(FindClass("TLumoGauge"), gauge);
  EXPECT_EQ(PaletteClasses("Tessaly").size(), 7u);
  Surface().LoadFromText("object Form1: TForm\n  object LumoGauge1: TLumoGauge\n  end\nend\n", "gauge.form");
  EXPECT_EQ(Surface().Form()->ComponentCount(), 1);
}

TEST_F(Safety, ALibraryArgumentIsAFileInTheCurrentFolderNotOneOnTheLoadersPath) {
  // The C library's maths part is on every loader path, and in no test's current folder.
  String here = fs::current_path().string();
  // The same bare name is given as a package and as an expert; both are resolved against the
  // current folder, giving here + "/libm.so.6".
  auto failures = Bench->LoadStartup({"libm.so.6"}, {"libm.so.6"});
  ASSERT_EQ(failures.size(), 2u);
  // A find result of 0 means the message begins with this prefix; the reason after it is not
  // compared.
  EXPECT_EQ(failures[0].find("Cannot load package " + here + "/libm.so.6: "), 0u) << failures[0];
  EXPECT_EQ(failures[1], here + "/libm.so.6: no such file");
}

// Libraries that would hold, end or mislead the workbench are refused before they are loaded, packages
// and experts alike, with what is wrong with them.
TEST_F(Safety, LibrariesThatWouldHoldOrEndTheWorkbenchAreRefusedBeforeTheyLoad) {
  TempDir dir;
  String fifo = dir.File("libpipe.so");
  // A FIFO named like a library: opening it for reading would wait for a writer, which is how it
  // would hold the workbench.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  String folder = dir.File("libfolder.so");
  fs::create_directory(folder);
  struct {
    String Path, Why;
  } cases[] = {
      {fifo, "it is not a regular file"},
      {folder, "it is a folder"},
      {TEST_ABORTING_LIBRARY_PATH, "its initialization crashed (Aborted)"},
  };
  for (const auto& c : cases) {
    // Each path goes in as a package and as an expert at once, and both messages carry the same
    // reason, the package one first.
    auto failures = Bench->LoadStartup({c.Path}, {c.Path});
    EXPECT_EQ(failures,
              (std::vector<String>{"Cannot load package " + c.Path + ": " + c.Why, c.Path + ": " + c.Why}));
  }
  // None of the refused expert paths left an expert registered.
  EXPECT_EQ(Bench->Host().Experts().size(), 0u);
}

// A library for a 64-bit ARM machine: the loader itself says only that no such file exists.
TEST_F(Safety, ALibraryBuiltForAnotherMachineIsNamedSo) {
#if !defined(__x86_64__)
  GTEST_SKIP() << "the library is made for another machine by rewriting an x86-64 one";
#endif
  TempDir dir;
  String arm = dir.File("libarm.so");
  fs::copy_file(TEST_EXPERT_PATH, arm);
  {
    std::fstream f(arm, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(18);                          // e_machine
    f.put(static_cast<char>(183)).put(0); // EM_AARCH64, little-endian
  }
  // Both the package and the expert message end with this reason.
  const String why = ": it is built for another machine (64-bit ARM); this program runs on x86-64";
  auto failures = Bench->LoadStartup({arm}, {arm});
  EXPECT_EQ(failures, (std::vector<String>{"Cannot load package " + arm + why, arm + why}));
}

// The trial waits for its own process, not for the end of a pipe a process the library started may hold
// long after: the helper below holds it for two minutes.
TEST(LibraryTrial, WaitsForItsChildNotForProcessesTheLibraryStarted) {
  TempDir dir("library-trial");
  String pidFile = dir.File("helper.pid");
  // The slow library's static constructor reads this variable and forks a helper that sleeps 120
  // s; LibraryLoadFailure returns an empty string when the trial succeeds.
  setenv("LUMO_TEST_FORK_PIDFILE", pidFile.c_str(), 1);
  String failure = LibraryLoadFailure(TEST_SLOW_LIBRARY_PATH);
  // Unset at once so no later trial forks another helper.
  unsetenv("LUMO_TEST_FORK_PIDFILE");
  int helper = 0;
  // If the pid file was never written, helper stays 0 and EXPECT_GT fails; the kill comes before
  // the expectations so a found helper is ended whatever they report.
  std::ifstream(pidFile) >> helper;
  if (helper > 0) kill(helper, SIGKILL);
  EXPECT_GT(helper, 0);
  EXPECT_EQ(failure, "");
}

// While a trial runs the program's timers and paints go on: here a timer makes the file the library's
// constructor waits for.
TEST(LibraryTrial, TheProgramGoesOnHandlingItsEventsWhileATrialRuns) {
  Application->Initialize();
  TempDir dir("library-trial");
  String marker = dir.File("marker");
  TTimer timer(nullptr);
  // WaitFor polls 3000 times at 10 ms, aborting after 30 s, so the trial succeeds only if this 10
  // ms timer fires while LibraryLoadFailure runs.
  timer.SetInterval(10);
  timer.SetOnTimer([&](TObject*) { WriteAll(marker, ""); });
  timer.SetEnabled(true);
  setenv("LUMO_TEST_WAIT_FOR", marker.c_str(), 1);
  String failure = LibraryLoadFailure(TEST_SLOW_LIBRARY_PATH);
  unsetenv("LUMO_TEST_WAIT_FOR");
  EXPECT_EQ(failure, "");
}

// ---------------------------------------------------------------------------------------------------------
// Settings

// Install and Remove change the file as it is then: what another program or a second workbench wrote
// after the start stays.
TEST(SafetySettings, InstallAndRemoveKeepWhatOthersWroteSinceTheStart) {
  Application->Initialize();
  TempDir dir;
  String path = dir.File("workbench.ini");
  WriteAll(path, "[Packages]\n");
  TRecordingUi ui;
  TWorkbench bench(path);
  bench.SetUi(&ui);
  EXPECT_EQ(bench.LoadStartup({}, {}), std::vector<String>{});
  // Written after LoadStartup: Install must keep the comment and [Designer] and add its entry as
  // Package2, since Package1 is taken; Remove must then give back these bytes exactly.
  const String others = "; a comment of mine\n[Packages]\nPackage1=/opt/other.so\n[Designer]\nGridSize=4\n";
  WriteAll(path, others);
  bench.InstallPackage(LUMOVOL1_PATH);
  EXPECT_EQ(ReadAll(path), String("; a comment of mine\n[Packages]\nPackage1=/opt/other.so\nPackage2=") +
                               LUMOVOL1_PATH + "\n[Designer]\nGridSize=4\n");
  // The only loaded package is the one just installed; /opt/other.so was never loaded.
  EXPECT_TRUE(bench.RemovePackage(bench.Host().Packages().at(0).Module));
  EXPECT_EQ(ReadAll(path), others);
  EXPECT_EQ(ui.Errors, std::vector<String>{});
}

// A file that cannot be read when the change comes is not written: the change holds for the session.
TEST(SafetySettings, AFileThatCannotBeReadAgainIsNotWritten) {
  Application->Initialize();
  TempDir dir;
  String path = dir.File("workbench.ini");
  TRecordingUi ui;
  TWorkbench bench(path);
  bench.SetUi(&ui);
  // The FIFO replaces the settings path after the workbench is built, so it is met only when the
  // install writes the change.
  ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
  ui.PackageToInstall = LUMOVOL1_PATH;
  bench.Menu().FindItem("ComponentInstallItem")->Click();
  // The package still loads for the session even though the file is refused.
  EXPECT_EQ(bench.Host().Packages().size(), 1u);
  EXPECT_EQ(ui.Errors, std::vector<String>{
                           path + ": is not a regular file, so it is no settings file (the change "
                                  "holds for this session only; the workbench does not write the file)"});
  struct stat st {};
  // stat shows the path is still a FIFO, so no regular file was written over it.
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

// A bad entry of the designer's costs that entry only: the packages still load.
TEST(SafetySettings, ABadDesignerEntryLeavesThePackagesLoaded) {
  Application->Initialize();
  TempDir dir;
  String path = dir.File("workbench.ini");
  WriteAll(path, String("[Designer]\nGridSize=huge\n[Packages]\nPackage1=") + LUMOVOL1_PATH + "\n");
  TRecordingUi ui;
  TWorkbench bench(path);
  bench.SetUi(&ui);
  EXPECT_EQ(bench.LoadStartup({}, {}),
            std::vector<String>{path +
                                ":2: GridSize must be a whole number from 0 to 64, found \"huge\" (the "
                                "designer uses 8)"});
  EXPECT_EQ(bench.Host().Packages().size(), 1u);
  EXPECT_EQ(bench.Surface().GridSize(), 8);
}

TEST(SafetySettings, AMalformedSettingsFileIsReportedAndLeftAsItIs) {
  Application->Initialize();
  TempDir dir;
  String path = dir.File("workbench.ini");
  const String text = "[Packages]\nno equals\n";
  WriteAll(path, text);
  TRecordingUi ui;
  TWorkbench bench(path);
  bench.SetUi(&ui);
  auto failures = bench.LoadStartup({}, {});
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_EQ(failures[0].find(path + ":2: expected key=value, found \"no equals\""), 0u) << failures[0];
  // Installing a package works for this session and says that the file is not written.
  ui.PackageToInstall = LUMOVOL1_PATH;
  // Installing still loads the package, reports that the change holds for this session only, and
  // leaves the malformed file byte for byte as it was.
  bench.Menu().FindItem("ComponentInstallItem")->Click();
  EXPECT_EQ(bench.Host().Packages().size(), 1u);
  ASSERT_EQ(ui.Errors.size(), 1u);
  EXPECT_NE(ui.Errors[0].find("this session only"), String::npos) << ui.Errors[0];
  EXPECT_EQ(ReadAll(path), text);
}

// ---------------------------------------------------------------------------------------------------------
// Deleting

const char* const MenuForm = "object Form1: TForm\n"
                             "  object PopupMenu1: TPopupMenu\n"
                             "    object Item1: TMenuItem\n"
                             "      Caption = 'One'\n"
                             "      object Item2: TMenuItem\n"
                             "        Caption = 'Two'\n"
                             "      end\n"
                             "    end\n"
                             "  end\n"
                             "  object Panel1: TPanel\n"
                             "    object Button1: TButton\n"
                             "    end\n"
                             "  end\n"
                             "end\n";

// Each case reloads MenuForm, so every case starts from the same five components. Item2 is a child
// of Item1 inside PopupMenu1, and Button1 sits in Panel1, so the cases select a parent with its
// child in both orders. Deleting PopupMenu1 takes both items with it; Left is the remaining
// components in Components order.
TEST_F(Safety, DeletingFreesEachComponentOnceWhoeverFreesIt) {
  struct {
    std::vector<const char*> Selected; // in the order they were clicked; empty: Select all
    std::vector<const char*> Left;
  } cases[] = {
      {{}, {}},
      {{"Item1", "Item2"}, {"PopupMenu1", "Panel1", "Button1"}},
      {{"Item2", "Item1"}, {"PopupMenu1", "Panel1", "Button1"}},
      {{"PopupMenu1", "Item2"}, {"Panel1", "Button1"}},
      {{"Item2", "PopupMenu1"}, {"Panel1", "Button1"}},
      {{"Button1", "Panel1"}, {"PopupMenu1", "Item1", "Item2"}},
  };
  for (const auto& c : cases) {
    Surface().LoadFromText(MenuForm, "menus.form");
    TForm* form = Surface().Form();
    // An empty Selected list means Select all; otherwise each name is selected with the second
    // argument true, in the listed order.
    if (c.Selected.empty()) Surface().SelectAll();
    for (const char* name : c.Selected)
      Surface().Select(form->FindComponent(name), true);
    Bench->Menu().FindItem("EditDeleteItem")->Click();
    std::vector<String> left;
    for (int i = 0; i < form->ComponentCount(); ++i)
      left.push_back(form->Components(i)->Name());
    EXPECT_EQ(left, std::vector<String>(c.Left.begin(), c.Left.end()));
    // After Delete only the form is selected, and rendering and saving must still work on what is
    // left.
    EXPECT_EQ(Surface().Selection(), std::vector<TComponent*>{form});
    Surface().Render();
    EXPECT_FALSE(Surface().SaveToText().empty());
  }
}

// ---------------------------------------------------------------------------------------------------------
// Unsaved work

TEST_F(Safety, SavingToAFullDeviceSaysWhyAndKeepsTheChanges) {
  // /dev/full opens but every write fails with ENOSPC; the form stays modified and keeps no file
  // name.
  Surface().Place(*FindClass("TLumoGauge"), Point(10, 10));
  Ui.FormToSave = "/dev/full";
  Bench->Menu().FindItem("FileSaveAsItem")->Click();
  EXPECT_EQ(Ui.Errors,
            std::vector<String>{"Cannot write the form file \"/dev/full\": No space left on device"});
  EXPECT_TRUE(Surface().Modified());
  EXPECT_TRUE(Surface().FileName().empty());
}

// What each command does to a changed form, for each answer to "save first?".
TEST_F(Safety, CommandsThatDropTheFormAskToSaveItFirst) {
  TempDir dir;
  struct {
    const char* Command; // a menu item, or "Close"
    TSaveChoice Choice;
    bool FormGoes;
    bool Saved;
  } cases[] = {
      {"FileNewFormItem", TSaveChoice::Cancel, false, false},
      {"FileNewFormItem", TSaveChoice::Discard, true, false},
      {"FileNewFormItem", TSaveChoice::Save, true, true},
      {"FileOpenItem", TSaveChoice::Cancel, false, false},
      {"FileOpenItem", TSaveChoice::Discard, true, false},
      {"FileOpenItem", TSaveChoice::Save, true, true},
      {"Close", TSaveChoice::Cancel, false, false},
      {"Close", TSaveChoice::Discard, true, false},
      {"Close", TSaveChoice::Save, true, true},
      {"ComponentRemoveItem", TSaveChoice::Cancel, false, false},
      {"ComponentRemoveItem", TSaveChoice::Discard, true, false},
      {"ComponentRemoveItem", TSaveChoice::Save, true, true},
  };
  WriteAll(dir.File("other.form"), "object Other: TForm\nend\n");
  for (const auto& c : cases) {
    SCOPED_TRACE(String(c.Command) + " " + std::to_string(static_cast<int>(c.Choice)));
    // A ComponentRemoveItem case removes LumoVol1, so the next case installs it again before
    // placing its classes.
    if (Bench->Host().Packages().empty()) Bench->InstallPackage(LUMOVOL1_PATH);
    Surface().NewForm();
    Surface().Place(*FindClass("TLumoGauge"), Point(10, 10));
    Surface().Place(*FindClass("TLumoMarquee"), Point(10, 60));
    String saved = dir.File("saved.form");
    fs::remove(saved);
    // Resetting Ui clears the questions and errors of the previous case before the answers are
    // set.
    Ui = {};
    Ui.SaveChoice = c.Choice;
    Ui.FormToSave = saved;
    Ui.FormToOpen = dir.File("other.form");
    // Index 0 chooses the only loaded package when ComponentRemoveItem asks.
    Ui.PackageToRemove = 0;
    bool closes = true;
    // "Close" goes through CloseQuery, whose result says whether the workbench may close.
    if (String(c.Command) == "Close")
      closes = Bench->CloseQuery();
    else
      Bench->Menu().FindItem(c.Command)->Click();
    EXPECT_EQ(Ui.Errors, std::vector<String>{});
    ASSERT_EQ(Ui.Questions.size(), 1u);
    // Removing the package would free the two placed components, so its question names that count
    // instead of the plain save question.
    if (String(c.Command) == "ComponentRemoveItem")
      EXPECT_NE(Ui.Questions[0].find("frees 2 components of the new form Form1"), String::npos)
          << Ui.Questions[0];
    else
      EXPECT_EQ(Ui.Questions[0], "Save the changes to the new form Form1?");
    // For Close, gone means CloseQuery allowed closing; for the others, that LumoGauge1 is no
    // longer on the current form.
    bool gone =
        String(c.Command) == "Close" ? closes : Surface().Form()->FindComponent("LumoGauge1") == nullptr;
    EXPECT_EQ(gone, c.FormGoes);
    EXPECT_EQ(fs::exists(saved), c.Saved);
    if (c.Saved) {
      EXPECT_NE(ReadAll(saved).find("LumoGauge1: TLumoGauge"), String::npos);
    }
  }
}

TEST_F(Safety, AnUnchangedFormGoesWithoutAQuestion) {
  Surface().Place(*FindClass("TLumoGauge"), Point(10, 10));
  TempDir dir;
  // Saving clears the modified state, so neither CloseQuery nor New Form asks a question.
  Surface().SaveToFile(dir.File("f.form"));
  EXPECT_TRUE(Bench->CloseQuery());
  Bench->Menu().FindItem("FileNewFormItem")->Click();
  EXPECT_TRUE(Ui.Questions.empty());
  EXPECT_EQ(Surface().Form()->ComponentCount(), 0);
}

TEST_F(Safety, OpeningAFolderOrADeviceWithoutEndSaysWhatItIs) {
  TempDir dir;
  // Discard answers any save question, so each open goes through to the failing file.
  Ui.SaveChoice = TSaveChoice::Discard;
  struct {
    String Path;
    String Fragment;
  } cases[] = {{dir.Path.string(), "is a folder"}, {"/dev/zero", "/dev/zero"}};
  for (const auto& c : cases) {
    Ui.Errors.clear();
    Ui.FormToOpen = c.Path;
    Bench->Menu().FindItem("FileOpenItem")->Click();
    ASSERT_EQ(Ui.Errors.size(), 1u) << c.Path;
    EXPECT_NE(Ui.Errors[0].find(c.Fragment), String::npos) << Ui.Errors[0];
    EXPECT_EQ(Surface().Form()->Name(), "Form1");
  }
}

// ---------------------------------------------------------------------------------------------------------
// Editing

TEST_F(Safety, AFontDialogClosedWithoutAChangeChangesNothing) {
  Surface().LoadFromText("object Form1: TForm\n"
                         "  object Label1: TLabel\n"
                         "    Font.Name = 'MS Sans Serif'\n"
                         "    Font.Height = -13\n"
                         "    Font.Style = [fsBold, fsUnderline]\n"
                         "  end\n"
                         "end\n",
                         "font.form");
  Surface().Select(Surface().Form()->FindComponent("Label1"));
  // Font.Height -13 is read as a pixel height of 13, and the style set as Bold and Underline.
  TFontChoice before = FontChoiceOf(Inspector(), "Font");
  EXPECT_EQ(before.Name, "MS Sans Serif");
  EXPECT_EQ(before.PixelHeight, 13);
  EXPECT_TRUE(before.Bold && before.Underline && !before.Italic && !before.StrikeOut);
  // The dialog shows an installed family for a name it does not know.
  TFontChoice shown = before;
  // The dialog shows an installed family in place of the unknown name; FontEdits compares the
  // chosen font with shown, so the "nothing" case writes no rows and the family is not written
  // back.
  shown.Name = "Sans Serif";
  struct {
    const char* What;
    TFontChoice Chosen;
    std::vector<std::pair<const char*, const char*>> Writes;
  } cases[] = {
      {"nothing", shown, {}},
      {"the size",
       [&] {
         auto f = shown;
         // A pixel height of 20 is written as Font.Height -20.
         f.PixelHeight = 20;
         return f;
       }(),
       {{"Font.Height", "-20"}}},
      {"italic",
       [&] {
         auto f = shown;
         // Adding italic writes the whole style set, with fsItalic between fsBold and fsUnderline.
         f.Italic = true;
         return f;
       }(),
       {{"Font.Style", "[fsBold, fsItalic, fsUnderline]"}}},
      {"the family",
       [&] {
         auto f = shown;
         f.Name = "DejaVu Serif";
         return f;
       }(),
       {{"Font.Name", "DejaVu Serif"}}},
  };
  for (const auto& c : cases) {
    std::vector<std::pair<int, String>> expected;
    // Each expected write pairs the inspector row of its property path with the text written to
    // it.
    for (const auto& [path, text] : c.Writes)
      expected.emplace_back(Inspector().FindRow(path), text);
    EXPECT_EQ(FontEdits(Inspector(), "Font", before, shown, c.Chosen), expected) << c.What;
  }
}

TEST_F(Safety, HiddenControlsShowAtDesignTimeAndStayHidden) {
  Surface().LoadFromText("object Form1: TForm\n"
                         "  ClientWidth = 200\n"
                         "  ClientHeight = 100\n"
                         "  object Shape1: TShape\n"
                         "    Left = 10\n    Top = 10\n    Width = 40\n    Height = 40\n"
                         "    Brush.Color = clRed\n"
                         "    Pen.Color = clRed\n"
                         "    Visible = False\n"
                         "  end\n"
                         "  object Panel1: TPanel\n"
                         "    Left = 100\n    Top = 10\n    Width = 60\n    Height = 60\n"
                         "    BevelOuter = bvNone\n"
                         "    Color = clLime\n"
                         "    Visible = False\n"
                         "  end\n"
                         "end\n",
                         "hidden.form");
  // (30,30) lies inside Shape1 (10 to 50 on both axes) and (130,40) inside Panel1 (100 to 160, 10
  // to 70), so both hidden controls are drawn, and ComponentAt still finds Panel1.
  auto image = Surface().Render();
  EXPECT_EQ(image->Canvas()->Pixel(30, 30), clRed);
  EXPECT_EQ(image->Canvas()->Pixel(130, 40), clLime);
  EXPECT_EQ(Surface().ComponentAt(Point(130, 40))->Name(), "Panel1");
  String text = Surface().SaveToText();
  // Each search starts at the component's name, looking for its Visible = False in the saved text.
  EXPECT_NE(text.find("Visible = False", text.find("Shape1")), String::npos) << text;
  EXPECT_NE(text.find("Visible = False", text.find("Panel1")), String::npos) << text;
}

TEST_F(Safety, ComponentNamesAreCheckedAsIdentifiers) {
  Surface().Place(*FindClass("TLumoGauge"), Point(10, 10));
  int row = Inspector().FindRow("Name");
  struct {
    const char* Name;
    const char* Message;
  } cases[] = {
      {"", "\"\" is not a valid value for Name: a component on a form needs a name"},
      {"Gauge\xE2\x82\xAC",
       "\"Gauge\xE2\x82\xAC\" is not a valid value for Name: 'Gauge\xE2\x82\xAC' is not a "
       "valid component name"},
      {"1Gauge", "\"1Gauge\" is not a valid value for Name: '1Gauge' is not a valid component name"},
  };
  for (const auto& c : cases) {
    // SetValueText must throw EInspectorError; if it returns, ADD_FAILURE records the name. After
    // each refusal the Name row still shows LumoGauge1.
    try {
      Inspector().SetValueText(row, c.Name);
      ADD_FAILURE() << c.Name;
    } catch (const EInspectorError& e) {
      EXPECT_STREQ(e.what(), c.Message);
    }
    EXPECT_EQ(Inspector().ValueText(row), "LumoGauge1");
  }
  // The saved form still carries the original name.
  EXPECT_NE(Surface().SaveToText().find("object LumoGauge1: TLumoGauge"), String::npos);
}

} // namespace
