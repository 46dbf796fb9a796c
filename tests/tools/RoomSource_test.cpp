/*
 * Checks how room text becomes the packed room data and how a source folder brings several rooms
 * together. ParseRoom reads the text, NumberRoomIds gives ids to instances and tiles that have
 * none, and WriteRooms turns object names into indexes and writes the bytes. The numbering has to
 * come before the writing, since the ids are part of the bytes. The last test goes through
 * ReadSourceFolder, which does the parsing, the numbering and the check of object names from one
 * manifest.
 */
#include "tools/qvpack/RoomSource.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tools/qvpack/GameWriter.h"

#include "runner/model/Instance_Class.h"
#include "runner/model/Room_Main.h"
#include "runner/support/Run_Global.h"
#include "runner/support/Support_Stream.h"

namespace qvpack {
namespace {

// The entries differ from one another on purpose: one instance has no id and names its object, the
// other has a fixed id and gives its object as a number. Only background 2 and view 1 are set, so
// their position among the eight written slots can be checked.
const char* const kRoom = R"(
[room]
caption = The hall
width = 800
height = 600
speed = 60
persistent = true
color = 0xFF
show_color = false
code = x = 1
views_enabled = true
[background 2]
visible = true
index = 4
x = -5
hspeed = 3
stretch = true
[view 1]
visible = true
wview = 320
object = obj_player
[instance]
x = 32
y = 48
object = obj_player
code = hp = 3
[instance]
object = 0
id = 100900
[tile]
x = 16
background = 2
width = 32
height = 16
depth = 1000
)";

TEST(RoomSource, WritesTheRoomDefinitionLayout) {
  RoomSource room;
  std::string error;
  ASSERT_TRUE(ParseRoom("rm_hall", kRoom, room, error)) << error;
  std::vector<RoomSource> rooms{room};
  int32_t last_instance = 100000, last_tile = 10000000;
  // The first instance has no id and takes 100001, the next after the counter. The second keeps
  // its own 100900, which leaves the counter at 100001. The tile takes 10000001 in the same way.
  NumberRoomIds(rooms, last_instance, last_tile);
  EXPECT_EQ(last_instance, 100001);
  EXPECT_EQ(last_tile, 10000001);
  std::vector<uint8_t> bytes;
  // The object names are given in index order, so obj_player becomes 1 in both the view and the
  // first instance.
  ASSERT_TRUE(WriteRooms(rooms, {"obj_wall", "obj_player"}, bytes, error)) << error;

  qv::CStream s(bytes);
  EXPECT_EQ(s.ReadInteger(), 800);
  EXPECT_EQ(s.ReadInteger(), 1);
  // Each room is a compressed block of its own, so the outer stream holds just the version, the
  // count and this one block.
  auto block = s.ReadCompressedStream();
  EXPECT_EQ(s.Remaining(), 0);
  qv::CStream& b = *block;
  EXPECT_TRUE(b.ReadBoolean());
  EXPECT_EQ(b.ReadString(), "rm_hall");
  EXPECT_EQ(b.ReadInteger(), 541);
  EXPECT_EQ(b.ReadString(), "The hall");
  EXPECT_EQ(b.ReadInteger(), 800);
  EXPECT_EQ(b.ReadInteger(), 600);
  EXPECT_EQ(b.ReadInteger(), 60);
  EXPECT_EQ(b.ReadInteger(), 1);
  EXPECT_EQ(b.ReadInteger(), 255);
  EXPECT_EQ(b.ReadInteger(), 0);
  EXPECT_EQ(b.ReadString(), "x = 1");
  EXPECT_EQ(b.ReadInteger(), 8);
  std::vector<int32_t> layer2;
  // Eight layers of ten integers each are written, used or not. Skipping two, reading one and
  // skipping five more covers all eight.
  b.Skip(2 * 10 * 4);
  for (int i = 0; i < 10; ++i) layer2.push_back(b.ReadInteger());
  EXPECT_EQ(layer2, (std::vector<int32_t>{1, 0, 4, -5, 0, 1, 1, 3, 0, 1}));
  b.Skip(5 * 10 * 4);
  EXPECT_EQ(b.ReadInteger(), 1);  // views enabled
  EXPECT_EQ(b.ReadInteger(), 8);
  b.Skip(14 * 4);
  std::vector<int32_t> view1;
  for (int i = 0; i < 14; ++i) view1.push_back(b.ReadInteger());
  // Fields that the text leaves out carry defaults: of the sizes only 320 comes from the text,
  // while 480 and 640 were filled in. The closing 1 is the index of obj_player.
  EXPECT_EQ(view1, (std::vector<int32_t>{1, 0, 0, 320, 480, 0, 0, 640, 480, 32, 32, -1, -1, 1}));
  b.Skip(6 * 14 * 4);
  EXPECT_EQ(b.ReadInteger(), 2);
  for (int32_t v : {32, 48, 1, 100001}) EXPECT_EQ(b.ReadInteger(), v);
  EXPECT_EQ(b.ReadString(), "hp = 3");
  for (int32_t v : {0, 0, 0, 100900}) EXPECT_EQ(b.ReadInteger(), v);
  EXPECT_EQ(b.ReadString(), "");
  EXPECT_EQ(b.ReadInteger(), 1);
  for (int32_t v : {16, 0, 2, 0, 0, 32, 16, 1000, 10000001}) EXPECT_EQ(b.ReadInteger(), v);
  EXPECT_EQ(b.Remaining(), 0);

  // The runner reads it back.
  qv::CStream whole(bytes);
  // LoadRooms expects the two id counters right behind the rooms, but WriteRooms does not write
  // them, so they are appended here before the stream is wound back to its start.
  whole.Seek(static_cast<int64_t>(bytes.size()));
  whole.WriteInteger(last_instance);
  whole.WriteInteger(last_tile);
  whole.Seek(0);
  ASSERT_TRUE(qv::LoadRooms(whole));
  ASSERT_NE(qv::GetRoom(0), nullptr);
  EXPECT_EQ(qv::GetRoomName(0), "rm_hall");
  EXPECT_EQ(qv::GetRoom(0)->GetInstance(0)->id, 100001);
  EXPECT_EQ(qv::GameState.LastTileId, 10000001);
  qv::ClearRooms();
}

TEST(RoomSource, BadRoomFilesAreRefused) {
  // The field what only labels a failed check. The message itself is not compared here, it just
  // must not be empty.
  struct Case { const char* text; const char* what; };
  const Case cases[] = {
      {"[view 8]\nvisible = true\n", "view outside 0..7"},
      {"[room]\nwidth = wide\n", "no number"},
      {"[room]\ndepth = 3\n", "unknown key"},
      {"[instance]\nx = 3\n", "no object"},
      {"[door]\n", "unknown section"},
  };
  for (const Case& c : cases) {
    RoomSource room;
    std::string error;
    EXPECT_FALSE(ParseRoom("r", c.text, room, error)) << c.what;
    EXPECT_FALSE(error.empty()) << c.what;
  }
  RoomSource room;
  std::string error;
  // A single room cannot know which objects exist, so the unknown name passes ParseRoom and is
  // refused by WriteRooms, which gets the list.
  ASSERT_TRUE(ParseRoom("r", "[instance]\nobject = obj_ghost\n", room, error));
  std::vector<uint8_t> bytes;
  EXPECT_FALSE(WriteRooms({room}, {"obj_wall"}, bytes, error));
  EXPECT_NE(error.find("obj_ghost"), std::string::npos);
}

TEST(RoomSource, TheManifestListsRoomsAndTheirIdsRaiseTheCounters) {
  const std::filesystem::path folder = std::filesystem::path(::testing::TempDir()) / "qvpack_rooms";
  std::filesystem::create_directories(folder / "rooms");
  auto write = [&](const std::string& name, const std::string& text) {
    // The stream is a temporary, so the file is closed at the end of this statement and is
    // complete before the folder is read. Writing a name again replaces the old text.
    std::ofstream(folder / name, std::ios::binary) << text;
  };
  write("game.qvgame", "[game]\nid = 5\nlast_instance_id = 200\n[objects]\nobj_a = a.qvobj\n"
                       "[rooms]\nrm_one = rooms/one.qvroom\nrm_two = rooms/two.qvroom\n");
  write("a.qvobj", "[object]\ndepth = 1\n");
  write("rooms/one.qvroom", "[instance]\nobject = obj_a\n[tile]\nwidth = 4\n");
  write("rooms/two.qvroom", "[instance]\nobject = obj_a\n");
  GameSource source;
  std::string error;
  ASSERT_TRUE(ReadSourceFolder(folder.string(), source, error)) << error;
  ASSERT_EQ(source.rooms.size(), 2u);
  EXPECT_EQ(source.rooms[1].name, "rm_two");
  // The numbering runs on from room to room in manifest order: from 200, the instance in rm_one
  // gets 201 and the one in rm_two gets 202.
  EXPECT_EQ(source.rooms[1].instances[0].id, 202);
  EXPECT_EQ(source.last_instance_id, 202);
  // The manifest sets no tile counter, so it starts at 10000000 and the single tile raises it by
  // one.
  EXPECT_EQ(source.last_tile_id, 10000001);
  write("rooms/two.qvroom", "[instance]\nobject = obj_b\n");
  EXPECT_FALSE(ReadSourceFolder(folder.string(), source, error));
  EXPECT_EQ(error, "rooms/two.qvroom:2: no object named obj_b");
  write("rooms/two.qvroom", "[room]\nwidth = 320\nwidht = 240\n");
  EXPECT_FALSE(ReadSourceFolder(folder.string(), source, error));
  EXPECT_EQ(error, "rooms/two.qvroom:3: unknown key \"widht\" in [room]");
  write("rooms/two.qvroom", "[room]\nwidth = wide\n");
  EXPECT_FALSE(ReadSourceFolder(folder.string(), source, error));
  EXPECT_EQ(error, "rooms/two.qvroom:2: bad value \"wide\" for width: expected a whole number");
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace qvpack
