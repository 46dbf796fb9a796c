// The particle engine: the table of particle types, the table of particle systems with
// their particles and their emitters, attractors, destroyers, deflectors and changers,
// one update step of a system, and drawing systems by depth. Every operation takes ids
// and does nothing (or answers 0, false or -1) for an id that names nothing.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace qv {

class CSprite;
class TParticleForm;

constexpr int32_t PARTICLE_SHAPE_COUNT = 14;

// ---- Particle types --------------------------------------------------------------------

struct RParticleType {
  bool in_use = false;
  int32_t sprite = -1;
  bool animate = true;
  bool stretch = false;
  bool random_subimage = false;
  int32_t shape = 0;
  double size_min = 1, size_max = 1, size_increment = 0, size_wiggle = 0;
  double xscale = 1, yscale = 1;
  int32_t life_min = 100, life_max = 100;
  int32_t death_type = 0, death_number = 0;
  int32_t step_type = 0, step_number = 0;
  double speed_min = 0, speed_max = 0, speed_increment = 0, speed_wiggle = 0;
  double direction_min = 0, direction_max = 0, direction_increment = 0, direction_wiggle = 0;
  double gravity_amount = 0, gravity_direction = 270;
  double angle_min = 0, angle_max = 0, angle_increment = 0, angle_wiggle = 0;
  bool angle_relative = false;
  int32_t color_mode = 0;
  double color[6] = {16777215, 16777215, 16777215, 0, 0, 0};
  double alpha_start = 1, alpha_middle = 1, alpha_end = 1;
  bool additive = false;
};

struct RParticle {
  bool alive = false;
  int32_t type = 0;
  int32_t age = 0;
  int32_t life = 0;
  double x = 0, y = 0;
  double xprevious = 0, yprevious = 0;
  double speed = 0;
  double direction = 0;
  double angle = 0;
  int32_t color = 0;
  double alpha = 1;
  double size = 0;
  int32_t subimage_offset = 0;
  int32_t wiggle_seed = 0;
};

// Empties the type table; run once when the program starts.
void ClearParticleTypes();
int32_t CreateParticleType();
void DestroyParticleType(int32_t id);
bool ParticleTypeExists(int32_t id);
void ClearParticleType(int32_t id);
// The record of an existing type, null otherwise.
const RParticleType* GetParticleType(int32_t id);

void SetParticleTypeShape(int32_t id, int32_t shape);
void SetParticleTypeSprite(int32_t id, int32_t sprite, bool animate, bool stretch, bool random);
void SetParticleTypeSize(int32_t id, double min, double max, double increment, double wiggle);
void SetParticleTypeScale(int32_t id, double xscale, double yscale);
void SetParticleTypeOrientation(int32_t id, double min, double max, double increment, double wiggle,
                                bool relative);
void SetParticleTypeLife(int32_t id, int32_t min, int32_t max);
void SetParticleTypeStep(int32_t id, int32_t number, int32_t type);
void SetParticleTypeDeath(int32_t id, int32_t number, int32_t type);
void SetParticleTypeSpeed(int32_t id, double min, double max, double increment, double wiggle);
void SetParticleTypeDirection(int32_t id, double min, double max, double increment, double wiggle);
void SetParticleTypeGravity(int32_t id, double amount, double direction);
void SetParticleTypeColor1(int32_t id, int32_t colour);
void SetParticleTypeColor2(int32_t id, int32_t start, int32_t end);
void SetParticleTypeColor3(int32_t id, int32_t start, int32_t middle, int32_t end);
void SetParticleTypeColorRgb(int32_t id, int32_t rmin, int32_t rmax, int32_t gmin, int32_t gmax,
                             int32_t bmin, int32_t bmax);
void SetParticleTypeColorHsv(int32_t id, int32_t hmin, int32_t hmax, int32_t smin, int32_t smax,
                             int32_t vmin, int32_t vmax);
void SetParticleTypeColorMix(int32_t id, int32_t colour1, int32_t colour2);
void SetParticleTypeAlpha1(int32_t id, double alpha);
void SetParticleTypeAlpha2(int32_t id, double start, double end);
void SetParticleTypeAlpha3(int32_t id, double start, double middle, double end);
void SetParticleTypeBlend(int32_t id, bool additive);

