/*
 * Tests splashes that cover the game window with a picture, a text or a video, and the place of
 * their close button. The ShowSplash calls hold the test while a splash is up, so a 5 ms timer
 * started beforehand reads the window and, where needed, ends the splash with HandleSplashKey(27),
 * the Escape key. What the probes record is checked once the call has returned. SplashState and
 * the window colour are shared by the tests, so the fixture sets them before each test and puts
 * them back after it.
 */
#include "runner/windows/Runner_Splash.h"

#include <gtest/gtest.h>

#include <fstream>
#include <vector>

#include "platform/image/BMPEncoder.h"
#include "runner/device/Graphics_Window.h"
#include "runner/script/Code_Error.h"
#include "runner/script/Code_Main.h"
#include "runner/windows/Support_Cover.h"
#include "tests/common/TempFolder.h"
#include "tests/common/VideoMaker.h"
#include "tests/windows/Cover_Fixture.h"

namespace qv {
namespace {

constexpr uint32_t kGreen = 0x00FF00;          // the splash colour (the same either way round)
constexpr int32_t kBlueBgr = 0xFF0000;         // the game window's own colour, 0x00BBGGRR
constexpr uint32_t kCloseFace = 0xC8C8C8;
constexpr uint32_t kInfoTip = 0xFFFFE1;        // 0xRRGGBB

// Gives each test default splash options with a green background, over a game window whose own
// colour is blue, so a pixel or GetWindowColor tells which of the two is in force.
class SplashInGameWindow : public CoverFixture {
 protected:
  void SetUp() override {
    CoverFixture::SetUp();
    SplashState.SplashOptions = RSplashOptions();
    SplashState.SplashOptions.BackColor = static_cast<int32_t>(kGreen);
    SetWindowColor(kBlueBgr);
  }
  void TearDown() override {
    SetWindowColor(0);
    SplashState.SplashOptions = RSplashOptions();
    // Gone before the application ends, as the runner's end removes it: a form left to
    // the end of the program would unregister from an application already destroyed.
    SplashState.SplashForm.reset();
    CoverFixture::TearDown();
  }
  // A picture of 100 x 50: left half red, right half blue.
  std::string Picture() {
    platform::ImageBitmap b;
    b.SetSize(100, 50);
    // The halves differ so that the probes can tell where the middle of the picture lands, and
    // that it is not mirrored.
    for (int y = 0; y < 50; ++y)
      for (int x = 0; x < 100; ++x) b.Scanline(y)[x] = x < 50 ? 0xFF0000u : 0x0000FFu;
    const std::string path = folder_ / "picture.bmp";
    EXPECT_TRUE(platform::WriteBMPFile(b, path));
    return path;
  }
  qvtest::TempFolder folder_{"qv_splash"};
};

// A place in the window and the colour, as 0xRRGGBB, expected there while the splash is up.
struct Probe {
  int x, y;
  uint32_t want;
};

// Shows the picture splash and reads the window once while it holds the game.
std::vector<uint32_t> ShowAndRead(const std::string& path, const std::vector<Probe>& probes, int32_t& colour) {
  std::vector<uint32_t> got;
  platform::Timer probe(5, true, [&] {
    // The timer repeats, so it may fire again before the splash has gone; only the first reading
    // counts.
    if (!got.empty()) return;
    colour = GetWindowColor();
    // The results keep the order of the probes, so callers can compare them index by index.
    for (const Probe& p : probes) got.push_back(CoverFixture::WindowPixel(p.x, p.y));
    HandleSplashKey(27);
  });
  // A delay of 0 sets no time limit here; the probe's Escape ends the splash.
  EXPECT_TRUE(ShowSplashImage(path, 0));
  return got;
}

// The fit uses the smaller of 640 / 100 = 6.4 and 480 / 50 = 9.6. That makes the picture 320 rows
// high, leaving (480 - 320) / 2 = 80 rows of splash colour above and below, so it covers rows 80
// to 399 and its halves meet at column 320.
TEST_F(SplashInGameWindow, APictureCoversTheWindowCentredAndScaled) {
  const std::string path = Picture();
  // Fitted: 6.4 times, 640 x 320 from row 80; the close button in the top right corner.
  std::vector<Probe> fitted = {{5, 40, kGreen},      {5, 100, 0xFF0000},   {319, 399, 0xFF0000},
                               {320, 100, 0x0000FF}, {639, 399, 0x0000FF}, {320, 400, kGreen},
                               {630, 2, kCloseFace}, {615, 10, kGreen}};
  int32_t colour = 0;
  std::vector<uint32_t> got = ShowAndRead(path, fitted, colour);
  ASSERT_EQ(got.size(), fitted.size());
  for (size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i], fitted[i].want) << fitted[i].x << "," << fitted[i].y;
  // While the splash is up the window's own colour is replaced by the splash colour; it must be
  // given back afterwards.
  EXPECT_EQ(colour, static_cast<int32_t>(kGreen));
  // Afterwards the window has its colour again and shows the game's frame.
  EXPECT_EQ(GetWindowColor(), kBlueBgr);
  EXPECT_FALSE(IsSplashInMainWindow());
  EXPECT_EQ(WindowPixel(5, 40), 0x000000u);
  // At scale 1, not stretched: 100 x 50 from (270, 215); no close button.
  SplashState.SplashOptions.Scale = 1;
  // Without the button, the pixel at (630, 2) shows the splash colour instead of the button's
  // face.
  SplashState.SplashOptions.CloseButton = false;
  std::vector<Probe> plain = {{269, 220, kGreen},    {270, 215, 0xFF0000}, {319, 264, 0xFF0000},
                              {320, 215, 0x0000FF}, {369, 264, 0x0000FF}, {370, 240, kGreen},
                              {320, 265, kGreen},   {630, 2, kGreen}};
  got = ShowAndRead(path, plain, colour);
  ASSERT_EQ(got.size(), plain.size());
  for (size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i], plain[i].want) << plain[i].x << "," << plain[i].y;
}

