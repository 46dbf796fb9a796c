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

#define QV_HANDLER(name) \
  void name(CInstance*, CInstance*, int32_t, [[maybe_unused]] const RValue* a, [[maybe_unused]] RValue& r)

// ---- Particle types

QV_HANDLER(part_type_create) { r.SetReal(CreateParticleType()); }
QV_HANDLER(part_type_destroy) { DestroyParticleType(Int(a, 0)); }
QV_HANDLER(part_type_exists) { r.SetReal(ParticleTypeExists(Int(a, 0)) ? 1 : 0); }
QV_HANDLER(part_type_clear) { ClearParticleType(Int(a, 0)); }
QV_HANDLER(part_type_shape) { SetParticleTypeShape(Int(a, 0), Int(a, 1)); }
QV_HANDLER(part_type_sprite) {
  SetParticleTypeSprite(Int(a, 0), Int(a, 1), Flag(a, 2), Flag(a, 3), Flag(a, 4));
}
QV_HANDLER(part_type_size) { SetParticleTypeSize(Int(a, 0), Num(a, 1), Num(a, 2), Num(a, 3), Num(a, 4)); }
QV_HANDLER(part_type_scale) { SetParticleTypeScale(Int(a, 0), Num(a, 1), Num(a, 2)); }
QV_HANDLER(part_type_life) { SetParticleTypeLife(Int(a, 0), Int(a, 1), Int(a, 2)); }
QV_HANDLER(part_type_step) { SetParticleTypeStep(Int(a, 0), Int(a, 1), Int(a, 2)); }
QV_HANDLER(part_type_death) { SetParticleTypeDeath(Int(a, 0), Int(a, 1), Int(a, 2)); }
QV_HANDLER(part_type_speed) {
  SetParticleTypeSpeed(Int(a, 0), Num(a, 1), Num(a, 2), Num(a, 3), Num(a, 4));
}
QV_HANDLER(part_type_direction) {
  SetParticleTypeDirection(Int(a, 0), Num(a, 1), Num(a, 2), Num(a, 3), Num(a, 4));
}
QV_HANDLER(part_type_orientation) {
  SetParticleTypeOrientation(Int(a, 0), Num(a, 1), Num(a, 2), Num(a, 3), Num(a, 4), Flag(a, 5));
}
QV_HANDLER(part_type_gravity) { SetParticleTypeGravity(Int(a, 0), Num(a, 1), Num(a, 2)); }
QV_HANDLER(part_type_color_mix) { SetParticleTypeColorMix(Int(a, 0), Int(a, 1), Int(a, 2)); }
QV_HANDLER(part_type_color_rgb) {
  SetParticleTypeColorRgb(Int(a, 0), Int(a, 1), Int(a, 2), Int(a, 3), Int(a, 4), Int(a, 5), Int(a, 6));
}
QV_HANDLER(part_type_color_hsv) {
  SetParticleTypeColorHsv(Int(a, 0), Int(a, 1), Int(a, 2), Int(a, 3), Int(a, 4), Int(a, 5), Int(a, 6));
}
QV_HANDLER(part_type_color1) { SetParticleTypeColor1(Int(a, 0), Int(a, 1)); }
QV_HANDLER(part_type_color2) { SetParticleTypeColor2(Int(a, 0), Int(a, 1), Int(a, 2)); }
QV_HANDLER(part_type_color3) {
  SetParticleTypeColor3(Int(a, 0), Int(a, 1), Int(a, 2), Int(a, 3));
}
constexpr BuiltinHandler part_type_color = part_type_color3;
QV_HANDLER(part_type_alpha1) { SetParticleTypeAlpha1(Int(a, 0), Num(a, 1)); }
QV_HANDLER(part_type_alpha2) { SetParticleTypeAlpha2(Int(a, 0), Num(a, 1), Num(a, 2)); }
QV_HANDLER(part_type_alpha3) {
  SetParticleTypeAlpha3(Int(a, 0), Num(a, 1), Num(a, 2), Num(a, 3));
}
constexpr BuiltinHandler part_type_alpha = part_type_alpha3;
QV_HANDLER(part_type_blend) { SetParticleTypeBlend(Int(a, 0), Flag(a, 1)); }

// ---- Particle systems and particles

QV_HANDLER(part_system_create) { r.SetReal(CreateParticleSystem()); }
QV_HANDLER(part_system_destroy) { DestroyParticleSystem(Int(a, 0)); }
QV_HANDLER(part_system_exists) { r.SetReal(ParticleSystemExists(Int(a, 0)) ? 1 : 0); }
QV_HANDLER(part_system_clear) { ClearParticleSystem(Int(a, 0)); }
QV_HANDLER(part_system_draw_order) { SetParticleSystemDrawOrder(Int(a, 0), Flag(a, 1)); }
QV_HANDLER(part_system_depth) { SetParticleSystemDepth(Int(a, 0), Num(a, 1)); }
QV_HANDLER(part_system_position) { SetParticleSystemPosition(Int(a, 0), Num(a, 1), Num(a, 2)); }
QV_HANDLER(part_system_automatic_update) {
  SetParticleSystemAutomaticUpdate(Int(a, 0), Flag(a, 1));
}
QV_HANDLER(part_system_automatic_draw) { SetParticleSystemAutomaticDraw(Int(a, 0), Flag(a, 1)); }
QV_HANDLER(part_system_update) { UpdateParticleSystem(Int(a, 0)); }
QV_HANDLER(part_system_drawit) { DrawParticleSystem(Int(a, 0)); }
QV_HANDLER(part_particles_create) {
  CreateParticles(Int(a, 0), Int(a, 3), Int(a, 4), Num(a, 1), Num(a, 2));
}
QV_HANDLER(part_particles_create_color) {
  CreateParticlesColor(Int(a, 0), Int(a, 3), Int(a, 4), Int(a, 5), Num(a, 1), Num(a, 2));
}
QV_HANDLER(part_particles_clear) { ClearParticles(Int(a, 0)); }
QV_HANDLER(part_particles_count) { r.SetReal(CountParticles(Int(a, 0))); }

