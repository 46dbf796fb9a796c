// The statements of the run form that direct others (Code_Run_Control.h).
#include "runner/support/Option_Main.h"
#include "runner/script/Code_Run_Control.h"

#include "runner/script/Code_Run_Assign.h"
#include "runner/script/Code_Run_Call.h"
#include "runner/script/Code_Run_Expression.h"

namespace qv {

namespace {

// Derived from the assignments: a counting loop runs the assignments of its body inline.
struct RRunControl : RRunAssign {
  static int32_t CaseOutsideSwitch(const RRunNode& n, RExecContext& c, RValue&) {
    return c.Error(n.token->position, "Case statement only allowed inside switch statement.");
  }
  static int32_t DefaultOutsideSwitch(const RRunNode& n, RExecContext& c, RValue&) {
    return c.Error(n.token->position, "Default statement only allowed inside switch statement.");
  }
  // globalvar: each name is the global variable from here on.
  static int32_t GlobalVar(const RRunNode& n, RExecContext& c, RValue&) {
    if (c.pending_.slot) c.SettlePending();
    for (const RToken& name : n.token->children) DeclareGlobalVariable(name.id);
    return EXEC_NORMAL;
  }
  static int32_t Normal(const RRunNode&, RExecContext&, RValue&) { return EXEC_NORMAL; }
  static int32_t NotAProgram(const RRunNode& n, RExecContext& c, RValue&) {
    return c.Error(n.token->position, "This is not a program.");
  }
  static int32_t Exit(const RRunNode&, RExecContext&, RValue&) { return EXEC_EXIT; }
  static int32_t Break(const RRunNode&, RExecContext&, RValue&) { return EXEC_BREAK; }
  static int32_t Continue(const RRunNode&, RExecContext&, RValue&) { return EXEC_CONTINUE; }
  static int32_t Block(const RRunNode& n, RExecContext& c, RValue& slot) { return Statements(n, c, slot); }
  // The condition of an if or a loop: a real, true above 0.5; anything else is the error
  // message at the condition. A condition that may run code or change a variable makes
  // the copy put off first.
  __attribute__((always_inline)) static int32_t Condition(const RRunNode& n, RExecContext& c,
                                                          const char* message, bool& holds) {
    if (n.real) {
      double v = 0.0;
      // A pure condition: nothing put off needs copying first.
      if (RealOf(n, c, v)) {
        holds = RealIsTrue(v);
        return EXEC_NORMAL;
      }
    }
    if (c.pending_.slot && !n.pure) c.SettlePending();
    RValue scratch;
    const RValue* value = GeneralOperand(n, c, scratch);
    if (!value) return EXEC_ERROR;
    if (value->kind != VALUE_REAL) return c.Error(n.token->position, message);
    holds = RealIsTrue(value->real);
    return EXEC_NORMAL;
  }
  // A condition that compares two operands read as Left and Right kinds (OperandReal),
  // done here on their numbers when both are plain reals: 1 when it holds, 0 when not,
  // EXEC_ERROR after an error, so that the comparison's result stays out of memory. Op
  // 0: the condition is no such comparison, and Condition decides.
  template <int32_t Op, int32_t Left, int32_t Right>
  __attribute__((always_inline)) static int32_t Holds(const RRunNode& n, RExecContext& c, const char* message) {
    if constexpr (Op != 0) {
      double left = 0.0, right = 0.0;
      if (OperandReal<Left>(*n.a, c, left) && OperandReal<Right>(*n.b, c, right)) [[likely]] {
        return Compare<Op>(left, right) ? 1 : 0;
      }
      return GeneralHolds(n, c, message);
    } else {
      bool holds = false;
      if (Condition(n, c, message, holds) != EXEC_NORMAL) return EXEC_ERROR;
      return holds ? 1 : 0;
    }
  }
  // The condition when its operands are not both plain reals.
  __attribute__((noinline)) static int32_t GeneralHolds(const RRunNode& n, RExecContext& c, const char* message) {
    bool holds = false;
    if (Condition(n, c, message, holds) != EXEC_NORMAL) return EXEC_ERROR;
    return holds ? 1 : 0;
  }
  // The branch of if statement n that its condition picks, run as the statement's last
  // act: the then branch always exists (ControlRoutine), the else branch may not.
  __attribute__((always_inline)) static int32_t Branch(const RRunNode& n, bool holds, RExecContext& c,
                                                       RValue& slot) {
    if (holds) return n.b->statement(*n.b, c, slot);
    if (!n.c) return EXEC_NORMAL;
    return n.c->statement(*n.c, c, slot);
  }
  // The if statement. A comparison of two plain reals picks its branch here, which is
  // then run as the statement's last act: the path calls nothing else and keeps nothing
  // for later. Any other condition takes GeneralIf.
  template <int32_t Op, int32_t Left, int32_t Right>
  static int32_t If(const RRunNode& n, RExecContext& c, RValue& slot) {
    if constexpr (Op != 0) {
      const RRunNode& condition = *n.a;
      double left = 0.0, right = 0.0;
      if (OperandReal<Left>(*condition.a, c, left) && OperandReal<Right>(*condition.b, c, right)) [[likely]] {
        return Branch(n, Compare<Op>(left, right), c, slot);
      }
      return GeneralIf(n, c, slot);
    } else {
      return IfOnCondition(n, c, slot);
    }
  }
  // An if whose condition is no comparison and no leaf but has a path on numbers (an
  // element, an operator): its truth taken from the path, which being pure needs
  // nothing put off copied first; a condition off the path is the general if's.
  static int32_t IfTrue(const RRunNode& n, RExecContext& c, RValue& slot) {
    const RReal v = n.a->real(*n.a, c);
    if (!v.ok) [[unlikely]] return GeneralIf(n, c, slot);
    return Branch(n, RealIsTrue(v.value), c, slot);
  }
  __attribute__((always_inline)) static int32_t IfOnCondition(const RRunNode& n, RExecContext& c, RValue& slot) {
    bool holds = false;
    if (Condition(*n.a, c, "Expression expected", holds) != EXEC_NORMAL) return EXEC_ERROR;
    if (holds) return n.b->statement(*n.b, c, slot);
    if (n.c) return n.c->statement(*n.c, c, slot);
    return EXEC_NORMAL;
  }
  __attribute__((noinline)) static int32_t GeneralIf(const RRunNode& n, RExecContext& c, RValue& slot) {
    return IfOnCondition(n, c, slot);
  }
  // An if whose condition is a built-in's call: the call made here into a value of the
  // if's own, then the rules of Condition on that value (a call is never pure: what is
  // put off is copied first).
  template <int32_t Count, int32_t Handing>
  static int32_t IfCall(const RRunNode& n, RExecContext& c, RValue& slot) {
    if (c.pending_.slot) c.SettlePending();
    bool holds = false;
    {
      RValue value;
      if (RRunBuiltinCall::Call<Count, Handing>(*n.a, c, [&]() -> RValue& { return value; }) != EXEC_NORMAL) [[unlikely]] {
        return EXEC_ERROR;
      }
      if (value.kind != VALUE_REAL) [[unlikely]] return c.Error(n.a->token->position, "Expression expected");
      holds = RealIsTrue(value.real);
    }
    return Branch(n, holds, c, slot);
  }
  // An if whose condition is a call of a built-in whose result is always a real, every
  // argument a constant or a local (RRunNode::in_place_real): the branch taken from the
  // real that the form gives, with no value made of it. A local not set yet takes
  // IfCall, whose general call reports it. What is put off stays so: the form reads
  // only constants and locals, runs no code and changes no variable, and the branch
  // taken checks for itself.
  template <int32_t Count>
  static int32_t IfRealCall(const RRunNode& n, RExecContext& c, RValue& slot) {
    const RRunNode& call = *n.a;
    // A stop fails the condition, as IfCall's call does.
    if (ExecutionStopRequested()) [[unlikely]] return EXEC_ERROR;
    // The pointers go to the execution state's, which nothing reaches before the form
    // has read them: with no address of its own taken, the branch is the if's tail call.
    const RValue** const in = ExecutionState.places.data();
#pragma GCC unroll 16
    for (int32_t i = 0; i < Count; ++i) {
      in[i] = RRunBuiltinCall::InPlace(*call.list[static_cast<size_t>(i)], c);
      if (!in[i]) [[unlikely]] return IfCall<Count, RRunBuiltinCall::IN_PLACE>(n, c, slot);
    }
    return Branch(n, RealIsTrue(call.in_place_real(in)), c, slot);
  }
  static RunStatement IfRealCallOf(const RRunNode& condition) {
    if (!condition.in_place_real || RRunBuiltinCall::HandingOf(condition) != RRunBuiltinCall::IN_PLACE) return nullptr;
    switch (condition.list.size()) {
      case 0: return &IfRealCall<0>;
      case 1: return &IfRealCall<1>;
      case 2: return &IfRealCall<2>;
      case 3: return &IfRealCall<3>;
      case 4: return &IfRealCall<4>;
      default: return nullptr;
    }
  }
  // The comparison a condition makes of two operands on numbers (= in an expression is
  // ==), or 0 when it is no comparison with a path on numbers.
  static int32_t ComparisonOf(const RRunNode& condition) {
    if (!condition.real || !condition.a || !condition.b || condition.token->kind != NODE_BINARY) return 0;
    if (condition.op == TOKEN_ASSIGN) return OP_EQUAL;
    return IsComparison(condition.op) ? condition.op : 0;
  }
  template <int32_t Left, int32_t Right>
  static RunStatement IfOf(int32_t comparison) {
    switch (comparison) {
      case OP_LESS: return &If<OP_LESS, Left, Right>;
      case OP_LESS_EQUAL: return &If<OP_LESS_EQUAL, Left, Right>;
      case OP_GREATER: return &If<OP_GREATER, Left, Right>;
      case OP_GREATER_EQUAL: return &If<OP_GREATER_EQUAL, Left, Right>;
      case OP_EQUAL: return &If<OP_EQUAL, Left, Right>;
      case OP_NOT_EQUAL: return &If<OP_NOT_EQUAL, Left, Right>;
      default: return &If<0, OPERAND_ANY, OPERAND_ANY>;
    }
  }
  template <int32_t Left>
  static RunStatement IfOf(int32_t comparison, int32_t right) {
    switch (right) {
      case OPERAND_CONSTANT: return IfOf<Left, OPERAND_CONSTANT>(comparison);
      case OPERAND_LOCAL: return IfOf<Left, OPERAND_LOCAL>(comparison);
      case OPERAND_ARGUMENT: return IfOf<Left, OPERAND_ARGUMENT>(comparison);
      default: return IfOf<Left, OPERAND_ANY>(comparison);
    }
  }
  // The if statement for its condition: a comparison is made in the statement itself.
  static RunStatement IfOf(const RRunNode& condition) {
    if (RRunBuiltinCall::IsBuiltinCall(condition)) {
      if (RunStatement real = IfRealCallOf(condition)) return real;
      return RRunBuiltinCall::CallRoutine(condition, [](auto k, auto h) -> RunStatement { return &IfCall<k(), h()>; });
    }
    if (const int32_t compared = ValueComparisonOf(condition)) return IfValuesOf(compared);
    const int32_t comparison = ComparisonOf(condition);
    if (comparison == 0) {
      return condition.real && condition.leaf == LEAF_NONE ? &IfTrue : &If<0, OPERAND_ANY, OPERAND_ANY>;
    }
    const int32_t right = OperandKind(*condition.b);
    switch (OperandKind(*condition.a)) {
      case OPERAND_LOCAL: return IfOf<OPERAND_LOCAL>(comparison, right);
      case OPERAND_ARGUMENT: return IfOf<OPERAND_ARGUMENT>(comparison, right);
      default: return IfOf<OPERAND_ANY>(comparison, right);
    }
  }
  // A comparison whose operands have no path on numbers (a built-in, a call), made on
  // their values: the rules of Condition with the comparison's value evaluated as
  // BinaryValue evaluates it, two reals compared here, anything else through Apply.
  template <int32_t Op>
  static int32_t ValuesHold(const RRunNode& n, RExecContext& c, const char* message) {
    if (c.pending_.slot && !n.pure) c.SettlePending();
    RValue left;
    if (Value(*n.a, c, left) != EXEC_NORMAL) return EXEC_ERROR;
    RValue scratch;
    const RValue* right = Operand(*n.b, c, scratch);
    if (!right) return EXEC_ERROR;
    if (left.kind == VALUE_REAL && right->kind == VALUE_REAL) return Compare<Op>(left.real, right->real) ? 1 : 0;
    if (c.Apply(*n.token, left, *right) != EXEC_NORMAL) return EXEC_ERROR;
    if (left.kind != VALUE_REAL) return c.Error(n.token->position, message);
    return RealIsTrue(left.real) ? 1 : 0;
  }
  // The if statement whose condition compares two values (ValuesHold).
  template <int32_t Op>
  static int32_t IfValues(const RRunNode& n, RExecContext& c, RValue& slot) {
    const int32_t holds = ValuesHold<Op>(*n.a, c, "Expression expected");
    if (holds == EXEC_ERROR) [[unlikely]] return EXEC_ERROR;
    return Branch(n, holds, c, slot);
  }
  static RunStatement IfValuesOf(int32_t comparison) {
    switch (comparison) {
      case OP_LESS: return &IfValues<OP_LESS>;
      case OP_LESS_EQUAL: return &IfValues<OP_LESS_EQUAL>;
      case OP_GREATER: return &IfValues<OP_GREATER>;
      case OP_GREATER_EQUAL: return &IfValues<OP_GREATER_EQUAL>;
      case OP_EQUAL: return &IfValues<OP_EQUAL>;
      default: return &IfValues<OP_NOT_EQUAL>;
    }
  }
  // A loop's condition: 1 when it holds, 0 when not, EXEC_ERROR after an error. Op, Left
  // and Right as for Holds; Left OPERAND_VALUE: a comparison on values (ValuesHold).
  static constexpr int32_t OPERAND_VALUE = -1;
  template <int32_t Op, int32_t Left, int32_t Right>
  __attribute__((always_inline)) static int32_t LoopHolds(const RRunNode& n, RExecContext& c) {
    if constexpr (Left == OPERAND_VALUE) {
      return ValuesHold<Op>(n, c, "Boolean expression expected");
    } else {
      return Holds<Op, Left, Right>(n, c, "Boolean expression expected");
    }
  }
  template <int32_t Op, int32_t Left, int32_t Right>
  static int32_t While(const RRunNode& n, RExecContext& c, RValue& slot) {
    for (;;) {
      if (ExecutionStopRequested()) return EXEC_EXIT;
      const int32_t holds = LoopHolds<Op, Left, Right>(*n.a, c);
      if (holds == EXEC_ERROR) [[unlikely]] return EXEC_ERROR;
      if (holds == 0) return EXEC_NORMAL;
      const int32_t code = n.b->statement(*n.b, c, slot);
      if (code == EXEC_BREAK) return EXEC_NORMAL;
      if (code != EXEC_NORMAL && code != EXEC_CONTINUE) return code;
    }
  }
  template <int32_t Op, int32_t Left, int32_t Right>
  static int32_t Do(const RRunNode& n, RExecContext& c, RValue& slot) {
    for (;;) {
      if (ExecutionStopRequested()) return EXEC_EXIT;
      const int32_t code = n.a->statement(*n.a, c, slot);
      if (code == EXEC_BREAK) return EXEC_NORMAL;
      if (code != EXEC_NORMAL && code != EXEC_CONTINUE) return code;
      const int32_t holds = LoopHolds<Op, Left, Right>(*n.b, c);
      if (holds == EXEC_ERROR) [[unlikely]] return EXEC_ERROR;
      if (holds != 0) return EXEC_NORMAL;
    }
  }
  // The routine of a while (Do false) or do loop for its condition's comparison and its
  // operands' kinds.
  template <bool Do, int32_t Op, int32_t Left, int32_t Right>
  static RunStatement LoopRoutine() {
    if constexpr (Do) return &RRunControl::Do<Op, Left, Right>;
    else return &RRunControl::While<Op, Left, Right>;
  }
  template <bool Do, int32_t Left, int32_t Right>
  static RunStatement LoopOf(int32_t comparison) {
    switch (comparison) {
      case OP_LESS: return LoopRoutine<Do, OP_LESS, Left, Right>();
      case OP_LESS_EQUAL: return LoopRoutine<Do, OP_LESS_EQUAL, Left, Right>();
      case OP_GREATER: return LoopRoutine<Do, OP_GREATER, Left, Right>();
      case OP_GREATER_EQUAL: return LoopRoutine<Do, OP_GREATER_EQUAL, Left, Right>();
      case OP_EQUAL: return LoopRoutine<Do, OP_EQUAL, Left, Right>();
      case OP_NOT_EQUAL: return LoopRoutine<Do, OP_NOT_EQUAL, Left, Right>();
      default: return LoopRoutine<Do, 0, OPERAND_ANY, OPERAND_ANY>();
    }
  }
  template <bool Do, int32_t Left>
  static RunStatement LoopOf(int32_t comparison, int32_t right) {
    switch (right) {
      case OPERAND_CONSTANT: return LoopOf<Do, Left, OPERAND_CONSTANT>(comparison);
      case OPERAND_LOCAL: return LoopOf<Do, Left, OPERAND_LOCAL>(comparison);
      default: return LoopOf<Do, Left, OPERAND_ANY>(comparison);
    }
  }
  // The comparison a condition without a path on numbers makes of two operands
  // evaluated by their routines, or 0.
  static int32_t ValueComparisonOf(const RRunNode& condition) {
    if (condition.real || !condition.a || !condition.b || condition.token->kind != NODE_BINARY) return 0;
    if (condition.op == TOKEN_ASSIGN) return OP_EQUAL;
    return IsComparison(condition.op) ? condition.op : 0;
  }
  // A while or do loop for its condition: a comparison of two numbers or two values is
  // made in the loop itself.
  template <bool Do>
  static RunStatement LoopOf(const RRunNode& condition) {
    if (const int32_t compared = ValueComparisonOf(condition)) {
      return LoopOf<Do, OPERAND_VALUE, OPERAND_ANY>(compared);
    }
    const int32_t comparison = ComparisonOf(condition);
    if (comparison == 0) return LoopRoutine<Do, 0, OPERAND_ANY, OPERAND_ANY>();
    const int32_t right = OperandKind(*condition.b);
    return OperandKind(*condition.a) == OPERAND_LOCAL ? LoopOf<Do, OPERAND_LOCAL>(comparison, right)
                                                      : LoopOf<Do, OPERAND_ANY>(comparison, right);
  }
  // The condition of a for loop. Op: the condition compares a local with a leaf of
  // kind Right (0: it does not).
  template <int32_t Op, int32_t Right>
  __attribute__((always_inline)) static int32_t LoopCondition(const RRunNode& n, RExecContext& c) {
    return Holds<Op, OPERAND_LOCAL, Right>(n, c, "Expression expected");
  }
  // A loop counter's stored value, where its node finds it at once, or null.
  __attribute__((always_inline)) static RValue* CounterAt(const RRunNode& n, RExecContext& c) {
    if (n.leaf == LEAF_LOCAL) {
      RVariable* v = LocalAt(n, c);
      return v ? &v->value : nullptr;
    }
    const CVariableList& list = n.leaf == LEAF_SELF ? c.self_->variables : *List<TARGET_UNQUALIFIED>(c, n.id);
    return const_cast<RValue*>(AtHint(list, n));
  }
  // The step of a for loop. A counter (x += k) that holds a real is stepped here, as
  // AssignReal would step it, leaving out the temporary slot that no one reads; anything
  // else (something put off, x missing or not a real) runs the statement.
  __attribute__((always_inline)) static int32_t Step(const RRunNode& n, RExecContext& c, RValue& temporary) {
    if (n.counter && !c.pending_.slot) {
      if (RValue* v = CounterAt(*n.counter, c); v && v->kind == VALUE_REAL) {
        v->real += n.number;
        return EXEC_NORMAL;
      }
    }
    return n.c->statement(*n.c, c, temporary);
  }
  // A counting loop once its first statement ran, while its counter, bound and step are
  // plain reals: nothing but its own step changes any of them (the body assigns none,
  // and a local's record stays at its slot), so the bound and the step are read once and
  // the counter is stepped and compared as a number of its own, written to its record
  // after every step, as the body and the code after the loop read it there. The record
  // is found at its slot again after each turn of the body: a local that the body adds
  // through a computed target may move the records. Anything else (a counter, bound or
  // step not yet set or not a plain real) is the general loop's, from its first
  // condition.
  // The record of a counting loop's counter, which exists while the loop runs.
  static RVariable& CounterRecord(const RRunNode& counter, RExecContext& c) {
    return LocalRecord(counter, c);
  }
  // The body of a counting loop that the loop runs inline, without a call: an
  // assignment on numbers to a local or to an element of a local array indexed by
  // locals (AssignReal with this operator, index and right side); op 0: any body, run
  // through its routine.
  // counter: the body reads the loop's counter as its right side (COUNTER_RIGHT), as
  // the one index of its element (COUNTER_INDEX) or as its second (COUNTER_COLUMN),
  // which the loop hands it as a number.
  struct RInlineBody {
    int32_t op;
    int32_t index;
    int32_t right;
    int32_t counter;
    // A BLOCK_BODY's number of statements, run one after the other without the loop
    // (StatementsOf), or 0: any number, run by the loop (Statements).
    int32_t statements;
  };
  static constexpr RInlineBody ANY_BODY{0, INDEX_NONE, OPERAND_ANY, COUNTER_NONE, 0};
  // counter of an inline body whose right side is an element of a local array read
  // along one row, the counter giving the column (a sum, FoundTurns).
  static constexpr int32_t COUNTER_ROW = -1;
  // op of an inline body that assigns a value without a path on numbers to a local
  // (AssignValue).
  static constexpr int32_t VALUE_BODY = -1;
  // op of an inline body that is a block: its statements run by the loop, without a loop
  // of their own when they are up to UNROLLED_BLOCK (RInlineBody::statements).
  static constexpr int32_t BLOCK_BODY = -2;
  // op of an inline body that is an if without else whose condition is an element of a
  // local array, the counter its one index (IfTrue): the turns whose element is a plain
  // real that is not true run nothing (SkipFalse).
  static constexpr int32_t SCAN_BODY = -3;
  // One turn of a deferred inline body (Counting) on the variable it assigns, found once
  // (held): x added to it, or the constant stored at the element x indexes. False, with
  // nothing changed, where the body's general form must run: something put off, the
  // variable missing or no real, an index out of range.
  template <RInlineBody Body>
  __attribute__((always_inline)) static bool HeldStep(const RRunNode& body, RExecContext& c, double x,
                                                      RVariable*& held) {
    if constexpr (Body.index == INDEX_NONE) {
      if (!held) [[unlikely]] {
        if (c.pending_.slot) return false;
        held = LocalAt(*body.a, c);
        if (!held || held->value.kind != VALUE_REAL) {
          held = nullptr;
          return false;
        }
      }
      held->value.real += x;
      return true;
    } else {
      size_t column = 0;
      if (!IndexOfReal(x, column)) return false;
      if (!held) [[unlikely]] {
        if (c.pending_.slot) return false;
        held = &RecordForWrite<TARGET_LOCAL, true>(*body.a, c);
      }
      CVariableList::StoreRealAt(*held, 0, column, body.b->number);
      return true;
    }
  }
  // The turns along a row from the counter v on: each checks the stop and the
  // condition as the loop does, then runs turn(column) for the column that IndexOfReal
  // gives v, steps v and calls stepped(v); they end, with v the counter there, at the
  // first turn that the stop, the condition or the column (out of range) ends or that
  // turn gives false for. While the counter and the step are whole numbers the counter
  // stays whole and exact (never far out of the range), and its column is itself: an
  // integer stepped beside it, without the conversions.
  template <int32_t Op, typename Turn, typename Stepped>
  __attribute__((always_inline)) static void WalkColumns(double& v, double bound, double step, Turn&& turn,
                                                         Stepped&& stepped) {
    if (v >= 0.0 && v < ARRAY_ROW_LENGTH && step > -ARRAY_ROW_LENGTH && step < ARRAY_ROW_LENGTH) {
      auto column = static_cast<int64_t>(v);
      const auto stride = static_cast<int64_t>(step);
      if (static_cast<double>(column) == v && static_cast<double>(stride) == step) {
        while (!ExecutionStopRequested() && Compare<Op>(v, bound)) {
          if (static_cast<uint64_t>(column) >= static_cast<uint64_t>(ARRAY_ROW_LENGTH) ||
              !turn(static_cast<size_t>(column))) {
            break;
          }
          v += step;
          column += stride;
          stepped(v);
        }
        return;
      }
    }
    while (!ExecutionStopRequested() && Compare<Op>(v, bound)) {
      size_t column = 0;
      if (!IndexOfReal(v, column) || !turn(column)) break;
      v += step;
      stepped(v);
    }
  }
  // The turns of a SCAN_BODY from x on whose element is a plain real that is not true:
  // the if would pick no branch and so run nothing, and its condition reads nothing but
  // the element (the counter's record holds x at the first). True when it took any;
  // x is then the counter at the first turn it did not take.
  template <int32_t Op>
  __attribute__((noinline)) static bool SkipFalse(const RRunNode& body, RExecContext& c, double& x, double bound,
                                                  double step) {
    const RVariable* array = LocalAt(*body.a, c);
    if (!array || array->rows.empty()) return false;
    const RArrayRow& cells = array->rows[0];
    bool skipped = false;
    WalkColumns<Op>(
        x, bound, step,
        [&](size_t column) {
          double element = 0.0;
          if (column == 0 || !cells.Real(column, element) || RealIsTrue(element)) return false;
          skipped = true;
          return true;
        },
        [](double) {});
    return skipped;
  }
  // The turns of HeldStep that follow one on the variable held, with the counter and a
  // sum kept as numbers of their own: each turn checks the stop and the condition as
  // the loop does, and the turns end at the first that the loop must take itself (the
  // stop, the condition, an index out of range), with x the counter there.
  template <int32_t Op, RInlineBody Body>
  __attribute__((noinline)) static void HeldTurns(const RRunNode& body, RVariable& held, double& x, double bound,
                                                  double step) {
    double v = x;
    if constexpr (Body.index == INDEX_NONE) {
      double sum = held.value.real;
      while (!ExecutionStopRequested() && Compare<Op>(v, bound)) {
        sum += v;
        v += step;
      }
      held.value.real = sum;
    } else {
      // Row 0 once it exists, which no store takes away or moves (the rows grow only
      // beyond it): a store in place goes there without finding it again.
      const double constant = body.b->number;
      RArrayRow* cells = held.rows.empty() ? nullptr : &held.rows[0];
      WalkColumns<Op>(
          v, bound, step,
          [&](size_t column) {
            if (!cells || column == 0 || !cells->StoreRealInPlace(column, constant)) [[unlikely]] {
              CVariableList::StoreRealAt(held, 0, column, constant);
              if (!held.rows.empty()) cells = &held.rows[0];
            }
            return true;
          },
          [](double) {});
    }
    x = v;
  }
  // The slot as the last turn of HeldStep leaves it, as AssignReal writes it.
  template <RInlineBody Body>
  static void SettleHeld(const RRunNode& body, const RVariable& held, RValue& slot) {
    slot.kind = VALUE_REAL;
    if constexpr (Body.index == INDEX_NONE) {
      slot.real = held.value.real;
      if (!held.value.str.empty() || !slot.str.empty()) CopyText(slot, held.value.str);
    } else {
      slot.real = body.b->number;
      slot.str.clear();
    }
  }
  // The inline bodies that leave the counter's record to be written later (Counting).
  static constexpr bool IsDeferred(RInlineBody body) {
    return (body.counter == COUNTER_RIGHT && body.index == INDEX_NONE) ||
           (body.counter == COUNTER_INDEX && body.right == OPERAND_CONSTANT);
  }
  // The other inline bodies that, after a turn of their own (AssignRealOn), run the
  // turns that follow on what they found once (FoundTurns), their right side reading
  // the counter at its record if at all: a number added to a local (a sum), or stored
  // along one row of a local array, the counter giving the column (a row).
  static constexpr bool HeldSum(RInlineBody body) {
    return body.op == TOKEN_ADD_ASSIGN && body.index == INDEX_NONE &&
           (body.counter == COUNTER_NONE || body.counter == COUNTER_ROW);
  }
  static constexpr bool HeldRow(RInlineBody body) {
    return body.op == TOKEN_ASSIGN && (body.counter == COUNTER_INDEX || body.counter == COUNTER_COLUMN) &&
           !IsDeferred(body);
  }
  // The right side of a body that FoundTurns runs, when it is +, - or * of two leaves
  // each the counter, a constant or another local that is a plain real and that no turn
  // changes (not the sum that the turns add to): its number worked out from the
  // counter's as its path works it out, the other operands read once (op 0: no such
  // right side, the path gives it).
  struct RCounterTerms {
    int32_t op = 0;
    bool left_counter = false;
    bool right_counter = false;
    double left = 0.0;
    double right = 0.0;
    double Of(double x) const { return AddSubMul(op, left_counter ? x : left, right_counter ? x : right); }
  };
  // The terms of right side n, the counter's record being counter and changed the
  // record that the turns change the plain value of (or null).
  static RCounterTerms CounterTerms(const RRunNode& n, RExecContext& c, const RVariable& counter,
                                    const RVariable* changed) {
    RCounterTerms terms;
    if (n.token->kind != NODE_BINARY || !n.real || !n.a || !n.b || !IsAddSubMul(n.op)) return terms;
    const auto operand = [&](const RRunNode& leaf, bool& isCounter, double& value) {
      if (leaf.leaf == LEAF_CONSTANT) {
        value = leaf.number;
        return true;
      }
      if (leaf.leaf != LEAF_LOCAL) return false;
      const RVariable* record = LocalAt(leaf, c);
      if (record == &counter) {
        isCounter = true;
        return true;
      }
      if (!record || record == changed || !Plain(record->value)) return false;
      value = record->value.real;
      return true;
    };
    if (operand(*n.a, terms.left_counter, terms.left) && operand(*n.b, terms.right_counter, terms.right)) {
      terms.op = n.op;
    }
    return terms;
  }
  // The turns of a body of HeldSum or HeldRow that follow one that AssignRealOn ran, with
  // x the counter after its step (its record holding x too): each turn checks the stop and
  // the condition as the loop does, runs the body as AssignRealOn would on the variable or
  // row found before the first, steps the counter and writes its record. Nothing else runs
  // meanwhile (the body is pure), so what was found stays where it is. The turns end, with
  // nothing of that turn changed, at the first that the loop must take itself (the stop,
  // the condition, a right side or index off the path on numbers, the element 0, a row to
  // grow or of full values, an element read that is missing or no plain real); the slot is
  // left as the last turn run here would leave it (AssignRealOn left it a real whose text
  // no turn changes).
  template <int32_t Op, RInlineBody Body>
  __attribute__((noinline)) static void FoundTurns(const RRunNode& body, RExecContext& c, RVariable& counter,
                                                   double& x, double bound, double step, RValue& slot) {
    RVariable* record = LocalAt(*body.a, c);
    if (!record) return;
    double v = x;
    if constexpr (Body.counter == COUNTER_ROW) {
      // The right side read in place along its row (as its path reads it).
      if (record->value.kind != VALUE_REAL) return;
      RValue& sum = record->value;
      const RRunNode& element = *body.b;
      const RVariable* array = LocalAt(element, c);
      if (!array) return;
      size_t row = 0;
      if (element.c && !IndexReal<INDEX_LOCAL>(*element.b, c, row)) return;
      if (row >= array->rows.size()) return;
      const RArrayRow& cells = array->rows[row];
      WalkColumns<Op>(
          v, bound, step,
          [&](size_t column) {
            double right = 0.0;
            if ((row | column) == 0 || !cells.Real(column, right)) return false;
            sum.real += right;
            return true;
          },
          [&](double stepped) { counter.value.real = stepped; });
      slot.real = sum.real;
    } else if constexpr (HeldSum(Body)) {
      if (record->value.kind != VALUE_REAL) return;
      RValue& sum = record->value;
      RCounterTerms terms;
      if constexpr (Body.right == OPERAND_PATH) terms = CounterTerms(*body.b, c, counter, record);
      while (!ExecutionStopRequested() && Compare<Op>(v, bound)) {
        double right = 0.0;
        if (terms.op) right = terms.Of(v);
        else if (!OperandReal<Body.right>(*body.b, c, right)) break;
        sum.real += right;
        v += step;
        counter.value.real = v;
      }
      slot.real = sum.real;
    } else {
      size_t row = 0;
      if constexpr (Body.counter == COUNTER_COLUMN) {
        if (!IndexReal<INDEX_LOCAL>(*body.a->b, c, row)) return;
      }
      if (row >= record->rows.size()) return;
      RArrayRow& cells = record->rows[row];
      if (!cells.Compact()) return;
      bool stored = false;
      double last = 0.0;
      // The turns change no plain value (never the element 0).
      RCounterTerms terms;
      if constexpr (Body.right == OPERAND_PATH) terms = CounterTerms(*body.b, c, counter, nullptr);
      while (!ExecutionStopRequested() && Compare<Op>(v, bound)) {
        size_t column = 0;
        if (!IndexOfReal(v, column) || (row | column) == 0) break;
        double right = 0.0;
        if (terms.op) right = terms.Of(v);
        else if (!OperandReal<Body.right>(*body.b, c, right)) break;
        if (!cells.StoreRealInPlace(column, right)) break;
        stored = true;
        last = right;
        v += step;
        counter.value.real = v;
      }
      if (stored) slot.real = last;
    }
    x = v;
  }
  template <int32_t Op, int32_t Right, RInlineBody Body = ANY_BODY>
  __attribute__((always_inline)) static int32_t Counting(const RRunNode& n, RExecContext& c, RValue& slot,
                                                         RValue& temporary, bool& taken) {
    const RRunNode& condition = *n.b;
    const RRunNode& counterNode = *condition.a;
    RVariable* counter = LocalAt(counterNode, c);
    double bound = 0.0, step = 0.0;
    if (!counter || !Plain(counter->value) || !OperandReal<Right>(*condition.b, c, bound) ||
        !LeafReal(*n.count_step, c, step)) {
      return EXEC_NORMAL;
    }
    // x -= k is x += -k exactly.
    if (n.count_down) step = -step;
    taken = true;
    double x = counter->value.real;
    // An inline body that reads nothing but the counter it is handed and the variable it
    // assigns leaves the counter's record to be written when anything else may read it:
    // before its general assignment, before the step as a statement, and when the loop
    // ends. Any other body reads the record, which then takes every step at once.
    constexpr bool Deferred = IsDeferred(Body);
    constexpr bool Found = HeldSum(Body) || HeldRow(Body);
    // Such a body also finds the variable it assigns once (held) and, nothing else
    // running meanwhile, leaves the slot to take the value of its last assignment when
    // anything else may read it (owed).
    RVariable* held = nullptr;
    bool owed = false;
    const RRunNode* const* const statements = n.d->list.data();  // a block's (BLOCK_BODY)
    const auto store = [&] {
      if constexpr (Deferred) {
        if (owed) {
          SettleHeld<Body>(*n.d, *held, slot);
          owed = false;
        }
        held = nullptr;
        CounterRecord(counterNode, c).value.real = x;
      }
    };
    for (;;) {
      if (ExecutionStopRequested()) [[unlikely]] {
        store();
        return EXEC_EXIT;
      }
      if (!Compare<Op>(x, bound)) {
        store();
        return EXEC_NORMAL;
      }
      if constexpr (Body.op == SCAN_BODY) {
        if (SkipFalse<Op>(*n.d, c, x, bound, step)) {
          CounterRecord(counterNode, c).value.real = x;
          continue;
        }
      }
      if constexpr (Deferred) {
        if (HeldStep<Body>(*n.d, c, x, held)) [[likely]] {
          owed = true;
          x += step;
          HeldTurns<Op, Body>(*n.d, *held, x, bound, step);
          continue;
        }
        store();
      }
      int32_t code;
      bool ran = false;  // the turn was AssignRealOn's (for FoundTurns)
      if constexpr (Body.op == VALUE_BODY) {
        code = AssignValueOn<TARGET_LOCAL>(*n.d, c, slot);
      } else if constexpr (Body.op == BLOCK_BODY) {
        if constexpr (Body.statements > 0) code = StatementsAt<Body.statements>(statements, c, slot);
        else code = Statements(*n.d, c, slot);
      } else if constexpr (Body.op == SCAN_BODY) {
        code = IfTrue(*n.d, c, slot);
      } else if constexpr (Body.op != 0) {
        constexpr int32_t Counter = Body.counter == COUNTER_ROW ? COUNTER_NONE : Body.counter;
        code = AssignRealOn<TARGET_LOCAL, Body.op, Body.index, Body.right, Counter>(*n.d, c, slot, x);
        if (code == GAVE_UP) [[unlikely]] {
          store();
          code = Assign(*n.d, c, slot);
        } else {
          ran = true;
        }
      } else {
        code = n.d->statement(*n.d, c, slot);
      }
      if (code != EXEC_NORMAL && code != EXEC_CONTINUE) [[unlikely]] {
        store();
        return code == EXEC_BREAK ? EXEC_NORMAL : code;
      }
      if (c.pending_.slot) [[unlikely]] {
        // The step as a statement settles what was put off; it leaves the counter a
        // plain real.
        store();
        code = n.c->statement(*n.c, c, temporary);
        if (code != EXEC_NORMAL) return code;
        x = CounterRecord(counterNode, c).value.real;
      } else {
        x += step;
        if constexpr (!Deferred) CounterRecord(counterNode, c).value.real = x;
        if constexpr (Found) {
          if (ran && code == EXEC_NORMAL) {
            FoundTurns<Op, Body>(*n.d, c, CounterRecord(counterNode, c), x, bound, step, slot);
          }
        }
      }
    }
  }
  template <int32_t Op, int32_t Right>
  static int32_t ForLoop(const RRunNode& n, RExecContext& c, RValue& slot, RValue& temporary) {
    const int32_t code = n.a->statement(*n.a, c, temporary);
    if (code != EXEC_NORMAL) return code;
    if constexpr (Op != 0) {
      if (n.count_step) {
        bool taken = false;
        const int32_t counted = Counting<Op, Right>(n, c, slot, temporary, taken);
        if (taken) return counted;
      }
    }
    return ForTurns<Op, Right>(n, c, slot, temporary);
  }
  // The general loop from its first condition on.
  template <int32_t Op, int32_t Right>
  static int32_t ForTurns(const RRunNode& n, RExecContext& c, RValue& slot, RValue& temporary) {
    int32_t code = EXEC_NORMAL;
    for (;;) {
      if (ExecutionStopRequested()) return EXEC_EXIT;
      const int32_t holds = LoopCondition<Op, Right>(*n.b, c);
      if (holds == EXEC_ERROR) return EXEC_ERROR;
      if (holds == 0) return EXEC_NORMAL;
      code = n.d->statement(*n.d, c, slot);
      if (code == EXEC_BREAK) return EXEC_NORMAL;
      if (code != EXEC_NORMAL && code != EXEC_CONTINUE) return code;
      code = Step(n, c, temporary);
      if (code != EXEC_NORMAL) return code;
    }
  }
  template <int32_t Op, int32_t Right>
  static int32_t For(const RRunNode& n, RExecContext& c, RValue& slot) {
    // The value of the first and third statements is seen by no one.
    RValue temporary;
    const int32_t code = ForLoop<Op, Right>(n, c, slot, temporary);
    if (c.pending_.slot == &temporary) c.pending_.slot = nullptr;
    return code;
  }
  // A counting loop whose body is run inline (RInlineBody).
  template <int32_t Op, int32_t Right, RInlineBody Body>
  static int32_t CountingFor(const RRunNode& n, RExecContext& c, RValue& slot) {
    RValue temporary;
    int32_t code = n.a->statement(*n.a, c, temporary);
    if (code == EXEC_NORMAL) {
      bool taken = false;
      code = Counting<Op, Right, Body>(n, c, slot, temporary, taken);
      if (!taken) code = ForTurns<Op, Right>(n, c, slot, temporary);
    }
    if (c.pending_.slot == &temporary) c.pending_.slot = nullptr;
    return code;
  }
  // The bodies a counting loop runs inline.
  static constexpr RInlineBody INLINE_BODIES[] = {
      {TOKEN_ADD_ASSIGN, INDEX_NONE, OPERAND_LOCAL, COUNTER_NONE, 0},
      {TOKEN_ADD_ASSIGN, INDEX_NONE, OPERAND_LOCAL, COUNTER_RIGHT, 0},
      {TOKEN_ADD_ASSIGN, INDEX_NONE, OPERAND_CONSTANT, COUNTER_NONE, 0},
      {TOKEN_ADD_ASSIGN, INDEX_NONE, OPERAND_PATH, COUNTER_NONE, 0},
      {TOKEN_ADD_ASSIGN, INDEX_NONE, OPERAND_PATH, COUNTER_ROW, 0},
      {TOKEN_ASSIGN, INDEX_LOCAL, OPERAND_CONSTANT, COUNTER_NONE, 0},
      {TOKEN_ASSIGN, INDEX_LOCAL, OPERAND_CONSTANT, COUNTER_INDEX, 0},
      {TOKEN_ASSIGN, INDEX_LOCAL, OPERAND_LOCAL, COUNTER_NONE, 0},
      {TOKEN_ASSIGN, INDEX_LOCAL, OPERAND_LOCAL, COUNTER_INDEX, 0},
      {TOKEN_ASSIGN, INDEX_LOCAL, OPERAND_PATH, COUNTER_NONE, 0},
      {TOKEN_ASSIGN, INDEX_LOCAL, OPERAND_PATH, COUNTER_INDEX, 0},
      {TOKEN_ASSIGN, INDEX_LOCAL, OPERAND_CONSTANT, COUNTER_COLUMN, 0},
      {TOKEN_ASSIGN, INDEX_LOCAL, OPERAND_LOCAL, COUNTER_COLUMN, 0},
      {TOKEN_ASSIGN, INDEX_LOCAL, OPERAND_PATH, COUNTER_COLUMN, 0},
      {VALUE_BODY, INDEX_NONE, OPERAND_ANY, COUNTER_NONE, 0},
      {BLOCK_BODY, INDEX_NONE, OPERAND_ANY, COUNTER_NONE, 0},
      {BLOCK_BODY, INDEX_NONE, OPERAND_ANY, COUNTER_NONE, 1},
      {BLOCK_BODY, INDEX_NONE, OPERAND_ANY, COUNTER_NONE, 2},
      {BLOCK_BODY, INDEX_NONE, OPERAND_ANY, COUNTER_NONE, 3},
      {BLOCK_BODY, INDEX_NONE, OPERAND_ANY, COUNTER_NONE, 4},
      {SCAN_BODY, INDEX_NONE, OPERAND_ANY, COUNTER_NONE, 0},
  };
  static_assert(UNROLLED_BLOCK == 4, "a BLOCK_BODY for every count up to UNROLLED_BLOCK");
  // The body of a counting loop as an inline body: the same routine, and the counter
  // where it reads it.
  template <RInlineBody Body>
  static bool IsInlineBody(const RRunNode& body, const RRunNode& counter) {
    if constexpr (Body.op == VALUE_BODY) {
      return body.statement == &AssignValue<TARGET_LOCAL>;
    } else if constexpr (Body.op == BLOCK_BODY) {
      return body.statement == &Block &&
             (Body.statements == 0 || body.list.size() == static_cast<size_t>(Body.statements));
    }
    const auto isCounter = [&](const RRunNode* leaf) {
      return leaf && leaf->leaf == LEAF_LOCAL && leaf->slot == counter.slot;
    };
    if constexpr (Body.op == SCAN_BODY) {
      return body.statement == &IfTrue && !body.c && body.a && IsLocalElementRead(*body.a) && !body.a->c &&
             isCounter(body.a->b);
    } else if (body.statement != &AssignReal<TARGET_LOCAL, Body.op, Body.index, Body.right>) {
      return false;
    }
    const bool right = isCounter(body.b);
    const bool index = body.a && !body.a->c && isCounter(body.a->b);
    const bool column = body.a && body.a->c && !isCounter(body.a->b) && isCounter(body.a->c);
    // The right side an element of a local array that the counter walks along one row,
    // which its first index names when it has two (a local that the body does not assign).
    const RRunNode* read = body.b;
    const bool walked = read && body.a && IsLocalElementRead(*read) &&
                        (read->c ? isCounter(read->c) && !isCounter(read->b) && read->b->slot != body.a->slot
                                 : isCounter(read->b));
    switch (Body.counter) {
      case COUNTER_RIGHT: return right;
      case COUNTER_INDEX: return index;
      case COUNTER_COLUMN: return column;
      case COUNTER_ROW: return walked;
      default: return true;
    }
  }
  template <int32_t Op, int32_t Right, size_t... I>
  static RunStatement CountingForOf(const RRunNode& body, const RRunNode& counter, std::index_sequence<I...>) {
    RunStatement found = nullptr;
    // The later entries, reading the counter, take the place of the earlier ones.
    ((IsInlineBody<INLINE_BODIES[I]>(body, counter) ? (found = &CountingFor<Op, Right, INLINE_BODIES[I]>) : found),
     ...);
    return found;
  }
  template <int32_t Op, int32_t Right>
  static RunStatement CountingForOf(const RRunNode& body, const RRunNode& counter) {
    return CountingForOf<Op, Right>(body, counter, std::make_index_sequence<std::size(INLINE_BODIES)>());
  }
  template <int32_t Right>
  static RunStatement CountingForOf(int32_t comparison, const RRunNode& body, const RRunNode& counter) {
    switch (comparison) {
      case OP_LESS: return CountingForOf<OP_LESS, Right>(body, counter);
      case OP_LESS_EQUAL: return CountingForOf<OP_LESS_EQUAL, Right>(body, counter);
      case OP_GREATER: return CountingForOf<OP_GREATER, Right>(body, counter);
      case OP_GREATER_EQUAL: return CountingForOf<OP_GREATER_EQUAL, Right>(body, counter);
      default: return nullptr;
    }
  }
  // The counting loop n (RRunNode::count_step) with its body run inline, when its body
  // is one that runs so, or null.
  static RunStatement CountingForOf(const RRunNode& n) {
    const RRunNode& condition = *n.b;
    switch (OperandKind(*condition.b)) {
      case OPERAND_CONSTANT: return CountingForOf<OPERAND_CONSTANT>(condition.op, *n.d, *condition.a);
      case OPERAND_LOCAL: return CountingForOf<OPERAND_LOCAL>(condition.op, *n.d, *condition.a);
      default: return nullptr;
    }
  }
  template <int32_t Right>
  static RunStatement ForOf(int32_t comparison) {
    switch (comparison) {
      case OP_LESS: return &For<OP_LESS, Right>;
      case OP_LESS_EQUAL: return &For<OP_LESS_EQUAL, Right>;
      case OP_GREATER: return &For<OP_GREATER, Right>;
      case OP_GREATER_EQUAL: return &For<OP_GREATER_EQUAL, Right>;
      case OP_EQUAL: return &For<OP_EQUAL, Right>;
      case OP_NOT_EQUAL: return &For<OP_NOT_EQUAL, Right>;
      default: return &For<0, OPERAND_ANY>;
    }
  }
  // The loop for its condition: a comparison of a local with a constant or a local is
  // made in the loop itself.
  static RunStatement ForOf(const RRunNode& condition) {
    if (!condition.real || !condition.a || !condition.b || condition.token->kind != NODE_BINARY ||
        !IsComparison(condition.op) || OperandKind(*condition.a) != OPERAND_LOCAL) {
      return &For<0, OPERAND_ANY>;
    }
    switch (OperandKind(*condition.b)) {
      case OPERAND_CONSTANT: return ForOf<OPERAND_CONSTANT>(condition.op);
      case OPERAND_LOCAL: return ForOf<OPERAND_LOCAL>(condition.op);
      default: return &For<0, OPERAND_ANY>;
    }
  }
  static int32_t Repeat(const RRunNode& n, RExecContext& c, RValue& slot) {
    if (c.pending_.slot) c.SettlePending();
    RValue scratch;
    const RValue* count = Operand(*n.a, c, scratch);
    if (!count) return EXEC_ERROR;
    if (count->kind != VALUE_REAL) return c.Error(n.a->token->position, "Repeat count must be a number");
    const int64_t times = RoundToInt64(count->real);
    for (int64_t i = 0; i < times; ++i) {
      if (ExecutionStopRequested()) return EXEC_EXIT;
      const int32_t code = n.b->statement(*n.b, c, slot);
      if (code == EXEC_BREAK) return EXEC_NORMAL;
      if (code != EXEC_NORMAL && code != EXEC_CONTINUE) return code;
    }
    return EXEC_NORMAL;
  }
  template <int32_t Kind>
  static int32_t Return(const RRunNode& n, RExecContext& c, RValue& slot) {
    if (c.pending_.slot) [[unlikely]] return ReturnSettled<Kind>(n, c, slot);
    return Hand<Kind>(*n.a, c, slot) == EXEC_NORMAL ? EXEC_EXIT : EXEC_ERROR;
  }
  // Return once the copy put off is made: out of the way of the return's own path.
  template <int32_t Kind>
  __attribute__((noinline)) static int32_t ReturnSettled(const RRunNode& n, RExecContext& c, RValue& slot) {
    c.SettlePending();
    return Hand<Kind>(*n.a, c, slot) == EXEC_NORMAL ? EXEC_EXIT : EXEC_ERROR;
  }
  // A return of such an operator's value: the operator evaluated here.
  template <int32_t Op>
  static int32_t ReturnEvaluated(const RRunNode& n, RExecContext& c, RValue& slot) {
    if (c.pending_.slot) [[unlikely]] c.SettlePending();
    return EvaluatedBinaryValue<Op>(*n.a, c, slot) == EXEC_NORMAL ? EXEC_EXIT : EXEC_ERROR;
  }
  // A return of + - * of two script calls (return fib(n - 1) + fib(n - 2)): where the
  // first call gives a plain real, its number is kept and the second call gives its
  // value to the slot itself, which then held a value that reads as a fresh real but for
  // the number no call reads (each sets its result to real 0 first, keeping only the
  // text, which is empty). Otherwise, and after a failure, the slot holds what
  // ReturnEvaluated leaves in it.
  template <int32_t Op>
  static int32_t ReturnOfCalls(const RRunNode& n, RExecContext& c, RValue& slot) {
    if (c.pending_.slot) [[unlikely]] c.SettlePending();
    const RRunNode& value = *n.a;
    if (value.a->value(*value.a, c, slot) != EXEC_NORMAL) return EXEC_ERROR;
    if (!Plain(slot)) [[unlikely]] return ReturnOfCallsAfter<Op>(value, c, slot);
    const double left = slot.real;
    if (value.b->value(*value.b, c, slot) != EXEC_NORMAL) [[unlikely]] {
      slot.SetReal(left);
      slot.str.clear();
      return EXEC_ERROR;
    }
    if (slot.kind == VALUE_REAL) [[likely]] {
      // The first value's text (none), as the operator on two reals keeps it.
      slot.real = AddSubMul(Op, left, slot.real);
      slot.str.clear();
      return EXEC_EXIT;
    }
    return ReturnOfCallsOn(value, c, left, slot);
  }
  // The rest of ReturnEvaluated once the first call gave slot its value.
  template <int32_t Op>
  __attribute__((noinline)) static int32_t ReturnOfCallsAfter(const RRunNode& value, RExecContext& c, RValue& slot) {
    RValue right;
    if (value.b->value(*value.b, c, right) != EXEC_NORMAL) return EXEC_ERROR;
    return ApplyOn<Op>(value, c, slot, right) == EXEC_NORMAL ? EXEC_EXIT : EXEC_ERROR;
  }
  // The operator on the first call's number and a second value that is no real.
  __attribute__((noinline)) static int32_t ReturnOfCallsOn(const RRunNode& value, RExecContext& c, double left,
                                                           RValue& slot) {
    RValue operand = RValue::Real(left);
    if (c.Apply(*value.token, operand, slot) != EXEC_NORMAL) {
      slot = operand;
      return EXEC_ERROR;
    }
    slot = std::move(operand);
    return EXEC_EXIT;
  }
  static bool IsScriptCall(const RRunNode& n) { return n.token->kind == NODE_CALL && IsScript(n.id); }
  static RunStatement ReturnOf(const RRunNode& value) {
    if (HandKind(value) == HAND_VALUE && Evaluated(value) && IsAddSubMul(value.op) && IsScriptCall(*value.a) &&
        IsScriptCall(*value.b)) {
      switch (value.op) {
        case OP_PLUS: return &ReturnOfCalls<OP_PLUS>;
        case OP_MINUS: return &ReturnOfCalls<OP_MINUS>;
        default: return &ReturnOfCalls<OP_TIMES>;
      }
    }
    if (HandKind(value) == HAND_VALUE && Evaluated(value)) {
      switch (value.op) {
        case OP_PLUS: return &ReturnEvaluated<OP_PLUS>;
        case OP_MINUS: return &ReturnEvaluated<OP_MINUS>;
        case OP_TIMES: return &ReturnEvaluated<OP_TIMES>;
        default: return &ReturnEvaluated<0>;
      }
    }
    switch (HandKind(value)) {
      case HAND_ARGUMENT: return &Return<HAND_ARGUMENT>;
      case HAND_REAL: return &Return<HAND_REAL>;
      case HAND_VALUE: return &Return<HAND_VALUE>;
      default: return &Return<HAND_ANY>;
    }
  }
  // switch: the value, then the labels in order until one matches (same kind, reals
  // exactly, texts byte for byte) or a default is met, then every statement from there on,
  // break ending the switch. The list holds the children after the value, labels and
  // statements alike; a label's node has its expression in a.
  static int32_t Switch(const RRunNode& n, RExecContext& c, RValue& slot) {
    if (c.pending_.slot) c.SettlePending();
    RValue value;
    if (Value(*n.a, c, value) != EXEC_NORMAL) return EXEC_ERROR;
    const size_t count = n.list.size();
    size_t start = count;  // nothing runs unless a label matches or a default is met
    for (size_t i = 0; i < count; ++i) {
      const RRunNode& child = *n.list[i];
      const int32_t kind = child.token->kind;
      if (kind == NODE_DEFAULT) {
        start = i + 1;
        break;
      }
      if (kind == NODE_CASE) {
        RValue scratch;
        const RValue* label = Operand(*child.a, c, scratch);
        if (!label) return EXEC_ERROR;
        if (label->kind == value.kind &&
            (value.kind == VALUE_REAL ? label->real == value.real : label->str == value.str)) {
          start = i + 1;
          break;
        }
      }
    }
    for (size_t i = start; i < count; ++i) {
      const RRunNode& child = *n.list[i];
      if (child.token->kind == NODE_CASE || child.token->kind == NODE_DEFAULT) continue;
      const int32_t code = child.statement(child, c, slot);
      if (code == EXEC_BREAK) return EXEC_NORMAL;
      if (code != EXEC_NORMAL) return code;
    }
    return EXEC_NORMAL;
  }
  // with: the target's value (a real, rounded), then the body as each instance it names
  // (RExecContext::With).
  static int32_t With(const RRunNode& n, RExecContext& c, RValue& slot) {
    if (c.pending_.slot) c.SettlePending();
    RValue scratch;
    const RValue* target = Operand(*n.a, c, scratch);
    if (!target) return EXEC_ERROR;
    if (target->kind != VALUE_REAL) return c.Error(n.a->token->position, "Object id expected");
    return c.With(RoundToInt(target->real), n.token->position, [&] { return n.b->statement(*n.b, c, slot); });
  }