// A random real in [min, max) by distribution: 1 gaussian, 2 inverse gaussian, any other
// value linear. min itself, without a draw, when max <= min.
double RandomInRange(int32_t distribution, double min, double max);
// A particle made from an existing type at (x, y); particle.alive is false when the type
// does not exist.
RParticle MakeParticle(int32_t type, double x, double y);
// The particle's colour from its type: the initial colour at age 0, the colour over the
// life for the two- and three-colour modes afterwards.
void ComputeParticleColor(RParticle& particle);

// ---- Particle systems ------------------------------------------------------------------

struct RParticleEmitter {
  bool in_use = false;
  int32_t stream_number = 0;
  double xmin = 0, xmax = 0, ymin = 0, ymax = 0;
  int32_t distribution = 0;
  int32_t shape = 0;
  int32_t stream_type = 0;
};

struct RParticleAttractor {
  bool in_use = false;
  double x = 0, y = 0;
  double force = 0;
  double distance = 0;
  int32_t kind = 0;
  bool additive = true;
};

struct RParticleDestroyer {
  bool in_use = false;
  double xmin = 0, xmax = 0, ymin = 0, ymax = 0;
  int32_t shape = 0;
};

struct RParticleDeflector {
  bool in_use = false;
  double xmin = 0, xmax = 0, ymin = 0, ymax = 0;
  int32_t kind = 0;
  double friction = 0;
};

struct RParticleChanger {
  bool in_use = false;
  double xmin = 0, xmax = 0, ymin = 0, ymax = 0;
  int32_t shape = 0;
  int32_t type_from = -1;
  int32_t type_to = -1;
  int32_t kind = 0;
};

struct RParticleSystem {
  bool exists = false;
  // Live particles, oldest first.
  std::vector<RParticle> particles;
  std::vector<RParticleEmitter> emitters;
  std::vector<RParticleAttractor> attractors;
  std::vector<RParticleDestroyer> destroyers;
  std::vector<RParticleDeflector> deflectors;
  std::vector<RParticleChanger> changers;
  bool draw_old_to_new = true;
  double depth = 0;
  double x = 0, y = 0;
  bool automatic_update = true;
  bool automatic_draw = true;
  // Which creation made the system in this slot (a slot is reused after destruction).
  uint64_t serial = 0;
  // The room-drawing walk that last drew the system.
  uint64_t drawn_walk = 0;
};

// Empties the system table; run once when the program starts.
void DestroyAllParticleSystems();
// No type and no system (ids start again at 0), the built-in shapes made again on need:
// the state at program start (the form stays).
void ResetParticleState();
// The form that carries the built-in shapes' pictures (null: none; the shapes are then
// drawn from a form made for the moment).
void SetParticleForm(std::unique_ptr<TParticleForm> form);
int32_t CreateParticleSystem();
void DestroyParticleSystem(int32_t id);
bool ParticleSystemExists(int32_t id);
void ClearParticleSystem(int32_t id);
// The record of an existing system, null otherwise.
const RParticleSystem* GetParticleSystem(int32_t id);
// Tells apart the systems that have held one slot: 0 when the system does not exist.
uint64_t GetParticleSystemSerial(int32_t id);

void SetParticleSystemDrawOrder(int32_t id, bool old_to_new);
void SetParticleSystemDepth(int32_t id, double depth);
void SetParticleSystemPosition(int32_t id, double x, double y);
void SetParticleSystemAutomaticUpdate(int32_t id, bool on);
void SetParticleSystemAutomaticDraw(int32_t id, bool on);

// Appends number particles of the type at (x, y); nothing unless the system and the type
// exist and number > 0.
void CreateParticles(int32_t id, int32_t type, int32_t number, double x, double y);
void CreateParticlesColor(int32_t id, int32_t type, int32_t colour, int32_t number, double x, double y);
void ClearParticles(int32_t id);
int32_t CountParticles(int32_t id);

