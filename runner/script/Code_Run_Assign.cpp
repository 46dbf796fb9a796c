// The assignments of the run form (Code_Run_Assign.h).
#include "runner/support/Option_Main.h"
#include "runner/script/Code_Run_Assign.h"

#include "runner/script/Code_Run_Call.h"

namespace qv {

namespace {

struct RRunAssignments : RRunAssign {
  // An assignment to a built-in (n.a: the variable, n.b: the value, n.op: the operator of
  // a compound assignment, 0 for =): the left side's index, the right side, then for a
  // compound assignment the getter, the operator at the statement's position, and last
  // the setter.
  template <int32_t Target, bool Element>
  static int32_t AssignBuiltin(const RRunNode& n, RExecContext& c, RValue& slot) {
    if (c.pending_.slot) c.BeforeAssign(n.pure, n.a->token->id, slot);
    const RRunNode& left = *n.a;
    int32_t index = 0;
    if constexpr (Element) {
      if (ElementIndex(left, c, index) != EXEC_NORMAL) return EXEC_ERROR;
    }
    RValue scratch;
    const RValue* right = Operand(*n.b, c, scratch);
    if (!right) return EXEC_ERROR;
    CInstance* const instance = InstanceOf<Target>(c);
    // Nothing is put off from here on: BeforeAssign made the copy (the left side is no
    // user variable).
    if (n.op == 0) {
      slot = *right;
    } else {
      if (!left.getter(instance, index, slot)) {
        if (!GameSettings.UnsetVariablesAsZero) return c.UnknownVariable(*left.token, index);
        slot.kind = VALUE_REAL;
        slot.real = 0.0;
      }
      if (!ApplyAssignment(n, c, slot, *right)) return EXEC_ERROR;
    }
    if (!left.setter || !left.setter(instance, index, slot)) [[unlikely]] {
      return c.Error(n.token->position, "Cannot assign to the variable");
    }
    return EXEC_NORMAL;
  }
  // The assignment of any shape (n.a: the variable, n.b: the value): the left side's
  // target and index (ResolveTarget), then the right side, then AssignResolved.
  static int32_t GeneralAssign(const RRunNode& n, RExecContext& c, RValue& slot) {
    if (c.pending_.slot) c.BeforeAssign(n.pure, n.a->token->id, slot);
    int32_t target = 0, index = 0;
    if (ResolveTarget(*n.a, c, target, index) != EXEC_NORMAL) return EXEC_ERROR;
    RValue scratch;
    const RValue* right = Operand(*n.b, c, scratch);
    if (!right) return EXEC_ERROR;
    return AssignResolved(n, c, slot, target, index, *right);
  }
  // A compound assignment's operator on the value read and the right side: + - * of two
  // reals here (as the general routine does them), anything else there.
  __attribute__((always_inline)) static bool ApplyAssignment(const RRunNode& n, RExecContext& c, RValue& value,
                                                             const RValue& right) {
    if (value.kind == VALUE_REAL && right.kind == VALUE_REAL) {
      switch (n.op) {
        case OP_PLUS: value.real += right.real; return true;
        case OP_MINUS: value.real -= right.real; return true;
        case OP_TIMES: value.real *= right.real; return true;
        default: break;
      }
    }
    return ApplyBinaryOperator(c.code_, n.token->position, n.op, value, right);
  }

  // An assignment (=) of a built-in's call to a local itself: the call's result made in
  // the slot, then copied to the local, as the general routine's value and write leave
  // them (the local taken then, as Write takes it); with something put off, Assign. No
  // built-in reaches the locals of the running code (code it runs has locals of its
  // own), so none changes while the call runs. The slot, which the statements after take
  // in turn, is the one to receive a text anew: the local mostly held one as long.
  template <int32_t Count, int32_t Handing>
  static int32_t AssignCall(const RRunNode& n, RExecContext& c, RValue& slot) {
    if (c.pending_.slot) [[unlikely]] return Assign(n, c, slot);
    // A call that did not complete fails the assignment, as its value would.
    if (RRunBuiltinCall::Call<Count, Handing, false>(*n.b, c, [&]() -> RValue& { return slot; }) != EXEC_NORMAL)
        [[unlikely]] {
      return EXEC_ERROR;
    }
    // The check of a text too long (CheckedResult), made only where the text can be one.
    if (slot.str.size() >= SHORT_TEXT) [[unlikely]] RExecContext::CheckedResult(slot);
    CopyValue(RecordForWrite<TARGET_LOCAL>(*n.a, c).value, slot);
    return EXEC_NORMAL;
  }

