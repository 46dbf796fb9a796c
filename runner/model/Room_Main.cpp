/*
 * Keeps the game's rooms in slots reached by index, together with the order they follow each other
 * in, and answers instance queries from the room now running. LoadRooms fills the slots, their
 * names and the two id counters, while LoadRoomOrder fills the order separately. Lookups by room
 * index or name go through RoomExists, so an empty slot is treated like an index out of range.
 * Rooms, RoomNames and RoomCount must change together, because an index checked against RoomCount
 * is then used on both lists.
 */
#include "runner/model/Room_Main.h"

#include "runner/model/Instance_Class.h"
#include "runner/support/Resource_Section.h"
#include "runner/support/Run_Global.h"
#include "runner/support/Support_Stream.h"
#include "runner/script/Code_World.h"

namespace qv {

RRoomList RoomList;
RRoomWorld RoomWorld;

namespace {

// Looks up CurrentRoom again on each call, so a room change needs no new installation; without a
// room the counts are 0 and the instances null.
class CCurrentRoomWorld : public CInstanceWorld {
 public:
  int32_t InstanceCount() const override { return RoomWorld.CurrentRoom ? RoomWorld.CurrentRoom->GetInstanceCount() : 0; }
  CInstance* InstanceAt(int32_t position) const override {
    return RoomWorld.CurrentRoom ? RoomWorld.CurrentRoom->GetInstance(position) : nullptr;
  }
  int32_t ObjectInstanceCount(int32_t object) const override {
    return RoomWorld.CurrentRoom ? RoomWorld.CurrentRoom->GetObjectInstanceCount(object) : 0;
  }
  CInstance* ObjectInstance(int32_t object, int32_t position) const override {
    return RoomWorld.CurrentRoom ? RoomWorld.CurrentRoom->GetObjectInstance(object, position) : nullptr;
  }
};

}  // namespace

void InstallCurrentRoomWorld() {
  // Holds nothing of its own: every walk reads RoomWorld.CurrentRoom.
  static CCurrentRoomWorld world;
  SetInstanceWorld(&world);
}

// Leaves RoomOrder as it was; LoadRoomOrder replaces that.
void ClearRooms() {
  RoomList.Rooms.clear();
  RoomList.RoomNames.clear();
  RoomList.RoomCount = 0;
}

bool LoadRooms(CStream& stream) {
  ClearRooms();
  RResourceSlots slots;
  std::vector<std::unique_ptr<CRoom>> loaded;
  // Rooms gather in a local list first, so a failed read leaves RoomList empty rather than half
  // filled.
  const bool ok = ReadResourceSection(stream, 800, slots, [&](int32_t index, CStream& block) {
    if (loaded.size() <= static_cast<size_t>(index)) loaded.resize(static_cast<size_t>(index) + 1);
    auto room = std::make_unique<CRoom>();
    if (!room->LoadFromStream(block)) return false;
    loaded[static_cast<size_t>(index)] = std::move(room);
    return true;
  });
  if (!ok) return false;
  // Empty slots at the end never reach the resize in the callback. With 5 slots and the last room
  // at index 2, loaded has 3 entries here and grows to 5, the new ones null, to stay parallel to
  // the names.
  loaded.resize(static_cast<size_t>(slots.Count()));
  RoomList.Rooms = std::move(loaded);
  RoomList.RoomNames = std::move(slots.names);
  RoomList.RoomCount = static_cast<int32_t>(RoomList.Rooms.size());
  // Both counters follow the room blocks in this order; AddTile counts on from LastTileId.
  GameState.LastInstanceId = stream.ReadInteger();
  GameState.LastTileId = stream.ReadInteger();
  return true;
}

int32_t GetRoomCount() { return RoomList.RoomCount; }

bool RoomExists(int32_t index) {
  return index >= 0 && index < RoomList.RoomCount && RoomList.Rooms[static_cast<size_t>(index)] != nullptr;
}

CRoom* GetRoom(int32_t index) { return RoomExists(index) ? RoomList.Rooms[static_cast<size_t>(index)].get() : nullptr; }

std::string GetRoomName(int32_t index) {
  return RoomExists(index) ? RoomList.RoomNames[static_cast<size_t>(index)] : "<undefined>";
}

int32_t FindRoomByName(const std::string& name) {
  for (int32_t i = 0; i < RoomList.RoomCount; ++i) {
    // The name of an empty slot is passed over, so it cannot hide a later room.
    if (RoomExists(i) && RoomList.RoomNames[static_cast<size_t>(i)] == name) return i;
  }
  return -1;
}

int32_t AddRoom() {
  const int32_t index = RoomList.RoomCount;
  RoomList.Rooms.push_back(std::make_unique<CRoom>());
  RoomList.RoomNames.push_back("__newroom" + std::to_string(index));
  RoomList.RoomCount = index + 1;
  return index;
}

int32_t DuplicateRoom(int32_t index) {
  if (!RoomExists(index)) return -1;
  const int32_t made = AddRoom();
  // AddRoom may move the slots, not the rooms: the source pointer stays good.
  RoomList.Rooms[static_cast<size_t>(made)]->Assign(RoomList.Rooms[static_cast<size_t>(index)].get());
  return made;
}

bool AssignRoom(int32_t dest, int32_t src) {
  if (!RoomExists(src) || dest < 0 || dest >= RoomList.RoomCount) return false;
  auto& slot = RoomList.Rooms[static_cast<size_t>(dest)];
  if (slot == nullptr) slot = std::make_unique<CRoom>();
  // A room assigned to itself stays as it is (CRoom::Assign leaves it alone).
  slot->Assign(RoomList.Rooms[static_cast<size_t>(src)].get());
  return true;
}

bool LoadRoomOrder(CStream& stream) {
  // Emptied before the checks, so a refused order leaves none behind and GetFirstRoom gives -1.
  RoomList.RoomOrder.clear();
  RoomList.RoomOrderCount = 0;
  if (stream.ReadInteger() != 700) return false;
  const int32_t count = stream.ReadInteger();
  if (count < 1) return false;
  // Each entry takes 4 bytes; the count is checked before the resize allocates by it.
  CheckStoredCount(stream, count, 4);
  RoomList.RoomOrder.resize(static_cast<size_t>(count));
  for (int32_t& room : RoomList.RoomOrder) room = stream.ReadInteger();
  RoomList.RoomOrderCount = count;
  return true;
}

int32_t GetFirstRoom() { return RoomList.RoomOrder.empty() ? -1 : RoomList.RoomOrder.front(); }

int32_t GetLastRoom() { return RoomList.RoomOrder.empty() ? -1 : RoomList.RoomOrder.back(); }

namespace {
int32_t OrderPosition(int32_t room) {
  for (size_t i = 0; i < RoomList.RoomOrder.size(); ++i) {
    if (RoomList.RoomOrder[i] == room) return static_cast<int32_t>(i);
  }
  return -1;
}
}  // namespace

int32_t GetPreviousRoom(int32_t room) {
  const int32_t at = OrderPosition(room);
  return at >= 1 ? RoomList.RoomOrder[static_cast<size_t>(at - 1)] : -1;
}

int32_t GetNextRoom(int32_t room) {
  const int32_t at = OrderPosition(room);
  // The test at >= 0 matters: for a room outside the order at is -1, and at + 1 would pick the
  // first entry. With the order 4, 7, 2, the room after 7 is 2 and after 2 comes -1.
  return at >= 0 && at + 1 < static_cast<int32_t>(RoomList.RoomOrder.size()) ? RoomList.RoomOrder[static_cast<size_t>(at + 1)] : -1;
}

}  // namespace qv
