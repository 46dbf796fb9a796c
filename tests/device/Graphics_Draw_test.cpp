#include "runner/device/Graphics_Draw.h"

#include "tests/common/RenderFixture.h"

using namespace qv;

namespace {

constexpr int32_t kRed = 0x0000FF, kGreen = 0x00FF00, kBlue = 0xFF0000, kWhite = 0xFFFFFF;

TEST(GraphicsDrawColor, ConversionsAndAlpha) {
  EXPECT_EQ(ColorToARGB(0x0000FF, 1.0), 0xFFFF0000u);
  EXPECT_EQ(ColorToARGB(0x123456, 0.5), 0x80563412u);  // 127.5 goes to the even 128
  EXPECT_EQ(ColorToARGB(0x123456, -1), 0x00563412u);
  EXPECT_EQ(ColorToARGB(0x123456, 7), 0xFF563412u);
  EXPECT_EQ(ColorToARGB(0x123456, 0.5 / 255), 0x00563412u);  // 0.5 goes to 0
  EXPECT_EQ(SetColorAlpha(0xFF563412u, 0), 0x00563412u);
  EXPECT_EQ(SwapRedBlue(0x123456), 0x563412);
  EXPECT_EQ(MergeColors(0x000000, 0xFFFFFF, 0.5), 0x808080);  // 127.5 to 128
  EXPECT_EQ(MergeColors(0x0000FF, 0xFF0000, 0.25), 0x4000BF);  // 191.25, 63.75
  EXPECT_EQ(MergeColors(0x102030, 0x405060, 0), 0x102030);
  SetDrawAlpha(0.5);
  SetDrawColor(0x0000FF);
  EXPECT_EQ(GetDrawColorARGB(), 0x80FF0000u);
  EXPECT_EQ(GetDrawColor(), 0x0000FF);
  SetDrawAlpha(2);
  EXPECT_EQ(GetDrawAlpha(), 1.0);
  EXPECT_EQ(GetDrawColorARGB(), 0xFFFF0000u);
  SetDrawAlpha(-3);
  EXPECT_EQ(GetDrawAlpha(), 0.0);
  SetDrawAlpha(1);
}

TEST(GraphicsDrawColor, CirclePrecisionIsAMultipleOfFourIn4To64) {
  struct { int32_t in, out; } cases[] = {{30, 28}, {3, 4}, {100, 64}, {24, 24}, {4, 4}, {65, 64}, {-5, 4}};
  for (auto& c : cases) {
    SetCirclePrecision(c.in);
    EXPECT_EQ(GetCirclePrecision(), c.out) << c.in;
  }
  SetCirclePrecision(24);
}

class GraphicsDraw : public RenderFixture {};

TEST_F(GraphicsDraw, RectangleFromZeroToTenCoversPixelTen) {
  SetDrawColor(kRed);
  DrawRectangle(0, 0, 10, 10, false);
  DrawRectangle(30, 30, 20, 20, false);  // corners sorted: 20..30.01
  DrawRectangle(50, 50, 60.5, 60, false);  // 60.5 is not whole: stays
  struct { int x, y; int32_t want; } cases[] = {
      {0, 0, kRed},   {10, 10, kRed}, {11, 10, 0},    {10, 11, 0},  {20, 20, kRed},
      {30, 30, kRed}, {31, 25, 0},    {60, 60, kRed}, {61, 55, 0},  {55, 61, 0},
  };
  for (auto& c : cases) EXPECT_EQ(Px(c.x, c.y), c.want) << c.x << "," << c.y;
}

TEST_F(GraphicsDraw, OutlineRectangleDrawsOnlyTheBorder) {
  SetDrawColor(kWhite);
  DrawRectangle(100, 100, 120, 110, true);
  EXPECT_EQ(Px(100, 100), kWhite);
  EXPECT_EQ(Px(110, 100), kWhite);
  EXPECT_EQ(Px(100, 105), kWhite);
  EXPECT_EQ(Px(110, 105), 0);
  EXPECT_EQ(Px(120, 105), kWhite);
  EXPECT_EQ(Px(110, 110), kWhite);
}

TEST_F(GraphicsDraw, BlendModesGiveTheirColours) {
  struct Case { int mode; int32_t back; int32_t color; double alpha; int32_t want; } cases[] = {
      {0, 0x000000, kWhite, 0.5, 0x808080},      // normal: 128/255 of white
      {0, 0x0000FF, kBlue, 1.0, kBlue},          // normal, opaque
      {1, 0x404040, 0x0000FF, 0.5, 0x4040C0},    // additive: 0x40 + 0x80 in red
      {1, 0x808080, kWhite, 1.0, kWhite},        // additive saturates
      {2, 0x000000, kWhite, 1.0, kWhite},        // source alpha, inverse source colour
      {2, 0x808080, 0x000000, 1.0, 0x808080},
      {3, 0xFFFFFF, 0x404040, 1.0, 0xBFBFBF},    // subtractive: white x (1 - 0x40/255)
      {7, 0x000000, kWhite, 0.5, 0x808080},      // unknown modes are normal
  };
  for (auto& c : cases) {
    SetDrawBlendMode(0);
    SetDrawAlpha(1);
    SetDrawColor(c.back);
    DrawRectangle(0, 0, 9, 9, false);
    SetDrawBlendMode(c.mode);
    SetDrawAlpha(c.alpha);
    SetDrawColor(c.color);
    DrawRectangle(0, 0, 9, 9, false);
    EXPECT_EQ(Px(5, 5), c.want) << "mode " << c.mode;
  }
  SetDrawBlendMode(0);
}

TEST_F(GraphicsDraw, ClearOfOneViewportLeavesTheOther) {
  DrawClear(kBlue);
  SetDrawingViewport(320, 0, 320, 480);
  SetProjection2D(0, 0, 320, 480, 0);
  DrawClear(kGreen);
  EXPECT_EQ(Px(319, 100), kBlue);
  EXPECT_EQ(Px(320, 100), kGreen);
  // Drawing in the second view lands in its port.
  SetDrawColor(kRed);
  DrawRectangle(0, 0, 9, 9, false);
  EXPECT_EQ(Px(320, 0), kRed);
  EXPECT_EQ(Px(0, 0), kBlue);
  SetDrawingViewport(0, 0, 640, 480);
  DrawClearAlpha(kWhite, 0.25);
  EXPECT_EQ(Px(600, 400), kWhite);
}

// Health bars: the bar colour is merged from min, mid and max by the amount.
TEST_F(GraphicsDraw, HealthbarColoursFollowTheAmount) {
  struct Case { double amount; int direction; int32_t want; int probeX, probeY; int emptyX, emptyY; } cases[] = {
      {75, 0, 0x808080, 10, 5, 80, 5},  // halfway between mid (black) and max (white); 75 wide
      {150, 0, kWhite, 99, 5, -1, -1},  // above 100 is drawn full
      {25, 7, 0x000080, 10, 5, 30, 5},  // halfway between min (red) and mid; from the left
      {50, 1, 0, 60, 5, 40, 5},         // from the right, mid colour
      {40, 2, 0x000033, 50, 2, 50, 15}, // from the top: 0..8
      {40, 3, 0x000033, 50, 18, 50, 5}, // from the bottom
  };
  for (auto& c : cases) {
    DrawClear(0x00FF00);
    DrawHealthbar(0, 0, 100, 20, c.amount, 0xFF0000, kRed, 0x000000, kWhite, c.direction, true, false);
    EXPECT_EQ(Px(c.probeX, c.probeY), c.want) << c.amount << " dir " << c.direction;
    if (c.emptyX >= 0) {
      EXPECT_EQ(Px(c.emptyX, c.emptyY), 0xFF0000) << c.amount << " dir " << c.direction;
    }
  }
  // Without the back nothing is drawn around the bar; with the border, black edges.
  DrawClear(0x00FF00);
  DrawHealthbar(0, 0, 100, 20, 50, 0xFF0000, kRed, kBlue, kWhite, 0, false, true);
  EXPECT_EQ(Px(80, 10), 0x00FF00);
  EXPECT_EQ(Px(0, 10), 0);
  EXPECT_EQ(Px(20, 10), kBlue);
}

TEST_F(GraphicsDraw, LinesPointsAndWideLines) {
  SetDrawColor(kWhite);
  DrawLine(10, 10, 20, 10);
  DrawPoint(30, 30);
  DrawPointColor(31, 30, kRed);
  DrawLineWidth(100, 100, 120, 100, 4);
  DrawLineWidth(50, 50, 50, 50, 4);  // no length: nothing
  EXPECT_EQ(Px(10, 10), kWhite);
  EXPECT_EQ(Px(19, 10), kWhite);
  EXPECT_EQ(Px(15, 11), 0);
  EXPECT_EQ(Px(30, 30), kWhite);
  EXPECT_EQ(Px(31, 30), kRed);
  EXPECT_EQ(Px(110, 98), kWhite);
  EXPECT_EQ(Px(110, 101), kWhite);
  EXPECT_EQ(Px(110, 103), 0);
  EXPECT_EQ(Px(50, 50), 0);
}

TEST_F(GraphicsDraw, CirclesEllipsesAndRoundRectangles) {
  SetDrawColor(kWhite);
  DrawCircle(100, 100, 20, false);
  EXPECT_EQ(Px(100, 100), kWhite);
  EXPECT_EQ(Px(118, 100), kWhite);
  EXPECT_EQ(Px(100, 123), 0);
  EXPECT_EQ(Px(116, 116), 0);  // outside the rim
  DrawCircleColor(200, 100, 20, kRed, kBlue, true);
  EXPECT_EQ(Px(200, 100), 0);  // an outline leaves the centre
  DrawEllipse(300, 50, 340, 70, false);
  EXPECT_EQ(Px(320, 60), kWhite);
  EXPECT_EQ(Px(302, 52), 0);
  // Corner ellipses larger than the box make the shape an ellipse.
  DrawRoundrect(400, 100, 500, 150, 200, 200, false);
  EXPECT_EQ(Px(450, 125), kWhite);
  EXPECT_EQ(Px(402, 102), 0);
  DrawRoundrect(400, 200, 500, 250, 10, 10, false);
  EXPECT_EQ(Px(405, 225), kWhite);
  EXPECT_EQ(Px(400, 200), 0);  // the corner is cut
}

TEST_F(GraphicsDraw, ArrowsButtonsAndTriangles) {
  SetDrawColor(kWhite);
  DrawArrow(10, 200, 110, 200, 30);
  EXPECT_EQ(Px(60, 200), kWhite);
  EXPECT_EQ(Px(90, 204), kWhite);  // the head: (80, 210), (110, 200), (80, 190)
  EXPECT_EQ(Px(90, 208), 0);
  EXPECT_EQ(Px(60, 205), 0);
  DrawArrow(300, 300, 300, 300, 10);  // no length: nothing
  EXPECT_EQ(Px(300, 300), 0);
  SetDrawColor(kRed);
  DrawButton(200, 200, 240, 240, true);
  EXPECT_EQ(Px(201, 205), kWhite);
  EXPECT_EQ(Px(239, 235), 0x808080);
  EXPECT_EQ(Px(220, 220), kRed);
  DrawButton(300, 200, 340, 240, false);
  EXPECT_EQ(Px(301, 205), 0x808080);
  DrawTriangleColor(400, 400, 440, 400, 400, 440, kGreen, kGreen, kGreen, false);
  EXPECT_EQ(Px(405, 405), kGreen);
  EXPECT_EQ(Px(435, 435), 0);
}

TEST_F(GraphicsDraw, PrimitivesCountTheirVertices) {
  BeginPrimitive(3, -1);
  AddVertexColor(10, 300, kWhite, 1);
  EndPrimitive();  // a strip of one vertex draws nothing
  EXPECT_EQ(GetPrimitiveVertexCount(), 1);
  BeginPrimitive(4, -1);
  for (int i = 0; i < 1002; ++i) AddVertex(0, 0);
  EXPECT_EQ(GetPrimitiveVertexCount(), 1001);
  BeginPrimitive(6, -1);
  AddVertexColor(50, 300, kGreen, 1);
  AddVertexColor(80, 300, kGreen, 1);
  AddVertexColor(80, 330, kGreen, 1);
  AddVertexColor(50, 330, kGreen, 1);
  EndPrimitive();
  EXPECT_EQ(Px(60, 310), kGreen);
  BeginPrimitive(9, -1);  // kinds outside 1..6 draw nothing
  AddVertexColor(100, 300, kRed, 1);
  AddVertexColor(130, 300, kRed, 1);
  AddVertexColor(130, 330, kRed, 1);
  EndPrimitive();
  EXPECT_EQ(Px(125, 305), 0);
}

TEST_F(GraphicsDraw, TexturedPrimitivesUseTheTexture) {
  uint32_t pixels[4] = {0xFF0000FFu, 0xFF0000FFu, 0xFF0000FFu, 0xFF0000FFu};
  int32_t t = CreateTextureFromPixels(2, 2, pixels);
  ASSERT_GE(t, 0);
  SetDrawColor(kWhite);
  BeginPrimitive(5, t);
  AddVertexTexture(10, 10, 0, 0);
  AddVertexTexture(30, 10, 1, 0);
  AddVertexTexture(10, 30, 0, 1);
  AddVertexTexture(30, 30, 1, 1);
  EndPrimitive();
  EXPECT_EQ(Px(20, 20), kBlue);
  // The texture is unbound afterwards: shapes are untextured.
  DrawRectangle(40, 40, 50, 50, false);
  EXPECT_EQ(Px(45, 45), kWhite);
}

}  // namespace
