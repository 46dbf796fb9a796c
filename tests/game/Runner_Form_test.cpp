/*
 * Checks the state a newly built form starts in, its answers to system commands, and the priority
 * codes that must leave the process alone. The form is never shown here. The last two tests work
 * through the global GameSettings, so a value written there stays until something resets it.
 */
#include "runner/game/Runner_Form.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cerrno>

#include "runner/support/Option_Main.h"
#include "runner/game/Runner_Load.h"

namespace qv {
namespace {

TEST(RunnerForm, CreatedInvisibleAtTheOriginWithItsTimers) {
  TRunnerForm form;
  EXPECT_EQ(form.Left(), 0);
  EXPECT_EQ(form.Top(), 0);
  EXPECT_EQ(form.Width(), 0);
  EXPECT_EQ(form.Height(), 0);
  EXPECT_FALSE(form.Visible());
  EXPECT_TRUE(form.Borderless());
  EXPECT_TRUE(form.KeyPreview);
  EXPECT_EQ(form.StartTimer.Interval(), 0u);  // the game loads at the loop's first turn
  EXPECT_TRUE(form.StartTimer.Enabled());
  EXPECT_EQ(form.EndTimer.Interval(), 100u);
  EXPECT_FALSE(form.EndTimer.Enabled());
}

TEST(RunnerForm, ScreenSaverCommandsAreBlockedOnlyWhenAsked) {
  TRunnerForm form;
  // The first two checks need BlockScreenSaver on, which the reset provides whatever ran earlier.
  ResetGameSettings();
  EXPECT_TRUE(form.HandleSysCommand(0xF140));
  EXPECT_TRUE(form.HandleSysCommand(0xF170));
  EXPECT_FALSE(form.HandleSysCommand(0xF060));  // close: default handling
  GameSettings.BlockScreenSaver = false;
  EXPECT_FALSE(form.HandleSysCommand(0xF140));
  EXPECT_FALSE(form.HandleSysCommand(0xF170));
}

TEST(ProcessPriority, CodesZeroAndOthersChangeNothing) {
  for (int32_t code : {0, 3, -1, 7}) {
    errno = 0;
    // Read afresh for each code, so the test holds at whatever nice value it was started with.
    const int before = getpriority(PRIO_PROCESS, 0);
    GameSettings.PriorityCode = code;
    ApplyProcessPriority();
    EXPECT_EQ(getpriority(PRIO_PROCESS, 0), before) << code;
  }
}

}  // namespace
}  // namespace qv
