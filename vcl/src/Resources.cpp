/*
 * Keeps a registry of modules keyed by handle, each with a parsed resource table. A table comes
 * from a registered module's bytes, or from the named ELF section of a file opened as data, whose
 * bytes the entry then owns. FindResource looks entries up by type, upper-case name and language.
 * LoadResourceModule picks a locale-specific companion file by suffix and opens it as data.
 * LoadBitmap rebuilds a full bitmap file from a resource before decoding it.
 */
#include <vcl/Graphics.h>
#include <vcl/Packages.h>
#include <vcl/Resources.h>

#include <dlfcn.h>
#include <elf.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>

namespace {

constexpr std::string_view TableMagic{"VCLRES1\0", 8};
constexpr char SectionName[] = "vcl_resources";

// Reads four bytes little-endian, so the bytes 01 00 00 00 give 1.
uint32_t ReadU32(std::string_view s, size_t at) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i)
    v = (v << 8) | static_cast<unsigned char>(s[at + i]);
  return v;
}

// A module the resource routines know: a registered library or program, or a file opened as data.
struct TModuleEntry {
  // Each TResource's Data views bytes owned elsewhere: by the TLibModule for registered modules,
  // or by Bytes for files opened as data.
  std::vector<TResource> Resources;
  TLibModule* Lib = nullptr;          // registered modules
  std::unique_ptr<std::string> Bytes; // files opened as data own their table
};

// The registry is a function-local static, so it is built on first use.
std::map<HMODULE, TModuleEntry>& Modules() {
  static std::map<HMODULE, TModuleEntry> modules;
  return modules;
}

String ReadWholeFile(const String& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw EResourceError(path + ": cannot open the file");
  std::stringstream buf;
  buf << in.rdbuf();
  return buf.str();
}

template <class T> T ReadStruct(std::string_view file, uint64_t at, const String& path) {
  // Compares by subtraction so that at plus sizeof(T) cannot overflow.
  if (at > file.size() || file.size() - at < sizeof(T))
    throw EResourceError(path + ": the file ends inside its ELF headers");
  T value;
  std::memcpy(&value, file.data() + at, sizeof(T));
  return value;
}

// The bytes of the resource section of an ELF file (64-bit, little-endian: the machines we run on).
std::string_view ResourceSection(std::string_view file, const String& path) {
  // Rejects anything but 64-bit little-endian ELF, and a section header size or name-table index
  // the code cannot use.
  auto header = ReadStruct<Elf64_Ehdr>(file, 0, path);
  if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != ELFCLASS64 ||
      header.e_ident[EI_DATA] != ELFDATA2LSB)
    throw EResourceError(path + ": not a 64-bit little-endian ELF file");
  if (header.e_shentsize != sizeof(Elf64_Shdr) || header.e_shstrndx >= header.e_shnum)
    throw EResourceError(path + ": the ELF section table is damaged");
  // Each section header is read through ReadStruct, so a header lying past the end of the file
  // throws rather than being read.
  auto section = [&](unsigned i) {
    return ReadStruct<Elf64_Shdr>(file, header.e_shoff + uint64_t{i} * sizeof(Elf64_Shdr), path);
  };
  auto names = section(header.e_shstrndx);
  for (unsigned i = 0; i < header.e_shnum; ++i) {
    auto s = section(i);
    uint64_t nameAt = names.sh_offset + s.sh_name;
    // A section whose name offset falls outside the file is skipped rather than treated as an
    // error.
    if (nameAt >= file.size() || names.sh_offset > file.size()) continue;
    std::string_view name(file.data() + nameAt, strnlen(file.data() + nameAt, file.size() - nameAt));
    if (name != SectionName) continue;
    // SHT_NOBITS sections occupy no file bytes, so one with this name cannot hold a table.
    if (s.sh_type == SHT_NOBITS || s.sh_offset > file.size() || file.size() - s.sh_offset < s.sh_size)
      throw EResourceError(path + ": the resource section lies outside the file");
    return file.substr(s.sh_offset, s.sh_size);
  }
  throw EResourceError(path + ": the file has no resources");
}

// Upper case for ASCII letters only: resource names are identifiers.
String UpperName(std::string_view s) {
  // Other bytes pass through unchanged, so names with non-ASCII letters are not case-folded.
  String r(s);
  for (char& c : r)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return r;
}

