// The fonts list.
#pragma once

#include "runner/core/Resource_Section.h"

namespace qv {

// The slots read from the game data. Each existing slot's font record is read by the font class when it lands; until then only the name is kept.
extern RResourceSlots FontSlots;

void ClearFonts();
// The game-data section: version 800, the count, one compressed block per slot.
bool LoadFonts(CStream& stream);

}  // namespace qv
