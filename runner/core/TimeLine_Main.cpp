#include "runner/core/TimeLine_Main.h"

namespace qv {

RResourceSlots TimeLineSlots;

void ClearTimeLines() { TimeLineSlots.Clear(); }

bool LoadTimeLines(CStream& stream) {
  // Each existing slot's time-line body is read by the time-line class when it lands; until then only the name is kept.
  return ReadResourceSection(stream, 800, TimeLineSlots);
}

}  // namespace qv
