/*
 * Pairs a window with its own OpenGL 2.1 and ImGui contexts while remembering those current
 * before, so that the caller's can be put back. The constructor builds in stages and stops where
 * one fails; the destructor undoes the stages that were reached. A frame runs from BeginFrame
 * through the caller's widgets to EndFrame, with the session's contexts current throughout. The
 * pointer, panel and texture helpers act on whichever context is current when they are called.
 */
#include "platform/ui/ToolWindow.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_opengl.h>

#include "backends/imgui_impl_opengl2.h"
#include "backends/imgui_impl_sdl.h"
#include "imgui.h"
#include <cfloat>
#include <vector>

#include "platform/os/Signals.h"
#include "platform/ui/MessageDialog.h"
#include "platform/ui/Theme.h"

namespace platform {

// The null event pointer leaves the event in SDL's queue for the caller's loop to poll. A timeout
// also answers true, and the second check catches a stop requested during the wait.
bool WaitForModalEvent(int timeout_ms) {
  if (StopRequested()) return false;
  SDL_WaitEventTimeout(nullptr, timeout_ms);
  return !StopRequested();
}

ToolWindowSession::ToolWindowSession(const RToolWindowPlace& place, WindowLook look)
    : previous_window_(SDL_GL_GetCurrentWindow()),
      previous_context_(SDL_GL_GetCurrentContext()),
      previous_imgui_(ImGui::GetCurrentContext()) {
  // Each early return leaves the later members null or false, so Ready() stays false.
  if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, 0);
  Uint32 flags = SDL_WINDOW_OPENGL | (place.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN);
  if (place.borderless) flags |= SDL_WINDOW_BORDERLESS;
  if (place.on_top) flags |= SDL_WINDOW_ALWAYS_ON_TOP;
  // Each axis is centred on its own: left -1 with top 40 centres across and puts the window at y
  // 40.
  const int x = place.left >= 0 ? place.left : static_cast<int>(SDL_WINDOWPOS_CENTERED);
  const int y = place.top >= 0 ? place.top : static_cast<int>(SDL_WINDOWPOS_CENTERED);
  window_ = SDL_CreateWindow(place.caption.c_str(), x, y, place.width > 0 ? place.width : 1,
                             place.height > 0 ? place.height : 1, flags);
  if (!window_) return;
  if (place.alpha < 255) SDL_SetWindowOpacity(window_, static_cast<float>(place.alpha < 0 ? 0 : place.alpha) / 255.0f);
  gl_ = SDL_GL_CreateContext(window_);
  if (!gl_) return;
  SDL_GL_MakeCurrent(window_, gl_);
  imgui_ = ImGui::CreateContext();
  ImGui::SetCurrentContext(imgui_);
  // With a file name here, ImGui would save its window layout to disk.
  ImGui::GetIO().IniFilename = nullptr;
  ImGui::GetIO().LogFilename = nullptr;
  if (look == WindowLook::Theme) ApplyTheme();
  else ImGui::StyleColorsLight();  // a system dialog's colours rather than a game overlay's
  // Kept apart from ready_ so that the SDL backend is still shut down when the OpenGL one fails to
  // start.
  sdl_backend_ = ImGui_ImplSDL2_InitForOpenGL(window_, gl_);
  ready_ = sdl_backend_ && ImGui_ImplOpenGL2_Init();
}

ToolWindowSession::~ToolWindowSession() {
  // Reverse order of construction. The backends need their ImGui context, and the OpenGL one frees
  // its objects in the current GL context, so both go before either context is destroyed.
  if (ready_) ImGui_ImplOpenGL2_Shutdown();
  if (sdl_backend_) ImGui_ImplSDL2_Shutdown();
  if (imgui_) ImGui::DestroyContext(imgui_);
  ImGui::SetCurrentContext(previous_imgui_);
  if (gl_) SDL_GL_DeleteContext(gl_);
  if (window_) SDL_DestroyWindow(window_);
  if (previous_window_ && previous_context_) SDL_GL_MakeCurrent(previous_window_, previous_context_);
}

void ToolWindowSession::Leave() {
  ImGui::SetCurrentContext(previous_imgui_);
  if (previous_window_ && previous_context_) SDL_GL_MakeCurrent(previous_window_, previous_context_);
}

