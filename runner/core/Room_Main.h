// The room list and the room order.
#pragma once

#include <cstdint>
#include <vector>

#include "runner/core/Resource_Section.h"

namespace qv {

// The room slots read from the game data. Each existing slot's room definition
// (version 541) is read by the room class when it lands; until then only the name is
// kept.
extern RResourceSlots RoomSlots;
extern std::vector<int32_t> RoomOrder;
extern int32_t RoomOrderCount;

void ClearRooms();
// Version 800, the count, one block per slot; then LastInstanceId and LastTileId.
bool LoadRooms(CStream& stream);
// Version 700 and a count of at least 1, then that many room indexes.
bool LoadRoomOrder(CStream& stream);

}  // namespace qv
