// The game's own constants as stored in the game data: names and value texts, kept in
// their stored order until the preparation pass defines them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "runner/support/Support_Stream.h"

namespace qv {

extern std::vector<std::string> UserConstantNames;
extern std::vector<std::string> UserConstantValues;
extern int32_t UserConstantCount;

void ClearUserConstants();
// Version 800, the count, then name and value text per constant (no blocks).
bool LoadUserConstants(CStream& stream);

}  // namespace qv
