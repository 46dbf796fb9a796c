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

#include "runner/builtins/Builtin_Handler.h"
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

using builtin_args::Colour;
using builtin_args::Flag;
using builtin_args::Int;
using builtin_args::Num;

// Masking to 24 bits makes the later cast to a signed 32-bit value harmless, since the largest
// result is 16777215. An argument of -1 becomes 0xFFFFFFFF as unsigned and leaves here as
// 0xFFFFFF; 0x1000000 leaves as 0.
uint32_t Colour24(const RValue* args, int32_t i) { return static_cast<uint32_t>(Colour(args, i)) & 0xFFFFFFu; }

// ---- Drawing state and colours

QV_BUILTIN(draw_getpixel) {
  // The arguments are a room position, while GetScreenPixel wants a port position, so the point
  // first goes through the current view. px and py are output parameters of MapRoomToPort and have
  // to be filled before the read.
  int32_t px = 0, py = 0;
  MapRoomToPort(GameState.CurrentView, px, py, Num(args, 0), Num(args, 1));
  result.SetReal(GetScreenPixel(px, py));
}

QV_BUILTIN(draw_set_color) {
  // The draw colour is cut to its low 24 bits before it is stored. The drawing built-ins that take
  // a colour of their own use Colour instead and hand over all 32 bits.
  SetDrawColor(static_cast<int32_t>(Colour24(args, 0)));
}

QV_BUILTIN(draw_set_alpha) { SetDrawAlpha(Num(args, 0)); }

QV_BUILTIN(draw_get_color) {
  result.SetReal(GetDrawColor());
}

QV_BUILTIN(draw_get_alpha) {
  result.SetReal(GetDrawAlpha());
}

QV_BUILTIN(draw_set_blend_mode) {
  SetDrawBlendMode(Int(args, 0));
}

QV_BUILTIN(draw_set_blend_mode_ext) {
  // Takes a pair of blend values where draw_set_blend_mode takes a single mode; both are rounded
  // and passed on unchecked, in script order.
  SetDrawBlendModeExt(Int(args, 0), Int(args, 1));
}

QV_BUILTIN(draw_clear) {
  // Rounds to 64 bits directly and hands that value on without going through Colour, so which bits
  // count is settled inside DrawClearTarget. The form with alpha below passes a 32-bit Colour.
  DrawClearTarget(RoundToInt64(Num(args, 0)));
}

QV_BUILTIN(draw_clear_alpha) {
  DrawClearTargetAlpha(Colour(args, 0), Num(args, 1));
}

// ---- Shapes

QV_BUILTIN(draw_point) {
  DrawPoint(Num(args, 0), Num(args, 1));
}

QV_BUILTIN(draw_line) {
  DrawLine(Num(args, 0), Num(args, 1), Num(args, 2), Num(args, 3));
}

QV_BUILTIN(draw_line_width) {
  DrawLineWidth(Num(args, 0), Num(args, 1), Num(args, 2), Num(args, 3), Num(args, 4));
}

QV_BUILTIN(draw_rectangle) {
  DrawRectangle(Num(args, 0), Num(args, 1), Num(args, 2), Num(args, 3), Flag(args, 4));
}

// Corners of radius 10: corner ellipses 20 wide and high.
constexpr double ROUNDRECT_CORNER = 20;

QV_BUILTIN(draw_roundrect) {
  DrawRoundrect(Num(args, 0), Num(args, 1), Num(args, 2), Num(args, 3), ROUNDRECT_CORNER, ROUNDRECT_CORNER,
                Flag(args, 4));
}

QV_BUILTIN(draw_triangle) {
  DrawTriangle(Num(args, 0), Num(args, 1), Num(args, 2), Num(args, 3), Num(args, 4), Num(args, 5), Flag(args, 6));
}

QV_BUILTIN(draw_circle) {
  DrawCircle(Num(args, 0), Num(args, 1), Num(args, 2), Flag(args, 3));
}

QV_BUILTIN(draw_ellipse) {
  DrawEllipse(Num(args, 0), Num(args, 1), Num(args, 2), Num(args, 3), Flag(args, 4));
}

QV_BUILTIN(draw_arrow) {
  DrawArrow(Num(args, 0), Num(args, 1), Num(args, 2), Num(args, 3), Num(args, 4));
}

QV_BUILTIN(draw_button) {
  DrawButton(Num(args, 0), Num(args, 1), Num(args, 2), Num(args, 3), Flag(args, 4));
}

QV_BUILTIN(draw_healthbar) {
  // The script gives colours for the two ends of the scale, and the one for the middle is derived
  // here by merging them with weight 0.5. With 0x000000 and 0x0000FE, for instance, the middle
  // lies halfway, at 0x00007F. Argument 5 is a separate colour and takes no part in the merge.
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
  // The -1 is the texture argument, the same value draw_primitive_begin passes for a primitive
  // without a texture.
  void BeginStrip() override { BeginPrimitive(3, -1); }
  // The qv:: qualifier is required. Inside the class the plain name finds this member first, with
  // the same two double parameters, and the call would recurse without end instead of adding a
  // vertex to the primitive buffer.
  void AddVertex(double x, double y) override { qv::AddVertex(x, y); }
  void EndStrip() override { EndPrimitive(); }
};

QV_BUILTIN(draw_path) {
  // The path is looked up before anything is drawn, so a bad index is reported without touching
  // the primitive buffer.
  const CPath* path = GetPath(Int(args, 0));
  if (!path) {
    ShowRuntimeError("Trying to drawn non-existing path.", false);
    return;
  }
  CPrimitivePathPen pen;
  // With the absolute flag set, arguments 1 and 2 are ignored and zeros are passed, so the path is
  // drawn at its own coordinates. With it clear, the two arguments go to the path as the position
  // to draw at. The pen lives on the stack, which is enough because it is needed only while Draw
  // runs.
  const bool absolute = Flag(args, 3);
  path->Draw(absolute, absolute ? 0.0 : Num(args, 1), absolute ? 0.0 : Num(args, 2), pen);
}

QV_BUILTIN(draw_point_color) {
  DrawPointColor(Num(args, 0), Num(args, 1), Colour(args, 2));
}

QV_BUILTIN(draw_line_color) {
  DrawLineColor(Num(args, 0), Num(args, 1), Num(args, 2), Num(args, 3), Colour(args, 4), Colour(args, 5));
}

QV_BUILTIN(draw_line_width_color) {
  DrawLineWidthColor(Num(args, 0), Num(args, 1), Num(args, 2), Num(args, 3), Num(args, 4), Colour(args, 5),
                     Colour(args, 6));
}

