#include "runner/support/Option_Main.h"
#include "runner/script/Code_Exec.h"

#include "runner/script/Extension_Main.h"

#include <array>
#include <deque>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "runner/script/Code_Instance.h"
#include "runner/support/Support_Number.h"
#include "runner/script/Code_Error.h"
#include "runner/script/Code_Function.h"
#include "runner/script/Code_Operator.h"
#include "runner/script/Code_Phase1.h"
#include "runner/script/Code_Variable.h"
#include "runner/script/Code_World.h"
#include "runner/script/Script_Main.h"
#include "runner/script/Variable_Main.h"

namespace qv {

namespace {

int32_t ExecutionDepth = 0;

// The argument arrays of the calls being evaluated, one per nesting level of calls and
// reused, so that a call constructs no values of its own. A call's entries beyond its
// count are real 0 (a stale text there is never read: handlers read only the first
// count entries); each array knows up to where an earlier call filled it, so only
// those entries are set back.
class ArgumentArrays {
  struct Entry {
    std::array<RValue, BUILTIN_ARG_SLOTS> values;
    int32_t filled = 0;  // entries from here on hold real 0
  };

 public:
  using Array = std::array<RValue, BUILTIN_ARG_SLOTS>;
  class Lease {
   public:
    // The first count entries are to be filled.
    __attribute__((always_inline)) Lease(ArgumentArrays& pool, int32_t count) : pool_(pool) {
      if (pool_.depth_ == pool_.arrays_.size()) [[unlikely]] pool_.Grow();
      entry_ = pool_.arrays_[pool_.depth_++].get();
      if (entry_->filled < count) entry_->filled = count;
    }
    ~Lease() { --pool_.depth_; }
    Array& operator*() { return entry_->values; }
    // Once the first count entries are filled: the rest become real 0.
    void ClearFrom(int32_t count) {
      for (int32_t i = count; i < entry_->filled; ++i) {
        entry_->values[static_cast<size_t>(i)].kind = VALUE_REAL;
        entry_->values[static_cast<size_t>(i)].real = 0.0;
      }
      entry_->filled = count;
    }

   private:
    ArgumentArrays& pool_;
    Entry* entry_;
  };

 private:
  // One more nesting level than ever before.
  __attribute__((noinline)) void Grow() { arrays_.push_back(std::make_unique<Entry>()); }

  std::vector<std::unique_ptr<Entry>> arrays_;
  size_t depth_ = 0;
};
ArgumentArrays CallArguments;
// Executions do not start below this stack position (EXECUTION_STACK_BUDGET under the
// outermost active execution).
uintptr_t StackLimit = 0;

// The entry of ArgumentValues that a read of argument0 .. argument15 copies (as their
// getters do), so that reading one costs no getter call; NOT_AN_ARGUMENT for the other
// variables.
constexpr int32_t NOT_AN_ARGUMENT = -2;

// The binary operator that a compound assignment applies (+= gives +), or 0 for any
// other token.
constexpr int32_t AssignmentOperator(int32_t token) {
  switch (token) {
    case TOKEN_ADD_ASSIGN: return OP_PLUS;
    case TOKEN_SUB_ASSIGN: return OP_MINUS;
    case TOKEN_MUL_ASSIGN: return OP_TIMES;
    case TOKEN_DIV_ASSIGN: return OP_DIVIDE;
    case TOKEN_OR_ASSIGN: return OP_BIT_OR;
    case TOKEN_AND_ASSIGN: return OP_BIT_AND;
    case TOKEN_XOR_ASSIGN: return OP_BIT_XOR;
    default: return 0;
  }
}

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

// One execution: the instances the code runs for, its locals and the copy it has put off,
// with the rules that the run form's routines share (how a variable is found, read and
// written, how an index is checked, how a call is dispatched, how a with visits its
// instances). Values are evaluated into caller-owned slots; nothing allocates unless it
// produces text.
class RExecContext {
 public:
  RExecContext(CCodeInstance* self, CCodeInstance* other, const CCode& code)
      : self_(self), other_(other), code_(code) {}

  // Runs the code through its run form.
  __attribute__((always_inline)) int32_t Run(const RRunForm& form, RValue& result);

 private:
  friend struct RRun;  // the run form's routines
  int32_t Error(int32_t position, const std::string& message) {
    RecordCodeError(code_, position, message);
    return EXEC_ERROR;
  }
  // The variable list a target without an instance walk names, or null (then the target
  // table's general routines apply). Built-in ids never come here.
  __attribute__((always_inline)) CVariableList* DirectList(int32_t target, int32_t id);
  // Stores value at an element of list, the list target names; a local's first write
  // takes its reserved record.
  void StoreElement(CVariableList& list, int32_t target, int32_t id, int32_t index, const RValue& value,
                    int32_t& hint) {
    if (target == TARGET_LOCAL && list.Find(id, hint) < 0) ClaimLocal(id, hint);
    list.Store(id, index, value, hint);
  }
  // Locals are held in the context's list, made at the start with one reserved record
  // for every name the code reads or writes as a local, at the place (slot) the run form
  // numbered it; a reserved record bears ReservedLocalId of its name's id, which no
  // lookup matches, so until its first write the local does not exist for anyone (a
  // read fails, or gives 0 when unset variables read as 0). The first write of the name
  // takes the record, so a local is reached by its slot where the run form knows it and
  // by id in the same list elsewhere. Locals named only through a computed target are
  // added at the end as in any list.
  static constexpr int32_t ReservedLocalId(int32_t id) { return ~id; }
  void ReserveLocals(const std::vector<int32_t>& ids) {
    locals_.variables.resize(ids.size());
    for (size_t i = 0; i < ids.size(); ++i) locals_.variables[i].id = ReservedLocalId(ids[i]);
  }
  // The first write of local id: its reserved record, when it has one, becomes it.
  void ClaimLocal(int32_t id, int32_t& hint) {
    const int32_t reserved = ReservedLocalId(id);
    for (size_t i = 0; i < locals_.variables.size(); ++i) {
      if (locals_.variables[i].id == reserved) {
        locals_.variables[i].id = id;
        hint = static_cast<int32_t>(i);
        return;
      }
    }
  }
  // The index that the value of an index expression (node) gives, or its error.
  int32_t IndexOf(const RToken& node, const RValue& value, int64_t& index);
  int32_t IndexOf(const RToken& node, double value, int64_t& index);
  // Variable id of target at index, read into value or written from it; hint: where the
  // variable was last found in its list. False when it could not be read or written.
  bool Read(int32_t target, int32_t id, int32_t index, RValue& value, int32_t& hint);
  bool Write(int32_t target, int32_t id, int32_t index, const RValue& value, int32_t& hint);
  // A variable (node) that could not be read: real 0 when unset variables read as 0,
  // else the error.
  int32_t NotRead(const RToken& node, int32_t index, RValue& out);
  int32_t UnknownVariable(const RToken& node, int32_t index);
  // The call of node's function once its count arguments are in args (16 entries, those
  // from count on real 0).
  int32_t Dispatch(const RToken& node, int32_t count, const RValue* args, RValue& result);
  // The call of a built-in's handler on args as Dispatch gives them: the result preset to
  // real 0 with an empty text, and a text longer than texts may be refused.
  __attribute__((always_inline)) int32_t CallBuiltin(BuiltinHandler handler, int32_t count, const RValue* args,
                                                     RValue& result) {
    result.kind = VALUE_REAL;
    result.real = 0.0;
    result.str.clear();
    handler(EngineInstance(self_), EngineInstance(other_), count, args, result);
    if (result.kind == VALUE_STRING && result.str.size() > MAX_STRING_LENGTH) [[unlikely]] RefuseText(result);
    return EXEC_NORMAL;
  }
  // A built-in's text result that is too long: reported, and the empty text instead.
  __attribute__((noinline, cold)) static void RefuseText(RValue& result) {
    if (!BuiltinTextFits(result.str.size())) result.SetString(std::string());
  }
  // A binary operator (node) on its evaluated left operand (in out) and its right operand.
  __attribute__((always_inline)) int32_t Apply(const RToken& node, RValue& out, const RValue& right);
  // The with statement at position over the instances target names, its body run by
  // run() as each.
  template <typename Body>
  int32_t With(int32_t target, int32_t position, Body&& run);
  template <typename Body>
  int32_t AsInstance(CCodeInstance* instance, Body&& run);
  // The end of one visit of a with over several instances: true when the walk stops
  // with code.
  static bool StopsWalk(int32_t& code) {
    if (code == EXEC_BREAK) {
      code = EXEC_NORMAL;
      return true;
    }
    if (code == EXEC_NORMAL || code == EXEC_CONTINUE) {
      code = EXEC_NORMAL;
      return false;
    }
    return true;
  }

  // A text appended in place whose copy into a statement's result slot is put off: the
  // slot should hold the variable's element as it is now. The copy is made when code
  // that could see or change that element runs, when another statement is about to
  // leave its value in another slot, or when the execution ends; a statement that
  // writes the same slot simply replaces it. So s += "x" in a loop costs no copy of s.
  // The element is found again by id and index when copied, since the list may have
  // grown meanwhile.
  // The other fields mean something only while slot is set (and are left unset before,
  // since every execution makes one of these).
  struct RPendingText {
    RValue* slot = nullptr;  // null when nothing is put off
    CVariableList* list;
    int32_t id;
    int32_t index;
  };
  // Texts shorter than this are copied at once.
  static constexpr size_t DEFERRED_TEXT_LENGTH = 256;
  // Makes the put-off copy now.
  void SettlePending();
  // slot has just received the value of a statement: nothing put off for it remains.
  void SlotWritten(const RValue& slot) {
    if (pending_.slot == &slot) pending_.slot = nullptr;
  }
  // Before an assignment to variable id while a copy is put off: the copy is made unless
  // the assignment is pure (to a user variable, with parts that can neither run code nor
  // change a variable) and leaves the put-off element alone or gives its value to the
  // same slot. Statements that only direct others (blocks, ifs, loops, break, continue,
  // exit, var) keep it as they are; their conditions and nested statements check for
  // themselves. Every other statement makes the copy first.
  __attribute__((noinline)) void BeforeAssign(bool pure, int32_t id, const RValue& slot) {
    // The put-off element may change here while the value goes to another slot.
    if (!pure || (pending_.slot != &slot && id == pending_.id)) SettlePending();
  }

