// The fixture of tests that use the runner's state: every case starts from the state the
// program starts with and leaves it so (ResetRunner before and after), so a case needs
// no hand reset of the lists, the game state or the input it touched. What ResetRunner
// leaves (the seams: a stand-in resource table, say) is the case's own to give back.
#pragma once

#include <gtest/gtest.h>

#include "runner/game/Runner_Reset.h"

namespace qvtest {

class RunnerTest : public ::testing::Test {
 protected:
  void SetUp() override { qv::ResetRunner(); }
  void TearDown() override { qv::ResetRunner(); }
};

}  // namespace qvtest
