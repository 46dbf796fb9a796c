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
#include "runner/builtins/Builtin_Handler.h"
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

using builtin_args::Colour;
using builtin_args::FilePath;
using builtin_args::Flag;
using builtin_args::Int;

// ---- Scripts and time lines -----------------------------------------------------------

QV_BUILTIN(Builtin_script_exists) {
  result.SetReal(ScriptExists(Int(args, 0)) ? 1 : 0);
}
QV_BUILTIN(Builtin_script_get_name) {
  result.SetString(GetScriptName(Int(args, 0)));
}
QV_BUILTIN(Builtin_script_get_text) {
  const CScript* script = GetScript(Int(args, 0));
  result.SetString(script ? script->Source() : std::string());
}
// The script chosen by its index, with the arguments after the index (at most 15).
QV_BUILTIN(Builtin_script_execute) {
  const int32_t index = Int(args, 0);
  if (!ScriptExists(index)) {
    ShowRuntimeError("Trying to execute non-existing script.", false);
    return;
  }
  std::array<RValue, BUILTIN_ARG_SLOTS> arguments{};
  const int32_t count = std::clamp(argc, 1, BUILTIN_ARG_SLOTS) - 1;
  for (int32_t k = 0; k < count; ++k) arguments[static_cast<size_t>(k)] = args[k + 1];
  RValue value;
  if (!ExecuteScript(index, self, other, count, arguments.data(), value) && ErrorChannel.ErrorRecorded) {
    const std::string message = TakeErrorText();
    ShowRuntimeError(message, false);
  }
  result = value;
}

QV_BUILTIN(Builtin_timeline_exists) {
  result.SetReal(TimeLineExists(Int(args, 0)) ? 1 : 0);
}
QV_BUILTIN(Builtin_timeline_get_name) {
  result.SetString(GetTimeLineName(Int(args, 0)));
}
QV_BUILTIN(Builtin_timeline_add) {
  result.SetReal(AddTimeLine());
}
QV_BUILTIN(Builtin_timeline_delete) {
  // A refused delete reports and answers the preset 0, as every refusing handler does.
  if (!DeleteTimeLine(Int(args, 0))) {
    ShowRuntimeError("Trying to delete non-existing timeline.", false);
    return;
  }
  result.SetReal(1);
}
QV_BUILTIN(Builtin_timeline_clear) {
  if (CTimeLine* timeLine = GetTimeLine(Int(args, 0))) timeLine->Clear();
}
QV_BUILTIN(Builtin_timeline_moment_clear) {
  if (CTimeLine* timeLine = GetTimeLine(Int(args, 0))) timeLine->DeleteMoment(Int(args, 1));
}
// Appends a code action to the moment (made when missing) and compiles it at once. A
// compile error is reported as fatal by the action's compilation, as for an action added
// to an object's event; the event context stays the engine's, this call sets none.
QV_BUILTIN(Builtin_timeline_moment_add) {
  CTimeLine* timeLine = GetTimeLine(Int(args, 0));
  if (!timeLine) return;
  const int32_t step = Int(args, 1);
  timeLine->AddMoment(step);
  CEvent* moment = timeLine->GetMomentEvent(timeLine->FindMoment(step));
  if (!moment) return;
  moment->AddCodeAction(args[2].str);
  moment->GetAction(moment->ActionCount() - 1)->Compile();  // a failure is reported as fatal there
}

// ---- Objects --------------------------------------------------------------------------
//
// An object's settings are the defaults of instances made later; instances that exist
// keep theirs. A change of parent or events rebuilds the per-event object lists, which
// the main loop reads. A missing object makes the getters answer -1 and the others do
// nothing, without a message, unless a message is given.

QV_BUILTIN(Builtin_object_exists) {
  result.SetReal(ObjectExists(Int(args, 0)) ? 1 : 0);
}
QV_BUILTIN(Builtin_object_get_name) {
  result.SetString(GetObjectName(Int(args, 0)));
}

template <auto Field>
QV_BUILTIN(ObjectGet) {
  result.SetReal(-1);
  if (const CObject* o = GetObjectResource(Int(args, 0))) result.SetReal(static_cast<double>(o->*Field));
}
template <auto Field>
QV_BUILTIN(ObjectSetInteger) {
  if (CObject* o = GetObjectResource(Int(args, 0))) o->*Field = Int(args, 1);
}
template <auto Field>
QV_BUILTIN(ObjectSetFlag) {
  if (CObject* o = GetObjectResource(Int(args, 0))) o->*Field = Flag(args, 1);
}

