#include "runner/model/Event_Main.h"

#include <algorithm>
#include <array>

#include "runner/model/Instance_Class.h"
#include "runner/model/Object_Main.h"
#include "runner/support/Resource_Section.h"
#include "runner/support/Run_Global.h"
#include "runner/support/Support_Number.h"
#include "runner/support/Support_Stream.h"
#include "runner/script/Code_Error.h"
#include "runner/script/Code_Exec.h"
#include "runner/script/Code_Function.h"
#include "runner/script/Code_World.h"

namespace qv {

REventState EventState;

namespace {

class CEventDepth {
 public:
  CEventDepth() { ++EventState.EventDepth; }
  ~CEventDepth() { --EventState.EventDepth; }
  CEventDepth(const CEventDepth&) = delete;
  CEventDepth& operator=(const CEventDepth&) = delete;
  static bool Refused() {
    if (EventState.EventDepth < MAX_EXECUTION_DEPTH) return false;
    ShowRuntimeError(RECURSION_MESSAGE, false);
    return true;
  }
};

bool RequestPending() { return GameState.RoomRequest != ROOM_REQUEST_NONE; }

// Keeps the current-event globals and puts them back when the event ends.
class CEventScope {
 public:
  CEventScope(int32_t object, int32_t type, int32_t number)
      : object_(GameState.CurrentEventObject),
        type_(GameState.CurrentEventType),
        number_(GameState.CurrentEventNumber) {
    GameState.CurrentEventObject = object;
    GameState.CurrentEventType = type;
    GameState.CurrentEventNumber = number;
  }
  ~CEventScope() {
    GameState.CurrentEventObject = object_;
    GameState.CurrentEventType = type_;
    GameState.CurrentEventNumber = number_;
  }
  CEventScope(const CEventScope&) = delete;
  CEventScope& operator=(const CEventScope&) = delete;

