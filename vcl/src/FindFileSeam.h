// A seam for tests of the case-folding test: no case-folding file system can be mounted everywhere the
// tests run.
#pragma once

#include <vcl/Export.h>

// Exported beside the public headers: the library's tests reach this seam.
VCL_INTERFACE_BEGIN

namespace findfileseam {

// Answers the look-up of `name` in the open directory `dirFd` made to learn whether the directory folds
// letter case: 0 when found, else an error number. Set, it stands in for the file system, and every
// directory is asked, whatever the mount table holds. Unset (the default), the file system answers.
using TCaseLookUp = int (*)(int dirFd, const char* name);
extern TCaseLookUp CaseLookUp;

} // namespace findfileseam

VCL_INTERFACE_END
