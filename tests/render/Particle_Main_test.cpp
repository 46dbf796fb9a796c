/*
 * Exercises the particle engine in two stages: first its numbers, without a device, then its
 * pixels. The first fixture starts from empty tables, a fixed random seed and one system with
 * automatic update off; a test makes types, adds particles or members such as emitters and
 * deflectors, calls UpdateParticleSystem and reads the particles back. The second fixture adds a
 * device and a white sprite, draws the system and probes the back buffer. Types and systems live
 * in global tables, so both fixtures empty them before and after a test. Exact results rest on
 * ranges whose two ends are equal, which draw no random number.
 */
#include "runner/render/Particle_Main.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "platform/image/ImageBitmap.h"
#include "runner/model/Sprite_Class.h"
#include "runner/model/Sprite_Main.h"
#include "runner/support/Support_Random.h"
#include "tests/common/RenderFixture.h"

using namespace qv;

namespace {

// Empty tables before and after every test.
class ParticleTest : public ::testing::Test {
 protected:
  // The fixed seed makes the random draws repeat from run to run. The system has to be made after
  // the tables are emptied, or it would be destroyed with the others.
  void SetUp() override {
    DestroyAllParticleSystems();
    ClearParticleTypes();
    SetRandomSeed(777);
    ps = CreateParticleSystem();
    SetParticleSystemAutomaticUpdate(ps, false);
  }
  void TearDown() override {
    DestroyAllParticleSystems();
    ClearParticleTypes();
  }
  // Needs a system that exists, as the pointer is used unchecked; at() throws when the index is
  // past the last particle. The reference points into the system's own list, so it should be
  // fetched again after an update or a clear.
  const RParticle& P(size_t i) const { return GetParticleSystem(ps)->particles.at(i); }
  // A type that moves at the given speed and direction and lives long.
  int32_t Mover(double speed, double direction) {
    const int32_t t = CreateParticleType();
    // Minimum and maximum are equal, so the speed is exact and the tests can compute positions by
    // hand; the same holds for the direction.
    SetParticleTypeSpeed(t, speed, speed, 0, 0);
    SetParticleTypeDirection(t, direction, direction, 0, 0);
    return t;
  }
  int32_t ps = -1;
};

TEST_F(ParticleTest, RangeWithoutSpanDrawsNothing) {
  // Equal or backwards bounds return the minimum and leave the seed as it was. Later tests rely on
  // this when they replay the generator and count its draws.
  for (int32_t kind : {0, 1, 2, 7}) {
    const uint32_t seed = GetRandomSeed();
    EXPECT_EQ(RandomInRange(kind, 5, 5), 5);
    EXPECT_EQ(RandomInRange(kind, 5, 3), 5);
    EXPECT_EQ(GetRandomSeed(), seed) << kind;
  }
  for (int32_t kind : {0, 1, 2}) {
    for (int32_t i = 0; i < 200; ++i) {
      const double v = RandomInRange(kind, 2, 4);
      EXPECT_GE(v, 2);
      EXPECT_LE(v, 4);
    }
  }
}

TEST_F(ParticleTest, VectorDirections) {
  // The y axis points down while directions turn counterclockwise, so (0, 1) is 270 and (1, -1) is
  // 45. A vector without length gets direction 0.
  struct Case {
    double dx, dy, direction;
  } cases[] = {{0, 1, 270}, {0, -1, 90}, {0, 0, 0}, {1, -1, 45}, {-1, 0, 180}, {1, 1, 315}, {2, 0, 0}};
  for (const Case& c : cases) {
    // Starting at -1, which no case expects, shows that both results are written even for the zero
    // vector.
    double d = -1, len = -1;
    VectorToDirection(c.dx, c.dy, d, len);
    EXPECT_NEAR(d, c.direction, 1e-9) << c.dx << " " << c.dy;
    EXPECT_NEAR(len, std::hypot(c.dx, c.dy), 1e-12);
  }
  double x = 0, y = 0;
  DirectionToVector(90, 2, x, y);
  EXPECT_NEAR(x, 0, 1e-12);
  EXPECT_NEAR(y, -2, 1e-12);
}

TEST_F(ParticleTest, NewTypeDefaultsAndClear) {
  const int32_t t = CreateParticleType();
  const RParticleType* r = GetParticleType(t);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->sprite, -1);
  EXPECT_EQ(r->shape, 0);
  EXPECT_EQ(r->life_min, 100);
  EXPECT_EQ(r->direction_max, 0);
  EXPECT_EQ(r->gravity_direction, 270);
  EXPECT_EQ(r->color[0], 16777215);
  SetParticleTypeColorRgb(t, 1, 2, 3, 4, 5, 6);
  SetParticleTypeBlend(t, true);
  ClearParticleType(t);
  EXPECT_FALSE(r->additive);
  EXPECT_EQ(r->color_mode, 0);
  EXPECT_EQ(r->color[0], 16777215);
  EXPECT_EQ(r->color[3], 4);  // only the forms that use them write parameters 4 to 6
  // The two-value form stores the middle as the mean: (0.6 + 0) / 2 = 0.3.
  SetParticleTypeAlpha2(t, 0.6, 0);
  EXPECT_DOUBLE_EQ(r->alpha_middle, 0.3);
  SetParticleTypeSprite(t, 3, true, false, false);
  // A type shows either a sprite or a shape: choosing the shape puts the sprite back to -1.
  SetParticleTypeShape(t, 4);
  EXPECT_EQ(r->sprite, -1);
  EXPECT_EQ(r->shape, 4);
}

