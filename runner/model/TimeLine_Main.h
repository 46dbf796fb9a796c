// The time-line list: one slot per time line of the game, empty once deleted. Indexes
// never move; new time lines are appended.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "runner/model/TimeLine_Class.h"
#include "runner/support/Resource_Section.h"

namespace qv {

class CStream;

constexpr int32_t TIMELINE_SECTION_VERSION = 800;

// A slot per time line (null for an empty one) with its name; TimeLines.Count() is the
// count of time lines.
extern TResourceList<CTimeLine> TimeLines;

void ClearTimeLines();
// Makes the list what the event unit performs time-line moments from and what the error
// reporter names time lines by. Done once at program start (InstallSeams).
void InstallTimeLineSeams();
// The game-data section: version 800, the count, one compressed block per slot with
// "exists" and, when set, the name and the time-line body. False for another version
// or a damaged body; a body cut short throws EStreamReadError. Either way the list is
// then left empty.
bool LoadTimeLines(CStream& stream);

bool TimeLineExists(int32_t index);
CTimeLine* GetTimeLine(int32_t index);  // null when out of range or empty
// "<undefined>" when the time line does not exist.
std::string GetTimeLineName(int32_t index);
// The first existing slot of exactly that name (case-sensitive); -1 when none.
int32_t FindTimeLineByName(const std::string& name);
// Compiles every time line's moments with CurrentEventObject at its index, so that a
// failure names the time line; false at the first failure.
bool CompileTimeLineActions();
// The same for the time line of that index alone (true when it does not exist). A
// failure leaves CurrentEventNumber at the moment's step and CurrentEventAction at the
// action's position.
bool CompileTimeLine(int32_t index);
// Appends an empty time line named "__newtimeline<index>"; returns its index.
int32_t AddTimeLine();
// Frees the time line and empties its slot and name; false when it does not exist.
bool DeleteTimeLine(int32_t index);

// The event of the moment at position of time line index and its step; null when there
// is none (what performing a moment needs of the list).
std::shared_ptr<CEvent> GetTimeLineMoment(int32_t index, int32_t position, int32_t& step);

}  // namespace qv
