// The calls of the run form: built-ins through the handler the form holds, scripts with
// their arguments evaluated straight into the set the script sees, and any other
// function as the context dispatches it.
#pragma once

#include "runner/script/Code_Run.h"

namespace qv {

#pragma GCC visibility push(hidden)

// The call of a built-in whose handler the run form holds, inline in the routines that
// take its value themselves (an assignment to a local, an if, an operator).
struct RRunBuiltinCall : RRun {
  // What GeneralCall and Dispatch do, without looking the handler up, and with the
  // arguments handed in as a script call's are. The result goes to the value that
  // result() gives, asked for once the arguments are evaluated (a failed call leaves it
  // as it was). Count: the number of arguments, when the routine is made for it (-1:
  // any).
  template <int32_t Count, class Result>
  __attribute__((always_inline)) static int32_t CallInto(const RRunNode& n, RExecContext& c, Result&& result) {
    if (ExecutionStopRequested()) [[unlikely]] return EXEC_EXIT;
    const auto count = Count >= 0 ? Count : static_cast<int32_t>(n.list.size());
    ArgumentArrays::Lease lease(ExecutionState.arguments, n.lane, count);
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
    return c.CallBuiltin(n.handler, count, args, result());
  }
  // A call of a built-in whose handler the run form holds.
  static bool IsBuiltinCall(const RRunNode& n) { return n.token->kind == NODE_CALL && n.handler; }
  // Calls of up to this many arguments have routines made for their count.
  static constexpr size_t COUNTED_CALL = 4;
  // The routine that pick gives for count arguments (pick takes the count as a type, -1
  // for any count), the one for any count above COUNTED_CALL.
  template <class Pick>
  static auto CountedRoutine(size_t count, Pick pick) {
    return CountedRoutine(count, pick, std::make_index_sequence<COUNTED_CALL + 1>());
  }
  template <class Pick, size_t... I>
  static auto CountedRoutine(size_t count, Pick pick, std::index_sequence<I...>) {
    auto routine = pick(std::integral_constant<int32_t, -1>());
    ((count == I ? (routine = pick(std::integral_constant<int32_t, static_cast<int32_t>(I)>()), 0) : 0), ...);
    return routine;
  }
};

// The routine of call node n, its arguments, id and handler made, as an expression's
// value and as a statement. General: the general routine (the arguments evaluated into
// the argument arrays, then the call by id).
RunValue CallValueRoutine(const RRunNode& n, bool general);
RunStatement CallStatementRoutine(const RRunNode& n, bool general);

// The general call once the stop is checked: the arguments evaluated in order into the
// argument arrays of the calls, then the function as RExecContext::Dispatch calls it.
int32_t GeneralCall(const RRunNode& n, RExecContext& c, RValue& result);

// The call of a script of the script list, as a value and as a statement: what
// ExecuteScript does, with the arguments evaluated straight into the argument set the
// script will see and the code run without the general entry's checks, which its code
// passes once compiled (it is a program, and the running code's self and other always
// exist). A script that is missing or not compiled takes the general call, which gives
// its outcome. Made with the entries (Code_Exec), which reach the script list.
int32_t ScriptCall(const RRunNode& n, RExecContext& c, RValue& result);
int32_t ScriptCallStatement(const RRunNode& n, RExecContext& c, RValue& slot);

#pragma GCC visibility pop

}  // namespace qv