TEST_F(ParticleTest, BackwardsRangesGiveTheMinimum) {
  const int32_t t = CreateParticleType();
  SetParticleTypeSize(t, 2, 1, 0, 0);
  SetParticleTypeLife(t, 10, 5);
  SetParticleTypeSpeed(t, 3, 1, 0, 0);
  SetParticleTypeDirection(t, 90, 10, 0, 0);
  SetRandomSeed(1);
  const RParticle p = MakeParticle(t, 0, 0);
  EXPECT_EQ(p.size, 2);
  EXPECT_EQ(p.life, 10);
  EXPECT_EQ(p.speed, 3);
  EXPECT_EQ(p.direction, 90);
  // Only the wiggle seed was drawn.
  SetRandomSeed(1);
  // Replays the generator from the same seed. Had size, life, speed or direction taken a draw, the
  // wiggle seed would come from a later number and differ.
  EXPECT_EQ(p.wiggle_seed, static_cast<int32_t>(RandomInteger(100000)));
  // One generator step from seed 1 gives 134775814, so the replay itself took a single draw. The
  // arithmetic is unsigned and wraps at 32 bits.
  EXPECT_EQ(GetRandomSeed(), 1u * 134775813u + 1u);
  // Ids that name nothing make nothing.
  CreateParticles(ps, 99, 5, 0, 0);
  CreateParticles(ps, -1, 5, 0, 0);
  CreateParticles(ps, t, -5, 0, 0);
  CreateParticles(77, t, 5, 0, 0);
  EXPECT_EQ(CountParticles(ps), 0);
  EXPECT_FALSE(MakeParticle(99, 0, 0).alive);
}

TEST_F(ParticleTest, ColourOverTheLife) {
  const int32_t two = CreateParticleType();
  // The red byte is the lowest: this goes from red to blue. Halfway both channels are 127.5, which
  // rounds to 128, or 0x80.
  SetParticleTypeColor2(two, 0x0000FF, 0xFF0000);
  const int32_t three = CreateParticleType();
  SetParticleTypeColor3(three, 0x0000FF, 0x00FF00, 0xFF0000);
  RParticle p = MakeParticle(two, 0, 0);
  p.life = 10;
  p.age = 5;
  ComputeParticleColor(p);
  EXPECT_EQ(p.color, 0x800080);  // 127.5 rounds to even
  // An age beyond the life is held at the end colour instead of running past it.
  p.age = 20;
  ComputeParticleColor(p);
  EXPECT_EQ(p.color, 0xFF0000);
  RParticle q = MakeParticle(three, 0, 0);
  q.life = 10;
  // With three colours the middle one is reached exactly at half the life.
  q.age = 5;
  ComputeParticleColor(q);
  EXPECT_EQ(q.color, 0x00FF00);
}

TEST_F(ParticleTest, RgbColourDrawsRedGreenBlueInOrder) {
  const int32_t t = CreateParticleType();
  SetParticleTypeColorRgb(t, 0, 255, 10, 10, 0, 255);
  SetRandomSeed(5);
  const RParticle p = MakeParticle(t, 0, 0);
  SetRandomSeed(5);
  // Only red and blue are drawn here, because green runs from 10 to 10 and takes no random number.
  // Swapping these two lines would swap the channels' numbers and break the comparison.
  const int32_t red = static_cast<int32_t>(std::nearbyint(RandomReal() * 255));
  const int32_t blue = static_cast<int32_t>(std::nearbyint(RandomReal() * 255));
  EXPECT_EQ(p.color, red + 10 * 256 + blue * 65536);
}

