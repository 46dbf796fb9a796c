// The one place where errors of the game's code and of built-in calls reach the player:
// the error window, the error log and the state behind error_occurred and error_last.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/ListWindow.h"
#include "runner/script/Code_Main.h"

namespace qv {

// Puts the place of a run-time error (action number, event and object, or the moment of
// a time line) in front of the message and reports it. Called by the interpreter and by
// every built-in that meets a bad argument (fatal false, except show_error).
void ShowRuntimeError(const std::string& message, bool fatal);

// The sink: shows the error window and writes "game_errors.log" as the settings ask,
// records error_occurred and error_last, and stops the game when the error is fatal,
// when the player chooses Abort or when every error is to abort.
void ReportError(const std::string& message, bool fatal);

// The message in the error channel, which is left clear (nothing recorded).
std::string TakeErrorText();

// Compiles the code with the error channel clear. On failure the channel is cleared
// again and the prefix, a carriage return and the compiler's message are reported
// through report (ReportError, or ShowRuntimeError where the place of the error goes in
// front); false then.
using ErrorReport = void (*)(const std::string& message, bool fatal);
bool CompileReportingError(CCode& code, const std::string& prefix, bool fatal, ErrorReport report = ReportError);
// The same for a compile made by compile(), which gives its result and leaves its
// message in the channel (a script compiling its code).
bool CompileReportingError(const std::function<bool()>& compile, const std::string& prefix, bool fatal,
                           ErrorReport report = ReportError);

// Adds the message to the error window and shows it modally; true when the player chose
// to abort (the Ignore button exists only when allowIgnore).
bool ShowErrorWindow(const std::string& message, bool allowIgnore);

extern bool ErrorLogFirst;     // the next log write truncates the file
extern bool GameAborting;      // a fatal report stopped the game; later reports are ignored
// A fatal stop is pending (RoomRequest -400, or a fatal error was reported).
bool FatalStopPending();

// Catches the reports made while it lives, for code that runs game code only to see
// what goes wrong in it: it starts with the error channel clear and the error settings
// quiet (no window, no log, no abort on every error), and at its end gives back the
// channel, those settings, GameAborting and RoomRequest (which a fatal report sets) as
// it found them.
class CErrorCapture {
 public:
  CErrorCapture();
  ~CErrorCapture();
  CErrorCapture(const CErrorCapture&) = delete;
  CErrorCapture& operator=(const CErrorCapture&) = delete;

 private:
  RErrorChannel channel_;
  bool display_errors_;
  bool write_error_log_;
  bool abort_on_all_errors_;
  bool game_aborting_;
  int32_t room_request_;
};

constexpr const char* ERROR_LOG_FILE = "game_errors.log";
// The log stops growing at this size: the error that would pass it is replaced by the
// line below, the last one written in the run.
constexpr int64_t ERROR_LOG_LIMIT = int64_t{10} * 1024 * 1024;
constexpr const char* ERROR_LOG_FULL_LINE =
    "The error log is full (10 MB): later errors of this run are not written to it.\r\n";

// The names of the place of an error come from the event-name, object and time-line
// units; each installs its routine at program start (InstallSeams). Until then the texts
// those units give for a missing entry are used.
struct RErrorPlaceNames {
  std::string (*event_name)(int32_t type, int32_t number) = nullptr;
  std::string (*object_name)(int32_t index) = nullptr;
  std::string (*time_line_name)(int32_t index) = nullptr;
};
RErrorPlaceNames& ErrorPlaceNames();

// Every report forgets the keys and buttons held while the error window was up, shown
// or not. The input tables live above the language: the input unit installs its
// ClearInput here at program start (InstallSeams).
using ErrorInputClear = void (*)();
ErrorInputClear& ErrorClearsInput();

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
