// The calls of the run form (Code_Run_Call.h).
#include "runner/support/Option_Main.h"
#include "runner/script/Code_Run_Call.h"


namespace qv {

namespace {

struct RRunCall : RRun {
  // A call: its arguments evaluated in order into the argument arrays of the calls, then
  // the function as Dispatch calls it.
  static int32_t CallValue(const RRunNode& n, RExecContext& c, RValue& result) {
    if (ExecutionStopRequested()) return EXEC_EXIT;
    return GeneralCall(n, c, result);
  }
  // CallValue once the stop is checked.
  static int32_t GeneralCall(const RRunNode& n, RExecContext& c, RValue& result) {
    const int32_t count = static_cast<int32_t>(n.list.size());
    ArgumentArrays::Lease lease(ExecutionState.arguments, count);
    ArgumentArrays::Array& args = *lease;
    for (int32_t i = 0; i < count; ++i) {
      if (Value(*n.list[static_cast<size_t>(i)], c, args[static_cast<size_t>(i)]) != EXEC_NORMAL) return EXEC_ERROR;
    }
    lease.ClearFrom(count);
    return c.Dispatch(*n.token, count, args.data(), result);
  }
  // The call of a built-in whose handler the run form holds: what GeneralCall and
  // Dispatch do, without looking the handler up, and with the arguments handed in as a
  // script call's are.
  // Count: the number of arguments, when the routine is made for it (-1: any).
  template <int32_t Count>
  static int32_t BuiltinCall(const RRunNode& n, RExecContext& c, RValue& result) {
    if (ExecutionStopRequested()) [[unlikely]] return EXEC_EXIT;
    const auto count = Count >= 0 ? Count : static_cast<int32_t>(n.list.size());
    ArgumentArrays::Lease lease(ExecutionState.arguments, count);
    RValue* const args = (*lease).data();
    const RRunNode* const* const argument = n.list.data();
    if constexpr (Count >= 0) {
      const bool handed = [&]<size_t... I>(std::index_sequence<I...>) {
        return ((ArgumentValue<true>(*argument[I], c, args[I]) == EXEC_NORMAL) && ...);
      }(std::make_index_sequence<static_cast<size_t>(Count)>());
      if (!handed) return EXEC_ERROR;
    } else {
      for (int32_t i = 0; i < count; ++i) {
        if (ArgumentValue<true>(*argument[i], c, args[i]) != EXEC_NORMAL) return EXEC_ERROR;
      }
    }
    lease.ClearFrom(count);
    return c.CallBuiltin(n.handler, count, args, result);
  }
  template <int32_t Count>
  static int32_t BuiltinCallStatement(const RRunNode& n, RExecContext& c, RValue& slot) {
    if (c.pending_.slot) c.SettlePending();
    return BuiltinCall<Count>(n, c, slot);
  }
  // Calls of up to this many arguments have routines made for their count.
  static constexpr size_t COUNTED_CALL = 4;
  // The routine that pick gives for count arguments (pick takes the count as a type, -1
  // for any count), the one for any count above COUNTED_CALL.
  template <class Pick, size_t... I>
  static auto CountedRoutine(size_t count, Pick pick, std::index_sequence<I...>) {
    auto routine = pick(std::integral_constant<int32_t, -1>());
    ((count == I ? (routine = pick(std::integral_constant<int32_t, static_cast<int32_t>(I)>()), 0) : 0), ...);
    return routine;
  }
  static RunValue CallValueOf(const RRunNode& n) {
    if (IsScript(n.id)) return &ScriptCall;
    if (!n.handler) return &CallValue;
    return CountedRoutine(
        n.list.size(), [](auto k) -> RunValue { return &BuiltinCall<decltype(k)::value>; },
        std::make_index_sequence<COUNTED_CALL + 1>());
  }
  static RunStatement CallStatementOf(const RRunNode& n) {
    if (IsScript(n.id)) return &ScriptCallStatement;
    if (!n.handler) return &CallStatement;
    return CountedRoutine(
        n.list.size(), [](auto k) -> RunStatement { return &BuiltinCallStatement<decltype(k)::value>; },
        std::make_index_sequence<COUNTED_CALL + 1>());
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
