// The expressions of the run form (Code_Run_Expression.h).
#include "runner/support/Option_Main.h"
#include "runner/script/Code_Run_Expression.h"

#include "runner/script/Code_Run_Call.h"

namespace qv {

namespace {

// The routines an expression node is given through its pointers by ChooseExpressionRoutines. A
// path on numbers (real) may give up at run time by reporting no number; RealValue then runs the
// node's general routine, which evaluates the expression again from its start. So a path must
// leave behind nothing that a second evaluation would notice, and it gives up wherever a text, a
// missing variable or an error would need handling.
struct RRunExpression : RRun {
  // The routine of a path on numbers written as bool Path(node, context, out): its number
  // handed back in a register rather than through memory.
  template <bool (*Path)(const RRunNode&, RExecContext&, double&)>
  static RReal Routine(const RRunNode& n, RExecContext& c) {
    double value = 0.0;
    if (Path(n, c, value)) [[likely]] return RReal{value, 1};
    // The number handed back here means nothing: the second field, read as ok, tells a failed path
    // from one whose result is 0.
    return RReal{value, 0};
  }
  // ---- leaves
  static const RValue* ConstantPlace(const RRunNode& n, RExecContext&) { return &n.token->value; }
  // Cannot fail: this path is set only for a constant already found to be plain, together with
  // n.number, which it reads instead of the token's value.
  static bool ConstantReal(const RRunNode& n, RExecContext&, double& out) {
    out = n.number;
    return true;
  }
  // The entry is used without a test for null, unlike a variable's record. What it holds is looked
  // at on each read, since an argument may be a number in one call and a text in the next.
  static bool ArgumentReal(const RRunNode& n, RExecContext& c, double& out) {
    const RValue& v = *ArgumentPlace(n, c);
    if (!Plain(v)) return false;
    out = v.real;
    return true;
  }
  template <int32_t Target>
  static const RValue* VariablePlace(const RRunNode& n, RExecContext& c) {
    const RVariable* v = RecordOf<Target>(n, c);
    return v ? &v->value : nullptr;
  }
  // The list a user variable of target is read from: the context's own lists, or those
  // of the instance an object, an instance id or all names (as Read and GetTargetVariable
  // find them); null when there is none.
  static CVariableList* ReadList(RExecContext& c, int32_t target, int32_t id) {
    // The context's own lists come first. Only an object, an instance id or all goes on to the
    // search for an instance; any other target without a direct list ends as null.
    if (CVariableList* list = c.DirectList(target, id)) return list;
    if (target >= 0 || target == TARGET_ALL) {
      if (CCodeInstance* instance = TargetInstanceForRead(target)) return &instance->variables;
    }
    return nullptr;
  }
  // Accepts a null list, so that ReadList's result can be passed straight in. The result points at
  // the variable's own value in the list, not at a copy, and is null when Find reports a negative
  // position.
  static const RValue* ListPlace(CVariableList* list, const RRunNode& n) {
    if (!list) return nullptr;
    const int32_t position = list->Find(n.id, n.hint);
    return position >= 0 ? &list->variables[static_cast<size_t>(position)].value : nullptr;
  }
  // obj.x, (100001).x, all.x: a user variable of another instance, by its fixed target.
  static const RValue* InstanceVariablePlace(const RRunNode& n, RExecContext& c) {
    return ListPlace(ReadList(c, n.target, n.id), n);
  }
  // v.x with a target computed on plain numbers (rounded as ResolveTarget rounds it);
  // when the target is not a plain real the general routine reads it and reports what it
  // reports.
  static const RValue* ComputedTargetPlace(const RRunNode& n, RExecContext& c) {
    double target = 0.0;
    if (!RealOf(*n.a, c, target)) return nullptr;
    // The target is known only now, so ReadList is asked on each read: a target computed as
    // 100001.0 becomes 100001 and is looked up as an instance id.
    return ListPlace(ReadList(c, RoundToInt(target), n.id), n);
  }
  // The number of a variable read through its place.
  static bool PlaceReal(const RRunNode& n, RExecContext& c, double& out) {
    // Goes through the node's own place, so n.place must be set along with this path, as it is for
    // computed targets and for variables of other instances.
    const RValue* v = n.place(n, c);
    if (!v || !Plain(*v)) return false;
    out = v->real;
    return true;
  }
  template <int32_t Target>
  static bool VariableReal(const RRunNode& n, RExecContext& c, double& out) {
    // A local is read by reference and needs no test for a missing record; the other targets can
    // have none, which ends the path without a number.
    if constexpr (Target == TARGET_LOCAL) {
      const RValue& local = LocalValue(n, c);
      if (!Plain(local)) return false;
      out = local.real;
      return true;
    }
    const RValue* v = VariablePlace<Target>(n, c);
    if (!v || !Plain(*v)) return false;
    out = v->real;
    return true;
  }
  template <int32_t Target, int32_t Index>
  static bool ElementReal(const RRunNode& n, RExecContext& c, double& out) {
    // The indexes are read before the record is looked up, and a failure of either ends the path.
    // The general routine then resolves target and index anew and does the reporting.
    RElementIndex index;
    if (!ElementIndexReal<Index>(n, c, index)) return false;
    const RVariable* record = RecordOf<Target>(n, c);
    return record && CVariableList::RealAt(*record, index.row, index.column, out);
  }

