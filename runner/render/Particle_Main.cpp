/*
 * Types, systems and their members live in vectors, and an id is an index into one; a freed slot
 * is marked unused and taken again by a later creation. Particles carry their own position, speed
 * and looks but read the settings for each step from their type's slot, so a changed type also
 * affects particles in flight. An update ages, moves, deflects, changes, destroys and recolours
 * the particles, then lets the emitters stream. Drawing goes by depth: GetHighestParticleDepth
 * opens a walk, GetNextParticleDepthBelow leads it on, and DrawParticleSystemsAtDepth draws a
 * system once in it.
 */
#include "runner/render/Particle_Main.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>

#include "platform/image/ImageBitmap.h"
#include "runner/support/BM32_Color.h"
#include "runner/model/Sprite_Class.h"
#include "runner/model/Sprite_Main.h"
#include "runner/support/Support_Number.h"
#include "runner/support/Support_Random.h"
#include "platform/gfx/Device.h"
#include "runner/device/Graphics_D3D.h"
#include "runner/device/Graphics_Texture.h"
#include "runner/render/Particle_Form.h"
#include "runner/script/Code_Error.h"

namespace qv {

namespace {

constexpr double PI = 3.14159265358979323846;
constexpr double DEG = PI / 180.0;
// Two systems whose depths differ by less than this are drawn together.
constexpr double DEPTH_TOLERANCE = 0.01;
constexpr size_t PARTICLE_GROWTH = 100;
// The most particles one system holds: 2^24, gigabytes already and far more than a
// game can draw. A larger request is refused at once; otherwise a machine with memory
// enough to grant it would be filled while the particles are made.
constexpr size_t MAX_SYSTEM_PARTICLES = size_t{1} << 24;

// A built-in shape's sprite, and the texels a drawing of it can change anything with:
// those of alpha above 0 and the ring of texels around them that a filter reads with them.
struct RShape {
  // Held by pointer, so the sprite stays where it is when the vector of shapes grows.
  std::unique_ptr<CSprite> sprite;
  RTexelRect part;
};

// The particle types and systems, the built-in shapes' sprites (made on first need),
// and the counters that tell systems and drawing walks apart: one record.
struct RParticleState {
  std::vector<RParticleType> ParticleTypes;
  std::vector<RParticleSystem> ParticleSystems;
  std::vector<RShape> ParticleShapeSprites;
  bool ParticleShapesBuilt = false;
  // Raised before it is given out, so the first system gets 1 and 0 can stand for no system.
  uint64_t NextSystemSerial = 0;
  // Number of the current walk through the depths; a system that carries the same number has been
  // drawn in it.
  uint64_t DrawWalk = 0;
  // Made at start-up with the other forms; null where the program did not make it.
  std::unique_ptr<TParticleForm> ParticleForm;
};
RParticleState Particles;

// The pointer reaches into the vector, so creating a type, which may move the vector, ends its
// validity. SystemOf has the same limit for systems.
RParticleType* TypeOf(int32_t id) {
  if (id < 0 || id >= static_cast<int32_t>(Particles.ParticleTypes.size())) return nullptr;
  RParticleType& t = Particles.ParticleTypes[static_cast<size_t>(id)];
  return t.in_use ? &t : nullptr;
}

// The settings a particle reads: those in its type's slot, in use or not.
const RParticleType* SlotOf(int32_t id) {
  // Particles of a destroyed type go on with what its slot holds: the defaults at first, then the
  // settings of whichever type takes the slot next.
  if (id < 0 || id >= static_cast<int32_t>(Particles.ParticleTypes.size())) return nullptr;
  return &Particles.ParticleTypes[static_cast<size_t>(id)];
}

RParticleSystem* SystemOf(int32_t id) {
  if (id < 0 || id >= static_cast<int32_t>(Particles.ParticleSystems.size())) return nullptr;
  RParticleSystem& s = Particles.ParticleSystems[static_cast<size_t>(id)];
  return s.exists ? &s : nullptr;
}

template <typename T>
T* MemberOf(std::vector<T>& list, int32_t id) {
  if (id < 0 || id >= static_cast<int32_t>(list.size())) return nullptr;
  T& m = list[static_cast<size_t>(id)];
  return m.in_use ? &m : nullptr;
}

// The lowest unused slot is taken first and reset, so nothing of its former member shows through;
// the list grows only when every slot is in use.
template <typename T>
int32_t CreateMember(std::vector<T>& list) {
  for (size_t i = 0; i < list.size(); ++i) {
    if (!list[i].in_use) {
      list[i] = T{};
      list[i].in_use = true;
      return static_cast<int32_t>(i);
    }
  }
  list.emplace_back();
  list.back().in_use = true;
  return static_cast<int32_t>(list.size() - 1);
}

template <typename T>
void ClearMember(T& member) {
  member = T{};
  member.in_use = true;
}

// A negative number -n stands for one particle with a chance of 1 in n.
int64_t EmissionCount(int32_t number) {
  if (number >= 0) return number;
  // Negating in 64 bits avoids the overflow that the smallest 32-bit number would cause. For -4
  // this draws from 4 values and makes a particle for one of them.
  const uint32_t n = static_cast<uint32_t>(-static_cast<int64_t>(number));  // INT32_MIN too
  return RandomInteger(n) == 0 ? 1 : 0;
}

// Room for count + extra particles: at least 100 entries more and half as many again as
// there are, so that bursts, streams and step and death particles, made a few at a time
// by a large system, cost linear time. False (with a message) when the memory cannot be
// had or the system would hold more than MAX_SYSTEM_PARTICLES.
bool ReserveParticles(RParticleSystem& system, size_t extra) {
  std::vector<RParticle>& p = system.particles;
  const size_t needed = p.size() + extra;
  if (needed <= p.capacity()) return true;
  if (needed > MAX_SYSTEM_PARTICLES) {
    ShowRuntimeError("Not enough memory for " + std::to_string(needed) + " particles.", false);
    return false;
  }
  try {
    // An empty vector gets room for 100, a capacity of 1000 goes to 1500, and a larger single
    // request is met exactly.
    p.reserve(std::max(needed, p.capacity() + std::max(PARTICLE_GROWTH, p.capacity() / 2)));
  } catch (const std::exception&) {  // bad_alloc, or length_error past the vector's limit
    ShowRuntimeError("Not enough memory for " + std::to_string(needed) + " particles.", false);
    return false;
  }
  return true;
}

// A triangle wave for v from 0 to below 4: 0 gives -1, 1 gives 0, 2 gives 1 and 3 gives 0 again.
// The wiggles scale it by their amount.
double Tri(double v) { return (v > 2 ? 4 - v : v) - 1; }

// Inside the rectangle of a region that is not empty, and inside its shape: 1 the
// inscribed ellipse, 2 the inscribed diamond, any other value the whole rectangle.
bool RegionUsable(double xmin, double xmax, double ymin, double ymax) { return xmin < xmax && ymin < ymax; }

// Points on the border count as inside.
bool InRectangle(const RParticle& p, double xmin, double xmax, double ymin, double ymax) {
  return p.x >= xmin && p.x <= xmax && p.y >= ymin && p.y <= ymax;
}

bool InShape(const RParticle& p, double xmin, double xmax, double ymin, double ymax, int32_t shape) {
  // Both coordinates are mapped to -1..1 across the region: with xmin 0 and xmax 200, x = 150
  // gives 0.5. RegionUsable has to hold first, or this may divide by zero.
  const double rx = 2 * (p.x - (xmin + xmax) / 2) / (xmax - xmin);
  const double ry = 2 * (p.y - (ymin + ymax) / 2) / (ymax - ymin);
  if (shape == 1) return rx * rx + ry * ry <= 1;
  if (shape == 2) return std::fabs(rx) + std::fabs(ry) <= 1;
  return true;
}

// Survivors keep their order, which drawing relies on for old to new.
void Compact(std::vector<RParticle>& particles) {
  particles.erase(std::remove_if(particles.begin(), particles.end(), [](const RParticle& p) { return !p.alive; }),
                  particles.end());
}

void AppendParticles(RParticleSystem& system, int32_t type, int64_t number, double x, double y, bool coloured,
                     int32_t colour) {
  if (number <= 0 || !TypeOf(type)) return;
  // Room for the whole number is made first, so a failure adds no particle at all rather than a
  // part of them.
  if (!ReserveParticles(system, static_cast<size_t>(number))) return;
  for (int64_t i = 0; i < number; ++i) {
    RParticle p = MakeParticle(type, x, y);
    // This replaces the colour from birth only. Colour modes 1 and 2 compute a new one at the next
    // update, while the other modes leave it for the particle's life.
    if (coloured) p.color = colour;
    system.particles.push_back(p);
  }
}

void Emit(RParticleSystem& system, int32_t type, int32_t number, double x, double y) {
  AppendParticles(system, type, EmissionCount(number), x, y, false, 0);
}

// ---- The phases of an update

void AgeParticles(RParticleSystem& system) {
  // The count is taken before anything is emitted, so particles born in this loop are neither aged
  // nor allowed to emit in it. Otherwise a type that emits itself at each step would keep the loop
  // from ending.
  const size_t present = system.particles.size();
  for (size_t i = 0; i < present; ++i) {
    RParticle& p = system.particles[i];
    ++p.age;
    const RParticleType* t = SlotOf(p.type);
    // Emitting may move the vector and leave p dangling, so the position is copied and p is not
    // used after Emit.
    const double x = p.x, y = p.y;
    // A particle with a life of 10 goes at its tenth update, and then it emits its death particles
    // but no step particles.
    if (p.age >= p.life) {
      p.alive = false;
      if (t) Emit(system, t->death_type, t->death_number, x, y);
    } else if (t) {
      Emit(system, t->step_type, t->step_number, x, y);
    }
  }
  Compact(system.particles);
}

void MoveParticles(RParticleSystem& system) {
  const bool haveAttractors = !system.attractors.empty();
  for (RParticle& p : system.particles) {
    const RParticleType* t = SlotOf(p.type);
    if (!t) continue;
    // The place before the move is what DeflectParticles mirrors the new position about.
    p.xprevious = p.x;
    p.yprevious = p.y;
    p.speed = std::max(0.0, p.speed + t->speed_increment);
    p.direction += t->direction_increment;
    p.angle += t->angle_increment;
    double px = 0, py = 0;
    // The conversion to a vector and back is skipped when nothing pulls. It would bring the
    // direction into 0..360 and set that of a standing particle to 0.
    if (t->gravity_amount != 0 || haveAttractors) {
      double vx = 0, vy = 0;
      DirectionToVector(p.direction, p.speed, vx, vy);
      if (t->gravity_amount != 0) {
        double gx = 0, gy = 0;
        DirectionToVector(t->gravity_direction, t->gravity_amount, gx, gy);
        vx += gx;
        vy += gy;
      }
      for (const RParticleAttractor& a : system.attractors) {
        if (!a.in_use) continue;
        const double dx = a.x - p.x, dy = a.y - p.y;
        const double dist = std::sqrt(dx * dx + dy * dy);
        // A particle right on the attractor has no direction to be pulled in, and the division by
        // dist below would fail. Beyond the distance there is no pull.
        if (dist > a.distance || dist == 0 || a.force == 0 || a.distance == 0) continue;
        double tx = a.force * dx / dist, ty = a.force * dy / dist;
        // The pull is constant for other kinds, falls off linearly for 1 and with the square for
        // 2: force 2 with distance 100, felt from 50 away, gives 2, 1 or 0.5.
        if (a.kind == 1) {
          const double f = (a.distance - dist) / a.distance;
          tx *= f;
          ty *= f;
        } else if (a.kind == 2) {
          const double f = (a.distance - dist) / a.distance;
          tx *= f * f;
          ty *= f * f;
        }
        // An additive pull goes into the velocity and so builds up over the steps; the other kind
        // shifts the position in this step and leaves speed and direction as they were.
        if (a.additive) {
          vx += tx;
          vy += ty;
        } else {
          px += tx;
          py += ty;
        }
      }
      VectorToDirection(vx, vy, p.direction, p.speed);
    }
    // The remainder over 24 divided by 6 runs from 0 to below 4, the range Tri wants, so the
    // direction swings once in 24 steps. The seed shifts the phase, which keeps particles from
    // swinging together; 64 bits keep the sum from overflowing.
    const double w1 = Tri(static_cast<double>((static_cast<int64_t>(p.age) + 3 * static_cast<int64_t>(p.wiggle_seed)) % 24) / 6);
    const double w2 = Tri(static_cast<double>((static_cast<int64_t>(p.age) + 4 * static_cast<int64_t>(p.wiggle_seed)) % 20) / 5);
    double mx = 0, my = 0;
    // The wiggle bends this step's displacement only; the stored direction and speed stay free of
    // it and do not drift.
    DirectionToVector(p.direction + w1 * t->direction_wiggle, p.speed + w2 * t->speed_wiggle, mx, my);
    p.x += mx + px;
    p.y += my + py;
  }
}

void DeflectParticles(RParticleSystem& system) {
  for (const RParticleDeflector& d : system.deflectors) {
    if (!d.in_use || !RegionUsable(d.xmin, d.xmax, d.ymin, d.ymax)) continue;
    for (RParticle& p : system.particles) {
      if (!InRectangle(p, d.xmin, d.xmax, d.ymin, d.ymax)) continue;
      if (d.kind == 1) {
        // Kind 1 reverses the horizontal motion: 30 degrees becomes 150, and 200 becomes -20 and
        // then 340. A particle that went from x = 90 to 95 is put at 85.
        p.direction = 180 - p.direction;
        if (p.direction < 0) p.direction += 360;
        p.x = 2 * p.xprevious - p.x;
      } else {
        // Other kinds reverse the vertical motion, so 30 degrees becomes 330.
        p.direction = 360 - p.direction;
        p.y = 2 * p.yprevious - p.y;
      }
      p.speed = std::max(0.0, p.speed - d.friction);
    }
  }
}

void ChangeParticles(RParticleSystem& system) {
  for (size_t c = 0; c < system.changers.size(); ++c) {
    const RParticleChanger ch = system.changers[c];
    if (!ch.in_use || !RegionUsable(ch.xmin, ch.xmax, ch.ymin, ch.ymax)) continue;
    for (RParticle& p : system.particles) {
      if (!InRectangle(p, ch.xmin, ch.xmax, ch.ymin, ch.ymax)) continue;
      if (!InShape(p, ch.xmin, ch.xmax, ch.ymin, ch.ymax, ch.shape)) continue;
      // Changers run in list order, so a particle changed by one can match type_from of a later
      // one in the same update. A target type that does not exist changes nothing.
      if (p.type != ch.type_from || !TypeOf(ch.type_to)) continue;
      // A full new particle is made for every kind, and the branches take over the part they need.
      const RParticle n = MakeParticle(ch.type_to, p.x, p.y);
      p.type = ch.type_to;
      if (ch.kind == 0) {
        // Everything is replaced, so age starts at 0 again with a new life; the two branches below
        // keep the particle's age and life.
        p = n;
      } else if (ch.kind == 1) {
        p.color = n.color;
        p.alpha = n.alpha;
        p.size = n.size;
        p.subimage_offset = n.subimage_offset;
        p.angle = n.angle;
      } else {
        p.speed = n.speed;
        p.direction = n.direction;
      }
    }
  }
}

void DestroyParticlesInRegions(RParticleSystem& system) {
  for (const RParticleDestroyer& d : system.destroyers) {
    if (!d.in_use || !RegionUsable(d.xmin, d.xmax, d.ymin, d.ymax)) continue;
    // Any shape other than 0, 1 or 2 destroys nothing, while for changers InShape takes such a
    // value as the whole rectangle.
    if (d.shape < 0 || d.shape > 2) continue;
    for (RParticle& p : system.particles) {
      if (InRectangle(p, d.xmin, d.xmax, d.ymin, d.ymax) && InShape(p, d.xmin, d.xmax, d.ymin, d.ymax, d.shape))
        p.alive = false;
    }
  }
  // Particles removed here emit no death particles, as that happens in AgeParticles alone.
  Compact(system.particles);
}

void UpdateParticleLooks(RParticleSystem& system) {
  for (RParticle& p : system.particles) {
    const RParticleType* t = SlotOf(p.type);
    if (!t) continue;
    p.size = std::max(0.0, p.size + t->size_increment);
    ComputeParticleColor(p);
    // Twice the used share of the life, so 1 is the middle. With a life of 20, age 5 gives 0.5,
    // halfway from start to middle alpha, and age 15 gives 1.5, halfway from middle to end. A life
    // of 0 or less takes the middle value and avoids the division.
    const double s = p.life <= 0 ? 1.0 : 2.0 * p.age / p.life;
    if (s < 1) {
      p.alpha = (1 - s) * t->alpha_start + s * t->alpha_middle;
    } else {
      p.alpha = (2 - s) * t->alpha_middle + (s - 1) * t->alpha_end;
    }
  }
}

void StreamEmitters(int32_t id) {
  // A burst may add emitters' particles only; the emitter list itself does not change.
  for (size_t e = 0; e < Particles.ParticleSystems[static_cast<size_t>(id)].emitters.size(); ++e) {
    // A copy, so the stream settings do not depend on a reference into the system while the burst
    // adds to it. A negative number passes the test and works as a chance.
    const RParticleEmitter em = Particles.ParticleSystems[static_cast<size_t>(id)].emitters[e];
    if (em.in_use && em.stream_number != 0)
      BurstParticleEmitter(id, static_cast<int32_t>(e), em.stream_type, em.stream_number);
  }
}

// The texels of subimage 0 of alpha above 0, widened by one texel on every side within
// the image (what bilinear filtering reads around them); empty for a subimage without any.
RTexelRect DrawnPart(const CSprite& sprite) {
  const TBitmap32* image = sprite.GetSubimage(0);
  RTexelRect r{};
  if (!image) return r;
  const int32_t w = image->GetWidth(), h = image->GetHeight();
  // The bounds start inside out, so the first visible texel sets all four, and right is still -1
  // when there was none.
  int32_t left = w, top = h, right = -1, bottom = -1;
  for (int32_t y = 0; y < h; ++y) {
    const uint32_t* row = image->Scanline(y);
    for (int32_t x = 0; x < w; ++x) {
      if ((row[x] >> 24) == 0) continue;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  if (right < 0) return r;
  // Right and bottom are exclusive, hence + 2: one to get past the last texel and one for the
  // ring. Visible columns 10..20 of 64 give 9 to 22.
  return {std::max(left - 1, 0), std::max(top - 1, 0), std::min(right + 2, w), std::min(bottom + 2, h)};
}

// A shape built before the drawing device existed gets its texture when first drawn.
const CSprite* ShapeSpriteForDrawing(int32_t shape) {
  if (shape < 0 || shape >= static_cast<int32_t>(Particles.ParticleShapeSprites.size())) return nullptr;
  CSprite* sprite = Particles.ParticleShapeSprites[static_cast<size_t>(shape)].sprite.get();
  if (sprite->GetCount() > 0 && sprite->GetTexture(0) < 0) sprite->MakeTextures();
  return sprite;
}

// Additive particles are drawn in blend mode 1, and the mode is normal (0) after each of
// them. Between two additive particles the mode is not switched back and forth: the
// switch back waits for the next particle that is not additive, or the end of drawing,
// which leaves the same picture and the same mode with far fewer state changes.
struct RBlendState {
  bool additive = false;
  void Before(bool particle_additive) {
    if (particle_additive && !additive) SetDrawBlendMode(1);
    if (!particle_additive && additive) SetDrawBlendMode(0);
    additive = particle_additive;
  }
  void End() {
    if (additive) SetDrawBlendMode(0);
    additive = false;
  }
};

void DrawParticle(const RParticle& p, double xoffset, double yoffset, RBlendState& blend) {
  // Such a particle is not drawn, and the stretched animation below would divide by its life.
  if (p.life <= 0) return;
  const RParticleType* t = SlotOf(p.type);
  if (!t) return;
  const CSprite* sprite = nullptr;
  const RTexelRect* part = nullptr;
  // An existing sprite wins over the shape. Its part stays null, so a sprite is drawn whole; when
  // the sprite is gone, the shape steps in.
  if (SpriteExists(t->sprite)) {
    sprite = GetSprite(t->sprite);
  } else {
    sprite = ShapeSpriteForDrawing(t->shape);
    if (sprite) part = &Particles.ParticleShapeSprites[static_cast<size_t>(t->shape)].part;
  }
  if (!sprite || sprite->GetCount() <= 0) return;
  int64_t subimage = p.subimage_offset;
  if (!t->animate) {
    subimage = p.subimage_offset;
  } else if (t->stretch) {
    // Spreads the subimages over the life: with 8 of them, age 5 of 20 gives floor(2.0) = 2.
    // Without stretch the subimage moves on by one each step.
    subimage = static_cast<int64_t>(std::floor(static_cast<double>(sprite->GetCount()) * p.age / p.life)) +
               p.subimage_offset;
  } else {
    subimage = static_cast<int64_t>(p.subimage_offset) + p.age;
  }
  const int32_t count = sprite->GetCount();
  // The remainder of a negative number is negative in C++; adding count and taking it again gives
  // 0..count - 1, so -1 of 4 becomes 3.
  const int32_t n = static_cast<int32_t>(((subimage % count) + count) % count);
  double angle = p.angle;
  if (t->angle_relative) angle += p.direction;
  const int64_t seed = p.wiggle_seed;
  angle += Tri(static_cast<double>((p.age + 2 * seed) % 16) / 4) * t->angle_wiggle;
  const double size = p.size + Tri(static_cast<double>((p.age + seed) % 16) / 4) * t->size_wiggle;
  // The mode has to be set before the draw call below; the caller ends the run with blend.End.
  blend.Before(t->additive);
  // A shape's transparent margin (most of its square for the round ones) is left out
  // wherever drawing it would change nothing: the rasterizer's work follows the area.
  const platform::gfx::Device* device = GetDirect3DDevice();
  // The two calls want the angle in different units: radians for the part of a texture, degrees
  // for DrawExt.
  if (part && device && device->TransparentFragmentsChangeNothing())
    DrawTextureExtWithin(sprite->GetTexture(n), *part, p.color, sprite->GetXOrigin(), sprite->GetYOrigin(),
                         p.x + xoffset, p.y + yoffset, t->xscale * size, t->yscale * size, angle * DEG, p.alpha);
  else
    sprite->DrawExt(n, p.color, p.x + xoffset, p.y + yoffset, t->xscale * size, t->yscale * size, angle, p.alpha);
}

bool DrawnAutomatically(const RParticleSystem& s) { return s.exists && s.automatic_draw; }

}  // namespace

// ---- Particle types ----------------------------------------------------------------------

void ClearParticleTypes() { Particles.ParticleTypes.clear(); }

// The slot is marked in use before ClearParticleType, which passes over unused ones. The lowest
// free slot is taken, so the id of a destroyed type comes back.
int32_t CreateParticleType() {
  size_t i = 0;
  while (i < Particles.ParticleTypes.size() && Particles.ParticleTypes[i].in_use) ++i;
  if (i == Particles.ParticleTypes.size()) Particles.ParticleTypes.emplace_back();
  Particles.ParticleTypes[i].in_use = true;
  ClearParticleType(static_cast<int32_t>(i));
  return static_cast<int32_t>(i);
}

// The reset comes first for the same reason, and it matters for particles still in flight, which
// go on reading this slot.
void DestroyParticleType(int32_t id) {
  RParticleType* t = TypeOf(id);
  if (!t) return;
  ClearParticleType(id);
  t->in_use = false;
}

bool ParticleTypeExists(int32_t id) { return TypeOf(id) != nullptr; }

void ClearParticleType(int32_t id) {
  RParticleType* t = TypeOf(id);
  if (!t) return;
  // The fourth to sixth colour parameters are written only by the forms that use them.
  const double c3 = t->color[3], c4 = t->color[4], c5 = t->color[5];
  *t = RParticleType{};
  t->in_use = true;
  t->color[3] = c3;
  t->color[4] = c4;
  t->color[5] = c5;
}

const RParticleType* GetParticleType(int32_t id) { return TypeOf(id); }

void SetParticleTypeShape(int32_t id, int32_t shape) {
  if (RParticleType* t = TypeOf(id)) {
    t->shape = shape;
    // DrawParticle prefers a sprite, so an old one would hide the new shape.
    t->sprite = -1;
  }
}

// The shape is left as it is and serves again if the sprite stops existing.
void SetParticleTypeSprite(int32_t id, int32_t sprite, bool animate, bool stretch, bool random) {
  if (RParticleType* t = TypeOf(id)) {
    t->sprite = sprite;
    t->animate = animate;
    t->stretch = stretch;
    t->random_subimage = random;
  }
}

void SetParticleTypeSize(int32_t id, double min, double max, double increment, double wiggle) {
  if (RParticleType* t = TypeOf(id)) {
    t->size_min = min;
    t->size_max = max;
    t->size_increment = increment;
    t->size_wiggle = wiggle;
  }
}

void SetParticleTypeScale(int32_t id, double xscale, double yscale) {
  if (RParticleType* t = TypeOf(id)) {
    t->xscale = xscale;
    t->yscale = yscale;
  }
}

void SetParticleTypeOrientation(int32_t id, double min, double max, double increment, double wiggle,
                                bool relative) {
  if (RParticleType* t = TypeOf(id)) {
    t->angle_min = min;
    t->angle_max = max;
    t->angle_increment = increment;
    t->angle_wiggle = wiggle;
    t->angle_relative = relative;
  }
}

void SetParticleTypeLife(int32_t id, int32_t min, int32_t max) {
  if (RParticleType* t = TypeOf(id)) {
    t->life_min = min;
    t->life_max = max;
  }
}

void SetParticleTypeStep(int32_t id, int32_t number, int32_t type) {
  if (RParticleType* t = TypeOf(id)) {
    t->step_number = number;
    t->step_type = type;
  }
}

void SetParticleTypeDeath(int32_t id, int32_t number, int32_t type) {
  if (RParticleType* t = TypeOf(id)) {
    t->death_number = number;
    t->death_type = type;
  }
}

void SetParticleTypeSpeed(int32_t id, double min, double max, double increment, double wiggle) {
  if (RParticleType* t = TypeOf(id)) {
    t->speed_min = min;
    t->speed_max = max;
    t->speed_increment = increment;
    t->speed_wiggle = wiggle;
  }
}

void SetParticleTypeDirection(int32_t id, double min, double max, double increment, double wiggle) {
  if (RParticleType* t = TypeOf(id)) {
    t->direction_min = min;
    t->direction_max = max;
    t->direction_increment = increment;
    t->direction_wiggle = wiggle;
  }
}

void SetParticleTypeGravity(int32_t id, double amount, double direction) {
  if (RParticleType* t = TypeOf(id)) {
    t->gravity_amount = amount;
    t->gravity_direction = direction;
  }
}

namespace {
// The list may hold at most the six values that color has. Entries past its end keep what an
// earlier mode put there, which the new mode does not read.
void SetColours(int32_t id, int32_t mode, std::initializer_list<int32_t> values) {
  RParticleType* t = TypeOf(id);
  if (!t) return;
  t->color_mode = mode;
  size_t i = 0;
  for (int32_t v : values) t->color[i++] = v;
}
}  // namespace

void SetParticleTypeColor1(int32_t id, int32_t colour) { SetColours(id, 0, {colour}); }
void SetParticleTypeColor2(int32_t id, int32_t start, int32_t end) { SetColours(id, 1, {start, end}); }
void SetParticleTypeColor3(int32_t id, int32_t start, int32_t middle, int32_t end) {
  SetColours(id, 2, {start, middle, end});
}
void SetParticleTypeColorRgb(int32_t id, int32_t rmin, int32_t rmax, int32_t gmin, int32_t gmax, int32_t bmin,
                             int32_t bmax) {
  SetColours(id, 3, {rmin, rmax, gmin, gmax, bmin, bmax});
}
void SetParticleTypeColorHsv(int32_t id, int32_t hmin, int32_t hmax, int32_t smin, int32_t smax, int32_t vmin,
                             int32_t vmax) {
  SetColours(id, 4, {hmin, hmax, smin, smax, vmin, vmax});
}
void SetParticleTypeColorMix(int32_t id, int32_t colour1, int32_t colour2) { SetColours(id, 5, {colour1, colour2}); }

void SetParticleTypeAlpha1(int32_t id, double alpha) { SetParticleTypeAlpha3(id, alpha, alpha, alpha); }
void SetParticleTypeAlpha2(int32_t id, double start, double end) {
  // The middle on the straight line makes the two halves of the fade one even slope: 0.6 to 0
  // passes 0.3.
  SetParticleTypeAlpha3(id, start, (start + end) / 2, end);
}
void SetParticleTypeAlpha3(int32_t id, double start, double middle, double end) {
  if (RParticleType* t = TypeOf(id)) {
    t->alpha_start = start;
    t->alpha_middle = middle;
    t->alpha_end = end;
  }
}

void SetParticleTypeBlend(int32_t id, bool additive) {
  if (RParticleType* t = TypeOf(id)) t->additive = additive;
}

double RandomInRange(int32_t distribution, double min, double max) {
  // An empty or reversed range gives min and draws no random number.
  if (max <= min) return min;
  if (distribution != 1 && distribution != 2) return min + RandomReal() * (max - min);
  double x = 0;
  do {
    // Draws from -3..3 are kept with probability exp(-x * x / 2), which leaves a bell curve around
    // 0; the loop repeats until one is kept.
    x = (RandomReal() - 0.5) * 6;
  } while (!(std::exp(-x * x * 0.5) > RandomReal()));
  if (distribution == 1) return min + (max - min) * (x + 3) / 6;
  // Moving the negative half up by 6 turns the bell inside out, so values gather at both ends. For
  // 0..60, x = 0.5 gives 5 and x = -0.5 gives 55.
  if (x < 0) x += 6;
  return min + (max - min) * x / 6;
}

RParticle MakeParticle(int32_t type, double x, double y) {
  RParticle p;
  const RParticleType* t = TypeOf(type);
  if (!t) return p;
  p.alive = true;
  p.type = type;
  // With no step made yet, the previous place is the present one.
  p.x = p.xprevious = x;
  p.y = p.yprevious = y;
  p.speed = RandomInRange(0, t->speed_min, t->speed_max);
  p.direction = RandomInRange(0, t->direction_min, t->direction_max);
  p.angle = RandomInRange(0, t->angle_min, t->angle_max);
  p.life = RoundToInt(RandomInRange(0, t->life_min, t->life_max));
  // Age, life and type must be set before ComputeParticleColor, which picks the starting colour by
  // them.
  p.age = 0;
  ComputeParticleColor(p);
  p.alpha = t->alpha_start;
  p.size = RandomInRange(0, t->size_min, t->size_max);
  p.subimage_offset = t->random_subimage ? static_cast<int32_t>(RandomInteger(10000)) : 0;
  p.wiggle_seed = static_cast<int32_t>(RandomInteger(100000));
  return p;
}

void ComputeParticleColor(RParticle& particle) {
  const RParticleType* t = SlotOf(particle.type);
  if (!t) return;
  auto param = [&](int32_t i) { return RoundToInt(t->color[i]); };
  auto colour = [](int32_t c) { return static_cast<uint32_t>(c); };
  // The bounds of a component lie side by side, so it is called with 0, 2 and 4.
  auto component = [&](int32_t i) { return RoundToInt(RandomInRange(0, param(i), param(i + 1))); };
  // The random modes 3, 4 and 5 choose here, at birth, and the code further down leaves their
  // colour alone. A life of 0 or less also ends here, before the divisions by it.
  if (particle.age <= 0 || particle.life <= 0) {
    switch (t->color_mode) {
      case 3: {
        const int32_t r = component(0), g = component(2), b = component(4);
        particle.color = static_cast<int32_t>(MakeColorRGB(r, g, b));
        break;
      }
      case 4: {
        const int32_t h = component(0), s = component(2), v = component(4);
        particle.color = static_cast<int32_t>(MakeColorHSV(h, s, v));
        break;
      }
      case 5:
        particle.color = static_cast<int32_t>(MergeColor(colour(param(0)), colour(param(1)), RandomReal()));
        break;
      case 0:
      case 1:
      case 2:
        particle.color = param(0);
        break;
      default:
        break;
    }
    return;
  }
  if (t->color_mode == 1) {
    const double s = std::min(1.0, static_cast<double>(particle.age) / particle.life);
    particle.color = static_cast<int32_t>(MergeColor(colour(param(0)), colour(param(1)), s));
  } else if (t->color_mode == 2) {
    // Runs from 0 to 2 with the middle colour at 1: at age 30 of 40 it is 1.5, an even mix of the
    // middle and end colours.
    const double s = std::min(2.0, 2.0 * particle.age / particle.life);
    if (s < 1) {
      particle.color = static_cast<int32_t>(MergeColor(colour(param(0)), colour(param(1)), s));
    } else {
      particle.color = static_cast<int32_t>(MergeColor(colour(param(1)), colour(param(2)), s - 1));
    }
  }
}

// ---- Particle systems ----------------------------------------------------------------------

void DestroyAllParticleSystems() { Particles.ParticleSystems.clear(); }

int32_t CreateParticleSystem() {
  // Shape sprites are wanted by the first system, and later calls return at once.
  BuildParticleShapes();
  size_t i = 0;
  while (i < Particles.ParticleSystems.size() && Particles.ParticleSystems[i].exists) ++i;
  if (i == Particles.ParticleSystems.size()) Particles.ParticleSystems.emplace_back();
  Particles.ParticleSystems[i].exists = true;
  ClearParticleSystem(static_cast<int32_t>(i));
  // Given after the clearing, which keeps whatever serial the slot had.
  Particles.ParticleSystems[i].serial = ++Particles.NextSystemSerial;
  return static_cast<int32_t>(i);
}

void DestroyParticleSystem(int32_t id) {
  RParticleSystem* s = SystemOf(id);
  if (!s) return;
  ClearParticleSystem(id);
  s->exists = false;
  s->serial = 0;
}

bool ParticleSystemExists(int32_t id) { return SystemOf(id) != nullptr; }

// Particles, members and settings such as depth and position all go back to their defaults. The
// serial stays, so code that remembers it still takes this for the same system.
void ClearParticleSystem(int32_t id) {
  RParticleSystem* s = SystemOf(id);
  if (!s) return;
  const uint64_t serial = s->serial;
  *s = RParticleSystem{};
  s->exists = true;
  s->serial = serial;
}

const RParticleSystem* GetParticleSystem(int32_t id) { return SystemOf(id); }

uint64_t GetParticleSystemSerial(int32_t id) {
  const RParticleSystem* s = SystemOf(id);
  return s ? s->serial : 0;
}

void SetParticleSystemDrawOrder(int32_t id, bool old_to_new) {
  if (RParticleSystem* s = SystemOf(id)) s->draw_old_to_new = old_to_new;
}

void SetParticleSystemDepth(int32_t id, double depth) {
  if (RParticleSystem* s = SystemOf(id)) s->depth = depth;
}

void SetParticleSystemPosition(int32_t id, double x, double y) {
  if (RParticleSystem* s = SystemOf(id)) {
    s->x = x;
    s->y = y;
  }
}

void SetParticleSystemAutomaticUpdate(int32_t id, bool on) {
  if (RParticleSystem* s = SystemOf(id)) s->automatic_update = on;
}

void SetParticleSystemAutomaticDraw(int32_t id, bool on) {
  if (RParticleSystem* s = SystemOf(id)) s->automatic_draw = on;
}

void CreateParticles(int32_t id, int32_t type, int32_t number, double x, double y) {
  if (RParticleSystem* s = SystemOf(id)) AppendParticles(*s, type, number, x, y, false, 0);
}

void CreateParticlesColor(int32_t id, int32_t type, int32_t colour, int32_t number, double x, double y) {
  if (RParticleSystem* s = SystemOf(id)) AppendParticles(*s, type, number, x, y, true, colour);
}

void ClearParticles(int32_t id) {
  // Unlike ClearParticleSystem, this leaves emitters, other members and settings in place.
  if (RParticleSystem* s = SystemOf(id)) s->particles.clear();
}

int32_t CountParticles(int32_t id) {
  const RParticleSystem* s = SystemOf(id);
  if (!s) return 0;
  return static_cast<int32_t>(std::min<size_t>(s->particles.size(), INT32_MAX));
}

// ---- Members

#define QV_PARTICLE_MEMBER(Kind, Plural, field)                                         \
  int32_t CreateParticle##Kind(int32_t id) {                                            \
    RParticleSystem* s = SystemOf(id);                                                  \
    return s ? CreateMember(s->field) : -1;                                             \
  }                                                                                     \
  void DestroyParticle##Kind(int32_t id, int32_t member) {                              \
    if (RParticleSystem* s = SystemOf(id))                                              \
      if (auto* m = MemberOf(s->field, member)) m->in_use = false;                      \
  }                                                                                     \
  void DestroyAllParticle##Plural(int32_t id) {                                         \
    if (RParticleSystem* s = SystemOf(id)) s->field.clear();                            \
  }                                                                                     \
  bool Particle##Kind##Exists(int32_t id, int32_t member) {                             \
    RParticleSystem* s = SystemOf(id);                                                  \
    return s && MemberOf(s->field, member);                                             \
  }                                                                                     \
  void ClearParticle##Kind(int32_t id, int32_t member) {                                \
    if (RParticleSystem* s = SystemOf(id))                                              \
      if (auto* m = MemberOf(s->field, member)) ClearMember(*m);                        \
  }

