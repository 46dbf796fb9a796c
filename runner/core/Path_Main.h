// The paths list.
#pragma once

#include "runner/core/Resource_Section.h"

namespace qv {

// The slots read from the game data. Each existing slot's path record is read by the path class when it lands; until then only the name is kept.
extern RResourceSlots PathSlots;

void ClearPaths();
// The game-data section: version 800, the count, one compressed block per slot.
bool LoadPaths(CStream& stream);

}  // namespace qv
