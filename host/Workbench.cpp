#include "Workbench.h"

namespace {

// Services an expert was given stay as long as the process: the expert may keep them for as long as
// it is loaded, and experts are never unloaded.
std::vector<TInterfaceRef<TWorkbenchServices>>& RetiredServices() {
  static std::vector<TInterfaceRef<TWorkbenchServices>> retired;
  return retired;
}

} // namespace

TWorkbench::TWorkbench(String settingsPath, bool projectManager)
    : FSettingsPath(std::move(settingsPath)), FSurface(std::make_unique<TDesignSurface>()) {
  if (!FSettingsPath.empty()) FSettings = TWorkbenchSettings::Load(FSettingsPath);
  FSurface->ImageFor = [this](const TMetaClass& cls) { return PaletteImageOf(cls); };
  FSurface->OnSelectionChange = [this] { InspectSelection(); };
  FInspector.OnChange = [this] { FSurface->PropertyChanged(); };
  FHost.OnChange = [this] {
    FImages.clear();
    if (OnPackagesChanged) OnPackagesChanged();
  };
  InspectSelection();
  BuildMenu(projectManager);
  FServices = new TWorkbenchServices({&FMenu, [this] { return FMainWindowHandle; },
                                      [this](const String& message) { ReportError(message); }});
}

TWorkbench::~TWorkbench() {
  FServices->Detach();
  if (FServicesGiven)
    RetiredServices().emplace_back(FServices);
  else
    FServices->Release();
  // The design form's components may be of the packages' classes: they go before the packages do.
  FInspector.SetComponent(nullptr, nullptr);
  FSurface.reset();
  FImages.clear();
}

void TWorkbench::Run(const std::function<void()>& command) {
  try {
    command();
  } catch (const std::exception& e) {
    if (FUi) FUi->ShowError(e.what());
  }
}

void TWorkbench::ReportError(const String& message) {
  if (FUi)
    FUi->ShowError(message);
  else
    FUnshownErrors.push_back(message);
}

void TWorkbench::BuildMenu(bool projectManager) {
  TMenuModelItem& bar = FMenu.Items();
  TMenuModelItem* file = bar.Add("FileMenu", "&File");
  file->Add(
      "FileNewFormItem", "&New form", [this](TMenuModelItem&) { Run([this] { FSurface->NewForm(); }); },
      "Starts a new, empty form");
  file->Add(
      "FileOpenItem", "&Open form...",
      [this](TMenuModelItem&) {
        Run([this] {
          if (auto path = FUi ? FUi->ChooseFormToOpen() : std::nullopt) FSurface->LoadFromFile(*path);
        });
      },
      "Opens a form file");
  file->Add(
      "FileSaveItem", "&Save form", [this](TMenuModelItem&) { Run([this] { Save(); }); },
      "Saves the form to its file");
  file->Add(
      "FileSaveAsItem", "Save form &as...", [this](TMenuModelItem&) { Run([this] { SaveAs(); }); },
      "Saves the form to a new file");
  file->Add("FileSep1", "-");
  file->Add(
      "FileExitItem", "E&xit",
      [this](TMenuModelItem&) {
        if (FUi) FUi->CloseWorkbench();
      },
      "Ends the workbench");
  file->Items(0)->SetShortCut("Ctrl+N");
  file->Items(1)->SetShortCut("Ctrl+O");
  file->Items(2)->SetShortCut("Ctrl+S");

  TMenuModelItem* edit = bar.Add("EditMenu", "&Edit");
  edit->Add(
      "EditDeleteItem", "&Delete", [this](TMenuModelItem&) { Run([this] { FSurface->DeleteSelection(); }); },
      "Deletes the selected components");
  edit->Add(
      "EditSelectAllItem", "Select &all", [this](TMenuModelItem&) { Run([this] { FSurface->SelectAll(); }); },
      "Selects every component of the form");
  edit->Items(0)->SetShortCut("Del");
  edit->Items(1)->SetShortCut("Ctrl+A");

  TMenuModelItem* view = bar.Add("ViewMenu", "&View");
  if (projectManager)
    view->Add(
        "ViewPrjMgrItem", "&Project Manager",
        [this](TMenuModelItem&) {
          if (FUi) FUi->ShowProjectManager(ProjectManagerText());
        },
        "Shows the loaded packages and experts");

  TMenuModelItem* component = bar.Add("ComponentMenu", "&Component");
  component->Add(
      "ComponentInstallItem", "&Install package...",
      [this](TMenuModelItem&) {
        Run([this] {
          if (auto path = FUi ? FUi->ChoosePackageToInstall() : std::nullopt) InstallPackage(*path);
        });
      },
      "Loads a package and puts its components on the palette");
  component->Add(
      "ComponentRemoveItem", "&Remove package...",
      [this](TMenuModelItem&) {
        Run([this] {
          if (FHost.Packages().empty()) throw Exception("No package is loaded");
          auto index = FUi ? FUi->ChoosePackageToRemove(FHost.Packages()) : std::nullopt;
          if (index && *index >= 0 && *index < static_cast<int>(FHost.Packages().size()))
            RemovePackage(FHost.Packages()[*index].Module);
        });
      },
      "Unloads a package and takes its components off the palette");

  TMenuModelItem* help = bar.Add("HelpMenu", "&Help");
  help->Add(
      "HelpAboutItem", "&About...",
      [this](TMenuModelItem&) {
        if (FUi) FUi->ShowAbout("Lumo Workbench\nDesigns forms with the components of the loaded packages.");
      },
      "Shows the workbench's version");
}

