/*
 * Checks direction and angle arithmetic, the lower limit of the motion settings, and routes
 * planned for a null and a real mover. Routes are judged by the points left in a CPath.
 * PotentialSettings is shared, so tests that change it end by setting 30, 10, 3, true.
 */
#include "runner/world/Motion_Potential.h"

#include <gtest/gtest.h>

#include <limits>

#include "runner/model/Instance_Class.h"
#include "runner/model/Path_Class.h"

namespace qv {
namespace {

TEST(MotionPotential, DirectionsAndDifferences) {
  struct Case {
    double x2, y2, want;
  };
  // Y grows downwards, so (0, -10) lies above and gives 90, and (10, 10) gives 315; coinciding
  // points give 0.
  for (const Case& c : {Case{10, 0, 0}, Case{0, -10, 90}, Case{-10, 0, 180}, Case{0, 10, 270}, Case{0, 0, 0},
                        Case{10, 10, 315}, Case{-10, -10, 135}}) {
    EXPECT_DOUBLE_EQ(PointDirection(0, 0, c.x2, c.y2), c.want) << c.x2 << "," << c.y2;
  }
  EXPECT_DOUBLE_EQ(AngleDifference(350, 10), 20);
  EXPECT_DOUBLE_EQ(AngleDifference(-90, 270), 0);
  // 765 comes down to 45 and -45 is 315: 270 apart, so the shorter way round, 90, counts.
  EXPECT_DOUBLE_EQ(AngleDifference(720 + 45, -45), 90);
  EXPECT_DOUBLE_EQ(AngleDifference(0, 180), 180);
}

TEST(MotionPotential, SettingsBelowOneAreOne) {
  SetPotentialSettings(0, 0, 0, false);
  EXPECT_DOUBLE_EQ(PotentialSettings.PotentialMaxRotation, 1);
  EXPECT_DOUBLE_EQ(PotentialSettings.PotentialRotationStep, 1);
  EXPECT_DOUBLE_EQ(PotentialSettings.PotentialAhead, 1);
  EXPECT_FALSE(PotentialSettings.PotentialOnSpot);
  SetPotentialSettings(45, 2.5, 0.5, true);
  EXPECT_DOUBLE_EQ(PotentialSettings.PotentialMaxRotation, 45);
  EXPECT_DOUBLE_EQ(PotentialSettings.PotentialRotationStep, 2.5);
  EXPECT_DOUBLE_EQ(PotentialSettings.PotentialAhead, 1);
  EXPECT_TRUE(PotentialSettings.PotentialOnSpot);
  SetPotentialSettings(30, 10, 3, true);
}

TEST(MotionPotential, PathsAreLeftAloneForBadArguments) {
  CPath path;
  path.AddPoint(1, 2, 3);
  EXPECT_FALSE(ComputeLinearPath(nullptr, &path, -3, false, 0, 0, 4));
  EXPECT_FALSE(ComputePotentialPath(nullptr, &path, -3, false, 0, 0, 4, 2));
  // Neither refused call cleared the path or added to it.
  EXPECT_EQ(path.GetPointCount(), 1);
  EXPECT_TRUE(path.GetClosed());
}

// A largest turn that is not a number fails no direction: with nothing in the way the
// route runs straight to the goal, one point a step.
TEST(MotionPotential, PathWithALargestTurnThatIsNoNumber) {
  SetPotentialSettings(std::numeric_limits<double>::quiet_NaN(), 10, 3, true);
  CInstance mover(100001, 0.0, 0.0, 0);
  CPath path;
  EXPECT_TRUE(ComputePotentialPath(&mover, &path, -3, false, 20, 0, 4, 2));
  // 20 units in steps of 4 are five moves, and the start counts too: 0, 4, 8, 12, 16, 20.
  ASSERT_EQ(path.GetPointCount(), 6);
  for (int32_t i = 0; i < 6; ++i) EXPECT_DOUBLE_EQ(path.GetPoint(i).x, 4.0 * i) << i;
  EXPECT_DOUBLE_EQ(mover.x, 0);
  SetPotentialSettings(30, 10, 3, true);
}

}  // namespace
}  // namespace qv
