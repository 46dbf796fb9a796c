#include "runner/device/Graphics_Texture.h"

#include <cmath>
#include <cstring>

#include "runner/support/BM32_Bitmap.h"
#include "runner/device/Graphics_D3D.h"
#include "tests/common/RenderFixture.h"

using namespace qv;
namespace pg = platform::gfx;

namespace {

class GraphicsTexture : public RenderFixture {
 protected:
  // The texels of a texture, read back through the device.
  std::vector<uint32_t> Texels(int32_t id) {
    pg::Surface* s = GetTextureSurface(id);
    auto image = GetDirect3DDevice()->CreateImageSurface(s->Width(), s->Height(), pg::FMT_A8R8G8B8);
    EXPECT_TRUE(GetDirect3DDevice()->CopyRects(s, nullptr, image.get(), nullptr));
    std::vector<uint32_t> out(s->Width() * s->Height());
    std::memcpy(out.data(), image->Lock(), out.size() * 4);
    return out;
  }
  // Opaque pixels whose red byte is the column and green byte the row.
  static std::vector<uint32_t> Gradient(int w, int h) {
    std::vector<uint32_t> p(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) p[y * w + x] = 0xFF000000u | (uint32_t(x) << 16) | (uint32_t(y) << 8);
    return p;
  }
};

TEST_F(GraphicsTexture, ImagesGetPowerOfTwoTexturesWithTheEdgeRepeated) {
  auto pixels = Gradient(100, 50);
  int32_t id = CreateTextureFromPixels(100, 50, pixels.data());
  ASSERT_GE(id, 0);
  EXPECT_EQ(DeviceState.Textures[id].textureWidth, 128);
  EXPECT_EQ(DeviceState.Textures[id].textureHeight, 64);
  EXPECT_DOUBLE_EQ(GetTextureWidth(id), 0.78125);
  EXPECT_DOUBLE_EQ(GetTextureHeight(id), 0.78125);
  auto t = Texels(id);
  EXPECT_EQ(t[10 * 128 + 99], pixels[10 * 100 + 99]);
  EXPECT_EQ(t[10 * 128 + 100], pixels[10 * 100 + 99]);  // column 100 repeats 99
  EXPECT_EQ(t[50 * 128 + 30], pixels[49 * 100 + 30]);   // row 50 repeats 49
  EXPECT_EQ(t[50 * 128 + 100], pixels[49 * 100 + 99]);
  EXPECT_EQ(t[10 * 128 + 101], 0u);  // spare texels stay empty
  EXPECT_EQ(t[51 * 128 + 30], 0u);

  auto square = Gradient(64, 64);
  int32_t exact = CreateTextureFromPixels(64, 64, square.data());
  EXPECT_EQ(DeviceState.Textures[exact].textureWidth, 64);
  EXPECT_EQ(Texels(exact), square);
  EXPECT_DOUBLE_EQ(GetTextureWidth(-1), 1.0);
  EXPECT_DOUBLE_EQ(GetTextureHeight(99), 1.0);
}

// A picture wider or taller than the device's largest texture gets a texture of that
// largest side, keeps its own size as the image size (fractions above 1) and is cut to
// the texture: its top-left part goes in, with no repeated column or row past the cut.
TEST_F(GraphicsTexture, PicturesBeyondTheLargestTextureAreCut) {
  const int32_t largest = static_cast<int32_t>(GetDirect3DDevice()->GetCaps().maxTextureWidth);
  ASSERT_EQ(static_cast<int32_t>(GetDirect3DDevice()->GetCaps().maxTextureHeight), largest);
  struct Case {
    int32_t w, h, textureW, textureH;
  } cases[] = {{largest + 1, 2, largest, 2}, {3, largest + 5, 4, largest}};
  for (const Case& c : cases) {
    // Opaque words numbering the pixels row by row.
    std::vector<uint32_t> pixels(static_cast<size_t>(c.w) * c.h);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = 0xFF000000u | static_cast<uint32_t>(i);
    const int32_t id = CreateTextureFromPixels(c.w, c.h, pixels.data());
    ASSERT_GE(id, 0) << c.w << "x" << c.h;
    EXPECT_EQ(DeviceState.Textures[id].imageWidth, c.w);
    EXPECT_EQ(DeviceState.Textures[id].imageHeight, c.h);
    EXPECT_EQ(DeviceState.Textures[id].textureWidth, c.textureW);
    EXPECT_EQ(DeviceState.Textures[id].textureHeight, c.textureH);
    EXPECT_DOUBLE_EQ(GetTextureWidth(id), static_cast<double>(c.w) / c.textureW);
    EXPECT_DOUBLE_EQ(GetTextureHeight(id), static_cast<double>(c.h) / c.textureH);
    const std::vector<uint32_t> t = Texels(id);
    ASSERT_EQ(t.size(), static_cast<size_t>(c.textureW) * c.textureH);
    int wrong = 0;
    for (int32_t y = 0; y < c.textureH; ++y)
      for (int32_t x = 0; x < c.textureW; ++x) {
        // Within the picture the texel is its pixel; the spare column of the narrow
        // picture repeats its last pixel.
        const int32_t from = std::min(x, c.w - 1);
        const uint32_t expect = pixels[static_cast<size_t>(y) * c.w + from];
        wrong += t[static_cast<size_t>(y) * c.textureW + x] != expect;
      }
    EXPECT_EQ(wrong, 0) << c.w << "x" << c.h;
    FreeTexture(id);
  }
}

TEST_F(GraphicsTexture, SlotsAreReused) {
  uint32_t px = 0xFFFFFFFFu;
  for (int i = 0; i < 5; ++i) EXPECT_EQ(CreateTextureFromPixels(1, 1, &px), i);
  FreeTexture(2);
  EXPECT_FALSE(TextureExists(2));
  EXPECT_EQ(CreateTextureFromPixels(1, 1, &px), 2);
  EXPECT_EQ(CreateTextureFromPixels(1, 1, &px), 5);
  EXPECT_EQ(CreateTextureFromPixels(0, 4, &px), -1);
  EXPECT_EQ(CreateTextureFromBitmap32(nullptr), -1);
  TBitmap32 empty;
  EXPECT_EQ(CreateTextureFromBitmap32(&empty), -1);
  auto bitmap = TBitmap32::CreateSize(3, 2);
  EXPECT_EQ(CreateTextureFromBitmap32(bitmap.get()), 6);
  EXPECT_EQ(DeviceState.Textures[6].imageWidth, 3);
  EXPECT_FALSE(TextureExists(-1));
  FreeTexture(-1);  // nothing
  ClearTextures();
  EXPECT_FALSE(TextureExists(0));
}

TEST_F(GraphicsTexture, DrawTextureIsPixelExactWithOrWithoutInterpolation) {
  auto pixels = Gradient(32, 32);
  int32_t id = CreateTextureFromPixels(32, 32, pixels.data());
  for (bool interpolate : {true, false}) {
    SetTextureInterpolation(interpolate);
    DrawClear(0);
    DrawTexture(id, 10, 20);
    auto shot = CaptureScreen();
    ASSERT_NE(shot, nullptr);
    int bad = 0;
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x) bad += shot->Scanline(20 + y)[10 + x] != (pixels[y * 32 + x] & 0xFFFFFF);
    EXPECT_EQ(bad, 0) << "interpolation " << interpolate;
    EXPECT_EQ(shot->Scanline(20)[9], 0u);
    EXPECT_EQ(shot->Scanline(20)[42], 0u);
    EXPECT_EQ(shot->Scanline(52)[10], 0u);
  }
  SetTextureInterpolation(true);
  DrawTexture(77, 0, 0);  // no such texture: nothing
}

