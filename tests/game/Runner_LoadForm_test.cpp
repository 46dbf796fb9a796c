/*
 * Checks how the loading window sizes itself, follows progress and gives up its pictures. Each
 * test begins with reset settings and a new global LoadForm, adjusts GameSettings where needed,
 * then calls ShowLoadForm and reads the shapes and the label. Pictures are built in memory as BMP
 * bytes, so no image files are needed.
 */
#include "runner/game/Runner_LoadForm.h"

#include <gtest/gtest.h>

#include "runner/support/Option_Main.h"

namespace qv {
namespace {

// A w x h 24-bit BMP; the bottom row (stored first) is blue-ish, the rest white.
std::unique_ptr<TBitmap32> Bmp(int w, int h) {
  std::vector<uint8_t> b = {'B', 'M'};
  auto put32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i))); };
  auto put16 = [&](uint16_t v) { b.push_back(v & 255); b.push_back(v >> 8); };
  // Rows are padded to a multiple of 4 bytes: a width of 5 has 15 bytes and stores 16, while the
  // widths used here, 4 and 100, give 12 and 300 without padding.
  const int stride = (w * 3 + 3) / 4 * 4;
  // The pixels start at 54, after the 14-byte file header and the 40-byte info header.
  put32(54 + stride * h); put32(0); put32(54);
  put32(40); put32(w); put32(h); put16(1); put16(24); put32(0); put32(stride * h); put32(0); put32(0); put32(0); put32(0);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < stride; ++x) b.push_back(y == 0 ? (x % 3 == 0 ? 0xF0 : 0x10) : 0xFF);
  auto bmp = std::make_unique<TBitmap32>();
  EXPECT_TRUE(bmp->LoadFromBMPBytes(b.data(), b.size()));
  return bmp;
}

class LoadFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetGameSettings();
    LoadForm = std::make_unique<TLoadForm>();
  }
  void TearDown() override { LoadForm.reset(); }
};

TEST_F(LoadFormTest, DesignedLookWithoutPictures) {
  ShowLoadForm(false);
  TLoadForm& f = *LoadForm;
  EXPECT_EQ(f.ClientWidth(), 332);
  EXPECT_EQ(f.ClientHeight(), 92);
  EXPECT_EQ(f.LoadEmptyShape.width, 284);
  EXPECT_EQ(f.LoadEmptyShape.top, 60);
  EXPECT_EQ(f.LoadFullShape.width, 0);  // progress 0 after showing
  EXPECT_EQ(f.LoadLabel.caption, "Loading");
  EXPECT_TRUE(f.LoadEmptyShape.visible && f.LoadFullShape.visible);
  EXPECT_FALSE(f.LoadLabel.visible);
  EXPECT_FALSE(f.AlphaBlended());
  EXPECT_TRUE(f.Visible());
  SetLoadProgress(45, "Loading help");
  // 45 percent of 284, rounded to nearest; cutting off the fraction would give 127.
  EXPECT_EQ(f.LoadFullShape.width, 128);  // 127.8
  EXPECT_EQ(f.LoadLabel.caption, "Loading help");
  SetLoadProgress(50, "x");
  EXPECT_EQ(f.LoadFullShape.width, 142);
  CloseLoadForm();
  EXPECT_FALSE(f.Visible());
}

TEST_F(LoadFormTest, LabelOnlyWithTextAndBar) {
  ShowLoadForm(true);
  EXPECT_TRUE(LoadForm->LoadLabel.visible);
  GameSettings.ShowLoadingBar = false;
  // A new form, so nothing from the first showing can carry over into the checks below.
  LoadForm = std::make_unique<TLoadForm>();
  ShowLoadForm(true);
  EXPECT_FALSE(LoadForm->LoadLabel.visible);
  EXPECT_FALSE(LoadForm->LoadEmptyShape.visible || LoadForm->LoadFullShape.visible);
}

TEST_F(LoadFormTest, TakesThePicturesSizeAndKey) {
  GameSettings.LoadingImage = Bmp(100, 50);
  GameSettings.LoadingBarFrontImage = Bmp(4, 4);
  GameSettings.LoadingTransparent = true;
  GameSettings.LoadingAlpha = 0;
  GameSettings.StretchLoadingBar = false;
  ShowLoadForm(false);
  TLoadForm& f = *LoadForm;
  EXPECT_EQ(f.ClientWidth(), 100);
  EXPECT_EQ(f.ClientHeight(), 50);
  // The bar keeps its distances from the window's edges: 50 - 32 = 18 for the top and 100 - 48 =
  // 52 for the width, just as 92 - 32 = 60 and 332 - 48 = 284 without pictures.
  EXPECT_EQ(f.LoadEmptyShape.top, 18);
  EXPECT_EQ(f.LoadFullShape.top, 18);
  EXPECT_EQ(f.LoadLabel.top, 18);
  EXPECT_EQ(f.LoadEmptyShape.width, 52);
  EXPECT_FALSE(f.LoadFullShape.stretch);
  ASSERT_NE(f.LoadFullShape.picture, nullptr);
  EXPECT_EQ(f.LoadEmptyShape.picture, nullptr);
  EXPECT_EQ(GameSettings.LoadingImage, nullptr);  // taken by the window
  EXPECT_TRUE(f.AlphaBlended());
  EXPECT_EQ(f.Alpha(), 0);
  EXPECT_TRUE(f.Visible());  // fully transparent, still shown and sized
  EXPECT_TRUE(f.Transparent());
  EXPECT_EQ(f.TransparentKey(), 0xF01010u);  // bottom-left pixel: blue F0, green and red 10
  CloseLoadForm();
  EXPECT_EQ(f.LoadImage.picture, nullptr);
  EXPECT_EQ(f.LoadFullShape.picture, nullptr);
}

}  // namespace
}  // namespace qv
