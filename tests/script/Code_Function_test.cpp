// The registry's own rules: names cut to 64 characters, ids in order of registration,
// argument counts by id range, and the lookup. The full set of built-ins is checked in
// tests/builtins.
#include "runner/script/Code_Callable.h"
#include "runner/script/Code_Function.h"

#include <gtest/gtest.h>

#include <string>

#include "runner/script/Code_Error.h"

namespace qv {
namespace {

void Nothing(CInstance*, CInstance*, int32_t, const RValue*, RValue&) {}

TEST(CodeFunction, RegistersInOrderAndFindsByExactName) {
  const int32_t before = static_cast<int32_t>(BuiltinFunctions().size());
  RegisterBuiltinFunction("qv_test_first", Nothing, 2);
  RegisterBuiltinFunction("qv_test_any", Nothing, -1);
  int32_t id = 0;
  ASSERT_TRUE(FindFunctionId("qv_test_first", id));
  EXPECT_EQ(id, before);
  ASSERT_TRUE(FindFunctionId("qv_test_any", id));
  EXPECT_EQ(id, before + 1);
  EXPECT_EQ(GetFunctionArgCount(before), 2);
  EXPECT_EQ(GetFunctionArgCount(before + 1), -1);
  // Case-sensitive and exact.
  EXPECT_FALSE(FindFunctionId("QV_TEST_FIRST", id));
  EXPECT_EQ(id, -1);
  EXPECT_FALSE(FindFunctionId("qv_test_firs", id));
}

TEST(CodeFunction, TheFirstOfTwoEqualNamesWins) {
  RegisterBuiltinFunction("qv_test_twice", Nothing, 1);
  const int32_t first = static_cast<int32_t>(BuiltinFunctions().size()) - 1;
  RegisterBuiltinFunction("qv_test_twice", Nothing, 3);
  int32_t id = 0;
  ASSERT_TRUE(FindFunctionId("qv_test_twice", id));
  EXPECT_EQ(id, first);
}

TEST(CodeFunction, LongNamesAreCutTo64Characters) {
  const std::string name70 = "qv_test_" + std::string(62, 'n');
  ASSERT_EQ(name70.size(), 70u);
  RegisterBuiltinFunction(name70, Nothing, 0);
  EXPECT_EQ(BuiltinFunctions().back().name.size(), 64u);
  int32_t id = 0;
  EXPECT_TRUE(FindFunctionId(name70.substr(0, 64), id));
  EXPECT_EQ(id, static_cast<int32_t>(BuiltinFunctions().size()) - 1);
  EXPECT_FALSE(FindFunctionId(name70, id));
}

TEST(CodeFunction, ArgumentCountsByIdRange) {
  RegisterBuiltinFunction("qv_test_count", Nothing, 4);
  const int32_t count = static_cast<int32_t>(BuiltinFunctions().size());
  struct Case {
    int32_t id;
    int32_t expected;
  } cases[] = {
      {-1, -100},           {-100000, -100},   {count, -100},   {count - 1, 4},
      {SCRIPT_ID_BASE, -1}, {150000, -1},      {499999, -1},
      // No extension package is loaded: every extension id names nothing.
      {EXTENSION_ID_BASE, -100}, {EXTENSION_ID_BASE + 7, -100},
  };
  for (const Case& c : cases) EXPECT_EQ(GetFunctionArgCount(c.id), c.expected) << c.id;
}

TEST(CodeFunction, TheTableGrowsByTenRecords) {
  // Whenever it is full the table makes room for ten more.
  for (int i = 0; i < 25; ++i) {
    const size_t size = BuiltinFunctions().size();
    const size_t capacity = BuiltinFunctions().capacity();
    RegisterBuiltinFunction("qv_test_grow", Nothing, 0);
    if (size == capacity) {
      EXPECT_EQ(BuiltinFunctions().capacity(), capacity + BUILTIN_TABLE_GROWTH);
    }
  }
}

}  // namespace
}  // namespace qv
