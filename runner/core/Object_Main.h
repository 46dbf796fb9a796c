// The objects list.
#pragma once

#include "runner/core/Resource_Section.h"

namespace qv {

// The slots read from the game data. Each existing slot's object body (version 430, with its events) is read by the object class when it lands; until then only the name is kept.
extern RResourceSlots ObjectSlots;

void ClearObjects();
// The game-data section: version 800, the count, one compressed block per slot.
bool LoadObjects(CStream& stream);

}  // namespace qv