// Five functions for each kind of member. Destroying one frees its slot and leaves the other ids
// alone, while destroying all empties the list, so ids start from 0 again.
QV_PARTICLE_MEMBER(Emitter, Emitters, emitters)
QV_PARTICLE_MEMBER(Attractor, Attractors, attractors)
QV_PARTICLE_MEMBER(Destroyer, Destroyers, destroyers)
QV_PARTICLE_MEMBER(Deflector, Deflectors, deflectors)
QV_PARTICLE_MEMBER(Changer, Changers, changers)

#undef QV_PARTICLE_MEMBER

namespace {
// Null when the system or the member does not exist, which makes the setters below do nothing for
// a bad id.
template <typename T>
T* Member(int32_t id, std::vector<T> RParticleSystem::*field, int32_t member) {
  RParticleSystem* s = SystemOf(id);
  return s ? MemberOf(s->*field, member) : nullptr;
}
}  // namespace

void SetParticleEmitterRegion(int32_t id, int32_t emitter, double xmin, double xmax, double ymin, double ymax,
                              int32_t shape, int32_t distribution) {
  if (auto* e = Member(id, &RParticleSystem::emitters, emitter)) {
    e->xmin = xmin;
    e->xmax = xmax;
    e->ymin = ymin;
    e->ymax = ymax;
    e->shape = shape;
    e->distribution = distribution;
  }
}

