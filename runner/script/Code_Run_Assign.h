// The assignments of the run form. The routines of a user variable of a fixed target
// are inline here: the counting loops (Code_Run_Control) run them in their own turns.
#pragma once

#include <cstdint>

#include "runner/script/Code_Run.h"

namespace qv {

#pragma GCC visibility push(hidden)

struct RRunAssign : RRun {
  // The assignment n once its left side is resolved to target and index and its right
  // side is evaluated: = gives the slot the value and writes it; a compound operator
  // reads the variable as an expression would, applies the operator at the statement
  // and writes the result back, which the slot also takes.
  static int32_t AssignResolved(const RRunNode& n, RExecContext& c, RValue& slot, int32_t target, int32_t index,
                                const RValue& right);
  // An assignment to a user variable of a fixed target whose indexes, when it is an
  // element, have paths on numbers: the index on numbers where they give it, else as
  // GeneralAssign resolves it; the rest is AssignResolved's.
  static int32_t Assign(const RRunNode& n, RExecContext& c, RValue& slot) {
    if (c.pending_.slot) c.BeforeAssign(n.pure, n.a->token->id, slot);
    const RRunNode& left = *n.a;
    int32_t index = 0;
    if (left.b) {
      RElementIndex at;
      if (ElementIndexReal<INDEX_ANY>(left, c, at)) {
        index = at.Index();
      } else if (ElementIndex(left, c, index) != EXEC_NORMAL) {
        return EXEC_ERROR;
      }
    }
    RValue scratch;
    const RValue* right = Operand(*n.b, c, scratch);
    if (!right) return EXEC_ERROR;
    return AssignResolved(n, c, slot, left.target, index, *right);
  }
  // The same when the right side has a path on numbers and the target a list the
  // context reaches directly: the cases of AssignResolved where reals meet reals, done
  // on the number. Whatever else may happen (something put off, an index or value not
  // on numbers, a missing variable, an operator that would fail) is left to Assign
  // above, which evaluates the same pure operands again.
  // The record a fixed-target user variable is written to, made when missing. Element:
  // the write may leave the variable's element 0 as it stands.
  template <int32_t Target, bool Element = false>
  static RVariable& RecordForWrite(const RRunNode& n, RExecContext& c) {
    if constexpr (Target == TARGET_LOCAL) {
      RVariable& v = LocalRecord(n, c);
      // The first write takes the reserved record (ClaimLocal).
      if constexpr (Element) {
        if (v.id != n.id) [[unlikely]] RExecContext::ClaimRecord(v, n.id);
      } else {
        v.id = n.id;
      }
      return v;
    } else {
      return ListOf<Target>(n, c)->VariableForWrite(n.id, n.hint);
    }
  }
  // An assignment (=) of a value without a path on numbers (a call's, a text, a
  // built-in's) to a user variable itself of a fixed target the context reaches
  // directly: the value first, then the slot and the variable take it, as
  // AssignResolved and Write give them; with something put off, Assign above.
  template <int32_t Target>
  static int32_t AssignValue(const RRunNode& n, RExecContext& c, RValue& slot) {
    return AssignValueOn<Target>(n, c, slot);
  }
  template <int32_t Target>
  __attribute__((always_inline)) static int32_t AssignValueOn(const RRunNode& n, RExecContext& c, RValue& slot) {
    if (c.pending_.slot) [[unlikely]] return Assign(n, c, slot);
    RValue scratch;
    const RValue* right = Operand(*n.b, c, scratch);
    if (!right) return EXEC_ERROR;
    // The record is found after the value: a call may have added variables to the list.
    if (right == &scratch) {
      // A value of its own: the variable takes it, and the slot a copy.
      RValue& value = RecordForWrite<Target>(*n.a, c).value;
      MoveValue(value, scratch);
      CopyValue(slot, value);
    } else {
      // A variable's value, which finding the record may move: copied out first.
      slot = *right;
      RecordForWrite<Target>(*n.a, c).value = slot;
    }
    return EXEC_NORMAL;
  }
  // Index: how the left side's indexes are read (INDEX_NONE: the variable itself);
  // Right: how the right side is read (OperandReal).
  template <int32_t Target, int32_t Op, int32_t Index, int32_t Right>
  static int32_t AssignReal(const RRunNode& n, RExecContext& c, RValue& slot) {
    return AssignRealOn<Target, Op, Index, Right>(n, c, slot);
  }
  // Where AssignRealOn leaves its path on numbers: the general assignment, or for an
  // inline body GAVE_UP, for the loop to run the general assignment itself once it has
  // put the counter in its record. Every such place comes before the path changes
  // anything.
  static constexpr int32_t GAVE_UP = 1;
  template <bool GiveUp>
  __attribute__((always_inline)) static int32_t Off(const RRunNode& n, RExecContext& c, RValue& slot) {
    if constexpr (GiveUp) return GAVE_UP;
    else return Assign(n, c, slot);
  }
  // Counter: the loop's counter, a plain real, is the right side, the element's one
  // index or its second, and is read as counter (an inline body, RInlineBody).
  template <int32_t Target, int32_t Op, int32_t Index, int32_t Right, int32_t Counter = COUNTER_NONE>
  __attribute__((always_inline)) static int32_t AssignRealOn(const RRunNode& n, RExecContext& c, RValue& slot,
                                                             double counter = 0.0) {
    constexpr bool Element = Index != INDEX_NONE;
    if (c.pending_.slot) return Off<Counter != COUNTER_NONE>(n, c, slot);
    const RRunNode& left = *n.a;
    RElementIndex index;
    if constexpr (Counter == COUNTER_INDEX) {
      index.row = 0;
      if (!IndexOfReal(counter, index.column)) return Off<Counter != COUNTER_NONE>(n, c, slot);
    } else if constexpr (Counter == COUNTER_COLUMN) {
      if (!IndexReal<INDEX_LOCAL>(*left.b, c, index.row) || !IndexOfReal(counter, index.column)) {
        return Off<Counter != COUNTER_NONE>(n, c, slot);
      }
    } else if constexpr (Element) {
      if (!ElementIndexReal<Index>(left, c, index)) return Off<Counter != COUNTER_NONE>(n, c, slot);
    }
    double right = 0.0;
    if constexpr (Counter == COUNTER_RIGHT) {
      right = counter;
    } else if (!OperandReal<Right>(*n.b, c, right)) {
      return Off<Counter != COUNTER_NONE>(n, c, slot);
    }
    if constexpr (Op == TOKEN_ASSIGN) {
      slot.kind = VALUE_REAL;
      slot.real = right;
      slot.str.clear();
      RVariable& record = RecordForWrite<Target, Element>(left, c);
      if constexpr (Element) {
        CVariableList::StoreRealAt(record, index.row, index.column, right);
      } else {
        record.value.kind = VALUE_REAL;
        record.value.real = right;
        record.value.str.clear();
      }
      return EXEC_NORMAL;
    } else {
      RVariable* record = RecordOf<Target>(left, c);
      if (!record) return Off<Counter != COUNTER_NONE>(n, c, slot);
      if constexpr (Element) {
        // An element of a row of numbers: a real with an empty text, changed in place.
        if (double* number = CVariableList::NumberAt(*record, index.row, index.column)) {
          if constexpr (Op == TOKEN_ADD_ASSIGN) *number += right;
          else if constexpr (Op == TOKEN_SUB_ASSIGN) *number -= right;
          else if constexpr (Op == TOKEN_MUL_ASSIGN) *number *= right;
          else {
            if (right == 0.0) return Off<Counter != COUNTER_NONE>(n, c, slot);
            *number /= right;
          }
          slot.kind = VALUE_REAL;
          slot.real = *number;
          slot.str.clear();
          return EXEC_NORMAL;
        }
      }
      RValue* element = Element ? CVariableList::FullAt(*record, index.row, index.column) : &record->value;
      if (!element || element->kind != VALUE_REAL) return Off<Counter != COUNTER_NONE>(n, c, slot);
      if constexpr (Op == TOKEN_ADD_ASSIGN || Op == TOKEN_SUB_ASSIGN) {
        // Changed in place; the slot takes the element's text as it is.
        if constexpr (Op == TOKEN_ADD_ASSIGN) element->real += right;
        else element->real -= right;
        slot.kind = VALUE_REAL;
        slot.real = element->real;
        if (!element->str.empty() || !slot.str.empty()) [[unlikely]] CopyText(slot, element->str);
        return EXEC_NORMAL;
      } else {
        if (!element->str.empty()) return Off<Counter != COUNTER_NONE>(n, c, slot);
        if constexpr (Op == TOKEN_MUL_ASSIGN) {
          element->real *= right;
        } else {
          if (right == 0.0) return Off<Counter != COUNTER_NONE>(n, c, slot);
          element->real /= right;
        }
        slot.kind = VALUE_REAL;
        slot.real = element->real;
        slot.str.clear();
        return EXEC_NORMAL;
      }
    }
  }
};

// The shapes of assignment that the run form's builder makes, each run by routines of
// its own.
enum class RAssignmentShape : uint8_t {
  GENERAL,  // any assignment, its left side made as a variable of any shape
  BUILTIN,  // to a built-in of self, of other or without a target: the left side's getter
            // and setter, and the operator of a compound assignment in op
  FIXED,    // to a user variable or element of a fixed target the context reaches
            // directly: the left side's id, target, slot and indexes
};

// The routine of assignment node n (n.a: the left side, n.b: the value, both made) for
// its shape; GENERAL is the general routine, the one the reference form takes.
RunStatement AssignRoutine(const RRunNode& n, RAssignmentShape shape);

#pragma GCC visibility pop

}  // namespace qv