  CCodeInstance* self_;
  CCodeInstance* other_;
  const CCode& code_;
  RPendingText pending_;
  CVariableList locals_;  // see ReserveLocals
};

inline CVariableList* RExecContext::DirectList(int32_t target, int32_t id) {
  switch (target) {
    case TARGET_UNQUALIFIED:
      return IsGlobalVariable(id) ? &GlobalVariables : &self_->variables;
    case TARGET_SELF:
      return &self_->variables;
    case TARGET_OTHER:
      return &other_->variables;
    case TARGET_GLOBAL:
      return &GlobalVariables;
    case TARGET_LOCAL:
      return &locals_;
    default:
      return nullptr;
  }
}

void RExecContext::SettlePending() {
  RPendingText& p = pending_;
  if (!p.slot) return;
  RValue* const slot = p.slot;
  p.slot = nullptr;
  const int32_t position = p.list->Find(p.id);
  if (position < 0) return;  // not reached: nothing that removes variables runs meanwhile
  p.list->ReadElement(position, p.index, *slot);
}

int32_t RExecContext::IndexOf(const RToken& node, const RValue& value, int64_t& index) {
  if (value.kind != VALUE_REAL) return Error(node.position, "Wrong type of array index");
  return IndexOf(node, value.real, index);
}

int32_t RExecContext::IndexOf(const RToken& node, double value, int64_t& index) {
  index = RoundToInt64(value);
  if (index < 0) return Error(node.position, "Negative array index");
  if (index >= ARRAY_ROW_LENGTH) return Error(node.position, "Array index >= 32000");
  return EXEC_NORMAL;
}

bool RExecContext::Read(int32_t target, int32_t id, int32_t index, RValue& value, int32_t& hint) {
  // A built-in variable of self (written without a target, or through self): never
  // declared global, so straight to its getter.
  if (id < BUILTIN_VARIABLE_ID_LIMIT && (target == TARGET_UNQUALIFIED || target == TARGET_SELF)) {
    return GetInstanceVariable(self_, id, index, value);
  }
  if (id >= BUILTIN_VARIABLE_ID_LIMIT) {
    if (CVariableList* list = DirectList(target, id)) {
      const int32_t position = list->Find(id, hint);
      if (position >= 0 && list->ReadElement(position, index, value)) return true;
      if (GameSettings.UnsetVariablesAsZero) {
        value.kind = VALUE_REAL;
        value.real = 0.0;
        return true;
      }
      return false;
    }
  }
  switch (target) {
    case TARGET_UNQUALIFIED:
      if (IsGlobalVariable(id)) return GetGlobalVariable(id, index, value);
      return GetInstanceVariable(self_, id, index, value);
    case TARGET_SELF: return GetInstanceVariable(self_, id, index, value);
    case TARGET_OTHER: return GetInstanceVariable(other_, id, index, value);
    case TARGET_GLOBAL: return GetGlobalVariable(id, index, value);
    case TARGET_LOCAL: return locals_.GetValue(id, index, value);
    default: return GetTargetVariable(target, id, index, value);
  }
}

bool RExecContext::Write(int32_t target, int32_t id, int32_t index, const RValue& value, int32_t& hint) {
  if (id >= BUILTIN_VARIABLE_ID_LIMIT) {
    if (CVariableList* list = DirectList(target, id)) {
      StoreElement(*list, target, id, index, value, hint);
      return true;
    }
  }
  switch (target) {
    case TARGET_UNQUALIFIED:
      if (IsGlobalVariable(id)) {
        SetGlobalVariable(id, index, value);
        return true;
      }
      return SetInstanceVariable(self_, id, index, value);
    case TARGET_SELF: return SetInstanceVariable(self_, id, index, value);
    case TARGET_OTHER: return SetInstanceVariable(other_, id, index, value);
    case TARGET_GLOBAL:
      SetGlobalVariable(id, index, value);
      return true;
    case TARGET_LOCAL:
      // Only local.NAME reaches here with a built-in's id (var refuses those names): like
      // global.NAME it is a variable of that list, apart from the built-in variable.
      locals_.SetValue(id, index, value);
      return true;
    default: return SetTargetVariable(target, id, index, value);
  }
}

int32_t RExecContext::UnknownVariable(const RToken& node, int32_t index) {
  std::string message = "Unknown variable " + GetVariableName(node.id);
  if (index != 0) message += " or array index out of bounds";
  return Error(node.position, message);
}

int32_t RExecContext::NotRead(const RToken& node, int32_t index, RValue& out) {
  if (GameSettings.UnsetVariablesAsZero) {
    out.kind = VALUE_REAL;
    out.real = 0.0;
    return EXEC_NORMAL;
  }
  return UnknownVariable(node, index);
}

inline int32_t RExecContext::Apply(const RToken& node, RValue& out, const RValue& right) {
  if (out.kind == VALUE_REAL && right.kind == VALUE_REAL) {
    // The common arithmetic without the general routine's checks of kinds.
    switch (node.id) {
      case OP_PLUS: out.real += right.real; return EXEC_NORMAL;
      case OP_MINUS: out.real -= right.real; return EXEC_NORMAL;
      case OP_TIMES: out.real *= right.real; return EXEC_NORMAL;
      case OP_LESS: out.real = (out.real - right.real < -RealEpsilon) ? 1.0 : 0.0; return EXEC_NORMAL;
      case OP_GREATER: out.real = (out.real - right.real > RealEpsilon) ? 1.0 : 0.0; return EXEC_NORMAL;
      case OP_LESS_EQUAL: out.real = (out.real - right.real <= RealEpsilon) ? 1.0 : 0.0; return EXEC_NORMAL;
      case OP_GREATER_EQUAL: out.real = (out.real - right.real >= -RealEpsilon) ? 1.0 : 0.0; return EXEC_NORMAL;
      default: break;
    }
  }
  return ApplyBinaryOperator(code_, node.children[1].position, node.id, out, right) ? EXEC_NORMAL : EXEC_ERROR;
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

template <typename Body>
int32_t RExecContext::AsInstance(CCodeInstance* instance, Body&& run) {
  CCodeInstance* const oldSelf = self_;
  CCodeInstance* const oldOther = other_;
  other_ = self_;
  self_ = instance;
  const int32_t code = run();
  self_ = oldSelf;
  other_ = oldOther;
  return code;
}

template <typename Body>
int32_t RExecContext::With(int32_t t, int32_t position, Body&& run) {
  switch (t) {
    case TARGET_SELF:
    case TARGET_UNQUALIFIED:
      return AsInstance(self_, run);
    case TARGET_OTHER:
      return AsInstance(other_, run);
    case TARGET_NOONE:
      return EXEC_NORMAL;
    case TARGET_GLOBAL:
      return Error(position, "Cannot use global in with statement.");
    case TARGET_LOCAL:
      return Error(position, "Cannot use local in with statement.");
    default:
      break;
  }
  CInstanceWorld* world = InstanceWorld();
  if (!world) return EXEC_NORMAL;
  if (t >= INSTANCE_ID_BASE) {
    CCodeInstance* instance = FindInstanceById(t, true);
    if (!instance || !instance->IsLive()) return EXEC_NORMAL;
    return AsInstance(instance, run);
  }
  if (t < 0 && t != TARGET_ALL) return EXEC_NORMAL;
  // The number of instances is taken once, so instances made by the body are not
  // visited. The body may also shrink the list at once (an instance deactivated or
  // removed); every step re-checks the position against the list as it is now and skips
  // what is destroyed or deactivated, so no missing instance is ever touched.
  const bool all = t == TARGET_ALL;
  const int32_t count = all ? world->InstanceCount() : world->ObjectInstanceCount(t);
  for (int32_t i = 0; i < count; ++i) {
    const int32_t now = all ? world->InstanceCount() : world->ObjectInstanceCount(t);
    if (i >= now) break;
    CCodeInstance* instance = all ? world->InstanceAt(i) : world->ObjectInstance(t, i);
    if (!instance || !instance->IsLive()) continue;
    int32_t code = AsInstance(instance, run);
    if (StopsWalk(code)) return code;
  }
  return EXEC_NORMAL;
}

// The run form, the one way code runs: the tree compiled once into nodes whose operands
// are resolved (the variable's target and list, an argument's entry, a constant's
// number, the children's own nodes) and which run through a routine chosen for their
// shape. Every node kind has a general routine, which reaches the node's children as run
// nodes and holds the language's rule for that kind; a routine specialised for a shape
// (a comparison of two locals, a counting loop, an assignment on numbers, ...) keeps
// the same rule and leaves to the general routine whatever it does not cover. Every
// node keeps its tree node, for the positions errors are reported at.
//
// A pure expression whose leaves are reals with an empty text (constants, user
// variables, arguments, array elements of a fixed target) and whose operators cannot
// fail on reals also gets a path on plain numbers. It gives up (false) when a leaf is
// anything else or an operator would report an error; since nothing it read can have
// changed, the node's general routine then evaluates it again and gives the value or
// the error it always gave.
struct RRunNode;
using RunStatement = int32_t (*)(const RRunNode& node, RExecContext& context, RValue& slot);
using RunValue = int32_t (*)(const RRunNode& node, RExecContext& context, RValue& out);
using RunPlace = const RValue* (*)(const RRunNode& node, RExecContext& context);
// The path on numbers gives its number with its success, both in registers. The success
// is a full word: a narrower one is put together in memory and read back whole, which
// stalls the read.
struct RReal {
  double value;
  uint64_t ok;  // 0: the path gave up
};
using RunReal = RReal (*)(const RRunNode& node, RExecContext& context);

// Leaves whose number the nodes above read inline, without a call: a constant, and a
// user variable whose remembered position in its list still holds it.
enum : int32_t { LEAF_NONE, LEAF_CONSTANT, LEAF_LOCAL, LEAF_SELF, LEAF_UNQUALIFIED, LEAF_ARGUMENT };

struct RRunNode {
  const RToken* token = nullptr;
  int32_t leaf = LEAF_NONE;
  RunStatement statement = nullptr;  // statements
  RunValue value = nullptr;          // expressions: the value
  RunValue general = nullptr;        // expressions: the value without the path on numbers
  RunPlace place = nullptr;          // leaves used in place, or null
  RunReal real = nullptr;            // the path on plain numbers, or null
  const RRunNode* a = nullptr;       // children, by the node's kind
  const RRunNode* b = nullptr;
  const RRunNode* c = nullptr;
  const RRunNode* d = nullptr;
  std::vector<const RRunNode*> list;  // a block's statements, a call's arguments
  // An expression that can neither run code nor change a variable (constants, unary and
  // binary operators, reads of user variables and arguments); an assignment to a user
  // variable whose parts are all such.
  bool pure = false;
  double number = 0.0;                // a real constant
  int32_t op = 0;                     // an operator
  int32_t id = 0;                     // a variable id
  int32_t target = 0;                 // a variable's fixed target
  int32_t entry = 0;                  // an argument's entry
  int32_t slot = 0;                   // a local's place in the locals (ReserveLocals)
  mutable int32_t hint = -1;          // the variable's last position in its list
  // A built-in variable's getter and setter, from its record (the setter null when code
  // may not assign it).
  BuiltinGetter getter = nullptr;
  BuiltinSetter setter = nullptr;
  // A for loop whose step is x += k or x -= k on a local x and a plain constant k: x's
  // node, and number holds k (negated for -=, which gives the same sum).
  const RRunNode* counter = nullptr;
  // A for loop that counts (RRun::Counting): its counter is a local stepped by x += k or
  // x -= k, its condition compares the counter with a constant or another local, k is a
  // constant or a local, and its body assigns none of them. count_step is k's node, and
  // count_down tells -=.
  const RRunNode* count_step = nullptr;
  bool count_down = false;
  // A script call: the callee's code (null: the call takes the general path) as found
  // when the scripts' code was at callee_generation (ScriptCodeGeneration); looked
  // up again once it changes.
  mutable const CCode* callee = nullptr;
  mutable uint64_t callee_generation = 0;
  // The callee's value when its whole code is one return of an expression with a path
  // on numbers (RRun::ReturnedValue), else null.
  mutable const RRunNode* callee_value = nullptr;
  // A built-in call: its handler, found when the run form was built (null: the call
  // takes the general path, which gives its outcome).
  BuiltinHandler handler = nullptr;
};

}  // namespace

struct RRunForm {
  std::deque<RRunNode> nodes;  // stable addresses: nodes point at each other
  const RRunNode* root = nullptr;
  // How the root is run: an expression's value, a block's statements (taken by the run
  // itself), or any other statement; a block of code without locals is the run's
  // shortest path.
  enum : uint8_t { ROOT_STATEMENT, ROOT_BLOCK, ROOT_EXPRESSION, ROOT_PLAIN_BLOCK } root_shape = ROOT_STATEMENT;
  std::vector<int32_t> local_ids;  // the ids of the locals, by slot
};

void RRunFormRelease::operator()(RRunForm* form) const { delete form; }

namespace {

struct RRun {
  // ---- variable lists, as DirectList gives them for reading
  template <int32_t Target>
  static CVariableList* List(RExecContext& c, int32_t id) {
    if constexpr (Target == TARGET_LOCAL) {
      return &c.locals_;
    } else if constexpr (Target == TARGET_SELF) {
      return &c.self_->variables;
    } else if constexpr (Target == TARGET_OTHER) {
      return &c.other_->variables;
    } else if constexpr (Target == TARGET_GLOBAL) {
      return &GlobalVariables;
    } else {
      return IsGlobalVariable(id) ? &GlobalVariables : &c.self_->variables;
    }
  }
  static bool Plain(const RValue& v) { return v.kind == VALUE_REAL && v.str.empty(); }
  // A text copied into a value: out of line, so that the paths on numbers that may meet
  // one keep no room for the copy.
  static void CopyText(RValue& to, const std::string& text) { to.AssignText(text); }
  // A value copied on the hot paths of calls (an argument handed in, a call's value given
  // to a variable and to the statement's slot), as RValue's assignment copies it. A short
  // text that lands where one as long or longer was, as when the same argument entry or
  // variable receives the next word, is copied in place as one block of SHORT_TEXT bytes,
  // which every string has room for, without a call.
  static constexpr size_t SHORT_TEXT = 16;
  __attribute__((always_inline)) static void CopyValue(RValue& to, const RValue& from) {
    to.kind = from.kind;
    to.real = from.real;
    const size_t length = from.str.size();
    if (length == 0) {
      to.str.clear();
    } else if (length < SHORT_TEXT && length <= to.str.size()) [[likely]] {
      // The block carries the text's terminating NUL; moved, as from may be to.
      __builtin_memmove(to.str.data(), from.str.data(), SHORT_TEXT);
      to.str.erase(length);
    } else {
      CopyText(to, from.str);
    }
  }
  // A value given away: a short text copied as CopyValue copies it, a long one moved.
  __attribute__((always_inline)) static void MoveValue(RValue& to, RValue& from) {
    if (from.str.size() < SHORT_TEXT) CopyValue(to, from);
    else to = std::move(from);
  }
  // The variable at the remembered position of list, or null.
  static const RValue* AtHint(const CVariableList& list, const RRunNode& n) {
    const size_t bytes = reinterpret_cast<uintptr_t>(std::to_address(list.variables.end())) -
                         reinterpret_cast<uintptr_t>(std::to_address(list.variables.begin()));
    const size_t hint = static_cast<uint32_t>(n.hint);
    if (n.hint < 0 || hint * sizeof(RVariable) >= bytes) return nullptr;
    const RVariable& v = list.variables[hint];
    return v.id == n.id ? &v.value : nullptr;
  }
  // The record of a local at its slot, or null while the local does not exist. The
  // locals hold every slot's record from the start of the run (ReserveLocals), and a
  // local's record never moves from its slot.
  static RVariable* LocalAt(const RRunNode& n, RExecContext& c) {
    RVariable& v = c.locals_.variables.data()[static_cast<size_t>(n.slot)];
    return v.id == n.id ? &v : nullptr;
  }
  // Target of a routine that serves every target the context reaches directly but the
  // locals, and takes the list from the node's target when it runs.
  static constexpr int32_t DIRECT_TARGET = INT32_MIN;
  // The list of a user variable of a fixed target the context reaches directly.
  template <int32_t Target>
  __attribute__((always_inline)) static CVariableList* ListOf(const RRunNode& n, RExecContext& c) {
    if constexpr (Target == DIRECT_TARGET) return c.DirectList(n.target, n.id);
    else return List<Target>(c, n.id);
  }
  // The record of a user variable of a fixed target the context reaches directly, or null.
  template <int32_t Target>
  __attribute__((always_inline)) static RVariable* RecordOf(const RRunNode& n, RExecContext& c) {
    if constexpr (Target == TARGET_LOCAL) {
      return LocalAt(n, c);
    } else {
      CVariableList* list = ListOf<Target>(n, c);
      const int32_t position = list->Find(n.id, n.hint);
      return position >= 0 ? &list->variables[static_cast<size_t>(position)] : nullptr;
    }
  }
  // A leaf's number read inline: false when the node is no leaf or its value no plain
  // real.
  __attribute__((always_inline)) static bool LeafReal(const RRunNode& n, RExecContext& c, double& out) {
    const RValue* v = nullptr;
    switch (n.leaf) {
      case LEAF_NONE:
        return false;
      case LEAF_CONSTANT:
        out = n.number;
        return true;
      case LEAF_LOCAL:
        if (const RVariable* local = LocalAt(n, c)) v = &local->value;
        break;
      case LEAF_SELF:
        v = AtHint(c.self_->variables, n);
        break;
      case LEAF_UNQUALIFIED:
        v = AtHint(*List<TARGET_UNQUALIFIED>(c, n.id), n);
        break;
      default:
        v = ArgumentPlace(n, c);
        break;
    }
    if (v && Plain(*v)) {
      out = v->real;
      return true;
    }
    return false;
  }
  // A node's number: a leaf read inline where it can be, else through its path.
  __attribute__((always_inline)) static bool RealOf(const RRunNode& n, RExecContext& c, double& out) {
    if (LeafReal(n, c, out)) return true;
    const RReal r = n.real(n, c);
    out = r.value;
    return r.ok;
  }