void SetParticleEmitterStream(int32_t id, int32_t emitter, int32_t type, int32_t number) {
  if (auto* e = Member(id, &RParticleSystem::emitters, emitter)) {
    e->stream_type = type;
    e->stream_number = number;
  }
}

void BurstParticleEmitter(int32_t id, int32_t emitter, int32_t type, int32_t number) {
  const RParticleEmitter* found = Member(id, &RParticleSystem::emitters, emitter);
  if (!found) return;
  // A copy for the whole burst. The id needs no second check, since a member was found in that
  // system.
  const RParticleEmitter e = *found;
  RParticleSystem& s = Particles.ParticleSystems[static_cast<size_t>(id)];
  const int64_t count = EmissionCount(number);
  if (count <= 0) return;
  // The whole burst gets its room or none of it is made; the single additions in the loop then fit
  // without growing the vector.
  if (!ReserveParticles(s, static_cast<size_t>(count))) return;
  for (int64_t i = 0; i < count; ++i) {
    double xr = 0, yr = 0;
    for (;;) {
      xr = RandomInRange(e.distribution, 0, 1);
      yr = RandomInRange(e.distribution, 0, 1);
      // With both coordinates drawn toward the ends, particles would crowd in the corners.
      // Redrawing one of them evenly spreads them along the edges; a line uses xr alone and needs
      // no redraw.
      if (e.distribution == 2 && e.shape != 3) {
        if (RandomReal() < 0.5) {
          xr = RandomInRange(0, 0, 1);
        } else {
          yr = RandomInRange(0, 0, 1);
        }
      }
      // Points outside the ellipse or the diamond are drawn anew, which keeps the distribution
      // inside it. (0.9, 0.9) gives 0.16 + 0.16 = 0.32, above 0.25, and is thrown away.
      if (e.shape == 1 && (xr - 0.5) * (xr - 0.5) + (yr - 0.5) * (yr - 0.5) > 0.25) continue;
      if (e.shape == 2 && std::fabs(xr - 0.5) + std::fabs(yr - 0.5) > 0.5) continue;
      break;
    }
    const double x = e.xmin + (e.xmax - e.xmin) * xr;
    // Shape 3 is a line: one value for both axes puts the particle on the diagonal from (xmin,
    // ymin) to (xmax, ymax).
    const double y = e.ymin + (e.ymax - e.ymin) * (e.shape == 3 ? xr : yr);
    AppendParticles(s, type, 1, x, y, false, 0);
  }
}

