// Modal message boxes and Yes/No questions, with the automation seam of headless runs.
//
// Headless (no display, SDL_VIDEODRIVER offscreen or dummy) or when QV_ANSWERS is set,
// every modal box writes its text as one line on standard error (a CR as the two
// characters \r, an LF as \n) and takes its answer from the answer queue: the file that
// the environment variable QV_ANSWERS names, one answer a line (consumed in order; for a
// question "Yes"/"No", case ignored; for a message box any line). With the queue empty
// (or no file) the box takes its default button: OK, or Yes for a question.
#pragma once

#include <string>

namespace platform {

// The one line a modal box writes on standard error for its text.
std::string EscapeForLog(const std::string& text);

// Takes the next answer of the queue; false when the queue is empty.
bool NextAutomationAnswer(std::string& answer);

// True when modal boxes go through the seam instead of the screen.
bool AutomationActive();

// The seam of every modal window: writes the window's text as one line on standard
// error and takes the next answer of the queue; false (answer unchanged) when the queue
// is empty, and the window then takes its default.
bool AskAutomation(const std::string& text, std::string& answer);

// Writes the text as one line of the seam on standard error (escaped as above).
void WriteAutomationLine(const std::string& text);

// With QV_TRACE set (to anything but 0), writes the line on standard error, escaped
// like the seam's lines; tests follow the loading progress with it. Else nothing.
void TraceLine(const std::string& text);

// With QV_TRACE=phases, writes "phase NAME" on standard error as a step of the start-up
// is reached (the start-up benchmark times the lines as they come); else nothing.
void TracePhase(const std::string& name);

// A message box with an OK button and the application title as caption: the runner's
// own (platform/ui/MessageBox.h), else the system's where no window of its own can be
// made, else the text on standard error.
void ShowMessage(const std::string& text);

// A Yes/No confirmation box, made as ShowMessage's; true for Yes (the default button),
// false for No (Escape, the close box).
bool ConfirmYesNo(const std::string& text);

}  // namespace platform
