// Display, window and screen, drawing, textures, text, sprites and backgrounds, tiles, surfaces.
#include "runner/builtins/Function_Graphics.h"
#include "runner/names/Builtin_Table.h"

#include <cstdint>
#include <exception>
#include <memory>
#include <string>

#include "platform/image/BMPEncoder.h"
#include "platform/image/Picture.h"
#include "platform/os/FileSystem.h"

#include "runner/builtins/Function_Color.h"
#include "runner/builtins/Support_Value_Text.h"
#include "runner/support/BM32_Bitmap.h"
#include "runner/support/BM32_Color.h"
#include "runner/support/BM32_PNG.h"
#include "runner/model/Background_Main.h"
#include "runner/model/Instance_Class.h"
#include "runner/model/Path_Main.h"
#include "runner/model/Room_Main.h"
#include "runner/world/Run_Command.h"
#include "runner/support/Run_Global.h"
#include "runner/model/Sprite_Main.h"
#include "runner/support/Support_Number.h"
#include "runner/support/Option_Main.h"
#include "runner/device/Graphics_D3D.h"
#include "runner/device/Graphics_Display.h"
#include "runner/device/Graphics_Surface.h"
#include "runner/device/Graphics_Sync.h"
#include "runner/device/Graphics_Texture.h"
#include "runner/device/Graphics_Draw.h"
#include "runner/render/Graphics_Text.h"
#include "runner/device/Graphics_Window.h"
#include "runner/render/Room_Draw.h"
#include "runner/script/Code_Error.h"
#include "runner/script/Code_Function.h"

