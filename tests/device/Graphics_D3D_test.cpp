/*
 * Checks the device layer first with no device, where calls must refuse or change nothing, then on
 * the device of RenderFixture by reading back pixels, render states and finally the window itself.
 * Colours given to the drawing calls and returned by GetScreenPixel are 0xBBGGRR, while captured
 * rows and the fog state hold red above blue. Draw settings are shared by the whole process, so
 * cases that change the size, blend mode, fog or region put them back for the next one.
 */
#include "runner/device/Graphics_D3D.h"

#include "runner/device/Graphics_D3DX8.h"
#include "runner/device/Graphics_Display.h"
#include "runner/device/Graphics_Surface.h"
#include "tests/common/RenderFixture.h"

using namespace qv;

namespace {

// Needs a process in which no device exists yet; the opening assertion stops the case otherwise,
// as the later checks would mean nothing.
TEST(GraphicsD3DNoDevice, EverythingWaitsForTheDevice) {
  ASSERT_EQ(GetDirect3DDevice(), nullptr);
  EXPECT_FALSE(BeginFrame());
  EXPECT_FALSE(EndFrame());
  EXPECT_FALSE(PresentFrame());
  EXPECT_FALSE(ResetDevice());
  EXPECT_EQ(CaptureScreen(), nullptr);
  EXPECT_EQ(GetScreenPixel(0, 0), 0);
  // Each setter below is given the opposite of the current value, so a value stored by mistake
  // would show.
  bool repeat = GetTextureRepeat(), interpolation = GetTextureInterpolation(), fog = GetFog3D();
  SetTextureRepeat(!repeat);  // without a device: not even stored
  SetTextureInterpolation(!interpolation);
  SetFog3D(!fog, 0, 0, 1);
  EXPECT_EQ(GetTextureRepeat(), repeat);
  EXPECT_EQ(GetTextureInterpolation(), interpolation);
  EXPECT_EQ(GetFog3D(), fog);
  bool sync = GetSynchronization();
  SetSynchronization(!sync);  // these two only store
  EXPECT_EQ(GetSynchronization(), !sync);
  SetSynchronization(sync);
}

TEST(GraphicsD3DX8, BindsAllFourteenNames) {
  EXPECT_TRUE(LoadD3DX8Library());
  EXPECT_TRUE(FreeD3DX8Library());
  // The first call already released the library, so a second has nothing to free and says so.
  EXPECT_FALSE(FreeD3DX8Library());
  EXPECT_STREQ(D3DX8EntryNames[0], "D3DXMatrixScaling");
  EXPECT_STREQ(D3DX8EntryNames[13], "D3DXLoadSurfaceFromMemory");
  Matrix m;
  MakeIdentityMatrix(m);
  EXPECT_EQ(m.m[0][0], 1.0f);
  EXPECT_EQ(m.m[0][1], 0.0f);
  Vector3 v;
  MakeVector(v, 1, 2, 3);
  EXPECT_EQ(v.z, 3.0f);
}

class GraphicsD3D : public RenderFixture {};

// The expected size is a minimum because the display itself may be smaller than 640 x 480.
TEST_F(GraphicsD3D, DrawingAreaIsAtMostTheDisplay) {
  int32_t w, h;
  GetDrawingAreaSize(w, h);
  EXPECT_EQ(w, std::min(640, GetDisplayWidth()));
  EXPECT_EQ(h, std::min(480, GetDisplayHeight()));
  // Only the width is beyond the display: it is cut while the height of 300 is kept, and the back
  // buffer must follow.
  ResizeDrawingArea(100000, 300);
  GetDrawingAreaSize(w, h);
  EXPECT_EQ(w, GetDisplayWidth());
  EXPECT_EQ(h, 300);
  EXPECT_EQ(GetDirect3DDevice()->GetBackBuffer()->Width(), static_cast<uint32_t>(GetDisplayWidth()));
  ResizeDrawingArea(640, 480);
}

TEST_F(GraphicsD3D, CaptureIsClippedToTheDrawingArea) {
  DrawClear(0x123456);
  auto a = CaptureScreenPart(-10, 0, 100, 50);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->Width(), 100);  // columns 0..99: the negative start does not shorten it
  EXPECT_EQ(a->Height(), 50);
  EXPECT_EQ(a->BitsPerPixel(), 32);
  // 0x123456 is blue 0x12, green 0x34, red 0x56; the row stores red highest, giving 0x563412.
  EXPECT_EQ(a->Scanline(0)[0], 0x563412u);
  // Column 640 and row 480 are the first ones outside, so nothing is left to capture.
  EXPECT_EQ(CaptureScreenPart(640, 0, 10, 10), nullptr);
  EXPECT_EQ(CaptureScreenPart(0, 480, 10, 10), nullptr);
  // From (630, 470) only 640 - 630 = 10 columns and 480 - 470 = 10 rows remain.
  auto b = CaptureScreenPart(630, 470, 100, 100);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->Width(), 10);
  EXPECT_EQ(b->Height(), 10);
  EXPECT_EQ(CaptureScreen()->Width(), 640);
  EXPECT_EQ(GetScreenPixel(5, 5), 0x123456);
  EXPECT_EQ(GetScreenPixel(-1, 5), 0x123456);  // a negative start becomes 0
  EXPECT_EQ(GetScreenPixel(700, 5), 0);
}

