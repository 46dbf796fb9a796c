// Display, window and screen, drawing, textures, text, sprites and backgrounds, tiles, surfaces.
// Every built-in whose behaviour is not built yet is registered on the shared
// placeholder, which reports that the function is not available; each family replaces
// its lines' handlers as it is built.
#include "runner/builtins/Function_Graphics.h"

#include <cstdint>

#include "runner/builtins/Support_Number_Text.h"
#include "runner/core/Support_Number.h"
#include "runner/render/Graphics_Text.h"
#include "runner/script/Code_Function.h"

namespace qv {

namespace {

// ---- Text drawing
// The drawing forms show a number as its text (ShownValueText); the measuring forms take
// the string field as it stands. sep and w below 0 mean "not given".

namespace text_builtins {

int32_t Int(const RValue* args, int32_t i) { return RoundToInt(args[i].real); }
std::string Shown(const RValue& value) { return ShownValueText(value); }

void draw_set_font(CInstance*, CInstance*, int32_t, const RValue* args, RValue&) { SetDrawFont(Int(args, 0)); }
void draw_set_halign(CInstance*, CInstance*, int32_t, const RValue* args, RValue&) {
  SetDrawHalign(Int(args, 0));
}
void draw_set_valign(CInstance*, CInstance*, int32_t, const RValue* args, RValue&) {
  SetDrawValign(Int(args, 0));
}
void string_width(CInstance*, CInstance*, int32_t, const RValue* args, RValue& result) {
  result.SetReal(GetStringWidthExt(args[0].str, -1, -1));
}
void string_height(CInstance*, CInstance*, int32_t, const RValue* args, RValue& result) {
  result.SetReal(GetStringHeightExt(args[0].str, -1, -1));
}
void string_width_ext(CInstance*, CInstance*, int32_t, const RValue* args, RValue& result) {
  result.SetReal(GetStringWidthExt(args[0].str, Int(args, 1), Int(args, 2)));
}
void string_height_ext(CInstance*, CInstance*, int32_t, const RValue* args, RValue& result) {
  result.SetReal(GetStringHeightExt(args[0].str, Int(args, 1), Int(args, 2)));
}
void draw_text(CInstance*, CInstance*, int32_t, const RValue* args, RValue&) {
  DrawTextExt(Shown(args[2]), -1, -1, args[0].real, args[1].real);
}
void draw_text_ext(CInstance*, CInstance*, int32_t, const RValue* args, RValue&) {
  DrawTextExt(Shown(args[2]), Int(args, 3), Int(args, 4), args[0].real, args[1].real);
}
void draw_text_transformed(CInstance*, CInstance*, int32_t, const RValue* args, RValue&) {
  DrawTextExtTransformed(Shown(args[2]), -1, -1, args[0].real, args[1].real, args[3].real, args[4].real,
                         args[5].real);
}
void draw_text_ext_transformed(CInstance*, CInstance*, int32_t, const RValue* args, RValue&) {
  DrawTextExtTransformed(Shown(args[2]), Int(args, 3), Int(args, 4), args[0].real, args[1].real, args[5].real,
                         args[6].real, args[7].real);
}
void draw_text_color(CInstance*, CInstance*, int32_t, const RValue* args, RValue&) {
  DrawTextExtColor(Shown(args[2]), -1, -1, args[0].real, args[1].real, Int(args, 3), Int(args, 4), Int(args, 5),
                   Int(args, 6), args[7].real);
}
void draw_text_transformed_color(CInstance*, CInstance*, int32_t, const RValue* args, RValue&) {
  DrawTextExtTransformedColor(Shown(args[2]), -1, -1, args[0].real, args[1].real, args[3].real, args[4].real,
                              args[5].real, Int(args, 6), Int(args, 7), Int(args, 8), Int(args, 9),
                              args[10].real);
}
void draw_text_ext_color(CInstance*, CInstance*, int32_t, const RValue* args, RValue&) {
  DrawTextExtColor(Shown(args[2]), Int(args, 3), Int(args, 4), args[0].real, args[1].real, Int(args, 5),
                   Int(args, 6), Int(args, 7), Int(args, 8), args[9].real);
}
void draw_text_ext_transformed_color(CInstance*, CInstance*, int32_t, const RValue* args, RValue&) {
  DrawTextExtTransformedColor(Shown(args[2]), Int(args, 3), Int(args, 4), args[0].real, args[1].real,
                              args[5].real, args[6].real, args[7].real, Int(args, 8), Int(args, 9),
                              Int(args, 10), Int(args, 11), args[12].real);
}

}  // namespace text_builtins

// ---- End of text drawing

// name, handler, argument count (-1: any number). The order fixes the ids 198 to 403.
constexpr BuiltinTableEntry kGraphicsFunctions[] = {
    // Display
    {"display_get_width", NotAvailable<"display_get_width">, 0},
    {"display_get_height", NotAvailable<"display_get_height">, 0},
    {"display_get_colordepth", NotAvailable<"display_get_colordepth">, 0},
    {"display_get_frequency", NotAvailable<"display_get_frequency">, 0},
    {"display_set_size", NotAvailable<"display_set_size">, 2},
    {"display_set_colordepth", NotAvailable<"display_set_colordepth">, 1},
    {"display_set_frequency", NotAvailable<"display_set_frequency">, 1},
    {"display_set_all", NotAvailable<"display_set_all">, 4},
    {"display_test_all", NotAvailable<"display_test_all">, 4},
    {"display_reset", NotAvailable<"display_reset">, 0},
    {"display_mouse_get_x", NotAvailable<"display_mouse_get_x">, 0},
    {"display_mouse_get_y", NotAvailable<"display_mouse_get_y">, 0},
    {"display_mouse_set", NotAvailable<"display_mouse_set">, 2},

    // Window, screen and synchronisation
    {"window_set_visible", NotAvailable<"window_set_visible">, 1},
    {"window_get_visible", NotAvailable<"window_get_visible">, 0},
    {"window_set_fullscreen", NotAvailable<"window_set_fullscreen">, 1},
    {"window_get_fullscreen", NotAvailable<"window_get_fullscreen">, 0},
    {"window_set_showborder", NotAvailable<"window_set_showborder">, 1},
    {"window_get_showborder", NotAvailable<"window_get_showborder">, 0},
    {"window_set_showicons", NotAvailable<"window_set_showicons">, 1},
    {"window_get_showicons", NotAvailable<"window_get_showicons">, 0},
    {"window_set_stayontop", NotAvailable<"window_set_stayontop">, 1},
    {"window_get_stayontop", NotAvailable<"window_get_stayontop">, 0},
    {"window_set_sizeable", NotAvailable<"window_set_sizeable">, 1},
    {"window_get_sizeable", NotAvailable<"window_get_sizeable">, 0},
    {"window_set_caption", NotAvailable<"window_set_caption">, 1},
    {"window_get_caption", NotAvailable<"window_get_caption">, 0},
    {"window_set_cursor", NotAvailable<"window_set_cursor">, 1},
    {"window_get_cursor", NotAvailable<"window_get_cursor">, 0},
    {"window_set_color", NotAvailable<"window_set_color">, 1},
    {"window_get_color", NotAvailable<"window_get_color">, 0},
    {"window_set_position", NotAvailable<"window_set_position">, 2},
    {"window_set_size", NotAvailable<"window_set_size">, 2},
    {"window_set_rectangle", NotAvailable<"window_set_rectangle">, 4},
    {"window_center", NotAvailable<"window_center">, 0},
    {"window_default", NotAvailable<"window_default">, 0},
    {"window_get_x", NotAvailable<"window_get_x">, 0},
    {"window_get_y", NotAvailable<"window_get_y">, 0},
    {"window_get_width", NotAvailable<"window_get_width">, 0},
    {"window_get_height", NotAvailable<"window_get_height">, 0},
    {"window_set_region_size", NotAvailable<"window_set_region_size">, 3},
    {"window_get_region_width", NotAvailable<"window_get_region_width">, 0},
    {"window_get_region_height", NotAvailable<"window_get_region_height">, 0},
    {"window_set_region_scale", NotAvailable<"window_set_region_scale">, 2},
    {"window_get_region_scale", NotAvailable<"window_get_region_scale">, 0},
    {"window_mouse_get_x", NotAvailable<"window_mouse_get_x">, 0},
    {"window_mouse_get_y", NotAvailable<"window_mouse_get_y">, 0},
    {"window_mouse_set", NotAvailable<"window_mouse_set">, 2},
    {"window_view_mouse_get_x", NotAvailable<"window_view_mouse_get_x">, 1},
    {"window_view_mouse_get_y", NotAvailable<"window_view_mouse_get_y">, 1},
    {"window_view_mouse_set", NotAvailable<"window_view_mouse_set">, 3},
    {"window_views_mouse_get_x", NotAvailable<"window_views_mouse_get_x">, 0},
    {"window_views_mouse_get_y", NotAvailable<"window_views_mouse_get_y">, 0},
    {"window_views_mouse_set", NotAvailable<"window_views_mouse_set">, 2},
    {"set_synchronization", NotAvailable<"set_synchronization">, 1},
    {"set_automatic_draw", NotAvailable<"set_automatic_draw">, 1},
    {"screen_redraw", NotAvailable<"screen_redraw">, 0},
    {"screen_refresh", NotAvailable<"screen_refresh">, 0},
    {"screen_wait_vsync", NotAvailable<"screen_wait_vsync">, 0},
    {"screen_save", NotAvailable<"screen_save">, 1},
    {"screen_save_part", NotAvailable<"screen_save_part">, 5},

    // Drawing state, colours and primitives
    {"draw_getpixel", NotAvailable<"draw_getpixel">, 2},
    {"draw_set_color", NotAvailable<"draw_set_color">, 1},
    {"draw_set_alpha", NotAvailable<"draw_set_alpha">, 1},
    {"draw_get_color", NotAvailable<"draw_get_color">, 0},
    {"draw_get_alpha", NotAvailable<"draw_get_alpha">, 0},
    {"make_color", NotAvailable<"make_color">, 3},
    {"make_color_rgb", NotAvailable<"make_color_rgb">, 3},
    {"make_color_hsv", NotAvailable<"make_color_hsv">, 3},
    {"color_get_red", NotAvailable<"color_get_red">, 1},
    {"color_get_green", NotAvailable<"color_get_green">, 1},
    {"color_get_blue", NotAvailable<"color_get_blue">, 1},
    {"color_get_hue", NotAvailable<"color_get_hue">, 1},
    {"color_get_saturation", NotAvailable<"color_get_saturation">, 1},
    {"color_get_value", NotAvailable<"color_get_value">, 1},
    {"merge_color", NotAvailable<"merge_color">, 3},
    {"draw_set_blend_mode", NotAvailable<"draw_set_blend_mode">, 1},
    {"draw_set_blend_mode_ext", NotAvailable<"draw_set_blend_mode_ext">, 2},
    {"draw_clear", NotAvailable<"draw_clear">, 1},
    {"draw_clear_alpha", NotAvailable<"draw_clear_alpha">, 2},
    {"draw_point", NotAvailable<"draw_point">, 2},
    {"draw_line", NotAvailable<"draw_line">, 4},
    {"draw_line_width", NotAvailable<"draw_line_width">, 5},
    {"draw_rectangle", NotAvailable<"draw_rectangle">, 5},
    {"draw_roundrect", NotAvailable<"draw_roundrect">, 5},
    {"draw_triangle", NotAvailable<"draw_triangle">, 7},
    {"draw_circle", NotAvailable<"draw_circle">, 4},
    {"draw_ellipse", NotAvailable<"draw_ellipse">, 5},
    {"draw_arrow", NotAvailable<"draw_arrow">, 5},
    {"draw_button", NotAvailable<"draw_button">, 5},
    {"draw_healthbar", NotAvailable<"draw_healthbar">, 11},
    {"draw_path", NotAvailable<"draw_path">, 4},
    {"draw_point_color", NotAvailable<"draw_point_color">, 3},
    {"draw_line_color", NotAvailable<"draw_line_color">, 6},
    {"draw_line_width_color", NotAvailable<"draw_line_width_color">, 7},
    {"draw_rectangle_color", NotAvailable<"draw_rectangle_color">, 9},
    {"draw_roundrect_color", NotAvailable<"draw_roundrect_color">, 7},
    {"draw_triangle_color", NotAvailable<"draw_triangle_color">, 10},
    {"draw_circle_color", NotAvailable<"draw_circle_color">, 6},
    {"draw_ellipse_color", NotAvailable<"draw_ellipse_color">, 7},
    {"draw_set_circle_precision", NotAvailable<"draw_set_circle_precision">, 1},
    {"draw_primitive_begin", NotAvailable<"draw_primitive_begin">, 1},
    {"draw_primitive_begin_texture", NotAvailable<"draw_primitive_begin_texture">, 2},
    {"draw_primitive_end", NotAvailable<"draw_primitive_end">, 0},
    {"draw_vertex", NotAvailable<"draw_vertex">, 2},
    {"draw_vertex_color", NotAvailable<"draw_vertex_color">, 4},
    {"draw_vertex_texture", NotAvailable<"draw_vertex_texture">, 4},
    {"draw_vertex_texture_color", NotAvailable<"draw_vertex_texture_color">, 6},

    // Textures
    {"sprite_get_texture", NotAvailable<"sprite_get_texture">, 2},
    {"background_get_texture", NotAvailable<"background_get_texture">, 1},
    {"texture_exists", NotAvailable<"texture_exists">, 1},
    {"texture_set_interpolation", NotAvailable<"texture_set_interpolation">, 1},
    {"texture_set_blending", NotAvailable<"texture_set_blending">, 1},
    {"texture_set_repeat", NotAvailable<"texture_set_repeat">, 1},
    {"texture_get_width", NotAvailable<"texture_get_width">, 1},
    {"texture_get_height", NotAvailable<"texture_get_height">, 1},
    {"texture_preload", NotAvailable<"texture_preload">, 1},
    {"texture_set_priority", NotAvailable<"texture_set_priority">, 2},

    // Text
    {"draw_set_font", text_builtins::draw_set_font, 1},
    {"draw_set_halign", text_builtins::draw_set_halign, 1},
    {"draw_set_valign", text_builtins::draw_set_valign, 1},
    {"string_width", text_builtins::string_width, 1},
    {"string_height", text_builtins::string_height, 1},
    {"string_width_ext", text_builtins::string_width_ext, 3},
    {"string_height_ext", text_builtins::string_height_ext, 3},
    {"draw_text", text_builtins::draw_text, 3},
    {"draw_text_ext", text_builtins::draw_text_ext, 5},
    {"draw_text_transformed", text_builtins::draw_text_transformed, 6},
    {"draw_text_ext_transformed", text_builtins::draw_text_ext_transformed, 8},
    {"draw_text_color", text_builtins::draw_text_color, 8},
    {"draw_text_transformed_color", text_builtins::draw_text_transformed_color, 11},
    {"draw_text_ext_color", text_builtins::draw_text_ext_color, 10},
    {"draw_text_ext_transformed_color", text_builtins::draw_text_ext_transformed_color, 13},

    // Sprites and backgrounds
    {"draw_sprite", NotAvailable<"draw_sprite">, 4},
    {"draw_sprite_ext", NotAvailable<"draw_sprite_ext">, 9},
    {"draw_sprite_stretched", NotAvailable<"draw_sprite_stretched">, 6},
    {"draw_sprite_stretched_ext", NotAvailable<"draw_sprite_stretched_ext">, 8},
    {"draw_sprite_part", NotAvailable<"draw_sprite_part">, 8},
    {"draw_sprite_part_ext", NotAvailable<"draw_sprite_part_ext">, 12},
    {"draw_sprite_general", NotAvailable<"draw_sprite_general">, 16},
    {"draw_sprite_tiled", NotAvailable<"draw_sprite_tiled">, 4},
    {"draw_sprite_tiled_ext", NotAvailable<"draw_sprite_tiled_ext">, 8},
    {"draw_background", NotAvailable<"draw_background">, 3},
    {"draw_background_ext", NotAvailable<"draw_background_ext">, 8},
    {"draw_background_stretched", NotAvailable<"draw_background_stretched">, 5},
    {"draw_background_stretched_ext", NotAvailable<"draw_background_stretched_ext">, 7},
    {"draw_background_part", NotAvailable<"draw_background_part">, 7},
    {"draw_background_part_ext", NotAvailable<"draw_background_part_ext">, 11},
    {"draw_background_general", NotAvailable<"draw_background_general">, 15},
    {"draw_background_tiled", NotAvailable<"draw_background_tiled">, 3},
    {"draw_background_tiled_ext", NotAvailable<"draw_background_tiled_ext">, 7},

    // Tiles
    {"tile_get_x", NotAvailable<"tile_get_x">, 1},
    {"tile_get_y", NotAvailable<"tile_get_y">, 1},
    {"tile_get_left", NotAvailable<"tile_get_left">, 1},
    {"tile_get_top", NotAvailable<"tile_get_top">, 1},
    {"tile_get_width", NotAvailable<"tile_get_width">, 1},
    {"tile_get_height", NotAvailable<"tile_get_height">, 1},
    {"tile_get_depth", NotAvailable<"tile_get_depth">, 1},
    {"tile_get_visible", NotAvailable<"tile_get_visible">, 1},
    {"tile_get_xscale", NotAvailable<"tile_get_xscale">, 1},
    {"tile_get_yscale", NotAvailable<"tile_get_yscale">, 1},
    {"tile_get_blend", NotAvailable<"tile_get_blend">, 1},
    {"tile_get_alpha", NotAvailable<"tile_get_alpha">, 1},
    {"tile_get_background", NotAvailable<"tile_get_background">, 1},
    {"tile_set_visible", NotAvailable<"tile_set_visible">, 2},
    {"tile_set_background", NotAvailable<"tile_set_background">, 2},
    {"tile_set_region", NotAvailable<"tile_set_region">, 5},
    {"tile_set_position", NotAvailable<"tile_set_position">, 3},
    {"tile_set_depth", NotAvailable<"tile_set_depth">, 2},
    {"tile_set_scale", NotAvailable<"tile_set_scale">, 3},
    {"tile_set_blend", NotAvailable<"tile_set_blend">, 2},
    {"tile_set_alpha", NotAvailable<"tile_set_alpha">, 2},
    {"tile_add", NotAvailable<"tile_add">, 8},
    {"tile_find", NotAvailable<"tile_find">, 3},
    {"tile_exists", NotAvailable<"tile_exists">, 1},
    {"tile_delete", NotAvailable<"tile_delete">, 1},
    {"tile_delete_at", NotAvailable<"tile_delete_at">, 3},
    {"tile_layer_hide", NotAvailable<"tile_layer_hide">, 1},
    {"tile_layer_show", NotAvailable<"tile_layer_show">, 1},
    {"tile_layer_delete", NotAvailable<"tile_layer_delete">, 1},
    {"tile_layer_shift", NotAvailable<"tile_layer_shift">, 3},
    {"tile_layer_find", NotAvailable<"tile_layer_find">, 3},
    {"tile_layer_delete_at", NotAvailable<"tile_layer_delete_at">, 3},
    {"tile_layer_depth", NotAvailable<"tile_layer_depth">, 2},

    // Surfaces
    {"surface_create", NotAvailable<"surface_create">, 2},
    {"surface_free", NotAvailable<"surface_free">, 1},
    {"surface_exists", NotAvailable<"surface_exists">, 1},
    {"surface_get_width", NotAvailable<"surface_get_width">, 1},
    {"surface_get_height", NotAvailable<"surface_get_height">, 1},
    {"surface_get_texture", NotAvailable<"surface_get_texture">, 1},
    {"surface_set_target", NotAvailable<"surface_set_target">, 1},
    {"surface_reset_target", NotAvailable<"surface_reset_target">, 0},
    {"draw_surface", NotAvailable<"draw_surface">, 3},
    {"draw_surface_ext", NotAvailable<"draw_surface_ext">, 8},
    {"draw_surface_stretched", NotAvailable<"draw_surface_stretched">, 5},
    {"draw_surface_stretched_ext", NotAvailable<"draw_surface_stretched_ext">, 7},
    {"draw_surface_part", NotAvailable<"draw_surface_part">, 7},
    {"draw_surface_part_ext", NotAvailable<"draw_surface_part_ext">, 11},
    {"draw_surface_general", NotAvailable<"draw_surface_general">, 15},
    {"draw_surface_tiled", NotAvailable<"draw_surface_tiled">, 3},
    {"draw_surface_tiled_ext", NotAvailable<"draw_surface_tiled_ext">, 7},
    {"surface_save", NotAvailable<"surface_save">, 2},
    {"surface_save_part", NotAvailable<"surface_save_part">, 6},
    {"surface_getpixel", NotAvailable<"surface_getpixel">, 3},
    {"surface_copy", NotAvailable<"surface_copy">, 4},
    {"surface_copy_part", NotAvailable<"surface_copy_part">, 8},
};

}  // namespace

void RegisterGraphicsFunctions() {
  RegisterBuiltinTable(kGraphicsFunctions);
}

}  // namespace qv
