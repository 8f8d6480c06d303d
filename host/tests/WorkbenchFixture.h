// A workbench with LumoVol1 loaded as the desktop program loads it (the tests do not link the package),
// no settings file, and a UI that records what it was asked to show.
#pragma once

#include "Workbench.h"

#include <gtest/gtest.h>

#include <vcl/Forms.h>

#include <filesystem>
#include <unistd.h>

// TRecordingUi answers every dialog of the workbench from preset fields and records what it was
// asked, so tests can set an answer before a command and inspect the questions and errors after
// it.
class TRecordingUi : public TWorkbenchUi {
public:
  // Each chooser returns its field unchanged, so an empty optional makes that chooser give no
  // choice.
  std::optional<String> FormToOpen, FormToSave, PackageToInstall;
  std::optional<int> PackageToRemove;
  // Every message passed to ShowError is appended here in order; tests compare it with an empty
  // vector to assert that no error reached the user.
  std::vector<String> Errors;
  String ProjectManager, About;
  bool Closed = false;
  TSaveChoice SaveChoice = TSaveChoice::Cancel;
  // AskToRestore, AskToSaveChanges and ConfirmReplace all append to this one list, so a size of 1
  // means exactly one of these questions was asked.
  std::vector<String> Questions;

  TRestoreChoice RestoreChoice = TRestoreChoice::Later;
  TRestoreChoice AskToRestore(const String& question) override {
    Questions.push_back(question);
    return RestoreChoice;
  }
  TSaveChoice AskToSaveChanges(const String& question) override {
    Questions.push_back(question);
    return SaveChoice;
  }
  std::optional<String> ChooseFormToOpen() override { return FormToOpen; }
  std::optional<String> ChooseFormToSave(const String&) override { return FormToSave; }
  bool Replace = false;
  bool ConfirmReplace(const String& question) override {
    Questions.push_back(question);
    return Replace;
  }
  std::optional<String> ChoosePackageToInstall() override { return PackageToInstall; }
  std::optional<int> ChoosePackageToRemove(const std::vector<TLoadedPackage>&) override {
    return PackageToRemove;
  }
  void ShowError(const String& message) override { Errors.push_back(message); }
  void ShowProjectManager(const String& text) override { ProjectManager = text; }
  void ShowAbout(const String& text) override { About = text; }
  void CloseWorkbench() override { Closed = true; }
  // ClipboardText and SetClipboardText read and write only this string.
  String Clipboard;
  String ClipboardText() override { return Clipboard; }
  void SetClipboardText(const String& text) override { Clipboard = text; }
};

// A folder of the test's own, removed with everything in it.
struct TempDir {
  std::filesystem::path Path;
  // The folder name joins the label with the process id, so test processes running at once get
  // separate folders; two live TempDirs with the same label in one process name the same folder.
  explicit TempDir(const char* what = "workbench-test")
      : Path(std::filesystem::temp_directory_path() / (String(what) + "-" + std::to_string(getpid()))) {
    std::filesystem::create_directories(Path);
  }
  ~TempDir() { std::filesystem::remove_all(Path); }
  String File(const char* name) const { return (Path / name).string(); }
};

// SetUp initializes the application before building the workbench, then loads LumoVol1 through the
// host and keeps its module handle in Lumo so tests can remove that package.
class WorkbenchFixture : public testing::Test {
protected:
  void SetUp() override {
    Application->Initialize();
    Bench = std::make_unique<TWorkbench>();
    Bench->SetUi(&Ui);
    Lumo = Bench->Host().LoadPackage(LUMOVOL1_PATH).Module;
  }
  void TearDown() override { Bench.reset(); }
  TDesignSurface& Surface() { return Bench->Surface(); }
  TInspectorModel& Inspector() { return Bench->Inspector(); }

  // Ui is declared before Bench, so it is destroyed after it and the pointer handed to SetUi stays
  // valid for the workbench's whole life.
  TRecordingUi Ui;
  std::unique_ptr<TWorkbench> Bench;
  HMODULE Lumo = nullptr;
};

// The seven classes of LumoVol1, and whether each is a control.
struct TLumoClass {
  const char* Name;
  bool Visual;
};
// Four of the seven classes are controls.
inline const TLumoClass LumoClasses[] = {
    {"TLumoGauge", true},       {"TLumoLabelList", true}, {"TLumoStatus", false},     {"TLumoFind", false},
    {"TLumoFontListBox", true}, {"TLumoMarquee", true},   {"TLumoDriveQuery", false},
};