TEST_F(SplashInGameWindow, ATextFillsTheWindowOnTheColourOfInfoTips) {
  std::ofstream(folder_ / "page.txt") << "Welcome to the game\nSecond line";
  bool dark_text = false;
  uint32_t corner = 0;
  platform::Timer probe(5, true, [&] {
    corner = WindowPixel(600, 470);
    // The paper's red part is 0xFF, so a red part below 0x80 can only come from the letters. The
    // flag is never cleared, so further ticks do no harm.
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 100; ++x)
        if ((WindowPixel(x, y) >> 16) < 0x80) dark_text = true;
    HandleSplashKey(27);
  });
  SplashState.SplashOptions.CloseButton = false;
  ASSERT_TRUE(ShowSplashText(folder_ / "page.txt", 0));
  // The green set as BackColor in SetUp does not show here: a text page has its own paper colour.
  EXPECT_EQ(corner, kInfoTip);
  EXPECT_TRUE(dark_text);
}

class VideoSplashInGameWindow : public SplashInGameWindow {
 protected:
  // One colour for each frame, all different, so a pixel's place in this list tells which frame is
  // showing.
  const std::vector<uint32_t> colours_ = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0x00FFFF,
                                          0xFF00FF, 0x808080, 0x123456, 0xFFFFFF, 0x000000};
  std::string Video() {
    qvtest::VideoSpec spec;
    spec.colours = colours_;
    const std::string path = folder_ / "clip.avi";
    EXPECT_TRUE(qvtest::MakeTestVideo(path, spec));
    return path;
  }
};

