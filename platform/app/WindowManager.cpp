#include "platform/app/WindowManager.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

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

void SetCaptionButtons(SDL_Window* w, bool shown, bool sizeable) {
  if (!w || (SDL_GetWindowFlags(w) & SDL_WINDOW_BORDERLESS)) return;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(w, &info) || info.subsystem != SDL_SYSWM_X11) return;
  ::Display* d = info.info.x11.display;
  const Atom hints = XInternAtom(d, "_MOTIF_WM_HINTS", False);
  if (hints == None) return;
  // flags, functions, decorations, input mode, status
  constexpr unsigned long kFunctions = 1, kDecorations = 2;
  constexpr unsigned long kFuncResize = 2, kFuncMove = 4;
  constexpr unsigned long kDecorAll = 1, kDecorBorder = 2, kDecorResizeHandle = 4, kDecorTitle = 8;
  long values[5] = {};
  if (shown) {
    // What SDL itself sets on a bordered window: everything the manager decorates with.
    values[0] = kDecorations;
    values[2] = kDecorAll;
  } else {
    values[0] = kFunctions | kDecorations;
    values[1] = static_cast<long>(kFuncMove | (sizeable ? kFuncResize : 0));
    values[2] = static_cast<long>(kDecorBorder | kDecorTitle | (sizeable ? kDecorResizeHandle : 0));
  }
  XChangeProperty(d, info.info.x11.window, hints, hints, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(values), 5);
  XFlush(d);
}

void LockServerNumLock(SDL_Window* w, bool on) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!w || !SDL_GetWindowWMInfo(w, &info) || info.subsystem != SDL_SYSWM_X11) return;
  ::Display* d = info.info.x11.display;
  const unsigned int mask = XkbKeysymToModifiers(d, XK_Num_Lock);
  if (mask == 0) return;
  XkbLockModifiers(d, XkbUseCoreKbd, mask, on ? mask : 0);
  XSync(d, False);  // done before the answer: a program asking next sees it
}

}  // namespace platform
