// What the window manager of a window's display does for it.
#pragma once

struct SDL_Window;

namespace platform {

// Whether a window manager runs on the X server of the window and keeps windows in full
// screen for them (the desktop conventions' full-screen state, which it announces on the
// root window). Without one, asking for that state changes nothing on the screen. Other
// video drivers do full screen themselves: true.
bool ManagerKeepsFullscreen(SDL_Window* window);

// Asks the window manager for a bordered window's caption buttons: shown, the ones the
// manager gives by itself; hidden, none (the caption and the frame alone, and no closing,
// minimising or maximising through the manager), a sizeable frame still sizing. Through
// the Motif hints on X11, which most window managers read; a borderless window (whose
// hints are SDL's) and other video drivers are left as they are.
void SetCaptionButtons(SDL_Window* window, bool shown, bool sizeable);

// Locks or lets go the Num Lock of the X server that shows the window (through XKB), so
// that the lock lamp, other programs and the keypad follow; nothing for other video
// drivers or a keyboard without a Num Lock modifier.
void LockServerNumLock(SDL_Window* window, bool on);

}  // namespace platform
