// The room list (the room definitions of the game by resource index, with their names)
// and the room order (the sequence in which the rooms follow each other).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "runner/model/Instance_Class.h"
#include "runner/model/Room_Class.h"

namespace qv {

class CStream;

// The room list (a slot per room index, null for an empty one, with its name) and the
// room order: one record, read through RoomList.
struct RRoomList {
  std::vector<std::unique_ptr<CRoom>> Rooms;  // null for an empty slot
  std::vector<std::string> RoomNames;         // parallel to Rooms
  int32_t RoomCount = 0;
  std::vector<int32_t> RoomOrder;
  int32_t RoomOrderCount = 0;
  // No room and an empty order (ClearRooms).
  void Reset() { *this = RRoomList(); }
};
extern RRoomList RoomList;

void ClearRooms();
// Version 800, the count, one compressed block per slot (exists, name, the room
// definition); then LastInstanceId and LastTileId. False for another version or a room
// that does not read.
bool LoadRooms(CStream& stream);
int32_t GetRoomCount();
bool RoomExists(int32_t index);
CRoom* GetRoom(int32_t index);  // null when out of range or empty
std::string GetRoomName(int32_t index);  // "<undefined>" when the room does not exist
// The first existing room of exactly that name (case counts), -1 when none.
int32_t FindRoomByName(const std::string& name);
// A new room with the defaults, named "__newroom" and its index; returns the index.
// Rooms added at run time are not put into the room order.
int32_t AddRoom();
// A new room (named as by AddRoom) that copies room index; -1 unless that room exists.
int32_t DuplicateRoom(int32_t index);
// Room dest becomes a copy of room src (made first when its slot is empty) and keeps its
// name; false unless src exists and dest is a slot.
bool AssignRoom(int32_t dest, int32_t src);

// The room world: the running room (none between rooms and between games), the kept
// states of persistent rooms by room index (none where no state is kept), and the
// persistent instances carried from the room that ended into the next one. The running
// room's own entry is empty while it runs: the room end moves a persistent room there
// and frees any other. The game start and the room changes of the main loop set them.
// One record, read through RoomWorld.
struct RRoomWorld {
  std::unique_ptr<CRoom> CurrentRoom;
  std::vector<std::unique_ptr<CRoom>> RoomStates;
  std::vector<std::unique_ptr<CInstance>> CarriedInstances;
  // No room, no kept state, nothing carried.
  void Reset() { *this = RRoomWorld(); }
};
extern RRoomWorld RoomWorld;
// Installs the interpreter's view of CurrentRoom: its active list and its object lists
// (no instance while there is no room). Program start (InstallSeams) and the game start
// call it; tests that install a world of their own call it to give the room's back.
void InstallCurrentRoomWorld();

// Version 700 and a count of at least 1, then that many room indexes.
bool LoadRoomOrder(CStream& stream);
// The first and last room of the order; -1 while the order is empty (loading refuses
// an empty order, so a running game always has both).
int32_t GetFirstRoom();
int32_t GetLastRoom();
// The entry before or after the first entry equal to room; -1 at either end of the
// order and for a room outside it.
int32_t GetPreviousRoom(int32_t room);
int32_t GetNextRoom(int32_t room);

}  // namespace qv
