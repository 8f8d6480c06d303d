// A library whose static constructor raises, as a package with a broken unit table would: loading it
// into a process ends that process.
#include <stdexcept>

namespace {

int Broken = [] {
  throw std::runtime_error("the unit table is corrupt");
  return 0;
}();

} // namespace

extern "C" int TestThrowingPackageValue() {
  return Broken;
}
