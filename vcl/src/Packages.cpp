#include <vcl/Packages.h>

#include "Backend.h"
#include "ModuleTables.h"

#include <dlfcn.h>
#include <elf.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <exception>
#include <charconv>
#include <sstream>

// ---------------------------------------------------------------------------------------------------------
// Unit tables

namespace {

// Users per unit, by the unit's routines: two packages that use a unit share its entry's routines.
std::map<std::pair<TUnitProc, TUnitProc>, int>& UnitUsers() {
  static std::map<std::pair<TUnitProc, TUnitProc>, int> users;
  return users;
}

std::pair<TUnitProc, TUnitProc> UnitKey(const TPackageUnitEntry& unit) {
  return {unit.Init, unit.FInit};
}

bool HasRoutines(const TPackageUnitEntry& unit) {
  return unit.Init || unit.FInit;
}

void Release(const TPackageUnitEntry& unit) {
  if (!HasRoutines(unit)) return;
  auto it = UnitUsers().find(UnitKey(unit));
  if (it == UnitUsers().end()) return; // never initialized: nothing to take back
  if (--it->second > 0) return;
  UnitUsers().erase(it);
  if (unit.FInit) unit.FInit();
}

} // namespace

void InitializePackage(const TPackageInfoTable& table) {
  int done = 0;
  try {
    for (; done < table.UnitCount; ++done) {
      const TPackageUnitEntry& unit = table.UnitInfo[done];
      if (!HasRoutines(unit)) continue;
      int& users = UnitUsers()[UnitKey(unit)];
      if (users == 0 && unit.Init) {
        try {
          unit.Init();
        } catch (...) {
          UnitUsers().erase(UnitKey(unit));
          throw;
        }
      }
      ++users;
    }
  } catch (...) {
    while (done-- > 0)
      Release(table.UnitInfo[done]);
    throw;
  }
}

void FinalizePackage(const TPackageInfoTable& table) {
  for (int i = table.UnitCount; i-- > 0;)
    Release(table.UnitInfo[i]);
}

int UnitUseCount(const TPackageUnitEntry& unit) {
  auto it = UnitUsers().find(UnitKey(unit));
  return it == UnitUsers().end() ? 0 : it->second;
}

// Each vcl unit has routines of its own (bodies that differ, so no linker folds two into one), and the
// tables of packages that use a unit tell it apart by them.
#define VCL_UNIT(Name)                                                                                       \
  namespace {                                                                                                \
  bool Name##Initialized = false;                                                                            \
  void Name##Init() {                                                                                        \
    Name##Initialized = true;                                                                                \
  }                                                                                                          \
  void Name##FInit() {                                                                                       \
    Name##Initialized = false;                                                                               \
  }                                                                                                          \
  }                                                                                                          \
  const TPackageUnitEntry VclUnits::Name{&Name##Init, &Name##FInit};
VCL_UNIT(SysUtils)
VCL_UNIT(Windows)
VCL_UNIT(TypInfo)
VCL_UNIT(Classes)
VCL_UNIT(Resources)
VCL_UNIT(Graphics)
VCL_UNIT(Controls)
VCL_UNIT(Forms)
VCL_UNIT(StdCtrls)
VCL_UNIT(ExtCtrls)
VCL_UNIT(Buttons)
VCL_UNIT(ComCtrls)
VCL_UNIT(Dialogs)
VCL_UNIT(WinDrives)
VCL_UNIT(WinFonts)
#undef VCL_UNIT

// ---------------------------------------------------------------------------------------------------------
// Package information and version

namespace {

// "Key: value" lines; blank lines and lines starting with '#' are skipped.
template <class F> void ForEachKeyLine(std::string_view text, const String& where, F&& f) {
  int lineNo = 0;
  while (!text.empty()) {
    ++lineNo;
    size_t nl = text.find('\n');
    std::string_view line = text.substr(0, nl);
    text.remove_prefix(nl == std::string_view::npos ? text.size() : nl + 1);
    String trimmed = Trim(String(line));
    if (trimmed.empty() || trimmed[0] == '#') continue;
    size_t colon = trimmed.find(':');
    if (colon == String::npos)
      throw EPackageError(where + ", line " + IntToStr(lineNo) + ": expected \"Key: value\"");
    f(Trim(trimmed.substr(0, colon)), Trim(trimmed.substr(colon + 1)), lineNo);
  }
}

std::array<uint16_t, 4> ParseVersion(const String& text, const String& where) {
  std::array<uint16_t, 4> v{};
  const char* p = text.data();
  const char* end = text.data() + text.size();
  for (int i = 0; i < 4; ++i) {
    auto [next, ec] = std::from_chars(p, end, v[i]);
    bool lastOk = i == 3 ? next == end : next != end && *next == '.';
    if (ec != std::errc() || !lastOk)
      throw EPackageError(where + ": \"" + text + "\" is not a version of four numbers a.b.c.d");
    p = next + 1;
  }
  return v;
}

String Utf16ToUtf8(std::string_view bytes) {
  String out;
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    uint32_t c = static_cast<unsigned char>(bytes[i]) | static_cast<unsigned char>(bytes[i + 1]) << 8;
    if (c == 0) break;
    if (c >= 0xD800 && c < 0xDC00 && i + 3 < bytes.size()) {
      uint32_t low = static_cast<unsigned char>(bytes[i + 2]) | static_cast<unsigned char>(bytes[i + 3]) << 8;
      if (low >= 0xDC00 && low < 0xE000) {
        c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
        i += 2;
      }
    }
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | c >> 6);
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | c >> 12);
      out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | c >> 18);
      out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
      out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

} // namespace

