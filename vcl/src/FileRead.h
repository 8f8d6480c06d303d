// Private to vcl/src: a file read whole, up to a bound.
#pragma once

#include <vcl/SysUtils.h>

#include <cstdint>
#include <functional>

// Why a file was not read whole.
enum class TFileReadFailure { CannotOpen, Folder, TooLong, CannotRead };
// Raises the caller's own error for `why`; `reason` is the system's, for opening and reading.
using TFileReadRefusal = std::function<void(TFileReadFailure why, const String& reason)>;

// The whole of the file at `path`, read in pieces: a device that never ends stops past `limit` bytes, and
// a named pipe that nobody writes to reads as empty instead of waiting for a writer. `refuse` raises the
// error for a file that cannot be read whole.
String ReadFileUpTo(const String& path, int64_t limit, const TFileReadRefusal& refuse);
