// A window showing one picture (a splash picture, a page of laid-out text) over a
// colour, drawn with Dear ImGui: at a place and size of its own, or scrolled when it is
// taller than the window. It ends as its caller asks: Escape, a click, its close
// button, a time-out, or the system closing it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/app/App.h"
#include "platform/ui/MessageDialog.h"
#include "platform/ui/ToolWindow.h"

namespace platform {

// The width of the scroll bar of a scrolled window, which a page laid out for it leaves
// free along the right edge.
inline constexpr int kPictureScrollBar = 16;

struct RPictureWindow {
  RToolWindowPlace place;
  uint32_t back_color = 0;  // 0x00BBGGRR
  RDialogPicture picture;
  int left = 0, top = 0, width = 0, height = 0;  // where the picture is drawn
  bool scroll = false;       // drawn at its size in a scrolled area instead, with a
                             // scroll bar only while it is taller than the window
  int margin = 0;            // scrolled: the space around it, in the back colour
  bool stop_on_key = true;   // Escape ends it
  bool stop_on_mouse = false;
  bool close_button = false;  // a close button in the top right corner
  bool show_cursor = true;
  uint32_t delay_ms = 0;     // above 0: ends after that time
  // Called at every turn of the window's loop (a video's next picture): answers true
  // when it replaced the picture; the window ends when it sets done.
  std::function<bool(RDialogPicture& picture, bool& done)> update;
  // Called once when the window has ended, however it ended (a video's player is
  // closed there).
  std::function<void()> closed;
};

// False when no window could be made; else returns when the window has ended.
bool ShowPictureWindowModal(const RPictureWindow& window);

// The same window left open beside the game: it takes its own events from the
// application's message loop and draws itself at the loop's turns, while the game goes
// on, until it ends as its description says (or Close, or its end). Without the cursor,
// the mouse cursor is hidden while it is over this window only.
class PictureForm : public EventSink {
 public:
  explicit PictureForm(RPictureWindow window);  // shown at once
  ~PictureForm() override;
  PictureForm(const PictureForm&) = delete;
  PictureForm& operator=(const PictureForm&) = delete;

  // False once it has ended, and from the start when no window could be made.
  bool Open() const { return open_; }
  void Close();
  uint32_t WindowId() const { return id_; }

  bool TakeEvent(const SDL_Event& event) override;

 private:
  void Turn();
  void HideCursorWithin(bool inside);
  RPictureWindow w_;
  RDialogPicture picture_;
  std::unique_ptr<ToolWindowSession> session_;
  unsigned texture_ = 0;
  uint32_t id_ = 0;
  uint64_t end_ = 0;  // SDL ticks; 0: no delay
  bool open_ = false;
  int cursor_outside_ = -1;  // SDL's cursor state outside, while hidden within; else -1
  std::unique_ptr<Timer> turn_;
};

}  // namespace platform
