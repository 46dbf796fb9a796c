// The error window and the error log: what the player sees of an error reported through
// the language's error channel (script/Code_Error), and the policy that decides whether
// the game stops. InstallErrorWindow makes it the channel's sink (InstallSeams).
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "platform/ui/ListWindow.h"

namespace qv {

// The sink: shows the error window and writes "game_errors.log" as the settings ask;
// true when the game is to stop (the error is fatal, every error is to abort, or the
// player chose Abort).
bool ShowAndLogError(const std::string& message, bool fatal);
void InstallErrorWindow();

// Adds the message to the error window and shows it modally; true when the player chose
// to abort (the Ignore button exists only when allowIgnore).
bool ShowErrorWindow(const std::string& message, bool allowIgnore);

// The error log's state: one record, read through ErrorLog.
struct RErrorLog {
  bool ErrorLogFirst = true;  // the next log write truncates the file
  // Set once the notice that the log is full has been written: nothing more is
  // appended until the next run's first error starts the file again.
  bool ErrorLogFull = false;
  // The next write starts the file again.
  void Reset() { *this = RErrorLog(); }
};
extern RErrorLog ErrorLog;

constexpr const char* ERROR_LOG_FILE = "game_errors.log";
// The log stops growing at this size: the error that would pass it is replaced by the
// line below, the last one written in the run.
constexpr int64_t ERROR_LOG_LIMIT = int64_t{10} * 1024 * 1024;
constexpr const char* ERROR_LOG_FULL_LINE =
    "The error log is full (10 MB): later errors of this run are not written to it.\r\n";

// The error window, "Error Messages": the accumulated messages and four buttons. It is
// made once and keeps its messages for the whole run.
class TErrorForm {
 public:
  enum Result : int32_t { RESULT_ABORT = 0, RESULT_IGNORE = 1 };

  std::vector<std::string> ErrorMemo;  // the lines of the read-only memo
  bool IgnoreBtnVisible = true;
  int32_t TopLine = 0;  // the first visible line of the memo

  static constexpr const char* Caption = "Error Messages";
  static constexpr const char* AbortBtnCaption = "&Abort";
  static constexpr const char* AbortBtnHint = "Abort the execution of the game";
  static constexpr const char* IgnoreBtnCaption = "&Ignore";
  static constexpr const char* IgnoreBtnHint = "Ignore the error and continue the game";
  static constexpr const char* CopyBtnCaption = "&Copy";
  static constexpr const char* CopyBtnHint = "Copy the error messages to the clipboard";
  static constexpr const char* ClearBtnCaption = "C&lear";
  static constexpr const char* ClearBtnHint = "Clear the list of error messages";

  // Answers for the headless form, taken one per showing; empty gives the default
  // button (Abort). This is the error window's part of the automation seam until the
  // application layer's answer queue takes its place.
  std::deque<Result> AnswerQueue;
  // What the last showing wrote as its one line on standard error.
  std::string LastShownLine;

  // Shows the window modally with the message just added and returns how it was
  // closed (the close box counts as Abort). With a screen and no automation answers it
  // is drawn (Copy and Clear act and leave it open); otherwise, or when no window can
  // be made, the headless form answers.
  Result ShowModal(const std::string& message);
  // The drawn window: caption, client size and the four buttons in their order
  // (Abort, the default; Ignore, shown as IgnoreBtnVisible says; Copy; Clear).
  platform::RListWindow WindowLayout() const;
  void CopyBtnClick();
  void ClearBtnClick();
  // The memo's text as the clipboard receives it (CopyBtnClick): the lines joined by
  // CR LF.
  std::string MemoText() const;
};
TErrorForm& ErrorForm();

}  // namespace qv
