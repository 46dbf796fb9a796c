// Pop-up menus made from a text of captions separated by "|".
//
// Headless, or with an answer queue, the menu goes through the automation seam: the
// items text is written as one line on standard error and the answer is an item's
// caption (letter case ignored) or its number from 0; "Escape", an empty queue or an
// answer that names no item dismiss the menu.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qv {

struct RMenuItem {
  std::string caption;
  bool separator = false;  // the caption "-": no number, cannot be chosen
  int32_t number = -1;     // from 0, in order, separators left out
};

// Each piece up to the next "|" or the end is a caption; a trailing "|" adds no item and
// an empty text gives none.
std::vector<RMenuItem> ParseMenuItems(const std::string& text);

// Pops the menu up at the screen position; the chosen item's number, or -1.
int32_t ShowMenuAt(int32_t x, int32_t y, const std::string& text);
// The same at the mouse cursor.
int32_t ShowMenu(const std::string& text);

}  // namespace qv
