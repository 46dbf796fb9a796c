/*
 * Draws the current room once per frame and fits the window to it. DrawRoom first lets UpdateViews
 * move the views and record their mappings, then sorts instances and tiles by depth, because the
 * merge in DrawItemsByDepth relies on sorted lists. It then sets viewport and projection for each
 * visible view, or once for the whole room, and hands DrawView the room rectangle to cover. The
 * current room comes from RoomWorld, while GameState carries the view index that draw events can
 * read and the numbers for the caption.
 */
#include "runner/render/Room_Draw.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>

#include "runner/model/Background_Class.h"
#include "runner/model/Background_Main.h"
#include "runner/model/Event_Main.h"
#include "runner/model/Instance_Class.h"
#include "runner/model/Object_Class.h"
#include "runner/model/Object_Main.h"
#include "runner/model/Room_Class.h"
#include "runner/model/Room_Main.h"
#include "runner/support/Run_Global.h"
#include "runner/model/Sprite_Class.h"
#include "runner/model/Sprite_Main.h"
#include "runner/support/Support_Number.h"
#include "runner/device/Graphics_D3D.h"
#include "runner/device/Graphics_Display.h"
#include "runner/device/Graphics_Draw.h"
#include "runner/device/Graphics_Window.h"
#include "runner/render/Particle_Main.h"

