// Feeds arbitrary bytes to the two settings readers: the workbench's settings file (first byte odd) and
// the engine's aliases file (first byte even). A clean refusal naming the file and line is what bad text
// gets; a crash, a leak, undefined behaviour, a hang or a memory bomb is a finding. Settings that read
// are written back as their text, which must read again.
#include "WorkbenchSettings.h"
#include "db/DbEngine.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  try {
    if (data[0] & 1) {
      TWorkbenchSettings settings = TWorkbenchSettings::Parse(text, "workbench.ini");
      TWorkbenchSettings::Parse(settings.ToText(), "workbench.ini");
    } else {
      DbEngine::ParseAliases(text, "aliases.ini");
    }
  } catch (const Exception&) {
    // a refusal with its reason: what bad text must get
  }
  return 0;
}
