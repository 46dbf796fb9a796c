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

namespace {

// The next item that can be chosen from `from` in the direction step (+1 or -1), going
// round the ends; -1 when there is none. From -1 Down gives the first, Up the last.
int NextItem(const std::vector<RPopupItem>& items, int from, int step) {
  const int count = static_cast<int>(items.size());
  int at = from < 0 ? (step > 0 ? -1 : count) : from;
  for (int tried = 0; tried < count; ++tried) {
    at = ((at + step) % count + count) % count;
    if (!items[static_cast<size_t>(at)].separator) return at;
  }
  return -1;
}

}  // namespace

int ShowPopupMenuModal(int screen_x, int screen_y, const std::vector<RPopupItem>& items) {
  RToolWindowPlace place;
  place.left = std::max(screen_x, 0);
  place.top = std::max(screen_y, 0);
  place.borderless = true;
  place.on_top = true;
  place.width = 160;
  place.height = static_cast<int>(std::max<size_t>(items.size(), 1) * 20 + 8);
  // Shown once the first frame has measured the items: never at a size of its own.
  place.hidden = true;
  ToolWindowSession session(place, WindowLook::Theme);
  if (!session.Ready()) return POPUP_UNAVAILABLE;
  const uint32_t id = session.Id();
  int chosen = POPUP_DISMISSED;
  int selected = -1;  // the item Enter chooses: moved by Up and Down, and by the pointer
  bool done = false;
  bool sized = false;
  while (!done) {
    if (sized && !WaitForModalEvent(50)) break;  // no item chosen
    SDL_Event e;
    while (!done && SDL_PollEvent(&e)) {
      if (e.type == SDL_QUIT) done = true;
      if (e.type == SDL_MOUSEBUTTONDOWN && EventWindowId(e) != id) done = true;
      if (EventWindowId(e) != id) continue;
      if (e.type == SDL_WINDOWEVENT &&
          (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST || e.window.event == SDL_WINDOWEVENT_CLOSE))
        done = true;
      if (e.type == SDL_KEYDOWN) {
        const SDL_Keycode key = e.key.keysym.sym;
        if (key == SDLK_ESCAPE) done = true;
        if (key == SDLK_DOWN || key == SDLK_UP) selected = NextItem(items, selected, key == SDLK_DOWN ? 1 : -1);
        if ((key == SDLK_RETURN || key == SDLK_KP_ENTER) && selected >= 0) {
          chosen = selected;
          done = true;
        }
      }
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
      if (ImGui::Selectable(shown.empty() ? " " : shown.c_str(), selected == static_cast<int>(i))) {
        chosen = static_cast<int>(i);
        done = true;
      }
      // The item under the pointer is the one Enter would choose, and looks it.
      if (sized && ImGui::IsItemHovered() && (io.MouseDelta.x != 0 || io.MouseDelta.y != 0))
        selected = static_cast<int>(i);
      ImGui::PopID();
    }
    const float height = ImGui::GetCursorPosY() + ImGui::GetStyle().WindowPadding.y;
    ImGui::End();
    session.EndFrame();
    if (!sized) {
      // The items' sizes are known after the first frame, drawn unseen.
      const ImGuiStyle& style = ImGui::GetStyle();
      SDL_SetWindowSize(session.Window(), static_cast<int>(widest + 2 * style.WindowPadding.x + 24),
                        static_cast<int>(height));
      SDL_ShowWindow(session.Window());
      SDL_RaiseWindow(session.Window());
      sized = true;
    }
  }
  return chosen;
}

}  // namespace platform
