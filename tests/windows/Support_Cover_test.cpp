#include "runner/windows/Support_Cover.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/windows/Cover_Fixture.h"

namespace qv {
namespace {

constexpr uint32_t kTrack = 0xF0F0F0, kThumb = 0xA0A0A0, kFace = 0xC8C8C8;

class CoverPage : public CoverFixture {};

std::string Lines(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += "Line " + std::to_string(i) + "\n";
  return text;
}

TEST_F(CoverPage, AShortTextFillsThePageWithoutAScrollBar) {
  RCoverPage page;
  SetCoverText(page, "Two\nlines", 640, 480, 0x0000FF);  // red, 0x00BBGGRR
  EXPECT_FALSE(page.scrolled);
  EXPECT_EQ(page.picture.width, 640);
  EXPECT_LT(page.picture.height, 480);
  EXPECT_FALSE(ScrollCoverPage(page, -1));
  ASSERT_TRUE(PresentCoverPage(page));
  EXPECT_EQ(WindowPixel(635, 240), 0xFF0000u);
  EXPECT_EQ(WindowPixel(635, 470), 0xFF0000u);
}

TEST_F(CoverPage, ATallTextScrollsBesideItsBarWithinTheText) {
  RCoverPage page;
  SetCoverText(page, Lines(200), 640, 480, 0xFFFFFF);
  ASSERT_TRUE(page.scrolled);
  EXPECT_EQ(page.picture.width, 640 - kCoverScrollBarWidth);
  const int32_t end = page.picture.height - 480;
  ASSERT_GT(end, 2 * kCoverWheelStep);
  page.close_button = true;
  ASSERT_TRUE(PresentCoverPage(page));
  // The thumb at the top of the track, under the close button.
  EXPECT_EQ(WindowPixel(631, 30), kThumb);
  EXPECT_EQ(WindowPixel(631, 470), kTrack);
  EXPECT_EQ(WindowPixel(625, 30), kTrack);  // the thumb leaves the track's edges
  EXPECT_EQ(WindowPixel(630, 2), kFace);
  EXPECT_FALSE(ScrollCoverPage(page, 1));  // already at the top
  EXPECT_TRUE(ScrollCoverPage(page, -2));
  EXPECT_EQ(page.scroll, 2 * kCoverWheelStep);
  EXPECT_TRUE(ScrollCoverPage(page, 1));
  EXPECT_EQ(page.scroll, kCoverWheelStep);
  EXPECT_TRUE(ScrollCoverPage(page, -100000));
  EXPECT_EQ(page.scroll, end);
  EXPECT_FALSE(ScrollCoverPage(page, -1));
  ASSERT_TRUE(PresentCoverPage(page));
  EXPECT_EQ(WindowPixel(631, 470), kThumb);
  EXPECT_EQ(WindowPixel(631, 30), kTrack);
  // What shows is the text's last rows.
  bool same = true;
  for (int y = 400; y < 480 && same; ++y)
    for (int x = 0; x < 200 && same; x += 3) {
      const uint32_t want = page.picture.pixels[static_cast<size_t>(end + y) * 624 + static_cast<size_t>(x)] & 0xFFFFFFu;
      same = WindowPixel(x, y) == want;
    }
  EXPECT_TRUE(same);
}

}  // namespace
}  // namespace qv