TEST_F(GraphicsTexture, TiledDrawingStartsOnTheGridThroughThePosition) {
  auto pixels = Gradient(32, 32);
  int32_t id = CreateTextureFromPixels(32, 32, pixels.data());
  DrawTextureTiled(id, true, false, 0, 0, 70, 100, 1, 1, 0, 0, 640, 480, 0xFFFFFF, 1);
  // Columns start at 6 - 32 = -26, then 6, 38, ...: pixel 0 shows texel 26.
  struct { int x, texel; } cases[] = {{0, 26}, {5, 31}, {6, 0}, {37, 31}, {38, 0}, {70, 0}, {639, 25}};
  for (auto& c : cases) EXPECT_EQ(Px(c.x, 110), c.texel | (10 << 8)) << c.x;  // red: column, green: row 10
  EXPECT_EQ(Px(0, 99), 0);   // not tiled vertically: one row at y = 100
  EXPECT_EQ(Px(0, 132), 0);
  DrawClear(0);
  DrawTextureTiled(id, true, true, 0, 0, 0, 0, 0.01, 1, 0, 0, 640, 480, 0xFFFFFF, 1);  // step 0
  EXPECT_EQ(Px(0, 0), 0);
}

TEST_F(GraphicsTexture, RotationTurnsCounterClockwiseAboveAThreshold) {
  std::vector<uint32_t> white(32 * 8, 0xFFFFFFFFu);
  int32_t id = CreateTextureFromPixels(32, 8, white.data());
  DrawTextureExt(id, 0xFFFFFF, 0, 0, 100, 100, 1, 1, M_PI / 2, 1);
  EXPECT_EQ(Px(103, 80), 0xFFFFFF);  // the width now points up
  EXPECT_EQ(Px(120, 103), 0);
  DrawClear(0);
  DrawTextureExt(id, 0xFFFFFF, 0, 0, 100, 100, 1, 1, 0.0005, 1);  // below 0.001: axis-aligned
  EXPECT_EQ(Px(131, 107), 0xFFFFFF);
  EXPECT_EQ(Px(100, 108), 0);
}

