// Particle types, systems, emitters, attractors, destroyers, deflectors, changers and effects.
// Thin handlers over the particle engine: ids, shapes, sprites, lives, numbers, types,
// kinds and colours are rounded; sizes, scales, speeds, directions, positions, depths,
// forces and alphas are passed on as reals; flags are true from 0.5 up. Nothing is
// reported for ids that name nothing.
#include "runner/builtins/Function_Particles.h"
#include "runner/names/Builtin_Table.h"

#include <cstdint>

#include "runner/builtins/Builtin_Handler.h"
#include "runner/render/Particle_Effect.h"
#include "runner/render/Particle_Main.h"
#include "runner/script/Code_Function.h"

namespace qv {

namespace {

using builtin_args::Flag;
using builtin_args::Int;
using builtin_args::Num;

// ---- Particle types

QV_BUILTIN(part_type_create) { result.SetReal(CreateParticleType()); }
QV_BUILTIN(part_type_destroy) { DestroyParticleType(Int(args, 0)); }
// The engine's bool becomes 1 or 0 here, because a script result is a real or a string; the other
// exists handlers do the same.
QV_BUILTIN(part_type_exists) { result.SetReal(ParticleTypeExists(Int(args, 0)) ? 1 : 0); }
QV_BUILTIN(part_type_clear) { ClearParticleType(Int(args, 0)); }
QV_BUILTIN(part_type_shape) { SetParticleTypeShape(Int(args, 0), Int(args, 1)); }
// The last three arguments go through Flag, so a negative number such as -1 counts as false,
// unlike in C++ where any nonzero value is true.
QV_BUILTIN(part_type_sprite) {
  SetParticleTypeSprite(Int(args, 0), Int(args, 1), Flag(args, 2), Flag(args, 3), Flag(args, 4));
}
QV_BUILTIN(part_type_size) {
  SetParticleTypeSize(Int(args, 0), Num(args, 1), Num(args, 2), Num(args, 3), Num(args, 4));
}
QV_BUILTIN(part_type_scale) { SetParticleTypeScale(Int(args, 0), Num(args, 1), Num(args, 2)); }
// Both limits are rounded before the engine sees them, so a script's 2.7 arrives as 3; the order
// of the two limits is not checked here.
QV_BUILTIN(part_type_life) { SetParticleTypeLife(Int(args, 0), Int(args, 1), Int(args, 2)); }
// The second and third arguments are both rounded and keep the script's order; a negative one is
// passed on unchanged.
QV_BUILTIN(part_type_step) { SetParticleTypeStep(Int(args, 0), Int(args, 1), Int(args, 2)); }
QV_BUILTIN(part_type_death) { SetParticleTypeDeath(Int(args, 0), Int(args, 1), Int(args, 2)); }
QV_BUILTIN(part_type_speed) {
  SetParticleTypeSpeed(Int(args, 0), Num(args, 1), Num(args, 2), Num(args, 3), Num(args, 4));
}
QV_BUILTIN(part_type_direction) {
  SetParticleTypeDirection(Int(args, 0), Num(args, 1), Num(args, 2), Num(args, 3), Num(args, 4));
}
// Takes the same four reals as speed and direction, plus a sixth argument read as a flag.
QV_BUILTIN(part_type_orientation) {
  SetParticleTypeOrientation(Int(args, 0), Num(args, 1), Num(args, 2), Num(args, 3), Num(args, 4), Flag(args, 5));
}
QV_BUILTIN(part_type_gravity) { SetParticleTypeGravity(Int(args, 0), Num(args, 1), Num(args, 2)); }
QV_BUILTIN(part_type_color_mix) { SetParticleTypeColorMix(Int(args, 0), Int(args, 1), Int(args, 2)); }
QV_BUILTIN(part_type_color_rgb) {
  // The six components are rounded but not limited to a range here: 300 reaches the engine as 300.
  SetParticleTypeColorRgb(Int(args, 0), Int(args, 1), Int(args, 2), Int(args, 3), Int(args, 4), Int(args, 5),
                          Int(args, 6));
}
// Reads the same seven argument slots as the RGB form; only the engine function called decides how
// the six numbers are understood.
QV_BUILTIN(part_type_color_hsv) {
  SetParticleTypeColorHsv(Int(args, 0), Int(args, 1), Int(args, 2), Int(args, 3), Int(args, 4), Int(args, 5),
                          Int(args, 6));
}
QV_BUILTIN(part_type_color1) { SetParticleTypeColor1(Int(args, 0), Int(args, 1)); }
QV_BUILTIN(part_type_color2) { SetParticleTypeColor2(Int(args, 0), Int(args, 1), Int(args, 2)); }
QV_BUILTIN(part_type_color3) {
  SetParticleTypeColor3(Int(args, 0), Int(args, 1), Int(args, 2), Int(args, 3));
}
// A second script name for the same handler, not a copy of its code: a change to part_type_color3
// changes both, and both read four arguments.
constexpr BuiltinHandler part_type_color = part_type_color3;
QV_BUILTIN(part_type_alpha1) { SetParticleTypeAlpha1(Int(args, 0), Num(args, 1)); }
QV_BUILTIN(part_type_alpha2) { SetParticleTypeAlpha2(Int(args, 0), Num(args, 1), Num(args, 2)); }
QV_BUILTIN(part_type_alpha3) {
  SetParticleTypeAlpha3(Int(args, 0), Num(args, 1), Num(args, 2), Num(args, 3));
}
// Shares its handler with part_type_alpha3 in the same way, so it too reads four arguments.
constexpr BuiltinHandler part_type_alpha = part_type_alpha3;
QV_BUILTIN(part_type_blend) { SetParticleTypeBlend(Int(args, 0), Flag(args, 1)); }

// ---- Particle systems and particles

QV_BUILTIN(part_system_create) { result.SetReal(CreateParticleSystem()); }
QV_BUILTIN(part_system_destroy) { DestroyParticleSystem(Int(args, 0)); }
QV_BUILTIN(part_system_exists) { result.SetReal(ParticleSystemExists(Int(args, 0)) ? 1 : 0); }
QV_BUILTIN(part_system_clear) { ClearParticleSystem(Int(args, 0)); }
QV_BUILTIN(part_system_draw_order) { SetParticleSystemDrawOrder(Int(args, 0), Flag(args, 1)); }
QV_BUILTIN(part_system_depth) { SetParticleSystemDepth(Int(args, 0), Num(args, 1)); }
QV_BUILTIN(part_system_position) { SetParticleSystemPosition(Int(args, 0), Num(args, 1), Num(args, 2)); }
QV_BUILTIN(part_system_automatic_update) {
  SetParticleSystemAutomaticUpdate(Int(args, 0), Flag(args, 1));
}
QV_BUILTIN(part_system_automatic_draw) { SetParticleSystemAutomaticDraw(Int(args, 0), Flag(args, 1)); }
// Passes the request on whatever part_system_automatic_update was last given; this handler does
// not look at that setting.
QV_BUILTIN(part_system_update) { UpdateParticleSystem(Int(args, 0)); }
QV_BUILTIN(part_system_drawit) { DrawParticleSystem(Int(args, 0)); }
QV_BUILTIN(part_particles_create) {
  // The script gives system, x, y, type, number, while the engine takes the position last: (ps,
  // 100, 50, pt, 10) becomes CreateParticles(ps, pt, 10, 100, 50). Integers and reals convert to
  // each other silently in C++, so a mix-up in this order would still compile.
  CreateParticles(Int(args, 0), Int(args, 3), Int(args, 4), Num(args, 1), Num(args, 2));
}
QV_BUILTIN(part_particles_create_color) {
  // Same reordering as above, with the colour, the script's sixth argument, placed before x and y.
  CreateParticlesColor(Int(args, 0), Int(args, 3), Int(args, 4), Int(args, 5), Num(args, 1), Num(args, 2));
}
QV_BUILTIN(part_particles_clear) { ClearParticles(Int(args, 0)); }
QV_BUILTIN(part_particles_count) { result.SetReal(CountParticles(Int(args, 0))); }

// ---- Emitters, attractors, destroyers, deflectors, changers

#define QV_MEMBER_HANDLERS(kind, Kind, Plural)                                             \
  QV_BUILTIN(part_##kind##_create) { result.SetReal(CreateParticle##Kind(Int(args, 0))); } \
  QV_BUILTIN(part_##kind##_destroy) { DestroyParticle##Kind(Int(args, 0), Int(args, 1)); } \
  QV_BUILTIN(part_##kind##_destroy_all) { DestroyAllParticle##Plural(Int(args, 0)); }      \
  QV_BUILTIN(part_##kind##_exists) {                                                       \
    result.SetReal(Particle##Kind##Exists(Int(args, 0), Int(args, 1)) ? 1 : 0);            \
  }                                                                                        \
  QV_BUILTIN(part_##kind##_clear) { ClearParticle##Kind(Int(args, 0), Int(args, 1)); }

// Each line below defines five handlers: create, destroy, destroy_all, exists and clear. For
// emitter these include part_emitter_create, which calls CreateParticleEmitter, and
// part_emitter_destroy_all, which calls DestroyAllParticleEmitters. Create and destroy_all read
// one id, the system's; the other three read the system's id and then the member's.
QV_MEMBER_HANDLERS(emitter, Emitter, Emitters)
QV_MEMBER_HANDLERS(attractor, Attractor, Attractors)
QV_MEMBER_HANDLERS(destroyer, Destroyer, Destroyers)
QV_MEMBER_HANDLERS(deflector, Deflector, Deflectors)
QV_MEMBER_HANDLERS(changer, Changer, Changers)

#undef QV_MEMBER_HANDLERS

QV_BUILTIN(part_emitter_region) {
  // The four bounds stay real; the two arguments after them are rounded because they are choices,
  // not measures.
  SetParticleEmitterRegion(Int(args, 0), Int(args, 1), Num(args, 2), Num(args, 3), Num(args, 4), Num(args, 5),
                           Int(args, 6), Int(args, 7));
}
QV_BUILTIN(part_emitter_burst) { BurstParticleEmitter(Int(args, 0), Int(args, 1), Int(args, 2), Int(args, 3)); }
// Reads the same four arguments as part_emitter_burst, in the same order, but hands them to a
// setter.
QV_BUILTIN(part_emitter_stream) {
  SetParticleEmitterStream(Int(args, 0), Int(args, 1), Int(args, 2), Int(args, 3));
}
QV_BUILTIN(part_attractor_position) {
  SetParticleAttractorPosition(Int(args, 0), Int(args, 1), Num(args, 2), Num(args, 3));
}
QV_BUILTIN(part_attractor_force) {
  // The fifth argument is a rounded kind and the sixth a flag, so only the two between the ids and
  // the kind keep their fractions.
  SetParticleAttractorForce(Int(args, 0), Int(args, 1), Num(args, 2), Num(args, 3), Int(args, 4), Flag(args, 5));
}
// Reads seven arguments, one choice after the bounds, against eight for the emitter's region and
// six for the deflector's. No handler here checks argc, so the count in the table entry has to
// match what the handler reads.
QV_BUILTIN(part_destroyer_region) {
  SetParticleDestroyerRegion(Int(args, 0), Int(args, 1), Num(args, 2), Num(args, 3), Num(args, 4), Num(args, 5),
                             Int(args, 6));
}
QV_BUILTIN(part_deflector_region) {
  SetParticleDeflectorRegion(Int(args, 0), Int(args, 1), Num(args, 2), Num(args, 3), Num(args, 4), Num(args, 5));
}
QV_BUILTIN(part_deflector_kind) { SetParticleDeflectorKind(Int(args, 0), Int(args, 1), Int(args, 2)); }
QV_BUILTIN(part_deflector_friction) {
  SetParticleDeflectorFriction(Int(args, 0), Int(args, 1), Num(args, 2));
}
QV_BUILTIN(part_changer_region) {
  SetParticleChangerRegion(Int(args, 0), Int(args, 1), Num(args, 2), Num(args, 3), Num(args, 4), Num(args, 5),
                           Int(args, 6));
}
QV_BUILTIN(part_changer_kind) { SetParticleChangerKind(Int(args, 0), Int(args, 1), Int(args, 2)); }
QV_BUILTIN(part_changer_types) {
  SetParticleChangerTypes(Int(args, 0), Int(args, 1), Int(args, 2), Int(args, 3));
}

// ---- Effects: (kind, x, y, size, colour)

QV_BUILTIN(effect_create_below) {
  // The leading true selects the below side. The position moves to the end as in
  // part_particles_create: (kind, 100, 50, size, colour) becomes CreateEffect(true, kind, size,
  // colour, 100, 50).
  CreateEffect(true, Int(args, 0), Int(args, 3), Int(args, 4), Num(args, 1), Num(args, 2));
}
QV_BUILTIN(effect_create_above) {
  // Differs from effect_create_below only in the false; keep the argument order of the two the
  // same.
  CreateEffect(false, Int(args, 0), Int(args, 3), Int(args, 4), Num(args, 1), Num(args, 2));
}
QV_BUILTIN(effect_clear) {
  // No side is passed, so a script cannot use this call to clear just the effects below or just
  // those above.
  ClearEffects();
}

// name, handler, argument count (-1: any number). The order fixes the ids 944 to 1025.
constexpr BuiltinTableEntry kParticlesFunctions[] = {
#include "runner/names/Function_Particles_Table.h"
};

}  // namespace

// Hands over the whole table in its own order. The 82 ids are 27 for types, 15 for systems and
// particles, 25 from the member macro, 12 for member settings and 3 for effects, with the two
// shared names counted as entries of their own. An entry inserted in the middle would shift the id
// of each one after it.
void RegisterParticleFunctions() {
  RegisterBuiltinTable(kParticlesFunctions);
}

}  // namespace qv
