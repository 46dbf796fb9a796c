// The instance built-ins over a small room: searches, counts, places, creating,
// copying, changing and destroying, and deactivation.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "runner/model/Action_Class.h"
#include "runner/model/Event_Class.h"
#include "runner/model/Instance_Class.h"
#include "runner/model/Object_Main.h"
#include "runner/model/Room_Class.h"
#include "runner/model/Room_Main.h"
#include "runner/world/Run_Command.h"
#include "runner/script/Code_Variable.h"
#include "runner/model/Sprite_Main.h"
#include "tests/builtins/BuiltinCall.h"
#include "tests/script/Script_Test_Support.h"
#include "tests/common/FakeSprite.h"

namespace qv::test {
namespace {

// Filled by LogHandler while scripts run, emptied in SetUp and in the middle of the position test.
// It sits at namespace level because the handler is a plain function that cannot reach the
// fixture.
std::string Log;

// Answers -999 when the lookup fails, a value no test here expects, so a script that never set its
// variable shows up as a failed comparison.
double Var(const CInstance* instance, const std::string& name) {
  RValue value;
  if (!instance->variables.GetValue(InternVariableName(name), 0, value)) return -999;
  return value.real;
}
// Writes under the same interned name and index 0 that Var reads, so a value set here can be
// followed into a copied instance.
void SetVar(CInstance* instance, const std::string& name, double v) {
  instance->variables.SetValue(InternVariableName(name), 0, RValue::Real(v));
}

// ic_log(text): appends text and the calling instance's id.
void LogHandler(CInstance* self, CInstance*, int32_t, const RValue* args, RValue&) {
  // A call without an instance logs id 0. The closing space separates entries, so expected strings
  // end in one too, as in "d100001 d100004 ".
  Log += args[0].str + std::to_string(self ? self->id : 0) + " ";
}

// Sprite 0: a 32 x 32 box from the origin whose mask is full. Sprite 1: a 16 x 16 box
// whose mask is empty, so only the box tests meet it.
struct TestSprites : qvtest::FakeSprites {
  // The keys are the sprite indices that SetUp gives to the objects; a sprite index other than 0
  // or 1 is a missing one for these tests.
  TestSprites() {
    sprites.emplace(0, qvtest::FakeSprite(32, 32, true));
    sprites.emplace(1, qvtest::FakeSprite(16, 16, false));
  }
};

// Objects: 0 Parent (sprite 0), 1 Child of Parent (sprite 0), 2 Wall (sprite 0, solid,
// depth 5), 3 Hollow (sprite 1), 4 Bare (no sprite).
constexpr int32_t PARENT = 0, CHILD = 1, WALL = 2, HOLLOW = 3, BARE = 4;

// Gives each test five fresh objects, an empty running room and a known id counter. Tests may
// therefore write instance ids as literals: the first instance is 100001, the next 100002, and so
// on in order of creation.
class InstanceBuiltinTest : public BuiltinTest {
 protected:
  void SetUp() override {
    BuiltinTest::SetUp();
    // Has to be registered before a test calls Define, whose scripts are compiled there and call
    // ic_log by name.
    EnsureBuiltin("ic_log", LogHandler, 1);
    Log.clear();
    // Starts from an empty object list so that the indices handed out below match PARENT to BARE.
    ClearObjects();
    // The position in this array is the object index: the fourth entry gives HOLLOW sprite 1, and
    // the -1 at the end leaves BARE without a sprite.
    const int32_t sprites[] = {0, 0, 0, 1, -1};
    for (int32_t s : sprites) GetObjectResource(AddObjectResource())->sprite_index = s;
    // Set after the loop, when both objects exist. It makes CHILD part of the set that PARENT
    // names and lets it inherit PARENT's events.
    GetObjectResource(CHILD)->parent_index = PARENT;
    GetObjectResource(WALL)->solid = true;
    GetObjectResource(WALL)->depth = 5;
    // New ids count up from here. Changing this number breaks the literal ids in all the tests
    // that check one.
    GameState.LastInstanceId = 100000;
    // Hands over the address of a fixture member, and does so before instances are added, because
    // their bounding boxes depend on the sprite sizes.
    SetInstanceResources(&sprites_);
    RoomWorld.CurrentRoom = std::make_unique<CRoom>();
    // Goes with every change of CurrentRoom in these tests, so the built-ins work on the room that
    // is set now, or on none after a reset.
    InstallCurrentRoomWorld();
  }
  void TearDown() override {
    // The room goes before the objects, so its instances are gone by the time the object indices
    // they carry stop being valid.
    RoomWorld.CurrentRoom.reset();
    InstallCurrentRoomWorld();
    InstallSpriteResources();
    ClearObjects();
    BuiltinTest::TearDown();
  }
  // The event of object runs the code.
  static void Define(int32_t object, int32_t type, const std::string& code) {
    // Uses subtype 0 and appends the code as one more action, so a second Define for the same
    // event would add to the first. A failed ASSERT leaves only this helper, not the calling test;
    // the void return type is what allows ASSERT here.
    CEvent* e = GetObjectResource(object)->GetOrCreateEvent(type, 0);
    e->actions.push_back(CAction::CreateCode(code));
    ASSERT_TRUE(e->CompileActions()) << ErrorChannel.ErrorLast;
  }
  // Puts the instance straight into the room without its create event: the copy test defines such
  // an event, calls Add and still finds Log empty. Use instance_create to have the event run.
  static CInstance* Add(int32_t object, double x, double y) { return RoomWorld.CurrentRoom->AddInstance(object, x, y); }
  // A built-in run for self (and other), answering a real without a report.
  static double As(CInstance* self, const std::string& name, std::initializer_list<RValue> args,
                   CInstance* other = nullptr) {
    // EXPECT is used since ASSERT cannot appear in a function that returns a value. The check on
    // id below then keeps an unknown name from indexing the function table with -1.
    int32_t id = -1;
    EXPECT_TRUE(FindFunctionId(name, id)) << name;
    if (id < 0) return -999;
    std::vector<RValue> a(args);
    // Pads the arguments to the full number of slots, while the handler is still told the real
    // count through args.size().
    a.resize(BUILTIN_ARG_SLOTS);
    // Clears an error left by an earlier call, such as a deliberate one made through Call, so that
    // the check after the handler speaks for this call alone.
    ErrorChannel.ErrorOccurred = false;
    // A handler that leaves the result untouched answers 0, which is what tests of commands such
    // as position_destroy compare with.
    RValue result = RValue::Real(0);
    BuiltinFunctions()[static_cast<size_t>(id)].handler(self, other, static_cast<int32_t>(args.size()), a.data(),
                                                        result);
    EXPECT_FALSE(ErrorChannel.ErrorOccurred) << name << ": " << ErrorChannel.ErrorLast;
    return result.real;
  }
  // Lists ids in room order, which the tests rely on. Destroyed instances appear as well until
  // they are purged, so this is not the set that searches see.
  static std::vector<int32_t> ActiveIds() {
    std::vector<int32_t> ids;
    for (int32_t i = 0; i < RoomWorld.CurrentRoom->GetInstanceCount(); ++i) ids.push_back(RoomWorld.CurrentRoom->GetInstance(i)->id);
    return ids;
  }
  // The order is that in which instances were deactivated, and reactivating them follows it.
  static std::vector<int32_t> DeactivatedIds() {
    std::vector<int32_t> ids;
    for (int32_t i = 0; i < RoomWorld.CurrentRoom->GetDeactivatedCount(); ++i)
      ids.push_back(RoomWorld.CurrentRoom->GetDeactivatedInstance(i)->id);
    return ids;
  }
  // Must outlive the room's use of it, which is why TearDown drops the room and changes the sprite
  // resources while this member still exists.
  TestSprites sprites_;
};

// The table's order is part of the check: ids must run on without a gap from collision_point, so
// the last of the 27 entries has to be at first + 26. A built-in inserted in between shifts the
// later ones and fails here.
TEST_F(InstanceBuiltinTest, RegisteredInOrderWithTheirCounts) {
  struct Entry {
    const char* name;
    int32_t count;
  } entries[] = {
      {"collision_point", 5},         {"collision_rectangle", 7},        {"collision_circle", 6},
      {"collision_ellipse", 7},       {"collision_line", 7},             {"instance_find", 2},
      {"instance_exists", 1},         {"instance_number", 1},            {"instance_position", 3},
      {"instance_nearest", 3},        {"instance_furthest", 3},          {"instance_place", 3},
      {"instance_create", 3},         {"instance_copy", 1},              {"instance_change", 2},
      {"instance_destroy", 0},        {"instance_sprite", 1},            {"position_empty", 2},
      {"position_meeting", 3},        {"position_destroy", 2},           {"position_change", 4},
      {"instance_deactivate_all", 1}, {"instance_deactivate_object", 1}, {"instance_deactivate_region", 6},
      {"instance_activate_all", 0},   {"instance_activate_object", 1},   {"instance_activate_region", 5},
  };
  int32_t first = -1;
  ASSERT_TRUE(FindFunctionId("collision_point", first));
  int32_t id = first;
  for (const auto& e : entries) {
    int32_t found = -1;
    ASSERT_TRUE(FindFunctionId(e.name, found)) << e.name;
    // The expected id moves on once per entry, so one misplaced function also fails the entries
    // after it, and the first failure is the one to look at.
    EXPECT_EQ(found, id++) << e.name;
    EXPECT_EQ(GetFunctionArgCount(found), e.count) << e.name;
  }
  // These three only have to exist; their ids are not tied to the run checked above.
  for (const char* name : {"place_free", "place_empty", "place_meeting"}) {
    int32_t found = -1;
    ASSERT_TRUE(FindFunctionId(name, found)) << name;
  }
}

// The pending request suppresses only the event. The instance still joins the room, draws id
// 100001 and is returned to the caller.
TEST_F(InstanceBuiltinTest, WhileARoomChangeIsPendingCreatedInstancesGetNoCreateEvent) {
  Define(PARENT, EVENT_CREATE, "ic_log('c')");
  GameState.RoomRequest = ROOM_REQUEST_END;
  EXPECT_EQ(As(nullptr, "instance_create", {R(0), R(0), R(PARENT)}), 100001);
  EXPECT_EQ(Log, "");
  EXPECT_EQ(RoomWorld.CurrentRoom->GetInstanceCount(), 1);
}

// The boxes of a and b overlap from 16 to 31, so the point 20,20 lies in both and the answer shows
// the room order: 100001 comes first, and 100002 only once a is skipped.
TEST_F(InstanceBuiltinTest, ShapeSearchesFindTheFirstLiveInstanceOfTheSet) {
  CInstance* a = Add(PARENT, 0, 0);      // 100001: box 0..31
  CInstance* b = Add(CHILD, 16, 16);     // 100002: box 16..47
  Add(HOLLOW, 20, 20);                   // 100003: box 20..35, empty mask
  Add(WALL, 200, 200);                   // 100004
  // The circle rows measure from the child's box, which ends at 47. From x 60 the gap is 13, so
  // radius 13.5 reaches it and 12 does not. From 60,60 the corner 47,47 is about 18.4 away, too
  // far for 14. The level line at y 100 passes below the boxes ending at 47 and above the wall at
  // 200, while the diagonal runs through 200,200.
  struct Case {
    const char* name;
    std::vector<double> args;  // the arguments; the object is args[obj], precise and notme follow
    double expected;
    CInstance* self;
  } cases[] = {
      {"collision_point", {20, 20, -3, 0, 0}, 100001, nullptr},
      {"collision_point", {20, 20, -3, 0, 1}, 100002, a},       // notme skips the caller
      {"collision_point", {20, 20, -3, 0, 0}, 100001, a},       // without notme the caller counts
      {"collision_point", {40, 40, PARENT, 0, 0}, 100002, nullptr},  // the child is in the parent's set
      {"collision_point", {40, 40, CHILD + 0.4, 0, 0}, 100002, nullptr},  // the object is rounded
      {"collision_point", {40, 40, 100002, 0, 0}, 100002, nullptr},
      {"collision_point", {40, 40, 100001, 0, 0}, -4, nullptr},
      {"collision_point", {20, 20, -1, 0, 0}, -4, a},            // self has no meaning here
      {"collision_point", {20, 20, -4, 0, 0}, -4, nullptr},
      {"collision_point", {30, 30, HOLLOW, 0, 0}, 100003, nullptr},  // box only
      {"collision_point", {30, 30, HOLLOW, 1, 0}, -4, nullptr},      // its mask is empty
      {"collision_rectangle", {100, 100, 40, 40, -3, 0, 0}, 100002, nullptr},  // corners in either order
      {"collision_rectangle", {48, 48, 100, 100, -3, 0, 0}, -4, nullptr},
      {"collision_circle", {60, 30, 13.5, -3, 1, 0}, 100002, nullptr},  // reaches x 47
      {"collision_circle", {60, 30, 12, -3, 1, 0}, -4, nullptr},
      {"collision_circle", {60, 60, 14, -3, 1, 0}, -4, nullptr},  // the box's corner is further
      {"collision_ellipse", {190, 190, 210, 210, -3, 1, 0}, 100004, nullptr},
      {"collision_line", {-10, 100, 300, 100, -3, 0, 0}, -4, nullptr},
      {"collision_line", {-10, -10, 300, 300, WALL, 1, 0}, 100004, nullptr},
      {"instance_position", {30, 30, -3}, 100001, nullptr},
      {"instance_position", {40, 40, -3}, 100002, nullptr},
      {"instance_position", {34, 34, HOLLOW}, -4, nullptr},  // always precise
  };
  // The handler is called directly because As takes an initializer list, and these arguments are
  // only known as a vector at run time.
  for (const Case& c : cases) {
    std::vector<RValue> args;
    for (double v : c.args) args.push_back(R(v));
    int32_t id = -1;
    ASSERT_TRUE(FindFunctionId(c.name, id));
    std::vector<RValue> slots(args);
    // Only the copy is padded; args keeps its true length for the argument count and for the
    // failure message.
    slots.resize(BUILTIN_ARG_SLOTS);
    RValue result = RValue::Real(0);
    BuiltinFunctions()[static_cast<size_t>(id)].handler(c.self, nullptr, static_cast<int32_t>(args.size()),
                                                        slots.data(), result);
    // The message finds the object by counting from the end: with three arguments it is the last,
    // otherwise two flags follow it. Seven arguments, as for collision_rectangle, give index 4.
    EXPECT_EQ(result.real, c.expected) << c.name << " at " << c.args[0] << "," << c.args[1] << " obj "
                                       << c.args[args.size() == 3 ? 2 : args.size() - 3];
  }
  b->deleted = true;  // destroyed but not yet purged: no search sees it
  EXPECT_EQ(As(nullptr, "collision_point", {R(40), R(40), R(-3), R(0), R(0)}), -4);
  // Asking for the destroyed instance by its own id does not bring it back either.
  EXPECT_EQ(As(nullptr, "instance_position", {R(40), R(40), R(100002)}), -4);
}

// a acts as self and b as other. With 100003 destroyed, PARENT stands for 100001 and 100002, and
// -3 for those two and the wall, so index 2 of -3 is 100004. An id behaves as a list of one. Self
// and other are understood by instance_exists, and self by instance_number, whereas instance_find
// answers -4 for both.
TEST_F(InstanceBuiltinTest, FindExistsAndNumberReadTheirObjectArgument) {
  CInstance* a = Add(PARENT, 0, 0);
  CInstance* b = Add(CHILD, 0, 0);
  Add(CHILD, 0, 0);
  Add(WALL, 0, 0);
  // GetInstance counts from 0 in room order, so index 2 is the third instance added.
  RoomWorld.CurrentRoom->GetInstance(2)->deleted = true;  // 100003
  struct Case {
    const char* name;
    double obj, n;  // n only for instance_find
    double expected;
  } cases[] = {
      {"instance_find", PARENT, 0, 100001}, {"instance_find", PARENT, 1, 100002},
      {"instance_find", PARENT, 2, -4},     {"instance_find", PARENT, -1, -4},
      {"instance_find", -3, 2, 100004},     {"instance_find", 100002, 0, 100002},
      {"instance_find", 100002, 1, -4},     {"instance_find", 100003, 0, -4},
      {"instance_find", -1, 0, -4},         {"instance_find", -2, 0, -4},
      {"instance_exists", PARENT, 0, 1},    {"instance_exists", 100003, 0, 0},
      {"instance_exists", -4, 0, 0},        {"instance_exists", -1, 0, 1},
      {"instance_exists", -2, 0, 1},        {"instance_exists", HOLLOW, 0, 0},
      {"instance_number", -3, 0, 3},        {"instance_number", PARENT, 0, 2},
      {"instance_number", CHILD, 0, 1},     {"instance_number", 100004, 0, 1},
      {"instance_number", 100003, 0, 0},    {"instance_number", -1, 0, 1},
      {"instance_number", 99, 0, 0},
  };
  for (const Case& c : cases) {
    // instance_find takes the index as a second argument; the others get the object alone, so the
    // count passed to the handler matches the registered one.
    const double got = std::string(c.name) == "instance_find" ? As(a, c.name, {R(c.obj), R(c.n)}, b)
                                                              : As(a, c.name, {R(c.obj)}, b);
    EXPECT_EQ(got, c.expected) << c.name << "(" << c.obj << ", " << c.n << ")";
  }
  EXPECT_EQ(As(nullptr, "instance_number", {R(-1)}), 0);  // no calling instance
  EXPECT_EQ(As(nullptr, "instance_exists", {R(-2)}), 0);
  // Index 3 is the wall. Setting the flag by hand and then applying it stands in for the
  // deactivate commands, and leaves 100001 and 100002 to be counted.
  RoomWorld.CurrentRoom->GetInstance(3)->deactivated = true;
  RoomWorld.CurrentRoom->ApplyInstanceActivation();
  EXPECT_EQ(As(nullptr, "instance_number", {R(-3)}), 2);  // deactivated ones are not counted
}

// From the origin, 100001 and 100002 are both 10 away, 100003 is 50 away (30 and 40 squared make
// 2500), and 100004 is so far that nearest ignores it even when BARE is all that is asked for.
// Furthest has no such limit.
TEST_F(InstanceBuiltinTest, NearestAndFurthestByPositionWithTiesToTheEarlier) {
  CInstance* a = Add(PARENT, 10, 0);
  Add(CHILD, 0, 10);    // 100002: as far from the origin as a
  Add(PARENT, 30, 40);  // 100003: 50 away
  Add(BARE, 100000, 0); // 100004: 1e10 squared, never nearest
  EXPECT_EQ(As(a, "instance_nearest", {R(0), R(0), R(-3)}), 100001);
  EXPECT_EQ(As(a, "instance_nearest", {R(10), R(0), R(PARENT)}), 100001);  // the caller itself
  EXPECT_EQ(As(a, "instance_furthest", {R(0), R(0), R(PARENT)}), 100003);
  // CHILD does not include its parent's instances, so 100002 wins although 100003 is further away.
  EXPECT_EQ(As(a, "instance_furthest", {R(0), R(0), R(CHILD)}), 100002);
  EXPECT_EQ(As(a, "instance_nearest", {R(0), R(0), R(100003)}), -4);  // an id finds nothing
  EXPECT_EQ(As(a, "instance_furthest", {R(0), R(0), R(100003)}), -4);
  EXPECT_EQ(As(a, "instance_nearest", {R(0), R(0), R(BARE)}), -4);
  EXPECT_EQ(As(a, "instance_furthest", {R(0), R(0), R(-3)}), 100004);
  EXPECT_EQ(As(a, "instance_nearest", {R(0), R(0), R(-1)}), -4);
  // Two left at the same distance: the earlier is both nearest and furthest.
  RoomWorld.CurrentRoom->GetInstance(2)->deleted = true;
  // With the third and fourth gone, only the two at distance 10 remain. A later instance has to be
  // strictly better to replace the one already found.
  RoomWorld.CurrentRoom->GetInstance(3)->deleted = true;
  EXPECT_EQ(As(a, "instance_furthest", {R(0), R(0), R(-3)}), 100001);
  EXPECT_EQ(As(a, "instance_nearest", {R(0), R(0), R(-3)}), 100001);
}

// The caller's box is 32 wide. At x 80 it covers 80..111 and meets the child at 100; at 180 it
// covers 180..211 and meets the wall at 200. place_free minds only the solid wall, place_empty
// both. At 290 the boxes of caller and HOLLOW overlap, but the empty mask means no meeting. Other
// (-2) works for place_meeting and finds nothing for instance_place.
TEST_F(InstanceBuiltinTest, PlacesMoveTheCallerAndPutItBack) {
  CInstance* me = Add(PARENT, 0, 0);
  CInstance* other = Add(CHILD, 100, 0);  // 100002: not solid
  Add(WALL, 200, 0);                      // 100003: solid
  Add(HOLLOW, 300, 0);                    // 100004: nothing meets it precisely
  struct Case {
    const char* name;
    double x, obj;
    double expected;
  } cases[] = {
      {"place_free", 0, 0, 1},         {"place_free", 80, 0, 1},  {"place_free", 180, 0, 0},
      {"place_empty", 0, 0, 1},        {"place_empty", 80, 0, 0}, {"place_empty", 180, 0, 0},
      {"place_empty", 290, 0, 1},      {"place_meeting", 80, CHILD, 1},
      {"place_meeting", 80, WALL, 0},  {"place_meeting", 180, -3, 1},
      {"place_meeting", 80, -2, 1},    {"place_meeting", 0, -1, 0},
      {"instance_place", 80, -3, 100002}, {"instance_place", 180, PARENT, -4},
      {"instance_place", 80, -2, -4},  {"instance_place", 0, PARENT, -4},
      {"instance_place", 290, -3, -4},
  };
  // place_free and place_empty have no object argument, so the obj column is a filler for them.
  for (const Case& c : cases) {
    const double got = std::string(c.name) == "place_free" || std::string(c.name) == "place_empty"
                           ? As(me, c.name, {R(c.x), R(0)}, other)
                           : As(me, c.name, {R(c.x), R(0), R(c.obj)}, other);
    EXPECT_EQ(got, c.expected) << c.name << " at " << c.x << " obj " << c.obj;
    // Position and box both have to be restored: a stale box would shift the next case. The box
    // ends at 0 + 32 - 1 = 31.
    EXPECT_EQ(me->x, 0);
    EXPECT_EQ(me->bbox_right, 31);
  }
}

// The script runs as the new instance, so the log carries 100002 and not the caller's 100001, and
// n is stored on the new instance.
TEST_F(InstanceBuiltinTest, CreateRunsTheCreateEventAndReportsAMissingObject) {
  Define(PARENT, EVENT_CREATE, "ic_log('c'); n = instance_number(-3)");
  CInstance* me = Add(WALL, 0, 0);
  EXPECT_EQ(As(me, "instance_create", {R(5), R(6.5), R(PARENT)}), 100002);
  EXPECT_EQ(Log, "c100002 ");
  const CInstance* made = RoomWorld.CurrentRoom->GetInstance(1);
  EXPECT_EQ(made->x, 5);
  EXPECT_EQ(made->y, 6.5);
  EXPECT_EQ(Var(made, "n"), 2);  // already in the room when its event ran
  // Only objects 0 to 4 exist. The object is checked before an id is drawn, so the counter and the
  // instance count below stay as they were.
  const CallOutcome missing = Call("instance_create", {R(0), R(0), R(7)});
  EXPECT_EQ(missing.error, "Creating instance for non-existing object: 7");
  EXPECT_EQ(missing.value.real, 0);
  EXPECT_EQ(GameState.LastInstanceId, 100002);
  EXPECT_EQ(RoomWorld.CurrentRoom->GetInstanceCount(), 2);
}

// The argument decides whether the copy's create event runs: 0 leaves Log empty, and 0.5 already
// counts as true. The event runs as the copy, hence c100003.
TEST_F(InstanceBuiltinTest, CopyTakesTheFieldsAndVariablesWithANewId) {
  Define(PARENT, EVENT_CREATE, "ic_log('c')");
  CInstance* me = Add(PARENT, 3, 4);
  me->SetHSpeed(2);
  me->SetAlarm(1, 9);
  // Speed, alarm and variable are set on the original before the call, so finding them on the copy
  // shows that they were carried over and not set up from the object.
  SetVar(me, "hp", 7);
  EXPECT_EQ(As(me, "instance_copy", {R(0)}), 100002);
  EXPECT_EQ(Log, "");
  const CInstance* copy = RoomWorld.CurrentRoom->GetInstance(1);
  EXPECT_EQ(copy->id, 100002);
  EXPECT_EQ(copy->hspeed, 2);
  EXPECT_EQ(copy->GetAlarm(1), 9);
  EXPECT_EQ(Var(copy, "hp"), 7);
  EXPECT_EQ(As(me, "instance_copy", {R(0.5)}), 100003);
  EXPECT_EQ(Log, "c100003 ");
  EXPECT_EQ(As(nullptr, "instance_number", {R(PARENT)}), 3);
}

// A change is made by a replacement, not in place. The old instance gets its destroy event and is
// marked deleted; a new one is added at the end of the room and takes over the old id before its
// create event, so both log entries show 100001.
TEST_F(InstanceBuiltinTest, ChangeKeepsTheIdAndTakesTheNewObjectsSettings) {
  Define(PARENT, EVENT_DESTROY, "ic_log('d')");
  Define(WALL, EVENT_CREATE, "ic_log('c')");
  CInstance* me = Add(PARENT, 40, 50);
  Add(CHILD, 0, 0);
  me->SetSpeed(3);
  me->SetAlarm(0, 4);
  EXPECT_EQ(As(me, "instance_change", {R(WALL), R(1)}), 0);
  EXPECT_EQ(Log, "d100001 c100001 ");
  EXPECT_TRUE(me->deleted);
  // The count covers the deleted original, the child and the replacement. ASSERT is needed because
  // the next line reads index 2.
  ASSERT_EQ(RoomWorld.CurrentRoom->GetInstanceCount(), 3);
  const CInstance* changed = RoomWorld.CurrentRoom->GetInstance(2);
  EXPECT_EQ(changed->id, 100001);
  EXPECT_EQ(changed->object_index, WALL);
  EXPECT_EQ(changed->x, 40);
  EXPECT_EQ(changed->speed, 3);
  EXPECT_EQ(changed->GetAlarm(0), 4);
  // Depth and solidity come from WALL, while position, speed and alarms above came from the old
  // instance.
  EXPECT_EQ(changed->depth, 5);
  EXPECT_TRUE(changed->solid);
  EXPECT_EQ(GameState.LastInstanceId, 100003);  // the replacement drew an id all the same
  // Two instances in the room now carry id 100001, one of them deleted. The lookup has to pass
  // over the deleted one to find its successor.
  EXPECT_EQ(As(nullptr, "instance_exists", {R(100001)}), 1);
  EXPECT_EQ(As(nullptr, "instance_find", {R(100001), R(0)}), 100001);
  // Only the child is left in the parent's set, since the changed instance now counts under WALL.
  EXPECT_EQ(As(nullptr, "instance_number", {R(PARENT)}), 1);
  EXPECT_EQ(As(nullptr, "instance_number", {R(WALL)}), 1);

  // Index 1 is the child. The missing object is reported before anything is replaced, so the count
  // stays at 3.
  const CallOutcome missing = CallAs(RoomWorld.CurrentRoom->GetInstance(1), "instance_change", std::vector<RValue>{R(9), R(1)});
  EXPECT_EQ(missing.error, "Asking to change into non-existing object: 9");
  EXPECT_EQ(RoomWorld.CurrentRoom->GetInstanceCount(), 3);
}

// The order is event first, mark second: n is 2 because the instance still counts itself while its
// event runs. Afterwards the room holds two instances, but searches see one.
TEST_F(InstanceBuiltinTest, DestroyRunsTheDestroyEventAndLeavesTheInstanceUntilThePurge) {
  Define(PARENT, EVENT_DESTROY, "ic_log('d'); n = instance_number(-3)");
  CInstance* me = Add(PARENT, 0, 0);
  Add(WALL, 0, 0);
  EXPECT_EQ(As(me, "instance_destroy", {}), 0);
  EXPECT_EQ(Log, "d100001 ");
  EXPECT_EQ(Var(me, "n"), 2);  // still counted while its event runs
  EXPECT_TRUE(me->deleted);
  EXPECT_EQ(RoomWorld.CurrentRoom->GetInstanceCount(), 2);
  EXPECT_EQ(As(nullptr, "instance_number", {R(-3)}), 1);
  EXPECT_EQ(As(nullptr, "instance_exists", {R(100001)}), 0);
}

TEST_F(InstanceBuiltinTest, PositionCommandsWalkTheInstancesThereAtTheStart) {
  // Each destroy event makes a new Parent on the same point; those are not visited.
  Define(PARENT, EVENT_DESTROY, "ic_log('d'); instance_create(0, 0, 0)");
  // The point 12,12 lies in the boxes of 100001 (0..31), the wall (10..41) and 100004 (5..36), but
  // not in that of 100003, which starts at 100.
  Add(PARENT, 0, 0);
  Add(WALL, 10, 10);
  Add(PARENT, 100, 100);
  Add(CHILD, 5, 5);
  EXPECT_EQ(As(nullptr, "position_meeting", {R(12), R(12), R(WALL)}), 1);
  EXPECT_EQ(As(nullptr, "position_empty", {R(12), R(12)}), 0);
  EXPECT_EQ(As(nullptr, "position_empty", {R(90), R(90)}), 1);
  EXPECT_EQ(As(nullptr, "position_destroy", {R(12), R(12)}), 0);
  EXPECT_EQ(Log, "d100001 d100004 ");  // the child inherits the destroy event
  // The two new Parents stand at 0,0 and so cover 12,12 as well. Walking the live list instead of
  // the instances found at the start would destroy them too and go on without end. The wall was
  // destroyed silently, having no destroy event.
  EXPECT_EQ(ActiveIds(), (std::vector<int32_t>{100001, 100002, 100003, 100004, 100005, 100006}));
  EXPECT_EQ(As(nullptr, "instance_number", {R(-3)}), 3);  // 100003 and the two made ones

  Log.clear();
  // The object is checked before any instance is touched, so no destroy event is logged.
  const CallOutcome missing = Call("position_change", {R(0), R(0), R(8), R(1)});
  EXPECT_EQ(missing.error, "Asking to change into non-existing object: 8");
  EXPECT_EQ(Log, "");
  // At 0,0 the live instances are 100005 and 100006. Both become walls, and PARENT keeps just
  // 100003. The final 0 holds back the destroy event, which would have logged and created more
  // Parents.
  EXPECT_EQ(As(nullptr, "position_change", {R(0), R(0), R(WALL), R(0)}), 0);  // no events
  EXPECT_EQ(Log, "");
  EXPECT_EQ(As(nullptr, "instance_number", {R(WALL)}), 2);
  EXPECT_EQ(As(nullptr, "instance_number", {R(PARENT)}), 1);
  EXPECT_EQ(As(nullptr, "position_meeting", {R(1), R(1), R(100005)}), 1);  // kept its id
}

// Here -1 and -2 are resolved to the calling pair, unlike in collision_point, where -1 finds
// nothing. The boxes are 0..31 and 100..131, so x 101 meets only other. Without a caller, -1
// matches nothing and the answer is 0.
TEST_F(InstanceBuiltinTest, PositionMeetingTurnsSelfAndOtherIntoTheirIds) {
  CInstance* me = Add(PARENT, 0, 0);
  CInstance* other = Add(WALL, 100, 0);
  EXPECT_EQ(As(me, "position_meeting", {R(1), R(1), R(-1)}, other), 1);
  EXPECT_EQ(As(me, "position_meeting", {R(1), R(1), R(-2)}, other), 0);
  EXPECT_EQ(As(me, "position_meeting", {R(101), R(1), R(-2)}, other), 1);
  EXPECT_EQ(As(nullptr, "position_meeting", {R(1), R(1), R(-1)}), 0);
}

TEST_F(InstanceBuiltinTest, SpriteChangeReportsAMissingSprite) {
  CInstance* me = Add(BARE, 10, 10);
  // The index is rounded, so 0.4 selects sprite 0. The box must be refreshed with the sprite: its
  // right edge becomes 10 + 32 - 1 = 41.
  EXPECT_EQ(As(me, "instance_sprite", {R(0.4)}), 0);
  EXPECT_EQ(me->sprite_index, 0);
  EXPECT_EQ(me->bbox_right, 41);
  const CallOutcome missing = CallAs(me, "instance_sprite", std::vector<RValue>{R(5)});
  EXPECT_EQ(missing.error, "Setting instance to non-existing sprite: 5");
  // A missing sprite is reported and the earlier one stays in place.
  EXPECT_EQ(me->sprite_index, 0);
}

// One long sequence in which each step starts from the lists the previous one left, so steps
// cannot be moved or removed singly. Instances that come back are appended to the active list and
// do not regain their old place.
TEST_F(InstanceBuiltinTest, DeactivationMovesInstancesOutOfPlayAndBack) {
  CInstance* me = Add(PARENT, 0, 0);   // 100001
  Add(CHILD, 100, 0);                  // 100002
  Add(WALL, 200, 0);                   // 100003
  Add(BARE, 300, 300);                 // 100004: judged by its position
  Add(CHILD, 400, 0);                  // 100005
  // The argument 1 spares the caller.
  As(me, "instance_deactivate_all", {R(1)});
  EXPECT_EQ(ActiveIds(), (std::vector<int32_t>{100001}));
  EXPECT_EQ(As(me, "instance_number", {R(-3)}), 1);
  As(me, "instance_activate_object", {R(PARENT)});  // children too, in deactivated order
  EXPECT_EQ(ActiveIds(), (std::vector<int32_t>{100001, 100002, 100005}));
  // The value -4 matches no instance, so the deactivated list is unchanged.
  As(me, "instance_activate_object", {R(-4)});
  EXPECT_EQ(DeactivatedIds(), (std::vector<int32_t>{100003, 100004}));
  As(me, "instance_activate_all", {});
  EXPECT_EQ(ActiveIds(), (std::vector<int32_t>{100001, 100002, 100005, 100003, 100004}));

  As(me, "instance_deactivate_object", {R(CHILD)});
  As(me, "instance_deactivate_object", {R(100003)});
  EXPECT_EQ(DeactivatedIds(), (std::vector<int32_t>{100002, 100005, 100003}));
  As(me, "instance_activate_object", {R(100005)});
  EXPECT_EQ(DeactivatedIds(), (std::vector<int32_t>{100002, 100003}));
  // The caller leaves and returns, which shows in the order: 100001 moves from the front to the
  // end. Its pointer stays usable for the calls that follow.
  As(me, "instance_deactivate_object", {R(-1)});
  As(me, "instance_activate_object", {R(-1)});  // back in the same event
  EXPECT_EQ(ActiveIds(), (std::vector<int32_t>{100004, 100005, 100001}));
  // Brings 100002 and 100003 back, so the region checks begin with all five instances active.
  As(me, "instance_activate_all", {});

  // The region 0..232 x 0..100: the wall's box 200..231 lies inside, 100004 at 300 not;
  // a box touching the edge counts as inside.
  As(me, "instance_deactivate_region", {R(0), R(0), R(232), R(100), R(1), R(1)});
  EXPECT_EQ(ActiveIds(), (std::vector<int32_t>{100004, 100005, 100001}));
  // Arguments are left, top, width and height, so this region spans 232..242. The next call starts
  // at 231, touches the wall's edge and brings it back.
  As(me, "instance_activate_region", {R(232), R(0), R(10), R(10), R(1)});  // the wall's right edge 231 lies left of it
  EXPECT_EQ(DeactivatedIds(), (std::vector<int32_t>{100002, 100003}));
  As(me, "instance_activate_region", {R(231), R(0), R(10), R(10), R(1)});
  EXPECT_EQ(DeactivatedIds(), (std::vector<int32_t>{100002}));
  // With the inside flag at 0 the test is reversed: 100004 at 300 and 100005 at 400 lie beyond 299
  // and go. The caller is not spared this time, but stays because its box is inside.
  As(me, "instance_deactivate_region", {R(0), R(0), R(299), R(299), R(0), R(0)});  // those outside
  EXPECT_EQ(DeactivatedIds(), (std::vector<int32_t>{100002, 100004, 100005}));
  // One unit more in size takes in 100004 at 300,300, and 100002 lies well inside. 100005 at 400
  // stays out.
  As(me, "instance_activate_region", {R(0), R(0), R(300), R(300), R(1)});  // 100004's position on the edge
  EXPECT_EQ(DeactivatedIds(), (std::vector<int32_t>{100005}));
}

}  // namespace
}  // namespace qv::test

