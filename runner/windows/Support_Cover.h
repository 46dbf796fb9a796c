// A page that covers the game window while a splash or the game information is shown
// inside it: the client area filled with a colour, a picture at its place over it
// (a splash picture, a video frame, laid-out text), and a close button in the top
// right corner. Drawn straight into the window; the game's own frame stays in the back
// buffer and comes back with the next frame.
#pragma once

#include <cstdint>
#include <string>

#include "platform/ui/MessageDialog.h"

namespace qv {

inline constexpr int32_t kCoverCloseButtonSize = 24;
// The colour of info tips, that text pages are shown on (0x00BBGGRR).
inline constexpr int32_t kInfoTipColor = 0xE1FFFF;

struct RCoverPage {
  int32_t color = 0;  // 0x00BBGGRR
  platform::RDialogPicture picture;
  int32_t left = 0, top = 0, width = 0, height = 0;  // where the picture goes, client pixels
  bool smooth = false;  // stretched with filtering (video), else pixel by pixel
  bool close_button = false;
  // A text taller than the window: the picture is shown at its size from its row
  // scroll, height rows of it, with a scroll bar along the right edge.
  bool scrolled = false;
  int32_t scroll = 0;
  // While the scroll bar's thumb is dragged: the row of the thumb the mouse holds it
  // by; else -1.
  int32_t grip = -1;
  // The size of the client area it was laid out for, and the text of a text page, so
  // that it can be laid out again when the window takes another size.
  int32_t area_width = 0, area_height = 0;
  std::string text;
};

inline constexpr int32_t kCoverScrollBarWidth = 16;
// How far one notch of the mouse wheel scrolls a text: three lines.
inline constexpr int32_t kCoverWheelStep = 48;

// Shows the page in the game window; false without a device or a window to draw in.
bool PresentCoverPage(const RCoverPage& page);
// Whether the client point (x, y) of the game window lies on the page's close button.
bool OnCoverCloseButton(const RCoverPage& page, int32_t x, int32_t y);
// A text (rich text, or plain text one paragraph a line) laid out to the width over the
// colour (0x00BBGGRR) as a page filling width x height, shown from its beginning; one
// taller than that is laid out beside a scroll bar and scrolls.
void SetCoverText(RCoverPage& page, const std::string& text, int32_t width, int32_t height, int32_t color);
// A text page laid out again for a client area of width x height when it was laid out
// for another (the window was resized): the same part of the text stays in view, as
// near as the new layout allows. False when nothing changed (the same size, or not a
// text page).
bool FitCoverText(RCoverPage& page, int32_t width, int32_t height);
// Scrolls a text page by notches of the mouse wheel (up positive), within the text;
// false when it did not move.
bool ScrollCoverPage(RCoverPage& page, int32_t notches);

// The scroll bar of a scrolled text page, as a scroll bar works: a press on the thumb
// takes hold of it, and the text follows the thumb as the mouse drags it along the track
// until the button is released; a press on the track above or below the thumb moves
// the text by the height of the page towards it. Points are client pixels of the game
// window.
bool OnCoverScrollBar(const RCoverPage& page, int32_t x, int32_t y);
// The mouse at row y while the thumb is held; false when the text did not move.
bool DragCoverScrollBar(RCoverPage& page, int32_t y);
// A mouse button (1 left) pressed (down) or released with the mouse at (x, y): true when
// the scroll bar took it (the page is shown again when the text moved), false for a
// press off the bar.
bool HandleCoverMouse(RCoverPage& page, int32_t button, bool down, int32_t x, int32_t y);
// The mouse moved to row y: while the thumb is held, the text follows it, and the page
// is shown again when it moved.
void MoveCoverMouse(RCoverPage& page, int32_t y);

}  // namespace qv
