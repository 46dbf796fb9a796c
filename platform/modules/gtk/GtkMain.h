// GTK, started once for the windows and dialogs that need it (the system's dialogs,
// printing, web pages), beside SDL's own connection to the display.
#pragma once

namespace platform {

// Starts GTK the first time it is asked; false when it cannot reach a display. The
// program's locale is left as it is, so numbers keep being read and written with a
// point whatever the user's language.
bool StartGtk();

// Runs what GTK has pending (a dialog that finishes closing, a page that draws) and
// returns; nothing when GTK was never started. The calling thread's OpenGL context is
// SDL's again afterwards (RestoreSdlGLContext).
void PumpGtk();

// The web engine that GTK runs draws with OpenGL contexts of its own, which it makes
// current on this thread behind SDL's back: SDL still takes its own context for the
// current one and would let the game draw into the engine's. This binds SDL's context
// again (nothing when SDL has none).
void RestoreSdlGLContext();

}  // namespace platform