void TWorkbench::Save() {
  if (FSurface->FileName().empty()) return SaveAs();
  FSurface->SaveToFile(FSurface->FileName());
}

void TWorkbench::SaveAs() {
  String suggested = FSurface->FileName().empty() ? FSurface->Form()->Name() + ".form" : FSurface->FileName();
  if (auto path = FUi ? FUi->ChooseFormToSave(suggested) : std::nullopt) FSurface->SaveToFile(*path);
}

std::vector<String> TWorkbench::LoadStartup(const std::vector<String>& packages,
                                            const std::vector<String>& experts) {
  std::vector<String> failures;
  auto attempt = [&](const std::function<void()>& load) {
    try {
      load();
    } catch (const std::exception& e) {
      failures.push_back(e.what());
      if (FUi) FUi->ShowError(e.what());
    }
  };
  auto loadPackage = [&](const String& path) {
    // The same package named in the settings and on the command line loads once.
    for (const TLoadedPackage& p : FHost.Packages())
      if (p.Path == path) return;
    FHost.LoadPackage(path);
  };
  for (const String& path : FSettings.Packages)
    attempt([&] { loadPackage(path); });
  for (const String& path : packages)
    attempt([&] { loadPackage(path); });
  auto loadExpert = [&](const String& path) {
    FServicesGiven = true;
    FHost.LoadExpert(path, FServices);
  };
  for (const String& path : FSettings.Experts)
    attempt([&] { loadExpert(path); });
  for (const String& path : experts)
    attempt([&] { loadExpert(path); });
  failures.insert(failures.end(), FUnshownErrors.begin(), FUnshownErrors.end());
  FUnshownErrors.clear();
  return failures;
}

void TWorkbench::InstallPackage(const String& path) {
  FHost.LoadPackage(path);
  if (std::find(FSettings.Packages.begin(), FSettings.Packages.end(), path) == FSettings.Packages.end()) {
    FSettings.Packages.push_back(path);
    SaveSettings();
  }
}

void TWorkbench::RemovePackage(HMODULE module) {
  String path;
  for (const TLoadedPackage& p : FHost.Packages())
    if (p.Module == module) path = p.Path;
  FInspector.SetComponent(nullptr, nullptr);
  FSurface->RemoveComponentsOf(module);
  InspectSelection();
  FImages.clear();
  FHost.UnloadPackage(module);
  if (std::erase(FSettings.Packages, path)) SaveSettings();
}

void TWorkbench::SaveSettings() {
  if (!FSettingsPath.empty()) FSettings.Save(FSettingsPath);
}

const TBitmap* TWorkbench::PaletteImageOf(const TMetaClass& cls) {
  auto it = FImages.find(&cls);
  if (it != FImages.end()) return it->second.get();
  TPaletteItem item{{}, &cls, nullptr};
  for (const TPaletteItem& i : PaletteItems())
    if (i.Class == &cls) item = i;
  return (FImages[&cls] = PaletteImage(item)).get();
}

String TWorkbench::ProjectManagerText() const {
  String text = "Packages:\n";
  for (const TLoadedPackage& p : FHost.Packages())
    text += "  " + p.Description + " (" + p.Path + ")\n";
  if (FHost.Packages().empty()) text += "  (none)\n";
  text += "Experts:\n";
  for (const TLoadedExpert& e : FHost.Experts())
    text += "  " + e.Path + "\n";
  if (FHost.Experts().empty()) text += "  (none)\n";
  return text;
}

void TWorkbench::InspectSelection() {
  const auto& selection = FSurface->Selection();
  FInspector.SetComponent(selection.size() == 1 ? selection.front() : nullptr, FSurface->Form());
}
