// The object list: the objects of the game by index, with their names. Missing objects
// read as "<undefined>"; objects made at run time are named "__newobject" + index.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "runner/model/Object_Class.h"
#include "runner/support/Resource_Section.h"

namespace qv {

class CStream;

constexpr int32_t OBJECT_SECTION_VERSION = 800;

// A slot per object (null for an empty one) with its name.
extern TResourceList<CObject> Objects;

void ClearObjects();
// The error reporter names the object of an error through GetObjectName. Done once at
// program start (InstallSeams).
void InstallObjectPlaceNames();
// The game-data section: version 800, the count, then one compressed block per slot
// (exists, name, body). False for another version or a damaged object record; a record
// cut short throws EStreamReadError. Either way the list is then left empty.
bool LoadObjects(CStream& stream);
// Compiles every object's actions with CurrentEventObject set; false at the first failure.
bool CompileObjectActions();
// The same for the object of that index alone (true when it does not exist). A failure
// leaves CurrentEventType, CurrentEventNumber and CurrentEventAction at the action.
bool CompileObject(int32_t index);

// Inline: every event performed walks objects through these.
inline int32_t GetObjectCount() { return Objects.Count(); }
// Null outside the list and for an empty slot.
inline CObject* GetObjectResource(int32_t index) {
  if (index < 0 || index >= GetObjectCount()) return nullptr;
  return Objects.items[static_cast<size_t>(index)].get();
}
inline bool ObjectExists(int32_t index) { return GetObjectResource(index) != nullptr; }
std::string GetObjectName(int32_t index);
int32_t FindObjectByName(const std::string& name);
int32_t AddObjectResource();
bool DeleteObjectResource(int32_t index);

}  // namespace qv