TPackageInfo ParsePackageInfo(std::string_view text, const String& where) {
  TPackageInfo info;
  ForEachKeyLine(text, where, [&](const String& key, const String& value, int lineNo) {
    auto wrong = [&](const String& what) {
      return EPackageError(where + ", line " + IntToStr(lineNo) + ": " + what);
    };
    if (key == "Kind") {
      if (value == "DesignAndRunTime")
        info.Kind = TPackageKind::DesignAndRunTime;
      else if (value == "DesignOnly")
        info.Kind = TPackageKind::DesignOnly;
      else if (value == "RunOnly")
        info.Kind = TPackageKind::RunOnly;
      else
        throw wrong("unknown kind \"" + value + "\" (DesignAndRunTime, DesignOnly or RunOnly)");
    } else if (key == "Requires") {
      info.Requires.push_back(value);
    } else if (key == "Contains") {
      std::istringstream words(value);
      TPackageUnit unit;
      words >> unit.Name;
      for (String flag; words >> flag;) {
        if (flag == "main")
          unit.Main = true;
        else if (flag == "startup")
          unit.Startup = true;
        else
          throw wrong("unknown unit flag \"" + flag + "\" (main or startup)");
      }
      if (unit.Name.empty()) throw wrong("a unit name is missing");
      info.Contains.push_back(unit);
    } else {
      throw wrong("unknown key \"" + key + "\" (Kind, Requires or Contains)");
    }
  });
  return info;
}

TPackageInfo GetPackageInfo(HMODULE module) {
  const TResource* r = FindResource(module, "PACKAGEINFO", RT_RCDATA);
  if (!r) throw EPackageError(GetModuleFileName(module) + " is no package: it has no package information");
  return ParsePackageInfo(r->Data, GetModuleFileName(module) + ": PACKAGEINFO");
}

String GetPackageDescription(HMODULE module) {
  const TResource* r = FindResource(FindResourceHInstance(module), "DESCRIPTION", RT_RCDATA);
  if (!r) r = FindResource(module, "DESCRIPTION", RT_RCDATA);
  return r ? Utf16ToUtf8(r->Data) : String();
}

