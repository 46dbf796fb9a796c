// The particles family's built-ins in id order, a line each: QV_FUNCTION(name, handler,
// argument count), or QV_SELF_CONTAINED_FUNCTION for one that needs nothing of the
// running game. No include guard: the family's unit reads the list into its table with
// the handlers (runner/names/Builtin_Table.h), the built-in names
// (runner/names/Builtin_Names) read it without them.
// Particle types
QV_FUNCTION("part_type_create", part_type_create, 0)
QV_FUNCTION("part_type_destroy", part_type_destroy, 1)
QV_FUNCTION("part_type_exists", part_type_exists, 1)
QV_FUNCTION("part_type_clear", part_type_clear, 1)
QV_FUNCTION("part_type_shape", part_type_shape, 2)
QV_FUNCTION("part_type_sprite", part_type_sprite, 5)
QV_FUNCTION("part_type_size", part_type_size, 5)
QV_FUNCTION("part_type_scale", part_type_scale, 3)
QV_FUNCTION("part_type_life", part_type_life, 3)
QV_FUNCTION("part_type_step", part_type_step, 3)
QV_FUNCTION("part_type_death", part_type_death, 3)
QV_FUNCTION("part_type_speed", part_type_speed, 5)
QV_FUNCTION("part_type_direction", part_type_direction, 5)
QV_FUNCTION("part_type_orientation", part_type_orientation, 6)
QV_FUNCTION("part_type_gravity", part_type_gravity, 3)
QV_FUNCTION("part_type_color_mix", part_type_color_mix, 3)
QV_FUNCTION("part_type_color_rgb", part_type_color_rgb, 7)
QV_FUNCTION("part_type_color_hsv", part_type_color_hsv, 7)
QV_FUNCTION("part_type_color1", part_type_color1, 2)
QV_FUNCTION("part_type_color2", part_type_color2, 3)
QV_FUNCTION("part_type_color3", part_type_color3, 4)
QV_FUNCTION("part_type_color", part_type_color, 4)
QV_FUNCTION("part_type_alpha1", part_type_alpha1, 2)
QV_FUNCTION("part_type_alpha2", part_type_alpha2, 3)
QV_FUNCTION("part_type_alpha3", part_type_alpha3, 4)
QV_FUNCTION("part_type_alpha", part_type_alpha, 4)
QV_FUNCTION("part_type_blend", part_type_blend, 2)

// Particle systems and particles
QV_FUNCTION("part_system_create", part_system_create, 0)
QV_FUNCTION("part_system_destroy", part_system_destroy, 1)
QV_FUNCTION("part_system_exists", part_system_exists, 1)
QV_FUNCTION("part_system_clear", part_system_clear, 1)
QV_FUNCTION("part_system_draw_order", part_system_draw_order, 2)
QV_FUNCTION("part_system_depth", part_system_depth, 2)
QV_FUNCTION("part_system_position", part_system_position, 3)
QV_FUNCTION("part_system_automatic_update", part_system_automatic_update, 2)
QV_FUNCTION("part_system_automatic_draw", part_system_automatic_draw, 2)
QV_FUNCTION("part_system_update", part_system_update, 1)
QV_FUNCTION("part_system_drawit", part_system_drawit, 1)
QV_FUNCTION("part_particles_create", part_particles_create, 5)
QV_FUNCTION("part_particles_create_color", part_particles_create_color, 6)
QV_FUNCTION("part_particles_clear", part_particles_clear, 1)
QV_FUNCTION("part_particles_count", part_particles_count, 1)

// Emitters
QV_FUNCTION("part_emitter_create", part_emitter_create, 1)
QV_FUNCTION("part_emitter_destroy", part_emitter_destroy, 2)
QV_FUNCTION("part_emitter_destroy_all", part_emitter_destroy_all, 1)
QV_FUNCTION("part_emitter_exists", part_emitter_exists, 2)
QV_FUNCTION("part_emitter_clear", part_emitter_clear, 2)
QV_FUNCTION("part_emitter_region", part_emitter_region, 8)
QV_FUNCTION("part_emitter_burst", part_emitter_burst, 4)
QV_FUNCTION("part_emitter_stream", part_emitter_stream, 4)

// Attractors
QV_FUNCTION("part_attractor_create", part_attractor_create, 1)
QV_FUNCTION("part_attractor_destroy", part_attractor_destroy, 2)
QV_FUNCTION("part_attractor_destroy_all", part_attractor_destroy_all, 1)
QV_FUNCTION("part_attractor_exists", part_attractor_exists, 2)
QV_FUNCTION("part_attractor_clear", part_attractor_clear, 2)
QV_FUNCTION("part_attractor_position", part_attractor_position, 4)
QV_FUNCTION("part_attractor_force", part_attractor_force, 6)

// Destroyers
QV_FUNCTION("part_destroyer_create", part_destroyer_create, 1)
QV_FUNCTION("part_destroyer_destroy", part_destroyer_destroy, 2)
QV_FUNCTION("part_destroyer_destroy_all", part_destroyer_destroy_all, 1)
QV_FUNCTION("part_destroyer_exists", part_destroyer_exists, 2)
QV_FUNCTION("part_destroyer_clear", part_destroyer_clear, 2)
QV_FUNCTION("part_destroyer_region", part_destroyer_region, 7)

// Deflectors
QV_FUNCTION("part_deflector_create", part_deflector_create, 1)
QV_FUNCTION("part_deflector_destroy", part_deflector_destroy, 2)
QV_FUNCTION("part_deflector_destroy_all", part_deflector_destroy_all, 1)
QV_FUNCTION("part_deflector_exists", part_deflector_exists, 2)
QV_FUNCTION("part_deflector_clear", part_deflector_clear, 2)
QV_FUNCTION("part_deflector_region", part_deflector_region, 6)
QV_FUNCTION("part_deflector_kind", part_deflector_kind, 3)
QV_FUNCTION("part_deflector_friction", part_deflector_friction, 3)

// Changers
QV_FUNCTION("part_changer_create", part_changer_create, 1)
QV_FUNCTION("part_changer_destroy", part_changer_destroy, 2)
QV_FUNCTION("part_changer_destroy_all", part_changer_destroy_all, 1)
QV_FUNCTION("part_changer_exists", part_changer_exists, 2)
QV_FUNCTION("part_changer_clear", part_changer_clear, 2)
QV_FUNCTION("part_changer_region", part_changer_region, 7)
QV_FUNCTION("part_changer_kind", part_changer_kind, 3)
QV_FUNCTION("part_changer_types", part_changer_types, 4)

// Effects
QV_FUNCTION("effect_create_below", effect_create_below, 5)
QV_FUNCTION("effect_create_above", effect_create_above, 5)
QV_FUNCTION("effect_clear", effect_clear, 0)
