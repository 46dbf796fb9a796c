// Question, script and variable actions: free places, collisions, any value, instance
// counts, dice, the mouse, grid alignment, comparing two values, calling a script and
// performing the parent object's version of the running event. A question answers 1 or
// 0; the action runner applies the action's "not".
#include <array>
#include <cmath>
#include <cstring>

#include "runner/builtins/Action_Handlers.h"
#include "runner/model/Event_Main.h"
#include "runner/model/IO_Main.h"
#include "runner/model/Instance_Class.h"
#include "runner/model/Object_Class.h"
#include "runner/model/Object_Main.h"
#include "runner/world/Run_Command.h"
#include "runner/support/Run_Global.h"
#include "runner/support/Support_Random.h"
#include "runner/script/Code_Error.h"
#include "runner/script/Script_Main.h"

namespace qv::actions {

using namespace builtin_args;

namespace {

// 0 tests solid instances only, any other value every instance.
bool PlaceIsEmptyFor(CInstance* self, const RValue* args) {
  double x = Num(args, 0), y = Num(args, 1);
  RelativePlace(self, x, y);
  return Int(args, 2) == 0 ? IsPlaceFree(self, x, y) : IsPlaceEmpty(self, x, y);
}

// Operation 1 smaller, 2 larger, any other value equal.
bool Compare(double d, int32_t operation) {
  if (operation == 1) return d < 0;
  if (operation == 2) return d > 0;
  return d == 0;
}

}  // namespace

QV_BUILTIN(action_if_empty) { result.SetReal(self && PlaceIsEmptyFor(self, args) ? 1 : 0); }
QV_BUILTIN(action_if_collision) { result.SetReal(self && !PlaceIsEmptyFor(self, args) ? 1 : 0); }
QV_BUILTIN(action_if) { result = args[0]; }

QV_BUILTIN(action_if_number) {
  const int32_t n = CountInstances(Int(args, 0));
  result.SetReal(Compare(n - Num(args, 1), Int(args, 2)) ? 1 : 0);
}

QV_BUILTIN(action_if_object) {
  double x = Num(args, 1), y = Num(args, 2);
  RelativePlace(self, x, y);
  result.SetReal(self && IsPlaceMeeting(self, Int(args, 0), x, y) ? 1 : 0);
}

// A chance of 1001 in Round(1000 * sides): a little more than one in sides.
QV_BUILTIN(action_if_dice) {
  const double sides = Num(args, 0);
  if (sides <= 1) {
    result.SetReal(1);
    return;
  }
  const int64_t n = RoundToInt64(1000 * sides);
  const uint32_t range = n > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(n);
  result.SetReal(RandomInteger(range) <= 1000 ? 1 : 0);
}

QV_BUILTIN(action_if_mouse) {
  const int32_t button = Int(args, 0);
  bool answer;
  if (button >= 1 && button <= 3) answer = CheckMouseButton(button) || CheckMouseButtonReleased(button);
  else answer = GetMouseButton() == 0;
  result.SetReal(answer ? 1 : 0);
}

QV_BUILTIN(action_if_aligned) {
  result.SetReal(0);
  if (!self) return;
  const double hsnap = Num(args, 0), vsnap = Num(args, 1);
  if (OnGrid(self->x, hsnap) && OnGrid(self->y, vsnap)) result.SetReal(1);
}

// Two strings compare by their bytes, two reals exactly; kinds that differ cannot be
// compared.
QV_BUILTIN(action_if_variable) {
  result.SetReal(0);
  const RValue& a = args[0];
  const RValue& b = args[1];
  if (a.kind != b.kind) {
    ShowRuntimeError("Cannot compare arguments.", false);
    return;
  }
  double d;
  if (a.IsString()) {
    const int c = a.str.compare(b.str);
    d = c < 0 ? -1 : c > 0 ? 1 : 0;
  } else {
    d = a.real - b.real;
  }
  result.SetReal(Compare(d, Int(args, 2)) ? 1 : 0);
}

// Exactly five arguments; the script's value is the answer. A missing script runs
// nothing and reports nothing.
QV_BUILTIN(action_execute_script) {
  std::array<RValue, 5> arguments;
  for (size_t k = 0; k < arguments.size(); ++k) arguments[k] = args[k + 1];
  RValue value;
  if (!ExecuteScript(Int(args, 0), self, other, 5, arguments.data(), value) && ErrorChannel.ErrorRecorded) {
    const std::string message = TakeErrorText();
    ShowRuntimeError(message, false);
  }
  result = value;
}

// The parent of the object that defines the running event performs that event.
QV_BUILTIN(action_inherited) {
  const CObject* object = GetObjectResource(GameState.CurrentEventObject);
  if (!object || !ObjectExists(object->parent_index)) return;
  PerformObjectEvent(self, other, object->parent_index, GameState.CurrentEventType, GameState.CurrentEventNumber);
}

}  // namespace qv::actions
