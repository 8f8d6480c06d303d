// Private to vcl/src: the Qt side of the platform layer.
#pragma once

class QApplication;
class QWidget;

namespace vclqt {
QApplication* EnsureApplication();
// Makes the top-level window `top` belong to `opener` (a window of this application), or without one
// to the application's owner window (TApplication::Handle), so the window manager keeps it above that
// window. Nothing changes when there is neither.
void KeepAboveOwner(QWidget* top, QWidget* opener);
// For an application with an owner window: a dialog of the toolkit's own (a message box, a preview)
// belongs to the application's active form, else its newest visible form, else the owner window.
void KeepDialogAboveOwner(QWidget* dialog);
// Controls' hints come up as tooltips in every window of ours (installed once, with the application).
void ShowHints(QApplication* app);
} // namespace vclqt
