// Event performing. For now: the initialization code of the action libraries, read
// from the game data; running it at game start belongs to the game-start code.
#pragma once

#include <string>
#include <vector>

#include "runner/core/Support_Stream.h"

namespace qv {

extern std::vector<std::string> LibraryInitCode;

// Version 500, the count, then the texts.
bool LoadLibraryInitCode(CStream& stream);

}  // namespace qv
