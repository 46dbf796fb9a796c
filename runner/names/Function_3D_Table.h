// The 3D family's built-ins in id order, a line each: QV_FUNCTION(name, handler,
// argument count), or QV_SELF_CONTAINED_FUNCTION for one that needs nothing of the
// running game. No include guard: the family's unit reads the list into its table with
// the handlers (runner/names/Builtin_Table.h), the built-in names
// (runner/names/Builtin_Names) read it without them.
// Mode and render settings
QV_FUNCTION("d3d_start", d3d_start, 0)
QV_FUNCTION("d3d_end", d3d_end, 0)
QV_FUNCTION("d3d_set_perspective", d3d_set_perspective, 1)
QV_FUNCTION("d3d_set_hidden", d3d_set_hidden, 1)
QV_FUNCTION("d3d_set_depth", d3d_set_depth, 1)
QV_FUNCTION("d3d_set_lighting", d3d_set_lighting, 1)
QV_FUNCTION("d3d_set_shading", d3d_set_shading, 1)
QV_FUNCTION("d3d_set_fog", d3d_set_fog, 4)
QV_FUNCTION("d3d_set_culling", d3d_set_culling, 1)

// Primitives
QV_FUNCTION("d3d_primitive_begin", d3d_primitive_begin, 1)
QV_FUNCTION("d3d_primitive_begin_texture", d3d_primitive_begin_texture, 2)
QV_FUNCTION("d3d_primitive_end", d3d_primitive_end, 0)
QV_FUNCTION("d3d_vertex", d3d_vertex, 3)
QV_FUNCTION("d3d_vertex_color", d3d_vertex_color, 5)
QV_FUNCTION("d3d_vertex_texture", d3d_vertex_texture, 5)
QV_FUNCTION("d3d_vertex_texture_color", d3d_vertex_texture_color, 7)
QV_FUNCTION("d3d_vertex_normal", d3d_vertex_normal, 6)
QV_FUNCTION("d3d_vertex_normal_color", d3d_vertex_normal_color, 8)
QV_FUNCTION("d3d_vertex_normal_texture", d3d_vertex_normal_texture, 8)
QV_FUNCTION("d3d_vertex_normal_texture_color", d3d_vertex_normal_texture_color, 10)

// Ready-made shapes
QV_FUNCTION("d3d_draw_block", d3d_draw_block, 9)
QV_FUNCTION("d3d_draw_cylinder", d3d_draw_cylinder, 11)
QV_FUNCTION("d3d_draw_cone", d3d_draw_cone, 11)
QV_FUNCTION("d3d_draw_ellipsoid", d3d_draw_ellipsoid, 10)
QV_FUNCTION("d3d_draw_wall", d3d_draw_wall, 9)
QV_FUNCTION("d3d_draw_floor", d3d_draw_floor, 9)

// Projections
QV_FUNCTION("d3d_set_projection", d3d_set_projection, 9)
QV_FUNCTION("d3d_set_projection_ext", d3d_set_projection_ext, 13)
QV_FUNCTION("d3d_set_projection_ortho", d3d_set_projection_ortho, 5)
QV_FUNCTION("d3d_set_projection_perspective", d3d_set_projection_perspective, 5)

// Transformations
QV_FUNCTION("d3d_transform_set_identity", d3d_transform_set_identity, 0)
QV_FUNCTION("d3d_transform_set_translation", d3d_transform_set_translation, 3)
QV_FUNCTION("d3d_transform_set_scaling", d3d_transform_set_scaling, 3)
QV_FUNCTION("d3d_transform_set_rotation_x", d3d_transform_set_rotation_x, 1)
QV_FUNCTION("d3d_transform_set_rotation_y", d3d_transform_set_rotation_y, 1)
QV_FUNCTION("d3d_transform_set_rotation_z", d3d_transform_set_rotation_z, 1)
QV_FUNCTION("d3d_transform_set_rotation_axis", d3d_transform_set_rotation_axis, 4)
QV_FUNCTION("d3d_transform_add_translation", d3d_transform_add_translation, 3)
QV_FUNCTION("d3d_transform_add_scaling", d3d_transform_add_scaling, 3)
QV_FUNCTION("d3d_transform_add_rotation_x", d3d_transform_add_rotation_x, 1)
QV_FUNCTION("d3d_transform_add_rotation_y", d3d_transform_add_rotation_y, 1)
QV_FUNCTION("d3d_transform_add_rotation_z", d3d_transform_add_rotation_z, 1)
QV_FUNCTION("d3d_transform_add_rotation_axis", d3d_transform_add_rotation_axis, 4)

// Transformation stack
QV_FUNCTION("d3d_transform_stack_clear", d3d_transform_stack_clear, 0)
QV_FUNCTION("d3d_transform_stack_empty", d3d_transform_stack_empty, 0)
QV_FUNCTION("d3d_transform_stack_push", d3d_transform_stack_push, 0)
QV_FUNCTION("d3d_transform_stack_pop", d3d_transform_stack_pop, 0)
QV_FUNCTION("d3d_transform_stack_top", d3d_transform_stack_top, 0)
QV_FUNCTION("d3d_transform_stack_discard", d3d_transform_stack_discard, 0)

// Lights
QV_FUNCTION("d3d_light_define_direction", d3d_light_define_direction, 5)
QV_FUNCTION("d3d_light_define_point", d3d_light_define_point, 6)
QV_FUNCTION("d3d_light_enable", d3d_light_enable, 2)

// Models
QV_FUNCTION("d3d_model_create", d3d_model_create, 0)
QV_FUNCTION("d3d_model_destroy", d3d_model_destroy, 1)
QV_FUNCTION("d3d_model_clear", d3d_model_clear, 1)
QV_FUNCTION("d3d_model_load", d3d_model_load, 2)
QV_FUNCTION("d3d_model_save", d3d_model_save, 2)
QV_FUNCTION("d3d_model_draw", d3d_model_draw, 5)
QV_FUNCTION("d3d_model_primitive_begin", d3d_model_primitive_begin, 2)
QV_FUNCTION("d3d_model_primitive_end", d3d_model_primitive_end, 1)
QV_FUNCTION("d3d_model_vertex", d3d_model_vertex, 4)
QV_FUNCTION("d3d_model_vertex_color", d3d_model_vertex_color, 6)
QV_FUNCTION("d3d_model_vertex_texture", d3d_model_vertex_texture, 6)
QV_FUNCTION("d3d_model_vertex_texture_color", d3d_model_vertex_texture_color, 8)
QV_FUNCTION("d3d_model_vertex_normal", d3d_model_vertex_normal, 7)
QV_FUNCTION("d3d_model_vertex_normal_color", d3d_model_vertex_normal_color, 9)
QV_FUNCTION("d3d_model_vertex_normal_texture", d3d_model_vertex_normal_texture, 9)
QV_FUNCTION("d3d_model_vertex_normal_texture_color", d3d_model_vertex_normal_texture_color, 11)
QV_FUNCTION("d3d_model_block", d3d_model_block, 9)
QV_FUNCTION("d3d_model_cylinder", d3d_model_cylinder, 11)
QV_FUNCTION("d3d_model_cone", d3d_model_cone, 11)
QV_FUNCTION("d3d_model_ellipsoid", d3d_model_ellipsoid, 10)
QV_FUNCTION("d3d_model_wall", d3d_model_wall, 9)
QV_FUNCTION("d3d_model_floor", d3d_model_floor, 9)
