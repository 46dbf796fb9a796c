// The runner's own message box: a caption, a text and a row of buttons in the theme's
// look (Theme.h), as wide as its text wants up to a limit past which the text wraps,
// centred on the screen above the other windows, drawn with Dear ImGui in a window of
// its own. The keyboard: a focus frame starts on the default button and Tab, Shift+Tab
// and the arrow keys move it; Enter and Space press the button with the frame, a
// button's accelerator letter that button, Escape and the close box the cancel button;
// the repeats of a key held down answer nothing.
#pragma once

#include <string>
#include <vector>

#include "platform/ui/ListWindow.h"

namespace platform {

struct RMessageBox {
  std::string caption;  // UTF-8, as the window system takes it
  std::string text;     // 8-bit; CR, LF or CR LF break the line
  std::vector<std::string> buttons;  // left to right, "&" before the accelerator; at least one
  int default_button = 0;
  int cancel_button = 0;
};

// The widest the text runs before it wraps, in pixels.
constexpr float MESSAGE_BOX_TEXT_WIDTH = 440;

constexpr int MESSAGE_BOX_UNAVAILABLE = -1;  // no window could be made

// Shows the box modally until a button answers: its index. A stop signal answers the
// cancel button, as the close box does. Events of other windows are dropped meanwhile.
int ShowMessageBoxModal(const RMessageBox& box);

// One frame of the box's contents inside an ImGui frame the caller began (the modal loop
// above, or a test without a display), the frame drawn round the focused button. Gives
// the index of the button clicked in this frame, else -1; width and height receive the
// client size that the contents want, button_areas (when given) each button's rectangle.
int DrawMessageBoxFrame(const RMessageBox& box, int focused, float& width, float& height,
                        std::vector<RArea>* button_areas = nullptr);

}  // namespace platform
