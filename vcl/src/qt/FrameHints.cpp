// What a form's window asks of an X window manager through the Motif hints: the decorations of its frame
// and what the window manager may do with it. Qt derives both from its window flags, but where a window
// asks for no title button at all it leaves the functions unsaid, and window managers then offer every one
// of them (minimise, maximise, close). The hints are written here instead, as the form's border icons say.
//
// libxcb is reached through the connection the xcb platform plug-in already holds, looked up in the
// process rather than linked, so that the library runs on any platform (offscreen, Wayland) without X.
#include "qt/WindowImpl.h"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>
#include <QWidget>
#include <QWindow>

#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <xcb/xcb.h>

namespace vclqt {

namespace {

// The fields of _MOTIF_WM_HINTS, as every window manager reads them.
enum : uint32_t {
  HintsFunctions = 1u << 0,
  HintsDecorations = 1u << 1,
  FuncResize = 1u << 1,
  FuncMove = 1u << 2,
  FuncMinimize = 1u << 3,
  FuncMaximize = 1u << 4,
  FuncClose = 1u << 5,
  DecorBorder = 1u << 1,
  DecorResizeHandle = 1u << 2,
  DecorTitle = 1u << 3,
  DecorMenu = 1u << 4,
  DecorMinimize = 1u << 5,
  DecorMaximize = 1u << 6,
};

struct TXcb {
  decltype(&xcb_intern_atom) InternAtom = nullptr;
  decltype(&xcb_intern_atom_reply) InternAtomReply = nullptr;
  decltype(&xcb_change_property) ChangeProperty = nullptr;
  decltype(&xcb_flush) Flush = nullptr;
  xcb_atom_t MotifHints = XCB_ATOM_NONE;
};

// The process's libxcb, once the xcb platform has loaded it; null on any other platform.
const TXcb* Xcb(xcb_connection_t* connection) {
  static TXcb xcb;
  static bool tried = false;
  if (tried) return xcb.MotifHints != XCB_ATOM_NONE ? &xcb : nullptr;
  tried = true;
  void* library = ::dlopen("libxcb.so.1", RTLD_NOW | RTLD_NOLOAD);
  if (!library) return nullptr;
  xcb.InternAtom = reinterpret_cast<decltype(xcb.InternAtom)>(::dlsym(library, "xcb_intern_atom"));
  xcb.InternAtomReply =
      reinterpret_cast<decltype(xcb.InternAtomReply)>(::dlsym(library, "xcb_intern_atom_reply"));
  xcb.ChangeProperty =
      reinterpret_cast<decltype(xcb.ChangeProperty)>(::dlsym(library, "xcb_change_property"));
  xcb.Flush = reinterpret_cast<decltype(xcb.Flush)>(::dlsym(library, "xcb_flush"));
  // The loader keeps the library for as long as the platform plug-in has it; this reference goes.
  ::dlclose(library);
  if (!xcb.InternAtom || !xcb.InternAtomReply || !xcb.ChangeProperty || !xcb.Flush) return nullptr;
  const char name[] = "_MOTIF_WM_HINTS";
  xcb_intern_atom_reply_t* reply =
      xcb.InternAtomReply(connection, xcb.InternAtom(connection, 0, sizeof name - 1, name), nullptr);
  if (reply) xcb.MotifHints = reply->atom;
  std::free(reply);
  return xcb.MotifHints != XCB_ATOM_NONE ? &xcb : nullptr;
}

xcb_connection_t* Connection() {
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  return x11 ? x11->connection() : nullptr;
}

} // namespace

void SetFrameHints(QWidget* window, const TFrameHints& frame) {
  // Only a window the platform has made (Qt writes its own hints as it makes one).
  QWindow* handle = window->windowHandle();
  if (!handle || !handle->handle()) return;
  xcb_connection_t* connection = Connection();
  const TXcb* xcb = connection ? Xcb(connection) : nullptr;
  if (!xcb) return;
  uint32_t functions = FuncMove, decorations = DecorBorder | DecorTitle;
  if (frame.Sizeable) functions |= FuncResize, decorations |= DecorResizeHandle;
  if (frame.Close) functions |= FuncClose, decorations |= DecorMenu;
  if (frame.Minimize) functions |= FuncMinimize, decorations |= DecorMinimize;
  if (frame.Maximize) functions |= FuncMaximize, decorations |= DecorMaximize;
  if (frame.Frameless) decorations = 0;
  const uint32_t hints[5] = {HintsFunctions | HintsDecorations, functions, decorations, 0, 0};
  auto id = static_cast<xcb_window_t>(handle->winId());
  xcb->ChangeProperty(connection, XCB_PROP_MODE_REPLACE, id, xcb->MotifHints, xcb->MotifHints, 32, 5, hints);
  xcb->Flush(connection);
}

} // namespace vclqt
