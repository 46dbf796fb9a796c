#include "runner/core/Sprite_Main.h"

namespace qv {

RResourceSlots SpriteSlots;

void ClearSprites() { SpriteSlots.Clear(); }

bool LoadSprites(CStream& stream) {
  // Each existing slot's sprite record (subimages and masks) is read by the sprite class when it lands; until then only the name is kept.
  return ReadResourceSection(stream, 800, SpriteSlots);
}

}  // namespace qv
