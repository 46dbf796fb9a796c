/*
 * Runs a modal dialog with its own pictures, fonts and colours: a background, a wrapped text, up
 * to three buttons and an optional edit box. ShowMessageDialogModal loads the fonts and textures
 * into the session, then repeats waiting, events and one drawn frame until a result is set. A key
 * goes first to the Tab focus, then to the caller's handler, and what neither takes goes on to
 * ImGui. Buttons are numbered from 1 in results and in the focus, but from 0 in the arrays, and 0
 * as a result means closed.
 */
#include "platform/ui/MessageDialog.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_opengl.h>

#include <cstring>
#include <memory>

#include "imgui.h"
#include "platform/image/Font.h"
#include "platform/os/CodePage.h"
#include "platform/ui/ListWindow.h"

namespace platform {

namespace {

// Font sizes come in points, at 96 pixels and 72 points to the inch: 12 points make 16 pixels.
constexpr float kPixelsPerPoint = 96.0f / 72.0f;
// Counted in bytes of UTF-8, not in characters; the buffer has one byte more for the closing NUL.
constexpr size_t kInputCapacity = 4096;

// Red is in the lowest byte here, while the pictures' pixels below have it in bits 16 to 23.
ImU32 ColorOf(uint32_t bgr) {
  return IM_COL32(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF, 255);
}

// A picture as an OpenGL texture of the session's context.
class PictureTexture {
 public:
  // Needs the session's OpenGL context to be current. An empty picture, or one whose pixel count
  // does not match its size, makes no texture: Valid is then false and the drawing passes over it.
  explicit PictureTexture(const RDialogPicture& picture) {
    if (picture.width < 1 || picture.height < 1 ||
        picture.pixels.size() != static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height))
      return;
    std::vector<uint8_t> rgba(picture.pixels.size() * 4);
    for (size_t i = 0; i < picture.pixels.size(); ++i) {
      // For example, 0x00FF8000 becomes red 255, green 128, blue 0. The top byte is ignored, in
      // the comparison with the key colour as well.
      const uint32_t p = picture.pixels[i];
      rgba[i * 4 + 0] = static_cast<uint8_t>(p >> 16);
      rgba[i * 4 + 1] = static_cast<uint8_t>(p >> 8);
      rgba[i * 4 + 2] = static_cast<uint8_t>(p);
      // The dialog's pictures are opaque but for their key colour.
      rgba[i * 4 + 3] = picture.keyed && (p & 0xFFFFFFu) == (picture.key & 0xFFFFFFu) ? 0 : 255;
    }
    glGenTextures(1, &id_);
    glBindTexture(GL_TEXTURE_2D, id_);
    // No mipmaps are uploaded, and OpenGL's default reduction filter needs them; without this line
    // the texture would be incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, picture.width, picture.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  }
  ~PictureTexture() {
    if (id_) glDeleteTextures(1, &id_);
  }
  // The object owns its texture name, and a copy would delete the same texture a second time.
  PictureTexture(const PictureTexture&) = delete;
  PictureTexture& operator=(const PictureTexture&) = delete;
  ImTextureID Id() const { return reinterpret_cast<ImTextureID>(static_cast<intptr_t>(id_)); }
  bool Valid() const { return id_ != 0; }

