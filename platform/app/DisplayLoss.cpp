#include "platform/app/DisplayLoss.h"

#include <X11/Xlib.h>
#include <unistd.h>

#include <cstring>

#include "platform/os/Signals.h"

namespace platform {

namespace {

// Runs inside Xlib with the connection unusable: writes its line without allocating and
// never returns to Xlib, which would call exit().
int OnConnectionLost(::Display*) {
  static const char kMessage[] = "The connection to the X server was lost; the game ends.\n";
  ssize_t written = write(STDERR_FILENO, kMessage, sizeof kMessage - 1);
  (void)written;
  EndAtOnce(1);
}

}  // namespace

void EndProgramWhenDisplayIsLost() { XSetIOErrorHandler(OnConnectionLost); }

}  // namespace platform
