// What the language knows of an instance: its id, its object, its own variables and
// whether it still takes part. The model's CInstance extends it with everything else
// (position, motion, images, alarms, paths); the interpreter reads no more than this, and
// hands the built-ins the CInstance itself, which it knows only by name.
#pragma once

#include <cstdint>

#include "runner/script/Variable_Class.h"

namespace qv {

class CInstance;

class CCodeInstance {
 public:
  CCodeInstance(const CCodeInstance&) = delete;
  CCodeInstance& operator=(const CCodeInstance&) = delete;

  // The hot fields of every walk over a room and of every variable access come first:
  // they share their cache lines with the CInstance fields that follow.
  int32_t id = 0;
  int32_t object_index = 0;
  bool deleted = false;      // destroyed; freed by the room at the next purge point
  bool deactivated = false;  // taken out of the room's active list
  CVariableList variables;   // its own (user) variables

  // Live: still taking part (not destroyed, not deactivated).
  bool IsLive() const { return !deleted && !deactivated; }

  // The instance this is part of, as the built-ins and the engine take it.
  CInstance* Instance() const { return instance_; }

 protected:
  explicit CCodeInstance(CInstance* instance) : instance_(instance) {}
  ~CCodeInstance() = default;

 private:
  CInstance* const instance_;
};

// The engine's instance of code that may run for none (self or other null).
inline CInstance* EngineInstance(const CCodeInstance* code) {
  return code ? code->Instance() : nullptr;
}

}  // namespace qv
