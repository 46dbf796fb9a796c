#include "platform/ui/WebPageView.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>

#include "platform/clock/Clock.h"
#include "platform/ui/WebWindow.h"
#include "tests/common/TempFolder.h"
#include "tests/common/VirtualDisplay.h"

namespace {

constexpr uint32_t kInputWindow = 7;
constexpr int kWidth = 160, kHeight = 120;

// Green at first; the page's script paints it blue on a click, red on the key "a",
// magenta on the wheel and yellow on Return.
constexpr const char* kPage =
    "<html><body style=\"background:#00ff00;margin:0\"><script>"
    "function paint(c) { document.body.style.background = c; }"
    "document.onclick = function() { paint('#0000ff'); };"
    "document.onkeydown = function(e) {"
    "  if (e.key == 'a') paint('#ff0000'); else if (e.key == 'Enter') paint('#ffff00'); };"
    "document.onwheel = function() { paint('#ff00ff'); };"
    "</script></body></html>";

class WebPageViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!qvtest::VirtualDisplay::Get().Ready()) GTEST_SKIP() << "no Xvfb";
    std::ofstream(folder_ / "page.html") << kPage;
    uri_ = platform::WebPageUri(folder_ / "page.html");
    ASSERT_FALSE(uri_.empty());
  }

  // Gives the page its turns until the condition holds on its picture, for at most 20
  // seconds (a page's first load starts its own processes); false if it never did.
  bool TurnUntil(const std::function<bool(const platform::RDialogPicture&)>& holds) {
    const int64_t end = platform::MicroCounter() + 20'000'000;
    while (platform::MicroCounter() < end) {
      page_.Update(picture_);
      if (holds(picture_)) return true;
      SDL_Delay(5);
    }
    return false;
  }

  // The picture, width x height, all of one colour (0xFFRRGGBB).
  static bool AllOf(const platform::RDialogPicture& p, uint32_t colour, int width = kWidth, int height = kHeight) {
    if (p.width != width || p.height != height || p.pixels.size() != static_cast<size_t>(width * height)) return false;
    for (uint32_t v : p.pixels)
      if (v != colour) return false;
    return true;
  }

  bool TurnUntilAll(uint32_t colour, int width = kWidth, int height = kHeight) {
    return TurnUntil([&](const platform::RDialogPicture& p) { return AllOf(p, colour, width, height); });
  }

  void Feed(SDL_Event e) { EXPECT_FALSE(page_.TakeEvent(e)) << "the window's own handlers see every event too"; }

  static SDL_Event Button(uint32_t type, uint32_t window) {
    SDL_Event e{};
    e.type = type;
    e.button.windowID = window;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.clicks = 1;
    e.button.x = kWidth / 2;
    e.button.y = kHeight / 2;
    return e;
  }

  static SDL_Event Text(const char* text, uint32_t window) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    e.text.windowID = window;
    std::strncpy(e.text.text, text, sizeof e.text.text - 1);
    return e;
  }

  static SDL_Event Key(uint32_t type, SDL_Keycode key) {
    SDL_Event e{};
    e.type = type;
    e.key.windowID = kInputWindow;
    e.key.keysym.sym = key;
    return e;
  }

  qvtest::TempFolder folder_{"qv_webview"};
  std::string uri_;
  platform::WebPageView page_;
  platform::RDialogPicture picture_;
};

TEST_F(WebPageViewTest, DrawsThePageAndTakesTheWindowsInput) {
  ASSERT_TRUE(page_.Open(uri_, kWidth, kHeight, 0x000000FF, kInputWindow));
  EXPECT_TRUE(page_.IsOpen());
  ASSERT_TRUE(TurnUntilAll(0xFF00FF00u)) << "the page never showed";
  EXPECT_FALSE(page_.Failed());

  // Another window's input does not reach the page; the next of its own does.
  Feed(Text("a", kInputWindow + 1));
  Feed(Button(SDL_MOUSEBUTTONDOWN, kInputWindow));
  Feed(Button(SDL_MOUSEBUTTONUP, kInputWindow));
  ASSERT_TRUE(TurnUntilAll(0xFF0000FFu)) << "a click did not reach the page";

  Feed(Text("a", kInputWindow));  // typed text, as the keyboard layout makes it
  ASSERT_TRUE(TurnUntilAll(0xFFFF0000u)) << "a typed key did not reach the page";

  SDL_Event wheel{};
  wheel.type = SDL_MOUSEWHEEL;
  wheel.wheel.windowID = kInputWindow;
  wheel.wheel.y = -1;
  Feed(wheel);
  ASSERT_TRUE(TurnUntilAll(0xFFFF00FFu)) << "the wheel did not reach the page";

  // Keys that type nothing go as keys; events the seam posts name no window.
  SDL_Event down = Key(SDL_KEYDOWN, SDLK_RETURN), up = Key(SDL_KEYUP, SDLK_RETURN);
  down.key.windowID = up.key.windowID = 0;
  Feed(down);
  Feed(up);
  ASSERT_TRUE(TurnUntilAll(0xFFFFFF00u)) << "Return did not reach the page";

  page_.Close();
  EXPECT_FALSE(page_.IsOpen());
  EXPECT_FALSE(page_.Update(picture_));
}

TEST_F(WebPageViewTest, IsLaidOutAgainAtANewSize) {
  ASSERT_TRUE(page_.Open(uri_, kWidth, kHeight, 0, kInputWindow));
  ASSERT_TRUE(TurnUntilAll(0xFF00FF00u));
  page_.Resize(200, 90);
  EXPECT_TRUE(TurnUntilAll(0xFF00FF00u, 200, 90));
}

TEST_F(WebPageViewTest, APageThatCannotBeLoadedFails) {
  ASSERT_TRUE(page_.Open("file:///nonexistent-folder/page.html", kWidth, kHeight, 0x00FF0000, kInputWindow));
  EXPECT_TRUE(TurnUntil([&](const platform::RDialogPicture&) { return page_.Failed(); }));
  // What it shows meanwhile is its colour (0x00BBGGRR blue), never an error page.
  EXPECT_TRUE(AllOf(picture_, 0xFF0000FFu));
}

// In a process of its own, where GTK has not started yet.
TEST(WebPageViewDeathTest, WithoutADisplayNothingIsMade) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        platform::WebPageView page;
        platform::RDialogPicture picture;
        const bool none = !page.Open("about:blank", 10, 10, 0, 1) && !page.IsOpen() && !page.Update(picture) &&
                          !page.Failed();
        std::exit(none ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
