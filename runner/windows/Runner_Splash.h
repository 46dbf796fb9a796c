// Splashes: a video, a picture, a text or rich text, or a web page shown inside the game
// window (covering it) or in a window of its own, until its time is up, the video ends,
// Escape, a click or the close button, as the options say. The options persist for the
// run.
//
// Inside the game window a splash holds the game for real, headless too: it is drawn
// over the window's client area (a picture or video centred and scaled, a text from its
// beginning, scrolled by the mouse wheel when it is taller, a web page filling it), its timers run and the keys and clicks of the game window (fed from the
// input queue in headless runs) end it. A picture or video that cannot be read is
// reported as a run-time error and not shown. A web page takes the game window's
// pointer, wheel and keys (a click on it does not end it), and one that cannot be shown
// (no display for the browser, a load that fails) ends with the message box.
//
// In a window of its own a splash is modal while the interrupt option is on; with it
// off the window stays beside the game, which goes on, and is served by the main loop's
// turns (its delay, the video, keys, clicks, its close button) until it ends. Only one
// splash is shown at a time: the next show ends a window still open.
//
// Headless, or with an answer queue, a splash in a window of its own goes through the
// automation seam: one line "Splash KIND: NAME" (KIND image, text, video or web) on
// standard error, the next answer used up, and the splash ends.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/app/Form.h"
#include "platform/media/VideoPlayer.h"
#include "platform/ui/PictureWindow.h"
#include "platform/ui/WebPageView.h"
#include "runner/windows/Support_Cover.h"

namespace qv {

struct RSplashOptions {
  bool InMainWindow = true;
  double Scale = -1;  // 0 or less: fit to the splash area
  int32_t BackColor = 0;
  bool FullScreen = false;
  bool Border = true;
  std::string Caption;
  bool OnTop = true;
  bool Interrupt = true;
  bool ShowCursor = true;
  int32_t X = -1, Y = -1;  // negative: that coordinate stays
  int32_t Width = 640, Height = 480;
  bool Adapt = true;
  bool StopOnKey = true;
  bool StopOnMouse = true;
  bool CloseButton = true;
};

class TSplashForm : public platform::Form {
 public:
  TSplashForm() : platform::Form("SplashForm") {}

  // The video of a video splash; closed when the splash ends.
  platform::media::VideoPlayer MoviePlayer;
  // A picture, text or video splash in a window of its own that does not interrupt the
  // game, while shown (after the player: it closes the player when it goes).
  std::unique_ptr<platform::PictureForm> Window;
  // The page of a web splash covering the game window; closed when the splash ends.
  platform::WebPageView SplashWeb;
};

// The splash being shown and the options of the next: one record, read through
// SplashState.
struct RSplashState {
  std::unique_ptr<TSplashForm> SplashForm;
  RSplashOptions SplashOptions;
  bool ShownInMainWindow = false;
  bool Showing = false;
  bool LoopVideo = false;
  RCoverPage SplashPanel;  // what covers the game window
  // No splash (one still shown goes) and the options at program start.
  void Reset() { *this = RSplashState(); }
};
extern RSplashState SplashState;

// The longest video name that is played is one character below this.
constexpr size_t kSplashVideoNameLimit = 127;

// False when the file is missing (or, for a video, its name is too long); else the
// splash is shown and ends as its options say. Delays are in milliseconds; 0 or less
// waits for a key, a click or the close button.
bool ShowSplashVideo(const std::string& file_name, bool loop);
bool ShowSplashImage(const std::string& file_name, int32_t delay);
bool ShowSplashText(const std::string& file_name, int32_t delay);
bool ShowSplashWeb(const std::string& address, int32_t delay);

bool IsSplashInMainWindow();
// A key released while the splash covers the game window (0: the window's close
// button): 0 ends it, Escape ends it when the stop-key option is on.
void HandleSplashKey(int32_t key);
// A mouse button (1 left, 2 right, 3 middle) pressed (down) or released at the client
// point (x, y) of the splash inside the game window: a press on the close button ends it; one on a text's scroll
// bar works the bar (the left button) and ends nothing; a press anywhere else ends it
// when the stop-mouse option is on, but on a web page, which takes its clicks.
void HandleSplashMouse(int32_t button, bool down, int32_t x, int32_t y);
// The mouse moved to the client point (x, y) over the splash inside the game window (a
// text's scroll bar follows it while its thumb is held).
void MoveSplashMouse(int32_t x, int32_t y);
// Draws the splash that covers the game window again (the window was exposed, or
// resized: then it is laid out again for the new size, a picture or video placed and
// scaled again, a text wrapped again).
void RepaintSplash();
// Scrolls a text splash that covers the game window by notches of the mouse wheel (up
// positive), when it is taller than the window.
void ScrollSplash(int32_t notches);
void CloseSplash();
// Ends a splash window still open beside the game, with its video: at the game's end,
// before the sound engine that plays the video's sound goes.
void EndSplashWindow();

}  // namespace qv
