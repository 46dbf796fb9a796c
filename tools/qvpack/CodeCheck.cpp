#include "tools/qvpack/CodeCheck.h"

#include <cstdlib>
#include <exception>
#include <functional>
#include <optional>

#include "runner/builtins/Function_Library.h"
#include "runner/core/Event_Main.h"
#include "runner/core/Object_Main.h"
#include "runner/core/Run_Global.h"
#include "runner/core/Support_Stream.h"
#include "runner/core/TimeLine_Main.h"
#include "runner/core/Trigger_Class.h"
#include "runner/core/Trigger_Main.h"
#include "runner/game/Run_Main.h"
#include "runner/game/Runner_Load.h"
#include "runner/script/Code_Constant.h"
#include "runner/script/Code_Error.h"
#include "runner/script/Code_Function.h"
#include "runner/script/Code_Main.h"
#include "runner/script/Script_Main.h"

namespace qvpack {

namespace {

// Runs one of the runner's compile steps with its reports caught (no window, no log);
// false with the report it made.
bool Compiles(const std::function<bool()>& step, std::string& report) {
  qv::CErrorCapture capture;
  if (step()) return true;
  report = qv::ErrorLast.empty() ? qv::ErrorText : qv::ErrorLast;
  return false;
}

// The loading's progress lines are the runner's, not the packer's: QV_TRACE is set
// aside while the game is read.
class QuietTrace {
 public:
  QuietTrace() {
    if (const char* value = std::getenv("QV_TRACE")) saved_ = value;
    unsetenv("QV_TRACE");
  }
  ~QuietTrace() {
    if (saved_) setenv("QV_TRACE", saved_->c_str(), 1);
  }
  QuietTrace(const QuietTrace&) = delete;
  QuietTrace& operator=(const QuietTrace&) = delete;

