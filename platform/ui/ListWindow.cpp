#include "platform/ui/ListWindow.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_opengl.h>

#include <cctype>

#include "backends/imgui_impl_opengl2.h"
#include "backends/imgui_impl_sdl.h"
#include "imgui.h"
#include "platform/os/Clipboard.h"

namespace platform {

std::string CaptionText(const std::string& caption) {
  std::string text;
  for (size_t i = 0; i < caption.size(); ++i) {
    if (caption[i] == '&') {
      if (i + 1 < caption.size() && caption[i + 1] == '&') {
        text += '&';
        ++i;
      }
      continue;
    }
    text += caption[i];
  }
  return text;
}

char AcceleratorOf(const std::string& caption) {
  for (size_t i = 0; i + 1 < caption.size(); ++i) {
    if (caption[i] != '&') continue;
    if (caption[i + 1] == '&') {
      ++i;
      continue;
    }
    return static_cast<char>(std::tolower(static_cast<unsigned char>(caption[i + 1])));
  }
  return 0;
}

int ButtonForAccelerator(const std::vector<RListWindowButton>& buttons, char letter) {
  const char wanted = static_cast<char>(std::tolower(static_cast<unsigned char>(letter)));
  if (wanted == 0) return -1;
  for (size_t i = 0; i < buttons.size(); ++i) {
    if (buttons[i].visible && AcceleratorOf(buttons[i].caption) == wanted) return static_cast<int>(i);
  }
  return -1;
}

std::string DisplayText(const std::string& text) {
  std::string shown = EightBitToUtf8(text);
  for (char& c : shown) {
    if (c == '\0') c = ' ';  // the drawing layer ends a text at NUL
  }
  return shown;
}

int DrawListWindowFrame(const RListWindow& window, const std::vector<std::string>& lines, bool scrollToEnd,
                        std::vector<RArea>* buttonAreas) {
  const ImGuiIO& io = ImGui::GetIO();
  const ImGuiStyle& style = ImGui::GetStyle();
  ImGui::SetNextWindowPos(ImVec2(0, 0));
  ImGui::SetNextWindowSize(io.DisplaySize);
  const ImGuiWindowFlags frame = ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove |
                                 ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoSavedSettings |
                                 ImGuiWindowFlags_NoBringToFrontOnFocus;
  ImGui::Begin("##list_window", nullptr, frame);
  const float buttonRow = ImGui::GetFrameHeightWithSpacing() + style.ItemSpacing.y;
  // The default font is of fixed pitch, as the list wants.
  ImGui::BeginChild("##lines", ImVec2(0, -buttonRow), true, ImGuiWindowFlags_AlwaysVerticalScrollbar);
  ImGuiListClipper clipper;
  clipper.Begin(static_cast<int>(lines.size()));
  while (clipper.Step()) {
    for (int i = clipper.DisplayStart; i < clipper.DisplayEnd; ++i) {
      const std::string shown = DisplayText(lines[static_cast<size_t>(i)]);
      ImGui::TextUnformatted(shown.c_str(), shown.c_str() + shown.size());
    }
  }
  clipper.End();
  if (scrollToEnd) ImGui::SetScrollHereY(1.0f);
  ImGui::EndChild();

  int clicked = -1;
  bool first = true;
  if (buttonAreas) buttonAreas->assign(window.buttons.size(), RArea{});
  for (size_t i = 0; i < window.buttons.size(); ++i) {
    const RListWindowButton& button = window.buttons[i];
    if (!button.visible) continue;
    if (!first) ImGui::SameLine();
    first = false;
    ImGui::PushID(static_cast<int>(i));
    const std::string label = DisplayText(CaptionText(button.caption));
    if (ImGui::Button(label.c_str(), ImVec2(ImGui::GetFontSize() * 6, 0))) clicked = static_cast<int>(i);
    if (buttonAreas) {
      const ImVec2 min = ImGui::GetItemRectMin();
      const ImVec2 size = ImGui::GetItemRectSize();
      (*buttonAreas)[i] = RArea{min.x, min.y, size.x, size.y};
    }
    if (!button.hint.empty() && ImGui::IsItemHovered()) {
      const std::string hint = DisplayText(button.hint);
      ImGui::SetTooltip("%s", hint.c_str());
    }
    ImGui::PopID();
  }
  ImGui::End();
  return clicked;
}

namespace {

// The window, its drawing context and its ImGui context for one showing; whatever was
// current before is current again afterwards.
class ListWindowSession {
 public:
  explicit ListWindowSession(const RListWindow& window)
      : previous_window_(SDL_GL_GetCurrentWindow()),
        previous_context_(SDL_GL_GetCurrentContext()),
        previous_imgui_(ImGui::GetCurrentContext()) {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, 0);
    window_ = SDL_CreateWindow(window.caption.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               window.width, window.height, SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
    if (!window_) return;
    gl_ = SDL_GL_CreateContext(window_);
    if (!gl_) return;
    SDL_GL_MakeCurrent(window_, gl_);
    imgui_ = ImGui::CreateContext();
    ImGui::SetCurrentContext(imgui_);
    ImGui::GetIO().IniFilename = nullptr;
    ImGui::GetIO().LogFilename = nullptr;
    ImGui::StyleColorsLight();  // a system dialog's colours rather than a game overlay's
    sdl_backend_ = ImGui_ImplSDL2_InitForOpenGL(window_, gl_);
    gl_backend_ = sdl_backend_ && ImGui_ImplOpenGL2_Init();
  }
  ~ListWindowSession() {
    if (gl_backend_) ImGui_ImplOpenGL2_Shutdown();
    if (sdl_backend_) ImGui_ImplSDL2_Shutdown();
    if (imgui_) ImGui::DestroyContext(imgui_);
    ImGui::SetCurrentContext(previous_imgui_);
    if (gl_) SDL_GL_DeleteContext(gl_);
    if (window_) SDL_DestroyWindow(window_);
    if (previous_window_ && previous_context_) SDL_GL_MakeCurrent(previous_window_, previous_context_);
  }
  ListWindowSession(const ListWindowSession&) = delete;
  ListWindowSession& operator=(const ListWindowSession&) = delete;

