// The run form of compiled code and what its routines share: the context of one execution
// (its instances, its locals, the copy it has put off, and the rules of reading, writing
// and dispatching), the run node and form, the helpers that the families of routines
// inline (the expressions, assignments, control statements and calls of the Code_Run_*
// units), and the guarded run of a form that the entries (Code_Exec) and script calls
// share. Private to the interpreter's units.
#pragma once

#include "runner/support/Option_Main.h"

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "runner/script/Code_Error.h"
#include "runner/script/Code_Completion.h"
#include "runner/script/Code_Main.h"
#include "runner/script/Code_Function.h"
#include "runner/script/Code_Instance.h"
#include "runner/script/Code_Operator.h"
#include "runner/script/Code_Phase1.h"
#include "runner/script/Code_Variable.h"
#include "runner/script/Code_World.h"
#include "runner/script/Variable_Main.h"
#include "runner/support/Support_Number.h"

namespace qv {

// Hidden: the interpreter's own names, reached directly (not through the table of
// exported symbols) by its units, which the build makes position-independent.
#pragma GCC visibility push(hidden)

// The argument arrays of the calls being evaluated, one per nesting level of calls and
// reused, so that a call constructs no values of its own. A call's entries beyond its
// count are real 0 (a stale text there is never read: handlers read only the first
// count entries); each array knows up to where an earlier call filled it, so only
// those entries are set back.
class ArgumentArrays {
  struct Entry {
    std::array<RValue, BUILTIN_ARG_SLOTS> values;
    int32_t filled = 0;  // entries from here on hold real 0
    std::unique_ptr<Entry> deeper;  // the next nesting level's, once reached
  };

 public:
  // The arrays come in lanes, each a chain of its own from the outermost level down, and
  // the run form spreads the calls of a code over them (RRunNode::lane): an entry then
  // mostly receives what the same call gave it last time, so a text lands where one of
  // its length mostly was (a copy without a call). Calls end in the reverse order of
  // their start, so each lane's do too.
  static constexpr size_t LANES = 8;
  using Array = std::array<RValue, BUILTIN_ARG_SLOTS>;
  class Lease {
   public:
    // The first count entries are to be filled.
    __attribute__((always_inline)) Lease(ArgumentArrays& pool, size_t lane, int32_t count)
        : free_(pool.free_[lane]), entry_(free_) {
      if (!entry_->deeper) [[unlikely]] Grow(*entry_);
      free_ = entry_->deeper.get();
      if (entry_->filled < count) entry_->filled = count;
    }
    ~Lease() { free_ = entry_; }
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
    // One more nesting level than ever before.
    __attribute__((noinline)) static void Grow(Entry& entry) { entry.deeper = std::make_unique<Entry>(); }

    Entry*& free_;
    Entry* const entry_;
  };

  ArgumentArrays() {
    for (size_t i = 0; i < LANES; ++i) free_[i] = &base_[i];
  }
  ArgumentArrays(const ArgumentArrays&) = delete;
  ArgumentArrays& operator=(const ArgumentArrays&) = delete;

