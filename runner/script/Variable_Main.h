// The table of built-in variables, the global scope and the reading and writing of a
// variable of one instance or of a target (all instances, an object's, one by id).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "runner/script/Code_Value.h"
#include "runner/script/Variable_Class.h"

namespace qv {

class CCodeInstance;
class CInstance;
class CStream;

// Built-in variable access. The instance is the one whose variable is meant (global
// built-ins ignore it); index is the combined array index (0 for a plain use). False
// means the read or write failed, e.g. an index outside the variable's range.
using BuiltinGetter = bool (*)(CInstance* instance, int32_t index, RValue& value);
using BuiltinSetter = bool (*)(CInstance* instance, int32_t index, const RValue& value);

struct RBuiltinVariable {
  std::string name;  // at most 64 characters
  BuiltinGetter getter = nullptr;
  BuiltinSetter setter = nullptr;
  bool settable = false;
};

constexpr int32_t BUILTIN_VARIABLE_MAX = 500;
constexpr size_t BUILTIN_VARIABLE_NAME_MAX = 64;
// Ids below this are built-in variables (no id between 500 and 99999 exists).
constexpr int32_t BUILTIN_VARIABLE_ID_LIMIT = 10000;

// Appends a record (name cut to 64 characters); beyond 500 records shows
// "INTERNAL ERROR: Adding too many variables" and adds nothing.
void RegisterBuiltinVariable(const std::string& name, BuiltinGetter getter, BuiltinSetter setter,
                             bool settable);
const std::vector<RBuiltinVariable>& BuiltinVariables();
int32_t FindBuiltinVariable(const std::string& name);  // -1 when none
std::string GetBuiltinVariableName(int32_t id);        // "<unknown built-in variable>"

// The global scope.
extern CVariableList GlobalVariables;
void InitGlobalVariables();
void DeclareGlobalVariable(int32_t id);
// The declared-global flags, by id - 100000.
constexpr size_t DECLARED_GLOBAL_INITIAL = 10000;
__attribute__((always_inline)) inline std::vector<uint8_t>& DeclaredGlobal() {
  static std::vector<uint8_t> flags(DECLARED_GLOBAL_INITIAL, 0);
  return flags;
}
// Inline: every variable written without a target asks.
__attribute__((always_inline)) inline bool IsGlobalVariable(int32_t id) {
  const int64_t k = static_cast<int64_t>(id) - USER_VARIABLE_ID_BASE;
  const std::vector<uint8_t>& flags = DeclaredGlobal();
  return k >= 0 && k < static_cast<int64_t>(flags.size()) && flags[static_cast<size_t>(k)] != 0;
}
bool GetGlobalVariable(int32_t id, int32_t index, RValue& value);
void SetGlobalVariable(int32_t id, int32_t index, const RValue& value);
// The saved-game record of the global scope (version 700): the variable list, then the
// declared-global flags. Another version reads nothing more and changes nothing; a
// damaged record gives false.
constexpr int32_t GLOBAL_VARIABLES_VERSION = 700;
void SaveGlobalVariables(CStream& stream);
bool LoadGlobalVariables(CStream& stream);
// The same record read aside, so that a saved game can be checked whole before the
// running global scope is replaced. present is false for another version (nothing more
// read); false for a damaged record.
struct RGlobalScope {
  bool present = false;
  CVariableList variables;
  std::vector<uint8_t> declared;  // the declared-global flags, by id - 100000
};
bool ReadGlobalVariables(CStream& stream, RGlobalScope& scope);
// Makes a scope read by ReadGlobalVariables the running one (nothing when not present).
void InstallGlobalVariables(RGlobalScope&& scope);

// One instance: ids below 10000 through the built-in's getter and setter, others
// through the instance's own list.
bool GetInstanceVariable(CCodeInstance* instance, int32_t id, int32_t index, RValue& value);
bool SetInstanceVariable(CCodeInstance* instance, int32_t id, int32_t index, const RValue& value);

// A target of the running room: -3 all, 100000 and above an instance id, 0 to 99999 an
// object with its descendants. Writes to a target without instances succeed unchanged.
bool GetTargetVariable(int32_t target, int32_t id, int32_t index, RValue& value);
bool SetTargetVariable(int32_t target, int32_t id, int32_t index, const RValue& value);
// The instance such a target reads from (all: the first not marked deleted; an object:
// its first such instance or a descendant's), or null.
CCodeInstance* TargetInstanceForRead(int32_t target);

// The instance of the room with that id, through the two remembered positions. When a
// destroyed instance and a live one share the id (an instance changed into another
// object, until the next purge) the live one is found. Null when there is none; for a
// write, when only destroyed instances have the id, one of them (callers skip it).
CCodeInstance* FindInstanceById(int32_t id, bool forRead);

}  // namespace qv
