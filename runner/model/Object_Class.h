// An object: the definition instances are made from (sprite, flags, depth, parent,
// mask) with, per event type, its events indexed by event number.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "runner/model/Event_Class.h"
#include "runner/model/Event_Type.h"

namespace qv {

class CStream;

constexpr int32_t OBJECT_VERSION = 430;
constexpr int32_t MAX_EVENT_NUMBER = 100000;  // stored event numbers lie below

class CObject {
 public:
  int32_t sprite_index = -1;
  bool solid = false;
  bool visible = true;
  int32_t depth = 0;
  bool persistent = false;
  int32_t parent_index = -1;
  int32_t mask_index = -1;
  std::array<std::vector<std::unique_ptr<CEvent>>, EVENT_TYPE_COUNT> events;

  // All defaults, every event freed.
  void Clear();
  // False for another version or damaged data (a last event type above 11, a damaged
  // event or action record).
  bool LoadFromStream(CStream& stream);
  // Null unless 0 <= type <= 11 and 0 <= number < MAX_EVENT_NUMBER; grows the type's
  // list with empty events up to number.
  CEvent* GetOrCreateEvent(int32_t type, int32_t number);
  // The event only when it exists and has at least one action. Inline: every event
  // performed asks.
  CEvent* GetEvent(int32_t type, int32_t number) const {
    if (type < 0 || type >= EVENT_TYPE_COUNT || number < 0) return nullptr;
    const auto& list = events[static_cast<size_t>(type)];
    if (number >= static_cast<int32_t>(list.size())) return nullptr;
    CEvent* event = list[static_cast<size_t>(number)].get();
    return event && event->ActionCount() > 0 ? event : nullptr;
  }
  bool HasEventType(int32_t type) const;
  bool HasEventTypeInherited(int32_t type) const;
  // index is the parent, the parent's parent and so on (not the object itself). The
  // walk ends at no parent or at an index that names no object; with deleted_count that
  // index is compared first, so a parent that was deleted (its index stays in the child)
  // still counts.
  bool HasAncestor(int32_t index, bool deleted_count = false) const;
  // This object's chain, and for collisions the other object's ancestors in turn.
  CEvent* FindInheritedEvent(int32_t type, int32_t number) const;
  bool CompileEvents();

  // Number of events stored for type (0 outside 0..11).
  int32_t EventCount(int32_t type) const;
};


}  // namespace qv
