#include "runner/render/Graphics_Transition.h"

#include "runner/script/Code_Function.h"

namespace qv {

std::vector<int32_t> UserTransitionFunctions;
std::vector<std::string> UserTransitionNames;
int32_t TransitionSteps = 80;

bool BuiltinTransitionExists(int32_t kind) { return kind >= 1 && kind <= 21; }

bool UserTransitionExists(int32_t kind) {
  return kind >= 1 && kind < static_cast<int32_t>(UserTransitionFunctions.size()) &&
         UserTransitionFunctions[static_cast<size_t>(kind)] >= 0;
}

bool TransitionExists(int32_t kind) { return BuiltinTransitionExists(kind) || UserTransitionExists(kind); }

void SetUserTransition(int32_t kind, const std::string& name, int32_t id) {
  if (kind < 1 || kind >= TRANSITION_KIND_LIMIT) return;
  if (kind >= static_cast<int32_t>(UserTransitionFunctions.size())) {
    const size_t size = static_cast<size_t>(kind) + TRANSITION_TABLE_GROWTH;
    UserTransitionFunctions.resize(size, -1);
    UserTransitionNames.resize(size);
  }
  UserTransitionFunctions[static_cast<size_t>(kind)] = id;
  UserTransitionNames[static_cast<size_t>(kind)] = name;
}

bool DefineTransition(int32_t kind, const std::string& name) {
  int32_t id = -1;
  if (!FindFunctionId(name, id)) return false;
  SetUserTransition(kind, name, id);
  return true;
}

void SetTransitionSteps(int32_t steps) { TransitionSteps = steps < 1 ? 1 : steps; }
int32_t GetTransitionSteps() { return TransitionSteps; }

}  // namespace qv