  // The routine of a path on numbers written as bool Path(node, context, out): its number
  // handed back in a register rather than through memory.
  template <bool (*Path)(const RRunNode&, RExecContext&, double&)>
  static RReal Routine(const RRunNode& n, RExecContext& c) {
    double value = 0.0;
    const bool ok = Path(n, c, value);
    return RReal{value, ok ? uint64_t{1} : uint64_t{0}};
  }

  // ---- leaves
  static const RValue* ConstantPlace(const RRunNode& n, RExecContext&) { return &n.token->value; }
  static bool ConstantReal(const RRunNode& n, RExecContext&, double& out) {
    out = n.number;
    return true;
  }
  static const RValue* ArgumentPlace(const RRunNode& n, RExecContext&) {
    return &static_cast<const CArgumentValues&>(ArgumentValues)[static_cast<size_t>(n.entry)];
  }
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
    if (CVariableList* list = c.DirectList(target, id)) return list;
    if (target >= 0 || target == TARGET_ALL) {
      if (CCodeInstance* instance = TargetInstanceForRead(target)) return &instance->variables;
    }
    return nullptr;
  }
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
    return ListPlace(ReadList(c, RoundToInt(target), n.id), n);
  }
  // The number of a variable read through its place.
  static bool PlaceReal(const RRunNode& n, RExecContext& c, double& out) {
    const RValue* v = n.place(n, c);
    if (!v || !Plain(*v)) return false;
    out = v->real;
    return true;
  }
  template <int32_t Target>
  static bool VariableReal(const RRunNode& n, RExecContext& c, double& out) {
    const RValue* v = VariablePlace<Target>(n, c);
    if (!v || !Plain(*v)) return false;
    out = v->real;
    return true;
  }
  // How an element's indexes are read, chosen when the run form is built: through
  // RealOf, or, when every index is a local, at the locals' slots without a test of the
  // leaf's kind. INDEX_NONE: not an element.
  enum : int32_t { INDEX_NONE, INDEX_ANY, INDEX_LOCAL };
  // Where an inline body of a counting loop reads the counter (RInlineBody).
  enum : int32_t { COUNTER_NONE, COUNTER_RIGHT, COUNTER_INDEX };
  static int32_t IndexKind(const RRunNode& element) {
    if (!element.b) return INDEX_NONE;
    const bool locals = element.b->leaf == LEAF_LOCAL && (!element.c || element.c->leaf == LEAF_LOCAL);
    return locals ? INDEX_LOCAL : INDEX_ANY;
  }
  // An index of an array element on plain numbers: false where IndexOf reports an error.
  template <int32_t Kind>
  __attribute__((always_inline)) static bool IndexReal(const RRunNode& n, RExecContext& c, size_t& index) {
    double v = 0.0;
    if (!OperandReal<Kind == INDEX_LOCAL ? OPERAND_LOCAL : OPERAND_ANY>(n, c, v)) return false;
    return IndexOfReal(v, index);
  }
  // The index a number gives: false where IndexOf reports an error.
  __attribute__((always_inline)) static bool IndexOfReal(double v, size_t& index) {
    // A whole number in range, as indexes are, needs no rounding.
    if (v >= 0.0 && v < ARRAY_ROW_LENGTH) {
      const auto whole = static_cast<int32_t>(v);
      if (static_cast<double>(whole) == v) {
        index = static_cast<size_t>(whole);
        return true;
      }
    }
    const int64_t rounded = RoundToInt64(v);
    index = static_cast<size_t>(rounded);
    return rounded >= 0 && rounded < ARRAY_ROW_LENGTH;
  }
  // An element's place as its row and column: a[i] is row 0, column i; a[i, j] row i,
  // column j (the index i * 32000 + j split again).
  struct RElementIndex {
    size_t row = 0;
    size_t column = 0;
    int32_t Index() const { return static_cast<int32_t>(row * ARRAY_ROW_LENGTH + column); }
  };
  template <int32_t Kind>
  __attribute__((always_inline)) static bool ElementIndexReal(const RRunNode& n, RExecContext& c,
                                                              RElementIndex& index) {
    if (!n.c) {
      index.row = 0;
      return IndexReal<Kind>(*n.b, c, index.column);
    }
    return IndexReal<Kind>(*n.b, c, index.row) && IndexReal<Kind>(*n.c, c, index.column);
  }
  template <int32_t Target, int32_t Index>
  static bool ElementReal(const RRunNode& n, RExecContext& c, double& out) {
    RElementIndex index;
    if (!ElementIndexReal<Index>(n, c, index)) return false;
    const RVariable* record = RecordOf<Target>(n, c);
    return record && CVariableList::RealAt(*record, index.row, index.column, out);
  }

