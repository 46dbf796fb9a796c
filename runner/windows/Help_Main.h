// The game-information window.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/app/Form.h"
#include "runner/core/Support_Stream.h"

namespace qv {

// The window that shows the game's information page. Reading its settings and page is
// done here; showing it (in the game window, modally or not) comes with the windows
// issue.
class THelpForm : public platform::Form {
 public:
  THelpForm() : platform::Form("HelpForm") {}

  int32_t TextColor = 0;       // background colour of the text control
  bool InMainWindow = false;   // shown inside the game window
  bool ShowBorder = true;
  bool Sizeable = false;
  bool StayOnTop = false;
  bool PauseGame = false;      // shown modally
  std::vector<uint8_t> RichText;  // the page as stored (rich text)
};

extern std::unique_ptr<THelpForm> HelpForm;

// Version 800 and one compressed block: colour, in main window, caption, left, top,
// width, height, border, sizeable, on top, pause game, the raw text block. Sets the
// window up; false for another version (nothing else read).
bool LoadGameInfo(CStream& stream);

}  // namespace qv
