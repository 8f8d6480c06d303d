// The expert interface: what a host offers the experts (plug-in libraries) it loads, and the base an
// expert derives from. Every object that crosses between host and expert is reference counted and
// reached only through the virtual operations declared here, so each side may carry its own copy of
// the component model: the two agree on the layout these declarations give, nothing more.
//
// One heap: host and expert take their memory from the process's allocator (operator new / malloc
// of the one C++ runtime in the process), never from a private one. A string (or any object) made
// on either side may therefore be freed on the other: the String results below are made by the
// callee and freed by the caller, and the host may destroy a click handler the expert made.
#pragma once

#include <vcl/Export.h>

#include <vcl/SysUtils.h>
#include <vcl/TypInfo.h>

#include <cstdint>
#include <initializer_list>
#include <utility>

VCL_INTERFACE_BEGIN

// The reference-counted base of every interface object. An object starts with one reference, held
// by whoever made it; Release drops one and the object destroys itself when none is left.
class TInterface {
public:
  TInterface() = default;
  TInterface(const TInterface&) = delete;
  TInterface& operator=(const TInterface&) = delete;

  // Count + 1; returns the new count.
  virtual int32_t AddRef();
  // Count - 1, destroying the object at 0; returns the new count. The object must not be used
  // after the call that released the caller's reference.
  virtual int32_t Release();
  // The version of this interface: 2.
  virtual int32_t GetVersion();

  int32_t RefCount() const { return FRefCount; }

protected:
  // Only Release destroys an interface object: a reference holder never deletes one.
  virtual ~TInterface();

private:
  int32_t FRefCount = 1;
};

// Frees an interface reference: releases it unless it is null, and clears the variable.
template <class T> void ReleaseInterface(T*& reference) {
  if (T* held = std::exchange(reference, nullptr)) held->Release();
}

// Holds one reference and releases it when it goes, so every path out of a block (a return, an
// exception) releases what the block obtained.
template <class T> class TInterfaceRef {
public:
  TInterfaceRef() = default;
  // Takes over the reference `p` carries (as an operation's result does); nullptr holds nothing.
  explicit TInterfaceRef(T* p) : FPointer(p) {}
  TInterfaceRef(TInterfaceRef&& other) noexcept : FPointer(std::exchange(other.FPointer, nullptr)) {}
  TInterfaceRef& operator=(TInterfaceRef&& other) noexcept {
    if (this != &other) {
      Reset();
      FPointer = std::exchange(other.FPointer, nullptr);
    }
    return *this;
  }
  ~TInterfaceRef() { Reset(); }

  T* Get() const { return FPointer; }
  T* operator->() const { return FPointer; }
  explicit operator bool() const { return FPointer != nullptr; }
  // Releases the reference held, if any.
  void Reset() { ReleaseInterface(FPointer); }
  // Hands the reference over to the caller, who releases it later.
  T* Detach() { return std::exchange(FPointer, nullptr); }

private:
  T* FPointer = nullptr;
};

// ---------------------------------------------------------------------------------------------------------
// The expert

// What kind of expert it is; a host may offer each kind in a different place.
enum TExpertStyle : int32_t { esStandard = 0, esForm = 1, esProject = 2, esAddIn = 3 };

// The state of a standard expert's menu command, as a set: bit n for element n.
enum TExpertStateElement : uint8_t { esEnabled = 0, esChecked = 1 };
using TExpertState = uint8_t;

// The base of every expert. The operations have no body here: calling one that the expert does not
// supply raises EAbstractError naming it.
class TIExpert : public TInterface {
public:
  virtual String GetName();
  virtual String GetAuthor();
  virtual String GetComment();
  virtual String GetPage();
  // The picture a host shows for the expert; a host-specific handle, 0 for none.
  virtual uintptr_t GetGlyph();
  virtual TExpertStyle GetStyle();
  virtual TExpertState GetState();
  // The identifier that tells this expert from every other ("Company.ExpertName").
  virtual String GetIDString();
  virtual String GetMenuText();
  virtual void Execute();

protected:
  ~TIExpert() override;
};

// ---------------------------------------------------------------------------------------------------------
// The host's menu

class THostMenuItem;

// Called when a menu item inserted by an expert is chosen, with that item.
using THostMenuClick = TEvent<THostMenuItem*>;

// How an inserted item is shown, as a set passed as one byte: bit n for element n.
enum TIMenuFlag : uint8_t { mfInvalid, mfEnabled, mfVisible, mfChecked, mfBreak, mfBarBreak, mfRadioItem };
using TIMenuFlags = uint8_t;

constexpr TIMenuFlags MenuFlags(std::initializer_list<TIMenuFlag> flags) {
  TIMenuFlags set = 0;
  for (TIMenuFlag f : flags)
    set = static_cast<TIMenuFlags>(set | (1u << f));
  return set;
}
constexpr bool HasMenuFlag(TIMenuFlags set, TIMenuFlag flag) {
  return (set >> flag) & 1u;
}

// Every operation below that returns an interface object hands the caller a reference of its own
// (nullptr when there is nothing to return), which the caller releases. A failing operation raises.

// One item of the host's main menu: a command, a submenu, or the menu bar itself.
class THostMenuItem : public TInterface {
public:
  // The position within the parent (-1 for the menu bar).
  virtual int GetIndex() = 0;
  // The item that contains this one; nullptr for the menu bar.
  virtual THostMenuItem* GetParent() = 0;
  // Inserts a new item into this one at `index` (0 .. the number of items) and returns it.
  // `shortCut` 0 means none; `flags` is a set of TIMenuFlag.
  virtual THostMenuItem* InsertItem(int index, const String& caption, const String& name, const String& hint,
                                    uint16_t shortCut, int32_t helpContext, int32_t groupIndex,
                                    TIMenuFlags flags, const THostMenuClick& onClick) = 0;
  virtual String GetName() = 0;
  virtual String GetCaption() = 0;

protected:
  ~THostMenuItem() override = default;
};

class THostMainMenu : public TInterface {
public:
  // The menu bar's item, whose items are the top-level menus; nullptr when the host has none.
  virtual THostMenuItem* GetMenuItems() = 0;
  // The item with that name anywhere in the menu (names compare ignoring case); nullptr when none.
  virtual THostMenuItem* FindMenuItem(const String& name) = 0;

protected:
  ~THostMainMenu() override = default;
};

// The host's services, handed to an expert's entry point. The expert may keep the pointer for as
// long as it is loaded; it takes no reference (and releases none) for it.
class THostServices : public TInterface {
public:
  // The native window id of the host's main window (0 while it has none): an expert's windows
  // belong to it.
  virtual uintptr_t GetParentHandle() = 0;
  // The host's main menu, or nullptr when it has none.
  virtual THostMainMenu* GetMainMenu() = 0;
  // Reports an error to the person using the host.
  virtual void ReportError(const String& message) = 0;

protected:
  ~THostServices() override = default;
};

// ---------------------------------------------------------------------------------------------------------
// The entry point

// Registers a further expert with the host; a host may pass null for this.
using TExpertRegisterProc = bool (*)(TIExpert* expert);
// Set by the expert, when it wants one, to be called once before the host unloads it.
using TExpertTerminateProc = void (*)();

// Every expert library exports its entry point under this name, with C linkage and this signature;
// the host calls it once, after loading the library. It returns whether the expert wants to stay.
inline constexpr const char* ExpertEntryPointName = "INITEXPERT0016";
using TExpertInitProc = bool (*)(THostServices* services, TExpertRegisterProc registerProc,
                                 TExpertTerminateProc* terminate);

VCL_INTERFACE_END
