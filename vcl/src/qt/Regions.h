// Private to vcl/src: regions as Qt window shapes.
#pragma once

#include <vcl/Windows.h>

#include <QRegion>

namespace vclqt {
// The pixels of `region` (see PtInRegion: pixel centres inside the polygon by its fill rule).
QRegion ToQRegion(HRGN region);
} // namespace vclqt