TEST_F(ParticleTest, LifeOneDiesAtOnceWithDeathParticlesWhereItWasMade) {
  const int32_t child = Mover(3, 0);
  const int32_t t = Mover(10, 0);
  // The first update brings the age to 1 and ends the life before the particle moves by 10. The
  // children therefore start at x = 50 and take their own step of 3 in the same update, to 53.
  SetParticleTypeLife(t, 1, 1);
  SetParticleTypeDeath(t, 2, child);
  CreateParticles(ps, t, 1, 50, 60);
  UpdateParticleSystem(ps);
  ASSERT_EQ(CountParticles(ps), 2);
  // Made in the update: not aged, but moved from the dead particle's place.
  EXPECT_EQ(P(0).type, child);
  EXPECT_EQ(P(0).age, 0);
  EXPECT_DOUBLE_EQ(P(0).x, 53);
  EXPECT_DOUBLE_EQ(P(0).y, 60);
}

TEST_F(ParticleTest, Deflectors) {
  const int32_t t = Mover(2, 30);
  CreateParticles(ps, t, 1, 50, 50);
  const int32_t d = CreateParticleDeflector(ps);
  SetParticleDeflectorRegion(ps, d, 0, 100, 0, 100);
  // Kind 1 mirrors the horizontal motion: 180 - 30 = 150. The step of 2 already goes the new way,
  // so x falls by 2 * cos 30 and y by 2 * sin 30 = 1.
  SetParticleDeflectorKind(ps, d, 1);
  SetParticleDeflectorFriction(ps, d, 5);
  UpdateParticleSystem(ps);
  EXPECT_NEAR(P(0).direction, 150, 1e-9);
  EXPECT_NEAR(P(0).x, 50 - 2 * std::cos(30 * M_PI / 180), 1e-9);
  EXPECT_NEAR(P(0).y, 49, 1e-9);
  EXPECT_EQ(P(0).speed, 0);  // friction above the speed stops it

  ClearParticles(ps);
  CreateParticles(ps, Mover(1, 45), 1, 50, 50);
  // Kind 0 mirrors the vertical motion: 45 becomes 360 - 45 = 315, so y grows. The friction must
  // be put back to 0 as well, since the deflector keeps its settings between particles.
  SetParticleDeflectorKind(ps, d, 0);
  SetParticleDeflectorFriction(ps, d, 0);
  UpdateParticleSystem(ps);
  EXPECT_NEAR(P(0).direction, 315, 1e-9);
  EXPECT_NEAR(P(0).y, 50 + std::sin(45 * M_PI / 180), 1e-9);

  // An empty region does nothing.
  ClearParticles(ps);
  CreateParticles(ps, Mover(1, 45), 1, 50, 50);
  SetParticleDeflectorRegion(ps, d, 50, 50, 0, 100);
  UpdateParticleSystem(ps);
  EXPECT_NEAR(P(0).direction, 45, 1e-9);
}

TEST_F(ParticleTest, Attractors) {
  const int32_t t = Mover(1, 90);
  CreateParticles(ps, t, 1, 0, 0);
  const int32_t a = CreateParticleAttractor(ps);
  SetParticleAttractorPosition(ps, a, 10, 0);
  // The arguments are force 2, reach 20, kind 0 for a constant pull, and no adding to the motion.
  // The particle is 10 away, within reach, so it is shifted by the full 2.
  SetParticleAttractorForce(ps, a, 2, 20, 0, false);
  UpdateParticleSystem(ps);
  // Pulled 2 to the right, moving 1 up, speed and direction kept.
  EXPECT_NEAR(P(0).x, 2, 1e-9);
  EXPECT_NEAR(P(0).y, -1, 1e-9);
  EXPECT_NEAR(P(0).speed, 1, 1e-9);
  EXPECT_NEAR(P(0).direction, 90, 1e-9);

  ClearParticles(ps);
  CreateParticles(ps, t, 1, 0, 0);
  // With the last argument true the pull joins the particle's own motion: the velocity becomes
  // (0.5, -1), so its speed rises to about 1.118 and would carry on into later updates.
  SetParticleAttractorForce(ps, a, 1, 20, 1, true);  // linear: 1 * (20 - 10) / 20
  UpdateParticleSystem(ps);
  EXPECT_NEAR(P(0).x, 0.5, 1e-9);
  EXPECT_NEAR(P(0).y, -1, 1e-9);
  EXPECT_NEAR(P(0).speed, std::hypot(0.5, 1), 1e-9);

  // Beyond its distance it does nothing; so does a zero force.
  ClearParticles(ps);
  CreateParticles(ps, t, 1, 0, 0);
  // The reach is now 5 but the attractor is still 10 away, so x stays at 0.
  SetParticleAttractorForce(ps, a, 1, 5, 2, true);
  UpdateParticleSystem(ps);
  EXPECT_NEAR(P(0).x, 0, 1e-9);
}

