// The game's scripts: the list read from the game data and the lookups by name.
#pragma once

#include <cstdint>
#include <string>

namespace qv {

// The index of the first script slot whose name equals the text exactly; -1 when none.
int32_t FindScriptByName(const std::string& name);

}  // namespace qv