TVersionInfo GetVersionInfo(HMODULE module) {
  const TResource* r = FindResource(module, "#1", RT_VERSION);
  if (!r) throw EPackageError(GetModuleFileName(module) + " has no version information");
  TVersionInfo v;
  v.Language = r->Language;
  String where = GetModuleFileName(module) + ": version";
  ForEachKeyLine(r->Data, where, [&](const String& key, const String& value, int) {
    if (key == "FileVersion")
      v.FileVersion = ParseVersion(value, where);
    else if (key == "ProductVersion")
      v.ProductVersion = ParseVersion(value, where);
    else
      v.Strings[key] = value;
  });
  return v;
}

// ---------------------------------------------------------------------------------------------------------
// Loading

namespace {

struct TLoadedPackage {
  void* Handle;
  TPackageInfo Info;
};

std::map<HMODULE, TLoadedPackage>& LoadedPackages() {
  static std::map<HMODULE, TLoadedPackage> packages;
  return packages;
}

const TPackageInfoTable* PackageTable(void* handle) {
  auto get = reinterpret_cast<const TPackageInfoTable* (*)()>(dlsym(handle, "GetPackageInfoTable"));
  return get ? get() : nullptr;
}

// Runs a package entry (Initialize, Finalize) by its exported name.
bool CallEntry(void* handle, const char* name) {
  auto entry = reinterpret_cast<void (*)()>(dlsym(handle, name));
  if (!entry) return false;
  entry();
  return true;
}

// A unit of `info` that a loaded package contains already, empty when there is none. Each module
// carries its own start-up unit, so that one never clashes.
String ClashingUnit(const TPackageInfo& info, String& owner) {
  for (const auto& [module, loaded] : LoadedPackages())
    for (const TPackageUnit& unit : info.Contains) {
      if (unit.Startup) continue;
      for (const TPackageUnit& other : loaded.Info.Contains)
        if (!other.Startup && SameText(other.Name, unit.Name)) {
          owner = GetModuleFileName(module);
          return unit.Name;
        }
    }
  return {};
}

// "_ZN9LumoGauge8RegisterEv": the exported name of `LumoGauge::Register()`.
String RegisterSymbol(const String& unit) {
  return "_ZN" + IntToStr(static_cast<int>(unit.size())) + unit + "8RegisterEv";
}

// The name a shared library file gives itself (DT_SONAME), which the loader knows it by; empty for a
// file that has none or is no 64-bit ELF file.
String SharedObjectName(const String& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return {};
  auto read = [fd](void* to, size_t size, uint64_t at) {
    return ::pread(fd, to, size, static_cast<off_t>(at)) == static_cast<ssize_t>(size);
  };
  auto section = [&](uint64_t index, const Elf64_Ehdr& eh, Elf64_Shdr& sh) {
    return index < eh.e_shnum && read(&sh, sizeof sh, eh.e_shoff + index * eh.e_shentsize);
  };
  String name;
  Elf64_Ehdr eh{};
  if (read(&eh, sizeof eh, 0) && std::memcmp(eh.e_ident, ELFMAG, SELFMAG) == 0 &&
      eh.e_ident[EI_CLASS] == ELFCLASS64 && eh.e_shentsize == sizeof(Elf64_Shdr)) {
    for (uint64_t i = 0; i < eh.e_shnum && name.empty(); ++i) {
      Elf64_Shdr dyn{}, strings{};
      if (!section(i, eh, dyn) || dyn.sh_type != SHT_DYNAMIC || !section(dyn.sh_link, eh, strings)) continue;
      for (uint64_t at = 0; at + sizeof(Elf64_Dyn) <= dyn.sh_size; at += sizeof(Elf64_Dyn)) {
        Elf64_Dyn entry{};
        if (!read(&entry, sizeof entry, dyn.sh_offset + at) || entry.d_tag == DT_NULL) break;
        if (entry.d_tag != DT_SONAME || entry.d_un.d_val >= strings.sh_size) continue;
        char text[256] = {};
        size_t size = std::min<uint64_t>(sizeof text - 1, strings.sh_size - entry.d_un.d_val);
        if (::pread(fd, text, size, static_cast<off_t>(strings.sh_offset + entry.d_un.d_val)) > 0)
          name = text;
        break;
      }
    }
  }
  ::close(fd);
  return name;
}

// The machine this program runs on, as ELF files name it (0: one this check does not know).
constexpr uint16_t OwnMachine =
#if defined(__x86_64__)
    EM_X86_64;
#elif defined(__aarch64__)
    EM_AARCH64;
#elif defined(__i386__)
    EM_386;
#elif defined(__arm__)
    EM_ARM;
#elif defined(__riscv)
    EM_RISCV;
#elif defined(__powerpc64__)
    EM_PPC64;
#elif defined(__s390x__)
    EM_S390;
#else
    0;
#endif

String MachineName(uint16_t machine) {
  switch (machine) {
  case EM_X86_64:
    return "x86-64";
  case EM_386:
    return "32-bit x86";
  case EM_AARCH64:
    return "64-bit ARM";
  case EM_ARM:
    return "32-bit ARM";
  case EM_RISCV:
    return "RISC-V";
  case EM_PPC64:
    return "64-bit PowerPC";
  case EM_PPC:
    return "32-bit PowerPC";
  case EM_S390:
    return "IBM Z";
  case EM_MIPS:
    return "MIPS";
  case EM_LOONGARCH:
    return "LoongArch";
  default:
    return "ELF machine " + std::to_string(machine);
  }
}

// Why the file at `path` is no library this process could load, as far as its kind and ELF header
// tell; empty when they do not (the loader then has its own words). Nothing here waits: a named pipe
// is refused by its kind before anything opens it.
String LibraryFileFailure(const String& path) {
  if (path.find(PathDelim) == String::npos) return {}; // the loader's to find on its path
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return {};
  if (S_ISDIR(st.st_mode)) return "it is a folder";
  if (!S_ISREG(st.st_mode)) return "it is not a regular file";
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return {};
  unsigned char ident[EI_NIDENT + 4] = {};
  bool whole = ::pread(fd, ident, sizeof ident, 0) == static_cast<ssize_t>(sizeof ident);
  ::close(fd);
  if (!whole || std::memcmp(ident, ELFMAG, SELFMAG) != 0 || OwnMachine == 0) return {};
  // e_machine follows e_ident and e_type in either class, in the file's own byte order.
  const unsigned char* m = ident + EI_NIDENT + 2;
  uint16_t machine = ident[EI_DATA] == ELFDATA2MSB ? static_cast<uint16_t>(m[0] << 8 | m[1])
                                                   : static_cast<uint16_t>(m[1] << 8 | m[0]);
  if (machine == OwnMachine) return {};
  return "it is built for another machine (" + MachineName(machine) + "); this program runs on " +
         MachineName(OwnMachine);
}

// The process the trial load runs in tells its parent why it ended through this pipe.
int TrialReportFd = -1;
constexpr int TrialLoadRaised = 98;
// A library's constructors that do not end in this time are taken for hung.
constexpr int TrialLoadSeconds = 60;
// How long the parent waits at most between two looks at its windows while a trial runs.
constexpr int TrialPaintIntervalMs = 50;
constexpr size_t MaxTrialReport = 4096;

[[noreturn]] void ReportTrialTermination() {
  String what = "its initialization raised an exception";
  if (std::exception_ptr e = std::current_exception()) try {
      std::rethrow_exception(e);
    } catch (const std::exception& x) {
      what = String("its initialization raised: ") + x.what();
    } catch (...) {
    }
  [[maybe_unused]] ssize_t n = ::write(TrialReportFd, what.data(), what.size());
  ::_exit(TrialLoadRaised);
}

// Reads what the trial child has written so far, up to the bound; false once the pipe has ended.
bool ReadTrialReport(int fd, String& report) {
  char buffer[512];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n == 0) return false;
    if (n < 0) return errno == EAGAIN || errno == EWOULDBLOCK;
    if (report.size() < MaxTrialReport) report.append(buffer, static_cast<size_t>(n));
  }
}

