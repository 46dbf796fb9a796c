// The keyboard as the system has it now, apart from the game window's key events: the
// physical state of a key, Num Lock, and key events made up by the program. Made-up
// events go only into this program's own event queue, addressed to one of its windows,
// and reach the game as real keys do: through the window's input handlers.
#pragma once

#include <cstdint>

union SDL_Event;

namespace platform {

// True while the key of that virtual-key number is physically down, or when it went
// down since the previous query of that key (no key map, no window focus needed); false
// for numbers no key has. Keys sent by this program (PostKeyEvent, the automation seam)
// count as the keyboard's own once their events are dispatched. The numbers of one
// side's Shift, Ctrl or Alt (160 to 165) answer for that key alone, the shared ones
// (16, 17, 18) for either side. The numbers of the mouse buttons (1 left, 2 right,
// 4 middle, 5 and 6 the extra ones) answer for the buttons in the same way, wherever
// the pointer is.
bool KeyIsDown(int virtualKey);

// Keeps the state of a key or mouse-button event the program dispatches (any other
// event is ignored), for KeyIsDown.
void NoteKeyEvent(const SDL_Event& event);

// True when Num Lock is on and its key is not held at this moment.
bool NumLockOn();

// Posts a key-down or key-up event of the virtual key to the window (an SDL window
// id); a side's Shift, Ctrl or Alt number posts that key, which the window's events
// then give the shared number. False when no key has that number or the queue refuses
// the event.
bool PostKeyEvent(uint32_t window, int virtualKey, bool down);

// Presses and lets go Num Lock (events to the window) and turns the lock state over:
// the program's, and the X server's when the window is on one.
void ToggleNumLock(uint32_t window);

}  // namespace platform
