#include "runner/windows/Error_Form.h"

#include <cstdio>

#include "platform/app/Dialog.h"
#include "platform/os/Clipboard.h"
#include "platform/os/Signals.h"
#include "runner/script/Code_Error.h"
#include "runner/support/Option_Main.h"

namespace qv {

RErrorLog ErrorLog;

namespace {

constexpr const char* CRLF = "\r\n";

void WriteErrorLog(const std::string& message) {
  if (ErrorLog.ErrorLogFirst) ErrorLog.ErrorLogFull = false;
  if (ErrorLog.ErrorLogFull) return;
  std::FILE* file = std::fopen(ERROR_LOG_FILE, ErrorLog.ErrorLogFirst ? "wb" : "ab");
  ErrorLog.ErrorLogFirst = false;
  if (!file) return;  // the log never troubles the player
  // An error repeated every step would otherwise fill the disk.
  const long size = std::fseek(file, 0, SEEK_END) == 0 ? std::ftell(file) : 0;
  const int64_t record = static_cast<int64_t>(message.size()) + 6;
  if (size < 0 || size + record > ERROR_LOG_LIMIT) {
    std::fputs(ERROR_LOG_FULL_LINE, file);
    ErrorLog.ErrorLogFull = true;
  } else {
    std::fwrite(message.data(), 1, message.size(), file);
    std::fputs("\r\n\r\n\r\n", file);
  }
  std::fclose(file);
}

}  // namespace

TErrorForm& ErrorForm() {
  static TErrorForm form;
  return form;
}

bool ShowAndLogError(const std::string& message, bool fatal) {
  const RGameSettings& settings = GameSettings;
  if (settings.AbortOnAllErrors) fatal = true;
  if (settings.DisplayErrors) {
    if (fatal) {
      ShowErrorWindow(message, false);
    } else {
      fatal = ShowErrorWindow(message, true);
    }
  }
  if (settings.WriteErrorLog) WriteErrorLog(message);
  return fatal;
}

void InstallErrorWindow() { ErrorReportSink() = ShowAndLogError; }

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
