// The high-score window: ten rows of rank, name and score over a colour or a stretched
// picture, with a closing text, drawn with Dear ImGui. The new entry's row shows the name
// being typed followed by "|"; Backspace removes the last character, Enter or Escape
// closes the window.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/ui/MessageDialog.h"

namespace platform {

struct RScoreWindow {
  std::string caption;
  bool border = true;
  uint32_t back_color = 0;  // 0x00BBGGRR
  RDialogPicture background;  // empty: none
  RDialogFont font;           // name, size and style of every row
  uint32_t new_color = 0;
  uint32_t other_color = 0;
  std::string closing_text;
  std::array<std::string, 10> names;
  std::array<int32_t, 10> scores{};
  int new_rank = -1;  // 1..10, or -1
};

// Shows the window until Enter or Escape (or the system closes it); typed holds the name
// typed for the new rank. False when no window could be made.
bool ShowScoreWindowModal(const RScoreWindow& window, std::string& typed);

}  // namespace platform
