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

TEST_F(CoverPage, TheScrollBarPagesOnItsTrackAndItsThumbIsDragged) {
  RCoverPage page;
  SetCoverText(page, Lines(200), 640, 480, 0xFFFFFF);
  ASSERT_TRUE(page.scrolled);
  const int32_t end = page.picture.height - 480;
  ASSERT_GT(end, 2 * 480);
  constexpr int32_t kBar = 632;  // the bar takes the 16 columns from 624
  // Off the bar, and the right button on it, move nothing; the bar takes the latter.
  EXPECT_FALSE(HandleCoverMouse(page, 1, true, 623, 400));
  EXPECT_TRUE(HandleCoverMouse(page, 2, true, kBar, 400));
  EXPECT_EQ(page.scroll, 0);
  // The track below the thumb: a page down, twice; above it: a page up.
  EXPECT_TRUE(HandleCoverMouse(page, 1, true, kBar, 470));
  EXPECT_EQ(page.scroll, 480);
  EXPECT_TRUE(HandleCoverMouse(page, 1, false, kBar, 470));
  EXPECT_FALSE(DragCoverScrollBar(page, 300));  // the track does not take hold
  HandleCoverMouse(page, 1, true, 639, 479);
  EXPECT_EQ(page.scroll, 960);
  HandleCoverMouse(page, 1, true, 624, 0);
  EXPECT_EQ(page.scroll, 480);
  HandleCoverMouse(page, 1, true, kBar, 0);
  EXPECT_EQ(page.scroll, 0);
  HandleCoverMouse(page, 1, true, kBar, 0);  // at the beginning already
  EXPECT_EQ(page.scroll, 0);
  // The thumb (at the top, 480 * 480 / text height rows) held 5 rows below its top and
  // dragged: the text follows, to its end and back, within the text.
  const int32_t thumb = 480 * 480 / page.picture.height;
  const int32_t travel = 480 - thumb;
  EXPECT_TRUE(HandleCoverMouse(page, 1, true, kBar, 5));
  EXPECT_EQ(page.scroll, 0);
  EXPECT_TRUE(DragCoverScrollBar(page, 5 + travel / 2));
  EXPECT_NEAR(page.scroll, end / 2, end / travel + 1);
  EXPECT_TRUE(DragCoverScrollBar(page, 5 + travel + 50));
  EXPECT_EQ(page.scroll, end);
  ASSERT_TRUE(PresentCoverPage(page));
  EXPECT_EQ(WindowPixel(631, 475), kThumb);
  EXPECT_EQ(WindowPixel(631, 5), kTrack);
  EXPECT_FALSE(DragCoverScrollBar(page, 5 + travel));  // still at the end
  EXPECT_TRUE(DragCoverScrollBar(page, -200));
  EXPECT_EQ(page.scroll, 0);
  EXPECT_TRUE(DragCoverScrollBar(page, 5 + 1));  // one row of the thumb
  EXPECT_GT(page.scroll, 0);
  EXPECT_LE(page.scroll, end / travel + 1);
  // Let go, the mouse moves the text no more.
  HandleCoverMouse(page, 1, false, kBar, 6);
  EXPECT_FALSE(DragCoverScrollBar(page, 300));
}

TEST_F(CoverPage, ATextIsLaidOutAgainForAnotherSizeWithTheSamePartInView) {
  RCoverPage page;
  SetCoverText(page, Lines(200), 640, 480, 0xFFFFFF);
  ASSERT_TRUE(page.scrolled);
  EXPECT_FALSE(FitCoverText(page, 640, 480));  // the size it has
  ASSERT_TRUE(ScrollCoverPage(page, -(page.picture.height / 2 / kCoverWheelStep)));
  const int32_t wide_height = page.picture.height;
  const double share = static_cast<double>(page.scroll) / wide_height;  // about halfway
  // Narrower and lower: wrapped beside the bar at its new place, still halfway through.
  ASSERT_TRUE(FitCoverText(page, 300, 200));
  EXPECT_TRUE(page.scrolled);
  EXPECT_EQ(page.width, 300);
  EXPECT_EQ(page.height, 200);
  EXPECT_EQ(page.picture.width, 300 - kCoverScrollBarWidth);
  EXPECT_GE(page.picture.height, wide_height);  // lines wrap, never fewer rows
  EXPECT_NEAR(page.scroll, share * page.picture.height, 1);
  EXPECT_TRUE(OnCoverScrollBar(page, 290, 100));
  EXPECT_FALSE(OnCoverScrollBar(page, 632, 100));
  // So large that the whole text fits: no bar, from the beginning.
  ASSERT_TRUE(FitCoverText(page, 640, 100000));
  EXPECT_FALSE(page.scrolled);
  EXPECT_EQ(page.scroll, 0);
  EXPECT_EQ(page.picture.width, 640);
  // A short text grows a bar when the window gets too low for it.
  SetCoverText(page, "One\ntwo\nthree\nfour", 640, 480, 0xFFFFFF);
  EXPECT_FALSE(page.scrolled);
  ASSERT_TRUE(FitCoverText(page, 640, 20));
  EXPECT_TRUE(page.scrolled);
  // A page without a text (a picture) is not laid out here.
  RCoverPage picture;
  EXPECT_FALSE(FitCoverText(picture, 320, 240));
}

TEST_F(CoverPage, AShortTextHasNoScrollBarToPress) {
  RCoverPage page;
  SetCoverText(page, "Two\nlines", 640, 480, 0xFFFFFF);
  EXPECT_FALSE(OnCoverScrollBar(page, 632, 100));
  EXPECT_FALSE(HandleCoverMouse(page, 1, true, 632, 100));
  EXPECT_FALSE(DragCoverScrollBar(page, 200));
}

}  // namespace
}  // namespace qv