// Waits for the trial child to end, within the bound, keeping the program's windows painted. It waits
// for the child itself, not for the end of the pipe: a process the library's constructor started may
// hold the pipe long after the child ended. Returns false when the bound passed.
bool WaitForTrialChild(pid_t child, int reportFd, String& report, int& status) {
  // Readable once the child ended, where the kernel offers it; otherwise each look is at most one
  // paint interval late.
#ifdef SYS_pidfd_open
  int childFd = static_cast<int>(::syscall(SYS_pidfd_open, child, 0));
#else
  int childFd = -1;
#endif
  bool pipeOpen = true;
  bool ended = false;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(TrialLoadSeconds);
  for (;;) {
    if (pipeOpen) pipeOpen = ReadTrialReport(reportFd, report);
    pid_t done = ::waitpid(child, &status, WNOHANG);
    if (done == child || (done < 0 && errno != EINTR)) {
      ended = true;
      break;
    }
    auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    backend::ProcessPaintMessages();
    pollfd p[2] = {{childFd, POLLIN, 0}, {pipeOpen ? reportFd : -1, POLLIN, 0}};
    ::poll(p, 2, static_cast<int>(std::min<int64_t>(left.count(), TrialPaintIntervalMs)));
  }
  if (childFd >= 0) ::close(childFd);
  // What the child wrote before it ended is in the pipe by now.
  if (ended && pipeOpen) ReadTrialReport(reportFd, report);
  return ended;
}

