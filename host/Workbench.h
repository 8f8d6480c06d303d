// The workbench without its windows: the loaded packages, the design form, the inspector and the main
// menu with every command's handler. What needs a person (a file name, a confirmation, a message) is
// asked through TWorkbenchUi, which the Qt window implements and tests replace.
#pragma once

#include "DesignSurface.h"
#include "InspectorModel.h"
#include "MenuModel.h"
#include "PackageHost.h"
#include "WorkbenchSettings.h"

#include <map>
#include <memory>
#include <optional>

class TWorkbenchUi {
public:
  virtual ~TWorkbenchUi() = default;
  // A file to open or save (nullopt: cancelled).
  virtual std::optional<String> ChooseFormToOpen() = 0;
  virtual std::optional<String> ChooseFormToSave(const String& suggested) = 0;
  virtual std::optional<String> ChoosePackageToInstall() = 0;
  // The index into `packages` of the one to remove.
  virtual std::optional<int> ChoosePackageToRemove(const std::vector<TLoadedPackage>& packages) = 0;
  virtual void ShowError(const String& message) = 0;
  virtual void ShowProjectManager(const String& text) = 0;
  virtual void ShowAbout(const String& text) = 0;
  virtual void CloseWorkbench() = 0;
};

class TWorkbench {
public:
  // `settingsPath`: where the package list is kept (empty: nowhere, as for the command line modes).
  explicit TWorkbench(String settingsPath = {});
  ~TWorkbench();

  void SetUi(TWorkbenchUi* ui) { FUi = ui; }
  TMenuModel& Menu() { return FMenu; }
  TPackageHost& Host() { return FHost; }
  TDesignSurface& Surface() { return *FSurface; }
  TInspectorModel& Inspector() { return FInspector; }

  // Loads what the settings list, then the extra packages and experts (from the command line). An
  // entry that fails to load is reported through the UI and skipped; the rest still loads. Returns the
  // messages of the failures.
  std::vector<String> LoadStartup(const std::vector<String>& packages, const std::vector<String>& experts);
  // Installs a package at run time and records it in the settings.
  void InstallPackage(const String& path);
  // Frees the design form's components of its classes, unloads it and drops it from the settings.
  void RemovePackage(HMODULE module);

  // The palette image of a class, kept while its package is loaded.
  const TBitmap* PaletteImageOf(const TMetaClass& cls);
  // Called after a package was loaded or unloaded, for the palette to refill.
  std::function<void()> OnPackagesChanged;
  // The Project Manager's text: each loaded package and expert.
  String ProjectManagerText() const;

private:
  void BuildMenu();
  void Run(const std::function<void()>& command);
  void SaveAs();
  void Save();
  void SaveSettings();
  void InspectSelection();

  String FSettingsPath;
  TWorkbenchSettings FSettings;
  TWorkbenchUi* FUi = nullptr;
  TPackageHost FHost;
  TMenuModel FMenu;
  std::unique_ptr<TDesignSurface> FSurface;
  TInspectorModel FInspector;
  std::map<const TMetaClass*, std::unique_ptr<TBitmap>> FImages;
};
