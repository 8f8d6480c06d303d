/*
 * Keeps the packages and experts the workbench has loaded and derives text and images from the
 * palette registrations of a package's module. Packages come in through LoadPackage and leave
 * through UnloadPackage or the destructor, and each change is reported through OnChange. Experts
 * are opened with dlopen and their entry point is called with the host services; once recorded,
 * they are never closed. The palette helpers filter the global palette list by module, so they see
 * a package's classes only while it is registered.
 */
#include "PackageHost.h"

#include <vcl/Classes.h>

#include <algorithm>
#include <filesystem>
#include <dlfcn.h>

// Terminate procedures run while every package is still loaded. Packages are then unloaded newest
// first, each entry leaving the list before its module goes.
TPackageHost::~TPackageHost() {
  for (const TLoadedExpert& expert : FExperts)
    if (expert.Terminate) expert.Terminate();
  while (!FPackages.empty()) {
    HMODULE module = FPackages.back().Module;
    FPackages.pop_back();
    ::UnloadPackage(module);
  }
  // Experts stay mapped: their code may be referenced by handlers until the process ends.
}

const TLoadedPackage& TPackageHost::LoadPackage(const String& path) {
  HMODULE module = ::LoadPackage(path);
  // Any failure during registration or while reading the description unloads the module again, so
  // a half-registered package never stays in the process or in FPackages.
  try {
    RegisterPackage(module);
    FPackages.push_back({path, module, GetPackageDescription(module)});
  } catch (...) {
    ::UnloadPackage(module);
    throw;
  }
  // The returned reference is the vector's last element and stays valid only until the next
  // package is added or removed.
  Changed();
  return FPackages.back();
}

void TPackageHost::UnloadPackage(HMODULE module) {
  auto it =
      std::find_if(FPackages.begin(), FPackages.end(), [&](const auto& p) { return p.Module == module; });
  // Checked first, so a module this host did not load is never passed to the unloader.
  if (it == FPackages.end()) throw EPackageError("The workbench did not load that package");
  // Removed from the list before unloading, so FPackages never names an unloaded module.
  FPackages.erase(it);
  ::UnloadPackage(module);
  Changed();
}

const TLoadedExpert& TPackageHost::LoadExpert(const String& path, THostServices* services) {
  // A bare library name is the loader's to find on its path; anything else is a file.
  if (path.find(PathDelim) != String::npos && !FileExists(path) && !DirectoryExists(path))
    throw EExpertError(path + ": no such file");
  // An expert's constructors run in the workbench's process: tried in a child first, as a package's.
  if (String failure = LibraryLoadFailure(path); !failure.empty()) throw EExpertError(path + ": " + failure);
  // RTLD_NOW resolves every symbol at open time, so a library with an unresolved symbol fails here
  // rather than later in a handler. RTLD_LOCAL keeps its symbols from resolving other libraries'
  // references.
  void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!library) throw EExpertError(path + ": not a loadable library (" + String(dlerror()) + ")");
  auto entry = reinterpret_cast<TExpertInitProc>(dlsym(library, ExpertEntryPoint));
  // A library without the entry point is closed again, since no handler of it can exist yet.
  if (!entry) {
    dlclose(library);
    throw EExpertError(path + ": not an expert, the entry point " + ExpertEntryPoint + " is missing");
  }
  // Recorded before the entry point runs, so an expert whose entry point throws or declines still
  // stays in FExperts and is listed. File is the loader's actual file, found through the entry
  // point's address.
  FExperts.push_back(
      {path, GetModuleFileName(FindHInstance(reinterpret_cast<const void*>(entry))), library, nullptr});
  Changed();
  // Without services the entry point is not called: the library is only loaded and listed.
  if (!services) return FExperts.back();
  // From here on the expert may have put handlers into the menu: it stays loaded whatever happens.
  TExpertTerminateProc terminate = nullptr;
  bool stays = false;
  try {
    stays = entry(services, nullptr, &terminate);
  } catch (const std::exception& e) {
    throw EExpertError(path + ": the entry point failed: " + e.what());
  } catch (...) {
    throw EExpertError(path + ": the entry point failed");
  }
  // Saved even when the expert declines, so the destructor still calls its terminate procedure;
  // when the entry point throws, Terminate stays null.
  FExperts.back().Terminate = terminate;
  if (!stays) throw EExpertError(path + ": the expert declined to load (its entry point returned false)");
  return FExperts.back();
}

