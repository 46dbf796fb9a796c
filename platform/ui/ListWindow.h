// A modal tool window showing a read-only list of text lines in a fixed-pitch font with
// a vertical scroll bar, above a row of buttons. A button either closes the window
// (ShowListWindowModal then gives its index) or acts and leaves it open (the click
// handler runs and may change the lines). Drawn with Dear ImGui in a window of its own;
// the caller decides when the automation seam answers instead.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace platform {

struct RListWindowButton {
  std::string caption;  // "&" marks the accelerator letter (Alt+letter), "&&" is one "&"
  std::string hint;     // shown while the mouse rests on the button
  bool visible = true;
  bool closes = false;
};

struct RListWindow {
  std::string caption;  // the window's title
  int width = 499;      // client area in pixels
  int height = 361;
  std::vector<RListWindowButton> buttons;
  int default_button = -1;  // pressed by Enter; -1 for none
  int cancel_button = -1;   // pressed by Escape; -1 for none
};

// The caption as shown: without its "&" markers.
std::string CaptionText(const std::string& caption);
// The accelerator letter in lower case, or 0 when the caption marks none.
char AcceleratorOf(const std::string& caption);
// The visible button whose accelerator the letter is (any case); -1 when none.
int ButtonForAccelerator(const std::vector<RListWindowButton>& buttons, char letter);
// An 8-bit text as the drawing layer takes it (UTF-8; every byte stands for itself).
std::string DisplayText(const std::string& text);
// The text with its line breaks as the drawing layer takes them: CR, and CR LF, as LF.
std::string WithLineFeeds(const std::string& text);

constexpr int LIST_WINDOW_CLOSE_BOX = -1;     // closed with the window's close box
constexpr int LIST_WINDOW_UNAVAILABLE = -2;  // no window could be made

// Shows the window modally, raised and with the keyboard focus, until a closing button
// or the close box ends it; events of other windows are dropped meanwhile. lines is read at every frame, so the click
// handler may change it. The list starts scrolled to its end.
int ShowListWindowModal(const RListWindow& window, std::vector<std::string>& lines,
                        const std::function<void(int)>& onClick);

// One frame of the window's contents inside an ImGui frame that the caller began (the
// modal loop above, or a test without any display). Gives the index of the button
// clicked in this frame, else -1. buttonAreas, when given, receives per button its
// drawn rectangle (x, y, width, height; zeros for a hidden one).
struct RArea {
  float x = 0, y = 0, width = 0, height = 0;
};
int DrawListWindowFrame(const RListWindow& window, const std::vector<std::string>& lines, bool scrollToEnd,
                        std::vector<RArea>* buttonAreas = nullptr);

}  // namespace platform
