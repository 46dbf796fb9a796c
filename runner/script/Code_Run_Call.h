// The calls of the run form: built-ins through the handler the form holds, scripts with
// their arguments evaluated straight into the set the script sees, and any other
// function as the context dispatches it.
#pragma once

#include "runner/script/Code_Run.h"

namespace qv {

#pragma GCC visibility push(hidden)

// The general call once the stop is checked: the arguments evaluated in order into the
// argument arrays of the calls, then the function as RExecContext::Dispatch calls it.
int32_t GeneralCall(const RRunNode& n, RExecContext& c, RValue& result);

// The call of a built-in whose handler the run form holds, inline in the routines that
// take its value themselves (an assignment to a local, an if, an operator).
struct RRunBuiltinCall : RRun {
  // What GeneralCall and Dispatch do, without looking the handler up, and with the
  // arguments handed in as a script call's are. The result goes to the value that
  // result() gives, asked for once the arguments are evaluated (a failed call leaves it
  // as it was). Count: the number of arguments, when the routine is made for it (-1:
  // any). Checked: as CallBuiltin's, for every routine below.
  template <int32_t Count, bool Checked = true, class Result>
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
    return c.CallBuiltin<Checked>(n.handler, count, args, result());
  }
  // How a call hands its arguments to the built-in, chosen when the run form is built:
  // copied into the call's argument array for the handler (COPIED), or to the handler's
  // form that reads them in place (RRunNode::in_place), every argument a constant or a
  // local, handed as it stands (IN_PLACE), or some of them evaluated into the array
  // first (EVALUATED), or every other one evaluated without running code (NO_CODE,
  // CallWithoutCode; NO_CODE_NUMBER and NO_CODE_CALL when the last of them is an
  // expression on numbers or a call, NO_CODE when it is a constant or a local). No
  // built-in reaches the locals of the running code, and nothing that evaluates an
  // argument changes them, so a local handed in place holds its value until the call
  // ends, as its copy would.
  enum : int32_t { COPIED, IN_PLACE, EVALUATED, NO_CODE, NO_CODE_NUMBER, NO_CODE_CALL };
  static bool InPlaceLeaf(const RRunNode& a) { return a.leaf == LEAF_LOCAL || a.leaf == LEAF_CONSTANT; }
  // The arguments of NO_CODE, none of which runs code or makes a call that hands its
  // arguments through the execution state: a pure expression with a path on numbers,
  // and as the last one also a call of a built-in handed constants and locals in place,
  // alone or with a constant under a binary operator.
  static bool NumberArgument(const RRunNode& a) { return !a.place && a.real && a.pure; }
  static bool InPlaceCall(const RRunNode& a) {
    return IsBuiltinCall(a) && a.in_place && HandingOf(a) == IN_PLACE;
  }
  static bool LastWithoutCode(const RRunNode& a) {
    if (NumberArgument(a) || InPlaceCall(a)) return true;
    return a.token->kind == NODE_BINARY && a.a && a.b && !a.place && !a.real && InPlaceCall(*a.a) &&
           a.b->leaf == LEAF_CONSTANT;
  }
  static int32_t HandingOf(const RRunNode& n) {
    if (!n.in_place) return COPIED;
    int32_t handing = IN_PLACE;
    for (size_t i = 0; i < n.list.size(); ++i) {
      const RRunNode& a = *n.list[i];
      if (InPlaceLeaf(a)) continue;
      const bool last = i + 1 == n.list.size();
      if (!(last ? LastWithoutCode(a) : NumberArgument(a)) || n.list.size() > BUILTIN_ARG_SLOTS) return EVALUATED;
      handing = !last ? NO_CODE : NumberArgument(a) ? NO_CODE_NUMBER : NO_CODE_CALL;
    }
    return handing;
  }
  // The call with its arguments handed as Handing says (Count: their number, -1 for any,
  // which is COPIED).
  template <int32_t Count, int32_t Handing, bool Checked = true, class Result>
  __attribute__((always_inline)) static int32_t Call(const RRunNode& n, RExecContext& c, Result&& result) {
    if constexpr (Handing == COPIED) return CallInto<Count, Checked>(n, c, result);
    else if constexpr (Handing == NO_CODE || Handing == NO_CODE_NUMBER || Handing == NO_CODE_CALL) {
      return CallWithoutCode<Count, Handing, Checked>(n, c, result);
    }
    else return CallInPlace<Count, Handing == EVALUATED, Checked>(n, c, result);
  }
  // What CallInPlace does with its arguments evaluated (NO_CODE): constants and locals
  // handed as they stand, the number of an expression on numbers in a real of the
  // execution state's, and a last argument that is a call evaluated into a value of the
  // execution state's, which the call gives whole. Nothing that evaluates them runs code
  // or makes a call of this kind, and the handler runs none, so no other call reaches
  // those values before the handler has read them. Last (the handing): what the last
  // argument is known to be, a call or an expression on numbers being evaluated without
  // a look at its kind. Before the last argument's call, a local not set yet or a path
  // that gives up makes the call CallInPlace's with its arguments evaluated: nothing
  // evaluated so far can have changed anything, and it gives the value or the error the
  // arguments always gave.
  template <int32_t Count, int32_t Last, bool Checked, class Result>
  __attribute__((always_inline)) static int32_t CallWithoutCode(const RRunNode& n, RExecContext& c, Result&& result) {
    static_assert(Count > 0);
    if (ExecutionStopRequested()) [[unlikely]] return EXEC_EXIT;
    const RRunNode* const* const argument = n.list.data();
    const RValue* in[Count];
    RValue* const reals = ExecutionState.numbers.data();
    constexpr int32_t Leaves = Last == NO_CODE ? Count : Count - 1;
#pragma GCC unroll 16
    for (int32_t i = 0; i < Leaves; ++i) {
      const RRunNode& a = *argument[i];
      // A local first, then a constant (InPlace), each tested once.
      if (a.leaf == LEAF_LOCAL) [[likely]] {
        const RVariable* v = LocalAt(a, c);
        if (!v) [[unlikely]] return EvaluatedCall<Count>(n, c, result());
        in[i] = &v->value;
      } else if (a.leaf == LEAF_CONSTANT) {
        in[i] = &a.token->value;
      } else {
        // An expression on numbers: only the last argument may be a call (HandingOf).
        const RReal r = a.real(a, c);
        if (!r.ok) [[unlikely]] return EvaluatedCall<Count>(n, c, result());
        reals[i].real = r.value;
        in[i] = &reals[i];
      }
    }
    if constexpr (Last == NO_CODE_NUMBER) {
      const RRunNode& a = *argument[Count - 1];
      const RReal r = a.real(a, c);
      if (!r.ok) [[unlikely]] return EvaluatedCall<Count>(n, c, result());
      reals[Count - 1].real = r.value;
      in[Count - 1] = &reals[Count - 1];
    } else if constexpr (Last == NO_CODE_CALL) {
      const RRunNode& a = *argument[Count - 1];
      RValue& value = ExecutionState.values[static_cast<size_t>(Count - 1)];
      if (a.value(a, c, value) != EXEC_NORMAL) return EXEC_ERROR;
      in[Count - 1] = &value;
    }
    return RExecContext::CallBuiltin<Checked>(n.in_place, in, result());
  }
  // CallInPlace with its arguments evaluated, out of line: where CallWithoutCode gives
  // up, so that the path it leaves keeps no registers for this one.
  template <int32_t Count>
  __attribute__((noinline)) static int32_t EvaluatedCall(const RRunNode& n, RExecContext& c, RValue& result) {
    return CallInPlace<Count, true>(n, c, [&]() -> RValue& { return result; });
  }
  // What CallInto does, the handler's form that reads its arguments in place given
  // pointers to them: a constant's value, a local's record, or with Evaluated, for any
  // other argument (and a local not set yet, whose reading reports it) its value
  // evaluated into the argument array. Without, a local not set yet makes the call the
  // general one, which evaluates the arguments (constants and locals) again.
  template <int32_t Count, bool Evaluated, bool Checked = true, class Result>
  __attribute__((always_inline)) static int32_t CallInPlace(const RRunNode& n, RExecContext& c, Result&& result) {
    static_assert(Count >= 0);
    if (ExecutionStopRequested()) [[unlikely]] return EXEC_EXIT;
    const RRunNode* const* const argument = n.list.data();
    const RValue* in[Count > 0 ? Count : 1];
    if constexpr (Evaluated) {
      ArgumentArrays::Lease lease(ExecutionState.arguments, n.lane, Count);
      RValue* const args = (*lease).data();
#pragma GCC unroll 16
      for (int32_t i = 0; i < Count; ++i) {
        const RRunNode& a = *argument[i];
        const RValue* at = InPlace(a, c);
        if (!at) {
          if (HandedValue(a, c, args[i]) != EXEC_NORMAL) return EXEC_ERROR;
          at = &args[i];
        }
        in[i] = at;
      }
      return RExecContext::CallBuiltin<Checked>(n.in_place, in, result());
    } else {
#pragma GCC unroll 16
      for (int32_t i = 0; i < Count; ++i) {
        in[i] = InPlace(*argument[i], c);
        if (!in[i]) [[unlikely]] return GeneralCall(n, c, result());
      }
      return RExecContext::CallBuiltin<Checked>(n.in_place, in, result());
    }
  }
  // Argument a's value where it stands, or null when a is neither a constant nor a
  // local that is set.
  __attribute__((always_inline)) static const RValue* InPlace(const RRunNode& a, RExecContext& c) {
    if (a.leaf == LEAF_LOCAL) [[likely]] {
      const RVariable* v = LocalAt(a, c);
      return v ? &v->value : nullptr;
    }
    return a.leaf == LEAF_CONSTANT ? &a.token->value : nullptr;
  }
  // A call of a built-in whose handler the run form holds.
  static bool IsBuiltinCall(const RRunNode& n) { return n.token->kind == NODE_CALL && n.handler; }
  // Calls of up to this many arguments have routines made for their count.
  static constexpr size_t COUNTED_CALL = 4;
  // The routine that pick gives for call n: pick takes the count and the handing as
  // types (the count -1 for any, COPIED, above COUNTED_CALL).
  template <class Pick>
  static auto CallRoutine(const RRunNode& n, Pick pick) {
    auto routine = pick(std::integral_constant<int32_t, -1>(), std::integral_constant<int32_t, COPIED>());
    const size_t count = n.list.size();
    const int32_t handing = HandingOf(n);
    [&]<size_t... I>(std::index_sequence<I...>) {
      ((count == I ? (routine = HandedRoutine<static_cast<int32_t>(I)>(handing, pick), 0) : 0), ...);
    }(std::make_index_sequence<COUNTED_CALL + 1>());
    return routine;
  }
  template <int32_t Count, class Pick>
  static auto HandedRoutine(int32_t handing, Pick pick) {
    using Counted = std::integral_constant<int32_t, Count>;
    if constexpr (Count > 0) {
      if (handing == EVALUATED) return pick(Counted(), std::integral_constant<int32_t, EVALUATED>());
      if (handing == NO_CODE) return pick(Counted(), std::integral_constant<int32_t, NO_CODE>());
      if (handing == NO_CODE_NUMBER) return pick(Counted(), std::integral_constant<int32_t, NO_CODE_NUMBER>());
      if (handing == NO_CODE_CALL) return pick(Counted(), std::integral_constant<int32_t, NO_CODE_CALL>());
    }
    if (handing != COPIED) return pick(Counted(), std::integral_constant<int32_t, IN_PLACE>());
    return pick(Counted(), std::integral_constant<int32_t, COPIED>());
  }
};

// The routine of call node n, its arguments, id and handler made, as an expression's
// value and as a statement. General: the general routine (the arguments evaluated into
// the argument arrays, then the call by id).
RunValue CallValueRoutine(const RRunNode& n, bool general);
RunStatement CallStatementRoutine(const RRunNode& n, bool general);

// The call of a script of the script list, as a value and as a statement: what
// ExecuteScript does, with the arguments evaluated straight into the argument set the
// script will see and the code run without the general entry's checks, which its code
// passes once compiled (it is a program, and the running code's self and other always
// exist). A script that is missing or not compiled takes the general call, which gives
// its outcome. Made with the entries (Code_Exec), which reach the script list: the
// routines for script call n, as a value and as a statement.
RunValue ScriptCallRoutine(const RRunNode& n);
RunStatement ScriptCallStatementRoutine(const RRunNode& n);

#pragma GCC visibility pop

}  // namespace qv
