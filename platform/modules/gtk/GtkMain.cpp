#include "platform/modules/gtk/GtkMain.h"

#include <SDL2/SDL.h>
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
  if (!started || !gtk_events_pending()) return;
  while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
  RestoreSdlGLContext();
}

void RestoreSdlGLContext() {
  SDL_GLContext context = SDL_GL_GetCurrentContext();
  if (!context) return;
  // SDL skips a request for the context it believes current: let it go first.
  SDL_Window* window = SDL_GL_GetCurrentWindow();
  SDL_GL_MakeCurrent(window, nullptr);
  SDL_GL_MakeCurrent(window, context);
}

}  // namespace platform
