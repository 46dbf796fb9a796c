/*
 * Owns the triggers in a vector indexed by trigger number, with null for an empty slot. Loading
 * fills it slot by slot and clears it on failure; compiling and the lookups then go through
 * GetTrigger, which checks the range and hands back null for empty slots.
 */
#include "runner/model/Trigger_Main.h"

#include "runner/model/Event_Name.h"
#include "runner/support/Resource_Section.h"
#include "runner/support/Support_Stream.h"

namespace qv {

std::vector<std::unique_ptr<CTrigger>> Triggers;

namespace {

bool LoadTriggerRecord(int32_t index, CStream& block) {
  auto trigger = std::make_unique<CTrigger>();
  if (!trigger->LoadFromStream(block)) return false;
  // Stored only after the whole record has been read. The caller must already have sized the list,
  // since this index is not checked.
  Triggers[static_cast<size_t>(index)] = std::move(trigger);
  return true;
}

}  // namespace

void ClearTriggers() { Triggers.clear(); }

void InstallTriggerNameSource() { SetTriggerNameSource(GetTriggerName); }

bool LoadTriggers(CStream& stream) {
  ClearTriggers();
  RResourceSlots slots;
  bool ok = false;
  try {
    ok = ReadResourceSection(
        stream, TRIGGER_SECTION_VERSION, slots,
        [&](int32_t index, CStream& block) {
          // The slot count is known only once the section is being read, so the first record to
          // arrive sizes the list for all slots.
          if (Triggers.size() < slots.names.size()) Triggers.resize(slots.names.size());
          return LoadTriggerRecord(index, block);
        },
        /*with_names=*/false);
  } catch (const EStreamReadError&) {
    ClearTriggers();  // a record cut short: no trigger is left behind
    throw;
  }
  if (!ok) {
    ClearTriggers();
    return false;
  }
  // Needed when no record arrived: with three empty slots the list still has size 0 here and
  // becomes three nulls, so the count matches the section.
  Triggers.resize(slots.names.size());
  return true;
}

bool CompileTriggers() {
  for (int32_t i = 0; i < GetTriggerCount(); ++i) {
    CTrigger* trigger = GetTrigger(i);
    if (trigger && !trigger->Compile()) return false;
  }
  return true;
}

int32_t GetTriggerCount() { return static_cast<int32_t>(Triggers.size()); }

bool TriggerExists(int32_t index) { return GetTrigger(index) != nullptr; }

CTrigger* GetTrigger(int32_t index) {
  if (index < 0 || index >= GetTriggerCount()) return nullptr;
  return Triggers[static_cast<size_t>(index)].get();
}

std::string GetTriggerName(int32_t index) {
  const CTrigger* trigger = GetTrigger(index);
  return trigger ? trigger->name : std::string("<Deleted>");
}

int32_t FindTriggerByConstantName(const std::string& name) {
  for (int32_t i = 0; i < GetTriggerCount(); ++i) {
    const CTrigger* trigger = GetTrigger(i);
    if (trigger && trigger->constant_name == name) return i;
  }
  return -1;
}

}  // namespace qv