QV_BUILTIN(draw_rectangle_color) {
  // Four colours, one after another from argument 4 to 7, are followed by the flag. The order is
  // passed on unchanged, so the meaning of each colour is decided by DrawRectangleColor.
  DrawRectangleColor(Num(args, 0), Num(args, 1), Num(args, 2), Num(args, 3), Colour(args, 4), Colour(args, 5),
                     Colour(args, 6), Colour(args, 7), Flag(args, 8));
}

QV_BUILTIN(draw_roundrect_color) {
  DrawRoundrectColor(Num(args, 0), Num(args, 1), Num(args, 2), Num(args, 3), ROUNDRECT_CORNER, ROUNDRECT_CORNER,
                     Colour(args, 4), Colour(args, 5), Flag(args, 6));
}

QV_BUILTIN(draw_triangle_color) {
  DrawTriangleColor(Num(args, 0), Num(args, 1), Num(args, 2), Num(args, 3), Num(args, 4), Num(args, 5),
                    Colour(args, 6), Colour(args, 7), Colour(args, 8), Flag(args, 9));
}

QV_BUILTIN(draw_circle_color) {
  DrawCircleColor(Num(args, 0), Num(args, 1), Num(args, 2), Colour(args, 3), Colour(args, 4), Flag(args, 5));
}

QV_BUILTIN(draw_ellipse_color) {
  DrawEllipseColor(Num(args, 0), Num(args, 1), Num(args, 2), Num(args, 3), Colour(args, 4), Colour(args, 5),
                   Flag(args, 6));
}

QV_BUILTIN(draw_set_circle_precision) {
  SetCirclePrecision(Int(args, 0));
}

// ---- Custom primitives

QV_BUILTIN(draw_primitive_begin) {
  // Opens the shared primitive buffer. The vertex built-ins below add to it and draw_primitive_end
  // closes it, so a script has to call them in that order. The -1 stands for no texture.
  BeginPrimitive(Int(args, 0), -1);
}

QV_BUILTIN(draw_primitive_begin_texture) {
  // Same as draw_primitive_begin, except that a texture id takes the place of the -1. The id is
  // rounded but not checked here.
  BeginPrimitive(Int(args, 0), Int(args, 1));
}

QV_BUILTIN(draw_primitive_end) { EndPrimitive(); }

QV_BUILTIN(draw_vertex) {
  AddVertex(Num(args, 0), Num(args, 1));
}

QV_BUILTIN(draw_vertex_color) {
  // Colour and alpha belong to this one vertex, so a primitive can mix vertices with different
  // values.
  AddVertexColor(Num(args, 0), Num(args, 1), Colour(args, 2), Num(args, 3));
}

QV_BUILTIN(draw_vertex_texture) {
  AddVertexTexture(Num(args, 0), Num(args, 1), Num(args, 2), Num(args, 3));
}

QV_BUILTIN(draw_vertex_texture_color) {
  // Arguments 0 and 1 are the position, 2 and 3 the texture coordinates; all four stay reals,
  // because rounding would collapse fractional texture coordinates.
  AddVertexTextureColor(Num(args, 0), Num(args, 1), Num(args, 2), Num(args, 3), Colour(args, 4), Num(args, 5));
}

// ---- Sprites and backgrounds

constexpr int32_t PLAIN_COLOUR = 16777215;

// The subimage argument rounded; a negative one is the calling instance's image_index
// rounded down (0 when no instance calls).
int32_t Subimage(const CInstance* self, const RValue* args, int32_t i) {
  // The sign is tested after rounding, so the cut lies at -0.5: an argument of -0.4 or -0.5 rounds
  // to 0 and selects subimage 0, while -0.6 rounds to -1 and selects the instance's image. With an
  // image_index of 2.9 that gives subimage 2. No upper limit is applied here, so a number beyond
  // the last subimage reaches the sprite as it is.
  const int32_t n = Int(args, i);
  if (n >= 0) return n;
  return self ? FloorToInt(self->image_index) : 0;
}

const CSprite* SpriteArg(const RValue* args, int32_t i) {
  // Returns null after reporting, and every caller tests the pointer in its if statement. A
  // missing sprite therefore gives one message and no drawing. The index is rounded once, so the
  // check and the lookup use the same number.
  const int32_t s = Int(args, i);
  if (!SpriteExists(s)) {
    ShowRuntimeError("Trying to draw non-existing sprite.", false);
    return nullptr;
  }
  return GetSprite(s);
}

const CBackground* BackgroundArg(const RValue* args, int32_t i) {
  // The counterpart of SpriteArg for backgrounds, with the same contract: null means the error has
  // been reported and the caller has nothing left to do.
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
  // The output parameters are written only when true is returned, so callers must test the result
  // before using them. The area is the size of the whole room, not that of the current view.
  if (!RoomWorld.CurrentRoom) return false;
  width = RoomWorld.CurrentRoom->room_width;
  height = RoomWorld.CurrentRoom->room_height;
  return true;
}

QV_BUILTIN(draw_sprite) {
  // The subimage is settled before the sprite is looked up. It depends only on the argument and
  // the calling instance, so the order has no effect on which error is reported.
  const int32_t n = Subimage(self, args, 1);
  if (const CSprite* s = SpriteArg(args, 0)) s->Draw(n, Num(args, 2), Num(args, 3));
}

QV_BUILTIN(draw_sprite_ext) {
  const int32_t n = Subimage(self, args, 1);
  // DrawExt takes the colour directly after the subimage, although the script gives it as argument
  // 7, between the angle and the alpha. Keep this reordering in mind when changing the indexes: 2
  // to 6 follow in script order and 8 closes the list.
  if (const CSprite* s = SpriteArg(args, 0))
    s->DrawExt(n, Colour(args, 7), Num(args, 2), Num(args, 3), Num(args, 4), Num(args, 5), Num(args, 6),
               Num(args, 8));
}

QV_BUILTIN(draw_sprite_stretched) {
  const int32_t n = Subimage(self, args, 1);
  // The plain form is the extended one with fixed values: white, which has all 24 colour bits set,
  // and an alpha of 1.
  if (const CSprite* s = SpriteArg(args, 0))
    s->DrawStretched(n, PLAIN_COLOUR, Num(args, 2), Num(args, 3), Num(args, 4), Num(args, 5), 1);
}