void SetParticleAttractorPosition(int32_t id, int32_t attractor, double x, double y) {
  if (auto* a = Member(id, &RParticleSystem::attractors, attractor)) {
    a->x = x;
    a->y = y;
  }
}

void SetParticleAttractorForce(int32_t id, int32_t attractor, double force, double distance, int32_t kind,
                               bool additive) {
  if (auto* a = Member(id, &RParticleSystem::attractors, attractor)) {
    a->force = force;
    a->distance = distance;
    a->kind = kind;
    a->additive = additive;
  }
}

void SetParticleDestroyerRegion(int32_t id, int32_t destroyer, double xmin, double xmax, double ymin, double ymax,
                                int32_t shape) {
  if (auto* d = Member(id, &RParticleSystem::destroyers, destroyer)) {
    d->xmin = xmin;
    d->xmax = xmax;
    d->ymin = ymin;
    d->ymax = ymax;
    d->shape = shape;
  }
}

void SetParticleDeflectorRegion(int32_t id, int32_t deflector, double xmin, double xmax, double ymin,
                                double ymax) {
  if (auto* d = Member(id, &RParticleSystem::deflectors, deflector)) {
    d->xmin = xmin;
    d->xmax = xmax;
    d->ymin = ymin;
    d->ymax = ymax;
  }
}

