// Motion and places, motion planning, instances and collisions, rooms and the game state.
#include "runner/builtins/Function_Game.h"
#include "runner/names/Builtin_Table.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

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

// ---- Rooms, game state and transitions
// The room and game built-ins only set the request that the main loop acts on after the
// running event phase; the code that made it runs to its end.

void room_goto(CInstance*, CInstance*, int32_t, const RValue* args, RValue&) {
  GotoRoom(RoundToInt(args[0].real), GameState.TransitionKind);
}

void room_goto_previous(CInstance*, CInstance*, int32_t, const RValue*, RValue&) {
  GotoPreviousRoom(GameState.TransitionKind);
}

void room_goto_next(CInstance*, CInstance*, int32_t, const RValue*, RValue&) { GotoNextRoom(GameState.TransitionKind); }

// The first (last) room of the order has no previous (next) room, also where the order
// names it once more elsewhere.
void room_previous(CInstance*, CInstance*, int32_t, const RValue* args, RValue& result) {
  const int32_t room = RoundToInt(args[0].real);
  result.SetReal(RoomExists(room) && room != GetFirstRoom() ? GetPreviousRoom(room) : -1);
}

void room_next(CInstance*, CInstance*, int32_t, const RValue* args, RValue& result) {
  const int32_t room = RoundToInt(args[0].real);
  result.SetReal(RoomExists(room) && room != GetLastRoom() ? GetNextRoom(room) : -1);
}

void room_restart(CInstance*, CInstance*, int32_t, const RValue*, RValue&) { RestartRoom(GameState.TransitionKind); }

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

CRoom* RunningRoom() { return RoomWorld.CurrentRoom ? &*RoomWorld.CurrentRoom : nullptr; }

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

// ---- Motion of the calling instance
// Every one of these acts on the calling instance and does nothing without one.

