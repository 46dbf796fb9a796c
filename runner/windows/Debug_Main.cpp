/*
 * Runs the debugger window: its commands, the watch grid, the status bar and the refresh of the
 * information windows. A button or menu item arrives as an index into ACTIONS, and its handler
 * checks the game state and calls the game through the functions in Debugger.Commands.
 * UpdateDebugWindows evaluates the watches and rebuilds the texts, while the form's timer only
 * refreshes the button states and the mouse panel, redraws, and runs due automation commands
 * during a pause. Questions, file choices and messages go through Debugger.Dialogs when set, and
 * otherwise to the platform's dialogs. The grid keeps its header first and an empty row last, with
 * the watches between them.
 */
#include "runner/windows/Debug_Main.h"

#include <fstream>

#include "platform/app/Dialog.h"
#include "platform/os/FileSystem.h"
#include "platform/ui/InputQuery.h"
#include "platform/ui/SystemDialogs.h"
#include "runner/model/Instance_Class.h"
#include "runner/model/Room_Class.h"
#include "runner/model/Room_Main.h"
#include "runner/support/Run_Global.h"
#include "runner/device/Graphics_Window.h"
#include "runner/script/Code_Error.h"
#include "runner/script/Code_Exec.h"
#include "runner/script/Code_Main.h"
#include "runner/windows/Debug_Automation.h"
#include "runner/windows/Debug_Info.h"

