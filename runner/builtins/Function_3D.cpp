// 3D mode and render settings, primitives, shapes, projections, transformations, lights and models.
// Every built-in whose behaviour is not built yet is registered on the shared
// placeholder, which reports that the function is not available; each family replaces
// its lines' handlers as it is built.
#include "runner/builtins/Function_3D.h"

#include <cstdint>

#include "runner/script/Code_Function.h"

namespace qv {

namespace {

// name, handler, argument count (-1: any number). The order fixes the ids 1178 to 1251.
constexpr BuiltinTableEntry k3DFunctions[] = {
    // Mode and render settings
    {"d3d_start", NotAvailable<"d3d_start">, 0},
    {"d3d_end", NotAvailable<"d3d_end">, 0},
    {"d3d_set_perspective", NotAvailable<"d3d_set_perspective">, 1},
    {"d3d_set_hidden", NotAvailable<"d3d_set_hidden">, 1},
    {"d3d_set_depth", NotAvailable<"d3d_set_depth">, 1},
    {"d3d_set_lighting", NotAvailable<"d3d_set_lighting">, 1},
    {"d3d_set_shading", NotAvailable<"d3d_set_shading">, 1},
    {"d3d_set_fog", NotAvailable<"d3d_set_fog">, 4},
    {"d3d_set_culling", NotAvailable<"d3d_set_culling">, 1},

    // Primitives
    {"d3d_primitive_begin", NotAvailable<"d3d_primitive_begin">, 1},
    {"d3d_primitive_begin_texture", NotAvailable<"d3d_primitive_begin_texture">, 2},
    {"d3d_primitive_end", NotAvailable<"d3d_primitive_end">, 0},
    {"d3d_vertex", NotAvailable<"d3d_vertex">, 3},
    {"d3d_vertex_color", NotAvailable<"d3d_vertex_color">, 5},
    {"d3d_vertex_texture", NotAvailable<"d3d_vertex_texture">, 5},
    {"d3d_vertex_texture_color", NotAvailable<"d3d_vertex_texture_color">, 7},
    {"d3d_vertex_normal", NotAvailable<"d3d_vertex_normal">, 6},
    {"d3d_vertex_normal_color", NotAvailable<"d3d_vertex_normal_color">, 8},
    {"d3d_vertex_normal_texture", NotAvailable<"d3d_vertex_normal_texture">, 8},
    {"d3d_vertex_normal_texture_color", NotAvailable<"d3d_vertex_normal_texture_color">, 10},

    // Ready-made shapes
    {"d3d_draw_block", NotAvailable<"d3d_draw_block">, 9},
    {"d3d_draw_cylinder", NotAvailable<"d3d_draw_cylinder">, 11},
    {"d3d_draw_cone", NotAvailable<"d3d_draw_cone">, 11},
    {"d3d_draw_ellipsoid", NotAvailable<"d3d_draw_ellipsoid">, 10},
    {"d3d_draw_wall", NotAvailable<"d3d_draw_wall">, 9},
    {"d3d_draw_floor", NotAvailable<"d3d_draw_floor">, 9},

    // Projections
    {"d3d_set_projection", NotAvailable<"d3d_set_projection">, 9},
    {"d3d_set_projection_ext", NotAvailable<"d3d_set_projection_ext">, 13},
    {"d3d_set_projection_ortho", NotAvailable<"d3d_set_projection_ortho">, 5},
    {"d3d_set_projection_perspective", NotAvailable<"d3d_set_projection_perspective">, 5},

    // Transformations
    {"d3d_transform_set_identity", NotAvailable<"d3d_transform_set_identity">, 0},
    {"d3d_transform_set_translation", NotAvailable<"d3d_transform_set_translation">, 3},
    {"d3d_transform_set_scaling", NotAvailable<"d3d_transform_set_scaling">, 3},
    {"d3d_transform_set_rotation_x", NotAvailable<"d3d_transform_set_rotation_x">, 1},
    {"d3d_transform_set_rotation_y", NotAvailable<"d3d_transform_set_rotation_y">, 1},
    {"d3d_transform_set_rotation_z", NotAvailable<"d3d_transform_set_rotation_z">, 1},
    {"d3d_transform_set_rotation_axis", NotAvailable<"d3d_transform_set_rotation_axis">, 4},
    {"d3d_transform_add_translation", NotAvailable<"d3d_transform_add_translation">, 3},
    {"d3d_transform_add_scaling", NotAvailable<"d3d_transform_add_scaling">, 3},
    {"d3d_transform_add_rotation_x", NotAvailable<"d3d_transform_add_rotation_x">, 1},
    {"d3d_transform_add_rotation_y", NotAvailable<"d3d_transform_add_rotation_y">, 1},
    {"d3d_transform_add_rotation_z", NotAvailable<"d3d_transform_add_rotation_z">, 1},
    {"d3d_transform_add_rotation_axis", NotAvailable<"d3d_transform_add_rotation_axis">, 4},

    // Transformation stack
    {"d3d_transform_stack_clear", NotAvailable<"d3d_transform_stack_clear">, 0},
    {"d3d_transform_stack_empty", NotAvailable<"d3d_transform_stack_empty">, 0},
    {"d3d_transform_stack_push", NotAvailable<"d3d_transform_stack_push">, 0},
    {"d3d_transform_stack_pop", NotAvailable<"d3d_transform_stack_pop">, 0},
    {"d3d_transform_stack_top", NotAvailable<"d3d_transform_stack_top">, 0},
    {"d3d_transform_stack_discard", NotAvailable<"d3d_transform_stack_discard">, 0},

    // Lights
    {"d3d_light_define_direction", NotAvailable<"d3d_light_define_direction">, 5},
    {"d3d_light_define_point", NotAvailable<"d3d_light_define_point">, 6},
    {"d3d_light_enable", NotAvailable<"d3d_light_enable">, 2},

    // Models
    {"d3d_model_create", NotAvailable<"d3d_model_create">, 0},
    {"d3d_model_destroy", NotAvailable<"d3d_model_destroy">, 1},
    {"d3d_model_clear", NotAvailable<"d3d_model_clear">, 1},
    {"d3d_model_load", NotAvailable<"d3d_model_load">, 2},
    {"d3d_model_save", NotAvailable<"d3d_model_save">, 2},
    {"d3d_model_draw", NotAvailable<"d3d_model_draw">, 5},
    {"d3d_model_primitive_begin", NotAvailable<"d3d_model_primitive_begin">, 2},
    {"d3d_model_primitive_end", NotAvailable<"d3d_model_primitive_end">, 1},
    {"d3d_model_vertex", NotAvailable<"d3d_model_vertex">, 4},
    {"d3d_model_vertex_color", NotAvailable<"d3d_model_vertex_color">, 6},
    {"d3d_model_vertex_texture", NotAvailable<"d3d_model_vertex_texture">, 6},
    {"d3d_model_vertex_texture_color", NotAvailable<"d3d_model_vertex_texture_color">, 8},
    {"d3d_model_vertex_normal", NotAvailable<"d3d_model_vertex_normal">, 7},
    {"d3d_model_vertex_normal_color", NotAvailable<"d3d_model_vertex_normal_color">, 9},
    {"d3d_model_vertex_normal_texture", NotAvailable<"d3d_model_vertex_normal_texture">, 9},
    {"d3d_model_vertex_normal_texture_color", NotAvailable<"d3d_model_vertex_normal_texture_color">, 11},
    {"d3d_model_block", NotAvailable<"d3d_model_block">, 9},
    {"d3d_model_cylinder", NotAvailable<"d3d_model_cylinder">, 11},
    {"d3d_model_cone", NotAvailable<"d3d_model_cone">, 11},
    {"d3d_model_ellipsoid", NotAvailable<"d3d_model_ellipsoid">, 10},
    {"d3d_model_wall", NotAvailable<"d3d_model_wall">, 9},
    {"d3d_model_floor", NotAvailable<"d3d_model_floor">, 9},
};

}  // namespace

void Register3DFunctions() {
  RegisterBuiltinTable(k3DFunctions);
}

}  // namespace qv