  // ---- operators on plain numbers (the rules of Apply and ApplyBinaryOperator)
  static bool UnaryReal(const RRunNode& n, RExecContext& c, double& out) {
    // The operand is read into out and changed there. An operator without a case gives up, which
    // leaves it to ApplyUnaryOperator.
    if (!RealOf(*n.a, c, out)) return false;
    switch (n.op) {
      case OP_NOT: out = RealIsTrue(out) ? 0.0 : 1.0; return true;
      case OP_PLUS: return true;
      case OP_MINUS: out = -out; return true;
      // The bits are those of the operand rounded to a 64-bit integer: 5.0 becomes 5, ~5 is -6,
      // and the result is -6.0.
      case OP_BIT_NOT: out = static_cast<double>(~RoundToInt64(out)); return true;
      default: return false;
    }
  }
  // A divisor that is not 0: a constant one is known to be (BinaryRealOf reads a
  // constant 0 under / div mod as any operand).
  template <int32_t Right>
  __attribute__((always_inline)) static bool NonZero(double right) {
    if constexpr (Right == OPERAND_CONSTANT) return true;
    else return right != 0.0;
  }
  static constexpr bool Divides(int32_t op) { return op == OP_DIVIDE || op == OP_DIV || op == OP_MOD; }
  template <int32_t Op, int32_t Left, int32_t Right>
  static bool BinaryReal(const RRunNode& n, RExecContext& c, double& out) {
    // Out holds the left operand until the operator is applied. Both operands are read before any
    // operator, and, or and xor included, so the right one is evaluated even when the left one
    // already decides the result. If the left one gives no number, the right one is not read at
    // all. With 12 and 10, the bitwise and gives 8.0.
    double right = 0.0;
    if (!OperandReal<Left>(*n.a, c, out) || !OperandReal<Right>(*n.b, c, right)) return false;
    if constexpr (Op == OP_PLUS) out += right;
    else if constexpr (Op == OP_MINUS) out -= right;
    else if constexpr (Op == OP_TIMES) out *= right;
    else if constexpr (Op == OP_DIVIDE) {
      // A zero divisor ends the path with no number, so that the general routine deals with the
      // division. Out still holds the left operand then, but Routine drops it.
      if (!NonZero<Right>(right)) return false;
      out /= right;
    }
    else if constexpr (IsComparison(Op)) out = Compare<Op>(out, right) ? 1.0 : 0.0;
    else if constexpr (Op == OP_AND) out = (RealIsTrue(out) && RealIsTrue(right)) ? 1.0 : 0.0;
    else if constexpr (Op == OP_OR) out = (RealIsTrue(out) || RealIsTrue(right)) ? 1.0 : 0.0;
    else if constexpr (Op == OP_XOR) out = (RealIsTrue(out) != RealIsTrue(right)) ? 1.0 : 0.0;
    else if constexpr (Op == OP_BIT_OR) out = static_cast<double>(RoundToInt64(out) | RoundToInt64(right));
    else if constexpr (Op == OP_BIT_AND) out = static_cast<double>(RoundToInt64(out) & RoundToInt64(right));
    else if constexpr (Op == OP_BIT_XOR) out = static_cast<double>(RoundToInt64(out) ^ RoundToInt64(right));
    else if constexpr (Op == OP_DIV) {
      if (!NonZero<Right>(right)) return false;
      out = RealDiv(out, right);
    } else if constexpr (Op == OP_MOD) {
      if (!NonZero<Right>(right)) return false;
      out = RealMod(out, right);
    }
    else if constexpr (Op == OP_SHIFT_LEFT) out = RealShiftLeft(out, right);
    else if constexpr (Op == OP_SHIFT_RIGHT) out = RealShiftRight(out, right);
    else static_assert(Op == OP_PLUS, "operator without a path on numbers");
    return true;
  }
  template <int32_t Left, int32_t Right>
  static RunReal BinaryRealOf(int32_t op) {
    // The operator is chosen here once, when the node is made, so that BinaryReal runs without a
    // switch. An operator added here needs a branch in BinaryReal too, or its static_assert stops
    // the build.
    switch (op) {
      case OP_PLUS: return &Routine<&BinaryReal<OP_PLUS, Left, Right>>;
      case OP_MINUS: return &Routine<&BinaryReal<OP_MINUS, Left, Right>>;
      case OP_TIMES: return &Routine<&BinaryReal<OP_TIMES, Left, Right>>;
      case OP_DIVIDE: return &Routine<&BinaryReal<OP_DIVIDE, Left, Right>>;
      case OP_LESS: return &Routine<&BinaryReal<OP_LESS, Left, Right>>;
      case OP_LESS_EQUAL: return &Routine<&BinaryReal<OP_LESS_EQUAL, Left, Right>>;
      case OP_GREATER: return &Routine<&BinaryReal<OP_GREATER, Left, Right>>;
      case OP_GREATER_EQUAL: return &Routine<&BinaryReal<OP_GREATER_EQUAL, Left, Right>>;
      // Inside an expression a single = compares, so it shares the routine of ==.
      case TOKEN_ASSIGN:
      case OP_EQUAL: return &Routine<&BinaryReal<OP_EQUAL, Left, Right>>;
      case OP_NOT_EQUAL: return &Routine<&BinaryReal<OP_NOT_EQUAL, Left, Right>>;
      case OP_AND: return &Routine<&BinaryReal<OP_AND, Left, Right>>;
      case OP_OR: return &Routine<&BinaryReal<OP_OR, Left, Right>>;
      case OP_XOR: return &Routine<&BinaryReal<OP_XOR, Left, Right>>;
      case OP_BIT_OR: return &Routine<&BinaryReal<OP_BIT_OR, Left, Right>>;
      case OP_BIT_AND: return &Routine<&BinaryReal<OP_BIT_AND, Left, Right>>;
      case OP_BIT_XOR: return &Routine<&BinaryReal<OP_BIT_XOR, Left, Right>>;
      case OP_DIV: return &Routine<&BinaryReal<OP_DIV, Left, Right>>;
      case OP_MOD: return &Routine<&BinaryReal<OP_MOD, Left, Right>>;
      case OP_SHIFT_LEFT: return &Routine<&BinaryReal<OP_SHIFT_LEFT, Left, Right>>;
      case OP_SHIFT_RIGHT: return &Routine<&BinaryReal<OP_SHIFT_RIGHT, Left, Right>>;
      // Null leaves the node without a path on numbers, and its value stays with the routine
      // BinaryValueOf chose.
      default: return nullptr;
    }
  }
  template <int32_t Left>
  static RunReal BinaryRealOf(int32_t op, int32_t right) {
    // A right operand of any kind not named here is read as OPERAND_ANY, which costs speed but not
    // the result.
    switch (right) {
      case OPERAND_CONSTANT: return BinaryRealOf<Left, OPERAND_CONSTANT>(op);
      case OPERAND_LOCAL: return BinaryRealOf<Left, OPERAND_LOCAL>(op);
      case OPERAND_ARGUMENT: return BinaryRealOf<Left, OPERAND_ARGUMENT>(op);
      case OPERAND_PATH: return BinaryRealOf<Left, OPERAND_PATH>(op);
      default: return BinaryRealOf<Left, OPERAND_ANY>(op);
    }
  }
  // A constant on the left is read as any operand (folding leaves few).
  static RunReal BinaryRealOf(int32_t op, const RRunNode& left, const RRunNode& right) {
    int32_t kind = OperandKind(right);
    // With OPERAND_CONSTANT, NonZero answers true without a look at the number, so x / 0 would
    // really divide. Turned into OPERAND_ANY, the 0 is tested at run time and the path gives up; x
    // / 4 keeps the quicker kind.
    if (kind == OPERAND_CONSTANT && Divides(op) && right.number == 0.0) kind = OPERAND_ANY;
    // Joins the left operand's own operator and this one in a single routine. It comes after the
    // test for a zero divisor, whose changed kind keeps such a division out of here. The cases
    // cover three neighbouring kinds, the last by default, and must stay in step with LocalOpKind.
    if (IsLocalConstantOp(left) && kind == OPERAND_CONSTANT) {
      switch (LocalOpKind(left.op)) {
        case OPERAND_LOCAL_OP: return BinaryRealOf<OPERAND_LOCAL_OP, OPERAND_CONSTANT>(op);
        case OPERAND_LOCAL_OP + 1: return BinaryRealOf<OPERAND_LOCAL_OP + 1, OPERAND_CONSTANT>(op);
        default: return BinaryRealOf<OPERAND_LOCAL_OP + 2, OPERAND_CONSTANT>(op);
      }
    }
    switch (OperandKind(left)) {
      case OPERAND_LOCAL: return BinaryRealOf<OPERAND_LOCAL>(op, kind);
      case OPERAND_ARGUMENT: return BinaryRealOf<OPERAND_ARGUMENT>(op, kind);
      case OPERAND_PATH: return BinaryRealOf<OPERAND_PATH>(op, kind);
      default: return BinaryRealOf<OPERAND_ANY>(op, kind);
    }
  }

