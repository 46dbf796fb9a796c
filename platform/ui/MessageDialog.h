// The picture-based dialog: a window whose face is a stretched background picture, a
// word-wrapped text, up to three picture buttons and, for input, a one-line edit box.
// The caller lays everything out and decides what keys do; this draws it with Dear ImGui
// in a window of its own and runs its modal loop.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/ToolWindow.h"

namespace platform {

// Rows of 0xAARRGGBB words, top row first.
struct RDialogPicture {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;
  // Pixels of the key colour (0x00RRGGBB) are left out where the picture is drawn.
  bool keyed = false;
  uint32_t key = 0;
};

struct RDialogFont {
  std::string name = "MS Sans Serif";
  int size = 8;             // points at 96 pixels per inch
  uint32_t color = 0xFFFFFF;  // 0x00BBGGRR
  bool bold = false;
  bool italic = false;
};

struct RDialogBox {
  bool visible = false;
  int left = 0, top = 0, width = 0, height = 0;
};

struct RMessageDialog {
  RToolWindowPlace place;  // caption, place, client size, border, translucency
  RDialogPicture background;
  std::array<RDialogPicture, 3> button_pictures;  // normal, under the mouse, pressed
  std::string text;  // 8-bit; a CR breaks the line
  RDialogBox text_box;
  RDialogFont text_font;
  std::array<RDialogBox, 3> buttons;
  std::array<std::string, 3> button_texts;  // shown without their "&" markers
  RDialogFont button_font;
  uint32_t hover_color = 0xFFFFFF;
  RDialogBox input_box;
  RDialogFont input_font;
  uint32_t input_color = 0;
};

// A key the dialog's key handler sees: a typed character (8-bit, Escape 27, Enter 13),
// or, with Ctrl held, the key's virtual-key code (letters in upper case).
struct RDialogKey {
  uint8_t typed = 0;
  int32_t virtual_key = 0;
  bool ctrl = false;
};

// The answer for the key: 0..3 closes the dialog with it, -1 lets the key through
// (to the edit box when it is shown).
using DialogKeyHandler = std::function<int(const RDialogKey&)>;

constexpr int DIALOG_UNAVAILABLE = -2;

// Tab and Shift+Tab move a focus frame round the shown buttons; once they have, Enter and
// Space press the button with the frame instead of going to the key handler.
// Shows the dialog until a button is clicked or the key handler answers; input_text is
// the edit box's text (all of it selected at the start) and holds what was typed
// afterwards. Closing the window by the system answers 0. DIALOG_UNAVAILABLE when no
// window could be made.
int ShowMessageDialogModal(const RMessageDialog& dialog, std::string& input_text, const DialogKeyHandler& on_key);

}  // namespace platform
