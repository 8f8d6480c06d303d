// The smallest library the workbench takes for an expert: its entry point accepts and does nothing.
#include <vcl/ToolsAPI.h>

extern "C" __attribute__((visibility("default"))) bool INITEXPERT0016(THostServices*, TExpertRegisterProc,
                                                                      TExpertTerminateProc*) {
  return true;
}