void SetParticleDeflectorKind(int32_t id, int32_t deflector, int32_t kind) {
  if (auto* d = Member(id, &RParticleSystem::deflectors, deflector)) d->kind = kind;
}

void SetParticleDeflectorFriction(int32_t id, int32_t deflector, double friction) {
  if (auto* d = Member(id, &RParticleSystem::deflectors, deflector)) d->friction = friction;
}

void SetParticleChangerRegion(int32_t id, int32_t changer, double xmin, double xmax, double ymin, double ymax,
                              int32_t shape) {
  if (auto* c = Member(id, &RParticleSystem::changers, changer)) {
    c->xmin = xmin;
    c->xmax = xmax;
    c->ymin = ymin;
    c->ymax = ymax;
    c->shape = shape;
  }
}

void SetParticleChangerTypes(int32_t id, int32_t changer, int32_t type_from, int32_t type_to) {
  if (auto* c = Member(id, &RParticleSystem::changers, changer)) {
    c->type_from = type_from;
    c->type_to = type_to;
  }
}

void SetParticleChangerKind(int32_t id, int32_t changer, int32_t kind) {
  if (auto* c = Member(id, &RParticleSystem::changers, changer)) c->kind = kind;
}

// ---- Update and drawing ----------------------------------------------------------------------

