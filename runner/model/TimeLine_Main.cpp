/*
 * Holds the global list of time lines and passes loading, lookup, compiling and deletion by index
 * on to it. Two of its functions are also handed to the event unit and the error reporter, which
 * reach time lines through them.
 */
#include "runner/model/TimeLine_Main.h"

#include "runner/model/Event_Main.h"
#include "runner/support/Resource_Section.h"
#include "runner/support/Run_Global.h"
#include "runner/support/Support_Stream.h"
#include "runner/script/Code_Error.h"

namespace qv {

TResourceList<CTimeLine> TimeLines;

void ClearTimeLines() { TimeLines.Clear(); }

void InstallTimeLineSeams() {
  SetTimeLineMomentLookup(GetTimeLineMoment);
  ErrorPlaceNames().time_line_name = GetTimeLineName;
}

bool LoadTimeLines(CStream& stream) {
  // A record cut short throws, like every read of the game data: the list is then left
  // empty by the section's own reading.
  const bool ok = TimeLines.LoadSection(stream, TIMELINE_SECTION_VERSION,
                                        [](CTimeLine& timeLine, CStream& block) { return timeLine.LoadFromStream(block); });
  if (!ok) ClearTimeLines();
  return ok;
}

bool TimeLineExists(int32_t index) { return TimeLines.Exists(index); }
CTimeLine* GetTimeLine(int32_t index) { return TimeLines.Get(index); }
std::string GetTimeLineName(int32_t index) { return TimeLines.Name(index); }
int32_t FindTimeLineByName(const std::string& name) { return TimeLines.Find(name); }

bool CompileTimeLineActions() {
  for (int32_t i = 0; i < TimeLines.Count(); ++i)
    if (!CompileTimeLine(i)) return false;
  return true;
}

bool CompileTimeLine(int32_t index) {
  CTimeLine* timeLine = GetTimeLine(index);
  // A missing time line counts as success, so compiling the whole list passes over emptied slots
  // instead of stopping there.
  if (!timeLine) return true;
  GameState.CurrentEventObject = index;
  return timeLine->CompileMoments();
}

int32_t AddTimeLine() {
  // The callback has nothing to fill in: a default-constructed time line already has no moments.
  return TimeLines.Append("__newtimeline", [](CTimeLine&) { return true; });
}

bool DeleteTimeLine(int32_t index) { return TimeLines.Delete(index); }

std::shared_ptr<CEvent> GetTimeLineMoment(int32_t index, int32_t position, int32_t& step) {
  const CTimeLine* timeLine = GetTimeLine(index);
  if (!timeLine) return nullptr;
  // For a position that is not a moment, step becomes 0 and the result is null; when the time line
  // itself is missing, step keeps the caller's value.
  step = timeLine->GetMomentTime(position);
  return timeLine->ShareMomentEvent(position);
}

}  // namespace qv
