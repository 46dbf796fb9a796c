// Reading and changing the game's resources while it runs.
#include "runner/builtins/Function_Resource.h"
#include "runner/names/Builtin_Table.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/image/BMPEncoder.h"
#include "platform/image/ImageBitmap.h"
#include "platform/image/Picture.h"
#include "platform/os/FileSystem.h"
#include "runner/builtins/Function_File.h"
#include "runner/model/Action_Class.h"
#include "runner/model/Background_Main.h"
#include "runner/model/Event_Class.h"
#include "runner/model/Font_Main.h"
#include "runner/model/Instance_Class.h"
#include "runner/model/Object_Class.h"
#include "runner/model/Object_Lists.h"
#include "runner/model/Object_Main.h"
#include "runner/model/Path_Main.h"
#include "runner/model/Room_Class.h"
#include "runner/model/Room_Main.h"
#include "runner/model/Room_Tile.h"
#include "runner/support/Run_Global.h"
#include "runner/script/Script_Class.h"
#include "runner/model/Sprite_Main.h"
#include "runner/support/Support_Number.h"
#include "runner/model/TimeLine_Main.h"
#include "runner/device/Graphics_D3D.h"
#include "runner/device/Graphics_Surface.h"
#include "runner/script/Code_Error.h"
#include "runner/script/Code_Function.h"
#include "runner/script/Script_Main.h"
#include "runner/sound/Sound_Main.h"