void BuildParticleShapes() {
  if (Particles.ParticleShapesBuilt) return;
  Particles.ParticleShapesBuilt = true;
  // Without the start-up form (a program that did not make it), a form of its own.
  std::unique_ptr<TParticleForm> own;
  TParticleForm* form = Particles.ParticleForm.get();
  if (!form) {
    own = std::make_unique<TParticleForm>();
    form = own.get();
  }
  const platform::ImageBitmap* colour = form->GetImage(0);
  Particles.ParticleShapeSprites.clear();
  for (int32_t i = 0; i < PARTICLE_SHAPE_COUNT; ++i) {
    auto alpha = std::make_unique<CSprite>();
    // Image 0 is the shared colour, so shape i has its intensity in image i + 1.
    alpha->SetFromBitmap(form->GetImage(i + 1), false, false, 32, 32);
    auto shape = std::make_unique<CSprite>();
    shape->SetFromBitmap(colour, false, false, 32, 32);
    shape->SetAlphaFromSprite(*alpha);
    const RTexelRect part = DrawnPart(*shape);
    Particles.ParticleShapeSprites.push_back({std::move(shape), part});
  }
  form->FreeImages();
}

const CSprite* GetParticleShapeSprite(int32_t shape) {
  if (shape < 0 || shape >= static_cast<int32_t>(Particles.ParticleShapeSprites.size())) return nullptr;
  return Particles.ParticleShapeSprites[static_cast<size_t>(shape)].sprite.get();
}