void TPackageHost::Changed() {
  if (OnChange) OnChange();
}

// Example: a searchable "libx.so" stays "libx.so", while "pkgs/../libx.so" becomes the current
// folder joined with "libx.so".
String LibraryFilePath(const String& name, bool searchable) {
  if (searchable && name.find(PathDelim) == String::npos) return name;
  return std::filesystem::absolute(std::filesystem::path(name)).lexically_normal().string();
}

namespace {

String VersionText(const std::array<uint16_t, 4>& v) {
  return std::to_string(v[0]) + "." + std::to_string(v[1]) + "." + std::to_string(v[2]) + "." +
         std::to_string(v[3]);
}

} // namespace

String DescribePackage(HMODULE module) {
  String out = "Description: " + GetPackageDescription(module) + "\n";
  TVersionInfo version = GetVersionInfo(module);
  out += "Version: " + VersionText(version.FileVersion) + "\n";
  out += "Units:\n";
  for (const TPackageUnit& unit : GetPackageInfo(module).Contains)
    out += "  " + unit.Name + "\n";
  std::vector<TPaletteItem> items = ModulePaletteItems(module);
  // Pages follow PalettePages order, and a page with none of this module's classes is left out.
  for (const String& page : PalettePages()) {
    String classes;
    for (const TPaletteItem& item : items)
      if (item.Page == page) classes += "  " + item.Class->ClassName() + "\n";
    if (!classes.empty()) out += "Page: " + page + "\n" + classes;
  }
  return out;
}

std::vector<TPaletteItem> ModulePaletteItems(HMODULE module) {
  std::vector<TPaletteItem> items;
  // Filters the global palette list by module and keeps its order.
  for (const TPaletteItem& item : PaletteItems())
    if (item.Module == module) items.push_back(item);
  return items;
}

std::unique_ptr<TBitmap> DefaultPaletteImage() {
  // A plain raised tile with a dot: any component, no picture of its own.
  auto bitmap = std::make_unique<TBitmap>(PaletteImageSize, PaletteImageSize);
  TCanvas* canvas = bitmap->Canvas();
  canvas->Brush()->SetColor(clBtnFace);
  canvas->FillRect(Rect(0, 0, PaletteImageSize, PaletteImageSize));
  canvas->Pen()->SetColor(clBtnShadow);
  canvas->Brush()->SetColor(clWhite);
  canvas->Rectangle(3, 3, PaletteImageSize - 3, PaletteImageSize - 3);
  canvas->Brush()->SetColor(clNavy);
  canvas->Pen()->SetColor(clNavy);
  canvas->Ellipse(9, 9, 15, 15);
  return bitmap;
}

std::unique_ptr<TBitmap> PaletteImage(const TPaletteItem& item) {
  std::unique_ptr<TBitmap> image;
  // An item without a module skips the resource lookup. The resource name is the class name
  // upper-cased, so TButton looks for TBUTTON.
  if (item.Module) image = LoadBitmap(FindResourceHInstance(item.Module), UpperCase(item.Class->ClassName()));
  // When no bitmap comes back, the default tile is used.
  return image ? std::move(image) : DefaultPaletteImage();
}

std::unique_ptr<TBitmap> PaletteRow(HMODULE module) {
  std::vector<TPaletteItem> items = ModulePaletteItems(module);
  // At least one tile wide, so a module with no classes still gets a plain 24 x 24 row. Three
  // classes give a 72 x 24 row with images at x = 0, 24 and 48.
  int count = std::max<int>(1, static_cast<int>(items.size()));
  auto row = std::make_unique<TBitmap>(count * PaletteImageSize, PaletteImageSize);
  row->Canvas()->Brush()->SetColor(clBtnFace);
  row->Canvas()->FillRect(Rect(0, 0, row->Width(), row->Height()));
  for (size_t i = 0; i < items.size(); ++i)
    row->Canvas()->Draw(static_cast<int>(i) * PaletteImageSize, 0, PaletteImage(items[i]).get());
  return row;
}