 private:
  GLuint id_ = 0;
};

// The font file fontconfig gives for the dialog font, added to ImGui's atlas at its
// pixel size; ImGui's own font when there is none.
ImFont* AddFont(const RDialogFont& font) {
  const int size = font.size > 0 ? font.size : 8;
  std::unique_ptr<Font> found = Font::Create(font.name, size, font.bold, font.italic);
  // Null tells the caller to put ImGui's default font in its place.
  if (!found) return nullptr;
  return ImGui::GetIO().Fonts->AddFontFromFileTTF(found->FilePath().c_str(), static_cast<float>(size) * kPixelsPerPoint);
}

// Keeps only the first character of a text event that may bring several; an empty conversion gives
// 0.
uint8_t EightBitOf(const char* utf8) {
  const std::string text = Utf8ToWindows1252(utf8);
  return text.empty() ? 0 : static_cast<uint8_t>(text[0]);
}

// Text drawn centred in the box.
void DrawCentred(ImDrawList* draw, ImFont* font, const RDialogBox& box, const std::string& text, ImU32 colour) {
  // Pushed before measuring, because CalcTextSize uses the current font. A text 50 wide in a box
  // 80 wide starts 15 from its left; one wider than the box runs over equally on both sides.
  ImGui::PushFont(font);
  const std::string shown = DisplayText(text);
  const ImVec2 size = ImGui::CalcTextSize(shown.c_str());
  draw->AddText(ImVec2(static_cast<float>(box.left) + (static_cast<float>(box.width) - size.x) / 2,
                       static_cast<float>(box.top) + (static_cast<float>(box.height) - size.y) / 2),
                colour, shown.c_str());
  ImGui::PopFont();
}

}  // namespace

int ShowMessageDialogModal(const RMessageDialog& dialog, std::string& input_text, const DialogKeyHandler& on_key) {
  ToolWindowSession session(dialog.place, WindowLook::Own);
  if (!session.Ready()) return DIALOG_UNAVAILABLE;
  // All fonts are added before the first frame begins, since ImGui locks its atlas while a frame
  // is in progress.
  ImFont* text_font = AddFont(dialog.text_font);
  ImFont* button_font = AddFont(dialog.button_font);
  ImFont* input_font = AddFont(dialog.input_font);
  ImFont* fallback = ImGui::GetIO().Fonts->AddFontDefault();
  if (!text_font) text_font = fallback;
  if (!button_font) button_font = fallback;
  if (!input_font) input_font = fallback;
  // Declared after the session so that the textures are destroyed before it, while their OpenGL
  // context still exists.
  const PictureTexture background(dialog.background);
  std::array<std::unique_ptr<PictureTexture>, 3> button_pictures;
  for (size_t i = 0; i < 3; ++i) button_pictures[i] = std::make_unique<PictureTexture>(dialog.button_pictures[i]);

  std::vector<char> buffer(kInputCapacity + 1, '\0');
  const std::string start = Windows1252ToUtf8(input_text);
  // A longer preset is cut to the capacity, so the last byte of the buffer stays NUL.
  std::memcpy(buffer.data(), start.data(), std::min(start.size(), kInputCapacity));
  const uint32_t id = session.Id();
  int result = -1;
  int frames = 0;
  // The button that Tab and Shift+Tab moved to (1..3; 0 none): Enter and Space press it.
  // Until Tab is used the keys answer as the caller's handler says.
  int focused = 0;
  // Steps round the numbers 1 to 3, passing over hidden buttons: from 3 by 1 gives 1, from 1 by -1
  // gives 3. The third try comes back to the start, so a single visible button keeps the focus; 0
  // means that none is visible.
  auto next_button = [&](int from, int step) {
    for (int tried = 0; tried < 3; ++tried) {
      from = ((from - 1 + step) % 3 + 3) % 3 + 1;
      if (dialog.buttons[static_cast<size_t>(from - 1)].visible) return from;
    }
    return 0;
  };
  SDL_StartTextInput();
  while (result < 0) {
    if (!WaitForModalEvent(50)) {
      result = 0;  // as the close box
      break;
    }
    SDL_Event e;
    while (result < 0 && SDL_PollEvent(&e)) {
      if (e.type == SDL_QUIT) {
        result = 0;
        break;
      }
      if (EventWindowId(e) != id) continue;  // modal: other windows get nothing
      if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE) {
        result = 0;
        break;
      }
      if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_TAB && !(e.key.keysym.mod & (KMOD_CTRL | KMOD_ALT))) {
        const bool back = (e.key.keysym.mod & KMOD_SHIFT) != 0;
        // With no focus yet, the start is chosen so that the first step lands on an end: Tab goes
        // from 3 to 1, Shift+Tab from 1 to 3.
        focused = next_button(focused > 0 ? focused : back ? 1 : 3, back ? -1 : 1);
        continue;
      }
      // Comes before the caller's handler, so a focused button takes Enter even where the handler
      // has its own answer for it.
      if (e.type == SDL_KEYDOWN && focused > 0 &&
          (e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER || e.key.keysym.sym == SDLK_SPACE)) {
        result = focused;
        break;
      }
      // While a button has the focus, a typed space reaches neither the edit box nor the handler.
      if (e.type == SDL_TEXTINPUT && focused > 0 && e.text.text[0] == ' ' && e.text.text[1] == '\0') continue;
      if (e.type == SDL_KEYDOWN) {
        RDialogKey key;
        const SDL_Keycode sym = e.key.keysym.sym;
        if (sym == SDLK_ESCAPE) key.typed = 27;
        else if (sym == SDLK_RETURN || sym == SDLK_KP_ENTER) key.typed = 13;
        else if ((e.key.keysym.mod & KMOD_CTRL) && sym >= 0 && sym < 128) {
          key.ctrl = true;
          // Letters are handed over in upper case: Ctrl with 'c' (99) gives 67.
          key.virtual_key = sym >= 'a' && sym <= 'z' ? sym - 'a' + 'A' : sym;
        }
        if (key.typed != 0 || key.ctrl) {
          // A negative answer means that the handler leaves the key alone; a Ctrl combination then
          // still goes on to ImGui, so the edit box can use it.
          const int answer = on_key(key);
          if (answer >= 0) {
            result = answer;
            break;
          }
          if (key.typed != 0) continue;  // Escape and Enter never reach the edit box
        }
      }
      // Without an edit box, typed characters are keys for the handler; with one, they are fed to
      // ImGui as text.
      if (e.type == SDL_TEXTINPUT && !dialog.input_box.visible) {
        RDialogKey key;
        key.typed = EightBitOf(e.text.text);
        const int answer = on_key(key);
        if (answer >= 0) result = answer;
        continue;
      }
      session.Feed(e);
    }
    if (result >= 0) break;
    session.BeginFrame();
    const ImGuiIO& io = ImGui::GetIO();
    BeginWholeWindow("##message", ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoScrollWithMouse);
    ImDrawList* draw = ImGui::GetWindowDrawList();
    if (background.Valid()) draw->AddImage(background.Id(), ImVec2(0, 0), io.DisplaySize);
    // The text, wrapped to its box.
    ImGui::PushFont(text_font);
    const std::string shown = DisplayText(WithLineFeeds(dialog.text));
    draw->AddText(text_font, text_font->FontSize,
                  ImVec2(static_cast<float>(dialog.text_box.left), static_cast<float>(dialog.text_box.top)),
                  ColorOf(dialog.text_font.color), shown.c_str(), nullptr, static_cast<float>(dialog.text_box.width));
    ImGui::PopFont();
    for (size_t i = 0; i < 3; ++i) {
      const RDialogBox& box = dialog.buttons[i];
      if (!box.visible) continue;
      ImGui::SetCursorPos(ImVec2(static_cast<float>(box.left), static_cast<float>(box.top)));
      ImGui::PushID(static_cast<int>(i));
      // Takes the clicks only; the picture and caption are drawn over its area by hand. ImGui
      // refuses a size of 0, hence the minimum of 1.
      const bool clicked = ImGui::InvisibleButton("##button", ImVec2(static_cast<float>(box.width > 0 ? box.width : 1),
                                                                     static_cast<float>(box.height > 0 ? box.height : 1)));
      // The button with the Tab focus counts as hovered, so it takes the same picture and caption
      // colour.
      const bool hovered = ImGui::IsItemHovered() || focused == static_cast<int>(i) + 1;
      const bool pressed = ImGui::IsItemActive();
      ImGui::PopID();
      // Picture 0 is the resting look, 1 hovered, 2 held down. A button held while the mouse has
      // left it goes back to 0, unless it has the Tab focus.
      const size_t picture = pressed && hovered ? 2 : hovered ? 1 : 0;
      const ImVec2 top_left(static_cast<float>(box.left), static_cast<float>(box.top));
      const ImVec2 bottom_right(static_cast<float>(box.left + box.width), static_cast<float>(box.top + box.height));
      if (button_pictures[picture]->Valid()) draw->AddImage(button_pictures[picture]->Id(), top_left, bottom_right);
      DrawCentred(draw, button_font, box, CaptionText(dialog.button_texts[i]),
                  ColorOf(hovered ? dialog.hover_color : dialog.button_font.color));
      // The button Tab moved to: a frame inside its edge, in its caption's colour.
      if (focused == static_cast<int>(i) + 1)
        draw->AddRect(ImVec2(top_left.x + 3, top_left.y + 3), ImVec2(bottom_right.x - 3, bottom_right.y - 3),
                      ColorOf(dialog.hover_color));
      if (clicked) result = static_cast<int>(i) + 1;
    }
    if (dialog.input_box.visible) {
      const RDialogBox& box = dialog.input_box;
      ImGui::SetCursorPos(ImVec2(static_cast<float>(box.left), static_cast<float>(box.top)));
      ImGui::PushFont(input_font);
      ImGui::PushStyleColor(ImGuiCol_FrameBg, ColorOf(dialog.input_color));
      ImGui::PushStyleColor(ImGuiCol_Text, ColorOf(dialog.input_font.color));
      ImGui::SetNextItemWidth(static_cast<float>(box.width));
      // Asked for in the first frame only; repeating it would keep pulling the focus back to the
      // edit box.
      if (frames == 0) ImGui::SetKeyboardFocusHere();
      ImGui::InputText("##input", buffer.data(), buffer.size(), ImGuiInputTextFlags_AutoSelectAll);
      ImGui::PopStyleColor(2);
      ImGui::PopFont();
    }
    EndWholeWindow();
    session.EndFrame(0);
    ++frames;
  }
  SDL_StopTextInput();
  // Written back whatever the result, the close box included; only the early return for an
  // unavailable window leaves the caller's text untouched.
  input_text = Utf8ToWindows1252(buffer.data());
  return result;
}

}  // namespace platform