 private:
  std::array<Entry, LANES> base_;
  std::array<Entry*, LANES> free_;  // each lane's array that the next call takes
};

// What the executions share: how many are active, how deep the stack may go, and the
// argument arrays of the calls being evaluated.
struct RExecutionState {
  int32_t depth = 0;  // executions active at once
  // Executions do not start below this stack position (EXECUTION_STACK_BUDGET under the
  // outermost active execution).
  uintptr_t stack_limit = 0;
  ArgumentArrays arguments;
  // The arguments that calls evaluate for the forms of built-ins that read them in
  // place (RRunBuiltinCall::CallWithoutCode): numbers, in reals with an empty text of
  // which only the number is ever written, and other values.
  std::array<RValue, BUILTIN_ARG_SLOTS> numbers;
  std::array<RValue, BUILTIN_ARG_SLOTS> values;
  // The pointers to the arguments that an if hands the in-place form of its condition's
  // built-in (RRunControl::IfRealCall), each a constant or a local: filled just before
  // the form reads them, with nothing run in between.
  std::array<const RValue*, BUILTIN_ARG_SLOTS> places;
};
extern RExecutionState ExecutionState;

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

// What a run knows of the shape of the code it runs, from its run form: nothing, a block
// of code without locals (RRunForm::ROOT_PLAIN_BLOCK), or, as RUN_BLOCK_OF + k, such a
// block of k statements (1 <= k <= UNROLLED_BLOCK), whose statements run one after
// the other without a loop: the most common callees are that short (if (c) return x;
// return y is two).
enum : int32_t { RUN_ANY, RUN_PLAIN_BLOCK, RUN_BLOCK_OF };
constexpr size_t UNROLLED_BLOCK = 4;

// One execution: the instances the code runs for, its locals and the copy it has put off,
// with the rules that the run form's routines share (how a variable is found, read and
// written, how an index is checked, how a call is dispatched, how a with visits its
// instances). Values are evaluated into caller-owned slots; nothing allocates unless it
// produces text.
class RExecContext {
 public:
  // Self and other exist: the entries check them before any code runs, and a with runs
  // its body only as an instance that exists.
  RExecContext(CCodeInstance* self, CCodeInstance* other, const CCode& code)
      : self_(self), other_(other), code_(code), locals_() {}
  // Most executions make no local: their locals then never took storage, and their end
  // costs one test.
  ~RExecContext() {
    if (locals_.variables.data()) locals_.~CVariableList();
  }
  RExecContext(const RExecContext&) = delete;
  RExecContext& operator=(const RExecContext&) = delete;

  // Runs the code through its run form, known to be of shape Shape (RUN_ANY: any).
  template <int32_t Shape>
  __attribute__((always_inline)) int32_t Run(const RRunForm& form, RValue& result);