  bool Ready() const { return gl_backend_; }
  SDL_Window* Window() const { return window_; }

 private:
  SDL_Window* previous_window_;
  SDL_GLContext previous_context_;
  ImGuiContext* previous_imgui_;
  SDL_Window* window_ = nullptr;
  SDL_GLContext gl_ = nullptr;
  ImGuiContext* imgui_ = nullptr;
  bool sdl_backend_ = false;
  bool gl_backend_ = false;
};

// The window an event belongs to; 0 for events of no window.
Uint32 EventWindow(const SDL_Event& e) {
  switch (e.type) {
    case SDL_WINDOWEVENT: return e.window.windowID;
    case SDL_KEYDOWN:
    case SDL_KEYUP: return e.key.windowID;
    case SDL_TEXTINPUT: return e.text.windowID;
    case SDL_MOUSEMOTION: return e.motion.windowID;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: return e.button.windowID;
    case SDL_MOUSEWHEEL: return e.wheel.windowID;
    default: return 0;
  }
}

}  // namespace

int ShowListWindowModal(const RListWindow& window, std::vector<std::string>& lines,
                        const std::function<void(int)>& onClick) {
  if (!SDL_WasInit(SDL_INIT_VIDEO)) return LIST_WINDOW_UNAVAILABLE;
  ListWindowSession session(window);
  if (!session.Ready()) return LIST_WINDOW_UNAVAILABLE;
  const Uint32 id = SDL_GetWindowID(session.Window());
  int result = LIST_WINDOW_CLOSE_BOX;
  bool done = false;
  int frames = 0;
  auto press = [&](int index) {
    if (index < 0 || index >= static_cast<int>(window.buttons.size()) || !window.buttons[index].visible) return;
    if (window.buttons[static_cast<size_t>(index)].closes) {
      result = index;
      done = true;
    } else if (onClick) {
      onClick(index);
    }
  };
  while (!done) {
    // Waits for input instead of spinning; the short timeout keeps tooltips moving.
    SDL_WaitEventTimeout(nullptr, 50);
    SDL_Event e;
    while (!done && SDL_PollEvent(&e)) {
      if (e.type == SDL_QUIT) {
        done = true;  // as the close box
        break;
      }
      if (EventWindow(e) != id) continue;  // modal: other windows get nothing
      if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE) {
        done = true;
        break;
      }
      if (e.type == SDL_KEYDOWN) {
        const SDL_Keycode key = e.key.keysym.sym;
        if ((e.key.keysym.mod & KMOD_ALT) && key >= 0 && key < 128) {
          const int button = ButtonForAccelerator(window.buttons, static_cast<char>(key));
          if (button >= 0) {
            press(button);
            continue;
          }
        }
        if (key == SDLK_RETURN || key == SDLK_KP_ENTER) {
          press(window.default_button);
          continue;
        }
      }
      ImGui_ImplSDL2_ProcessEvent(&e);
    }
    if (done) break;
    ImGui_ImplOpenGL2_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
    // The list's size is known from the second frame on: scroll to the end in both.
    const int clicked = DrawListWindowFrame(window, lines, frames < 2);
    ImGui::Render();
    const ImGuiIO& io = ImGui::GetIO();
    glViewport(0, 0, static_cast<int>(io.DisplaySize.x), static_cast<int>(io.DisplaySize.y));
    glClearColor(0.94f, 0.94f, 0.94f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    ImGui_ImplOpenGL2_RenderDrawData(ImGui::GetDrawData());
    SDL_GL_SwapWindow(session.Window());
    ++frames;
    if (clicked >= 0) press(clicked);
  }
  return result;
}

}  // namespace platform
