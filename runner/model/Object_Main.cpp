/*
 * Keeps the game's objects in one global resource list and offers loading, compiling, naming,
 * finding, adding and deleting as free functions over it. Compilation goes slot by slot and
 * publishes the current index in GameState, while the error reporter gets its object names from
 * the same list.
 */
#include "runner/model/Object_Main.h"

#include "runner/support/Resource_Section.h"
#include "runner/support/Run_Global.h"
#include "runner/support/Support_Stream.h"
#include "runner/script/Code_Error.h"

namespace qv {

TResourceList<CObject> Objects;

void ClearObjects() { Objects.Clear(); }

void InstallObjectPlaceNames() {
  ErrorPlaceNames().object_name = GetObjectName;
}

bool LoadObjects(CStream& stream) {
  // A record cut short throws, like every read of the game data: the list is then left
  // empty by the section's own reading.
  const bool ok = Objects.LoadSection(stream, OBJECT_SECTION_VERSION,
                                      [](CObject& object, CStream& block) { return object.LoadFromStream(block); });
  // Covers the refusal that returns false; a read that throws never gets here.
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
  // An empty slot counts as compiled, so gaps do not stop CompileObjectActions.
  if (!object) return true;
  // Set before compiling and not reset, so after a failure it still holds the failing object's
  // index.
  GameState.CurrentEventObject = index;
  return object->CompileEvents();
}

std::string GetObjectName(int32_t index) { return Objects.Name(index); }
int32_t FindObjectByName(const std::string& name) { return Objects.Find(name); }

int32_t AddObjectResource() {
  return Objects.Append("__newobject", [](CObject&) { return true; });
}

bool DeleteObjectResource(int32_t index) { return Objects.Delete(index); }

}  // namespace qv
