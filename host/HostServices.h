// The workbench's side of the expert interface: its services and its main menu as the interface
// objects an expert reaches them through. An expert may keep these objects longer than the workbench
// or the menu item exists; an operation on an item that is gone raises EMenuError, and services
// whose workbench is gone answer with nothing.
#pragma once

#include "MenuModel.h"

#include <vcl/ToolsAPI.h>

#include <functional>

// What the services need of the workbench.
struct TServicesHost {
  TMenuModel* Menu = nullptr;                     // nullptr: the host has no main menu
  std::function<uintptr_t()> MainWindowHandle;    // the main window's native id (0: none yet)
  std::function<void(const String&)> ReportError; // shows the message to the person using the host
};

class TWorkbenchServices : public THostServices {
public:
  explicit TWorkbenchServices(TServicesHost host);
  uintptr_t GetParentHandle() override;
  THostMainMenu* GetMainMenu() override;
  void ReportError(const String& message) override;
  // The workbench is going: from now on there is no menu or window, and errors go to standard error.
  void Detach();

private:
  TServicesHost FHost;
};

// The menu item as an expert sees it. A click handler an expert gives is called with the clicked
// item; an error it raises is reported through `report` and goes no further.
THostMenuItem* NewHostMenuItem(TMenuModelItem& item, std::function<void(const String&)> report);

// Interface objects for the menu (main menu and items) now alive: what experts hold.
int LiveHostMenuObjects();

// A shortcut of the expert interface (a key code in the low byte, 0x2000 Shift, 0x4000 Ctrl,
// 0x8000 Alt) as the menu's text ("Ctrl+T"); "" for 0. Raises EMenuError for a key it does not know.
String ShortCutText(uint16_t shortCut);
