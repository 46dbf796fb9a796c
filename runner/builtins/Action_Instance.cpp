// Instance, object and sprite actions: creating, changing and destroying instances, and
// the sprite an instance shows with its subimage, speed, scale, angle, mirroring, colour
// and alpha.
#include <string>

#include "runner/builtins/Action_Handlers.h"
#include "runner/model/Event_Main.h"
#include "runner/model/Instance_Class.h"
#include "runner/model/Object_Class.h"
#include "runner/model/Object_Main.h"
#include "runner/model/Room_Class.h"
#include "runner/model/Room_Main.h"
#include "runner/support/Run_Global.h"
#include "runner/world/Run_Command.h"
#include "runner/support/Support_Random.h"
#include "runner/script/Code_Error.h"

namespace qv::actions {

using namespace builtin_args;

namespace {

// Adds an instance of an existing object at (x, y), relative to self when the action is;
// `before_create` sees it before its create event runs.
template <typename BeforeCreate>
void CreateForAction(CInstance* self, int32_t object, double x, double y, BeforeCreate before_create) {
  CRoom* room = RoomWorld.CurrentRoom.get();
  if (!room) return;
  RelativePlace(self, x, y);
  CInstance* instance = room->AddInstance(object, x, y);
  before_create(instance);
  PerformEvent(instance, instance, EVENT_CREATE, 0);
}

bool ExistingObjectOrReport(int32_t object) {
  if (ObjectExists(object)) return true;
  ShowRuntimeError("Creating instance for non-existing object: " + std::to_string(object), false);
  return false;
}

}  // namespace

// The destroy event (skipped while a room change is pending), then the destroyed flag.
QV_BUILTIN(action_kill_object) { DestroyInstance(self); }

QV_BUILTIN(action_create_object) {
  const int32_t object = Int(args, 0);
  if (!ExistingObjectOrReport(object)) return;
  CreateForAction(self, object, Num(args, 1), Num(args, 2), [](CInstance*) {});
}

QV_BUILTIN(action_create_object_motion) {
  const int32_t object = Int(args, 0);
  if (!ExistingObjectOrReport(object)) return;
  CreateForAction(self, object, Num(args, 1), Num(args, 2), [&](CInstance* instance) {
    instance->SetSpeed(Num(args, 3));
    instance->SetDirection(Num(args, 4));
  });
}

// Each of the four that exists is equally likely (one given twice, twice as likely).
QV_BUILTIN(action_create_object_random) {
  int32_t objects[4];
  bool any = false;
  for (int32_t i = 0; i < 4; ++i) {
    objects[i] = Int(args, i);
    any = any || ObjectExists(objects[i]);
  }
  if (!any) return;
  int32_t drawn = 0;
  do {
    drawn = objects[RandomInteger(4)];
  } while (!ObjectExists(drawn));
  CreateForAction(self, drawn, Num(args, 4), Num(args, 5), [](CInstance*) {});
}

QV_BUILTIN(action_change_object) {
  if (self) ChangeInstance(self, Int(args, 0), Int(args, 1) >= 1);
}

QV_BUILTIN(action_kill_position) {
  double x = Num(args, 0), y = Num(args, 1);
  RelativePlace(self, x, y);
  DestroyInstancesAtPosition(x, y);
}

QV_BUILTIN(action_set_sprite) {
  if (!self) return;
  SetInstanceSprite(self, Int(args, 0));
  const double scale = Num(args, 1);
  if (scale > 0) {
    self->SetImageXScale(scale);
    self->SetImageYScale(scale);
  }
}

QV_BUILTIN(action_sprite_set) {
  if (!self) return;
  SetInstanceSprite(self, Int(args, 0));
  if (Num(args, 1) >= 0) self->image_index = Num(args, 1);
  self->image_speed = Num(args, 2);
}

// Mirrored horizontally for exactly 1 or 3, vertically for exactly 2 or 3.
QV_BUILTIN(action_sprite_transform) {
  if (!self) return;
  self->SetImageXScale(Num(args, 0));
  self->SetImageYScale(Num(args, 1));
  self->SetImageAngle(Num(args, 2));
  const double mirror = Num(args, 3);
  if (mirror == 1 || mirror == 3) self->SetImageXScale(-self->image_xscale);
  if (mirror == 2 || mirror == 3) self->SetImageYScale(-self->image_yscale);
}

QV_BUILTIN(action_sprite_color) {
  if (!self) return;
  self->image_blend = Colour(args, 0);
  self->image_alpha = Num(args, 1);
}

}  // namespace qv::actions