 private:
  std::optional<std::string> saved_;
};

// An action's function is found as the runner finds it: a script of the game, a function
// of an extension package, or a built-in. (Checked before the game is read: the runner's
// loader would tell the player of a missing one.)
bool FunctionExists(const GameSource& source, const std::string& name) {
  for (const auto& script : source.scripts)
    if (script.first == name) return true;
  for (const ExtensionSource& package : source.extensions)
    for (const ExtensionFileSource& file : package.files)
      for (const ExtensionFunctionSource& function : file.functions)
        if (function.id >= 0 && function.name == name) return true;
  int32_t id = -1;
  return qv::FindFunctionId(name, id);
}

bool CheckActionFunctions(const GameSource& source, const std::vector<ObjectSource>& list, std::string& error) {
  for (const ObjectSource& object : list)
    for (const EventSource& event : object.events)
      for (const ActionSource& action : event.actions) {
        if (action.execution_type != 1 || FunctionExists(source, action.function)) continue;
        error = PlacedReport(action.place, "Failed to locate action function " + action.function);
        return false;
      }
  return true;
}

// The game's lists as the runner has them, read from the data the source makes.
bool ReadIntoRunner(const GameSource& source, std::string& error) {
  qv::CStream body(WriteGameBody(source));
  QuietTrace quiet;
  bool read = false;
  try {
    read = qv::ReadGameBodySections(body);
  } catch (const std::exception&) {
    read = false;
  }
  if (!read) error = "the runner cannot read the game data made from this source";
  return read;
}

// A constant's value compiled as the runner compiles it; when it is a constant
// expression the constant is defined with its value (nothing runs).
bool DefineIfConstant(const std::string& name, const std::string& value, std::string& report) {
  std::unique_ptr<qv::CCode> code = qv::CCode::Create(value, true);
  if (!Compiles([&] { return code->Compile(); }, report)) return false;
  if (code->mode == qv::CODE_CONSTANT) qv::AddConstant(name, code->constant);
  return true;
}

// The extension packages' constants come before the game's own, as when the runner
// prepares them; a package's own mistakes are left to the runner's report.
void DefineExtensionConstants(const GameSource& source) {
  for (const ExtensionSource& package : source.extensions)
    for (const ExtensionFileSource& file : package.files)
      for (const auto& [name, value] : file.constants) {
        std::string unused;
        if (qv::IsValidIdentifier(name)) DefineIfConstant(name, value, unused);
      }
}

bool DefineGameConstants(const GameSource& source, std::string& error) {
  for (size_t i = 0; i < source.constants.size(); ++i) {
    const auto& [name, value] = source.constants[i];
    const SourcePlace place = i < source.constant_places.size() ? source.constant_places[i] : SourcePlace{};
    if (!qv::IsValidIdentifier(name)) {
      error = PlacedReport(place, "Constant name " + name + "  is not valid.");
      return false;
    }
    std::string report;
    if (!DefineIfConstant(name, value, report)) {
      error = PlacedReport(place, "Value for constant " + name + "  is not valid.\r" + report);
      return false;
    }
  }
  return true;
}

// An event number as the data stores it: an object named by the event resolved to its
// index (-1 when it names none).
int32_t StoredNumber(const GameSource& source, const ObjectSource& object, int32_t number) {
  if (number > NAMED_PARTNER) return number;
  const std::string& name = object.names[static_cast<size_t>(NAMED_PARTNER - number)];
  int32_t index = -1;
  if (Number(name, index)) return index;
  for (size_t i = 0; i < source.objects.size(); ++i)
    if (source.objects[i].name == name) return static_cast<int32_t>(i);
  return -1;
}

// Where the action the runner stopped at stands: the code's place for a failure in its
// code, else the action's own entry (its arguments). Of two events of one type and
// number an object keeps the later; of two moments of one step a time line runs the
// earlier first.
SourcePlace ActionPlace(const GameSource& source, const ObjectSource& object, bool moment, int32_t type,
                        int32_t number, int32_t position, const std::string& report) {
  const ActionSource* found = nullptr;
  for (const EventSource& event : object.events) {
    if (event.type != type || StoredNumber(source, object, event.number) != number) continue;
    if (position < 0 || static_cast<size_t>(position) >= event.actions.size()) continue;
    found = &event.actions[static_cast<size_t>(position)];
    if (moment) break;
  }
  if (!found) return {object.file, 0};
  return report.find("COMPILATION ERROR in code action") != std::string::npos ? found->code_place : found->place;
}

bool CheckCreationCodes(const GameSource& source, std::string& error) {
  for (size_t r = 0; r < source.rooms.size(); ++r) {
    const RoomSource& room = source.rooms[r];
    const int32_t index = static_cast<int32_t>(r);
    std::string report;
    for (const RoomInstanceSource& instance : room.instances) {
      if (instance.code.empty()) continue;
      qv::CCode code(instance.code, false);
      const std::string place = qv::InstanceCreationCodePlace(instance.id, index);
      if (!Compiles([&] { return qv::CompileCreationCode(code, place); }, report)) {
        error = PlacedReport(instance.code_place, report);
        return false;
      }
    }
    if (room.code.empty()) continue;
    qv::CCode code(room.code, false);
    if (!Compiles([&] { return qv::CompileCreationCode(code, qv::RoomCreationCodePlace(index)); }, report)) {
      error = PlacedReport(room.code_place, report);
      return false;
    }
  }
  return true;
}

}  // namespace

std::string PlacedReport(const SourcePlace& place, const std::string& report) {
  int line = place.line;
  const std::string mark = "Error in code at line ";
  if (const size_t at = report.find(mark); at != std::string::npos) {
    const int n = std::atoi(report.c_str() + at + mark.size());
    if (n >= 1 && line >= 1) line += n - 1;
  }
  std::string text = (place.file.empty() ? std::string("game") : place.file) + ":" + std::to_string(line) + ": ";
  for (const char c : report) {
    if (c == '\r') text += '\n';
    else if (c != '\n') text += c;
  }
  return text;
}

bool CheckGameCode(const GameSource& source, std::string& error) {
  qv::BindLanguageToEngine();
  if (!CheckActionFunctions(source, source.time_lines, error) || !CheckActionFunctions(source, source.objects, error) ||
      !ReadIntoRunner(source, error))
    return false;
  DefineExtensionConstants(source);
  if (!DefineGameConstants(source, error)) return false;
  std::string report;
  for (int32_t i = 0; i < qv::GetTriggerCount(); ++i) {
    qv::CTrigger* trigger = qv::GetTrigger(i);
    if (!trigger || Compiles([&] { return trigger->Compile(); }, report)) continue;
    const size_t k = static_cast<size_t>(i);
    error = PlacedReport(k < source.triggers.size() ? source.triggers[k].place : SourcePlace{}, report);
    return false;
  }
  for (int32_t i = 0; i < qv::GetScriptCount(); ++i) {
    if (Compiles([&] { return qv::CompileScript(i); }, report)) continue;
    const size_t k = static_cast<size_t>(i);
    error = PlacedReport(k < source.script_places.size() ? source.script_places[k] : SourcePlace{}, report);
    return false;
  }
  for (size_t i = 0; i < source.time_lines.size(); ++i) {
    if (Compiles([&] { return qv::CompileTimeLine(static_cast<int32_t>(i)); }, report)) continue;
    error = PlacedReport(
        ActionPlace(source, source.time_lines[i], true, 0, qv::CurrentEventNumber, qv::CurrentEventAction, report), report);
    return false;
  }
  for (size_t i = 0; i < source.objects.size(); ++i) {
    if (Compiles([&] { return qv::CompileObject(static_cast<int32_t>(i)); }, report)) continue;
    error = PlacedReport(ActionPlace(source, source.objects[i], false, qv::CurrentEventType, qv::CurrentEventNumber,
                                     qv::CurrentEventAction, report),
                         report);
    return false;
  }
  // Then what runs when the game starts: the libraries' initialization code, and the
  // creation codes as their rooms are entered.
  for (size_t i = 0; i < source.library_init_code.size(); ++i) {
    if (source.library_init_code[i].empty()) continue;
    qv::CCode code(source.library_init_code[i], false);
    if (Compiles([&] { return qv::CompileLibraryInitCode(code); }, report)) continue;
    error = PlacedReport(i < source.library_init_places.size() ? source.library_init_places[i] : SourcePlace{},
                         report);
    return false;
  }
  return CheckCreationCodes(source, error);
}

}  // namespace qvpack
