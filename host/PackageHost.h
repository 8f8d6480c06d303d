// What the workbench has loaded: packages (their classes on the palette) and experts, with the
// description of a package that `--list` prints and the palette images the palette shows.
#pragma once

#include <vcl/Graphics.h>
#include <vcl/Packages.h>
#include <vcl/ToolsAPI.h>

#include <functional>
#include <memory>
#include <vector>

struct TLoadedPackage {
  String Path;
  HMODULE Module = nullptr;
  String Description;
};

struct TLoadedExpert {
  String Path;
  String File;             // the file the loader loaded for Path
  void* Library = nullptr; // the loaded library, never unloaded: menus may still call into it
  TExpertTerminateProc Terminate = nullptr; // set by the expert's entry point, called as the host goes
};

VCL_DECLARE_EXCEPTION(EExpertError, Exception)

class TPackageHost {
public:
  TPackageHost() = default;
  TPackageHost(const TPackageHost&) = delete;
  TPackageHost& operator=(const TPackageHost&) = delete;
  // Calls the experts' terminate procedures, then unloads every package, last loaded first.
  ~TPackageHost();

  // Loads a package, runs its Initialize and every unit's Register. Raises EPackageError naming the
  // file and what is wrong; nothing of it stays loaded then.
  const TLoadedPackage& LoadPackage(const String& path);
  // Runs the package's Finalize and takes its classes off the palette; raises EPackageError for a
  // module this host did not load.
  void UnloadPackage(HMODULE module);
  const std::vector<TLoadedPackage>& Packages() const { return FPackages; }

  // Loads an expert library, checks that it exports the expert entry point and calls it once with
  // `services` (when given). Raises EExpertError naming the file and what is missing or went wrong: a
  // library that LibraryLoadFailure refuses, an entry point that raises or returns false. A library whose
  // entry point ran stays loaded.
  const TLoadedExpert& LoadExpert(const String& path, THostServices* services = nullptr);
  const std::vector<TLoadedExpert>& Experts() const { return FExperts; }

  // Called after a package was loaded or unloaded, for the palette to refill.
  std::function<void()> OnChange;

private:
  void Changed();
  std::vector<TLoadedPackage> FPackages;
  std::vector<TLoadedExpert> FExperts;
};

// The name every expert library exports its entry point under.
inline constexpr const char* ExpertEntryPoint = ExpertEntryPointName;

// The file to load for a library named on the command line (a file, made absolute against the current
// folder) or in the settings (`searchable`: a bare library name stays, for the loader to search its
// path for; anything with a folder is a file).
String LibraryFilePath(const String& name, bool searchable);

// A loaded package's description, version, units and each page with its classes, one item a line.
String DescribePackage(HMODULE module);

// Palette images are 24 x 24.
inline constexpr int PaletteImageSize = 24;
// The palette image of a class: the bitmap resource of its module named after the class in capitals,
// or the default image when there is none.
std::unique_ptr<TBitmap> PaletteImage(const TPaletteItem& item);
std::unique_ptr<TBitmap> DefaultPaletteImage();
// The classes of one module on the palette, in registration order.
std::vector<TPaletteItem> ModulePaletteItems(HMODULE module);
// The palette row of a module: its images side by side, in registration order.
std::unique_ptr<TBitmap> PaletteRow(HMODULE module);
