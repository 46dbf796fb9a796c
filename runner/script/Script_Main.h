// The game's scripts: the list read from the game data (script n is function id
// 100000 + n), its compilation while the game is prepared, the lookups by index and
// name, and the script call.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "runner/script/Script_Class.h"
#include "runner/script/Code_Exec.h"
#include "runner/script/Code_Main.h"

namespace qv {

class CCodeInstance;
class CStream;

constexpr int32_t SCRIPT_SECTION_VERSION = 800;

// The script list: a slot per script index (null for an empty slot), owning its scripts.
// Their code changes only through the list's routines (LoadScripts, ClearScripts,
// CompileScript), which count every change, so that a caller that remembers a script's
// code knows when to look it up again.
struct RScriptList {
  std::vector<std::unique_ptr<CScript>> slots;
  std::vector<std::string> names;  // parallel to slots, empty for an empty slot
  // Changes whenever the code of a listed script may have changed or gone. Never 0.
  // Read by every script call from code.
  uint64_t code_generation = 1;
};
// Hidden: no other module reads it, so code built position-independent reaches it
// directly.
extern RScriptList Scripts __attribute__((visibility("hidden")));

void ClearScripts();
// The game-data section: version 800, the count, then one compressed block per slot
// (exists; when set the name and the script's record). False for another version or a
// damaged script record; a record cut short throws EStreamReadError. Either way the
// list is then empty.
bool LoadScripts(CStream& stream);
// Compiles every script in index order. The first failure is reported as the fatal
// "COMPILATION ERROR in Script: " + name + CR + the compile error, and gives false.
bool CompileScripts();
// The same for the script of that index alone (true for an index without a script).
bool CompileScript(int32_t index);

int32_t GetScriptCount();
bool ScriptExists(int32_t index);
// The name; "<undefined>" when the script does not exist.
std::string GetScriptName(int32_t index);
// The index of the first existing script whose name equals the text exactly; -1 when none.
int32_t FindScriptByName(const std::string& name);
// Puts "In script " + name + ":" + CR before ErrorChannel.ErrorText.
void PrefixScriptError(int32_t index);
// Null when out of range or empty. Inline: every script call asks.
inline const CScript* GetScript(int32_t index) {
  if (index < 0 || static_cast<size_t>(index) >= Scripts.slots.size()) return nullptr;
  return Scripts.slots[static_cast<size_t>(index)].get();
}
// What ScriptCodeGeneration gives changes when the code of a listed script may have
// changed or gone.
inline uint64_t ScriptCodeGeneration() { return Scripts.code_generation; }

// Calls the script for self and other with argc arguments (at most 16 are passed) in
// ArgumentValues, whose caller's 16 values are put back afterwards. result is the
// script's value, the string "ERROR" after a run-time error, whose ErrorChannel.ErrorText then starts
// with "In script " + name + ":" + CR. False at once, with no message, when the script
// does not exist (or was never compiled).
// Inline: the interpreter's script calls come here.
inline bool ExecuteScript(int32_t index, CCodeInstance* self, CCodeInstance* other, int32_t argc, const RValue* args,
                          RValue& result) {
  const CScript* script = GetScript(index);
  // Scripts are compiled before any code runs; one that is not (the preparation
  // stopped) is not callable rather than an internal error.
  if (!script || !script->Code()) return false;
  bool ok = false;
  {
    CArgumentFrame frame(std::clamp(argc, 0, ARGUMENT_COUNT), args);
    result.SetReal(0.0);
    ok = ExecuteCodeForResult(self, other, *script->Code(), result);
    if (!ok) [[unlikely]] PrefixScriptError(index);
  }
  return ok;
}

}  // namespace qv
