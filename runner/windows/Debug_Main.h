// The debugger window of games run in debug mode: run, pause, step, stop and restart;
// the watched expressions, evaluated after every step; executing code; the room speed;
// the information windows (Debug_Info); the status bar. This is the window's model:
// everything it does and shows, apart from the drawing (Debug_Draw).
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/app/App.h"
#include "platform/ui/ToolForm.h"
#include "runner/windows/Debug_Info.h"

namespace qv {

// What the debugger asks of the main loop, which installs it at program start
// (InstallSeams); until then every command does nothing, and the debugger offers each
// only while a game runs.
struct RDebuggerCommands {
  void (*run)() = nullptr;      // run, or resume a paused game
  void (*pause)() = nullptr;    // the loop returns after its current pass
  void (*step)() = nullptr;     // one step of a paused game
  void (*stop)() = nullptr;     // the game ends
  void (*restart)() = nullptr;  // the restart request
};
void SetDebuggerCommands(const RDebuggerCommands& commands);

// The dialogs the debugger opens: the one-line input box (false when cancelled), the
// open or save dialog of watch and information files (false when cancelled), a plain
// message box. Empty members use the platform's; tests install their own.
struct RDebugDialogs {
  std::function<bool(const std::string& caption, const std::string& prompt, std::string& text)> input;
  std::function<bool(bool save, std::string& file)> file;
  std::function<void(const std::string& text)> message;
};
void SetDebugDialogs(RDebugDialogs dialogs);
bool DebugInputQuery(const std::string& caption, const std::string& prompt, std::string& text);
bool DebugFileDialog(bool save, std::string& file);
void DebugMessage(const std::string& text);

// The shown texts of an action: caption ("&" marks the accelerator), hint, shortcut.
struct RDebugAction {
  const char* caption;
  const char* hint;
  const char* shortcut;
};

// The window's model; what is drawn of it is its one tool window (View), made when it
// is first shown under a display.
class TDebugForm {
 public:
  TDebugForm();
  TDebugForm(const TDebugForm&) = delete;
  TDebugForm& operator=(const TDebugForm&) = delete;

  static constexpr const char* FormCaption = "Debug Information";
  static constexpr int FormLeft = 10;
  static constexpr int FormTop = 10;
  static constexpr int ClientWidth = 260;
  static constexpr int ClientHeight = 344;
  static constexpr int MinWidth = 276;
  static constexpr int MinHeight = 400;
  static constexpr int RowHeight = 16;
  static constexpr int ExpressionColumnWidth = 136;
  static constexpr std::array<int, 3> StatusPanelWidths = {60, 60, 200};
  static constexpr const char* StopBtnHint = "End the game";
  static constexpr const char* FileFilter = "Text Files|*.txt|All Files|*.*";
  static constexpr const char* DefaultExtension = "txt";

  static constexpr RDebugAction Run = {"&Run", "Run or resume the game", "Ctrl+Alt+R"};
  static constexpr RDebugAction Pause = {"&Pause", "Pause the game", "Ctrl+Alt+P"};
  static constexpr RDebugAction Step = {"&Step", "Take a single step", "Ctrl+Alt+S"};
  static constexpr RDebugAction Stop = {"Stop", "Ends the game", "Alt+F4"};
  static constexpr RDebugAction Restart = {"R&estart", "Restart the game", "Ctrl+Alt+N"};
  static constexpr RDebugAction WatchAdd = {"&Add", "Add an expression to watch", "Ctrl+A"};
  static constexpr RDebugAction WatchDelete = {"&Delete", "Delete the selected watch expression", "Delete"};
  static constexpr RDebugAction WatchChange = {"C&hange", "Change the selected watch expression", "Ctrl+H"};
  static constexpr RDebugAction WatchClear = {"&Clear", "Clear all watch expressions", "Ctrl+C"};
  static constexpr RDebugAction WatchLoad = {"&Load ...", "Load the watch expressions from a file", "Ctrl+L"};
  static constexpr RDebugAction WatchSave = {"Sa&ve ...", "Save the watched expressions to a file", "Ctrl+S"};
  static constexpr RDebugAction Execute = {"&Execute Code ...", "Execute a piece of code", "Ctrl+E"};
  static constexpr RDebugAction Speed = {"&Set Speed ...", "Set the speed of the game", ""};
  static constexpr RDebugAction ShowGlobal = {"Show &Global Variables", "Show the most important global variables", ""};
  static constexpr RDebugAction ShowLocal = {"Show &Local Variables", "Show the variables local to an instance", ""};
  static constexpr RDebugAction ShowInstancesAction = {"Show &Instances", "Shows all the instances", ""};
  static constexpr RDebugAction ShowMessagesAction = {"Show &Messages", "", ""};

