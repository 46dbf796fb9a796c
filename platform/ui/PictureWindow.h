// A window showing one picture (a splash picture, a page of laid-out text) over a
// colour, drawn with Dear ImGui: at a place and size of its own, or scrolled when it is
// taller than the window. It ends as its caller asks: Escape, a click, its close
// button, a time-out, or the system closing it.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/ui/MessageDialog.h"
#include "platform/ui/ToolWindow.h"

namespace platform {

struct RPictureWindow {
  RToolWindowPlace place;
  uint32_t back_color = 0;  // 0x00BBGGRR
  RDialogPicture picture;
  int left = 0, top = 0, width = 0, height = 0;  // where the picture is drawn
  bool scroll = false;       // drawn at its size in a scrolled area instead
  bool stop_on_key = true;   // Escape ends it
  bool stop_on_mouse = false;
  bool close_button = false;  // a close button in the top right corner
  bool show_cursor = true;
  uint32_t delay_ms = 0;     // above 0: ends after that time
  // Called at every turn of the window's loop (a video's next picture): answers true
  // when it replaced the picture; the window ends when it sets done.
  std::function<bool(RDialogPicture& picture, bool& done)> update;
};

// False when no window could be made; else returns when the window has ended.
bool ShowPictureWindowModal(const RPictureWindow& window);

}  // namespace platform
