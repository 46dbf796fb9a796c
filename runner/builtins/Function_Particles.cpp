// Particle types, systems, emitters, attractors, destroyers, deflectors, changers and effects.
// Every built-in whose behaviour is not built yet is registered on the shared
// placeholder, which reports that the function is not available; each family replaces
// its lines' handlers as it is built.
#include "runner/builtins/Function_Particles.h"

#include <cstdint>

#include "runner/script/Code_Function.h"

namespace qv {

namespace {

// name, handler, argument count (-1: any number). The order fixes the ids 944 to 1025.
constexpr BuiltinTableEntry kParticlesFunctions[] = {
    // Particle types
    {"part_type_create", NotAvailable<"part_type_create">, 0},
    {"part_type_destroy", NotAvailable<"part_type_destroy">, 1},
    {"part_type_exists", NotAvailable<"part_type_exists">, 1},
    {"part_type_clear", NotAvailable<"part_type_clear">, 1},
    {"part_type_shape", NotAvailable<"part_type_shape">, 2},
    {"part_type_sprite", NotAvailable<"part_type_sprite">, 5},
    {"part_type_size", NotAvailable<"part_type_size">, 5},
    {"part_type_scale", NotAvailable<"part_type_scale">, 3},
    {"part_type_life", NotAvailable<"part_type_life">, 3},
    {"part_type_step", NotAvailable<"part_type_step">, 3},
    {"part_type_death", NotAvailable<"part_type_death">, 3},
    {"part_type_speed", NotAvailable<"part_type_speed">, 5},
    {"part_type_direction", NotAvailable<"part_type_direction">, 5},
    {"part_type_orientation", NotAvailable<"part_type_orientation">, 6},
    {"part_type_gravity", NotAvailable<"part_type_gravity">, 3},
    {"part_type_color_mix", NotAvailable<"part_type_color_mix">, 3},
    {"part_type_color_rgb", NotAvailable<"part_type_color_rgb">, 7},
    {"part_type_color_hsv", NotAvailable<"part_type_color_hsv">, 7},
    {"part_type_color1", NotAvailable<"part_type_color1">, 2},
    {"part_type_color2", NotAvailable<"part_type_color2">, 3},
    {"part_type_color3", NotAvailable<"part_type_color3">, 4},
    {"part_type_color", NotAvailable<"part_type_color">, 4},
    {"part_type_alpha1", NotAvailable<"part_type_alpha1">, 2},
    {"part_type_alpha2", NotAvailable<"part_type_alpha2">, 3},
    {"part_type_alpha3", NotAvailable<"part_type_alpha3">, 4},
    {"part_type_alpha", NotAvailable<"part_type_alpha">, 4},
    {"part_type_blend", NotAvailable<"part_type_blend">, 2},

    // Particle systems and particles
    {"part_system_create", NotAvailable<"part_system_create">, 0},
    {"part_system_destroy", NotAvailable<"part_system_destroy">, 1},
    {"part_system_exists", NotAvailable<"part_system_exists">, 1},
    {"part_system_clear", NotAvailable<"part_system_clear">, 1},
    {"part_system_draw_order", NotAvailable<"part_system_draw_order">, 2},
    {"part_system_depth", NotAvailable<"part_system_depth">, 2},
    {"part_system_position", NotAvailable<"part_system_position">, 3},
    {"part_system_automatic_update", NotAvailable<"part_system_automatic_update">, 2},
    {"part_system_automatic_draw", NotAvailable<"part_system_automatic_draw">, 2},
    {"part_system_update", NotAvailable<"part_system_update">, 1},
    {"part_system_drawit", NotAvailable<"part_system_drawit">, 1},
    {"part_particles_create", NotAvailable<"part_particles_create">, 5},
    {"part_particles_create_color", NotAvailable<"part_particles_create_color">, 6},
    {"part_particles_clear", NotAvailable<"part_particles_clear">, 1},
    {"part_particles_count", NotAvailable<"part_particles_count">, 1},

    // Emitters
    {"part_emitter_create", NotAvailable<"part_emitter_create">, 1},
    {"part_emitter_destroy", NotAvailable<"part_emitter_destroy">, 2},
    {"part_emitter_destroy_all", NotAvailable<"part_emitter_destroy_all">, 1},
    {"part_emitter_exists", NotAvailable<"part_emitter_exists">, 2},
    {"part_emitter_clear", NotAvailable<"part_emitter_clear">, 2},
    {"part_emitter_region", NotAvailable<"part_emitter_region">, 8},
    {"part_emitter_burst", NotAvailable<"part_emitter_burst">, 4},
    {"part_emitter_stream", NotAvailable<"part_emitter_stream">, 4},

    // Attractors
    {"part_attractor_create", NotAvailable<"part_attractor_create">, 1},
    {"part_attractor_destroy", NotAvailable<"part_attractor_destroy">, 2},
    {"part_attractor_destroy_all", NotAvailable<"part_attractor_destroy_all">, 1},
    {"part_attractor_exists", NotAvailable<"part_attractor_exists">, 2},
    {"part_attractor_clear", NotAvailable<"part_attractor_clear">, 2},
    {"part_attractor_position", NotAvailable<"part_attractor_position">, 4},
    {"part_attractor_force", NotAvailable<"part_attractor_force">, 6},

    // Destroyers
    {"part_destroyer_create", NotAvailable<"part_destroyer_create">, 1},
    {"part_destroyer_destroy", NotAvailable<"part_destroyer_destroy">, 2},
    {"part_destroyer_destroy_all", NotAvailable<"part_destroyer_destroy_all">, 1},
    {"part_destroyer_exists", NotAvailable<"part_destroyer_exists">, 2},
    {"part_destroyer_clear", NotAvailable<"part_destroyer_clear">, 2},
    {"part_destroyer_region", NotAvailable<"part_destroyer_region">, 7},

    // Deflectors
    {"part_deflector_create", NotAvailable<"part_deflector_create">, 1},
    {"part_deflector_destroy", NotAvailable<"part_deflector_destroy">, 2},
    {"part_deflector_destroy_all", NotAvailable<"part_deflector_destroy_all">, 1},
    {"part_deflector_exists", NotAvailable<"part_deflector_exists">, 2},
    {"part_deflector_clear", NotAvailable<"part_deflector_clear">, 2},
    {"part_deflector_region", NotAvailable<"part_deflector_region">, 6},
    {"part_deflector_kind", NotAvailable<"part_deflector_kind">, 3},
    {"part_deflector_friction", NotAvailable<"part_deflector_friction">, 3},

    // Changers
    {"part_changer_create", NotAvailable<"part_changer_create">, 1},
    {"part_changer_destroy", NotAvailable<"part_changer_destroy">, 2},
    {"part_changer_destroy_all", NotAvailable<"part_changer_destroy_all">, 1},
    {"part_changer_exists", NotAvailable<"part_changer_exists">, 2},
    {"part_changer_clear", NotAvailable<"part_changer_clear">, 2},
    {"part_changer_region", NotAvailable<"part_changer_region">, 7},
    {"part_changer_kind", NotAvailable<"part_changer_kind">, 3},
    {"part_changer_types", NotAvailable<"part_changer_types">, 4},

    // Effects
    {"effect_create_below", NotAvailable<"effect_create_below">, 5},
    {"effect_create_above", NotAvailable<"effect_create_above">, 5},
    {"effect_clear", NotAvailable<"effect_clear">, 0},
};

}  // namespace

void RegisterParticleFunctions() {
  RegisterBuiltinTable(kParticlesFunctions);
}

}  // namespace qv