  // The watch grid: row 0 the header ("Expression", "Value"), then the watches, then
  // one empty row that stands for a new watch. Row is the selected row.
  std::vector<std::array<std::string, 2>> Grid;
  int32_t Row = 1;
  int32_t RowCount() const { return static_cast<int32_t>(Grid.size()); }
  int32_t WatchCount() const { return RowCount() - 2; }

  std::array<std::string, 3> StatusPanels;  // frame rate, instances, mouse id
  std::string LastCode;                     // the default of the next Execute Code

  // The game actions' enabled states, refreshed by the timer and after Pause.
  bool RunEnabled = false, PauseEnabled = false, StepEnabled = false;
  bool RestartEnabled = false, StopEnabled = false;
  void RefreshActionStates();

  // Each acts only in the game state its button is enabled in.
  void Action_RunExecute();      // running and paused: the game continues
  void Action_PauseExecute();    // running, not paused: the loop returns after its step
  void Action_StepExecute();     // running and paused: exactly one step
  void Action_StopExecute();     // running: the game ends
  void Action_RestartExecute();  // running: restart request; when paused also resumed

  void Action_Watch_AddExecute();
  void Action_Watch_ChangeExecute();
  void Action_Watch_DeleteExecute();
  void Action_Watch_ClearExecute();
  void Action_Watch_LoadExecute();
  void Action_Watch_SaveExecute();
  void Action_ExecuteExecute();
  void Action_SpeedExecute();
  void Action_Show_GlobalExecute();
  void Action_Show_LocalExecute();
  void Action_Show_InstancesExecute();
  void Action_Show_MessagesExecute();
  void WatchGridDblClick();

  // The watch file: one expression a line, CR LF after each. Loading appends every
  // line (empty ones too) and keeps what was read when the file breaks off; false when
  // it cannot be opened, read or written.
  bool LoadWatches(const std::string& path);
  bool SaveWatches(const std::string& path) const;
  // Appends a watch before the empty last row.
  void AddWatch(const std::string& expression);

  // UpdateDebugWindows' work: status bar, watches, information windows.
  void UpdateWindows();
  void EvaluateWatches();
  void UpdateStatus();
  void UpdateMouseId();

  // Shown with its timer running; closing it stops a paused game, else only hides.
  void FormShow();
  void FormClose();
  void Timer1Timer();
  bool Shown() const { return Visible; }

  // Where the window is placed and what it is called.
  const std::string& Caption() const { return Place.caption; }
  int Left() const { return Place.left; }
  int Top() const { return Place.top; }

  // The most watches a file adds, so that a huge file cannot stall every step.
  static constexpr int32_t MaxLoadedWatches = 10000;

  // The face the window is drawn with under a display: the actions as commands (menus,
  // toolbar, shortcuts), the grid and the status bar.
  platform::RToolFace Face() const;
  void RunCommand(int index);

 private:
  bool InputExpression(std::string& text);
  bool Visible = false;
  platform::RToolWindowPlace Place;
  platform::Timer Timer1;
  platform::ToolForm View;
};

// The debugger: its window and its information windows, each made at its first use and
// kept (hidden when closed) to the end, and what its commands and dialogs call: one
// record, read through Debugger.
struct RDebuggerState {
  std::unique_ptr<TDebugForm> DebugForm;
  std::unique_ptr<TDebugInfoForm> DebugGlobalForm;     // "Global Variables"
  std::unique_ptr<TDebugInfoForm> DebugInstancesForm;  // "All Instances"
  std::unique_ptr<TDebugInfoForm> DebugMessagesForm;   // "Messages"
  std::vector<RInfoRec> DebugLocalForms;               // at most 100, reused
  // What the commands run (installed by the game) and the dialogs it asks through.
  RDebuggerCommands Commands;
  RDebugDialogs Dialogs;
  // No window: the debugger's and the information windows go; the commands and the
  // dialogs stay installed.
  void Reset() {
    RDebuggerState fresh;
    fresh.Commands = Commands;
    fresh.Dialogs = std::move(Dialogs);
    *this = std::move(fresh);
  }
};
extern RDebuggerState Debugger;

// Called by the main loop after every step and by the debugger's actions: refreshes the
// debugger window and its information windows; nothing outside debug mode or without
// the window.
void UpdateDebugWindows();

}  // namespace qv