int32_t CreateParticleEmitter(int32_t id);
void DestroyParticleEmitter(int32_t id, int32_t emitter);
void DestroyAllParticleEmitters(int32_t id);
bool ParticleEmitterExists(int32_t id, int32_t emitter);
void ClearParticleEmitter(int32_t id, int32_t emitter);
void SetParticleEmitterRegion(int32_t id, int32_t emitter, double xmin, double xmax, double ymin,
                              double ymax, int32_t shape, int32_t distribution);
void SetParticleEmitterStream(int32_t id, int32_t emitter, int32_t type, int32_t number);
void BurstParticleEmitter(int32_t id, int32_t emitter, int32_t type, int32_t number);

int32_t CreateParticleAttractor(int32_t id);
void DestroyParticleAttractor(int32_t id, int32_t attractor);
void DestroyAllParticleAttractors(int32_t id);
bool ParticleAttractorExists(int32_t id, int32_t attractor);
void ClearParticleAttractor(int32_t id, int32_t attractor);
void SetParticleAttractorPosition(int32_t id, int32_t attractor, double x, double y);
void SetParticleAttractorForce(int32_t id, int32_t attractor, double force, double distance, int32_t kind,
                               bool additive);

int32_t CreateParticleDestroyer(int32_t id);
void DestroyParticleDestroyer(int32_t id, int32_t destroyer);
void DestroyAllParticleDestroyers(int32_t id);
bool ParticleDestroyerExists(int32_t id, int32_t destroyer);
void ClearParticleDestroyer(int32_t id, int32_t destroyer);
void SetParticleDestroyerRegion(int32_t id, int32_t destroyer, double xmin, double xmax, double ymin,
                                double ymax, int32_t shape);

int32_t CreateParticleDeflector(int32_t id);
void DestroyParticleDeflector(int32_t id, int32_t deflector);
void DestroyAllParticleDeflectors(int32_t id);
bool ParticleDeflectorExists(int32_t id, int32_t deflector);
void ClearParticleDeflector(int32_t id, int32_t deflector);
void SetParticleDeflectorRegion(int32_t id, int32_t deflector, double xmin, double xmax, double ymin,
                                double ymax);
void SetParticleDeflectorKind(int32_t id, int32_t deflector, int32_t kind);
void SetParticleDeflectorFriction(int32_t id, int32_t deflector, double friction);

int32_t CreateParticleChanger(int32_t id);
void DestroyParticleChanger(int32_t id, int32_t changer);
void DestroyAllParticleChangers(int32_t id);
bool ParticleChangerExists(int32_t id, int32_t changer);
void ClearParticleChanger(int32_t id, int32_t changer);
void SetParticleChangerRegion(int32_t id, int32_t changer, double xmin, double xmax, double ymin,
                              double ymax, int32_t shape);
void SetParticleChangerTypes(int32_t id, int32_t changer, int32_t type_from, int32_t type_to);
void SetParticleChangerKind(int32_t id, int32_t changer, int32_t kind);

// ---- Update and drawing ----------------------------------------------------------------

// The 14 built-in shape sprites, built on the first call only.
void BuildParticleShapes();
// Shape sprite 0..13, null outside that range or before the shapes are built.
const CSprite* GetParticleShapeSprite(int32_t shape);

// (cos(direction) * length, -sin(direction) * length), direction in degrees.
void DirectionToVector(double direction, double length, double& dx, double& dy);
// The direction 0 <= d < 360 (y pointing down) and the length of (dx, dy).
void VectorToDirection(double dx, double dy, double& direction, double& length);

void UpdateParticleSystem(int32_t id);
void DrawParticleSystem(int32_t id);
// Once per step: every existing system with automatic update on, by ascending id.
void UpdateAllParticleSystems();

// What room drawing walks: depths of the systems that exist and draw automatically,
// from the highest down. NO_PARTICLE_DEPTH when there is none (left). The walk starts
// with GetHighestParticleDepth, and within one walk a system is drawn once even when
// several walked depths lie within 0.01 of its own.
constexpr double NO_PARTICLE_DEPTH = -1000000000.0;
double GetHighestParticleDepth();
double GetNextParticleDepthBelow(double depth);
void DrawParticleSystemsAtDepth(double depth);

}  // namespace qv
