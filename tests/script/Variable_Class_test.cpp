#include "runner/support/Option_Main.h"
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
  ASSERT_EQ(v.rows[0].Length(), 6u);
  EXPECT_EQ(v.rows[0].Value(5).real, 7.0);
  EXPECT_EQ(v.rows[0].Value(4).real, 0.0);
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
  EXPECT_TRUE(v.rows[0].Empty());
  EXPECT_TRUE(v.rows[1].Empty());
  EXPECT_EQ(v.rows[2].Length(), 4u);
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
  EXPECT_EQ(list.variables[0].rows[0].Length(), 5u);
  GameSettings.UnsetVariablesAsZero = true;
  EXPECT_TRUE(list.GetValue(A, 7, out));
  GameSettings.UnsetVariablesAsZero = false;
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
  EXPECT_EQ(source.variables[0].rows[0].Value(3).real, 1.0);
  copy.SetValue(A, 0, RValue::Real(8));
  copy.AddVariable(A);
  copy.AddVariable(A + 1);
  EXPECT_EQ(copy.Count(), 2);
  EXPECT_EQ(copy.variables[0].value.real, 8.0);
}

// A row of numbers turns into full values where anything but a real with an empty text
// is stored, and every element reads the same before and after.
TEST(VariableList, RowOfNumbersTurnsIntoFullValuesWhenItMust) {
  RValue stale = RValue::String("kept");
  stale.SetReal(6);  // a real still carrying its text
  const struct {
    const char* what;
    RValue stored;
    bool compact;
  } cases[] = {
      {"a real", RValue::Real(6), true},
      {"a string", RValue::String("s"), false},
      {"a real with a text", stale, false},
      {"an empty string", RValue::String(""), false},
  };
  for (const auto& c : cases) {
    CVariableList list;
    list.SetValue(A, 1, RValue::Real(1.5));
    list.SetValue(A, 3, RValue::Real(-2));
    ASSERT_TRUE(list.variables[0].rows[0].Compact()) << c.what;
    list.SetValue(A, 5, c.stored);
    const RArrayRow& row = list.variables[0].rows[0];
    EXPECT_EQ(row.Compact(), c.compact) << c.what;
    ASSERT_EQ(row.Length(), 6u) << c.what;
    RValue out = RValue::String("old");
    ASSERT_TRUE(list.GetValue(A, 5, out)) << c.what;
    EXPECT_EQ(out.kind, c.stored.kind) << c.what;
    EXPECT_EQ(out.real, c.stored.real) << c.what;
    EXPECT_EQ(out.str, c.stored.str) << c.what;
    const double numbers[] = {0, 1.5, 0, -2, 0};
    for (int32_t i = 1; i < 5; ++i) {
      out = RValue::String("old");
      ASSERT_TRUE(list.GetValue(A, i, out)) << c.what << " " << i;
      EXPECT_EQ(out.kind, VALUE_REAL) << c.what << " " << i;
      EXPECT_EQ(out.real, numbers[i]) << c.what << " " << i;
      EXPECT_EQ(out.str, "") << c.what << " " << i;  // a copy of the element, text included
    }
    // Past the end: no element, and the row is left as it is.
    out = RValue::String("keep");
    EXPECT_FALSE(list.GetValue(A, 6, out)) << c.what;
    EXPECT_EQ(out.str, "keep") << c.what;
    EXPECT_EQ(row.Length(), 6u) << c.what;
    // Grown past its end, in either form: the new elements are real 0.
    list.SetValue(A, 9, RValue::Real(4));
    ASSERT_EQ(list.variables[0].rows[0].Length(), 10u) << c.what;
    ASSERT_TRUE(list.GetValue(A, 8, out)) << c.what;
    EXPECT_EQ(out.kind, VALUE_REAL) << c.what;
    EXPECT_EQ(out.real, 0) << c.what;
    EXPECT_EQ(out.str, "") << c.what;
    ASSERT_TRUE(list.GetValue(A, 9, out)) << c.what;
    EXPECT_EQ(out.real, 4) << c.what;
  }
}

