// What the window manager of a window's display does for it.
#pragma once

struct SDL_Window;

namespace platform {

// Whether a window manager runs on the X server of the window and keeps windows in full
// screen for them (the desktop conventions' full-screen state, which it announces on the
// root window). Without one, asking for that state changes nothing on the screen. Other
// video drivers do full screen themselves: true.
bool ManagerKeepsFullscreen(SDL_Window* window);

}  // namespace platform
