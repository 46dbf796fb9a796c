#include "runner/script/Variable_Class.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

constexpr int32_t A = 100000;

TEST(VariableList, OneDimensionalWriteMakesOneRow) {
  CVariableList list;
  list.SetValue(A, 5, RValue::Real(7));
  ASSERT_EQ(list.Count(), 1);
  const RVariable& v = list.variables[0];
  EXPECT_EQ(v.value.real, 0.0);
  ASSERT_EQ(v.rows.size(), 1u);
  ASSERT_EQ(v.rows[0].size(), 6u);
  EXPECT_EQ(v.rows[0][5].real, 7.0);
  EXPECT_EQ(v.rows[0][4].real, 0.0);
  RValue out;
  ASSERT_TRUE(list.GetValue(A, 0, out));
  EXPECT_EQ(out.real, 0.0);
}

TEST(VariableList, ElementZeroIsThePlainValueAndTwoDimensionsMakeRows) {
  CVariableList list;
  list.SetValue(A, 0, RValue::String("p"));
  RValue out;
  ASSERT_TRUE(list.GetValue(A, 0, out));
  EXPECT_EQ(out.str, "p");
  list.SetValue(A, 2 * 32000 + 3, RValue::Real(9));
  const RVariable& v = list.variables[0];
  ASSERT_EQ(v.rows.size(), 3u);
  EXPECT_TRUE(v.rows[0].empty());
  EXPECT_TRUE(v.rows[1].empty());
  EXPECT_EQ(v.rows[2].size(), 4u);
}

TEST(VariableList, FailedReadLeavesValueAndListAlone) {
  CVariableList list;
  list.SetValue(A, 4, RValue::Real(1));
  RValue out = RValue::String("keep");
  EXPECT_FALSE(list.GetValue(A, 7, out));
  EXPECT_FALSE(list.GetValue(A + 1, 0, out));
  EXPECT_FALSE(list.GetValue(A, -1, out));
  EXPECT_EQ(out.kind, VALUE_STRING);
  EXPECT_EQ(out.str, "keep");
  EXPECT_EQ(list.Count(), 1);
  EXPECT_EQ(list.variables[0].rows[0].size(), 5u);
  ScriptSettings().UnsetVariablesAsZero = true;
  EXPECT_TRUE(list.GetValue(A, 7, out));
  ScriptSettings().UnsetVariablesAsZero = false;
  EXPECT_EQ(out.kind, VALUE_REAL);
  EXPECT_EQ(out.real, 0.0);
  EXPECT_EQ(out.str, "keep");  // the text field is left as it was
}

TEST(VariableList, NegativeIndexStoresNothing) {
  CVariableList list;
  list.SetValue(A, -5, RValue::Real(1));
  EXPECT_EQ(list.Count(), 0);
}

TEST(VariableList, AssignIsDeepAndAddVariableKeepsValues) {
  CVariableList source;
  source.SetValue(A, 3, RValue::Real(1));
  CVariableList copy;
  copy.SetValue(A + 9, 0, RValue::Real(5));
  copy.Assign(source);
  ASSERT_EQ(copy.Count(), 1);
  copy.SetValue(A, 3, RValue::Real(2));
  EXPECT_EQ(source.variables[0].rows[0][3].real, 1.0);
  copy.SetValue(A, 0, RValue::Real(8));
  copy.AddVariable(A);
  copy.AddVariable(A + 1);
  EXPECT_EQ(copy.Count(), 2);
  EXPECT_EQ(copy.variables[0].value.real, 8.0);
}

TEST(VariableList, HintIsCheckedBeforeUse) {
  CVariableList list;
  list.SetValue(A, 0, RValue::Real(1));
  list.SetValue(A + 1, 0, RValue::Real(2));
  int32_t hint = 0;
  EXPECT_EQ(list.Find(A + 1, hint), 1);
  EXPECT_EQ(hint, 1);
  hint = 7;  // stale: past the end
  EXPECT_EQ(list.Find(A, hint), 0);
  list.Clear();
  EXPECT_EQ(list.Find(A, hint), -1);
}

}  // namespace
}  // namespace qv