  // ---- operators on plain numbers (the rules of Apply and ApplyBinaryOperator)
  static bool UnaryReal(const RRunNode& n, RExecContext& c, double& out) {
    if (!RealOf(*n.a, c, out)) return false;
    switch (n.op) {
      case OP_NOT: out = RealIsTrue(out) ? 0.0 : 1.0; return true;
      case OP_PLUS: return true;
      case OP_MINUS: out = -out; return true;
      case OP_BIT_NOT: out = static_cast<double>(~RoundToInt64(out)); return true;
      default: return false;
    }
  }
  // The comparisons on numbers, with the 1e-13 tolerance.
  template <int32_t Op>
  __attribute__((always_inline)) static bool Compare(double left, double right) {
    const double d = left - right;
    if constexpr (Op == OP_LESS) return d < -RealEpsilon;
    else if constexpr (Op == OP_LESS_EQUAL) return d <= RealEpsilon;
    else if constexpr (Op == OP_GREATER) return d > RealEpsilon;
    else if constexpr (Op == OP_GREATER_EQUAL) return d >= -RealEpsilon;
    else if constexpr (Op == OP_EQUAL) return -RealEpsilon < d && d < RealEpsilon;
    else if constexpr (Op == OP_NOT_EQUAL) return d < -RealEpsilon || d > RealEpsilon;
    else static_assert(Op == OP_LESS, "not a comparison");
  }
  static constexpr bool IsComparison(int32_t op) {
    return op == OP_LESS || op == OP_LESS_EQUAL || op == OP_GREATER || op == OP_GREATER_EQUAL ||
           op == OP_EQUAL || op == OP_NOT_EQUAL;
  }
  // How an operator reads an operand on numbers, chosen when the run form is built: a
  // constant or a local in place, without a test of the leaf's kind or a call; a node
  // that is no leaf through its path at once (OPERAND_PATH); anything else through
  // RealOf. Operators whose operands are such leaves then make no call at all.
  enum : int32_t { OPERAND_ANY, OPERAND_CONSTANT, OPERAND_LOCAL, OPERAND_ARGUMENT, OPERAND_PATH };
  template <int32_t Kind>
  __attribute__((always_inline)) static bool OperandReal(const RRunNode& n, RExecContext& c, double& out) {
    if constexpr (Kind == OPERAND_CONSTANT) {
      out = n.number;
      return true;
    } else if constexpr (Kind == OPERAND_LOCAL) {
      const RVariable* v = LocalAt(n, c);
      if (!v || !Plain(v->value)) return false;
      out = v->value.real;
      return true;
    } else if constexpr (Kind == OPERAND_ARGUMENT) {
      const RValue& v = *ArgumentPlace(n, c);
      if (!Plain(v)) return false;
      out = v.real;
      return true;
    } else if constexpr (Kind == OPERAND_PATH) {
      const RReal r = n.real(n, c);
      out = r.value;
      return r.ok;
    } else {
      return RealOf(n, c, out);
    }
  }
  static int32_t OperandKind(const RRunNode& n) {
    switch (n.leaf) {
      case LEAF_CONSTANT: return OPERAND_CONSTANT;
      case LEAF_LOCAL: return OPERAND_LOCAL;
      case LEAF_ARGUMENT: return OPERAND_ARGUMENT;
      case LEAF_NONE: return n.real ? OPERAND_PATH : OPERAND_ANY;
      default: return OPERAND_ANY;
    }
  }
  template <int32_t Op, int32_t Left, int32_t Right>
  static bool BinaryReal(const RRunNode& n, RExecContext& c, double& out) {
    double right = 0.0;
    if (!OperandReal<Left>(*n.a, c, out) || !OperandReal<Right>(*n.b, c, right)) return false;
    if constexpr (Op == OP_PLUS) out += right;
    else if constexpr (Op == OP_MINUS) out -= right;
    else if constexpr (Op == OP_TIMES) out *= right;
    else if constexpr (Op == OP_DIVIDE) {
      if (right == 0.0) return false;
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
      if (right == 0.0) return false;
      out = RealDiv(out, right);
    } else if constexpr (Op == OP_MOD) {
      if (right == 0.0) return false;
      out = RealMod(out, right);
    }
    else if constexpr (Op == OP_SHIFT_LEFT) out = RealShiftLeft(out, right);
    else if constexpr (Op == OP_SHIFT_RIGHT) out = RealShiftRight(out, right);
    else static_assert(Op == OP_PLUS, "operator without a path on numbers");
    return true;
  }
  template <int32_t Left, int32_t Right>
  static RunReal BinaryRealOf(int32_t op) {
    switch (op) {
      case OP_PLUS: return &Routine<&BinaryReal<OP_PLUS, Left, Right>>;
      case OP_MINUS: return &Routine<&BinaryReal<OP_MINUS, Left, Right>>;
      case OP_TIMES: return &Routine<&BinaryReal<OP_TIMES, Left, Right>>;
      case OP_DIVIDE: return &Routine<&BinaryReal<OP_DIVIDE, Left, Right>>;
      case OP_LESS: return &Routine<&BinaryReal<OP_LESS, Left, Right>>;
      case OP_LESS_EQUAL: return &Routine<&BinaryReal<OP_LESS_EQUAL, Left, Right>>;
      case OP_GREATER: return &Routine<&BinaryReal<OP_GREATER, Left, Right>>;
      case OP_GREATER_EQUAL: return &Routine<&BinaryReal<OP_GREATER_EQUAL, Left, Right>>;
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
      default: return nullptr;
    }
  }
  template <int32_t Left>
  static RunReal BinaryRealOf(int32_t op, int32_t right) {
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
    switch (OperandKind(left)) {
      case OPERAND_LOCAL: return BinaryRealOf<OPERAND_LOCAL>(op, OperandKind(right));
      case OPERAND_ARGUMENT: return BinaryRealOf<OPERAND_ARGUMENT>(op, OperandKind(right));
      case OPERAND_PATH: return BinaryRealOf<OPERAND_PATH>(op, OperandKind(right));
      default: return BinaryRealOf<OPERAND_ANY>(op, OperandKind(right));
    }
  }

