// The timeLines list.
#pragma once

#include "runner/core/Resource_Section.h"

namespace qv {

// The slots read from the game data. Each existing slot's time-line body is read by the time-line class when it lands; until then only the name is kept.
extern RResourceSlots TimeLineSlots;

void ClearTimeLines();
// The game-data section: version 800, the count, one compressed block per slot.
bool LoadTimeLines(CStream& stream);

}  // namespace qv
