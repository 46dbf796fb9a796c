#include "runner/core/Path_Main.h"

namespace qv {

RResourceSlots PathSlots;

void ClearPaths() { PathSlots.Clear(); }

bool LoadPaths(CStream& stream) {
  // Each existing slot's path record is read by the path class when it lands; until then only the name is kept.
  return ReadResourceSection(stream, 800, PathSlots);
}

}  // namespace qv
