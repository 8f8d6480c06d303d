#include "TableStructExpert.h"

#include "frmFileExpert.h"

#include <vcl/Forms.h>

#include <new>

THostServices* ToolServices = nullptr;
TTableStructExpert* TableStructExpert = nullptr;

namespace {

// The host's command that this expert's command follows.
constexpr const char* ProjectManagerItemName = "ViewPrjMgrItem";

} // namespace

TTableStructExpert::TTableStructExpert() {
  // Every reference obtained here is released on the way out, also when a later step raises: in the
  // reverse order of declaration, that is the parent, the Project Manager item, the items, the menu.
  TInterfaceRef<THostMainMenu> mainMenu(ToolServices->GetMainMenu());
  if (!mainMenu) return;
  // The menu bar serves only as the check that the host has a menu to extend.
  TInterfaceRef<THostMenuItem> menuItems(mainMenu->GetMenuItems());
  if (!menuItems) return;
  TInterfaceRef<THostMenuItem> projectManager(mainMenu->FindMenuItem(ProjectManagerItemName));
  if (!projectManager) return;
  TInterfaceRef<THostMenuItem> parent(projectManager->GetParent());
  if (!parent) return;
  FMenuItem = parent->InsertItem(projectManager->GetIndex() + 1, "&Table Structures", "ViewTableStructItem",
                                 "", 0, 0, 0, MenuFlags({mfEnabled, mfVisible}),
                                 THostMenuClick(this, &TTableStructExpert::MenuClick));
}

TTableStructExpert::~TTableStructExpert() {
  ReleaseInterface(FMenuItem);
}

String TTableStructExpert::GetName() {
  return "Table Structure Expert";
}

TExpertStyle TTableStructExpert::GetStyle() {
  return esAddIn;
}

String TTableStructExpert::GetIDString() {
  return "KZ.TableStructExpert";
}

void TTableStructExpert::MenuClick(THostMenuItem* /*item*/) {
  if (!frmFileExpert) {
    // The reference names the window before its construction runs, so the window's creation
    // handler already finds itself there.
    void* memory = ::operator new(sizeof(TfrmFileExpert));
    frmFileExpert = static_cast<TfrmFileExpert*>(memory);
    try {
      new (memory) TfrmFileExpert(Application);
    } catch (...) {
      // What the construction built is gone with it; the memory goes, and the error reaches the host.
      frmFileExpert = nullptr;
      ::operator delete(memory);
      throw;
    }
  }
  // Show makes the window visible and raises it above the other windows, also when it was open; the
  // keyboard goes to it too, so the alias tree answers the arrows at once.
  frmFileExpert->Show();
  frmFileExpert->SetFocus();
}

namespace {

void Report(THostServices* services, const String& message) {
  if (!services) return;
  try {
    services->ReportError(message);
  } catch (...) {
    // The host failed to show its own report: nothing is left to tell it with.
  }
}

} // namespace

extern "C" __attribute__((visibility("default"))) bool INITEXPERT0016(THostServices* services,
                                                                      TExpertRegisterProc /*registerProc*/,
                                                                      TExpertTerminateProc* /*terminate*/) {
  // Without services there is no host to extend, nor one to report to.
  if (!services) return true;
  try {
    ToolServices = services;
    // Every window of the module belongs to the host's main window.
    Application->SetHandle(ToolServices->GetParentHandle());
    TableStructExpert = new TTableStructExpert;
  } catch (const std::exception& e) {
    Report(services, e.what());
  } catch (...) {
    Report(services, "The Table Structure Expert failed to start");
  }
  return true;
}
