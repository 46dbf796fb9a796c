// The window system's handle of a form's window. Kept apart from Form.cpp: the window
// system's headers define names (None, Window, Bool) that clash with the layer's own.
#include "platform/app/Form.h"

// After the layer's own header, whose names the window system's would rename.
#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>

namespace platform {

uint64_t Form::NativeHandle() const {
  if (!window_) return 0;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
#if defined(SDL_VIDEO_DRIVER_X11)
  if (SDL_GetWindowWMInfo(window_, &info) && info.subsystem == SDL_SYSWM_X11)
    return static_cast<uint64_t>(info.info.x11.window);
#endif
  return SDL_GetWindowID(window_);
}

}  // namespace platform