  // The general routines of the leaves and of what is no expression.
  static int32_t ConstantValue(const RRunNode& n, RExecContext&, RValue& out) {
    out = n.token->value;
    return EXEC_NORMAL;
  }
  static int32_t ArgumentValueOf(const RRunNode& n, RExecContext& c, RValue& out) {
    out = *ArgumentPlace(n, c);
    return EXEC_NORMAL;
  }
  // A variable of any shape: its target (a, or the fixed one) and index resolved
  // (ResolveTarget), then read as Read reads it; a variable that cannot be read reads 0
  // when unset variables read as 0, else fails (NotRead).
  static int32_t VariableValue(const RRunNode& n, RExecContext& c, RValue& out) {
    int32_t target = 0, index = 0;
    if (ResolveTarget(n, c, target, index) != EXEC_NORMAL) return EXEC_ERROR;
    if (c.Read(target, n.token->id, index, out, n.hint)) return EXEC_NORMAL;
    return c.NotRead(*n.token, index, out);
  }
  // A pure expression: the value its path on numbers gives (a real with an empty text,
  // as the general routine would leave it), else the general routine's.
  static int32_t RealValue(const RRunNode& n, RExecContext& c, RValue& out) {
    const RReal v = n.real(n, c);
    if (!v.ok) return n.general(n, c, out);
    out.kind = VALUE_REAL;
    out.real = v.value;
    // Out may still carry the text of an earlier value, which must not remain beside the number.
    out.str.clear();
    return EXEC_NORMAL;
  }
  static int32_t UnaryValue(const RRunNode& n, RExecContext& c, RValue& out) {
    if (Value(*n.a, c, out) != EXEC_NORMAL) return EXEC_ERROR;
    // The operator works on out in place, and the position handed on is that of the operand, not
    // of the operator.
    return ApplyUnaryOperator(c.code_, n.a->token->position, n.op, out) ? EXEC_NORMAL : EXEC_ERROR;
  }
  static int32_t BinaryValue(const RRunNode& n, RExecContext& c, RValue& out) {
    if (Value(*n.a, c, out) != EXEC_NORMAL) return EXEC_ERROR;
    // The right operand's place is asked for only after the left one is evaluated, since a call on
    // the left may change the variable: f() + x must see the x that f leaves. A place spares a
    // copy of the value; when it is null, the value routine below evaluates the operand and
    // reports any failure.
    if (n.b->place) {
      if (const RValue* right = n.b->place(*n.b, c)) return c.Apply(*n.token, out, *right);
    }
    RValue right;
    if (n.b->value(*n.b, c, right) != EXEC_NORMAL) return EXEC_ERROR;
    return c.Apply(*n.token, out, right);
  }
  // BinaryValue when the left operand is a built-in's call and the right one a constant:
  // the call made here into out, then the operator (ApplyOn). Real: the constant is a
  // plain real (LEAF_CONSTANT), whose number is taken without a look at its kind.
  template <int32_t Op, bool Real, int32_t Count, int32_t Handing>
  static int32_t CallConstantValue(const RRunNode& n, RExecContext& c, RValue& out) {
    if constexpr (Real) {
      // A real result needs no check of its text's length (CheckedResult).
      if (RRunBuiltinCall::Call<Count, Handing, false>(*n.a, c, [&]() -> RValue& { return out; }) != EXEC_NORMAL)
          [[unlikely]] {
        return EXEC_ERROR;
      }
      // Only the number changes, the kind being right already: a call that returns 3, times a
      // constant 2, leaves 6 in out. The last branch stands for OP_TIMES, as BinaryValueOf picks
      // this routine for +, - and * alone.
      if (out.kind == VALUE_REAL) [[likely]] {
        if constexpr (Op == OP_PLUS) out.real += n.b->number;
        else if constexpr (Op == OP_MINUS) out.real -= n.b->number;
        else out.real *= n.b->number;
        return EXEC_NORMAL;
      }
      // The call above was made without the check of its text's length, so the check is made up
      // for here, before the operator uses a result that is not a real.
      RExecContext::CheckedResult(out);
      return c.Apply(*n.token, out, n.b->token->value);
    } else {
      if (RRunBuiltinCall::Call<Count, Handing>(*n.a, c, [&]() -> RValue& { return out; }) != EXEC_NORMAL) [[unlikely]] {
        return EXEC_ERROR;
      }
      return ApplyOn<Op>(n, c, out, n.b->token->value);
    }
  }
  template <int32_t Op>
  static RunValue CallConstantValueOf(const RRunNode& n) {
    // The leaf kind is set when the constant's own routines are chosen, so operands must be done
    // before their operator. A text constant has no such leaf and takes the second form. k() and
    // h() are constants at compile time, which lets them serve as template arguments.
    if (n.b->leaf == LEAF_CONSTANT) {
      return RRunBuiltinCall::CallRoutine(
          *n.a, [](auto k, auto h) -> RunValue { return &CallConstantValue<Op, true, k(), h()>; });
    }
    return RRunBuiltinCall::CallRoutine(
        *n.a, [](auto k, auto h) -> RunValue { return &CallConstantValue<Op, false, k(), h()>; });
  }
  static RunValue BinaryValueOf(const RRunNode& n) {
    // The most special form is tried first: a built-in's call with a constant on its right.
    // Operators other than +, - and * fall through to the choices below.
    if (n.token->kind == NODE_BINARY && RRunBuiltinCall::IsBuiltinCall(*n.a) && n.b->token->kind == NODE_CONSTANT) {
      switch (n.op) {
        case OP_PLUS: return CallConstantValueOf<OP_PLUS>(n);
        case OP_MINUS: return CallConstantValueOf<OP_MINUS>(n);
        case OP_TIMES: return CallConstantValueOf<OP_TIMES>(n);
        default: break;
      }
    }
    if (!Evaluated(n)) return &BinaryValue;
    switch (n.op) {
      case OP_PLUS: return &EvaluatedBinaryValue<OP_PLUS>;
      case OP_MINUS: return &EvaluatedBinaryValue<OP_MINUS>;
      case OP_TIMES: return &EvaluatedBinaryValue<OP_TIMES>;
      default: return &EvaluatedBinaryValue<0>;
    }
  }
  template <int32_t Target, bool Element>
  static int32_t BuiltinValue(const RRunNode& n, RExecContext& c, RValue& out) {
    int32_t index = 0;
    if constexpr (Element) {
      if (ElementIndex(n, c, index) != EXEC_NORMAL) return EXEC_ERROR;
    }
    // The index stays 0 for a variable read without one. A getter that returns false has not read
    // the variable, and NotRead settles the result.
    if (n.getter(InstanceOf<Target>(c), index, out)) return EXEC_NORMAL;
    return c.NotRead(*n.token, index, out);
  }

