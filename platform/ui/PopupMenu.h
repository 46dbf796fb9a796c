// A pop-up menu: a small borderless window at a screen position listing items, drawn
// with Dear ImGui, shown at the size of its items. A click on an item chooses it, and so
// does Enter on the item that Up and Down (round the ends) or the pointer last moved
// to, which is drawn selected; Escape, a click elsewhere or the window losing the focus
// dismiss the menu.
#pragma once

#include <string>
#include <vector>

namespace platform {

struct RPopupItem {
  std::string caption;     // 8-bit, shown as it is (ampersands too)
  bool separator = false;  // a line; cannot be chosen
};

constexpr int POPUP_DISMISSED = -1;
constexpr int POPUP_UNAVAILABLE = -2;

// The index of the chosen item, POPUP_DISMISSED, or POPUP_UNAVAILABLE when no window
// could be made.
int ShowPopupMenuModal(int screen_x, int screen_y, const std::vector<RPopupItem>& items);

// The mouse cursor's position on the screen.
void GlobalMousePosition(int& x, int& y);

}  // namespace platform
