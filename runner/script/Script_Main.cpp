#include "runner/script/Script_Main.h"

namespace qv {

// The script list comes with the scripts issue; until then the game has no scripts.
int32_t FindScriptByName(const std::string&) { return -1; }

}  // namespace qv
