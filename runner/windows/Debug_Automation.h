// The debugger driven without a person: the file that QV_DEBUGGER names holds lines
// "STEP COMMAND", each run once the game's step counter has reached STEP, in file
// order: between two passes of the main loop while the game runs, and from the
// debugger's timer while it is paused. The commands are the debugger's menu items by their shown names (Run,
// Pause, Step, Restart, Stop, Add, Change, Delete, Clear, Load, Save, Execute Code,
// Set Speed, Show Global Variables, Show Local Variables, Show Instances, Show
// Messages), and:
//   Select ROW       selects a row of the watch grid
//   Print CAPTION    writes the window's text as one line "CAPTION: TEXT" on standard
//                    error (lines ended by CR LF, escaped as \r\n); the debugger window
//                    ("Debug Information") gives its watch rows "EXPRESSION = VALUE"
//   Status PANEL     writes "Status PANEL: TEXT" for a status bar panel (0, 1, 2)
//   Save As CAPTION  the information window's Save button
//   Print Out CAPTION  the information window's Print button
//   Close CAPTION    closes the window
// Their dialogs answer from the answer queue (QV_ANSWERS). Lines starting with "#" and
// empty lines are skipped; an unknown command writes "Unknown debugger command: LINE".
#pragma once

#include <string>

namespace qv {

// Runs the commands that are due. From the main loop (inLoop) it stops once the game is
// paused: the loop returns first, and the debugger's timer takes the rest, as when a
// person pauses and then clicks.
void RunDueDebuggerCommands(bool inLoop);

// Runs one command (without its step number); false when it is not known.
bool ExecuteDebuggerCommand(const std::string& command);

// The text "Print" writes for the window of that caption; false when none is open.
bool DebugWindowText(const std::string& caption, std::string& text);

}  // namespace qv
