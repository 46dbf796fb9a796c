// The calls of the run form (Code_Run_Call.h).
#include "runner/support/Option_Main.h"
#include "runner/script/Code_Run_Call.h"


namespace qv {

namespace {

struct RRunCall : RRunBuiltinCall {
  // A call: its arguments evaluated in order into the argument arrays of the calls, then
  // the function as Dispatch calls it.
  static int32_t CallValue(const RRunNode& n, RExecContext& c, RValue& result) {
    if (ExecutionStopRequested()) return EXEC_EXIT;
    return GeneralCall(n, c, result);
  }
  // CallValue once the stop is checked.
  static int32_t GeneralCall(const RRunNode& n, RExecContext& c, RValue& result) {
    const int32_t count = static_cast<int32_t>(n.list.size());
    ArgumentArrays::Lease lease(ExecutionState.arguments, n.lane, count);
    ArgumentArrays::Array& args = *lease;
    for (int32_t i = 0; i < count; ++i) {
      if (Value(*n.list[static_cast<size_t>(i)], c, args[static_cast<size_t>(i)]) != EXEC_NORMAL) return EXEC_ERROR;
    }
    lease.ClearFrom(count);
    return c.Dispatch(*n.token, count, args.data(), result);
  }
  // The call of a built-in whose handler the run form holds (RRunBuiltinCall::Call).
  template <int32_t Count, int32_t Handing>
  static int32_t BuiltinCall(const RRunNode& n, RExecContext& c, RValue& result) {
    return Call<Count, Handing>(n, c, [&]() -> RValue& { return result; });
  }
  template <int32_t Count, int32_t Handing>
  static int32_t BuiltinCallStatement(const RRunNode& n, RExecContext& c, RValue& slot) {
    if (c.pending_.slot) c.SettlePending();
    return Call<Count, Handing>(n, c, [&]() -> RValue& { return slot; });
  }
  static RunValue CallValueOf(const RRunNode& n) {
    if (IsScript(n.id)) return ScriptCallRoutine(n);
    if (!n.handler) return &CallValue;
    return CallRoutine(n, [](auto k, auto h) -> RunValue { return &BuiltinCall<k(), h()>; });
  }
  static RunStatement CallStatementOf(const RRunNode& n) {
    if (IsScript(n.id)) return ScriptCallStatementRoutine(n);
    if (!n.handler) return &CallStatement;
    return CallRoutine(n, [](auto k, auto h) -> RunStatement { return &BuiltinCallStatement<k(), h()>; });
  }

  static int32_t CallStatement(const RRunNode& n, RExecContext& c, RValue& slot) {
    if (c.pending_.slot) c.SettlePending();
    return CallValue(n, c, slot);
  }
};

}  // namespace

RunValue CallValueRoutine(const RRunNode& n, bool general) {
  if (general) return &RRunCall::CallValue;
  return RRunCall::CallValueOf(n);
}

int32_t GeneralCall(const RRunNode& n, RExecContext& c, RValue& result) { return RRunCall::GeneralCall(n, c, result); }

RunStatement CallStatementRoutine(const RRunNode& n, bool general) {
  if (general) return &RRunCall::CallStatement;
  return RRunCall::CallStatementOf(n);
}

}  // namespace qv
