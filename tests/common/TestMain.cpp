// The main of every unit-test executable: the seams are installed as the runner installs
// them at start-up, then gtest runs the cases. A case that installs a stand-in of its own
// gives the real one back by calling its installer (or InstallSeams) again.
#include <gtest/gtest.h>

#include "runner/game/Runner_Seams.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  qv::InstallSeams();
  return RUN_ALL_TESTS();
}
