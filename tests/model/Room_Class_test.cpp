/*
 * Checks a room's instance lists, layers, views and tiles, and the two stream forms it can be read
 * from. Instances enter through AddInstance or a load, and changes to their deleted and
 * deactivated flags take effect on the lists only when PurgeDestroyedInstances or
 * ApplyInstanceActivation runs. Most checks compare ids in list order, since that order is part of
 * what the room promises. The fixture supplies four objects and a known id counter, which the
 * expected ids depend on.
 */
#include "runner/model/Room_Class.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "runner/model/Background_Class.h"
#include "runner/model/Background_Main.h"
#include "runner/model/Instance_Class.h"
#include "runner/model/Object_Class.h"
#include "runner/model/Object_Main.h"
#include "runner/support/Run_Global.h"
#include "runner/support/Support_Stream.h"
#include "tests/common/RunnerFixture.h"

namespace qv {
namespace {

// Objects: 0 = parent P, 1 = child of P, 2 = grandchild (child of 1), 3 = alone.
class RoomTest : public qvtest::RunnerTest {
 protected:
  // The counter is set so that the first instance added in a test gets id 100001. Only object 0
  // gets a depth, which lets a later test show that an instance of its child does not take it
  // over.
  void SetUp() override {
    for (int i = 0; i < 4; ++i) AddObjectResource();
    GetObjectResource(1)->parent_index = 0;
    GetObjectResource(2)->parent_index = 1;
    GetObjectResource(0)->depth = 5;
    GameState.LastInstanceId = 100000;
  }
  static std::vector<int32_t> Ids(const CRoom& room) {
    std::vector<int32_t> ids;
    for (int32_t i = 0; i < room.GetInstanceCount(); ++i) ids.push_back(room.GetInstance(i)->id);
    return ids;
  }
  // With exact set, only instances made directly from object o are listed; without it, those of
  // its descendants are listed too.
  static std::vector<int32_t> ObjectIds(const CRoom& room, int32_t o, bool exact) {
    std::vector<int32_t> ids;
    const int32_t n = exact ? room.GetExactObjectInstanceCount(o) : room.GetObjectInstanceCount(o);
    for (int32_t j = 0; j < n; ++j) {
      ids.push_back((exact ? room.GetExactObjectInstance(o, j) : room.GetObjectInstance(o, j))->id);
    }
    return ids;
  }
};

TEST_F(RoomTest, NewRoomHasTheDefaults) {
  CRoom room;
  EXPECT_EQ(room.room_caption, "");
  EXPECT_EQ(room.room_width, 640);
  EXPECT_EQ(room.room_height, 480);
  EXPECT_EQ(room.room_speed, 30);
  EXPECT_EQ(room.background_color, 12632256);
  EXPECT_TRUE(room.background_showcolor);
  EXPECT_FALSE(room.view_enabled);
  for (int32_t i = 0; i < 8; ++i) {
    const CBack* b = room.GetBack(i);
    ASSERT_NE(b, nullptr);
    EXPECT_FALSE(b->visible);
    EXPECT_EQ(b->index, -1);
    EXPECT_TRUE(b->htiled && b->vtiled);
    EXPECT_EQ(b->xscale, 1.0);
    EXPECT_EQ(b->blend, 16777215);
    const CView* v = room.GetView(i);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->wview, 640);
    EXPECT_EQ(v->hport, 480);
    EXPECT_EQ(v->hborder, 32);
    EXPECT_EQ(v->vspeed, -1);
    EXPECT_EQ(v->object, -1);
  }
  // Layers and views have indices 0 to 7; one step outside on either side answers null instead of
  // reaching past the array.
  EXPECT_EQ(room.GetBack(8), nullptr);
  EXPECT_EQ(room.GetView(-1), nullptr);
  EXPECT_EQ(room.GetInstance(0), nullptr);
  EXPECT_EQ(room.GetLastFoundTile(), -1);
}

TEST_F(RoomTest, AddedInstancesTakeIdsAndStandInTheirObjectLists) {
  CRoom room;
  // The grandchild is added first, so the lists below show the order of adding and not the order
  // of object indices.
  CInstance* a = room.AddInstance(2, 10, 20);
  CInstance* b = room.AddInstance(1, 0, 0);
  CInstance* c = room.AddInstance(3, 0, 0);
  EXPECT_EQ(a->id, 100001);
  EXPECT_EQ(c->id, 100003);
  EXPECT_EQ(GameState.LastInstanceId, 100003);
  EXPECT_EQ(a->x, 10);
  EXPECT_EQ(Ids(room), (std::vector<int32_t>{100001, 100002, 100003}));
  // P's object list holds its child and grandchild; its exact list holds nothing.
  EXPECT_EQ(ObjectIds(room, 0, false), (std::vector<int32_t>{100001, 100002}));
  EXPECT_EQ(ObjectIds(room, 0, true), std::vector<int32_t>{});
  EXPECT_EQ(ObjectIds(room, 1, false), (std::vector<int32_t>{100001, 100002}));
  EXPECT_EQ(ObjectIds(room, 1, true), std::vector<int32_t>{b->id});
  EXPECT_EQ(ObjectIds(room, 2, true), std::vector<int32_t>{a->id});
  // Four objects exist, so -1 and 4 are the nearest indices outside the range. They count as empty
  // lists.
  for (int32_t bad : {-1, 4}) {
    EXPECT_EQ(room.GetObjectInstanceCount(bad), 0);
    EXPECT_EQ(room.GetExactObjectInstance(bad, 0), nullptr);
  }
  // Object 0's list holds two instances, so index 2 is one past its end.
  EXPECT_EQ(room.GetObjectInstance(0, 2), nullptr);
  // An instance of an object that does not exist stands in the active list only.
  room.AddInstance(9, 0, 0);
  EXPECT_EQ(room.GetInstanceCount(), 4);
  EXPECT_EQ(room.GetExactObjectInstanceCount(3), 1);
}

TEST_F(RoomTest, ALoopInTheParentsDoesNotHang) {
  // The parents now run 2 to 1 to 0 and back to 2. Walking up from the new instance's object has
  // to stop after one round, and each list on the way must hold the instance once, not once per
  // pass.
  GetObjectResource(0)->parent_index = 2;
  CRoom room;
  room.AddInstance(2, 0, 0);
  EXPECT_EQ(room.GetObjectInstanceCount(0), 1);
  EXPECT_EQ(room.GetObjectInstanceCount(2), 1);
}

TEST_F(RoomTest, DepthSortMovesDeeperFirstAndKeepsEqualOrder) {
  CRoom room;
  room.AddInstance(3, 0, 0)->depth = 0;   // 100001
  room.AddInstance(3, 0, 0)->depth = 0;   // 100002
  room.AddInstance(3, 0, 0)->depth = 10;  // 100003
  room.AddInstance(3, 0, 0)->depth = -5;  // 100004
  room.SortInstancesByDepth();
  // Depth 10 comes first and -5 last. 100001 and 100002 share depth 0 and must stay in the order
  // they had, so the sort has to be stable.
  EXPECT_EQ(Ids(room), (std::vector<int32_t>{100003, 100001, 100002, 100004}));
  // The object list keeps its order of adding.
  EXPECT_EQ(ObjectIds(room, 3, true), (std::vector<int32_t>{100001, 100002, 100003, 100004}));
}

TEST_F(RoomTest, PurgeFreesDestroyedInstancesAndRebuildsTheLists) {
  CRoom room;
  room.AddInstance(1, 0, 0);
  // The flag alone removes nothing: the instance stays in every list, and its pointer stays valid,
  // until the purge.
  room.AddInstance(1, 0, 0)->deleted = true;
  room.AddInstance(1, 0, 0);
  EXPECT_EQ(room.GetObjectInstanceCount(0), 3);  // until the purge
  room.PurgeDestroyedInstances();
  EXPECT_EQ(Ids(room), (std::vector<int32_t>{100001, 100003}));
  EXPECT_EQ(ObjectIds(room, 0, false), (std::vector<int32_t>{100001, 100003}));
  EXPECT_EQ(ObjectIds(room, 1, true), (std::vector<int32_t>{100001, 100003}));
}

TEST_F(RoomTest, ReactivatedInstanceComesBackAtTheEnd) {
  CRoom room;
  for (int i = 0; i < 3; ++i) room.AddInstance(1, 0, 0);
  // As with deletion, the flag is only a request. ApplyInstanceActivation does the move between
  // the two lists and rebuilds the object lists, which hold active instances only.
  room.GetInstance(0)->deactivated = true;
  room.ApplyInstanceActivation();
  EXPECT_EQ(Ids(room), (std::vector<int32_t>{100002, 100003}));
  ASSERT_EQ(room.GetDeactivatedCount(), 1);
  EXPECT_EQ(room.GetDeactivatedInstance(0)->id, 100001);
  EXPECT_EQ(ObjectIds(room, 0, false), (std::vector<int32_t>{100002, 100003}));
  room.GetDeactivatedInstance(0)->deactivated = false;
  room.ApplyInstanceActivation();
  EXPECT_EQ(Ids(room), (std::vector<int32_t>{100002, 100003, 100001}));
  EXPECT_EQ(room.GetDeactivatedCount(), 0);
  EXPECT_EQ(ObjectIds(room, 1, true), (std::vector<int32_t>{100002, 100003, 100001}));
  // Clearing must empty the object lists as well, or they would keep pointers to freed instances.
  room.ClearInstances();
  EXPECT_EQ(room.GetInstanceCount(), 0);
  EXPECT_EQ(room.GetObjectInstanceCount(0), 0);
}

// Random adds, destroys, deactivations, re-activations and depth sorts, against a model
// of the two lists; after each purge or activation change every object list holds the
// active instances of its objects in the order of the active list.
TEST_F(RoomTest, PurgeAndActivationKeepEveryOrderOverRandomChanges) {
  // The fixed seed repeats the same sequence on each run with the same library, so a failure can
  // be reproduced.
  std::mt19937 random(27);
  std::uniform_int_distribution<int> pick(0, 99);
  CRoom room;
  std::vector<int32_t> active, inactive;  // the model: ids in order
  // A failed ASSERT inside the lambda leaves only the lambda, so the rounds go on after a mismatch
  // and may report further ones.
  auto check = [&] {
    ASSERT_EQ(Ids(room), active);
    std::vector<int32_t> off;
    for (int32_t i = 0; i < room.GetDeactivatedCount(); ++i) off.push_back(room.GetDeactivatedInstance(i)->id);
    ASSERT_EQ(off, inactive);
    for (int32_t o = 0; o < 4; ++o) {
      std::vector<int32_t> exact, family;
      for (int32_t i = 0; i < room.GetInstanceCount(); ++i) {
        const int32_t io = room.GetInstance(i)->object_index;
        if (io == o) exact.push_back(room.GetInstance(i)->id);
        // Objects 0 <- 1 <- 2: an instance of b is in the list of each a <= b; 3 is alone.
        if (io == o || (o < 3 && io < 3 && o <= io)) family.push_back(room.GetInstance(i)->id);
      }
      ASSERT_EQ(ObjectIds(room, o, true), exact) << "object " << o;
      ASSERT_EQ(ObjectIds(room, o, false), family) << "object " << o;
    }
  };
  // An id may be in either list, so both are searched. The cast at the end gives all the returns
  // one type, which the lambda needs to deduce its result.
  auto find = [&](int32_t id) {
    for (int32_t i = 0; i < room.GetInstanceCount(); ++i)
      if (room.GetInstance(i)->id == id) return room.GetInstance(i);
    for (int32_t i = 0; i < room.GetDeactivatedCount(); ++i)
      if (room.GetDeactivatedInstance(i)->id == id) return room.GetDeactivatedInstance(i);
    return static_cast<CInstance*>(nullptr);
  };
  for (int round = 0; round < 300; ++round) {
    // Adds 0 to 7 instances of random objects. Depths run only from 0 to 4 so that ties are
    // frequent in the sorts.
    for (int k = pick(random) % 8; k > 0; --k) {
      active.push_back(room.AddInstance(pick(random) % 4, 0, 0)->id);
      // A new instance goes to the end of the active list, so the last index is the one just
      // added.
      room.GetInstance(room.GetInstanceCount() - 1)->depth = pick(random) % 5;
    }
    const int what = pick(random);
    if (what < 40) {
      for (int32_t id : active) if (pick(random) < 20) find(id)->deleted = true;
      // The survivors must be worked out before the purge: it frees the destroyed instances, and
      // find could no longer look up their flags.
      std::vector<int32_t> kept;
      for (int32_t id : active) if (!find(id)->deleted) kept.push_back(id);
      room.PurgeDestroyedInstances();
      active = kept;
    } else if (what < 80) {
      // Models the order of an activation change. With active 1, 2, 3 and inactive 4, 5, switching
      // 4 on and 2 off gives active 1, 3, 4 and inactive 5, 2: whatever changes sides goes to the
      // end of the other list.
      std::vector<int32_t> on, back;
      for (int32_t id : inactive) if (pick(random) < 30) find(id)->deactivated = false;
      for (int32_t id : active) if (pick(random) < 15) find(id)->deactivated = true;
      std::vector<int32_t> staysOff;
      for (int32_t id : inactive) (find(id)->deactivated ? staysOff : back).push_back(id);
      // Returning instances are put behind the active ones before the split, so one pass yields
      // both final orders. Those still off are already at the front of staysOff, ahead of the
      // newly switched off.
      std::vector<int32_t> all = active;
      all.insert(all.end(), back.begin(), back.end());
      for (int32_t id : all) (find(id)->deactivated ? staysOff : on).push_back(id);
      room.ApplyInstanceActivation();
      active = on;
      inactive = staysOff;
    } else {
      room.SortInstancesByDepth();
      // The model takes over the sorted order, because later purges and activations start from it.
      active = Ids(room);  // the sort itself is checked elsewhere
      continue;            // the object lists keep their order until the next rebuild
    }
    check();
  }
}

TEST_F(RoomTest, AssignCopiesEverythingWithTheSameIds) {
  CRoom source;
  source.room_caption = "Cave";
  source.room_speed = 60;
  source.GetBack(3)->hspeed = 2;
  source.GetView(7)->object = 2;
  source.creation_code = "x = 1";
  source.AddInstance(2, 5, 6)->creation_code = "y = 2";
  // The source gets one active and one deactivated instance, ids 100001 and 100002, so that both
  // lists are covered.
  source.AddInstance(3, 0, 0)->deactivated = true;
  source.ApplyInstanceActivation();
  RTile tile;
  tile.width = 16;
  source.AddTile(tile);
  CRoom copy;
  // This instance must be gone after Assign, which replaces the contents and does not add to them.
  copy.AddInstance(3, 0, 0);
  copy.Assign(&source);
  EXPECT_EQ(copy.room_caption, "Cave");
  EXPECT_EQ(copy.room_speed, 60);
  EXPECT_EQ(copy.GetBack(3)->hspeed, 2);
  EXPECT_EQ(copy.GetView(7)->object, 2);
  EXPECT_EQ(copy.creation_code, "x = 1");
  ASSERT_EQ(copy.GetInstanceCount(), 1);
  // The ids are equal but the objects are not: each room owns its own instances, so changing one
  // room's does not touch the other's.
  EXPECT_NE(copy.GetInstance(0), source.GetInstance(0));
  EXPECT_EQ(copy.GetInstance(0)->id, 100001);
  EXPECT_EQ(copy.GetInstance(0)->creation_code, "y = 2");
  ASSERT_EQ(copy.GetDeactivatedCount(), 1);
  EXPECT_EQ(copy.GetDeactivatedInstance(0)->id, 100002);
  EXPECT_EQ(copy.GetTileCount(), 1);
  EXPECT_EQ(ObjectIds(copy, 0, false), std::vector<int32_t>{100001});
  // The copied instance of object 3 is deactivated, so it must not appear in the rebuilt object
  // list.
  EXPECT_EQ(ObjectIds(copy, 3, true), std::vector<int32_t>{});
  copy.Assign(&copy);  // left as it is
  EXPECT_EQ(copy.room_caption, "Cave");
  EXPECT_EQ(copy.GetInstanceCount(), 1);
  // Assigning null resets the room to empty, and the deactivated instances and tiles go too.
  copy.Assign(nullptr);
  EXPECT_EQ(copy.room_caption, "");
  EXPECT_EQ(copy.GetInstanceCount(), 0);
  EXPECT_EQ(copy.GetDeactivatedCount(), 0);
  EXPECT_EQ(copy.GetTileCount(), 0);
}

TEST_F(RoomTest, MoveBackgroundsAddsTheSpeeds) {
  CRoom room;
  room.GetBack(0)->hspeed = 1.5;
  room.GetBack(7)->vspeed = -2;
  room.MoveBackgrounds();
  // The second call tells adding from setting: 1.5 twice gives 3, and -2 twice gives -4.
  room.MoveBackgrounds();
  EXPECT_EQ(room.GetBack(0)->x, 3.0);
  EXPECT_EQ(room.GetBack(7)->y, -4.0);
}

// A room definition as the packer writes it.
struct Definition {
  int32_t version = 541;
  int32_t layers = 8;
  int32_t views = 8;
  bool stretch = false;
  int32_t instances = 1;
  int32_t tiles = 1;
  // Records are written only for a plausible count: a damaged count comes without them.
  static int32_t Written(int32_t count) { return count >= 0 && count <= 16 ? count : 0; }
  // The order of the writes is the stored format and must match what LoadFromStream reads. The
  // counts are written as given, even when Written leaves out their records, which is how damaged
  // data is made.
  CStream Build() const {
    CStream s;
    s.WriteInteger(version);
    s.WriteString("Hall");
    s.WriteInteger(640);  // width
    s.WriteInteger(480);  // height
    s.WriteInteger(45);   // speed
    s.WriteBoolean(true);
    s.WriteInteger(255);
    s.WriteBoolean(false);
    s.WriteString("room code");
    s.WriteInteger(layers);
    for (int32_t i = 0; i < Written(layers); ++i) {
      s.WriteBoolean(true);
      s.WriteBoolean(i == 1);
      s.WriteInteger(i);  // index
      s.WriteInteger(10 + i);
      s.WriteInteger(20);
      s.WriteBoolean(false);
      s.WriteBoolean(true);
      s.WriteInteger(-3);
      s.WriteInteger(4);
      s.WriteBoolean(stretch);
    }
    s.WriteBoolean(true);
    s.WriteInteger(views);
    for (int32_t i = 0; i < Written(views); ++i) {
      s.WriteBoolean(i == 0);
      // Every view field gets its own value, so a swapped or skipped field shows up. Field 8 of
      // view 2 is 2 * 100 + 8 = 208, which the test expects in hport.
      for (int32_t v = 1; v <= 13; ++v) s.WriteInteger(i * 100 + v);
    }
    s.WriteInteger(instances);
    for (int32_t i = 0; i < Written(instances); ++i) {
      s.WriteInteger(32);
      s.WriteInteger(64);
      s.WriteInteger(1);
      s.WriteInteger(100500 + i);
      s.WriteString("inst code");
    }
    s.WriteInteger(tiles);
    for (int32_t i = 0; i < Written(tiles); ++i) {
      // Nine integers make a tile: position first, then the background, the part of it with its
      // size, the depth and the id.
      for (int32_t v : {8, 16, 2, 0, 16, 32, 32, 1000, 10000001 + i}) s.WriteInteger(v);
    }
    s.Seek(0);
    return s;
  }
};

TEST_F(RoomTest, DefinitionIsReadFieldByField) {
  CStream s = Definition{}.Build();
  CRoom room;
  // The instance added here has to disappear with the load; the count of 1 checked below is the
  // stored instance alone.
  room.AddInstance(3, 0, 0);
  const int32_t last_id = GameState.LastInstanceId;
  ASSERT_TRUE(room.LoadFromStream(s));
  // Nothing may be left over: leftover bytes would mean that a field was read too short or missed.
  EXPECT_EQ(s.Remaining(), 0);
  EXPECT_EQ(room.room_caption, "Hall");
  EXPECT_EQ(room.room_speed, 45);
  EXPECT_TRUE(room.room_persistent);
  EXPECT_EQ(room.background_color, 255);
  EXPECT_FALSE(room.background_showcolor);
  EXPECT_EQ(room.creation_code, "room code");
  const CBack* b = room.GetBack(1);
  EXPECT_TRUE(b->visible && b->foreground && !b->htiled && b->vtiled);
  EXPECT_EQ(b->index, 1);
  EXPECT_EQ(b->x, 11.0);
  EXPECT_EQ(b->hspeed, -3.0);
  EXPECT_EQ(b->vspeed, 4.0);
  EXPECT_EQ(b->xscale, 1.0);
  EXPECT_TRUE(room.view_enabled);
  const CView* v = room.GetView(2);
  EXPECT_FALSE(v->visible);
  EXPECT_EQ(v->xview, 201);
  EXPECT_EQ(v->hport, 208);
  EXPECT_EQ(v->hborder, 209);
  EXPECT_EQ(v->object, 213);
  EXPECT_EQ(v->angle, 0.0);
  ASSERT_EQ(room.GetInstanceCount(), 1);
  const CInstance* inst = room.GetInstance(0);
  EXPECT_EQ(inst->id, 100500);
  EXPECT_EQ(inst->x, 32.0);
  EXPECT_EQ(inst->depth, 0.0);  // object 1 has depth 0; its parent's does not count
  EXPECT_EQ(inst->creation_code, "inst code");
  EXPECT_EQ(GameState.LastInstanceId, last_id);  // stored ids are kept, the counter untouched
  EXPECT_EQ(room.GetObjectInstanceCount(0), 1);
  ASSERT_EQ(room.GetTileCount(), 1);
  RTile t;
  room.GetTile(0, t);
  EXPECT_EQ(t.x, 8.0);
  EXPECT_EQ(t.background, 2);
  EXPECT_EQ(t.width, 32);
  EXPECT_EQ(t.depth, 1000.0);
  EXPECT_EQ(t.id, 10000001);
  EXPECT_TRUE(t.visible);
  EXPECT_EQ(t.blend, 16777215);
}

TEST_F(RoomTest, StretchedLayersScaleToTheRoom) {
  ClearBackgrounds();
  ASSERT_EQ(AddEmptyBackground(), 0);  // only background 0 exists
  // The room is 640 by 480, so a background of 320 by 240 has to be scaled by 2 both ways to fill
  // it.
  GetBackground(0)->FillWithColor(320, 240, 0xFFFFFFFF);
  Definition d;
  d.stretch = true;
  CStream s = d.Build();
  CRoom room;
  ASSERT_TRUE(room.LoadFromStream(s));
  EXPECT_EQ(room.GetBack(0)->xscale, 2.0);
  EXPECT_EQ(room.GetBack(0)->yscale, 2.0);
  EXPECT_EQ(room.GetBack(1)->xscale, 1.0);  // a missing background keeps scale 1
}

TEST_F(RoomTest, OtherLayerAndViewCountsAreReadThrough) {
  // A room keeps eight layers and views. With fewer stored, the rest keep their defaults; with 10,
  // the two extra records must still be read past, or the instances after them would be read from
  // the wrong place.
  for (int32_t count : {0, 3, 10}) {
    Definition d;
    d.layers = count;
    d.views = count;
    CStream s = d.Build();
    CRoom room;
    ASSERT_TRUE(room.LoadFromStream(s)) << count;
    EXPECT_EQ(s.Remaining(), 0) << count;
    EXPECT_EQ(room.GetInstanceCount(), 1) << count;
    EXPECT_EQ(room.GetBack(2)->visible, count > 2) << count;
  }
}

TEST_F(RoomTest, DamagedDefinitionsAreRefused) {
  Definition wrong;
  wrong.version = 540;
  CStream s = wrong.Build();
  CRoom room;
  EXPECT_FALSE(room.LoadFromStream(s));
  // Only the four bytes of the version were read before the refusal.
  EXPECT_EQ(s.Position(), 4);
  // Counts larger than the data or negative throw before anything is made.
  auto load = [&room](const Definition& d) {
    CStream bytes = d.Build();
    return room.LoadFromStream(bytes);
  };
  for (int32_t bad : {-1, 0x7FFFFFF0}) {
    Definition d;
    // One count is damaged at a time and the other list is left empty, so the exception can be
    // traced to that count.
    d.instances = bad;
    d.tiles = 0;
    EXPECT_THROW(load(d), EStreamReadError) << bad;
    d.instances = 0;
    d.tiles = bad;
    EXPECT_THROW(load(d), EStreamReadError) << bad;
    d.tiles = 0;
    d.layers = bad;
    EXPECT_THROW(load(d), EStreamReadError) << bad;
  }
  // Cut short anywhere: an error, never a crash; the room stays usable.
  CStream whole = Definition{}.Build();
  // The first cut leaves just the complete version, so the load gets past the version check and
  // then runs out of data.
  for (int64_t cut = 4; cut < whole.Size(); cut += 7) {
    CStream part(std::vector<uint8_t>(whole.Bytes().begin(), whole.Bytes().begin() + cut));
    EXPECT_THROW(room.LoadFromStream(part), EStreamReadError) << cut;
    // Adding and clearing after each failure would trip over lists left half built.
    room.AddInstance(1, 0, 0);
    room.Clear();
  }
}

TEST_F(RoomTest, SavedStateReadsBackAndRefusesTheDefinitionVersion) {
  CRoom room;
  room.room_caption = "Saved";
  // The values are fractions to show that the saved form keeps reals where the definition stores
  // whole numbers. They are exact in binary, so they can be compared for equality.
  room.GetBack(2)->x = 1.25;
  room.GetBack(2)->xscale = 3;
  room.GetBack(2)->alpha = 0.5;
  room.GetView(4)->angle = 45.5;
  room.GetView(4)->object = 1;
  room.AddInstance(2, 7, 8);
  room.AddInstance(3, 0, 0)->deactivated = true;
  room.ApplyInstanceActivation();
  RTile t;
  t.x = 1.5;
  t.depth = -2.5;
  t.xscale = 2;
  t.visible = false;
  room.AddTile(t);
  CStream s;
  room.SaveState(s);
  s.Seek(0);
  EXPECT_EQ(s.ReadInteger(), 540);
  // Reading the version moved the position, so the stream is rewound again before the load.
  s.Seek(0);
  CRoom back;
  ASSERT_TRUE(back.LoadState(s));
  EXPECT_EQ(s.Remaining(), 0);
  EXPECT_EQ(back.room_caption, "Saved");
  EXPECT_EQ(back.GetBack(2)->x, 1.25);
  EXPECT_EQ(back.GetBack(2)->xscale, 3.0);
  EXPECT_EQ(back.GetBack(2)->alpha, 0.5);
  EXPECT_EQ(back.GetView(4)->angle, 45.5);
  EXPECT_EQ(back.GetView(4)->object, 1);
  ASSERT_EQ(back.GetInstanceCount(), 1);
  EXPECT_EQ(back.GetInstance(0)->id, 100001);
  EXPECT_EQ(back.GetInstance(0)->x, 7.0);
  ASSERT_EQ(back.GetDeactivatedCount(), 1);
  EXPECT_EQ(back.GetDeactivatedInstance(0)->id, 100002);
  EXPECT_EQ(back.GetObjectInstanceCount(0), 1);
  RTile r;
  back.GetTile(0, r);
  EXPECT_EQ(r.x, 1.5);
  EXPECT_EQ(r.depth, -2.5);
  EXPECT_EQ(r.xscale, 2.0);
  // AddTile gave the tile its id, the newest one handed out, and the load must bring back that
  // same id.
  EXPECT_EQ(r.id, GameState.LastTileId);
  EXPECT_FALSE(r.visible);

  CStream definition = Definition{}.Build();
  // A definition has version 541 and a saved state 540, so neither loader takes the other's data.
  // The refused load still empties the room, which held one instance before.
  EXPECT_FALSE(back.LoadState(definition));
  EXPECT_EQ(back.GetInstanceCount(), 0);
}

}  // namespace
}  // namespace qv
