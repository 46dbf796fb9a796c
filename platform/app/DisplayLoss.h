// What happens when the connection to the X server is lost (the server ended or the
// link broke): the program ends at once with exit code 1, after removing its temporary
// folder (Signals.h). Nothing else runs: every window, context and dialog lives on that
// connection, and Xlib's own answer, exit(), would run their destructors against it, where
// each call fails again.
#pragma once

namespace platform {

// Takes the loss of any X connection of the process over; called once the window system
// has opened its connection. GTK, once started, puts its own answer in place (it also
// ends the program at once, without destructors, but leaves the temporary folder): it
// tells a display it closes itself from a lost one, which this answer cannot.
void EndProgramWhenDisplayIsLost();

}  // namespace platform
