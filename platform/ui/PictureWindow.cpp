#include "platform/ui/PictureWindow.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_opengl.h>

#include <vector>

#include "imgui.h"
#include "platform/ui/ToolWindow.h"

namespace platform {

namespace {

constexpr float kCloseSize = 24;


}  // namespace

bool ShowPictureWindowModal(const RPictureWindow& w) {
  ToolWindowSession session(w.place);
  if (!session.Ready()) return false;
  SDL_ShowCursor(w.show_cursor ? SDL_ENABLE : SDL_DISABLE);
  RDialogPicture picture = w.picture;
  GLuint texture = MakePictureTexture(picture, false);
  const uint32_t id = session.Id();
  const Uint64 end = w.delay_ms > 0 ? SDL_GetTicks64() + w.delay_ms : 0;
  bool done = false;
  while (!done) {
    SDL_WaitEventTimeout(nullptr, w.update ? 5 : 20);
    SDL_Event e;
    while (!done && SDL_PollEvent(&e)) {
      if (e.type == SDL_QUIT) done = true;
      if (EventWindowId(e) != id) continue;
      if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE) done = true;
      if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_ESCAPE && w.stop_on_key) done = true;
      const bool on_close_button = w.close_button && e.type == SDL_MOUSEBUTTONDOWN &&
                                   e.button.x >= w.place.width - kCloseSize && e.button.y < kCloseSize;
      if (on_close_button) done = true;
      if (e.type == SDL_MOUSEBUTTONDOWN && w.stop_on_mouse) done = true;
      session.Feed(e);
    }
    if (end != 0 && SDL_GetTicks64() >= end) done = true;
    if (!done && w.update && w.update(picture, done)) {
      if (texture) glDeleteTextures(1, &texture);
      texture = MakePictureTexture(picture, false);
    }
    if (done) break;
    const ImTextureID image = reinterpret_cast<ImTextureID>(static_cast<intptr_t>(texture));
    session.BeginFrame();
    const ImGuiIO& io = ImGui::GetIO();
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(io.DisplaySize);
    // No padding and no border: the picture reaches the window's edges.
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0);
    ImGui::Begin("##picture", nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoBackground |
                     (w.scroll ? ImGuiWindowFlags_AlwaysVerticalScrollbar : ImGuiWindowFlags_NoScrollbar));
    if (texture) {
      if (w.scroll) {
        ImGui::Image(image, ImVec2(static_cast<float>(picture.width), static_cast<float>(picture.height)));
      } else {
        ImGui::GetWindowDrawList()->AddImage(
            image, ImVec2(static_cast<float>(w.left), static_cast<float>(w.top)),
            ImVec2(static_cast<float>(w.left + w.width), static_cast<float>(w.top + w.height)));
      }
    }
    if (w.close_button) {
      ImDrawList* draw = ImGui::GetForegroundDrawList();
      const ImVec2 a(io.DisplaySize.x - kCloseSize, 0), b(io.DisplaySize.x, kCloseSize);
      draw->AddRectFilled(a, b, IM_COL32(200, 200, 200, 255));
      draw->AddLine(ImVec2(a.x + 6, 6), ImVec2(b.x - 6, b.y - 6), IM_COL32(0, 0, 0, 255), 2);
      draw->AddLine(ImVec2(a.x + 6, b.y - 6), ImVec2(b.x - 6, 6), IM_COL32(0, 0, 0, 255), 2);
    }
    ImGui::End();
    ImGui::PopStyleVar(2);
    session.EndFrame(w.back_color);
  }
  if (texture) glDeleteTextures(1, &texture);
  SDL_ShowCursor(SDL_ENABLE);
  return true;
}

}  // namespace platform
