// The object and room built-ins, called through the registry as compiled code calls them.
#include "runner/builtins/Function_Resource.h"

#include <gtest/gtest.h>

#include <string>

#include "runner/model/Background_Main.h"
#include "runner/model/Event_Class.h"
#include "runner/model/Instance_Class.h"
#include "runner/model/Object_Class.h"
#include "runner/model/Object_Lists.h"
#include "runner/model/Object_Main.h"
#include "runner/model/Room_Class.h"
#include "runner/model/Room_Main.h"
#include "runner/model/Room_Tile.h"
#include "runner/support/Run_Global.h"
#include "tests/builtins/BuiltinCall.h"

namespace qv {
namespace {

using test::R;
using test::S;

// Slot 1 is emptied after objects 0, 1 and 2 were added, so the tests have a hole between two
// living objects. An id in the hole must act like one past the end.
class ObjectBuiltins : public test::BuiltinTest {
 protected:
  void SetUp() override {
    BuiltinTest::SetUp();
    // The objects must get the ids 0, 1 and 2, so anything left in the list has to go first.
    ClearObjects();
    for (int k = 0; k < 3; ++k) AddObjectResource();  // 0, 1, 2; 1 is then deleted
    DeleteObjectResource(1);
  }
  // The event lists hold object indices and are kept apart from the objects, so they are freed as
  // well; otherwise they would still name objects of this test.
  void TearDown() override {
    ClearObjects();
    FreeObjectLists();
    BuiltinTest::TearDown();
  }
};

TEST_F(ObjectBuiltins, GettersAnswerTheFieldOrMinusOneForAMissingObject) {
  CObject* o = GetObjectResource(0);
  // The fields are written directly, without the setters, so a failure here points to a getter.
  // The values differ from those of a new object, such as sprite -1, visible and not solid.
  o->sprite_index = 4;
  o->solid = true;
  o->visible = false;
  o->depth = -30;
  o->persistent = true;
  o->mask_index = 7;
  o->parent_index = 2;
  struct Case {
    const char* name;
    double existing;
  };
  const Case cases[] = {{"object_get_sprite", 4},     {"object_get_solid", 1}, {"object_get_visible", 0},
                        {"object_get_depth", -30},    {"object_get_persistent", 1},
                        {"object_get_mask", 7},       {"object_get_parent", 2}, {"object_exists", 1}};
  for (const Case& c : cases) {
    // The index 0.4 rounds to 0, so a fractional id reaches the first object.
    EXPECT_EQ(Real(c.name, {R(0.4)}), c.existing) << c.name;
    // Only object_exists answers 0 for a missing object; the other queries in the table use -1 for
    // it.
    const double missing = std::string(c.name) == "object_exists" ? 0 : -1;
    EXPECT_EQ(Real(c.name, {R(1)}), missing) << c.name;  // an empty slot
    EXPECT_EQ(Real(c.name, {R(3)}), missing) << c.name;  // past the end
    EXPECT_EQ(Real(c.name, {R(-1)}), missing) << c.name;
  }
  EXPECT_EQ(Text("object_get_name", {R(2)}), "__newobject2");
  EXPECT_EQ(Text("object_name", {R(1)}), "<undefined>");
  EXPECT_EQ(Text("object_get_name", {R(9)}), "<undefined>");
}

// The setters answer 0 whether they stored something or not, so the result says nothing about
// success. That is why the stored value is read back through the matching getter.
TEST_F(ObjectBuiltins, SettersStoreRoundedValuesAndFlagsAndIgnoreAMissingObject) {
  struct Case {
    const char* setter;
    const char* getter;
    double value;
    double stored;
  };
  // Numbers halfway between two integers go to the even one: 2.5 becomes 2 and -3.5 becomes -4.
  // Flags are not rounded but compared with 0.5, so 0.5 is true and 0.49 is false.
  const Case cases[] = {{"object_set_sprite", "object_get_sprite", 999, 999},  // not checked
                        {"object_set_depth", "object_get_depth", 2.5, 2},
                        {"object_set_depth", "object_get_depth", -3.5, -4},
                        {"object_set_mask", "object_get_mask", 5.6, 6},
                        {"object_set_solid", "object_get_solid", 0.5, 1},
                        {"object_set_solid", "object_get_solid", 0.49, 0},
                        {"object_set_visible", "object_get_visible", 0.2, 0},
                        {"object_set_persistent", "object_get_persistent", 3, 1}};
  for (const Case& c : cases) {
    EXPECT_EQ(Real(c.setter, {R(0), R(c.value)}), 0) << c.setter;
    EXPECT_EQ(Real(c.getter, {R(0)}), c.stored) << c.setter << " " << c.value;
    EXPECT_EQ(Real(c.setter, {R(1), R(c.value)}), 0) << c.setter;  // nothing, no message
    EXPECT_EQ(Real(c.setter, {R(7), R(c.value)}), 0) << c.setter;
  }
  // Slot 1 is empty, yet the new object goes to the end of the list and gets id 3, and its default
  // name carries that number.
  EXPECT_EQ(Real("object_add", {}), 3);
  EXPECT_EQ(Text("object_get_name", {R(3)}), "__newobject3");
  const CObject* added = GetObjectResource(3);
  EXPECT_EQ(added->sprite_index, -1);
  EXPECT_TRUE(added->visible);
  EXPECT_FALSE(added->solid);
  EXPECT_EQ(added->parent_index, -1);
}

// The test builds the chain 0 -> 2 -> 3 and then tries to close it. Refusing a cycle matters
// because a walk up the parents has to come to an end.
TEST_F(ObjectBuiltins, ParentsRefuseMissingObjectsAndCycles) {
  AddObjectResource();  // 3
  EXPECT_EQ(Call("object_set_parent", {R(0), R(2)}).error, "");
  EXPECT_EQ(Real("object_get_parent", {R(0)}), 2);
  EXPECT_EQ(Call("object_set_parent", {R(2), R(3)}).error, "");
  EXPECT_EQ(Real("object_is_ancestor", {R(0), R(3)}), 1);  // the grandparent counts
  EXPECT_EQ(Real("object_is_ancestor", {R(0), R(2)}), 1);
  EXPECT_EQ(Real("object_is_ancestor", {R(0), R(0)}), 0);  // the object itself does not
  EXPECT_EQ(Real("object_is_ancestor", {R(3), R(0)}), 0);
  // A missing object gives -1, which differs from the 0 that means "not an ancestor".
  EXPECT_EQ(Real("object_is_ancestor", {R(1), R(0)}), -1);

  struct Refusal {
    int object;
    int parent;
    const char* message;
  };
  // Object 3 has no parent itself, but 0 reaches it through 2, so making 0 the parent of 3 would
  // close a ring of three. Looking at the direct parent alone would miss that.
  const Refusal refusals[] = {{0, 0, "Creating a cycle in the parent relation."},
                              {2, 0, "Creating a cycle in the parent relation."},
                              {3, 0, "Creating a cycle in the parent relation."},  // through 2
                              {0, 1, "Setting a non-existing parent."},
                              {0, 8, "Setting a non-existing parent."}};
  for (const Refusal& r : refusals) {
    // The old parent is kept for comparison, since a refused call must leave the relation as it
    // was and not reset it to -1.
    const int32_t before = GetObjectResource(r.object)->parent_index;
    EXPECT_EQ(Call("object_set_parent", {R(r.object), R(r.parent)}).error, r.message) << r.object << "<-" << r.parent;
    EXPECT_EQ(GetObjectResource(r.object)->parent_index, before);
  }
  EXPECT_EQ(Call("object_set_parent", {R(1), R(1)}).error, "");  // a missing object: nothing
  // A negative parent means "no parent" and is stored as -1 whatever its value, here -5. It is not
  // reported as a missing object, unlike 1 and 8 above.
  EXPECT_EQ(Call("object_set_parent", {R(0), R(-5)}).error, "");
  EXPECT_EQ(Real("object_get_parent", {R(0)}), -1);
}

// The event lists are derived data: they name the objects that react to an event, their own or
// inherited. A new parent changes what is inherited, so the built-in has to rebuild them.
TEST_F(ObjectBuiltins, AParentChangeRebuildsTheEventLists) {
  GetObjectResource(2)->GetOrCreateEvent(EVENT_STEP, 0)->AddCodeAction("x = 1");
  // The event was put into the object directly, without the built-in, so the lists have to be
  // rebuilt by hand to have a starting state.
  RebuildObjectLists();
  // The lookup can give null, so this has to stop the test before the pointer is followed.
  ASSERT_NE(GetEventObjectList(EVENT_STEP, 0), nullptr);
  EXPECT_EQ(*GetEventObjectList(EVENT_STEP, 0), (std::vector<int32_t>{2}));
  Call("object_set_parent", {R(0), R(2)});
  EXPECT_EQ(*GetEventObjectList(EVENT_STEP, 0), (std::vector<int32_t>{0, 2}));  // inherited
  // Taking the parent away must remove the inherited entry again, so that only object 2, which
  // owns the event, is left.
  Call("object_set_parent", {R(0), R(-1)});
  EXPECT_EQ(*GetEventObjectList(EVENT_STEP, 0), (std::vector<int32_t>{2}));
}

// GetEvent gives null both for an event that was never made and for one without actions.
// EventCount tells the two apart, so the test asks for both.
TEST_F(ObjectBuiltins, EventAddCreatesTheEventsUpToItsNumberAndEventClearEmptiesOne) {
  EXPECT_EQ(Call("object_event_add", {R(0), R(EVENT_ALARM), R(3), S("x = 1")}).error, "");
  CObject* o = GetObjectResource(0);
  // Number 3 needs the places 0 to 3, so the count is 4 although only one event holds an action.
  EXPECT_EQ(o->EventCount(EVENT_ALARM), 4);
  EXPECT_EQ(o->GetEvent(EVENT_ALARM, 2), nullptr);  // made, but empty
  ASSERT_NE(o->GetEvent(EVENT_ALARM, 3), nullptr);
  EXPECT_EQ(o->GetEvent(EVENT_ALARM, 3)->ActionCount(), 1);
  EXPECT_EQ(*GetEventObjectList(EVENT_ALARM, 3), (std::vector<int32_t>{0}));  // lists rebuilt
  // Adding to an event that has an action appends a second one and does not replace the first.
  Call("object_event_add", {R(0), R(EVENT_ALARM), R(3), S("y = 2")});
  EXPECT_EQ(o->GetEvent(EVENT_ALARM, 3)->ActionCount(), 2);

  Call("object_event_clear", {R(0), R(EVENT_ALARM), R(1)});  // no actions: nothing
  EXPECT_EQ(o->EventCount(EVENT_ALARM), 4);
  // Clearing takes the actions away but leaves the object otherwise alone. The object also has to
  // leave the event list, where it would be visited for nothing.
  EXPECT_EQ(Call("object_event_clear", {R(0), R(EVENT_ALARM), R(3)}).error, "");
  EXPECT_EQ(o->GetEvent(EVENT_ALARM, 3), nullptr);
  // Both outcomes are right for an event that no object has: no list, or a list with nothing in
  // it.
  EXPECT_TRUE(GetEventObjectList(EVENT_ALARM, 3) == nullptr || GetEventObjectList(EVENT_ALARM, 3)->empty());

  // Outside the event types or below number 0, and on a missing object: nothing.
  Call("object_event_add", {R(0), R(12), R(0), S("x = 1")});
  Call("object_event_add", {R(0), R(EVENT_STEP), R(-1), S("x = 1")});
  Call("object_event_add", {R(1), R(EVENT_STEP), R(0), S("x = 1")});
  // The alarm events made above are still there, so that type is left out; in the other types a
  // count above 0 would mean that a refused call had stored something.
  for (int32_t type = 0; type < EVENT_TYPE_COUNT; ++type)
    if (type != EVENT_ALARM) {
      EXPECT_EQ(o->EventCount(type), 0) << type;
    }
  EXPECT_EQ(ErrorChannel.ErrorLast, "");
}

// The action is added before the result of the compilation matters, so a compile error ends the
// game but leaves both the event and the event list as for correct code.
TEST_F(ObjectBuiltins, EventAddReportsACompileErrorAsFatalAndKeepsTheAction) {
  Call("object_event_add", {R(0), R(EVENT_STEP), R(0), S("x = = 1")});
  EXPECT_TRUE(GameState.GameAborting);
  // Searching backwards from position 0 can only match at the start, so this tests the beginning
  // of the message and leaves the rest open.
  EXPECT_EQ(ErrorChannel.ErrorLast.rfind("COMPILATION ERROR in code action\rError in code at line 1:", 0), 0u)
      << ErrorChannel.ErrorLast;
  EXPECT_EQ(GetObjectResource(0)->GetEvent(EVENT_STEP, 0)->ActionCount(), 1);
  EXPECT_EQ(*GetEventObjectList(EVENT_STEP, 0), (std::vector<int32_t>{0}));  // rebuilt all the same
}

TEST_F(ObjectBuiltins, DeleteEmptiesTheSlotAndReportsAMissingObject) {
  // The handler answers 1 on success. On the second call it reports the error and its result stays
  // at the 0 it started with.
  EXPECT_EQ(Call("object_delete", {R(2)}).value.real, 1);
  EXPECT_FALSE(ObjectExists(2));
  test::CallOutcome again = Call("object_delete", {R(2)});
  EXPECT_EQ(again.error, "Trying to delete non-existing object.");
  EXPECT_EQ(again.value.real, 0);  // a refusing handler answers its preset
  EXPECT_EQ(Real("object_add", {}), 3);  // emptied slots are not reused
}

// An instance of a deleted object must not point at the freed object.
TEST_F(ObjectBuiltins, DeleteLeavesNoInstancePointingAtTheFreedObject) {
  // The test reads room 0, so the room made next has to be the first in the list.
  ClearRooms();
  AddRoom();
  CInstance* start = GetRoom(0)->AddInstance(2, 0, 0);
  CInstance* kept = GetRoom(0)->AddInstance(0, 0, 0);
  // An instance holds a pointer to its object besides the index. This makes sure the pointer was
  // set, or the null check after the delete would prove nothing.
  ASSERT_EQ(start->object, GetObjectResource(2));
  Call("object_delete", {R(2)});
  EXPECT_EQ(start->object, nullptr);
  // Only instances of the deleted object lose their pointer; this one belongs to object 0 and must
  // keep it.
  EXPECT_EQ(kept->object, GetObjectResource(0));
  // The fixture clears objects but not rooms, so the test removes its own room, while the object
  // of the remaining instance still exists.
  ClearRooms();
}

// Rooms 0 and 2 exist, slot 1 is empty; background 0 exists.
class RoomBuiltins : public test::BuiltinTest {
 protected:
  void SetUp() override {
    BuiltinTest::SetUp();
    ClearRooms();
    ClearBackgrounds();
    Backgrounds.items.push_back(std::make_unique<CBackground>());
    Backgrounds.names = {"back0"};
    for (int k = 0; k < 3; ++k) AddRoom();
    // The slot is emptied, not erased from the list, so the last room keeps id 2. The name is
    // cleared along with it.
    RoomList.Rooms[1].reset();
    RoomList.RoomNames[1].clear();
    // The counters are global and move on with each instance or tile added. Fixed starting values
    // let the tests name exact ids, and the old values are put back in TearDown.
    saved_ids_ = {GameState.LastInstanceId, GameState.LastTileId};
    GameState.LastInstanceId = 100400;
    GameState.LastTileId = 900;
  }
  void TearDown() override {
    ClearRooms();
    ClearBackgrounds();
    GameState.LastInstanceId = saved_ids_[0];
    GameState.LastTileId = saved_ids_[1];
    BuiltinTest::TearDown();
  }
  std::array<int32_t, 2> saved_ids_{};
};

TEST_F(RoomBuiltins, SettersChangeTheDefinitionAndIgnoreAMissingRoom) {
  EXPECT_EQ(Real("room_exists", {R(2)}), 1);
  EXPECT_EQ(Real("room_exists", {R(3)}), 0);
  EXPECT_EQ(Text("room_get_name", {R(2)}), "__newroom2");
  EXPECT_EQ(Text("room_name", {R(7)}), "<undefined>");

  // Sizes round halves to the even number: 800.5 becomes 800, and the height 301.5 becomes 302.
  EXPECT_EQ(Call("room_set_width", {R(0), R(800.5)}).error, "");
  Call("room_set_height", {R(0), R(301.5)});
  Call("room_set_caption", {R(0), S("Cave")});
  Call("room_set_persistent", {R(0), R(0.5)});
  Call("room_set_code", {R(0), S("x = = broken")});  // stored, not compiled
  Call("room_set_background_color", {R(0), R(255.4), R(0)});
  Call("room_set_view_enabled", {R(0), R(1)});
  const CRoom* room = GetRoom(0);
  EXPECT_EQ(room->room_width, 800);
  EXPECT_EQ(room->room_height, 302);
  EXPECT_EQ(room->room_caption, "Cave");
  EXPECT_TRUE(room->room_persistent);
  EXPECT_EQ(room->creation_code, "x = = broken");
  EXPECT_EQ(room->background_color, 255);
  EXPECT_FALSE(room->background_showcolor);
  EXPECT_TRUE(room->view_enabled);
  EXPECT_EQ(ErrorChannel.ErrorLast, "");
  // Room 5 lies past the end of the list. The setters pass over it without a message, and room 2
  // keeps its width.
  for (const char* name : {"room_set_width", "room_set_persistent", "room_set_view_enabled"})
    EXPECT_EQ(Call(name, {R(5), R(1)}).error, "") << name;
  EXPECT_EQ(GetRoom(2)->room_width, 640);
}

TEST_F(RoomBuiltins, BackgroundLayersAndViewsInsideEightOnly) {
  CBack* back = GetRoom(0)->GetBack(0);
  // Scale and blend are not among the arguments of the call, so they are set beforehand to see
  // which of them it resets.
  back->xscale = 3;
  back->blend = 255;
  // After room and layer come visible, foreground, background, x, y, the two tiling flags, the two
  // speeds and alpha. The background 4.5 rounds to 4 and need not exist, while positions and
  // speeds keep their fractions.
  Call("room_set_background", {R(0), R(0), R(1), R(1), R(4.5), R(1.5), R(2.5), R(0), R(1), R(-2.5), R(0.25), R(0.5)});
  EXPECT_TRUE(back->visible);
  EXPECT_TRUE(back->foreground);
  EXPECT_EQ(back->index, 4);
  EXPECT_EQ(back->x, 1.5);
  EXPECT_EQ(back->y, 2.5);
  EXPECT_FALSE(back->htiled);
  EXPECT_TRUE(back->vtiled);
  EXPECT_EQ(back->hspeed, -2.5);
  EXPECT_EQ(back->vspeed, 0.25);
  EXPECT_EQ(back->alpha, 0.5);
  EXPECT_EQ(back->xscale, 1.0);  // scales go back to 1
  EXPECT_EQ(back->blend, 255);   // the blend colour stays
  for (double layer : {8.0, -1.0}) {
    Call("room_set_background", {R(0), R(layer), R(1), R(1), R(9), R(0), R(0), R(0), R(0), R(0), R(0), R(1)});
    EXPECT_EQ(ErrorChannel.ErrorLast, "");
  }
  // The refused calls carried background 9. Finding it in layer 7 would mean that layer 8 had been
  // clamped instead of ignored.
  for (int32_t k = 1; k < 8; ++k) EXPECT_EQ(GetRoom(0)->GetBack(k)->index, -1) << k;

  CView* view = GetRoom(0)->GetView(7);
  view->angle = 45;
  // The values count upwards in the order of the arguments, so two swapped fields would show in
  // the comparison. 11.5 and 12.5 both round to the even 12.
  Call("room_set_view", {R(0), R(7), R(1), R(1), R(2), R(3), R(4), R(5), R(6), R(7), R(8), R(9), R(10), R(11.5),
                         R(12.5), R(13)});
  EXPECT_TRUE(view->visible);
  const int32_t fields[] = {view->xview, view->yview, view->wview,   view->hview,   view->xport,
                            view->yport, view->wport, view->hport,   view->hborder, view->vborder,
                            view->hspeed, view->vspeed, view->object};
  EXPECT_EQ(std::vector<int32_t>(std::begin(fields), std::end(fields)),
            (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 12, 13}));
  // The angle has no argument in this call and must keep the value set before it.
  EXPECT_EQ(view->angle, 45);
  // View 8 is one past the last, and the next call names the empty room slot. Both are ignored
  // without a message.
  Call("room_set_view", {R(0), R(8), R(1), R(0), R(0), R(0), R(0), R(0), R(0), R(0), R(0), R(0), R(0), R(0), R(0), R(0)});
  Call("room_set_view", {R(1), R(0), R(1), R(0), R(0), R(0), R(0), R(0), R(0), R(0), R(0), R(0), R(0), R(0), R(0), R(0)});
  EXPECT_EQ(ErrorChannel.ErrorLast, "");
}

TEST_F(RoomBuiltins, AddDuplicateAndAssignMakeRoomsOutsideTheOrder) {
  GetRoom(2)->room_caption = "source";
  EXPECT_EQ(Real("room_add", {}), 3);
  EXPECT_EQ(Text("room_get_name", {R(3)}), "__newroom3");
  // A room added while the game runs gets an id but no place in the room order, so neither
  // neighbour lookup leads to or from it.
  EXPECT_EQ(GetNextRoom(2), -1);
  EXPECT_EQ(GetPreviousRoom(3), -1);
  EXPECT_EQ(Real("room_duplicate", {R(2)}), 4);
  EXPECT_EQ(Text("room_get_name", {R(4)}), "__newroom4");
  EXPECT_EQ(GetRoom(4)->room_caption, "source");
  const test::CallOutcome missing = Call("room_duplicate", {R(9)});
  EXPECT_EQ(missing.error, "Trying to duplicate non-existing room.");
  EXPECT_EQ(missing.value.real, 0);

  EXPECT_EQ(Call("room_assign", {R(0), R(2)}).error, "");
  EXPECT_EQ(GetRoom(0)->room_caption, "source");
  // A missing source and a missing target give the same message, whether the id is past the end or
  // negative.
  EXPECT_EQ(Call("room_assign", {R(0), R(9)}).error, "Error assigning a room.");
  EXPECT_EQ(Call("room_assign", {R(5), R(2)}).error, "Error assigning a room.");
  EXPECT_EQ(Call("room_assign", {R(-1), R(2)}).error, "Error assigning a room.");
}

TEST_F(RoomBuiltins, InstancesAreAddedWithFreshIdsAndCleared) {
  // The counter goes up before the id is used, so 100400 gives 100401. The x position keeps its
  // half.
  EXPECT_EQ(Real("room_instance_add", {R(0), R(16.5), R(32), R(2)}), 100401);
  EXPECT_EQ(Real("room_instance_add", {R(2), R(0), R(0), R(999)}), 100402);  // the object is not checked
  EXPECT_EQ(Real("room_instance_add", {R(7), R(0), R(0), R(0)}), -1);
  ASSERT_EQ(GetRoom(0)->GetInstanceCount(), 1);
  const CInstance* instance = GetRoom(0)->GetInstance(0);
  EXPECT_EQ(instance->id, 100401);
  EXPECT_EQ(instance->x, 16.5);
  EXPECT_EQ(instance->object_index, 2);
  Call("room_instance_clear", {R(0)});
  Call("room_instance_clear", {R(7)});
  EXPECT_EQ(GetRoom(0)->GetInstanceCount(), 0);
  EXPECT_EQ(GetRoom(2)->GetInstanceCount(), 1);
}

TEST_F(RoomBuiltins, TilesTakeConsecutiveIdsAcrossRooms) {
  // The source position is rounded, 1.5 to 2, while the place in the room and the depth keep their
  // fractions. Both tile built-ins draw from the same counter, whichever room they add to.
  EXPECT_EQ(Real("room_tile_add", {R(0), R(0), R(1.5), R(2), R(16), R(8), R(3.25), R(4), R(-10.5)}), 901);
  EXPECT_EQ(Real("room_tile_add_ext", {R(2), R(0), R(0), R(0), R(8), R(8), R(0), R(0), R(5), R(2), R(0.5), R(0.25)}),
            902);
  RTile tile;
  GetRoom(0)->GetTile(0, tile);
  EXPECT_EQ(tile.left, 2);
  EXPECT_EQ(tile.x, 3.25);
  EXPECT_EQ(tile.depth, -10.5);
  // The short form has no arguments for scale and blend, so it fills in these values itself.
  EXPECT_EQ(tile.xscale, 1.0);
  EXPECT_EQ(tile.blend, 16777215);
  GetRoom(2)->GetTile(0, tile);
  EXPECT_EQ(tile.yscale, 0.5);
  EXPECT_EQ(tile.alpha, 0.25);

  struct Case {
    const char* name;
    int room;
    int background;
    const char* error;
    double result;
  };
  // The two built-ins refuse in different ways: room_tile_add answers -1 and room_tile_add_ext
  // answers 0. A missing room is silent, a missing background gives a message.
  const Case cases[] = {{"room_tile_add", 7, 0, "", -1},
                        {"room_tile_add_ext", 7, 0, "", 0},
                        {"room_tile_add", 0, 3, "Background does not exist.", -1},
                        {"room_tile_add_ext", 0, 3, "Background does not exist.", 0}};
  for (const Case& c : cases) {
    // The short form takes nine arguments and the extended one twelve, the last three being both
    // scales and alpha.
    test::CallOutcome outcome =
        std::string(c.name) == "room_tile_add"
            ? Call(c.name, {R(c.room), R(c.background), R(0), R(0), R(8), R(8), R(0), R(0), R(0)})
            : Call(c.name, {R(c.room), R(c.background), R(0), R(0), R(8), R(8), R(0), R(0), R(0), R(1), R(1), R(1)});
    EXPECT_EQ(outcome.error, c.error) << c.name << " " << c.room;
    EXPECT_EQ(outcome.value.real, c.result) << c.name << " " << c.room;
  }
  // The four refused calls must not use up ids, so the counter still stands at the last tile that
  // was made.
  EXPECT_EQ(GameState.LastTileId, 902);
  Call("room_tile_clear", {R(0)});
  Call("room_tile_clear", {R(7)});
  EXPECT_EQ(GetRoom(0)->GetTileCount(), 0);
  EXPECT_EQ(GetRoom(2)->GetTileCount(), 1);
}

}  // namespace
}  // namespace qv