TEST_F(ParticleTest, DestroyerShapes) {
  const int32_t t = CreateParticleType();
  CreateParticles(ps, t, 1, 50, 50);
  CreateParticles(ps, t, 1, 2, 2);
  CreateParticles(ps, t, 1, 50, 2);
  const int32_t d = CreateParticleDestroyer(ps);
  // Shape 1 is the ellipse in the region, here a circle of radius 50 around (50, 50). The point
  // (50, 2) is 48 from the centre and goes; (2, 2) is about 68 away and stays.
  SetParticleDestroyerRegion(ps, d, 0, 100, 0, 100, 1);
  UpdateParticleSystem(ps);
  ASSERT_EQ(CountParticles(ps), 1);
  EXPECT_DOUBLE_EQ(P(0).x, 2);
  SetParticleDestroyerRegion(ps, d, 0, 100, 0, 100, 3);  // a line removes nothing
  UpdateParticleSystem(ps);
  EXPECT_EQ(CountParticles(ps), 1);
  // The one particle left lies at x = 2, right on this region without width, so it would be
  // removed if equal bounds counted as a region.
  SetParticleDestroyerRegion(ps, d, 2, 2, 0, 100, 0);  // nor does an empty region
  UpdateParticleSystem(ps);
  EXPECT_EQ(CountParticles(ps), 1);
  SetParticleDestroyerRegion(ps, d, 0, 2, 0, 2, 0);  // bounds included
  UpdateParticleSystem(ps);
  EXPECT_EQ(CountParticles(ps), 0);
}

TEST_F(ParticleTest, Changers) {
  const int32_t from = Mover(1, 0);
  SetParticleTypeLife(from, 50, 50);
  const int32_t to = Mover(3, 90);
  SetParticleTypeColor1(to, 255);
  SetParticleTypeSize(to, 2, 2, 0, 0);
  const int32_t c = CreateParticleChanger(ps);
  SetParticleChangerRegion(ps, c, 0, 100, 0, 100, 0);
  // Cleared types are -1: nothing changes.
  CreateParticles(ps, from, 1, 50, 50);
  UpdateParticleSystem(ps);
  EXPECT_EQ(P(0).type, from);

  SetParticleChangerTypes(ps, c, from, to);
  SetParticleChangerKind(ps, c, 2);  // motion
  UpdateParticleSystem(ps);
  EXPECT_EQ(P(0).type, to);
  EXPECT_EQ(P(0).speed, 3);
  // The age goes on counting from the update before, 1 to 2, and the size stays 1: a motion change
  // leaves life and looks alone.
  EXPECT_EQ(P(0).age, 2);
  EXPECT_EQ(P(0).size, 1);

  ClearParticles(ps);
  CreateParticles(ps, from, 1, 50, 50);
  SetParticleChangerKind(ps, c, 1);  // shape
  UpdateParticleSystem(ps);
  EXPECT_EQ(P(0).type, to);
  EXPECT_EQ(P(0).speed, 1);
  EXPECT_EQ(P(0).size, 2);
  EXPECT_EQ(P(0).color, 255);
  // The life is still the 50 of the old type; a shape change takes over size and colour but
  // neither life nor speed.
  EXPECT_EQ(P(0).life, 50);

  ClearParticles(ps);
  CreateParticles(ps, from, 1, 50, 50);
  SetParticleChangerKind(ps, c, 0);  // all
  UpdateParticleSystem(ps);
  EXPECT_EQ(P(0).age, 0);
  EXPECT_EQ(P(0).life, 100);
  EXPECT_EQ(P(0).speed, 3);
  // The particle first moves by its old speed of 1, from 50 to 51, and is then made anew in that
  // place with age 0 and the new type's default life of 100.
  EXPECT_DOUBLE_EQ(P(0).x, 51);

  // The type to must exist.
  ClearParticles(ps);
  CreateParticles(ps, from, 1, 50, 50);
  // The changer still holds the id of the destroyed type, so the update has to check that the type
  // exists before converting anything.
  DestroyParticleType(to);
  UpdateParticleSystem(ps);
  EXPECT_EQ(P(0).type, from);
}