  // ---- expressions in values
  __attribute__((always_inline)) static int32_t Value(const RRunNode& n, RExecContext& c, RValue& out) {
    if (n.place) {
      if (const RValue* stored = n.place(n, c)) {
        out = *stored;
        return EXEC_NORMAL;
      }
    }
    return n.value(n, c, out);
  }
  __attribute__((always_inline)) static const RValue* Operand(const RRunNode& n, RExecContext& c,
                                                              RValue& scratch) {
    if (n.place) {
      if (const RValue* stored = n.place(n, c)) return stored;
    }
    if (n.value(n, c, scratch) != EXEC_NORMAL) return nullptr;
    return &scratch;
  }
  // Operand, with a value that is not used in place taken from the general routine: for
  // where the path on numbers gave up already.
  static const RValue* GeneralOperand(const RRunNode& n, RExecContext& c, RValue& scratch) {
    if (n.place) {
      if (const RValue* stored = n.place(n, c)) return stored;
    }
    if (n.general(n, c, scratch) != EXEC_NORMAL) return nullptr;
    return &scratch;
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
  static int32_t NotAnExpression(const RRunNode& n, RExecContext& c, RValue&) {
    return c.Error(n.token->position, "(Sub-)expression expected.");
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
    out.str.clear();
    return EXEC_NORMAL;
  }
  static int32_t UnaryValue(const RRunNode& n, RExecContext& c, RValue& out) {
    if (Value(*n.a, c, out) != EXEC_NORMAL) return EXEC_ERROR;
    return ApplyUnaryOperator(c.code_, n.a->token->position, n.op, out) ? EXEC_NORMAL : EXEC_ERROR;
  }
  static int32_t BinaryValue(const RRunNode& n, RExecContext& c, RValue& out) {
    if (Value(*n.a, c, out) != EXEC_NORMAL) return EXEC_ERROR;
    if (n.b->place) {
      if (const RValue* right = n.b->place(*n.b, c)) return c.Apply(*n.token, out, *right);
    }
    RValue right;
    if (n.b->value(*n.b, c, right) != EXEC_NORMAL) return EXEC_ERROR;
    return c.Apply(*n.token, out, right);
  }
  // BinaryValue when neither operand is used in place (calls, operators off the path on
  // numbers): both evaluated by their routines. Op: +, - or *, done here on two reals
  // as Apply does them (0: Apply decides).
  template <int32_t Op>
  __attribute__((always_inline)) static int32_t EvaluatedBinaryValue(const RRunNode& n, RExecContext& c,
                                                                     RValue& out) {
    if (n.a->value(*n.a, c, out) != EXEC_NORMAL) return EXEC_ERROR;
    RValue right;
    if (n.b->value(*n.b, c, right) != EXEC_NORMAL) return EXEC_ERROR;
    if constexpr (Op != 0) {
      if (out.kind == VALUE_REAL && right.kind == VALUE_REAL) [[likely]] {
        if constexpr (Op == OP_PLUS) out.real += right.real;
        else if constexpr (Op == OP_MINUS) out.real -= right.real;
        else out.real *= right.real;
        return EXEC_NORMAL;
      }
    }
    return c.Apply(*n.token, out, right);
  }
  // An operator whose operands are evaluated by their routines (EvaluatedBinaryValue).
  static bool Evaluated(const RRunNode& n) {
    return n.token->kind == NODE_BINARY && n.a && n.b && !n.a->place && !n.b->place;
  }
  static RunValue BinaryValueOf(const RRunNode& n) {
    if (!Evaluated(n)) return &BinaryValue;
    switch (n.op) {
      case OP_PLUS: return &EvaluatedBinaryValue<OP_PLUS>;
      case OP_MINUS: return &EvaluatedBinaryValue<OP_MINUS>;
      case OP_TIMES: return &EvaluatedBinaryValue<OP_TIMES>;
      default: return &EvaluatedBinaryValue<0>;
    }
  }
  // A call: its arguments evaluated in order into the argument arrays of the calls, then
  // the function: a script through ExecuteScript, anything else as Dispatch calls it.
  template <bool Script>
  static int32_t CallValue(const RRunNode& n, RExecContext& c, RValue& result) {
    if (ExecutionStopRequested()) return EXEC_EXIT;
    return GeneralCall<Script>(n, c, result);
  }
  // CallValue once the stop is checked.
  template <bool Script>
  static int32_t GeneralCall(const RRunNode& n, RExecContext& c, RValue& result) {
    const int32_t count = static_cast<int32_t>(n.list.size());
    ArgumentArrays::Lease lease(CallArguments, count);
    ArgumentArrays::Array& args = *lease;
    for (int32_t i = 0; i < count; ++i) {
      if (Value(*n.list[static_cast<size_t>(i)], c, args[static_cast<size_t>(i)]) != EXEC_NORMAL) return EXEC_ERROR;
    }
    lease.ClearFrom(count);
    if constexpr (Script) {
      return ExecuteScript(n.id - SCRIPT_ID_BASE, c.self_, c.other_, count, args.data(), result) ? EXEC_NORMAL
                                                                                                  : EXEC_ERROR;
    } else {
      return c.Dispatch(*n.token, count, args.data(), result);
    }
  }
  // The call of a script of the script list: what ExecuteScript does, with the
  // arguments evaluated straight into the argument set the script will see and the code
  // run without the general entry's checks, which its code passes once compiled (it is
  // a program, and the running code's self and other always exist). A script that is
  // missing or not compiled takes the general path, which gives its outcome.
  static int32_t ScriptCall(const RRunNode& n, RExecContext& c, RValue& result);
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
  static bool ReturnedOnNumbers(const RRunNode& value, RExecContext& c, RValue& result);
  // Value, with a pure expression on numbers (not a leaf: leaves are used in place)
  // taken from its path without the call of RealValue: for the values that a call's
  // arguments and a return hand on.
  __attribute__((always_inline)) static int32_t HandedValue(const RRunNode& n, RExecContext& c, RValue& out) {
    if (!n.place && n.real) {
      const RReal v = n.real(n, c);
      if (v.ok) [[likely]] {
        out.kind = VALUE_REAL;
        out.real = v.value;
        out.str.clear();
        return EXEC_NORMAL;
      }
      return n.general(n, c, out);
    }
    return Value(n, c, out);
  }
  // HandedValue with a constant, a local or an argument copied inline, as their places
  // give them, without the call of the place: for the arguments of a call. Built-in
  // calls copy them by CopyValue: their argument entries keep the texts of the calls
  // before, which the next word mostly fits.
  template <bool Builtin = false>
  __attribute__((always_inline)) static void HandIn(RValue& out, const RValue& value) {
    if constexpr (Builtin) CopyValue(out, value);
    else out = value;
  }
  template <bool Builtin = false>
  __attribute__((always_inline)) static int32_t ArgumentValue(const RRunNode& n, RExecContext& c, RValue& out) {
    switch (n.leaf) {
      case LEAF_CONSTANT:
        HandIn<Builtin>(out, n.token->value);
        return EXEC_NORMAL;
      case LEAF_LOCAL:
        if (const RVariable* v = LocalAt(n, c)) {
          HandIn<Builtin>(out, v->value);
          return EXEC_NORMAL;
        }
        break;
      case LEAF_ARGUMENT:
        HandIn<Builtin>(out, *ArgumentPlace(n, c));
        return EXEC_NORMAL;
      default:
        break;
    }
    return HandedValue(n, c, out);
  }
  // HandedValue for a value of a shape known when the run form is built: an argument
  // (copied from its entry), a pure expression on numbers, an expression evaluated by
  // its routine (no place, no path on numbers), or any.
  enum : int32_t { HAND_ANY, HAND_ARGUMENT, HAND_REAL, HAND_VALUE };
  static int32_t HandKind(const RRunNode& n) {
    if (n.leaf == LEAF_ARGUMENT) return HAND_ARGUMENT;
    if (n.place) return HAND_ANY;
    return n.real ? HAND_REAL : HAND_VALUE;
  }
  template <int32_t Kind>
  __attribute__((always_inline)) static int32_t Hand(const RRunNode& n, RExecContext& c, RValue& out) {
    if constexpr (Kind == HAND_ARGUMENT) {
      out = *ArgumentPlace(n, c);
      return EXEC_NORMAL;
    } else if constexpr (Kind == HAND_VALUE) {
      return n.value(n, c, out);
    } else if constexpr (Kind == HAND_REAL) {
      // No place, a path on numbers (HandKind).
      const RReal v = n.real(n, c);
      if (!v.ok) [[unlikely]] return n.general(n, c, out);
      out.kind = VALUE_REAL;
      out.real = v.value;
      out.str.clear();
      return EXEC_NORMAL;
    } else {
      return HandedValue(n, c, out);
    }
  }
  static int32_t ScriptCallStatement(const RRunNode& n, RExecContext& c, RValue& slot) {
    if (c.pending_.slot) c.SettlePending();
    return ScriptCall(n, c, slot);
  }
  // The call of a built-in whose handler the run form holds: what GeneralCall and
  // Dispatch do, without looking the handler up, and with the arguments handed in as a
  // script call's are.
  // Count: the number of arguments, when the routine is made for it (-1: any).
  template <int32_t Count>
  static int32_t BuiltinCall(const RRunNode& n, RExecContext& c, RValue& result) {
    if (ExecutionStopRequested()) [[unlikely]] return EXEC_EXIT;
    const auto count = Count >= 0 ? Count : static_cast<int32_t>(n.list.size());
    ArgumentArrays::Lease lease(CallArguments, count);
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
  static bool IsScript(int32_t id) { return id >= SCRIPT_ID_BASE && id < EXTENSION_ID_BASE; }
  static RunValue CallValueOf(const RRunNode& n) {
    if (IsScript(n.id)) return &ScriptCall;
    if (!n.handler) return &CallValue<false>;
    return CountedRoutine(
        n.list.size(), [](auto k) -> RunValue { return &BuiltinCall<decltype(k)::value>; },
        std::make_index_sequence<COUNTED_CALL + 1>());
  }
  static RunStatement CallStatementOf(const RRunNode& n) {
    if (IsScript(n.id)) return &ScriptCallStatement;
    if (!n.handler) return &CallStatement<false>;
    return CountedRoutine(
        n.list.size(), [](auto k) -> RunStatement { return &BuiltinCallStatement<decltype(k)::value>; },
        std::make_index_sequence<COUNTED_CALL + 1>());
  }

  // ---- statements
  static int32_t NotAStatement(const RRunNode& n, RExecContext& c, RValue&) {
    return c.Error(n.token->position, "Statement expected.");
  }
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
  __attribute__((always_inline)) static int32_t Statements(const RRunNode& n, RExecContext& c, RValue& slot) {
    for (const RRunNode* child : n.list) {
      const int32_t code = child->statement(*child, c, slot);
      if (code != EXEC_NORMAL) return code;
    }
    return EXEC_NORMAL;
  }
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
  // The if statement. A comparison of two plain reals picks its branch here, which is
  // then run as the statement's last act: the path calls nothing else and keeps nothing
  // for later. Any other condition takes GeneralIf.
  template <int32_t Op, int32_t Left, int32_t Right>
  static int32_t If(const RRunNode& n, RExecContext& c, RValue& slot) {
    if constexpr (Op != 0) {
      const RRunNode& condition = *n.a;
      double left = 0.0, right = 0.0;
      if (OperandReal<Left>(*condition.a, c, left) && OperandReal<Right>(*condition.b, c, right)) [[likely]] {
        const RRunNode* const branch = Compare<Op>(left, right) ? n.b : n.c;
        if (!branch) return EXEC_NORMAL;
        return branch->statement(*branch, c, slot);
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
    const RRunNode* const branch = RealIsTrue(v.value) ? n.b : n.c;
    if (!branch) return EXEC_NORMAL;
    return branch->statement(*branch, c, slot);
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
    const RRunNode* const branch = holds ? n.b : n.c;
    if (!branch) return EXEC_NORMAL;
    return branch->statement(*branch, c, slot);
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
    if constexpr (Do) return &RRun::Do<Op, Left, Right>;
    else return &RRun::While<Op, Left, Right>;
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
    return c.locals_.variables.data()[static_cast<size_t>(counter.slot)];
  }
  // The body of a counting loop that the loop runs inline, without a call: an
  // assignment on numbers to a local or to an element of a local array indexed by
  // locals (AssignReal with this operator, index and right side); op 0: any body, run
  // through its routine.
  // counter: the body reads the loop's counter as its right side (COUNTER_RIGHT) or as
  // the one index of its element (COUNTER_INDEX), which the loop hands it as a number.
  struct RInlineBody {
    int32_t op;
    int32_t index;
    int32_t right;
    int32_t counter;
  };
  static constexpr RInlineBody ANY_BODY{0, INDEX_NONE, OPERAND_ANY, COUNTER_NONE};
  // op of an inline body that assigns a value without a path on numbers to a local
  // (AssignValue).
  static constexpr int32_t VALUE_BODY = -1;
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
        held = &RecordForWrite<TARGET_LOCAL>(*body.a, c);
      }
      CVariableList::StoreRealAt(*held, 0, column, body.b->number);
      return true;
    }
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
      const double constant = body.b->number;
      while (!ExecutionStopRequested() && Compare<Op>(v, bound)) {
        size_t column = 0;
        if (!IndexOfReal(v, column)) break;
        CVariableList::StoreRealAt(held, 0, column, constant);
        v += step;
      }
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
    constexpr bool Deferred = (Body.counter == COUNTER_RIGHT && Body.index == INDEX_NONE) ||
                              (Body.counter == COUNTER_INDEX && Body.right == OPERAND_CONSTANT);
    // Such a body also finds the variable it assigns once (held) and, nothing else
    // running meanwhile, leaves the slot to take the value of its last assignment when
    // anything else may read it (owed).
    RVariable* held = nullptr;
    bool owed = false;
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
      if constexpr (Body.op == VALUE_BODY) {
        code = AssignValueOn<TARGET_LOCAL>(*n.d, c, slot);
      } else if constexpr (Body.op != 0) {
        code = AssignRealOn<TARGET_LOCAL, Body.op, Body.index, Body.right, Body.counter>(*n.d, c, slot, x);
        if (code == GAVE_UP) [[unlikely]] {
          store();
          code = Assign(*n.d, c, slot);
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
      {TOKEN_ADD_ASSIGN, INDEX_NONE, OPERAND_LOCAL, COUNTER_NONE},
      {TOKEN_ADD_ASSIGN, INDEX_NONE, OPERAND_LOCAL, COUNTER_RIGHT},
      {TOKEN_ADD_ASSIGN, INDEX_NONE, OPERAND_CONSTANT, COUNTER_NONE},
      {TOKEN_ADD_ASSIGN, INDEX_NONE, OPERAND_PATH, COUNTER_NONE},
      {TOKEN_ASSIGN, INDEX_LOCAL, OPERAND_CONSTANT, COUNTER_NONE},
      {TOKEN_ASSIGN, INDEX_LOCAL, OPERAND_CONSTANT, COUNTER_INDEX},
      {TOKEN_ASSIGN, INDEX_LOCAL, OPERAND_LOCAL, COUNTER_NONE},
      {TOKEN_ASSIGN, INDEX_LOCAL, OPERAND_LOCAL, COUNTER_INDEX},
      {TOKEN_ASSIGN, INDEX_LOCAL, OPERAND_PATH, COUNTER_NONE},
      {TOKEN_ASSIGN, INDEX_LOCAL, OPERAND_PATH, COUNTER_INDEX},
      {VALUE_BODY, INDEX_NONE, OPERAND_ANY, COUNTER_NONE},
  };
  // The body of a counting loop as an inline body: the same routine, and the counter
  // where it reads it.
  template <RInlineBody Body>
  static bool IsInlineBody(const RRunNode& body, const RRunNode& counter) {
    if constexpr (Body.op == VALUE_BODY) {
      return body.statement == &AssignValue<TARGET_LOCAL>;
    } else if (body.statement != &AssignReal<TARGET_LOCAL, Body.op, Body.index, Body.right>) {
      return false;
    }
    const auto isCounter = [&](const RRunNode* leaf) {
      return leaf && leaf->leaf == LEAF_LOCAL && leaf->slot == counter.slot;
    };
    const bool right = isCounter(body.b);
    const bool index = body.a && !body.a->c && isCounter(body.a->b);
    switch (Body.counter) {
      case COUNTER_RIGHT: return right;
      case COUNTER_INDEX: return index;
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
  static RunStatement ReturnOf(const RRunNode& value) {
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
  template <bool Script>
  static int32_t CallStatement(const RRunNode& n, RExecContext& c, RValue& slot) {
    if (c.pending_.slot) c.SettlePending();
    return CallValue<Script>(n, c, slot);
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
  // ---- built-in variables of self, of other and written without a target (never
  // declared global): the rules of Read, Write and AssignResolved for a built-in id,
  // through the getter and setter of its record. Each is called exactly where the
  // general routines call it and as often, which is why built-in reads have no path on
  // numbers (it may evaluate its expression twice).
  template <int32_t Target>
  __attribute__((always_inline)) static CInstance* InstanceOf(RExecContext& c) {
    static_assert(Target == TARGET_SELF || Target == TARGET_OTHER || Target == TARGET_UNQUALIFIED);
    return EngineInstance(Target == TARGET_OTHER ? c.other_ : c.self_);
  }
  // An index expression's value, checked and rounded (IndexOf).
  static int32_t IndexValue(const RRunNode& n, RExecContext& c, int64_t& index) {
    RValue scratch;
    const RValue* value = Operand(n, c, scratch);
    if (!value) return EXEC_ERROR;
    return c.IndexOf(*n.token, *value, index);
  }
  // The combined index of an element (b and c: its index expressions, in order): i for
  // a[i], i * 32000 + j for a[i, j].
  static int32_t ElementIndex(const RRunNode& n, RExecContext& c, int32_t& index) {
    int64_t first = 0;
    if (IndexValue(*n.b, c, first) != EXEC_NORMAL) return EXEC_ERROR;
    index = static_cast<int32_t>(first);
    if (n.c) {
      int64_t second = 0;
      if (IndexValue(*n.c, c, second) != EXEC_NORMAL) return EXEC_ERROR;
      index = static_cast<int32_t>(first * ARRAY_ROW_LENGTH + second);
    }
    return EXEC_NORMAL;
  }
  template <int32_t Target, bool Element>
  static int32_t BuiltinValue(const RRunNode& n, RExecContext& c, RValue& out) {
    int32_t index = 0;
    if constexpr (Element) {
      if (ElementIndex(n, c, index) != EXEC_NORMAL) return EXEC_ERROR;
    }
    if (n.getter(InstanceOf<Target>(c), index, out)) return EXEC_NORMAL;
    return c.NotRead(*n.token, index, out);
  }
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
  // The target and index of a variable of any shape: the target a's value (an object,
  // an instance id, all, self, ...: a real, rounded), or the fixed one when there is no
  // a; then its indexes (ElementIndex), 0 without.
  static int32_t ResolveTarget(const RRunNode& n, RExecContext& c, int32_t& target, int32_t& index) {
    index = 0;
    if (n.a) {
      RValue scratch;
      const RValue* value = Operand(*n.a, c, scratch);
      if (!value) return EXEC_ERROR;
      if (value->kind != VALUE_REAL) return c.Error(n.a->token->position, "Wrong type of variable index");
      target = RoundToInt(value->real);
    } else {
      target = n.target;
    }
    return n.b ? ElementIndex(n, c, index) : EXEC_NORMAL;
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
  // The assignment n once its left side is resolved to target and index and its right
  // side is evaluated: = gives the slot the value and writes it; a compound operator
  // reads the variable as an expression would, applies the operator at the statement
  // and writes the result back, which the slot also takes.
  static int32_t AssignResolved(const RRunNode& n, RExecContext& c, RValue& slot, int32_t target, int32_t index,
                                const RValue& right);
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
  // The record a fixed-target user variable is written to, made when missing.
  template <int32_t Target>
  static RVariable& RecordForWrite(const RRunNode& n, RExecContext& c) {
    if constexpr (Target == TARGET_LOCAL) {
      RVariable& v = c.locals_.variables.data()[static_cast<size_t>(n.slot)];
      v.id = n.id;  // the first write takes the reserved record (ClaimLocal)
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
  // Counter: the loop's counter, a plain real, is the right side or the element's one
  // index and is read as counter (an inline body, RInlineBody).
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
      RVariable& record = RecordForWrite<Target>(left, c);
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

// Builds the run form of a tree. General: every node takes its kind's general routine
// and nothing is specialised (no path on numbers, no place but a constant's), the form
// that the specialised routines are tested against.
class RRunBuilder {
 public:
  RRunBuilder(RRunForm& form, bool general) : form_(form), general_(general) {}

  // The root of a program: an empty program does nothing, and a root that is not a
  // block is refused when run.
  const RRunNode* Program(const RToken& t) {
    if (t.kind == NODE_BLOCK) return Statement(t);
    RRunNode& n = Make(t);
    n.statement = t.kind == NODE_EMPTY_PROGRAM ? &RRun::Normal : &RRun::NotAProgram;
    return &n;
  }

  const RRunNode* Statement(const RToken& t) {
    RRunNode& n = Make(t);
    // What is no statement, or a statement whose parts are missing.
    n.statement = &RRun::NotAStatement;
    if (general_) {
      GeneralStatement(n, t);
      return &n;
    }
    switch (t.kind) {
      case NODE_BLOCK:
        for (const RToken& child : t.children) n.list.push_back(Statement(child));
        n.statement = &RRun::Block;
        break;
      case NODE_IF:
        if (t.ChildCount() < 2) break;
        n.a = Expression(t.children[0]);
        n.b = Statement(t.children[1]);
        if (t.ChildCount() > 2) n.c = Statement(t.children[2]);
        n.statement = RRun::IfOf(*n.a);
        break;
      case NODE_WHILE:
        if (t.ChildCount() < 2) break;
        n.a = Expression(t.children[0]);
        n.b = Statement(t.children[1]);
        n.statement = RRun::LoopOf<false>(*n.a);
        break;
      case NODE_DO:
        if (t.ChildCount() < 2) break;
        n.a = Statement(t.children[0]);
        n.b = Expression(t.children[1]);
        n.statement = RRun::LoopOf<true>(*n.b);
        break;
      case NODE_FOR:
        if (t.ChildCount() < 4) break;
        n.a = Statement(t.children[0]);
        n.b = Expression(t.children[1]);
        n.c = Statement(t.children[2]);
        n.d = Statement(t.children[3]);
        n.statement = RRun::ForOf(*n.b);
        Counter(n, t.children[2]);
        CountingStep(n, t.children[2], t.children[3]);
        if (n.count_step) {
          if (const RunStatement inlined = RRun::CountingForOf(n)) n.statement = inlined;
        }
        break;
      case NODE_REPEAT:
        if (t.ChildCount() < 2) break;
        n.a = Expression(t.children[0]);
        n.b = Statement(t.children[1]);
        n.statement = &RRun::Repeat;
        break;
      case NODE_RETURN:
        if (t.ChildCount() < 1) break;
        n.a = Expression(t.children[0]);
        n.statement = RRun::ReturnOf(*n.a);
        break;
      case NODE_CALL:
        Call(n, t);
        n.id = t.id;
        n.handler = HandlerOf(t.id);
        n.statement = RRun::CallStatementOf(n);
        break;
      case NODE_ASSIGN:
        Assign(n, t);
        break;
      default:
        GeneralStatement(n, t);
        break;
    }
    return &n;
  }

  const RRunNode* Expression(const RToken& t) {
    RRunNode& n = Make(t);
    // What is no expression, or an expression whose parts are missing.
    n.value = &RRun::NotAnExpression;
    if (general_ && t.kind != NODE_CONSTANT) {
      GeneralExpression(n, t);
      n.general = n.value;
      return &n;
    }
    switch (t.kind) {
      case NODE_CONSTANT:
        n.place = &RRun::ConstantPlace;
        n.value = &RRun::ConstantValue;
        n.pure = true;
        if (general_) break;
        if (RRun::Plain(t.value)) {
          n.number = t.value.real;
          n.real = &RRun::Routine<&RRun::ConstantReal>;
          n.leaf = LEAF_CONSTANT;
        }
        break;
      case NODE_CALL:
        Call(n, t);
        n.id = t.id;
        n.handler = HandlerOf(t.id);
        n.value = RRun::CallValueOf(n);
        break;
      case NODE_FIXED_VARIABLE:
        if (t.id < BUILTIN_VARIABLE_ID_LIMIT) {
          const RBuiltinVariable* record = Builtin(t.id, t.extra);
          // argument0 .. argument15 of self: their entry, which their getters copy.
          const int32_t entry = ArgumentEntry(t);
          if (entry >= 0) {
            n.entry = entry;
            n.place = &RRun::ArgumentPlace;
            n.value = &RRun::ArgumentValueOf;
            n.real = &RRun::Routine<&RRun::ArgumentReal>;
            n.leaf = LEAF_ARGUMENT;
            n.pure = true;
            break;
          }
          if (record) {
            BuiltinNode(n, *record);
            n.value = BuiltinValueOf<false>(t.extra);
          } else {
            VariableNode(n, t);
          }
          break;
        }
        n.id = t.id;
        n.target = t.extra;
        n.pure = true;
        n.value = &RRun::VariableValue;
        n.place = VariablePlaceOf(t.extra);
        n.real = VariableRealOf(t.extra);
        if (t.extra >= 0 || t.extra == TARGET_ALL) {
          n.place = &RRun::InstanceVariablePlace;
          n.real = &RRun::Routine<&RRun::PlaceReal>;
        }
        if (t.extra == TARGET_LOCAL) {
          n.leaf = LEAF_LOCAL;
          n.slot = SlotOf(t.id);
        }
        if (t.extra == TARGET_SELF) n.leaf = LEAF_SELF;
        if (t.extra == TARGET_UNQUALIFIED) n.leaf = LEAF_UNQUALIFIED;
        break;
      case NODE_VARIABLE: {
        if (const RBuiltinVariable* record = BuiltinElement(t)) {
          BuiltinNode(n, *record);
          BuiltinIndexes(n, t);
          n.value = BuiltinValueOf<true>(RoundToInt(t.children[0].value.real));
          break;
        }
        int32_t target = 0;
        if (!FixedElementTarget(t, target)) {
          if (!VariableNode(n, t)) break;
          // A user variable of a computed target.
          if (t.id >= BUILTIN_VARIABLE_ID_LIMIT && t.ChildCount() == 1 && n.a->real) {
            n.place = &RRun::ComputedTargetPlace;
            n.real = &RRun::Routine<&RRun::PlaceReal>;
          }
          break;
        }
        n.id = t.id;
        n.target = target;
        n.value = &RRun::VariableValue;
        if (target == TARGET_LOCAL) n.slot = SlotOf(t.id);
        n.b = Expression(t.children[1]);
        if (t.ChildCount() > 2) n.c = Expression(t.children[2]);
        n.pure = n.b->pure && (!n.c || n.c->pure);
        if (n.b->real && (!n.c || n.c->real)) n.real = ElementRealOf(target, RRun::IndexKind(n));
        break;
      }
      case NODE_UNARY:
      case NODE_BINARY:
        Operator(n, t);
        if (n.value == &RRun::NotAnExpression) break;
        if (t.kind == NODE_UNARY) {
          if (n.a->real) n.real = &RRun::Routine<&RRun::UnaryReal>;
        } else {
          n.value = RRun::BinaryValueOf(n);
          if (n.a->real && n.b->real) n.real = RRun::BinaryRealOf(t.id, *n.a, *n.b);
        }
        break;
      default:
        break;
    }
    n.general = n.value;
    // A pure expression on numbers reads its value from that path.
    if (n.real && !n.place) n.value = &RRun::RealValue;
    return &n;
  }

 private:
  RRunNode& Make(const RToken& t) {
    RRunNode& n = form_.nodes.emplace_back();
    n.token = &t;
    return n;
  }
  // The statements that take their kind's general routine (in a general form, all).
  void GeneralStatement(RRunNode& n, const RToken& t) {
    switch (t.kind) {
      case NODE_BLOCK:
        for (const RToken& child : t.children) n.list.push_back(Statement(child));
        n.statement = &RRun::Block;
        break;
      case NODE_IF:
        if (t.ChildCount() < 2) break;
        n.a = Expression(t.children[0]);
        n.b = Statement(t.children[1]);
        if (t.ChildCount() > 2) n.c = Statement(t.children[2]);
        n.statement = &RRun::GeneralIf;
        break;
      case NODE_WHILE:
        if (t.ChildCount() < 2) break;
        n.a = Expression(t.children[0]);
        n.b = Statement(t.children[1]);
        n.statement = RRun::LoopRoutine<false, 0, RRun::OPERAND_ANY, RRun::OPERAND_ANY>();
        break;
      case NODE_DO:
        if (t.ChildCount() < 2) break;
        n.a = Statement(t.children[0]);
        n.b = Expression(t.children[1]);
        n.statement = RRun::LoopRoutine<true, 0, RRun::OPERAND_ANY, RRun::OPERAND_ANY>();
        break;
      case NODE_FOR:
        if (t.ChildCount() < 4) break;
        n.a = Statement(t.children[0]);
        n.b = Expression(t.children[1]);
        n.c = Statement(t.children[2]);
        n.d = Statement(t.children[3]);
        n.statement = &RRun::For<0, RRun::OPERAND_ANY>;
        break;
      case NODE_REPEAT:
        if (t.ChildCount() < 2) break;
        n.a = Expression(t.children[0]);
        n.b = Statement(t.children[1]);
        n.statement = &RRun::Repeat;
        break;
      case NODE_RETURN:
        if (t.ChildCount() < 1) break;
        n.a = Expression(t.children[0]);
        n.statement = &RRun::Return<RRun::HAND_ANY>;
        break;
      case NODE_CALL:
        Call(n, t);
        n.id = t.id;
        n.statement = RRun::IsScript(t.id) ? &RRun::CallStatement<true> : &RRun::CallStatement<false>;
        break;
      case NODE_ASSIGN:
        GeneralAssignment(n, t);
        break;
      case NODE_WITH:
        if (t.ChildCount() < 2) break;
        n.a = Expression(t.children[0]);
        n.b = Statement(t.children[1]);
        n.statement = &RRun::With;
        break;
      case NODE_SWITCH:
        Switch(n, t);
        break;
      case NODE_EXIT: n.statement = &RRun::Exit; break;
      case NODE_BREAK: n.statement = &RRun::Break; break;
      case NODE_CONTINUE: n.statement = &RRun::Continue; break;
      case NODE_VAR: n.statement = &RRun::Normal; break;
      case NODE_GLOBALVAR: n.statement = &RRun::GlobalVar; break;
      case NODE_CASE: n.statement = &RRun::CaseOutsideSwitch; break;
      case NODE_DEFAULT: n.statement = &RRun::DefaultOutsideSwitch; break;
      default: break;
    }
  }
  // An expression of a general form: its kind's general routine.
  void GeneralExpression(RRunNode& n, const RToken& t) {
    switch (t.kind) {
      case NODE_CALL:
        Call(n, t);
        n.id = t.id;
        n.value = RRun::IsScript(t.id) ? &RRun::CallValue<true> : &RRun::CallValue<false>;
        break;
      case NODE_FIXED_VARIABLE:
      case NODE_VARIABLE:
        VariableNode(n, t);
        break;
      case NODE_UNARY:
      case NODE_BINARY:
        Operator(n, t);
        break;
      default:
        break;
    }
  }
  // A unary or binary operator: its operands, and its general routine (false when they
  // are missing).
  void Operator(RRunNode& n, const RToken& t) {
    const bool unary = t.kind == NODE_UNARY;
    if (t.ChildCount() < (unary ? 1 : 2)) return;
    n.op = t.id;
    n.a = Expression(t.children[0]);
    if (!unary) n.b = Expression(t.children[1]);
    n.pure = n.a->pure && (unary || n.b->pure);
    n.value = unary ? &RRun::UnaryValue : &RRun::BinaryValue;
  }
  // A variable of any shape read by its general routine (RRun::VariableValue): a fixed
  // target, or the target's expression in a with the indexes in b and c. False when its
  // parts are missing.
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
    n.value = &RRun::VariableValue;
    return true;
  }
  // The entry of ArgumentValues that a fixed variable reads when it is one of argument0
  // .. argument15 of self (their getters copy it), else NOT_AN_ARGUMENT.
  static int32_t ArgumentEntry(const RToken& t) {
    if (t.id >= BUILTIN_VARIABLE_ID_LIMIT || t.extra == TARGET_OTHER) return NOT_AN_ARGUMENT;
    const RBuiltinVariable* record = Builtin(t.id, t.extra);
    return record ? ArgumentEntryOf(record->name) : NOT_AN_ARGUMENT;
  }
  // An assignment of any shape, by its general routine (RRun::GeneralAssign).
  void GeneralAssignment(RRunNode& n, const RToken& t) {
    if (t.ChildCount() < 2) return;
    const RToken& left = t.children[0];
    if (left.kind != NODE_FIXED_VARIABLE && left.kind != NODE_VARIABLE) return;
    RRunNode& leftNode = Make(left);
    if (!VariableNode(leftNode, left)) return;
    n.a = &leftNode;
    n.b = Expression(t.children[1]);
    n.pure = left.id >= BUILTIN_VARIABLE_ID_LIMIT && leftNode.pure && n.b->pure;
    n.statement = &RRun::GeneralAssign;
  }
  void Call(RRunNode& n, const RToken& t) {
    for (const RToken& child : t.children) n.list.push_back(Expression(child));
  }
  // The handler of built-in id, or null for any other id or one without a handler. The
  // table only grows and its records never change, so the handler found now is the one
  // the call would look up when it runs.
  static BuiltinHandler HandlerOf(int32_t id) {
    if (id < 0 || id >= SCRIPT_ID_BASE) return nullptr;
    const std::vector<RBuiltinFunction>& table = BuiltinFunctions();
    return static_cast<size_t>(id) < table.size() ? table[static_cast<size_t>(id)].handler : nullptr;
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
    n.statement = &RRun::Switch;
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
  // A for loop's step x += k or x -= k on a variable x (a local, or of self with or
  // without self.) and a plain constant k: the loop steps x itself (RRun::Step).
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
        !RRun::IsComparison(condition.op) || condition.a->leaf != LEAF_LOCAL || condition.a->id != x) {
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
  static int32_t CounterLeaf(int32_t target) {
    switch (target) {
      case TARGET_LOCAL: return LEAF_LOCAL;
      case TARGET_SELF: return LEAF_SELF;
      case TARGET_UNQUALIFIED: return LEAF_UNQUALIFIED;
      default: return LEAF_NONE;
    }
  }
  // Targets that the context reaches without an instance walk.
  static bool Direct(int32_t target) {
    return target == TARGET_SELF || target == TARGET_OTHER || target == TARGET_GLOBAL ||
           target == TARGET_UNQUALIFIED || target == TARGET_LOCAL;
  }
  // A user array element whose target is a constant the context reaches directly (as
  // ResolveTarget reads a constant target), with one or two indexes.
  static bool FixedElementTarget(const RToken& t, int32_t& target) {
    if (t.id < BUILTIN_VARIABLE_ID_LIMIT || t.ChildCount() < 2 || t.ChildCount() > 3) return false;
    const RToken& targetNode = t.children[0];
    if (targetNode.kind != NODE_CONSTANT || targetNode.value.kind != VALUE_REAL) return false;
    target = RoundToInt(targetNode.value.real);
    return Direct(target);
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
  template <bool Element>
  static RunValue BuiltinValueOf(int32_t target) {
    switch (target) {
      case TARGET_SELF: return &RRun::BuiltinValue<TARGET_SELF, Element>;
      case TARGET_OTHER: return &RRun::BuiltinValue<TARGET_OTHER, Element>;
      default: return &RRun::BuiltinValue<TARGET_UNQUALIFIED, Element>;
    }
  }
  template <bool Element>
  static RunStatement AssignBuiltinOf(int32_t target) {
    switch (target) {
      case TARGET_SELF: return &RRun::AssignBuiltin<TARGET_SELF, Element>;
      case TARGET_OTHER: return &RRun::AssignBuiltin<TARGET_OTHER, Element>;
      default: return &RRun::AssignBuiltin<TARGET_UNQUALIFIED, Element>;
    }
  }
  // An assignment to a built-in variable: of self, of other or without a target by its
  // getter and setter (RRun::AssignBuiltin), of any other target by the general routine;
  // false when the left side is no built-in.
  bool AssignToBuiltin(RRunNode& n, const RToken& t) {
    const RToken& left = t.children[0];
    if (left.id >= BUILTIN_VARIABLE_ID_LIMIT) return false;
    const bool element = left.kind == NODE_VARIABLE;
    const RBuiltinVariable* record = element ? BuiltinElement(left)
                                   : left.kind == NODE_FIXED_VARIABLE ? Builtin(left.id, left.extra) : nullptr;
    if (!record) {
      GeneralAssignment(n, t);
      return true;
    }
    const int32_t op = AssignmentOperator(t.id);
    if (t.id != TOKEN_ASSIGN && op == 0) return false;
    RRunNode& leftNode = Make(left);
    BuiltinNode(leftNode, *record);
    if (element) BuiltinIndexes(leftNode, left);
    n.a = &leftNode;
    n.b = Expression(t.children[1]);
    n.op = op;
    const int32_t target = element ? RoundToInt(left.children[0].value.real) : left.extra;
    n.statement = element ? AssignBuiltinOf<true>(target) : AssignBuiltinOf<false>(target);
    return true;
  }
  // An assignment to a user variable of a fixed target that the context reaches
  // directly, or to a built-in (AssignToBuiltin); any other by the general routine.
  void Assign(RRunNode& n, const RToken& t) {
    if (t.ChildCount() < 2) return;
    if (AssignToBuiltin(n, t)) return;
    const RToken& left = t.children[0];
    const bool fixed = left.kind == NODE_FIXED_VARIABLE && left.id >= BUILTIN_VARIABLE_ID_LIMIT;
    int32_t target = left.extra;
    if (!fixed && (left.kind != NODE_VARIABLE || !FixedElementTarget(left, target))) {
      GeneralAssignment(n, t);
      return;
    }
    RRunNode* const leftNode = &Make(left);
    leftNode->target = target;
    leftNode->pure = true;
    if (!fixed) {
      leftNode->b = Expression(left.children[1]);
      if (left.ChildCount() > 2) leftNode->c = Expression(left.children[2]);
      leftNode->pure = leftNode->b->pure && (!leftNode->c || leftNode->c->pure);
    }
    leftNode->id = left.id;
    if (leftNode->target == TARGET_LOCAL) leftNode->slot = SlotOf(left.id);
    n.a = leftNode;
    n.b = Expression(t.children[1]);
    n.pure = leftNode->pure && n.b->pure;
    // The index on numbers needs both paths; ElementIndexReal is tried only then.
    if (leftNode->b && (!leftNode->b->real || (leftNode->c && !leftNode->c->real))) {
      n.statement = &RRun::GeneralAssign;
      return;
    }
    // A variable itself (no element) of these targets can be a loop's counter.
    if (!leftNode->b) leftNode->leaf = CounterLeaf(leftNode->target);
    n.statement = &RRun::Assign;
    if (n.b->real) {
      if (const RunStatement fast = AssignRealOf(leftNode->target, t.id, RRun::IndexKind(*leftNode), *n.b)) {
        n.statement = fast;
      }
    } else if (t.id == TOKEN_ASSIGN && !leftNode->b) {
      if (const RunStatement value = AssignValueOf(leftNode->target)) n.statement = value;
    }
  }
  static RunStatement AssignValueOf(int32_t target) {
    switch (target) {
      case TARGET_LOCAL: return &RRun::AssignValue<TARGET_LOCAL>;
      case TARGET_SELF: return &RRun::AssignValue<TARGET_SELF>;
      case TARGET_OTHER: return &RRun::AssignValue<TARGET_OTHER>;
      case TARGET_GLOBAL: return &RRun::AssignValue<TARGET_GLOBAL>;
      case TARGET_UNQUALIFIED: return &RRun::AssignValue<TARGET_UNQUALIFIED>;
      default: return nullptr;
    }
  }
  template <int32_t Target, int32_t Index, int32_t Right>
  static RunStatement AssignRealOf(int32_t op) {
    switch (op) {
      case TOKEN_ASSIGN: return &RRun::AssignReal<Target, TOKEN_ASSIGN, Index, Right>;
      case TOKEN_ADD_ASSIGN: return &RRun::AssignReal<Target, TOKEN_ADD_ASSIGN, Index, Right>;
      case TOKEN_SUB_ASSIGN: return &RRun::AssignReal<Target, TOKEN_SUB_ASSIGN, Index, Right>;
      case TOKEN_MUL_ASSIGN: return &RRun::AssignReal<Target, TOKEN_MUL_ASSIGN, Index, Right>;
      case TOKEN_DIV_ASSIGN: return &RRun::AssignReal<Target, TOKEN_DIV_ASSIGN, Index, Right>;
      default: return nullptr;
    }
  }
  // The right side as a constant or a local read in place, anything else through its
  // path (RRun::OperandReal).
  template <int32_t Target, int32_t Index>
  static RunStatement AssignRealOf(int32_t op, const RRunNode& right) {
    switch (RRun::OperandKind(right)) {
      case RRun::OPERAND_CONSTANT: return AssignRealOf<Target, Index, RRun::OPERAND_CONSTANT>(op);
      case RRun::OPERAND_LOCAL: return AssignRealOf<Target, Index, RRun::OPERAND_LOCAL>(op);
      case RRun::OPERAND_PATH: return AssignRealOf<Target, Index, RRun::OPERAND_PATH>(op);
      default: return AssignRealOf<Target, Index, RRun::OPERAND_ANY>(op);
    }
  }
  template <int32_t Target>
  static RunStatement AssignRealOf(int32_t op, int32_t index, const RRunNode& right) {
    switch (index) {
      case RRun::INDEX_NONE: return AssignRealOf<Target, RRun::INDEX_NONE>(op, right);
      case RRun::INDEX_LOCAL: return AssignRealOf<Target, RRun::INDEX_LOCAL>(op, right);
      default: return AssignRealOf<Target, RRun::INDEX_ANY>(op, right);
    }
  }
  // A local by its slot; the other targets share routines that find the list when they
  // run (a switch that costs no measured time against a routine for each).
  static RunStatement AssignRealOf(int32_t target, int32_t op, int32_t index, const RRunNode& right) {
    if (target == TARGET_LOCAL) return AssignRealOf<TARGET_LOCAL>(op, index, right);
    return Direct(target) ? AssignRealOf<RRun::DIRECT_TARGET>(op, index, right) : nullptr;
  }
  static RunPlace VariablePlaceOf(int32_t target) {
    switch (target) {
      case TARGET_LOCAL: return &RRun::VariablePlace<TARGET_LOCAL>;
      case TARGET_SELF: return &RRun::VariablePlace<TARGET_SELF>;
      case TARGET_OTHER: return &RRun::VariablePlace<TARGET_OTHER>;
      case TARGET_GLOBAL: return &RRun::VariablePlace<TARGET_GLOBAL>;
      case TARGET_UNQUALIFIED: return &RRun::VariablePlace<TARGET_UNQUALIFIED>;
      default: return nullptr;
    }
  }
  static RunReal VariableRealOf(int32_t target) {
    switch (target) {
      case TARGET_LOCAL: return &RRun::Routine<&RRun::VariableReal<TARGET_LOCAL>>;
      case TARGET_SELF: return &RRun::Routine<&RRun::VariableReal<TARGET_SELF>>;
      case TARGET_OTHER: return &RRun::Routine<&RRun::VariableReal<TARGET_OTHER>>;
      case TARGET_GLOBAL: return &RRun::Routine<&RRun::VariableReal<TARGET_GLOBAL>>;
      case TARGET_UNQUALIFIED: return &RRun::Routine<&RRun::VariableReal<TARGET_UNQUALIFIED>>;
      default: return nullptr;
    }
  }
  template <int32_t Index>
  static RunReal ElementRealOf(int32_t target) {
    switch (target) {
      case TARGET_LOCAL: return &RRun::Routine<&RRun::ElementReal<TARGET_LOCAL, Index>>;
      case TARGET_SELF: return &RRun::Routine<&RRun::ElementReal<TARGET_SELF, Index>>;
      case TARGET_OTHER: return &RRun::Routine<&RRun::ElementReal<TARGET_OTHER, Index>>;
      case TARGET_GLOBAL: return &RRun::Routine<&RRun::ElementReal<TARGET_GLOBAL, Index>>;
      case TARGET_UNQUALIFIED: return &RRun::Routine<&RRun::ElementReal<TARGET_UNQUALIFIED, Index>>;
      default: return nullptr;
    }
  }
  static RunReal ElementRealOf(int32_t target, int32_t index) {
    return index == RRun::INDEX_LOCAL ? ElementRealOf<RRun::INDEX_LOCAL>(target) : ElementRealOf<RRun::INDEX_ANY>(target);
  }

  RRunForm& form_;
  const bool general_;
};

// Builds into form the run form of code's tree (general: of its general routines alone).
void BuildRunForm(const CCode& code, RRunForm& form, bool general) {
  RRunBuilder builder(form, general);
  form.root = code.mode == CODE_EXPRESSION ? builder.Expression(code.root) : builder.Program(code.root);
  if (code.mode == CODE_EXPRESSION) {
    form.root_shape = RRunForm::ROOT_EXPRESSION;
  } else if (code.root.kind == NODE_BLOCK) {
    form.root_shape = form.local_ids.empty() ? RRunForm::ROOT_PLAIN_BLOCK : RRunForm::ROOT_BLOCK;
  }
}

// Made at the first execution of the code.
__attribute__((noinline, cold)) void BuildRunForm(const CCode& code) {
  code.run_form.reset(new RRunForm());
  BuildRunForm(code, *code.run_form, false);
}

inline const RRunForm& RunFormOf(const CCode& code) {
  if (!code.run_form) [[unlikely]] BuildRunForm(code);
  return *code.run_form;
}

inline int32_t RExecContext::Run(const RRunForm& form, RValue& result) {
  const RRunNode& root = *form.root;
  int32_t code;
  if (form.root_shape == RRunForm::ROOT_PLAIN_BLOCK) [[likely]] {
    code = RRun::Statements(root, *this, result);
  } else {
    if (!form.local_ids.empty()) ReserveLocals(form.local_ids);
    if (form.root_shape == RRunForm::ROOT_EXPRESSION) return RRun::Value(root, *this, result);
    code = form.root_shape == RRunForm::ROOT_BLOCK ? RRun::Statements(root, *this, result)
                                                   : root.statement(root, *this, result);
  }
  if (pending_.slot) SettlePending();  // before the locals go and the caller reads the result
  return code;
}

// Whether an execution at this depth, whose routine has a local at frame, passes the
// limits: more than MAX_EXECUTION_DEPTH executions at once, or the stack below its budget.
inline bool BeyondExecutionLimits(int32_t depth, const void* frame) {
  return depth > MAX_EXECUTION_DEPTH || reinterpret_cast<uintptr_t>(frame) < StackLimit;
}

// Counts one active execution for as long as it lives, the execution being known by its
// context (a local of the running routine, so its address tells how deep the stack is).
// Nested: an execution is known to be active already (the limit is then set).
template <bool Nested>
class DepthGuard {
 public:
  explicit DepthGuard(const RExecContext& context) {
    if constexpr (!Nested) {
      if (ExecutionDepth == 0) {
        const uintptr_t base = reinterpret_cast<uintptr_t>(&context);
        StackLimit = base > EXECUTION_STACK_BUDGET ? base - EXECUTION_STACK_BUDGET : 0;
      }
    }
    ++ExecutionDepth;
  }
  ~DepthGuard() { --ExecutionDepth; }
  DepthGuard(const DepthGuard&) = delete;
  DepthGuard& operator=(const DepthGuard&) = delete;
  static bool TooDeep(const RExecContext& context) { return BeyondExecutionLimits(ExecutionDepth, &context); }
};

// What an execution's final code means: false after an error. A call cut short by a stop
// inside an expression fails that expression without a message: the code ended, it did
// not go wrong.
inline bool Succeeded(int32_t status) {
  if (status != EXEC_ERROR) [[likely]] return true;
  return !ErrorChannel.ErrorRecorded && ExecutionStopRequested();
}

// ExecuteCode once the code is known to be compiled and not a constant, and self and
// other to exist.
template <bool Nested>
__attribute__((always_inline)) inline bool RunChecked(CCodeInstance* self, CCodeInstance* other, const CCode& code,
                                                      const RRunForm& form, RValue& result) {
  RExecContext context(self, other, code);
  DepthGuard<Nested> depth(context);
  if (DepthGuard<Nested>::TooDeep(context)) [[unlikely]] {
    RecordCodeError(code, 0, RECURSION_MESSAGE);
    return false;
  }
  return Succeeded(context.Run(form, result));
}

// The code a script call runs on the fast path, remembered in the call's node with its
// run form built: null when the script is missing or its code not compiled, a constant
// or given more arguments than it can take, where the general path gives the outcome.
__attribute__((noinline)) const CCode* FindCallee(const RRunNode& n) {
  const CScript* script = GetScript(n.id - SCRIPT_ID_BASE);
  const CCode* code = script ? script->Code() : nullptr;
  if (code && (!code->compiled || code->mode == CODE_CONSTANT || n.list.size() > ARGUMENT_COUNT)) code = nullptr;
  n.callee_value = code ? RRun::ReturnedValue(RunFormOf(*code)) : nullptr;
  n.callee = code;
  n.callee_generation = ScriptCodeGeneration();
  return code;
}

// A call whose script failed: what ExecuteScript does then.
__attribute__((noinline, cold)) int32_t ScriptFailed(const RRunNode& n, RValue& result) {
  result.SetString("ERROR");
  PrefixScriptError(n.id - SCRIPT_ID_BASE);
  return EXEC_ERROR;
}

int32_t RRun::AssignResolved(const RRunNode& n, RExecContext& c, RValue& slot, int32_t target, int32_t index,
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

bool RRun::ReturnedOnNumbers(const RRunNode& value, RExecContext& c, RValue& result) {
  // The number is a local of the running routine: its address tells how deep the stack
  // is. The call's execution would be one deeper than the running one.
  double number = 0.0;
  if (BeyondExecutionLimits(ExecutionDepth + 1, &number)) [[unlikely]] return false;
  if (!RealOf(value, c, number)) [[unlikely]] return false;
  result.kind = VALUE_REAL;
  result.real = number;
  result.str.clear();
  return true;
}

int32_t RRun::ScriptCall(const RRunNode& n, RExecContext& c, RValue& result) {
  if (ExecutionStopRequested()) return EXEC_EXIT;
  if (n.callee_generation != ScriptCodeGeneration()) [[unlikely]] FindCallee(n);
  const CCode* const code = n.callee;
  if (!code) [[unlikely]] return GeneralCall<true>(n, c, result);
  const RRunNode* const* argument = n.list.data();
  const RRunNode* const* const end = argument + n.list.size();
  const CArgumentFrame frame(CArgumentFrame::RReserve{}, n.list.size());
  for (RValue* entry = CArgumentFrame::Entries(); argument != end; ++argument, ++entry) {
    if (ArgumentValue(**argument, c, *entry) != EXEC_NORMAL) return EXEC_ERROR;
  }
  CArgumentFrame::Install(n.list.size());
  ErrorChannel.ErrorRecorded = false;
  if (const RRunNode* const value = n.callee_value) {
    if (ReturnedOnNumbers(*value, c, result)) [[likely]] return EXEC_NORMAL;
  }
  result.SetReal(0.0);
  if (RunChecked<true>(c.self_, c.other_, *code, *code->run_form, result)) [[likely]] return EXEC_NORMAL;
  return ScriptFailed(n, result);
}

const RRunNode* RRun::ReturnedValue(const RRunForm& form) {
  if (form.root_shape != RRunForm::ROOT_PLAIN_BLOCK || form.root->list.size() != 1) return nullptr;
  const RRunNode& statement = *form.root->list[0];
  if (statement.token->kind != NODE_RETURN || !statement.a) return nullptr;
  const RRunNode& value = *statement.a;
  return value.real && value.pure ? &value : nullptr;
}

}  // namespace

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
  return RunChecked<false>(self, other, code, RunFormOf(code), result);
}

// ExecuteCode, inlined into the entries that events and actions take. A run form is
// made only for compiled code that is no constant (and compiled code never changes), so
// code that has one needs only its instances checked.
__attribute__((always_inline)) inline bool Execute(CCodeInstance* self, CCodeInstance* other, const CCode& code,
                                                   RValue& result) {
  ErrorChannel.ErrorRecorded = false;
  const RRunForm* const form = code.run_form.get();
  if (form && self && other) [[likely]] return RunChecked<false>(self, other, code, *form, result);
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
  return RunChecked<false>(self, other, code, form, result);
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