TEST_F(GraphicsD3D, ResetKeepsTheStoredStates) {
  SetDrawBlendMode(1);
  ASSERT_TRUE(ResetDevice());
  EXPECT_EQ(GetScreenPixel(3, 3), 0);  // cleared to black
  // Viewport and projection are set again after the reset, but the blend mode is not: the sum 0x40
  // + 0x40 = 0x80 below shows that it survived. Normal blending would leave 0x40.
  SetDrawingViewport(0, 0, 640, 480);
  SetProjection2D(0, 0, 640, 480, 0);
  SetDrawColor(0x404040);
  DrawRectangle(0, 0, 9, 9, false);
  DrawRectangle(0, 0, 9, 9, false);  // additive: twice 0x40
  EXPECT_EQ(GetScreenPixel(3, 3), 0x808080);
  SetDrawBlendMode(0);
}

TEST_F(GraphicsD3D, ProjectionShowsTheRoomRectangleOverTheViewport) {
  SetProjection2D(100, 100, 320, 240, 0);  // scale 2
  SetDrawColor(0xFFFFFF);
  // The side of 9.5 room units becomes 19 pixels at scale 2, so pixel 18 is covered and pixel 20
  // is not.
  DrawRectangle(100, 100, 109.5, 109.5, false);
  EXPECT_EQ(GetScreenPixel(0, 0), 0xFFFFFF);
  EXPECT_EQ(GetScreenPixel(18, 18), 0xFFFFFF);
  EXPECT_EQ(GetScreenPixel(20, 5), 0);
  DrawClear(0);
  // A view turned by 180 degrees shows the room upside down.
  SetProjection2D(0, 0, 640, 480, 180);
  // Turned about the centre, 0..9.5 lands on 630.5..640 across and 470.5..480 down, which holds
  // (635, 475).
  DrawRectangle(0, 0, 9.5, 9.5, false);
  EXPECT_EQ(GetScreenPixel(635, 475), 0xFFFFFF);
  EXPECT_EQ(GetScreenPixel(5, 5), 0);
  SetProjection2D(0, 0, 640, 480, 0);
}

TEST_F(GraphicsD3D, FramesPresentAndFogFollowsTheCapabilities) {
  EXPECT_TRUE(EndFrame());
  EXPECT_TRUE(BeginFrame());
  EXPECT_TRUE(PresentFrame());
  EXPECT_EQ(GetFogCapability(), 1);
  SetFog3D(true, 0x808080, 10, 100);
  EXPECT_TRUE(GetFog3D());
  EXPECT_EQ(GetDirect3DDevice()->GetRenderState(platform::gfx::RS_FOGTABLEMODE), 3u);
  SetFog3D(false, 0, 0, 1);
  EXPECT_FALSE(GetFog3D());
  SetCulling3D(true);
  EXPECT_EQ(GetDirect3DDevice()->GetRenderState(platform::gfx::RS_CULLMODE), 3u);
  SetCulling3D(false);
  SetLighting3D(false);
  EXPECT_EQ(GetDirect3DDevice()->GetRenderState(platform::gfx::RS_LIGHTING), 0u);
}

TEST_F(GraphicsD3D, FogColourIsTheColourOpaque) {
  SetFog3D(true, 0x123456, 10, 100);  // BGR
  EXPECT_EQ(GetDirect3DDevice()->GetRenderState(platform::gfx::RS_FOGCOLOR), 0xFF563412u);
  SetFog3D(false, 0, 0, 1);
}

TEST_F(GraphicsD3D, TheDeviceTakesItsTexturesAndSurfacesWithIt) {
  const uint32_t red[4] = {0xFFFF0000u, 0xFFFF0000u, 0xFFFF0000u, 0xFFFF0000u};
  ASSERT_GE(CreateTextureFromPixels(2, 2, red), 0);
  const int32_t surface = CreateSurface(16, 16);
  ASSERT_GE(surface, 0);
  // The surface is the current target when the device goes, so the target must fall back to -1 and
  // not name a surface that is gone.
  ASSERT_TRUE(SetSurfaceTarget(surface));
  FreeDirect3D();
  EXPECT_TRUE(DeviceState.Textures.empty());
  EXPECT_FALSE(SurfaceExists(surface));
  EXPECT_EQ(GetSurfaceTarget(), -1);
}

}  // namespace

#include <GL/gl.h>

namespace {

// The region spans (160, 120) to (480, 360), and an area point (x, y) appears at (160 + x / 2, 120
// + y / 2). The red quarter therefore ends at (320, 240); the probes lie 10 pixels inside and
// outside the region's corners, or well outside.
TEST_F(GraphicsD3D, EndFrameShowsTheWholeAreaShrunkIntoTheRegion) {
  SetWindowRegionScale(0.5, false);  // the region: 320 x 240 centred in 640 x 480
  SetWindowColor(0x00FF00);
  DrawClear(0xFF0000);  // blue
  SetDrawColor(0x0000FF);
  DrawRectangle(0, 0, 319, 239, false);  // red top-left quarter
  ASSERT_TRUE(EndFrame());
  auto window = [](int x, int y) {
    // The finished picture is in the front buffer after EndFrame, so it is read there, and the
    // back buffer is selected again afterwards for other reads.
    glReadBuffer(GL_FRONT);
    uint8_t p[4] = {};
    // OpenGL counts rows from the bottom, so row y of the 480 high window is 479 - y.
    glReadPixels(x, 479 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    glReadBuffer(GL_BACK);
    return int32_t{p[0]} | (int32_t{p[1]} << 8) | (int32_t{p[2]} << 16);  // as BGR
  };
  EXPECT_EQ(window(10, 10), 0x00FF00);    // outside the region: the window colour
  EXPECT_EQ(window(170, 130), 0x0000FF);  // the area's top-left quarter
  EXPECT_EQ(window(470, 350), 0xFF0000);
  EXPECT_EQ(window(490, 370), 0x00FF00);
  SetWindowRegionScale(1, false);
  SetWindowColor(0);
  // Opens a frame again in place of the one ended above.
  BeginFrame();
}

}  // namespace