namespace qv::test {
namespace {

// Before a room runs there is nothing to find and nothing to change; the calls only
// answer, and a missing object is still reported.
TEST_F(InstanceBuiltinTest, WithoutARunningRoomNothingIsFoundOrMade) {
  // Undoes the room that SetUp made; the objects remain, so PARENT is still a valid object in the
  // calls below.
  RoomWorld.CurrentRoom.reset();
  InstallCurrentRoomWorld();
  EXPECT_EQ(As(nullptr, "collision_point", {R(0), R(0), R(-3), R(1), R(0)}), -4);
  EXPECT_EQ(As(nullptr, "instance_number", {R(-3)}), 0);
  EXPECT_EQ(As(nullptr, "instance_nearest", {R(0), R(0), R(-3)}), -4);
  EXPECT_EQ(As(nullptr, "instance_create", {R(0), R(0), R(PARENT)}), 0);
  EXPECT_EQ(As(nullptr, "position_destroy", {R(0), R(0)}), 0);
  EXPECT_EQ(As(nullptr, "instance_deactivate_all", {R(0)}), 0);
  EXPECT_EQ(As(nullptr, "instance_activate_region", {R(0), R(0), R(9), R(9), R(1)}), 0);
  // The object check comes before the need for a room: -1 is reported here, while the valid PARENT
  // above quietly answered 0.
  EXPECT_EQ(Call("instance_create", {R(0), R(0), R(-1)}).error, "Creating instance for non-existing object: -1");
  // No call drew an id, so the counter still has its value from SetUp.
  EXPECT_EQ(GameState.LastInstanceId, 100000);
}

}  // namespace
}  // namespace qv::test
