// The builder of run forms (Code_Run_Builder.h).
#include "runner/support/Option_Main.h"
#include "runner/script/Code_Run_Builder.h"

#include "runner/script/Code_Run_Assign.h"
#include "runner/script/Code_Run_Call.h"
#include "runner/script/Code_Run_Control.h"
#include "runner/script/Code_Run_Expression.h"

namespace qv {

namespace {

// The entry of ArgumentValues that a read of argument0 .. argument15 copies (as their
// getters do), so that reading one costs no getter call; NOT_AN_ARGUMENT for the other
// variables.
constexpr int32_t NOT_AN_ARGUMENT = -2;

int32_t ArgumentEntryOf(const std::string& name) {
  constexpr size_t PREFIX = 8;  // "argument"
  if (name.size() <= PREFIX || name.size() > PREFIX + 2 || name.compare(0, PREFIX, "argument") != 0) {
    return NOT_AN_ARGUMENT;
  }
  int32_t entry = 0;
  for (size_t i = PREFIX; i < name.size(); ++i) {
    if (name[i] < '0' || name[i] > '9') return NOT_AN_ARGUMENT;
    entry = entry * 10 + (name[i] - '0');
  }
  if (name.size() == PREFIX + 2 && name[PREFIX] == '0') return NOT_AN_ARGUMENT;
  return entry < ARGUMENT_COUNT ? entry : NOT_AN_ARGUMENT;
}

// Builds the run form of a tree: each node's parts (its children's nodes and its
// resolved operands), then its routine from its family for its shape. General: every
// node takes its kind's general routine and nothing is specialised (no path on numbers,
// no place but a constant's), the form that the specialised routines are tested against.
class RRunBuilder {
 public:
  RRunBuilder(RRunForm& form, bool general) : form_(form), general_(general) {}

  // The root of a program: an empty program does nothing, and a root that is not a
  // block is refused when run.
  const RRunNode* Program(const RToken& t) {
    if (t.kind == NODE_BLOCK) return Statement(t);
    RRunNode& n = Make(t);
    n.statement = RootRoutine(n);
    return &n;
  }

  const RRunNode* Statement(const RToken& t) {
    RRunNode& n = Make(t);
    // The parts; a statement whose parts are missing is left without them.
    switch (t.kind) {
      case NODE_BLOCK:
        for (const RToken& child : t.children) n.list.push_back(Statement(child));
        break;
      case NODE_IF:
        if (t.ChildCount() < 2) break;
        n.a = Expression(t.children[0]);
        n.b = Statement(t.children[1]);
        if (t.ChildCount() > 2) n.c = Statement(t.children[2]);
        break;
      case NODE_WHILE:
      case NODE_REPEAT:
      case NODE_WITH:
        if (t.ChildCount() < 2) break;
        n.a = Expression(t.children[0]);
        n.b = Statement(t.children[1]);
        break;
      case NODE_DO:
        if (t.ChildCount() < 2) break;
        n.a = Statement(t.children[0]);
        n.b = Expression(t.children[1]);
        break;
      case NODE_FOR:
        if (t.ChildCount() < 4) break;
        n.a = Statement(t.children[0]);
        n.b = Expression(t.children[1]);
        n.c = Statement(t.children[2]);
        n.d = Statement(t.children[3]);
        break;
      case NODE_RETURN:
        if (t.ChildCount() < 1) break;
        n.a = Expression(t.children[0]);
        break;
      case NODE_SWITCH:
        Switch(n, t);
        break;
      case NODE_CALL:
        Call(n, t);
        n.statement = CallStatementRoutine(n, general_);
        return &n;
      case NODE_ASSIGN:
        n.statement = &RRun::NotAStatement;
        if (t.ChildCount() < 2) return &n;
        if (const RAssignmentShape shape = Assignment(n, t); n.a) n.statement = AssignRoutine(n, shape);
        return &n;
      default:
        break;
    }
    n.statement = ControlRoutine(n, general_);
    return &n;
  }

  const RRunNode* Expression(const RToken& t) {
    RRunNode& n = Make(t);
    ChooseExpressionRoutines(n, ExpressionParts(n, t), general_);
    return &n;
  }

