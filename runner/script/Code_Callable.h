// The one id space of every callable, as the compiler resolves a call: built-ins below
// 100000 (Code_Function), scripts from 100000 (Script_Main), extension functions from
// 500000 (Extension_Main).
#pragma once

#include <cstdint>
#include <string>

namespace qv {

// Registered argument count of a built-in, -1 for a script, the declared count of an
// extension function, -100 for an id that names nothing.
int32_t GetFunctionArgCount(int32_t id);

// Scripts first, then extension functions, then built-ins; exact, case-sensitive.
bool FindFunctionId(const std::string& name, int32_t& id);

}  // namespace qv
