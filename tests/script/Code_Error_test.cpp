/*
 * Checks the way of a runtime error from the report to its effects: the text with action, event
 * and object, the error window and its memo, the log file, and the request to abort the game.
 * Those parts share global state, namely the error channel, the game settings, the game state, the
 * log's first-error flag and one error form. The fixture therefore sets a known start before each
 * test, and a capture object gives back what it saved. The window is answered from a queue, so no
 * user is needed. The last tests cover the capture itself and the helper that reports compile
 * errors.
 */
#include "runner/support/Option_Main.h"
#include "runner/script/Code_Error.h"
#include "runner/windows/Error_Form.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "runner/support/Run_Global.h"
#include "runner/script/Code_Main.h"
#include "platform/os/Clipboard.h"

namespace qv {
namespace {

// Reads in binary so that the carriage returns and line feeds compare exactly as written. A file
// that cannot be opened gives an empty string, not a failure.
std::string ReadFile(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Gives each test a directory of its own and an error form without old lines or answers. Tests
// choose their error settings themselves after SetUp has reset them.
class ErrorReportTest : public ::testing::Test {
 protected:
  // As a member it is built before SetUp and destroyed after TearDown. It switches the error
  // settings off when built, and SetUp's reset then brings the defaults back.
  CErrorCapture errors_;  // the channel, GameState.GameAborting and RoomRequest are undone after the test
  void SetUp() override {
    // Process id, seed and test name together keep test processes running side by side out of each
    // other's directory.
    dir_ = std::filesystem::temp_directory_path() /
           ("qv_error_" + std::to_string(getpid()) + "_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
    old_ = std::filesystem::current_path();
    // Files opened by a relative name now land in the test's directory and go away with it in
    // TearDown.
    std::filesystem::current_path(dir_);
    ResetGameSettings();
    // The next error counts as the first of a run and starts the log anew. A report clears this
    // flag, so it has to be set again for each test.
    ErrorLog.ErrorLogFirst = true;
    GameState.RoomRequest = ROOM_REQUEST_NONE;
    // The form outlives a single test, so memo lines and unused answers of the test before would
    // otherwise show up in this one.
    ErrorForm().ClearBtnClick();
    ErrorForm().AnswerQueue.clear();
    // A step event, with object 0 not defined. The action is counted from 0 here but from 1 in the
    // message, so 2 is reported as "action number 3".
    GameState.CurrentEventType = 3;
    GameState.CurrentEventNumber = 0;
    GameState.CurrentEventObject = 0;
    GameState.CurrentEventAction = 2;
  }
  void TearDown() override {
    ResetGameSettings();
    // Leaves the directory before removing it, so that the process does not stay in one that no
    // longer exists.
    std::filesystem::current_path(old_);
    std::filesystem::remove_all(dir_);
  }
  std::filesystem::path dir_, old_;
};

TEST_F(ErrorReportTest, RuntimeErrorNamesActionEventAndObject) {
  GameSettings.DisplayErrors = true;
  // Answers the window in advance. With an empty queue the default button, Abort, would count, and
  // the checks for a game that goes on would fail.
  ErrorForm().AnswerQueue.push_back(TErrorForm::RESULT_IGNORE);
  ShowRuntimeError("Unknown variable z", false);
  EXPECT_EQ(ErrorChannel.ErrorLast,
            "ERROR in\r\naction number 3\r\nof  Step Event\r\nfor object <undefined>:\r\n\r\n"
            "Unknown variable z");
  EXPECT_TRUE(ErrorChannel.ErrorOccurred);
  EXPECT_FALSE(GameState.GameAborting);
  EXPECT_EQ(GameState.RoomRequest, ROOM_REQUEST_NONE);
  // Below an empty line and 43 underscores, one memo line per CR; LF dropped.
  const std::vector<std::string> expected = {"", std::string(43, '_'), "ERROR in", "action number 3",
                                             "of  Step Event", "for object <undefined>:", "",
                                             "Unknown variable z"};
  // The channel keeps the message with its line ends, while the memo holds it split into lines.
  // The two line ends before the text give the empty entry in the middle.
  EXPECT_EQ(ErrorForm().ErrorMemo, expected);
  EXPECT_TRUE(ErrorForm().IgnoreBtnVisible);
}

// Event type 100000 selects the time line wording, in which the event number is the time step. The
// window is off, so the abort comes from the fatal flag alone and not from an answer.
TEST_F(ErrorReportTest, TimeLineMomentAndFatalPrefix) {
  GameSettings.DisplayErrors = false;
  GameState.CurrentEventType = 100000;
  GameState.CurrentEventNumber = 20;
  GameState.CurrentEventAction = 0;
  ShowRuntimeError("boom", true);
  EXPECT_EQ(ErrorChannel.ErrorLast,
            "FATAL ERROR in\r\naction number 1\r\nat time step 20\r\nof time line <undefined>:\r\n\r\nboom");
  EXPECT_TRUE(GameState.GameAborting);
  EXPECT_EQ(GameState.RoomRequest, ROOM_REQUEST_FATAL);
  // Nothing more is reported after a fatal error.
  ReportError("later", false);
  // The report of "later" left the channel untouched, so the fatal message is still the last one.
  EXPECT_EQ(ErrorChannel.ErrorLast.substr(0, 5), "FATAL");
}

TEST_F(ErrorReportTest, AbortAnswerAndAbortOnAllErrors) {
  GameSettings.DisplayErrors = true;
  ReportError("first", false);  // empty queue: the default button, Abort
  EXPECT_TRUE(GameState.GameAborting);
  EXPECT_EQ(GameState.RoomRequest, ROOM_REQUEST_FATAL);
  // Takes the abort back by hand, since after one no further error would be reported and "second"
  // would not arrive.
  GameState.GameAborting = false;
  GameState.RoomRequest = ROOM_REQUEST_NONE;
  GameSettings.AbortOnAllErrors = true;
  // Ignore is queued on purpose: with AbortOnAllErrors set the game aborts whatever the answer is,
  // and the button is not even offered.
  ErrorForm().AnswerQueue.push_back(TErrorForm::RESULT_IGNORE);
  ReportError("second", false);
  EXPECT_FALSE(ErrorForm().IgnoreBtnVisible);
  EXPECT_TRUE(GameState.GameAborting);
  EXPECT_EQ(ErrorChannel.ErrorLast, "second");  // no FATAL prefix: the caller did not pass fatal
}

TEST_F(ErrorReportTest, LogIsTruncatedAtTheFirstErrorThenAppended) {
  GameSettings.DisplayErrors = false;
  GameSettings.WriteErrorLog = true;
  {
    std::ofstream old(ERROR_LOG_FILE, std::ios::binary);
    // Content that must be gone after the first report; if the log were only appended to, it would
    // stand before "one".
    old << "from an earlier run";
  }
  ReportError("one", false);
  EXPECT_EQ(ReadFile(ERROR_LOG_FILE), "one\r\n\r\n\r\n");
  // The log takes the message as it is, so the single carriage return stays single; only the three
  // line ends are added after it.
  ReportError("two\rlines", false);
  EXPECT_EQ(ReadFile(ERROR_LOG_FILE), "one\r\n\r\n\r\ntwo\rlines\r\n\r\n\r\n");
  EXPECT_FALSE(GameState.GameAborting);
}

// An error repeated every step: the log stops at its limit with one line saying so, and
// the next run's first error starts it again.
TEST_F(ErrorReportTest, LogStopsAtItsLimitWithOneLastLine) {
  GameSettings.DisplayErrors = false;
  GameSettings.WriteErrorLog = true;
  // 1048576 - 6 characters and three two-character line ends make a record of exactly 1048576
  // bytes, so the expected file size is easy to state.
  const std::string message(1024 * 1024 - 6, 'e');  // with its line ends, one MB a record
  const std::string record = message + "\r\n\r\n\r\n";
  // Ten records fit. The eleventh is replaced by the notice, and the twelfth finds the log closed
  // and adds nothing.
  for (int i = 0; i < 12; ++i) ReportError(message, false);
  const std::string full = std::string(ERROR_LOG_FULL_LINE);
  std::string log = ReadFile(ERROR_LOG_FILE);
  // Stops the test if the size is wrong, because substr below throws when its start lies beyond
  // the end of the text.
  ASSERT_EQ(log.size(), 10 * record.size() + full.size());
  EXPECT_EQ(log.substr(0, record.size()), record);
  // The tenth record, which starts after nine others, is whole: the limit drops records and does
  // not cut them.
  EXPECT_EQ(log.substr(9 * record.size(), record.size()), record);
  EXPECT_EQ(log.substr(10 * record.size()), full);
  ReportError("short", false);  // even a short one is not written after the notice
  EXPECT_EQ(ReadFile(ERROR_LOG_FILE).size(), log.size());
  EXPECT_EQ(ErrorChannel.ErrorLast, "short");  // the error itself is still recorded

  ErrorLog.ErrorLogFirst = true;  // a new run
  ReportError("again", false);
  EXPECT_EQ(ReadFile(ERROR_LOG_FILE), "again\r\n\r\n\r\n");
  // A single error larger than the limit leaves only the notice.
  ErrorLog.ErrorLogFirst = true;
  // The text alone has the length of the limit, so with its line ends it cannot fit. The old log
  // is still emptied first, which is why "again" is gone.
  ReportError(std::string(ERROR_LOG_LIMIT, 'x'), false);
  EXPECT_EQ(ReadFile(ERROR_LOG_FILE), full);
}

// The setting governs only the file; the channel records the error all the same.
TEST_F(ErrorReportTest, NoLogWhenTheSettingIsOff) {
  GameSettings.DisplayErrors = false;
  GameSettings.WriteErrorLog = false;
  ReportError("quiet", false);
  EXPECT_FALSE(std::filesystem::exists(ERROR_LOG_FILE));
  EXPECT_EQ(ErrorChannel.ErrorLast, "quiet");
}

TEST_F(ErrorReportTest, HeadlessWindowWritesOneLineAndClearEmptiesTheMemo) {
  ErrorForm().AnswerQueue.push_back(TErrorForm::RESULT_IGNORE);
  // Returns false because the queued answer was Ignore.
  EXPECT_FALSE(ShowErrorWindow("a\r\nb", true));
  // The shown line has the line ends written out as backslash sequences, so a message of several
  // lines stays on one line of output.
  EXPECT_EQ(ErrorForm().LastShownLine, "Error Messages: a\\r\\nb");
  EXPECT_EQ(ErrorForm().MemoText(), "\r\n" + std::string(43, '_') + "\r\na\r\nb");
  ErrorForm().ClearBtnClick();
  EXPECT_TRUE(ErrorForm().ErrorMemo.empty());
}

// Expects the clipboard to hold the whole memo, joined with a carriage return and line feed
// between entries, whatever line ends the messages came with.
TEST_F(ErrorReportTest, CopyPutsTheWholeListOnTheClipboardAndKeepsTheView) {
  GameSettings.DisplayErrors = true;
  // One answer for each of the two reports. Without the second, the default Abort would be taken
  // for "third".
  ErrorForm().AnswerQueue.push_back(TErrorForm::RESULT_IGNORE);
  ErrorForm().AnswerQueue.push_back(TErrorForm::RESULT_IGNORE);
  ReportError("first\rsecond", false);
  ReportError("third", false);
  const int32_t top = ErrorForm().TopLine;
  // A known text on the clipboard shows that the button really replaced it.
  platform::SetClipboardText("before");
  ErrorForm().CopyBtnClick();
  const std::string bar(43, '_');
  EXPECT_EQ(platform::GetClipboardText(), "\r\n" + bar + "\r\nfirst\r\nsecond\r\n\r\n" + bar + "\r\nthird");
  EXPECT_EQ(ErrorForm().TopLine, top);
  // An empty line and the bar before each message make four entries, and "first", "second" and
  // "third" make seven.
  EXPECT_EQ(ErrorForm().ErrorMemo.size(), 7u);  // copying takes nothing away
}

// Checks the description from which the window is drawn, without opening it. A hidden Ignore
// button keeps its place in the list, so the indexes of the others do not move.
TEST_F(ErrorReportTest, TheDrawnWindowHasItsCaptionSizeAndButtons) {
  ErrorForm().IgnoreBtnVisible = false;
  platform::RListWindow window = ErrorForm().WindowLayout();
  EXPECT_EQ(window.caption, "Error Messages");
  EXPECT_EQ(window.width, 499);
  EXPECT_EQ(window.height, 361);
  ASSERT_EQ(window.buttons.size(), 4u);
  struct Button {
    const char* caption;
    const char* hint;
    // Abort and Ignore answer the error and close the window; Copy and Clear work on the list and
    // leave it open.
    bool closes;
  } expected[] = {
      {"&Abort", "Abort the execution of the game", true},
      {"&Ignore", "Ignore the error and continue the game", true},
      {"&Copy", "Copy the error messages to the clipboard", false},
      {"C&lear", "Clear the list of error messages", false},
  };
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(window.buttons[i].caption, expected[i].caption);
    EXPECT_EQ(window.buttons[i].hint, expected[i].hint);
    EXPECT_EQ(window.buttons[i].closes, expected[i].closes) << i;
    EXPECT_EQ(window.buttons[i].visible, i != 1) << i;
  }
  EXPECT_EQ(window.default_button, 0);  // Return aborts
  EXPECT_EQ(window.cancel_button, 0);   // and so does Escape
  ErrorForm().IgnoreBtnVisible = true;
  // The layout is made from the form's current state at each call, so the changed flag shows only
  // in a new one.
  EXPECT_TRUE(ErrorForm().WindowLayout().buttons[1].visible);
}

// A capture starts clear and quiet, keeps what is reported inside it, and gives back the
// channel, the error settings, GameAborting and RoomRequest as it found them, even
// after a fatal report.
TEST(ErrorCapture, KeepsReportsAndGivesTheStateBack) {
  ResetGameSettings();
  // Sets everything to values that the capture has to change, so that leaving them alone or
  // failing to give them back can be told apart.
  GameSettings.AbortOnAllErrors = true;
  GameSettings.WriteErrorLog = true;
  ErrorChannel.ErrorText = "compile";
  ErrorChannel.ErrorRecorded = true;
  ErrorChannel.ErrorOccurred = true;
  ErrorChannel.ErrorLast = "before";
  GameState.GameAborting = false;
  GameState.RoomRequest = 3;
  {
    CErrorCapture capture;
    EXPECT_EQ(ErrorChannel.ErrorText, "");
    EXPECT_FALSE(ErrorChannel.ErrorRecorded);
    EXPECT_FALSE(ErrorChannel.ErrorOccurred);
    EXPECT_EQ(ErrorChannel.ErrorLast, "");
    EXPECT_FALSE(GameSettings.DisplayErrors);
    EXPECT_FALSE(GameSettings.WriteErrorLog);
    EXPECT_FALSE(GameSettings.AbortOnAllErrors);
    ReportError("inside", false);
    EXPECT_TRUE(ErrorChannel.ErrorOccurred);
    EXPECT_EQ(ErrorChannel.ErrorLast, "inside");
    EXPECT_FALSE(GameState.GameAborting) << "not fatal, and every error no longer aborts";
    // The fatal report has to come last, since nothing is reported after it. It also changes the
    // abort state, which the capture must then undo.
    ReportError("stop", true);
    EXPECT_TRUE(GameState.GameAborting);
    EXPECT_EQ(GameState.RoomRequest, ROOM_REQUEST_FATAL);
  }
  EXPECT_EQ(ErrorChannel.ErrorText, "compile");
  EXPECT_TRUE(ErrorChannel.ErrorRecorded);
  EXPECT_TRUE(ErrorChannel.ErrorOccurred);
  EXPECT_EQ(ErrorChannel.ErrorLast, "before");
  EXPECT_FALSE(GameState.GameAborting);
  EXPECT_EQ(GameState.RoomRequest, 3);
  // Not set above: this is the default from ResetGameSettings, which the capture had switched off.
  EXPECT_TRUE(GameSettings.DisplayErrors);
  EXPECT_TRUE(GameSettings.WriteErrorLog);
  EXPECT_TRUE(GameSettings.AbortOnAllErrors);
  // There is no fixture here, and the capture gave back the test's own values, so they are cleared
  // by hand for later tests.
  ResetGameSettings();
  ErrorChannel = RErrorChannel();
  GameState.RoomRequest = ROOM_REQUEST_NONE;
}

// Compiling through the one reporting helper: a stale error in the channel is cleared
// first, so that the report carries the compiler's own message after the place's prefix
// and a carriage return, with the fatal flag given, through the report routine given;
// the channel is clear after it. Good code reports nothing.
std::vector<std::pair<std::string, bool>> CompileReports;
// Matches the report routine the helper calls, and stores the message and flag instead of showing
// them. The list is global because a plain function has no object to keep it in, so the test
// empties it before each use.
void RecordCompileReport(const std::string& message, bool fatal) { CompileReports.emplace_back(message, fatal); }

TEST(CompileReportingError, ReportsThePrefixAndTheCompilersMessage) {
  CErrorCapture capture;
  std::string compiler_message;
  {
    // Compiles the same faulty text directly to learn the compiler's message, so the test does not
    // depend on its wording.
    auto probe = CCode::Create("x = ", false);
    EXPECT_FALSE(probe->Compile());
    compiler_message = ErrorChannel.ErrorText;
    // An empty message would let the comparison below pass with the prefix alone.
    ASSERT_FALSE(compiler_message.empty());
  }
  for (bool fatal : {true, false}) {
    CompileReports.clear();
    // Puts an error of other origin into the channel. If the helper did not clear it first, it
    // could end up in the report in place of the compiler's message.
    ErrorChannel.ErrorRecorded = true;
    ErrorChannel.ErrorText = "a stale error";
    auto code = CCode::Create("x = ", false);
    EXPECT_FALSE(CompileReportingError(*code, "COMPILATION ERROR in here", fatal, RecordCompileReport));
    ASSERT_EQ(CompileReports.size(), 1u);
    EXPECT_EQ(CompileReports[0].first, "COMPILATION ERROR in here\r" + compiler_message);
    EXPECT_EQ(CompileReports[0].second, fatal);
    EXPECT_FALSE(ErrorChannel.ErrorRecorded);
    EXPECT_EQ(ErrorChannel.ErrorText, "");
  }
  CompileReports.clear();
  ErrorChannel.ErrorRecorded = true;
  ErrorChannel.ErrorText = "a stale error";
  // The stale error is in the channel again, so this also shows that it is neither reported as an
  // error of good code nor left behind.
  auto good = CCode::Create("x = 1", false);
  EXPECT_TRUE(CompileReportingError(*good, "COMPILATION ERROR in here", true, RecordCompileReport));
  EXPECT_TRUE(CompileReports.empty());
  EXPECT_FALSE(ErrorChannel.ErrorRecorded);
  EXPECT_EQ(ErrorChannel.ErrorText, "");
}

}  // namespace
}  // namespace qv