namespace qv {

namespace {

constexpr double BACKGROUND_DEPTH = 12000.0;
constexpr double FOREGROUND_DEPTH = -12000.0;
constexpr double CURSOR_DEPTH = -13000.0;
// Limits only the z given to SetDrawDepth, while the drawing order uses the full depth. An item at
// depth 50000 is drawn at z 11000, still in front of the background layers at 12000.
constexpr double MAX_ITEM_DEPTH = 11000.0;
// A particle depth not above this stands for "no particle system left".
constexpr double NO_PARTICLE_LIMIT = -100000000.0;
constexpr int32_t FIRST_INSTANCE_ID = 100000;
constexpr int32_t WHITE = 16777215;

// Saturates instead of wrapping, so a rectangle edge beyond the int32 range stays on its own side.
int32_t ClampToInt(int64_t v) {
  return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

// The instance a view follows: an instance id, or the first live instance of an object
// (or of its descendants); null when there is none.
CInstance* FindFollowedInstance(const CRoom& room, int32_t object) {
  // Ids from 100000 up name one instance, smaller numbers name an object. An instance id without a
  // live match ends in null and is not tried as an object.
  if (object >= FIRST_INSTANCE_ID) {
    for (int32_t i = 0; i < room.GetInstanceCount(); ++i) {
      CInstance* instance = room.GetInstance(i);
      if (!instance->deleted && instance->id == object) return instance;
    }
    return nullptr;
  }
  if (!ObjectExists(object)) return nullptr;
  for (int32_t j = 0; j < room.GetObjectInstanceCount(object); ++j) {
    CInstance* instance = room.GetObjectInstance(object, j);
    if (instance && !instance->deleted) return instance;
  }
  return nullptr;
}

// One axis of a view following a position: borders, then the room edge, then the
// speed limit measured from where the view was. Computed in 64 bits, since the sizes
// come from the game data and scripts and may be anything.
int32_t FollowAxis(int32_t view, int32_t size, int32_t border, int32_t speed, int32_t position,
                   int32_t roomSize) {
  const int64_t old = view;
  int64_t v = view;
  // When the two borders fill the view there is no free zone left, so the view centres on the
  // position: size 640, border 320, position 1000 gives 1000 - 320 = 680.
  if (2 * static_cast<int64_t>(border) >= size) {
    v = static_cast<int64_t>(position) - size / 2;
  } else if (static_cast<int64_t>(position) - border < v) {
    // Moves just far enough to restore the border. With view 100, size 640 and border 100,
    // position 150 gives 50, and position 700 gives 700 + 100 - 640 = 160.
    v = static_cast<int64_t>(position) - border;
  } else if (static_cast<int64_t>(position) + border > v + size) {
    v = static_cast<int64_t>(position) + border - size;
  }
  if (v < 0) v = 0;
  // Applied after the left edge, so it wins when the view is larger than the room: room 400 and
  // size 640 give -240.
  if (v + size > roomSize) v = static_cast<int64_t>(roomSize) - size;
  // A negative speed means no limit, and 0 holds the view still. The limit comes last, so it also
  // slows the return of a view that lies outside the room: from 100 with speed 5, a target of 160
  // gives 105.
  if (speed >= 0) {
    if (v < old - speed) v = old - speed;
    else if (v > old + speed) v = old + speed;
  }
  return ClampToInt(v);
}

void DrawLayers(const CRoom& room, bool foreground, int32_t left, int32_t top, int32_t right,
                int32_t bottom) {
  // Layers are drawn in slot order, so a higher slot covers a lower one.
  for (int32_t i = 0; i < ROOM_LAYER_COUNT; ++i) {
    const CBack* back = room.GetBack(i);
    if (!back->visible || back->foreground != foreground || !BackgroundExists(back->index)) continue;
    GetBackground(back->index)->DrawTiled(back->htiled, back->vtiled, back->x, back->y, back->xscale,
                                          back->yscale, left, top, right - left, bottom - top,
                                          back->blend, back->alpha);
  }
}

void DrawTile(const RTile& tile, int32_t left, int32_t top, int32_t right, int32_t bottom) {
  SetDrawDepth(std::min(tile.depth, MAX_ITEM_DEPTH));
  // A negative scale puts the far corner left of or above the origin, hence the min and max below:
  // x 100, width 32, xscale -1 gives a box from 68 to 100.
  const double x2 = tile.x + tile.width * tile.xscale;
  const double y2 = tile.y + tile.height * tile.yscale;
  const double boxLeft = std::min(tile.x, x2);
  const double boxRight = std::max(tile.x, x2);
  const double boxTop = std::min(tile.y, y2);
  const double boxBottom = std::max(tile.y, y2);
  if (right >= boxLeft && bottom >= boxTop && left <= boxRight && top <= boxBottom &&
      BackgroundExists(tile.background)) {
    GetBackground(tile.background)
        ->DrawPart(tile.blend, tile.left, tile.top, tile.width, tile.height, tile.x, tile.y, tile.xscale,
                   tile.yscale, tile.alpha);
  }
}

// An own or inherited draw event replaces the default drawing entirely, so such an instance shows
// its sprite only if the event draws it. There is no test against the view rectangle here.
void DrawInstance(CInstance* instance) {
  SetDrawDepth(std::min(instance->depth, MAX_ITEM_DEPTH));
  if (instance->object && instance->object->HasEventTypeInherited(EVENT_DRAW)) {
    PerformEvent(instance, instance, EVENT_DRAW, 0);
    return;
  }
  if (!SpriteExists(instance->sprite_index)) return;
  const CSprite* sprite = GetSprite(instance->sprite_index);
  const int32_t n = FloorToInt(instance->image_index);
  // With every attribute at its neutral value the plain Draw is enough; a single difference needs
  // DrawExt.
  if (instance->image_xscale == 1.0 && instance->image_yscale == 1.0 && instance->image_angle == 0.0 &&
      instance->image_blend == WHITE && instance->image_alpha == 1.0) {
    sprite->Draw(n, instance->x, instance->y);
  } else {
    sprite->DrawExt(n, instance->image_blend, instance->x, instance->y, instance->image_xscale,
                    instance->image_yscale, instance->image_angle, instance->image_alpha);
  }
}

// Tiles, instances and particle systems in one pass from the largest depth down. The
// instance and tile lists are already sorted by depth, larger first. At equal depths a
// particle system comes first, then an instance, then a tile. Positions are re-read on
// every round: a draw event may add instances (they come at the end of the list).
void DrawItemsByDepth(const CRoom& room, int32_t left, int32_t top, int32_t right, int32_t bottom) {
  int32_t i = 0;
  int32_t j = 0;
  double pd = GetHighestParticleDepth();
  // Keeps old contents once the tiles run out, so each use below depends on haveTile.
  RTile tile;
  while (i < room.GetTileCount() || j < room.GetInstanceCount() || pd > NO_PARTICLE_LIMIT) {
    const bool haveTile = i < room.GetTileCount();
    CInstance* instance = j < room.GetInstanceCount() ? room.GetInstance(j) : nullptr;
    if (haveTile) room.GetTile(i, tile);
    // Hidden entries are skipped before depths are compared, so they cannot hold back a tile or
    // particle system.
    if (instance && (instance->deleted || !instance->visible)) {
      ++j;
      continue;
    }
    if (haveTile && !tile.visible) {
      ++i;
      continue;
    }
    if (pd > NO_PARTICLE_LIMIT && (!instance || pd >= instance->depth) && (!haveTile || pd >= tile.depth)) {
      // Only z is limited. The unclamped pd selects the systems to draw and is the starting point
      // for finding the next lower depth.
      SetDrawDepth(std::min(pd, MAX_ITEM_DEPTH));
      DrawParticleSystemsAtDepth(pd);
      pd = GetNextParticleDepthBelow(pd);
      continue;
    }
    // With no instance left, a tile must be present here, since otherwise the particle branch
    // would have been taken. At equal depths the strict comparison lets the instance go first.
    if (!instance || (haveTile && tile.depth > instance->depth)) {
      DrawTile(tile, left, top, right, bottom);
      ++i;
      continue;
    }
    DrawInstance(instance);
    // Instances added by the draw event are still reached in this pass, after the others whatever
    // their depth; the next DrawRoom sorts them in.
    ++j;
  }
}

}  // namespace

void UpdateViews() {
  if (!RoomWorld.CurrentRoom) return;
  CRoom& room = *RoomWorld.CurrentRoom;
  if (!room.view_enabled) {
    for (int32_t i = 0; i < ROOM_VIEW_COUNT; ++i) ClearViewMapping(i);
    return;
  }
  for (int32_t i = 0; i < ROOM_VIEW_COUNT; ++i) {
    CView* view = room.GetView(i);
    if (!view->visible) continue;
    const CInstance* instance = FindFollowedInstance(room, view->object);
    // Without a live target the view keeps its position.
    if (!instance) continue;
    view->xview = FollowAxis(view->xview, view->wview, view->hborder, view->hspeed, RoundToInt(instance->x),
                             room.room_width);
    view->yview = FollowAxis(view->yview, view->hview, view->vborder, view->vspeed, RoundToInt(instance->y),
                             room.room_height);
  }
  // Runs after all views have moved. Clearing each slot first keeps a view that has become
  // invisible from leaving last frame's mapping behind.
  for (int32_t i = 0; i < ROOM_VIEW_COUNT; ++i) {
    ClearViewMapping(i);
    const CView* view = room.GetView(i);
    if (view->visible) {
      RecordViewMapping(i, view->xport, view->yport, view->wport, view->hport, view->xview, view->yview,
                        view->wview, view->hview, view->angle);
    }
  }
}

void DrawView(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  if (!RoomWorld.CurrentRoom) return;
  const CRoom& room = *RoomWorld.CurrentRoom;
  // Done for each view, so depths written by one view cannot hide parts of the next.
  ClearDepthBuffer();
  if (room.background_showcolor) DrawClear(room.background_color);
  SetDrawDepth(BACKGROUND_DEPTH);
  DrawLayers(room, false, left, top, right, bottom);
  DrawItemsByDepth(room, left, top, right, bottom);
  SetDrawDepth(FOREGROUND_DEPTH);
  DrawLayers(room, true, left, top, right, bottom);
  SetDrawDepth(CURSOR_DEPTH);
  if (SpriteExists(GameState.CursorSprite)) {
    // The step counter serves as image number, which animates the cursor. The mouse position comes
    // through the mappings UpdateViews recorded for this frame.
    GetSprite(GameState.CursorSprite)
        ->DrawExt(GameState.StepCounter, WHITE, GetWindowViewsMouseX(), GetWindowViewsMouseY(), 1, 1, 0, 1);
  }
}

std::string RoomCaption(const CRoom& room) {
  std::string text = room.room_caption;
  // A score of 0 or less appears only once ShowScoreSet is on. Caption "Level", CaptionScore
  // "score: " and Score 20 give "Level score: 20".
  if (GameState.ShowScore && (GameState.ShowScoreSet || GameState.Score > 0))
    text += " " + GameState.CaptionScore + std::to_string(GameState.Score);
  if (GameState.ShowLives) text += " " + GameState.CaptionLives + std::to_string(GameState.Lives);
  // The health is a real: its nearest whole number, not cut to the range of an int32.
  if (GameState.ShowHealth) text += " " + GameState.CaptionHealth + std::to_string(RoundToInt64(GameState.Health));
  return text;
}

void DrawRoom() {
  if (!RoomWorld.CurrentRoom) return;
  UpdateViews();
  RoomWorld.CurrentRoom->SortInstancesByDepth();
  RoomWorld.CurrentRoom->SortTilesByDepth();
  // Room changes wait for the end of the step, so the room stays for the whole frame.
  CRoom& room = *RoomWorld.CurrentRoom;
  if (room.view_enabled) {
    // Fills the area that no view port covers with the window colour.
    DrawClear(GetWindowColor());
    for (int32_t i = 0; i < ROOM_VIEW_COUNT; ++i) {
      GameState.CurrentView = i;
      const CView* view = room.GetView(i);
      if (!view->visible) continue;
      SetDrawingViewport(view->xport, view->yport, view->wport, view->hport);
      SetProjection2D(view->xview, view->yview, view->wview, view->hview, view->angle);
      const int64_t x = view->xview, y = view->yview, w = view->wview, h = view->hview;
      if (std::fabs(view->angle) < 0.01) {
        DrawView(ClampToInt(x), ClampToInt(y), ClampToInt(x + w), ClampToInt(y + h));
      } else {
        // A rotated view reaches beyond its upright rectangle, so each side is widened by half the
        // other dimension. A 640 x 480 view at 0,0 covers x -240 to 880 and y -320 to 800; the
        // half extent of 560 exceeds the half diagonal of 400.
        DrawView(ClampToInt(x - h / 2), ClampToInt(y - w / 2), ClampToInt(x + w + h / 2),
                 ClampToInt(y + h + w / 2));
      }
    }
    const int32_t width = GetWindowRegionWidth();
    const int32_t height = GetWindowRegionHeight();
    // Returns to the full window region, so that later drawing is not confined to the last view's
    // port.
    SetDrawingViewport(0, 0, width, height);
    SetProjection2D(0, 0, width, height, 0);
  } else {
    GameState.CurrentView = 0;
    SetDrawingViewport(0, 0, room.room_width, room.room_height);
    SetProjection2D(0, 0, room.room_width, room.room_height, 0);
    DrawView(0, 0, room.room_width, room.room_height);
  }
  SetWindowCaption(RoomCaption(room));
  // The loop leaves the last view's index behind, and code outside drawing expects 0.
  GameState.CurrentView = 0;
}

void FitWindowToRoom() {
  if (!RoomWorld.CurrentRoom) return;
  const CRoom& room = *RoomWorld.CurrentRoom;
  // This minimum matters only with views on, for instance when none is visible; the room size
  // replaces it otherwise.
  int32_t width = 8;
  int32_t height = 8;
  if (room.view_enabled) {
    for (int32_t i = 0; i < ROOM_VIEW_COUNT; ++i) {
      const CView* view = room.GetView(i);
      if (!view->visible) continue;
      // Ports are measured from the region's origin, so only right and bottom edges count: a port
      // at 320 with width 320 needs 640.
      width = std::max(width, ClampToInt(static_cast<int64_t>(view->xport) + view->wport));
      height = std::max(height, ClampToInt(static_cast<int64_t>(view->yport) + view->hport));
    }
  } else {
    width = room.room_width;
    height = room.room_height;
  }
  width = std::min(width, GetDisplayWidth());
  height = std::min(height, GetDisplayHeight());
  // An unchanged size leaves the window as it is, without resetting it between rooms of equal
  // size.
  if (width == GetWindowRegionWidth() && height == GetWindowRegionHeight()) return;
  SetWindowRegionSize(width, height, true);
  ResetWindowToDefault();
  ResizeDrawingArea(width, height);
}

}  // namespace qv
