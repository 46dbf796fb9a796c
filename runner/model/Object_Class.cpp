#include "runner/model/Object_Class.h"

#include "runner/model/Object_Main.h"
#include "runner/support/Run_Global.h"
#include "runner/support/Support_Stream.h"

namespace qv {

void CObject::Clear() {
  sprite_index = -1;
  solid = false;
  visible = true;
  depth = 0;
  persistent = false;
  parent_index = -1;
  mask_index = -1;
  for (auto& list : events) list.clear();
}

bool CObject::LoadFromStream(CStream& stream) {
  Clear();
  if (stream.ReadInteger() != OBJECT_VERSION) return false;
  sprite_index = stream.ReadInteger();
  solid = stream.ReadBoolean();
  visible = stream.ReadBoolean();
  depth = stream.ReadInteger();
  persistent = stream.ReadBoolean();
  parent_index = stream.ReadInteger();
  mask_index = stream.ReadInteger();
  const int32_t last = stream.ReadInteger();
  // There are only 12 event lists: a larger last type is damaged data.
  if (last >= EVENT_TYPE_COUNT) return false;
  for (int32_t type = 0; type <= last; ++type) {
    for (;;) {
      const int32_t number = stream.ReadInteger();
      if (number < 0) break;
      // Event numbers are keys, buttons, alarms or object and trigger indexes, all below
      // the first instance id; a larger one is damaged data (and would grow the list by
      // that many empty events).
      if (number >= MAX_EVENT_NUMBER) return false;
      CEvent* event = GetOrCreateEvent(type, number);
      if (!event->LoadFromStream(stream)) return false;
    }
  }
  return true;
}

CEvent* CObject::GetOrCreateEvent(int32_t type, int32_t number) {
  // A number from MAX_EVENT_NUMBER on names no key, button, alarm, object or trigger;
  // growing the list to it would take memory by the gigabyte for nothing.
  if (type < 0 || type >= EVENT_TYPE_COUNT || number < 0 || number >= MAX_EVENT_NUMBER) return nullptr;
  auto& list = events[static_cast<size_t>(type)];
  while (static_cast<int64_t>(list.size()) < static_cast<int64_t>(number) + 1)
    list.push_back(std::make_unique<CEvent>());
  return list[static_cast<size_t>(number)].get();
}

int32_t CObject::EventCount(int32_t type) const {
  if (type < 0 || type >= EVENT_TYPE_COUNT) return 0;
  return static_cast<int32_t>(events[static_cast<size_t>(type)].size());
}

bool CObject::HasEventType(int32_t type) const {
  for (int32_t n = 0; n < EventCount(type); ++n)
    if (GetEvent(type, n)) return true;
  return false;
}

bool CObject::HasEventTypeInherited(int32_t type) const {
  if (HasEventType(type)) return true;
  int32_t steps = GetObjectCount();
  for (const CObject* o = GetObjectResource(parent_index); o && steps-- > 0; o = GetObjectResource(o->parent_index))
    if (o->HasEventType(type)) return true;
  return false;
}

bool CObject::HasAncestor(int32_t index, bool deleted_count) const {
  // The walk is bounded by the number of objects, so that a cycle in stored data ends.
  int32_t steps = GetObjectCount() + 1;
  for (int32_t p = parent_index; p >= 0 && steps-- > 0;) {
    const CObject* parent = GetObjectResource(p);
    if (!parent && !deleted_count) return false;
    if (p == index) return true;
    if (!parent) return false;
    p = parent->parent_index;
  }
  return false;
}

namespace {

CEvent* FindOnChain(const CObject* start, int32_t type, int32_t number) {
  int32_t steps = GetObjectCount() + 1;
  for (const CObject* o = start; o && steps-- > 0; o = GetObjectResource(o->parent_index))
    if (CEvent* event = o->GetEvent(type, number)) return event;
  return nullptr;
}

}  // namespace

CEvent* CObject::FindInheritedEvent(int32_t type, int32_t number) const {
  if (CEvent* event = FindOnChain(this, type, number)) return event;
  if (type != EVENT_COLLISION) return nullptr;
  int32_t steps = GetObjectCount();
  const CObject* other = GetObjectResource(number);
  for (int32_t a = other ? other->parent_index : -1; ObjectExists(a) && steps-- > 0;
       a = GetObjectResource(a)->parent_index)
    if (CEvent* event = FindOnChain(this, type, a)) return event;
  return nullptr;
}

bool CObject::CompileEvents() {
  for (int32_t type = 0; type < EVENT_TYPE_COUNT; ++type) {
    GameState.CurrentEventType = type;
    for (int32_t n = 0; n < EventCount(type); ++n) {
      GameState.CurrentEventNumber = n;
      if (!events[static_cast<size_t>(type)][static_cast<size_t>(n)]->CompileActions()) return false;
    }
  }
  return true;
}

}  // namespace qv
