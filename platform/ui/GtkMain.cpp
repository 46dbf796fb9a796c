/*
 * Starts GTK at most once and drains its pending events without blocking; until a start has
 * succeeded, pumping does nothing.
 */
#include "platform/ui/GtkMain.h"

#include <gtk/gtk.h>

namespace platform {

namespace {
bool started = false;
}

bool StartGtk() {
  static const bool ready = [] {
    gtk_disable_setlocale();
    return gtk_init_check(nullptr, nullptr) != FALSE;
  }();
  started = ready;
  return ready;
}

void PumpGtk() {
  if (!started) return;
  while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
}

}  // namespace platform
