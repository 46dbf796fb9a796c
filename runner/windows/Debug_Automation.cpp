/*
 * Drives the debugger windows from a text script, so that a run can be repeated without anyone at
 * the mouse. The script named by the environment variable QV_DEBUGGER is read once into a queue
 * that lasts as long as the process. RunDueDebuggerCommands takes commands from its front as the
 * step counter reaches them and hands each to ExecuteDebuggerCommand, which calls the same form
 * handlers by name or writes text as automation lines. Nothing is taken while the debug form does
 * not exist.
 */
#include "runner/windows/Debug_Automation.h"

#include <cstdlib>
#include <fstream>
#include <vector>

#include "platform/app/Dialog.h"
#include "runner/support/Run_Global.h"
#include "runner/windows/Debug_Info.h"
#include "runner/windows/Debug_Main.h"

namespace qv {

namespace {

struct RDebugCommand {
  // The command is due once GameState.StepCounter has reached this value.
  int64_t step = 0;
  std::string command;
};

struct RCommandQueue {
  bool loaded = false;
  std::vector<RDebugCommand> commands;
  // Index of the first command not yet started; it only grows, so no command runs twice.
  size_t next = 0;
};

RCommandQueue& Queue() {
  static RCommandQueue queue;
  if (queue.loaded) return queue;
  // Set before the file is tried: with no variable or an unreadable file the queue stays empty for
  // good and is not tried again.
  queue.loaded = true;
  const char* path = std::getenv("QV_DEBUGGER");
  if (!path) return queue;
  std::ifstream in(path, std::ios::binary);
  std::string line;
  while (std::getline(in, line)) {
    // The file is opened as binary, so lines ending in CR LF still carry their CR here.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    const size_t space = line.find(' ');
    RDebugCommand command;
    char* end = nullptr;
    command.step = std::strtoll(line.c_str(), &end, 10);
    if (end == line.c_str() || space == std::string::npos) {
      command.step = 0;
      command.command = line;  // reported as unknown when it is due
    } else {
      // "120 Print Out Messages" gives step 120 and the command "Print Out Messages": only the
      // first space separates.
      command.command = line.substr(space + 1);
    }
    queue.commands.push_back(std::move(command));
  }
  return queue;
}

// The text after the command's name, when the command starts with it and a space.
bool Argument(const std::string& command, const std::string& name, std::string& argument) {
  // The size test comes first, so that the character after the name exists when it is compared
  // with a space.
  if (command.size() <= name.size() || command.compare(0, name.size(), name) != 0 || command[name.size()] != ' ')
    return false;
  argument = command.substr(name.size() + 1);
  return true;
}

TDebugInfoForm* InfoWindow(const std::string& caption) {
  for (TDebugInfoForm* form : {Debugger.DebugGlobalForm.get(), Debugger.DebugInstancesForm.get(), Debugger.DebugMessagesForm.get()}) {
    if (form && form->Caption == caption) return form;
  }
  for (RInfoRec& record : Debugger.DebugLocalForms) {
    // Local forms count only while visible; the three single windows above are found by caption
    // whether visible or not.
    if (record.form->Visible && record.form->Caption == caption) return record.form.get();
  }
  return nullptr;
}

}  // namespace

bool DebugWindowText(const std::string& caption, std::string& text) {
  if (!Debugger.DebugForm) return false;
  if (caption == TDebugForm::FormCaption) {
    text.clear();
    // The first and the last grid rows are left out: with a RowCount of 4, rows 1 and 2 are
    // written.
    for (int32_t row = 1; row < Debugger.DebugForm->RowCount() - 1; ++row) {
      const auto& cells = Debugger.DebugForm->Grid[static_cast<size_t>(row)];
      text += cells[0] + " = " + cells[1] + "\r\n";
    }
    return true;
  }
  const TDebugInfoForm* form = InfoWindow(caption);
  if (!form) return false;
  text = form->Text();
  return true;
}

// True means the command was understood, not that it had an effect: a window that is not found or
// a row out of range still gives true. False makes the caller report it as unknown.
bool ExecuteDebuggerCommand(const std::string& command) {
  if (!Debugger.DebugForm) return false;
  TDebugForm& form = *Debugger.DebugForm;
  struct Action {
    const char* name;
    void (TDebugForm::*handler)();
  };
  static const Action actions[] = {
      {"Run", &TDebugForm::Action_RunExecute},
      {"Pause", &TDebugForm::Action_PauseExecute},
      {"Step", &TDebugForm::Action_StepExecute},
      {"Restart", &TDebugForm::Action_RestartExecute},
      {"Stop", &TDebugForm::Action_StopExecute},
      {"Add", &TDebugForm::Action_Watch_AddExecute},
      {"Change", &TDebugForm::Action_Watch_ChangeExecute},
      {"Delete", &TDebugForm::Action_Watch_DeleteExecute},
      {"Clear", &TDebugForm::Action_Watch_ClearExecute},
      {"Load", &TDebugForm::Action_Watch_LoadExecute},
      {"Save", &TDebugForm::Action_Watch_SaveExecute},
      {"Execute Code", &TDebugForm::Action_ExecuteExecute},
      {"Set Speed", &TDebugForm::Action_SpeedExecute},
      {"Show Global Variables", &TDebugForm::Action_Show_GlobalExecute},
      {"Show Local Variables", &TDebugForm::Action_Show_LocalExecute},
      {"Show Instances", &TDebugForm::Action_Show_InstancesExecute},
      {"Show Messages", &TDebugForm::Action_Show_MessagesExecute},
  };
  for (const Action& action : actions) {
    if (command == action.name) {
      (form.*action.handler)();
      return true;
    }
  }
  std::string argument;
  if (Argument(command, "Select", argument)) {
    int32_t row = 0;
    if (!ParseDebugInteger(argument, row)) return false;
    if (row >= 1 && row < form.RowCount()) form.Row = row;
    return true;
  }
  // Must be tested before "Print", which would also match and take "Out ..." as the caption.
  if (Argument(command, "Print Out", argument)) {
    TDebugInfoForm* window = InfoWindow(argument);
    if (window) window->PrintBtnClick();
    return true;
  }
  if (Argument(command, "Print", argument)) {
    std::string text;
    if (!DebugWindowText(argument, text)) text = "NO SUCH WINDOW";
    platform::WriteAutomationLine(argument + ": " + text);
    return true;
  }
  if (Argument(command, "Status", argument)) {
    int32_t panel = 0;
    if (!ParseDebugInteger(argument, panel) || panel < 0 || panel > 2) return false;
    platform::WriteAutomationLine("Status " + argument + ": " + form.StatusPanels[static_cast<size_t>(panel)]);
    return true;
  }
  if (Argument(command, "Save As", argument)) {
    TDebugInfoForm* window = InfoWindow(argument);
    if (window) window->SaveBtnClick();
    return true;
  }
  if (Argument(command, "Close", argument)) {
    if (argument == TDebugForm::FormCaption) {
      form.FormClose();
    } else if (TDebugInfoForm* window = InfoWindow(argument)) {
      window->CloseBtnClick();
    }
    return true;
  }
  return false;
}

void RunDueDebuggerCommands(bool inLoop) {
  RCommandQueue& queue = Queue();
  // The index moves on before a command runs, so that the commands due within the
  // steps it runs are taken from inside it, in order.
  while (queue.next < queue.commands.size() && Debugger.DebugForm) {
    const RDebugCommand& command = queue.commands[queue.next];
    // Commands are taken in file order, not sorted: at step 10, a command for step 12 also holds
    // back one for step 5 behind it. Calls with inLoop false go on even while the game is paused.
    if (command.step > GameState.StepCounter || (inLoop && GameState.GamePaused)) break;
    ++queue.next;
    const std::string text = command.command;
    if (!ExecuteDebuggerCommand(text)) platform::WriteAutomationLine("Unknown debugger command: " + text);
  }
}

}  // namespace qv
