// An instance: the live object in a room.
// This holds what the script language reads of an instance today (its id, its object,
// its flags and its own variables); the objects-and-instances work adds position,
// motion, sprite and the rest, and the room owns and frees instances.
#pragma once

#include <cstdint>

#include "runner/script/Variable_Class.h"

namespace qv {

class CInstance {
 public:
  CInstance(int32_t id, double x, double y, int32_t objectIndex)
      : id(id), object_index(objectIndex), x(x), y(y) {}
  virtual ~CInstance() = default;

  int32_t id = 0;
  int32_t object_index = 0;
  double x = 0.0;
  double y = 0.0;
  bool deleted = false;      // destroyed; freed by the room at the next purge point
  bool deactivated = false;  // taken out of the room's active list
  CVariableList variables;   // its own (user) variables

  // Live: still taking part (not destroyed, not deactivated).
  bool IsLive() const { return !deleted && !deactivated; }
};

}  // namespace qv
