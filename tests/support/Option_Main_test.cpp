#include "runner/support/Option_Main.h"

#include <gtest/gtest.h>
#include <zlib.h>

namespace qv {
namespace {

void Put(std::vector<uint8_t>& b, int32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
}

// Settings block: int32 800, int32 n, zlib of the fields.
CStream Block(const std::vector<uint8_t>& fields, int32_t version = 800) {
  uLongf size = compressBound(static_cast<uLong>(fields.size()));
  std::vector<uint8_t> packed(size);
  compress(packed.data(), &size, fields.data(), static_cast<uLong>(fields.size()));
  packed.resize(size);
  std::vector<uint8_t> out;
  Put(out, version);
  Put(out, static_cast<int32_t>(packed.size()));
  out.insert(out.end(), packed.begin(), packed.end());
  return CStream(out);
}

// The 32 fields with every value unlike its default; show_bar decides whether the two
// bar pictures (both absent) are stored.
std::vector<uint8_t> Fields(bool show_bar) {
  std::vector<uint8_t> f;
  for (int32_t v : {1, 1, 1, 0, 150, 1, 1, 255, 1, 2, 7, 5, 1, 1, 0, 0, 0, 0, 0, 0, 0, 2, 1}) Put(f, v);
  Put(f, show_bar ? 1 : 0);
  if (show_bar) { Put(f, 0); Put(f, 0); }
  Put(f, 0);  // no loading image
  for (int32_t v : {1, 0, 0, 0, 1, 1, 1}) Put(f, v);
  return f;
}

TEST(GameSettings, ReadsEveryFieldInOrder) {
  for (bool bar : {true, false}) {
    CStream s = Block(Fields(bar));
    ASSERT_TRUE(LoadGameSettings(s));
    const RGameSettings& g = GameSettings;
    EXPECT_TRUE(g.StartFullScreen && g.InterpolatePixels && g.HideWindowBorder);
    EXPECT_FALSE(g.ShowMouseCursor);
    EXPECT_EQ(g.ScalingPercent, 150);
    EXPECT_TRUE(g.WindowSizeable && g.WindowStayOnTop);
    EXPECT_EQ(g.OutsideColor, 255);
    EXPECT_TRUE(g.ChangeDisplayMode);
    EXPECT_EQ(g.ColorDepthCode, 2);
    EXPECT_EQ(g.ResolutionCode, 7);
    EXPECT_EQ(g.FrequencyCode, 5);
    EXPECT_TRUE(g.HideCaptionButtons && g.VerticalSync);
    EXPECT_FALSE(g.BlockScreenSaver || g.F4TogglesFullScreen || g.F1ShowsGameInfo || g.EscEndsGame ||
                 g.F5F6SaveLoad || g.F9Screenshot || g.CloseActsAsEsc);
    EXPECT_EQ(g.PriorityCode, 2);
    EXPECT_TRUE(g.FreezeWhenInactive);
    EXPECT_EQ(g.ShowLoadingBar, bar);
    EXPECT_EQ(g.LoadingImage, nullptr);
    EXPECT_TRUE(g.LoadingTransparent);
    EXPECT_EQ(g.LoadingAlpha, 0);
    EXPECT_FALSE(g.StretchLoadingBar || g.DisplayErrors);
    EXPECT_TRUE(g.WriteErrorLog && g.AbortOnAllErrors && g.UnsetVariablesAsZero);
    EXPECT_EQ(s.Remaining(), 0);
  }
}

TEST(GameSettings, WrongVersionKeepsDefaults) {
  GameSettings.ScalingPercent = 3;
  CStream s = Block(Fields(true), 810);
  EXPECT_FALSE(LoadGameSettings(s));
  EXPECT_EQ(GameSettings.ScalingPercent, 100);
  EXPECT_TRUE(GameSettings.ShowMouseCursor && GameSettings.BlockScreenSaver && GameSettings.DisplayErrors);
  EXPECT_EQ(GameSettings.OutsideColor, 16777215);
  EXPECT_EQ(GameSettings.LoadingAlpha, 255);
}

TEST(GameSettings, BlockCutShortThrows) {
  std::vector<uint8_t> f = Fields(true);
  f.resize(f.size() - 4);
  CStream s = Block(f);
  EXPECT_THROW(LoadGameSettings(s), EStreamReadError);
}

}  // namespace
}  // namespace qv
