// GTK, started once for the windows and dialogs that need it (the system's dialogs,
// printing, web pages), beside SDL's own connection to the display.
#pragma once

namespace platform {

// Starts GTK the first time it is asked; false when it cannot reach a display. The
// program's locale is left as it is, so numbers keep being read and written with a
// point whatever the user's language.
bool StartGtk();

// Runs what GTK has pending (a dialog that finishes closing, a page that draws) and
// returns; nothing when GTK was never started.
void PumpGtk();

}  // namespace platform
