/*
 * Shifts a point in place by the calling instance's position when the action's arguments are
 * relative.
 */
#include "runner/builtins/Action_Handlers.h"
#include "runner/model/Instance_Class.h"
#include "runner/support/Run_Global.h"

namespace qv::actions {

void RelativePlace(const CInstance* self, double& x, double& y) {
  if (GameState.ArgumentRelative && self) {
    x += self->x;
    y += self->y;
  }
}

}  // namespace qv::actions