 private:
  int32_t object_, type_, number_;
};

void RunActionList(CInstance* self, CInstance* other, const CEvent& event) {
  int32_t i = 0;
  while (i < event.ActionCount()) i = RunAction(self, other, event, i);
}

const CAction& ActionAt(const CEvent& event, int32_t position) { return *event.GetAction(position); }
bool Within(const CEvent& event, int32_t position) { return position >= 0 && position < event.ActionCount(); }

// An argument's value: its constant, or its expression evaluated for self and other.
RValue ArgumentValue(CInstance* self, CInstance* other, const CAction& action, int32_t k) {
  const size_t i = static_cast<size_t>(k);
  const CCode* code = action.argument_codes[i].get();
  if (!code) return action.argument_values[i];
  RValue value;
  ExecuteCodeReportingError(self, other, *code, value);
  return value;
}

// A failed script or extension call from an action: its error is in the channel.
void ReportCallError() {
  const std::string message = TakeErrorText();
  if (!message.empty()) ShowRuntimeError(message, false);
}

bool RelativeOption(const CAction& action) { return action.may_be_relative && action.relative; }

// The code of a code action with count arguments: they are argument0... while it runs,
// and the values they replaced come back afterwards. Out of line: the usual code action
// (code written in an event) has none.
__attribute__((noinline)) void RunCodeWithArguments(CInstance* self, CInstance* other, const CAction& action,
                                                    int32_t count, RValue& result) {
  std::array<RValue, ACTION_MAX_ARGUMENTS> saved;
  for (int32_t k = 0; k < count; ++k) saved[static_cast<size_t>(k)] = ArgumentValues[static_cast<size_t>(k)];
  for (int32_t k = 0; k < count; ++k) ArgumentValues[static_cast<size_t>(k)] = ArgumentValue(self, other, action, k);
  if (action.compiled_code) ExecuteCodeReportingError(self, other, *action.compiled_code, result);
  for (int32_t k = 0; k < count; ++k) ArgumentValues[static_cast<size_t>(k)] = saved[static_cast<size_t>(k)];
}

// Runs a code action for self and other with its arguments as argument0... and its
// relative option, both computed and seen with the option set.
void ExecuteCodeAction(CInstance* self, CInstance* other, const CAction& action, RValue& result) {
  const int32_t count = std::clamp(action.argument_count, 0, ACTION_MAX_ARGUMENTS);
  const bool savedRelative = GameState.ArgumentRelative;
  GameState.ArgumentRelative = RelativeOption(action);
  if (count > 0)
    RunCodeWithArguments(self, other, action, count, result);
  else if (action.compiled_code)
    ExecuteCodeReportingError(self, other, *action.compiled_code, result);
  GameState.ArgumentRelative = savedRelative;
}

// Calls the function of a function action for self and other; false when it names none.
// Kept out of line: its 16 argument slots are not made for the code actions.
__attribute__((noinline)) bool CallActionFunction(CInstance* self, CInstance* other, const CAction& action,
                                                  RValue& result) {
  if (action.execution_type != EXECUTE_FUNCTION || action.function_id < 0) return false;
  GameState.ArgumentRelative = RelativeOption(action);
  // The handler gets the 16 slots every built-in call gets; those past the count are 0.
  std::array<RValue, BUILTIN_ARG_SLOTS> args;
  const int32_t argc = std::clamp(action.argument_count, 0, ACTION_MAX_ARGUMENTS);
  for (int32_t k = 0; k < argc; ++k) args[static_cast<size_t>(k)] = ArgumentValue(self, other, action, k);
  const int32_t id = action.function_id;
  if (id >= EXTENSION_ID_BASE) {
    if (!CallExtensionFunctionId(id - EXTENSION_ID_BASE, self, other, argc, args.data(), result))
      ReportCallError();
  } else if (id >= SCRIPT_ID_BASE) {
    if (!CallScriptFunction(id - SCRIPT_ID_BASE, self, other, argc, args.data(), result))
      ReportCallError();
  } else {
    const auto& table = BuiltinFunctions();
    if (static_cast<size_t>(id) < table.size() && table[static_cast<size_t>(id)].handler)
      table[static_cast<size_t>(id)].handler(self, other, argc, args.data(), result);
  }
  return true;
}

// Runs the action for self and other; false when it has nothing to run. Inlined into
// the action runners: every action performed comes here.
__attribute__((always_inline)) inline bool ExecuteAction(CInstance* self, CInstance* other, const CAction& action,
                                                         RValue& result) {
  result = RValue();
  // Code runs for an instance; with none (applies-to other where there is no other)
  // nothing runs.
  if (!self) return false;
  if (action.execution_type == EXECUTE_CODE) {
    ExecuteCodeAction(self, other, action, result);
    return true;
  }
  return CallActionFunction(self, other, action, result);
}

bool EvaluateQuestion(CInstance* self, CInstance* other, const CAction& action) {
  // A question that neither calls nor runs anything answers false, the not flag aside.
  if (action.execution_type != EXECUTE_FUNCTION && action.execution_type != EXECUTE_CODE) return false;
  RValue result;
  ExecuteAction(self, other, action, result);
  const bool answer = result.real >= 0.5;
  return action.not_flag ? !answer : answer;
}

int32_t SkipActionBlock(const CEvent& event, int32_t position) {
  int32_t j = position + 1;
  while (Within(event, j) && ActionAt(event, j).kind != ACTION_END_BLOCK) j = SkipAction(event, j);
  return j >= ACTION_LIST_END ? ACTION_LIST_END : j + 1;
}

int32_t RunActionBlock(CInstance* self, CInstance* other, const CEvent& event, int32_t position) {
  int32_t j = position + 1;
  while (Within(event, j) && ActionAt(event, j).kind != ACTION_END_BLOCK) {
    j = RunAction(self, other, event, j);
    if (j >= ACTION_LIST_END || RequestPending()) return ACTION_LIST_END;
  }
  return j + 1;
}

// The instances an applies-to object names: those of the object and its descendants.
template <typename F>
bool ForObjectInstances(int32_t object, F&& visit) {
  CInstanceWorld* world = InstanceWorld();
  if (!world) return true;
  const int32_t count = world->ObjectInstanceCount(object);
  for (int32_t k = 0; k < count && k < world->ObjectInstanceCount(object); ++k) {
    CInstance* instance = EngineInstance(world->ObjectInstance(object, k));
    if (!instance || instance->deleted) continue;
    if (!visit(instance)) return false;
  }
  return true;
}

// The runners of one action; RunAction has checked that position is within the list and
// that no room request is pending.
int32_t RunSimpleAction(CInstance* self, CInstance* other, const CEvent& event, int32_t position) {
  GameState.CurrentEventAction = position;
  const CAction& action = ActionAt(event, position);
  if (action.kind == ACTION_EXIT) return ACTION_LIST_END;
  RValue result;
  if (!action.uses_applies_to || action.applies_to == TARGET_SELF) {
    ExecuteAction(self, other, action, result);
  } else if (action.applies_to == TARGET_OTHER) {
    ExecuteAction(other, self, action, result);
  } else if (action.applies_to >= 0) {
    if (!ForObjectInstances(action.applies_to, [&](CInstance* instance) {
          ExecuteAction(instance, other, action, result);
          return !RequestPending();
        }))
      return ACTION_LIST_END;
  }
  return RequestPending() ? ACTION_LIST_END : position + 1;
}

int32_t RunQuestionAction(CInstance* self, CInstance* other, const CEvent& event, int32_t position) {
  GameState.CurrentEventAction = position;
  const CAction& action = ActionAt(event, position);
  bool answer = true;
  if (!action.uses_applies_to || action.applies_to == TARGET_SELF) {
    answer = EvaluateQuestion(self, other, action);
  } else if (action.applies_to == TARGET_OTHER) {
    answer = EvaluateQuestion(other, self, action);
  } else if (action.applies_to >= 0) {
    bool stopped = false;
    ForObjectInstances(action.applies_to, [&](CInstance* instance) {
      if (!EvaluateQuestion(instance, other, action)) answer = false;
      if (RequestPending()) stopped = true;
      return answer && !stopped;
    });
    if (stopped) return ACTION_LIST_END;
  }
  int32_t j = answer ? RunAction(self, other, event, position + 1) : SkipAction(event, position + 1);
  if (Within(event, j) && ActionAt(event, j).kind == ACTION_ELSE)
    j = answer ? SkipAction(event, j + 1) : RunAction(self, other, event, j + 1);
  return RequestPending() ? ACTION_LIST_END : j;
}

int32_t RunRepeatAction(CInstance* self, CInstance* other, const CEvent& event, int32_t position) {
  GameState.CurrentEventAction = position;
  const CAction& action = ActionAt(event, position);
  const int32_t count = action.argument_count > 0 ? RoundToInt(ArgumentValue(self, other, action, 0).real) : 0;
  if (RequestPending()) return ACTION_LIST_END;
  for (int32_t n = 0; n < count; ++n) {
    const int32_t j = RunAction(self, other, event, position + 1);
    if (j >= ACTION_LIST_END || RequestPending()) return ACTION_LIST_END;
  }
  return SkipAction(event, position + 1);
}

// The event (type, number) of object or of its nearest ancestor that has it, and the
// object that has it in definer. Every performed event looks here first, most of them
// for an object that has the event itself or none at all.
__attribute__((always_inline)) inline CEvent* FindOnChain(int32_t object, int32_t type, int32_t number,
                                                          int32_t& definer) {
  // A cycle of parents ends after as many steps as there are objects.
  int32_t steps = GetObjectCount();
  for (const CObject* resource = GetObjectResource(object); resource; resource = GetObjectResource(object)) {
    if (CEvent* event = resource->GetEvent(type, number)) {
      definer = object;
      return event;
    }
    if (steps-- <= 0) break;
    object = resource->parent_index;
  }
  return nullptr;
}

// A collision event of object's chain with an ancestor of the other object, number.
__attribute__((noinline)) CEvent* FindCollisionWithAncestor(int32_t object, int32_t number, int32_t& definer) {
  if (!ObjectExists(number)) return nullptr;
  int32_t steps = GetObjectCount();
  for (int32_t a = GetObjectResource(number)->parent_index; ObjectExists(a) && steps-- > 0;
       a = GetObjectResource(a)->parent_index)
    if (CEvent* event = FindOnChain(object, EVENT_COLLISION, a, definer)) return event;
  return nullptr;
}

// FindEventForPerform, inlined where events are performed.
__attribute__((always_inline)) inline CEvent* FindEvent(int32_t object, int32_t type, int32_t number,
                                                        int32_t& definer) {
  if (CEvent* event = FindOnChain(object, type, number, definer)) return event;
  return type == EVENT_COLLISION ? FindCollisionWithAncestor(object, number, definer) : nullptr;
}

// PerformObjectEvent, inlined into PerformEvent too: every phase of a step performs
// through it, for every instance.
__attribute__((always_inline)) inline void PerformOf(CInstance* self, CInstance* other, int32_t object,
                                                     int32_t type, int32_t number) {
  if (RequestPending()) return;
  int32_t definer = -1;
  CEvent* event = FindEvent(object, type, number, definer);
  if (!event) return;
  // A destroy event that destroys its own instance again, or two instances destroying
  // each other from their destroy events, would otherwise perform without end: an
  // instance's destroy event does not start again while it runs.
  const bool destroy = type == EVENT_DESTROY && self;
  if (destroy && self->in_destroy_event) return;
  if (CEventDepth::Refused()) return;
  CEventDepth depth;
  CEventScope scope(definer, type, number);
  if (destroy) self->in_destroy_event = true;
  RunActionList(self, other, *event);
  if (destroy) self->in_destroy_event = false;
}

}  // namespace

int32_t SkipAction(const CEvent& event, int32_t position) {
  if (!Within(event, position)) return ACTION_LIST_END;
  const CAction& action = ActionAt(event, position);
  if (action.kind == ACTION_BEGIN_BLOCK) return SkipActionBlock(event, position);
  if (action.is_question || action.kind == ACTION_REPEAT) return SkipAction(event, position + 1);
  return position + 1;
}

int32_t RunAction(CInstance* self, CInstance* other, const CEvent& event, int32_t position) {
  if (!Within(event, position) || RequestPending()) return ACTION_LIST_END;
  const CAction& action = ActionAt(event, position);
  int32_t next;
  if (action.kind == ACTION_BEGIN_BLOCK) next = RunActionBlock(self, other, event, position);
  else if (action.kind == ACTION_REPEAT) next = RunRepeatAction(self, other, event, position);
  else if (action.is_question) next = RunQuestionAction(self, other, event, position);
  else next = RunSimpleAction(self, other, event, position);
  return RequestPending() ? ACTION_LIST_END : next;
}

CEvent* FindEventForPerform(int32_t object, int32_t type, int32_t number, int32_t& definer) {
  return FindEvent(object, type, number, definer);
}

void PerformObjectEvent(CInstance* self, CInstance* other, int32_t object, int32_t type, int32_t number) {
  PerformOf(self, other, object, type, number);
}

void PerformEvent(CInstance* self, CInstance* other, int32_t type, int32_t number) {
  if (!self) return;
  PerformOf(self, other, self->object_index, type, number);
}

void PerformEventForAll(int32_t type, int32_t number) {
  if (RequestPending()) return;
  CInstanceWorld* world = InstanceWorld();
  if (!world) return;
  const int32_t count = world->InstanceCount();
  for (int32_t k = 0; k < count && k < world->InstanceCount(); ++k) {
    CInstance* instance = EngineInstance(world->InstanceAt(k));
    if (!instance || instance->deleted) continue;
    PerformObjectEvent(instance, instance, instance->object_index, type, number);
  }
}

void SetTimeLineMomentLookup(TimeLineMomentLookup lookup) { EventState.MomentLookup = lookup; }

void PerformTimeLineMoment(CInstance* self, CInstance* other, int32_t timeLine, int32_t position) {
  if (RequestPending() || !EventState.MomentLookup) return;
  int32_t step = 0;
  const std::shared_ptr<CEvent> event = EventState.MomentLookup(timeLine, position, step);
  if (!event) return;
  if (CEventDepth::Refused()) return;
  CEventDepth depth;
  CEventScope scope(timeLine, EVENT_TIMELINE, step);
  RunActionList(self, other, *event);
}

bool LoadLibraryInitCode(CStream& stream) {
  EventState.LibraryInitCode.clear();
  if (stream.ReadInteger() != LIBRARY_INIT_VERSION) return false;
  const int32_t count = stream.ReadInteger();
  CheckStoredCount(stream, count, 4);
  EventState.LibraryInitCode.resize(static_cast<size_t>(count));
  for (std::string& text : EventState.LibraryInitCode) text = stream.ReadString();
  return true;
}

bool CompileLibraryInitCode(CCode& code) {
  return CompileReportingError(code, "COMPILATION ERROR in library initialization code", true);
}

bool RunLibraryInitCode() {
  for (const std::string& text : EventState.LibraryInitCode) {
    if (text.empty()) continue;
    CCode code(text, false);
    if (!CompileLibraryInitCode(code)) continue;
    CInstance temporary(0, 0.0, 0.0, 0);
    RValue result;
    ExecuteCodeReportingError(&temporary, &temporary, code, result);
  }
  return true;
}

}  // namespace qv
