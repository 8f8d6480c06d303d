// Schemarep's connection to its host: the entry point INITEXPERT0016, which the host calls once after
// loading the library, and the expert, whose command "&Table Structures" stands in the host's menu
// directly after the host's Project Manager command and opens the structure window.
#pragma once

#include <vcl/ToolsAPI.h>

class TTableStructExpert : public TIExpert {
public:
  // Inserts the command after the host's item "ViewPrjMgrItem". A host menu without that item (or
  // without a menu) leaves the expert without a command; nothing is reported then.
  TTableStructExpert();

  String GetName() override;        // "Table Structure Expert"
  TExpertStyle GetStyle() override; // an add-in expert (3)
  String GetIDString() override;    // "KZ.TableStructExpert"

  // The command: builds the structure window when none exists and brings it forward. The clicked
  // item is not needed. An error while building the window leaves no window and reaches the host.
  void MenuClick(THostMenuItem* item);

  // The item inserted into the host's menu; nullptr when there was no place for it.
  THostMenuItem* MenuItem() const { return FMenuItem; }

protected:
  // The item stays in the host's menu; only this expert's reference to it goes.
  ~TTableStructExpert() override;

private:
  THostMenuItem* FMenuItem = nullptr;
};

// The host's services: set by the entry point and kept for as long as the module is loaded.
extern THostServices* ToolServices;
// The expert: made by the entry point and never freed by the module.
extern TTableStructExpert* TableStructExpert;

// Takes the host's services (the other arguments are not used), makes the host's main window the
// owner of the module's windows and makes the expert. An error goes to the services' report-error;
// the result is always true.
extern "C" bool INITEXPERT0016(THostServices* services, TExpertRegisterProc registerProc,
                               TExpertTerminateProc* terminate);
