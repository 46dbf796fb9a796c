/*
 * Overwrites a number of fields in the shared GameState with values unlike their start values,
 * calls Reset once and checks that the start values are back.
 */
#include "runner/support/Run_Global.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

// Reset gives back every value the program starts with.
TEST(GameState, ResetGivesTheStartValues) {
  GameState.GameRunning = true;
  GameState.RoomRequest = ROOM_REQUEST_FATAL;
  GameState.Score = 12;
  GameState.Lives = 3;
  GameState.Health = 5;
  GameState.CaptionScore = "Points: ";
  GameState.GameGuid[0] = 9;
  GameState.CurrentEventAction = 4;
  GameState.Reset();
  EXPECT_FALSE(GameState.GameRunning);
  EXPECT_EQ(GameState.RoomRequest, ROOM_REQUEST_NONE);
  EXPECT_EQ(GameState.Score, 0);
  // Not every start value is zero: Lives goes back to -1 and Health to 100, so a Reset that merely
  // cleared the fields would fail here.
  EXPECT_EQ(GameState.Lives, -1);
  EXPECT_EQ(GameState.Health, 100.0);
  EXPECT_EQ(GameState.CaptionScore, "Score: ");
  EXPECT_EQ(GameState.CaptionLives, "Lives: ");
  EXPECT_EQ(GameState.CaptionHealth, "Health: ");
  EXPECT_TRUE(GameState.ShowScore);
  EXPECT_EQ(GameState.CursorSprite, -1);
  EXPECT_TRUE(GameState.AutomaticDraw);
  EXPECT_EQ(GameState.GameGuid[0], 0);
  EXPECT_EQ(GameState.CurrentEventAction, 0);
}

}  // namespace
}  // namespace qv
