#include "runner/core/Background_Main.h"

namespace qv {

RResourceSlots BackgroundSlots;

void ClearBackgrounds() { BackgroundSlots.Clear(); }

bool LoadBackgrounds(CStream& stream) {
  // Each existing slot's background record is read by the background class when it lands; until then only the name is kept.
  return ReadResourceSection(stream, 800, BackgroundSlots);
}

}  // namespace qv