 private:
  RRunNode& Make(const RToken& t) {
    RRunNode& n = form_.nodes.emplace_back();
    n.token = &t;
    return n;
  }
  // The parts of expression node n and the shape they make (NONE when they are missing).
  RExpressionShape ExpressionParts(RRunNode& n, const RToken& t) {
    switch (t.kind) {
      case NODE_CONSTANT:
        n.pure = true;
        return RExpressionShape::CONSTANT;
      case NODE_CALL:
        Call(n, t);
        return RExpressionShape::CALL;
      case NODE_UNARY:
      case NODE_BINARY:
        return Operator(n, t) ? RExpressionShape::OPERATOR : RExpressionShape::NONE;
      case NODE_FIXED_VARIABLE:
      case NODE_VARIABLE:
        if (general_) return VariableNode(n, t) ? RExpressionShape::VARIABLE : RExpressionShape::NONE;
        return t.kind == NODE_FIXED_VARIABLE ? FixedVariable(n, t) : Variable(n, t);
      default:
        return RExpressionShape::NONE;
    }
  }
  // A variable written with a fixed target: argument0 .. argument15 of self (their
  // entry, which their getters copy), a built-in of self, of other or without a target
  // (its getter), a user variable (its target and slot); any other by its general
  // routine.
  RExpressionShape FixedVariable(RRunNode& n, const RToken& t) {
    if (t.id < BUILTIN_VARIABLE_ID_LIMIT) {
      const int32_t entry = ArgumentEntry(t);
      if (entry >= 0) {
        n.entry = entry;
        n.entry_offset = static_cast<size_t>(entry) * sizeof(RValue);
        n.pure = true;
        return RExpressionShape::ARGUMENT;
      }
      if (const RBuiltinVariable* record = Builtin(t.id, t.extra)) {
        BuiltinNode(n, *record);
        return RExpressionShape::BUILTIN;
      }
      VariableNode(n, t);
      return RExpressionShape::VARIABLE;
    }
    n.id = t.id;
    n.target = t.extra;
    n.pure = true;
    if (t.extra == TARGET_LOCAL) Local(n, t.id);
    return RExpressionShape::USER_VARIABLE;
  }
  // A variable written with a target expression: an element of a built-in or of a user
  // array whose target is a constant the context reaches directly; any other by its
  // general routine.
  RExpressionShape Variable(RRunNode& n, const RToken& t) {
    if (const RBuiltinVariable* record = BuiltinElement(t)) {
      BuiltinNode(n, *record);
      BuiltinIndexes(n, t);
      return RExpressionShape::BUILTIN_ELEMENT;
    }
    int32_t target = 0;
    if (!FixedElementTarget(t, target)) return VariableNode(n, t) ? RExpressionShape::VARIABLE : RExpressionShape::NONE;
    n.id = t.id;
    n.target = target;
    if (target == TARGET_LOCAL) Local(n, t.id);
    n.b = Expression(t.children[1]);
    if (t.ChildCount() > 2) n.c = Expression(t.children[2]);
    n.pure = n.b->pure && (!n.c || n.c->pure);
    return RExpressionShape::USER_ELEMENT;
  }
  // A unary or binary operator: its operands (false when they are missing).
  bool Operator(RRunNode& n, const RToken& t) {
    const bool unary = t.kind == NODE_UNARY;
    if (t.ChildCount() < (unary ? 1 : 2)) return false;
    n.op = t.id;
    n.a = Expression(t.children[0]);
    if (!unary) n.b = Expression(t.children[1]);
    n.pure = n.a->pure && (unary || n.b->pure);
    return true;
  }
  // A variable of any shape, read by the general routine: a fixed target, or the
  // target's expression in a with the indexes in b and c. False when its parts are
  // missing.
  bool VariableNode(RRunNode& n, const RToken& t) {
    n.id = t.id;
    if (t.kind == NODE_FIXED_VARIABLE) {
      n.target = t.extra;
      n.pure = t.id >= BUILTIN_VARIABLE_ID_LIMIT || ArgumentEntry(t) >= 0;
    } else {
      if (t.ChildCount() < 1) return false;
      n.a = Expression(t.children[0]);
      if (t.ChildCount() > 1) BuiltinIndexes(n, t);
      n.pure = t.id >= BUILTIN_VARIABLE_ID_LIMIT && n.a->pure && (!n.b || n.b->pure) && (!n.c || n.c->pure);
    }
    return true;
  }
  // The parts of an assignment (t has two children) and the shape they make; its left
  // side is n.a, missing when it is no variable. In a general form every assignment is
  // GENERAL.
  RAssignmentShape Assignment(RRunNode& n, const RToken& t) {
    if (general_) return GeneralAssignment(n, t);
    const RToken& left = t.children[0];
    if (left.id < BUILTIN_VARIABLE_ID_LIMIT) return AssignmentToBuiltin(n, t);
    const bool fixed = left.kind == NODE_FIXED_VARIABLE;
    int32_t target = left.extra;
    if (!fixed && (left.kind != NODE_VARIABLE || !FixedElementTarget(left, target))) return GeneralAssignment(n, t);
    RRunNode& leftNode = Make(left);
    leftNode.target = target;
    leftNode.pure = true;
    if (!fixed) {
      leftNode.b = Expression(left.children[1]);
      if (left.ChildCount() > 2) leftNode.c = Expression(left.children[2]);
      leftNode.pure = leftNode.b->pure && (!leftNode.c || leftNode.c->pure);
    }
    leftNode.id = left.id;
    if (leftNode.target == TARGET_LOCAL) Local(leftNode, left.id);
    // A variable itself (no element) of these targets can be a loop's counter.
    if (!leftNode.b) leftNode.leaf = CounterLeaf(leftNode.target);
    n.a = &leftNode;
    n.b = Expression(t.children[1]);
    n.pure = leftNode.pure && n.b->pure;
    return RAssignmentShape::FIXED;
  }
  // An assignment to a built-in variable: of self, of other or without a target by its
  // getter and setter, of any other target (or by an operator that is none) by the
  // general routine.
  RAssignmentShape AssignmentToBuiltin(RRunNode& n, const RToken& t) {
    const RToken& left = t.children[0];
    const bool element = left.kind == NODE_VARIABLE;
    const RBuiltinVariable* record = element ? BuiltinElement(left)
                                   : left.kind == NODE_FIXED_VARIABLE ? Builtin(left.id, left.extra) : nullptr;
    const int32_t op = AssignmentOperator(t.id);
    if (!record || (t.id != TOKEN_ASSIGN && op == 0)) return GeneralAssignment(n, t);
    RRunNode& leftNode = Make(left);
    BuiltinNode(leftNode, *record);
    if (element) BuiltinIndexes(leftNode, left);
    n.a = &leftNode;
    n.b = Expression(t.children[1]);
    n.op = op;
    return RAssignmentShape::BUILTIN;
  }
  // An assignment of any shape, its left side made as a variable of any shape.
  RAssignmentShape GeneralAssignment(RRunNode& n, const RToken& t) {
    const RToken& left = t.children[0];
    if (left.kind != NODE_FIXED_VARIABLE && left.kind != NODE_VARIABLE) return RAssignmentShape::GENERAL;
    RRunNode& leftNode = Make(left);
    if (!VariableNode(leftNode, left)) return RAssignmentShape::GENERAL;
    ChooseExpressionRoutines(leftNode, RExpressionShape::VARIABLE, true);
    n.a = &leftNode;
    n.b = Expression(t.children[1]);
    n.pure = left.id >= BUILTIN_VARIABLE_ID_LIMIT && leftNode.pure && n.b->pure;
    return RAssignmentShape::GENERAL;
  }
  static int32_t CounterLeaf(int32_t target) {
    switch (target) {
      case TARGET_LOCAL: return LEAF_LOCAL;
      case TARGET_SELF: return LEAF_SELF;
      case TARGET_UNQUALIFIED: return LEAF_UNQUALIFIED;
      default: return LEAF_NONE;
    }
  }
  // The entry of ArgumentValues that a fixed variable reads when it is one of argument0
  // .. argument15 of self (their getters copy it), else NOT_AN_ARGUMENT.
  static int32_t ArgumentEntry(const RToken& t) {
    if (t.id >= BUILTIN_VARIABLE_ID_LIMIT || t.extra == TARGET_OTHER) return NOT_AN_ARGUMENT;
    const RBuiltinVariable* record = Builtin(t.id, t.extra);
    return record ? ArgumentEntryOf(record->name) : NOT_AN_ARGUMENT;
  }
  // A call: its arguments, its function's id and, for a built-in, its handler.
  void Call(RRunNode& n, const RToken& t) {
    for (const RToken& child : t.children) n.list.push_back(Expression(child));
    n.id = t.id;
    n.handler = HandlerOf(t.id);
    n.in_place = n.handler ? InPlaceOf(t.id, n.list.size()) : nullptr;
    n.in_place_real = n.in_place ? BuiltinFunctions()[static_cast<size_t>(t.id)].in_place_real : nullptr;
    n.lane = static_cast<uint8_t>(calls_++ % ArgumentArrays::LANES);
  }
  // Node n reads or writes local id: its slot, and where its record starts.
  void Local(RRunNode& n, int32_t id) {
    n.slot = SlotOf(id);
    n.local_offset = static_cast<size_t>(n.slot) * sizeof(RVariable);
  }
  // The handler of built-in id, or null for any other id or one without a handler. The
  // table only grows and its records never change, so the handler found now is the one
  // the call would look up when it runs.
  static BuiltinHandler HandlerOf(int32_t id) {
    if (id < 0 || id >= SCRIPT_ID_BASE) return nullptr;
    const std::vector<RBuiltinFunction>& table = BuiltinFunctions();
    return static_cast<size_t>(id) < table.size() ? table[static_cast<size_t>(id)].handler : nullptr;
  }
  // The form of built-in id's handler that reads its count arguments in place, or null.
  // It is given with the handler, before any code is compiled; a form made earlier
  // would only copy its arguments, as every call may.
  static BuiltinInPlaceHandler InPlaceOf(int32_t id, size_t count) {
    const RBuiltinFunction& record = BuiltinFunctions()[static_cast<size_t>(id)];
    return record.argument_count >= 0 && static_cast<size_t>(record.argument_count) == count ? record.in_place
                                                                                             : nullptr;
  }
  void Switch(RRunNode& n, const RToken& t) {
    if (t.ChildCount() < 1) return;
    for (int32_t i = 1; i < t.ChildCount(); ++i) {
      if (t.children[i].kind == NODE_CASE && t.children[i].ChildCount() < 1) return;
    }
    n.a = Expression(t.children[0]);
    for (int32_t i = 1; i < t.ChildCount(); ++i) {
      const RToken& child = t.children[i];
      if (child.kind == NODE_CASE) {
        RRunNode& label = Make(child);
        label.a = Expression(child.children[0]);
        n.list.push_back(&label);
      } else if (child.kind == NODE_DEFAULT) {
        n.list.push_back(&Make(child));
      } else {
        n.list.push_back(Statement(child));
      }
    }
  }
  // The slot of local id: its place among the locals, numbered in order of first mention.
  int32_t SlotOf(int32_t id) {
    std::vector<int32_t>& ids = form_.local_ids;
    for (size_t i = 0; i < ids.size(); ++i) {
      if (ids[i] == id) return static_cast<int32_t>(i);
    }
    ids.push_back(id);
    return static_cast<int32_t>(ids.size() - 1);
  }
  // A user array element whose target is a constant the context reaches directly (as
  // ResolveTarget reads a constant target), with one or two indexes.
  static bool FixedElementTarget(const RToken& t, int32_t& target) {
    if (t.id < BUILTIN_VARIABLE_ID_LIMIT || t.ChildCount() < 2 || t.ChildCount() > 3) return false;
    const RToken& targetNode = t.children[0];
    if (targetNode.kind != NODE_CONSTANT || targetNode.value.kind != VALUE_REAL) return false;
    target = RoundToInt(targetNode.value.real);
    return RRun::Direct(target);
  }
  // The record of built-in variable id read or written through target when the run form
  // calls its getter and setter itself (of self, of other or without a target), or null.
  static const RBuiltinVariable* Builtin(int32_t id, int32_t target) {
    if (target != TARGET_SELF && target != TARGET_OTHER && target != TARGET_UNQUALIFIED) return nullptr;
    const std::vector<RBuiltinVariable>& builtins = BuiltinVariables();
    if (id < 0 || static_cast<size_t>(id) >= builtins.size()) return nullptr;
    const RBuiltinVariable& record = builtins[static_cast<size_t>(id)];
    return record.getter ? &record : nullptr;
  }
  // The same for an element of a built-in (one or two indexes) whose target is a
  // constant, as ResolveTarget reads a constant target.
  static const RBuiltinVariable* BuiltinElement(const RToken& t) {
    if (t.id >= BUILTIN_VARIABLE_ID_LIMIT || t.ChildCount() < 2 || t.ChildCount() > 3) return nullptr;
    const RToken& targetNode = t.children[0];
    if (targetNode.kind != NODE_CONSTANT || targetNode.value.kind != VALUE_REAL) return nullptr;
    return Builtin(t.id, RoundToInt(targetNode.value.real));
  }
  static void BuiltinNode(RRunNode& n, const RBuiltinVariable& record) {
    n.id = n.token->id;
    n.getter = record.getter;
    n.setter = record.settable ? record.setter : nullptr;
  }
  void BuiltinIndexes(RRunNode& n, const RToken& t) {
    n.b = Expression(t.children[1]);
    if (t.ChildCount() > 2) n.c = Expression(t.children[2]);
  }

  RRunForm& form_;
  const bool general_;
  size_t calls_ = 0;  // the calls made so far, which spread over the lanes
};

}  // namespace

void BuildRunForm(const CCode& code, RRunForm& form, bool general) {
  RRunBuilder builder(form, general);
  form.root = code.mode == CODE_EXPRESSION ? builder.Expression(code.root) : builder.Program(code.root);
  if (code.mode == CODE_EXPRESSION) {
    form.root_shape = RRunForm::ROOT_EXPRESSION;
  } else if (code.root.kind == NODE_BLOCK) {
    form.root_shape = form.local_ids.empty() ? RRunForm::ROOT_PLAIN_BLOCK : RRunForm::ROOT_BLOCK;
  }
}

void BuildRunForm(const CCode& code) {
  code.run_form.reset(new RRunForm());
  BuildRunForm(code, *code.run_form, false);
}

}  // namespace qv
