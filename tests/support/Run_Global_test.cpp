#include "runner/support/Run_Global.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

// The names are the state object's fields, and Reset gives back every value the
// program starts with.
TEST(GameState, NamesAreTheFieldsAndResetGivesTheStartValues) {
  GameRunning = true;
  RoomRequest = ROOM_REQUEST_FATAL;
  Score = 12;
  Lives = 3;
  Health = 5;
  CaptionScore = "Points: ";
  GameGuid[0] = 9;
  CurrentEventAction = 4;
  EXPECT_TRUE(GameState.GameRunning);
  EXPECT_EQ(GameState.RoomRequest, ROOM_REQUEST_FATAL);
  EXPECT_EQ(GameState.Score, 12);
  EXPECT_EQ(&GameState.CaptionScore, &CaptionScore);
  GameState.Reset();
  EXPECT_FALSE(GameRunning);
  EXPECT_EQ(RoomRequest, ROOM_REQUEST_NONE);
  EXPECT_EQ(Score, 0);
  EXPECT_EQ(Lives, -1);
  EXPECT_EQ(Health, 100.0);
  EXPECT_EQ(CaptionScore, "Score: ");
  EXPECT_EQ(CaptionLives, "Lives: ");
  EXPECT_EQ(CaptionHealth, "Health: ");
  EXPECT_TRUE(ShowScore);
  EXPECT_EQ(CursorSprite, -1);
  EXPECT_TRUE(AutomaticDraw);
  EXPECT_EQ(GameGuid[0], 0);
  EXPECT_EQ(CurrentEventAction, 0);
}

}  // namespace
}  // namespace qv
