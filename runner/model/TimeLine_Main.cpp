#include "runner/model/TimeLine_Main.h"

#include "runner/model/Event_Main.h"
#include "runner/support/Resource_Section.h"
#include "runner/support/Run_Global.h"
#include "runner/support/Support_Stream.h"
#include "runner/script/Code_Error.h"

namespace qv {

std::vector<std::unique_ptr<CTimeLine>> TimeLines;
std::vector<std::string> TimeLineNames;
int32_t TimeLineCount = 0;

namespace {

bool LoadTimeLineBody(int32_t index, CStream& block) {
  try {
    auto timeLine = std::make_unique<CTimeLine>();
    if (!timeLine->LoadFromStream(block)) return false;
    TimeLines[static_cast<size_t>(index)] = std::move(timeLine);
    return true;
  } catch (const EStreamReadError&) {
    return false;
  }
}

}  // namespace

void ClearTimeLines() {
  TimeLines.clear();
  TimeLineNames.clear();
  TimeLineCount = 0;
}

void InstallTimeLineSeams() {
  SetTimeLineMomentLookup(GetTimeLineMoment);
  ErrorPlaceNames().time_line_name = GetTimeLineName;
}

bool LoadTimeLines(CStream& stream) {
  ClearTimeLines();
  RResourceSlots slots;
  const bool ok = ReadResourceSection(stream, TIMELINE_SECTION_VERSION, slots, [&](int32_t index, CStream& block) {
    if (TimeLines.size() < slots.names.size()) TimeLines.resize(slots.names.size());
    return LoadTimeLineBody(index, block);
  });
  if (!ok) {
    ClearTimeLines();
    return false;
  }
  TimeLines.resize(slots.names.size());
  TimeLineNames = std::move(slots.names);
  TimeLineCount = static_cast<int32_t>(TimeLines.size());
  return true;
}

bool TimeLineExists(int32_t index) { return GetTimeLine(index) != nullptr; }

CTimeLine* GetTimeLine(int32_t index) {
  if (index < 0 || index >= TimeLineCount) return nullptr;
  return TimeLines[static_cast<size_t>(index)].get();
}

std::string GetTimeLineName(int32_t index) {
  if (!TimeLineExists(index)) return "<undefined>";
  return TimeLineNames[static_cast<size_t>(index)];
}

int32_t FindTimeLineByName(const std::string& name) {
  for (int32_t i = 0; i < TimeLineCount; ++i)
    if (TimeLineExists(i) && TimeLineNames[static_cast<size_t>(i)] == name) return i;
  return -1;
}

bool CompileTimeLineActions() {
  for (int32_t i = 0; i < TimeLineCount; ++i)
    if (!CompileTimeLine(i)) return false;
  return true;
}

bool CompileTimeLine(int32_t index) {
  CTimeLine* timeLine = GetTimeLine(index);
  if (!timeLine) return true;
  GameState.CurrentEventObject = index;
  return timeLine->CompileMoments();
}

int32_t AddTimeLine() {
  const int32_t index = TimeLineCount;
  TimeLines.push_back(std::make_unique<CTimeLine>());
  TimeLineNames.push_back("__newtimeline" + std::to_string(index));
  TimeLineCount = index + 1;
  return index;
}

bool DeleteTimeLine(int32_t index) {
  if (!TimeLineExists(index)) return false;
  TimeLines[static_cast<size_t>(index)].reset();
  TimeLineNames[static_cast<size_t>(index)].clear();
  return true;
}

std::shared_ptr<CEvent> GetTimeLineMoment(int32_t index, int32_t position, int32_t& step) {
  const CTimeLine* timeLine = GetTimeLine(index);
  if (!timeLine) return nullptr;
  step = timeLine->GetMomentTime(position);
  return timeLine->ShareMomentEvent(position);
}

}  // namespace qv
