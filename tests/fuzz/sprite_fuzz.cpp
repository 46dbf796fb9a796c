// Any bytes as a stored sprite, a stored background and a sprite list section: reading
// must never crash, and a sprite that was read answers its mask tests.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "tests/fuzz/Fuzz_Seams.h"
#include "runner/model/Background_Class.h"
#include "runner/model/Sprite_Class.h"
#include "runner/model/Sprite_Main.h"
#include "runner/support/Support_Stream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<uint8_t> bytes(data, data + size);
  try {
    qv::CStream s(bytes);
    qv::CSprite sprite;
    if (sprite.LoadFromStream(s)) {
      const qv::RBox box{-8, -8, 40, 40};
      sprite.MaskContainsPoint(1, box, 0, 0, 1, 1, 0, 2, 2);
      sprite.MaskOverlapsLine(-1, box, 3, 3, -1.5, 2, 30, -8, 0, 40, 17);
      sprite.MasksOverlap(0, box, 0, 0, 1, 1, 0, sprite, 1, box, 1, 1, 1, 1, 0);
      sprite.BuildMasks(false, 2, qv::TRect{-3, 2, 50, 7}, 2, 0);
    }
  } catch (const std::exception&) {
  }
  try {
    qv::CStream s(bytes);
    qv::CBackground back;
    back.LoadFromStream(s);
  } catch (const std::exception&) {
  }
  try {
    qv::CStream s(bytes);
    qv::LoadSprites(s);
  } catch (const std::exception&) {
  }
  qv::ClearSprites();
  return 0;
}
