// The backgrounds list.
#pragma once

#include "runner/core/Resource_Section.h"

namespace qv {

// The slots read from the game data. Each existing slot's background record is read by the background class when it lands; until then only the name is kept.
extern RResourceSlots BackgroundSlots;

void ClearBackgrounds();
// The game-data section: version 800, the count, one compressed block per slot.
bool LoadBackgrounds(CStream& stream);

}  // namespace qv