TEST(VariableList, RowsAreKeptApartAndCopiedWhole) {
  CVariableList list;
  list.SetValue(A, 1 * 32000 + 2, RValue::Real(3));
  list.SetValue(A, 2 * 32000 + 1, RValue::String("t"));
  list.SetValue(A, 2 * 32000 + 2, RValue::Real(5));
  const RVariable& v = list.variables[0];
  EXPECT_TRUE(v.rows[0].Compact());
  EXPECT_TRUE(v.rows[1].Compact());  // a string in another row leaves this one as it is
  EXPECT_FALSE(v.rows[2].Compact());
  CVariableList copy;
  copy.Assign(list);
  copy.SetValue(A, 1 * 32000 + 2, RValue::String("c"));
  copy.SetValue(A, 2 * 32000 + 2, RValue::Real(6));
  RValue out;
  ASSERT_TRUE(list.GetValue(A, 1 * 32000 + 2, out));
  EXPECT_EQ(out.kind, VALUE_REAL);
  EXPECT_EQ(out.real, 3);
  ASSERT_TRUE(list.GetValue(A, 2 * 32000 + 2, out));
  EXPECT_EQ(out.real, 5);
  ASSERT_TRUE(copy.GetValue(A, 2 * 32000 + 1, out));
  EXPECT_EQ(out.str, "t");
  EXPECT_TRUE(v.rows[1].Compact());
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

#include "runner/support/Support_Stream.h"
#include "runner/script/Variable_Main.h"

namespace qv {
namespace {

TEST(VariableListStream, RoundTripKeepsIdsRowsAndStaleTexts) {
  CVariableList list;
  RValue stale = RValue::String("old");
  stale.SetReal(3);  // a real still carrying a text
  list.SetValue(100007, 0, stale);
  list.SetValue(100003, 2 * 32000 + 1, RValue::String("x"));
  list.SetValue(100003, 4, RValue::Real(9));
  CStream stream;
  list.SaveToStream(stream);
  stream.Seek(0);
  CVariableList loaded;
  loaded.LoadFromStream(stream);
  ASSERT_EQ(loaded.Count(), 2);
  EXPECT_EQ(loaded.variables[0].id, 100007);
  EXPECT_EQ(loaded.variables[0].value.kind, VALUE_REAL);
  EXPECT_EQ(loaded.variables[0].value.str, "old");
  const RVariable& v = loaded.variables[1];
  EXPECT_EQ(v.id, 100003);
  ASSERT_EQ(v.rows.size(), 3u);
  EXPECT_EQ(v.rows[0].Length(), 5u);
  EXPECT_TRUE(v.rows[1].Empty());
  EXPECT_EQ(v.rows[2].Length(), 2u);
  EXPECT_EQ(v.rows[2].Value(1).str, "x");
  EXPECT_EQ(stream.Remaining(), 0);
}

// The stream form of a row does not depend on how the row is held: every element is
// written as kind, real and text, and a row loaded again reads the same.
TEST(VariableListStream, RowsOfNumbersAndFullRowsWriteTheSameBytes) {
  RValue stale = RValue::String("st");
  stale.SetReal(2);
  CVariableList list;
  list.SetValue(100001, 2, RValue::Real(7.25));          // row 0: numbers only
  list.SetValue(100001, 1 * 32000 + 1, RValue::Real(1));  // row 1: turned full
  list.SetValue(100001, 1 * 32000 + 2, stale);
  CStream saved;
  list.SaveToStream(saved);

  CStream expected;  // the same list, written record by record
  expected.WriteInteger(440);
  expected.WriteInteger(1);
  expected.WriteInteger(100001);
  WriteRValue(expected, RValue());
  expected.WriteInteger(2);
  expected.WriteInteger(3);
  for (double x : {0.0, 0.0, 7.25}) WriteRValue(expected, RValue::Real(x));
  expected.WriteInteger(3);
  for (const RValue& e : {RValue::Real(0), RValue::Real(1), stale}) WriteRValue(expected, e);
  EXPECT_EQ(saved.Bytes(), expected.Bytes());

  saved.Seek(0);
  CVariableList loaded;
  loaded.LoadFromStream(saved);
  ASSERT_EQ(loaded.Count(), 1);
  const RVariable& v = loaded.variables[0];
  ASSERT_EQ(v.rows.size(), 2u);
  EXPECT_TRUE(v.rows[0].Compact());
  EXPECT_FALSE(v.rows[1].Compact());
  RValue out;
  ASSERT_TRUE(loaded.GetValue(100001, 2, out));
  EXPECT_EQ(out.real, 7.25);
  ASSERT_TRUE(loaded.GetValue(100001, 1 * 32000 + 2, out));
  EXPECT_EQ(out.kind, VALUE_REAL);
  EXPECT_EQ(out.str, "st");
  // Stored numbers after loading keep the row as it came; the saved form again the same.
  loaded.SetValue(100001, 1, RValue::Real(0));
  CStream again;
  loaded.SaveToStream(again);
  EXPECT_EQ(again.Bytes(), expected.Bytes());
}

TEST(VariableListStream, OtherVersionReadsFourBytesAndDamageIsRefused) {
  CStream stream;
  stream.WriteInteger(441);
  stream.WriteInteger(5);
  stream.Seek(0);
  CVariableList list;
  list.SetValue(100000, 0, RValue::Real(1));
  list.LoadFromStream(stream);
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(stream.Position(), 4);

  CStream huge;  // a count far beyond what the stream holds
  huge.WriteInteger(440);
  huge.WriteInteger(2000000000);
  huge.Seek(0);
  EXPECT_THROW(list.LoadFromStream(huge), EStreamReadError);
  EXPECT_EQ(list.Count(), 0);

  CVariableList one;
  one.SetValue(100000, 3, RValue::Real(1));
  CStream cut;
  one.SaveToStream(cut);
  std::vector<uint8_t> bytes(cut.Bytes().begin(), cut.Bytes().end() - 3);
  CStream shorter(bytes);
  EXPECT_THROW(list.LoadFromStream(shorter), EStreamReadError);
}

TEST(GlobalScope, SavedRecordAndDeclaredFlags) {
  InitGlobalVariables();
  DeclareGlobalVariable(100000 + 15000);
  EXPECT_TRUE(IsGlobalVariable(100000 + 15000));
  SetGlobalVariable(100000 + 15000, 0, RValue::Real(4));
  CStream stream;
  SaveGlobalVariables(stream);
  InitGlobalVariables();
  EXPECT_FALSE(IsGlobalVariable(100000 + 15000));
  stream.Seek(0);
  ASSERT_TRUE(LoadGlobalVariables(stream));
  EXPECT_TRUE(IsGlobalVariable(100000 + 15000));
  RValue v;
  ASSERT_TRUE(GetGlobalVariable(100000 + 15000, 0, v));
  EXPECT_EQ(v.real, 4);
  CStream old;
  old.WriteInteger(699);
  old.Seek(0);
  EXPECT_TRUE(LoadGlobalVariables(old));
  EXPECT_TRUE(IsGlobalVariable(100000 + 15000));  // unchanged
  InitGlobalVariables();
}

}  // namespace
}  // namespace qv
