/*
 * Turns script variable names into ids and ids back into names. A built-in is looked up first and
 * keeps its table index; any other name takes USER_VARIABLE_ID_BASE plus its place in one list
 * that only grows, so an id once given keeps its name.
 */
#include "runner/script/Code_Variable.h"

#include <vector>

#include "runner/script/Code_Value.h"
#include "runner/script/Variable_Main.h"

namespace qv {

namespace {

std::vector<std::string>& UserVariableNames() {
  static std::vector<std::string> names;
  return names;
}

}  // namespace

int32_t InternVariableName(const std::string& name) {
  std::vector<std::string>& names = UserVariableNames();
  for (size_t i = 0; i < names.size(); ++i) {
    if (names[i] == name) return USER_VARIABLE_ID_BASE + static_cast<int32_t>(i);
  }
  names.push_back(name);
  return USER_VARIABLE_ID_BASE + static_cast<int32_t>(names.size() - 1);
}

std::string GetUserVariableName(int32_t id) {
  const std::vector<std::string>& names = UserVariableNames();
  // Subtracted in 64 bits, as a very negative id would overflow 32; id 100002 gives place 2.
  const int64_t k = static_cast<int64_t>(id) - USER_VARIABLE_ID_BASE;
  if (k < 0 || k >= static_cast<int64_t>(names.size())) return "<unknown variable>";
  return names[static_cast<size_t>(k)];
}

int32_t GetUserVariableCount() { return static_cast<int32_t>(UserVariableNames().size()); }

int32_t FindVariableId(const std::string& name) {
  const int32_t id = FindBuiltinVariable(name);
  return id >= 0 ? id : InternVariableName(name);
}

std::string GetVariableName(int32_t id) {
  return id < USER_VARIABLE_ID_BASE ? GetBuiltinVariableName(id) : GetUserVariableName(id);
}

}  // namespace qv