// Three-letter codes of the model's platform for the locales we know of; a language alone takes the
// code of its main country.
const std::map<String, String>& LanguageCodes() {
  static const std::map<String, String> codes{
      {"cs_CZ", "CSY"}, {"da_DK", "DAN"}, {"de", "DEU"},    {"de_AT", "DEA"}, {"de_CH", "DES"},
      {"de_DE", "DEU"}, {"en", "ENU"},    {"en_AU", "ENA"}, {"en_CA", "ENC"}, {"en_GB", "ENG"},
      {"en_US", "ENU"}, {"es", "ESP"},    {"es_ES", "ESP"}, {"es_MX", "ESM"}, {"fi_FI", "FIN"},
      {"fr", "FRA"},    {"fr_BE", "FRB"}, {"fr_CA", "FRC"}, {"fr_CH", "FRS"}, {"fr_FR", "FRA"},
      {"it", "ITA"},    {"it_IT", "ITA"}, {"ja_JP", "JPN"}, {"ko_KR", "KOR"}, {"nb_NO", "NOR"},
      {"nl", "NLD"},    {"nl_BE", "NLB"}, {"nl_NL", "NLD"}, {"pl_PL", "PLK"}, {"pt", "PTG"},
      {"pt_BR", "PTB"}, {"pt_PT", "PTG"}, {"ru_RU", "RUS"}, {"sv_SE", "SVE"}, {"zh_CN", "CHS"},
      {"zh_TW", "CHT"}};
  return codes;
}

String UserLocale() {
  // The first non-empty variable in this order wins. An empty result yields no suffixes.
  for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"})
    if (const char* v = std::getenv(var); v && *v) return v;
  return {};
}

} // namespace

std::vector<TResource> ParseResourceTable(std::string_view table, const String& where) {
  auto damaged = [&](const String& what) {
    return EResourceError(where + ": damaged resource table: " + what);
  };
  // The 12-byte header is the 8-byte magic plus a 4-byte entry count. Each entry that follows is
  // 24 bytes: two integers copied into the resource, then name offset and length, then data offset
  // and length, all relative to the table start.
  if (table.size() < 12 || table.substr(0, 8) != TableMagic) throw damaged("no table header");
  uint32_t count = ReadU32(table, 8);
  // This check bounds count before the reserve. A 60-byte table allows at most (60 − 12) / 24 = 2
  // entries.
  if (count > (table.size() - 12) / 24) throw damaged("more entries than the table holds");
  std::vector<TResource> list;
  list.reserve(count);
  for (uint32_t i = 0; i < count; ++i) {
    size_t at = 12 + size_t{i} * 24;
    uint32_t nameAt = ReadU32(table, at + 8), nameLen = ReadU32(table, at + 12);
    uint32_t dataAt = ReadU32(table, at + 16), dataLen = ReadU32(table, at + 20);
    // Checked by subtraction, so an offset plus a length cannot overflow.
    if (nameAt > table.size() || table.size() - nameAt < nameLen || dataAt > table.size() ||
        table.size() - dataAt < dataLen)
      throw damaged("entry " + IntToStr(static_cast<int>(i)) + " points outside the table");
    list.push_back({static_cast<int>(ReadU32(table, at)), String(table.substr(nameAt, nameLen)),
                    static_cast<int>(ReadU32(table, at + 4)), table.substr(dataAt, dataLen)});
  }
  return list;
}

void RegisterModule(TLibModule* module) {
  TModuleEntry entry;
  // A module with an empty table registers with no resources. ResInstance defaults to the module's
  // own instance.
  if (!module->Resources.empty()) entry.Resources = ParseResourceTable(module->Resources, "module");
  entry.Lib = module;
  if (!module->ResInstance) module->ResInstance = module->Instance;
  // Registering the same instance again replaces its entry.
  Modules()[module->Instance] = std::move(entry);
}

void UnregisterModule(TLibModule* module) {
  UnregisterModuleClasses(module->Instance);
  Modules().erase(module->Instance);
}

// Returns the resource instance of a registered module, and any other handle unchanged.
HINSTANCE FindResourceHInstance(HINSTANCE instance) {
  auto it = Modules().find(instance);
  if (it == Modules().end() || !it->second.Lib) return instance;
  return it->second.Lib->ResInstance;
}

std::vector<String> ResourceModuleSuffixes(std::string_view locale) {
  // "de_DE.UTF-8@euro": the language and country, without code set or modifier.
  locale = locale.substr(0, locale.find_first_of(".@"));
  if (locale.empty() || locale == "C" || locale == "POSIX") return {};
  String language(locale.substr(0, locale.find('_')));
  std::vector<String> suffixes;
  auto add = [&](const String& s) {
    if (!s.empty() && std::find(suffixes.begin(), suffixes.end(), s) == suffixes.end()) suffixes.push_back(s);
  };
  auto& codes = LanguageCodes();
  if (auto it = codes.find(String(locale)); it != codes.end()) add(it->second);
  if (auto it = codes.find(language); it != codes.end()) add(it->second);
  // Only two-letter languages also try their upper-cased code. Duplicates, such as de_DE and de
  // both giving DEU, are dropped by add.
  if (language.size() == 2) add(UpperName(language));
  return suffixes;
}

