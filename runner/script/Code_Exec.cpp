// The entries of the interpreter: code run for a self and an other (ExecuteCode and its
// forms), and the calls out of the run form that reach the script list and the
// extensions (a script call, the dispatch of a call by its function's id).
#include "runner/support/Option_Main.h"
#include "runner/script/Code_Exec.h"

#include "runner/script/Code_Run.h"
#include "runner/script/Code_Run_Builder.h"
#include "runner/script/Code_Run_Call.h"
#include "runner/script/Extension_Main.h"
#include "runner/script/Script_Main.h"

namespace qv {

namespace {

// The run form's call of a script (ScriptCall in Code_Run_Call.h).
struct RRunScriptCall : RRun {
  // The value of a run form whose code is a block of one return of an expression with a
  // path on numbers, or null. Such code has no locals and can neither run code nor
  // change a variable, so a script call may take the value on numbers itself in the
  // caller's context (the same instances) once the script's arguments are installed:
  // nothing its execution would add (locals, a text put off, errors, nested calls)
  // can arise, and where the path gives up, the execution runs as always.
  static const RRunNode* ReturnedValue(const RRunForm& form);
  // A script call's result taken from the callee's value on numbers (ReturnedValue),
  // unless its execution would be one too deep (DepthGuard) or the path gives up: then
  // false, and the execution runs and reports as always.
  __attribute__((always_inline)) static bool ReturnedOnNumbers(const RRunNode& value, RExecContext& c,
                                                                RValue& result);
  // Whether call n may hand its callee the arguments as numbers (SCRIPT_CALL_PLAIN),
  // its callee_value known.
  static bool HandsNumbers(const RRunNode& n);
  // Whether expression node reads no argument but argument0 .. argument(count - 1).
  static bool ReadsPassedArguments(const RRunNode& node, size_t count);
  // An argument's value handed into its entry, as RRun::ArgumentValue hands it, with an
  // expression on numbers (a call's most common argument but a leaf) tested first: a
  // node without a place (every leaf has one) that has a path on numbers. Before it, an
  // argument + - * a constant (n - 1, the most common of those) is worked out inline as
  // its path on numbers works it out (SCRIPT_ARGUMENT_ARGUMENT_OP); where the argument
  // is no plain real, the path gives up and the steps after it give the value.
  __attribute__((always_inline)) static int32_t ScriptArgument(const RRunNode& argument, RExecContext& c,
                                                               RValue& out) {
    if (argument.script_argument == SCRIPT_ARGUMENT_ARGUMENT_OP) {
      const RValue& v = *ArgumentPlace(*argument.a, c);
      if (Plain(v)) [[likely]] {
        out.kind = VALUE_REAL;
        // n - 1, the most common, tested first.
        const double right = argument.b->number;
        out.real = argument.op == OP_MINUS ? v.real - right : AddSubMul(argument.op, v.real, right);
        out.str.clear();
        return EXEC_NORMAL;
      }
    }
    if (!argument.place && argument.real) return Hand<HAND_REAL>(argument, c, out);
    return ArgumentValue(argument, c, out);
  }
  // How a script call's argument is handed in (RRunNode::script_argument): as
  // ScriptArgument's general steps give it, or, for + - * of an argument and a
  // constant with a path on numbers, worked out inline first.
  enum : uint8_t { SCRIPT_ARGUMENT_ANY, SCRIPT_ARGUMENT_ARGUMENT_OP };
  static uint8_t ScriptArgumentOf(const RRunNode& argument) {
    const bool argumentOp = !argument.place && argument.real && argument.token->kind == NODE_BINARY && argument.a &&
                            argument.b && argument.a->leaf == LEAF_ARGUMENT && argument.b->leaf == LEAF_CONSTANT &&
                            IsAddSubMul(argument.op);
    return argumentOp ? SCRIPT_ARGUMENT_ARGUMENT_OP : SCRIPT_ARGUMENT_ANY;
  }
  // An argument handed as a number into out: false where it is no plain real. A
  // constant's number is in place already (FindCallee).
  __attribute__((always_inline)) static bool PlainArgument(const RRunNode& argument, RExecContext& c, double& out) {
    if (argument.leaf == LEAF_LOCAL) {
      const RValue& v = LocalValue(argument, c);
      if (!Plain(v)) return false;
      out = v.real;
      return true;
    }
    if (argument.leaf == LEAF_CONSTANT) return true;
    return RealOf(argument, c, out);
  }
};

// How a script call is made (RRunNode::callee_route): by the general path, which gives
// the outcome where the script is missing or its code not compiled, a constant or given
// more arguments than it can take; with its arguments installed in a frame and the
// callee run, or its value taken on numbers where it has one (callee_value); or with
// the arguments handed as numbers (RRunNode::plain_arguments).
// SCRIPT_CALL_BLOCK is SCRIPT_CALL_FRAMED for a callee whose code is a block without
// locals (RRunForm::ROOT_PLAIN_BLOCK), the most common, and SCRIPT_CALL_BLOCK_OF + k - 1
// for such a block of k statements, k up to UNROLLED_BLOCK (RUN_BLOCK_OF in Code_Run.h);
// SCRIPT_CALL_GUARDED_OF + k - 1 for such a block whose first statement is a guard
// (IsGuard).
enum : uint8_t {
  SCRIPT_CALL_GENERAL,
  SCRIPT_CALL_FRAMED,
  SCRIPT_CALL_BLOCK,
  SCRIPT_CALL_VALUED,
  SCRIPT_CALL_PLAIN,
  SCRIPT_CALL_BLOCK_OF,
  SCRIPT_CALL_GUARDED_OF = SCRIPT_CALL_BLOCK_OF + UNROLLED_BLOCK,
  SCRIPT_CALL_ROUTES = SCRIPT_CALL_GUARDED_OF + UNROLLED_BLOCK  // the count of routes
};

// Whether statement is a guard that a call of count arguments may take itself: an if
// without else whose condition compares a passed argument with a real constant on
// numbers and whose then branch returns a passed argument (if (argument0 < 2) return
// argument0, the start of most recursive scripts). Where the argument is a plain real
// the guard reads nothing else and changes nothing, so the call may decide it on the
// values it hands in before any execution starts.
bool IsGuard(const RRunNode& statement, size_t count) {
  if (statement.token->kind != NODE_IF || !statement.a || !statement.b || statement.c) return false;
  const RRunNode& condition = *statement.a;
  const RRunNode& then = *statement.b;
  const bool compares = condition.token->kind == NODE_BINARY && condition.real && condition.a && condition.b &&
                        (condition.op == TOKEN_ASSIGN || RRun::IsComparison(condition.op));
  if (!compares || condition.a->leaf != LEAF_ARGUMENT || condition.b->leaf != LEAF_CONSTANT) return false;
  if (then.token->kind != NODE_RETURN || !then.a || then.a->leaf != LEAF_ARGUMENT) return false;
  const auto passed = [count](const RRunNode& argument) {
    return argument.entry >= 0 && static_cast<size_t>(argument.entry) < count;
  };
  return passed(*condition.a) && passed(*then.a);
}

// The route of a call of count arguments whose callee's code has no value on numbers.
uint8_t BlockRoute(const RRunForm& form, size_t count) {
  if (form.root_shape != RRunForm::ROOT_PLAIN_BLOCK) return SCRIPT_CALL_FRAMED;
  const size_t statements = form.root->list.size();
  if (statements == 0 || statements > UNROLLED_BLOCK) return SCRIPT_CALL_BLOCK;
  const uint8_t first = IsGuard(*form.root->list[0], count) ? SCRIPT_CALL_GUARDED_OF : SCRIPT_CALL_BLOCK_OF;
  return static_cast<uint8_t>(first + statements - 1);
}

// The code a script call runs on the fast path and how it calls it, remembered in the
// call's node with its run form built.
__attribute__((noinline)) void FindCallee(const RRunNode& n) {
  const CScript* script = GetScript(n.id - SCRIPT_ID_BASE);
  const CCode* code = script ? script->Code() : nullptr;
  if (code && (!code->compiled || code->mode == CODE_CONSTANT || n.list.size() > ARGUMENT_COUNT)) code = nullptr;
  n.callee_value = code ? RRunScriptCall::ReturnedValue(RunFormOf(*code)) : nullptr;
  n.callee = code;
  n.callee_route = !code ? uint8_t{SCRIPT_CALL_GENERAL}
                   : !n.callee_value ? BlockRoute(*code->run_form, n.list.size())
                   : RRunScriptCall::HandsNumbers(n) ? uint8_t{SCRIPT_CALL_PLAIN}
                                                     : uint8_t{SCRIPT_CALL_VALUED};
  if (n.callee_route == SCRIPT_CALL_PLAIN) {
    if (!n.plain_arguments) n.plain_arguments = std::make_unique<CPlainArguments>();
    for (size_t i = 0; i < n.list.size(); ++i) {
      if (n.list[i]->leaf == LEAF_CONSTANT) n.plain_arguments->Number(i) = n.list[i]->number;
    }
  }
  for (const RRunNode* argument : n.list) argument->script_argument = RRunScriptCall::ScriptArgumentOf(*argument);
  n.callee_statements = code ? code->run_form->root->list.data() : nullptr;
  n.callee_generation = ScriptCodeGeneration();
}

// A call whose script failed: what ExecuteScript does then.
__attribute__((noinline, cold)) int32_t ScriptFailed(const RRunNode& n, RValue& result) {
  result.SetString("ERROR");
  PrefixScriptError(n.id - SCRIPT_ID_BASE);
  return EXEC_ERROR;
}

inline bool RRunScriptCall::ReturnedOnNumbers(const RRunNode& value, RExecContext& c, RValue& result) {
  // A local of the running routine: its address tells how deep the stack is. The call's
  // execution would be one deeper than the running one.
  const double here = 0.0;
  if (BeyondExecutionLimits(ExecutionState.depth + 1, &here)) [[unlikely]] return false;
  // Through the value's path even for a leaf, which reads it as the inline read of a
  // leaf would: no test of the leaf's kind on the call's path.
  const RReal real = value.real(value, c);
  if (!real.ok) [[unlikely]] return false;
  result.kind = VALUE_REAL;
  result.real = real.value;
  result.str.clear();
  return true;
}

bool RRunScriptCall::HandsNumbers(const RRunNode& n) {
  for (const RRunNode* argument : n.list) {
    if (!argument->pure || !argument->real) return false;
  }
  return ReadsPassedArguments(*n.callee_value, n.list.size());
}

// Every argument the run form reads on numbers is a leaf of its entry (built-in
// variables are no part of a pure expression but as such a leaf).
bool RRunScriptCall::ReadsPassedArguments(const RRunNode& node, size_t count) {
  const RToken& t = *node.token;
  if ((t.kind == NODE_FIXED_VARIABLE || t.kind == NODE_VARIABLE) && t.id < BUILTIN_VARIABLE_ID_LIMIT &&
      (node.leaf != LEAF_ARGUMENT || node.entry < 0 || static_cast<size_t>(node.entry) >= count)) {
    return false;
  }
  for (const RRunNode* child : {node.a, node.b, node.c, node.d}) {
    if (child && !ReadsPassedArguments(*child, count)) return false;
  }
  for (const RRunNode* child : node.list) {
    if (!ReadsPassedArguments(*child, count)) return false;
  }
  return true;
}

const RRunNode* RRunScriptCall::ReturnedValue(const RRunForm& form) {
  if (form.root_shape != RRunForm::ROOT_PLAIN_BLOCK || form.root->list.size() != 1) return nullptr;
  const RRunNode& statement = *form.root->list[0];
  if (statement.token->kind != NODE_RETURN || !statement.a) return nullptr;
  const RRunNode& value = *statement.a;
  return value.real && value.pure ? &value : nullptr;
}

}  // namespace

namespace {

// The callee's execution once its arguments are installed, and what a failure gives
// (Shape: as RunChecked's).
template <int32_t Shape>
__attribute__((always_inline)) inline int32_t RunCallee(const RRunNode& n, RExecContext& c, const CCode& code,
                                                        RValue& result) {
  result.SetReal(0.0);
  if (RunChecked<true, Shape>(c.self_, c.other_, code, *code.run_form, result)) [[likely]] return EXEC_NORMAL;
  return ScriptFailed(n, result);
}

// A script call's count arguments (Count of them; -1: any number) handed into the
// entries of its frame, their evaluation unrolled for a count of its own: false where
// one fails.
template <int32_t Count>
__attribute__((always_inline)) inline bool HandArguments(const RRunNode& n, RExecContext& c, RValue* entries) {
  const RRunNode* const* const argument = n.list.data();
  if constexpr (Count >= 0) {
    return [&]<size_t... I>(std::index_sequence<I...>) __attribute__((always_inline)) {
      return ((RRunScriptCall::ScriptArgument(*argument[I], c, entries[I]) == EXEC_NORMAL) && ...);
    }(std::make_index_sequence<static_cast<size_t>(Count)>());
  } else {
    for (size_t i = 0; i < n.list.size(); ++i) {
      if (RRunScriptCall::ScriptArgument(*argument[i], c, entries[i]) != EXEC_NORMAL) return false;
    }
    return true;
  }
}

// A script call of Count arguments (-1: any number) once its callee is known, its
// arguments installed in a frame (HandArguments).
// Valued: the callee has a value on numbers (callee_value), which is tried first;
// Shape: what its code is known to be (RUN_*).
template <int32_t Count, bool Valued, int32_t Shape = RUN_ANY>
__attribute__((noinline)) int32_t FramedScriptCallOf(const RRunNode& n, RExecContext& c, RValue& result) {
  const CCode* const code = n.callee;
  const size_t count = Count >= 0 ? static_cast<size_t>(Count) : n.list.size();
  const CArgumentFrame frame(CArgumentFrame::RReserve{}, count);
  if (!HandArguments<Count>(n, c, frame.Entries())) return EXEC_ERROR;
  frame.Install(count);
  ErrorChannel.ErrorRecorded = false;
  if constexpr (Valued) {
    if (RRunScriptCall::ReturnedOnNumbers(*n.callee_value, c, result)) [[likely]] return EXEC_NORMAL;
  }
  return RunCallee<Shape>(n, c, *code, result);
}

// A call whose callee's execution cannot start (one too deep): what RunChecked and
// ExecuteScript give then.
__attribute__((noinline, cold)) int32_t TooDeepCall(const RRunNode& n, const CCode& code, RValue& result) {
  RecordCodeError(code, 0, RECURSION_MESSAGE);
  return ScriptFailed(n, result);
}

// A call whose callee ended in an error, or was cut short by a stop (which succeeds).
__attribute__((noinline, cold)) int32_t FailedCall(const RRunNode& n, RValue& result) {
  if (Succeeded(EXEC_ERROR)) return EXEC_NORMAL;
  return ScriptFailed(n, result);
}

// GuardHolds for a comparison other than < and <=.
__attribute__((noinline)) bool OtherGuardHolds(int32_t op, double left, double right) {
  switch (op) {
    case OP_GREATER: return RRun::Compare<OP_GREATER>(left, right);
    case OP_GREATER_EQUAL: return RRun::Compare<OP_GREATER_EQUAL>(left, right);
    case OP_NOT_EQUAL: return RRun::Compare<OP_NOT_EQUAL>(left, right);
    default: return RRun::Compare<OP_EQUAL>(left, right);
  }
}

// A guard's comparison (IsGuard) on the number of the argument it reads: the most
// common, < and <=, tested first, in line.
__attribute__((always_inline)) inline bool GuardHolds(const RRunNode& condition, double left) {
  const double right = condition.b->number;
  const int32_t op = condition.op;
  if (op == OP_LESS) [[likely]] return RRun::Compare<OP_LESS>(left, right);
  if (op == OP_LESS_EQUAL) return RRun::Compare<OP_LESS_EQUAL>(left, right);
  return OtherGuardHolds(op, left, right);
}

// The value a guard (IsGuard) reads in the arguments the call hands in, at the place
// in bytes that argument's entry has in every set.
inline const RValue& HandedArgument(const RValue* entries, const RRunNode& argument) {
  return *reinterpret_cast<const RValue*>(reinterpret_cast<const char*>(entries) + argument.entry_offset);
}

// FramedScriptCallOf for a callee whose code is a block without locals (Shape:
// RUN_PLAIN_BLOCK or RUN_BLOCK_OF + k), with RunChecked's steps laid out for it: the
// outcomes other than a value (too deep, an error, a stop) are apart, so that the
// common end keeps no flag for them. Guarded: the block's first statement is a guard
// (IsGuard), decided on the arguments handed in where the one it reads is a plain real:
// when it holds and the execution would not be too deep, the execution would only
// return an argument, which the call gives without making one; when it does not hold,
// the execution runs the statements after it. Otherwise the execution runs them all.
template <int32_t Count, int32_t Shape, bool Guarded = false>
__attribute__((noinline)) int32_t BlockScriptCallOf(const RRunNode& n, RExecContext& c, RValue& result) {
  const size_t count = Count >= 0 ? static_cast<size_t>(Count) : n.list.size();
  const CArgumentFrame frame(CArgumentFrame::RReserve{}, count);
  if (!HandArguments<Count>(n, c, frame.Entries())) return EXEC_ERROR;
  size_t first = 0;  // the first statement the execution runs
  if constexpr (Guarded) {
    const RRunNode& guard = *n.callee_statements[0];
    const RValue& read = HandedArgument(frame.Entries(), *guard.a->a);
    if (RRun::Plain(read)) [[likely]] {
      if (!GuardHolds(*guard.a, read.real)) {
        first = 1;
      } else {
        const double here = 0.0;
        if (!BeyondExecutionLimits(ExecutionState.depth + 1, &here)) [[likely]] {
          ErrorChannel.ErrorRecorded = false;
          result = HandedArgument(frame.Entries(), *guard.b->a);
          return EXEC_NORMAL;
        }
      }
    }
  }
  frame.Install(count);
  ErrorChannel.ErrorRecorded = false;
  result.SetReal(0.0);
  const CCode& code = *n.callee;
  RExecContext context(c.self_, c.other_, code);
  const DepthGuard<true> depth(context);
  if (depth.TooDeep(context)) [[unlikely]] return TooDeepCall(n, code, result);
  int32_t status;
  if constexpr (Shape > RUN_BLOCK_OF) {
    // The block's statements as StatementsOf runs them, reached from the call's node.
    constexpr size_t statements = static_cast<size_t>(Shape - RUN_BLOCK_OF);
    const RRunNode* const* const statement = n.callee_statements;
    if constexpr (Guarded) {
      // The guard, where the call did not decide it, then the rest.
      status = EXEC_NORMAL;
      if (first == 0) status = statement[0]->statement(*statement[0], context, result);
      if (status == EXEC_NORMAL) {
        status = [&]<size_t... I>(std::index_sequence<I...>) __attribute__((always_inline)) {
          int32_t code = EXEC_NORMAL;
          (void)(((code = statement[I + 1]->statement(*statement[I + 1], context, result)) == EXEC_NORMAL) && ...);
          return code;
        }(std::make_index_sequence<statements - 1>());
      }
    } else {
      status = [&]<size_t... I>(std::index_sequence<I...>) __attribute__((always_inline)) {
        int32_t code = EXEC_NORMAL;
        (void)(((code = statement[I]->statement(*statement[I], context, result)) == EXEC_NORMAL) && ...);
        return code;
      }(std::make_index_sequence<statements>());
    }
    if (context.pending_.slot) context.SettlePending();
  } else {
    status = context.Run<Shape>(*code.run_form, result);
  }
  if (status == EXEC_ERROR) [[unlikely]] return FailedCall(n, result);
  return EXEC_NORMAL;
}

// The same call with the arguments handed as numbers (SCRIPT_CALL_PLAIN). Where an
// argument is no plain real, the execution would be too deep or the callee's value
// gives up on numbers, the call is made with a frame as always: nothing evaluated so far
// can have changed anything (every argument is pure, and so is the value).
template <int32_t Count>
__attribute__((noinline)) int32_t PlainScriptCallOf(const RRunNode& n, RExecContext& c, RValue& result) {
  const RRunNode* const* const argument = n.list.data();
  CPlainArguments& numbers = *n.plain_arguments;
  bool plain;
  if constexpr (Count >= 0) {
    plain = [&]<size_t... I>(std::index_sequence<I...>) {
      return (RRunScriptCall::PlainArgument(*argument[I], c, numbers.Number(I)) && ...);
    }(std::make_index_sequence<static_cast<size_t>(Count)>());
  } else {
    plain = true;
    for (size_t i = 0; plain && i < n.list.size(); ++i) {
      plain = RRunScriptCall::PlainArgument(*argument[i], c, numbers.Number(i));
    }
  }
  if (plain) [[likely]] {
    const CPlainArguments::RInstalled installed(numbers);
    if (RRunScriptCall::ReturnedOnNumbers(*n.callee_value, c, result)) [[likely]] {
      ErrorChannel.ErrorRecorded = false;
      return EXEC_NORMAL;
    }
  }
  return FramedScriptCallOf<Count, true>(n, c, result);
}

// The routines of the routes of script calls of Count arguments, in the order of
// SCRIPT_CALL_*.
template <int32_t Count>
constexpr auto ScriptCallRoutes = []<size_t... K>(std::index_sequence<K...>) {
  return std::array<RunValue, SCRIPT_CALL_ROUTES>{
      &GeneralCall,
      &FramedScriptCallOf<Count, false>,
      &BlockScriptCallOf<Count, RUN_PLAIN_BLOCK>,
      &FramedScriptCallOf<Count, true>,
      &PlainScriptCallOf<Count>,
      &BlockScriptCallOf<Count, RUN_BLOCK_OF + 1 + static_cast<int32_t>(K)>...,
      &BlockScriptCallOf<Count, RUN_BLOCK_OF + 1 + static_cast<int32_t>(K), true>...,
  };
}(std::make_index_sequence<UNROLLED_BLOCK>());

template <int32_t Count, bool Value>
int32_t CallFoundAgain(const RRunNode& n, RExecContext& c, RValue& result);

// A script call's value once its callee is found: ScriptCallOf's checks, then its
// route's routine (Route) at once. The call's node takes it as its value routine
// (CallFoundAgain), so that the call reaches its route without a jump through the
// table of routes.
template <int32_t Count, RunValue Route>
int32_t RoutedScriptCall(const RRunNode& n, RExecContext& c, RValue& result) {
  if (ExecutionStopRequested()) return EXEC_EXIT;
  if (n.callee_generation != ScriptCodeGeneration()) [[unlikely]] return CallFoundAgain<Count, true>(n, c, result);
  return Route(n, c, result);
}

template <int32_t Count>
constexpr auto RoutedScriptCalls = []<size_t... K>(std::index_sequence<K...>) {
  return std::array<RunValue, SCRIPT_CALL_ROUTES>{&RoutedScriptCall<Count, ScriptCallRoutes<Count>[K]>...};
}(std::make_index_sequence<SCRIPT_CALL_ROUTES>());

// A script call whose callee is to be found again (the scripts' code changed, or the
// call is made for the first time), then made by its route's routine; a call's value
// (Value) then takes the route directly (RoutedScriptCall). Apart, so that the call's
// own path keeps no room for it.
template <int32_t Count, bool Value>
__attribute__((noinline)) int32_t CallFoundAgain(const RRunNode& n, RExecContext& c, RValue& result) {
  FindCallee(n);
  if constexpr (Value) n.value = RoutedScriptCalls<Count>[n.callee_route];
  return ScriptCallRoutes<Count>[n.callee_route](n, c, result);
}

// A script call of Count arguments: the callee found, then the call made by the routine
// for how it is made, one jump for every route. Value: the call's value, whose node
// then takes its route directly.
template <int32_t Count, bool Value>
int32_t ScriptCallOf(const RRunNode& n, RExecContext& c, RValue& result) {
  if (ExecutionStopRequested()) return EXEC_EXIT;
  if (n.callee_generation != ScriptCodeGeneration()) [[unlikely]] return CallFoundAgain<Count, Value>(n, c, result);
  return ScriptCallRoutes<Count>[n.callee_route](n, c, result);
}

template <int32_t Count>
int32_t ScriptCallStatementOf(const RRunNode& n, RExecContext& c, RValue& slot) {
  if (c.pending_.slot) c.SettlePending();
  return ScriptCallOf<Count, false>(n, c, slot);
}

// Calls of up to this many arguments have routines made for their count.
constexpr size_t COUNTED_SCRIPT_CALL = 4;

// The routine that pick gives for the count of call n's arguments (-1 above
// COUNTED_SCRIPT_CALL).
template <class Pick>
auto ScriptRoutine(const RRunNode& n, Pick pick) {
  auto routine = pick(std::integral_constant<int32_t, -1>());
  const size_t count = n.list.size();
  [&]<size_t... I>(std::index_sequence<I...>) {
    ((count == I ? (routine = pick(std::integral_constant<int32_t, static_cast<int32_t>(I)>()), 0) : 0), ...);
  }(std::make_index_sequence<COUNTED_SCRIPT_CALL + 1>());
  return routine;
}

}  // namespace

RunValue ScriptCallRoutine(const RRunNode& n) {
  return ScriptRoutine(n, [](auto k) -> RunValue { return &ScriptCallOf<k(), true>; });
}

RunStatement ScriptCallStatementRoutine(const RRunNode& n) {
  return ScriptRoutine(n, [](auto k) -> RunStatement { return &ScriptCallStatementOf<k()>; });
}

int32_t RExecContext::Dispatch(const RToken& node, int32_t count, const RValue* args, RValue& result) {
  const int32_t id = node.id;
  if (id >= EXTENSION_ID_BASE) {
    return CallExtensionFunctionId(id - EXTENSION_ID_BASE, self_, other_, count, args, result)
               ? EXEC_NORMAL : EXEC_ERROR;
  }
  if (id >= SCRIPT_ID_BASE) {
    return CallScriptFunction(id - SCRIPT_ID_BASE, self_, other_, count, args, result)
               ? EXEC_NORMAL : EXEC_ERROR;
  }
  const std::vector<RBuiltinFunction>& table = BuiltinFunctions();
  if (id < 0 || id >= static_cast<int32_t>(table.size()) || !table[id].handler) {
    return Error(node.position, "Unknown function or script.");
  }
  return CallBuiltin(table[id].handler, count, args, result);
}

namespace {

// ExecuteCode with its checks in order, for code without a run form yet (or self or
// other missing).
__attribute__((noinline)) bool ExecuteFirst(CCodeInstance* self, CCodeInstance* other, const CCode& code,
                                            RValue& result) {
  if (!code.compiled) {
    RecordCodeError(code, 0, "Internal Error: Executing non-compiled code.");
    return false;
  }
  if (code.mode == CODE_CONSTANT) {
    result = code.constant;
    return true;
  }
  if (!self || !other) {
    RecordCodeError(code, 0, "Internal Error: Executing code for nil instance.");
    return false;
  }
  return RunChecked<false, RUN_ANY>(self, other, code, RunFormOf(code), result);
}

// ExecuteCode, inlined into the entries that events and actions take. A run form is
// made only for compiled code that is no constant (and compiled code never changes), so
// code that has one needs only its instances checked.
__attribute__((always_inline)) inline bool Execute(CCodeInstance* self, CCodeInstance* other, const CCode& code,
                                                   RValue& result) {
  ErrorChannel.ErrorRecorded = false;
  const RRunForm* const form = code.run_form.get();
  if (form && self && other) [[likely]] return RunChecked<false, RUN_ANY>(self, other, code, *form, result);
  return ExecuteFirst(self, other, code, result);
}

}  // namespace

bool ExecuteCode(CCodeInstance* self, CCodeInstance* other, const CCode& code, RValue& result) {
  return Execute(self, other, code, result);
}

bool ExecuteCodeByGeneralRules(CCodeInstance* self, CCodeInstance* other, const CCode& code, RValue& result) {
  ErrorChannel.ErrorRecorded = false;
  if (!code.compiled || code.mode == CODE_CONSTANT || !self || !other) return ExecuteCode(self, other, code, result);
  RRunForm form;
  BuildRunForm(code, form, true);
  return RunChecked<false, RUN_ANY>(self, other, code, form, result);
}

namespace {

__attribute__((noinline, cold)) void ReportExecutionError() {
  ShowRuntimeError(ErrorChannel.ErrorText, false);
  ErrorChannel.ErrorRecorded = false;
}

}  // namespace

bool ExecuteCodeReportingError(CCodeInstance* self, CCodeInstance* other, const CCode& code, RValue& result) {
  if (Execute(self, other, code, result)) [[likely]] return true;
  ReportExecutionError();
  return false;
}

namespace {

bool FailWith(const std::string& message) {
  if (!ErrorChannel.ErrorRecorded) {
    ErrorChannel.ErrorRecorded = true;
    ErrorChannel.ErrorText = message;
  }
  return false;
}

}  // namespace

bool CallScriptFunction(int32_t index, CCodeInstance* self, CCodeInstance* other, int32_t argc, const RValue* args,
                        RValue& result) {
  return ExecuteScript(index, self, other, argc, args, result);
}

bool CallExtensionFunctionId(int32_t index, CCodeInstance* self, CCodeInstance* other, int32_t argc, const RValue* args,
                             RValue& result) {
  if (CallExtensionFunction(index, self, other, argc, args, result)) return true;
  // A failure that left no text of its own (an id outside the packages' tables).
  return FailWith("Unknown function or script.");
}

}  // namespace qv
