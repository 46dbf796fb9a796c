// The 155 built-in variables: the 51 of an instance first (ids 0 to 50), then the 104
// game-wide ones (ids 51 to 154), entered into the built-in variable table in that order.
#pragma once

#include <cstdint>
#include <span>

#include "runner/script/Variable_Main.h"

namespace qv {

constexpr int32_t INSTANCE_VARIABLE_COUNT = 51;
constexpr int32_t GLOBAL_VARIABLE_COUNT = 104;
constexpr int32_t BUILTIN_VARIABLE_COUNT = INSTANCE_VARIABLE_COUNT + GLOBAL_VARIABLE_COUNT;
constexpr int32_t FIRST_GLOBAL_VARIABLE_ID = INSTANCE_VARIABLE_COUNT;

// One line of the registration tables.
struct RBuiltinVariableEntry {
  const char* name;
  bool array;            // takes an index (the others ignore it)
  BuiltinGetter getter;
  BuiltinSetter setter;  // nullptr: read-only, registered not settable
};

// The module initialisation, run once at program start before the game data are read
// (a second call does nothing): RegisterInstanceVariables, then RegisterGlobalVariables.
void InitializeVariableBuiltInUnit();
void RegisterInstanceVariables();
void RegisterGlobalVariables();
// Releases nothing: the table lives until the program ends.
void FinalizeVariableBuiltInUnit();

// The registration tables, in id order.
std::span<const RBuiltinVariableEntry> InstanceVariableEntries();
std::span<const RBuiltinVariableEntry> GlobalVariableEntries();

}  // namespace qv