HMODULE LoadResourceModule(const String& libraryPath) {
  // Tries each suffix in order, so a library named libfoo.so looks for libfoo.so.DEU before
  // libfoo.so.DE. The first readable file that parses wins.
  for (const String& suffix : ResourceModuleSuffixes(UserLocale())) {
    String candidate = libraryPath + "." + suffix;
    if (access(candidate.c_str(), R_OK) != 0) continue;
    try {
      return LoadLibraryAsDatafile(candidate);
    } catch (const EResourceError&) {
      // A damaged resource library is as good as none: the library's own resources serve.
    }
  }
  return nullptr;
}

HMODULE LoadLibraryAsDatafile(const String& path) {
  auto bytes = std::make_unique<std::string>(ReadWholeFile(path));
  std::string_view table = ResourceSection(*bytes, path);
  TModuleEntry entry;
  entry.Resources = ParseResourceTable(table, path);
  // The address of the owned byte buffer serves as the handle. It is distinct for each loaded file
  // and stays valid until FreeLibrary erases the entry.
  HMODULE handle = bytes.get();
  entry.Bytes = std::move(bytes);
  Modules()[handle] = std::move(entry);
  return handle;
}

void FreeLibrary(HMODULE module) {
  auto it = Modules().find(module);
  // Only files opened as data are removed. Handles of registered modules and unknown handles are
  // left alone.
  if (it != Modules().end() && it->second.Bytes) Modules().erase(it);
}

const TResource* FindResource(HMODULE module, std::string_view name, int type, std::optional<int> language) {
  auto it = Modules().find(module);
  if (it == Modules().end()) return nullptr;
  // The wanted name is upper-cased, but stored names are compared as stored, so only upper-case
  // stored names can match.
  String wanted = UpperName(name);
  const TResource* neutral = nullptr;
  const TResource* any = nullptr;
  for (const TResource& r : it->second.Resources) {
    if (r.Type != type || r.Name != wanted) continue;
    // With no language given, the first entry of that type and name is returned. Otherwise an
    // exact language match wins, then the first LANG_NEUTRAL entry, then the first entry in any
    // language.
    if (!language || r.Language == *language) return &r;
    if (r.Language == LANG_NEUTRAL && !neutral) neutral = &r;
    if (!any) any = &r;
  }
  return neutral ? neutral : any;
}

std::vector<TResource> EnumResources(HMODULE module) {
  auto it = Modules().find(module);
  // Returns a copy of the list. An unknown handle gives an empty list.
  return it == Modules().end() ? std::vector<TResource>{} : it->second.Resources;
}

std::unique_ptr<TBitmap> LoadBitmap(HMODULE module, std::string_view name) {
  const TResource* r = FindResource(module, name, RT_BITMAP);
  if (!r) return nullptr;
  // A bitmap resource is a bitmap file without its 14-byte file header: the pixels start after the
  // 40-byte header and the palette (16 entries at 4 bits per pixel, 2 at 1, 256 at 8, none above).
  std::string_view dib = r->Data;
  if (dib.size() < 40) throw EResourceError("Bitmap resource " + r->Name + " is too short");
  // The bit count is read from bytes 14 and 15 of the info header, and the colour count from
  // offset 32. A count of 0 with 8 or fewer bits means the full palette.
  int bits = static_cast<unsigned char>(dib[14]) | static_cast<unsigned char>(dib[15]) << 8;
  uint32_t colours = ReadU32(dib, 32);
  if (colours == 0 && bits <= 8) colours = 1u << bits;
  // The pixel offset is the file header plus the info header's own size plus 4 bytes per palette
  // entry. A 4-bit bitmap with a 40-byte header gives 14 + 40 + 64 = 118.
  uint32_t pixelsAt = 14 + ReadU32(dib, 0) + 4 * colours;
  TBytes file{'B', 'M'};
  // Writes the file size, a zero reserved word and the pixel offset, each as four little-endian
  // bytes after "BM".
  for (uint32_t v : {static_cast<uint32_t>(14 + dib.size()), 0u, pixelsAt})
    for (int i = 0; i < 4; ++i)
      file.push_back(static_cast<uint8_t>(v >> (8 * i)));
  file.insert(file.end(), dib.begin(), dib.end());
  auto bitmap = std::make_unique<TBitmap>();
  try {
    bitmap->LoadFromBytes(file);
  } catch (const Exception& e) {
    throw EResourceError("Bitmap resource " + r->Name + " cannot be read: " + e.Message);
  }
  return bitmap;
}