  // ---- the shape of a for loop
  // A for loop's step x += k or x -= k on a variable x (a local, or of self with or
  // without self.) and a plain constant k: the loop steps x itself (Step).
  static void Counter(RRunNode& loop, const RToken& step) {
    const RRunNode& s = *loop.c;
    if (step.kind != NODE_ASSIGN || (step.id != TOKEN_ADD_ASSIGN && step.id != TOKEN_SUB_ASSIGN)) return;
    if (!s.a || !s.b || s.a->leaf == LEAF_NONE || s.a->b || s.b->leaf != LEAF_CONSTANT) return;
    loop.counter = s.a;
    loop.number = step.id == TOKEN_ADD_ASSIGN ? s.b->number : -s.b->number;
  }
  // Makes a for loop count (RRunNode::count_step) when its step x += k or x -= k steps
  // a local x that the condition compares, as a local, with a constant or another local,
  // k is a constant or a local other than x, and no assignment in the body names x, the
  // bound or k, and the body declares no variable.
  static void CountingStep(RRunNode& loop, const RToken& step, const RToken& body) {
    if (step.kind != NODE_ASSIGN || (step.id != TOKEN_ADD_ASSIGN && step.id != TOKEN_SUB_ASSIGN)) return;
    const RRunNode& s = *loop.c;
    const RRunNode& condition = *loop.b;
    if (!s.a || !s.b || s.a->leaf != LEAF_LOCAL || s.a->b) return;
    const int32_t x = s.a->id;
    if (!condition.real || !condition.a || !condition.b || condition.token->kind != NODE_BINARY ||
        !IsComparison(condition.op) || condition.a->leaf != LEAF_LOCAL || condition.a->id != x) {
      return;
    }
    const RRunNode& bound = *condition.b;
    const RRunNode& k = *s.b;
    if (bound.leaf != LEAF_CONSTANT && bound.leaf != LEAF_LOCAL) return;
    if (k.leaf != LEAF_CONSTANT && k.leaf != LEAF_LOCAL) return;
    if ((bound.leaf == LEAF_LOCAL && bound.id == x) || (k.leaf == LEAF_LOCAL && k.id == x)) return;
    if (Touches(body, x) || (bound.leaf == LEAF_LOCAL && Touches(body, bound.id)) ||
        (k.leaf == LEAF_LOCAL && Touches(body, k.id))) {
      return;
    }
    loop.count_step = &k;
    loop.count_down = step.id == TOKEN_SUB_ASSIGN;
  }
  // An assignment to a variable of that id anywhere in t, or any declaration.
  static bool Touches(const RToken& t, int32_t id) {
    if (t.kind == NODE_VAR || t.kind == NODE_GLOBALVAR) return true;
    if (t.kind == NODE_ASSIGN && !t.children.empty() && t.children[0].id == id) return true;
    for (const RToken& child : t.children) {
      if (Touches(child, id)) return true;
    }
    return false;
  }
};

}  // namespace

RunStatement ControlRoutine(RRunNode& n, bool general) {
  using C = RRunControl;
  switch (n.token->kind) {
    case NODE_BLOCK: return &C::Block;
    case NODE_IF:
      if (!n.a || !n.b) break;
      return general ? &C::GeneralIf : C::IfOf(*n.a);
    case NODE_WHILE:
      if (!n.a || !n.b) break;
      return general ? C::LoopRoutine<false, 0, C::OPERAND_ANY, C::OPERAND_ANY>() : C::LoopOf<false>(*n.a);
    case NODE_DO:
      if (!n.a || !n.b) break;
      return general ? C::LoopRoutine<true, 0, C::OPERAND_ANY, C::OPERAND_ANY>() : C::LoopOf<true>(*n.b);
    case NODE_FOR: {
      if (!n.a || !n.b || !n.c || !n.d) break;
      if (general) return &C::For<0, C::OPERAND_ANY>;
      C::Counter(n, *n.c->token);
      C::CountingStep(n, *n.c->token, *n.d->token);
      if (n.count_step) {
        if (const RunStatement inlined = C::CountingForOf(n)) return inlined;
      }
      return C::ForOf(*n.b);
    }
    case NODE_REPEAT:
      if (!n.a || !n.b) break;
      return &C::Repeat;
    case NODE_RETURN:
      if (!n.a) break;
      return general ? &C::Return<C::HAND_ANY> : C::ReturnOf(*n.a);
    case NODE_WITH:
      if (!n.a || !n.b) break;
      return &C::With;
    case NODE_SWITCH:
      if (!n.a) break;
      return &C::Switch;
    case NODE_EXIT: return &C::Exit;
    case NODE_BREAK: return &C::Break;
    case NODE_CONTINUE: return &C::Continue;
    case NODE_VAR: return &C::Normal;
    case NODE_GLOBALVAR: return &C::GlobalVar;
    case NODE_CASE: return &C::CaseOutsideSwitch;
    case NODE_DEFAULT: return &C::DefaultOutsideSwitch;
    default: break;
  }
  return &C::NotAStatement;
}

RunStatement RootRoutine(const RRunNode& n) {
  return n.token->kind == NODE_EMPTY_PROGRAM ? &RRunControl::Normal : &RRunControl::NotAProgram;
}

}  // namespace qv
