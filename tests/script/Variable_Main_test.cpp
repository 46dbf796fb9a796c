#include "runner/script/Variable_Main.h"

#include <gtest/gtest.h>

#include "Script_Test_Support.h"

namespace qv {
namespace {

constexpr int32_t VAR = USER_VARIABLE_ID_BASE + 7;

RValue Real(double r) {
  RValue v;
  v.SetReal(r);
  return v;
}

// An instance changed into another object: the destroyed old one and its live
// replacement share the id until the purge, in either order of the list, and whichever
// one the remembered positions point at.
TEST(FindInstanceById, TheLiveOneOfTwoWithTheSameIdIsFoundForReadingAndWriting) {
  for (bool liveFirst : {false, true}) {
    CTestWorld world;
    CInstance* a = world.Add(0);
    CInstance* b = world.Add(0);
    CInstance* other = world.Add(0);
    CInstance* live = liveFirst ? a : b;
    CInstance* old = liveFirst ? b : a;
    // The remembered position points at the old one when it is destroyed.
    EXPECT_EQ(FindInstanceById(old->id, true), old);
    b->id = a->id;
    old->deleted = true;
    EXPECT_EQ(FindInstanceById(a->id, true), live) << liveFirst;
    EXPECT_EQ(FindInstanceById(a->id, false), live) << liveFirst;
    EXPECT_EQ(FindInstanceById(other->id, true), other);  // moves the remembered positions
    EXPECT_EQ(FindInstanceById(a->id, false), live) << liveFirst;

    EXPECT_TRUE(SetTargetVariable(a->id, VAR, 0, Real(5)));
    RValue got;
    EXPECT_TRUE(GetTargetVariable(a->id, VAR, 0, got));
    EXPECT_EQ(got.real, 5);
    EXPECT_TRUE(live->variables.GetValue(VAR, 0, got));
    EXPECT_EQ(got.real, 5);
    EXPECT_FALSE(old->variables.GetValue(VAR, 0, got));

    // Only destroyed ones: nothing to read, nothing written.
    live->deleted = true;
    EXPECT_EQ(FindInstanceById(a->id, true), nullptr);
    EXPECT_TRUE(SetTargetVariable(a->id, VAR, 0, Real(9)));
    EXPECT_FALSE(GetTargetVariable(a->id, VAR, 0, got));
    EXPECT_TRUE(live->variables.GetValue(VAR, 0, got));
    EXPECT_EQ(got.real, 5);
  }
}

}  // namespace
}  // namespace qv