// Replaces what the constructor or an earlier Enter saved, so Leave returns to what is current
// now. Calls must alternate: a second Enter without a Leave would save the session's own contexts
// as the previous ones.
void ToolWindowSession::Enter() {
  previous_window_ = SDL_GL_GetCurrentWindow();
  previous_context_ = SDL_GL_GetCurrentContext();
  previous_imgui_ = ImGui::GetCurrentContext();
  if (window_ && gl_) SDL_GL_MakeCurrent(window_, gl_);
  if (imgui_) ImGui::SetCurrentContext(imgui_);
}

uint32_t ToolWindowSession::Id() const { return window_ ? SDL_GetWindowID(window_) : 0; }

void ToolWindowSession::Feed(const SDL_Event& event) { ImGui_ImplSDL2_ProcessEvent(&event); }

void ToolWindowSession::BeginFrame() {
  ImGui_ImplOpenGL2_NewFrame();
  ImGui_ImplSDL2_NewFrame();
  UseWindowPointer(window_);
  ImGui::NewFrame();
}

void ToolWindowSession::EndFrame(uint32_t clear_rgb) {
  ImGui::Render();
  const ImGuiIO& io = ImGui::GetIO();
  glViewport(0, 0, static_cast<int>(io.DisplaySize.x), static_cast<int>(io.DisplaySize.y));
  // Red is in the low byte: 0x00FF8000 clears to red 0, green 128, blue 255.
  glClearColor(static_cast<float>(clear_rgb & 0xFF) / 255.0f, static_cast<float>((clear_rgb >> 8) & 0xFF) / 255.0f,
               static_cast<float>((clear_rgb >> 16) & 0xFF) / 255.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  ImGui_ImplOpenGL2_RenderDrawData(ImGui::GetDrawData());
  SDL_GL_SwapWindow(window_);
}

void ToolWindowSession::EndFrame() { EndFrame(THEME_FACE); }

void UseWindowPointer(SDL_Window* window) {
  if (!window) return;
  ImGuiIO& io = ImGui::GetIO();
  int x = 0, y = 0;
  const Uint32 buttons = SDL_GetMouseState(&x, &y);
  // SDL gives the position relative to the window with mouse focus, so it only fits when that is
  // this window. With a button held elsewhere the backend's position stands, which lets a drag
  // continue outside.
  if (SDL_GetMouseFocus() == window) io.MousePos = ImVec2(static_cast<float>(x), static_cast<float>(y));
  else if (buttons == 0) io.MousePos = ImVec2(-FLT_MAX, -FLT_MAX);
}

void BeginWholeWindow(const char* name, int flags) {
  ImGui::SetNextWindowPos(ImVec2(0, 0));
  ImGui::SetNextWindowSize(ImGui::GetIO().DisplaySize);
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0);
  ImGui::Begin(name, nullptr,
               ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoBackground | flags);
}

void EndWholeWindow() {
  ImGui::End();
  // Matches the two pushes in BeginWholeWindow; a style variable added there must be counted here.
  ImGui::PopStyleVar(2);
}

uint32_t EventWindowId(const SDL_Event& e) {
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

}  // namespace platform

namespace platform {

unsigned MakePictureTexture(const RDialogPicture& picture, bool opaque) {
  // The product is taken in size_t, since two large int sides could overflow before the
  // comparison.
  if (picture.width < 1 || picture.height < 1 ||
      picture.pixels.size() != static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height))
    return 0;
  std::vector<uint8_t> rgba(picture.pixels.size() * 4);
  for (size_t i = 0; i < picture.pixels.size(); ++i) {
    const uint32_t p = picture.pixels[i];
    // Bytes are written in the order GL_RGBA reads them: 0x80FF4000 becomes FF 40 00 80, or FF 40
    // 00 FF when opaque.
    rgba[i * 4] = static_cast<uint8_t>(p >> 16);
    rgba[i * 4 + 1] = static_cast<uint8_t>(p >> 8);
    rgba[i * 4 + 2] = static_cast<uint8_t>(p);
    rgba[i * 4 + 3] = opaque ? 255 : static_cast<uint8_t>(p >> 24);
  }
  GLuint id = 0;
  glGenTextures(1, &id);
  glBindTexture(GL_TEXTURE_2D, id);
  // The default minifying filter expects mipmaps, and without them the texture would be
  // incomplete.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, picture.width, picture.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  return id;
}

}  // namespace platform
