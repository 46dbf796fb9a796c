#include "runner/render/Graphics_Transition.h"

#include <string>
#include <vector>

#include "runner/support/Run_Global.h"
#include "runner/device/Graphics_Surface.h"
#include "tests/common/RenderFixture.h"

using namespace qv;

namespace {

// Quadrant colours (BGR) of the two room images.
constexpr int32_t O_TL = 255, O_TR = 128, O_BL = 8388736, O_BR = 8421504;
constexpr int32_t N_TL = 16711680, N_TR = 65280, N_BL = 65535, N_BR = 16777215;

// Probes in the four quadrants of the 640 x 480 drawing area.
struct Probe {
  int32_t x, y;
};
constexpr Probe TL{100, 100}, TR{500, 100}, BL{100, 400}, BR{500, 400};

class GraphicsTransition : public RenderFixture {
 protected:
  void SetUp() override {
    RenderFixture::SetUp();
    TransitionState.TransitionSteps = 80;
    TransitionState.TransitionOldSurface = Quadrants(O_TL, O_TR, O_BL, O_BR);
    TransitionState.TransitionNewSurface = Quadrants(N_TL, N_TR, N_BL, N_BR);
  }
  void TearDown() override {
    FreeAllSurfaces();
    TransitionState.TransitionOldSurface = TransitionState.TransitionNewSurface = -1;
    TransitionState.ActiveTransition = 0;
    GameState.TransitionKind = 0;
    TransitionState.UserTransitionFunctions.clear();
    TransitionState.UserTransitionNames.clear();
    RenderFixture::TearDown();
  }

  static int32_t Quadrants(int32_t tl, int32_t tr, int32_t bl, int32_t br) {
    const int32_t id = CreateSurface(640, 480);
    EXPECT_GE(id, 0);
    EXPECT_TRUE(SetSurfaceTarget(id));
    const int32_t colours[4] = {tl, tr, bl, br};
    for (int32_t q = 0; q < 4; ++q) {
      SetDrawColor(colours[q]);
      const double x = (q % 2) * 320, y = (q / 2) * 240;
      DrawRectangle(x, y, x + 319, y + 239, false);
    }
    EXPECT_TRUE(ResetSurfaceTarget());
    return id;
  }