TEST_F(ParticleTest, EmitterRegions) {
  const int32_t t = CreateParticleType();
  const int32_t e = CreateParticleEmitter(ps);
  SetParticleEmitterRegion(ps, e, 100, 200, 50, 90, 1, 0);
  BurstParticleEmitter(ps, e, t, 50);
  ASSERT_EQ(CountParticles(ps), 50);
  for (size_t i = 0; i < 50; ++i) {
    // Scales the position to 0 to 1 in both directions, which turns the ellipse into a circle of
    // radius 0.5. Its squared radius is 0.25, with a little room for rounding.
    const double u = (P(i).x - 100) / 100, v = (P(i).y - 50) / 40;
    EXPECT_LE((u - 0.5) * (u - 0.5) + (v - 0.5) * (v - 0.5), 0.25 + 1e-12);
  }
  ClearParticles(ps);
  // The line runs from (0, 0) to (10, 20), hence y = 2x for whatever point is drawn on it.
  SetParticleEmitterRegion(ps, e, 0, 10, 0, 20, 3, 2);  // line: on the diagonal
  BurstParticleEmitter(ps, e, t, 30);
  ASSERT_EQ(CountParticles(ps), 30);
  for (size_t i = 0; i < 30; ++i) EXPECT_NEAR(P(i).y, 2 * P(i).x, 1e-9);
  ClearParticles(ps);
  // The diamond touches the middle of each side of the region, so the distances from (5, 5) along
  // x and y add up to at most 5.
  SetParticleEmitterRegion(ps, e, 0, 10, 0, 10, 2, 1);  // diamond
  BurstParticleEmitter(ps, e, t, 30);
  for (size_t i = 0; i < 30; ++i) EXPECT_LE(std::fabs(P(i).x - 5) + std::fabs(P(i).y - 5), 5 + 1e-9);
  // A type that does not exist makes nothing.
  ClearParticles(ps);
  BurstParticleEmitter(ps, e, 99, 30);
  EXPECT_EQ(CountParticles(ps), 0);
}

TEST_F(ParticleTest, StreamsAreMadeLastAndNotAged) {
  const int32_t t = CreateParticleType();
  const int32_t e = CreateParticleEmitter(ps);
  // The update ages what is there first and then adds the stream. After two updates the list holds
  // three particles of age 1 followed by three of age 0.
  SetParticleEmitterStream(ps, e, t, 3);
  UpdateParticleSystem(ps);
  ASSERT_EQ(CountParticles(ps), 3);
  EXPECT_EQ(P(0).age, 0);
  UpdateParticleSystem(ps);
  EXPECT_EQ(CountParticles(ps), 6);
  EXPECT_EQ(P(0).age, 1);
  // A number of 0 stops the stream. The six particles remain, as their default life of 100 is far
  // from over.
  SetParticleEmitterStream(ps, e, t, 0);
  UpdateParticleSystem(ps);
  EXPECT_EQ(CountParticles(ps), 6);
}

TEST_F(ParticleTest, MemberIds) {
  EXPECT_EQ(CreateParticleEmitter(ps), 0);
  EXPECT_EQ(CreateParticleEmitter(ps), 1);
  // Gives slot 0 a stream before it is destroyed, to show that the emitter made there next does
  // not inherit it. The freed id 0 is reused although emitter 1 still exists.
  SetParticleEmitterStream(ps, 0, 0, 5);
  DestroyParticleEmitter(ps, 0);
  EXPECT_FALSE(ParticleEmitterExists(ps, 0));
  EXPECT_EQ(CreateParticleEmitter(ps), 0);
  EXPECT_EQ(GetParticleSystem(ps)->emitters[0].stream_number, 0);
  DestroyAllParticleEmitters(ps);
  EXPECT_EQ(CreateParticleEmitter(ps), 0);
  // Each kind of member has its own numbering: an attractor gets 0 although emitter 0 exists.
  EXPECT_EQ(CreateParticleAttractor(ps), 0);
  EXPECT_TRUE(GetParticleSystem(ps)->attractors[0].additive);
  ClearParticleChanger(ps, CreateParticleChanger(ps));
  EXPECT_EQ(GetParticleSystem(ps)->changers[0].type_from, -1);
  DestroyParticleSystem(ps);
  // On a system that is gone, creating answers -1, counting answers 0 and asking for a member
  // answers false, rather than failing.
  EXPECT_EQ(CreateParticleEmitter(ps), -1);
  EXPECT_EQ(CountParticles(ps), 0);
  EXPECT_FALSE(ParticleEmitterExists(ps, 0));
  EXPECT_EQ(CreateParticleEmitter(-1), -1);
}

TEST_F(ParticleTest, NegativeNumbersAreChances) {
  const int32_t t = CreateParticleType();
  const int32_t e = CreateParticleEmitter(ps);
  int32_t made = 0;
  for (int32_t i = 0; i < 4000; ++i) {
    ClearParticles(ps);
    // A number of -4 makes one particle with a chance of 1 in 4, so 4000 bursts give about 1000.
    // The bounds of 850 and 1150 leave more than five standard deviations on either side.
    BurstParticleEmitter(ps, e, t, -4);
    made += CountParticles(ps);
  }
  EXPECT_GT(made, 850);
  EXPECT_LT(made, 1150);
  ClearParticles(ps);
  // The positive counterpart of INT32_MIN does not fit in 32 bits, so negating it there to get the
  // chance would overflow.
  BurstParticleEmitter(ps, e, t, INT32_MIN);  // no overflow, at most one
  EXPECT_LE(CountParticles(ps), 1);
}

