#include "runner/core/Object_Main.h"

namespace qv {

RResourceSlots ObjectSlots;

void ClearObjects() { ObjectSlots.Clear(); }

bool LoadObjects(CStream& stream) {
  // Each existing slot's object body (version 430, with its events) is read by the object class when it lands; until then only the name is kept.
  return ReadResourceSection(stream, 800, ObjectSlots);
}

}  // namespace qv
