// The sprites list.
#pragma once

#include "runner/core/Resource_Section.h"

namespace qv {

// The slots read from the game data. Each existing slot's sprite record (subimages and masks) is read by the sprite class when it lands; until then only the name is kept.
extern RResourceSlots SpriteSlots;

void ClearSprites();
// The game-data section: version 800, the count, one compressed block per slot.
bool LoadSprites(CStream& stream);

}  // namespace qv
