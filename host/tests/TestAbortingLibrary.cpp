// A library whose static constructor aborts, as one built against another version of a library it uses
// may: loading it into a process ends that process.
#include <cstdlib>

namespace {

int Broken = [] {
  std::abort();
  return 0;
}();

} // namespace

extern "C" int TestAbortingLibraryValue() {
  return Broken;
}
