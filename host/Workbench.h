// The workbench without its windows: the loaded packages, the design form, the inspector and the main
// menu with every command's handler. What needs a person (a file name, a confirmation, a message) is
// asked through TWorkbenchUi, which the Qt window implements and tests replace.
#pragma once

#include "DesignRecovery.h"
#include "DesignSurface.h"
#include "HostServices.h"
#include "InspectorModel.h"
#include "MenuModel.h"
#include "PackageHost.h"
#include "WorkbenchSettings.h"

#include <map>
#include <memory>
#include <optional>

// A person's answer when unsaved changes are at stake.
enum class TSaveChoice { Save, Discard, Cancel };
// A person's answer to a recovery copy found at start: bring it back, throw it away, or ask next time.
enum class TRestoreChoice { Restore, Discard, Later };

class TWorkbenchUi {
public:
  virtual ~TWorkbenchUi() = default;
  // Asks whether to save the form first (Save / Discard / Cancel); `question` says what is at stake.
  virtual TSaveChoice AskToSaveChanges(const String& question) = 0;
  // Asks whether to restore a form a workbench that ended without saving left (`question` names it).
  virtual TRestoreChoice AskToRestore(const String& question) = 0;
  // A file to open or save (nullopt: cancelled).
  virtual std::optional<String> ChooseFormToOpen() = 0;
  // The chooser asks nothing about an existing file: the workbench asks about the file it will write,
  // which may be the name chosen with the form extension added.
  virtual std::optional<String> ChooseFormToSave(const String& suggested) = 0;
  // Whether to replace an existing file (`question` names it).
  virtual bool ConfirmReplace(const String& question) = 0;
  virtual std::optional<String> ChoosePackageToInstall() = 0;
  // The index into `packages` of the one to remove.
  virtual std::optional<int> ChoosePackageToRemove(const std::vector<TLoadedPackage>& packages) = 0;
  virtual void ShowError(const String& message) = 0;
  virtual void ShowProjectManager(const String& text) = 0;
  virtual void ShowAbout(const String& text) = 0;
  virtual void CloseWorkbench() = 0;
  // The system clipboard's text.
  virtual String ClipboardText() = 0;
  virtual void SetClipboardText(const String& text) = 0;
};

class TWorkbench {
public:
  // `settingsPath`: where the package list is kept (empty: nowhere, as for the command line modes).
  // `projectManager` false leaves the Project Manager command out of the menu (for trying experts on a
  // menu without the item they look for).
  explicit TWorkbench(String settingsPath = {}, bool projectManager = true);
  ~TWorkbench();

  void SetUi(TWorkbenchUi* ui) { FUi = ui; }
  TMenuModel& Menu() { return FMenu; }
  TPackageHost& Host() { return FHost; }
  TDesignSurface& Surface() { return *FSurface; }
  TInspectorModel& Inspector() { return FInspector; }

  // Loads what the settings list, then the extra packages and experts (from the command line); each
  // expert's entry point gets the workbench's services. An entry that fails to load is reported
  // through the UI and skipped; the rest still loads. Returns the messages of the failures, with the
  // errors experts reported while no UI was there to show them.
  std::vector<String> LoadStartup(const std::vector<String>& packages, const std::vector<String>& experts);
  // Installs a package at run time and records it in the settings.
  void InstallPackage(const String& path);
  // Frees the design form's components of its classes, unloads it and drops it from the settings.
  // When the form has components of its classes, asks first whether to save the form (Cancel: nothing
  // happens; returns false then).
  bool RemovePackage(HMODULE module);
  // Whether the form may go (closing the workbench, a new form, another form): true when it has no
  // unsaved changes, or the person saved or discarded them.
  bool CloseQuery();

  // Recovery copies of the form while it has unsaved changes, in `folder`, timed by `clock` (see
  // DesignRecovery.h). After each change OnRecoveryDue asks to be called back (WriteRecoveryIfSettled)
  // after that many milliseconds.
  void KeepRecoveryCopies(const String& folder, TRecoveryCopies::TClock clock);
  std::function<void(int64_t ms)> OnRecoveryDue;
  void WriteRecoveryIfSettled();
  // The session ends (a signal): the form's changes are copied now.
  void WriteRecoveryNow();
  // Offers each copy left by a workbench that ended without saving, the newest first, until one is
  // restored (the design form must have no unsaved changes). A copy that does not load stays. Returns
  // whether one was restored.
  bool OfferRecovery();
  const TRecoveryCopies* Recovery() const { return FRecovery.get(); }

  // Greys the commands that would do nothing now and names what Undo and Redo would take back; shows
  // whether the grid catches. After every change of the form or its selection.
  void UpdateCommands();

  // View > Preview (Ctrl+R): the form as it runs, built from its text outside design mode in a window of
  // its own (timers tick, controls take input); Escape or closing the window frees it. The design form is
  // untouched; one preview at a time.
  void Preview();
  TForm* PreviewForm() const;

  // The palette image of a class, kept while its package is loaded.
  const TBitmap* PaletteImageOf(const TMetaClass& cls);
  // Called after a package was loaded or unloaded, for the palette to refill.
  std::function<void()> OnPackagesChanged;
  // The Project Manager's text: each loaded package and expert.
  String ProjectManagerText() const;

  // The main window's native id, which experts get as the owner of their windows.
  void SetMainWindowHandle(uintptr_t handle) { FMainWindowHandle = handle; }
  uintptr_t MainWindowHandle() const { return FMainWindowHandle; }
  // What experts are given. The workbench keeps it; experts use it without a reference of their own.
  THostServices* Services() const { return FServices; }
  // An error an expert reports: shown as every error is, or kept for LoadStartup while there is no UI.
  void ReportError(const String& message);

private:
  void BuildMenu(bool projectManager);
  void Run(const std::function<void()>& command);
  // Puts the selection on the clipboard; `cut` deletes it then.
  void Copy(bool cut);
  // Both return whether the form was saved (false: cancelled).
  bool SaveAs();
  bool Save();
  // Asks `question`, saves when asked to; false when the person cancelled or the save failed.
  bool SaveFirstIfAsked(const String& question);
  // Makes `change` to the session's package list and to the list in the settings file, read again for
  // it; writes the file when `change` says it changed the list. Raises when the file cannot be read.
  void UpdateSettings(const std::function<bool(std::vector<String>&)>& change);
  void LoadSettings();
  void InspectSelection();
  // The form's history moved: the commands, and the recovery copy.
  void HistoryMoved();

  String FSettingsPath;
  TWorkbenchSettings FSettings;
  // A settings file that could not be read is never written: the person's file stays as it is.
  bool FSettingsUnreadable = false;
  TWorkbenchUi* FUi = nullptr;
  TPackageHost FHost;
  TMenuModel FMenu;
  std::unique_ptr<TDesignSurface> FSurface;
  std::unique_ptr<TRecoveryCopies> FRecovery;
  // Owns the preview's form while it shows (a form that closes frees itself and leaves it).
  std::unique_ptr<TComponent> FPreviewOwner;
  TInspectorModel FInspector;
  std::map<const TMetaClass*, std::unique_ptr<TBitmap>> FImages;
  uintptr_t FMainWindowHandle = 0;
  TWorkbenchServices* FServices = nullptr;
  bool FServicesGiven = false;
  std::vector<String> FUnshownErrors;
};
