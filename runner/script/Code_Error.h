// The one way by which errors of the game's code and of built-in calls reach the player:
// the place of the error put in front, the state behind error_occurred and error_last,
// and the fatal stop; what the player sees of an error (the error window and the error
// log, windows/Error_Form) is the sink installed here.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "runner/script/Code_Main.h"

namespace qv {

// Puts the place of a run-time error (action number, event and object, or the moment of
// a time line) in front of the message and reports it. Called by the interpreter and by
// every built-in that meets a bad argument (fatal false, except show_error).
void ShowRuntimeError(const std::string& message, bool fatal);

// Reports an error: hands it to the installed sink (which shows and logs it and answers
// whether the game stops), forgets the input held (ErrorClearsInput), records
// error_occurred and error_last, and stops the game when the sink says so (or, with no
// sink, when the error is fatal). Nothing once a fatal report has stopped the game.
void ReportError(const std::string& message, bool fatal);

// What the player sees of a report: given the message and whether the error is fatal,
// shows and logs it as the settings ask and answers whether the game stops (the error
// is fatal, every error is to abort, or the player chose Abort). The error window
// installs it (windows/Error_Form, InstallSeams); with none installed errors are only
// recorded.
using ErrorSink = bool (*)(const std::string& message, bool fatal);
ErrorSink& ErrorReportSink();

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

}  // namespace qv
