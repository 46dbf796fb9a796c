// The game-information window.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/app/Form.h"
#include "platform/ui/PictureWindow.h"
#include "runner/support/Support_Stream.h"
#include "runner/windows/Support_Cover.h"

namespace qv {

// The window that shows the game's information page: inside the game window (covering
// it until Escape or the close button), modally, or beside the game, which goes on
// running while the page is open.
//
// Headless, or with an answer queue, an own window goes through the automation seam: it
// writes its caption as one line on standard error and uses up the next answer. Inside
// the game window the page holds the game for real, headless too, until it is closed.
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
  std::unique_ptr<platform::PictureForm> Window;  // the page beside the game, while shown
};

// The game information's window and the page it puts over the game window: one
// record, read through HelpState.
struct RHelpState {
  std::unique_ptr<THelpForm> HelpForm;
  bool ShownInMainWindow = false;
  RCoverPage Page;  // the page over the game window
  // No game information (LoadGameInfo sets it up again).
  void Reset() { *this = RHelpState(); }
};
extern RHelpState HelpState;

// The stored game information (ReadGameInfo, model/Game_Info.h); sets the window up.
// False for another version (nothing else read).
bool LoadGameInfo(CStream& stream);

// Replaces the page with the file's contents (rich text or plain text); false, keeping
// the old page, when the file does not exist or cannot be read.
bool LoadGameInfoFile(const std::string& file_name);

// Shows the page as its settings ask; returns when it is closed (at once for a modeless
// own window).
void ShowGameInfo();
bool IsGameInfoInMainWindow();
// Ends the page shown inside the game window; nothing otherwise.
void CloseGameInfoInMainWindow();
// Draws the page that covers the game window again (the window was exposed, or resized:
// then it is laid out again for the new size).
void RepaintGameInfo();
// Scrolls the page that covers the game window by notches of the mouse wheel (up
// positive), when it is taller than the window.
void ScrollGameInfo(int32_t notches);
// A mouse button (1 left) pressed (down) or released at the client point (x, y) of the
// page that covers the game window: the left button works its scroll bar.
void HandleGameInfoMouse(int32_t button, bool down, int32_t x, int32_t y);
// The mouse moved to the client point (x, y) over that page (its scroll bar follows it
// while its thumb is held).
void MoveGameInfoMouse(int32_t x, int32_t y);

}  // namespace qv
