/*
 * Builds the text of a run-time error from the event recorded in GameState and sends it through
 * ReportError, which records it in ErrorChannel and, for a fatal one, sets the two marks that
 * FatalStopPending tests. The sink, the input clearing and the place names are function pointers
 * tested for null before each call, so an error can be reported before they are installed.
 */
#include "runner/support/Option_Main.h"
#include "runner/script/Code_Error.h"

#include <utility>

#include "runner/support/Run_Global.h"
#include "runner/script/Code_Main.h"

namespace qv {

namespace {

constexpr const char* CRLF = "\r\n";
// Under this event type CurrentEventNumber holds the time step and CurrentEventObject the index of
// a time line, not of an object.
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

}  // namespace

std::string TakeErrorText() {
  std::string message = std::move(ErrorChannel.ErrorText);
  ErrorChannel.ErrorRecorded = false;
  // A moved-from string has no specified content, so it is cleared explicitly.
  ErrorChannel.ErrorText.clear();
  return message;
}

bool FatalStopPending() { return GameState.RoomRequest == ROOM_REQUEST_FATAL || GameState.GameAborting; }

bool CompileReportingError(CCode& code, const std::string& prefix, bool fatal, ErrorReport report) {
  return CompileReportingError([&code] { return code.Compile(); }, prefix, fatal, report);
}

bool CompileReportingError(const std::function<bool()>& compile, const std::string& prefix, bool fatal,
                           ErrorReport report) {
  // Cleared first, so that a message left by earlier code cannot be reported as this compile's.
  ErrorChannel.ErrorRecorded = false;
  ErrorChannel.ErrorText.clear();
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
      game_aborting_(GameState.GameAborting),
      room_request_(GameState.RoomRequest) {
  ErrorChannel = RErrorChannel();
  GameSettings.DisplayErrors = false;
  GameSettings.WriteErrorLog = false;
  GameSettings.AbortOnAllErrors = false;
  // ReportError returns at once while this is set, so a stop already pending would hide the errors
  // to be caught.
  GameState.GameAborting = false;
}

CErrorCapture::~CErrorCapture() {
  // The whole channel is overwritten, so whatever was caught must be read before this object ends.
  ErrorChannel = channel_;
  GameSettings.DisplayErrors = display_errors_;
  GameSettings.WriteErrorLog = write_error_log_;
  GameSettings.AbortOnAllErrors = abort_on_all_errors_;
  GameState.GameAborting = game_aborting_;
  GameState.RoomRequest = room_request_;
}

RErrorPlaceNames& ErrorPlaceNames() {
  // Built on the first call, so installing a name does not depend on the order in which units are
  // initialised.
  static RErrorPlaceNames names;
  return names;
}

ErrorInputClear& ErrorClearsInput() {
  static ErrorInputClear clear = nullptr;
  return clear;
}


void ShowRuntimeError(const std::string& message, bool fatal) {
  std::string text = fatal ? "FATAL " : "";
  text += "ERROR in";
  text += CRLF;
  // The action index counts from 0: index 0 is shown as "action number 1".
  text += "action number " + std::to_string(GameState.CurrentEventAction + 1) + CRLF;
  if (GameState.CurrentEventType == TIME_LINE_EVENT) {
    text += "at time step " + std::to_string(GameState.CurrentEventNumber) + CRLF;
    text += "of time line " + TimeLineNameOf(GameState.CurrentEventObject) + ":" + CRLF;
  } else {
    text += "of " + EventNameOf(GameState.CurrentEventType, GameState.CurrentEventNumber) + CRLF;
    text += "for object " + ObjectNameOf(GameState.CurrentEventObject) + ":" + CRLF;
  }
  text += CRLF;
  text += message;
  ReportError(text, fatal);
}

ErrorSink& ErrorReportSink() {
  static ErrorSink sink = nullptr;
  return sink;
}

void ReportError(const std::string& message, bool fatal) {
  if (GameState.GameAborting) return;
  // The sink's answer replaces the flag both ways: it can stop the game on an ordinary error or
  // let it go on after a fatal one.
  if (ErrorReportSink()) fatal = ErrorReportSink()(message, fatal);
  if (ErrorClearsInput()) ErrorClearsInput()();
  ErrorChannel.ErrorLast = message;
  ErrorChannel.ErrorOccurred = true;
  if (fatal) {
    GameState.GameAborting = true;
    GameState.RoomRequest = ROOM_REQUEST_FATAL;  // the main loop ends on this request
  }
}



}  // namespace qv
