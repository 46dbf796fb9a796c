// Motion and places, motion planning, instances and collisions, rooms and the game state.
#include "runner/builtins/Function_Game.h"
#include "runner/names/Builtin_Table.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "runner/builtins/Builtin_Handler.h"
#include "runner/model/Instance_Class.h"
#include "runner/model/Motion_Grid.h"
#include "runner/world/Motion_Potential.h"
#include "runner/model/Object_Class.h"
#include "runner/model/Path_Main.h"
#include "runner/model/Room_Class.h"
#include "runner/model/Room_Main.h"
#include "runner/world/Run_Command.h"
#include "runner/support/Run_Global.h"
#include "runner/support/Support_Number.h"
#include "runner/support/Support_Random.h"
#include "runner/support/Support_Various.h"
#include "runner/device/Graphics_Draw.h"
#include "runner/render/Graphics_Transition.h"
#include "runner/script/Code_Error.h"
#include "runner/script/Code_Function.h"

namespace qv {

namespace {

using builtin_args::Flag;
using builtin_args::Int;

// ---- Rooms, game state and transitions
// The room and game built-ins only set the request that the main loop acts on after the
// running event phase; the code that made it runs to its end.

QV_BUILTIN(room_goto) {
  GotoRoom(Int(args, 0), GameState.TransitionKind);
}

QV_BUILTIN(room_goto_previous) {
  GotoPreviousRoom(GameState.TransitionKind);
}

QV_BUILTIN(room_goto_next) { GotoNextRoom(GameState.TransitionKind); }

// The first (last) room of the order has no previous (next) room, also where the order
// names it once more elsewhere.
QV_BUILTIN(room_previous) {
  const int32_t room = Int(args, 0);
  result.SetReal(RoomExists(room) && room != GetFirstRoom() ? GetPreviousRoom(room) : -1);
}

QV_BUILTIN(room_next) {
  const int32_t room = Int(args, 0);
  result.SetReal(RoomExists(room) && room != GetLastRoom() ? GetNextRoom(room) : -1);
}

QV_BUILTIN(room_restart) { RestartRoom(GameState.TransitionKind); }

QV_BUILTIN(game_end) { EndGame(); }

QV_BUILTIN(game_restart) { RestartGame(); }

QV_BUILTIN(game_load) { RequestLoadGame(args[0].str); }

QV_BUILTIN(game_save) { SaveGame(args[0].str); }

QV_BUILTIN(transition_define) {
  result.SetReal(DefineTransition(Int(args, 0), args[1].str) ? 1 : 0);
}

QV_BUILTIN(transition_exists) {
  result.SetReal(TransitionExists(Int(args, 0)) ? 1 : 0);
}

QV_BUILTIN(sleep) {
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

CRoom* RunningRoom() { return RoomWorld.CurrentRoom ? &*RoomWorld.CurrentRoom : nullptr; }

double InstanceResult(const CInstance* instance) { return instance ? instance->id : DESIGNATOR_NOONE; }

QV_BUILTIN(place_free) {
  result.SetReal(IsPlaceFree(self, args[0].real, args[1].real) ? 1 : 0);
}

QV_BUILTIN(place_empty) {
  result.SetReal(IsPlaceEmpty(self, args[0].real, args[1].real) ? 1 : 0);
}

QV_BUILTIN(place_meeting) {
  const int32_t designator = ResolveSelfOther(self, other, Int(args, 2));
  result.SetReal(IsPlaceMeeting(self, designator, args[0].real, args[1].real) ? 1 : 0);
}

// ---- Motion of the calling instance
// Every one of these acts on the calling instance and does nothing without one.

// A random free place in the room, its box kept inside the room when it has a sprite
// or a mask; x is drawn before y, each snapped down to its grid; the instance stays
// where it is when none of 100 tries is free.
QV_BUILTIN(move_random) {
  CRoom* room = RunningRoom();
  if (!self || !room) return;
  const int32_t hsnap = Int(args, 0);
  const int32_t vsnap = Int(args, 1);
  int32_t xmin = 0, xmax = room->room_width, ymin = 0, ymax = room->room_height;
  if (self->HasSpriteOrMask()) {
    xmin = RoundToInt(self->x - self->bbox_left);
    xmax = RoundToInt(room->room_width + self->x - self->bbox_right);
    ymin = RoundToInt(self->y - self->bbox_top);
    ymax = RoundToInt(room->room_height + self->y - self->bbox_bottom);
  }
  // A box wider (or taller) than the room leaves no span: every draw gives the span's
  // start.
  auto draw = [](int32_t low, int32_t high) {
    const int64_t span = int64_t{high} - low;
    return static_cast<double>(low) + RandomInteger(span > 0 ? static_cast<uint32_t>(span) : 0u);
  };
  constexpr int32_t TRIES = 100;
  for (int32_t i = 0; i < TRIES; ++i) {
    double nx = draw(xmin, xmax);
    double ny = draw(ymin, ymax);
    if (hsnap > 0) nx = std::floor(nx / hsnap) * hsnap;
    if (vsnap > 0) ny = std::floor(ny / vsnap) * vsnap;
    if (IsPlaceFree(self, nx, ny)) {
      self->SetPosition(nx, ny);
      return;
    }
  }
}

QV_BUILTIN(place_snapped) {
  if (!self) return;
  const bool h = OnGrid(self->x, args[0].real);
  const bool v = OnGrid(self->y, args[1].real);
  result.SetReal(h && v ? 1 : 0);
}

QV_BUILTIN(move_snap) {
  MoveSnap(self, args[0].real, args[1].real);
}

QV_BUILTIN(move_towards_point) {
  MoveTowardsPoint(self, args[0].real, args[1].real, args[2].real);
}

// Into contact when the place is free, else out of the solid instances it overlaps.
QV_BUILTIN(move_contact) {
  if (!self) return;
  if (IsPlaceFree(self, self->x, self->y)) MoveContact(self, false, args[0].real, 0);
  else MoveOutside(self, false, args[0].real, 0);
}

QV_BUILTIN(move_contact_solid) {
  MoveContact(self, false, args[0].real, Int(args, 1));
}

QV_BUILTIN(move_contact_all) {
  MoveContact(self, true, args[0].real, Int(args, 1));
}

QV_BUILTIN(move_outside_solid) {
  MoveOutside(self, false, args[0].real, Int(args, 1));
}

QV_BUILTIN(move_outside_all) {
  MoveOutside(self, true, args[0].real, Int(args, 1));
}

// move_bounce and move_bounce_solid.
QV_BUILTIN(move_bounce_solid) {
  MoveBounce(self, Flag(args, 0), false);
}

QV_BUILTIN(move_bounce_all) {
  MoveBounce(self, Flag(args, 0), true);
}

// Past the left (top) edge by more than the margin the instance comes in on the other
// side, and past the right (bottom) edge likewise, whatever its motion.
QV_BUILTIN(move_wrap) {
  CRoom* room = RunningRoom();
  if (!self || !room) return;
  const double margin = args[2].real;
  if (Flag(args, 0)) {
    double x = self->x;
    if (x < -margin) x += room->room_width + 2.0 * margin;
    if (x > room->room_width + margin) x -= room->room_width + 2.0 * margin;
    self->SetPosition(x, self->y);
  }
  if (Flag(args, 1)) {
    double y = self->y;
    if (y < -margin) y += room->room_height + 2.0 * margin;
    if (y > room->room_height + margin) y -= room->room_height + 2.0 * margin;
    self->SetPosition(self->x, y);
  }
}

QV_BUILTIN(motion_set) {
  if (!self) return;
  self->SetDirection(args[0].real);
  self->SetSpeed(args[1].real);
}

QV_BUILTIN(motion_add) {
  if (self) self->AddMotion(args[0].real, args[1].real);
}

// The gap along one axis between the span [a1, a2] and the span [b1, b2] (0 when they
// overlap or touch), signed as the rules give it.
double Gap(double a1, double a2, double b1, double b2) {
  if (a2 < b1) return b1 - a2;
  if (a1 > b2) return b2 - a1;
  return 0.0;
}

QV_BUILTIN(distance_to_point) {
  if (!self) return;
  const double x = args[0].real;
  const double y = args[1].real;
  const double dx = Gap(self->bbox_left, self->bbox_right, x, x);
  const double dy = Gap(self->bbox_top, self->bbox_bottom, y, y);
  result.SetReal(std::sqrt(dx * dx + dy * dy));
}

constexpr double FAR_AWAY = 1000000.0;

// Between the two boxes; an instance that is missing, destroyed or the caller itself is
// far away.
double BoxDistance(const CInstance& self, const CInstance* other) {
  if (!other || other == &self || other->deleted) return FAR_AWAY;
  const double dx = Gap(self.bbox_left, self.bbox_right, other->bbox_left, other->bbox_right);
  const double dy = Gap(self.bbox_top, self.bbox_bottom, other->bbox_top, other->bbox_bottom);
  return std::sqrt(dx * dx + dy * dy);
}

QV_BUILTIN(distance_to_object) {
  result.SetReal(FAR_AWAY);
  CRoom* room = RunningRoom();
  if (!self || !room) return;
  const int32_t designator = Int(args, 0);
  double best = FAR_AWAY;
  auto consider = [&](const CInstance* instance) { best = std::min(best, BoxDistance(*self, instance)); };
  if (designator == -2) {
    consider(other);
  } else if (designator == DESIGNATOR_ALL) {
    for (int32_t i = 0; i < room->GetInstanceCount(); ++i) consider(room->GetInstance(i));
  } else if (designator >= FIRST_INSTANCE_ID) {
    consider(FindNthInstance(designator, 0));
  } else {
    for (int32_t j = 0; j < room->GetObjectInstanceCount(designator); ++j)
      consider(room->GetObjectInstance(designator, j));
  }
  result.SetReal(best);
}

// ---- Paths of the calling instance

QV_BUILTIN(path_start) {
  if (self) self->StartPath(Int(args, 0), !Flag(args, 3), args[1].real, 1.0, 0.0, Int(args, 2));
}

// The instance leaves its path where it stands.
QV_BUILTIN(path_end) {
  if (self) self->StartPath(-1, false, 0.0, 1.0, 0.0, 0);
}

// ---- Motion planning
// The path forms report a path that does not exist and plan nothing; the grid
// built-ins ignore an id that names no grid.

CPath* PlannedPathOrReport(const RValue* args) {
  CPath* path = GetPath(Int(args, 0));
  if (!path) ShowRuntimeError("Trying to assign to a non-existing path.", false);
  return path;
}

QV_BUILTIN(mp_linear_step) {
  result.SetReal(StepLinear(self, DESIGNATOR_ALL, Flag(args, 3), args[0].real, args[1].real, args[2].real) ? 1 : 0);
}

QV_BUILTIN(mp_linear_step_object) {
  result.SetReal(StepLinear(self, Int(args, 3), true, args[0].real, args[1].real, args[2].real) ? 1 : 0);
}

QV_BUILTIN(mp_linear_path) {
  CPath* path = PlannedPathOrReport(args);
  if (!path) return;
  result.SetReal(
      ComputeLinearPath(self, path, DESIGNATOR_ALL, Flag(args, 4), args[1].real, args[2].real, args[3].real) ? 1 : 0);
}

QV_BUILTIN(mp_linear_path_object) {
  CPath* path = PlannedPathOrReport(args);
  if (!path) return;
  result.SetReal(
      ComputeLinearPath(self, path, Int(args, 4), true, args[1].real, args[2].real, args[3].real) ? 1 : 0);
}

QV_BUILTIN(mp_potential_settings) {
  SetPotentialSettings(args[0].real, args[1].real, args[2].real, Flag(args, 3));
}

QV_BUILTIN(mp_potential_step) {
  result.SetReal(StepPotential(self, DESIGNATOR_ALL, Flag(args, 3), args[0].real, args[1].real, args[2].real) ? 1 : 0);
}

QV_BUILTIN(mp_potential_step_object) {
  result.SetReal(StepPotential(self, Int(args, 3), true, args[0].real, args[1].real, args[2].real) ? 1 : 0);
}

QV_BUILTIN(mp_potential_path) {
  CPath* path = PlannedPathOrReport(args);
  if (!path) return;
  result.SetReal(ComputePotentialPath(self, path, DESIGNATOR_ALL, Flag(args, 5), args[1].real, args[2].real,
                                      args[3].real, args[4].real)
                     ? 1
                     : 0);
}

QV_BUILTIN(mp_potential_path_object) {
  CPath* path = PlannedPathOrReport(args);
  if (!path) return;
  result.SetReal(ComputePotentialPath(self, path, Int(args, 5), true, args[1].real, args[2].real, args[3].real,
                                      args[4].real)
                     ? 1
                     : 0);
}

// Every argument of the grid built-ins is rounded, coordinates too.
QV_BUILTIN(mp_grid_create) {
  result.SetReal(
      CreateMpGrid(Int(args, 0), Int(args, 1), Int(args, 2), Int(args, 3), Int(args, 4), Int(args, 5)));
}

QV_BUILTIN(mp_grid_destroy) { DestroyMpGrid(Int(args, 0)); }

template <typename Change>
void ChangeGrid(const RValue* args, Change change) {
  if (CGrid* grid = GetMpGrid(Int(args, 0))) change(*grid);
}

QV_BUILTIN(mp_grid_clear_all) {
  ChangeGrid(args, [](CGrid& g) { g.ClearAll(); });
}

QV_BUILTIN(mp_grid_clear_cell) {
  ChangeGrid(args, [args](CGrid& g) { g.ClearCell(Int(args, 1), Int(args, 2)); });
}

QV_BUILTIN(mp_grid_clear_rectangle) {
  ChangeGrid(args, [args](CGrid& g) { g.ClearRectangle(Int(args, 1), Int(args, 2), Int(args, 3), Int(args, 4)); });
}

QV_BUILTIN(mp_grid_add_cell) {
  ChangeGrid(args, [args](CGrid& g) { g.AddCell(Int(args, 1), Int(args, 2)); });
}

QV_BUILTIN(mp_grid_add_rectangle) {
  ChangeGrid(args, [args](CGrid& g) { g.AddRectangle(Int(args, 1), Int(args, 2), Int(args, 3), Int(args, 4)); });
}

// Self, other, every active instance, the first active instance of an id, or the
// instances of an object's list; destroyed ones are not skipped.
QV_BUILTIN(mp_grid_add_instances) {
  CGrid* grid = GetMpGrid(Int(args, 0));
  if (!grid) return;
  const int32_t designator = Int(args, 1);
  const bool precise = Flag(args, 2);
  CRoom* room = RunningRoom();
  if (designator == -1) {
    grid->AddInstance(self, precise);
  } else if (designator == -2) {
    grid->AddInstance(other, precise);
  } else if (!room) {
    return;
  } else if (designator == DESIGNATOR_ALL || designator >= FIRST_INSTANCE_ID) {
    for (int32_t i = 0; i < room->GetInstanceCount(); ++i) {
      CInstance* instance = room->GetInstance(i);
      if (!instance || (designator != DESIGNATOR_ALL && instance->id != designator)) continue;
      grid->AddInstance(instance, precise);
      if (designator != DESIGNATOR_ALL) break;
    }
  } else {
    for (int32_t j = 0; j < room->GetObjectInstanceCount(designator); ++j)
      grid->AddInstance(room->GetObjectInstance(designator, j), precise);
  }
}

QV_BUILTIN(mp_grid_path) {
  CPath* path = GetPath(Int(args, 1));
  if (!path) {
    ShowRuntimeError("Trying to assign to a non-existing path.", false);
    return;
  }
  CGrid* grid = GetMpGrid(Int(args, 0));
  if (!grid) return;
  result.SetReal(
      grid->FindPath(path, Int(args, 2), Int(args, 3), Int(args, 4), Int(args, 5), Flag(args, 6)) ? 1 : 0);
}

// The cells as filled rectangles in the drawing alpha.
class CRectangleGridPen : public CGridPen {
 public:
  void FillRectangle(double x1, double y1, double x2, double y2, int32_t colour) override {
    DrawRectangleColor(x1, y1, x2, y2, colour, colour, colour, colour, false);
  }
};

QV_BUILTIN(mp_grid_draw) {
  CRectangleGridPen pen;
  if (const CGrid* grid = GetMpGrid(Int(args, 0))) grid->Draw(pen);
}

// ---- Collisions, instances and positions
// Object arguments are rounded; a value that names nothing is simply an empty set.

QV_BUILTIN(collision_point) {
  result.SetReal(InstanceResult(
      FindCollisionPoint(self, Int(args, 2), args[0].real, args[1].real, Flag(args, 3), Flag(args, 4))));
}

QV_BUILTIN(collision_rectangle) {
  result.SetReal(InstanceResult(FindCollisionRectangle(self, Int(args, 4), args[0].real, args[1].real,
                                                       args[2].real, args[3].real, Flag(args, 5),
                                                       Flag(args, 6))));
}

QV_BUILTIN(collision_circle) {
  const double xc = args[0].real;
  const double yc = args[1].real;
  const double r = args[2].real;
  result.SetReal(InstanceResult(
      FindCollisionEllipse(self, Int(args, 3), xc - r, yc - r, xc + r, yc + r, Flag(args, 4), Flag(args, 5))));
}

QV_BUILTIN(collision_ellipse) {
  result.SetReal(InstanceResult(FindCollisionEllipse(self, Int(args, 4), args[0].real, args[1].real, args[2].real,
                                                     args[3].real, Flag(args, 5), Flag(args, 6))));
}

QV_BUILTIN(collision_line) {
  result.SetReal(InstanceResult(FindCollisionLine(self, Int(args, 4), args[0].real, args[1].real, args[2].real,
                                                  args[3].real, Flag(args, 5), Flag(args, 6))));
}

// The n-th live instance of the set, counting from 0; self and other name nothing here.
QV_BUILTIN(instance_find) {
  result.SetReal(InstanceResult(FindNthInstance(Int(args, 0), Int(args, 1))));
}

// -1 and -2: 1 when that instance is there and not destroyed.
int32_t SelfOtherCount(const CInstance* instance) { return instance && !instance->deleted ? 1 : 0; }

QV_BUILTIN(instance_exists) {
  const int32_t designator = Int(args, 0);
  if (designator == -1) result.SetReal(SelfOtherCount(self));
  else if (designator == -2) result.SetReal(SelfOtherCount(other));
  else result.SetReal(FindNthInstance(designator, 0) ? 1 : 0);
}

QV_BUILTIN(instance_number) {
  const int32_t designator = Int(args, 0);
  if (designator == -1) result.SetReal(SelfOtherCount(self));
  else if (designator == -2) result.SetReal(SelfOtherCount(other));
  else result.SetReal(CountInstances(designator));
}

QV_BUILTIN(instance_position) {
  result.SetReal(InstanceResult(FindInstanceAtPosition(Int(args, 2), args[0].real, args[1].real)));
}

QV_BUILTIN(instance_nearest) {
  result.SetReal(InstanceResult(FindNearestInstance(Int(args, 2), args[0].real, args[1].real)));
}

QV_BUILTIN(instance_furthest) {
  result.SetReal(InstanceResult(FindFurthestInstance(Int(args, 2), args[0].real, args[1].real)));
}

QV_BUILTIN(instance_place) {
  result.SetReal(InstanceResult(FindInstancePlace(self, Int(args, 2), args[0].real, args[1].real)));
}

// A missing object was reported; the result stays the preset 0.
QV_BUILTIN(instance_create) {
  if (CInstance* instance = CreateInstance(Int(args, 2), args[0].real, args[1].real)) result.SetReal(instance->id);
}

QV_BUILTIN(instance_copy) {
  if (!self) return;
  if (CInstance* copy = CopyInstance(self, Flag(args, 0))) result.SetReal(copy->id);
}

QV_BUILTIN(instance_change) {
  if (self) ChangeInstance(self, Int(args, 0), Flag(args, 1));
}

QV_BUILTIN(instance_destroy) { DestroyInstance(self); }

QV_BUILTIN(instance_sprite) {
  SetInstanceSprite(self, Int(args, 0));
}

QV_BUILTIN(position_empty) {
  result.SetReal(IsPositionMeeting(DESIGNATOR_ALL, args[0].real, args[1].real) ? 0 : 1);
}

QV_BUILTIN(position_meeting) {
  const int32_t designator = ResolveSelfOther(self, other, Int(args, 2));
  result.SetReal(IsPositionMeeting(designator, args[0].real, args[1].real) ? 1 : 0);
}

QV_BUILTIN(position_destroy) {
  DestroyInstancesAtPosition(args[0].real, args[1].real);
}

QV_BUILTIN(position_change) {
  ChangeInstancesAtPosition(Int(args, 2), Flag(args, 3), args[0].real, args[1].real);
}

// ---- Deactivation and activation
// The handlers set or clear the instances' deactivated marks; the room then moves the
// marked ones between its lists in one go.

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
  if (instance.HasSpriteOrMask()) {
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

QV_BUILTIN(instance_deactivate_all) {
  CRoom* room = RunningRoom();
  if (!room) return;
  ForEachListed(*room, false, [](CInstance& instance) { instance.deactivated = true; });
  ApplyActivation(*room, self, Flag(args, 0));
}

QV_BUILTIN(instance_deactivate_object) {
  CRoom* room = RunningRoom();
  if (!room) return;
  const int32_t designator = Int(args, 0);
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

QV_BUILTIN(instance_deactivate_region) {
  CRoom* room = RunningRoom();
  if (!room) return;
  const bool inside = Flag(args, 4);
  ForEachListed(*room, false, [&](CInstance& instance) {
    if (OutsideRegion(instance, args[0].real, args[1].real, args[2].real, args[3].real) != inside)
      instance.deactivated = true;
  });
  ApplyActivation(*room, self, Flag(args, 5));
}

QV_BUILTIN(instance_activate_all) {
  CRoom* room = RunningRoom();
  if (!room) return;
  ForEachListed(*room, true, [](CInstance& instance) { instance.deactivated = false; });
  room->ApplyInstanceActivation();
}

// Deactivated instances of the object or of its descendants come back, as do -1 and -2
// (which may have been deactivated earlier in the same event).
QV_BUILTIN(instance_activate_object) {
  CRoom* room = RunningRoom();
  if (!room) return;
  const int32_t designator = Int(args, 0);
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

QV_BUILTIN(instance_activate_region) {
  CRoom* room = RunningRoom();
  if (!room) return;
  const bool inside = Flag(args, 4);
  ForEachListed(*room, true, [&](CInstance& instance) {
    if (OutsideRegion(instance, args[0].real, args[1].real, args[2].real, args[3].real) != inside)
      instance.deactivated = false;
  });
  room->ApplyInstanceActivation();
}

// name, handler, argument count (-1: any number). The order fixes the ids 404 to 484.
constexpr BuiltinTableEntry kGameFunctions[] = {
#include "runner/names/Function_Game_Table.h"
};

}  // namespace

void RegisterGameFunctions() {
  RegisterBuiltinTable(kGameFunctions);
}

}  // namespace qv
