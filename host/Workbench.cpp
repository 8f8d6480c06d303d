/*
 * Ties the design surface, the object inspector, the main menu, the package host and the recovery
 * copies together behind the menu commands. The constructor wires the surface's selection and
 * history events to the inspector and to UpdateCommands, builds the menu, and only then creates
 * the services that experts receive. Menu commands run through Run, which turns a std::exception
 * into an error shown by the UI. Errors raised before a UI exists are queued in FUnshownErrors and
 * returned by LoadStartup. Package installs and removals change the settings file by rereading it
 * and applying only that change.
 */
#include "Workbench.h"

#include <ctime>

namespace {

// Services an expert was given stay as long as the process: the expert may keep them for as long as
// it is loaded, and experts are never unloaded.
std::vector<TInterfaceRef<TWorkbenchServices>>& RetiredServices() {
  // A function-local static, so the kept references outlive every workbench and are not released
  // before the process ends.
  static std::vector<TInterfaceRef<TWorkbenchServices>> retired;
  return retired;
}

// A menu item that runs a command of one kind (an alignment, a sizing).
template <class K> struct TKindItem {
  const char* Name;
  const char* Caption;
  K Kind;
};

// Gives "the new form Form1" for a form without a file, otherwise "the form main.form", the file
// name without its folder.
String FormDescription(const TDesignSurface& surface) {
  return surface.FileName().empty() ? "the new form " + surface.Form()->Name()
                                    : "the form " + ExtractFileName(surface.FileName());
}

} // namespace

TWorkbench::TWorkbench(String settingsPath, bool projectManager)
    : FSettingsPath(std::move(settingsPath)), FSurface(std::make_unique<TDesignSurface>()) {
  // Settings are read before the grid size is applied, since the grid comes from them; a failed
  // read leaves the defaults.
  LoadSettings();
  FSurface->SetGridSize(FSettings.GridSize);
  FSurface->ImageFor = [this](const TMetaClass& cls) { return PaletteImageOf(cls); };
  FSurface->OnSelectionChange = [this] {
    // The inspector follows the selection first, then the menu's enabled states catch up.
    InspectSelection();
    UpdateCommands();
  };
  FSurface->OnHistoryChange = [this] { HistoryMoved(); };
  FInspector.OnChange = [this] { FSurface->PropertyChanged(); };
  FHost.OnChange = [this] {
    // A loaded or unloaded package drops every cached palette image before the UI is told to
    // refill.
    FImages.clear();
    if (OnPackagesChanged) OnPackagesChanged();
  };
  InspectSelection();
  // BuildMenu must come before UpdateCommands, which finds items by name and skips any not yet
  // created.
  BuildMenu(projectManager);
  UpdateCommands();
  // Created last, with the menu plus callbacks for the window handle and error reporting;
  // LoadStartup hands this object to each expert.
  FServices = new TWorkbenchServices({&FMenu, [this] { return FMainWindowHandle; },
                                      [this](const String& message) { ReportError(message); }});
}

TWorkbench::~TWorkbench() {
  // The services are detached before anything else is torn down. Once handed to an expert, they
  // are parked in RetiredServices rather than released.
  FServices->Detach();
  if (FServicesGiven)
    RetiredServices().emplace_back(FServices);
  else
    FServices->Release();
  // The design form's components may be of the packages' classes: they go before the packages do.
  FPreviewOwner.reset();
  // The inspector drops its component pointers before the surface frees the components.
  FInspector.SetComponent(nullptr, nullptr);
  FSurface.reset();
  FImages.clear();
}

void TWorkbench::LoadSettings() {
  if (FSettingsPath.empty()) return;
  try {
    FSettings = TWorkbenchSettings::Load(FSettingsPath);
    FUnshownErrors.insert(FUnshownErrors.end(), FSettings.Warnings.begin(), FSettings.Warnings.end());
  } catch (const std::exception& e) {
    // Reported once the UI is there; the workbench starts without the file's packages and experts.
    FSettingsUnreadable = true;
    // FSettingsUnreadable later stops UpdateSettings from writing over the file it could not read.
    FUnshownErrors.push_back(String(e.what()) +
                             " (the workbench started without its packages and experts and leaves the file "
                             "as it is)");
  }
}

