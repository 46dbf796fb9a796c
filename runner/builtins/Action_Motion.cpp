// Motion and path actions: speeds, directions, gravity and friction, jumps, snapping and
// wrapping, contact, bouncing and paths. Relative (ArgumentRelative) adds to the current
// values where the action says so.
#include <cmath>
#include <string>

#include "runner/builtins/Action_Handlers.h"
#include "runner/model/Instance_Class.h"
#include "runner/world/Motion_Potential.h"
#include "runner/model/Room_Class.h"
#include "runner/model/Room_Main.h"
#include "runner/world/Run_Command.h"
#include "runner/support/Run_Global.h"
#include "runner/model/Sprite_Main.h"
#include "runner/support/Support_Random.h"
#include "runner/script/Code_Error.h"

namespace qv::actions {

using namespace builtin_args;

namespace {

// The keypad layout of action_move's nine choices, the lowest row first; 5 stops.
constexpr double MOVE_DIRECTIONS[9] = {225, 270, 315, 180, 0, 0, 135, 90, 45};
constexpr int32_t MOVE_STOP = 4;

}  // namespace

QV_BUILTIN(action_move) {
  if (!self) return;
  const std::string& choice = args[0].str;
  if (choice.size() != 9) {
    ShowRuntimeError("Wrong argument to action_move().", false);
    return;
  }
  if (choice.find('1') == std::string::npos) return;
  self->SetSpeed(GameState.ArgumentRelative ? self->speed + Num(args, 1) : Num(args, 1));
  int32_t p = 0;
  do {
    p = static_cast<int32_t>(RandomInteger(9));
  } while (choice[static_cast<size_t>(p)] != '1');
  self->SetDirection(MOVE_DIRECTIONS[p]);
  if (p == MOVE_STOP) self->SetSpeed(0);
}

QV_BUILTIN(action_set_motion) {
  if (!self) return;
  if (GameState.ArgumentRelative) {
    self->AddMotion(Num(args, 0), Num(args, 1));
  } else {
    self->SetDirection(Num(args, 0));
    self->SetSpeed(Num(args, 1));
  }
}

QV_BUILTIN(action_set_hspeed) {
  if (self) self->SetHSpeed(GameState.ArgumentRelative ? self->hspeed + Num(args, 0) : Num(args, 0));
}

QV_BUILTIN(action_set_vspeed) {
  if (self) self->SetVSpeed(GameState.ArgumentRelative ? self->vspeed + Num(args, 0) : Num(args, 0));
}

// The direction is not brought into 0..360.
QV_BUILTIN(action_set_gravity) {
  if (!self) return;
  if (GameState.ArgumentRelative) {
    self->gravity_direction += Num(args, 0);
    self->gravity += Num(args, 1);
  } else {
    self->gravity_direction = Num(args, 0);
    self->gravity = Num(args, 1);
  }
}

QV_BUILTIN(action_set_friction) {
  if (self) self->friction = GameState.ArgumentRelative ? self->friction + Num(args, 0) : Num(args, 0);
}

QV_BUILTIN(action_move_point) {
  if (!self) return;
  double x = Num(args, 0), y = Num(args, 1);
  RelativePlace(self, x, y);
  MoveTowardsPoint(self, x, y, Num(args, 2));
}

QV_BUILTIN(action_move_to) {
  if (!self) return;
  if (GameState.ArgumentRelative) self->SetPosition(self->x + Num(args, 0), self->y + Num(args, 1));
  else self->SetPosition(Num(args, 0), Num(args, 1));
}

QV_BUILTIN(action_move_start) {
  if (self) self->SetPosition(self->xstart, self->ystart);
}

// Up to 100 random places (snapped down to the grid when a snap is given) are tried, x
// drawn before y; the first free one is taken. With a sprite or mask the span keeps the
// bounding box inside the room.
QV_BUILTIN(action_move_random) {
  CRoom* room = RoomWorld.CurrentRoom.get();
  if (!self || !room) return;
  double xmin = 0, xmax = room->room_width, ymin = 0, ymax = room->room_height;
  // The box as it stands: a sprite changed since the instance last moved leaves it as it
  // was.
  if (self->HasSpriteOrMask()) {
    xmin = RoundToInt(self->x - self->bbox_left);
    xmax = RoundToInt(room->room_width + self->x - self->bbox_right);
    ymin = RoundToInt(self->y - self->bbox_top);
    ymax = RoundToInt(room->room_height + self->y - self->bbox_bottom);
  }
  const int32_t hs = Int(args, 0), vs = Int(args, 1);
  // An empty span (a box exactly as wide as the room) still takes its draw, which gives
  // 0; a negative one (a box larger than the room) takes none and gives 0 as well.
  auto draw = [](double span) {
    return span >= 0 ? static_cast<double>(RandomInteger(static_cast<uint32_t>(span))) : 0.0;
  };
  for (int32_t attempt = 0; attempt < 100; ++attempt) {
    double x = xmin + draw(xmax - xmin);
    if (hs > 0) x = std::floor(x / hs) * hs;
    double y = ymin + draw(ymax - ymin);
    if (vs > 0) y = std::floor(y / vs) * vs;
    if (IsPlaceFree(self, x, y)) {
      self->SetPosition(x, y);
      return;
    }
  }
}

QV_BUILTIN(action_snap) {
  if (self) MoveSnap(self, Num(args, 0), Num(args, 1));
}

QV_BUILTIN(action_wrap) {
  if (!self) return;
  const int32_t selector = Int(args, 0);
  MoveWrap(self, selector == 0 || selector == 2, selector == 1 || selector == 2);
}

QV_BUILTIN(action_reverse_xdir) {
  if (self) self->SetHSpeed(-self->hspeed);
}

QV_BUILTIN(action_reverse_ydir) {
  if (self) self->SetVSpeed(-self->vspeed);
}

QV_BUILTIN(action_move_contact) {
  if (self) MoveContact(self, Flag(args, 2), Num(args, 0), Num(args, 1));
}

// Against all instances only for exactly 1.
QV_BUILTIN(action_bounce) {
  if (self) MoveBounce(self, Flag(args, 0), args[1].real == 1);
}

QV_BUILTIN(action_path) {
  if (self) self->StartPath(Int(args, 0), !Flag(args, 3), Num(args, 1), 1, 0, Int(args, 2));
}

QV_BUILTIN(action_path_end) {
  if (self) self->StartPath(-1, false, 0, 1, 0, 0);
}

QV_BUILTIN(action_path_position) {
  if (self) self->SetPathPosition(GameState.ArgumentRelative ? self->path_position + Num(args, 0) : Num(args, 0));
}

QV_BUILTIN(action_path_speed) {
  if (self) self->SetPathSpeed(GameState.ArgumentRelative ? self->path_speed + Num(args, 0) : Num(args, 0));
}

// A step towards the goal (relative to self when the action is), avoiding every object's
// instances when the fourth argument is 0.5 or more, else the solid ones; the step's
// answer is dropped.
QV_BUILTIN(action_linear_step) {
  if (!self) return;
  double x = Num(args, 0), y = Num(args, 1);
  RelativePlace(self, x, y);
  StepLinear(self, DESIGNATOR_ALL, Flag(args, 3), x, y, Num(args, 2));
}

QV_BUILTIN(action_potential_step) {
  if (!self) return;
  double x = Num(args, 0), y = Num(args, 1);
  RelativePlace(self, x, y);
  StepPotential(self, DESIGNATOR_ALL, Flag(args, 3), x, y, Num(args, 2));
}

}  // namespace qv::actions
