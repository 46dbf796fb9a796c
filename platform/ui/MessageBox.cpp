/*
 * Measures, draws and runs a modal box whose window takes its size from its contents.
 * ShowMessageBoxModal opens the window hidden, lets DrawMessageBoxFrame work out the wanted size
 * in a first frame, then resizes, centres and shows the window, and goes on waiting, reading
 * events and drawing until there is an answer. The focused index belongs to the modal loop, which
 * moves it with the keys; the drawing only outlines that button.
 */
#include "platform/ui/MessageBox.h"

#include <SDL2/SDL.h>

#include <algorithm>

#include "imgui.h"
#include "platform/ui/Theme.h"
#include "platform/ui/ToolWindow.h"

namespace platform {

namespace {

constexpr float kMinButtonWidth = 88;
constexpr float kMinWidth = 240;

// The theme's colours hold red in the lowest byte, so 0x0000FF is pure red; the result is always
// opaque.
ImU32 ColorOf(uint32_t bgr) { return IM_COL32(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF, 255); }

// Measures with ImGui's current font, so it needs a frame in progress. The row's total and the
// drawing both use it, which keeps the buttons in line with the space counted for them.
float ButtonWidth(const std::string& shown) {
  return std::max(kMinButtonWidth, ImGui::CalcTextSize(shown.c_str()).x + 2 * ImGui::GetStyle().FramePadding.x);
}

// Wraps at both ends. C++ keeps the sign in a remainder, hence the added count: from 0 by -1 among
// 3 gives -1, then 2, the last button.
int Step(int from, int step, int count) { return ((from + step) % count + count) % count; }

}  // namespace

int DrawMessageBoxFrame(const RMessageBox& box, int focused, float& width, float& height,
                        std::vector<RArea>* button_areas) {
  const ImGuiStyle& style = ImGui::GetStyle();
  const std::string text = DisplayText(WithLineFeeds(box.text));
  std::vector<std::string> captions;
  float row = 0;
  for (const std::string& caption : box.buttons) {
    captions.push_back(DisplayText(CaptionText(caption)));
    // The spacing is counted from the second button on, as it lies only between neighbours.
    row += ButtonWidth(captions.back()) + (captions.size() > 1 ? style.ItemSpacing.x : 0);
  }
  const float natural = ImGui::CalcTextSize(text.c_str()).x;
  const float wrap = std::min(natural, MESSAGE_BOX_TEXT_WIDTH);
  // At least 1, because ImGui takes a wrap width of 0, which an empty text would give, as no
  // wrapping at all.
  const ImVec2 wrapped = ImGui::CalcTextSize(text.c_str(), nullptr, false, std::max(wrap, 1.0f));
  const float pad = style.WindowPadding.x * 2;  // the text's margin is twice the window's
  // The margins are taken off the minimum before they are added to the largest part, so the whole
  // is never under 240. With a pad of 16, a text of 100 and a row of 88, that is max(100, 88, 208)
  // + 32 = 240.
  width = std::max({wrapped.x, row, kMinWidth - 2 * pad}) + 2 * pad;
  const float button_height = ImGui::GetFrameHeight();
  height = pad + wrapped.y + pad + button_height + style.WindowPadding.y * 1.5f;

  const ImGuiIO& io = ImGui::GetIO();
  ImGui::SetNextWindowPos(ImVec2(0, 0));
  ImGui::SetNextWindowSize(io.DisplaySize);
  ImGui::Begin("##message_box", nullptr,
               ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings);
  ImGui::SetCursorPos(ImVec2(pad, pad));
  ImGui::PushTextWrapPos(pad + std::max(wrap, 1.0f));
  ImGui::TextUnformatted(text.c_str(), text.c_str() + text.size());
  ImGui::PopTextWrapPos();
  // The buttons in a row along the bottom, to the right.
  int clicked = -1;
  if (button_areas) button_areas->clear();
  // Placed from the window's present size, not from the width just measured; the two agree once
  // the modal loop has resized the window.
  float x = io.DisplaySize.x - pad - row;
  const float y = io.DisplaySize.y - style.WindowPadding.y * 1.5f - button_height;
  for (size_t i = 0; i < captions.size(); ++i) {
    const float w = ButtonWidth(captions[i]);
    ImGui::SetCursorPos(ImVec2(x, y));
    ImGui::PushID(static_cast<int>(i));
    if (ImGui::Button(captions[i].c_str(), ImVec2(w, 0))) clicked = static_cast<int>(i);
    ImGui::PopID();
    const ImVec2 a = ImGui::GetItemRectMin(), b = ImGui::GetItemRectMax();
    if (static_cast<int>(i) == focused)
      ImGui::GetWindowDrawList()->AddRect(a, b, ColorOf(THEME_ACCENT), style.FrameRounding, 0, 2.0f);
    if (button_areas) button_areas->push_back(RArea{a.x, a.y, b.x - a.x, b.y - a.y});
    x += w + style.ItemSpacing.x;
  }
  ImGui::End();
  return clicked;
}

int ShowMessageBoxModal(const RMessageBox& box) {
  // Also keeps the clamps below valid, since they need an upper bound of at least 0.
  if (box.buttons.empty()) return MESSAGE_BOX_UNAVAILABLE;
  const int count = static_cast<int>(box.buttons.size());
  const int cancel = std::clamp(box.cancel_button, 0, count - 1);
  RToolWindowPlace place;
  place.caption = box.caption;
  place.on_top = true;
  place.width = static_cast<int>(kMinWidth);
  place.height = 120;
  // Shown once the first frame has measured the text: never at a size of its own.
  place.hidden = true;
  ToolWindowSession session(place, WindowLook::Theme);
  if (!session.Ready()) return MESSAGE_BOX_UNAVAILABLE;
  const uint32_t id = session.Id();
  int focused = std::clamp(box.default_button, 0, count - 1);
  int answer = -1;
  bool shown = false;
  while (answer < 0) {
    // No wait before the box is shown, so the measuring frame comes at once instead of after some
    // input.
    if (shown && !WaitForModalEvent(50)) {
      answer = cancel;  // as the close box
      break;
    }
    SDL_Event e;
    while (answer < 0 && SDL_PollEvent(&e)) {
      if (e.type == SDL_QUIT) answer = cancel;
      if (EventWindowId(e) != id) continue;  // modal: other windows get nothing
      if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE) answer = cancel;
      if (e.type == SDL_KEYDOWN) {
        const SDL_Keycode key = e.key.keysym.sym;
        const bool back = (e.key.keysym.mod & KMOD_SHIFT) != 0;
        // Focus moves come before the test for repeats, so a held Tab or arrow key keeps moving
        // the frame.
        if (key == SDLK_TAB) focused = Step(focused, back ? -1 : 1, count);
        if (key == SDLK_RIGHT || key == SDLK_DOWN) focused = Step(focused, 1, count);
        if (key == SDLK_LEFT || key == SDLK_UP) focused = Step(focused, -1, count);
        // A key held down since before the box came up (its repeats) answers nothing.
        if (e.key.repeat) continue;
        if (key == SDLK_ESCAPE) answer = cancel;
        if (key == SDLK_RETURN || key == SDLK_KP_ENTER || key == SDLK_SPACE) answer = focused;
        // Letters answer without Alt. Code 0 is left out because a caption without an accelerator
        // also gives 0. The loop does not stop at a match, so of two buttons sharing a letter the
        // later one answers.
        for (int i = 0; i < count && key > 0 && key < 128; ++i) {
          if (AcceleratorOf(box.buttons[static_cast<size_t>(i)]) == static_cast<char>(key)) answer = i;
        }
        continue;  // the keys are the box's, not ImGui's
      }
      session.Feed(e);
    }
    if (answer >= 0) break;
    session.BeginFrame();
    float width = 0, height = 0;
    const int clicked = DrawMessageBoxFrame(box, focused, width, height);
    session.EndFrame();
    if (clicked >= 0) answer = clicked;
    if (!shown) {
      // The contents' size is known after the first frame, drawn unseen.
      SDL_SetWindowSize(session.Window(), static_cast<int>(width + 0.5f), static_cast<int>(height + 0.5f));
      SDL_SetWindowPosition(session.Window(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
      SDL_ShowWindow(session.Window());
      // Modal: the keys go to the box from the start, whoever had them before.
      SDL_RaiseWindow(session.Window());
      SDL_SetWindowInputFocus(session.Window());
      shown = true;
    }
  }
  return answer;
}

}  // namespace platform