void DirectionToVector(double direction, double length, double& dx, double& dy) {
  dx = std::cos(direction * DEG) * length;
  // Screen y grows downward, hence the minus: direction 90 points up and 270 down.
  dy = -std::sin(direction * DEG) * length;
}

void VectorToDirection(double dx, double dy, double& direction, double& length) {
  if (dx == 0) {
    // A vector of no length gets direction 0.
    direction = dy > 0 ? 270 : (dy < 0 ? 90 : 0);
  } else {
    const double a = std::atan2(dy, dx) / DEG;
    // Angles are turned from y down to y up: (1, -1) has -45 and becomes 45, (1, 1) has 45 and
    // becomes 315.
    direction = a > 0 ? 360 - a : -a;
  }
  direction -= 360 * std::floor(direction / 360);
  length = std::sqrt(dx * dx + dy * dy);
}

void UpdateParticleSystem(int32_t id) {
  RParticleSystem* s = SystemOf(id);
  if (!s) return;
  // The order matters: ageing first spares the later phases the dead, deflecting needs the
  // previous positions that moving stores, and looks come after changing so that they follow the
  // new type. Streaming is last, so new particles are first drawn where they were emitted, at age
  // 0.
  AgeParticles(*s);
  MoveParticles(*s);
  if (!s->deflectors.empty()) DeflectParticles(*s);
  if (!s->changers.empty()) ChangeParticles(*s);
  if (!s->destroyers.empty()) DestroyParticlesInRegions(*s);
  UpdateParticleLooks(*s);
  StreamEmitters(id);
}