  // What the run form's routines (the Code_Run_* units) share: they work on what follows
  // directly.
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
  // A reserved record's value bears this kind, neither a real nor a text, until the
  // first write, which makes it real 0 when it writes only an element: a read on
  // numbers that takes only plain reals then needs no look at the record's id, since a
  // local not set yet is no plain real.
  static constexpr int32_t UNSET_LOCAL_KIND = 2;
  static_assert(UNSET_LOCAL_KIND != VALUE_REAL && UNSET_LOCAL_KIND != VALUE_STRING);
  void ReserveLocals(const std::vector<int32_t>& ids) {
    locals_.variables.resize(ids.size());
    for (size_t i = 0; i < ids.size(); ++i) {
      locals_.variables[i].id = ReservedLocalId(ids[i]);
      locals_.variables[i].value.kind = UNSET_LOCAL_KIND;
    }
  }
  // A local's record about to take its first write, which may leave element 0 as it
  // stands: no longer marked as not set.
  static void ClaimRecord(RVariable& record, int32_t id) {
    record.id = id;
    record.value.kind = VALUE_REAL;
  }
  // The first write of local id: its reserved record, when it has one, becomes it.
  void ClaimLocal(int32_t id, int32_t& hint) {
    const int32_t reserved = ReservedLocalId(id);
    for (size_t i = 0; i < locals_.variables.size(); ++i) {
      if (locals_.variables[i].id == reserved) {
        ClaimRecord(locals_.variables[i], id);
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
  // The call of a built-in's handler on args as Dispatch gives them, or of its form that
  // reads them in place on the pointers to each (BuiltinInPlaceHandler): the result
  // preset to real 0 with an empty text, and a text longer than texts may be refused.
  // Without Checked the caller makes that check itself (CheckedResult) before the
  // result is seen.
  template <bool Checked = true>
  __attribute__((always_inline)) int32_t CallBuiltin(BuiltinHandler handler, int32_t count, const RValue* args,
                                                     RValue& result) {
    PresetResult(result);
    handler(self_->Instance(), other_->Instance(), count, args, result);
    if constexpr (Checked) return CheckedResult(result);
    else return EXEC_NORMAL;
  }
  template <bool Checked = true>
  __attribute__((always_inline)) static int32_t CallBuiltin(BuiltinInPlaceHandler handler,
                                                            const RValue* const* args, RValue& result) {
    PresetResult(result);
    handler(args, result);
    if constexpr (Checked) return CheckedResult(result);
    else return EXEC_NORMAL;
  }
  __attribute__((always_inline)) static void PresetResult(RValue& result) {
    result.kind = VALUE_REAL;
    result.real = 0.0;
    result.str.clear();
  }
  __attribute__((always_inline)) static int32_t CheckedResult(RValue& result) {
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
  // See ReserveLocals; in a union so that the context decides when it is destroyed.
  union {
    CVariableList locals_;
  };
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
  // Expressions: the value. A script call's becomes its route's own routine once the
  // call has found its callee (Code_Exec).
  mutable RunValue value = nullptr;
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
  uint8_t lane = 0;                   // a call: its lane of argument arrays (ArgumentArrays)
  double number = 0.0;                // a real constant
  int32_t op = 0;                     // an operator
  int32_t id = 0;                     // a variable id
  int32_t target = 0;                 // a variable's fixed target
  int32_t entry = 0;                  // an argument's entry
  size_t entry_offset = 0;            // the same in bytes, where its value starts (ArgumentPlace)
  int32_t slot = 0;                   // a local's place in the locals (ReserveLocals)
  size_t local_offset = 0;            // the same in bytes, where its record starts (LocalRecord)
  mutable int32_t hint = -1;          // the variable's last position in its list
  // A built-in variable's getter and setter, from its record (the setter null when code
  // may not assign it).
  BuiltinGetter getter = nullptr;
  BuiltinSetter setter = nullptr;
  // A for loop whose step is x += k or x -= k on a local x and a plain constant k: x's
  // node, and number holds k (negated for -=, which gives the same sum).
  const RRunNode* counter = nullptr;
  // A for loop that counts (RRunControl::Counting): its counter is a local stepped by x += k or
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
  // on numbers (ReturnedValue in Code_Exec), else null.
  mutable const RRunNode* callee_value = nullptr;
  // The statements of the callee's root (its run form's, which never changes).
  mutable const RRunNode* const* callee_statements = nullptr;
  // How the call is made, by its callee (SCRIPT_CALL_*, Code_Exec).
  mutable uint8_t callee_route = 0;
  // A script call's argument: how the call works out its value (SCRIPT_ARGUMENT_*,
  // Code_Exec), set once the call has found its callee.
  mutable uint8_t script_argument = 0;
  // The numbers of the arguments that the call hands its callee, where it does
  // (SCRIPT_CALL_PLAIN), its constants' in place; null until the call is first made so.
  mutable std::unique_ptr<CPlainArguments> plain_arguments;
  // A built-in call: its handler, found when the run form was built (null: the call
  // takes the general path, which gives its outcome), and the handler's form that reads
  // the arguments in place, when it has one for this count (else null).
  BuiltinHandler handler = nullptr;
  BuiltinInPlaceHandler in_place = nullptr;
  BuiltinInPlaceReal in_place_real = nullptr;  // the in-place form giving its real, or null
};

struct __attribute__((visibility("hidden"))) RRunForm {
  std::deque<RRunNode> nodes;  // stable addresses: nodes point at each other
  const RRunNode* root = nullptr;
  // How the root is run: an expression's value, a block's statements (taken by the run
  // itself), or any other statement; a block of code without locals is the run's
  // shortest path.
  enum : uint8_t { ROOT_STATEMENT, ROOT_BLOCK, ROOT_EXPRESSION, ROOT_PLAIN_BLOCK } root_shape = ROOT_STATEMENT;
  std::vector<int32_t> local_ids;  // the ids of the locals, by slot
};

// The helpers that the routines of every family share, most of them inline in them: the
// variable lists, the leaves read in place and on numbers, the operands and indexes on
// numbers, the comparisons, values evaluated into slots and handed on, and the general
// routines of what is no expression or no statement. Each family's routines are a struct
// derived from this one.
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
  // text is copied in place as one block of SHORT_TEXT bytes, which every string has room
  // for, without a call.
  static constexpr size_t SHORT_TEXT = RValue::SHORT_TEXT;
  __attribute__((always_inline)) static void CopyValue(RValue& to, const RValue& from) {
    to.kind = from.kind;
    to.real = from.real;
    const size_t length = from.str.size();
    if (length == 0) {
      to.str.clear();
    } else if (length < SHORT_TEXT) [[likely]] {
      to.AssignShortText(from.str);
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
  // local's record never moves from its slot: the record there is the local's own once
  // written, else still marked as not set (RExecContext::UNSET_LOCAL_KIND).
  static RVariable* LocalAt(const RRunNode& n, RExecContext& c) {
    RVariable& v = LocalRecord(n, c);
    return v.value.kind != RExecContext::UNSET_LOCAL_KIND ? &v : nullptr;
  }
  // The value at a local's slot whether it exists yet or not, for a read that takes only
  // a plain real (Plain): a local not set yet is none (RExecContext::UNSET_LOCAL_KIND).
  static const RValue& LocalValue(const RRunNode& n, RExecContext& c) { return LocalRecord(n, c).value; }
  // The record at a local's slot, whether it exists yet or not.
  static RVariable& LocalRecord(const RRunNode& n, RExecContext& c) {
    return *reinterpret_cast<RVariable*>(reinterpret_cast<char*>(c.locals_.variables.data()) + n.local_offset);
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
        v = &LocalValue(n, c);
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


  static const RValue* ArgumentPlace(const RRunNode& n, RExecContext&) {
    return &static_cast<const CArgumentValues&>(ArgumentValues).At(n.entry_offset);
  }
  // How an element's indexes are read, chosen when the run form is built: through
  // RealOf, or, when every index is a local, at the locals' slots without a test of the
  // leaf's kind. INDEX_NONE: not an element.
  enum : int32_t { INDEX_NONE, INDEX_ANY, INDEX_LOCAL };
  // Where an inline body of a counting loop reads the counter (RInlineBody): as its
  // right side, as the one index of its element, or as the second index of its element
  // whose first is another local.
  enum : int32_t { COUNTER_NONE, COUNTER_RIGHT, COUNTER_INDEX, COUNTER_COLUMN };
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
  // RealOf. Operators whose operands are such leaves then make no call at all. A left
  // operand that is itself + - * of a local and a constant, beside a constant, is read
  // inline too, its operator known to the routine (OPERAND_LOCAL_OP + the operator's
  // place among + - *, LocalOpKind: (i * 7919) mod 5000).
  enum : int32_t {
    OPERAND_ANY, OPERAND_CONSTANT, OPERAND_LOCAL, OPERAND_ARGUMENT, OPERAND_PATH,
    OPERAND_LOCAL_OP, OPERAND_LOCAL_OP_LAST = OPERAND_LOCAL_OP + 2
  };
  // The operators on numbers whose number the routines that read operands inline work
  // out themselves (AddSubMul), as the operator's own path does.
  static constexpr bool IsAddSubMul(int32_t op) { return op == OP_PLUS || op == OP_MINUS || op == OP_TIMES; }
  // The operand kind of + - * of a local and a constant (IsLocalConstantOp), and back.
  static constexpr int32_t LocalOpKind(int32_t op) {
    return OPERAND_LOCAL_OP + (op == OP_PLUS ? 0 : op == OP_MINUS ? 1 : 2);
  }
  static constexpr int32_t LocalOpOf(int32_t kind) {
    return kind == OPERAND_LOCAL_OP ? OP_PLUS : kind == OPERAND_LOCAL_OP + 1 ? OP_MINUS : OP_TIMES;
  }
  static constexpr double AddSubMul(int32_t op, double a, double b) {
    if (op == OP_PLUS) return a + b;
    if (op == OP_MINUS) return a - b;
    return a * b;
  }
  static bool IsLocalConstantOp(const RRunNode& n) {
    return n.token->kind == NODE_BINARY && n.real && n.a && n.b && n.a->leaf == LEAF_LOCAL &&
           n.b->leaf == LEAF_CONSTANT && IsAddSubMul(n.op);
  }
  template <int32_t Kind>
  __attribute__((always_inline)) static bool OperandReal(const RRunNode& n, RExecContext& c, double& out) {
    if constexpr (Kind == OPERAND_CONSTANT) {
      out = n.number;
      return true;
    } else if constexpr (Kind == OPERAND_LOCAL) {
      const RValue& v = LocalValue(n, c);
      if (!Plain(v)) return false;
      out = v.real;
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
    } else if constexpr (Kind >= OPERAND_LOCAL_OP && Kind <= OPERAND_LOCAL_OP_LAST) {
      // What the operator's own path gives (IsLocalConstantOp).
      double left = 0.0;
      if (!OperandReal<OPERAND_LOCAL>(*n.a, c, left)) return false;
      out = AddSubMul(LocalOpOf(Kind), left, n.b->number);
      return true;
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
  static int32_t NotAnExpression(const RRunNode& n, RExecContext& c, RValue&) {
    return c.Error(n.token->position, "(Sub-)expression expected.");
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
    return ApplyOn<Op>(n, c, out, right);
  }
  // Binary operator n on its evaluated operands: Op (+, - or *) done here on two reals
  // as Apply does it (0: Apply decides), anything else through Apply.
  template <int32_t Op>
  __attribute__((always_inline)) static int32_t ApplyOn(const RRunNode& n, RExecContext& c, RValue& out,
                                                        const RValue& right) {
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
  static bool IsScript(int32_t id) { return id >= SCRIPT_ID_BASE && id < EXTENSION_ID_BASE; }
  // ---- statements: what is none, and a block's statements in order
  static int32_t NotAStatement(const RRunNode& n, RExecContext& c, RValue&) {
    return c.Error(n.token->position, "Statement expected.");
  }
  __attribute__((always_inline)) static int32_t Statements(const RRunNode& n, RExecContext& c, RValue& slot) {
    for (const RRunNode* child : n.list) {
      const int32_t code = child->statement(*child, c, slot);
      if (code != EXEC_NORMAL) return code;
    }
    return EXEC_NORMAL;
  }
  // The statements of a block of Count statements, as Statements runs them, without the
  // loop.
  template <size_t Count>
  __attribute__((always_inline)) static int32_t StatementsOf(const RRunNode& n, RExecContext& c, RValue& slot) {
    return StatementsAt<Count>(n.list.data(), c, slot);
  }
  // The same on the block's statements, found once (a loop runs them turn after turn).
  template <size_t Count>
  __attribute__((always_inline)) static int32_t StatementsAt(const RRunNode* const* statements, RExecContext& c,
                                                             RValue& slot) {
    static_assert(Count >= 1 && Count <= UNROLLED_BLOCK);
#pragma GCC unroll 4
    for (size_t i = 0; i + 1 < Count; ++i) {
      const int32_t code = statements[i]->statement(*statements[i], c, slot);
      if (code != EXEC_NORMAL) return code;
    }
    const RRunNode& last = *statements[Count - 1];
    return last.statement(last, c, slot);
  }
  // ---- built-in variables of self, of other and written without a target (never
  // declared global) are read and written through the getter and setter of their record
  // (RRunExpression::BuiltinValue, RRunAssignments::AssignBuiltin): the rules of Read, Write
  // and AssignResolved for a built-in id. Each is called exactly where the general
  // routines call it and as often, which is why built-in reads have no path on numbers
  // (it may evaluate its expression twice). The instance they are called for:
  template <int32_t Target>
  __attribute__((always_inline)) static CInstance* InstanceOf(RExecContext& c) {
    static_assert(Target == TARGET_SELF || Target == TARGET_OTHER || Target == TARGET_UNQUALIFIED);
    return (Target == TARGET_OTHER ? c.other_ : c.self_)->Instance();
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
  // Targets that the context reaches without an instance walk.
  static bool Direct(int32_t target) {
    return target == TARGET_SELF || target == TARGET_OTHER || target == TARGET_GLOBAL ||
           target == TARGET_UNQUALIFIED || target == TARGET_LOCAL;
  }
};

template <int32_t Shape>
inline int32_t RExecContext::Run(const RRunForm& form, RValue& result) {
  const RRunNode& root = *form.root;
  int32_t code;
  if constexpr (Shape > RUN_BLOCK_OF) {
    code = RRun::StatementsOf<static_cast<size_t>(Shape - RUN_BLOCK_OF)>(root, *this, result);
  } else if (Shape == RUN_PLAIN_BLOCK || form.root_shape == RRunForm::ROOT_PLAIN_BLOCK) [[likely]] {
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
  return depth > MAX_EXECUTION_DEPTH || reinterpret_cast<uintptr_t>(frame) < ExecutionState.stack_limit;
}

// Counts one active execution for as long as it lives, the execution being known by its
// context (a local of the running routine, so its address tells how deep the stack is).
// Nested: an execution is known to be active already (the limit is then set).
// Guards end in the reverse order of their start, so each gives back the count it found:
// written from what it holds rather than from the count as the execution left it, which
// a chain of nested calls would otherwise wait on from one call to the next.
template <bool Nested>
class DepthGuard {
 public:
  explicit DepthGuard(const RExecContext& context) : depth_(ExecutionState.depth) {
    if constexpr (!Nested) {
      if (depth_ == 0) {
        const uintptr_t base = reinterpret_cast<uintptr_t>(&context);
        ExecutionState.stack_limit = base > EXECUTION_STACK_BUDGET ? base - EXECUTION_STACK_BUDGET : 0;
      }
    }
    ExecutionState.depth = depth_ + 1;
  }
  ~DepthGuard() { ExecutionState.depth = depth_; }
  DepthGuard(const DepthGuard&) = delete;
  DepthGuard& operator=(const DepthGuard&) = delete;
  bool TooDeep(const RExecContext& context) const { return BeyondExecutionLimits(depth_ + 1, &context); }

 private:
  const int32_t depth_;  // the count before this execution
};

// What an execution's final code means: false after an error. A call cut short by a stop
// inside an expression fails that expression without a message: the code ended, it did
// not go wrong.
inline bool Succeeded(int32_t status) {
  if (status != EXEC_ERROR) [[likely]] return true;
  return !ErrorChannel.ErrorRecorded && ExecutionStopRequested();
}

// ExecuteCode once the code is known to be compiled and not a constant, and self and
// other to exist (Shape: as Run's).
template <bool Nested, int32_t Shape = RUN_ANY>
__attribute__((always_inline)) inline bool RunChecked(CCodeInstance* self, CCodeInstance* other, const CCode& code,
                                                      const RRunForm& form, RValue& result) {
  RExecContext context(self, other, code);
  DepthGuard<Nested> depth(context);
  if (depth.TooDeep(context)) [[unlikely]] {
    RecordCodeError(code, 0, RECURSION_MESSAGE);
    return false;
  }
  return Succeeded(context.Run<Shape>(form, result));
}

#pragma GCC visibility pop

}  // namespace qv
