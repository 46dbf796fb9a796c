// 3D mode and render settings, primitives, shapes, projections, transformations, lights and models.
// Each handler converts its arguments and calls one service of the rendering subsystem:
// flags are true from 0.5, indexes, kinds, textures, steps and colours are rounded,
// everything else is passed as a real.
#include "runner/builtins/Function_3D.h"
#include "runner/names/Builtin_Table.h"

#include <cstdint>

#include "platform/os/FileSystem.h"
#include "runner/builtins/Builtin_Handler.h"
#include "runner/builtins/Function_File.h"
#include "runner/support/Support_Number.h"
#include "runner/device/Graphics_3D.h"
#include "runner/render/Graphics_3D_Model.h"
#include "runner/script/Code_Function.h"

namespace qv {

namespace {

using Args = const RValue*;
using namespace builtin_args;

float Float(Args a, int32_t i) { return static_cast<float>(a[i].real); }

#define QV_3D(name) void name(CInstance*, CInstance*, int32_t, Args a, RValue& result)

// ---- Mode and render settings

QV_3D(d3d_start) { result.SetReal(Set3DMode(true) ? 1 : 0); }
QV_3D(d3d_end) { result.SetReal(Set3DMode(false) ? 1 : 0); }
QV_3D(d3d_set_perspective) { SetPerspective3D(Flag(a, 0)); }
QV_3D(d3d_set_hidden) { SetHidden3D(Flag(a, 0)); }
QV_3D(d3d_set_depth) { SetDrawDepth(Num(a, 0)); }
QV_3D(d3d_set_lighting) { SetLighting3D(Flag(a, 0)); }
QV_3D(d3d_set_shading) { SetShading3D(Flag(a, 0)); }
QV_3D(d3d_set_fog) { SetFog3D(Flag(a, 0), Colour(a, 1), Float(a, 2), Float(a, 3)); }
QV_3D(d3d_set_culling) { SetCulling3D(Flag(a, 0)); }

// ---- Primitives

QV_3D(d3d_primitive_begin) { BeginPrimitive3D(Int(a, 0), -1); }
QV_3D(d3d_primitive_begin_texture) { BeginPrimitive3D(Int(a, 0), Int(a, 1)); }
QV_3D(d3d_primitive_end) { EndPrimitive3D(); }
QV_3D(d3d_vertex) { AddVertex3D(Num(a, 0), Num(a, 1), Num(a, 2)); }
QV_3D(d3d_vertex_color) { AddVertexColor3D(Num(a, 0), Num(a, 1), Num(a, 2), Colour(a, 3), Num(a, 4)); }
QV_3D(d3d_vertex_texture) { AddVertexTexture3D(Num(a, 0), Num(a, 1), Num(a, 2), Num(a, 3), Num(a, 4)); }
QV_3D(d3d_vertex_texture_color) {
  AddVertexTextureColor3D(Num(a, 0), Num(a, 1), Num(a, 2), Num(a, 3), Num(a, 4), Colour(a, 5), Num(a, 6));
}
QV_3D(d3d_vertex_normal) { AddVertexNormal3D(Num(a, 0), Num(a, 1), Num(a, 2), Num(a, 3), Num(a, 4), Num(a, 5)); }
QV_3D(d3d_vertex_normal_color) {
  AddVertexNormalColor3D(Num(a, 0), Num(a, 1), Num(a, 2), Num(a, 3), Num(a, 4), Num(a, 5), Colour(a, 6),
                         Num(a, 7));
}
QV_3D(d3d_vertex_normal_texture) {
  AddVertexNormalTexture3D(Num(a, 0), Num(a, 1), Num(a, 2), Num(a, 3), Num(a, 4), Num(a, 5), Num(a, 6),
                           Num(a, 7));
}
QV_3D(d3d_vertex_normal_texture_color) {
  AddVertexNormalTextureColor3D(Num(a, 0), Num(a, 1), Num(a, 2), Num(a, 3), Num(a, 4), Num(a, 5), Num(a, 6),
                                Num(a, 7), Colour(a, 8), Num(a, 9));
}

// ---- Shapes: corners 0..5, texture 6, repeats 7 and 8

QV_3D(d3d_draw_block) {
  DrawBlock(Num(a, 0), Num(a, 1), Num(a, 2), Num(a, 3), Num(a, 4), Num(a, 5), Int(a, 6), Num(a, 7), Num(a, 8));
}
QV_3D(d3d_draw_cylinder) {
  DrawCylinder(Num(a, 0), Num(a, 1), Num(a, 2), Num(a, 3), Num(a, 4), Num(a, 5), Int(a, 6), Num(a, 7), Num(a, 8),
               Flag(a, 9), Int(a, 10));
}
QV_3D(d3d_draw_cone) {
  DrawCone(Num(a, 0), Num(a, 1), Num(a, 2), Num(a, 3), Num(a, 4), Num(a, 5), Int(a, 6), Num(a, 7), Num(a, 8),
           Flag(a, 9), Int(a, 10));
}
QV_3D(d3d_draw_ellipsoid) {
  DrawEllipsoid(Num(a, 0), Num(a, 1), Num(a, 2), Num(a, 3), Num(a, 4), Num(a, 5), Int(a, 6), Num(a, 7), Num(a, 8),
                Int(a, 9));
}
QV_3D(d3d_draw_wall) {
  DrawWall(Num(a, 0), Num(a, 1), Num(a, 2), Num(a, 3), Num(a, 4), Num(a, 5), Int(a, 6), Num(a, 7), Num(a, 8));
}
QV_3D(d3d_draw_floor) {
  DrawFloor(Num(a, 0), Num(a, 1), Num(a, 2), Num(a, 3), Num(a, 4), Num(a, 5), Int(a, 6), Num(a, 7), Num(a, 8));
}

// ---- Projections

QV_3D(d3d_set_projection) {
  SetProjection3D(Num(a, 0), Num(a, 1), Num(a, 2), Num(a, 3), Num(a, 4), Num(a, 5), Num(a, 6), Num(a, 7), Num(a, 8));
}
QV_3D(d3d_set_projection_ext) {
  SetProjectionExt3D(Num(a, 0), Num(a, 1), Num(a, 2), Num(a, 3), Num(a, 4), Num(a, 5), Num(a, 6), Num(a, 7),
                     Num(a, 8), Num(a, 9), Num(a, 10), Num(a, 11), Num(a, 12));
}
QV_3D(d3d_set_projection_ortho) { SetProjectionOrtho3D(Num(a, 0), Num(a, 1), Num(a, 2), Num(a, 3), Num(a, 4)); }
QV_3D(d3d_set_projection_perspective) {
  SetProjectionPerspective3D(Num(a, 0), Num(a, 1), Num(a, 2), Num(a, 3), Num(a, 4));
}

// ---- Transformations

QV_3D(d3d_transform_set_identity) { SetTransformIdentity(); }
QV_3D(d3d_transform_set_translation) { SetTransformTranslation(Num(a, 0), Num(a, 1), Num(a, 2)); }
QV_3D(d3d_transform_set_scaling) { SetTransformScaling(Num(a, 0), Num(a, 1), Num(a, 2)); }
QV_3D(d3d_transform_set_rotation_x) { SetTransformRotationX(Num(a, 0)); }
QV_3D(d3d_transform_set_rotation_y) { SetTransformRotationY(Num(a, 0)); }
QV_3D(d3d_transform_set_rotation_z) { SetTransformRotationZ(Num(a, 0)); }
QV_3D(d3d_transform_set_rotation_axis) { SetTransformRotationAxis(Num(a, 0), Num(a, 1), Num(a, 2), Num(a, 3)); }
QV_3D(d3d_transform_add_translation) { AddTransformTranslation(Num(a, 0), Num(a, 1), Num(a, 2)); }
QV_3D(d3d_transform_add_scaling) { AddTransformScaling(Num(a, 0), Num(a, 1), Num(a, 2)); }
QV_3D(d3d_transform_add_rotation_x) { AddTransformRotationX(Num(a, 0)); }
QV_3D(d3d_transform_add_rotation_y) { AddTransformRotationY(Num(a, 0)); }
QV_3D(d3d_transform_add_rotation_z) { AddTransformRotationZ(Num(a, 0)); }
QV_3D(d3d_transform_add_rotation_axis) { AddTransformRotationAxis(Num(a, 0), Num(a, 1), Num(a, 2), Num(a, 3)); }

QV_3D(d3d_transform_stack_clear) { ClearTransformStack(); }
QV_3D(d3d_transform_stack_empty) { result.SetReal(IsTransformStackEmpty() ? 1 : 0); }
QV_3D(d3d_transform_stack_push) { result.SetReal(PushTransformStack() ? 1 : 0); }
QV_3D(d3d_transform_stack_pop) { result.SetReal(PopTransformStack() ? 1 : 0); }
QV_3D(d3d_transform_stack_top) { result.SetReal(ApplyTransformStackTop() ? 1 : 0); }
QV_3D(d3d_transform_stack_discard) { result.SetReal(DiscardTransformStackTop() ? 1 : 0); }

// ---- Lights

QV_3D(d3d_light_define_direction) { DefineLightDirection(Int(a, 0), Colour(a, 4), Num(a, 1), Num(a, 2), Num(a, 3)); }
QV_3D(d3d_light_define_point) {
  DefineLightPoint(Int(a, 0), Colour(a, 5), Num(a, 1), Num(a, 2), Num(a, 3), Num(a, 4));
}
QV_3D(d3d_light_enable) { EnableLight(Int(a, 0), Flag(a, 1)); }

// ---- Models: the id first; whole-number arguments are stored rounded, the closed flag
// as 1 or 0.

double Whole(Args a, int32_t i) { return RoundToInt(a[i].real); }
double WholeColour(Args a, int32_t i) { return Colour(a, i); }
double Closed(Args a, int32_t i) { return Flag(a, i) ? 1 : 0; }

QV_3D(d3d_model_create) { result.SetReal(CreateModel()); }
QV_3D(d3d_model_destroy) { DestroyModel(Int(a, 0)); }
QV_3D(d3d_model_clear) { ClearModel(Int(a, 0)); }
QV_3D(d3d_model_load) {
  if (!ModelExists(Int(a, 0))) return;
  LoadModel(Int(a, 0), platform::TranslatePath(a[1].str));
}
// Written as any file a game writes: secure mode refuses a name with a path.
QV_3D(d3d_model_save) {
  if (!ModelExists(Int(a, 0)) || SecureModeRefuses(SecureRefusal::WriteFile, a[1].str)) return;
  SaveModel(Int(a, 0), platform::TranslatePath(a[1].str));
}
QV_3D(d3d_model_draw) { DrawModel(Int(a, 0), Num(a, 1), Num(a, 2), Num(a, 3), Int(a, 4)); }

QV_3D(d3d_model_primitive_begin) { AddModelCommand(Int(a, 0), MODEL_PRIMITIVE_BEGIN, {Whole(a, 1)}); }
QV_3D(d3d_model_primitive_end) { AddModelCommand(Int(a, 0), MODEL_PRIMITIVE_END, {}); }
QV_3D(d3d_model_vertex) { AddModelCommand(Int(a, 0), MODEL_VERTEX, {Num(a, 1), Num(a, 2), Num(a, 3)}); }
QV_3D(d3d_model_vertex_color) {
  AddModelCommand(Int(a, 0), MODEL_VERTEX_COLOR, {Num(a, 1), Num(a, 2), Num(a, 3), WholeColour(a, 4), Num(a, 5)});
}
QV_3D(d3d_model_vertex_texture) {
  AddModelCommand(Int(a, 0), MODEL_VERTEX_TEXTURE, {Num(a, 1), Num(a, 2), Num(a, 3), Num(a, 4), Num(a, 5)});
}
QV_3D(d3d_model_vertex_texture_color) {
  AddModelCommand(Int(a, 0), MODEL_VERTEX_TEXTURE_COLOR,
                  {Num(a, 1), Num(a, 2), Num(a, 3), Num(a, 4), Num(a, 5), WholeColour(a, 6), Num(a, 7)});
}
QV_3D(d3d_model_vertex_normal) {
  AddModelCommand(Int(a, 0), MODEL_VERTEX_NORMAL, {Num(a, 1), Num(a, 2), Num(a, 3), Num(a, 4), Num(a, 5), Num(a, 6)});
}
QV_3D(d3d_model_vertex_normal_color) {
  AddModelCommand(Int(a, 0), MODEL_VERTEX_NORMAL_COLOR,
                  {Num(a, 1), Num(a, 2), Num(a, 3), Num(a, 4), Num(a, 5), Num(a, 6), WholeColour(a, 7), Num(a, 8)});
}
QV_3D(d3d_model_vertex_normal_texture) {
  AddModelCommand(Int(a, 0), MODEL_VERTEX_NORMAL_TEXTURE,
                  {Num(a, 1), Num(a, 2), Num(a, 3), Num(a, 4), Num(a, 5), Num(a, 6), Num(a, 7), Num(a, 8)});
}
QV_3D(d3d_model_vertex_normal_texture_color) {
  AddModelCommand(Int(a, 0), MODEL_VERTEX_NORMAL_TEXTURE_COLOR,
                  {Num(a, 1), Num(a, 2), Num(a, 3), Num(a, 4), Num(a, 5), Num(a, 6), Num(a, 7), Num(a, 8),
                   WholeColour(a, 9), Num(a, 10)});
}

// Corners and repeats: arguments 1..8, then what the shape adds.
void AddShape(Args a, int32_t kind, std::initializer_list<double> extra) {
  RModelCommand c;
  c.kind = kind;
  for (size_t i = 0; i < 8; ++i) c.value[i] = a[i + 1].real;
  size_t i = 8;
  for (double v : extra) c.value[i++] = v;
  AddModelCommand(Int(a, 0), c);
}

QV_3D(d3d_model_block) { AddShape(a, MODEL_BLOCK, {}); }
QV_3D(d3d_model_cylinder) { AddShape(a, MODEL_CYLINDER, {Closed(a, 9), Whole(a, 10)}); }
QV_3D(d3d_model_cone) { AddShape(a, MODEL_CONE, {Closed(a, 9), Whole(a, 10)}); }
QV_3D(d3d_model_ellipsoid) { AddShape(a, MODEL_ELLIPSOID, {Whole(a, 9)}); }
QV_3D(d3d_model_wall) { AddShape(a, MODEL_WALL, {}); }
QV_3D(d3d_model_floor) { AddShape(a, MODEL_FLOOR, {}); }

#undef QV_3D

// name, handler, argument count (-1: any number). The order fixes the ids 1178 to 1251.
constexpr BuiltinTableEntry k3DFunctions[] = {
#include "runner/names/Function_3D_Table.h"
};

}  // namespace

void Register3DFunctions() {
  RegisterBuiltinTable(k3DFunctions);
}

}  // namespace qv