TEST_F(ParticleTest, DepthWalk) {
  SetParticleSystemDepth(ps, 3.005);
  const int32_t other = CreateParticleSystem();
  SetParticleSystemDepth(other, 3);
  const int32_t hidden = CreateParticleSystem();
  // The system at 50 would be the highest, but with automatic drawing off it is left out of the
  // walk.
  SetParticleSystemDepth(hidden, 50);
  SetParticleSystemAutomaticDraw(hidden, false);
  EXPECT_EQ(GetHighestParticleDepth(), 3.005);
  // The walk goes strictly below the depth given, and depths keep their fractions: 3.005 and 3 are
  // two stops. NO_PARTICLE_DEPTH ends it, also when there are no systems at all.
  EXPECT_EQ(GetNextParticleDepthBelow(3.005), 3);
  EXPECT_EQ(GetNextParticleDepthBelow(3), NO_PARTICLE_DEPTH);
  DestroyAllParticleSystems();
  EXPECT_EQ(GetHighestParticleDepth(), NO_PARTICLE_DEPTH);
}

}  // namespace

// ---- Drawing, on a device

namespace {

constexpr int32_t RED = 0x0000FF, BLUE = 0xFF0000, MAGENTA = 0xFF00FF, WHITE = 0xFFFFFF;

class ParticleDraw : public RenderFixture {
 protected:
  // The base fixture comes first, before anything that draws, and goes last in TearDown, after
  // sprites and particles have been released.
  void SetUp() override {
    RenderFixture::SetUp();
    ClearSprites();
    DestroyAllParticleSystems();
    ClearParticleTypes();
    ps = CreateParticleSystem();
    // An opaque white 8 x 8 sprite with its origin at the top left.
    platform::ImageBitmap bitmap;
    bitmap.SetSize(8, 8);
    bitmap.SetBitsPerPixel(24);
    for (int32_t y = 0; y < 8; ++y)
      for (int32_t x = 0; x < 8; ++x) bitmap.Scanline(y)[x] = platform::ColorToWord(WHITE);
    sprite = AddEmptySprite();
    GetSprite(sprite)->SetFromBitmap(&bitmap, false, false, 0, 0);
  }
  void TearDown() override {
    DestroyAllParticleSystems();
    ClearParticleTypes();
    ClearSprites();
    RenderFixture::TearDown();
  }
  int32_t Type(bool additive) {
    const int32_t t = CreateParticleType();
    SetParticleTypeSprite(t, sprite, false, false, false);
    SetParticleTypeBlend(t, additive);
    return t;
  }
  int32_t ps = -1;
  int32_t sprite = -1;
};

TEST_F(ParticleDraw, BlendModeAndInterpolationAround) {
  DrawClear(BLUE);
  const int32_t plain = Type(false), additive = Type(true);
  // Particles that are not additive follow the mode the game set.
  SetDrawBlendMode(1);
  CreateParticlesColor(ps, plain, RED, 1, 10, 10);
  SetTextureInterpolation(false);
  DrawParticleSystem(ps);
  EXPECT_FALSE(GetTextureInterpolation());
  EXPECT_EQ(Px(12, 12), MAGENTA);
  // After an additive particle the mode is normal, for the next particle and afterwards.
  ClearParticles(ps);
  // Mode 1 is still set from the first drawing. The plain particle at 50 comes out red only
  // because the additive one before it left the mode normal.
  CreateParticlesColor(ps, additive, RED, 1, 30, 10);
  CreateParticlesColor(ps, plain, RED, 1, 50, 10);
  CreateParticlesColor(ps, additive, RED, 1, 70, 10);
  SetTextureInterpolation(true);
  DrawParticleSystem(ps);
  EXPECT_TRUE(GetTextureInterpolation());
  EXPECT_EQ(Px(32, 12), MAGENTA);
  EXPECT_EQ(Px(52, 12), RED);
  EXPECT_EQ(Px(72, 12), MAGENTA);
  ClearParticles(ps);
  // No additive particle is drawn this time, so red here shows that the previous drawing left the
  // normal mode behind.
  CreateParticlesColor(ps, plain, RED, 1, 90, 10);
  DrawParticleSystem(ps);
  EXPECT_EQ(Px(92, 12), RED);
}

TEST_F(ParticleDraw, PositionAndScale) {
  DrawClear(0);
  const int32_t t = Type(false);
  SetParticleTypeScale(t, 2, 1);
  CreateParticlesColor(ps, t, RED, 1, 100, 100);
  SetParticleSystemPosition(ps, 5, 7);
  DrawParticleSystem(ps);
  // 16 x 8 from (105, 107).
  EXPECT_EQ(Px(105, 107), RED);
  // The width is 8 * 2 = 16 and the height 8, so the last covered pixel is (105 + 15, 107 + 7) =
  // (120, 114). The two probes after it lie one pixel outside.
  EXPECT_EQ(Px(120, 114), RED);
  EXPECT_EQ(Px(121, 114), 0);
  EXPECT_EQ(Px(120, 115), 0);
  EXPECT_EQ(Px(104, 107), 0);
}

// The square shape is opaque over its 64 x 64 with its origin at the centre, even when
// the shapes were built before there was a device.
TEST_F(ParticleDraw, SquareShape) {
  DrawClear(0);
  const int32_t t = CreateParticleType();
  SetParticleTypeShape(t, 2);
  // A size of 0.25 gives 64 * 0.25 = 16 pixels, from 192 up to 208 around the centre at 200. The
  // probes keep a little away from these edges, where filtering could mix colours.
  SetParticleTypeSize(t, 0.25, 0.25, 0, 0);
  CreateParticlesColor(ps, t, RED, 1, 200, 200);
  DrawParticleSystem(ps);
  EXPECT_EQ(Px(200, 200), RED);
  EXPECT_EQ(Px(193, 193), RED);
  EXPECT_EQ(Px(206, 206), RED);
  EXPECT_EQ(Px(190, 200), 0);
  EXPECT_EQ(Px(210, 200), 0);
}

// Subimages: the start subimage without animation, the age with it, the life spread over
// the subimages when stretched; the index wraps.
TEST_F(ParticleDraw, SpriteSubimages) {
  platform::ImageBitmap red, blue;
  for (auto* b : {&red, &blue}) {
    b->SetSize(8, 8);
    b->SetBitsPerPixel(24);
  }
  for (int32_t y = 0; y < 8; ++y)
    for (int32_t x = 0; x < 8; ++x) {
      red.Scanline(y)[x] = platform::ColorToWord(RED);
      blue.Scanline(y)[x] = platform::ColorToWord(BLUE);
    }
  const int32_t two = AddEmptySprite();
  // The red image must go in first, as subimage 0; the expected colours below depend on this
  // order.
  GetSprite(two)->SetFromBitmap(&red, false, false, 0, 0);
  GetSprite(two)->AddFromBitmap(&blue, false, false);
  ASSERT_EQ(GetSprite(two)->GetCount(), 2);
  SetParticleSystemAutomaticUpdate(ps, false);
  // Without stretching, age 1 picks subimage 1, blue, and age 2 wraps round to 0, red. Stretched
  // over a life of 4, the index is age * 2 / 4 cut to a whole number: 0, 1 and 1 for ages 1 to 3.
  struct Case {
    bool animate, stretch;
    int32_t life, updates, colour;
  } cases[] = {{false, false, 100, 1, RED}, {true, false, 100, 1, BLUE}, {true, false, 100, 2, RED},
               {true, true, 4, 1, RED},     {true, true, 4, 2, BLUE},     {true, true, 4, 3, BLUE}};
  for (const Case& c : cases) {
    DrawClear(0);
    ClearParticles(ps);
    const int32_t t = CreateParticleType();
    SetParticleTypeSprite(t, two, c.animate, c.stretch, false);
    SetParticleTypeLife(t, c.life, c.life);
    CreateParticles(ps, t, 1, 10, 10);
    for (int32_t i = 0; i < c.updates; ++i) UpdateParticleSystem(ps);
    DrawParticleSystem(ps);
    EXPECT_EQ(Px(12, 12), c.colour) << c.animate << c.stretch << " " << c.life << " " << c.updates;
  }
}

}  // namespace

