// Reading a file whole, up to a bound: what every reader of a user's file (forms, pictures, settings,
// aliases) goes through, so that none of them waits on a named pipe or reads a device without end.
#pragma once

#include <vcl/Export.h>
#include <vcl/SysUtils.h>

#include <cstdint>
#include <functional>

VCL_INTERFACE_BEGIN

// Why a file was not read whole.
enum class TFileReadFailure { CannotOpen, Folder, NotRegular, TooLong, CannotRead };
// Raises the caller's own error for `why`; `reason` is the system's, for opening and reading.
using TFileReadRefusal = std::function<void(TFileReadFailure why, const String& reason)>;

// The whole of the file at `path`, read in pieces: a file's size is checked before anything is read, a
// device that never ends stops past `limit` bytes, and a named pipe that nobody writes to reads as empty
// instead of waiting for a writer; `onlyRegular` refuses a pipe, a device or a socket outright. `refuse`
// raises the error for a file that cannot be read whole.
String ReadFileUpTo(const String& path, int64_t limit, const TFileReadRefusal& refuse,
                    bool onlyRegular = false);

VCL_INTERFACE_END