// A random free place in the room, its box kept inside the room when it has a sprite
// or a mask; x is drawn before y, each snapped down to its grid; the instance stays
// where it is when none of 100 tries is free.
void move_random(CInstance* self, CInstance*, int32_t, const RValue* args, RValue&) {
  CRoom* room = RunningRoom();
  if (!self || !room) return;
  const int32_t hsnap = ArgInt(args, 0);
  const int32_t vsnap = ArgInt(args, 1);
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

// Within 0.001 of the grid on each axis whose snap is above 0.
void place_snapped(CInstance* self, CInstance*, int32_t, const RValue* args, RValue& result) {
  if (!self) return;
  const double hsnap = args[0].real;
  const double vsnap = args[1].real;
  constexpr double TOLERANCE = 0.001;
  const bool h = hsnap <= 0.0 || std::fabs(self->x - RoundToInt(self->x / hsnap) * hsnap) < TOLERANCE;
  const bool v = vsnap <= 0.0 || std::fabs(self->y - RoundToInt(self->y / vsnap) * vsnap) < TOLERANCE;
  result.SetReal(h && v ? 1 : 0);
}

void move_snap(CInstance* self, CInstance*, int32_t, const RValue* args, RValue&) {
  MoveSnap(self, args[0].real, args[1].real);
}

void move_towards_point(CInstance* self, CInstance*, int32_t, const RValue* args, RValue&) {
  MoveTowardsPoint(self, args[0].real, args[1].real, args[2].real);
}

// Into contact when the place is free, else out of the solid instances it overlaps.
void move_contact(CInstance* self, CInstance*, int32_t, const RValue* args, RValue&) {
  if (!self) return;
  if (IsPlaceFree(self, self->x, self->y)) MoveContact(self, false, args[0].real, 0);
  else MoveOutside(self, false, args[0].real, 0);
}

void move_contact_solid(CInstance* self, CInstance*, int32_t, const RValue* args, RValue&) {
  MoveContact(self, false, args[0].real, ArgInt(args, 1));
}

void move_contact_all(CInstance* self, CInstance*, int32_t, const RValue* args, RValue&) {
  MoveContact(self, true, args[0].real, ArgInt(args, 1));
}

void move_outside_solid(CInstance* self, CInstance*, int32_t, const RValue* args, RValue&) {
  MoveOutside(self, false, args[0].real, ArgInt(args, 1));
}

void move_outside_all(CInstance* self, CInstance*, int32_t, const RValue* args, RValue&) {
  MoveOutside(self, true, args[0].real, ArgInt(args, 1));
}

// move_bounce and move_bounce_solid.
void move_bounce_solid(CInstance* self, CInstance*, int32_t, const RValue* args, RValue&) {
  MoveBounce(self, ArgFlag(args, 0), false);
}

void move_bounce_all(CInstance* self, CInstance*, int32_t, const RValue* args, RValue&) {
  MoveBounce(self, ArgFlag(args, 0), true);
}

// Past the left (top) edge by more than the margin the instance comes in on the other
// side, and past the right (bottom) edge likewise, whatever its motion.
void move_wrap(CInstance* self, CInstance*, int32_t, const RValue* args, RValue&) {
  CRoom* room = RunningRoom();
  if (!self || !room) return;
  const double margin = args[2].real;
  if (ArgFlag(args, 0)) {
    double x = self->x;
    if (x < -margin) x += room->room_width + 2.0 * margin;
    if (x > room->room_width + margin) x -= room->room_width + 2.0 * margin;
    self->SetPosition(x, self->y);
  }
  if (ArgFlag(args, 1)) {
    double y = self->y;
    if (y < -margin) y += room->room_height + 2.0 * margin;
    if (y > room->room_height + margin) y -= room->room_height + 2.0 * margin;
    self->SetPosition(self->x, y);
  }
}

void motion_set(CInstance* self, CInstance*, int32_t, const RValue* args, RValue&) {
  if (!self) return;
  self->SetDirection(args[0].real);
  self->SetSpeed(args[1].real);
}

void motion_add(CInstance* self, CInstance*, int32_t, const RValue* args, RValue&) {
  if (self) self->AddMotion(args[0].real, args[1].real);
}

// The gap along one axis between the span [a1, a2] and the span [b1, b2] (0 when they
// overlap or touch), signed as the rules give it.
double Gap(double a1, double a2, double b1, double b2) {
  if (a2 < b1) return b1 - a2;
  if (a1 > b2) return b2 - a1;
  return 0.0;
}

void distance_to_point(CInstance* self, CInstance*, int32_t, const RValue* args, RValue& result) {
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

void distance_to_object(CInstance* self, CInstance* other, int32_t, const RValue* args, RValue& result) {
  result.SetReal(FAR_AWAY);
  CRoom* room = RunningRoom();
  if (!self || !room) return;
  const int32_t designator = ArgInt(args, 0);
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

void path_start(CInstance* self, CInstance*, int32_t, const RValue* args, RValue&) {
  if (self) self->StartPath(ArgInt(args, 0), !ArgFlag(args, 3), args[1].real, 1.0, 0.0, ArgInt(args, 2));
}

// The instance leaves its path where it stands.
void path_end(CInstance* self, CInstance*, int32_t, const RValue*, RValue&) {
  if (self) self->StartPath(-1, false, 0.0, 1.0, 0.0, 0);
}

// ---- Motion planning
// The path forms report a path that does not exist and plan nothing; the grid
// built-ins ignore an id that names no grid.

CPath* PlannedPathOrReport(const RValue* args) {
  CPath* path = GetPath(ArgInt(args, 0));
  if (!path) ShowRuntimeError("Trying to assign to a non-existing path.", false);
  return path;
}

void mp_linear_step(CInstance* self, CInstance*, int32_t, const RValue* args, RValue& result) {
  result.SetReal(StepLinear(self, DESIGNATOR_ALL, ArgFlag(args, 3), args[0].real, args[1].real, args[2].real) ? 1 : 0);
}

void mp_linear_step_object(CInstance* self, CInstance*, int32_t, const RValue* args, RValue& result) {
  result.SetReal(StepLinear(self, ArgInt(args, 3), true, args[0].real, args[1].real, args[2].real) ? 1 : 0);
}

void mp_linear_path(CInstance* self, CInstance*, int32_t, const RValue* args, RValue& result) {
  CPath* path = PlannedPathOrReport(args);
  if (!path) return;
  result.SetReal(
      ComputeLinearPath(self, path, DESIGNATOR_ALL, ArgFlag(args, 4), args[1].real, args[2].real, args[3].real) ? 1 : 0);
}

void mp_linear_path_object(CInstance* self, CInstance*, int32_t, const RValue* args, RValue& result) {
  CPath* path = PlannedPathOrReport(args);
  if (!path) return;
  result.SetReal(
      ComputeLinearPath(self, path, ArgInt(args, 4), true, args[1].real, args[2].real, args[3].real) ? 1 : 0);
}

void mp_potential_settings(CInstance*, CInstance*, int32_t, const RValue* args, RValue&) {
  SetPotentialSettings(args[0].real, args[1].real, args[2].real, ArgFlag(args, 3));
}

void mp_potential_step(CInstance* self, CInstance*, int32_t, const RValue* args, RValue& result) {
  result.SetReal(StepPotential(self, DESIGNATOR_ALL, ArgFlag(args, 3), args[0].real, args[1].real, args[2].real) ? 1 : 0);
}

void mp_potential_step_object(CInstance* self, CInstance*, int32_t, const RValue* args, RValue& result) {
  result.SetReal(StepPotential(self, ArgInt(args, 3), true, args[0].real, args[1].real, args[2].real) ? 1 : 0);
}

void mp_potential_path(CInstance* self, CInstance*, int32_t, const RValue* args, RValue& result) {
  CPath* path = PlannedPathOrReport(args);
  if (!path) return;
  result.SetReal(ComputePotentialPath(self, path, DESIGNATOR_ALL, ArgFlag(args, 5), args[1].real, args[2].real,
                                      args[3].real, args[4].real)
                     ? 1
                     : 0);
}

void mp_potential_path_object(CInstance* self, CInstance*, int32_t, const RValue* args, RValue& result) {
  CPath* path = PlannedPathOrReport(args);
  if (!path) return;
  result.SetReal(ComputePotentialPath(self, path, ArgInt(args, 5), true, args[1].real, args[2].real, args[3].real,
                                      args[4].real)
                     ? 1
                     : 0);
}

// Every argument of the grid built-ins is rounded, coordinates too.
void mp_grid_create(CInstance*, CInstance*, int32_t, const RValue* args, RValue& result) {
  result.SetReal(
      CreateMpGrid(ArgInt(args, 0), ArgInt(args, 1), ArgInt(args, 2), ArgInt(args, 3), ArgInt(args, 4), ArgInt(args, 5)));
}

void mp_grid_destroy(CInstance*, CInstance*, int32_t, const RValue* args, RValue&) { DestroyMpGrid(ArgInt(args, 0)); }

template <typename Change>
void ChangeGrid(const RValue* args, Change change) {
  if (CGrid* grid = GetMpGrid(ArgInt(args, 0))) change(*grid);
}

void mp_grid_clear_all(CInstance*, CInstance*, int32_t, const RValue* args, RValue&) {
  ChangeGrid(args, [](CGrid& g) { g.ClearAll(); });
}

void mp_grid_clear_cell(CInstance*, CInstance*, int32_t, const RValue* args, RValue&) {
  ChangeGrid(args, [args](CGrid& g) { g.ClearCell(ArgInt(args, 1), ArgInt(args, 2)); });
}

void mp_grid_clear_rectangle(CInstance*, CInstance*, int32_t, const RValue* args, RValue&) {
  ChangeGrid(args, [args](CGrid& g) { g.ClearRectangle(ArgInt(args, 1), ArgInt(args, 2), ArgInt(args, 3), ArgInt(args, 4)); });
}

void mp_grid_add_cell(CInstance*, CInstance*, int32_t, const RValue* args, RValue&) {
  ChangeGrid(args, [args](CGrid& g) { g.AddCell(ArgInt(args, 1), ArgInt(args, 2)); });
}

void mp_grid_add_rectangle(CInstance*, CInstance*, int32_t, const RValue* args, RValue&) {
  ChangeGrid(args, [args](CGrid& g) { g.AddRectangle(ArgInt(args, 1), ArgInt(args, 2), ArgInt(args, 3), ArgInt(args, 4)); });
}

// Self, other, every active instance, the first active instance of an id, or the
// instances of an object's list; destroyed ones are not skipped.
void mp_grid_add_instances(CInstance* self, CInstance* other, int32_t, const RValue* args, RValue&) {
  CGrid* grid = GetMpGrid(ArgInt(args, 0));
  if (!grid) return;
  const int32_t designator = ArgInt(args, 1);
  const bool precise = ArgFlag(args, 2);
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

void mp_grid_path(CInstance*, CInstance*, int32_t, const RValue* args, RValue& result) {
  CPath* path = GetPath(ArgInt(args, 1));
  if (!path) {
    ShowRuntimeError("Trying to assign to a non-existing path.", false);
    return;
  }
  CGrid* grid = GetMpGrid(ArgInt(args, 0));
  if (!grid) return;
  result.SetReal(
      grid->FindPath(path, ArgInt(args, 2), ArgInt(args, 3), ArgInt(args, 4), ArgInt(args, 5), ArgFlag(args, 6)) ? 1 : 0);
}

// The cells as filled rectangles in the drawing alpha.
class CRectangleGridPen : public CGridPen {
 public:
  void FillRectangle(double x1, double y1, double x2, double y2, int32_t colour) override {
    DrawRectangleColor(x1, y1, x2, y2, colour, colour, colour, colour, false);
  }
};

void mp_grid_draw(CInstance*, CInstance*, int32_t, const RValue* args, RValue&) {
  CRectangleGridPen pen;
  if (const CGrid* grid = GetMpGrid(ArgInt(args, 0))) grid->Draw(pen);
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
#include "runner/names/Function_Game_Table.h"
};

}  // namespace

void RegisterGameFunctions() {
  RegisterBuiltinTable(kGameFunctions);
}

}  // namespace qv
