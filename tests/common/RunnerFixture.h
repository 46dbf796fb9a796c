// The fixture of tests that use the runner's state: every case starts from the state the
// program starts with and leaves it so (ResetRunner before and after), so a case needs
// no hand reset of the lists, the game state or the input it touched. The reset is made
// when the fixture is made and when it goes, around the derived fixture's own members
// (a CErrorCapture member keeps the quiet error settings it set). What ResetRunner
// leaves (the seams: a stand-in resource table, say) is the case's own to give back.
#pragma once

#include <gtest/gtest.h>

#include "runner/game/Runner_Reset.h"

namespace qvtest {

class RunnerTest : public ::testing::Test {
 protected:
  RunnerTest() { qv::ResetRunner(); }
  ~RunnerTest() override { qv::ResetRunner(); }
};

}  // namespace qvtest
