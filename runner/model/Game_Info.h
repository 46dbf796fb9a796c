// The game information as the game data stores it: the page and the settings of the
// window that shows it (the game-information window takes them, windows/Help_Main.h).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "runner/support/Support_Stream.h"

namespace qv {

struct RGameInfo {
  int32_t color = 0;  // the page's background
  bool in_main = false;
  std::string caption;
  int32_t left = 0;
  int32_t top = 0;
  int32_t width = 0;
  int32_t height = 0;
  bool border = false;
  bool sizeable = false;
  bool on_top = false;
  bool pause = false;
  std::unique_ptr<CStream> text;  // the page as stored (rich text)
};

// Version 800 and one compressed block: colour, in main window, caption, left, top,
// width, height, border, sizeable, on top, pause game, the raw text block. False for
// another version (nothing else read).
bool ReadGameInfo(CStream& stream, RGameInfo& info);

}  // namespace qv