  // ---- the routines for a node's shape
  template <bool Element>
  static RunStatement AssignBuiltinOf(int32_t target) {
    switch (target) {
      case TARGET_SELF: return &AssignBuiltin<TARGET_SELF, Element>;
      case TARGET_OTHER: return &AssignBuiltin<TARGET_OTHER, Element>;
      default: return &AssignBuiltin<TARGET_UNQUALIFIED, Element>;
    }
  }
  static RunStatement AssignValueOf(int32_t target) {
    switch (target) {
      case TARGET_LOCAL: return &AssignValue<TARGET_LOCAL>;
      case TARGET_SELF: return &AssignValue<TARGET_SELF>;
      case TARGET_OTHER: return &AssignValue<TARGET_OTHER>;
      case TARGET_GLOBAL: return &AssignValue<TARGET_GLOBAL>;
      case TARGET_UNQUALIFIED: return &AssignValue<TARGET_UNQUALIFIED>;
      default: return nullptr;
    }
  }
  template <int32_t Target, int32_t Index, int32_t Right>
  static RunStatement AssignRealOf(int32_t op) {
    switch (op) {
      case TOKEN_ASSIGN: return &AssignReal<Target, TOKEN_ASSIGN, Index, Right>;
      case TOKEN_ADD_ASSIGN: return &AssignReal<Target, TOKEN_ADD_ASSIGN, Index, Right>;
      case TOKEN_SUB_ASSIGN: return &AssignReal<Target, TOKEN_SUB_ASSIGN, Index, Right>;
      case TOKEN_MUL_ASSIGN: return &AssignReal<Target, TOKEN_MUL_ASSIGN, Index, Right>;
      case TOKEN_DIV_ASSIGN: return &AssignReal<Target, TOKEN_DIV_ASSIGN, Index, Right>;
      default: return nullptr;
    }
  }
  // The right side as a constant or a local read in place, anything else through its
  // path (OperandReal).
  template <int32_t Target, int32_t Index>
  static RunStatement AssignRealOf(int32_t op, const RRunNode& right) {
    switch (OperandKind(right)) {
      case OPERAND_CONSTANT: return AssignRealOf<Target, Index, OPERAND_CONSTANT>(op);
      case OPERAND_LOCAL: return AssignRealOf<Target, Index, OPERAND_LOCAL>(op);
      case OPERAND_PATH: return AssignRealOf<Target, Index, OPERAND_PATH>(op);
      default: return AssignRealOf<Target, Index, OPERAND_ANY>(op);
    }
  }
  template <int32_t Target>
  static RunStatement AssignRealOf(int32_t op, int32_t index, const RRunNode& right) {
    switch (index) {
      case INDEX_NONE: return AssignRealOf<Target, INDEX_NONE>(op, right);
      case INDEX_LOCAL: return AssignRealOf<Target, INDEX_LOCAL>(op, right);
      default: return AssignRealOf<Target, INDEX_ANY>(op, right);
    }
  }
  // A local by its slot; the other targets share routines that find the list when they
  // run (a switch that costs no measured time against a routine for each).
  static RunStatement AssignRealOf(int32_t target, int32_t op, int32_t index, const RRunNode& right) {
    if (target == TARGET_LOCAL) return AssignRealOf<TARGET_LOCAL>(op, index, right);
    return Direct(target) ? AssignRealOf<DIRECT_TARGET>(op, index, right) : nullptr;
  }
};

}  // namespace

int32_t RRunAssign::AssignResolved(const RRunNode& n, RExecContext& c, RValue& slot, int32_t target, int32_t index,
                                   const RValue& right) {
  const RRunNode& left = *n.a;
  const int32_t id = left.token->id;
  if (n.token->id == TOKEN_ASSIGN) {
    slot = right;
    c.SlotWritten(slot);
  } else {
    const int32_t op = AssignmentOperator(n.token->id);
    if (op == 0) return c.Error(n.token->position, "Assignment operator expected.");
    // A stored user variable is changed in place (so s += "x" appends instead of copying
    // the text twice); the slot then receives the new value. An element of a row of
    // numbers is a real with an empty text: a real added or taken away stays one there,
    // and anything else takes the general form below.
    if (id >= BUILTIN_VARIABLE_ID_LIMIT) {
      if (CVariableList* list = c.DirectList(target, id)) {
        const int32_t position = list->Find(id, left.hint);
        if (position >= 0) {
          if (RValue* element = list->FullElement(position, index)) {
            if (element->kind == VALUE_REAL && right.kind == VALUE_REAL && (op == OP_PLUS || op == OP_MINUS)) {
              element->real = op == OP_PLUS ? element->real + right.real : element->real - right.real;
              slot.kind = VALUE_REAL;
              slot.real = element->real;
              if (!element->str.empty() || !slot.str.empty()) slot.str = element->str;
              c.SlotWritten(slot);
              return EXEC_NORMAL;
            }
            if (!ApplyBinaryOperator(c.code_, n.token->position, op, *element, right)) return EXEC_ERROR;
            if (element->str.size() < RExecContext::DEFERRED_TEXT_LENGTH) {
              slot = *element;
              c.SlotWritten(slot);
              return EXEC_NORMAL;
            }
            // A long text: its copy is put off (what was put off for this slot is
            // replaced; for another slot, made first).
            if (c.pending_.slot != &slot) c.SettlePending();
            c.pending_.slot = &slot;
            c.pending_.list = list;
            c.pending_.id = id;
            c.pending_.index = index;
            return EXEC_NORMAL;
          }
          if (double* number = list->NumberElement(position, index)) {
            if (right.kind == VALUE_REAL && (op == OP_PLUS || op == OP_MINUS)) {
              *number = op == OP_PLUS ? *number + right.real : *number - right.real;
              slot.kind = VALUE_REAL;
              slot.real = *number;
              slot.str.clear();
              c.SlotWritten(slot);
              return EXEC_NORMAL;
            }
          }
        }
      }
    }
    // The general form: read exactly as an expression would, apply, write back.
    if (!c.Read(target, id, index, slot, left.hint)) {
      if (!GameSettings.UnsetVariablesAsZero) return c.UnknownVariable(*left.token, index);
      slot.kind = VALUE_REAL;
      slot.real = 0.0;
    }
    c.SlotWritten(slot);
    if (!ApplyBinaryOperator(c.code_, n.token->position, op, slot, right)) return EXEC_ERROR;
  }
  if (!c.Write(target, id, index, slot, left.hint)) return c.Error(n.token->position, "Cannot assign to the variable");
  return EXEC_NORMAL;
}

RunStatement AssignRoutine(const RRunNode& n, RAssignmentShape shape) {
  using A = RRunAssignments;
  const RRunNode& left = *n.a;
  switch (shape) {
    case RAssignmentShape::GENERAL:
      break;
    case RAssignmentShape::BUILTIN: {
      const RToken& variable = *left.token;
      if (variable.kind == NODE_VARIABLE) return A::AssignBuiltinOf<true>(RoundToInt(variable.children[0].value.real));
      return A::AssignBuiltinOf<false>(variable.extra);
    }
    case RAssignmentShape::FIXED:
      // The index on numbers needs both paths; ElementIndexReal is tried only then.
      if (left.b && (!left.b->real || (left.c && !left.c->real))) break;
      if (n.b->real) {
        if (const RunStatement fast = A::AssignRealOf(left.target, n.token->id, A::IndexKind(left), *n.b)) return fast;
      } else if (n.token->id == TOKEN_ASSIGN && !left.b) {
        if (left.target == TARGET_LOCAL && RRunBuiltinCall::IsBuiltinCall(*n.b)) {
          return RRunBuiltinCall::CallRoutine(*n.b, [](auto k, auto h) -> RunStatement { return &A::AssignCall<k(), h()>; });
        }
        if (const RunStatement value = A::AssignValueOf(left.target)) return value;
      }
      return &A::Assign;
  }
  return &A::GeneralAssign;
}

}  // namespace qv
