#include "platform/app/WindowManager.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>

namespace platform {

namespace {

// Errors while asking the X server about its window manager are answers (a window named
// by a manager that has gone away), not reasons to end the program.
int IgnoreError(::Display*, XErrorEvent*) { return 0; }

// The window a property of `owner` names, 0 when it names none.
::Window WindowProperty(::Display* d, ::Window owner, Atom property) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, left = 0;
  unsigned char* data = nullptr;
  ::Window named = 0;
  if (XGetWindowProperty(d, owner, property, 0, 1, False, XA_WINDOW, &type, &format, &count, &left, &data) ==
          Success &&
      type == XA_WINDOW && format == 32 && count == 1)
    named = static_cast<::Window>(*reinterpret_cast<unsigned long*>(data));
  if (data) XFree(data);
  return named;
}

}  // namespace

bool ManagerKeepsFullscreen(SDL_Window* w) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(w, &info) || info.subsystem != SDL_SYSWM_X11) return true;
  ::Display* d = info.info.x11.display;
  const ::Window root = DefaultRootWindow(d);
  const Atom check = XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", True);
  const Atom supported = XInternAtom(d, "_NET_SUPPORTED", True);
  const Atom fullscreen = XInternAtom(d, "_NET_WM_STATE_FULLSCREEN", True);
  if (check == None || supported == None || fullscreen == None) return false;
  XSync(d, False);
  XErrorHandler previous = XSetErrorHandler(IgnoreError);
  bool keeps = false;
  // A manager that ended leaves the root's property naming a window that is gone; a live
  // one's window names itself.
  const ::Window manager = WindowProperty(d, root, check);
  if (manager != 0 && WindowProperty(d, manager, check) == manager) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, left = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(d, root, supported, 0, 4096, False, XA_ATOM, &type, &format, &count, &left, &data) ==
            Success &&
        type == XA_ATOM && format == 32) {
      const auto* atoms = reinterpret_cast<const unsigned long*>(data);
      keeps = std::find(atoms, atoms + count, static_cast<unsigned long>(fullscreen)) != atoms + count;
    }
    if (data) XFree(data);
  }
  XSync(d, False);
  XSetErrorHandler(previous);
  return keeps;
}

}  // namespace platform