namespace {

// The pixels of the back buffer around (x, y), 160 x 160, for comparing two drawings.
std::vector<uint32_t> Around(double x, double y) {
  auto shot = CaptureScreenPart(static_cast<int32_t>(x) - 80, static_cast<int32_t>(y) - 80, 160, 160);
  std::vector<uint32_t> pixels;
  // A failed capture gives an empty list, which the caller catches by checking the size before it
  // compares.
  if (!shot) return pixels;
  for (int32_t r = 0; r < shot->Height(); ++r) pixels.insert(pixels.end(), shot->Scanline(r), shot->Scanline(r) + shot->Width());
  return pixels;
}

// A background that every blend shows a change on: stripes of colour.
void Stripes() {
  DrawClear(0x204080);
  for (int32_t x = 0; x < 640; x += 8) {
    // The product exceeds 24 bits for larger x, so the mask keeps just the three colour bytes. At
    // x = 8 the colour is 0x081018.
    SetDrawColor(x * 0x010203 & 0xFFFFFF);
    DrawRectangle(x, 0, x + 3, 479, false);
  }
}

// The largest difference in a colour channel between two pictures of one size.
int32_t Farthest(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
  int32_t most = 0;
  // Both pictures must have the same size, since b is read with a's indices. The highest byte is
  // not compared, and the channels are made signed so that a negative difference does not wrap.
  for (size_t i = 0; i < a.size(); ++i)
    for (int32_t shift : {0, 8, 16})
      most = std::max(most, std::abs(static_cast<int32_t>((a[i] >> shift) & 255) - static_cast<int32_t>((b[i] >> shift) & 255)));
  return most;
}

}  // namespace

