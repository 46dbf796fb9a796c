// Pictures of the cursor shapes that SDL has no system cursor for, drawn here: rows of
// '#' (black), '.' (white) and ' ' (clear), at most 32 x 32, with the hot spot, the
// pixel that points.
#pragma once

#include <string>
#include <vector>

#include "platform/app/WindowControl.h"

namespace platform {

struct CursorPicture {
  std::vector<std::string> rows;
  int hot_x = 0, hot_y = 0;
};

// The picture of the shape; null for shapes that SDL draws itself.
const CursorPicture* DrawnCursor(SystemCursor shape);

}  // namespace platform