// Why the library cannot be loaded into this process without ending it, found by loading it in a
// child process first; empty when that went well. A static constructor that throws ends the process
// it runs in (the language calls std::terminate), and a host must outlive a broken library.
String TrialLoadFailure(const String& path) {
  int pipeFds[2];
  if (::pipe2(pipeFds, O_CLOEXEC) != 0) return {};
  pid_t child = ::fork();
  if (child < 0) {
    ::close(pipeFds[0]);
    ::close(pipeFds[1]);
    return {}; // no child to try it in: the load itself says what goes wrong
  }
  if (child == 0) {
    ::close(pipeFds[0]);
    TrialReportFd = pipeFds[1];
    // Whether the language ends the process or the exception comes out of the loader, it is told.
    std::set_terminate(ReportTrialTermination);
    try {
      ::_exit(::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL) ? 0 : 1);
    } catch (...) {
      ReportTrialTermination();
    }
  }
  ::close(pipeFds[1]);
  ::fcntl(pipeFds[0], F_SETFL, O_NONBLOCK);
  String report;
  int status = 0;
  bool ended = WaitForTrialChild(child, pipeFds[0], report, status);
  ::close(pipeFds[0]);
  if (!ended) {
    ::kill(child, SIGKILL);
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return "its initialization did not end within " + std::to_string(TrialLoadSeconds) + " seconds";
  }
  if (WIFSIGNALED(status)) return String("its initialization crashed (") + strsignal(WTERMSIG(status)) + ")";
  if (WIFEXITED(status) && WEXITSTATUS(status) == TrialLoadRaised) return CutUtf8(report, MaxTrialReport);
  // A library that merely fails to load is refused by the real load, with the loader's own words.
  return {};
}

} // namespace

String GetModuleFileName(HMODULE module) {
  Dl_info info{};
  if (module && dladdr(module, &info) && info.dli_fname) return info.dli_fname;
  return "module";
}

