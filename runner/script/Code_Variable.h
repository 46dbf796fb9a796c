// Variable names and ids: built-in variables by their table index, every other name
// interned to an id from 100000 for the rest of the run.
#pragma once

#include <cstdint>
#include <string>

namespace qv {

int32_t InternVariableName(const std::string& name);
std::string GetUserVariableName(int32_t id);  // "<unknown variable>" outside the list
// How many user names are interned: their ids are 100000 .. 100000 + count - 1.
int32_t GetUserVariableCount();
// The built-in's index when there is one, else the interned id.
int32_t FindVariableId(const std::string& name);
// Built-in names below 100000, user names from 100000.
std::string GetVariableName(int32_t id);

}  // namespace qv