void DrawParticleSystem(int32_t id) {
  const RParticleSystem* s = SystemOf(id);
  if (!s) return;
  const bool interpolation = GetTextureInterpolation();
  // Interpolation is on for particles whatever the game has set; the former setting is put back at
  // the end.
  SetTextureInterpolation(true);
  const size_t n = s->particles.size();
  RBlendState blend;
  if (s->draw_old_to_new) {
    for (size_t i = 0; i < n; ++i) DrawParticle(s->particles[i], s->x, s->y, blend);
  } else {
    // Testing before the decrement lets the unsigned index count down to 0 without wrapping
    // around.
    for (size_t i = n; i-- > 0;) DrawParticle(s->particles[i], s->x, s->y, blend);
  }
  blend.End();
  SetTextureInterpolation(interpolation);
}

void UpdateAllParticleSystems() {
  for (size_t i = 0; i < Particles.ParticleSystems.size(); ++i) {
    if (Particles.ParticleSystems[i].exists && Particles.ParticleSystems[i].automatic_update) UpdateParticleSystem(static_cast<int32_t>(i));
  }
}

double GetHighestParticleDepth() {
  // A new number makes every system count as not yet drawn, so a walk has to begin with this call.
  ++Particles.DrawWalk;
  double best = NO_PARTICLE_DEPTH;
  for (const RParticleSystem& s : Particles.ParticleSystems)
    if (DrawnAutomatically(s) && s.depth > best) best = s.depth;
  return best;
}

double GetNextParticleDepthBelow(double depth) {
  double best = NO_PARTICLE_DEPTH;
  // Strictly below, so each step goes down and the walk ends; NO_PARTICLE_DEPTH comes back when
  // nothing is left.
  for (const RParticleSystem& s : Particles.ParticleSystems)
    if (DrawnAutomatically(s) && s.depth < depth && s.depth > best) best = s.depth;
  return best;
}

void DrawParticleSystemsAtDepth(double depth) {
  for (size_t i = 0; i < Particles.ParticleSystems.size(); ++i) {
    RParticleSystem& s = Particles.ParticleSystems[i];
    if (!DrawnAutomatically(s) || std::fabs(s.depth - depth) >= DEPTH_TOLERANCE) continue;
    // Depths close together are walked one by one; each system is drawn at the first.
    if (s.drawn_walk == Particles.DrawWalk) continue;
    s.drawn_walk = Particles.DrawWalk;
    DrawParticleSystem(static_cast<int32_t>(i));
  }
}

void ResetParticleState() {
  // The serials start over with the rest, so a new system can get an id and serial that were in
  // use before. Whoever remembers such a pair must forget it too, as ResetEffectState does.
  RParticleState start;
  start.ParticleForm = std::move(Particles.ParticleForm);
  Particles = std::move(start);
}

void SetParticleForm(std::unique_ptr<TParticleForm> form) { Particles.ParticleForm = std::move(form); }

}  // namespace qv