// ---- Emitters, attractors, destroyers, deflectors, changers

#define QV_MEMBER_HANDLERS(kind, Kind, Plural)                                                       \
  QV_HANDLER(part_##kind##_create) { r.SetReal(CreateParticle##Kind(Int(a, 0))); }                  \
  QV_HANDLER(part_##kind##_destroy) { DestroyParticle##Kind(Int(a, 0), Int(a, 1)); } \
  QV_HANDLER(part_##kind##_destroy_all) { DestroyAllParticle##Plural(Int(a, 0)); }  \
  QV_HANDLER(part_##kind##_exists) { r.SetReal(Particle##Kind##Exists(Int(a, 0), Int(a, 1)) ? 1 : 0); } \
  QV_HANDLER(part_##kind##_clear) { ClearParticle##Kind(Int(a, 0), Int(a, 1)); }

QV_MEMBER_HANDLERS(emitter, Emitter, Emitters)
QV_MEMBER_HANDLERS(attractor, Attractor, Attractors)
QV_MEMBER_HANDLERS(destroyer, Destroyer, Destroyers)
QV_MEMBER_HANDLERS(deflector, Deflector, Deflectors)
QV_MEMBER_HANDLERS(changer, Changer, Changers)

#undef QV_MEMBER_HANDLERS

QV_HANDLER(part_emitter_region) {
  SetParticleEmitterRegion(Int(a, 0), Int(a, 1), Num(a, 2), Num(a, 3), Num(a, 4), Num(a, 5), Int(a, 6), Int(a, 7));
}
QV_HANDLER(part_emitter_burst) { BurstParticleEmitter(Int(a, 0), Int(a, 1), Int(a, 2), Int(a, 3)); }
QV_HANDLER(part_emitter_stream) {
  SetParticleEmitterStream(Int(a, 0), Int(a, 1), Int(a, 2), Int(a, 3));
}
QV_HANDLER(part_attractor_position) {
  SetParticleAttractorPosition(Int(a, 0), Int(a, 1), Num(a, 2), Num(a, 3));
}
QV_HANDLER(part_attractor_force) {
  SetParticleAttractorForce(Int(a, 0), Int(a, 1), Num(a, 2), Num(a, 3), Int(a, 4), Flag(a, 5));
}
QV_HANDLER(part_destroyer_region) {
  SetParticleDestroyerRegion(Int(a, 0), Int(a, 1), Num(a, 2), Num(a, 3), Num(a, 4), Num(a, 5), Int(a, 6));
}
QV_HANDLER(part_deflector_region) {
  SetParticleDeflectorRegion(Int(a, 0), Int(a, 1), Num(a, 2), Num(a, 3), Num(a, 4), Num(a, 5));
}
QV_HANDLER(part_deflector_kind) { SetParticleDeflectorKind(Int(a, 0), Int(a, 1), Int(a, 2)); }
QV_HANDLER(part_deflector_friction) {
  SetParticleDeflectorFriction(Int(a, 0), Int(a, 1), Num(a, 2));
}
QV_HANDLER(part_changer_region) {
  SetParticleChangerRegion(Int(a, 0), Int(a, 1), Num(a, 2), Num(a, 3), Num(a, 4), Num(a, 5), Int(a, 6));
}
QV_HANDLER(part_changer_kind) { SetParticleChangerKind(Int(a, 0), Int(a, 1), Int(a, 2)); }
QV_HANDLER(part_changer_types) {
  SetParticleChangerTypes(Int(a, 0), Int(a, 1), Int(a, 2), Int(a, 3));
}

// ---- Effects: (kind, x, y, size, colour)

QV_HANDLER(effect_create_below) {
  CreateEffect(true, Int(a, 0), Int(a, 3), Int(a, 4), Num(a, 1), Num(a, 2));
}
QV_HANDLER(effect_create_above) {
  CreateEffect(false, Int(a, 0), Int(a, 3), Int(a, 4), Num(a, 1), Num(a, 2));
}
QV_HANDLER(effect_clear) {
  ClearEffects();
}

#undef QV_HANDLER

// name, handler, argument count (-1: any number). The order fixes the ids 944 to 1025.
constexpr BuiltinTableEntry kParticlesFunctions[] = {
#include "runner/names/Function_Particles_Table.h"
};

}  // namespace

void RegisterParticleFunctions() {
  RegisterBuiltinTable(kParticlesFunctions);
}

}  // namespace qv