QV_BUILTIN(draw_sprite_stretched_ext) {
  const int32_t n = Subimage(self, args, 1);
  if (const CSprite* s = SpriteArg(args, 0))
    s->DrawStretched(n, Colour(args, 6), Num(args, 2), Num(args, 3), Num(args, 4), Num(args, 5), Num(args, 7));
}

QV_BUILTIN(draw_sprite_part) {
  const int32_t n = Subimage(self, args, 1);
  // The six reals are passed in script order, followed by scales of 1 and an alpha of 1. The
  // extended form fills those last three from arguments 8, 9 and 11, with the colour taken from
  // argument 10 in between.
  if (const CSprite* s = SpriteArg(args, 0))
    s->DrawPart(n, PLAIN_COLOUR, Num(args, 2), Num(args, 3), Num(args, 4), Num(args, 5), Num(args, 6),
                Num(args, 7), 1, 1, 1);
}

QV_BUILTIN(draw_sprite_part_ext) {
  const int32_t n = Subimage(self, args, 1);
  if (const CSprite* s = SpriteArg(args, 0))
    s->DrawPart(n, Colour(args, 10), Num(args, 2), Num(args, 3), Num(args, 4), Num(args, 5), Num(args, 6),
                Num(args, 7), Num(args, 8), Num(args, 9), Num(args, 11));
}

QV_BUILTIN(draw_sprite_general) {
  const int32_t n = Subimage(self, args, 1);
  // Four colours are given in a row as arguments 11 to 14, but DrawGeneral takes the first of them
  // up front and the other three behind the coordinates. The alpha, argument 15, comes last.
  if (const CSprite* s = SpriteArg(args, 0))
    s->DrawGeneral(n, Colour(args, 11), Num(args, 2), Num(args, 3), Num(args, 4), Num(args, 5), Num(args, 6),
                   Num(args, 7), Num(args, 8), Num(args, 9), Num(args, 10), Colour(args, 12), Colour(args, 13),
                   Colour(args, 14), Num(args, 15));
}

void DrawSpriteTiled(const CSprite& s, int32_t n, double x, double y, double xscale, double yscale,
                     int32_t colour, double alpha) {
  // Shared by the plain and the extended tiled form. The two true values ask for tiling in both
  // directions, and the rectangle from (0, 0) to the room size bounds it. When no room is running
  // nothing is drawn and no error is shown, though a missing sprite has already been reported by
  // then.
  double width = 0, height = 0;
  if (TiledArea(width, height)) s.DrawTiled(n, true, true, x, y, xscale, yscale, 0, 0, width, height, colour, alpha);
}

QV_BUILTIN(draw_sprite_tiled) {
  const int32_t n = Subimage(self, args, 1);
  if (const CSprite* s = SpriteArg(args, 0)) DrawSpriteTiled(*s, n, Num(args, 2), Num(args, 3), 1, 1, PLAIN_COLOUR, 1);
}

QV_BUILTIN(draw_sprite_tiled_ext) {
  const int32_t n = Subimage(self, args, 1);
  if (const CSprite* s = SpriteArg(args, 0))
    DrawSpriteTiled(*s, n, Num(args, 2), Num(args, 3), Num(args, 4), Num(args, 5), Colour(args, 6), Num(args, 7));
}

QV_BUILTIN(draw_background) {
  // Backgrounds have no subimage argument, so throughout this group the positions start at
  // argument 1, one lower than in the matching sprite built-ins.
  if (const CBackground* b = BackgroundArg(args, 0)) b->Draw(Num(args, 1), Num(args, 2));
}

QV_BUILTIN(draw_background_ext) {
  // As with the sprite form, the colour moves to the front: argument 6 is passed first, then 1 to
  // 5 in order, then the alpha from argument 7.
  if (const CBackground* b = BackgroundArg(args, 0))
    b->DrawExt(Colour(args, 6), Num(args, 1), Num(args, 2), Num(args, 3), Num(args, 4), Num(args, 5), Num(args, 7));
}

QV_BUILTIN(draw_background_stretched) {
  if (const CBackground* b = BackgroundArg(args, 0))
    b->DrawStretched(PLAIN_COLOUR, Num(args, 1), Num(args, 2), Num(args, 3), Num(args, 4), 1);
}

QV_BUILTIN(draw_background_stretched_ext) {
  if (const CBackground* b = BackgroundArg(args, 0))
    b->DrawStretched(Colour(args, 5), Num(args, 1), Num(args, 2), Num(args, 3), Num(args, 4), Num(args, 6));
}

QV_BUILTIN(draw_background_part) {
  if (const CBackground* b = BackgroundArg(args, 0))
    b->DrawPart(PLAIN_COLOUR, Num(args, 1), Num(args, 2), Num(args, 3), Num(args, 4), Num(args, 5), Num(args, 6),
                1, 1, 1);
}

QV_BUILTIN(draw_background_part_ext) {
  if (const CBackground* b = BackgroundArg(args, 0))
    b->DrawPart(Colour(args, 9), Num(args, 1), Num(args, 2), Num(args, 3), Num(args, 4), Num(args, 5), Num(args, 6),
                Num(args, 7), Num(args, 8), Num(args, 10));
}

// The corner colours go by name: c1 top-left, c2 top-right, c3 bottom-right, c4
// bottom-left.
QV_BUILTIN(draw_background_general) {
  // The background's DrawGeneral takes its colours differently from the sprite's: c1 and c2
  // (arguments 10 and 11) go ahead of the coordinates, c3 and c4 (12 and 13) after them. Copying
  // the call from draw_sprite_general would therefore put colours in the wrong slots.
  if (const CBackground* b = BackgroundArg(args, 0))
    b->DrawGeneral(Colour(args, 10), Colour(args, 11), Num(args, 1), Num(args, 2), Num(args, 3), Num(args, 4),
                   Num(args, 5), Num(args, 6), Num(args, 7), Num(args, 8), Num(args, 9), Colour(args, 12),
                   Colour(args, 13), Num(args, 14));
}

void DrawBackgroundTiled(const CBackground& b, double x, double y, double xscale, double yscale, int32_t colour,
                         double alpha) {
  // Works like DrawSpriteTiled without a subimage: both directions are tiled over the whole room,
  // and without a running room the call does nothing.
  double width = 0, height = 0;
  if (TiledArea(width, height)) b.DrawTiled(true, true, x, y, xscale, yscale, 0, 0, width, height, colour, alpha);
}

QV_BUILTIN(draw_background_tiled) {
  if (const CBackground* b = BackgroundArg(args, 0)) DrawBackgroundTiled(*b, Num(args, 1), Num(args, 2), 1, 1, PLAIN_COLOUR, 1);
}

