/*
 * Turns button captions and 8-bit texts into what ImGui draws, and runs a modal window of text
 * lines above a row of buttons. ShowListWindowModal waits, drains the events and draws one frame
 * through DrawListWindowFrame, which only reports a click. Keys and clicks meet in the loop's
 * press step, which either ends the window or calls the click handler. CaptionText and
 * AcceleratorOf read the same caption string, so the two must keep the same reading of "&".
 */
#include "platform/ui/ListWindow.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_opengl.h>

#include <cctype>

#include "imgui.h"
#include "platform/os/CodePage.h"
#include "platform/ui/Theme.h"
#include "platform/ui/ToolWindow.h"

namespace platform {

// A lone "&" is dropped, even at the very end, and a pair gives one: "Save && E&xit" is shown as
// "Save & Exit".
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

// The loop stops one short of the end, so a trailing "&" marks nothing. A pair is stepped over
// whole, or its second half would count as a marker: "R&&D &Open" gives 'o', not 'd'.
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

// When visible buttons share a letter, the first one wins.
int ButtonForAccelerator(const std::vector<RListWindowButton>& buttons, char letter) {
  const char wanted = static_cast<char>(std::tolower(static_cast<unsigned char>(letter)));
  // Captions without an accelerator give 0, so a letter of 0 would match the first of them.
  if (wanted == 0) return -1;
  for (size_t i = 0; i < buttons.size(); ++i) {
    if (buttons[i].visible && AcceleratorOf(buttons[i].caption) == wanted) return static_cast<int>(i);
  }
  return -1;
}

std::string DisplayText(const std::string& text) {
  std::string shown = Windows1252ToUtf8(text);
  for (char& c : shown) {
    if (c == '\0') c = ' ';  // the drawing layer ends a text at NUL
  }
  return shown;
}

std::string WithLineFeeds(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r') {
      out += '\n';
      // The LF that follows a CR is consumed with it, so CR LF gives one break while CR CR gives
      // two.
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      out += text[i];
    }
  }
  return out;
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
  // Kept free below the list: a negative child height tells ImGui to leave that much of the window
  // for the buttons.
  const float buttonRow = ImGui::GetFrameHeightWithSpacing() + style.ItemSpacing.y;
  ImGui::BeginChild("##lines", ImVec2(0, -buttonRow), true, ImGuiWindowFlags_AlwaysVerticalScrollbar);
  ImGui::PushFont(ThemeFixedFont());
  // Only the lines in view are converted and drawn, so a long list costs little more per frame
  // than a short one.
  ImGuiListClipper clipper;
  clipper.Begin(static_cast<int>(lines.size()));
  while (clipper.Step()) {
    for (int i = clipper.DisplayStart; i < clipper.DisplayEnd; ++i) {
      const std::string shown = DisplayText(lines[static_cast<size_t>(i)]);
      ImGui::TextUnformatted(shown.c_str(), shown.c_str() + shown.size());
    }
  }
  clipper.End();
  // Once the clipper has ended, the cursor stands below the last line; aligning that spot with the
  // bottom edge shows the end of the list.
  if (scrollToEnd) ImGui::SetScrollHereY(1.0f);
  ImGui::PopFont();
  ImGui::EndChild();

  int clicked = -1;
  bool first = true;
  // Hidden buttons are skipped below, so the zeros set here keep each rectangle at its button's
  // index.
  if (buttonAreas) buttonAreas->assign(window.buttons.size(), RArea{});
  for (size_t i = 0; i < window.buttons.size(); ++i) {
    const RListWindowButton& button = window.buttons[i];
    if (!button.visible) continue;
    if (!first) ImGui::SameLine();
    first = false;
    // The index makes the ImGui identity, so two buttons with the same caption stay apart.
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
      // Passed through "%s" so that a percent sign in the hint is drawn as text.
      ImGui::SetTooltip("%s", hint.c_str());
    }
    ImGui::PopID();
  }
  ImGui::End();
  return clicked;
}

int ShowListWindowModal(const RListWindow& window, std::vector<std::string>& lines,
                        const std::function<void(int)>& onClick) {
  RToolWindowPlace place;
  place.caption = window.caption;
  place.width = window.width;
  place.height = window.height;
  ToolWindowSession session(place, WindowLook::Theme);
  if (!session.Ready()) return LIST_WINDOW_UNAVAILABLE;
  // Modal: the keys go to this window from the start, whoever had them before.
  SDL_RaiseWindow(session.Window());
  SDL_SetWindowInputFocus(session.Window());
  const Uint32 id = session.Id();
  // Holds for every way out of the loop except a closing button, which puts its index here.
  int result = LIST_WINDOW_CLOSE_BOX;
  bool done = false;
  int frames = 0;
  // An index of -1 (no default or cancel button) or a hidden button does nothing, so the callers
  // need not check.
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
    if (!WaitForModalEvent(50)) break;  // as the close box
    SDL_Event e;
    while (!done && SDL_PollEvent(&e)) {
      if (e.type == SDL_QUIT) {
        done = true;  // as the close box
        break;
      }
      if (EventWindowId(e) != id) continue;  // modal: other windows get nothing
      if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE) {
        done = true;
        break;
      }
      if (e.type == SDL_KEYDOWN) {
        const SDL_Keycode key = e.key.keysym.sym;
        // SDL's codes for keys without a character lie far above 127 and would be cut to a false
        // letter: the right arrow, 0x4000004F, would become 'O'.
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
        if (key == SDLK_ESCAPE) {
          press(window.cancel_button);
          continue;
        }
      }
      session.Feed(e);
    }
    if (done) break;
    session.BeginFrame();
    // The list's size is known from the second frame on: scroll to the end in both.
    const int clicked = DrawListWindowFrame(window, lines, frames < 2);
    session.EndFrame();
    ++frames;
    // Pressed after EndFrame, so a handler that changes the lines never does so while they are
    // being drawn.
    if (clicked >= 0) press(clicked);
  }
  return result;
}

}  // namespace platform
