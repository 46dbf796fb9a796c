/*
 * Builds the text of the debugger's information windows, and shows, saves and prints it. The line
 * builders read the running game: built-in variables through the getter table, the user's
 * variables through their lists, and both pass through DebugValueText and DebugVariableLine, so
 * the windows share one layout. The Refresh functions put those lines into visible windows, while
 * the message log is appended to directly. The view copies Lines through its face callback when it
 * draws. The windows belong to the shared Debugger state, and closing one only hides it, so its
 * object is there for the next use.
 */
#include "runner/windows/Debug_Info.h"

#include <cctype>
#include <cmath>
#include <cstdio>

#include "platform/os/FileSystem.h"
#include "platform/os/LocalTime.h"
#include "platform/ui/PrintDocument.h"
#include "runner/model/Instance_Class.h"
#include "runner/model/Object_Main.h"
#include "runner/model/Room_Class.h"
#include "runner/model/Room_Main.h"
#include "runner/support/Run_Global.h"
#include "runner/model/Sprite_Main.h"
#include "runner/support/Support_Number_Text.h"
#include "runner/script/Code_Variable.h"
#include "runner/script/Variable_Main.h"
#include "runner/windows/Debug_Main.h"

namespace qv {

namespace {

// DebugValueText compares after scaling by a power of ten, so the same limit gets stricter for the
// value itself as more decimals are tried.
constexpr double CLOSE_ENOUGH = 1e-12;
constexpr size_t NAME_COLUMN = 20;
constexpr int32_t VALUE_DIGITS = 10;

const char* const INPUT_VARIABLES[] = {"mouse_x",      "mouse_y",          "mouse_button",      "mouse_lastbutton",
                                       "keyboard_key", "keyboard_lastkey", "keyboard_lastchar", "keyboard_string"};
const char* const GAME_VARIABLES[] = {"score",      "lives",      "health",          "room",         "room_width",
                                      "room_height", "room_speed", "room_persistent", "cursor_sprite"};
const char* const PROGRAM_VARIABLES[] = {"working_directory", "temp_directory", "program_directory",
                                         "secure_mode",       "error_occurred", "error_last"};

const char* const MOTION_VARIABLES[] = {"x",        "y",       "direction", "speed",            "hspeed",
                                        "vspeed",   "friction", "gravity",  "gravity_direction"};
const char* const IMAGE_VARIABLES[] = {"id",           "object_index", "sprite_index", "image_index", "image_single",
                                       "image_speed",  "image_xscale", "image_yscale", "mask_index",  "solid",
                                       "visible",      "persistent",   "depth"};
const char* const PATH_VARIABLES[] = {"path_index", "path_position", "path_orientation", "path_scale"};

// A built-in variable read for the instance through the table's getter; a name the
// table does not have, or a read that fails, shows 0.
std::string BuiltinLine(const char* name, CInstance* instance) {
  RValue value = RValue::Real(0);
  const int32_t id = FindBuiltinVariable(name);
  if (id >= 0) {
    const RBuiltinVariable& variable = BuiltinVariables()[static_cast<size_t>(id)];
    // A failed read sets the value back to 0, so nothing the getter wrote before failing is shown.
    // An entry without a getter keeps the 0 from above.
    if (variable.getter && !variable.getter(instance, 0, value)) value = RValue::Real(0);
  }
  return DebugVariableLine(name, DebugValueText(value));
}

// Taking the array by reference lets N come from its type, so a name added to one of the lists
// above needs no count changed.
template <size_t N>
void AddBuiltinLines(std::vector<std::string>& lines, const char* const (&names)[N], CInstance* instance) {
  for (const char* name : names) lines.push_back(BuiltinLine(name, instance));
}

void AddVariableLines(std::vector<std::string>& lines, const CVariableList& list) {
  for (const RVariable& variable : list.variables) {
    lines.push_back(DebugVariableLine(GetVariableName(variable.id), DebugValueText(variable.value)));
  }
}

// The pointer is taken by reference so that a window made here stays in the Debugger state. The
// caption counts only on the call that makes the window.
TDebugInfoForm& ShowForm(std::unique_ptr<TDebugInfoForm>& form, const char* caption) {
  if (!form) form = std::make_unique<TDebugInfoForm>(caption);
  if (!form->Visible) form->Show();
  return *form;
}

// A window never made counts as not shown, so callers may use the pointer after a true result.
bool Shown(const std::unique_ptr<TDebugInfoForm>& form) { return form && form->Visible; }

}  // namespace

std::string DebugValueText(const RValue& value, char decimal_mark) {
  if (value.IsString()) return value.str;
  const double x = value.real;
  // The text is made from the rounded value, so a residue as in 3.0000000000001 disappears and 3
  // is shown. NaN and the infinities fail this test and those in the loop, and reach the last
  // return.
  if (std::fabs(x - std::round(x)) < CLOSE_ENOUGH) return ShownNumberText(std::round(x), decimal_mark);
  // Stops at the first count of decimals that makes the scaled value whole: 2.5 gives 250 and
  // takes 2 decimals; 0.125 gives 12.5, then 1250, and takes 4; 1/3 never fits and falls through
  // to 10.
  for (int32_t decimals = 2; decimals <= 8; decimals += 2) {
    const double scaled = x * std::pow(10.0, decimals);
    if (std::fabs(scaled - std::round(scaled)) < CLOSE_ENOUGH) {
      return FixedNumberText(x, VALUE_DIGITS, decimals, decimal_mark);
    }
  }
  return FixedNumberText(x, VALUE_DIGITS, 10, decimal_mark);
}

std::string DebugValueText(const RValue& value) { return DebugValueText(value, platform::LocaleDecimalMark()); }

std::string DebugVariableLine(const std::string& name, const std::string& value) {
  std::string line = name + ":";
  // "score:" has 6 characters and gets 14 spaces. A name of 19 characters or more fills the column
  // with its colon, and the value follows without a blank.
  if (line.size() < NAME_COLUMN) line.append(NAME_COLUMN - line.size(), ' ');
  line += value;
  std::string kept;
  kept.reserve(line.size());
  for (char c : line) {
    if (c != '\0') kept += c;
  }
  return kept;
}

std::string DebugSeparatorLine() { return std::string(32, '_'); }

TDebugInfoForm::TDebugInfoForm(std::string caption) : Caption(std::move(caption)) {}

void TDebugInfoForm::Show() {
  Visible = true;
  if (!View) {
    platform::RToolWindowPlace place;
    place.caption = Caption;
    place.width = Width;
    place.height = Height;
    place.on_top = true;
    // The callbacks keep this, so the form must not move while View lives. Holding forms by
    // unique_ptr ensures that, even when the vector of local windows grows and moves its records.
    View = std::make_unique<platform::ToolForm>(
        place,
        [this] {
          platform::RToolFace face;
          face.commands = {{"Save", SaveBtnHint, "", true}, {"Print", PrintBtnHint, "", true}};
          // These are positions in face.commands, with -1 as the separator between the two
          // buttons.
          face.toolbar = {0, -1, 1};
          face.lines = Lines;
          return face;
        },
        platform::RToolHandlers{[this](int index) {
                                  // The index follows the order of face.commands, so a command
                                  // added there needs its own case here, or it would print.
                                  if (index == 0) SaveBtnClick();
                                  else PrintBtnClick();
                                },
                                nullptr, nullptr, [this] { CloseBtnClick(); }, true});
  }
  // Set on every showing because ShowLocalVariables gives a reused window a new caption after its
  // view was made.
  View->SetCaption(Caption);
  View->Show();
}

void TDebugInfoForm::CloseBtnClick() {
  Visible = false;
  if (View) View->Hide();
}

void TDebugInfoForm::Redraw() {
  if (View && Visible) View->Redraw();
}

void TDebugInfoForm::PrintBtnClick() const {
  // The text of the window in its font ("Courier New" of 11 pixels, 8.25 points).
  if (platform::PrintTextDocument(PrintTitle, Lines, "Courier New", 8.25) == platform::PrintResult::Failed) {
    // Only Failed is reported; with other results the function ends silently.
    DebugMessage("The information could not be printed.");
  }
}

void RedrawDebugInfoForms() {
  for (TDebugInfoForm* form : {Debugger.DebugGlobalForm.get(), Debugger.DebugInstancesForm.get(), Debugger.DebugMessagesForm.get()}) {
    if (form) form->Redraw();
  }
  // ShowLocalVariables gives a record its form when it adds it, so no null check is needed here,
  // unlike for the three single windows.
  for (RInfoRec& record : Debugger.DebugLocalForms) record.form->Redraw();
}

void TDebugInfoForm::SetLines(std::vector<std::string> lines) {
  Lines = std::move(lines);
  // With TopLine 40, a new text of 10 lines moves it to 9. An empty text makes last -1, and
  // TopLine becomes 0.
  const int32_t last = static_cast<int32_t>(Lines.size()) - 1;
  if (TopLine > last) TopLine = last < 0 ? 0 : last;
  if (TopLine < 0) TopLine = 0;
}

std::string TDebugInfoForm::Text() const {
  std::string text;
  for (const std::string& line : Lines) {
    text += line;
    text += "\r\n";
  }
  return text;
}

bool TDebugInfoForm::SaveToFile(const std::string& path) const {
  const std::string text = Text();
  return platform::ReplaceWholeFile(path, text.data(), text.size(), 0);
}

void TDebugInfoForm::SaveBtnClick() const {
  std::string file;
  // A cancelled dialog writes nothing and gives no message.
  if (!DebugFileDialog(true, file)) return;
  if (!SaveToFile(file)) DebugMessage("Cannot create file \"" + file + "\".");
}

void FreeDebugInfoForms() {
  Debugger.DebugGlobalForm.reset();
  Debugger.DebugInstancesForm.reset();
  Debugger.DebugMessagesForm.reset();
  Debugger.DebugLocalForms.clear();
}

void ShowDebugMessage(const std::string& text) {
  if (!Debugger.DebugForm) return;
  // The caption must match the one in ShowMessages, since whichever of the two runs first makes
  // the window.
  if (!Debugger.DebugMessagesForm) Debugger.DebugMessagesForm = std::make_unique<TDebugInfoForm>("Messages");
  // Appended without SetLines, so TopLine stays where it is, and nothing is drawn here: a shown
  // window gets the text at its next redraw.
  Debugger.DebugMessagesForm->Lines.push_back(text);
  Debugger.DebugMessagesForm->Lines.emplace_back();
}

TDebugInfoForm& ShowGlobalVariables() { return ShowForm(Debugger.DebugGlobalForm, "Global Variables"); }
TDebugInfoForm& ShowInstances() { return ShowForm(Debugger.DebugInstancesForm, "All Instances"); }
TDebugInfoForm& ShowMessages() { return ShowForm(Debugger.DebugMessagesForm, "Messages"); }

TDebugInfoForm* ShowLocalVariables(const std::string& text) {
  RInfoRec* record = nullptr;
  for (RInfoRec& candidate : Debugger.DebugLocalForms) {
    if (!candidate.form->Visible) {
      // The hidden window is taken over with its old lines, which stay until RefreshLocalVariables
      // rebuilds them for the new id and name.
      record = &candidate;
      break;
    }
  }
  if (!record) {
    if (Debugger.DebugLocalForms.size() >= MAX_LOCAL_WINDOWS) return nullptr;
    Debugger.DebugLocalForms.push_back(RInfoRec{std::make_unique<TDebugInfoForm>(), -1, ""});
    // Taken after push_back, which may move the records and make earlier pointers to them invalid.
    record = &Debugger.DebugLocalForms.back();
  }
  int32_t id = -1;
  // "100003" is followed as an id, "ball" gives -1 and is looked up by object name. Digits beyond
  // 32 bits also count as a name.
  record->id = ParseDebugInteger(text, id) ? id : -1;
  record->name = text;
  record->form->Caption = "Local Variables for " + text;
  record->form->Show();
  return record->form.get();
}

std::vector<std::string> GlobalVariableLines() {
  // Stands in for the instance that the getters take as an argument.
  CInstance reader(0, 0.0, 0.0, 0);
  std::vector<std::string> lines;
  AddBuiltinLines(lines, INPUT_VARIABLES, &reader);
  lines.push_back(DebugSeparatorLine());
  AddBuiltinLines(lines, GAME_VARIABLES, &reader);
  lines.push_back(DebugSeparatorLine());
  AddBuiltinLines(lines, PROGRAM_VARIABLES, &reader);
  lines.push_back(DebugSeparatorLine());
  AddVariableLines(lines, GlobalVariables);
  return lines;
}

std::vector<std::string> LocalVariableLines(int32_t id, const std::string& name) {
  CInstance* found = nullptr;
  if (RoomWorld.CurrentRoom) {
    for (int32_t i = 0; i < RoomWorld.CurrentRoom->GetInstanceCount() && !found; ++i) {
      CInstance* instance = RoomWorld.CurrentRoom->GetInstance(i);
      if (!instance || instance->deleted) continue;
      // Either match is enough, so the first instance in room order wins. Deleted instances still
      // in the list were passed over above.
      if (instance->id == id || GetObjectName(instance->object_index) == name) found = instance;
    }
  }
  // The record keeps its id and name, so the window fills again at a later refresh once an
  // instance matches.
  if (!found) return {"NO SUCH INSTANCE EXISTS"};
  std::vector<std::string> lines;
  AddBuiltinLines(lines, MOTION_VARIABLES, found);
  lines.push_back(DebugSeparatorLine());
  AddBuiltinLines(lines, IMAGE_VARIABLES, found);
  lines.push_back(DebugSeparatorLine());
  AddBuiltinLines(lines, PATH_VARIABLES, found);
  lines.push_back(DebugSeparatorLine());
  AddVariableLines(lines, found->variables);
  return lines;
}

std::vector<std::string> InstanceLines() {
  // The heading follows the row format of 6, 14 and 14 characters with blanks between: the two
  // name headings end at columns 21 and 36, and the rule is 36 long.
  std::vector<std::string> lines = {"   Id     Object Name    Sprite Name", std::string(36, '_')};
  if (!RoomWorld.CurrentRoom) return lines;
  for (int32_t i = 0; i < RoomWorld.CurrentRoom->GetInstanceCount(); ++i) {
    const CInstance* instance = RoomWorld.CurrentRoom->GetInstance(i);
    if (!instance || instance->deleted) continue;
    const std::string object = GetObjectName(instance->object_index);
    const std::string sprite = GetSpriteName(instance->sprite_index);
    std::vector<char> text(32 + object.size() + sprite.size());
    std::snprintf(text.data(), text.size(), "%6d %14s %14s", instance->id, object.c_str(), sprite.c_str());
    lines.emplace_back(text.data());
  }
  return lines;
}

void RefreshGlobalVariables() {
  if (Shown(Debugger.DebugGlobalForm)) Debugger.DebugGlobalForm->SetLines(GlobalVariableLines());
}

void RefreshLocalVariables() {
  for (RInfoRec& record : Debugger.DebugLocalForms) {
    // Lines are built only for visible windows, which spares a walk through the room for each
    // hidden one.
    if (record.form->Visible) record.form->SetLines(LocalVariableLines(record.id, record.name));
  }
}

void RefreshInstances() {
  if (Shown(Debugger.DebugInstancesForm)) Debugger.DebugInstancesForm->SetLines(InstanceLines());
}

bool ParseDebugInteger(const std::string& text, int32_t& value) {
  size_t at = 0;
  while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
  bool negative = false;
  if (at < text.size() && (text[at] == '-' || text[at] == '+')) negative = text[at++] == '-';
  // Refuses an empty text, blanks alone and a lone sign. On each failure value keeps what the
  // caller put in it.
  if (at >= text.size()) return false;
  int64_t number = 0;
  for (; at < text.size(); ++at) {
    // Blanks are accepted only in front, so "12 " is refused.
    if (!std::isdigit(static_cast<unsigned char>(text[at]))) return false;
    number = number * 10 + (text[at] - '0');
    // Checked at each digit, so the 64-bit number cannot overflow however long the text is.
    // 2147483648 itself must pass, because with a minus sign it is the smallest 32-bit value;
    // without one, the range check below refuses it.
    if (number > int64_t{1} << 31) return false;
  }
  if (negative) number = -number;
  if (number < INT32_MIN || number > INT32_MAX) return false;
  value = static_cast<int32_t>(number);
  return true;
}

}  // namespace qv
