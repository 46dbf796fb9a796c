// Event performing: running an event's action list for a self and an other instance,
// with blocks, questions, else, repeat, exit and applies-to; the inheritance of events
// from parent objects; time-line moments; the action libraries' initialization code.
// Every routine stops at once while a room request is pending.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace qv {

class CAction;
class CCode;
class CEvent;
class CInstance;
class CStream;

// The position that means "nothing more to run".
constexpr int32_t ACTION_LIST_END = 10000000;

void PerformEvent(CInstance* self, CInstance* other, int32_t type, int32_t number);
void PerformEventForAll(int32_t type, int32_t number);
void PerformObjectEvent(CInstance* self, CInstance* other, int32_t object, int32_t type, int32_t number);
void PerformTimeLineMoment(CInstance* self, CInstance* other, int32_t timeLine, int32_t position);

// The event of object (or of its nearest ancestor that has it; for collisions also
// with the other object's ancestors) and the object that defines it.
CEvent* FindEventForPerform(int32_t object, int32_t type, int32_t number, int32_t& definer);

int32_t RunAction(CInstance* self, CInstance* other, const CEvent& event, int32_t position);
int32_t SkipAction(const CEvent& event, int32_t position);

// What moments need of the time-line list: the event of the moment at position of time
// line timeLine and its step, or null. The time-line list installs its lookup here at
// program start (InstallSeams). The performer holds its share of the event while the
// actions run, so a moment's code may clear its own moment or delete its time line.
using TimeLineMomentLookup = std::shared_ptr<CEvent> (*)(int32_t timeLine, int32_t position, int32_t& step);
void SetTimeLineMomentLookup(TimeLineMomentLookup lookup);

// The library initialization code read from the game data, and how deep events are
// nested now: one record, read through EventState.
struct REventState {
  std::vector<std::string> LibraryInitCode;
  // Events performed from inside events (event_perform in its own event, a user event
  // that performs itself) nest without bound unless stopped: past a depth the event is
  // refused with the interpreter's recursion error instead of exhausting the stack.
  int32_t EventDepth = 0;
  // Where the moments of time lines are found (installed at program start).
  TimeLineMomentLookup MomentLookup = nullptr;
  // No code, no event being performed; the moment lookup stays installed.
  void Reset() {
    LibraryInitCode.clear();
    EventDepth = 0;
  }
};
extern REventState EventState;
constexpr int32_t LIBRARY_INIT_VERSION = 500;
// Version 500, the count, then the texts.
bool LoadLibraryInitCode(CStream& stream);
// Compiles and runs every non-empty text for a temporary instance; always true.
bool RunLibraryInitCode();
// Compiles one text (made as statements); a failure is reported as the fatal
// "COMPILATION ERROR in library initialization code" + CR + the compile error, and gives
// false.
bool CompileLibraryInitCode(CCode& code);

}  // namespace qv