TEST_F(GraphicsTexture, ColourAlphaBlendingAndAlphaMaps) {
  std::vector<uint32_t> white(16, 0xFFFFFFFFu);
  int32_t id = CreateTextureFromPixels(4, 4, white.data());
  DrawTextureExt(id, 0x0000FF, 0, 0, 0, 0, 1, 1, 0, 1);
  EXPECT_EQ(Px(1, 1), 0x0000FF);  // the texel modulated by the colour
  DrawTextureExt(id, 0xFFFFFF, 0, 0, 10, 0, 1, 1, 0, 0.5);
  EXPECT_EQ(Px(11, 1), 0x808080);
  SetTextureBlending(false);
  DrawTextureExt(id, 0x0000FF, 0, 0, 20, 0, 1, 1, 0, 1);
  EXPECT_EQ(Px(21, 1), 0xFFFFFF);  // the texel alone
  SetTextureBlending(true);
  uint8_t alpha[4] = {0, 255, 128, 255};
  int32_t map = CreateTextureFromAlphaMap(2, 2, alpha);
  ASSERT_GE(map, 0);
  DrawTexture(map, 40, 0);
  EXPECT_EQ(Px(40, 0), 0);
  EXPECT_EQ(Px(41, 0), 0xFFFFFF);
  EXPECT_EQ(Px(40, 1), 0x808080);
  // Quads set clamp addressing without touching the stored repeat flag.
  SetTextureRepeat(true);
  DrawTexture(id, 50, 50);
  EXPECT_TRUE(GetTextureRepeat());
  SetTextureRepeat(false);
}

TEST_F(GraphicsTexture, GeneralDrawingColoursEachCorner) {
  std::vector<uint32_t> white(64 * 64, 0xFFFFFFFFu);
  int32_t id = CreateTextureFromPixels(64, 64, white.data());
  DrawTextureGeneral(id, 0x0000FF, 0x00FF00, 0, 0, 64, 64, 100, 100, 1, 1, 0, 0xFF0000, 0xFFFFFF, 1);
  // Each corner pixel is within a texel of its vertex: its own colour dominates.
  auto near = [](int32_t c, int shift) { return ((c >> shift) & 0xFF) >= 0xF0; };
  EXPECT_TRUE(near(Px(100, 100), 0)) << std::hex << Px(100, 100);
  EXPECT_TRUE(near(Px(163, 100), 8)) << std::hex << Px(163, 100);
  EXPECT_TRUE(near(Px(163, 163), 16)) << std::hex << Px(163, 163);
  EXPECT_GE(Px(100, 163) & 0xFF, 0xF0);
  EXPECT_LT(Px(100, 100) >> 16, 0x10);  // little blue at the red corner
  // A part of the image, scaled: 8 x 8 texels at (8, 8) drawn 2x at (300, 300).
  DrawTexturePart(id, 0xFFFFFF, 8, 8, 8, 8, 300, 300, 2, 2, 0, 1);
  EXPECT_EQ(Px(300, 300), 0xFFFFFF);
  EXPECT_EQ(Px(315, 315), 0xFFFFFF);
  EXPECT_EQ(Px(316, 300), 0);
}

}  // namespace

namespace {

TEST_F(GraphicsTexture, ManagedTexturesSurviveAResetRenderTargetsDoNot) {
  std::vector<uint32_t> red(16, 0xFFFF0000u);
  int32_t sprite = CreateTextureFromPixels(4, 4, red.data());
  int32_t target = AllocateTexture(16, 16, true);
  ASSERT_GE(target, 0);
  EXPECT_TRUE(DeviceState.Textures[target].texture->IsRenderTarget());
  ASSERT_TRUE(ResetDevice());
  EXPECT_TRUE(DeviceState.Textures[target].texture->IsLost());
  EXPECT_FALSE(GetDirect3DDevice()->SetRenderTarget(GetTextureSurface(target), false));
  SetDrawingViewport(0, 0, 640, 480);
  SetProjection2D(0, 0, 640, 480, 0);
  DrawTexture(sprite, 20, 20);
  EXPECT_EQ(Px(21, 21), 0x0000FF);
  DrawTexture(target, 40, 40);  // a lost texture draws nothing
  EXPECT_EQ(Px(41, 41), 0);
}

}  // namespace
