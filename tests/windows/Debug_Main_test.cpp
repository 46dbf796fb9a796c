/*
 * Drives the debugger's main window through its menu actions, with the dialogs answered from the
 * fixture's queue, and reads the results from the watch grid, the status panels and the game
 * state. The first tests need no running game and cover editing, saving and loading watches. The
 * DebugGameTest cases use a counting game to check stepping, executing code, changing the speed
 * and closing the window. The last test reaches the same actions through text commands.
 */
#include "runner/windows/Debug_Main.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "runner/script/Variable_Main.h"
#include "runner/windows/Debug_Automation.h"
#include "tests/windows/Debug_Fixture.h"

namespace qv::test {
namespace {

// Binary mode keeps the line ends as they are on disk. A file that cannot be opened gives an empty
// string.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class WatchFolder {
 public:
  WatchFolder() {
    char pattern[] = "/tmp/qv_debug_test_XXXXXX";
    path_ = mkdtemp(pattern) ? pattern : "/tmp";
  }
  ~WatchFolder() { std::filesystem::remove_all(path_); }
  // Only builds the path and creates nothing, so tests can also name files or folders that are not
  // there.
  std::string File(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// A game of one room: a counter that counts its steps in global.steps and a pauser
// that pauses the game in the begin step of the first step.
class DebugGameTest : public DebugTest {
 protected:
  void SetUp() override {
    DebugTest::SetUp();
    // The counter is created first to be object 0, the number that instance_number(0) and
    // instance_create(0, 0, 0) use in the tests below.
    const int32_t counter = Object("obj_counter");
    On(counter, 0, 0, "global.steps = 0");
    On(counter, 3, 0, "global.steps += 1");
    pauser = Object("obj_pauser");
    // The begin step comes before the counter's step event, so global.steps is still 0 here in the
    // first step and 1 by its end. Later steps find at least 1 and do not pause from here.
    On(pauser, 3, 1, "if (global.steps == 0) pause_for_test()");
    room = Room(30);
    Place(room, counter, 10, 20);
    Place(room, pauser, 0, 0);
  }
  int32_t room = -1;
  int32_t pauser = -1;
};

TEST_F(DebugTest, AFreshWindowHasTheHeaderAndOneEmptyRowAndItsFormSettings) {
  TDebugForm& form = Form();
  // The header and the empty last row count as rows, so a grid with n watches has n + 2.
  ASSERT_EQ(form.RowCount(), 2);
  EXPECT_EQ(Expression(0), "Expression");
  EXPECT_EQ(Value(0), "Value");
  EXPECT_EQ(Expression(1), "");
  EXPECT_EQ(form.Caption(), "Debug Information");
  EXPECT_EQ(form.Left(), 10);
  EXPECT_EQ(form.Top(), 10);
  // Add with an empty text, or cancelled, adds nothing.
  answers = {"", "<cancel>"};
  form.Action_Watch_AddExecute();
  form.Action_Watch_AddExecute();
  EXPECT_EQ(form.RowCount(), 2);
  EXPECT_EQ(asked, (std::vector<std::string>{"Provide an expression.|Please type in the expression|",
                                             "Provide an expression.|Please type in the expression|"}));
}

TEST_F(DebugTest, WatchesShowTheirValuesOrTheirErrors) {
  TDebugForm& form = Form();
  // Each add takes one answer and evaluates it at once. "1 +" does not compile, while the unknown
  // name compiles and fails when it runs, hence the two different error texts.
  answers = {"1/2", "0.125", "1/3", "'text'", "2.0", "1 +", "undefined_thing_q", "sqrt(4) * 3"};
  for (size_t i = 0; i < 8; ++i) form.Action_Watch_AddExecute();
  ASSERT_EQ(form.RowCount(), 10);
  EXPECT_EQ(Expression(9), "");  // the last row stays empty
  const std::vector<std::string> values = {"0.50", "0.1250", "0.3333333333", "text", "2", "COMPILE ERROR",
                                           "ERROR", "6"};
  for (int32_t row = 1; row <= 8; ++row) EXPECT_EQ(Value(row), values[static_cast<size_t>(row - 1)]) << row;
  // A failing watch leaves the error channel clear for the game's own code.
  EXPECT_FALSE(ErrorChannel.ErrorRecorded);
}

TEST_F(DebugTest, AWatchThatReportsAFatalErrorStopsNothing) {
  // The fixture does not reset this setting, so it is put back right after the add, which is where
  // the watch is evaluated.
  GameSettings.AbortOnAllErrors = true;
  answers = {"show_error('from a watch', true)"};
  Form().Action_Watch_AddExecute();
  GameSettings.AbortOnAllErrors = false;
  EXPECT_EQ(Value(1), "0");  // the call ran and returned
  EXPECT_FALSE(GameState.GameAborting);
  EXPECT_EQ(GameState.RoomRequest, ROOM_REQUEST_NONE);
  EXPECT_FALSE(ErrorChannel.ErrorRecorded);
}

TEST_F(DebugTest, ChangeDeleteAndClearWorkOnTheSelectedRow) {
  TDebugForm& form = Form();
  answers = {"1", "2", "3"};
  // Rows are now 0 for the header, 1 to 3 for the watches and 4 for the empty row.
  for (int i = 0; i < 3; ++i) form.Action_Watch_AddExecute();
  // Change on the empty last row adds.
  form.Row = 4;
  answers = {"4"};
  form.Action_Watch_ChangeExecute();
  ASSERT_EQ(form.RowCount(), 6);
  EXPECT_EQ(Expression(4), "4");
  // Change starts with the row's expression.
  form.Row = 2;
  asked.clear();
  answers = {"20"};
  // A double click does the same as Change on the selected row.
  form.WatchGridDblClick();
  EXPECT_EQ(asked, std::vector<std::string>{"Provide an expression.|Please type in the expression|2"});
  EXPECT_EQ(Expression(2), "20");
  EXPECT_EQ(Value(2), "20");
  // Delete on the empty last row does nothing; on the first row the rest moves up.
  form.Row = 5;
  form.Action_Watch_DeleteExecute();
  EXPECT_EQ(form.RowCount(), 6);
  form.Row = 1;
  form.Action_Watch_DeleteExecute();
  // Rows 20, 3 and 4 have moved up with their values, and the empty row is now row 4.
  ASSERT_EQ(form.RowCount(), 5);
  EXPECT_EQ(Expression(1), "20");
  EXPECT_EQ(Value(1), "20");
  EXPECT_EQ(Expression(2), "3");
  EXPECT_EQ(Value(2), "3");
  EXPECT_EQ(Expression(3), "4");
  EXPECT_EQ(Expression(4), "");
  EXPECT_EQ(Value(4), "");
  form.Action_Watch_ClearExecute();
  EXPECT_EQ(form.RowCount(), 2);
  EXPECT_EQ(Expression(1), "");
}

TEST_F(DebugTest, WatchFilesSaveOneLineEachAndLoadEveryLine) {
  WatchFolder folder;
  TDebugForm& form = Form();
  answers = {"a + 1", "'x'"};
  form.Action_Watch_AddExecute();
  form.Action_Watch_AddExecute();
  answers = {folder.File("w.txt")};
  form.Action_Watch_SaveExecute();
  // Only the expressions are saved, not their values, each with a CR LF.
  EXPECT_EQ(ReadFile(folder.File("w.txt")), "a + 1\r\n'x'\r\n");

  // Loading appends every line, the empty one and a last line without its line end too.
  std::ofstream(folder.File("in.txt"), std::ios::binary) << "1+1\r\n\r\n2*3\nlast";
  answers = {folder.File("in.txt")};
  form.Action_Watch_LoadExecute();
  // Header, two old watches, four loaded lines and the empty row make eight. The bare line feed
  // after 2*3 ends a line just as CR LF does.
  ASSERT_EQ(form.RowCount(), 8);
  EXPECT_EQ(Expression(3), "1+1");
  EXPECT_EQ(Value(3), "2");
  EXPECT_EQ(Expression(4), "");
  EXPECT_EQ(Expression(5), "2*3");
  EXPECT_EQ(Value(5), "6");
  EXPECT_EQ(Expression(6), "last");
  EXPECT_EQ(Expression(7), "");

  // A file that cannot be opened: the message, the watches stay; cancelled: nothing.
  asked.clear();
  answers = {folder.File("missing.txt"), "<cancel>"};
  form.Action_Watch_LoadExecute();
  form.Action_Watch_LoadExecute();
  // The cancelled second dialog adds its question but no message.
  EXPECT_EQ(asked, (std::vector<std::string>{"open", "message Cannot open file \"" + folder.File("missing.txt") + "\".",
                                             "open"}));
  EXPECT_EQ(form.RowCount(), 8);
  asked.clear();
  answers = {folder.File("no/such/folder.txt")};
  form.Action_Watch_SaveExecute();
  // The log holds "save" first, so the message is the last entry.
  EXPECT_EQ(asked.back(), "message Cannot create file \"" + folder.File("no/such/folder.txt") + "\".");
}

TEST_F(DebugTest, ABinaryWatchFileLoadsWhatItCan) {
  WatchFolder folder;
  std::string bytes = "1";
  // The zero byte is added on its own because appending a literal would stop at it.
  bytes += '\0';
  bytes += "\xff\xfe\r\n2\r\n";
  std::ofstream(folder.File("bin.txt"), std::ios::binary) << bytes;
  TDebugForm& form = Form();
  ASSERT_TRUE(form.LoadWatches(folder.File("bin.txt")));
  UpdateDebugWindows();
  // The odd bytes stay within the first line and do not end the load: two watches, the header and
  // the empty row.
  ASSERT_EQ(form.RowCount(), 4);
  EXPECT_EQ(Value(1), "COMPILE ERROR");
  EXPECT_EQ(Value(2), "2");
}

TEST_F(DebugGameTest, StepsRefreshTheWatchesAndTheStatusBar) {
  StartPaused();
  TDebugForm& form = Form();
  answers = {"global.steps", "instance_number(0) * 10"};
  form.Action_Watch_AddExecute();
  form.Action_Watch_AddExecute();
  // The first step has already run in StartPaused, so the counter stands at 1; the one counter
  // times 10 gives 10, and the pauser makes the second instance in the status bar.
  EXPECT_EQ(Value(1), "1");
  EXPECT_EQ(Value(2), "10");
  EXPECT_EQ(form.StatusPanels[0], "0 fps");
  EXPECT_EQ(form.StatusPanels[1], "2 inst");
  // Each action runs exactly one step, so the step number and the watch both go from 2 to 4.
  for (int i = 2; i <= 4; ++i) {
    form.Action_StepExecute();
    EXPECT_EQ(GameState.StepCounter, i);
    EXPECT_EQ(Value(1), std::to_string(i));
  }
  // Code executed from the debugger changes the game; its text is the next default.
  answers = {"instance_create(0, 0, 0); global.steps = 100"};
  form.Action_ExecuteExecute();
  EXPECT_EQ(Value(1), "100");
  EXPECT_EQ(Value(2), "20");
  EXPECT_EQ(form.StatusPanels[1], "3 inst");
  asked.clear();
  // Code that does not compile is still remembered: it is the preset of the next dialog.
  answers = {"x ="};
  form.Action_ExecuteExecute();
  EXPECT_EQ(asked, (std::vector<std::string>{
                       "Execute some code.|Please type in the code|instance_create(0, 0, 0); global.steps = 100",
                       "message COMPILE ERROR"}));
  asked.clear();
  answers = {"<cancel>"};
  form.Action_ExecuteExecute();
  EXPECT_EQ(asked, std::vector<std::string>{"Execute some code.|Please type in the code|x ="});
  form.Action_StepExecute();
  // 100 plus one from each of the two counters.
  EXPECT_EQ(Value(1), "102");  // both counters counted
}

TEST_F(DebugGameTest, TheSpeedTakesAnIntegerOfAtLeastOne) {
  StartPaused();
  TDebugForm& form = Form();
  // "0" and "-5" are integers but below one; the others are not integers. Each leaves the speed at
  // 30.
  for (const char* text : {"fast", "0", "-5", "12x", ""}) {
    answers = {text};
    form.Action_SpeedExecute();
    EXPECT_EQ(RoomWorld.CurrentRoom->room_speed, 30) << text;
  }
  asked.clear();
  answers = {"60"};
  form.Action_SpeedExecute();
  EXPECT_EQ(RoomWorld.CurrentRoom->room_speed, 60);
  answers = {" 45"};
  form.Action_SpeedExecute();
  // The first of the two dialogs offered the room's current speed as its preset.
  EXPECT_EQ(asked.front(), "Changing Game Speed.|Please provide the new speed|30");
  EXPECT_EQ(RoomWorld.CurrentRoom->room_speed, 45);
}

TEST_F(DebugGameTest, GameActionsAreEnabledByTheGameState) {
  TDebugForm& form = Form();
  // The timer works out the enabled flags from the game state, so it is called after each change
  // made by hand.
  form.Timer1Timer();
  EXPECT_FALSE(form.RunEnabled || form.PauseEnabled || form.StepEnabled || form.RestartEnabled || form.StopEnabled);
  StartPaused();
  form.Timer1Timer();
  EXPECT_TRUE(form.RunEnabled && form.StepEnabled && form.RestartEnabled && form.StopEnabled);
  EXPECT_FALSE(form.PauseEnabled);
  GameState.GamePaused = false;  // as while the loop runs
  form.Timer1Timer();
  EXPECT_FALSE(form.RunEnabled || form.StepEnabled);
  EXPECT_TRUE(form.PauseEnabled && form.RestartEnabled && form.StopEnabled);
  // Pause updates the flags itself, with no timer call in between.
  form.Action_PauseExecute();
  EXPECT_TRUE(GameState.GamePaused);
  EXPECT_TRUE(form.RunEnabled && form.StepEnabled);
  EXPECT_FALSE(form.PauseEnabled);
}

TEST_F(DebugGameTest, ClosingThePausedGamesWindowStopsTheGame) {
  StartPaused();
  Form().FormShow();
  EXPECT_TRUE(Form().Shown());
  Form().FormClose();
  EXPECT_FALSE(GameState.GameRunning);
  // Closing while paused ends the game completely: the current room is gone too.
  EXPECT_EQ(RoomWorld.CurrentRoom, nullptr);
}

TEST_F(DebugTest, ClosingTheWindowWhileTheGameRunsOnlyHidesIt) {
  Form().FormShow();
  // The flag is set by hand, with no loop behind it, because FormClose has to see a game that runs
  // and is not paused.
  GameState.GameRunning = true;  // a running loop
  Form().FormClose();
  EXPECT_TRUE(GameState.GameRunning);
  EXPECT_FALSE(Form().Shown());
}

TEST_F(DebugGameTest, TheWatchesAreNotEvaluatedOutsideDebugMode) {
  // global.steps does not exist until the counter's create event runs, so this add yields ERROR.
  answers = {"global.steps"};
  Form().Action_Watch_AddExecute();
  GameState.DebugMode = false;
  StartPaused();
  // Had the first step refreshed the watches, this would read 1.
  EXPECT_EQ(Value(1), "ERROR");  // from the add, before the game started
}

}  // namespace
}  // namespace qv::test

namespace qv::test {
namespace {

TEST_F(DebugTest, TheAutomationRunsMenuItemsByTheirNamesAndRefusesOthers) {
  answers = {"2 + 3"};
  EXPECT_TRUE(ExecuteDebuggerCommand("Add"));
  EXPECT_EQ(Value(1), "5");
  std::string text;
  ASSERT_TRUE(DebugWindowText("Debug Information", text));
  // The text gives one line per watch, without the header or the empty last row.
  EXPECT_EQ(text, "2 + 3 = 5\r\n");
  // Delete works on the selected row, so the selection has to come first.
  EXPECT_TRUE(ExecuteDebuggerCommand("Select 1"));
  EXPECT_TRUE(ExecuteDebuggerCommand("Delete"));
  EXPECT_EQ(Form().RowCount(), 2);
  EXPECT_FALSE(DebugWindowText("Messages", text));  // not made yet
  EXPECT_TRUE(ExecuteDebuggerCommand("Show Messages"));
  EXPECT_TRUE(DebugWindowText("Messages", text));
  EXPECT_EQ(text, "");
  // Names must match in case, since "Add" works and "add" does not, and Select needs a number
  // after it.
  for (const char* unknown : {"add", "Select", "Select x", "Status 3", "Fly"}) {
    EXPECT_FALSE(ExecuteDebuggerCommand(unknown)) << unknown;
  }
}

}  // namespace
}  // namespace qv::test
