// The trigger list. A trigger's index is the event number of its trigger event and never
// changes while the game runs; the names live in the triggers themselves.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "runner/model/Trigger_Class.h"

namespace qv {

class CStream;

constexpr int32_t TRIGGER_SECTION_VERSION = 800;

// A slot per trigger, null for an empty one; its size is the trigger count.
extern std::vector<std::unique_ptr<CTrigger>> Triggers;

void ClearTriggers();
// Trigger events are named after their triggers: makes GetTriggerName the event names'
// source. Done once at program start (InstallSeams).
void InstallTriggerNameSource();
// Version 800, the count, one compressed block per slot with "exists" and, when set,
// the trigger record. False for another version or a damaged record; a record cut short
// throws EStreamReadError. Either way the list is then left empty.
bool LoadTriggers(CStream& stream);
// Compiles every trigger's condition in index order; false at the first failure (the
// rest stay uncompiled).
bool CompileTriggers();

int32_t GetTriggerCount();
bool TriggerExists(int32_t index);
CTrigger* GetTrigger(int32_t index);  // null when out of range or empty
// "<Deleted>" when the slot is out of range or empty.
std::string GetTriggerName(int32_t index);
// The first existing slot whose constant name is exactly the text; -1 when none.
int32_t FindTriggerByConstantName(const std::string& name);

}  // namespace qv
