// Any bytes as a room definition or a saved room state (the first byte chooses; the
// version is put in front): reading must never crash, the room's operations must work
// on what was read, and the saved state of the result must read back to the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "tests/fuzz/Fuzz_Seams.h"
#include "runner/model/Instance_Class.h"
#include "runner/model/Object_Main.h"
#include "runner/model/Room_Class.h"
#include "runner/support/Support_Stream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace qv;
  static const bool objects = [] {
    for (int i = 0; i < 3; ++i) AddObjectResource();
    GetObjectResource(1)->parent_index = 0;
    GetObjectResource(0)->parent_index = 2;
    GetObjectResource(2)->parent_index = 1;  // a loop: the lists must not hang
    return true;
  }();
  (void)objects;
  if (size < 1) return 0;
  const bool state = (data[0] & 1) != 0;
  CStream s;
  s.WriteInteger(state ? ROOM_STATE_VERSION : ROOM_DEFINITION_VERSION);
  s.WriteBytes(data + 1, static_cast<int64_t>(size - 1));
  s.Seek(0);
  CRoom room;
  try {
    if (!(state ? room.LoadState(s) : room.LoadFromStream(s))) return 0;
  } catch (const EStreamReadError&) {
    return 0;
  }
  room.SortInstancesByDepth();
  room.SortTilesByDepth();
  if (room.GetInstanceCount() > 0) room.GetInstance(0)->deactivated = true;
  room.ApplyInstanceActivation();
  if (room.GetInstanceCount() > 0) room.GetInstance(0)->deleted = true;
  room.PurgeDestroyedInstances();
  room.FindTileAt(0, 0, true);
  room.DeleteTilesAt(0, 0, false);
  CStream saved;
  room.SaveState(saved);
  saved.Seek(0);
  CRoom back;
  if (!back.LoadState(saved)) abort();
  CStream again;
  back.SaveState(again);
  if (again.Bytes() != saved.Bytes()) abort();
  return 0;
}
