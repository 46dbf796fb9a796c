/*
 * Draws a modal table of ten ranked rows over a colour or picture and edits the name of one of
 * them in place. One loop waits for events, applies those of its own window to the caller's
 * string, then draws a frame from the window description and that string. The tool window session
 * must be ready before ImGui or OpenGL is used here, and must outlive the picture's texture.
 */
#include "platform/ui/ScoreWindow.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_opengl.h>

#include <memory>

#include "imgui.h"
#include "platform/image/Font.h"
#include "platform/os/Clipboard.h"
#include "platform/ui/ListWindow.h"
#include "platform/ui/ToolWindow.h"

namespace platform {

namespace {

constexpr int kWidth = 360, kHeight = 400;
constexpr float kRowTop = 48, kRowStep = 32, kRowHeight = 25;

// Opaque, with red taken from the low byte: 0x0000FF gives red 255, green 0, blue 0.
ImU32 ColorOf(uint32_t bgr) { return IM_COL32(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF, 255); }


}  // namespace

bool ShowScoreWindowModal(const RScoreWindow& window, std::string& typed) {
  RToolWindowPlace place;
  place.caption = window.caption;
  place.width = kWidth;
  place.height = kHeight;
  place.borderless = !window.border;
  place.on_top = true;
  ToolWindowSession session(place, WindowLook::Own);
  if (!session.Ready()) return false;
  ImFont* font = nullptr;
  const int size = window.font.size > 0 ? window.font.size : 12;
  // Points become pixels at 96 dots an inch, so 12 points load as 16 pixels.
  if (std::unique_ptr<Font> found = Font::Create(window.font.name, size, window.font.bold, window.font.italic))
    font = ImGui::GetIO().Fonts->AddFontFromFileTTF(found->FilePath().c_str(), static_cast<float>(size) * 96.0f / 72.0f);
  if (!font) font = ImGui::GetIO().Fonts->AddFontDefault();
  const GLuint texture = MakePictureTexture(window.background, true);
  const uint32_t id = session.Id();
  bool done = false;
  SDL_StartTextInput();
  while (!done) {
    // A false return ends the loop too, and the result is still true with what was typed so far.
    if (!WaitForModalEvent(50)) break;
    SDL_Event e;
    while (!done && SDL_PollEvent(&e)) {
      if (e.type == SDL_QUIT) done = true;
      // SDL_QUIT belongs to no window, so it is tested before the events of other windows are
      // dropped.
      if (EventWindowId(e) != id) continue;
      if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE) done = true;
      if (e.type == SDL_KEYDOWN) {
        const SDL_Keycode key = e.key.keysym.sym;
        if (key == SDLK_ESCAPE || key == SDLK_RETURN || key == SDLK_KP_ENTER) done = true;
        // The name is kept in eight-bit characters, so taking off one byte removes one whole
        // character.
        if (key == SDLK_BACKSPACE && window.new_rank > 0 && !typed.empty()) typed.pop_back();
      }
      if (e.type == SDL_TEXTINPUT && window.new_rank > 0) {
        for (char c : Utf8ToEightBit(e.text.text)) {
          // Unsigned, as a signed char would make letters from 0x80 up negative and drop them with
          // the control characters.
          if (static_cast<uint8_t>(c) >= 32) typed += c;
        }
      }
    }
    if (done) break;
    session.BeginFrame();
    const ImGuiIO& io = ImGui::GetIO();
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(io.DisplaySize);
    ImGui::Begin("##scores", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoBackground);
    ImDrawList* draw = ImGui::GetWindowDrawList();
    if (texture) draw->AddImage(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(texture)), ImVec2(0, 0), io.DisplaySize);
    ImGui::PushFont(font);
    for (int n = 1; n <= 10; ++n) {
      const bool fresh = n == window.new_rank;
      const ImU32 colour = ColorOf(fresh ? window.new_color : window.other_color);
      // Row 1 starts at 48 and row 10 at 336; with its 25 pixels it ends at 361, above the closing
      // text at 376.
      const float top = kRowTop + kRowStep * static_cast<float>(n - 1);
      auto put = [&](const std::string& text, float left, float width, bool right) {
        const std::string shown = DisplayText(text);
        const ImVec2 size = ImGui::CalcTextSize(shown.c_str());
        const float x = right ? left + width - size.x : left;
        draw->AddText(ImVec2(x, top + (kRowHeight - size.y) / 2), colour, shown.c_str());
      };
      put(std::to_string(n) + ".", 8, 33, true);
      put(fresh ? typed + "|" : window.names[static_cast<size_t>(n - 1)], 48, 209, false);
      put(std::to_string(window.scores[static_cast<size_t>(n - 1)]), 264, 73, true);
    }
    const std::string closing = DisplayText(window.closing_text);
    draw->AddText(ImVec2(112, 376), ColorOf(window.other_color), closing.c_str());
    ImGui::PopFont();
    ImGui::End();
    session.EndFrame(window.back_color);
  }
  SDL_StopTextInput();
  if (texture) glDeleteTextures(1, &texture);
  return true;
}

}  // namespace platform