QV_BUILTIN(draw_background_tiled_ext) {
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

using builtin_args::Flag;
using builtin_args::Int;
using builtin_args::Num;

// The list position in the running room of the tile whose id is the first argument, or
// -1 after reporting that there is none.
int32_t Position(const RValue* args) {
  // A missing room and an unknown id end in the same -1 and the same message. A result of 0 or
  // more therefore also proves that CurrentRoom is set, which is why Get, Set and tile_delete use
  // the room afterwards without testing it again.
  const int32_t position = RoomWorld.CurrentRoom ? RoomWorld.CurrentRoom->FindTileIndex(Int(args, 0)) : -1;
  if (position < 0) ShowRuntimeError(kNoTile, false);
  return position;
}

// A getter: the field of the tile, or 0 after the report.
template <class Field>
void Get(const RValue* args, RValue& result, Field field) {
  // On a failed lookup the function returns without writing to result, so the script sees whatever
  // value the result held on entry.
  const int32_t position = Position(args);
  if (position < 0) return;
  RTile tile;
  RoomWorld.CurrentRoom->GetTile(position, tile);
  // The cast brings integer and real fields to the one numeric type a script result has, so the
  // same template serves ids, sizes, flags and scales.
  result.SetReal(static_cast<double>(field(tile)));
}

// A setter: copies the record, changes it and writes it back.
template <class Change>
void Set(const RValue* args, Change change) {
  // The whole record is read first so that the fields the change does not touch are written back
  // with their old values. The change runs at once, inside this call, so the lambdas below can
  // capture args by reference.
  const int32_t position = Position(args);
  if (position < 0) return;
  RTile tile;
  RoomWorld.CurrentRoom->GetTile(position, tile);
  change(tile);
  RoomWorld.CurrentRoom->SetTile(position, tile);
}

// The id of the tile at a list position; -1 for none.
double IdAt(int32_t position) {
  // Lets the searches pass their result straight in: a negative position becomes the script's -1.
  // For a real position the room must exist, and the callers make sure of that before they search.
  if (position < 0) return -1;
  RTile tile;
  RoomWorld.CurrentRoom->GetTile(position, tile);
  return tile.id;
}

// Each use defines one built-in whose lambda names the record t, so EXPR has to be written in
// terms of t. The macro is undefined after the list to keep its name from spreading.
#define QV_TILE_GETTER(NAME, EXPR) \
  QV_BUILTIN(NAME) { Get(args, result, [](const RTile& t) { return EXPR; }); }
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

QV_BUILTIN(tile_set_visible) {
  Set(args, [&](RTile& t) { t.visible = Flag(args, 1); });
}
// The background is checked before the tile is looked up.
QV_BUILTIN(tile_set_background) {
  // When both the background and the tile are missing, the script gets only the background
  // message, because the return comes before Set looks for the tile.
  const int32_t background = Int(args, 1);
  if (!BackgroundExists(background)) {
    ShowRuntimeError(kNoBackground, false);
    return;
  }
  Set(args, [&](RTile& t) { t.background = background; });
}
QV_BUILTIN(tile_set_region) {
  // The four values of the cut rectangle change in one read and one write, so the tile is never
  // stored with half of the new region. Nothing here compares them with the size of the
  // background.
  Set(args, [&](RTile& t) {
    t.left = Int(args, 1);
    t.top = Int(args, 2);
    t.width = Int(args, 3);
    t.height = Int(args, 4);
  });
}
QV_BUILTIN(tile_set_position) {
  // Unlike the region, the position is not rounded: a tile can be put at x = 10.5 and keeps the
  // fraction.
  Set(args, [&](RTile& t) {
    t.x = Num(args, 1);
    t.y = Num(args, 2);
  });
}
QV_BUILTIN(tile_set_depth) {
  Set(args, [&](RTile& t) { t.depth = Num(args, 1); });
}
QV_BUILTIN(tile_set_scale) {
  Set(args, [&](RTile& t) {
    t.xscale = Num(args, 1);
    t.yscale = Num(args, 2);
  });
}
QV_BUILTIN(tile_set_blend) {
  Set(args, [&](RTile& t) { t.blend = Int(args, 1); });
}
// Stored as given: an alpha above 1 or below 0 is kept.
QV_BUILTIN(tile_set_alpha) {
  Set(args, [&](RTile& t) { t.alpha = Num(args, 1); });
}

QV_BUILTIN(tile_add) {
  // Set first so that each early return below gives the script -1 as the id.
  result.SetReal(-1);
  const int32_t background = Int(args, 0);
  if (!BackgroundExists(background)) {
    ShowRuntimeError(kNoBackground, false);
    return;
  }
  // A missing room is passed over in silence here, whereas a missing background has been reported
  // just above.
  if (!RoomWorld.CurrentRoom) return;
  // The script supplies the background, region, position and depth. The other fields, such as the
  // visibility, scales, blend and alpha, stay as RTile's default construction leaves them.
  RTile tile;
  tile.background = background;
  tile.left = Int(args, 1);
  tile.top = Int(args, 2);
  tile.width = Int(args, 3);
  tile.height = Int(args, 4);
  tile.x = Num(args, 5);
  tile.y = Num(args, 6);
  tile.depth = Num(args, 7);
  RoomWorld.CurrentRoom->AddTile(tile);  // gives the id and remembers the new tile as the last found
  // The id is not known before AddTile has run, because the local record is only the input. It is
  // read back through the room's last found tile, so no other search may come between the two
  // calls.
  result.SetReal(IdAt(RoomWorld.CurrentRoom->GetLastFoundTile()));
}

QV_BUILTIN(tile_find) {
  // The -1 stands when no room is running. With a room, IdAt gives the same -1 for a failed
  // search, so a script cannot tell the two cases apart.
  result.SetReal(-1);
  // The position is rounded here, so 10.5 searches at 10 and 11.5 at 12. tile_layer_find, in
  // contrast, passes its position on as reals.
  if (RoomWorld.CurrentRoom)
    result.SetReal(IdAt(RoomWorld.CurrentRoom->FindTileAt(Int(args, 0), Int(args, 1), Flag(args, 2))));
}
QV_BUILTIN(tile_exists) {
  // Asks the room directly instead of calling Position, because a missing tile is a normal answer
  // here and must not raise the error message. In that case result is not written.
  if (RoomWorld.CurrentRoom && RoomWorld.CurrentRoom->FindTileIndex(Int(args, 0)) >= 0) result.SetReal(1);
}
QV_BUILTIN(tile_delete) {
  // The script holds an id, but the room deletes by list position, so the position is looked up
  // afresh for each call. An unknown id is reported by Position.
  const int32_t position = Position(args);
  if (position >= 0) RoomWorld.CurrentRoom->DeleteTile(position);
}
QV_BUILTIN(tile_delete_at) {
  // Silent when there is no room, unlike tile_delete, since it names a place and not a particular
  // tile. The position is rounded as in tile_find.
  if (RoomWorld.CurrentRoom) RoomWorld.CurrentRoom->DeleteTilesAt(Int(args, 0), Int(args, 1), Flag(args, 2));
}

// Layers: the tiles whose depth equals the given real exactly.
QV_BUILTIN(tile_layer_hide) {
  // Because the depth is compared exactly and not rounded, a computed depth can miss its layer:
  // 0.1 + 0.2 is not equal to 0.3 in doubles. Whole-number depths do not have this problem.
  if (RoomWorld.CurrentRoom) RoomWorld.CurrentRoom->HideTileLayer(Num(args, 0));
}
QV_BUILTIN(tile_layer_show) {
  if (RoomWorld.CurrentRoom) RoomWorld.CurrentRoom->ShowTileLayer(Num(args, 0));
}
QV_BUILTIN(tile_layer_delete) {
  if (RoomWorld.CurrentRoom) RoomWorld.CurrentRoom->DeleteTileLayer(Num(args, 0));
}
QV_BUILTIN(tile_layer_shift) {
  // The first argument picks the layer by depth; the other two are the shift and may be
  // fractional.
  if (RoomWorld.CurrentRoom) RoomWorld.CurrentRoom->ShiftTileLayer(Num(args, 0), Num(args, 1), Num(args, 2));
}
QV_BUILTIN(tile_layer_find) {
  // Same pattern as tile_find: -1 is in place before the search and remains if there is no room.
  result.SetReal(-1);
  if (RoomWorld.CurrentRoom)
    result.SetReal(IdAt(RoomWorld.CurrentRoom->FindTileInLayer(Num(args, 0), Num(args, 1), Num(args, 2))));
}
QV_BUILTIN(tile_layer_delete_at) {
  if (RoomWorld.CurrentRoom) RoomWorld.CurrentRoom->DeleteTileLayerAt(Num(args, 0), Num(args, 1), Num(args, 2));
}
QV_BUILTIN(tile_layer_depth) {
  // The first argument selects the layer by its present depth and the second is the new one. A
  // script that goes on working with these tiles has to use the new depth from then on.
  if (RoomWorld.CurrentRoom) RoomWorld.CurrentRoom->SetTileLayerDepth(Num(args, 0), Num(args, 1));
}

}  // namespace tile_builtins
}  // namespace

