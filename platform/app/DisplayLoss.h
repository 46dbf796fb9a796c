// What happens when the connection to the X server is lost (the server ended or the
// link broke): the program ends at once with exit code 1, after removing its temporary
// folder (Signals.h). Nothing else runs: every window, context and dialog lives on that
// connection, and Xlib's own answer, exit(), would run their destructors against it, where
// each call fails again.
#pragma once

namespace platform {

// Takes the loss of any X connection of the process over; called once the window system
// has opened its connection, and again after a library that puts its own answer in place
// (GTK) has started. Nothing when no X connection can exist.
void EndProgramWhenDisplayIsLost();

}  // namespace platform
