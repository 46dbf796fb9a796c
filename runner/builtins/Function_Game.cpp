// Motion and places, motion planning, instances and collisions, rooms and the game state.
// Every built-in whose behaviour is not built yet is registered on the shared
// placeholder, which reports that the function is not available; each family replaces
// its lines' handlers as it is built.
#include "runner/builtins/Function_Game.h"

#include <cstdint>

#include "runner/core/Instance_Class.h"
#include "runner/core/Object_Class.h"
#include "runner/core/Room_Class.h"
#include "runner/core/Room_Main.h"
#include "runner/core/Run_Command.h"
#include "runner/core/Run_Global.h"
#include "runner/core/Support_Number.h"
#include "runner/core/Support_Various.h"
#include "runner/render/Graphics_Transition.h"
#include "runner/script/Code_Function.h"

namespace qv {

namespace {

// ---- Rooms, game state and transitions
// The room and game built-ins only set the request that the main loop acts on after the
// running event phase; the code that made it runs to its end.

void room_goto(CInstance*, CInstance*, int32_t, const RValue* args, RValue&) {
  GotoRoom(RoundToInt(args[0].real), TransitionKind);
}

void room_goto_previous(CInstance*, CInstance*, int32_t, const RValue*, RValue&) {
  GotoPreviousRoom(TransitionKind);
}

void room_goto_next(CInstance*, CInstance*, int32_t, const RValue*, RValue&) { GotoNextRoom(TransitionKind); }

void room_previous(CInstance*, CInstance*, int32_t, const RValue* args, RValue& result) {
  const int32_t room = RoundToInt(args[0].real);
  result.SetReal(RoomExists(room) ? GetPreviousRoom(room) : -1);
}

void room_next(CInstance*, CInstance*, int32_t, const RValue* args, RValue& result) {
  const int32_t room = RoundToInt(args[0].real);
  result.SetReal(RoomExists(room) ? GetNextRoom(room) : -1);
}

void room_restart(CInstance*, CInstance*, int32_t, const RValue*, RValue&) { RestartRoom(TransitionKind); }

void game_end(CInstance*, CInstance*, int32_t, const RValue*, RValue&) { EndGame(); }

void game_restart(CInstance*, CInstance*, int32_t, const RValue*, RValue&) { RestartGame(); }

void game_load(CInstance*, CInstance*, int32_t, const RValue* args, RValue&) { RequestLoadGame(args[0].str); }

void game_save(CInstance*, CInstance*, int32_t, const RValue* args, RValue&) { SaveGame(args[0].str); }

void transition_define(CInstance*, CInstance*, int32_t, const RValue* args, RValue& result) {
  result.SetReal(DefineTransition(RoundToInt(args[0].real), args[1].str) ? 1 : 0);
}

void transition_exists(CInstance*, CInstance*, int32_t, const RValue* args, RValue& result) {
  result.SetReal(TransitionExists(RoundToInt(args[0].real)) ? 1 : 0);
}

void sleep(CInstance*, CInstance*, int32_t, const RValue* args, RValue&) {
  WaitMicroseconds(RoundToInt64(args[0].real * 1000.0));
}

// ---- Places of the calling instance
// -1 and -2 stand for the calling and the other instance's ids where place_meeting and
// position_meeting are asked; each stays as it is (and finds nothing) without one.

int32_t ResolveSelfOther(CInstance* self, CInstance* other, int32_t designator) {
  if (designator == -1 && self) return self->id;
  if (designator == -2 && other) return other->id;
  return designator;
}

int32_t ArgInt(const RValue* args, int32_t i) { return RoundToInt(args[i].real); }
bool ArgFlag(const RValue* args, int32_t i) { return RealIsTrue(args[i].real); }
double InstanceResult(const CInstance* instance) { return instance ? instance->id : DESIGNATOR_NOONE; }

void place_free(CInstance* self, CInstance*, int32_t, const RValue* args, RValue& result) {
  result.SetReal(IsPlaceFree(self, args[0].real, args[1].real) ? 1 : 0);
}

void place_empty(CInstance* self, CInstance*, int32_t, const RValue* args, RValue& result) {
  result.SetReal(IsPlaceEmpty(self, args[0].real, args[1].real) ? 1 : 0);
}

void place_meeting(CInstance* self, CInstance* other, int32_t, const RValue* args, RValue& result) {
  const int32_t designator = ResolveSelfOther(self, other, ArgInt(args, 2));
  result.SetReal(IsPlaceMeeting(self, designator, args[0].real, args[1].real) ? 1 : 0);
}

// ---- Paths of the calling instance

void path_start(CInstance* self, CInstance*, int32_t, const RValue* args, RValue&) {
  if (self) self->StartPath(ArgInt(args, 0), !ArgFlag(args, 3), args[1].real, 1.0, 0.0, ArgInt(args, 2));
}

// The instance leaves its path where it stands.
void path_end(CInstance* self, CInstance*, int32_t, const RValue*, RValue&) {
  if (self) self->StartPath(-1, false, 0.0, 1.0, 0.0, 0);
}

// ---- Collisions, instances and positions
// Object arguments are rounded; a value that names nothing is simply an empty set.

void collision_point(CInstance* self, CInstance*, int32_t, const RValue* args, RValue& result) {
  result.SetReal(InstanceResult(
      FindCollisionPoint(self, ArgInt(args, 2), args[0].real, args[1].real, ArgFlag(args, 3), ArgFlag(args, 4))));
}

void collision_rectangle(CInstance* self, CInstance*, int32_t, const RValue* args, RValue& result) {
  result.SetReal(InstanceResult(FindCollisionRectangle(self, ArgInt(args, 4), args[0].real, args[1].real,
                                                       args[2].real, args[3].real, ArgFlag(args, 5),
                                                       ArgFlag(args, 6))));
}

void collision_circle(CInstance* self, CInstance*, int32_t, const RValue* args, RValue& result) {
  const double xc = args[0].real;
  const double yc = args[1].real;
  const double r = args[2].real;
  result.SetReal(InstanceResult(
      FindCollisionEllipse(self, ArgInt(args, 3), xc - r, yc - r, xc + r, yc + r, ArgFlag(args, 4), ArgFlag(args, 5))));
}

void collision_ellipse(CInstance* self, CInstance*, int32_t, const RValue* args, RValue& result) {
  result.SetReal(InstanceResult(FindCollisionEllipse(self, ArgInt(args, 4), args[0].real, args[1].real, args[2].real,
                                                     args[3].real, ArgFlag(args, 5), ArgFlag(args, 6))));
}

void collision_line(CInstance* self, CInstance*, int32_t, const RValue* args, RValue& result) {
  result.SetReal(InstanceResult(FindCollisionLine(self, ArgInt(args, 4), args[0].real, args[1].real, args[2].real,
                                                  args[3].real, ArgFlag(args, 5), ArgFlag(args, 6))));
}

// The n-th live instance of the set, counting from 0; self and other name nothing here.
void instance_find(CInstance*, CInstance*, int32_t, const RValue* args, RValue& result) {
  result.SetReal(InstanceResult(FindNthInstance(ArgInt(args, 0), ArgInt(args, 1))));
}

// -1 and -2: 1 when that instance is there and not destroyed.
int32_t SelfOtherCount(const CInstance* instance) { return instance && !instance->deleted ? 1 : 0; }

void instance_exists(CInstance* self, CInstance* other, int32_t, const RValue* args, RValue& result) {
  const int32_t designator = ArgInt(args, 0);
  if (designator == -1) result.SetReal(SelfOtherCount(self));
  else if (designator == -2) result.SetReal(SelfOtherCount(other));
  else result.SetReal(FindNthInstance(designator, 0) ? 1 : 0);
}

void instance_number(CInstance* self, CInstance* other, int32_t, const RValue* args, RValue& result) {
  const int32_t designator = ArgInt(args, 0);
  if (designator == -1) result.SetReal(SelfOtherCount(self));
  else if (designator == -2) result.SetReal(SelfOtherCount(other));
  else result.SetReal(CountInstances(designator));
}

void instance_position(CInstance*, CInstance*, int32_t, const RValue* args, RValue& result) {
  result.SetReal(InstanceResult(FindInstanceAtPosition(ArgInt(args, 2), args[0].real, args[1].real)));
}

void instance_nearest(CInstance*, CInstance*, int32_t, const RValue* args, RValue& result) {
  result.SetReal(InstanceResult(FindNearestInstance(ArgInt(args, 2), args[0].real, args[1].real)));
}

void instance_furthest(CInstance*, CInstance*, int32_t, const RValue* args, RValue& result) {
  result.SetReal(InstanceResult(FindFurthestInstance(ArgInt(args, 2), args[0].real, args[1].real)));
}

void instance_place(CInstance* self, CInstance*, int32_t, const RValue* args, RValue& result) {
  result.SetReal(InstanceResult(FindInstancePlace(self, ArgInt(args, 2), args[0].real, args[1].real)));
}

// A missing object was reported; the result stays the preset 0.
void instance_create(CInstance*, CInstance*, int32_t, const RValue* args, RValue& result) {
  if (CInstance* instance = CreateInstance(ArgInt(args, 2), args[0].real, args[1].real)) result.SetReal(instance->id);
}

void instance_copy(CInstance* self, CInstance*, int32_t, const RValue* args, RValue& result) {
  if (!self) return;
  if (CInstance* copy = CopyInstance(self, ArgFlag(args, 0))) result.SetReal(copy->id);
}

void instance_change(CInstance* self, CInstance*, int32_t, const RValue* args, RValue&) {
  if (self) ChangeInstance(self, ArgInt(args, 0), ArgFlag(args, 1));
}

void instance_destroy(CInstance* self, CInstance*, int32_t, const RValue*, RValue&) { DestroyInstance(self); }

void instance_sprite(CInstance* self, CInstance*, int32_t, const RValue* args, RValue&) {
  SetInstanceSprite(self, ArgInt(args, 0));
}

void position_empty(CInstance*, CInstance*, int32_t, const RValue* args, RValue& result) {
  result.SetReal(IsPositionMeeting(DESIGNATOR_ALL, args[0].real, args[1].real) ? 0 : 1);
}

void position_meeting(CInstance* self, CInstance* other, int32_t, const RValue* args, RValue& result) {
  const int32_t designator = ResolveSelfOther(self, other, ArgInt(args, 2));
  result.SetReal(IsPositionMeeting(designator, args[0].real, args[1].real) ? 1 : 0);
}

void position_destroy(CInstance*, CInstance*, int32_t, const RValue* args, RValue&) {
  DestroyInstancesAtPosition(args[0].real, args[1].real);
}

void position_change(CInstance*, CInstance*, int32_t, const RValue* args, RValue&) {
  ChangeInstancesAtPosition(ArgInt(args, 2), ArgFlag(args, 3), args[0].real, args[1].real);
}

// ---- Deactivation and activation
// The handlers set or clear the instances' deactivated marks; the room then moves the
// marked ones between its lists in one go.

CRoom* RunningRoom() { return CurrentRoom ? &*CurrentRoom : nullptr; }

void MarkActive(CInstance* instance, bool deactivated) {
  if (instance) instance->deactivated = deactivated;
}

// Every instance of the active (or the deactivated) list.
template <class Act>
void ForEachListed(CRoom& room, bool deactivatedList, Act act) {
  const int32_t count = deactivatedList ? room.GetDeactivatedCount() : room.GetInstanceCount();
  for (int32_t i = 0; i < count; ++i) {
    CInstance* instance = deactivatedList ? room.GetDeactivatedInstance(i) : room.GetInstance(i);
    if (instance) act(*instance);
  }
}

// Whether the instance lies wholly outside the region: by its box when it has a sprite
// or a mask, else by its position. Touching the edge counts as inside.
bool OutsideRegion(const CInstance& instance, double left, double top, double width, double height) {
  const CInstanceResources* resources = InstanceResources();
  const bool boxed = resources && (resources->GetSprite(instance.sprite_index) || resources->GetSprite(instance.mask_index));
  if (boxed) {
    return instance.bbox_right < left || instance.bbox_left > left + width || instance.bbox_bottom < top ||
           instance.bbox_top > top + height;
  }
  return instance.x < left || instance.x > left + width || instance.y < top || instance.y > top + height;
}

// The calling instance keeps playing when notme asks for it.
void ApplyActivation(CRoom& room, CInstance* self, bool keepSelf) {
  if (keepSelf && self) self->deactivated = false;
  room.ApplyInstanceActivation();
}

void instance_deactivate_all(CInstance* self, CInstance*, int32_t, const RValue* args, RValue&) {
  CRoom* room = RunningRoom();
  if (!room) return;
  ForEachListed(*room, false, [](CInstance& instance) { instance.deactivated = true; });
  ApplyActivation(*room, self, ArgFlag(args, 0));
}

void instance_deactivate_object(CInstance* self, CInstance* other, int32_t, const RValue* args, RValue&) {
  CRoom* room = RunningRoom();
  if (!room) return;
  const int32_t designator = ArgInt(args, 0);
  if (designator == -1) {
    MarkActive(self, true);
  } else if (designator == -2) {
    MarkActive(other, true);
  } else if (designator == DESIGNATOR_ALL || designator >= FIRST_INSTANCE_ID) {
    ForEachListed(*room, false, [&](CInstance& instance) {
      if (designator == DESIGNATOR_ALL || instance.id == designator) instance.deactivated = true;
    });
  } else {
    for (int32_t j = 0; j < room->GetObjectInstanceCount(designator); ++j)
      MarkActive(room->GetObjectInstance(designator, j), true);
  }
  room->ApplyInstanceActivation();
}

void instance_deactivate_region(CInstance* self, CInstance*, int32_t, const RValue* args, RValue&) {
  CRoom* room = RunningRoom();
  if (!room) return;
  const bool inside = ArgFlag(args, 4);
  ForEachListed(*room, false, [&](CInstance& instance) {
    if (OutsideRegion(instance, args[0].real, args[1].real, args[2].real, args[3].real) != inside)
      instance.deactivated = true;
  });
  ApplyActivation(*room, self, ArgFlag(args, 5));
}

void instance_activate_all(CInstance*, CInstance*, int32_t, const RValue*, RValue&) {
  CRoom* room = RunningRoom();
  if (!room) return;
  ForEachListed(*room, true, [](CInstance& instance) { instance.deactivated = false; });
  room->ApplyInstanceActivation();
}

// Deactivated instances of the object or of its descendants come back, as do -1 and -2
// (which may have been deactivated earlier in the same event).
void instance_activate_object(CInstance* self, CInstance* other, int32_t, const RValue* args, RValue&) {
  CRoom* room = RunningRoom();
  if (!room) return;
  const int32_t designator = ArgInt(args, 0);
  if (designator == -1) {
    MarkActive(self, false);
  } else if (designator == -2) {
    MarkActive(other, false);
  } else {
    ForEachListed(*room, true, [&](CInstance& instance) {
      const bool named = designator == DESIGNATOR_ALL ||
                         (designator >= FIRST_INSTANCE_ID ? instance.id == designator
                                                          : designator >= 0 && (instance.object_index == designator ||
                                                                                (instance.object &&
                                                                                 instance.object->HasAncestor(designator))));
      if (named) instance.deactivated = false;
    });
  }
  room->ApplyInstanceActivation();
}

void instance_activate_region(CInstance*, CInstance*, int32_t, const RValue* args, RValue&) {
  CRoom* room = RunningRoom();
  if (!room) return;
  const bool inside = ArgFlag(args, 4);
  ForEachListed(*room, true, [&](CInstance& instance) {
    if (OutsideRegion(instance, args[0].real, args[1].real, args[2].real, args[3].real) != inside)
      instance.deactivated = false;
  });
  room->ApplyInstanceActivation();
}

// name, handler, argument count (-1: any number). The order fixes the ids 404 to 484.
constexpr BuiltinTableEntry kGameFunctions[] = {
    // Motion and places
    {"move_random", NotAvailable<"move_random">, 2},
    {"place_free", place_free, 2},
    {"place_empty", place_empty, 2},
    {"place_meeting", place_meeting, 3},
    {"place_snapped", NotAvailable<"place_snapped">, 2},
    {"move_snap", NotAvailable<"move_snap">, 2},
    {"move_towards_point", NotAvailable<"move_towards_point">, 3},
    {"move_contact", NotAvailable<"move_contact">, 1},
    {"move_contact_solid", NotAvailable<"move_contact_solid">, 2},
    {"move_contact_all", NotAvailable<"move_contact_all">, 2},
    {"move_outside_solid", NotAvailable<"move_outside_solid">, 2},
    {"move_outside_all", NotAvailable<"move_outside_all">, 2},
    // move_bounce and move_bounce_solid share one handler.
    {"move_bounce", NotAvailable<"move_bounce">, 1},
    {"move_bounce_solid", NotAvailable<"move_bounce_solid">, 1},
    {"move_bounce_all", NotAvailable<"move_bounce_all">, 1},
    {"move_wrap", NotAvailable<"move_wrap">, 3},
    {"motion_set", NotAvailable<"motion_set">, 2},
    {"motion_add", NotAvailable<"motion_add">, 2},
    {"distance_to_point", NotAvailable<"distance_to_point">, 2},
    {"distance_to_object", NotAvailable<"distance_to_object">, 1},
    {"path_start", path_start, 4},
    {"path_end", path_end, 0},

    // Motion planning
    {"mp_linear_step", NotAvailable<"mp_linear_step">, 4},
    {"mp_linear_path", NotAvailable<"mp_linear_path">, 5},
    {"mp_linear_step_object", NotAvailable<"mp_linear_step_object">, 4},
    {"mp_linear_path_object", NotAvailable<"mp_linear_path_object">, 5},
    {"mp_potential_settings", NotAvailable<"mp_potential_settings">, 4},
    {"mp_potential_step", NotAvailable<"mp_potential_step">, 4},
    {"mp_potential_path", NotAvailable<"mp_potential_path">, 6},
    {"mp_potential_step_object", NotAvailable<"mp_potential_step_object">, 4},
    {"mp_potential_path_object", NotAvailable<"mp_potential_path_object">, 6},
    {"mp_grid_create", NotAvailable<"mp_grid_create">, 6},
    {"mp_grid_destroy", NotAvailable<"mp_grid_destroy">, 1},
    {"mp_grid_clear_all", NotAvailable<"mp_grid_clear_all">, 1},
    {"mp_grid_clear_cell", NotAvailable<"mp_grid_clear_cell">, 3},
    {"mp_grid_clear_rectangle", NotAvailable<"mp_grid_clear_rectangle">, 5},
    {"mp_grid_add_cell", NotAvailable<"mp_grid_add_cell">, 3},
    {"mp_grid_add_rectangle", NotAvailable<"mp_grid_add_rectangle">, 5},
    {"mp_grid_add_instances", NotAvailable<"mp_grid_add_instances">, 3},
    {"mp_grid_path", NotAvailable<"mp_grid_path">, 7},
    {"mp_grid_draw", NotAvailable<"mp_grid_draw">, 1},

    // Collisions, instances and positions
    {"collision_point", collision_point, 5},
    {"collision_rectangle", collision_rectangle, 7},
    {"collision_circle", collision_circle, 6},
    {"collision_ellipse", collision_ellipse, 7},
    {"collision_line", collision_line, 7},
    {"instance_find", instance_find, 2},
    {"instance_exists", instance_exists, 1},
    {"instance_number", instance_number, 1},
    {"instance_position", instance_position, 3},
    {"instance_nearest", instance_nearest, 3},
    {"instance_furthest", instance_furthest, 3},
    {"instance_place", instance_place, 3},
    {"instance_create", instance_create, 3},
    {"instance_copy", instance_copy, 1},
    {"instance_change", instance_change, 2},
    {"instance_destroy", instance_destroy, 0},
    {"instance_sprite", instance_sprite, 1},
    {"position_empty", position_empty, 2},
    {"position_meeting", position_meeting, 3},
    {"position_destroy", position_destroy, 2},
    {"position_change", position_change, 4},
    {"instance_deactivate_all", instance_deactivate_all, 1},
    {"instance_deactivate_object", instance_deactivate_object, 1},
    {"instance_deactivate_region", instance_deactivate_region, 6},
    {"instance_activate_all", instance_activate_all, 0},
    {"instance_activate_object", instance_activate_object, 1},
    {"instance_activate_region", instance_activate_region, 5},

    // Rooms, game state and transitions
    {"room_goto", room_goto, 1},
    {"room_goto_previous", room_goto_previous, 0},
    {"room_goto_next", room_goto_next, 0},
    {"room_previous", room_previous, 1},
    {"room_next", room_next, 1},
    {"room_restart", room_restart, 0},
    {"game_end", game_end, 0},
    {"game_restart", game_restart, 0},
    {"game_load", game_load, 1},
    {"game_save", game_save, 1},
    {"transition_define", transition_define, 2},
    {"transition_exists", transition_exists, 1},
    {"sleep", sleep, 1},
};

}  // namespace

void RegisterGameFunctions() {
  RegisterBuiltinTable(kGameFunctions);
}

}  // namespace qv
