#include "runner/core/Font_Main.h"

namespace qv {

RResourceSlots FontSlots;

void ClearFonts() { FontSlots.Clear(); }

bool LoadFonts(CStream& stream) {
  // Each existing slot's font record is read by the font class when it lands; until then only the name is kept.
  return ReadResourceSection(stream, 800, FontSlots);
}

}  // namespace qv
