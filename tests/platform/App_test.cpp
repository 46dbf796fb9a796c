/*
 * Checks timers driven by the message loop, and message boxes answered from a file. A timer's
 * handler runs from ProcessMessages, so the test pumps by hand and counts the runs. Boxes take
 * their answers in order from the file named by QV_ANSWERS and write their text to stderr as one
 * escaped line each.
 */
#include "platform/app/App.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "platform/app/Dialog.h"

namespace platform {
namespace {

TEST(Timer, FiresFromTheLoopUntilDisabledAndIsNotReentered) {
  int fired = 0;
  int nested = 0;
  // The handler has to reach the timer it belongs to, so it goes through this pointer, which must
  // be set before the first pump.
  Timer* self = nullptr;
  Timer timer(0, true, [&] {
    ++fired;
    App().ProcessMessages();  // pumping inside the handler must not enter it again
    if (fired == 2) self->SetEnabled(false);
  });
  self = &timer;
  // Created disabled, so its count stays 0 through the first three pumps and rises only once it is
  // enabled.
  Timer other(0, false, [&] { ++nested; });
  App().ProcessMessages();
  EXPECT_EQ(fired, 1);
  App().ProcessMessages();
  EXPECT_EQ(fired, 2);
  App().ProcessMessages();
  EXPECT_EQ(fired, 2);
  EXPECT_EQ(nested, 0);
  other.SetEnabled(true);
  App().ProcessMessages();
  EXPECT_EQ(nested, 1);
}

TEST(AutomationSeam, EscapesLineBreaks) {
  EXPECT_EQ(EscapeForLog("a\rb\nc\r\n"), "a\\rb\\nc\\r\\n");
  EXPECT_EQ(EscapeForLog("plain"), "plain");
}

TEST(AutomationSeam, BoxesWriteTheirLineAndTakeTheQueue) {
  const std::string path = ::testing::TempDir() + "/qv_answers.txt";
  std::ofstream(path) << "No\r\nok\nyes\n";
  setenv("QV_ANSWERS", path.c_str(), 1);
  ::testing::internal::CaptureStderr();
  EXPECT_FALSE(ConfirmYesNo("Switch?\r\nReally"));  // "No"
  ShowMessage("Done.");                             // uses up "ok"
  EXPECT_TRUE(ConfirmYesNo("Again?"));              // "yes", case ignored
  EXPECT_TRUE(ConfirmYesNo("Empty queue?"));        // default button: Yes
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Switch?\\r\\nReally\nDone.\nAgain?\nEmpty queue?\n");
}

}  // namespace
}  // namespace platform
