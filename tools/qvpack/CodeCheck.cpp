#include "tools/qvpack/CodeCheck.h"

#include <cstdlib>
#include <exception>
#include <functional>
#include <optional>

#include "runner/model/Constant_Main.h"
#include "runner/builtins/Constant_Resource.h"
#include "runner/model/Event_Main.h"
#include "runner/model/Game_Body.h"
#include "runner/model/Game_Info.h"
#include "runner/model/Model_Seams.h"
#include "runner/model/Object_Main.h"
#include "runner/model/Room_Creation.h"
#include "runner/support/Run_Global.h"
#include "runner/support/Support_Stream.h"
#include "runner/names/Builtin_Names.h"
#include "runner/model/TimeLine_Main.h"
#include "runner/model/Trigger_Class.h"
#include "runner/model/Trigger_Main.h"
#include "runner/script/Code_Constant.h"
#include "runner/script/Code_Error.h"
#include "runner/script/Code_Callable.h"
#include "runner/script/Code_Function.h"
#include "runner/script/Code_Main.h"
#include "runner/script/Extension_Class.h"
#include "runner/script/Extension_Main.h"
#include "runner/script/Variable_Main.h"
#include "runner/script/Script_Main.h"

namespace qvpack {

namespace {

// Runs one of the runner's compile steps with its reports caught (no window, no log);
// false with the report it made.
bool Compiles(const std::function<bool()>& step, std::string& report) {
  qv::CErrorCapture capture;
  if (step()) return true;
  report = qv::ErrorChannel.ErrorLast.empty() ? qv::ErrorChannel.ErrorText : qv::ErrorChannel.ErrorLast;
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
        if (function.id >= 0 && qv::TrimmedExtensionName(function.name) == name) return true;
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
    // The game information has no window here: it is read past.
    read = qv::ReadGameBodySections(body, nullptr, [](qv::CStream& stream) {
      qv::RGameInfo info;
      return qv::ReadGameInfo(stream, info);
    });
  } catch (const std::exception&) {
    read = false;
  }
  if (!read) error = "the runner cannot read the game data made from this source";
  return read;
}

// Whether the packer may run a compiled constant value: only what needs nothing of the
// running game and changes nothing outside the language (constants, operators, the
// self-contained built-ins, the scratch instance's and global user variables). A script
// call may stand too: scripts are compiled after the constants, so the call fails as it
// does when the game starts, and nothing of it runs. Extension functions (a DLL or
// package code) and built-in variables are left to the running game.
bool MayRunWhenPacked(const qv::RToken& node) {
  switch (node.kind) {
    case qv::NODE_CALL:
      if (node.id >= qv::EXTENSION_ID_BASE) return false;
      if (node.id < qv::SCRIPT_ID_BASE && !qv::IsSelfContainedBuiltin(node.id)) return false;
      break;
    case qv::NODE_VARIABLE:
    case qv::NODE_FIXED_VARIABLE:
      if (node.id < qv::BUILTIN_VARIABLE_ID_LIMIT) return false;
      break;
    default:
      break;
  }
  for (const qv::RToken& child : node.children)
    if (!MayRunWhenPacked(child)) return false;
  return true;
}

// One constant defined as the runner defines it when the game starts: the name trimmed
// and checked, the value compiled and run with the scratch instance. A failure is the
// runner's message box text with the compiler's or the run's report under it; a value
// that runs but reports an error is that report (the player would see it at every
// start). A value the packer may not run (see above) leaves the constant undefined: its
// name is compiled as a variable's until the game starts.
bool DefineConstantNow(const std::string& name, const std::string& value, const SourcePlace& name_place,
                       const SourcePlace& value_place, std::string& error) {
  const std::string trimmed = qv::ConstantDefinitionName(name);
  if (!qv::IsValidIdentifier(trimmed)) {
    error = PlacedReport(name_place, qv::InvalidConstantNameMessage(trimmed));
    return false;
  }
  // The runner's message box says only this; the report below it says why.
  auto invalid = [&](const std::string& why) {
    return qv::InvalidConstantValueMessage(trimmed) + (why.empty() ? std::string() : "\r" + why);
  };
  std::string report;
  std::unique_ptr<qv::CCode> code;
  if (!Compiles([&] { return (code = qv::CompileConstantValue(value)) != nullptr; }, report)) {
    error = PlacedReport(value_place, invalid(report));
    return false;
  }
  if (!MayRunWhenPacked(code->root)) return true;
  qv::RValue result;
  bool ran = false;
  if (!Compiles([&] { return (ran = qv::RunConstantValue(*code, result)) && qv::ErrorChannel.ErrorLast.empty(); },
                report)) {
    error = PlacedReport(value_place, ran ? report : invalid(report));
    return false;
  }
  qv::AddConstant(trimmed, result);
  return true;
}

// The extension packages' constants come before the game's own, as when the runner
// prepares them (from its own lists, as it read them from the data).
bool DefineExtensionConstants(const GameSource& source, std::string& error) {
  for (size_t p = 0; p < qv::Extensions.ExtensionPackages.size() && p < source.extensions.size(); ++p) {
    const auto& files = qv::Extensions.ExtensionPackages[p]->files;
    for (size_t f = 0; f < files.size() && f < source.extensions[p].files.size(); ++f) {
      const ExtensionFileSource& file = source.extensions[p].files[f];
      for (size_t c = 0; c < files[f]->constants.size(); ++c) {
        const auto places = c < file.constant_places.size() ? file.constant_places[c] : std::pair<SourcePlace, SourcePlace>{};
        const qv::CExtensionConstant& constant = *files[f]->constants[c];
        if (!DefineConstantNow(constant.name, constant.value, places.first, places.second, error)) return false;
      }
    }
  }
  return true;
}

// Where the body of a script file's function starts: the line of the "#define" section
// that gives it its body (the last of its name).
SourcePlace FunctionBodyPlace(const ExtensionFileSource& file, const std::string& external_name) {
  SourcePlace place{file.source_file, 0};
  const std::string content(file.content.begin(), file.content.end());
  for (const qv::RScriptSection& section : qv::SplitScriptSections(content))
    if (section.name == external_name) place.line = static_cast<int>(section.first_line) + 1;
  return place;
}

// Then the packages' functions, each as the runner prepares it (a script file's
// compiled; DLLs are not bound: there is no temp folder they were written to).
bool PrepareExtensionFunctions(const GameSource& source, std::string& error) {
  qv::SizeExtensionTables();
  for (size_t p = 0; p < qv::Extensions.ExtensionPackages.size() && p < source.extensions.size(); ++p) {
    const qv::CExtensionPackage& package = *qv::Extensions.ExtensionPackages[p];
    for (size_t f = 0; f < package.files.size() && f < source.extensions[p].files.size(); ++f) {
      const qv::CExtensionFile& file = *package.files[f];
      for (const auto& function : file.functions) {
        const std::string external_name = function->external_name;
        std::string report;
        if (Compiles([&] { return qv::PrepareExtensionFunction(package, file, *function); }, report)) continue;
        error = PlacedReport(FunctionBodyPlace(source.extensions[p].files[f], external_name), report);
        return false;
      }
    }
  }
  return true;
}

// A file's initialization and finalization functions must be functions of that file:
// the game's start (and end) stops at one that is not.
bool CheckFileFunctions(const GameSource& source, std::string& error) {
  for (size_t p = 0; p < qv::Extensions.ExtensionPackages.size() && p < source.extensions.size(); ++p) {
    const auto& files = qv::Extensions.ExtensionPackages[p]->files;
    for (size_t f = 0; f < files.size() && f < source.extensions[p].files.size(); ++f) {
      const ExtensionFileSource& file = source.extensions[p].files[f];
      for (const bool initialization : {true, false}) {
        const std::string message = qv::MissingFileFunctionMessage(*files[f], initialization);
        if (message.empty()) continue;
        error = PlacedReport(initialization ? file.init_place : file.final_place, message);
        return false;
      }
    }
  }
  return true;
}

bool DefineGameConstants(const GameSource& source, std::string& error) {
  for (size_t i = 0; i < source.constants.size(); ++i) {
    const auto& [name, value] = source.constants[i];
    const SourcePlace place = i < source.constant_places.size() ? source.constant_places[i] : SourcePlace{};
    if (!DefineConstantNow(name, value, place, place, error)) return false;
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
  // The language as the runner binds it, without the engine: the built-ins' names
  // (only the self-contained ones can run), the resource names and the model's seams.
  // No error window: every report is captured.
  qv::RegisterBuiltinNames();
  qv::InstallResourceNameResolver();
  qv::InstallModelSeams();
  if (!CheckActionFunctions(source, source.time_lines, error) || !CheckActionFunctions(source, source.objects, error) ||
      !ReadIntoRunner(source, error))
    return false;
  // The runner's start-up order: the packages' constants and functions, then the game's
  // constants, triggers, scripts, time lines and objects.
  if (!DefineExtensionConstants(source, error) || !PrepareExtensionFunctions(source, error) ||
      !CheckFileFunctions(source, error) || !DefineGameConstants(source, error))
    return false;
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
    error = PlacedReport(ActionPlace(source, source.time_lines[i], true, 0, qv::GameState.CurrentEventNumber,
                                     qv::GameState.CurrentEventAction, report),
                         report);
    return false;
  }
  for (size_t i = 0; i < source.objects.size(); ++i) {
    if (Compiles([&] { return qv::CompileObject(static_cast<int32_t>(i)); }, report)) continue;
    error = PlacedReport(ActionPlace(source, source.objects[i], false, qv::GameState.CurrentEventType,
                                     qv::GameState.CurrentEventNumber, qv::GameState.CurrentEventAction, report),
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
