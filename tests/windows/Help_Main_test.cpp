/*
 * Tests the game information page shown inside the game window: it covers the window, gives the
 * game's frame back when closed, and scrolls. ShowGameInfo returns only once the page is closed,
 * so each test first starts a 5 ms platform::Timer whose probe reads pixels and then closes the
 * page. The probe only fills local variables, which are checked after ShowGameInfo has returned.
 */
#include "runner/windows/Help_Main.h"

#include <gtest/gtest.h>

#include <string>

#include "runner/device/Graphics_Draw.h"
#include "tests/windows/Cover_Fixture.h"

namespace qv {
namespace {

class GameInfoInGameWindow : public CoverFixture {
 protected:
  void SetUp() override {
    CoverFixture::SetUp();
    HelpState.HelpForm = std::make_unique<THelpForm>();
  }
  void TearDown() override {
    HelpState.HelpForm.reset();
    CoverFixture::TearDown();
  }
};

TEST_F(GameInfoInGameWindow, ThePageFillsTheWindowUntilItIsClosed) {
  THelpForm& f = *HelpState.HelpForm;
  f.InMainWindow = true;
  f.TextColor = 0x0000FF;  // red, 0x00BBGGRR
  const std::string page = "{\\rtf1{\\colortbl;\\red0\\green0\\blue255;}\\cf1\\b\\fs48 How to play\\par}";
  f.RichText.assign(page.begin(), page.end());
  DrawClear(0x00FF00);  // the game's frame: green
  bool covered = false, blue_text = false;
  uint32_t corner = 0, middle = 0;
  platform::Timer probe(5, true, [&] {
    covered = IsGameInfoInMainWindow();
    corner = WindowPixel(639, 479);
    middle = WindowPixel(320, 240);
    // The heading takes colour 1 of its RTF table, blue, in bold 24 point type (fs48 counts half
    // points), thick enough to leave some pixels of unmixed blue.
    for (int y = 0; y < 40 && !blue_text; ++y)
      for (int x = 0; x < 200; ++x)
        if (WindowPixel(x, y) == 0x0000FFu) blue_text = true;
    CloseGameInfoInMainWindow();
  });
  ShowGameInfo();
  EXPECT_TRUE(covered);
  EXPECT_EQ(corner, 0xFF0000u);
  EXPECT_EQ(middle, 0xFF0000u);
  EXPECT_TRUE(blue_text);
  EXPECT_FALSE(IsGameInfoInMainWindow());
  EXPECT_EQ(WindowPixel(320, 240), 0x00FF00u);  // the game's frame is back
}

TEST_F(GameInfoInGameWindow, ALongPageScrollsWithTheWheel) {
  THelpForm& f = *HelpState.HelpForm;
  f.InMainWindow = true;
  f.TextColor = 0xFFFFFF;
  std::string page;
  for (int i = 0; i < 300; ++i) page += "Line " + std::to_string(i) + "\n";
  f.RichText.assign(page.begin(), page.end());
  uint32_t top_before = 0, bottom_before = 0, top_after = 0, bottom_after = 0;
  platform::Timer probe(5, true, [&] {
    // Column 631 runs through the scroll bar at the right edge, near its top (row 5) and its
    // bottom (row 475).
    top_before = WindowPixel(631, 5);
    bottom_before = WindowPixel(631, 475);
    // Negative steps move down; so large a count must stop at the end of the text.
    ScrollGameInfo(-100000);
    top_after = WindowPixel(631, 5);
    bottom_after = WindowPixel(631, 475);
    CloseGameInfoInMainWindow();
  });
  ShowGameInfo();
  // The scroll bar's thumb goes from the top of its track to the bottom.
  EXPECT_EQ(top_before, 0xA0A0A0u);
  EXPECT_EQ(bottom_before, 0xF0F0F0u);
  EXPECT_EQ(top_after, 0xF0F0F0u);
  EXPECT_EQ(bottom_after, 0xA0A0A0u);
  ScrollGameInfo(1);  // nothing when no page covers the window
}

}  // namespace
}  // namespace qv