  // The frame of the kind at t, drawn over a cleared back buffer.
  std::vector<int32_t> Frame(int32_t kind, double t, const std::vector<Probe>& probes) {
    DrawClear(0x123456);
    DrawBuiltinTransition(kind, t);
    std::vector<int32_t> out;
    for (const Probe& p : probes) out.push_back(Px(p.x, p.y));
    return out;
  }
  std::vector<int32_t> Quads(int32_t kind, double t) { return Frame(kind, t, {TL, TR, BL, BR}); }
};

using V = std::vector<int32_t>;

TEST_F(GraphicsTransition, EveryDirectionalKindAtHalfWay) {
  struct Case {
    int32_t kind;
    V half;
  };
  const Case cases[] = {
      // Reveals: the new image shows in place over the old one.
      {1, {N_TL, O_TR, N_BL, O_BR}},
      {2, {O_TL, N_TR, O_BL, N_BR}},
      {3, {N_TL, N_TR, O_BL, O_BR}},
      {4, {O_TL, O_TR, N_BL, N_BR}},
      // Slides: the new image moves in over the old one.
      {6, {N_TR, O_TR, N_BR, O_BR}},
      {7, {O_TL, N_TL, O_BL, N_BL}},
      {8, {N_BL, N_BR, O_BL, O_BR}},
      {9, {O_TL, O_TR, N_TL, N_TR}},
      // Pushes: the new image pushes the old one out.
      {14, {N_TR, O_TL, N_BR, O_BL}},
      {15, {O_TR, N_TL, O_BR, N_BL}},
      {16, {N_BL, N_BR, O_TL, O_TR}},
      {17, {O_BL, O_BR, N_TL, N_TR}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("kind " + std::to_string(c.kind));
    EXPECT_EQ(Quads(c.kind, 0.5), c.half);
    EXPECT_EQ(Quads(c.kind, 0), (V{O_TL, O_TR, O_BL, O_BR}));
    EXPECT_EQ(Quads(c.kind, 1), (V{N_TL, N_TR, N_BL, N_BR}));
  }
}

TEST_F(GraphicsTransition, GrowFromTheCentre) {
  // At half way the new image fills (160, 120) to (480, 360) in place.
  EXPECT_EQ(Frame(5, 0.5, {TL, BR, {200, 150}, {440, 330}, {150, 240}, {170, 240}}),
            (V{O_TL, O_BR, N_TL, N_BR, O_BL, N_BL}));
  EXPECT_EQ(Quads(5, 0), (V{O_TL, O_TR, O_BL, O_BR}));
  EXPECT_EQ(Quads(5, 1), (V{N_TL, N_TR, N_BL, N_BR}));
}

TEST_F(GraphicsTransition, InterlacedStripesComeOnePerStep) {
  // Eight steps: stripes 80 wide (60 high) every 160 (120) pixels, one more per step.
  TransitionState.TransitionSteps = 8;
  const std::vector<Probe> columns{{40, 100}, {120, 100}, {360, 100}, {440, 100}, {500, 100}};
  EXPECT_EQ(Frame(10, 0.25, columns), (V{N_TL, O_TL, N_TR, O_TR, O_TR}));
  EXPECT_EQ(Frame(11, 0.25, columns), (V{O_TL, O_TL, N_TR, O_TR, N_TR}));
  EXPECT_EQ(Frame(10, 0.5, columns), (V{N_TL, O_TL, N_TR, O_TR, N_TR}));
  // Past half way the rest is revealed under the stripes.
  EXPECT_EQ(Frame(10, 0.75, columns), (V{N_TL, N_TL, N_TR, O_TR, N_TR}));
  const std::vector<Probe> rows{{100, 30}, {100, 90}, {100, 270}, {100, 390}};
  EXPECT_EQ(Frame(12, 0.25, rows), (V{N_TL, O_TL, N_BL, O_BL}));
  EXPECT_EQ(Frame(13, 0.25, rows), (V{O_TL, O_TL, N_BL, N_BL}));
  for (int32_t kind = 10; kind <= 13; ++kind) {
    EXPECT_EQ(Quads(kind, 1), (V{N_TL, N_TR, N_BL, N_BR})) << kind;
    EXPECT_EQ(Quads(kind, 0).front(), O_TL) << kind;
  }
}

TEST_F(GraphicsTransition, RotationsGrowAndTurnAboutTheCentre) {
  // At a quarter of the time the new image is a quarter of its size, turned half way:
  // upside down around the centre.
  const std::vector<Probe> inner{TL, {250, 190}, {390, 290}};
  EXPECT_EQ(Frame(18, 0.25, inner), (V{O_TL, N_BR, N_TL}));
  EXPECT_EQ(Frame(19, 0.25, inner), (V{O_TL, N_BR, N_TL}));
  EXPECT_EQ(Quads(18, 0), (V{O_TL, O_TR, O_BL, O_BR}));
  EXPECT_EQ(Quads(18, 1), (V{N_TL, N_TR, N_BL, N_BR}));
  EXPECT_EQ(Quads(19, 1), (V{N_TL, N_TR, N_BL, N_BR}));
  // A sixteenth of the time: a quarter turn, in opposite senses.
  EXPECT_NE(Frame(18, 1.0 / 16, {{320, 225}}), Frame(19, 1.0 / 16, {{320, 225}}));
}

TEST_F(GraphicsTransition, BlendAndFade) {
  // Half way the new image is drawn at alpha 128 / 255 over the old one.
  EXPECT_EQ(Quads(20, 0.5).front(), 127 + 128 * 65536);
  EXPECT_EQ(Quads(20, 1), (V{N_TL, N_TR, N_BL, N_BR}));
  EXPECT_EQ(Quads(20, 0), (V{O_TL, O_TR, O_BL, O_BR}));
  // The fade goes through black: the old image fades out, then the new one fades in.
  EXPECT_EQ(Quads(21, 0.5), (V{0, 0, 0, 0}));
  EXPECT_EQ(Quads(21, 0.25).front(), 128);
  EXPECT_EQ(Quads(21, 0), (V{O_TL, O_TR, O_BL, O_BR}));
  EXPECT_EQ(Quads(21, 1), (V{N_TL, N_TR, N_BL, N_BR}));
}

TEST_F(GraphicsTransition, KindsOutsideTheBuiltInOnesDrawNothing) {
  for (int32_t kind : {0, 22, -1}) EXPECT_EQ(Quads(kind, 0.5), (V{0x123456, 0x123456, 0x123456, 0x123456})) << kind;
}

TEST_F(GraphicsTransition, PlayingFramesAndReleasingTheSurfaces) {
  FreeAllSurfaces();
  TransitionState.TransitionOldSurface = TransitionState.TransitionNewSurface = -1;
  TransitionState.TransitionSteps = 1;
  // Without a room the old image is whatever the surface holds; the point is the cycle.
  EXPECT_TRUE(PrepareTransition(20));
  EXPECT_EQ(TransitionState.ActiveTransition, 20);
  ASSERT_GE(TransitionState.TransitionOldSurface, 0);
  ASSERT_GE(TransitionState.TransitionNewSurface, 0);
  EXPECT_EQ(GetSurfaceTarget(), TransitionState.TransitionNewSurface);
  // The new room's first frame goes into the new surface.
  DrawClear(N_TR);
  const int32_t oldSurface = TransitionState.TransitionOldSurface, newSurface = TransitionState.TransitionNewSurface;
  EXPECT_FALSE(RunTransition());
  EXPECT_EQ(GetSurfaceTarget(), -1);
  EXPECT_FALSE(SurfaceExists(oldSurface));
  EXPECT_FALSE(SurfaceExists(newSurface));
  EXPECT_EQ(TransitionState.TransitionOldSurface, -1);
  EXPECT_EQ(TransitionState.TransitionNewSurface, -1);
  // The last frame is the new room.
  EXPECT_EQ(Px(TL.x, TL.y), N_TR);

  // No transition: nothing is made and the frame is presented.
  EXPECT_TRUE(PrepareTransition(0));
  EXPECT_EQ(TransitionState.TransitionOldSurface, -1);
  EXPECT_EQ(GetSurfaceTarget(), -1);
  EXPECT_TRUE(RunTransition());

  // A room start that did not play its transition leaves its surfaces; the next
  // preparation releases them first.
  EXPECT_TRUE(PrepareTransition(1));
  const int32_t leftOld = TransitionState.TransitionOldSurface, leftNew = TransitionState.TransitionNewSurface;
  EXPECT_TRUE(PrepareTransition(0));
  EXPECT_FALSE(SurfaceExists(leftOld));
  EXPECT_FALSE(SurfaceExists(leftNew));
  EXPECT_EQ(GetSurfaceTarget(), -1);
}

TEST_F(GraphicsTransition, UserKindsReplaceBuiltInOnesAndGrowTheTables) {
  EXPECT_FALSE(TransitionExists(22));
  SetUserTransition(5000, "scr_wipe", 100003);
  EXPECT_EQ(TransitionState.UserTransitionFunctions.size(), 6000u);
  EXPECT_TRUE(TransitionExists(5000));
  EXPECT_FALSE(UserTransitionExists(4999));
  SetUserTransition(0, "scr_wipe", 100003);
  SetUserTransition(1000000, "scr_wipe", 100003);
  EXPECT_EQ(TransitionState.UserTransitionFunctions.size(), 6000u);
  // A kind bound to a built-in function plays nothing: the frame keeps what it had.
  SetUserTransition(3, "abs", 7);
  EXPECT_TRUE(UserTransitionExists(3));
  DrawClear(0x123456);
  DrawUserTransition(3, 0.5);
  EXPECT_EQ(Px(TL.x, TL.y), 0x123456);
}

}  // namespace
