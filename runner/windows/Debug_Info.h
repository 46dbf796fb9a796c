// The debugger's information windows: text windows rebuilt after every step that show
// the important and the user's global variables, the variables of one instance (several
// such windows), all instances, and the log of texts that game code sends to the
// debugger (show_debug_message). Each window keeps its text as lines; saving writes
// them to a file. The text of a value here is the one the watches use too.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/ToolForm.h"
#include "runner/script/Code_Value.h"

namespace qv {

// A value as the debugger shows it: a string as it is; a real that is whole within
// 1e-12 as its integer; else fixed point with the first of 2, 4, 6, 8 decimals that
// holds it within 1e-12, else with 10 (at most 10 significant digits, exponent form
// beyond). The decimal mark is the given one, or the user's locale's.
std::string DebugValueText(const RValue& value, char decimal_mark);
std::string DebugValueText(const RValue& value);

// "name:" padded with spaces to 20 characters (nothing added when longer), then the
// value's text; character code 0 is dropped. Without the line end.
std::string DebugVariableLine(const std::string& name, const std::string& value);
// 32 underscores.
std::string DebugSeparatorLine();

class TDebugInfoForm {
 public:
  explicit TDebugInfoForm(std::string caption = "Debug Information");

  static constexpr int Width = 296;
  static constexpr int Height = 518;
  static constexpr const char* SaveBtnHint = "Save the information";
  static constexpr const char* PrintBtnHint = "Print the information";
  static constexpr const char* PrintTitle = "Debug Information";

  std::string Caption;
  std::vector<std::string> Lines;  // the text, one entry a line
  bool Visible = false;
  int32_t TopLine = 0;  // the first visible line; kept when the text is replaced

  // Replaces the text; the first visible line stays where it was (within the new text).
  void SetLines(std::vector<std::string> lines);
  // The text as one string, every line ended by CR LF.
  std::string Text() const;
  // Writes the text to the file; false when it cannot be written.
  bool SaveToFile(const std::string& path) const;

  // The Save button: the debugger's save dialog, then the text into the chosen file
  // (the class library's message when it cannot be written).
  void SaveBtnClick() const;
  // The Print button: the system's print dialog, then the text as a document titled
  // "Debug Information" (a message when it cannot be printed).
  void PrintBtnClick() const;
  void Show();
  void CloseBtnClick();  // closing only hides
  // Draws the window now when it is shown under a display.
  void Redraw();

 private:
  std::unique_ptr<platform::ToolForm> View;  // made when first shown
};

// A local-variables window and what it follows: an instance id, or (id -1) the first
// instance of the object of that name.
struct RInfoRec {
  std::unique_ptr<TDebugInfoForm> form;
  int32_t id = -1;
  std::string name;
};
constexpr size_t MAX_LOCAL_WINDOWS = 100;

// The windows, each made at its first use and kept (hidden when closed) to the end, are
// the debugger's (RDebuggerState, Debug_Main.h).
// Frees them all (the program ends, or a test starts afresh).
void FreeDebugInfoForms();
// Draws every shown window (the debugger's refresh timer).
void RedrawDebugInfoForms();

// When the debugger window exists (debug mode): makes the messages window if needed
// (without showing it) and adds the text as a line and an empty line after it.
// Nothing otherwise.
void ShowDebugMessage(const std::string& text);

// Make the window if needed and show it; the debugger then refreshes its windows.
TDebugInfoForm& ShowGlobalVariables();
TDebugInfoForm& ShowInstances();
TDebugInfoForm& ShowMessages();
// Opens a local-variables window for the text (an instance id when it is an integer,
// else an object name) in the first hidden record, or a new one while fewer than 100
// exist; null when all 100 are shown.
TDebugInfoForm* ShowLocalVariables(const std::string& text);

// The texts of the windows, built from the running game.
std::vector<std::string> GlobalVariableLines();
std::vector<std::string> LocalVariableLines(int32_t id, const std::string& name);
std::vector<std::string> InstanceLines();

// Rebuild the shown windows (hidden or missing ones are left alone).
void RefreshGlobalVariables();
void RefreshLocalVariables();
void RefreshInstances();

// An integer text as the debugger's input boxes take it: optional blanks, an optional
// sign and decimal digits, within 32 bits.
bool ParseDebugInteger(const std::string& text, int32_t& value);

}  // namespace qv
