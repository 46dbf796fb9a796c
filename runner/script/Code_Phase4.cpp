/*
 * Checks and simplifies the parsed tree in place in one walk, children before parents and in
 * source order. On the way it collects var names, points later uses of them at the local target,
 * folds operators on constants and marks variables whose target is fixed. The names last for one
 * FinishTree call, so they stay known after the block that declares them.
 */
#include "runner/script/Code_Phase4.h"

#include <vector>

#include "runner/support/Support_Number.h"
#include "runner/script/Code_Operator.h"

namespace qv {

namespace {

// The var names of the compilation under way, in declaration order.
class LocalNames {
 public:
  void Clear() { ids_.clear(); }
  // A repeated name is stored again and counts toward the limit.
  bool Add(int32_t id) {
    if (static_cast<int32_t>(ids_.size()) >= MAX_LOCAL_NAMES) return false;
    ids_.push_back(id);
    return true;
  }
  bool Contains(int32_t id) const {
    for (int32_t v : ids_) if (v == id) return true;
    return false;
  }

 private:
  std::vector<int32_t> ids_;
};

void MakeConstant(RToken& node, RValue value) {
  for (RToken& child : node.children) FreeTokenTree(child);
  RTokenList().swap(node.children);
  node.kind = NODE_CONSTANT;
  node.value = std::move(value);
  node.height = 1;
}

void CheckTree(CCode& code, RToken& node, LocalNames& locals) {
  // Going to the children first lets 2 * 3 + 1 fold to 6 + 1 and then to 7. A use that comes
  // before its var in the source is not made local.
  for (RToken& child : node.children) {
    CheckTree(code, child, locals);
    if (ErrorChannel.ErrorRecorded) return;
  }
  switch (node.kind) {
    case NODE_VAR:
      for (const RToken& child : node.children) {
        if (!locals.Add(child.id)) {
          RecordCodeError(code, child.position, TOO_MANY_LOCALS);
          return;
        }
      }
      break;
    case NODE_VARIABLE: {
      RToken& target = node.children[0];
      if (target.kind == NODE_CONSTANT && target.value.kind == VALUE_REAL &&
          target.value.real == static_cast<double>(TARGET_UNQUALIFIED) && locals.Contains(node.id)) {
        target.value.real = static_cast<double>(TARGET_LOCAL);
      }
      // Indexed variables keep their kind. The target is already folded here, so (2 + 3).x gets
      // extra 5.
      if (target.kind == NODE_CONSTANT && node.ChildCount() < 2) {
        if (target.value.kind == VALUE_STRING) {
          RecordCodeError(code, target.position, "Left hand side must be a real value.");
          return;
        }
        node.kind = NODE_FIXED_VARIABLE;
        node.extra = RoundToInt(target.value.real);
      }
      break;
    }
    case NODE_UNARY:
      if (node.children[0].kind == NODE_CONSTANT) {
        // Works on a copy, so a failing operator leaves the node as parsed.
        RValue value = node.children[0].value;
        if (!ApplyUnaryOperator(code, node.children[0].position, node.id, value)) return;
        MakeConstant(node, std::move(value));
      }
      break;
    case NODE_BINARY:
      if (node.children[0].kind == NODE_CONSTANT && node.children[1].kind == NODE_CONSTANT) {
        RValue left = node.children[0].value;
        // An error such as 1 div 0 fails the whole tree, even where the code would never run.
        if (!ApplyBinaryOperator(code, node.children[1].position, node.id, left, node.children[1].value)) return;
        MakeConstant(node, std::move(left));
      }
      break;
    default:
      break;
  }
}

}  // namespace

bool FinishTree(CCode& code, RToken& root) {
  LocalNames locals;
  ErrorChannel.ErrorRecorded = false;
  CheckTree(code, root, locals);
  return !ErrorChannel.ErrorRecorded;
}

}  // namespace qv