// ---- End of tiles

namespace {

// ---- Text drawing
// The drawing forms show a number as its text (ShownValueText); the measuring forms take
// the string field as it stands. sep and w below 0 mean "not given".

namespace text_builtins {

using builtin_args::Int;

// The text argument of the drawing forms goes through here, so a script can pass a number without
// converting it first. The measuring forms do not use it.
std::string Shown(const RValue& value) { return ShownValueText(value); }

QV_BUILTIN(draw_set_font) { SetDrawFont(Int(args, 0)); }
QV_BUILTIN(draw_set_halign) {
  SetDrawHalign(Int(args, 0));
}
QV_BUILTIN(draw_set_valign) {
  SetDrawValign(Int(args, 0));
}
QV_BUILTIN(string_width) {
  // The two -1 values are the line separation and the wrapping width, both left as not given. A
  // number passed as the argument is not turned into text here, so convert it first to measure
  // what draw_text would show.
  result.SetReal(GetStringWidthExt(args[0].str, -1, -1));
}
QV_BUILTIN(string_height) {
  result.SetReal(GetStringHeightExt(args[0].str, -1, -1));
}
QV_BUILTIN(string_width_ext) {
  // Both limits are rounded before their sign is looked at, so -0.4 becomes 0 and counts as given,
  // while -1 counts as not given.
  result.SetReal(GetStringWidthExt(args[0].str, Int(args, 1), Int(args, 2)));
}
QV_BUILTIN(string_height_ext) {
  result.SetReal(GetStringHeightExt(args[0].str, Int(args, 1), Int(args, 2)));
}
QV_BUILTIN(draw_text) {
  // The script order is x, y, text, but the drawing functions take the text first, then separation
  // and width, then the position. The same reordering runs through the whole group.
  DrawTextExt(Shown(args[2]), -1, -1, args[0].real, args[1].real);
}
QV_BUILTIN(draw_text_ext) {
  DrawTextExt(Shown(args[2]), Int(args, 3), Int(args, 4), args[0].real, args[1].real);
}
QV_BUILTIN(draw_text_transformed) {
  // Without separation and width among the arguments, the two scales and the angle sit at 3 to 5.
  // In draw_text_ext_transformed they move up by two, to 5 to 7.
  DrawTextExtTransformed(Shown(args[2]), -1, -1, args[0].real, args[1].real, args[3].real, args[4].real,
                         args[5].real);
}
QV_BUILTIN(draw_text_ext_transformed) {
  DrawTextExtTransformed(Shown(args[2]), Int(args, 3), Int(args, 4), args[0].real, args[1].real, args[5].real,
                         args[6].real, args[7].real);
}
QV_BUILTIN(draw_text_color) {
  // Four colours at 3 to 6 and the alpha at 7 follow the text. Each variant with more arguments
  // shifts this block: it starts at 6 with a transformation, at 5 with separation and width, and
  // at 8 with both.
  DrawTextExtColor(Shown(args[2]), -1, -1, args[0].real, args[1].real, Int(args, 3), Int(args, 4), Int(args, 5),
                   Int(args, 6), args[7].real);
}
QV_BUILTIN(draw_text_transformed_color) {
  DrawTextExtTransformedColor(Shown(args[2]), -1, -1, args[0].real, args[1].real, args[3].real, args[4].real,
                              args[5].real, Int(args, 6), Int(args, 7), Int(args, 8), Int(args, 9),
                              args[10].real);
}
QV_BUILTIN(draw_text_ext_color) {
  DrawTextExtColor(Shown(args[2]), Int(args, 3), Int(args, 4), args[0].real, args[1].real, Int(args, 5),
                   Int(args, 6), Int(args, 7), Int(args, 8), args[9].real);
}
QV_BUILTIN(draw_text_ext_transformed_color) {
  // The longest form, with 13 arguments: position, text, separation and width, then scales and
  // angle at 5 to 7, colours at 8 to 11 and the alpha at 12. The other text drawing forms are this
  // list with groups left out.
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

// Guards the built-ins that need an existing surface: false means the message has been shown and
// the caller should stop. Creating, freeing, measuring and targeting do not go through it.
bool SurfaceOrReport(int32_t id) {
  if (SurfaceExists(id)) return true;
  ShowRuntimeError("Trying to use non-existing surface.", false);
  return false;
}

// A PNG for a ".png" name (letter case ignored) keeping the surface's alpha, except that
// a picture with no alpha anywhere is made opaque; any other name a Windows bitmap.
// Failures to write are not reported.
void SaveSurfaceImage(const platform::ImageBitmap& picture, const std::string& name) {
  // The file format is decided from the name the script gave, while the file itself is written to
  // the translated path.
  const std::string path = platform::TranslatePath(name);
  try {
    if (platform::FormatFromName(name) == platform::PictureFormat::PNG) {
      // WritePNGFile takes a TBitmap32, so the picture is converted first. If the conversion
      // yields null, no file is written and nothing is reported.
      if (std::unique_ptr<TBitmap32> image = TBitmap32::CreateFromBitmap(&picture)) WritePNGFile(*image, path);
    } else {
      platform::WriteBMPFile(picture, path);
    }
  } catch (const std::exception&) {
    // nothing written; the game is not told
  }
}

void SaveSurface(const RValue* args, bool part) {
  // The surface is checked before the file name, so a call with both wrong reports only the
  // surface.
  const int32_t id = Int(args, 0);
  if (!SurfaceOrReport(id)) return;
  const std::string& name = args[1].str;
  if (name.empty()) {
    ShowRuntimeError("Trying to save surface to empty image file name.", false);
    return;
  }
  // Arguments 2 to 5 are read only for the partial form, because surface_save is not given a
  // rectangle. They are rounded and passed on in script order.
  std::unique_ptr<platform::ImageBitmap> picture =
      part ? CaptureSurfacePart(id, Int(args, 2), Int(args, 3), Int(args, 4), Int(args, 5)) : CaptureSurface(id);
  // A capture can come back null; then the call ends without a file and without a message.
  if (picture) SaveSurfaceImage(*picture, name);
}

QV_BUILTIN(surface_create) {
  result.SetReal(CreateSurface(Int(args, 0), Int(args, 1)));
}
QV_BUILTIN(surface_free) { FreeSurface(Int(args, 0)); }
QV_BUILTIN(surface_exists) {
  result.SetReal(SurfaceExists(Int(args, 0)) ? 1 : 0);
}
QV_BUILTIN(surface_get_width) {
  // Passes the id on without SurfaceOrReport, so no error is raised here for an unknown surface.
  // The height, texture and pixel-size queries around it should not be assumed to share the
  // reporting of the drawing forms.
  result.SetReal(GetSurfaceWidth(Int(args, 0)));
}
QV_BUILTIN(surface_get_height) {
  result.SetReal(GetSurfaceHeight(Int(args, 0)));
}
QV_BUILTIN(surface_get_texture) {
  result.SetReal(GetSurfaceTexture(Int(args, 0)));
}
QV_BUILTIN(surface_set_target) {
  // The outcome comes back to the script as 1 or 0, so it can find out whether the target was
  // changed before it starts drawing.
  result.SetReal(SetSurfaceTarget(Int(args, 0)) ? 1 : 0);
}
QV_BUILTIN(surface_reset_target) {
  result.SetReal(ResetSurfaceTarget() ? 1 : 0);
}

QV_BUILTIN(draw_surface) {
  // The id is rounded once into a local, so the existence check and the drawing cannot refer to
  // different surfaces.
  const int32_t id = Int(args, 0);
  if (SurfaceOrReport(id)) DrawSurface(id, Num(args, 1), Num(args, 2));
}
QV_BUILTIN(draw_surface_ext) {
  const int32_t id = Int(args, 0);
  if (SurfaceOrReport(id))
    DrawSurfaceExt(id, Num(args, 1), Num(args, 2), Num(args, 3), Num(args, 4), Num(args, 5), Colour(args, 6),
                   Num(args, 7));
}
QV_BUILTIN(draw_surface_stretched) {
  const int32_t id = Int(args, 0);
  if (SurfaceOrReport(id))
    DrawSurfaceStretchedExt(id, Num(args, 1), Num(args, 2), Num(args, 3), Num(args, 4), PLAIN_COLOUR, 1);
}
QV_BUILTIN(draw_surface_stretched_ext) {
  const int32_t id = Int(args, 0);
  if (SurfaceOrReport(id))
    DrawSurfaceStretchedExt(id, Num(args, 1), Num(args, 2), Num(args, 3), Num(args, 4), Colour(args, 5),
                            Num(args, 6));
}
QV_BUILTIN(draw_surface_part) {
  const int32_t id = Int(args, 0);
  // The two 1 values are the scales, followed by white and an alpha of 1; the extended form takes
  // these four from arguments 7 to 10.
  if (SurfaceOrReport(id))
    DrawSurfacePartExt(id, Num(args, 1), Num(args, 2), Num(args, 3), Num(args, 4), Num(args, 5), Num(args, 6), 1,
                       1, PLAIN_COLOUR, 1);
}
QV_BUILTIN(draw_surface_part_ext) {
  const int32_t id = Int(args, 0);
  if (SurfaceOrReport(id))
    DrawSurfacePartExt(id, Num(args, 1), Num(args, 2), Num(args, 3), Num(args, 4), Num(args, 5), Num(args, 6),
                       Num(args, 7), Num(args, 8), Colour(args, 9), Num(args, 10));
}
// The corner colours go by name: c1 top-left, c2 top-right, c3 bottom-right, c4
// bottom-left.
QV_BUILTIN(draw_surface_general) {
  const int32_t id = Int(args, 0);
  // Uses the same split as draw_background_general: c1 and c2 go before the coordinates, c3 and c4
  // after them, with the alpha last.
  if (SurfaceOrReport(id))
    DrawSurfaceGeneral(id, Colour(args, 10), Colour(args, 11), Num(args, 1), Num(args, 2), Num(args, 3),
                       Num(args, 4), Num(args, 5), Num(args, 6), Num(args, 7), Num(args, 8), Num(args, 9),
                       Colour(args, 12), Colour(args, 13), Num(args, 14));
}

void DrawTiled(int32_t id, double x, double y, double xscale, double yscale, int32_t colour, double alpha) {
  // The surface counterpart of DrawSpriteTiled. It does not check the id, so callers have to run
  // SurfaceOrReport first. The area is the running room even when drawing goes to another surface.
  double width = 0, height = 0;
  if (TiledArea(width, height)) DrawSurfaceTiledExt(id, true, true, x, y, xscale, yscale, 0, 0, width, height, colour, alpha);
}

QV_BUILTIN(draw_surface_tiled) {
  const int32_t id = Int(args, 0);
  if (SurfaceOrReport(id)) DrawTiled(id, Num(args, 1), Num(args, 2), 1, 1, PLAIN_COLOUR, 1);
}
QV_BUILTIN(draw_surface_tiled_ext) {
  const int32_t id = Int(args, 0);
  if (SurfaceOrReport(id))
    DrawTiled(id, Num(args, 1), Num(args, 2), Num(args, 3), Num(args, 4), Colour(args, 5), Num(args, 6));
}

QV_BUILTIN(surface_save) { SaveSurface(args, false); }
QV_BUILTIN(surface_save_part) { SaveSurface(args, true); }

QV_BUILTIN(surface_getpixel) {
  const int32_t id = Int(args, 0);
  // For a missing surface the message is shown and result is not written.
  if (SurfaceOrReport(id)) result.SetReal(GetSurfacePixel(id, Int(args, 1), Int(args, 2)));
}

// The destination is checked before the source.
QV_BUILTIN(surface_copy) {
  const int32_t destination = Int(args, 0), source = Int(args, 3);
  // The && stops at the first failure, so a call with two missing surfaces shows one message, for
  // the destination. Copying starts only when both exist.
  if (SurfaceOrReport(destination) && SurfaceOrReport(source))
    CopySurface(destination, Int(args, 1), Int(args, 2), source);
}
QV_BUILTIN(surface_copy_part) {
  // Arguments 1 and 2 place the copy in the destination; 4 to 7 describe the part of the source,
  // behind the source id at 3.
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

QV_BUILTIN(screen_save) { SaveScreenshot(args[0].str); }
QV_BUILTIN(screen_save_part) {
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
  // The display call is an argument of this function, so it has already run when the body starts.
  // The device is therefore reset after the mode change and fits the new mode. Scripts have to
  // create their surfaces again after any of these calls, even when the result is 0.
  Truth(result, changed);
  ResetDevice();
}

QV_BUILTIN(display_get_width) { Real(result, GetDisplayWidth()); }
QV_BUILTIN(display_get_height) { Real(result, GetDisplayHeight()); }
QV_BUILTIN(display_get_colordepth) {
  Real(result, GetDisplayColorDepth());
}
QV_BUILTIN(display_get_frequency) {
  Real(result, GetDisplayFrequency());
}
QV_BUILTIN(display_set_size) {
  ChangedDisplay(result, SetDisplaySize(Int(args, 0), Int(args, 1)));
}
QV_BUILTIN(display_set_colordepth) {
  ChangedDisplay(result, SetDisplayColorDepth(Int(args, 0)));
}
QV_BUILTIN(display_set_frequency) {
  ChangedDisplay(result, SetDisplayFrequency(Int(args, 0)));
}
QV_BUILTIN(display_set_all) {
  ChangedDisplay(result, SetDisplayMode(Int(args, 0), Int(args, 1), Int(args, 2), Int(args, 3)));
}
QV_BUILTIN(display_test_all) {
  // Only asks whether the mode would work, so it goes through Truth and not ChangedDisplay: there
  // is no device reset and surfaces survive.
  Truth(result, TestDisplayMode(Int(args, 0), Int(args, 1), Int(args, 2), Int(args, 3)));
}
QV_BUILTIN(display_reset) {
  // The display goes back first and the device is reset afterwards, the same order as in
  // ChangedDisplay. No result is written.
  ResetDisplay();
  ResetDevice();
}
QV_BUILTIN(display_mouse_get_x) { Real(result, GetDisplayMouseX()); }
QV_BUILTIN(display_mouse_get_y) { Real(result, GetDisplayMouseY()); }
QV_BUILTIN(display_mouse_set) {
  SetDisplayMouse(Int(args, 0), Int(args, 1));
}

QV_BUILTIN(window_set_visible) { SetWindowVisible(Flag(args, 0)); }
QV_BUILTIN(window_get_visible) { Truth(result, GetWindowVisible()); }
QV_BUILTIN(window_set_fullscreen) {
  SetWindowFullscreen(Flag(args, 0));
}
QV_BUILTIN(window_get_fullscreen) {
  Truth(result, GetWindowFullscreen());
}
QV_BUILTIN(window_set_showborder) {
  SetWindowShowBorder(Flag(args, 0));
}
QV_BUILTIN(window_get_showborder) {
  Truth(result, GetWindowShowBorder());
}
QV_BUILTIN(window_set_showicons) {
  SetWindowShowIcons(Flag(args, 0));
}
QV_BUILTIN(window_get_showicons) {
  Truth(result, GetWindowShowIcons());
}
QV_BUILTIN(window_set_stayontop) {
  SetWindowStayOnTop(Flag(args, 0));
}
QV_BUILTIN(window_get_stayontop) {
  Truth(result, GetWindowStayOnTop());
}
QV_BUILTIN(window_set_sizeable) {
  SetWindowSizeable(Flag(args, 0));
}
QV_BUILTIN(window_get_sizeable) {
  Truth(result, GetWindowSizeable());
}
QV_BUILTIN(window_set_caption) { SetWindowCaption(args[0].str); }
QV_BUILTIN(window_get_caption) {
  // GetWindowCaption fills a string passed to it, so a local is needed between that call and the
  // script result.
  std::string caption;
  GetWindowCaption(caption);
  result.SetString(caption);
}
// Also records whether a cursor is shown, which a restart of the game goes back to.
QV_BUILTIN(window_set_cursor) {
  // Rounded once so that the window and the saved setting agree. The value -1 means no cursor;
  // -0.6 rounds to -1 and hides it too, while any other number records the cursor as shown.
  const int32_t cursor = Int(args, 0);
  SetWindowCursor(cursor);
  GameSettings.ShowMouseCursor = cursor != -1;
}
QV_BUILTIN(window_get_cursor) { Real(result, GetWindowCursor()); }
QV_BUILTIN(window_set_color) { SetWindowColor(Int(args, 0)); }
QV_BUILTIN(window_get_color) { Real(result, GetWindowColor()); }
QV_BUILTIN(window_set_position) {
  SetWindowPosition(Int(args, 0), Int(args, 1));
}
QV_BUILTIN(window_set_size) {
  SetWindowSize(Int(args, 0), Int(args, 1));
}
QV_BUILTIN(window_set_rectangle) {
  SetWindowRectangle(Int(args, 0), Int(args, 1), Int(args, 2), Int(args, 3));
}
QV_BUILTIN(window_center) { CenterWindow(); }
QV_BUILTIN(window_default) { ResetWindowToDefault(); }
QV_BUILTIN(window_get_x) { Real(result, GetWindowX()); }
QV_BUILTIN(window_get_y) { Real(result, GetWindowY()); }
QV_BUILTIN(window_get_width) { Real(result, GetWindowWidth()); }
QV_BUILTIN(window_get_height) { Real(result, GetWindowHeight()); }
QV_BUILTIN(window_set_region_size) {
  SetWindowRegionSize(Int(args, 0), Int(args, 1), Flag(args, 2));
}
QV_BUILTIN(window_get_region_width) {
  Real(result, GetWindowRegionWidth());
}
QV_BUILTIN(window_get_region_height) {
  Real(result, GetWindowRegionHeight());
}
QV_BUILTIN(window_set_region_scale) {
  // The scale keeps its fraction: rounding would turn 1.5 into 2 and 0.4 into 0.
  SetWindowRegionScale(Num(args, 0), Flag(args, 1));
}
QV_BUILTIN(window_get_region_scale) {
  Real(result, GetWindowRegionScale());
}
QV_BUILTIN(window_mouse_get_x) { Real(result, GetWindowMouseX()); }
QV_BUILTIN(window_mouse_get_y) { Real(result, GetWindowMouseY()); }
QV_BUILTIN(window_mouse_set) {
  SetWindowMouse(Int(args, 0), Int(args, 1));
}
QV_BUILTIN(window_view_mouse_get_x) {
  // The view variants take a view number as their first argument, and it is rounded but not
  // range-checked here. The window_views forms further down take none.
  Real(result, GetWindowViewMouseX(Int(args, 0)));
}
QV_BUILTIN(window_view_mouse_get_y) {
  Real(result, GetWindowViewMouseY(Int(args, 0)));
}
QV_BUILTIN(window_view_mouse_set) {
  SetWindowViewMouse(Int(args, 0), Int(args, 1), Int(args, 2));
}
QV_BUILTIN(window_views_mouse_get_x) {
  Real(result, GetWindowViewsMouseX());
}
QV_BUILTIN(window_views_mouse_get_y) {
  Real(result, GetWindowViewsMouseY());
}
QV_BUILTIN(window_views_mouse_set) {
  SetWindowViewsMouse(Int(args, 0), Int(args, 1));
}
QV_BUILTIN(set_synchronization) {
  SetSynchronization(Flag(args, 0));
}
QV_BUILTIN(set_automatic_draw) {
  // Nothing is drawn or stopped at this point; the call only stores the flag in the game state.
  GameState.AutomaticDraw = Flag(args, 0);
}
QV_BUILTIN(screen_redraw) {
  // The room is drawn into the open frame, EndFrame closes it, and BeginFrame opens the next one.
  // The last step matters because the script goes on running and may draw again, which needs an
  // open frame.
  DrawRoom();
  EndFrame();
  BeginFrame();
}
// Presents without drawing the room, unlike screen_redraw, and without closing or reopening the
// frame here.
QV_BUILTIN(screen_refresh) { PresentFrame(); }
QV_BUILTIN(screen_wait_vsync) { WaitScreenVsync(); }

}  // namespace window_builtins

// ---- Textures ---------------------------------------------------------------------------
namespace texture_builtins {

using draw_builtins::Flag;
using draw_builtins::Int;

QV_BUILTIN(sprite_get_texture) {
  // Follows the same rule as Subimage in the sprite drawing: a negative number after rounding
  // means the calling instance's image_index rounded down, or 0 without an instance. A change to
  // one of the two should be made in the other as well.
  int32_t subimage = Int(args, 1);
  if (subimage < 0) subimage = self ? FloorToInt(self->image_index) : 0;
  // Here the null pointer from GetSprite is itself the existence test, and the message speaks of
  // the texture instead of drawing. After the early return result has not been written.
  const CSprite* s = GetSprite(Int(args, 0));
  if (!s) {
    ShowRuntimeError("Trying to get texture from non-existing sprite.", false);
    return;
  }
  result.SetReal(s->GetTexture(subimage));
}
QV_BUILTIN(background_get_texture) {
  // Tested by null pointer like the sprite form; a background has one texture, so there is no
  // subimage to choose.
  const CBackground* b = GetBackground(Int(args, 0));
  if (!b) {
    ShowRuntimeError("Trying to get texture from non-existing background.", false);
    return;
  }
  result.SetReal(b->GetTexture());
}
QV_BUILTIN(texture_exists) {
  result.SetReal(TextureExists(Int(args, 0)) ? 1 : 0);
}
QV_BUILTIN(texture_set_interpolation) {
  SetTextureInterpolation(Flag(args, 0));
}
QV_BUILTIN(texture_set_blending) {
  SetTextureBlending(Flag(args, 0));
}
QV_BUILTIN(texture_set_repeat) { SetTextureRepeat(Flag(args, 0)); }
QV_BUILTIN(texture_get_width) {
  result.SetReal(GetTextureWidth(Int(args, 0)));
}
QV_BUILTIN(texture_get_height) {
  result.SetReal(GetTextureHeight(Int(args, 0)));
}
QV_BUILTIN(texture_preload) { PreloadTexture(Int(args, 0)); }
QV_BUILTIN(texture_set_priority) {
  // Both the texture id and the priority are rounded to whole numbers and passed on unchecked.
  SetTexturePriority(Int(args, 0), Int(args, 1));
}

}  // namespace texture_builtins

// name, handler, argument count (-1: any number). The order fixes the ids 198 to 403.
constexpr BuiltinTableEntry kGraphicsFunctions[] = {
#include "runner/names/Function_Graphics_Table.h"
};

}  // namespace

// The table holds 206 entries for ids 198 to 403, and the game unit's ids start at 404. Inserting,
// removing or moving an entry would shift the ids that follow, so the order must stay fixed and
// this unit has to be registered before that one. The table is built in this source because the
// handlers sit in unnamed namespaces and cannot be named from elsewhere.
void RegisterGraphicsFunctions() {
  RegisterBuiltinTable(kGraphicsFunctions);
}

}  // namespace qv