  // ---- the routines for a node's shape
  template <bool Element>
  static RunValue BuiltinValueOf(int32_t target) {
    switch (target) {
      case TARGET_SELF: return &BuiltinValue<TARGET_SELF, Element>;
      case TARGET_OTHER: return &BuiltinValue<TARGET_OTHER, Element>;
      default: return &BuiltinValue<TARGET_UNQUALIFIED, Element>;
    }
  }
  static RunPlace VariablePlaceOf(int32_t target) {
    switch (target) {
      case TARGET_LOCAL: return &VariablePlace<TARGET_LOCAL>;
      case TARGET_SELF: return &VariablePlace<TARGET_SELF>;
      case TARGET_OTHER: return &VariablePlace<TARGET_OTHER>;
      case TARGET_GLOBAL: return &VariablePlace<TARGET_GLOBAL>;
      case TARGET_UNQUALIFIED: return &VariablePlace<TARGET_UNQUALIFIED>;
      // No place for an object, an instance id or all: ChooseExpressionRoutines gives those
      // InstanceVariablePlace instead.
      default: return nullptr;
    }
  }
  static RunReal VariableRealOf(int32_t target) {
    switch (target) {
      case TARGET_LOCAL: return &Routine<&VariableReal<TARGET_LOCAL>>;
      case TARGET_SELF: return &Routine<&VariableReal<TARGET_SELF>>;
      case TARGET_OTHER: return &Routine<&VariableReal<TARGET_OTHER>>;
      case TARGET_GLOBAL: return &Routine<&VariableReal<TARGET_GLOBAL>>;
      case TARGET_UNQUALIFIED: return &Routine<&VariableReal<TARGET_UNQUALIFIED>>;
      default: return nullptr;
    }
  }
  template <int32_t Index>
  static RunReal ElementRealOf(int32_t target) {
    switch (target) {
      case TARGET_LOCAL: return &Routine<&ElementReal<TARGET_LOCAL, Index>>;
      case TARGET_SELF: return &Routine<&ElementReal<TARGET_SELF, Index>>;
      case TARGET_OTHER: return &Routine<&ElementReal<TARGET_OTHER, Index>>;
      case TARGET_GLOBAL: return &Routine<&ElementReal<TARGET_GLOBAL, Index>>;
      case TARGET_UNQUALIFIED: return &Routine<&ElementReal<TARGET_UNQUALIFIED, Index>>;
      default: return nullptr;
    }
  }
  static RunReal ElementRealOf(int32_t target, int32_t index) {
    // Any index kind but INDEX_LOCAL uses the general index reader, so a new kind still works
    // here, only without a routine of its own.
    return index == INDEX_LOCAL ? ElementRealOf<INDEX_LOCAL>(target) : ElementRealOf<INDEX_ANY>(target);
  }
};

}  // namespace

bool IsLocalElementRead(const RRunNode& n) {
  // Recognised by the address of its routine, which ElementRealOf hands out for a local target
  // with local indexes. If that choice starts to use another routine, this test turns false
  // without an error.
  return n.real == &RRunExpression::Routine<&RRunExpression::ElementReal<TARGET_LOCAL, RRun::INDEX_LOCAL>>;
}

void ChooseExpressionRoutines(RRunNode& n, RExpressionShape shape, bool general) {
  using E = RRunExpression;
  const RToken& t = *n.token;
  // Stands until a shape replaces it, so a node of shape NONE is refused when run.
  n.value = &E::NotAnExpression;
  switch (shape) {
    case RExpressionShape::NONE:
      break;
    case RExpressionShape::CONSTANT:
      n.place = &E::ConstantPlace;
      n.value = &E::ConstantValue;
      // A text constant, or any constant in the general form, keeps its place and value but gets
      // neither a number nor the leaf kind that other routines rely on.
      if (!general && E::Plain(t.value)) {
        n.number = t.value.real;
        n.real = &E::Routine<&E::ConstantReal>;
        n.leaf = LEAF_CONSTANT;
      }
      break;
    case RExpressionShape::CALL:
      n.value = CallValueRoutine(n, general);
      break;
    case RExpressionShape::OPERATOR:
      if (t.kind == NODE_UNARY) {
        n.value = &E::UnaryValue;
        // A path needs its operands' paths: -x has one only if x has. The operands' routines must
        // therefore be chosen before this node's.
        if (!general && n.a->real) n.real = &E::Routine<&E::UnaryReal>;
      } else if (general) {
        n.value = &E::BinaryValue;
      } else {
        n.value = E::BinaryValueOf(n);
        if (n.a->real && n.b->real) n.real = E::BinaryRealOf(t.id, *n.a, *n.b);
      }
      break;
    case RExpressionShape::VARIABLE:
      n.value = &E::VariableValue;
      // A user variable of a computed target.
      if (!general && t.kind == NODE_VARIABLE && t.id >= BUILTIN_VARIABLE_ID_LIMIT && t.ChildCount() == 1 &&
          n.a->real) {
        // One child means a target and no index. The value stays with the general routine, which
        // takes over when the target gives no number.
        n.place = &E::ComputedTargetPlace;
        n.real = &E::Routine<&E::PlaceReal>;
      }
      break;
    case RExpressionShape::ARGUMENT:
      n.place = &E::ArgumentPlace;
      n.value = &E::ArgumentValueOf;
      n.real = &E::Routine<&E::ArgumentReal>;
      n.leaf = LEAF_ARGUMENT;
      break;
    case RExpressionShape::BUILTIN:
      n.value = E::BuiltinValueOf<false>(t.extra);
      break;
    case RExpressionShape::BUILTIN_ELEMENT:
      // An element's target is its first child, a constant, while a plain built-in variable
      // carries its target in extra.
      n.value = E::BuiltinValueOf<true>(RoundToInt(t.children[0].value.real));
      break;
    case RExpressionShape::USER_VARIABLE:
      n.value = &E::VariableValue;
      n.place = E::VariablePlaceOf(n.target);
      n.real = E::VariableRealOf(n.target);
      // Must follow the two lines above, which set null for these targets; here they get the place
      // and path that search another instance's list.
      if (n.target >= 0 || n.target == TARGET_ALL) {
        n.place = &E::InstanceVariablePlace;
        n.real = &E::Routine<&E::PlaceReal>;
      }
      if (n.target == TARGET_LOCAL) n.leaf = LEAF_LOCAL;
      if (n.target == TARGET_SELF) n.leaf = LEAF_SELF;
      if (n.target == TARGET_UNQUALIFIED) n.leaf = LEAF_UNQUALIFIED;
      break;
    case RExpressionShape::USER_ELEMENT:
      n.value = &E::VariableValue;
      // Without n.c the element has a single index. Each index present needs a path of its own,
      // else the element is left to the general routine.
      if (n.b->real && (!n.c || n.c->real)) n.real = E::ElementRealOf(n.target, E::IndexKind(n));
      break;
  }
  // Has to be kept before the next step: RealValue falls back on n.general, and would call itself
  // without end if it were stored there.
  n.general = n.value;
  // A pure expression on numbers reads its value from that path.
  if (n.real && !n.place) n.value = &E::RealValue;
}

}  // namespace qv
