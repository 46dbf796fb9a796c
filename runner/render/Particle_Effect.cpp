/*
 * Each effect rewrites the settings of particle types kept for its kind and then adds particles of
 * them to one of two particle systems. CreateEffect first makes sure that systems and types exist,
 * then turns the size into an index 0..2, takes a speed factor f and hands both to the routine for
 * the kind. Settings come before the particles, because a particle draws its start values from its
 * type at birth and reads the others from it at later steps. Amounts per step are multiplied by f
 * and lifetimes divided by it, so growth over a whole life stays about the same.
 */
#include "runner/render/Particle_Effect.h"

#include <array>

#include "runner/model/Room_Class.h"
#include "runner/model/Room_Main.h"
#include "runner/support/Run_Global.h"
#include "runner/support/Support_Number.h"
#include "runner/support/Support_Random.h"
#include "runner/render/Particle_Main.h"

namespace qv {

namespace {

// Shape numbers as ShapeIntensity in Particle_Form.cpp counts them; a change of the order there
// has to be followed here.
constexpr int32_t SHAPE_LINE = 3, SHAPE_STAR = 4, SHAPE_RING = 6, SHAPE_FLARE = 8, SHAPE_SPARK = 9;
constexpr int32_t SHAPE_EXPLOSION = 10, SHAPE_SNOW = 13;

// An effect system is remembered with the creation that made it: a script that destroys
// it and makes a system of its own in the same slot keeps that system to itself.
struct REffectSystem {
  int32_t id = -1;
  uint64_t serial = 0;
  // The id alone is not enough, since CreateParticleSystem hands out a freed slot again; the
  // serial goes up with each creation and so tells the new owner of the slot apart.
  bool Exists() const { return ParticleSystemExists(id) && GetParticleSystemSerial(id) == serial; }
};

// The 35 types in the order they are made.
struct REffectTypes {
  // The arrays start as zeros, and 0 can be the id of a real type, so these ids mean nothing until
  // EffectTypesMade is true.
  std::array<int32_t, 3> explosion1{}, explosion2{}, ring{}, ellipse{}, firework{}, smoke{}, smokeup{}, star{},
      spark{}, flare{}, cloud{};
  int32_t rain = -1, snow = -1;
};

// The two effect systems and the effect types, made on the first effect: one record.
struct REffectState {
  REffectSystem EffectSystemBelow;
  REffectSystem EffectSystemAbove;
  // Set once and cleared by ResetEffectState; unlike the systems, the types are not looked up
  // again before each effect.
  bool EffectTypesMade = false;
  REffectTypes Types;
};
REffectState Effects;

// CreateParticleType takes the lowest free slot, so with no types made before, the order here
// fixes the ids: explosion1 gets 0..2, explosion2 3..5, and so on to rain 33 and snow 34.
void MakeEffectTypes() {
  Effects.EffectTypesMade = true;
  auto three = [](std::array<int32_t, 3>& t) {
    for (int32_t& id : t) id = CreateParticleType();
  };
  three(Effects.Types.explosion1);
  three(Effects.Types.explosion2);
  three(Effects.Types.ring);
  three(Effects.Types.ellipse);
  three(Effects.Types.firework);
  three(Effects.Types.smoke);
  three(Effects.Types.smokeup);
  three(Effects.Types.star);
  three(Effects.Types.spark);
  three(Effects.Types.flare);
  three(Effects.Types.cloud);
  Effects.Types.rain = CreateParticleType();
  Effects.Types.snow = CreateParticleType();
}

// The depth is set at creation only, so a depth that a script gives the system later is kept as
// long as that system lives.
void Ensure(REffectSystem& system, double depth) {
  if (system.Exists()) return;
  system.id = CreateParticleSystem();
  system.serial = GetParticleSystemSerial(system.id);
  SetParticleSystemDepth(system.id, depth);
}

// Small, medium, large.
int32_t SizeIndex(int32_t size) { return size == 0 ? 0 : (size == 2 ? 2 : 1); }
// The index must come from SizeIndex, which maps every size to 0, 1 or 2.
double Pick(int32_t s, double small, double medium, double large) { return s == 0 ? small : (s == 1 ? medium : large); }
// A smaller factor means a longer life: 20 steps at f = 0.5 become 40, which makes up for the
// halved change in each step.
int32_t Life(double steps, double f) { return RoundToInt(steps / f); }

// Without a current room the size is 0, so rain and snow get a life of 0 steps, and DrawParticle
// leaves out particles of such a life.
int32_t RoomWidth() { return RoomWorld.CurrentRoom ? RoomWorld.CurrentRoom->room_width : 0; }
int32_t RoomHeight() { return RoomWorld.CurrentRoom ? RoomWorld.CurrentRoom->room_height : 0; }

// Two layers: 20 coloured bits that fly out in all directions and slow down, then one black blast
// that stays in place in colour but grows twice as fast. A medium bit at f = 1 starts at speed 4
// and loses 0.18 a step, which leaves 1.84 after 12 steps.
void Explosion(int32_t ps, int32_t s, int32_t colour, double x, double y, double f) {
  const int32_t t1 = Effects.Types.explosion1[static_cast<size_t>(s)];
  SetParticleTypeShape(t1, SHAPE_EXPLOSION);
  const double size1 = Pick(s, 0.1, 0.3, 0.4);
  SetParticleTypeSize(t1, size1, size1, Pick(s, 0.05, 0.1, 0.2) * f, 0);
  SetParticleTypeOrientation(t1, 0, 360, 0, 0, false);
  SetParticleTypeDirection(t1, 0, 360, 0, 0);
  const double speed = Pick(s, 2, 4, 7) * f;
  SetParticleTypeSpeed(t1, speed, speed, Pick(s, -0.1, -0.18, -0.2) * f, 0);
  SetParticleTypeAlpha2(t1, 0.6, 0);
  SetParticleTypeLife(t1, Life(Pick(s, 10, 12, 15), f), Life(Pick(s, 15, 17, 20), f));
  CreateParticlesColor(ps, t1, colour, 20, x, y);

  const int32_t t2 = Effects.Types.explosion2[static_cast<size_t>(s)];
  SetParticleTypeShape(t2, SHAPE_EXPLOSION);
  SetParticleTypeSize(t2, size1, size1, Pick(s, 0.1, 0.2, 0.4) * f, 0);
  SetParticleTypeOrientation(t2, 0, 360, 0, 0, false);
  SetParticleTypeAlpha2(t2, 0.8, 0);
  // The same steps as the longest life of the coloured bits, so the blast does not go before them.
  const int32_t life2 = Life(Pick(s, 15, 17, 20), f);
  SetParticleTypeLife(t2, life2, life2);
  CreateParticlesColor(ps, t2, 0, 1, x, y);
}

void Ring(int32_t t, int32_t ps, int32_t s, int32_t colour, double x, double y, double f, double increment) {
  SetParticleTypeShape(t, SHAPE_RING);
  SetParticleTypeAlpha2(t, 1, 0);
  SetParticleTypeSize(t, 0, 0, increment * f, 0);
  SetParticleTypeLife(t, Life(Pick(s, 10, 13, 18), f), Life(Pick(s, 12, 15, 20), f));
  CreateParticlesColor(ps, t, colour, 1, x, y);
}

void Firework(int32_t ps, int32_t s, int32_t colour, double x, double y, double f) {
  const int32_t t = Effects.Types.firework[1];
  SetParticleTypeShape(t, SHAPE_FLARE);
  SetParticleTypeSize(t, 0.1, 0.2, 0, 0);
  // The wide range from 0.5 up spreads the sparks over the whole disc; one equal speed would put
  // them on a single circle.
  SetParticleTypeSpeed(t, 0.5 * f, Pick(s, 3, 6, 8) * f, 0, 0);
  SetParticleTypeDirection(t, 0, 360, 0, 0);
  SetParticleTypeAlpha2(t, 1, 0.4);
  SetParticleTypeLife(t, Life(Pick(s, 15, 20, 30), f), Life(Pick(s, 25, 30, 40), f));
  // Direction 270 points down the screen, as DirectionToVector negates the sine.
  SetParticleTypeGravity(t, Pick(s, 0.1, 0.15, 0.17) * f, 270);
  CreateParticlesColor(ps, t, colour, static_cast<int32_t>(Pick(s, 75, 150, 250)), x, y);
}

// Smoke and rising smoke need separate types, because speed and direction belong to the type:
// rising settings on a shared one would also be read by later still puffs.
void Smoke(const std::array<int32_t, 3>& types, bool rising, int32_t ps, int32_t s, int32_t colour, double x,
           double y, double f) {
  const int32_t t = types[static_cast<size_t>(s)];
  SetParticleTypeShape(t, SHAPE_EXPLOSION);
  // The puffs shrink by 0.01 a step, and the update stops the size at 0: at f = 1 a puff of 0.2 is
  // gone after 20 steps.
  SetParticleTypeSize(t, Pick(s, 0.2, 0.4, 0.4), Pick(s, 0.4, 0.7, 1), -0.01 * f, 0);
  SetParticleTypeAlpha2(t, 0.4, 0);
  const int32_t life = Life(Pick(s, 25, 30, 50), f);
  SetParticleTypeLife(t, life, life);
  if (rising) {
    SetParticleTypeSpeed(t, Pick(s, 3, 5, 6) * f, Pick(s, 4, 6, 7) * f, 0, 0);
    SetParticleTypeDirection(t, 90, 90, 0, 0);
  }
  const int32_t count = static_cast<int32_t>(Pick(s, 6, 11, 16));
  const int32_t h = static_cast<int32_t>(Pick(s, 5, 15, 30));
  for (int32_t i = 0; i < count; ++i) {
    // Two locals fix the order of the random draws, which C++ leaves open between function
    // arguments. With h = 15 the puff lands from 15 left of x to 14 right of it, and likewise in
    // y.
    const int32_t r1 = static_cast<int32_t>(RandomInteger(static_cast<uint32_t>(2 * h)));
    const int32_t r2 = static_cast<int32_t>(RandomInteger(static_cast<uint32_t>(2 * h)));
    CreateParticlesColor(ps, t, colour, 1, x - h + r1, y - h + r2);
  }
}

void Star(const std::array<int32_t, 3>& types, int32_t shape, int32_t ps, int32_t s, int32_t colour, double x,
          double y, double f) {
  const int32_t t = types[static_cast<size_t>(s)];
  SetParticleTypeShape(t, shape);
  const double size = Pick(s, 0.4, 0.75, 1.2);
  // Size and shrinking are matched to the life below, so the star ends at about nothing: 0.4 - 20
  // * 0.02, 0.75 - 25 * 0.03 and 1.2 - 30 * 0.04 are all 0.
  SetParticleTypeSize(t, size, size, Pick(s, -0.02, -0.03, -0.04) * f, 0);
  SetParticleTypeOrientation(t, 0, 360, 0, 0, false);
  const int32_t life = Life(Pick(s, 20, 25, 30), f);
  SetParticleTypeLife(t, life, life);
  CreateParticlesColor(ps, t, colour, 1, x, y);
}

void Cloud(int32_t ps, int32_t s, int32_t colour, double x, double y, double f) {
  const int32_t t = Effects.Types.cloud[static_cast<size_t>(s)];
  SetParticleTypeShape(t, SHAPE_EXPLOSION);
  const double size = Pick(s, 2, 4, 8);
  SetParticleTypeSize(t, size, size, 0, 0);
  SetParticleTypeScale(t, 1, 0.5);
  // Starting and ending at alpha 0 lets the cloud fade in and out instead of popping up.
  SetParticleTypeAlpha3(t, 0, 0.3, 0);
  const int32_t life = Life(100, f);
  SetParticleTypeLife(t, life, life);
  CreateParticlesColor(ps, t, colour, 1, x, y);
}

void Rain(int32_t ps, int32_t s, int32_t colour, double f) {
  const int32_t t = Effects.Types.rain;
  SetParticleTypeShape(t, SHAPE_LINE);
  SetParticleTypeSize(t, 0.2, 0.3, 0, 0);
  // The relative flag adds the direction to the angle, which turns the level line shape along its
  // fall at 260 degrees.
  SetParticleTypeOrientation(t, 0, 0, 0, 0, true);
  SetParticleTypeSpeed(t, 7 * f, 7 * f, 0, 0);
  SetParticleTypeDirection(t, 260, 260, 0, 0);
  SetParticleTypeAlpha1(t, 0.4);
  // At 7 pixels a step this covers 1.4 room heights: in a room 480 high, 96 steps make 672 pixels.
  const int32_t life = Life(RoomHeight() * 0.2, f);
  SetParticleTypeLife(t, life, life);
  const int32_t count = static_cast<int32_t>(Pick(s, 2, 5, 9));
  for (int32_t i = 0; i < count; ++i) {
    const double u = RandomReal();
    const int32_t r = static_cast<int32_t>(RandomInteger(20));
    // Rain drifts left as it falls, so drops also start up to a fifth of the width past the right
    // edge, and above the top where their arrival is not seen.
    CreateParticlesColor(ps, t, colour, 1, u * 1.2 * RoomWidth(), -30 + r);
  }
}

void Snow(int32_t ps, int32_t s, int32_t colour, double f) {
  const int32_t t = Effects.Types.snow;
  SetParticleTypeShape(t, SHAPE_SNOW);
  SetParticleTypeSize(t, 0.1, 0.25, 0, 0);
  SetParticleTypeAlpha1(t, 0.6);
  SetParticleTypeOrientation(t, 0, 360, 0, 0, false);
  SetParticleTypeSpeed(t, 2.5 * f, 3 * f, 0, 0);
  SetParticleTypeDirection(t, 240, 300, 0, 20);
  const int32_t life = Life(RoomHeight() * 0.5, f);
  SetParticleTypeLife(t, life, life);
  const int32_t count = static_cast<int32_t>(Pick(s, 1, 3, 7));
  for (int32_t i = 0; i < count; ++i) {
    const double u = RandomReal();
    const int32_t r = static_cast<int32_t>(RandomInteger(20));
    // Flakes drift both ways, so the band starts 60 left of the room: for a width of 640 it runs
    // from -60 to 708.
    CreateParticlesColor(ps, t, colour, 1, u * 1.2 * RoomWidth() - 60, -30 + r);
  }
}

}  // namespace

double GetEffectSpeedFactor() {
  const double speed = RoomWorld.CurrentRoom ? RoomWorld.CurrentRoom->room_speed : 30;
  const double fps = GameState.FramesPerSecond;
  // Both rates are above 30 from here on, so the divisions below cannot meet a zero.
  if (speed <= 30 || fps <= 30) return 1;
  // When the game keeps up with its room speed, that speed counts: 60 at 60 frames gives 0.5. When
  // it lags, the real rate does: 60 at 40 frames is a ratio of 1.5 and gives 30 / 40 = 0.75.
  if (speed / fps < 1.2) return 30 / speed;
  return 30 / fps;
}

void EnsureEffectSystems() {
  Ensure(Effects.EffectSystemBelow, EFFECT_DEPTH_BELOW);
  Ensure(Effects.EffectSystemAbove, EFFECT_DEPTH_ABOVE);
  if (!Effects.EffectTypesMade) MakeEffectTypes();
}

void CreateEffect(bool below, int32_t kind, int32_t size, int32_t colour, double x, double y) {
  // Done before the kind is looked at, so an unknown kind still makes the systems and types but no
  // particle.
  EnsureEffectSystems();
  const int32_t ps = below ? Effects.EffectSystemBelow.id : Effects.EffectSystemAbove.id;
  const int32_t s = SizeIndex(size);
  const double f = GetEffectSpeedFactor();
  switch (kind) {
    case 0: Explosion(ps, s, colour, x, y, f); break;
    case 1: Ring(Effects.Types.ring[static_cast<size_t>(s)], ps, s, colour, x, y, f, Pick(s, 0.15, 0.25, 0.4)); break;
    case 2: {
      const int32_t t = Effects.Types.ellipse[static_cast<size_t>(s)];
      // Ring leaves the scale alone, so the flattening set here holds; the round ring has its own
      // types and is not touched by it.
      SetParticleTypeScale(t, 1, 0.5);
      Ring(t, ps, s, colour, x, y, f, Pick(s, 0.2, 0.35, 0.6));
      break;
    }
    case 3: Firework(ps, s, colour, x, y, f); break;
    case 4: Smoke(Effects.Types.smoke, false, ps, s, colour, x, y, f); break;
    case 5: Smoke(Effects.Types.smokeup, true, ps, s, colour, x, y, f); break;
    case 6: Star(Effects.Types.star, SHAPE_STAR, ps, s, colour, x, y, f); break;
    case 7: Star(Effects.Types.spark, SHAPE_SPARK, ps, s, colour, x, y, f); break;
    case 8: Star(Effects.Types.flare, SHAPE_FLARE, ps, s, colour, x, y, f); break;
    case 9: Cloud(ps, s, colour, x, y, f); break;
    case 10: Rain(ps, s, colour, f); break;
    case 11: Snow(ps, s, colour, f); break;
    default: break;
  }
}

void ClearEffects() {
  // Asking Exists first spares the particles of a script's own system that has taken over the
  // slot.
  if (Effects.EffectSystemBelow.Exists()) ClearParticles(Effects.EffectSystemBelow.id);
  if (Effects.EffectSystemAbove.Exists()) ClearParticles(Effects.EffectSystemAbove.id);
}

// Only the ids are forgotten, nothing is destroyed: without ResetParticleState alongside, the old
// systems and types would stay and the next effect would make a second set.
void ResetEffectState() { Effects = REffectState(); }

int32_t GetEffectSystemBelow() { return Effects.EffectSystemBelow.Exists() ? Effects.EffectSystemBelow.id : -1; }
int32_t GetEffectSystemAbove() { return Effects.EffectSystemAbove.Exists() ? Effects.EffectSystemAbove.id : -1; }

}  // namespace qv
