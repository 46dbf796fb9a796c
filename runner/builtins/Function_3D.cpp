// 3D mode and render settings, primitives, shapes, projections, transformations, lights and models.
// Each handler converts its arguments and calls one service of the rendering subsystem:
// flags are true from 0.5, indexes, kinds, textures, steps and colours are rounded,
// everything else is passed as a real.
#include "runner/builtins/Function_3D.h"
#include "runner/names/Builtin_Table.h"

#include <cstdint>

#include "platform/os/FileSystem.h"
#include "runner/builtins/Builtin_Handler.h"
#include "runner/support/Support_Number.h"
#include "runner/device/Graphics_3D.h"
#include "runner/render/Graphics_3D_Model.h"
#include "runner/script/Code_Function.h"

namespace qv {

namespace {

using namespace builtin_args;

// The fog's range is single precision in the renderer: the real is narrowed as it is read.
float Float(const RValue* args, int32_t i) { return static_cast<float>(args[i].real); }

// ---- Mode and render settings

QV_BUILTIN(d3d_start) { result.SetReal(Set3DMode(true) ? 1 : 0); }
// Leaving uses the same Set3DMode as entering, and the script gets 1 or 0 for that call's answer.
QV_BUILTIN(d3d_end) { result.SetReal(Set3DMode(false) ? 1 : 0); }
QV_BUILTIN(d3d_set_perspective) { SetPerspective3D(Flag(args, 0)); }
QV_BUILTIN(d3d_set_hidden) { SetHidden3D(Flag(args, 0)); }
QV_BUILTIN(d3d_set_depth) { SetDrawDepth(Num(args, 0)); }
QV_BUILTIN(d3d_set_lighting) { SetLighting3D(Flag(args, 0)); }
QV_BUILTIN(d3d_set_shading) { SetShading3D(Flag(args, 0)); }
// The colour is read with Colour rather than Int, so it is rounded in 64 bits and keeps its low
// 32: 4294967295 arrives as -1, the same bit pattern.
QV_BUILTIN(d3d_set_fog) { SetFog3D(Flag(args, 0), Colour(args, 1), Float(args, 2), Float(args, 3)); }
QV_BUILTIN(d3d_set_culling) { SetCulling3D(Flag(args, 0)); }

// ---- Primitives

QV_BUILTIN(d3d_primitive_begin) { BeginPrimitive3D(Int(args, 0), -1); }
// The texture takes the place where d3d_primitive_begin passes a fixed -1, so both built-ins share
// one service.
QV_BUILTIN(d3d_primitive_begin_texture) { BeginPrimitive3D(Int(args, 0), Int(args, 1)); }
QV_BUILTIN(d3d_primitive_end) { EndPrimitive3D(); }
QV_BUILTIN(d3d_vertex) { AddVertex3D(Num(args, 0), Num(args, 1), Num(args, 2)); }
// The vertex family takes its groups in a fixed order: position, normal, texture coordinates,
// colour, then one more real. A group that a variant lacks is left out and the later ones move
// down, so the colour is argument 3 here but 5 when texture coordinates come before it.
QV_BUILTIN(d3d_vertex_color) {
  AddVertexColor3D(Num(args, 0), Num(args, 1), Num(args, 2), Colour(args, 3), Num(args, 4));
}
QV_BUILTIN(d3d_vertex_texture) {
  AddVertexTexture3D(Num(args, 0), Num(args, 1), Num(args, 2), Num(args, 3), Num(args, 4));
}
QV_BUILTIN(d3d_vertex_texture_color) {
  AddVertexTextureColor3D(Num(args, 0), Num(args, 1), Num(args, 2), Num(args, 3), Num(args, 4), Colour(args, 5),
                          Num(args, 6));
}
QV_BUILTIN(d3d_vertex_normal) {
  AddVertexNormal3D(Num(args, 0), Num(args, 1), Num(args, 2), Num(args, 3), Num(args, 4), Num(args, 5));
}
QV_BUILTIN(d3d_vertex_normal_color) {
  AddVertexNormalColor3D(Num(args, 0), Num(args, 1), Num(args, 2), Num(args, 3), Num(args, 4), Num(args, 5),
                         Colour(args, 6), Num(args, 7));
}
QV_BUILTIN(d3d_vertex_normal_texture) {
  AddVertexNormalTexture3D(Num(args, 0), Num(args, 1), Num(args, 2), Num(args, 3), Num(args, 4), Num(args, 5),
                           Num(args, 6), Num(args, 7));
}
// The full form reads position 0..2, normal 3..5, texture coordinates 6 and 7, colour 8 and a last
// real 9. No handler here looks at argc, so the argument count in the table must cover the highest
// index its handler reads.
QV_BUILTIN(d3d_vertex_normal_texture_color) {
  AddVertexNormalTextureColor3D(Num(args, 0), Num(args, 1), Num(args, 2), Num(args, 3), Num(args, 4), Num(args, 5),
                                Num(args, 6), Num(args, 7), Colour(args, 8), Num(args, 9));
}

// ---- Shapes: corners 0..5, texture 6, repeats 7 and 8

QV_BUILTIN(d3d_draw_block) {
  DrawBlock(Num(args, 0), Num(args, 1), Num(args, 2), Num(args, 3), Num(args, 4), Num(args, 5), Int(args, 6),
            Num(args, 7), Num(args, 8));
}
QV_BUILTIN(d3d_draw_cylinder) {
  DrawCylinder(Num(args, 0), Num(args, 1), Num(args, 2), Num(args, 3), Num(args, 4), Num(args, 5), Int(args, 6),
               Num(args, 7), Num(args, 8), Flag(args, 9), Int(args, 10));
}
QV_BUILTIN(d3d_draw_cone) {
  DrawCone(Num(args, 0), Num(args, 1), Num(args, 2), Num(args, 3), Num(args, 4), Num(args, 5), Int(args, 6),
           Num(args, 7), Num(args, 8), Flag(args, 9), Int(args, 10));
}
// There is no closed flag here, so the step count sits at 9, not at 10 as for the cylinder and the
// cone.
QV_BUILTIN(d3d_draw_ellipsoid) {
  DrawEllipsoid(Num(args, 0), Num(args, 1), Num(args, 2), Num(args, 3), Num(args, 4), Num(args, 5), Int(args, 6),
                Num(args, 7), Num(args, 8), Int(args, 9));
}
QV_BUILTIN(d3d_draw_wall) {
  DrawWall(Num(args, 0), Num(args, 1), Num(args, 2), Num(args, 3), Num(args, 4), Num(args, 5), Int(args, 6),
           Num(args, 7), Num(args, 8));
}
QV_BUILTIN(d3d_draw_floor) {
  DrawFloor(Num(args, 0), Num(args, 1), Num(args, 2), Num(args, 3), Num(args, 4), Num(args, 5), Int(args, 6),
            Num(args, 7), Num(args, 8));
}

// ---- Projections

QV_BUILTIN(d3d_set_projection) {
  SetProjection3D(Num(args, 0), Num(args, 1), Num(args, 2), Num(args, 3), Num(args, 4), Num(args, 5), Num(args, 6),
                  Num(args, 7), Num(args, 8));
}
// Arguments 0..8 are passed on as in d3d_set_projection, and four more reals follow at 9..12.
QV_BUILTIN(d3d_set_projection_ext) {
  SetProjectionExt3D(Num(args, 0), Num(args, 1), Num(args, 2), Num(args, 3), Num(args, 4), Num(args, 5), Num(args, 6),
                     Num(args, 7), Num(args, 8), Num(args, 9), Num(args, 10), Num(args, 11), Num(args, 12));
}
QV_BUILTIN(d3d_set_projection_ortho) {
  SetProjectionOrtho3D(Num(args, 0), Num(args, 1), Num(args, 2), Num(args, 3), Num(args, 4));
}
QV_BUILTIN(d3d_set_projection_perspective) {
  SetProjectionPerspective3D(Num(args, 0), Num(args, 1), Num(args, 2), Num(args, 3), Num(args, 4));
}

// ---- Transformations

QV_BUILTIN(d3d_transform_set_identity) { SetTransformIdentity(); }
QV_BUILTIN(d3d_transform_set_translation) { SetTransformTranslation(Num(args, 0), Num(args, 1), Num(args, 2)); }
QV_BUILTIN(d3d_transform_set_scaling) { SetTransformScaling(Num(args, 0), Num(args, 1), Num(args, 2)); }
QV_BUILTIN(d3d_transform_set_rotation_x) { SetTransformRotationX(Num(args, 0)); }
QV_BUILTIN(d3d_transform_set_rotation_y) { SetTransformRotationY(Num(args, 0)); }
QV_BUILTIN(d3d_transform_set_rotation_z) { SetTransformRotationZ(Num(args, 0)); }
QV_BUILTIN(d3d_transform_set_rotation_axis) {
  SetTransformRotationAxis(Num(args, 0), Num(args, 1), Num(args, 2), Num(args, 3));
}
QV_BUILTIN(d3d_transform_add_translation) { AddTransformTranslation(Num(args, 0), Num(args, 1), Num(args, 2)); }
QV_BUILTIN(d3d_transform_add_scaling) { AddTransformScaling(Num(args, 0), Num(args, 1), Num(args, 2)); }
QV_BUILTIN(d3d_transform_add_rotation_x) { AddTransformRotationX(Num(args, 0)); }
QV_BUILTIN(d3d_transform_add_rotation_y) { AddTransformRotationY(Num(args, 0)); }
QV_BUILTIN(d3d_transform_add_rotation_z) { AddTransformRotationZ(Num(args, 0)); }
QV_BUILTIN(d3d_transform_add_rotation_axis) {
  AddTransformRotationAxis(Num(args, 0), Num(args, 1), Num(args, 2), Num(args, 3));
}

QV_BUILTIN(d3d_transform_stack_clear) { ClearTransformStack(); }
QV_BUILTIN(d3d_transform_stack_empty) { result.SetReal(IsTransformStackEmpty() ? 1 : 0); }
// The stack's answers become 1 or 0 and no error is reported here, so a script has to test the
// result to notice a push or pop that answered false.
QV_BUILTIN(d3d_transform_stack_push) { result.SetReal(PushTransformStack() ? 1 : 0); }
QV_BUILTIN(d3d_transform_stack_pop) { result.SetReal(PopTransformStack() ? 1 : 0); }
QV_BUILTIN(d3d_transform_stack_top) { result.SetReal(ApplyTransformStackTop() ? 1 : 0); }
QV_BUILTIN(d3d_transform_stack_discard) { result.SetReal(DiscardTransformStackTop() ? 1 : 0); }

// ---- Lights

QV_BUILTIN(d3d_light_define_direction) {
  // The script's order differs from the service's: the colour is the script's last argument, 4,
  // but the service's second, ahead of the reals 1..3. Keep the reordering when arguments change,
  // or a coordinate ends up as the colour.
  DefineLightDirection(Int(args, 0), Colour(args, 4), Num(args, 1), Num(args, 2), Num(args, 3));
}
QV_BUILTIN(d3d_light_define_point) {
  // One more real than the direction form, at 4, moves the colour to 5.
  DefineLightPoint(Int(args, 0), Colour(args, 5), Num(args, 1), Num(args, 2), Num(args, 3), Num(args, 4));
}
QV_BUILTIN(d3d_light_enable) { EnableLight(Int(args, 0), Flag(args, 1)); }

// ---- Models: the id first; whole-number arguments are stored rounded, the closed flag
// as 1 or 0.

double Whole(const RValue* args, int32_t i) { return Int(args, i); }
// Model commands hold their values as doubles. Every 32-bit integer fits a double exactly, so the
// rounded colour survives: 255.4 is stored as 255, and a colour with its top bit set as a negative
// number.
double WholeColour(const RValue* args, int32_t i) { return Colour(args, i); }
double Closed(const RValue* args, int32_t i) { return Flag(args, i) ? 1 : 0; }

// The id itself is returned, not a 1 or 0 flag; the other model built-ins expect it as argument 0.
QV_BUILTIN(d3d_model_create) { result.SetReal(CreateModel()); }
QV_BUILTIN(d3d_model_destroy) { DestroyModel(Int(args, 0)); }
QV_BUILTIN(d3d_model_clear) { ClearModel(Int(args, 0)); }
QV_BUILTIN(d3d_model_load) {
  // An unknown id ends the call before the file name is translated, and the result is left as it
  // came in, so no failure value is set here.
  if (!ModelExists(Int(args, 0))) return;
  LoadModel(Int(args, 0), FilePath(args, 1));
}
// Secure mode lets a model be written anywhere, as the image savers write: only the file
// built-ins and game saving refuse a name with a path.
QV_BUILTIN(d3d_model_save) {
  if (!ModelExists(Int(args, 0))) return;
  SaveModel(Int(args, 0), FilePath(args, 1));
}
// The texture is given at draw time: neither d3d_model_primitive_begin nor the model shapes record
// one.
QV_BUILTIN(d3d_model_draw) { DrawModel(Int(args, 0), Num(args, 1), Num(args, 2), Num(args, 3), Int(args, 4)); }

// The model's primitive and vertex built-ins mirror the drawing ones above, but add a command to
// the model instead. The id takes argument 0, so the others move up by one: the first coordinate
// is argument 1 here and 0 in d3d_vertex.
QV_BUILTIN(d3d_model_primitive_begin) { AddModelCommand(Int(args, 0), MODEL_PRIMITIVE_BEGIN, {Whole(args, 1)}); }
QV_BUILTIN(d3d_model_primitive_end) { AddModelCommand(Int(args, 0), MODEL_PRIMITIVE_END, {}); }
QV_BUILTIN(d3d_model_vertex) {
  AddModelCommand(Int(args, 0), MODEL_VERTEX, {Num(args, 1), Num(args, 2), Num(args, 3)});
}
QV_BUILTIN(d3d_model_vertex_color) {
  AddModelCommand(Int(args, 0), MODEL_VERTEX_COLOR,
                  {Num(args, 1), Num(args, 2), Num(args, 3), WholeColour(args, 4), Num(args, 5)});
}
QV_BUILTIN(d3d_model_vertex_texture) {
  AddModelCommand(Int(args, 0), MODEL_VERTEX_TEXTURE,
                  {Num(args, 1), Num(args, 2), Num(args, 3), Num(args, 4), Num(args, 5)});
}
QV_BUILTIN(d3d_model_vertex_texture_color) {
  AddModelCommand(
      Int(args, 0), MODEL_VERTEX_TEXTURE_COLOR,
      {Num(args, 1), Num(args, 2), Num(args, 3), Num(args, 4), Num(args, 5), WholeColour(args, 6), Num(args, 7)});
}
QV_BUILTIN(d3d_model_vertex_normal) {
  AddModelCommand(Int(args, 0), MODEL_VERTEX_NORMAL,
                  {Num(args, 1), Num(args, 2), Num(args, 3), Num(args, 4), Num(args, 5), Num(args, 6)});
}
QV_BUILTIN(d3d_model_vertex_normal_color) {
  AddModelCommand(Int(args, 0), MODEL_VERTEX_NORMAL_COLOR,
                  {Num(args, 1), Num(args, 2), Num(args, 3), Num(args, 4), Num(args, 5), Num(args, 6),
                   WholeColour(args, 7), Num(args, 8)});
}
QV_BUILTIN(d3d_model_vertex_normal_texture) {
  AddModelCommand(
      Int(args, 0), MODEL_VERTEX_NORMAL_TEXTURE,
      {Num(args, 1), Num(args, 2), Num(args, 3), Num(args, 4), Num(args, 5), Num(args, 6), Num(args, 7), Num(args, 8)});
}
// Values keep the script's order without the id, so the colour, argument 9, becomes the ninth of
// ten values. The cylinder and cone also fill ten.
QV_BUILTIN(d3d_model_vertex_normal_texture_color) {
  AddModelCommand(Int(args, 0), MODEL_VERTEX_NORMAL_TEXTURE_COLOR,
                  {Num(args, 1), Num(args, 2), Num(args, 3), Num(args, 4), Num(args, 5), Num(args, 6), Num(args, 7),
                   Num(args, 8), WholeColour(args, 9), Num(args, 10)});
}

// Corners and repeats: arguments 1..8, then what the shape adds.
void AddShape(const RValue* args, int32_t kind, std::initializer_list<double> extra) {
  RModelCommand c;
  c.kind = kind;
  // Corners from arguments 1..6 go to value[0..5], repeats from 7 and 8 to value[6..7]. The
  // drawing shapes have their repeats at 7 and 8 too, but there because a texture sits at 6, here
  // because the id sits at 0.
  for (size_t i = 0; i < 8; ++i) c.value[i] = args[i + 1].real;
  size_t i = 8;
  // The extras continue at value[8]: a closed cylinder of 24 steps gives value[8] = 1 and value[9]
  // = 24, while an ellipsoid puts its steps in value[8]. The list must fit what the command's
  // array has left after the eight common values.
  for (double v : extra) c.value[i++] = v;
  AddModelCommand(Int(args, 0), c);
}

QV_BUILTIN(d3d_model_block) { AddShape(args, MODEL_BLOCK, {}); }
QV_BUILTIN(d3d_model_cylinder) { AddShape(args, MODEL_CYLINDER, {Closed(args, 9), Whole(args, 10)}); }
QV_BUILTIN(d3d_model_cone) { AddShape(args, MODEL_CONE, {Closed(args, 9), Whole(args, 10)}); }
QV_BUILTIN(d3d_model_ellipsoid) { AddShape(args, MODEL_ELLIPSOID, {Whole(args, 9)}); }
QV_BUILTIN(d3d_model_wall) { AddShape(args, MODEL_WALL, {}); }
QV_BUILTIN(d3d_model_floor) { AddShape(args, MODEL_FLOOR, {}); }

// name, handler, argument count (-1: any number). The order fixes the ids 1178 to 1251.
constexpr BuiltinTableEntry k3DFunctions[] = {
#include "runner/names/Function_3D_Table.h"
};

}  // namespace

// The handlers and their table are local to this unit, so this call is how they reach the
// registry. Ids follow the row order, 74 rows from 1178 to 1251, so a row inserted in the middle
// would shift the id of every later one.
void Register3DFunctions() {
  RegisterBuiltinTable(k3DFunctions);
}

}  // namespace qv