namespace qv {

RDebuggerState Debugger;

namespace {

// A command that was not set is skipped, so its button then has no effect on the game.
void Call(void (*command)()) {
  if (command) command();
}

void ClearErrorChannel() {
  ErrorChannel.ErrorRecorded = false;
  ErrorChannel.ErrorText.clear();
}

// The value cell of one watch: compiled as an expression and run for a fresh instance
// (id, place and object 0) as self and other. What goes wrong in it is caught: a watch
// never shows the error window nor stops the game.
std::string WatchValue(const std::string& expression) {
  // Created before the code so that it covers both compiling and running, and lasts until the text
  // is made.
  CErrorCapture capture;
  CCode code(expression, true);
  if (!code.Compile()) return "COMPILE ERROR";
  // A plain x in a watch therefore reads this instance's 0, not the x of an instance in the room.
  // The expression runs again at each update, so a call with side effects repeats them.
  CInstance scratch(0, 0.0, 0.0, 0);
  RValue result;
  ExecuteCodeForResult(&scratch, &scratch, code, result);
  return DebugValueText(result);
}

}  // namespace

void SetDebuggerCommands(const RDebuggerCommands& commands) { Debugger.Commands = commands; }

void SetDebugDialogs(RDebugDialogs dialogs) { Debugger.Dialogs = std::move(dialogs); }

// The text goes in as the proposed answer and comes back as the given one; callers use it only
// after true.
bool DebugInputQuery(const std::string& caption, const std::string& prompt, std::string& text) {
  if (Debugger.Dialogs.input) return Debugger.Dialogs.input(caption, prompt, text);
  return platform::InputQuery(caption, prompt, text);
}

bool DebugFileDialog(bool save, std::string& file) {
  if (Debugger.Dialogs.file) return Debugger.Dialogs.file(save, file);
  // A name typed without an extension gets the default one; saving asks before it
  // replaces a file.
  std::string chosen;
  if (save) {
    if (platform::ShowSaveDialogConfirmed(TDebugForm::FileFilter, TDebugForm::DefaultExtension, chosen) !=
        platform::SystemDialogResult::Chosen)
      return false;
  } else {
    if (platform::ShowFileDialog(false, TDebugForm::FileFilter, "", "", chosen) != platform::SystemDialogResult::Chosen)
      return false;
    chosen = platform::WithDefaultExtension(chosen, TDebugForm::DefaultExtension);
  }
  // Assigned only after a choice, so a cancelled platform dialog leaves the caller's string as it
  // was.
  file = chosen;
  return true;
}

void DebugMessage(const std::string& text) {
  if (Debugger.Dialogs.message) {
    Debugger.Dialogs.message(text);
    return;
  }
  platform::ShowMessage(text);
}

namespace {

// The actions in the order of the face's commands.
struct RActionEntry {
  const RDebugAction* action;
  void (TDebugForm::*handler)();
  // A pointer to a member lets the constant table serve the form while the flag is read at the
  // moment of use.
  bool TDebugForm::*enabled;  // null: always enabled
};
// The position here is the command's number: Face sends the commands in this order, RunCommand
// indexes with it, and the menus, the toolbar and the Stop hint in Face use the bare numbers. An
// entry put in the middle shifts those after it, so the numbers in Face must change too.
const RActionEntry ACTIONS[] = {
    {&TDebugForm::Run, &TDebugForm::Action_RunExecute, &TDebugForm::RunEnabled},
    {&TDebugForm::Pause, &TDebugForm::Action_PauseExecute, &TDebugForm::PauseEnabled},
    {&TDebugForm::Step, &TDebugForm::Action_StepExecute, &TDebugForm::StepEnabled},
    {&TDebugForm::Restart, &TDebugForm::Action_RestartExecute, &TDebugForm::RestartEnabled},
    {&TDebugForm::Stop, &TDebugForm::Action_StopExecute, &TDebugForm::StopEnabled},
    {&TDebugForm::WatchAdd, &TDebugForm::Action_Watch_AddExecute, nullptr},
    {&TDebugForm::WatchChange, &TDebugForm::Action_Watch_ChangeExecute, nullptr},
    {&TDebugForm::WatchDelete, &TDebugForm::Action_Watch_DeleteExecute, nullptr},
    {&TDebugForm::WatchClear, &TDebugForm::Action_Watch_ClearExecute, nullptr},
    {&TDebugForm::WatchLoad, &TDebugForm::Action_Watch_LoadExecute, nullptr},
    {&TDebugForm::WatchSave, &TDebugForm::Action_Watch_SaveExecute, nullptr},
    {&TDebugForm::Execute, &TDebugForm::Action_ExecuteExecute, nullptr},
    {&TDebugForm::Speed, &TDebugForm::Action_SpeedExecute, nullptr},
    {&TDebugForm::ShowGlobal, &TDebugForm::Action_Show_GlobalExecute, nullptr},
    {&TDebugForm::ShowLocal, &TDebugForm::Action_Show_LocalExecute, nullptr},
    {&TDebugForm::ShowInstancesAction, &TDebugForm::Action_Show_InstancesExecute, nullptr},
    {&TDebugForm::ShowMessagesAction, &TDebugForm::Action_Show_MessagesExecute, nullptr},
};
constexpr int SEPARATOR = -1;

platform::RToolWindowPlace DebugPlace() {
  platform::RToolWindowPlace place;
  place.caption = TDebugForm::FormCaption;
  place.left = TDebugForm::FormLeft;
  place.top = TDebugForm::FormTop;
  place.width = TDebugForm::ClientWidth;
  place.height = TDebugForm::ClientHeight;
  place.on_top = true;
  // Sizeable, never smaller than it starts.
  place.sizeable = true;
  place.min_width = TDebugForm::ClientWidth;
  place.min_height = TDebugForm::ClientHeight;
  return place;
}

}  // namespace

TDebugForm::TDebugForm()
    : Place(DebugPlace()),
      Timer1(50, false, [this] { Timer1Timer(); }),
      View(Place, [this] { return Face(); },
           platform::RToolHandlers{[this](int index) { RunCommand(index); }, [this](int row) { Row = row; },
                                   [this](int row) {
                                     // Set first because WatchGridDblClick takes the row from this
                                     // field, not from an argument.
                                     Row = row;
                                     WatchGridDblClick();
                                   },
                                   [this] { FormClose(); }}) {
  // FormCreate: the grid's header and empty row (the place and caption are Place's).
  Grid = {{"Expression", "Value"}, {"", ""}};
}

// The flags are a snapshot taken by the timer and after Pause. The game can change state in
// between, so the five handlers test GameState again before they call the game.
void TDebugForm::RefreshActionStates() {
  RunEnabled = GameState.GameRunning && GameState.GamePaused;
  StepEnabled = GameState.GameRunning && GameState.GamePaused;
  PauseEnabled = GameState.GameRunning && !GameState.GamePaused;
  RestartEnabled = GameState.GameRunning;
  StopEnabled = GameState.GameRunning;
}

void TDebugForm::Action_RunExecute() {
  if (GameState.GameRunning && GameState.GamePaused) Call(Debugger.Commands.run);
}

void TDebugForm::Action_PauseExecute() {
  if (GameState.GameRunning && !GameState.GamePaused) Call(Debugger.Commands.pause);
  // Refreshed at once because RunCommand refuses a command whose flag is off: without this, Run
  // and Step would stay refused until the next timer tick.
  RefreshActionStates();
}

void TDebugForm::Action_StepExecute() {
  if (GameState.GameRunning && GameState.GamePaused) Call(Debugger.Commands.step);
}

void TDebugForm::Action_StopExecute() {
  if (GameState.GameRunning) Call(Debugger.Commands.stop);
}

void TDebugForm::Action_RestartExecute() {
  if (!GameState.GameRunning) return;
  Call(Debugger.Commands.restart);
  // Read after the restart command: if the game is still paused then, it is set running, so
  // Restart does not leave it standing at its start.
  if (GameState.GamePaused) Call(Debugger.Commands.run);
}

bool TDebugForm::InputExpression(std::string& text) {
  return DebugInputQuery("Provide an expression.", "Please type in the expression", text);
}

void TDebugForm::AddWatch(const std::string& expression) {
  // Inserts before the empty last row: header, x, empty becomes header, x, y, empty. The row count
  // minus 1 is therefore the end of the watches in the loops below.
  Grid.insert(Grid.end() - 1, {expression, ""});
}

void TDebugForm::Action_Watch_AddExecute() {
  std::string text;
  // A cancelled or empty answer adds nothing.
  if (InputExpression(text) && !text.empty()) AddWatch(text);
  UpdateDebugWindows();
}

void TDebugForm::Action_Watch_ChangeExecute() {
  // The header and the empty last row hold no watch, so changing them means adding one. That is
  // how a double click on the empty row makes a new watch.
  if (Row < 1 || Row >= RowCount() - 1) {
    Action_Watch_AddExecute();
    return;
  }
  std::string text = Grid[static_cast<size_t>(Row)][0];
  if (InputExpression(text)) Grid[static_cast<size_t>(Row)][0] = text;
  UpdateDebugWindows();
}

void TDebugForm::WatchGridDblClick() {
  Action_Watch_ChangeExecute();
  UpdateDebugWindows();
}

void TDebugForm::Action_Watch_DeleteExecute() {
  if (Row < 1 || Row >= RowCount() - 1) return;
  // The next row moves up into the selection. With header, x, y, empty and Row 2, deleting y
  // leaves the empty row selected.
  Grid.erase(Grid.begin() + Row);
  if (Row > RowCount() - 1) Row = RowCount() - 1;
}

void TDebugForm::Action_Watch_ClearExecute() {
  Grid = {{"Expression", "Value"}, {"", ""}};
  // Row 1 is now the empty row, the only one below the header.
  Row = 1;
}

bool TDebugForm::LoadWatches(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::string line;
  int32_t added = 0;
  // The limit is tested before reading, so no line is taken beyond it. Loaded watches are added to
  // those already in the grid, and an empty line becomes a watch with an empty expression.
  while (added < MaxLoadedWatches && std::getline(in, line)) {
    // The file is opened in binary mode, so the CR of the CR LF that SaveWatches writes is still
    // there and would become part of the expression.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    AddWatch(line);
    ++added;
  }
  // Reaching the end of the file does not set bad, so it counts as success. After a read error the
  // rows added so far stay.
  return !in.bad();
}

bool TDebugForm::SaveWatches(const std::string& path) const {
  std::string text;
  // Only the expressions are written; the values are worked out again after loading.
  for (int32_t row = 1; row < RowCount() - 1; ++row) text += Grid[static_cast<size_t>(row)][0] + "\r\n";
  return platform::ReplaceWholeFile(path, text.data(), text.size(), 0);
}

void TDebugForm::Action_Watch_LoadExecute() {
  std::string file;
  if (!DebugFileDialog(false, file)) return;
  if (!LoadWatches(file)) DebugMessage("Cannot open file \"" + file + "\".");
  UpdateDebugWindows();
}

void TDebugForm::Action_Watch_SaveExecute() {
  std::string file;
  if (!DebugFileDialog(true, file)) return;
  if (!SaveWatches(file)) DebugMessage("Cannot create file \"" + file + "\".");
}

void TDebugForm::Action_ExecuteExecute() {
  std::string text = LastCode;
  if (!DebugInputQuery("Execute some code.", "Please type in the code", text)) return;
  // Kept before compiling, so code with an error is offered again for correction. An empty answer
  // clears it, while a cancelled one leaves it alone.
  LastCode = text;
  if (text.empty()) return;
  // Cleared before compiling and again on both ways out, so an earlier error does not mix with
  // this code and an error from this code is not left in the channel for the game.
  ClearErrorChannel();
  CCode code(text, false);
  if (!code.Compile()) {
    ClearErrorChannel();
    DebugMessage("COMPILE ERROR");
    return;
  }
  CInstance scratch(0, 0.0, 0.0, 0);
  RValue result;
  ExecuteCode(&scratch, &scratch, code, result);
  ClearErrorChannel();
  UpdateDebugWindows();
}

void TDebugForm::Action_SpeedExecute() {
  if (!RoomWorld.CurrentRoom) return;
  std::string text = std::to_string(RoomWorld.CurrentRoom->room_speed);
  if (!DebugInputQuery("Changing Game Speed.", "Please provide the new speed", text)) return;
  // A text that is no integer, or a number below 1 such as 0, leaves the speed unchanged without a
  // message. The room is tested again because it was last looked at before the dialog.
  int32_t speed = 0;
  // The room speed stays positive, as the room_speed variable keeps it.
  if (ParseDebugInteger(text, speed) && speed >= 1 && RoomWorld.CurrentRoom) RoomWorld.CurrentRoom->room_speed = speed;
}

void TDebugForm::Action_Show_GlobalExecute() {
  // Shown before the update, because the refresh passes over hidden windows and would leave this
  // one with old text. The other Show commands keep the same order.
  ShowGlobalVariables();
  UpdateDebugWindows();
}

void TDebugForm::Action_Show_LocalExecute() {
  std::string text;
  if (!DebugInputQuery("Showing Local Variables.", "Please provide the instance id or object name.", text)) return;
  ShowLocalVariables(text);
  UpdateDebugWindows();
}

void TDebugForm::Action_Show_InstancesExecute() {
  ShowInstances();
  UpdateDebugWindows();
}

void TDebugForm::Action_Show_MessagesExecute() {
  ShowMessages();
  UpdateDebugWindows();
}

void TDebugForm::EvaluateWatches() {
  for (int32_t row = 1; row < RowCount() - 1; ++row) {
    auto& cells = Grid[static_cast<size_t>(row)];
    cells[1] = WatchValue(cells[0]);
  }
}

void TDebugForm::UpdateMouseId() {
  std::string panel = "mouse id: ";
  if (RoomWorld.CurrentRoom) {
    const double mx = GetWindowViewsMouseX();
    const double my = GetWindowViewsMouseY();
    // Goes from the last instance to the first and stops at the first hit, so of several under the
    // mouse the one latest in the list is named. With no hit the panel ends after "mouse id: ".
    for (int32_t i = RoomWorld.CurrentRoom->GetInstanceCount() - 1; i >= 0; --i) {
      const CInstance* instance = RoomWorld.CurrentRoom->GetInstance(i);
      if (instance && !instance->deleted && instance->CollidesWithPoint(true, mx, my)) {
        panel += std::to_string(instance->id);
        break;
      }
    }
  }
  StatusPanels[2] = panel;
}

void TDebugForm::UpdateStatus() {
  StatusPanels[0] = std::to_string(GameState.FramesPerSecond) + " fps";
  // This is the length of the room's list, which can still hold deleted instances that the
  // instances window leaves out.
  StatusPanels[1] = std::to_string(RoomWorld.CurrentRoom ? RoomWorld.CurrentRoom->GetInstanceCount() : 0) + " inst";
  UpdateMouseId();
}

void TDebugForm::UpdateWindows() {
  UpdateStatus();
  // Run before the windows are rebuilt, so a variable changed by a watch expression already shows
  // its new value in them.
  EvaluateWatches();
  RefreshGlobalVariables();
  RefreshLocalVariables();
  RefreshInstances();
}

platform::RToolFace TDebugForm::Face() const {
  platform::RToolFace face;
  for (const RActionEntry& entry : ACTIONS) {
    face.commands.push_back({entry.action->caption, entry.action->hint, entry.action->shortcut,
                             entry.enabled ? this->*entry.enabled : true});
  }
  face.commands[4].hint = StopBtnHint;  // the button's own hint
  // Positions in ACTIONS: 0 to 4 control the game, 5 to 10 the watches, 11 to 16 are the tools.
  // Load and Save, 9 and 10, are in the menu but not on the toolbar.
  face.menus = {{"&Run", {0, 1, 2, SEPARATOR, 3, 4}},
                {"&Watch", {5, 6, 7, 8, SEPARATOR, 9, 10}},
                {"&Tools", {11, 12, SEPARATOR, 13, 14, 15, 16}}};
  face.toolbar = {0, 1, 2, 3, 4, SEPARATOR, 5, 6, 7, 8};
  face.grid = Grid;
  face.selected_row = Row;
  face.first_column_width = ExpressionColumnWidth;
  face.status.assign(StatusPanels.begin(), StatusPanels.end());
  face.status_widths.assign(StatusPanelWidths.begin(), StatusPanelWidths.end());
  return face;
}

void TDebugForm::RunCommand(int index) {
  // Also refuses the separator's -1.
  if (index < 0 || index >= static_cast<int>(std::size(ACTIONS))) return;
  const RActionEntry& entry = ACTIONS[index];
  if (entry.enabled && !(this->*entry.enabled)) return;
  (this->*entry.handler)();
}

void TDebugForm::FormShow() {
  Visible = true;
  View.Show();
  Timer1.SetEnabled(true);
}

void TDebugForm::FormClose() {
  // Closing during a pause asks the game to stop and leaves the window and its timer as they are.
  // Hiding it here would take away the Run and Step buttons while the game still waits.
  if (GameState.GameRunning && GameState.GamePaused) {
    Call(Debugger.Commands.stop);
    return;
  }
  Timer1.SetEnabled(false);
  View.Hide();
  Visible = false;
}

void TDebugForm::Timer1Timer() {
  // Comes before the redraw so that the buttons show the present state. The mouse panel is updated
  // here too, so it follows the mouse while a paused game makes no steps.
  RefreshActionStates();
  UpdateMouseId();
  View.Redraw();
  RedrawDebugInfoForms();
  // While the game runs, the main loop runs them between its steps.
  if (GameState.GameRunning && GameState.GamePaused) RunDueDebuggerCommands(false);
}

void UpdateDebugWindows() {
  // Outside debug mode, or before the form exists, nothing is done, so callers need not check
  // either.
  if (!GameState.DebugMode || !Debugger.DebugForm) return;
  Debugger.DebugForm->UpdateWindows();
}

}  // namespace qv
