#include "platform/ui/PopupMenu.h"

#include <SDL2/SDL.h>

#include <algorithm>

#include "imgui.h"
#include "platform/ui/ListWindow.h"
#include "platform/ui/ToolWindow.h"

namespace platform {

void GlobalMousePosition(int& x, int& y) {
  x = 0;
  y = 0;
  if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_GetGlobalMouseState(&x, &y);
}

int ShowPopupMenuModal(int screen_x, int screen_y, const std::vector<RPopupItem>& items) {
  RToolWindowPlace place;
  place.left = std::max(screen_x, 0);
  place.top = std::max(screen_y, 0);
  place.borderless = true;
  place.on_top = true;
  place.width = 160;
  place.height = static_cast<int>(std::max<size_t>(items.size(), 1) * 20 + 8);
  ToolWindowSession session(place);
  if (!session.Ready()) return POPUP_UNAVAILABLE;
  const uint32_t id = session.Id();
  int chosen = POPUP_DISMISSED;
  bool done = false;
  bool sized = false;
  while (!done) {
    if (!WaitForModalEvent(50)) break;  // no item chosen
    SDL_Event e;
    while (!done && SDL_PollEvent(&e)) {
      if (e.type == SDL_QUIT) done = true;
      if (e.type == SDL_MOUSEBUTTONDOWN && EventWindowId(e) != id) done = true;
      if (EventWindowId(e) != id) continue;
      if (e.type == SDL_WINDOWEVENT &&
          (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST || e.window.event == SDL_WINDOWEVENT_CLOSE))
        done = true;
      if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_ESCAPE) done = true;
      session.Feed(e);
    }
    if (done) break;
    session.BeginFrame();
    const ImGuiIO& io = ImGui::GetIO();
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(io.DisplaySize);
    ImGui::Begin("##menu", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings);
    float widest = 0;
    for (size_t i = 0; i < items.size(); ++i) {
      if (items[i].separator) {
        ImGui::Separator();
        continue;
      }
      ImGui::PushID(static_cast<int>(i));
      const std::string shown = DisplayText(items[i].caption);
      widest = std::max(widest, ImGui::CalcTextSize(shown.c_str()).x);
      if (ImGui::Selectable(shown.empty() ? " " : shown.c_str())) {
        chosen = static_cast<int>(i);
        done = true;
      }
      ImGui::PopID();
    }
    const float height = ImGui::GetCursorPosY() + ImGui::GetStyle().WindowPadding.y;
    ImGui::End();
    session.EndFrame(0xF0F0F0);
    if (!sized) {
      // The items' sizes are known after the first frame.
      const ImGuiStyle& style = ImGui::GetStyle();
      SDL_SetWindowSize(session.Window(), static_cast<int>(widest + 2 * style.WindowPadding.x + 24),
                        static_cast<int>(height));
      sized = true;
    }
  }
  return chosen;
}

}  // namespace platform
