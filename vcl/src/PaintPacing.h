// Private to vcl/src: the clock that paces repaints while a program pumps messages in a storm (see
// TPumpStorm). Tests set a clock of their own, so that what counts as a storm and as a frame does not
// depend on how fast the machine runs the test.
#pragma once

#include <vcl/Export.h>

#include <cstdint>
#include <functional>

// Exported beside the public headers: the library's tests reach this seam.
VCL_INTERFACE_BEGIN

namespace paintpacing {

// Monotonic nanoseconds.
using TClock = std::function<int64_t()>;
// nullptr: the steady clock.
void SetClock(TClock clock);
int64_t Now();

} // namespace paintpacing

VCL_INTERFACE_END
