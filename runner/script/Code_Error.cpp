#include "runner/support/Option_Main.h"
#include "runner/script/Code_Error.h"

#include <cstdio>
#include <utility>

#include "platform/app/Dialog.h"
#include "platform/os/Clipboard.h"
#include "platform/os/Signals.h"
#include "runner/support/Run_Global.h"
#include "runner/script/Code_Main.h"

namespace qv {

bool ErrorLogFirst = true;
bool GameAborting = false;

namespace {

constexpr const char* CRLF = "\r\n";
constexpr int32_t TIME_LINE_EVENT = 100000;

std::string EventNameOf(int32_t type, int32_t number) {
  if (ErrorPlaceNames().event_name) return ErrorPlaceNames().event_name(type, number);
  return "<Unknown Event>";
}

std::string ObjectNameOf(int32_t index) {
  if (ErrorPlaceNames().object_name) return ErrorPlaceNames().object_name(index);
  return "<undefined>";
}

std::string TimeLineNameOf(int32_t index) {
  if (ErrorPlaceNames().time_line_name) return ErrorPlaceNames().time_line_name(index);
  return "<undefined>";
}

// Set once the notice that the log is full has been written: nothing more is appended
// until the next run's first error starts the file again.
bool ErrorLogFull = false;

void WriteErrorLog(const std::string& message) {
  if (ErrorLogFirst) ErrorLogFull = false;
  if (ErrorLogFull) return;
  std::FILE* file = std::fopen(ERROR_LOG_FILE, ErrorLogFirst ? "wb" : "ab");
  ErrorLogFirst = false;
  if (!file) return;  // the log never troubles the player
  // An error repeated every step would otherwise fill the disk.
  const long size = std::fseek(file, 0, SEEK_END) == 0 ? std::ftell(file) : 0;
  const int64_t record = static_cast<int64_t>(message.size()) + 6;
  if (size < 0 || size + record > ERROR_LOG_LIMIT) {
    std::fputs(ERROR_LOG_FULL_LINE, file);
    ErrorLogFull = true;
  } else {
    std::fwrite(message.data(), 1, message.size(), file);
    std::fputs("\r\n\r\n\r\n", file);
  }
  std::fclose(file);
}

}  // namespace

std::string TakeErrorText() {
  std::string message = std::move(ErrorText);
  ErrorRecorded = false;
  ErrorText.clear();
  return message;
}

bool FatalStopPending() { return RoomRequest == ROOM_REQUEST_FATAL || GameAborting; }

bool CompileReportingError(CCode& code, const std::string& prefix, bool fatal, ErrorReport report) {
  return CompileReportingError([&code] { return code.Compile(); }, prefix, fatal, report);
}

bool CompileReportingError(const std::function<bool()>& compile, const std::string& prefix, bool fatal,
                           ErrorReport report) {
  ErrorRecorded = false;
  ErrorText.clear();
  if (compile()) return true;
  const std::string message = TakeErrorText();
  report(prefix + "\r" + message, fatal);
  return false;
}

CErrorCapture::CErrorCapture()
    : channel_(ErrorChannel),
      display_errors_(GameSettings.DisplayErrors),
      write_error_log_(GameSettings.WriteErrorLog),
      abort_on_all_errors_(GameSettings.AbortOnAllErrors),
      game_aborting_(GameAborting),
      room_request_(RoomRequest) {
  ErrorChannel = RErrorChannel();
  GameSettings.DisplayErrors = false;
  GameSettings.WriteErrorLog = false;
  GameSettings.AbortOnAllErrors = false;
  GameAborting = false;
}

CErrorCapture::~CErrorCapture() {
  ErrorChannel = channel_;
  GameSettings.DisplayErrors = display_errors_;
  GameSettings.WriteErrorLog = write_error_log_;
  GameSettings.AbortOnAllErrors = abort_on_all_errors_;
  GameAborting = game_aborting_;
  RoomRequest = room_request_;
}

RErrorPlaceNames& ErrorPlaceNames() {
  static RErrorPlaceNames names;
  return names;
}

ErrorInputClear& ErrorClearsInput() {
  static ErrorInputClear clear = nullptr;
  return clear;
}

TErrorForm& ErrorForm() {
  static TErrorForm form;
  return form;
}

void ShowRuntimeError(const std::string& message, bool fatal) {
  std::string text = fatal ? "FATAL " : "";
  text += "ERROR in";
  text += CRLF;
  text += "action number " + std::to_string(CurrentEventAction + 1) + CRLF;
  if (CurrentEventType == TIME_LINE_EVENT) {
    text += "at time step " + std::to_string(CurrentEventNumber) + CRLF;
    text += "of time line " + TimeLineNameOf(CurrentEventObject) + ":" + CRLF;
  } else {
    text += "of " + EventNameOf(CurrentEventType, CurrentEventNumber) + CRLF;
    text += "for object " + ObjectNameOf(CurrentEventObject) + ":" + CRLF;
  }
  text += CRLF;
  text += message;
  ReportError(text, fatal);
}

void ReportError(const std::string& message, bool fatal) {
  if (GameAborting) return;
  const RGameSettings& settings = GameSettings;
  if (settings.AbortOnAllErrors) fatal = true;
  if (settings.DisplayErrors) {
    if (fatal) {
      ShowErrorWindow(message, false);
    } else {
      fatal = ShowErrorWindow(message, true);
    }
  }
  if (ErrorClearsInput()) ErrorClearsInput()();
  if (settings.WriteErrorLog) WriteErrorLog(message);
  ErrorLast = message;
  ErrorOccurred = true;
  if (fatal) {
    GameAborting = true;
    RoomRequest = ROOM_REQUEST_FATAL;
    // The main loop ends on this request; the application layer's terminate call is
    // added with it.
  }
}

bool ShowErrorWindow(const std::string& message, bool allowIgnore) {
  TErrorForm& form = ErrorForm();
  form.ErrorMemo.emplace_back();
  form.ErrorMemo.emplace_back(43, '_');
  std::string line;
  for (char c : message) {
    if (c == '\r') {
      form.ErrorMemo.push_back(line);
      line.clear();
    } else if (c != '\n') {
      line += c;
    }
  }
  form.ErrorMemo.push_back(line);
  form.TopLine = static_cast<int32_t>(form.ErrorMemo.size()) - 1;  // scrolled to the end
  form.IgnoreBtnVisible = allowIgnore;
  const bool ignored = form.ShowModal(message) == TErrorForm::RESULT_IGNORE;
  // Closed by a stop signal: the run ends as that signal ends it, not as an abort.
  if (allowIgnore && platform::StopRequested()) return false;
  return !ignored;
}

namespace {

// The buttons of the drawn window, in their row's order.
enum : int { BUTTON_ABORT = 0, BUTTON_IGNORE = 1, BUTTON_COPY = 2, BUTTON_CLEAR = 3 };

}  // namespace

platform::RListWindow TErrorForm::WindowLayout() const {
  platform::RListWindow window;
  window.caption = Caption;
  window.width = 499;
  window.height = 361;
  window.buttons = {
      {AbortBtnCaption, AbortBtnHint, true, true},
      {IgnoreBtnCaption, IgnoreBtnHint, IgnoreBtnVisible, true},
      {CopyBtnCaption, CopyBtnHint, true, false},
      {ClearBtnCaption, ClearBtnHint, true, false},
  };
  window.default_button = BUTTON_ABORT;
  // Escape stops the game as the close box does; Ignore must be chosen.
  window.cancel_button = BUTTON_ABORT;
  return window;
}

TErrorForm::Result TErrorForm::ShowModal(const std::string& message) {
  // The drawn window when there is a screen and no automation answers.
  if (AnswerQueue.empty() && !platform::AutomationActive()) {
    const int closed = platform::ShowListWindowModal(WindowLayout(), ErrorMemo, [this](int button) {
      if (button == BUTTON_COPY) CopyBtnClick();
      if (button == BUTTON_CLEAR) ClearBtnClick();
    });
    if (closed != platform::LIST_WINDOW_UNAVAILABLE) {
      LastShownLine.clear();
      return closed == BUTTON_IGNORE && IgnoreBtnVisible ? RESULT_IGNORE : RESULT_ABORT;
    }
  }
  // The headless form of the automation seam: the message as one line on standard
  // error, the answer from the tests' queue of this form, else from the seam's answer
  // queue ("Ignore" or "&Ignore" ignores, any other line aborts), else the default
  // button, Abort.
  LastShownLine = std::string(Caption) + ": " + platform::EscapeForLog(message);
  std::fprintf(stderr, "%s\n", LastShownLine.c_str());
  Result result = RESULT_ABORT;
  std::string answer;
  if (!AnswerQueue.empty()) {
    result = AnswerQueue.front();
    AnswerQueue.pop_front();
  } else if (platform::NextAutomationAnswer(answer)) {
    if (answer == "Ignore" || answer == "&Ignore" || answer == "ignore") result = RESULT_IGNORE;
  }
  if (result == RESULT_IGNORE && !IgnoreBtnVisible) result = RESULT_ABORT;
  return result;
}

std::string TErrorForm::MemoText() const {
  std::string text;
  for (size_t i = 0; i < ErrorMemo.size(); ++i) {
    if (i > 0) text += CRLF;
    text += ErrorMemo[i];
  }
  return text;
}

void TErrorForm::CopyBtnClick() {
  // The whole list; the view does not move (TopLine stays).
  platform::SetClipboardText(MemoText());
}

void TErrorForm::ClearBtnClick() {
  ErrorMemo.clear();
  TopLine = 0;
}

}  // namespace qv
