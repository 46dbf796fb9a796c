// Web-page splashes over the game window, read back from the window while they hold the
// game; the page itself is drawn with the help of a virtual X server.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/clock/Clock.h"
#include "runner/device/Graphics_Window.h"
#include "runner/windows/Runner_Splash.h"
#include "tests/common/TempFolder.h"
#include "tests/common/VirtualDisplay.h"
#include "tests/windows/Cover_Fixture.h"

namespace qv {
namespace {

constexpr uint32_t kPageGreen = 0x00FF00;
constexpr int32_t kRedBgr = 0x0000FF;   // the splash colour, 0x00BBGGRR
constexpr int32_t kBlueBgr = 0xFF0000;  // the game window's own colour
constexpr uint32_t kCloseFace = 0xC8C8C8;

class WebSplashInGameWindow : public CoverFixture {
 protected:
  void SetUp() override {
    if (!qvtest::VirtualDisplay::Get().Ready()) GTEST_SKIP() << "no Xvfb";
    CoverFixture::SetUp();
    SplashState.SplashOptions = RSplashOptions();
    SplashState.SplashOptions.BackColor = kRedBgr;
    SetWindowColor(kBlueBgr);
    std::ofstream(folder_ / "page.html") << "<html><body style=\"background:#00ff00\"></body></html>";
  }
  void TearDown() override {
    if (IsSkipped()) return;
    SetWindowColor(0);
    SplashState.SplashOptions = RSplashOptions();
    SplashState.SplashForm.reset();
    CoverFixture::TearDown();
  }
  qvtest::TempFolder folder_{"qv_splash_web"};
};

// A probe that has waited 20 seconds for the page (the browser's first start on a busy
// machine) gives up, and ends the splash.
class GiveUp {
 public:
  bool Now() {
    if (platform::MicroCounter() < end_) return false;
    HandleSplashKey(0);
    return true;
  }

 private:
  int64_t end_ = platform::MicroCounter() + 20'000'000;
};

// The page, green, over the whole window with the close button in its corner.
bool PageShown() {
  return CoverFixture::WindowPixel(5, 5) == kPageGreen && CoverFixture::WindowPixel(320, 240) == kPageGreen &&
         CoverFixture::WindowPixel(635, 475) == kPageGreen && CoverFixture::WindowPixel(630, 2) == kCloseFace;
}

TEST_F(WebSplashInGameWindow, ThePageCoversTheWindowAndTakesItsClicksUntilEscape) {
  bool shown = false, clicked = false, stayed = false;
  int32_t colour = 0;
  GiveUp give_up;
  platform::Timer probe(5, true, [&] {
    if (!shown) {
      if (give_up.Now()) return;
      shown = PageShown();
      colour = GetWindowColor();
      if (shown) {
        HandleSplashMouse(1, true, 100, 100);  // stop on mouse is on, but the page takes its clicks
        clicked = true;
      }
    } else if (clicked) {
      stayed = IsSplashInMainWindow() && SplashState.SplashForm->SplashWeb.IsOpen();
      HandleSplashKey(27);
    }
  });
  ASSERT_TRUE(ShowSplashWeb(folder_ / "page.html", 0));
  EXPECT_TRUE(shown) << "the page was never drawn over the window";
  EXPECT_TRUE(stayed) << "a click ended the page";
  EXPECT_EQ(colour, kRedBgr);
  // The page is gone with the splash; the window has its own colour again.
  EXPECT_FALSE(SplashState.SplashForm->SplashWeb.IsOpen());
  EXPECT_FALSE(IsSplashInMainWindow());
  EXPECT_EQ(GetWindowColor(), kBlueBgr);
}

TEST_F(WebSplashInGameWindow, ThePageEndsAfterItsDelay) {
  bool shown = false;
  platform::Timer probe(5, true, [&] { shown = shown || PageShown(); });
  // Long enough for the browser's first start on a machine loaded by other builds (over
  // 4 seconds seen), which the delay does not wait for.
  ASSERT_TRUE(ShowSplashWeb(folder_ / "page.html", 10000));
  EXPECT_TRUE(shown);
  EXPECT_FALSE(IsSplashInMainWindow());
}

TEST_F(WebSplashInGameWindow, WithoutTheStopKeyOnlyTheCloseRequestEndsIt) {
  SplashState.SplashOptions.StopOnKey = false;
  SplashState.SplashOptions.CloseButton = false;
  int turns_after_escape = 0;
  GiveUp give_up;
  platform::Timer probe(5, true, [&] {
    const bool shown = WindowPixel(320, 240) == kPageGreen && WindowPixel(630, 2) == kPageGreen;
    if (turns_after_escape == 0 && (give_up.Now() || !shown)) return;
    if (++turns_after_escape == 1) HandleSplashKey(27);
    else HandleSplashKey(0);  // the game window's close button
  });
  ASSERT_TRUE(ShowSplashWeb(folder_ / "page.html", 0));
  EXPECT_GE(turns_after_escape, 2) << "Escape ended the page";
}

TEST_F(WebSplashInGameWindow, APageThatCannotBeLoadedEndsWithTheMessage) {
  ::testing::internal::CaptureStderr();
  ASSERT_TRUE(ShowSplashWeb("file:///nonexistent-folder/page.html", 0));
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find("Failed to display the webpage"), std::string::npos) << said;
  EXPECT_FALSE(IsSplashInMainWindow());
  EXPECT_FALSE(SplashState.SplashForm->SplashWeb.IsOpen());
  EXPECT_EQ(GetWindowColor(), kBlueBgr);
}

}  // namespace
}  // namespace qv
