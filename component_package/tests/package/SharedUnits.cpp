/*
 * Holds the shared log and both shared units, whose routines each append one token to it.
 */
#include "SharedUnits.h"

std::string& UnitLog() {
  static std::string log;
  return log;
}

bool ThrowOnInit = false;

namespace {
void SharedInit() {
  UnitLog() += "Shared+ ";
}
void SharedFInit() {
  UnitLog() += "Shared- ";
}
void FailingInit() {
  // Raises before appending, so a failed start logs nothing.
  if (ThrowOnInit) throw EPackageError("Failing unit cannot start");
  UnitLog() += "Failing+ ";
}
void FailingFInit() {
  UnitLog() += "Failing- ";
}
} // namespace

const TPackageUnitEntry SharedUnitEntry{&SharedInit, &SharedFInit};
const TPackageUnitEntry FailingUnitEntry{&FailingInit, &FailingFInit};
