#include "runner/device/Graphics_Surface.h"

#include "runner/device/Graphics_D3D.h"
#include "tests/common/RenderFixture.h"

using namespace qv;

namespace {

constexpr int32_t RED = 255, BLUE = 16711680, LIME = 65280;

class GraphicsSurface : public RenderFixture {
 protected:
  void TearDown() override {
    FreeAllSurfaces();
    RenderFixture::TearDown();
  }
  // A surface cleared to colour with a 10 x 10 square of square at (10, 10).
  static int32_t Filled(int32_t w, int32_t h, int32_t colour, int32_t square) {
    const int32_t id = CreateSurface(w, h);
    EXPECT_GE(id, 0);
    EXPECT_TRUE(SetSurfaceTarget(id));
    DrawClear(colour);
    SetDrawColor(square);
    DrawRectangle(10, 10, 19, 19, false);
    EXPECT_TRUE(ResetSurfaceTarget());
    return id;
  }
};

TEST_F(GraphicsSurface, SizesAndSlots) {
  const int32_t a = CreateSurface(100, 50);
  ASSERT_GE(a, 0);
  const RTexture& t = DeviceState.Textures[static_cast<size_t>(GetSurfaceTexture(a))];
  EXPECT_EQ(t.textureWidth, 128);
  EXPECT_EQ(t.textureHeight, 64);
  EXPECT_EQ(t.imageWidth, 100);
  // A size the device cannot make fails and leaves the appended slot for the next one.
  const size_t count = DeviceState.Surfaces.size();
  EXPECT_EQ(CreateSurface(-1, 10), -1);
  EXPECT_EQ(DeviceState.Surfaces.size(), count + 1);
  EXPECT_EQ(CreateSurface(1 << 20, 1), -1);
  EXPECT_EQ(DeviceState.Surfaces.size(), count + 1);
  EXPECT_EQ(CreateSurface(4, 4), static_cast<int32_t>(count));
  // A surface of no size exists but holds nothing to read.
  const int32_t empty = CreateSurface(0, 0);
  EXPECT_TRUE(SurfaceExists(empty));
  EXPECT_EQ(GetSurfaceWidth(empty), 0);
  EXPECT_EQ(CaptureSurface(empty), nullptr);
}

TEST_F(GraphicsSurface, TargetsNestAndComeBack) {
  const int32_t a = CreateSurface(20, 20), b = CreateSurface(20, 20);
  EXPECT_TRUE(SetSurfaceTarget(a));
  EXPECT_EQ(GetDirect3DDevice()->GetRenderTarget(), GetTextureSurface(GetSurfaceTexture(a)));
  EXPECT_TRUE(SetSurfaceTarget(b));
  EXPECT_EQ(GetSurfaceTarget(), b);
  DrawClear(LIME);
  EXPECT_TRUE(ResetSurfaceTarget());
  EXPECT_EQ(GetDirect3DDevice()->GetRenderTarget(), GetDirect3DDevice()->GetBackBuffer());
  EXPECT_FALSE(ResetSurfaceTarget());
  EXPECT_EQ(GetSurfacePixel(b, 5, 5), LIME);
  // The viewport and projection cover the drawing area again.
  DrawClear(0);
  SetDrawColor(RED);
  DrawRectangle(600, 400, 639, 479, false);
  EXPECT_EQ(Px(620, 440), RED);
}

TEST_F(GraphicsSurface, ResetFreesEverySurface) {
  const int32_t a = Filled(30, 30, RED, BLUE);
  EXPECT_TRUE(SetSurfaceTarget(a));
  ASSERT_TRUE(ResetDevice());
  EXPECT_FALSE(SurfaceExists(a));
  EXPECT_EQ(GetSurfaceTarget(), -1);
  EXPECT_EQ(GetDirect3DDevice()->GetRenderTarget(), GetDirect3DDevice()->GetBackBuffer());
  EXPECT_EQ(GetSurfacePixel(a, 0, 0), 0);
  // The freed slot is handed out again.
  EXPECT_EQ(CreateSurface(8, 8), a);
}

TEST_F(GraphicsSurface, CopiesClipToBothSurfaces) {
  const int32_t s = Filled(50, 50, RED, BLUE);
  const int32_t d = Filled(60, 60, LIME, LIME);
  // A negative source x moves the destination right by as much.
  CopySurfacePart(d, 0, 0, s, -10, 0, 50, 50);
  EXPECT_EQ(GetSurfacePixel(d, 5, 5), LIME);
  EXPECT_EQ(GetSurfacePixel(d, 10, 5), RED);
  EXPECT_EQ(GetSurfacePixel(d, 25, 15), BLUE);  // source (15, 15)
  EXPECT_EQ(GetSurfacePixel(d, 49, 49), RED);
  EXPECT_EQ(GetSurfacePixel(d, 50, 5), LIME);
  // Beyond the destination's edge the copy is cut off.
  CopySurface(d, 55, 55, s);
  EXPECT_EQ(GetSurfacePixel(d, 59, 59), RED);
  EXPECT_EQ(GetSurfacePixel(d, 54, 54), LIME);  // touched by neither copy
  // Nothing left after clipping copies nothing.
  CopySurfacePart(d, 0, 0, s, 50, 0, 10, 10);
  CopySurfacePart(d, -100, 0, s, 0, 0, 50, 50);
  EXPECT_EQ(GetSurfacePixel(d, 5, 5), LIME);
}

TEST_F(GraphicsSurface, CapturesAreCutToTheSurface) {
  const int32_t s = Filled(100, 100, RED, BLUE);
  auto part = CaptureSurfacePart(s, 90, 0, 20, 10);
  ASSERT_NE(part, nullptr);
  EXPECT_EQ(part->Width(), 10);
  EXPECT_EQ(part->Height(), 10);
  // Negative corners count as 0 without shortening the part.
  auto corner = CaptureSurfacePart(s, -5, -5, 20, 20);
  ASSERT_NE(corner, nullptr);
  EXPECT_EQ(corner->Width(), 20);
  EXPECT_EQ(corner->Scanline(15)[15], 0xFF0000FFu);  // opaque blue as 0xAARRGGBB
  EXPECT_EQ(CaptureSurfacePart(s, 100, 0, 5, 5), nullptr);
  EXPECT_EQ(CaptureSurfacePart(-1, 0, 0, 5, 5), nullptr);
  EXPECT_EQ(GetSurfacePixel(s, 100, 0), 0);
}

}  // namespace
