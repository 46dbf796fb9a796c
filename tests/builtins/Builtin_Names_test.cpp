// The built-in names (runner/names/Builtin_Names) against the engine's own registration:
// the same functions at the same ids with the same argument counts and self-containment,
// handlers only for the self-contained ones; the same variables, settable alike.
#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

#include "runner/builtins/Function_Library.h"
#include "runner/builtins/Variable_BuiltIn.h"
#include "runner/names/Builtin_Names.h"
#include "runner/script/Code_Function.h"

namespace qv {
namespace {

TEST(BuiltinNames, FunctionsAreTheLibrarysInItsOrder) {
  RegisterAllBuiltinFunctions();
  const std::vector<RBuiltinFunction> names = BuiltinFunctionNames();
  const std::vector<RBuiltinFunction>& library = BuiltinFunctions();
  // Other tests of this program may have registered helpers after the library's.
  ASSERT_EQ(names.size(), 1252u);
  ASSERT_GE(library.size(), names.size());
  size_t self_contained = 0;
  for (size_t id = 0; id < names.size(); ++id) {
    SCOPED_TRACE("id " + std::to_string(id) + ": " + library[id].name);
    EXPECT_EQ(names[id].name, library[id].name);
    EXPECT_EQ(names[id].argument_count, library[id].argument_count);
    EXPECT_EQ(names[id].self_contained, library[id].self_contained);
    EXPECT_EQ(names[id].handler, library[id].self_contained ? library[id].handler : nullptr);
    if (names[id].self_contained) ++self_contained;
  }
  // The arithmetic family whole and the ten colour built-ins.
  EXPECT_EQ(self_contained, 63u + 10u);
}

TEST(BuiltinNames, VariablesAreTheEnginesWithoutRoutines) {
  std::vector<RBuiltinVariableEntry> engine;
  for (const std::span<const RBuiltinVariableEntry> list : {InstanceVariableEntries(), GlobalVariableEntries()})
    engine.insert(engine.end(), list.begin(), list.end());
  const std::vector<RBuiltinVariable> names = BuiltinVariableNames();
  ASSERT_EQ(names.size(), engine.size());
  ASSERT_EQ(names.size(), static_cast<size_t>(BUILTIN_VARIABLE_COUNT));
  for (size_t id = 0; id < names.size(); ++id) {
    SCOPED_TRACE("variable " + std::to_string(id) + ": " + engine[id].name);
    EXPECT_EQ(names[id].name, engine[id].name);
    EXPECT_EQ(names[id].settable, engine[id].setter != nullptr);
    EXPECT_EQ(names[id].getter, nullptr);
    EXPECT_EQ(names[id].setter, nullptr);
  }
}

}  // namespace
}  // namespace qv
