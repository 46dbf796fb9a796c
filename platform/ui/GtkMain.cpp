#include "platform/ui/GtkMain.h"

#include <gtk/gtk.h>

#include "platform/app/DisplayLoss.h"

namespace platform {

namespace {
bool started = false;
}

bool StartGtk() {
  static const bool ready = [] {
    gtk_disable_setlocale();
    const bool ok = gtk_init_check(nullptr, nullptr) != FALSE;
    // GDK answers a lost X connection with its own exit, which would leave the
    // temporary folder behind.
    if (ok) EndProgramWhenDisplayIsLost();
    return ok;
  }();
  started = ready;
  return ready;
}

void PumpGtk() {
  if (!started) return;
  while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
}

}  // namespace platform