// A shape's transparent margin is left out of a particle's drawing only where drawing it
// would change nothing. The picture is then the shape sprite's whole drawing, for every
// shape, turned, scaled and placed between pixels, additive or normal: within 1 in a
// channel, where the rasterizer rounds the filter's weights of the smaller quad a little
// differently. Under a blending that would show the margin (source colour, no
// destination), the margin is drawn.
TEST_F(ParticleDraw, ShapesLeaveOutOnlyWhatChangesNothing) {
  // The places keep the 160 x 160 picture inside the drawing area: y = 400.5 takes rows 320 to
  // 479, the last one. A 64 pixel shape at size 1.95 is about 125 wide and still fits.
  struct Look {
    double size, angle, x, y;
    bool additive;
  } looks[] = {{1, 0, 100, 100, false},       {0.375, 0, 200.5, 150.25, true}, {0.7, 33, 300.3, 200.7, false},
               {1.6, 250, 320, 240, true},    {0.1, 90, 450.5, 400.5, true},   {1.95, 0, 177.14, 216.05, false},
               {1.25, 0, 476.06, 104.56, true}, {0.59, 301, 172.17, 320.62, true}};
  for (int32_t shape = 0; shape < PARTICLE_SHAPE_COUNT; ++shape) {
    for (const Look& l : looks) {
      SCOPED_TRACE(testing::Message() << "shape " << shape << " size " << l.size << " angle " << l.angle);
      ClearParticles(ps);
      const int32_t t = CreateParticleType();
      SetParticleTypeShape(t, shape);
      SetParticleTypeSize(t, l.size, l.size, 0, 0);
      SetParticleTypeOrientation(t, l.angle, l.angle, 0, 0, false);
      SetParticleTypeAlpha1(t, 0.75);
      SetParticleTypeBlend(t, l.additive);
      CreateParticlesColor(ps, t, 0x40C0FF, 1, l.x, l.y);
      Stripes();
      DrawParticleSystem(ps);
      const std::vector<uint32_t> drawn = Around(l.x, l.y);
      // The same background is painted again, so that both drawings blend over equal pixels.
      Stripes();
      // Particles are drawn filtered, in the blend mode of their type.
      SetDrawBlendMode(l.additive ? 1 : 0);
      SetTextureInterpolation(true);
      GetParticleShapeSprite(shape)->DrawExt(0, 0x40C0FF, l.x, l.y, l.size, l.size, l.angle, 0.75);
      SetTextureInterpolation(false);
      // Particles that are not additive follow the current mode, so it has to be normal again
      // before the next look is drawn.
      SetDrawBlendMode(0);
      const std::vector<uint32_t> whole = Around(l.x, l.y);
      ASSERT_EQ(drawn.size(), size_t{160} * 160);
      ASSERT_EQ(whole.size(), drawn.size());
      EXPECT_LE(Farthest(drawn, whole), 1);
      DestroyParticleType(t);
    }
  }
  // Source colour over nothing: the disk's transparent corners overwrite the background.
  ClearParticles(ps);
  const int32_t t = CreateParticleType();
  SetParticleTypeShape(t, 1);
  CreateParticlesColor(ps, t, WHITE, 1, 200, 200);
  DrawClear(BLUE);
  // The source is written whatever its alpha and the background is dropped. The shape spans 64
  // pixels from 200 - 32 = 168, so its corner at (168, 168) turns white while (167, 167) stays
  // blue.
  SetDrawBlendModeExt(2, 1);
  DrawParticleSystem(ps);
  SetDrawBlendMode(0);
  EXPECT_EQ(Px(200, 200), WHITE);
  EXPECT_EQ(Px(168, 168), WHITE);
  EXPECT_EQ(Px(168, 200), WHITE);
  EXPECT_EQ(Px(167, 167), BLUE);
}
