// Units that two test packages share, as two packages share vcl's units. Each routine writes to the
// log, so a test sees which ran, in which order, and how often.
#pragma once

#include <vcl/Packages.h>

#include <string>

std::string& UnitLog();
extern const TPackageUnitEntry SharedUnitEntry;
// Its initialization raises while ThrowOnInit is set.
extern const TPackageUnitEntry FailingUnitEntry;
extern bool ThrowOnInit;