TEST_F(VideoSplashInGameWindow, FramesShowInTurnAndTheSplashEndsWithTheVideo) {
  const std::string path = Video();
  std::vector<size_t> seen;  // the frames shown, by their colour's place
  int64_t most_decoded = 0;
  bool bad_colour = false;
  platform::Timer probe(5, true, [&] {
    // Keeps the highest count seen, since the player is closed when the splash ends.
    most_decoded = std::max(most_decoded, SplashState.SplashForm->MoviePlayer.FramesDecoded());
    // A frame usually stays up for several ticks, so its place is noted only when it differs from
    // the last one.
    const uint32_t c = WindowPixel(320, 240);  // 32 x 24 scaled 20 times: the whole window
    const auto at = std::find(colours_.begin(), colours_.end(), c);
    if (at == colours_.end()) bad_colour = true;
    else if (seen.empty() || seen.back() != static_cast<size_t>(at - colours_.begin())) seen.push_back(at - colours_.begin());
  });
  // The probe reaches the player through this form, so the form has to exist before the first
  // tick.
  SplashState.SplashForm = std::make_unique<TSplashForm>();
  SplashState.SplashOptions.CloseButton = false;
  ASSERT_TRUE(ShowSplashVideo(path, false));
  EXPECT_FALSE(bad_colour);
  ASSERT_FALSE(seen.empty());
  // A frame may pass between two ticks, so only the order is checked here; the count of decoded
  // frames shows that all ten were reached.
  EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
  EXPECT_EQ(most_decoded, 10);
  EXPECT_FALSE(SplashState.SplashForm->MoviePlayer.IsOpen());  // closed with the splash
  SplashState.SplashForm.reset();
}

TEST_F(VideoSplashInGameWindow, ALoopedVideoStartsAgainUntilEscape) {
  const std::string path = Video();
  bool rewound = false;
  int64_t last = 0;
  platform::Timer probe(5, true, [&] {
    const int64_t n = SplashState.SplashForm->MoviePlayer.FramesDecoded();
    // The count grows while the video plays, so a smaller value than on the last tick means it has
    // started again from the beginning.
    if (n < last) {
      rewound = true;
      HandleSplashKey(27);
    }
    last = n;
  });
  SplashState.SplashForm = std::make_unique<TSplashForm>();
  ASSERT_TRUE(ShowSplashVideo(path, true));  // without the loop it would end by itself
  EXPECT_TRUE(rewound);
  SplashState.SplashForm.reset();
}

TEST_F(VideoSplashInGameWindow, AFileThatIsNoVideoIsNotShown) {
  std::ofstream(folder_ / "broken.avi") << "RIFF but nothing more";
  platform::Timer probe(5, true, [&] {
    // The probe should never run; if it does, it fails the test and closes the splash so that the
    // call can return.
    ADD_FAILURE() << "the splash was shown";
    HandleSplashKey(27);
  });
  CErrorCapture errors;
  // A file that exists but cannot be played still returns true, with the error left in
  // ErrorChannel; only the missing file below returns false.
  EXPECT_TRUE(ShowSplashVideo(folder_ / "broken.avi", true));
  EXPECT_TRUE(ErrorChannel.ErrorOccurred);
  EXPECT_NE(ErrorChannel.ErrorLast.find("Video file cannot be played."), std::string::npos) << ErrorChannel.ErrorLast;
  EXPECT_FALSE(IsSplashInMainWindow());
  EXPECT_FALSE(ShowSplashVideo(folder_ / "missing.avi", false));
}

// The button is a square of 24 pixels: in a page 640 wide, columns 616 to 639 and rows 0 to 23.
// Each refused point lies just outside one edge, and without close_button the corner is no button
// at all.
TEST_F(SplashInGameWindow, TheCloseButtonTakesTheTopRightSquare) {
  RCoverPage page;
  page.close_button = true;
  EXPECT_TRUE(OnCoverCloseButton(page, 639, 0));
  EXPECT_TRUE(OnCoverCloseButton(page, 616, 23));
  EXPECT_FALSE(OnCoverCloseButton(page, 615, 0));
  EXPECT_FALSE(OnCoverCloseButton(page, 620, 24));
  EXPECT_FALSE(OnCoverCloseButton(page, 640, 5));
  page.close_button = false;
  EXPECT_FALSE(OnCoverCloseButton(page, 639, 0));
}

}  // namespace
}  // namespace qv