namespace qv {

// ---- Drawing state, colours, primitives, sprites and backgrounds ------------------------
//
// Coordinates, sizes, scales and alphas are passed on as reals; indexes, kinds and
// subimages are rounded (halves to even). Colours are rounded into 64 bits and keep their
// low 32 bits, of which the drawing uses the low 24.
namespace {
namespace draw_builtins {

double Num(const RValue* args, int32_t i) { return args[i].real; }
int32_t Int(const RValue* args, int32_t i) { return RoundToInt(args[i].real); }
bool Flag(const RValue* args, int32_t i) { return RealIsTrue(args[i].real); }
int32_t Colour(const RValue* args, int32_t i) {
  return static_cast<int32_t>(static_cast<uint32_t>(RoundToInt64(args[i].real)));
}
uint32_t Colour24(const RValue* args, int32_t i) { return static_cast<uint32_t>(Colour(args, i)) & 0xFFFFFFu; }

// ---- Drawing state and colours

void draw_getpixel(CInstance*, CInstance*, int32_t, const RValue* args, RValue& result) {
  int32_t px = 0, py = 0;
  MapRoomToPort(GameState.CurrentView, px, py, Num(args, 0), Num(args, 1));
  result.SetReal(GetScreenPixel(px, py));
}

void draw_set_color(CInstance*, CInstance*, int32_t, const RValue* args, RValue&) {
  SetDrawColor(static_cast<int32_t>(Colour24(args, 0)));
}

void draw_set_alpha(CInstance*, CInstance*, int32_t, const RValue* args, RValue&) { SetDrawAlpha(Num(args, 0)); }

void draw_get_color(CInstance*, CInstance*, int32_t, const RValue*, RValue& result) {
  result.SetReal(GetDrawColor());
}

void draw_get_alpha(CInstance*, CInstance*, int32_t, const RValue*, RValue& result) {
  result.SetReal(GetDrawAlpha());
}

void draw_set_blend_mode(CInstance*, CInstance*, int32_t, const RValue* args, RValue&) {
  SetDrawBlendMode(Int(args, 0));
}

void draw_set_blend_mode_ext(CInstance*, CInstance*, int32_t, const RValue* args, RValue&) {
  SetDrawBlendModeExt(Int(args, 0), Int(args, 1));
}

void draw_clear(CInstance*, CInstance*, int32_t, const RValue* args, RValue&) {
  DrawClearTarget(RoundToInt64(Num(args, 0)));
}

void draw_clear_alpha(CInstance*, CInstance*, int32_t, const RValue* args, RValue&) {
  DrawClearTargetAlpha(Colour(args, 0), Num(args, 1));
}

// ---- Shapes

void draw_point(CInstance*, CInstance*, int32_t, const RValue* args, RValue&) {
  DrawPoint(Num(args, 0), Num(args, 1));
}

void draw_line(CInstance*, CInstance*, int32_t, const RValue* args, RValue&) {
  DrawLine(Num(args, 0), Num(args, 1), Num(args, 2), Num(args, 3));
}

void draw_line_width(CInstance*, CInstance*, int32_t, const RValue* args, RValue&) {
  DrawLineWidth(Num(args, 0), Num(args, 1), Num(args, 2), Num(args, 3), Num(args, 4));
}

void draw_rectangle(CInstance*, CInstance*, int32_t, const RValue* args, RValue&) {
  DrawRectangle(Num(args, 0), Num(args, 1), Num(args, 2), Num(args, 3), Flag(args, 4));
}

// Corners of radius 10: corner ellipses 20 wide and high.
constexpr double ROUNDRECT_CORNER = 20;

void draw_roundrect(CInstance*, CInstance*, int32_t, const RValue* args, RValue&) {
  DrawRoundrect(Num(args, 0), Num(args, 1), Num(args, 2), Num(args, 3), ROUNDRECT_CORNER, ROUNDRECT_CORNER,
                Flag(args, 4));
}

void draw_triangle(CInstance*, CInstance*, int32_t, const RValue* args, RValue&) {
  DrawTriangle(Num(args, 0), Num(args, 1), Num(args, 2), Num(args, 3), Num(args, 4), Num(args, 5), Flag(args, 6));
}

void draw_circle(CInstance*, CInstance*, int32_t, const RValue* args, RValue&) {
  DrawCircle(Num(args, 0), Num(args, 1), Num(args, 2), Flag(args, 3));
}

void draw_ellipse(CInstance*, CInstance*, int32_t, const RValue* args, RValue&) {
  DrawEllipse(Num(args, 0), Num(args, 1), Num(args, 2), Num(args, 3), Flag(args, 4));
}

void draw_arrow(CInstance*, CInstance*, int32_t, const RValue* args, RValue&) {
  DrawArrow(Num(args, 0), Num(args, 1), Num(args, 2), Num(args, 3), Num(args, 4));
}

void draw_button(CInstance*, CInstance*, int32_t, const RValue* args, RValue&) {
  DrawButton(Num(args, 0), Num(args, 1), Num(args, 2), Num(args, 3), Flag(args, 4));
}

void draw_healthbar(CInstance*, CInstance*, int32_t, const RValue* args, RValue&) {
  const int32_t minColour = Colour(args, 6), maxColour = Colour(args, 7);
  const auto midColour = static_cast<int32_t>(
      MergeColor(static_cast<uint32_t>(minColour), static_cast<uint32_t>(maxColour), 0.5));
  DrawHealthbar(Num(args, 0), Num(args, 1), Num(args, 2), Num(args, 3), Num(args, 4), Colour(args, 5), minColour,
                midColour, maxColour, Int(args, 8), Flag(args, 9), Flag(args, 10));
}

// A path is drawn through the custom primitive buffer as line strips, so a primitive
// a script was building is lost.
class CPrimitivePathPen : public CPathPen {
 public:
  void BeginStrip() override { BeginPrimitive(3, -1); }
  void AddVertex(double x, double y) override { qv::AddVertex(x, y); }
  void EndStrip() override { EndPrimitive(); }
};

void draw_path(CInstance*, CInstance*, int32_t, const RValue* args, RValue&) {
  const CPath* path = GetPath(Int(args, 0));
  if (!path) {
    ShowRuntimeError("Trying to drawn non-existing path.", false);
    return;
  }
  CPrimitivePathPen pen;
  const bool absolute = Flag(args, 3);
  path->Draw(absolute, absolute ? 0.0 : Num(args, 1), absolute ? 0.0 : Num(args, 2), pen);
}

void draw_point_color(CInstance*, CInstance*, int32_t, const RValue* args, RValue&) {
  DrawPointColor(Num(args, 0), Num(args, 1), Colour(args, 2));
}

void draw_line_color(CInstance*, CInstance*, int32_t, const RValue* args, RValue&) {
  DrawLineColor(Num(args, 0), Num(args, 1), Num(args, 2), Num(args, 3), Colour(args, 4), Colour(args, 5));
}

void draw_line_width_color(CInstance*, CInstance*, int32_t, const RValue* args, RValue&) {
  DrawLineWidthColor(Num(args, 0), Num(args, 1), Num(args, 2), Num(args, 3), Num(args, 4), Colour(args, 5),
                     Colour(args, 6));
}

void draw_rectangle_color(CInstance*, CInstance*, int32_t, const RValue* args, RValue&) {
  DrawRectangleColor(Num(args, 0), Num(args, 1), Num(args, 2), Num(args, 3), Colour(args, 4), Colour(args, 5),
                     Colour(args, 6), Colour(args, 7), Flag(args, 8));
}

void draw_roundrect_color(CInstance*, CInstance*, int32_t, const RValue* args, RValue&) {
  DrawRoundrectColor(Num(args, 0), Num(args, 1), Num(args, 2), Num(args, 3), ROUNDRECT_CORNER, ROUNDRECT_CORNER,
                     Colour(args, 4), Colour(args, 5), Flag(args, 6));
}

void draw_triangle_color(CInstance*, CInstance*, int32_t, const RValue* args, RValue&) {
  DrawTriangleColor(Num(args, 0), Num(args, 1), Num(args, 2), Num(args, 3), Num(args, 4), Num(args, 5),
                    Colour(args, 6), Colour(args, 7), Colour(args, 8), Flag(args, 9));
}

void draw_circle_color(CInstance*, CInstance*, int32_t, const RValue* args, RValue&) {
  DrawCircleColor(Num(args, 0), Num(args, 1), Num(args, 2), Colour(args, 3), Colour(args, 4), Flag(args, 5));
}

void draw_ellipse_color(CInstance*, CInstance*, int32_t, const RValue* args, RValue&) {
  DrawEllipseColor(Num(args, 0), Num(args, 1), Num(args, 2), Num(args, 3), Colour(args, 4), Colour(args, 5),
                   Flag(args, 6));
}

void draw_set_circle_precision(CInstance*, CInstance*, int32_t, const RValue* args, RValue&) {
  SetCirclePrecision(Int(args, 0));
}

// ---- Custom primitives

void draw_primitive_begin(CInstance*, CInstance*, int32_t, const RValue* args, RValue&) {
  BeginPrimitive(Int(args, 0), -1);
}

void draw_primitive_begin_texture(CInstance*, CInstance*, int32_t, const RValue* args, RValue&) {
  BeginPrimitive(Int(args, 0), Int(args, 1));
}

void draw_primitive_end(CInstance*, CInstance*, int32_t, const RValue*, RValue&) { EndPrimitive(); }

void draw_vertex(CInstance*, CInstance*, int32_t, const RValue* args, RValue&) {
  AddVertex(Num(args, 0), Num(args, 1));
}

void draw_vertex_color(CInstance*, CInstance*, int32_t, const RValue* args, RValue&) {
  AddVertexColor(Num(args, 0), Num(args, 1), Colour(args, 2), Num(args, 3));
}

void draw_vertex_texture(CInstance*, CInstance*, int32_t, const RValue* args, RValue&) {
  AddVertexTexture(Num(args, 0), Num(args, 1), Num(args, 2), Num(args, 3));
}

void draw_vertex_texture_color(CInstance*, CInstance*, int32_t, const RValue* args, RValue&) {
  AddVertexTextureColor(Num(args, 0), Num(args, 1), Num(args, 2), Num(args, 3), Colour(args, 4), Num(args, 5));
}

// ---- Sprites and backgrounds

constexpr int32_t PLAIN_COLOUR = 16777215;

// The subimage argument rounded; a negative one is the calling instance's image_index
// rounded down (0 when no instance calls).
int32_t Subimage(const CInstance* self, const RValue* args, int32_t i) {
  const int32_t n = Int(args, i);
  if (n >= 0) return n;
  return self ? FloorToInt(self->image_index) : 0;
}

const CSprite* SpriteArg(const RValue* args, int32_t i) {
  const int32_t s = Int(args, i);
  if (!SpriteExists(s)) {
    ShowRuntimeError("Trying to draw non-existing sprite.", false);
    return nullptr;
  }
  return GetSprite(s);
}

const CBackground* BackgroundArg(const RValue* args, int32_t i) {
  const int32_t b = Int(args, i);
  if (!BackgroundExists(b)) {
    ShowRuntimeError("Trying to draw non-existing background.", false);
    return nullptr;
  }
  return GetBackground(b);
}

// The tiled forms cover the running room from (0, 0); without one there is nothing to
// cover.
bool TiledArea(double& width, double& height) {
  if (!RoomWorld.CurrentRoom) return false;
  width = RoomWorld.CurrentRoom->room_width;
  height = RoomWorld.CurrentRoom->room_height;
  return true;
}

void draw_sprite(CInstance* self, CInstance*, int32_t, const RValue* args, RValue&) {
  const int32_t n = Subimage(self, args, 1);
  if (const CSprite* s = SpriteArg(args, 0)) s->Draw(n, Num(args, 2), Num(args, 3));
}

void draw_sprite_ext(CInstance* self, CInstance*, int32_t, const RValue* args, RValue&) {
  const int32_t n = Subimage(self, args, 1);
  if (const CSprite* s = SpriteArg(args, 0))
    s->DrawExt(n, Colour(args, 7), Num(args, 2), Num(args, 3), Num(args, 4), Num(args, 5), Num(args, 6),
               Num(args, 8));
}

void draw_sprite_stretched(CInstance* self, CInstance*, int32_t, const RValue* args, RValue&) {
  const int32_t n = Subimage(self, args, 1);
  if (const CSprite* s = SpriteArg(args, 0))
    s->DrawStretched(n, PLAIN_COLOUR, Num(args, 2), Num(args, 3), Num(args, 4), Num(args, 5), 1);
}

void draw_sprite_stretched_ext(CInstance* self, CInstance*, int32_t, const RValue* args, RValue&) {
  const int32_t n = Subimage(self, args, 1);
  if (const CSprite* s = SpriteArg(args, 0))
    s->DrawStretched(n, Colour(args, 6), Num(args, 2), Num(args, 3), Num(args, 4), Num(args, 5), Num(args, 7));
}

void draw_sprite_part(CInstance* self, CInstance*, int32_t, const RValue* args, RValue&) {
  const int32_t n = Subimage(self, args, 1);
  if (const CSprite* s = SpriteArg(args, 0))
    s->DrawPart(n, PLAIN_COLOUR, Num(args, 2), Num(args, 3), Num(args, 4), Num(args, 5), Num(args, 6),
                Num(args, 7), 1, 1, 1);
}

void draw_sprite_part_ext(CInstance* self, CInstance*, int32_t, const RValue* args, RValue&) {
  const int32_t n = Subimage(self, args, 1);
  if (const CSprite* s = SpriteArg(args, 0))
    s->DrawPart(n, Colour(args, 10), Num(args, 2), Num(args, 3), Num(args, 4), Num(args, 5), Num(args, 6),
                Num(args, 7), Num(args, 8), Num(args, 9), Num(args, 11));
}

void draw_sprite_general(CInstance* self, CInstance*, int32_t, const RValue* args, RValue&) {
  const int32_t n = Subimage(self, args, 1);
  if (const CSprite* s = SpriteArg(args, 0))
    s->DrawGeneral(n, Colour(args, 11), Num(args, 2), Num(args, 3), Num(args, 4), Num(args, 5), Num(args, 6),
                   Num(args, 7), Num(args, 8), Num(args, 9), Num(args, 10), Colour(args, 12), Colour(args, 13),
                   Colour(args, 14), Num(args, 15));
}

void DrawSpriteTiled(const CSprite& s, int32_t n, double x, double y, double xscale, double yscale,
                     int32_t colour, double alpha) {
  double width = 0, height = 0;
  if (TiledArea(width, height)) s.DrawTiled(n, true, true, x, y, xscale, yscale, 0, 0, width, height, colour, alpha);
}

void draw_sprite_tiled(CInstance* self, CInstance*, int32_t, const RValue* args, RValue&) {
  const int32_t n = Subimage(self, args, 1);
  if (const CSprite* s = SpriteArg(args, 0)) DrawSpriteTiled(*s, n, Num(args, 2), Num(args, 3), 1, 1, PLAIN_COLOUR, 1);
}

void draw_sprite_tiled_ext(CInstance* self, CInstance*, int32_t, const RValue* args, RValue&) {
  const int32_t n = Subimage(self, args, 1);
  if (const CSprite* s = SpriteArg(args, 0))
    DrawSpriteTiled(*s, n, Num(args, 2), Num(args, 3), Num(args, 4), Num(args, 5), Colour(args, 6), Num(args, 7));
}

void draw_background(CInstance*, CInstance*, int32_t, const RValue* args, RValue&) {
  if (const CBackground* b = BackgroundArg(args, 0)) b->Draw(Num(args, 1), Num(args, 2));
}

void draw_background_ext(CInstance*, CInstance*, int32_t, const RValue* args, RValue&) {
  if (const CBackground* b = BackgroundArg(args, 0))
    b->DrawExt(Colour(args, 6), Num(args, 1), Num(args, 2), Num(args, 3), Num(args, 4), Num(args, 5), Num(args, 7));
}

void draw_background_stretched(CInstance*, CInstance*, int32_t, const RValue* args, RValue&) {
  if (const CBackground* b = BackgroundArg(args, 0))
    b->DrawStretched(PLAIN_COLOUR, Num(args, 1), Num(args, 2), Num(args, 3), Num(args, 4), 1);
}

void draw_background_stretched_ext(CInstance*, CInstance*, int32_t, const RValue* args, RValue&) {
  if (const CBackground* b = BackgroundArg(args, 0))
    b->DrawStretched(Colour(args, 5), Num(args, 1), Num(args, 2), Num(args, 3), Num(args, 4), Num(args, 6));
}

void draw_background_part(CInstance*, CInstance*, int32_t, const RValue* args, RValue&) {
  if (const CBackground* b = BackgroundArg(args, 0))
    b->DrawPart(PLAIN_COLOUR, Num(args, 1), Num(args, 2), Num(args, 3), Num(args, 4), Num(args, 5), Num(args, 6),
                1, 1, 1);
}

void draw_background_part_ext(CInstance*, CInstance*, int32_t, const RValue* args, RValue&) {
  if (const CBackground* b = BackgroundArg(args, 0))
    b->DrawPart(Colour(args, 9), Num(args, 1), Num(args, 2), Num(args, 3), Num(args, 4), Num(args, 5), Num(args, 6),
                Num(args, 7), Num(args, 8), Num(args, 10));
}

// The corner colours go by name: c1 top-left, c2 top-right, c3 bottom-right, c4
// bottom-left.
void draw_background_general(CInstance*, CInstance*, int32_t, const RValue* args, RValue&) {
  if (const CBackground* b = BackgroundArg(args, 0))
    b->DrawGeneral(Colour(args, 10), Colour(args, 11), Num(args, 1), Num(args, 2), Num(args, 3), Num(args, 4),
                   Num(args, 5), Num(args, 6), Num(args, 7), Num(args, 8), Num(args, 9), Colour(args, 12),
                   Colour(args, 13), Num(args, 14));
}

void DrawBackgroundTiled(const CBackground& b, double x, double y, double xscale, double yscale, int32_t colour,
                         double alpha) {
  double width = 0, height = 0;
  if (TiledArea(width, height)) b.DrawTiled(true, true, x, y, xscale, yscale, 0, 0, width, height, colour, alpha);
}

void draw_background_tiled(CInstance*, CInstance*, int32_t, const RValue* args, RValue&) {
  if (const CBackground* b = BackgroundArg(args, 0)) DrawBackgroundTiled(*b, Num(args, 1), Num(args, 2), 1, 1, PLAIN_COLOUR, 1);
}

void draw_background_tiled_ext(CInstance*, CInstance*, int32_t, const RValue* args, RValue&) {
  if (const CBackground* b = BackgroundArg(args, 0))
    DrawBackgroundTiled(*b, Num(args, 1), Num(args, 2), Num(args, 3), Num(args, 4), Colour(args, 5), Num(args, 6));
}

}  // namespace draw_builtins
}  // namespace

// ---- Tiles ----------------------------------------------------------------------------
//
// Every tile built-in works on the tiles of the running room. Ids, backgrounds, the cut
// rectangle and the blend colour are rounded; positions, depths, scales and alpha stay
// reals. Without a running room no tile exists.
namespace {
namespace tile_builtins {

constexpr const char* kNoTile = "Tile does not exist.";
constexpr const char* kNoBackground = "Background does not exist.";

double Num(const RValue* args, int32_t i) { return args[i].real; }
int32_t Int(const RValue* args, int32_t i) { return RoundToInt(args[i].real); }
bool Flag(const RValue* args, int32_t i) { return RealIsTrue(args[i].real); }

// The list position in the running room of the tile whose id is the first argument, or
// -1 after reporting that there is none.
int32_t Position(const RValue* args) {
  const int32_t position = RoomWorld.CurrentRoom ? RoomWorld.CurrentRoom->FindTileIndex(Int(args, 0)) : -1;
  if (position < 0) ShowRuntimeError(kNoTile, false);
  return position;
}

// A getter: the field of the tile, or 0 after the report.
template <class Field>
void Get(const RValue* args, RValue& result, Field field) {
  const int32_t position = Position(args);
  if (position < 0) return;
  RTile tile;
  RoomWorld.CurrentRoom->GetTile(position, tile);
  result.SetReal(static_cast<double>(field(tile)));
}

// A setter: copies the record, changes it and writes it back.
template <class Change>
void Set(const RValue* args, Change change) {
  const int32_t position = Position(args);
  if (position < 0) return;
  RTile tile;
  RoomWorld.CurrentRoom->GetTile(position, tile);
  change(tile);
  RoomWorld.CurrentRoom->SetTile(position, tile);
}

// The id of the tile at a list position; -1 for none.
double IdAt(int32_t position) {
  if (position < 0) return -1;
  RTile tile;
  RoomWorld.CurrentRoom->GetTile(position, tile);
  return tile.id;
}

#define QV_TILE_GETTER(NAME, EXPR)                                              \
  void NAME(CInstance*, CInstance*, int32_t, const RValue* args, RValue& r) {   \
    Get(args, r, [](const RTile& t) { return EXPR; });                          \
  }
QV_TILE_GETTER(tile_get_x, t.x)
QV_TILE_GETTER(tile_get_y, t.y)
QV_TILE_GETTER(tile_get_left, t.left)
QV_TILE_GETTER(tile_get_top, t.top)
QV_TILE_GETTER(tile_get_width, t.width)
QV_TILE_GETTER(tile_get_height, t.height)
QV_TILE_GETTER(tile_get_depth, t.depth)
QV_TILE_GETTER(tile_get_visible, t.visible ? 1 : 0)
QV_TILE_GETTER(tile_get_xscale, t.xscale)
QV_TILE_GETTER(tile_get_yscale, t.yscale)
QV_TILE_GETTER(tile_get_blend, t.blend)
QV_TILE_GETTER(tile_get_alpha, t.alpha)
QV_TILE_GETTER(tile_get_background, t.background)
#undef QV_TILE_GETTER

void tile_set_visible(CInstance*, CInstance*, int32_t, const RValue* a, RValue&) {
  Set(a, [&](RTile& t) { t.visible = Flag(a, 1); });
}
// The background is checked before the tile is looked up.
void tile_set_background(CInstance*, CInstance*, int32_t, const RValue* a, RValue&) {
  const int32_t background = Int(a, 1);
  if (!BackgroundExists(background)) {
    ShowRuntimeError(kNoBackground, false);
    return;
  }
  Set(a, [&](RTile& t) { t.background = background; });
}
void tile_set_region(CInstance*, CInstance*, int32_t, const RValue* a, RValue&) {
  Set(a, [&](RTile& t) {
    t.left = Int(a, 1);
    t.top = Int(a, 2);
    t.width = Int(a, 3);
    t.height = Int(a, 4);
  });
}
void tile_set_position(CInstance*, CInstance*, int32_t, const RValue* a, RValue&) {
  Set(a, [&](RTile& t) {
    t.x = Num(a, 1);
    t.y = Num(a, 2);
  });
}
void tile_set_depth(CInstance*, CInstance*, int32_t, const RValue* a, RValue&) {
  Set(a, [&](RTile& t) { t.depth = Num(a, 1); });
}
void tile_set_scale(CInstance*, CInstance*, int32_t, const RValue* a, RValue&) {
  Set(a, [&](RTile& t) {
    t.xscale = Num(a, 1);
    t.yscale = Num(a, 2);
  });
}
void tile_set_blend(CInstance*, CInstance*, int32_t, const RValue* a, RValue&) {
  Set(a, [&](RTile& t) { t.blend = Int(a, 1); });
}
// Stored as given: an alpha above 1 or below 0 is kept.
void tile_set_alpha(CInstance*, CInstance*, int32_t, const RValue* a, RValue&) {
  Set(a, [&](RTile& t) { t.alpha = Num(a, 1); });
}

void tile_add(CInstance*, CInstance*, int32_t, const RValue* a, RValue& result) {
  result.SetReal(-1);
  const int32_t background = Int(a, 0);
  if (!BackgroundExists(background)) {
    ShowRuntimeError(kNoBackground, false);
    return;
  }
  if (!RoomWorld.CurrentRoom) return;
  RTile tile;
  tile.background = background;
  tile.left = Int(a, 1);
  tile.top = Int(a, 2);
  tile.width = Int(a, 3);
  tile.height = Int(a, 4);
  tile.x = Num(a, 5);
  tile.y = Num(a, 6);
  tile.depth = Num(a, 7);
  RoomWorld.CurrentRoom->AddTile(tile);  // gives the id and remembers the new tile as the last found
  result.SetReal(IdAt(RoomWorld.CurrentRoom->GetLastFoundTile()));
}

void tile_find(CInstance*, CInstance*, int32_t, const RValue* a, RValue& result) {
  result.SetReal(-1);
  if (RoomWorld.CurrentRoom) result.SetReal(IdAt(RoomWorld.CurrentRoom->FindTileAt(Int(a, 0), Int(a, 1), Flag(a, 2))));
}
void tile_exists(CInstance*, CInstance*, int32_t, const RValue* a, RValue& result) {
  if (RoomWorld.CurrentRoom && RoomWorld.CurrentRoom->FindTileIndex(Int(a, 0)) >= 0) result.SetReal(1);
}
void tile_delete(CInstance*, CInstance*, int32_t, const RValue* a, RValue&) {
  const int32_t position = Position(a);
  if (position >= 0) RoomWorld.CurrentRoom->DeleteTile(position);
}
void tile_delete_at(CInstance*, CInstance*, int32_t, const RValue* a, RValue&) {
  if (RoomWorld.CurrentRoom) RoomWorld.CurrentRoom->DeleteTilesAt(Int(a, 0), Int(a, 1), Flag(a, 2));
}

// Layers: the tiles whose depth equals the given real exactly.
void tile_layer_hide(CInstance*, CInstance*, int32_t, const RValue* a, RValue&) {
  if (RoomWorld.CurrentRoom) RoomWorld.CurrentRoom->HideTileLayer(Num(a, 0));
}
void tile_layer_show(CInstance*, CInstance*, int32_t, const RValue* a, RValue&) {
  if (RoomWorld.CurrentRoom) RoomWorld.CurrentRoom->ShowTileLayer(Num(a, 0));
}
void tile_layer_delete(CInstance*, CInstance*, int32_t, const RValue* a, RValue&) {
  if (RoomWorld.CurrentRoom) RoomWorld.CurrentRoom->DeleteTileLayer(Num(a, 0));
}
void tile_layer_shift(CInstance*, CInstance*, int32_t, const RValue* a, RValue&) {
  if (RoomWorld.CurrentRoom) RoomWorld.CurrentRoom->ShiftTileLayer(Num(a, 0), Num(a, 1), Num(a, 2));
}
void tile_layer_find(CInstance*, CInstance*, int32_t, const RValue* a, RValue& result) {
  result.SetReal(-1);
  if (RoomWorld.CurrentRoom) result.SetReal(IdAt(RoomWorld.CurrentRoom->FindTileInLayer(Num(a, 0), Num(a, 1), Num(a, 2))));
}
void tile_layer_delete_at(CInstance*, CInstance*, int32_t, const RValue* a, RValue&) {
  if (RoomWorld.CurrentRoom) RoomWorld.CurrentRoom->DeleteTileLayerAt(Num(a, 0), Num(a, 1), Num(a, 2));
}
void tile_layer_depth(CInstance*, CInstance*, int32_t, const RValue* a, RValue&) {
  if (RoomWorld.CurrentRoom) RoomWorld.CurrentRoom->SetTileLayerDepth(Num(a, 0), Num(a, 1));
}

}  // namespace tile_builtins
}  // namespace

// ---- End of tiles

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

// ---- Surfaces ---------------------------------------------------------------------------
//
// Ids, sizes and pixel positions are rounded; positions, scales, angles and alphas stay
// reals. Drawing, saving, reading and copying report a missing surface.
namespace surface_builtins {

using draw_builtins::Colour;
using draw_builtins::Flag;
using draw_builtins::Int;
using draw_builtins::Num;
using draw_builtins::PLAIN_COLOUR;
using draw_builtins::TiledArea;

bool SurfaceOrReport(int32_t id) {
  if (SurfaceExists(id)) return true;
  ShowRuntimeError("Trying to use non-existing surface.", false);
  return false;
}

// A PNG for a ".png" name (letter case ignored) keeping the surface's alpha, except that
// a picture with no alpha anywhere is made opaque; any other name a Windows bitmap.
// Failures to write are not reported.
void SaveSurfaceImage(const platform::ImageBitmap& picture, const std::string& name) {
  const std::string path = platform::TranslatePath(name);
  try {
    if (platform::FormatFromName(name) == platform::PictureFormat::PNG) {
      if (std::unique_ptr<TBitmap32> image = TBitmap32::CreateFromBitmap(&picture)) WritePNGFile(*image, path);
    } else {
      platform::WriteBMPFile(picture, path);
    }
  } catch (const std::exception&) {
    // nothing written; the game is not told
  }
}

void SaveSurface(const RValue* args, bool part) {
  const int32_t id = Int(args, 0);
  if (!SurfaceOrReport(id)) return;
  const std::string& name = args[1].str;
  if (name.empty()) {
    ShowRuntimeError("Trying to save surface to empty image file name.", false);
    return;
  }
  std::unique_ptr<platform::ImageBitmap> picture =
      part ? CaptureSurfacePart(id, Int(args, 2), Int(args, 3), Int(args, 4), Int(args, 5)) : CaptureSurface(id);
  if (picture) SaveSurfaceImage(*picture, name);
}

void surface_create(CInstance*, CInstance*, int32_t, const RValue* args, RValue& result) {
  result.SetReal(CreateSurface(Int(args, 0), Int(args, 1)));
}
void surface_free(CInstance*, CInstance*, int32_t, const RValue* args, RValue&) { FreeSurface(Int(args, 0)); }
void surface_exists(CInstance*, CInstance*, int32_t, const RValue* args, RValue& result) {
  result.SetReal(SurfaceExists(Int(args, 0)) ? 1 : 0);
}
void surface_get_width(CInstance*, CInstance*, int32_t, const RValue* args, RValue& result) {
  result.SetReal(GetSurfaceWidth(Int(args, 0)));
}
void surface_get_height(CInstance*, CInstance*, int32_t, const RValue* args, RValue& result) {
  result.SetReal(GetSurfaceHeight(Int(args, 0)));
}
void surface_get_texture(CInstance*, CInstance*, int32_t, const RValue* args, RValue& result) {
  result.SetReal(GetSurfaceTexture(Int(args, 0)));
}
void surface_set_target(CInstance*, CInstance*, int32_t, const RValue* args, RValue& result) {
  result.SetReal(SetSurfaceTarget(Int(args, 0)) ? 1 : 0);
}
void surface_reset_target(CInstance*, CInstance*, int32_t, const RValue*, RValue& result) {
  result.SetReal(ResetSurfaceTarget() ? 1 : 0);
}

void draw_surface(CInstance*, CInstance*, int32_t, const RValue* args, RValue&) {
  const int32_t id = Int(args, 0);
  if (SurfaceOrReport(id)) DrawSurface(id, Num(args, 1), Num(args, 2));
}
void draw_surface_ext(CInstance*, CInstance*, int32_t, const RValue* args, RValue&) {
  const int32_t id = Int(args, 0);
  if (SurfaceOrReport(id))
    DrawSurfaceExt(id, Num(args, 1), Num(args, 2), Num(args, 3), Num(args, 4), Num(args, 5), Colour(args, 6),
                   Num(args, 7));
}
void draw_surface_stretched(CInstance*, CInstance*, int32_t, const RValue* args, RValue&) {
  const int32_t id = Int(args, 0);
  if (SurfaceOrReport(id))
    DrawSurfaceStretchedExt(id, Num(args, 1), Num(args, 2), Num(args, 3), Num(args, 4), PLAIN_COLOUR, 1);
}
void draw_surface_stretched_ext(CInstance*, CInstance*, int32_t, const RValue* args, RValue&) {
  const int32_t id = Int(args, 0);
  if (SurfaceOrReport(id))
    DrawSurfaceStretchedExt(id, Num(args, 1), Num(args, 2), Num(args, 3), Num(args, 4), Colour(args, 5),
                            Num(args, 6));
}
void draw_surface_part(CInstance*, CInstance*, int32_t, const RValue* args, RValue&) {
  const int32_t id = Int(args, 0);
  if (SurfaceOrReport(id))
    DrawSurfacePartExt(id, Num(args, 1), Num(args, 2), Num(args, 3), Num(args, 4), Num(args, 5), Num(args, 6), 1,
                       1, PLAIN_COLOUR, 1);
}
void draw_surface_part_ext(CInstance*, CInstance*, int32_t, const RValue* args, RValue&) {
  const int32_t id = Int(args, 0);
  if (SurfaceOrReport(id))
    DrawSurfacePartExt(id, Num(args, 1), Num(args, 2), Num(args, 3), Num(args, 4), Num(args, 5), Num(args, 6),
                       Num(args, 7), Num(args, 8), Colour(args, 9), Num(args, 10));
}
// The corner colours go by name: c1 top-left, c2 top-right, c3 bottom-right, c4
// bottom-left.
void draw_surface_general(CInstance*, CInstance*, int32_t, const RValue* args, RValue&) {
  const int32_t id = Int(args, 0);
  if (SurfaceOrReport(id))
    DrawSurfaceGeneral(id, Colour(args, 10), Colour(args, 11), Num(args, 1), Num(args, 2), Num(args, 3),
                       Num(args, 4), Num(args, 5), Num(args, 6), Num(args, 7), Num(args, 8), Num(args, 9),
                       Colour(args, 12), Colour(args, 13), Num(args, 14));
}

void DrawTiled(int32_t id, double x, double y, double xscale, double yscale, int32_t colour, double alpha) {
  double width = 0, height = 0;
  if (TiledArea(width, height)) DrawSurfaceTiledExt(id, true, true, x, y, xscale, yscale, 0, 0, width, height, colour, alpha);
}

void draw_surface_tiled(CInstance*, CInstance*, int32_t, const RValue* args, RValue&) {
  const int32_t id = Int(args, 0);
  if (SurfaceOrReport(id)) DrawTiled(id, Num(args, 1), Num(args, 2), 1, 1, PLAIN_COLOUR, 1);
}
void draw_surface_tiled_ext(CInstance*, CInstance*, int32_t, const RValue* args, RValue&) {
  const int32_t id = Int(args, 0);
  if (SurfaceOrReport(id))
    DrawTiled(id, Num(args, 1), Num(args, 2), Num(args, 3), Num(args, 4), Colour(args, 5), Num(args, 6));
}

void surface_save(CInstance*, CInstance*, int32_t, const RValue* args, RValue&) { SaveSurface(args, false); }
void surface_save_part(CInstance*, CInstance*, int32_t, const RValue* args, RValue&) { SaveSurface(args, true); }

void surface_getpixel(CInstance*, CInstance*, int32_t, const RValue* args, RValue& result) {
  const int32_t id = Int(args, 0);
  if (SurfaceOrReport(id)) result.SetReal(GetSurfacePixel(id, Int(args, 1), Int(args, 2)));
}

// The destination is checked before the source.
void surface_copy(CInstance*, CInstance*, int32_t, const RValue* args, RValue&) {
  const int32_t destination = Int(args, 0), source = Int(args, 3);
  if (SurfaceOrReport(destination) && SurfaceOrReport(source))
    CopySurface(destination, Int(args, 1), Int(args, 2), source);
}
void surface_copy_part(CInstance*, CInstance*, int32_t, const RValue* args, RValue&) {
  const int32_t destination = Int(args, 0), source = Int(args, 3);
  if (SurfaceOrReport(destination) && SurfaceOrReport(source))
    CopySurfacePart(destination, Int(args, 1), Int(args, 2), source, Int(args, 4), Int(args, 5), Int(args, 6),
                    Int(args, 7));
}

}  // namespace surface_builtins

// ---- End of surfaces

// ---- Screenshots: the drawing area, or a part of it, into an image file.
namespace screen_builtins {

using draw_builtins::Int;

void screen_save(CInstance*, CInstance*, int32_t, const RValue* args, RValue&) { SaveScreenshot(args[0].str); }
void screen_save_part(CInstance*, CInstance*, int32_t, const RValue* args, RValue&) {
  SaveScreenshotPart(args[0].str, Int(args, 1), Int(args, 2), Int(args, 3), Int(args, 4));
}

}  // namespace screen_builtins

// ---- End of screenshots

// ---- Display, window and screen ---------------------------------------------------------
//
// Flags are true from 0.5; numbers are rounded (halves to even) except the region scale.
// Getters of flags give 1 or 0.
namespace window_builtins {

using draw_builtins::Flag;
using draw_builtins::Int;
using draw_builtins::Num;

void Real(RValue& result, double value) { result.SetReal(value); }
void Truth(RValue& result, bool value) { result.SetReal(value ? 1 : 0); }

// Every display change resets the device, whether the change was made or not; the
// reset frees every surface.
void ChangedDisplay(RValue& result, bool changed) {
  Truth(result, changed);
  ResetDevice();
}

void display_get_width(CInstance*, CInstance*, int32_t, const RValue*, RValue& r) { Real(r, GetDisplayWidth()); }
void display_get_height(CInstance*, CInstance*, int32_t, const RValue*, RValue& r) { Real(r, GetDisplayHeight()); }
void display_get_colordepth(CInstance*, CInstance*, int32_t, const RValue*, RValue& r) {
  Real(r, GetDisplayColorDepth());
}
void display_get_frequency(CInstance*, CInstance*, int32_t, const RValue*, RValue& r) {
  Real(r, GetDisplayFrequency());
}
void display_set_size(CInstance*, CInstance*, int32_t, const RValue* a, RValue& r) {
  ChangedDisplay(r, SetDisplaySize(Int(a, 0), Int(a, 1)));
}
void display_set_colordepth(CInstance*, CInstance*, int32_t, const RValue* a, RValue& r) {
  ChangedDisplay(r, SetDisplayColorDepth(Int(a, 0)));
}
void display_set_frequency(CInstance*, CInstance*, int32_t, const RValue* a, RValue& r) {
  ChangedDisplay(r, SetDisplayFrequency(Int(a, 0)));
}
void display_set_all(CInstance*, CInstance*, int32_t, const RValue* a, RValue& r) {
  ChangedDisplay(r, SetDisplayMode(Int(a, 0), Int(a, 1), Int(a, 2), Int(a, 3)));
}
void display_test_all(CInstance*, CInstance*, int32_t, const RValue* a, RValue& r) {
  Truth(r, TestDisplayMode(Int(a, 0), Int(a, 1), Int(a, 2), Int(a, 3)));
}
void display_reset(CInstance*, CInstance*, int32_t, const RValue*, RValue&) {
  ResetDisplay();
  ResetDevice();
}
void display_mouse_get_x(CInstance*, CInstance*, int32_t, const RValue*, RValue& r) { Real(r, GetDisplayMouseX()); }
void display_mouse_get_y(CInstance*, CInstance*, int32_t, const RValue*, RValue& r) { Real(r, GetDisplayMouseY()); }
void display_mouse_set(CInstance*, CInstance*, int32_t, const RValue* a, RValue&) {
  SetDisplayMouse(Int(a, 0), Int(a, 1));
}

void window_set_visible(CInstance*, CInstance*, int32_t, const RValue* a, RValue&) { SetWindowVisible(Flag(a, 0)); }
void window_get_visible(CInstance*, CInstance*, int32_t, const RValue*, RValue& r) { Truth(r, GetWindowVisible()); }
void window_set_fullscreen(CInstance*, CInstance*, int32_t, const RValue* a, RValue&) {
  SetWindowFullscreen(Flag(a, 0));
}
void window_get_fullscreen(CInstance*, CInstance*, int32_t, const RValue*, RValue& r) {
  Truth(r, GetWindowFullscreen());
}
void window_set_showborder(CInstance*, CInstance*, int32_t, const RValue* a, RValue&) {
  SetWindowShowBorder(Flag(a, 0));
}
void window_get_showborder(CInstance*, CInstance*, int32_t, const RValue*, RValue& r) {
  Truth(r, GetWindowShowBorder());
}
void window_set_showicons(CInstance*, CInstance*, int32_t, const RValue* a, RValue&) {
  SetWindowShowIcons(Flag(a, 0));
}
void window_get_showicons(CInstance*, CInstance*, int32_t, const RValue*, RValue& r) {
  Truth(r, GetWindowShowIcons());
}
void window_set_stayontop(CInstance*, CInstance*, int32_t, const RValue* a, RValue&) {
  SetWindowStayOnTop(Flag(a, 0));
}
void window_get_stayontop(CInstance*, CInstance*, int32_t, const RValue*, RValue& r) {
  Truth(r, GetWindowStayOnTop());
}
void window_set_sizeable(CInstance*, CInstance*, int32_t, const RValue* a, RValue&) {
  SetWindowSizeable(Flag(a, 0));
}
void window_get_sizeable(CInstance*, CInstance*, int32_t, const RValue*, RValue& r) {
  Truth(r, GetWindowSizeable());
}
void window_set_caption(CInstance*, CInstance*, int32_t, const RValue* a, RValue&) { SetWindowCaption(a[0].str); }
void window_get_caption(CInstance*, CInstance*, int32_t, const RValue*, RValue& r) {
  std::string caption;
  GetWindowCaption(caption);
  r.SetString(caption);
}
// Also records whether a cursor is shown, which a restart of the game goes back to.
void window_set_cursor(CInstance*, CInstance*, int32_t, const RValue* a, RValue&) {
  const int32_t cursor = Int(a, 0);
  SetWindowCursor(cursor);
  GameSettings.ShowMouseCursor = cursor != -1;
}
void window_get_cursor(CInstance*, CInstance*, int32_t, const RValue*, RValue& r) { Real(r, GetWindowCursor()); }
void window_set_color(CInstance*, CInstance*, int32_t, const RValue* a, RValue&) { SetWindowColor(Int(a, 0)); }
void window_get_color(CInstance*, CInstance*, int32_t, const RValue*, RValue& r) { Real(r, GetWindowColor()); }
void window_set_position(CInstance*, CInstance*, int32_t, const RValue* a, RValue&) {
  SetWindowPosition(Int(a, 0), Int(a, 1));
}
void window_set_size(CInstance*, CInstance*, int32_t, const RValue* a, RValue&) {
  SetWindowSize(Int(a, 0), Int(a, 1));
}
void window_set_rectangle(CInstance*, CInstance*, int32_t, const RValue* a, RValue&) {
  SetWindowRectangle(Int(a, 0), Int(a, 1), Int(a, 2), Int(a, 3));
}
void window_center(CInstance*, CInstance*, int32_t, const RValue*, RValue&) { CenterWindow(); }
void window_default(CInstance*, CInstance*, int32_t, const RValue*, RValue&) { ResetWindowToDefault(); }
void window_get_x(CInstance*, CInstance*, int32_t, const RValue*, RValue& r) { Real(r, GetWindowX()); }
void window_get_y(CInstance*, CInstance*, int32_t, const RValue*, RValue& r) { Real(r, GetWindowY()); }
void window_get_width(CInstance*, CInstance*, int32_t, const RValue*, RValue& r) { Real(r, GetWindowWidth()); }
void window_get_height(CInstance*, CInstance*, int32_t, const RValue*, RValue& r) { Real(r, GetWindowHeight()); }
void window_set_region_size(CInstance*, CInstance*, int32_t, const RValue* a, RValue&) {
  SetWindowRegionSize(Int(a, 0), Int(a, 1), Flag(a, 2));
}
void window_get_region_width(CInstance*, CInstance*, int32_t, const RValue*, RValue& r) {
  Real(r, GetWindowRegionWidth());
}
void window_get_region_height(CInstance*, CInstance*, int32_t, const RValue*, RValue& r) {
  Real(r, GetWindowRegionHeight());
}
void window_set_region_scale(CInstance*, CInstance*, int32_t, const RValue* a, RValue&) {
  SetWindowRegionScale(Num(a, 0), Flag(a, 1));
}
void window_get_region_scale(CInstance*, CInstance*, int32_t, const RValue*, RValue& r) {
  Real(r, GetWindowRegionScale());
}
void window_mouse_get_x(CInstance*, CInstance*, int32_t, const RValue*, RValue& r) { Real(r, GetWindowMouseX()); }
void window_mouse_get_y(CInstance*, CInstance*, int32_t, const RValue*, RValue& r) { Real(r, GetWindowMouseY()); }
void window_mouse_set(CInstance*, CInstance*, int32_t, const RValue* a, RValue&) {
  SetWindowMouse(Int(a, 0), Int(a, 1));
}
void window_view_mouse_get_x(CInstance*, CInstance*, int32_t, const RValue* a, RValue& r) {
  Real(r, GetWindowViewMouseX(Int(a, 0)));
}
void window_view_mouse_get_y(CInstance*, CInstance*, int32_t, const RValue* a, RValue& r) {
  Real(r, GetWindowViewMouseY(Int(a, 0)));
}
void window_view_mouse_set(CInstance*, CInstance*, int32_t, const RValue* a, RValue&) {
  SetWindowViewMouse(Int(a, 0), Int(a, 1), Int(a, 2));
}
void window_views_mouse_get_x(CInstance*, CInstance*, int32_t, const RValue*, RValue& r) {
  Real(r, GetWindowViewsMouseX());
}
void window_views_mouse_get_y(CInstance*, CInstance*, int32_t, const RValue*, RValue& r) {
  Real(r, GetWindowViewsMouseY());
}
void window_views_mouse_set(CInstance*, CInstance*, int32_t, const RValue* a, RValue&) {
  SetWindowViewsMouse(Int(a, 0), Int(a, 1));
}
void set_synchronization(CInstance*, CInstance*, int32_t, const RValue* a, RValue&) {
  SetSynchronization(Flag(a, 0));
}
void set_automatic_draw(CInstance*, CInstance*, int32_t, const RValue* a, RValue&) {
  GameState.AutomaticDraw = Flag(a, 0);
}
void screen_redraw(CInstance*, CInstance*, int32_t, const RValue*, RValue&) {
  DrawRoom();
  EndFrame();
  BeginFrame();
}
void screen_refresh(CInstance*, CInstance*, int32_t, const RValue*, RValue&) { PresentFrame(); }
void screen_wait_vsync(CInstance*, CInstance*, int32_t, const RValue*, RValue&) { WaitScreenVsync(); }

}  // namespace window_builtins

// ---- Textures ---------------------------------------------------------------------------
namespace texture_builtins {

using draw_builtins::Flag;
using draw_builtins::Int;

void sprite_get_texture(CInstance* self, CInstance*, int32_t, const RValue* a, RValue& r) {
  int32_t subimage = Int(a, 1);
  if (subimage < 0) subimage = self ? FloorToInt(self->image_index) : 0;
  const CSprite* s = GetSprite(Int(a, 0));
  if (!s) {
    ShowRuntimeError("Trying to get texture from non-existing sprite.", false);
    return;
  }
  r.SetReal(s->GetTexture(subimage));
}
void background_get_texture(CInstance*, CInstance*, int32_t, const RValue* a, RValue& r) {
  const CBackground* b = GetBackground(Int(a, 0));
  if (!b) {
    ShowRuntimeError("Trying to get texture from non-existing background.", false);
    return;
  }
  r.SetReal(b->GetTexture());
}
void texture_exists(CInstance*, CInstance*, int32_t, const RValue* a, RValue& r) {
  r.SetReal(TextureExists(Int(a, 0)) ? 1 : 0);
}
void texture_set_interpolation(CInstance*, CInstance*, int32_t, const RValue* a, RValue&) {
  SetTextureInterpolation(Flag(a, 0));
}
void texture_set_blending(CInstance*, CInstance*, int32_t, const RValue* a, RValue&) {
  SetTextureBlending(Flag(a, 0));
}
void texture_set_repeat(CInstance*, CInstance*, int32_t, const RValue* a, RValue&) { SetTextureRepeat(Flag(a, 0)); }
void texture_get_width(CInstance*, CInstance*, int32_t, const RValue* a, RValue& r) {
  r.SetReal(GetTextureWidth(Int(a, 0)));
}
void texture_get_height(CInstance*, CInstance*, int32_t, const RValue* a, RValue& r) {
  r.SetReal(GetTextureHeight(Int(a, 0)));
}
void texture_preload(CInstance*, CInstance*, int32_t, const RValue* a, RValue&) { PreloadTexture(Int(a, 0)); }
void texture_set_priority(CInstance*, CInstance*, int32_t, const RValue* a, RValue&) {
  SetTexturePriority(Int(a, 0), Int(a, 1));
}

}  // namespace texture_builtins

// name, handler, argument count (-1: any number). The order fixes the ids 198 to 403.
constexpr BuiltinTableEntry kGraphicsFunctions[] = {
#include "runner/names/Function_Graphics_Table.h"
};

}  // namespace

void RegisterGraphicsFunctions() {
  RegisterBuiltinTable(kGraphicsFunctions);
}

}  // namespace qv
