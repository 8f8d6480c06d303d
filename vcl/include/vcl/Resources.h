// Modules and their resources. A module is a program or a shared library; its resources (bitmaps,
// texts, version and package information) live in its file's "vcl_resources" section, so any tool can
// read them from the file (`objcopy --dump-section vcl_resources=out.bin FILE`) and the program finds
// them in memory by module, type and name.
//
// The section holds one table, little-endian:
//   "VCLRES1\0", uint32 count, then `count` entries of six uint32 (type, language, name offset,
//   name length, data offset, data size; offsets from the start of the table), then names and data.
// Names are upper-case text; a numbered resource is named "#1".
#pragma once

#include <vcl/Export.h>

#include <vcl/SysUtils.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

VCL_INTERFACE_BEGIN

// A module: the address its program or library is loaded at, or a resource library opened as data.
using HMODULE = const void*;
using HINSTANCE = HMODULE;
class TBitmap;

constexpr int RT_BITMAP = 2;
constexpr int RT_RCDATA = 10;
constexpr int RT_VERSION = 16;
constexpr int LANG_NEUTRAL = 0;
constexpr int LANG_ENGLISH_US = 1033;

VCL_DECLARE_EXCEPTION(EResourceError, Exception)

struct TResource {
  int Type = 0;
  String Name;
  int Language = LANG_NEUTRAL;
  std::string_view Data; // valid while the module stays loaded
};

// Reads a resource table; raises EResourceError naming `where` when the table is damaged.
std::vector<TResource> ParseResourceTable(std::string_view table, const String& where);

// The module holding `address` (a function or object of it); nullptr when none does.
HMODULE FindHInstance(const void* address);

// A module record, kept by the module itself for as long as it is loaded (see RegisterModule).
struct TLibModule {
  HINSTANCE Instance = nullptr;    // the module
  HINSTANCE ResInstance = nullptr; // where its resources are looked up: itself or its resource library
  std::string_view Resources;      // its own resource table
};

// The run time's list of modules. A library registers itself when loaded and unregisters when
// unloaded; unregistering also drops every class the module put on the palette or in the class registry.
void RegisterModule(TLibModule* module);
void UnregisterModule(TLibModule* module);
// The module that resources of `instance` come from: its resource library when one is loaded, else
// itself (also for a module that never registered).
HINSTANCE FindResourceHInstance(HINSTANCE instance);

// A resource library for the user's language, beside `libraryPath`: the path with "." and the
// language's three-letter code appended ("libLumoVol1.so.1.DEU" for German in Germany), else with its
// two-letter code ("libLumoVol1.so.1.DE"). The language comes from LC_ALL, LC_MESSAGES or LANG, the
// first that is set. The library is opened as data, never run. nullptr when there is none.
HMODULE LoadResourceModule(const String& libraryPath);
// The suffixes LoadResourceModule tries for a locale name such as "de_DE.UTF-8", in order.
std::vector<String> ResourceModuleSuffixes(std::string_view locale);

// Opens any file with a resource section as data; raises EResourceError naming the file when it
// cannot be read or has no resources. FreeLibrary closes it.
HMODULE LoadLibraryAsDatafile(const String& path);
void FreeLibrary(HMODULE module);

// Finds a resource of `module` by type and name (case-insensitive). With a language, an entry of that
// language is preferred, then a neutral one, then any. nullptr when there is none.
const TResource* FindResource(HMODULE module, std::string_view name, int type,
                              std::optional<int> language = std::nullopt);
// Every resource of `module`, in table order (empty for an unknown module).
std::vector<TResource> EnumResources(HMODULE module);
// A bitmap resource (RT_BITMAP) of `module` as a TBitmap; nullptr when there is none. Raises
// EResourceError when the resource is no bitmap that can be read.
std::unique_ptr<TBitmap> LoadBitmap(HMODULE module, std::string_view name);

VCL_INTERFACE_END
