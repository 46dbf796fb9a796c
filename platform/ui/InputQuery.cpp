#include "platform/ui/InputQuery.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "imgui.h"
#include "platform/app/Dialog.h"
#include "platform/os/Clipboard.h"
#include "platform/ui/ListWindow.h"
#include "platform/ui/ToolWindow.h"

namespace platform {

namespace {

constexpr size_t kCapacity = 32767;

bool AskSeam(const std::string& caption, const std::string& prompt, std::string& text) {
  std::string answer;
  if (!AskAutomation(caption + " " + prompt + ": " + text, answer) || answer == "Cancel") return false;
  text = answer;
  return true;
}

}  // namespace

bool InputQuery(const std::string& caption, const std::string& prompt, std::string& text) {
  if (AutomationActive()) return AskSeam(caption, prompt, text);
  RToolWindowPlace place;
  place.caption = caption;
  place.width = 320;
  place.height = 110;
  place.on_top = true;
  ToolWindowSession session(place, WindowLook::Theme);
  if (!session.Ready()) return AskSeam(caption, prompt, text);
  std::vector<char> buffer(kCapacity + 1, '\0');
  const std::string start = Windows1252ToUtf8(text);
  std::memcpy(buffer.data(), start.data(), std::min(start.size(), kCapacity));
  const uint32_t id = session.Id();
  int result = -1;  // 1 OK, 0 Cancel
  int frames = 0;
  auto frame = [&] {
    session.BeginFrame();
    const ImGuiIO& io = ImGui::GetIO();
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(io.DisplaySize);
    ImGui::Begin("##input_query", nullptr,
                 ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove |
                     ImGuiWindowFlags_NoSavedSettings);
    const std::string shown = DisplayText(prompt);
    ImGui::TextUnformatted(shown.c_str());
    ImGui::SetNextItemWidth(-1);
    if (frames == 0) ImGui::SetKeyboardFocusHere();
    ImGui::InputText("##text", buffer.data(), buffer.size());
    const float button = ImGui::GetFontSize() * 6;
    ImGui::SetCursorPosX(io.DisplaySize.x - 2 * button - 3 * ImGui::GetStyle().ItemSpacing.x);
    if (ImGui::Button("OK", ImVec2(button, 0))) result = 1;
    ImGui::SameLine();
    if (ImGui::Button("Cancel", ImVec2(button, 0))) result = 0;
    ImGui::End();
    session.EndFrame();
    ++frames;
  };
  SDL_StartTextInput();
  // Two frames come before any event is read (the focus the first asks for is given in
  // the second), so that what is typed while the box opens lands in the text.
  frame();
  frame();
  while (result < 0) {
    if (!WaitForModalEvent(50)) {
      result = 0;
      break;
    }
    // Enter confirms only after one more frame has taken the characters read before it
    // into the text (typed ahead, they all come in one batch).
    bool confirmed = false;
    SDL_Event e;
    while (result < 0 && !confirmed && SDL_PollEvent(&e)) {
      if (e.type == SDL_QUIT) result = 0;
      if (EventWindowId(e) != id) continue;  // modal: other windows get nothing
      if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE) result = 0;
      if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_ESCAPE) result = 0;
      if (e.type == SDL_KEYDOWN && (e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER))
        confirmed = true;
      if (result < 0 && !confirmed) session.Feed(e);
    }
    if (result >= 0) break;
    frame();
    if (confirmed && result < 0) result = 1;
  }
  SDL_StopTextInput();
  if (result != 1) return false;
  text = Utf8ToWindows1252(buffer.data());
  return true;
}

}  // namespace platform
