// The object and room built-ins, called through the registry as compiled code calls them.
#include "runner/builtins/Function_Resource.h"

#include <gtest/gtest.h>

#include <string>

#include "runner/core/Event_Class.h"
#include "runner/core/Object_Class.h"
#include "runner/core/Object_Lists.h"
#include "runner/core/Object_Main.h"
#include "runner/core/Run_Global.h"
#include "tests/builtins/BuiltinCall.h"

namespace qv {
namespace {

using test::R;
using test::S;

class ObjectBuiltins : public test::BuiltinTest {
 protected:
  void SetUp() override {
    BuiltinTest::SetUp();
    ClearObjects();
    for (int k = 0; k < 3; ++k) AddObjectResource();  // 0, 1, 2; 1 is then deleted
    DeleteObjectResource(1);
  }
  void TearDown() override {
    ClearObjects();
    FreeObjectLists();
    BuiltinTest::TearDown();
  }
};

TEST_F(ObjectBuiltins, GettersAnswerTheFieldOrMinusOneForAMissingObject) {
  CObject* o = GetObjectResource(0);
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
    EXPECT_EQ(Real(c.name, {R(0.4)}), c.existing) << c.name;
    const double missing = std::string(c.name) == "object_exists" ? 0 : -1;
    EXPECT_EQ(Real(c.name, {R(1)}), missing) << c.name;  // an empty slot
    EXPECT_EQ(Real(c.name, {R(3)}), missing) << c.name;  // past the end
    EXPECT_EQ(Real(c.name, {R(-1)}), missing) << c.name;
  }
  EXPECT_EQ(Text("object_get_name", {R(2)}), "__newobject2");
  EXPECT_EQ(Text("object_name", {R(1)}), "<undefined>");
  EXPECT_EQ(Text("object_get_name", {R(9)}), "<undefined>");
}

TEST_F(ObjectBuiltins, SettersStoreRoundedValuesAndFlagsAndIgnoreAMissingObject) {
  struct Case {
    const char* setter;
    const char* getter;
    double value;
    double stored;
  };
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
  EXPECT_EQ(Real("object_add", {}), 3);
  EXPECT_EQ(Text("object_get_name", {R(3)}), "__newobject3");
  const CObject* added = GetObjectResource(3);
  EXPECT_EQ(added->sprite_index, -1);
  EXPECT_TRUE(added->visible);
  EXPECT_FALSE(added->solid);
  EXPECT_EQ(added->parent_index, -1);
}

TEST_F(ObjectBuiltins, ParentsRefuseMissingObjectsAndCycles) {
  AddObjectResource();  // 3
  EXPECT_EQ(Call("object_set_parent", {R(0), R(2)}).error, "");
  EXPECT_EQ(Real("object_get_parent", {R(0)}), 2);
  EXPECT_EQ(Call("object_set_parent", {R(2), R(3)}).error, "");
  EXPECT_EQ(Real("object_is_ancestor", {R(0), R(3)}), 1);  // the grandparent counts
  EXPECT_EQ(Real("object_is_ancestor", {R(0), R(2)}), 1);
  EXPECT_EQ(Real("object_is_ancestor", {R(0), R(0)}), 0);  // the object itself does not
  EXPECT_EQ(Real("object_is_ancestor", {R(3), R(0)}), 0);
  EXPECT_EQ(Real("object_is_ancestor", {R(1), R(0)}), -1);

  struct Refusal {
    int object;
    int parent;
    const char* message;
  };
  const Refusal refusals[] = {{0, 0, "Creating a cycle in the parent relation."},
                              {2, 0, "Creating a cycle in the parent relation."},
                              {3, 0, "Creating a cycle in the parent relation."},  // through 2
                              {0, 1, "Setting a non-existing parent."},
                              {0, 8, "Setting a non-existing parent."}};
  for (const Refusal& r : refusals) {
    const int32_t before = GetObjectResource(r.object)->parent_index;
    EXPECT_EQ(Call("object_set_parent", {R(r.object), R(r.parent)}).error, r.message) << r.object << "<-" << r.parent;
    EXPECT_EQ(GetObjectResource(r.object)->parent_index, before);
  }
  EXPECT_EQ(Call("object_set_parent", {R(1), R(1)}).error, "");  // a missing object: nothing
  EXPECT_EQ(Call("object_set_parent", {R(0), R(-5)}).error, "");
  EXPECT_EQ(Real("object_get_parent", {R(0)}), -1);
}

TEST_F(ObjectBuiltins, AParentChangeRebuildsTheEventLists) {
  GetObjectResource(2)->GetOrCreateEvent(EVENT_STEP, 0)->AddCodeAction("x = 1");
  RebuildObjectLists();
  ASSERT_NE(GetEventObjectList(EVENT_STEP, 0), nullptr);
  EXPECT_EQ(*GetEventObjectList(EVENT_STEP, 0), (std::vector<int32_t>{2}));
  Call("object_set_parent", {R(0), R(2)});
  EXPECT_EQ(*GetEventObjectList(EVENT_STEP, 0), (std::vector<int32_t>{0, 2}));  // inherited
  Call("object_set_parent", {R(0), R(-1)});
  EXPECT_EQ(*GetEventObjectList(EVENT_STEP, 0), (std::vector<int32_t>{2}));
}

TEST_F(ObjectBuiltins, EventAddCreatesTheEventsUpToItsNumberAndEventClearEmptiesOne) {
  EXPECT_EQ(Call("object_event_add", {R(0), R(EVENT_ALARM), R(3), S("x = 1")}).error, "");
  CObject* o = GetObjectResource(0);
  EXPECT_EQ(o->EventCount(EVENT_ALARM), 4);
  EXPECT_EQ(o->GetEvent(EVENT_ALARM, 2), nullptr);  // made, but empty
  ASSERT_NE(o->GetEvent(EVENT_ALARM, 3), nullptr);
  EXPECT_EQ(o->GetEvent(EVENT_ALARM, 3)->ActionCount(), 1);
  EXPECT_EQ(*GetEventObjectList(EVENT_ALARM, 3), (std::vector<int32_t>{0}));  // lists rebuilt
  Call("object_event_add", {R(0), R(EVENT_ALARM), R(3), S("y = 2")});
  EXPECT_EQ(o->GetEvent(EVENT_ALARM, 3)->ActionCount(), 2);

  Call("object_event_clear", {R(0), R(EVENT_ALARM), R(1)});  // no actions: nothing
  EXPECT_EQ(o->EventCount(EVENT_ALARM), 4);
  EXPECT_EQ(Call("object_event_clear", {R(0), R(EVENT_ALARM), R(3)}).error, "");
  EXPECT_EQ(o->GetEvent(EVENT_ALARM, 3), nullptr);
  EXPECT_TRUE(GetEventObjectList(EVENT_ALARM, 3) == nullptr || GetEventObjectList(EVENT_ALARM, 3)->empty());

  // Outside the event types or below number 0, and on a missing object: nothing.
  Call("object_event_add", {R(0), R(12), R(0), S("x = 1")});
  Call("object_event_add", {R(0), R(EVENT_STEP), R(-1), S("x = 1")});
  Call("object_event_add", {R(1), R(EVENT_STEP), R(0), S("x = 1")});
  for (int32_t type = 0; type < EVENT_TYPE_COUNT; ++type)
    if (type != EVENT_ALARM) EXPECT_EQ(o->EventCount(type), 0) << type;
  EXPECT_EQ(ErrorLast, "");
}

TEST_F(ObjectBuiltins, EventAddReportsACompileErrorAsFatalAndKeepsTheAction) {
  Call("object_event_add", {R(0), R(EVENT_STEP), R(0), S("x = = 1")});
  EXPECT_TRUE(GameAborting);
  EXPECT_EQ(ErrorLast.rfind("COMPILATION ERROR in code action\rError in code at line 1:", 0), 0u) << ErrorLast;
  EXPECT_EQ(GetObjectResource(0)->GetEvent(EVENT_STEP, 0)->ActionCount(), 1);
  EXPECT_EQ(*GetEventObjectList(EVENT_STEP, 0), (std::vector<int32_t>{0}));  // rebuilt all the same
}

TEST_F(ObjectBuiltins, DeleteEmptiesTheSlotAndReportsAMissingObject) {
  EXPECT_EQ(Call("object_delete", {R(2)}).value.real, 1);
  EXPECT_FALSE(ObjectExists(2));
  test::CallOutcome again = Call("object_delete", {R(2)});
  EXPECT_EQ(again.error, "Trying to delete non-existing object.");
  EXPECT_EQ(again.value.real, 1);
  EXPECT_EQ(Real("object_add", {}), 3);  // emptied slots are not reused
}

}  // namespace
}  // namespace qv
