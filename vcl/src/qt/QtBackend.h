// Private to vcl/src: the Qt side of the platform layer.
#pragma once

class QApplication;

namespace vclqt {
QApplication* EnsureApplication();
} // namespace vclqt