namespace qv {

namespace {

// ---- Scripts and time lines -----------------------------------------------------------

int32_t IndexArgument(const RValue* args, int32_t k) { return RoundToInt(args[k].real); }

void Builtin_script_exists(CInstance*, CInstance*, int32_t, const RValue* args, RValue& result) {
  result.SetReal(ScriptExists(IndexArgument(args, 0)) ? 1 : 0);
}
void Builtin_script_get_name(CInstance*, CInstance*, int32_t, const RValue* args, RValue& result) {
  result.SetString(GetScriptName(IndexArgument(args, 0)));
}
void Builtin_script_get_text(CInstance*, CInstance*, int32_t, const RValue* args, RValue& result) {
  const CScript* script = GetScript(IndexArgument(args, 0));
  result.SetString(script ? script->Source() : std::string());
}
// The script chosen by its index, with the arguments after the index (at most 15).
void Builtin_script_execute(CInstance* self, CInstance* other, int32_t argc, const RValue* args, RValue& result) {
  const int32_t index = IndexArgument(args, 0);
  if (!ScriptExists(index)) {
    ShowRuntimeError("Trying to execute non-existing script.", false);
    return;
  }
  std::array<RValue, BUILTIN_ARG_SLOTS> arguments{};
  const int32_t count = std::clamp(argc, 1, BUILTIN_ARG_SLOTS) - 1;
  for (int32_t k = 0; k < count; ++k) arguments[static_cast<size_t>(k)] = args[k + 1];
  RValue value;
  if (!ExecuteScript(index, self, other, count, arguments.data(), value) && ErrorRecorded) {
    const std::string message = TakeErrorText();
    ShowRuntimeError(message, false);
  }
  result = value;
}

void Builtin_timeline_exists(CInstance*, CInstance*, int32_t, const RValue* args, RValue& result) {
  result.SetReal(TimeLineExists(IndexArgument(args, 0)) ? 1 : 0);
}
void Builtin_timeline_get_name(CInstance*, CInstance*, int32_t, const RValue* args, RValue& result) {
  result.SetString(GetTimeLineName(IndexArgument(args, 0)));
}
void Builtin_timeline_add(CInstance*, CInstance*, int32_t, const RValue*, RValue& result) {
  result.SetReal(AddTimeLine());
}
void Builtin_timeline_delete(CInstance*, CInstance*, int32_t, const RValue* args, RValue& result) {
  // A refused delete reports and answers the preset 0, as every refusing handler does.
  if (!DeleteTimeLine(IndexArgument(args, 0))) {
    ShowRuntimeError("Trying to delete non-existing timeline.", false);
    return;
  }
  result.SetReal(1);
}
void Builtin_timeline_clear(CInstance*, CInstance*, int32_t, const RValue* args, RValue&) {
  if (CTimeLine* timeLine = GetTimeLine(IndexArgument(args, 0))) timeLine->Clear();
}
void Builtin_timeline_moment_clear(CInstance*, CInstance*, int32_t, const RValue* args, RValue&) {
  if (CTimeLine* timeLine = GetTimeLine(IndexArgument(args, 0))) timeLine->DeleteMoment(IndexArgument(args, 1));
}
// Appends a code action to the moment (made when missing) and compiles it at once. While
// it compiles, the event globals name the new action's place, so that a compile error is
// reported as the preparation reports one in a moment: with its time line and step.
void Builtin_timeline_moment_add(CInstance*, CInstance*, int32_t, const RValue* args, RValue&) {
  const int32_t index = IndexArgument(args, 0);
  CTimeLine* timeLine = GetTimeLine(index);
  if (!timeLine) return;
  const int32_t step = IndexArgument(args, 1);
  timeLine->AddMoment(step);
  CEvent* moment = timeLine->GetMomentEvent(timeLine->FindMoment(step));
  if (!moment) return;
  moment->AddCodeAction(args[2].str);
  const int32_t saved[] = {GameState.CurrentEventObject, GameState.CurrentEventType, GameState.CurrentEventNumber,
                           GameState.CurrentEventAction};
  GameState.CurrentEventObject = index;
  GameState.CurrentEventType = EVENT_TIMELINE;
  GameState.CurrentEventNumber = step;
  GameState.CurrentEventAction = moment->ActionCount() - 1;
  moment->GetAction(GameState.CurrentEventAction)->Compile();  // a failure is reported as fatal there
  GameState.CurrentEventObject = saved[0];
  GameState.CurrentEventType = saved[1];
  GameState.CurrentEventNumber = saved[2];
  GameState.CurrentEventAction = saved[3];
}

// ---- Objects --------------------------------------------------------------------------
//
// An object's settings are the defaults of instances made later; instances that exist
// keep theirs. A change of parent or events rebuilds the per-event object lists, which
// the main loop reads. A missing object makes the getters answer -1 and the others do
// nothing, without a message, unless a message is given.

void Builtin_object_exists(CInstance*, CInstance*, int32_t, const RValue* args, RValue& result) {
  result.SetReal(ObjectExists(IndexArgument(args, 0)) ? 1 : 0);
}
void Builtin_object_get_name(CInstance*, CInstance*, int32_t, const RValue* args, RValue& result) {
  result.SetString(GetObjectName(IndexArgument(args, 0)));
}

template <auto Field>
void ObjectGet(CInstance*, CInstance*, int32_t, const RValue* args, RValue& result) {
  result.SetReal(-1);
  if (const CObject* o = GetObjectResource(IndexArgument(args, 0))) result.SetReal(static_cast<double>(o->*Field));
}
template <auto Field>
void ObjectSetInteger(CInstance*, CInstance*, int32_t, const RValue* args, RValue&) {
  if (CObject* o = GetObjectResource(IndexArgument(args, 0))) o->*Field = IndexArgument(args, 1);
}
template <auto Field>
void ObjectSetFlag(CInstance*, CInstance*, int32_t, const RValue* args, RValue&) {
  if (CObject* o = GetObjectResource(IndexArgument(args, 0))) o->*Field = RealIsTrue(args[1].real);
}

void Builtin_object_is_ancestor(CInstance*, CInstance*, int32_t, const RValue* args, RValue& result) {
  result.SetReal(-1);
  if (const CObject* o = GetObjectResource(IndexArgument(args, 0))) result.SetReal(o->HasAncestor(IndexArgument(args, 1)) ? 1 : 0);
}

void Builtin_object_set_parent(CInstance*, CInstance*, int32_t, const RValue* args, RValue&) {
  const int32_t index = IndexArgument(args, 0);
  CObject* object = GetObjectResource(index);
  if (!object) return;
  const int32_t parent = IndexArgument(args, 1);
  if (parent < 0) {
    object->parent_index = -1;
    RebuildObjectLists();
    return;
  }
  if (!ObjectExists(parent)) {
    ShowRuntimeError("Setting a non-existing parent.", false);
    return;
  }
  if (parent == index || GetObjectResource(parent)->HasAncestor(index)) {
    ShowRuntimeError("Creating a cycle in the parent relation.", false);
    return;
  }
  object->parent_index = parent;
  RebuildObjectLists();
}

void Builtin_object_add(CInstance*, CInstance*, int32_t, const RValue*, RValue& result) {
  result.SetReal(AddObjectResource());
}
// Instances keep a pointer to their object; those of a deleted object must not keep one
// to the freed object, wherever they are (the running room, kept states, definitions).
void ForgetDeletedObject(int32_t index) {
  auto forget = [index](const CRoom* room) {
    if (!room) return;
    for (int32_t k = 0; k < room->GetInstanceCount(); ++k)
      if (CInstance* i = room->GetInstance(k); i->object_index == index) i->object = nullptr;
    for (int32_t k = 0; k < room->GetDeactivatedCount(); ++k)
      if (CInstance* i = room->GetDeactivatedInstance(k); i->object_index == index) i->object = nullptr;
  };
  forget(RoomWorld.CurrentRoom.get());
  for (const auto& room : RoomWorld.RoomStates) forget(room.get());
  for (const auto& room : RoomList.Rooms) forget(room.get());
}

void Builtin_object_delete(CInstance*, CInstance*, int32_t, const RValue* args, RValue& result) {
  const int32_t index = IndexArgument(args, 0);
  // A refused delete reports and answers the preset 0, as every refusing handler does.
  if (!DeleteObjectResource(index)) {
    ShowRuntimeError("Trying to delete non-existing object.", false);
    return;
  }
  ForgetDeletedObject(index);
  result.SetReal(1);
}

void Builtin_object_event_clear(CInstance*, CInstance*, int32_t, const RValue* args, RValue&) {
  const CObject* object = GetObjectResource(IndexArgument(args, 0));
  if (!object) return;
  CEvent* event = object->GetEvent(IndexArgument(args, 1), IndexArgument(args, 2));
  if (!event) return;
  event->Clear();
  RebuildObjectLists();
}

// Appends a code action and compiles it at once; a compile error is fatal, reported
// there. The lists are rebuilt either way, as the action stays in the event.
void Builtin_object_event_add(CInstance*, CInstance*, int32_t, const RValue* args, RValue&) {
  CObject* object = GetObjectResource(IndexArgument(args, 0));
  if (!object) return;
  CEvent* event = object->GetOrCreateEvent(IndexArgument(args, 1), IndexArgument(args, 2));
  if (!event) return;
  event->AddCodeAction(args[3].str);
  event->GetAction(event->ActionCount() - 1)->Compile();
  RebuildObjectLists();
}

// ---- Rooms ----------------------------------------------------------------------------
//
// These change the room definitions from which rooms are started, not the running room
// nor the kept state of a persistent room: a change shows the next time the room starts
// from its definition. A missing room makes them do nothing, without a message, unless
// a message is given. Indexes, layers, views, colours and integer fields are rounded;
// positions, speeds, depths, scales and alphas are taken as given.

void Builtin_room_exists(CInstance*, CInstance*, int32_t, const RValue* args, RValue& result) {
  result.SetReal(RoomExists(IndexArgument(args, 0)) ? 1 : 0);
}
void Builtin_room_get_name(CInstance*, CInstance*, int32_t, const RValue* args, RValue& result) {
  result.SetString(GetRoomName(IndexArgument(args, 0)));
}

template <auto Field>
void RoomSetInteger(CInstance*, CInstance*, int32_t, const RValue* args, RValue&) {
  if (CRoom* r = GetRoom(IndexArgument(args, 0))) r->*Field = IndexArgument(args, 1);
}
template <auto Field>
void RoomSetFlag(CInstance*, CInstance*, int32_t, const RValue* args, RValue&) {
  if (CRoom* r = GetRoom(IndexArgument(args, 0))) r->*Field = RealIsTrue(args[1].real);
}
template <auto Field>
void RoomSetText(CInstance*, CInstance*, int32_t, const RValue* args, RValue&) {
  if (CRoom* r = GetRoom(IndexArgument(args, 0))) r->*Field = args[1].str;
}

void Builtin_room_set_background_color(CInstance*, CInstance*, int32_t, const RValue* args, RValue&) {
  CRoom* room = GetRoom(IndexArgument(args, 0));
  if (!room) return;
  room->background_color = IndexArgument(args, 1);
  room->background_showcolor = RealIsTrue(args[2].real);
}

// The layer's scales go back to 1; its blend colour stays.
void Builtin_room_set_background(CInstance*, CInstance*, int32_t, const RValue* args, RValue&) {
  CRoom* room = GetRoom(IndexArgument(args, 0));
  CBack* back = room ? room->GetBack(IndexArgument(args, 1)) : nullptr;
  if (!back) return;
  back->visible = RealIsTrue(args[2].real);
  back->foreground = RealIsTrue(args[3].real);
  back->index = IndexArgument(args, 4);
  back->x = args[5].real;
  back->y = args[6].real;
  back->htiled = RealIsTrue(args[7].real);
  back->vtiled = RealIsTrue(args[8].real);
  back->xscale = 1.0;
  back->yscale = 1.0;
  back->hspeed = args[9].real;
  back->vspeed = args[10].real;
  back->alpha = args[11].real;
}

// The view's angle stays.
void Builtin_room_set_view(CInstance*, CInstance*, int32_t, const RValue* args, RValue&) {
  CRoom* room = GetRoom(IndexArgument(args, 0));
  CView* view = room ? room->GetView(IndexArgument(args, 1)) : nullptr;
  if (!view) return;
  view->visible = RealIsTrue(args[2].real);
  int32_t* const fields[] = {&view->xview, &view->yview,   &view->wview,   &view->hview,  &view->xport,
                             &view->yport, &view->wport,   &view->hport,   &view->hborder, &view->vborder,
                             &view->hspeed, &view->vspeed, &view->object};
  int32_t k = 3;
  for (int32_t* field : fields) *field = IndexArgument(args, k++);
}

void Builtin_room_add(CInstance*, CInstance*, int32_t, const RValue*, RValue& result) { result.SetReal(AddRoom()); }
void Builtin_room_duplicate(CInstance*, CInstance*, int32_t, const RValue* args, RValue& result) {
  const int32_t made = DuplicateRoom(IndexArgument(args, 0));
  if (made < 0) {
    ShowRuntimeError("Trying to duplicate non-existing room.", false);
    return;
  }
  result.SetReal(made);
}
void Builtin_room_assign(CInstance*, CInstance*, int32_t, const RValue* args, RValue&) {
  if (!AssignRoom(IndexArgument(args, 0), IndexArgument(args, 1))) ShowRuntimeError("Error assigning a room.", false);
}

// The instance is one the room starts with: none of its events runs now. The object is
// not checked.
void Builtin_room_instance_add(CInstance*, CInstance*, int32_t, const RValue* args, RValue& result) {
  result.SetReal(-1);
  CRoom* room = GetRoom(IndexArgument(args, 0));
  if (!room) return;
  if (CInstance* instance = room->AddInstance(IndexArgument(args, 3), args[1].real, args[2].real))
    result.SetReal(instance->id);
}
void Builtin_room_instance_clear(CInstance*, CInstance*, int32_t, const RValue* args, RValue&) {
  if (CRoom* room = GetRoom(IndexArgument(args, 0))) room->ClearInstances();
}

// Both tile built-ins: the background is checked before the room; the result is the new
// tile's id, read back from where it was stored.
void AddRoomTile(const RValue* args, double xscale, double yscale, double alpha, RValue& result) {
  RTile tile;
  tile.background = IndexArgument(args, 1);
  if (!BackgroundExists(tile.background)) {
    ShowRuntimeError("Background does not exist.", false);
    return;
  }
  tile.left = IndexArgument(args, 2);
  tile.top = IndexArgument(args, 3);
  tile.width = IndexArgument(args, 4);
  tile.height = IndexArgument(args, 5);
  tile.x = args[6].real;
  tile.y = args[7].real;
  tile.depth = args[8].real;
  tile.xscale = xscale;
  tile.yscale = yscale;
  tile.alpha = alpha;
  tile.blend = 16777215;
  tile.visible = true;
  CRoom* room = GetRoom(IndexArgument(args, 0));
  if (!room) return;
  room->AddTile(tile);
  RTile stored;
  room->GetTile(room->GetTileCount() - 1, stored);
  result.SetReal(stored.id);
}
void Builtin_room_tile_add(CInstance*, CInstance*, int32_t, const RValue* args, RValue& result) {
  result.SetReal(-1);
  AddRoomTile(args, 1.0, 1.0, 1.0, result);
}
// Unlike room_tile_add it answers the preset 0 when it fails.
void Builtin_room_tile_add_ext(CInstance*, CInstance*, int32_t, const RValue* args, RValue& result) {
  AddRoomTile(args, args[9].real, args[10].real, args[11].real, result);
}
void Builtin_room_tile_clear(CInstance*, CInstance*, int32_t, const RValue* args, RValue&) {
  if (CRoom* room = GetRoom(IndexArgument(args, 0))) room->ClearTiles();
}

// ---- Sprites and backgrounds ----------------------------------------------------------
//
// Ids, subimages, counts, origins, coordinates, colours and kinds are rounded; a flag is
// true from 0.5, but the sprite captures count theirs true only above 0.5. File names are
// the game's: secure mode looks at them as written, then they are translated for this
// system before anything is read or written. A resource that is missing is reported only
// where a message is given; elsewhere the built-in does nothing.

uint32_t ColourArgument(const RValue* args, int32_t k) {
  return static_cast<uint32_t>(RoundToInt64(args[k].real));  // the low 32 bits of the rounded value
}
bool Flag(const RValue* args, int32_t k) { return RealIsTrue(args[k].real); }
bool CaptureFlag(const RValue* args, int32_t k) { return args[k].real > 0.5; }
std::string FileArgument(const RValue* args, int32_t k) { return platform::TranslatePath(args[k].str); }

// Reports message unless the resource exists.
bool ExistsOrReport(bool exists, const char* message) {
  if (!exists) ShowRuntimeError(message, false);
  return exists;
}

// The queries: -1 for a missing resource.
template <class Field>
void SpriteQuery(const RValue* args, RValue& result, Field field) {
  result.SetReal(-1);
  if (const CSprite* s = GetSprite(IndexArgument(args, 0))) result.SetReal(field(*s));
}

void Builtin_sprite_exists(CInstance*, CInstance*, int32_t, const RValue* args, RValue& result) {
  if (SpriteExists(IndexArgument(args, 0))) result.SetReal(1);
}
void Builtin_sprite_get_name(CInstance*, CInstance*, int32_t, const RValue* args, RValue& result) {
  result.SetString(GetSpriteName(IndexArgument(args, 0)));
}
void Builtin_sprite_get_number(CInstance*, CInstance*, int32_t, const RValue* args, RValue& result) {
  SpriteQuery(args, result, [](const CSprite& s) { return s.GetCount(); });
}
void Builtin_sprite_get_width(CInstance*, CInstance*, int32_t, const RValue* args, RValue& result) {
  SpriteQuery(args, result, [](const CSprite& s) { return s.GetWidth(); });
}
void Builtin_sprite_get_height(CInstance*, CInstance*, int32_t, const RValue* args, RValue& result) {
  SpriteQuery(args, result, [](const CSprite& s) { return s.GetHeight(); });
}
void Builtin_sprite_get_xoffset(CInstance*, CInstance*, int32_t, const RValue* args, RValue& result) {
  SpriteQuery(args, result, [](const CSprite& s) { return s.GetXOrigin(); });
}
void Builtin_sprite_get_yoffset(CInstance*, CInstance*, int32_t, const RValue* args, RValue& result) {
  SpriteQuery(args, result, [](const CSprite& s) { return s.GetYOrigin(); });
}
void Builtin_sprite_get_bbox_left(CInstance*, CInstance*, int32_t, const RValue* args, RValue& result) {
  SpriteQuery(args, result, [](const CSprite& s) { return s.GetBox().left; });
}
void Builtin_sprite_get_bbox_right(CInstance*, CInstance*, int32_t, const RValue* args, RValue& result) {
  SpriteQuery(args, result, [](const CSprite& s) { return s.GetBox().right; });
}
void Builtin_sprite_get_bbox_top(CInstance*, CInstance*, int32_t, const RValue* args, RValue& result) {
  SpriteQuery(args, result, [](const CSprite& s) { return s.GetBox().top; });
}
void Builtin_sprite_get_bbox_bottom(CInstance*, CInstance*, int32_t, const RValue* args, RValue& result) {
  SpriteQuery(args, result, [](const CSprite& s) { return s.GetBox().bottom; });
}

void Builtin_sprite_set_offset(CInstance*, CInstance*, int32_t, const RValue* args, RValue&) {
  if (CSprite* s = GetSprite(IndexArgument(args, 0))) s->SetOrigin(IndexArgument(args, 1), IndexArgument(args, 2));
}
void Builtin_sprite_set_alpha_from_sprite(CInstance*, CInstance*, int32_t, const RValue* args, RValue&) {
  CSprite* s = GetSprite(IndexArgument(args, 0));
  const CSprite* source = GetSprite(IndexArgument(args, 1));
  if (s != nullptr && source != nullptr) s->SetAlphaFromSprite(*source);
}

// A new sprite of one subimage from a region of the screen; its id whatever the capture
// yields (nothing captured leaves it one empty subimage).
void Builtin_sprite_create_from_screen(CInstance*, CInstance*, int32_t, const RValue* args, RValue& result) {
  const int32_t id = AddEmptySprite();
  result.SetReal(id);
  std::unique_ptr<platform::ImageBitmap> picture = CaptureScreenPart(
      IndexArgument(args, 0), IndexArgument(args, 1), IndexArgument(args, 2), IndexArgument(args, 3));
  GetSprite(id)->SetFromBitmap(picture.get(), CaptureFlag(args, 4), CaptureFlag(args, 5), IndexArgument(args, 6),
                               IndexArgument(args, 7));
}
void Builtin_sprite_add_from_screen(CInstance*, CInstance*, int32_t, const RValue* args, RValue&) {
  CSprite* s = GetSprite(IndexArgument(args, 0));
  if (!ExistsOrReport(s != nullptr, "Trying to add to non-existing sprite.")) return;
  std::unique_ptr<platform::ImageBitmap> picture = CaptureScreenPart(
      IndexArgument(args, 1), IndexArgument(args, 2), IndexArgument(args, 3), IndexArgument(args, 4));
  s->AddFromBitmap(picture.get(), CaptureFlag(args, 5), CaptureFlag(args, 6));
}

// The surface twins of the two above: the region is clipped to the surface.
void Builtin_sprite_create_from_surface(CInstance*, CInstance*, int32_t, const RValue* args, RValue& result) {
  const int32_t id = AddEmptySprite();
  result.SetReal(id);
  std::unique_ptr<platform::ImageBitmap> picture =
      CaptureSurfacePart(IndexArgument(args, 0), IndexArgument(args, 1), IndexArgument(args, 2),
                         IndexArgument(args, 3), IndexArgument(args, 4));
  GetSprite(id)->SetFromBitmap(picture.get(), CaptureFlag(args, 5), CaptureFlag(args, 6), IndexArgument(args, 7),
                               IndexArgument(args, 8));
}
void Builtin_sprite_add_from_surface(CInstance*, CInstance*, int32_t, const RValue* args, RValue&) {
  CSprite* s = GetSprite(IndexArgument(args, 0));
  if (!ExistsOrReport(s != nullptr, "Trying to add to non-existing sprite.")) return;
  std::unique_ptr<platform::ImageBitmap> picture =
      CaptureSurfacePart(IndexArgument(args, 1), IndexArgument(args, 2), IndexArgument(args, 3),
                         IndexArgument(args, 4), IndexArgument(args, 5));
  s->AddFromBitmap(picture.get(), CaptureFlag(args, 6), CaptureFlag(args, 7));
}

void Builtin_sprite_add(CInstance*, CInstance*, int32_t, const RValue* args, RValue& result) {
  result.SetReal(AddSpriteFromFile(FileArgument(args, 0), IndexArgument(args, 1), Flag(args, 2), Flag(args, 3),
                                   IndexArgument(args, 4), IndexArgument(args, 5)));
}
void Builtin_sprite_replace(CInstance*, CInstance*, int32_t, const RValue* args, RValue& result) {
  const int32_t id = IndexArgument(args, 0);
  if (!ExistsOrReport(SpriteExists(id), "Trying to replace non-existing sprite.")) return;
  result.SetReal(ReplaceSpriteFromFile(id, FileArgument(args, 1), IndexArgument(args, 2), Flag(args, 3),
                                       Flag(args, 4), IndexArgument(args, 5), IndexArgument(args, 6))
                     ? 1
                     : 0);
}
void Builtin_sprite_add_sprite(CInstance*, CInstance*, int32_t, const RValue* args, RValue& result) {
  result.SetReal(AddSpriteFromSpriteFile(FileArgument(args, 0)));
}
void Builtin_sprite_replace_sprite(CInstance*, CInstance*, int32_t, const RValue* args, RValue& result) {
  const int32_t id = IndexArgument(args, 0);
  if (!ExistsOrReport(SpriteExists(id), "Trying to replace non-existing sprite.")) return;
  result.SetReal(ReplaceSpriteFromSpriteFile(id, FileArgument(args, 1)) ? 1 : 0);
}
void Builtin_sprite_delete(CInstance*, CInstance*, int32_t, const RValue* args, RValue& result) {
  if (!ExistsOrReport(DeleteSprite(IndexArgument(args, 0)), "Trying to delete non-existing sprite.")) return;
  result.SetReal(1);
}
void Builtin_sprite_duplicate(CInstance*, CInstance*, int32_t, const RValue* args, RValue& result) {
  const int32_t id = IndexArgument(args, 0);
  if (!ExistsOrReport(SpriteExists(id), "Trying to duplicate non-existing sprite.")) return;
  result.SetReal(DuplicateSprite(id));
}
void Builtin_sprite_assign(CInstance*, CInstance*, int32_t, const RValue* args, RValue&) {
  if (!AssignSprite(IndexArgument(args, 0), IndexArgument(args, 1))) ShowRuntimeError("Error assigning a sprite.", false);
}
void Builtin_sprite_merge(CInstance*, CInstance*, int32_t, const RValue* args, RValue&) {
  CSprite* s = GetSprite(IndexArgument(args, 0));
  if (!ExistsOrReport(s != nullptr, "Trying to merge to non-existing sprite.")) return;
  const CSprite* source = GetSprite(IndexArgument(args, 1));
  if (!ExistsOrReport(source != nullptr, "Trying to merge from non-existing sprite.")) return;
  s->Merge(*source);
}
void Builtin_sprite_collision_mask(CInstance*, CInstance*, int32_t, const RValue* args, RValue&) {
  CSprite* s = GetSprite(IndexArgument(args, 0));
  if (!ExistsOrReport(s != nullptr, "Trying to set collision mode for non-existing sprite.")) return;
  TRect rect;
  rect.left = IndexArgument(args, 3);
  rect.top = IndexArgument(args, 4);
  rect.right = IndexArgument(args, 5);
  rect.bottom = IndexArgument(args, 6);
  s->BuildMasks(Flag(args, 1), IndexArgument(args, 2), rect, IndexArgument(args, 7), IndexArgument(args, 8));
}

// Background queries and changes, the twins of the sprite ones.
template <class Field>
void BackgroundQuery(const RValue* args, RValue& result, Field field) {
  result.SetReal(-1);
  if (const CBackground* b = GetBackground(IndexArgument(args, 0))) result.SetReal(field(*b));
}

void Builtin_background_exists(CInstance*, CInstance*, int32_t, const RValue* args, RValue& result) {
  if (BackgroundExists(IndexArgument(args, 0))) result.SetReal(1);
}
void Builtin_background_get_name(CInstance*, CInstance*, int32_t, const RValue* args, RValue& result) {
  result.SetString(GetBackgroundName(IndexArgument(args, 0)));
}
void Builtin_background_get_width(CInstance*, CInstance*, int32_t, const RValue* args, RValue& result) {
  BackgroundQuery(args, result, [](const CBackground& b) { return b.GetWidth(); });
}
void Builtin_background_get_height(CInstance*, CInstance*, int32_t, const RValue* args, RValue& result) {
  BackgroundQuery(args, result, [](const CBackground& b) { return b.GetHeight(); });
}
void Builtin_background_set_alpha_from_background(CInstance*, CInstance*, int32_t, const RValue* args, RValue&) {
  CBackground* b = GetBackground(IndexArgument(args, 0));
  const CBackground* source = GetBackground(IndexArgument(args, 1));
  if (b != nullptr && source != nullptr) b->SetAlphaFromBackground(*source);
}
void Builtin_background_create_from_screen(CInstance*, CInstance*, int32_t, const RValue* args, RValue& result) {
  const int32_t id = AddEmptyBackground();
  result.SetReal(id);
  std::unique_ptr<platform::ImageBitmap> picture = CaptureScreenPart(
      IndexArgument(args, 0), IndexArgument(args, 1), IndexArgument(args, 2), IndexArgument(args, 3));
  GetBackground(id)->SetFromBitmap(picture.get(), Flag(args, 4), Flag(args, 5));
}
void Builtin_background_create_from_surface(CInstance*, CInstance*, int32_t, const RValue* args, RValue& result) {
  const int32_t id = AddEmptyBackground();
  result.SetReal(id);
  std::unique_ptr<platform::ImageBitmap> picture =
      CaptureSurfacePart(IndexArgument(args, 0), IndexArgument(args, 1), IndexArgument(args, 2),
                         IndexArgument(args, 3), IndexArgument(args, 4));
  GetBackground(id)->SetFromBitmap(picture.get(), Flag(args, 5), Flag(args, 6));
}
void Builtin_background_create_color(CInstance*, CInstance*, int32_t, const RValue* args, RValue& result) {
  const int32_t id = AddEmptyBackground();
  result.SetReal(id);
  GetBackground(id)->FillWithColor(IndexArgument(args, 0), IndexArgument(args, 1), ColourArgument(args, 2));
}
void Builtin_background_create_gradient(CInstance*, CInstance*, int32_t, const RValue* args, RValue& result) {
  const int32_t id = AddEmptyBackground();
  result.SetReal(id);
  GetBackground(id)->FillWithGradient(std::max(1, IndexArgument(args, 0)), std::max(1, IndexArgument(args, 1)),
                                      ColourArgument(args, 2), ColourArgument(args, 3), IndexArgument(args, 4));
}
void Builtin_background_add(CInstance*, CInstance*, int32_t, const RValue* args, RValue& result) {
  result.SetReal(AddBackgroundFromFile(FileArgument(args, 0), Flag(args, 1), Flag(args, 2)));
}
void Builtin_background_replace(CInstance*, CInstance*, int32_t, const RValue* args, RValue& result) {
  const int32_t id = IndexArgument(args, 0);
  if (!ExistsOrReport(BackgroundExists(id), "Trying to replace non-existing background.")) return;
  result.SetReal(ReplaceBackgroundFromFile(id, FileArgument(args, 1), Flag(args, 2), Flag(args, 3)) ? 1 : 0);
}
void Builtin_background_add_background(CInstance*, CInstance*, int32_t, const RValue* args, RValue& result) {
  result.SetReal(AddBackgroundFromBackgroundFile(FileArgument(args, 0)));
}
void Builtin_background_replace_background(CInstance*, CInstance*, int32_t, const RValue* args, RValue& result) {
  const int32_t id = IndexArgument(args, 0);
  if (!ExistsOrReport(BackgroundExists(id), "Trying to replace non-existing background.")) return;
  result.SetReal(ReplaceBackgroundFromBackgroundFile(id, FileArgument(args, 1)) ? 1 : 0);
}
void Builtin_background_delete(CInstance*, CInstance*, int32_t, const RValue* args, RValue& result) {
  if (!ExistsOrReport(DeleteBackground(IndexArgument(args, 0)), "Trying to delete non-existing background.")) return;
  result.SetReal(1);
}
void Builtin_background_duplicate(CInstance*, CInstance*, int32_t, const RValue* args, RValue& result) {
  const int32_t id = IndexArgument(args, 0);
  if (!ExistsOrReport(BackgroundExists(id), "Trying to duplicate non-existing background.")) return;
  result.SetReal(DuplicateBackground(id));
}
void Builtin_background_assign(CInstance*, CInstance*, int32_t, const RValue* args, RValue&) {
  if (!AssignBackground(IndexArgument(args, 0), IndexArgument(args, 1))) {
    ShowRuntimeError("Error assigning a background.", false);
  }
}

// Saving an image: a PNG with its alpha for a ".png" name (letter case ignored), any
// other name a Windows bitmap. Secure mode refuses a name with a path as for any file
// written. A failure to write is not reported.
bool SaveRefused(const std::string& name) { return SecureModeRefuses(SecureRefusal::WriteFile, name); }
bool IsPngName(const std::string& name) { return platform::FormatFromName(name) == platform::PictureFormat::PNG; }

template <class Png, class Bitmap>
void SaveImage(const std::string& name, Png png, Bitmap bitmap) {
  const std::string path = platform::TranslatePath(name);
  try {
    if (IsPngName(name)) {
      if (std::unique_ptr<TBitmap32> copy = png()) copy->SaveToFile(path);
    } else if (std::unique_ptr<platform::ImageBitmap> picture = bitmap()) {
      platform::WriteBMPFile(*picture, path);
    }
  } catch (const std::exception&) {
    // nothing written; the game is not told
  }
}

void Builtin_sprite_save(CInstance*, CInstance*, int32_t, const RValue* args, RValue&) {
  const CSprite* s = GetSprite(IndexArgument(args, 0));
  if (!ExistsOrReport(s != nullptr, "Trying to save non-existing sprite bitmap.")) return;
  const std::string& name = args[2].str;
  if (!ExistsOrReport(!name.empty(), "Trying to save sprite bitmap to empty image file name.")) return;
  if (SaveRefused(name)) return;
  const int32_t n = IndexArgument(args, 1);
  if (n < 0 || n >= s->GetCount()) return;
  SaveImage(
      name, [&] { return s->CopySubimage(n); }, [&] { return s->MakeSubimageBitmap(n); });
}

// All subimages side by side on a transparent strip, always as PNG data.
void Builtin_sprite_save_strip(CInstance*, CInstance*, int32_t, const RValue* args, RValue&) {
  const CSprite* s = GetSprite(IndexArgument(args, 0));
  if (!ExistsOrReport(s != nullptr, "Trying to save non-existing sprite bitmap.")) return;
  const std::string& name = args[1].str;
  if (!ExistsOrReport(!name.empty(), "Trying to save sprite bitmap to empty image file name.")) return;
  if (SaveRefused(name)) return;
  const int32_t count = s->GetCount(), w = s->GetWidth(), h = s->GetHeight();
  const int64_t strip_width = int64_t{count} * w;
  // Subimages without pixels give an empty strip, written as a PNG of no pixels as
  // sprite_save writes such a subimage; a strip too large to make is not written.
  if (count < 1 || (strip_width >= 1 && h >= 1 && !platform::ImageSizeAllowed(strip_width, h))) return;
  try {
    std::unique_ptr<TBitmap32> strip = TBitmap32::CreateSize(static_cast<int32_t>(strip_width), h);
    for (int32_t i = 0; i < count; ++i) strip->Draw(i * w, 0, s->GetSubimage(i), BM32_COPY);
    strip->SaveToFile(platform::TranslatePath(name));
  } catch (const std::exception&) {
    // nothing written; the game is not told
  }
}

void Builtin_background_save(CInstance*, CInstance*, int32_t, const RValue* args, RValue&) {
  const CBackground* b = GetBackground(IndexArgument(args, 0));
  if (!ExistsOrReport(b != nullptr, "Trying to save non-existing background bitmap.")) return;
  const std::string& name = args[1].str;
  if (!ExistsOrReport(!name.empty(), "Trying to save background bitmap to empty image file name.")) return;
  if (SaveRefused(name)) return;
  SaveImage(
      name, [&] { return b->CopyImage(); }, [&] { return b->MakeImageBitmap(); });
}

// ---- End of sprites and backgrounds

// ---- Paths ----------------------------------------------------------------------------
// Queries answer -1 for a path that does not exist; edits of a missing path do nothing
// and report nothing. Every edit recomputes the curve, so instances on the path follow
// the change at their next step.

template <typename Query>
void QueryPath(const RValue* args, RValue& result, Query query) {
  result.SetReal(-1);
  if (const CPath* path = GetPath(IndexArgument(args, 0))) result.SetReal(query(*path));
}

template <typename Edit>
void EditPath(const RValue* args, Edit edit) {
  if (CPath* path = GetPath(IndexArgument(args, 0))) edit(*path);
}

void Builtin_path_exists(CInstance*, CInstance*, int32_t, const RValue* args, RValue& result) {
  result.SetReal(PathExists(IndexArgument(args, 0)) ? 1 : 0);
}
void Builtin_path_get_name(CInstance*, CInstance*, int32_t, const RValue* args, RValue& result) {
  result.SetString(GetPathName(IndexArgument(args, 0)));
}
void Builtin_path_get_length(CInstance*, CInstance*, int32_t, const RValue* args, RValue& result) {
  QueryPath(args, result, [](const CPath& p) { return p.GetLength(); });
}
void Builtin_path_get_kind(CInstance*, CInstance*, int32_t, const RValue* args, RValue& result) {
  QueryPath(args, result, [](const CPath& p) { return p.GetKind(); });
}
void Builtin_path_get_closed(CInstance*, CInstance*, int32_t, const RValue* args, RValue& result) {
  QueryPath(args, result, [](const CPath& p) { return p.GetClosed() ? 1 : 0; });
}
void Builtin_path_get_precision(CInstance*, CInstance*, int32_t, const RValue* args, RValue& result) {
  QueryPath(args, result, [](const CPath& p) { return p.GetPrecision(); });
}
void Builtin_path_get_number(CInstance*, CInstance*, int32_t, const RValue* args, RValue& result) {
  QueryPath(args, result, [](const CPath& p) { return p.GetPointCount(); });
}
void Builtin_path_get_point_x(CInstance*, CInstance*, int32_t, const RValue* args, RValue& result) {
  QueryPath(args, result, [args](const CPath& p) { return p.GetPoint(IndexArgument(args, 1)).x; });
}
void Builtin_path_get_point_y(CInstance*, CInstance*, int32_t, const RValue* args, RValue& result) {
  QueryPath(args, result, [args](const CPath& p) { return p.GetPoint(IndexArgument(args, 1)).y; });
}
void Builtin_path_get_point_speed(CInstance*, CInstance*, int32_t, const RValue* args, RValue& result) {
  QueryPath(args, result, [args](const CPath& p) { return p.GetPoint(IndexArgument(args, 1)).speed; });
}
void Builtin_path_get_x(CInstance*, CInstance*, int32_t, const RValue* args, RValue& result) {
  QueryPath(args, result, [args](const CPath& p) { return p.GetX(args[1].real); });
}
void Builtin_path_get_y(CInstance*, CInstance*, int32_t, const RValue* args, RValue& result) {
  QueryPath(args, result, [args](const CPath& p) { return p.GetY(args[1].real); });
}
void Builtin_path_get_speed(CInstance*, CInstance*, int32_t, const RValue* args, RValue& result) {
  QueryPath(args, result, [args](const CPath& p) { return p.GetSpeed(args[1].real); });
}
void Builtin_path_set_kind(CInstance*, CInstance*, int32_t, const RValue* args, RValue&) {
  EditPath(args, [args](CPath& p) { p.SetKind(IndexArgument(args, 1)); });
}
void Builtin_path_set_closed(CInstance*, CInstance*, int32_t, const RValue* args, RValue&) {
  EditPath(args, [args](CPath& p) { p.SetClosed(RealIsTrue(args[1].real)); });
}
void Builtin_path_set_precision(CInstance*, CInstance*, int32_t, const RValue* args, RValue&) {
  EditPath(args, [args](CPath& p) { p.SetPrecision(IndexArgument(args, 1)); });
}
void Builtin_path_add(CInstance*, CInstance*, int32_t, const RValue*, RValue& result) { result.SetReal(AddPath()); }
void Builtin_path_duplicate(CInstance*, CInstance*, int32_t, const RValue* args, RValue& result) {
  const int32_t id = IndexArgument(args, 0);
  if (!ExistsOrReport(PathExists(id), "Trying to duplicate non-existing path.")) return;
  result.SetReal(DuplicatePath(id));
}
void Builtin_path_assign(CInstance*, CInstance*, int32_t, const RValue* args, RValue&) {
  if (!AssignPath(IndexArgument(args, 0), IndexArgument(args, 1))) ShowRuntimeError("Error assigning a path.", false);
}
void Builtin_path_append(CInstance*, CInstance*, int32_t, const RValue* args, RValue&) {
  CPath* path = GetPath(IndexArgument(args, 0));
  if (!ExistsOrReport(path != nullptr, "Appending to non-existing path.")) return;
  const CPath* source = GetPath(IndexArgument(args, 1));
  if (!ExistsOrReport(source != nullptr, "Appending a non-existing path.")) return;
  path->Append(*source);
}
void Builtin_path_delete(CInstance*, CInstance*, int32_t, const RValue* args, RValue& result) {
  if (!ExistsOrReport(DeletePath(IndexArgument(args, 0)), "Trying to delete non-existing path.")) return;
  result.SetReal(1);
}
void Builtin_path_add_point(CInstance*, CInstance*, int32_t, const RValue* args, RValue&) {
  EditPath(args, [args](CPath& p) { p.AddPoint(args[1].real, args[2].real, args[3].real); });
}
void Builtin_path_insert_point(CInstance*, CInstance*, int32_t, const RValue* args, RValue&) {
  EditPath(args, [args](CPath& p) { p.InsertPoint(IndexArgument(args, 1), args[2].real, args[3].real, args[4].real); });
}
void Builtin_path_change_point(CInstance*, CInstance*, int32_t, const RValue* args, RValue&) {
  EditPath(args, [args](CPath& p) { p.ChangePoint(IndexArgument(args, 1), args[2].real, args[3].real, args[4].real); });
}
void Builtin_path_delete_point(CInstance*, CInstance*, int32_t, const RValue* args, RValue&) {
  EditPath(args, [args](CPath& p) { p.DeletePoint(IndexArgument(args, 1)); });
}
void Builtin_path_clear_points(CInstance*, CInstance*, int32_t, const RValue* args, RValue&) {
  EditPath(args, [](CPath& p) { p.ClearPoints(); });
}
void Builtin_path_reverse(CInstance*, CInstance*, int32_t, const RValue* args, RValue&) {
  EditPath(args, [](CPath& p) { p.Reverse(); });
}
void Builtin_path_mirror(CInstance*, CInstance*, int32_t, const RValue* args, RValue&) {
  EditPath(args, [](CPath& p) { p.Mirror(); });
}
void Builtin_path_flip(CInstance*, CInstance*, int32_t, const RValue* args, RValue&) {
  EditPath(args, [](CPath& p) { p.Flip(); });
}
void Builtin_path_rotate(CInstance*, CInstance*, int32_t, const RValue* args, RValue&) {
  EditPath(args, [args](CPath& p) { p.Rotate(args[1].real); });
}
void Builtin_path_scale(CInstance*, CInstance*, int32_t, const RValue* args, RValue&) {
  EditPath(args, [args](CPath& p) { p.Scale(args[1].real, args[2].real); });
}
void Builtin_path_shift(CInstance*, CInstance*, int32_t, const RValue* args, RValue&) {
  EditPath(args, [args](CPath& p) { p.Shift(args[1].real, args[2].real); });
}

// ---- End of paths

// ---- Fonts --------------------------------------------------------------------------
//
// Ids, sizes and character codes are rounded; bold, italic and proportional are true
// from 0.5. The queries give -1 for a missing font.

template <class Field>
void FontQuery(const RValue* args, RValue& result, Field field) {
  result.SetReal(-1);
  if (const CFont* f = GetFont(IndexArgument(args, 0))) result.SetReal(field(*f));
}

void Builtin_font_exists(CInstance*, CInstance*, int32_t, const RValue* args, RValue& result) {
  result.SetReal(FontExists(IndexArgument(args, 0)) ? 1 : 0);
}
void Builtin_font_get_name(CInstance*, CInstance*, int32_t, const RValue* args, RValue& result) {
  result.SetString(GetFontName(IndexArgument(args, 0)));
}
// A sprite font has no system font name: the empty string, as for a missing font.
void Builtin_font_get_fontname(CInstance*, CInstance*, int32_t, const RValue* args, RValue& result) {
  const CFont* f = GetFont(IndexArgument(args, 0));
  result.SetString(f ? f->GetName() : std::string());
}
void Builtin_font_get_size(CInstance*, CInstance*, int32_t, const RValue* args, RValue& result) {
  FontQuery(args, result, [](const CFont& f) { return f.GetSize(); });
}
void Builtin_font_get_bold(CInstance*, CInstance*, int32_t, const RValue* args, RValue& result) {
  FontQuery(args, result, [](const CFont& f) { return f.GetBold() ? 1 : 0; });
}
void Builtin_font_get_italic(CInstance*, CInstance*, int32_t, const RValue* args, RValue& result) {
  FontQuery(args, result, [](const CFont& f) { return f.GetItalic() ? 1 : 0; });
}
void Builtin_font_get_first(CInstance*, CInstance*, int32_t, const RValue* args, RValue& result) {
  FontQuery(args, result, [](const CFont& f) { return f.GetFirst(); });
}
void Builtin_font_get_last(CInstance*, CInstance*, int32_t, const RValue* args, RValue& result) {
  FontQuery(args, result, [](const CFont& f) { return f.GetLast(); });
}

void Builtin_font_add(CInstance*, CInstance*, int32_t, const RValue* args, RValue& result) {
  result.SetReal(AddFont(args[0].str, IndexArgument(args, 1), Flag(args, 2), Flag(args, 3), IndexArgument(args, 4),
                         IndexArgument(args, 5)));
}
void Builtin_font_add_sprite(CInstance*, CInstance*, int32_t, const RValue* args, RValue& result) {
  const int32_t sprite = IndexArgument(args, 0);
  if (!ExistsOrReport(SpriteExists(sprite), "Trying to create font from non-existing sprite.")) return;
  result.SetReal(AddSpriteFont(sprite, IndexArgument(args, 1), Flag(args, 2), IndexArgument(args, 3)));
}
void Builtin_font_replace(CInstance*, CInstance*, int32_t, const RValue* args, RValue& result) {
  const int32_t id = IndexArgument(args, 0);
  if (!ExistsOrReport(FontExists(id), "Trying to replace non-existing font.")) return;
  ReplaceFont(id, args[1].str, IndexArgument(args, 2), Flag(args, 3), Flag(args, 4), IndexArgument(args, 5),
              IndexArgument(args, 6));
  result.SetReal(1);
}
void Builtin_font_replace_sprite(CInstance*, CInstance*, int32_t, const RValue* args, RValue& result) {
  const int32_t id = IndexArgument(args, 0);
  if (!ExistsOrReport(FontExists(id), "Trying to replace non-existing font.")) return;
  const int32_t sprite = IndexArgument(args, 1);
  if (!ExistsOrReport(SpriteExists(sprite), "Trying to replace font from non-existing sprite.")) return;
  ReplaceSpriteFont(id, sprite, IndexArgument(args, 2), Flag(args, 3), IndexArgument(args, 4));
  result.SetReal(1);
}
void Builtin_font_delete(CInstance*, CInstance*, int32_t, const RValue* args, RValue& result) {
  if (!ExistsOrReport(DeleteFont(IndexArgument(args, 0)), "Trying to delete non-existing font.")) return;
  result.SetReal(1);
}

// ---- End of fonts

// ---- Sounds ---------------------------------------------------------------------------

void Builtin_sound_exists(CInstance*, CInstance*, int32_t, const RValue* args, RValue& result) {
  result.SetReal(SoundExists(IndexArgument(args, 0)) ? 1 : 0);
}
void Builtin_sound_get_name(CInstance*, CInstance*, int32_t, const RValue* args, RValue& result) {
  result.SetString(GetSoundName(IndexArgument(args, 0)));
}
void Builtin_sound_get_kind(CInstance*, CInstance*, int32_t, const RValue* args, RValue& result) {
  const CSound* s = GetSound(IndexArgument(args, 0));
  result.SetReal(s ? s->Kind() : -1);
}
void Builtin_sound_get_preload(CInstance*, CInstance*, int32_t, const RValue* args, RValue& result) {
  const CSound* s = GetSound(IndexArgument(args, 0));
  result.SetReal(s ? (s->Preload() ? 1 : 0) : -1);
}
void Builtin_sound_discard(CInstance*, CInstance*, int32_t, const RValue* args, RValue&) {
  if (CSound* s = GetSound(IndexArgument(args, 0))) s->FreeSample();
}
void Builtin_sound_restore(CInstance*, CInstance*, int32_t, const RValue* args, RValue&) {
  if (CSound* s = GetSound(IndexArgument(args, 0))) s->CreateSample();
}
void Builtin_sound_add(CInstance*, CInstance*, int32_t, const RValue* args, RValue& result) {
  result.SetReal(AddSoundFromFile(FileArgument(args, 0), IndexArgument(args, 1), Flag(args, 2)));
}
void Builtin_sound_replace(CInstance*, CInstance*, int32_t, const RValue* args, RValue& result) {
  const int32_t id = IndexArgument(args, 0);
  if (!ExistsOrReport(SoundExists(id), "Trying to replace non-existing sound.")) return;
  result.SetReal(ReplaceSoundFromFile(id, FileArgument(args, 1), IndexArgument(args, 2), Flag(args, 3)) ? 1 : 0);
}
void Builtin_sound_delete(CInstance*, CInstance*, int32_t, const RValue* args, RValue& result) {
  if (!ExistsOrReport(DeleteSound(IndexArgument(args, 0)), "Trying to delete non-existing sound.")) return;
  result.SetReal(1);
}

// name, handler, argument count (-1: any number). The order fixes the ids 785 to 943.
constexpr BuiltinTableEntry kResourceFunctions[] = {
#include "runner/names/Function_Resource_Table.h"
};

}  // namespace

void RegisterResourceFunctions() {
  RegisterBuiltinTable(kResourceFunctions);
}

}  // namespace qv
