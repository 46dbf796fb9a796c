#include "runner/world/Motion_Potential.h"

#include <gtest/gtest.h>

#include "runner/model/Path_Class.h"

namespace qv {
namespace {

TEST(MotionPotential, DirectionsAndDifferences) {
  struct Case {
    double x2, y2, want;
  };
  for (const Case& c : {Case{10, 0, 0}, Case{0, -10, 90}, Case{-10, 0, 180}, Case{0, 10, 270}, Case{0, 0, 0},
                        Case{10, 10, 315}, Case{-10, -10, 135}}) {
    EXPECT_DOUBLE_EQ(PointDirection(0, 0, c.x2, c.y2), c.want) << c.x2 << "," << c.y2;
  }
  EXPECT_DOUBLE_EQ(AngleDifference(350, 10), 20);
  EXPECT_DOUBLE_EQ(AngleDifference(-90, 270), 0);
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
  EXPECT_EQ(path.GetPointCount(), 1);
  EXPECT_TRUE(path.GetClosed());
}

}  // namespace
}  // namespace qv
