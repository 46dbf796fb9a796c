/*
 * Checks the ready-made effects: the factor that slows them when rooms run fast, the particles one
 * effect leaves, and the two systems, above and below, that hold them. The tests work on global
 * state, so the fixture destroys the particle systems before and after, makes a fresh room to
 * carry the speed, and puts the saved frame rate back.
 */
#include "runner/render/Particle_Effect.h"

#include <gtest/gtest.h>

#include <memory>

#include "runner/model/Room_Class.h"
#include "runner/model/Room_Main.h"
#include "runner/support/Run_Global.h"
#include "runner/render/Particle_Main.h"

using namespace qv;

namespace {

class EffectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DestroyAllParticleSystems();
    saved_fps_ = GameState.FramesPerSecond;
    RoomWorld.CurrentRoom = std::make_unique<CRoom>();
  }
  void TearDown() override {
    RoomWorld.CurrentRoom.reset();
    GameState.FramesPerSecond = saved_fps_;
    DestroyAllParticleSystems();
  }
  void Rates(int32_t speed, int32_t fps) {
    RoomWorld.CurrentRoom->room_speed = speed;
    GameState.FramesPerSecond = fps;
  }
  int32_t saved_fps_ = 0;
};

TEST_F(EffectTest, SpeedFactor) {
  // A rate of 30 or less on either side gives 1. Above that, 60 and 40 give 30 / 40 = 0.75 from
  // the frame rate, while 100 and 90 give 30 / 100 = 0.3 from the room speed.
  struct Case {
    int32_t speed, fps;
    double factor;
  } cases[] = {{30, 30, 1}, {20, 60, 1}, {60, 20, 1}, {60, 60, 0.5}, {60, 40, 0.75}, {100, 90, 0.3}};
  for (const Case& c : cases) {
    Rates(c.speed, c.fps);
    EXPECT_DOUBLE_EQ(GetEffectSpeedFactor(), c.factor) << c.speed << " " << c.fps;
  }
}

TEST_F(EffectTest, ExplosionAtHalfSpeedAndTheSystemsDepths) {
  Rates(60, 60);
  CreateEffect(false, 0, 0, 0xFF, 10, 20);
  const RParticleSystem* above = GetParticleSystem(GetEffectSystemAbove());
  const RParticleSystem* below = GetParticleSystem(GetEffectSystemBelow());
  ASSERT_NE(above, nullptr);
  ASSERT_NE(below, nullptr);
  EXPECT_EQ(above->depth, EFFECT_DEPTH_ABOVE);
  EXPECT_EQ(below->depth, EFFECT_DEPTH_BELOW);
  EXPECT_TRUE(below->particles.empty());
  ASSERT_EQ(above->particles.size(), 21u);
  for (size_t i = 0; i < 20; ++i) {
    const RParticle& p = above->particles[i];
    EXPECT_DOUBLE_EQ(p.speed, 1);
    EXPECT_GE(p.life, 20);
    EXPECT_LE(p.life, 30);
    EXPECT_EQ(p.color, 0xFF);
    EXPECT_DOUBLE_EQ(p.x, 10);
  }
  // The black particle is made after the twenty coloured ones, so it is last in the list.
  EXPECT_EQ(above->particles[20].life, 30);
  EXPECT_EQ(above->particles[20].color, 0);
  // Clearing empties the systems but keeps them, so the pointer taken earlier can still be read.
  ClearEffects();
  EXPECT_TRUE(above->particles.empty());
  EXPECT_TRUE(ParticleSystemExists(GetEffectSystemAbove()));
}

TEST_F(EffectTest, KindsOutsideTheTableMakeNothingButEnsureTheSystems) {
  CreateEffect(true, 12, 1, 0, 0, 0);
  CreateEffect(true, -1, 1, 0, 0, 0);
  ASSERT_GE(GetEffectSystemBelow(), 0);
  EXPECT_EQ(CountParticles(GetEffectSystemBelow()), 0);
  EXPECT_EQ(CountParticles(GetEffectSystemAbove()), 0);
}

}  // namespace
