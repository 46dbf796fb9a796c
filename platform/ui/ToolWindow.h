// A window of the runner's own (list window, message dialog, menu, high-score table)
// drawn with Dear ImGui over its own OpenGL context, for the time of one modal showing.
// Whatever window, context and ImGui context were current before are current again when
// the session ends.
#pragma once

#include <cstdint>
#include <string>

struct SDL_Window;
union SDL_Event;
struct ImGuiContext;

namespace platform {

struct RToolWindowPlace {
  std::string caption;
  int left = -1;  // negative: centred on the screen
  int top = -1;
  int width = 320;  // client area in pixels
  int height = 200;
  bool borderless = false;
  bool on_top = false;
  bool sizeable = false;  // the player may resize it, down to the minimum client size
  int min_width = 0;
  int min_height = 0;
  int alpha = 255;  // 0..255; below 255 the window is translucent where the system can
  // Made hidden: the caller shows it (SDL_ShowWindow) once it has its size, so that no
  // frame of another size is ever seen.
  bool hidden = false;
};

// Whose look a window wears: the runner's own (Theme.h), or the one it draws itself
// from what the game set (pictures, fonts and colours), over ImGui's light style.
enum class WindowLook { Theme, Own };

class ToolWindowSession {
 public:
  ToolWindowSession(const RToolWindowPlace& place, WindowLook look);
  ~ToolWindowSession();
  ToolWindowSession(const ToolWindowSession&) = delete;
  ToolWindowSession& operator=(const ToolWindowSession&) = delete;

  bool Ready() const { return ready_; }
  SDL_Window* Window() const { return window_; }
  uint32_t Id() const;

  // For a window left open beside the game: Leave makes what was current before the
  // session current again, Enter makes the session's own current (remembering what was,
  // for the next Leave). The session must be entered when it ends.
  void Leave();
  void Enter();

  // Hands the event to ImGui.
  void Feed(const SDL_Event& event);
  // Starts an ImGui frame; EndFrame clears to the colour (0x00BBGGRR), draws and shows it.
  void BeginFrame();
  void EndFrame(uint32_t clear_rgb);
  // Ends the frame on the theme's face.
  void EndFrame();

 private:
  SDL_Window* previous_window_;
  void* previous_context_;
  ImGuiContext* previous_imgui_;
  SDL_Window* window_ = nullptr;
  void* gl_ = nullptr;
  ImGuiContext* imgui_ = nullptr;
  bool sdl_backend_ = false;
  bool ready_ = false;
};

// After the backend's new frame, before ImGui's: the pointer where the window's own
// mouse events put it while it is over the window, and nowhere while it is elsewhere
// with no button held. SDL's global pointer position, which the backend prefers, can
// lag behind on X11 (it is refreshed from raw input the server need not send): nothing
// under the pointer would show as hovered, and a tooltip would stay after it left.
void UseWindowPointer(SDL_Window* window);

// The wait of a modal window's loop: up to timeout_ms for an event of the window system.
// False when the program has been asked to stop (a stop signal): the window then closes
// as its close box closes it, so that the program can end within the loop's time.
bool WaitForModalEvent(int timeout_ms);

struct RDialogPicture;

// A texture of the picture (0x00RRGGBB pixels, alpha in the top byte unless opaque) on
// the current context, linear filtering; 0 for a picture whose size and pixels disagree.
unsigned MakePictureTexture(const RDialogPicture& picture, bool opaque);

// The ImGui panel that takes the whole client area of the current session's window,
// without padding or border, drawing no background of its own; flags are further ImGui
// window flags. Every BeginWholeWindow is followed by EndWholeWindow.
void BeginWholeWindow(const char* name, int flags);
void EndWholeWindow();

// The window an event belongs to; 0 for events of no window.
uint32_t EventWindowId(const SDL_Event& event);

}  // namespace platform