namespace {

// Refuses a library the process holds already, as this file or as another copy of the same library
// (a build tree's and an installed one): its constructors must not run a second time, over the
// classes of the copy in use.
void RefuseLoadedLibrary(const String& path) {
  auto present = [](const String& name) {
    void* handle = ::dlopen(name.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (handle) ::dlclose(handle);
    return handle != nullptr;
  };
  if (present(path)) throw EPackageError("Cannot load package " + path + ": it is loaded already");
  String soname = SharedObjectName(path);
  if (!soname.empty() && present(soname))
    throw EPackageError("Cannot load package " + path + ": another copy of " + soname + " is loaded already");
}

} // namespace

String LibraryLoadFailure(const String& path) {
  if (String failure = LibraryFileFailure(path); !failure.empty()) return failure;
  return TrialLoadFailure(path);
}

HMODULE LoadPackage(const String& path) {
  // Before the loader opens it (asking whether it is loaded opens it too): a named pipe would hold it.
  if (String failure = LibraryFileFailure(path); !failure.empty())
    throw EPackageError("Cannot load package " + path + ": " + failure);
  // A library the process holds already (linked into the program, or loaded before) is not loaded
  // again: its units run once, and unloading must not take classes away from whoever else holds it.
  RefuseLoadedLibrary(path);
  if (String failure = TrialLoadFailure(path); !failure.empty())
    throw EPackageError("Cannot load package " + path + ": " + failure);
  std::vector<const TMetaClass*> registered = SaveRegisteredClasses();
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* why = dlerror();
    throw EPackageError("Cannot load package " + path + ": " + (why ? why : "unknown error"));
  }
  HMODULE module = nullptr;
  try {
    const TPackageInfoTable* table = PackageTable(handle);
    if (!table || !dlsym(handle, "Initialize") || !dlsym(handle, "Finalize"))
      throw EPackageError("Cannot load package " + path +
                          ": it exports no Initialize, Finalize and GetPackageInfoTable");
    module = FindHInstance(reinterpret_cast<const void*>(dlsym(handle, "GetPackageInfoTable")));
    TPackageInfo info = GetPackageInfo(module);
    String owner;
    if (String unit = ClashingUnit(info, owner); !unit.empty())
      throw EPackageError("Cannot load package " + path + ": it contains unit " + unit +
                          ", which is also contained in package " + owner);
    CallEntry(handle, "Initialize");
    LoadedPackages()[module] = {handle, std::move(info)};
  } catch (...) {
    if (module) RemovePaletteEntriesOf(module);
    RestoreRegisteredClasses(registered);
    dlclose(handle);
    throw;
  }
  return module;
}

void UnloadPackage(HMODULE module) {
  auto it = LoadedPackages().find(module);
  if (it == LoadedPackages().end())
    throw EPackageError("Cannot unload " + GetModuleFileName(module) + ": LoadPackage did not load it");
  void* handle = it->second.Handle;
  LoadedPackages().erase(it);
  try {
    CallEntry(handle, "Finalize");
  } catch (...) {
    UnregisterModuleClasses(module);
    dlclose(handle);
    throw;
  }
  UnregisterModuleClasses(module);
  dlclose(handle);
}

void RegisterPackage(HMODULE module) {
  TPackageInfo info = GetPackageInfo(module);
  void* handle = dlopen(GetModuleFileName(module).c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (!handle) throw EPackageError("Cannot register " + GetModuleFileName(module) + ": it is not loaded");
  try {
    for (const TPackageUnit& unit : info.Contains)
      if (auto reg = reinterpret_cast<void (*)()>(dlsym(handle, RegisterSymbol(unit.Name).c_str()))) reg();
  } catch (...) {
    dlclose(handle);
    throw;
  }
  dlclose(handle);
}

// ---------------------------------------------------------------------------------------------------------
// The palette

std::vector<TPaletteItem> PaletteItems() {
  std::vector<TPaletteItem> items;
  for (const TPaletteEntry& e : RegisteredComponents())
    items.push_back({e.Page, e.Class, FindHInstance(e.Class)});
  return items;
}

std::vector<String> PalettePages() {
  std::vector<String> pages;
  for (const TPaletteEntry& e : RegisteredComponents())
    if (std::find(pages.begin(), pages.end(), e.Page) == pages.end()) pages.push_back(e.Page);
  return pages;
}

std::vector<const TMetaClass*> PaletteClasses(std::string_view page) {
  std::vector<const TMetaClass*> classes;
  for (const TPaletteEntry& e : RegisteredComponents())
    if (e.Page == page) classes.push_back(e.Class);
  return classes;
}

void UnregisterModuleClasses(HMODULE module) {
  RemovePaletteEntriesOf(module);
  RemoveRegisteredClassesOf(module);
}
