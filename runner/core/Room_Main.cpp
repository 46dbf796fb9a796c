/*
 * Fills the room slots with the last used instance and tile ids, and separately the room order.
 */
#include "runner/core/Room_Main.h"

#include "runner/core/Run_Global.h"

namespace qv {

RResourceSlots RoomSlots;
std::vector<int32_t> RoomOrder;
int32_t RoomOrderCount = 0;

void ClearRooms() { RoomSlots.Clear(); }

bool LoadRooms(CStream& stream) {
  if (!ReadResourceSection(stream, 800, RoomSlots)) return false;
  // The two ids stand behind the last slot block, so a refused section returns before them and
  // leaves both ids unchanged.
  LastInstanceId = stream.ReadInteger();
  LastTileId = stream.ReadInteger();
  return true;
}

bool LoadRoomOrder(CStream& stream) {
  RoomOrder.clear();
  RoomOrderCount = 0;
  if (stream.ReadInteger() != 700) return false;
  RoomOrderCount = stream.ReadInteger();
  if (RoomOrderCount < 1) return false;
  CheckStoredCount(stream, RoomOrderCount, 4);
  RoomOrder.resize(static_cast<size_t>(RoomOrderCount));
  for (int32_t& room : RoomOrder) room = stream.ReadInteger();
  return true;
}

}  // namespace qv