QV_BUILTIN(Builtin_object_is_ancestor) {
  result.SetReal(-1);
  if (const CObject* o = GetObjectResource(Int(args, 0)))
    result.SetReal(o->HasAncestor(Int(args, 1), /*deleted_count=*/true) ? 1 : 0);
}

QV_BUILTIN(Builtin_object_set_parent) {
  const int32_t index = Int(args, 0);
  CObject* object = GetObjectResource(index);
  if (!object) return;
  const int32_t parent = Int(args, 1);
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

QV_BUILTIN(Builtin_object_add) {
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

QV_BUILTIN(Builtin_object_delete) {
  const int32_t index = Int(args, 0);
  // A refused delete reports and answers the preset 0, as every refusing handler does.
  if (!DeleteObjectResource(index)) {
    ShowRuntimeError("Trying to delete non-existing object.", false);
    return;
  }
  ForgetDeletedObject(index);
  result.SetReal(1);
}

QV_BUILTIN(Builtin_object_event_clear) {
  const CObject* object = GetObjectResource(Int(args, 0));
  if (!object) return;
  CEvent* event = object->GetEvent(Int(args, 1), Int(args, 2));
  if (!event) return;
  event->Clear();
  RebuildObjectLists();
}

// Appends a code action and compiles it at once; a compile error is fatal, reported
// there. The lists are rebuilt either way, as the action stays in the event.
QV_BUILTIN(Builtin_object_event_add) {
  CObject* object = GetObjectResource(Int(args, 0));
  if (!object) return;
  CEvent* event = object->GetOrCreateEvent(Int(args, 1), Int(args, 2));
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

QV_BUILTIN(Builtin_room_exists) {
  result.SetReal(RoomExists(Int(args, 0)) ? 1 : 0);
}
QV_BUILTIN(Builtin_room_get_name) {
  result.SetString(GetRoomName(Int(args, 0)));
}

template <auto Field>
QV_BUILTIN(RoomSetInteger) {
  if (CRoom* r = GetRoom(Int(args, 0))) r->*Field = Int(args, 1);
}
template <auto Field>
QV_BUILTIN(RoomSetFlag) {
  if (CRoom* r = GetRoom(Int(args, 0))) r->*Field = Flag(args, 1);
}
template <auto Field>
QV_BUILTIN(RoomSetText) {
  if (CRoom* r = GetRoom(Int(args, 0))) r->*Field = args[1].str;
}

QV_BUILTIN(Builtin_room_set_background_color) {
  CRoom* room = GetRoom(Int(args, 0));
  if (!room) return;
  room->background_color = Int(args, 1);
  room->background_showcolor = Flag(args, 2);
}

// The layer's scales go back to 1; its blend colour stays.
QV_BUILTIN(Builtin_room_set_background) {
  CRoom* room = GetRoom(Int(args, 0));
  CBack* back = room ? room->GetBack(Int(args, 1)) : nullptr;
  if (!back) return;
  back->visible = Flag(args, 2);
  back->foreground = Flag(args, 3);
  back->index = Int(args, 4);
  back->x = args[5].real;
  back->y = args[6].real;
  back->htiled = Flag(args, 7);
  back->vtiled = Flag(args, 8);
  back->xscale = 1.0;
  back->yscale = 1.0;
  back->hspeed = args[9].real;
  back->vspeed = args[10].real;
  back->alpha = args[11].real;
}

// The view's angle stays.
QV_BUILTIN(Builtin_room_set_view) {
  CRoom* room = GetRoom(Int(args, 0));
  CView* view = room ? room->GetView(Int(args, 1)) : nullptr;
  if (!view) return;
  view->visible = Flag(args, 2);
  int32_t* const fields[] = {&view->xview, &view->yview,   &view->wview,   &view->hview,  &view->xport,
                             &view->yport, &view->wport,   &view->hport,   &view->hborder, &view->vborder,
                             &view->hspeed, &view->vspeed, &view->object};
  int32_t k = 3;
  for (int32_t* field : fields) *field = Int(args, k++);
}

QV_BUILTIN(Builtin_room_add) { result.SetReal(AddRoom()); }
QV_BUILTIN(Builtin_room_duplicate) {
  const int32_t made = DuplicateRoom(Int(args, 0));
  if (made < 0) {
    ShowRuntimeError("Trying to duplicate non-existing room.", false);
    return;
  }
  result.SetReal(made);
}
QV_BUILTIN(Builtin_room_assign) {
  if (!AssignRoom(Int(args, 0), Int(args, 1))) ShowRuntimeError("Error assigning a room.", false);
}

// The instance is one the room starts with: none of its events runs now. The object is
// not checked.
QV_BUILTIN(Builtin_room_instance_add) {
  result.SetReal(-1);
  CRoom* room = GetRoom(Int(args, 0));
  if (!room) return;
  if (CInstance* instance = room->AddInstance(Int(args, 3), args[1].real, args[2].real))
    result.SetReal(instance->id);
}
QV_BUILTIN(Builtin_room_instance_clear) {
  if (CRoom* room = GetRoom(Int(args, 0))) room->ClearInstances();
}

// Both tile built-ins: the background is checked before the room; the result is the new
// tile's id, read back from where it was stored.
void AddRoomTile(const RValue* args, double xscale, double yscale, double alpha, RValue& result) {
  RTile tile;
  tile.background = Int(args, 1);
  if (!BackgroundExists(tile.background)) {
    ShowRuntimeError("Background does not exist.", false);
    return;
  }
  tile.left = Int(args, 2);
  tile.top = Int(args, 3);
  tile.width = Int(args, 4);
  tile.height = Int(args, 5);
  tile.x = args[6].real;
  tile.y = args[7].real;
  tile.depth = args[8].real;
  tile.xscale = xscale;
  tile.yscale = yscale;
  tile.alpha = alpha;
  tile.blend = 16777215;
  tile.visible = true;
  CRoom* room = GetRoom(Int(args, 0));
  if (!room) return;
  room->AddTile(tile);
  RTile stored;
  room->GetTile(room->GetTileCount() - 1, stored);
  result.SetReal(stored.id);
}
QV_BUILTIN(Builtin_room_tile_add) {
  result.SetReal(-1);
  AddRoomTile(args, 1.0, 1.0, 1.0, result);
}
// Unlike room_tile_add it answers the preset 0 when it fails.
QV_BUILTIN(Builtin_room_tile_add_ext) {
  AddRoomTile(args, args[9].real, args[10].real, args[11].real, result);
}
QV_BUILTIN(Builtin_room_tile_clear) {
  if (CRoom* room = GetRoom(Int(args, 0))) room->ClearTiles();
}

// ---- Sprites and backgrounds ----------------------------------------------------------
//
// Ids, subimages, counts, origins, coordinates, colours and kinds are rounded; a flag is
// true from 0.5, but the sprite captures count theirs true only above 0.5. File names are
// the game's: secure mode looks at them as written, then they are translated for this
// system before anything is read or written. A resource that is missing is reported only
// where a message is given; elsewhere the built-in does nothing.

// The captures' own flag: true only above 0.5, where Flag is true from 0.5.
bool CaptureFlag(const RValue* args, int32_t k) { return args[k].real > 0.5; }

// Reports message unless the resource exists.
bool ExistsOrReport(bool exists, const char* message) {
  if (!exists) ShowRuntimeError(message, false);
  return exists;
}

// The queries: -1 for a missing resource.
template <class Field>
void SpriteQuery(const RValue* args, RValue& result, Field field) {
  result.SetReal(-1);
  if (const CSprite* s = GetSprite(Int(args, 0))) result.SetReal(field(*s));
}

QV_BUILTIN(Builtin_sprite_exists) {
  if (SpriteExists(Int(args, 0))) result.SetReal(1);
}
QV_BUILTIN(Builtin_sprite_get_name) {
  result.SetString(GetSpriteName(Int(args, 0)));
}
QV_BUILTIN(Builtin_sprite_get_number) {
  SpriteQuery(args, result, [](const CSprite& s) { return s.GetCount(); });
}
QV_BUILTIN(Builtin_sprite_get_width) {
  SpriteQuery(args, result, [](const CSprite& s) { return s.GetWidth(); });
}
QV_BUILTIN(Builtin_sprite_get_height) {
  SpriteQuery(args, result, [](const CSprite& s) { return s.GetHeight(); });
}
QV_BUILTIN(Builtin_sprite_get_xoffset) {
  SpriteQuery(args, result, [](const CSprite& s) { return s.GetXOrigin(); });
}
QV_BUILTIN(Builtin_sprite_get_yoffset) {
  SpriteQuery(args, result, [](const CSprite& s) { return s.GetYOrigin(); });
}
QV_BUILTIN(Builtin_sprite_get_bbox_left) {
  SpriteQuery(args, result, [](const CSprite& s) { return s.GetBox().left; });
}
QV_BUILTIN(Builtin_sprite_get_bbox_right) {
  SpriteQuery(args, result, [](const CSprite& s) { return s.GetBox().right; });
}
QV_BUILTIN(Builtin_sprite_get_bbox_top) {
  SpriteQuery(args, result, [](const CSprite& s) { return s.GetBox().top; });
}
QV_BUILTIN(Builtin_sprite_get_bbox_bottom) {
  SpriteQuery(args, result, [](const CSprite& s) { return s.GetBox().bottom; });
}

QV_BUILTIN(Builtin_sprite_set_offset) {
  if (CSprite* s = GetSprite(Int(args, 0))) s->SetOrigin(Int(args, 1), Int(args, 2));
}
QV_BUILTIN(Builtin_sprite_set_alpha_from_sprite) {
  CSprite* s = GetSprite(Int(args, 0));
  const CSprite* source = GetSprite(Int(args, 1));
  if (s != nullptr && source != nullptr) s->SetAlphaFromSprite(*source);
}

// A new sprite of one subimage from a region of the screen; its id whatever the capture
// yields (nothing captured leaves it one empty subimage).
QV_BUILTIN(Builtin_sprite_create_from_screen) {
  const int32_t id = AddEmptySprite();
  result.SetReal(id);
  std::unique_ptr<platform::ImageBitmap> picture = CaptureScreenPart(
      Int(args, 0), Int(args, 1), Int(args, 2), Int(args, 3));
  GetSprite(id)->SetFromBitmap(picture.get(), CaptureFlag(args, 4), CaptureFlag(args, 5), Int(args, 6),
                               Int(args, 7));
}
QV_BUILTIN(Builtin_sprite_add_from_screen) {
  CSprite* s = GetSprite(Int(args, 0));
  if (!ExistsOrReport(s != nullptr, "Trying to add to non-existing sprite.")) return;
  std::unique_ptr<platform::ImageBitmap> picture = CaptureScreenPart(
      Int(args, 1), Int(args, 2), Int(args, 3), Int(args, 4));
  s->AddFromBitmap(picture.get(), CaptureFlag(args, 5), CaptureFlag(args, 6));
}

// The surface twins of the two above: the region is clipped to the surface.
QV_BUILTIN(Builtin_sprite_create_from_surface) {
  const int32_t id = AddEmptySprite();
  result.SetReal(id);
  std::unique_ptr<platform::ImageBitmap> picture =
      CaptureSurfacePart(Int(args, 0), Int(args, 1), Int(args, 2),
                         Int(args, 3), Int(args, 4));
  GetSprite(id)->SetFromBitmap(picture.get(), CaptureFlag(args, 5), CaptureFlag(args, 6), Int(args, 7),
                               Int(args, 8));
}
QV_BUILTIN(Builtin_sprite_add_from_surface) {
  CSprite* s = GetSprite(Int(args, 0));
  if (!ExistsOrReport(s != nullptr, "Trying to add to non-existing sprite.")) return;
  std::unique_ptr<platform::ImageBitmap> picture =
      CaptureSurfacePart(Int(args, 1), Int(args, 2), Int(args, 3),
                         Int(args, 4), Int(args, 5));
  s->AddFromBitmap(picture.get(), CaptureFlag(args, 6), CaptureFlag(args, 7));
}

QV_BUILTIN(Builtin_sprite_add) {
  result.SetReal(AddSpriteFromFile(FilePath(args, 0), Int(args, 1), Flag(args, 2), Flag(args, 3),
                                   Int(args, 4), Int(args, 5)));
}
QV_BUILTIN(Builtin_sprite_replace) {
  const int32_t id = Int(args, 0);
  if (!ExistsOrReport(SpriteExists(id), "Trying to replace non-existing sprite.")) return;
  result.SetReal(ReplaceSpriteFromFile(id, FilePath(args, 1), Int(args, 2), Flag(args, 3),
                                       Flag(args, 4), Int(args, 5), Int(args, 6))
                     ? 1
                     : 0);
}
QV_BUILTIN(Builtin_sprite_add_sprite) {
  result.SetReal(AddSpriteFromSpriteFile(FilePath(args, 0)));
}
QV_BUILTIN(Builtin_sprite_replace_sprite) {
  const int32_t id = Int(args, 0);
  if (!ExistsOrReport(SpriteExists(id), "Trying to replace non-existing sprite.")) return;
  result.SetReal(ReplaceSpriteFromSpriteFile(id, FilePath(args, 1)) ? 1 : 0);
}
QV_BUILTIN(Builtin_sprite_delete) {
  if (!ExistsOrReport(DeleteSprite(Int(args, 0)), "Trying to delete non-existing sprite.")) return;
  result.SetReal(1);
}
QV_BUILTIN(Builtin_sprite_duplicate) {
  const int32_t id = Int(args, 0);
  if (!ExistsOrReport(SpriteExists(id), "Trying to duplicate non-existing sprite.")) return;
  result.SetReal(DuplicateSprite(id));
}
QV_BUILTIN(Builtin_sprite_assign) {
  if (!AssignSprite(Int(args, 0), Int(args, 1))) ShowRuntimeError("Error assigning a sprite.", false);
}
QV_BUILTIN(Builtin_sprite_merge) {
  CSprite* s = GetSprite(Int(args, 0));
  if (!ExistsOrReport(s != nullptr, "Trying to merge to non-existing sprite.")) return;
  const CSprite* source = GetSprite(Int(args, 1));
  if (!ExistsOrReport(source != nullptr, "Trying to merge from non-existing sprite.")) return;
  s->Merge(*source);
}
QV_BUILTIN(Builtin_sprite_collision_mask) {
  CSprite* s = GetSprite(Int(args, 0));
  if (!ExistsOrReport(s != nullptr, "Trying to set collision mode for non-existing sprite.")) return;
  TRect rect;
  rect.left = Int(args, 3);
  rect.top = Int(args, 4);
  rect.right = Int(args, 5);
  rect.bottom = Int(args, 6);
  s->BuildMasks(Flag(args, 1), Int(args, 2), rect, Int(args, 7), Int(args, 8));
}

// Background queries and changes, the twins of the sprite ones.
template <class Field>
void BackgroundQuery(const RValue* args, RValue& result, Field field) {
  result.SetReal(-1);
  if (const CBackground* b = GetBackground(Int(args, 0))) result.SetReal(field(*b));
}

QV_BUILTIN(Builtin_background_exists) {
  if (BackgroundExists(Int(args, 0))) result.SetReal(1);
}
QV_BUILTIN(Builtin_background_get_name) {
  result.SetString(GetBackgroundName(Int(args, 0)));
}
QV_BUILTIN(Builtin_background_get_width) {
  BackgroundQuery(args, result, [](const CBackground& b) { return b.GetWidth(); });
}
QV_BUILTIN(Builtin_background_get_height) {
  BackgroundQuery(args, result, [](const CBackground& b) { return b.GetHeight(); });
}
QV_BUILTIN(Builtin_background_set_alpha_from_background) {
  CBackground* b = GetBackground(Int(args, 0));
  const CBackground* source = GetBackground(Int(args, 1));
  if (b != nullptr && source != nullptr) b->SetAlphaFromBackground(*source);
}
QV_BUILTIN(Builtin_background_create_from_screen) {
  const int32_t id = AddEmptyBackground();
  result.SetReal(id);
  std::unique_ptr<platform::ImageBitmap> picture = CaptureScreenPart(
      Int(args, 0), Int(args, 1), Int(args, 2), Int(args, 3));
  GetBackground(id)->SetFromBitmap(picture.get(), Flag(args, 4), Flag(args, 5));
}
QV_BUILTIN(Builtin_background_create_from_surface) {
  const int32_t id = AddEmptyBackground();
  result.SetReal(id);
  std::unique_ptr<platform::ImageBitmap> picture =
      CaptureSurfacePart(Int(args, 0), Int(args, 1), Int(args, 2),
                         Int(args, 3), Int(args, 4));
  GetBackground(id)->SetFromBitmap(picture.get(), Flag(args, 5), Flag(args, 6));
}
QV_BUILTIN(Builtin_background_create_color) {
  const int32_t id = AddEmptyBackground();
  result.SetReal(id);
  GetBackground(id)->FillWithColor(Int(args, 0), Int(args, 1), Colour(args, 2));
}
QV_BUILTIN(Builtin_background_create_gradient) {
  const int32_t id = AddEmptyBackground();
  result.SetReal(id);
  GetBackground(id)->FillWithGradient(std::max(1, Int(args, 0)), std::max(1, Int(args, 1)),
                                      Colour(args, 2), Colour(args, 3), Int(args, 4));
}
QV_BUILTIN(Builtin_background_add) {
  result.SetReal(AddBackgroundFromFile(FilePath(args, 0), Flag(args, 1), Flag(args, 2)));
}
QV_BUILTIN(Builtin_background_replace) {
  const int32_t id = Int(args, 0);
  if (!ExistsOrReport(BackgroundExists(id), "Trying to replace non-existing background.")) return;
  result.SetReal(ReplaceBackgroundFromFile(id, FilePath(args, 1), Flag(args, 2), Flag(args, 3)) ? 1 : 0);
}
QV_BUILTIN(Builtin_background_add_background) {
  result.SetReal(AddBackgroundFromBackgroundFile(FilePath(args, 0)));
}
QV_BUILTIN(Builtin_background_replace_background) {
  const int32_t id = Int(args, 0);
  if (!ExistsOrReport(BackgroundExists(id), "Trying to replace non-existing background.")) return;
  result.SetReal(ReplaceBackgroundFromBackgroundFile(id, FilePath(args, 1)) ? 1 : 0);
}
QV_BUILTIN(Builtin_background_delete) {
  if (!ExistsOrReport(DeleteBackground(Int(args, 0)), "Trying to delete non-existing background.")) return;
  result.SetReal(1);
}
QV_BUILTIN(Builtin_background_duplicate) {
  const int32_t id = Int(args, 0);
  if (!ExistsOrReport(BackgroundExists(id), "Trying to duplicate non-existing background.")) return;
  result.SetReal(DuplicateBackground(id));
}
QV_BUILTIN(Builtin_background_assign) {
  if (!AssignBackground(Int(args, 0), Int(args, 1))) {
    ShowRuntimeError("Error assigning a background.", false);
  }
}

// Saving an image: a PNG with its alpha for a ".png" name (letter case ignored), any
// other name a Windows bitmap. Secure mode does not look at these names: like the screen
// and surface savers, they write wherever the game says. A failure to write is not
// reported.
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

QV_BUILTIN(Builtin_sprite_save) {
  const CSprite* s = GetSprite(Int(args, 0));
  if (!ExistsOrReport(s != nullptr, "Trying to save non-existing sprite bitmap.")) return;
  const std::string& name = args[2].str;
  if (!ExistsOrReport(!name.empty(), "Trying to save sprite bitmap to empty image file name.")) return;
  const int32_t n = Int(args, 1);
  if (n < 0 || n >= s->GetCount()) return;
  SaveImage(
      name, [&] { return s->CopySubimage(n); }, [&] { return s->MakeSubimageBitmap(n); });
}

// All subimages side by side on a transparent strip, always as PNG data.
QV_BUILTIN(Builtin_sprite_save_strip) {
  const CSprite* s = GetSprite(Int(args, 0));
  if (!ExistsOrReport(s != nullptr, "Trying to save non-existing sprite bitmap.")) return;
  const std::string& name = args[1].str;
  if (!ExistsOrReport(!name.empty(), "Trying to save sprite bitmap to empty image file name.")) return;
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

QV_BUILTIN(Builtin_background_save) {
  const CBackground* b = GetBackground(Int(args, 0));
  if (!ExistsOrReport(b != nullptr, "Trying to save non-existing background bitmap.")) return;
  const std::string& name = args[1].str;
  if (!ExistsOrReport(!name.empty(), "Trying to save background bitmap to empty image file name.")) return;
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
  if (const CPath* path = GetPath(Int(args, 0))) result.SetReal(query(*path));
}

template <typename Edit>
void EditPath(const RValue* args, Edit edit) {
  if (CPath* path = GetPath(Int(args, 0))) edit(*path);
}

QV_BUILTIN(Builtin_path_exists) {
  result.SetReal(PathExists(Int(args, 0)) ? 1 : 0);
}
QV_BUILTIN(Builtin_path_get_name) {
  result.SetString(GetPathName(Int(args, 0)));
}
QV_BUILTIN(Builtin_path_get_length) {
  QueryPath(args, result, [](const CPath& p) { return p.GetLength(); });
}
QV_BUILTIN(Builtin_path_get_kind) {
  QueryPath(args, result, [](const CPath& p) { return p.GetKind(); });
}
QV_BUILTIN(Builtin_path_get_closed) {
  QueryPath(args, result, [](const CPath& p) { return p.GetClosed() ? 1 : 0; });
}
QV_BUILTIN(Builtin_path_get_precision) {
  QueryPath(args, result, [](const CPath& p) { return p.GetPrecision(); });
}
QV_BUILTIN(Builtin_path_get_number) {
  QueryPath(args, result, [](const CPath& p) { return p.GetPointCount(); });
}
QV_BUILTIN(Builtin_path_get_point_x) {
  QueryPath(args, result, [args](const CPath& p) { return p.GetPoint(Int(args, 1)).x; });
}
QV_BUILTIN(Builtin_path_get_point_y) {
  QueryPath(args, result, [args](const CPath& p) { return p.GetPoint(Int(args, 1)).y; });
}
QV_BUILTIN(Builtin_path_get_point_speed) {
  QueryPath(args, result, [args](const CPath& p) { return p.GetPoint(Int(args, 1)).speed; });
}
QV_BUILTIN(Builtin_path_get_x) {
  QueryPath(args, result, [args](const CPath& p) { return p.GetX(args[1].real); });
}
QV_BUILTIN(Builtin_path_get_y) {
  QueryPath(args, result, [args](const CPath& p) { return p.GetY(args[1].real); });
}
QV_BUILTIN(Builtin_path_get_speed) {
  QueryPath(args, result, [args](const CPath& p) { return p.GetSpeed(args[1].real); });
}
QV_BUILTIN(Builtin_path_set_kind) {
  EditPath(args, [args](CPath& p) { p.SetKind(Int(args, 1)); });
}
QV_BUILTIN(Builtin_path_set_closed) {
  EditPath(args, [args](CPath& p) { p.SetClosed(Flag(args, 1)); });
}
QV_BUILTIN(Builtin_path_set_precision) {
  EditPath(args, [args](CPath& p) { p.SetPrecision(Int(args, 1)); });
}
QV_BUILTIN(Builtin_path_add) { result.SetReal(AddPath()); }
QV_BUILTIN(Builtin_path_duplicate) {
  const int32_t id = Int(args, 0);
  if (!ExistsOrReport(PathExists(id), "Trying to duplicate non-existing path.")) return;
  result.SetReal(DuplicatePath(id));
}
QV_BUILTIN(Builtin_path_assign) {
  if (!AssignPath(Int(args, 0), Int(args, 1))) ShowRuntimeError("Error assigning a path.", false);
}
QV_BUILTIN(Builtin_path_append) {
  CPath* path = GetPath(Int(args, 0));
  if (!ExistsOrReport(path != nullptr, "Appending to non-existing path.")) return;
  const CPath* source = GetPath(Int(args, 1));
  if (!ExistsOrReport(source != nullptr, "Appending a non-existing path.")) return;
  path->Append(*source);
}
QV_BUILTIN(Builtin_path_delete) {
  if (!ExistsOrReport(DeletePath(Int(args, 0)), "Trying to delete non-existing path.")) return;
  result.SetReal(1);
}
QV_BUILTIN(Builtin_path_add_point) {
  EditPath(args, [args](CPath& p) { p.AddPoint(args[1].real, args[2].real, args[3].real); });
}
QV_BUILTIN(Builtin_path_insert_point) {
  EditPath(args, [args](CPath& p) { p.InsertPoint(Int(args, 1), args[2].real, args[3].real, args[4].real); });
}
QV_BUILTIN(Builtin_path_change_point) {
  EditPath(args, [args](CPath& p) { p.ChangePoint(Int(args, 1), args[2].real, args[3].real, args[4].real); });
}
QV_BUILTIN(Builtin_path_delete_point) {
  EditPath(args, [args](CPath& p) { p.DeletePoint(Int(args, 1)); });
}
QV_BUILTIN(Builtin_path_clear_points) {
  EditPath(args, [](CPath& p) { p.ClearPoints(); });
}
QV_BUILTIN(Builtin_path_reverse) {
  EditPath(args, [](CPath& p) { p.Reverse(); });
}
QV_BUILTIN(Builtin_path_mirror) {
  EditPath(args, [](CPath& p) { p.Mirror(); });
}
QV_BUILTIN(Builtin_path_flip) {
  EditPath(args, [](CPath& p) { p.Flip(); });
}
QV_BUILTIN(Builtin_path_rotate) {
  EditPath(args, [args](CPath& p) { p.Rotate(args[1].real); });
}
QV_BUILTIN(Builtin_path_scale) {
  EditPath(args, [args](CPath& p) { p.Scale(args[1].real, args[2].real); });
}
QV_BUILTIN(Builtin_path_shift) {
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
  if (const CFont* f = GetFont(Int(args, 0))) result.SetReal(field(*f));
}

QV_BUILTIN(Builtin_font_exists) {
  result.SetReal(FontExists(Int(args, 0)) ? 1 : 0);
}
QV_BUILTIN(Builtin_font_get_name) {
  result.SetString(GetFontName(Int(args, 0)));
}
// A sprite font has no system font name: the empty string, as for a missing font.
QV_BUILTIN(Builtin_font_get_fontname) {
  const CFont* f = GetFont(Int(args, 0));
  result.SetString(f ? f->GetName() : std::string());
}
QV_BUILTIN(Builtin_font_get_size) {
  FontQuery(args, result, [](const CFont& f) { return f.GetSize(); });
}
QV_BUILTIN(Builtin_font_get_bold) {
  FontQuery(args, result, [](const CFont& f) { return f.GetBold() ? 1 : 0; });
}
QV_BUILTIN(Builtin_font_get_italic) {
  FontQuery(args, result, [](const CFont& f) { return f.GetItalic() ? 1 : 0; });
}
QV_BUILTIN(Builtin_font_get_first) {
  FontQuery(args, result, [](const CFont& f) { return f.GetFirst(); });
}
QV_BUILTIN(Builtin_font_get_last) {
  FontQuery(args, result, [](const CFont& f) { return f.GetLast(); });
}

QV_BUILTIN(Builtin_font_add) {
  result.SetReal(AddFont(args[0].str, Int(args, 1), Flag(args, 2), Flag(args, 3), Int(args, 4),
                         Int(args, 5)));
}
QV_BUILTIN(Builtin_font_add_sprite) {
  const int32_t sprite = Int(args, 0);
  if (!ExistsOrReport(SpriteExists(sprite), "Trying to create font from non-existing sprite.")) return;
  result.SetReal(AddSpriteFont(sprite, Int(args, 1), Flag(args, 2), Int(args, 3)));
}
QV_BUILTIN(Builtin_font_replace) {
  const int32_t id = Int(args, 0);
  if (!ExistsOrReport(FontExists(id), "Trying to replace non-existing font.")) return;
  ReplaceFont(id, args[1].str, Int(args, 2), Flag(args, 3), Flag(args, 4), Int(args, 5),
              Int(args, 6));
  result.SetReal(1);
}
QV_BUILTIN(Builtin_font_replace_sprite) {
  const int32_t id = Int(args, 0);
  if (!ExistsOrReport(FontExists(id), "Trying to replace non-existing font.")) return;
  const int32_t sprite = Int(args, 1);
  if (!ExistsOrReport(SpriteExists(sprite), "Trying to replace font from non-existing sprite.")) return;
  ReplaceSpriteFont(id, sprite, Int(args, 2), Flag(args, 3), Int(args, 4));
  result.SetReal(1);
}
QV_BUILTIN(Builtin_font_delete) {
  if (!ExistsOrReport(DeleteFont(Int(args, 0)), "Trying to delete non-existing font.")) return;
  result.SetReal(1);
}

// ---- End of fonts

// ---- Sounds ---------------------------------------------------------------------------

QV_BUILTIN(Builtin_sound_exists) {
  result.SetReal(SoundExists(Int(args, 0)) ? 1 : 0);
}
QV_BUILTIN(Builtin_sound_get_name) {
  result.SetString(GetSoundName(Int(args, 0)));
}
QV_BUILTIN(Builtin_sound_get_kind) {
  const CSound* s = GetSound(Int(args, 0));
  result.SetReal(s ? s->Kind() : -1);
}
QV_BUILTIN(Builtin_sound_get_preload) {
  const CSound* s = GetSound(Int(args, 0));
  result.SetReal(s ? (s->Preload() ? 1 : 0) : -1);
}
QV_BUILTIN(Builtin_sound_discard) {
  if (CSound* s = GetSound(Int(args, 0))) s->FreeSample();
}
QV_BUILTIN(Builtin_sound_restore) {
  if (CSound* s = GetSound(Int(args, 0))) s->CreateSample();
}
QV_BUILTIN(Builtin_sound_add) {
  result.SetReal(AddSoundFromFile(FilePath(args, 0), Int(args, 1), Flag(args, 2)));
}
QV_BUILTIN(Builtin_sound_replace) {
  const int32_t id = Int(args, 0);
  if (!ExistsOrReport(SoundExists(id), "Trying to replace non-existing sound.")) return;
  result.SetReal(ReplaceSoundFromFile(id, FilePath(args, 1), Int(args, 2), Flag(args, 3)) ? 1 : 0);
}
QV_BUILTIN(Builtin_sound_delete) {
  if (!ExistsOrReport(DeleteSound(Int(args, 0)), "Trying to delete non-existing sound.")) return;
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
