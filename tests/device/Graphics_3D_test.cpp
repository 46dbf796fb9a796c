// 3D mode drawn on the offscreen device and read back: depth, lights, fog, cameras,
// primitives and shapes; and the state rules that need no pixels (stack, buffer, depth).
#include "runner/device/Graphics_3D.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "tests/common/RenderFixture.h"

namespace qv {
namespace {

namespace pg = platform::gfx;

constexpr int32_t kRed = 0x0000FF, kBlue = 0xFF0000, kWhite = 0xFFFFFF, kGreen = 0x00FF00;

class Mode3DTest : public RenderFixture {
 protected:
  void SetUp() override {
    RenderFixture::SetUp();
    Reset3DState();
    ClearTransformStack();
    ASSERT_TRUE(Set3DMode(true));
    ASSERT_TRUE(GetDirect3DDevice()->InScene());
    // A reset sets neither the viewport nor the transforms: room drawing does, per view.
    SetDrawingViewport(0, 0, 640, 480);
    DrawClear(0);
    ClearDepthBuffer();
    SetTransformIdentity();
    // The room's orthographic camera over the whole drawing area.
    SetProjectionOrtho3D(0, 0, 640, 480, 0);
  }
  void TearDown() override {
    SetLighting3D(false);
    SetFog3D(false, 0, 0, 1);
    Set3DMode(false);
    Reset3DState();
    RenderFixture::TearDown();
  }
  // A square face at depth z over (x1, y1)-(x2, y2), facing the camera.
  static void Square(double x1, double y1, double x2, double y2, double z, int32_t colour) {
    SetDrawColor(colour);
    DrawFloor(x1, y1, z, x2, y2, z, -1, 1, 1);
  }
};

TEST_F(Mode3DTest, DepthBufferHidesTheFartherFaceWhateverTheOrder) {
  // Nearer the camera means smaller z: the eye is at z = -16000.
  Square(100, 100, 200, 200, -50, kRed);   // near, drawn first
  Square(150, 150, 250, 250, 50, kBlue);   // far, drawn second
  Square(300, 100, 400, 200, 50, kBlue);   // far, drawn first
  Square(350, 150, 450, 250, -50, kRed);   // near, drawn second
  EXPECT_EQ(Px(175, 175), kRed);
  EXPECT_EQ(Px(225, 225), kBlue);
  EXPECT_EQ(Px(375, 175), kRed);
  EXPECT_EQ(Px(375, 125), kBlue);

  // Without hidden-surface removal the last face drawn wins.
  SetHidden3D(false);
  Square(500, 100, 600, 200, -50, kRed);
  Square(500, 100, 600, 200, 50, kBlue);
  EXPECT_EQ(Px(550, 150), kBlue);
}

TEST_F(Mode3DTest, OrthographicCameraPlacesAPrimitiveExactly) {
  SetDrawColor(kGreen);
  BeginPrimitive3D(pg::PT_TRIANGLELIST, -1);
  AddVertex3D(40, 30, 0);
  AddVertex3D(80, 30, 0);
  AddVertex3D(40, 90, 0);
  AddVertex3D(80, 30, 0);
  AddVertex3D(80, 90, 0);
  AddVertex3D(40, 90, 0);
  EndPrimitive3D();
  EXPECT_EQ(Px(40, 30), kGreen);
  EXPECT_EQ(Px(79, 89), kGreen);
  EXPECT_EQ(Px(39, 60), 0);
  EXPECT_EQ(Px(80, 60), 0);
  EXPECT_EQ(Px(60, 29), 0);
  EXPECT_EQ(Px(60, 90), 0);

  // The camera turned by 180 degrees shows the rectangle upside down: the point at room
  // (60, 40) is seen at (580, 440).
  DrawClear(0);
  ClearDepthBuffer();
  SetProjectionOrtho3D(0, 0, 640, 480, 180);
  Square(50, 30, 70, 50, 0, kRed);
  EXPECT_EQ(Px(580, 440), kRed);
  EXPECT_EQ(Px(60, 40), 0);
}

TEST_F(Mode3DTest, DirectionalLightColoursAFaceByItsNormal) {
  SetLighting3D(true);
  DefineLightDirection(0, kWhite, 0, 0, 1);  // shining away from the camera
  EnableLight(0, true);
  SetDrawColor(kRed);
  // Facing the light: full colour. Facing away or edge-on: unlit, black.
  BeginPrimitive3D(pg::PT_TRIANGLEFAN, -1);
  AddVertexNormal3D(100, 100, 0, 0, 0, -1);
  AddVertexNormal3D(200, 100, 0, 0, 0, -1);
  AddVertexNormal3D(200, 200, 0, 0, 0, -1);
  AddVertexNormal3D(100, 200, 0, 0, 0, -1);
  EndPrimitive3D();
  BeginPrimitive3D(pg::PT_TRIANGLEFAN, -1);
  AddVertexNormal3D(300, 100, 0, 1, 0, 0);
  AddVertexNormal3D(400, 100, 0, 1, 0, 0);
  AddVertexNormal3D(400, 200, 0, 1, 0, 0);
  AddVertexNormal3D(300, 200, 0, 1, 0, 0);
  EndPrimitive3D();
  // A floor faces +z: lit by a light shining back towards the camera, with half the
  // light's green (a light colour is its channels over 255).
  DefineLightDirection(0, 0x008000, 0, 0, -1);
  SetDrawColor(kWhite);
  Square(500, 100, 600, 200, 0, kWhite);
  EXPECT_EQ(Px(150, 150), kRed);
  EXPECT_EQ(Px(350, 150), 0);
  const int32_t half = Px(550, 150);
  EXPECT_EQ(half & 0xFF00FF, 0);
  EXPECT_NEAR((half >> 8) & 255, 128, 2);

  // A light switched off lights nothing.
  EnableLight(0, false);
  Square(100, 300, 200, 400, 0, kRed);
  EXPECT_EQ(Px(150, 350), 0);
}

TEST_F(Mode3DTest, PointLightFallsOffWithDistanceUnlessItsRangeIsZero) {
  SetLighting3D(true);
  // On the side the floor faces, 100 from it: strength 1 / (1 + 4 / 400 * 100) = 1/2.
  // Lighting is computed at the vertices: a small square keeps them all at about that
  // distance and straight under the light.
  DefineLightPoint(1, kWhite, 150, 150, 100, 400);
  EnableLight(1, true);
  Square(149, 149, 152, 152, 0, kWhite);
  const int32_t lit = Px(150, 150);
  EXPECT_NEAR(lit & 255, 128, 3);
  // Range 0: no fall-off.
  DefineLightPoint(1, kWhite, 350, 150, 100, 0);
  Square(349, 149, 352, 152, 0, kWhite);
  EXPECT_EQ(Px(350, 150), kWhite);
}

TEST_F(Mode3DTest, FogFadesWithDistance) {
  // Distances from the camera: 15900 before the fog starts, 16100 past its end.
  SetFog3D(true, kWhite, 15950, 16050);
  ASSERT_TRUE(GetFog3D());
  Square(100, 100, 200, 200, -100, kRed);
  Square(300, 100, 400, 200, 0, kRed);
  Square(500, 100, 600, 200, 100, kRed);
  EXPECT_EQ(Px(150, 150), kRed);
  const int32_t middle = Px(350, 150);
  EXPECT_EQ(middle & 255, 255);
  EXPECT_NEAR((middle >> 8) & 255, 128, 8);
  EXPECT_EQ(Px(550, 150), kWhite);
}

TEST_F(Mode3DTest, WorldTransformationsComposeInTheirOrder) {
  // Rotated by 90 degrees about the origin, then moved: a square at (10..20, 0..10)
  // turned by -90 degrees (left-handed, angles negated) lies at (0..10, -20..-10), then
  // moves by (100, 100).
  SetTransformRotationZ(90);
  AddTransformTranslation(100, 100, 0);
  Square(10, 0, 20, 10, 0, kRed);
  SetTransformIdentity();
  EXPECT_EQ(Px(105, 85), kRed);
  EXPECT_EQ(Px(115, 105), 0);

  // The stack saves and restores the world transformation.
  SetTransformTranslation(300, 0, 0);
  ASSERT_TRUE(PushTransformStack());
  SetTransformIdentity();
  ASSERT_TRUE(ApplyTransformStackTop());
  ASSERT_TRUE(PopTransformStack());
  Square(0, 200, 10, 210, 0, kBlue);
  EXPECT_EQ(Px(305, 205), kBlue);
  EXPECT_EQ(Px(5, 205), 0);
}

TEST_F(Mode3DTest, PerspectiveCameraSpansTheRectangleAtDepthZero) {
  SetProjectionPerspective3D(0, 0, 640, 480, 0);
  // At z = 0 the view spans the rectangle the right way up, as the orthographic camera
  // and 2D drawing show it: room (100..140, 100..140) is seen at (100..140, 100..140).
  Square(100, 100, 140, 140, 0, kRed);
  EXPECT_EQ(Px(102, 102), kRed);
  EXPECT_EQ(Px(138, 138), kRed);
  EXPECT_EQ(Px(97, 120), 0);
  EXPECT_EQ(Px(120, 360), 0);
  // Twice as far away it looks half as large, towards the centre (320, 240): room
  // (100..140, 100..140) at depth 640 is seen at (210..230, 170..190).
  Square(100, 100, 140, 140, 640, kBlue);
  EXPECT_EQ(Px(220, 180), kBlue);
  EXPECT_EQ(Px(205, 180), 0);
  EXPECT_EQ(Px(220, 195), 0);
}

TEST_F(Mode3DTest, ShapesRestoreTextureRepeat) {
  for (bool before : {false, true}) {
    SetTextureRepeat(before);
    DrawBlock(0, 0, 0, 10, 10, 10, -1, 1, 1);
    DrawCylinder(0, 0, 0, 10, 10, 10, -1, 1, 1, true, 8);
    DrawCone(0, 0, 0, 10, 10, 10, -1, 1, 1, true, 8);
    DrawEllipsoid(0, 0, 0, 10, 10, 10, -1, 1, 1, 8);
    DrawWall(5, 5, 0, 5, 5, 10, -1, 1, 1);  // both ends at one place: nothing drawn
    DrawFloor(0, 0, 0, 10, 10, 0, -1, 1, 1);
    EXPECT_EQ(GetTextureRepeat(), before);
  }
}

// A block is six fans of four vertices: drawn by DrawBlock or fan by fan, the same
// pixels, and the primitive buffer keeps the last fan either way.
TEST_F(Mode3DTest, ABlockIsItsSixFansAndLeavesTheLastInTheBuffer) {
  SetProjectionPerspective3D(0, 0, 640, 480, 30);
  SetLighting3D(true);
  DefineLightDirection(0, 0xFFFFFF, 0.3, 0.5, 1);
  EnableLight(0, true);
  SetDrawColor(0x80C0E0);
  const double x1 = 200, y1 = 150, z1 = -60, x2 = 320, y2 = 260, z2 = 60, h = 2, v = 3;
  auto capture = [] {
    auto shot = CaptureScreen();
    std::vector<uint32_t> pixels;
    for (int32_t y = 0; y < shot->Height(); ++y)
      pixels.insert(pixels.end(), shot->Scanline(y), shot->Scanline(y) + shot->Width());
    DrawClear(0);
    ClearDepthBuffer();
    return pixels;
  };
  DrawBlock(x1, y1, z1, x2, y2, z2, -1, h, v);
  const std::vector<RVertex3D> left(GetPrimitive3DVertices(), GetPrimitive3DVertices() + GetPrimitive3DVertexCount());
  const auto block = capture();
  struct Corner {
    double x, y, z, u, v;
  };
  const struct {
    double nx, ny, nz;
    Corner c[4];
  } faces[6] = {
      {0, 0, -1, {{x1, y1, z1, 0, 0}, {x1, y2, z1, 0, v}, {x2, y2, z1, h, v}, {x2, y1, z1, h, 0}}},
      {0, 0, 1, {{x1, y1, z2, 0, 0}, {x2, y1, z2, h, 0}, {x2, y2, z2, h, v}, {x1, y2, z2, 0, v}}},
      {0, 1, 0, {{x1, y2, z1, 0, 0}, {x1, y2, z2, 0, v}, {x2, y2, z2, h, v}, {x2, y2, z1, h, 0}}},
      {1, 0, 0, {{x2, y2, z1, 0, 0}, {x2, y2, z2, 0, v}, {x2, y1, z2, h, v}, {x2, y1, z1, h, 0}}},
      {0, -1, 0, {{x2, y1, z1, 0, 0}, {x2, y1, z2, 0, v}, {x1, y1, z2, h, v}, {x1, y1, z1, h, 0}}},
      {-1, 0, 0, {{x1, y1, z1, 0, 0}, {x1, y1, z2, 0, v}, {x1, y2, z2, h, v}, {x1, y2, z1, h, 0}}},
  };
  SetTextureRepeat(true);
  for (const auto& f : faces) {
    BeginPrimitive3D(pg::PT_TRIANGLEFAN, -1);
    for (const Corner& c : f.c) AddVertexNormalTexture3D(c.x, c.y, c.z, f.nx, f.ny, f.nz, c.u, c.v);
    EndPrimitive3D();
  }
  SetTextureRepeat(false);
  const auto fans = capture();
  ASSERT_EQ(block.size(), fans.size());
  EXPECT_TRUE(block == fans);
  EXPECT_NE(std::count(block.begin(), block.end(), block[0]), static_cast<long>(block.size()));  // something drawn
  ASSERT_EQ(left.size(), 4u);
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(left[i].x, static_cast<float>(x1));
    EXPECT_EQ(left[i].nx, -1.0f);
    EXPECT_EQ(left[i].u, static_cast<float>(faces[5].c[i].u));
    EXPECT_EQ(left[i].v, static_cast<float>(faces[5].c[i].v));
  }
}

TEST_F(Mode3DTest, StartingTwiceKeepsTheDeviceAndEndingRestores2D) {
  EXPECT_TRUE(Set3DMode(true));
  EXPECT_TRUE(GetPerspective3D());
  SetDrawDepth(20000);
  EXPECT_EQ(GetDrawDepth(), 16000);
  SetDrawDepth(-20000);
  EXPECT_EQ(GetDrawDepth(), -16000);
  EXPECT_TRUE(Set3DMode(false));
  EXPECT_FALSE(Get3DMode());
  EXPECT_FALSE(GetPerspective3D());
  SetDrawDepth(500);
  EXPECT_EQ(GetDrawDepth(), 0);
  SetDrawingViewport(0, 0, 640, 480);
  // 2D drawing after 3D mode: the plain 2D camera again.
  SetProjection2D(0, 0, 640, 480, 0);
  DrawClear(0);
  SetDrawColor(kRed);
  DrawRectangle(10, 10, 20, 20, false);
  EXPECT_EQ(Px(15, 15), kRed);
  EXPECT_EQ(Px(25, 15), 0);
}

// ---- No pixels needed

TEST(Transform3DStack, HoldsExactly1001EntriesAndRefusesOnEmpty) {
  Reset3DState();
  EXPECT_TRUE(IsTransformStackEmpty());
  EXPECT_FALSE(PopTransformStack());
  EXPECT_FALSE(ApplyTransformStackTop());
  EXPECT_FALSE(DiscardTransformStackTop());
  for (int32_t i = 0; i < TRANSFORM_STACK_SIZE; ++i) ASSERT_TRUE(PushTransformStack()) << i;
  EXPECT_FALSE(PushTransformStack());
  EXPECT_FALSE(IsTransformStackEmpty());
  EXPECT_TRUE(DiscardTransformStackTop());
  EXPECT_TRUE(PushTransformStack());
  ClearTransformStack();
  EXPECT_TRUE(IsTransformStackEmpty());
}

TEST(Primitive3D, CountsFollowTheKindAndTheBufferDropsPastItsCapacity) {
  struct Case {
    int32_t kind, vertices, primitives;
  } cases[] = {
      {1, 5, 5}, {2, 5, 2}, {3, 5, 4}, {4, 7, 2}, {5, 5, 3}, {6, 2, 0}, {6, 4, 2}, {7, 9, 0}, {0, 9, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(Primitive3DCount(c.kind, c.vertices), c.primitives) << c.kind;

  Reset3DState();
  BeginPrimitive3D(pg::PT_POINTLIST, -1);
  for (int32_t i = 0; i < VERTEX3D_CAPACITY + 10; ++i) AddVertex3D(i, 0, 0);
  EXPECT_EQ(GetPrimitive3DVertexCount(), VERTEX3D_CAPACITY);
  EXPECT_EQ(GetPrimitive3DVertices()[VERTEX3D_CAPACITY - 1].x, VERTEX3D_CAPACITY - 1);
  BeginPrimitive3D(pg::PT_POINTLIST, -1);
  EXPECT_EQ(GetPrimitive3DVertexCount(), 0);

  // What each vertex form stores.
  SetDrawColor(kBlue);
  SetDrawAlpha(1);
  AddVertexNormalTextureColor3D(1, 2, 3, 0, 1, 0, 0.5, 0.25, kRed, 0.5);
  AddVertexTexture3D(4, 5, 6, 1, 1);
  const RVertex3D* v = GetPrimitive3DVertices();
  EXPECT_EQ(v[0].ny, 1);
  EXPECT_EQ(v[0].u, 0.5f);
  EXPECT_EQ(v[0].v, 0.25f);
  EXPECT_EQ(v[0].color, ColorToARGB(kRed, 0.5));
  EXPECT_EQ(v[1].nx, 0);
  EXPECT_EQ(v[1].ny, 0);
  EXPECT_EQ(v[1].nz, 0);
  EXPECT_EQ(v[1].color, ColorToARGB(kBlue, 1));
}

TEST_F(Mode3DTest, RoundShapesClampTheirSteps) {
  // The last band (or the side strip) stays in the buffer after drawing.
  DrawCylinder(0, 0, 0, 10, 10, 10, -1, 1, 1, false, 1);
  EXPECT_EQ(GetPrimitive3DVertexCount(), 2 * (3 + 1));
  DrawCylinder(0, 0, 0, 10, 10, 10, -1, 1, 1, false, 500);
  EXPECT_EQ(GetPrimitive3DVertexCount(), 2 * (128 + 1));
  // Closed: the bottom cap comes last, a fan of the centre and steps + 1 rim points.
  DrawCone(0, 0, 0, 10, 10, 10, -1, 1, 1, true, 24);
  EXPECT_EQ(GetPrimitive3DVertexCount(), 1 + 25);
  EXPECT_EQ(GetPrimitive3DVertices()[0].nz, -1);
  // An ellipsoid of steps 4 has 2 bands, of steps 5 has 3: the last band ends at z1.
  DrawEllipsoid(0, 0, 0, 10, 10, 10, -1, 1, 1, 5);
  const RVertex3D* v = GetPrimitive3DVertices();
  EXPECT_EQ(GetPrimitive3DVertexCount(), 2 * 6);
  EXPECT_NEAR(v[1].z, 0, 1e-4);                      // the pole at phi = pi
  EXPECT_NEAR(v[0].z, 5 + 5 * std::cos(M_PI * 2 / 3), 1e-4);  // band 2 of 3 starts at phi = 2pi/3
  EXPECT_NEAR(v[1].v, 1, 1e-6);
}

}  // namespace
}  // namespace qv
