#include "runner/model/Object_Main.h"

#include "runner/support/Resource_Section.h"
#include "runner/support/Run_Global.h"
#include "runner/support/Support_Stream.h"
#include "runner/script/Code_Error.h"

namespace qv {

std::vector<std::unique_ptr<CObject>> Objects;
std::vector<std::string> ObjectNames;

namespace {

// Reads one existing slot's object body; false for a damaged record.
bool LoadObjectBody(int32_t index, CStream& block) {
  try {
    auto object = std::make_unique<CObject>();
    if (!object->LoadFromStream(block)) return false;
    Objects[static_cast<size_t>(index)] = std::move(object);
    return true;
  } catch (const EStreamReadError&) {
    return false;
  }
}

}  // namespace

void ClearObjects() {
  Objects.clear();
  ObjectNames.clear();
}

void InstallObjectPlaceNames() {
  ErrorPlaceNames().object_name = GetObjectName;
}

bool LoadObjects(CStream& stream) {
  ClearObjects();
  RResourceSlots slots;
  const bool ok = ReadResourceSection(stream, OBJECT_SECTION_VERSION, slots, [&](int32_t index, CStream& block) {
    if (Objects.size() < slots.names.size()) Objects.resize(slots.names.size());
    return LoadObjectBody(index, block);
  });
  Objects.resize(slots.names.size());
  ObjectNames = std::move(slots.names);
  if (!ok) ClearObjects();
  return ok;
}

bool CompileObjectActions() {
  for (int32_t i = 0; i < GetObjectCount(); ++i)
    if (!CompileObject(i)) return false;
  return true;
}

bool CompileObject(int32_t index) {
  CObject* object = GetObjectResource(index);
  if (!object) return true;
  GameState.CurrentEventObject = index;
  return object->CompileEvents();
}

std::string GetObjectName(int32_t index) {
  if (!ObjectExists(index)) return "<undefined>";
  return ObjectNames[static_cast<size_t>(index)];
}

int32_t FindObjectByName(const std::string& name) {
  for (int32_t i = 0; i < GetObjectCount(); ++i)
    if (ObjectExists(i) && ObjectNames[static_cast<size_t>(i)] == name) return i;
  return -1;
}

int32_t AddObjectResource() {
  const int32_t index = GetObjectCount();
  Objects.push_back(std::make_unique<CObject>());
  ObjectNames.push_back("__newobject" + std::to_string(index));
  return index;
}

bool DeleteObjectResource(int32_t index) {
  if (!ObjectExists(index)) return false;
  Objects[static_cast<size_t>(index)].reset();
  ObjectNames[static_cast<size_t>(index)].clear();
  return true;
}

}  // namespace qv
