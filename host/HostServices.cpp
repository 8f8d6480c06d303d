/*
 * Wraps menu model items and the main menu as expert-interface objects. Each wrapper holds the
 * item's shared liveness cell rather than the item, so it can tell when it has outlived the item.
 * A live count of these wrappers is kept through TLiveMenuObject. TWorkbenchServices hands out
 * menus and window handles through its host callbacks until Detach clears them. ShortCutText turns
 * interface shortcut codes into the text InsertItem gives the model.
 */
#include "HostServices.h"

#include <iostream>

namespace {

// Changed only by TLiveMenuObject's constructor and destructor, which both wrapper classes inherit
// privately.
int LiveMenuObjects = 0;

using TReport = std::function<void(const String&)>;

class TLiveMenuObject {
public:
  TLiveMenuObject() { ++LiveMenuObjects; }
  ~TLiveMenuObject() { --LiveMenuObjects; }
  TLiveMenuObject(const TLiveMenuObject&) = delete;
  TLiveMenuObject& operator=(const TLiveMenuObject&) = delete;
};

class THostItem : public THostMenuItem, TLiveMenuObject {
public:
  // `item` is the cell shared with the model item; a null value in it means the item no longer
  // exists.
  THostItem(std::shared_ptr<TMenuModelItem*> item, TReport report)
      : FItem(std::move(item)), FReport(std::move(report)) {}

  int GetIndex() override { return Item().Index(); }
  THostMenuItem* GetParent() override {
    TMenuModelItem* parent = Item().Parent();
    // Each call allocates a new wrapper; an item with no parent yields nullptr.
    return parent ? NewHostMenuItem(*parent, FReport) : nullptr;
  }
  THostMenuItem* InsertItem(int index, const String& caption, const String& name, const String& hint,
                            uint16_t shortCut, int32_t, int32_t, TIMenuFlags flags,
                            const THostMenuClick& onClick) override {
    // Converted first, so an unknown key code raises before anything is inserted.
    String keys = ShortCutText(shortCut);
    TMenuModelItem::TClickHandler handler;
    if (onClick) handler = ClickHandler(onClick, FReport);
    TMenuModelItem* added = Item().Insert(index, name, caption, std::move(handler), hint);
    added->SetShortCut(keys);
    added->SetEnabled(HasMenuFlag(flags, mfEnabled));
    added->SetVisible(HasMenuFlag(flags, mfVisible));
    // The window rebuilds its menus on a change; enabled and visible are part of what it shows.
    added->SetCaption(caption);
    // The caller receives a fresh wrapper for the inserted item.
    return NewHostMenuItem(*added, FReport);
  }
  String GetName() override { return Item().Name(); }
  String GetCaption() override { return Item().Caption(); }

private:
  TMenuModelItem& Item() const {
    // Every operation passes through here, so a vanished item raises EMenuError instead of
    // dereferencing null.
    if (!*FItem) throw EMenuError("The menu item no longer exists");
    return **FItem;
  }

  // The expert's handler sees the clicked item as an interface object of its own, released after the
  // call; what it raises is the host's to report, never the window system's.
  static TMenuModelItem::TClickHandler ClickHandler(THostMenuClick onClick, TReport report) {
    return [onClick = std::move(onClick), report](TMenuModelItem& clicked) {
      TInterfaceRef<THostMenuItem> item(NewHostMenuItem(clicked, report));
      try {
        onClick(item.Get());
      } catch (const std::exception& e) {
        if (report) report(e.what());
      } catch (...) {
        // Exceptions not derived from std::exception are reported by the item's caption with its
        // accelerator stripped.
        if (report) report("The command \"" + StripAccelerator(clicked.Caption()) + "\" failed");
      }
    };
  }

  std::shared_ptr<TMenuModelItem*> FItem;
  TReport FReport;
};

class THostMenu : public THostMainMenu, TLiveMenuObject {
public:
  THostMenu(std::shared_ptr<TMenuModelItem*> bar, TReport report)
      : FBar(std::move(bar)), FReport(std::move(report)) {}

  // nullptr once the bar's item is gone.
  THostMenuItem* GetMenuItems() override { return *FBar ? NewHostMenuItem(**FBar, FReport) : nullptr; }
  THostMenuItem* FindMenuItem(const String& name) override {
    if (!*FBar) return nullptr;
    TMenuModelItem* found = (*FBar)->Menu().FindItem(name);
    return found ? NewHostMenuItem(*found, FReport) : nullptr;
  }

private:
  std::shared_ptr<TMenuModelItem*> FBar;
  TReport FReport;
};

} // namespace

THostMenuItem* NewHostMenuItem(TMenuModelItem& item, std::function<void(const String&)> report) {
  // The wrapper keeps the item's liveness cell, not a reference to the item.
  return new THostItem(item.Liveness(), std::move(report));
}

int LiveHostMenuObjects() {
  return LiveMenuObjects;
}

TWorkbenchServices::TWorkbenchServices(TServicesHost host) : FHost(std::move(host)) {}

uintptr_t TWorkbenchServices::GetParentHandle() {
  // With no callback there is no window: 0.
  return FHost.MainWindowHandle ? FHost.MainWindowHandle() : 0;
}

THostMainMenu* TWorkbenchServices::GetMainMenu() {
  if (!FHost.Menu) return nullptr;
  // Each call creates a new menu wrapper; nullptr when the host has no menu or after Detach.
  return new THostMenu(FHost.Menu->Items().Liveness(), FHost.ReportError);
}

void TWorkbenchServices::ReportError(const String& message) {
  if (FHost.ReportError)
    FHost.ReportError(message);
  else
    std::cerr << "workbench: " << message << "\n";
}

void TWorkbenchServices::Detach() {
  // With the menu pointer and every callback cleared, GetMainMenu returns nullptr, GetParentHandle
  // returns 0, and ReportError falls back to standard error.
  FHost = {};
}

String ShortCutText(uint16_t shortCut) {
  if (shortCut == 0) return {};
  // 0x4054 gives key 0x54, 'T', plus the Ctrl bit: "Ctrl+T".
  int key = shortCut & 0xFF;
  String name;
  // Letters and digits use their own codes; 0x70 to 0x7B map to F1 to F12, so 0x71 gives "F2".
  if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9'))
    name = String(1, static_cast<char>(key));
  else if (key >= 0x70 && key <= 0x7B)
    name = "F" + std::to_string(key - 0x70 + 1);
  else if (key == 0x2E)
    name = "Del";
  else if (key == 0x2D)
    name = "Ins";
  else
    throw EMenuError("Unknown shortcut key code " + IntToHex(key, 2) + " in shortcut " +
                     IntToHex(shortCut, 4));
  // The text always orders modifiers as Ctrl, Alt, Shift, whatever the bit order.
  String modifiers;
  if (shortCut & 0x4000) modifiers += "Ctrl+";
  if (shortCut & 0x8000) modifiers += "Alt+";
  if (shortCut & 0x2000) modifiers += "Shift+";
  return modifiers + name;
}