void TWorkbench::Run(const std::function<void()>& command) {
  try {
    // Only std::exception is caught; without a UI the message is dropped.
    command();
  } catch (const std::exception& e) {
    if (FUi) FUi->ShowError(e.what());
  }
}

void TWorkbench::ReportError(const String& message) {
  // Before a UI exists, messages are kept for LoadStartup to return.
  if (FUi)
    FUi->ShowError(message);
  else
    FUnshownErrors.push_back(message);
}

void TWorkbench::BuildMenu(bool projectManager) {
  TMenuModelItem& bar = FMenu.Items();
  TMenuModelItem* file = bar.Add("FileMenu", "&File");
  file->Add(
      "FileNewFormItem", "&New form",
      [this](TMenuModelItem&) {
        Run([this] {
          if (CloseQuery()) FSurface->NewForm();
        });
      },
      "Starts a new, empty form");
  file->Add(
      "FileOpenItem", "&Open form...",
      [this](TMenuModelItem&) {
        Run([this] {
          if (!CloseQuery()) return;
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
  // The shortcuts go by position: items 0, 1 and 2 are New, Open and Save, so inserting an item
  // before them shifts these keys.
  file->Items(0)->SetShortCut("Ctrl+N");
  file->Items(1)->SetShortCut("Ctrl+O");
  file->Items(2)->SetShortCut("Ctrl+S");

  TMenuModelItem* edit = bar.Add("EditMenu", "&Edit");
  // Adds an item that runs `run` through Run. An empty shortcut string leaves the item without
  // one, and the new item is the last child, hence Count() - 1.
  auto command = [this](TMenuModelItem* menu, const char* name, const char* caption, const char* shortCut,
                        std::function<void()> run, const char* hint) {
    menu->Add(
        name, caption, [this, run](TMenuModelItem&) { Run(run); }, hint);
    if (*shortCut) menu->Items(menu->Count() - 1)->SetShortCut(shortCut);
  };
  command(
      edit, "EditUndoItem", "&Undo", "Ctrl+Z", [this] { FSurface->Undo(); }, "Takes the last change back");
  // Two keys for redo, as editors differ: the menu shows the first.
  command(
      edit, "EditRedoItem", "&Redo", "Ctrl+Shift+Z;Ctrl+Y", [this] { FSurface->Redo(); },
      "Makes the change taken back again");
  edit->Add("EditSep1", "-");
  command(
      edit, "EditCutItem", "Cu&t", "Ctrl+X", [this] { Copy(true); },
      "Moves the selected components to the clipboard");
  command(
      edit, "EditCopyItem", "&Copy", "Ctrl+C", [this] { Copy(false); },
      "Copies the selected components to the clipboard as form text");
  command(
      edit, "EditPasteItem", "&Paste", "Ctrl+V",
      [this] {
        if (FUi) FSurface->PasteText(FUi->ClipboardText());
      },
      "Places the components on the clipboard on the form");
  command(
      edit, "EditDuplicateItem", "Dup&licate", "Ctrl+D",
      [this] {
        if (String text = FSurface->CopySelection(); !text.empty()) FSurface->PasteText(text);
      },
      "Places a copy of the selected components beside them");
  command(
      edit, "EditDeleteItem", "&Delete", "Del", [this] { FSurface->DeleteSelection(); },
      "Deletes the selected components");
  command(
      edit, "EditSelectAllItem", "Select &all", "Ctrl+A", [this] { FSurface->SelectAll(); },
      "Selects every component of the form");
  edit->Add("EditSep2", "-");
  command(
      edit, "EditBringToFrontItem", "Bring to &front", "Ctrl+Shift+F",
      [this] { FSurface->BringSelectionToFront(); }, "Puts the selected controls in front of the others");
  command(
      edit, "EditSendToBackItem", "Send to bac&k", "Ctrl+Shift+B",
      [this] { FSurface->SendSelectionToBack(); }, "Puts the selected controls behind the others");
  // Align and Size: an item for each kind, doing the surface's command with it.
  auto kinds = [&command](TMenuModelItem* menu, const auto& items, const char* hint, auto act) {
    for (const auto& [name, caption, kind] : items)
      command(
          menu, name, caption, "", [act, kind] { act(kind); }, hint);
  };
  static constexpr TKindItem<TAlignKind> AlignItems[] = {
      {"EditAlignLeftsItem", "&Left edges", TAlignKind::Lefts},
      {"EditAlignRightsItem", "&Right edges", TAlignKind::Rights},
      {"EditAlignTopsItem", "&Top edges", TAlignKind::Tops},
      {"EditAlignBottomsItem", "&Bottom edges", TAlignKind::Bottoms},
      {"EditAlignHorzCentresItem", "&Horizontal centres", TAlignKind::HorzCentres},
      {"EditAlignVertCentresItem", "&Vertical centres", TAlignKind::VertCentres},
      {"EditSpaceAcrossItem", "Space evenly &across", TAlignKind::SpaceAcross},
      {"EditSpaceDownItem", "Space evenly &down", TAlignKind::SpaceDown},
  };
  // edit->Add returns the new submenu item, so the kind items land one level below Edit.
  kinds(edit->Add("EditAlignMenu", "A&lign"), AlignItems,
        "Lines the selected controls up with the first selected",
        [this](TAlignKind kind) { FSurface->AlignSelection(kind); });
  static constexpr TKindItem<TSizeKind> SizeItems[] = {
      {"EditSameWidthItem", "Same &width", TSizeKind::SameWidth},
      {"EditSameHeightItem", "Same &height", TSizeKind::SameHeight},
      {"EditGrowItem", "&Grow to the largest", TSizeKind::GrowToLargest},
      {"EditShrinkItem", "&Shrink to the smallest", TSizeKind::ShrinkToSmallest},
  };
  kinds(edit->Add("EditSizeMenu", "&Size"), SizeItems, "Sizes the selected controls after the first selected",
        [this](TSizeKind kind) { FSurface->SizeSelection(kind); });
  command(
      edit, "EditSnapToGridItem", "Snap to &grid", "",
      [this] {
        // UpdateCommands refreshes the check mark, and the first SetChecked makes the item
        // checkable.
        FSurface->SetSnapToGrid(!FSurface->SnapToGrid());
        UpdateCommands();
      },
      "Places, moves and resizes on the grid, or freely (Ctrl held while dragging does that for one drag)");

  TMenuModelItem* view = bar.Add("ViewMenu", "&View");
  if (projectManager)
    view->Add(
        "ViewPrjMgrItem", "&Project Manager",
        [this](TMenuModelItem&) {
          if (FUi) FUi->ShowProjectManager(ProjectManagerText());
        },
        "Shows the loaded packages and experts");
  command(
      view, "ViewPreviewItem", "P&review", "Ctrl+R", [this] { Preview(); },
      "Runs the form in a window of its own, as a program shows it (Escape closes it)");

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
          // The chosen index is checked against the list again, so a cancelled or out-of-range
          // choice does nothing.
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

void TWorkbench::Preview() {
  // Replacing the owner frees the previous preview and its components before the new one is read.
  FPreviewOwner = std::make_unique<TComponent>(nullptr);
  auto* form = dynamic_cast<TForm*>(ReadComponentFromText(
      FSurface->DesignText(), "the preview of " + FSurface->Form()->Name(), FPreviewOwner.get()));
  if (!form) return; // the design form is always a form
  form->OnKeyDown = [form](TObject*, int& key, TShiftState) {
    if (key == VK_ESCAPE) form->Close();
  };
  // caFree frees the form when it closes, and Escape closes it through OnKeyDown.
  form->OnClose = [](TObject*, TCloseAction& action) { action = caFree; };
  form->Show();
}

TForm* TWorkbench::PreviewForm() const {
  // The preview form is the owner's first component, the one Preview read in.
  return FPreviewOwner && FPreviewOwner->ComponentCount() > 0
             ? dynamic_cast<TForm*>(FPreviewOwner->Components(0))
             : nullptr;
}

void TWorkbench::Copy(bool cut) {
  String text = FSurface->CopySelection();
  // With nothing selected or no UI, nothing reaches the clipboard and a cut deletes nothing.
  if (text.empty() || !FUi) return;
  FUi->SetClipboardText(text);
  if (cut) FSurface->DeleteSelection();
}

bool TWorkbench::Save() {
  // A form never saved has no file name, so Save becomes Save As.
  if (FSurface->FileName().empty()) return SaveAs();
  FSurface->SaveToFile(FSurface->FileName());
  return true;
}

bool TWorkbench::SaveAs() {
  // An unsaved form suggests its form name with ".form": Form1 gives "Form1.form".
  String suggested = FSurface->FileName().empty() ? FSurface->Form()->Name() + ".form" : FSurface->FileName();
  auto path = FUi ? FUi->ChooseFormToSave(suggested) : std::nullopt;
  if (!path) return false;
  // A new name without an extension is a form file all the same; an existing file chosen is that file.
  if (ExtractFileName(*path).find('.') == String::npos && !FileExists(*path)) *path += ".form";
  // FUi is non-null here, since path is only set through it.
  if (TDesignSurface::ReplacesFile(*path) &&
      !FUi->ConfirmReplace(ExtractFileName(*path) + " already exists. Replace it?"))
    return false;
  FSurface->SaveToFile(*path);
  return true;
}

bool TWorkbench::SaveFirstIfAsked(const String& question) {
  // Without a UI nobody can be asked, so the caller goes ahead without saving, and the recovery
  // copy stays.
  if (!FUi) return true;
  switch (FUi->AskToSaveChanges(question)) {
  case TSaveChoice::Discard:
    // Discarding also removes the recovery copy, so it is not offered at the next start.
    if (FRecovery) FRecovery->Remove();
    return true;
  case TSaveChoice::Cancel:
    return false;
  case TSaveChoice::Save:
    break;
  }
  try {
    // Save may still go on to Save As and return false when the person cancels the file choice.
    return Save();
  } catch (const std::exception& e) {
    // The changes are still there, and the file as it was: nothing goes until a save succeeds.
    FUi->ShowError(e.what());
    return false;
  }
}

bool TWorkbench::CloseQuery() {
  // An unmodified form closes without a question.
  if (!FSurface->Modified()) return true;
  return SaveFirstIfAsked("Save the changes to " + FormDescription(*FSurface) + "?");
}

std::vector<String> TWorkbench::LoadStartup(const std::vector<String>& packages,
                                            const std::vector<String>& experts) {
  std::vector<String> failures;
  // Each load runs on its own: a failing package or expert is recorded and shown, and the rest
  // still load.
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
  // Packages load before experts, so an expert's entry point already finds every package's
  // classes; settings entries go before command-line ones.
  for (const String& path : FSettings.Packages)
    attempt([&] { loadPackage(LibraryFilePath(path, true)); });
  for (const String& path : packages)
    attempt([&] { loadPackage(LibraryFilePath(path, false)); });
  auto loadExpert = [&](const String& path) {
    // Set before the load, so the destructor keeps the services alive even when the expert's entry
    // point fails.
    FServicesGiven = true;
    FHost.LoadExpert(path, FServices);
  };
  for (const String& path : FSettings.Experts)
    attempt([&] { loadExpert(LibraryFilePath(path, true)); });
  for (const String& path : experts)
    attempt([&] { loadExpert(LibraryFilePath(path, false)); });
  // Settings warnings and errors queued before the UI existed follow the load failures, and the
  // queue is emptied.
  failures.insert(failures.end(), FUnshownErrors.begin(), FUnshownErrors.end());
  FUnshownErrors.clear();
  return failures;
}

void TWorkbench::KeepRecoveryCopies(const String& folder, TRecoveryCopies::TClock clock) {
  FRecovery = std::make_unique<TRecoveryCopies>(folder, std::move(clock));
}

void TWorkbench::HistoryMoved() {
  // Each undo, redo or edit refreshes the menu and tells the recovery copies whether the form is
  // modified; a non-negative delay until a copy is due goes to OnRecoveryDue.
  UpdateCommands();
  if (!FRecovery) return;
  try {
    FRecovery->Changed(FSurface->Modified());
  } catch (const std::exception& e) {
    ReportError(e.what());
  }
  if (int64_t due = FRecovery->MsUntilSettled(); due >= 0 && OnRecoveryDue) OnRecoveryDue(due);
}

void TWorkbench::UpdateCommands() {
  // Gives the description with a leading space, or nothing, so captions read "&Undo Move" or plain
  // "&Undo".
  auto name = [](const String& what) { return what.empty() ? String() : " " + what; };
  if (TMenuModelItem* undo = FMenu.FindItem("EditUndoItem")) {
    undo->SetEnabled(FSurface->CanUndo());
    undo->SetCaption("&Undo" + name(FSurface->UndoWhat()));
  }
  if (TMenuModelItem* redo = FMenu.FindItem("EditRedoItem")) {
    redo->SetEnabled(FSurface->CanRedo());
    redo->SetCaption("&Redo" + name(FSurface->RedoWhat()));
  }
  // Both submenus are enabled or disabled as a whole.
  for (const char* arrange : {"EditAlignMenu", "EditSizeMenu"})
    if (TMenuModelItem* item = FMenu.FindItem(arrange)) item->SetEnabled(FSurface->CanArrangeSelection());
  if (TMenuModelItem* grid = FMenu.FindItem("EditSnapToGridItem")) grid->SetChecked(FSurface->SnapToGrid());
}

void TWorkbench::WriteRecoveryIfSettled() {
  if (!FRecovery) return;
  try {
    // When the copy is not written yet, the window is asked to try again after the remaining
    // delay; a delay of 0 or less is not rescheduled.
    if (!FRecovery->WriteIfSettled(FSurface->SaveToText(), FSurface->FileName()))
      if (int64_t due = FRecovery->MsUntilSettled(); due > 0 && OnRecoveryDue) OnRecoveryDue(due);
  } catch (const std::exception& e) {
    ReportError(e.what());
  }
}

void TWorkbench::WriteRecoveryNow() {
  // An unmodified form writes nothing.
  if (FRecovery && FSurface->Modified()) FRecovery->WriteNow(FSurface->SaveToText(), FSurface->FileName());
}

bool TWorkbench::OfferRecovery() {
  // Offered only with a UI and an unmodified form, so a restore never replaces changes in
  // progress.
  if (!FRecovery || !FUi || FSurface->Modified()) return false;
  for (const TRecoveredForm& copy : FRecovery->Leftovers([this](const String& m) { ReportError(m); })) {
    String form = copy.FileName.empty() ? String("a new form") : "the form " + copy.FileName;
    char when[32] = "";
    time_t t = static_cast<time_t>(copy.Time);
    // When the local time cannot be found, the time text stays empty.
    if (tm local; localtime_r(&t, &local)) strftime(when, sizeof when, "%Y-%m-%d %H:%M", &local);
    String untouched = copy.FileName.empty()
                           ? String()
                           : "\n(Only Save writes them to " + ExtractFileName(copy.FileName) +
                                 "; until then the file stays as it is.)";
    switch (FUi->AskToRestore("A workbench ended without saving its changes to " + form + " (copied " + when +
                              "). Restore them?" + untouched)) {
    // Later keeps the copy for the next start and Discard deletes it; both go on to the next copy.
    case TRestoreChoice::Later:
      continue;
    case TRestoreChoice::Discard:
      TRecoveryCopies::Forget(copy);
      continue;
    case TRestoreChoice::Restore:
      break;
    }
    try {
      FSurface->LoadRecovered(copy.Text, copy.FileName);
    } catch (const std::exception& e) {
      // A copy that fails to load is kept, and the next one is offered.
      ReportError(String(e.what()) + " (the recovery copy " + copy.Path + " stays)");
      continue;
    }
    // This workbench's own copy takes its place.
    WriteRecoveryNow();
    // The old copy is forgotten only after this workbench's own copy is written, so the changes
    // stay on disk throughout. At most one copy is restored per call.
    TRecoveryCopies::Forget(copy);
    return true;
  }
  return false;
}

void TWorkbench::InstallPackage(const String& path) {
  // Loaded first, so a package that fails to load never reaches the settings.
  FHost.LoadPackage(path);
  UpdateSettings([&path](std::vector<String>& packages) {
    // Already listed gives false, so the file is not rewritten.
    if (std::find(packages.begin(), packages.end(), path) != packages.end()) return false;
    packages.push_back(path);
    return true;
  });
}

bool TWorkbench::RemovePackage(HMODULE module) {
  String path;
  for (const TLoadedPackage& p : FHost.Packages())
    if (p.Module == module) path = p.Path;
  // Asks to save only when the form holds components of this package; a cancelled question leaves
  // everything loaded.
  if (size_t count = FSurface->ComponentsOf(module).size()) {
    String components = count == 1 ? "1 component" : std::to_string(count) + " components";
    if (!SaveFirstIfAsked("Removing the package " + ExtractFileName(path) + " frees " + components + " of " +
                          FormDescription(*FSurface) + ". Save the form first?"))
      return false;
  }
  FPreviewOwner.reset(); // it may show components of the package
  // The inspector lets go before the components are freed, then shows whatever remains selected.
  FInspector.SetComponent(nullptr, nullptr);
  FSurface->RemoveComponentsOf(module);
  InspectSelection();
  // Cached images are dropped before the module whose classes they show goes.
  FImages.clear();
  FHost.UnloadPackage(module);
  // The settings entry goes only after the unload returned; the lambda reports whether anything
  // was erased.
  UpdateSettings([&path](std::vector<String>& packages) { return std::erase(packages, path) > 0; });
  return true;
}

void TWorkbench::UpdateSettings(const std::function<bool(std::vector<String>&)>& change) {
  // The in-memory settings change first, so the change holds for this session even when the file
  // is not written.
  change(FSettings.Packages);
  if (FSettingsPath.empty()) return;
  if (FSettingsUnreadable)
    throw ESettingsError("The change holds for this session only: the settings file \"" + FSettingsPath +
                         "\" could not be read at start, so the workbench does not write it");
  // The file as it is now, not as it was at start: what another program or a second workbench wrote
  // meanwhile stays, and only this change is made to it.
  TWorkbenchSettings current;
  try {
    current = TWorkbenchSettings::Load(FSettingsPath);
  } catch (const std::exception& e) {
    throw ESettingsError(String(e.what()) + " (the change holds for this session only; the workbench does "
                                            "not write the file)");
  }
  // Written only when the change altered the file's list, so installing a package the file already
  // names writes nothing.
  if (change(current.Packages)) current.Save(FSettingsPath);
}

const TBitmap* TWorkbench::PaletteImageOf(const TMetaClass& cls) {
  auto it = FImages.find(&cls);
  if (it != FImages.end()) return it->second.get();
  // A class not on the palette gets an item without a module, which yields the default image. When
  // there are several matches the last one wins, and defaults are cached too.
  TPaletteItem item{{}, &cls, nullptr};
  for (const TPaletteItem& i : PaletteItems())
    if (i.Class == &cls) item = i;
  return (FImages[&cls] = PaletteImage(item)).get();
}

String TWorkbench::ProjectManagerText() const {
  String text = "Packages:\n";
  // A library found on the loader's path says which file that was.
  auto file = [](const String& given, const String& loaded) {
    // "a.so" loaded as "/opt/a.so" shows "a.so: /opt/a.so"; an unknown or identical file shows
    // only the given path.
    return loaded.empty() || loaded == given ? given : given + ": " + loaded;
  };
  for (const TLoadedPackage& p : FHost.Packages())
    text += "  " + p.Description + " (" + file(p.Path, GetModuleFileName(p.Module)) + ")\n";
  if (FHost.Packages().empty()) text += "  (none)\n";
  text += "Experts:\n";
  for (const TLoadedExpert& e : FHost.Experts())
    text += "  " + file(e.Path, e.File) + "\n";
  if (FHost.Experts().empty()) text += "  (none)\n";
  return text;
}

void TWorkbench::InspectSelection() {
  const auto& selection = FSurface->Selection();
  // The form is the root against which the inspector's component references are named.
  FInspector.SetComponents(selection, FSurface->Form());
}
