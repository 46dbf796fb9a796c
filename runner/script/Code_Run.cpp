// The execution context's rules that its routines call out of line: the put-off copy
// made, indexes checked, variables read and written through any target, and a variable
// that could not be read. The dispatch of a call is the entries' (Code_Exec).
#include "runner/support/Option_Main.h"
#include "runner/script/Code_Run.h"

namespace qv {

RExecutionState ExecutionState;

void RRunFormRelease::operator()(RRunForm* form) const { delete form; }

void RExecContext::SettlePending() {
  RPendingText& p = pending_;
  if (!p.slot) return;
  RValue* const slot = p.slot;
  p.slot = nullptr;
  const int32_t position = p.list->Find(p.id);
  if (position < 0) return;  // not reached: nothing that removes variables runs meanwhile
  p.list->ReadElement(position, p.index, *slot);
}

int32_t RExecContext::IndexOf(const RToken& node, const RValue& value, int64_t& index) {
  if (value.kind != VALUE_REAL) return Error(node.position, "Wrong type of array index");
  return IndexOf(node, value.real, index);
}

int32_t RExecContext::IndexOf(const RToken& node, double value, int64_t& index) {
  index = RoundToInt64(value);
  if (index < 0) return Error(node.position, "Negative array index");
  if (index >= ARRAY_ROW_LENGTH) return Error(node.position, "Array index >= 32000");
  return EXEC_NORMAL;
}

bool RExecContext::Read(int32_t target, int32_t id, int32_t index, RValue& value, int32_t& hint) {
  // A built-in variable of self (written without a target, or through self): never
  // declared global, so straight to its getter.
  if (id < BUILTIN_VARIABLE_ID_LIMIT && (target == TARGET_UNQUALIFIED || target == TARGET_SELF)) {
    return GetInstanceVariable(self_, id, index, value);
  }
  if (id >= BUILTIN_VARIABLE_ID_LIMIT) {
    if (CVariableList* list = DirectList(target, id)) {
      const int32_t position = list->Find(id, hint);
      if (position >= 0 && list->ReadElement(position, index, value)) return true;
      if (GameSettings.UnsetVariablesAsZero) {
        value.kind = VALUE_REAL;
        value.real = 0.0;
        return true;
      }
      return false;
    }
  }
  switch (target) {
    case TARGET_UNQUALIFIED:
      if (IsGlobalVariable(id)) return GetGlobalVariable(id, index, value);
      return GetInstanceVariable(self_, id, index, value);
    case TARGET_SELF: return GetInstanceVariable(self_, id, index, value);
    case TARGET_OTHER: return GetInstanceVariable(other_, id, index, value);
    case TARGET_GLOBAL: return GetGlobalVariable(id, index, value);
    case TARGET_LOCAL: return locals_.GetValue(id, index, value);
    default: return GetTargetVariable(target, id, index, value);
  }
}

bool RExecContext::Write(int32_t target, int32_t id, int32_t index, const RValue& value, int32_t& hint) {
  if (id >= BUILTIN_VARIABLE_ID_LIMIT) {
    if (CVariableList* list = DirectList(target, id)) {
      StoreElement(*list, target, id, index, value, hint);
      return true;
    }
  }
  switch (target) {
    case TARGET_UNQUALIFIED:
      if (IsGlobalVariable(id)) {
        SetGlobalVariable(id, index, value);
        return true;
      }
      return SetInstanceVariable(self_, id, index, value);
    case TARGET_SELF: return SetInstanceVariable(self_, id, index, value);
    case TARGET_OTHER: return SetInstanceVariable(other_, id, index, value);
    case TARGET_GLOBAL:
      SetGlobalVariable(id, index, value);
      return true;
    case TARGET_LOCAL:
      // Only local.NAME reaches here with a built-in's id (var refuses those names): like
      // global.NAME it is a variable of that list, apart from the built-in variable.
      locals_.SetValue(id, index, value);
      return true;
    default: return SetTargetVariable(target, id, index, value);
  }
}

int32_t RExecContext::UnknownVariable(const RToken& node, int32_t index) {
  std::string message = "Unknown variable " + GetVariableName(node.id);
  if (index != 0) message += " or array index out of bounds";
  return Error(node.position, message);
}

int32_t RExecContext::NotRead(const RToken& node, int32_t index, RValue& out) {
  if (GameSettings.UnsetVariablesAsZero) {
    out.kind = VALUE_REAL;
    out.real = 0.0;
    return EXEC_NORMAL;
  }
  return UnknownVariable(node, index);
}

}  // namespace qv
