/*
 * Keeps the trigger slots and fills them from the game data without names.
 */
#include "runner/core/Trigger_Main.h"

namespace qv {

RResourceSlots TriggerSlots;

void ClearTriggers() { TriggerSlots.Clear(); }

bool LoadTriggers(CStream& stream) {
  return ReadResourceSection(stream, 800, TriggerSlots, {}, /*with_names=*/false);
}

}  // namespace qv
