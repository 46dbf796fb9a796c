/*
 * Checks the built-in variables at three levels: the table's ids and flags, the getters and
 * setters called directly through Read and Write, and compiled programs that use the same names.
 * The fixture registers the table once and remembers where it starts, because the ids are compared
 * relative to that place. The setters work on global state such as GameState, RoomWorld,
 * ErrorChannel and ArgumentValues, so a test sets up what it reads and puts back what could
 * disturb the next one. In the tables of cases the rows run in order on the same state, and some
 * rows expect what an earlier row left behind.
 */
#include "runner/builtins/Variable_BuiltIn.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/os/Environment.h"
#include "platform/os/LocalTime.h"
#include "runner/builtins/Function_File.h"
#include "runner/model/Background_Main.h"
#include "runner/model/IO_Main.h"
#include "runner/model/Instance_Class.h"
#include "runner/support/Option_Main.h"
#include "runner/model/Room_Main.h"
#include "runner/support/Run_Global.h"
#include "runner/support/Support_File.h"
#include "runner/support/Support_Stream.h"
#include "runner/script/Code_Error.h"
#include "runner/script/Code_Exec.h"
#include "runner/script/Code_Function.h"
#include "runner/script/Code_Main.h"
#include "tests/script/Script_Test_Support.h"
#include "tests/common/FakeSprite.h"

namespace qv {
namespace {

// The program registers the built-in variables first of all, so their ids start at 0;
// other tests of this executable may have registered stand-ins before, which moves them,
// or registered the table itself already: the ids count from where "x" landed.
class BuiltinVariableTable : public ::testing::Test {
 protected:
  // Runs once, before the first test of the suite. The registration has to come before the lookup,
  // or "x" might not be found and base_ would be -1.
  static void SetUpTestSuite() {
    InitializeVariableBuiltInUnit();
    base_ = FindBuiltinVariable("x");
  }
  // The id of "x", added to the ids that the tests write as counted from 0. It is static because
  // SetUpTestSuite, which fills it, has no test object.
  static int32_t base_;
};
int32_t BuiltinVariableTable::base_ = 0;

TEST_F(BuiltinVariableTable, IdsInRegistrationOrder) {
  // An unknown name gives -1, which would shift the expected ids below, so the test stops here
  // instead of reporting each of them.
  ASSERT_GE(base_, 0);
  // At least, not exactly, this many: entries registered by other tests may stand in the same
  // table.
  ASSERT_GE(BuiltinVariables().size(), static_cast<size_t>(base_ + BUILTIN_VARIABLE_COUNT));
  const size_t registered = BuiltinVariables().size();
  InitializeVariableBuiltInUnit();  // a second call does nothing
  EXPECT_EQ(BuiltinVariables().size(), registered);
  // Samples at the edges of the groups, so that an entry added or lost inside a group shows at its
  // end. For example argument0 is 53 and argument15 is 68, which leaves room for exactly sixteen.
  struct Case {
    const char* name;
    int32_t id;
  } cases[] = {
      {"x", 0}, {"y", 1}, {"friction", 10}, {"object_index", 13}, {"id", 14}, {"alarm", 15},
      {"bbox_left", 20}, {"sprite_index", 24}, {"mask_index", 38}, {"path_index", 39},
      {"timeline_index", 46}, {"timeline_loop", 50},
      {"argument_relative", 51}, {"argument", 52}, {"argument0", 53}, {"argument15", 68},
      {"room", 69}, {"transition_steps", 73}, {"score", 74}, {"health", 76}, {"game_id", 77},
      {"program_directory", 80}, {"instance_count", 81}, {"instance_id", 82}, {"room_width", 83},
      {"room_persistent", 87}, {"background_color", 88}, {"background_visible", 90},
      {"background_alpha", 104}, {"view_enabled", 105}, {"view_current", 106}, {"view_visible", 107},
      {"view_object", 121}, {"mouse_x", 122}, {"keyboard_string", 129}, {"cursor_sprite", 130},
      {"caption_health", 136}, {"fps", 137}, {"current_time", 138}, {"current_second", 145},
      {"event_type", 146}, {"event_action", 149}, {"secure_mode", 150}, {"debug_mode", 151},
      {"error_occurred", 152}, {"error_last", 153}, {"quorvik_version", 154},
  };
  // Looks each name up in both directions, since the interpreter's ids and the names have to
  // agree.
  for (const Case& c : cases) {
    EXPECT_EQ(FindBuiltinVariable(c.name), base_ + c.id) << c.name;
    EXPECT_EQ(GetBuiltinVariableName(base_ + c.id), c.name);
  }
  // Names are matched by case, and the numbered arguments end at 15.
  EXPECT_EQ(FindBuiltinVariable("X"), -1);
  EXPECT_EQ(FindBuiltinVariable("argument16"), -1);
}

TEST_F(BuiltinVariableTable, ReadOnlyAndArrayFlags) {
  // This list must be complete, not just a sample: its length is subtracted from the size of the
  // table further down, so a variable that becomes read-only has to be added here.
  const char* readOnly[] = {
      "object_index", "id", "bbox_left", "bbox_right", "bbox_top", "bbox_bottom", "image_number",
      "sprite_width", "sprite_height", "sprite_xoffset", "sprite_yoffset", "path_index",
      "argument_relative", "room_first", "room_last", "room_width", "room_height", "instance_count",
      "instance_id", "background_width", "background_height", "view_current", "mouse_x", "mouse_y",
      "fps", "current_time", "current_year", "current_month", "current_day", "current_weekday",
      "current_hour", "current_minute", "current_second", "game_id", "working_directory",
      "temp_directory", "program_directory", "event_type", "event_number", "event_object",
      "event_action", "secure_mode", "debug_mode", "quorvik_version"};
  // Counts only the entries from base_ on, so that variables registered by other tests do not
  // enter the sum.
  int32_t settable = 0;
  for (size_t i = static_cast<size_t>(base_); i < static_cast<size_t>(base_ + BUILTIN_VARIABLE_COUNT); ++i) {
    const RBuiltinVariable& v = BuiltinVariables()[i];
    EXPECT_NE(v.getter, nullptr) << v.name;
    // The flag and the setter must agree, because a writer looks at settable and then calls the
    // setter without testing it for null.
    EXPECT_EQ(v.settable, v.setter != nullptr) << v.name;
    settable += v.settable;
  }
  for (const char* name : readOnly) {
    const int32_t id = FindBuiltinVariable(name);
    ASSERT_GE(id, 0) << name;
    EXPECT_FALSE(BuiltinVariables()[id].settable) << name;
    EXPECT_EQ(BuiltinVariables()[id].setter, nullptr) << name;
  }
  // Together with the loop above this proves that the variables outside the list are settable: a
  // forgotten read-only one makes the two counts differ by one.
  EXPECT_EQ(settable, BUILTIN_VARIABLE_COUNT - static_cast<int32_t>(std::size(readOnly)));
  for (const char* name : {"x", "alarm", "room", "score", "lives", "error_occurred", "error_last",
                           "keyboard_lastchar", "transition_kind", "background_alpha", "view_object"}) {
    EXPECT_TRUE(BuiltinVariables()[FindBuiltinVariable(name)].settable) << name;
  }

  int32_t arrays = 0;
  // The flag is added as 0 or 1.
  for (const RBuiltinVariableEntry& e : InstanceVariableEntries()) arrays += e.array;
  EXPECT_EQ(arrays, 1);  // alarm
  // The instance entries start with "x", so alarm stands at its id, 15.
  EXPECT_TRUE(InstanceVariableEntries()[15].array);
  arrays = 0;
  for (const RBuiltinVariableEntry& e : GlobalVariableEntries()) arrays += e.array;
  EXPECT_EQ(arrays, 32);  // argument, instance_id, 15 background-layer and 15 view variables
  // The global entries start with argument_relative, whose id is 51, so a position here is the id
  // less 51: argument is 52 - 51 = 1.
  EXPECT_TRUE(GlobalVariableEntries()[1].array);    // argument
  EXPECT_FALSE(GlobalVariableEntries()[2].array);   // argument0
  // Id 89, between background_color and background_visible, gives position 38. It belongs to the
  // whole room and not to a layer, hence no array.
  EXPECT_FALSE(GlobalVariableEntries()[38].array);  // background_showcolor
}

// Reads and writes through the table, as the interpreter does.
RValue Read(CInstance* instance, const char* name, int32_t index = 0) {
  // The id is used as a position without a check, so the name has to be a registered one.
  const int32_t id = FindBuiltinVariable(name);
  // Starts as a string so that a getter which fails to set the kind or the value is noticed: a
  // numeric variable would come back as "stale".
  RValue value = RValue::String("stale");
  EXPECT_TRUE(BuiltinVariables()[id].getter(instance, index, value)) << name;
  return value;
}
void Write(CInstance* instance, const char* name, const RValue& value, int32_t index = 0) {
  // As in Read, the name must be registered. The setter is expected to return true even when it
  // ignores the value, as for a room_speed of 0.4; callers see a refusal only by reading the
  // variable back.
  const RBuiltinVariable& v = BuiltinVariables()[FindBuiltinVariable(name)];
  // Leaves only this function, not the calling test, and so keeps a read-only variable's null
  // setter from being called.
  ASSERT_TRUE(v.settable) << name;
  EXPECT_TRUE(v.setter(instance, index, value)) << name;
}

TEST_F(BuiltinVariableTable, InstanceConversionsAndSetters) {
  // One instance serves all the rows, so values carry over from row to row.
  CInstance self(100001, 10, 20, 0);
  struct Case {
    const char* name;
    double written;
    int32_t index;
    // Differs from the written name where a write spreads to other variables. Writing 2 to
    // image_single sets image_index to 2 and image_speed to 0; writing -1 then sets the speed to 1
    // and keeps the index, which is why the last image_single row still expects 2.
    const char* read_name;
    int32_t read_index;
    double expected;
  } cases[] = {
      {"alarm", 2.5, 0, "alarm", 0, 2},      // nearest, halves to even
      {"alarm", 7, 12, "alarm", 0, 7},       // an index outside 0..11 means 0
      {"alarm", 4, 5, "alarm", 5, 4},
      {"alarm", 9, 32000, "alarm", 0, 9},    // two indexes 1, 0
      {"direction", 450, 0, "direction", 0, 90},
      {"direction", -90, 0, "direction", 0, 270},
      {"gravity_direction", 450, 0, "gravity_direction", 0, 450},
      {"image_blend", -1, 0, "image_blend", 0, 4294967295.0},
      {"image_blend", 255, 0, "image_blend", 0, 255},
      {"image_alpha", 2, 0, "image_alpha", 0, 2},
      {"path_position", 1.5, 0, "path_position", 0, 1},
      {"path_position", -0.2, 0, "path_position", 0, 0},
      {"path_positionprevious", 3, 0, "path_positionprevious", 0, 1},
      {"visible", 0.5, 0, "visible", 0, 0},
      {"visible", 0.51, 0, "visible", 0, 1},
      {"solid", 2.5, 0, "solid", 0, 1},
      {"depth", 10.7, 0, "depth", 0, 10.7},
      {"image_index", 10, 0, "image_index", 0, 10},
      {"image_single", 2, 0, "image_index", 0, 2},
      {"image_single", 2, 0, "image_speed", 0, 0},
      {"image_single", -1, 0, "image_speed", 0, 1},
      {"image_single", -1, 0, "image_index", 0, 2},
      {"timeline_running", 1, 0, "timeline_running", 0, 1},
      {"path_endaction", 7.5, 0, "path_endaction", 0, 8},
      {"x", 15, 3, "x", 0, 15},  // the index is ignored
  };
  for (const Case& c : cases) {
    Write(&self, c.name, RValue::Real(c.written), c.index);
    const RValue got = Read(&self, c.read_name, c.read_index);
    EXPECT_TRUE(got.IsReal()) << c.name;
    EXPECT_EQ(got.real, c.expected) << c.name << " := " << c.written << " [" << c.index << "]";
  }
  // hspeed 0 with vspeed 3 gives direction 270 and speed 3.
  Write(&self, "vspeed", RValue::Real(3));
  // Speed and direction are worked out again from the two components. A positive vspeed gives 270
  // and not 90, so angles run against the sign of vspeed.
  Write(&self, "hspeed", RValue::Real(0));
  EXPECT_EQ(Read(&self, "direction").real, 270.0);
  EXPECT_EQ(Read(&self, "speed").real, 3.0);
  EXPECT_EQ(Read(&self, "image_single").real, -1.0);  // image_speed is 1 again
  EXPECT_EQ(Read(&self, "id").real, 100001.0);
  // sprite_index names no sprite that exists here, and the sizes taken from a sprite read 0
  // instead of failing.
  EXPECT_EQ(Read(&self, "image_number").real, 0.0);  // no sprite
  EXPECT_EQ(Read(&self, "sprite_xoffset").real, 0.0);
  // A number written as a string value uses its real field.
  RValue mixed = RValue::String("9");
  mixed.real = 4;
  Write(&self, "y", mixed);
  EXPECT_EQ(self.y, 4.0);
}

// Sprite 3: 32 x 10 from the origin (16, 4), for the size variables.
struct OneSprite : qvtest::FakeSprites {
  OneSprite() { sprites.emplace(3, qvtest::FakeSprite(32, 10, false, 16, 4)); }
};

TEST_F(BuiltinVariableTable, SpriteSizesFollowTheScales) {
  // The previous source is kept and put back at the end, because resources lives on this test's
  // stack and the global pointer would outlast it. The checks in between do not end the test
  // early, so the last line is reached.
  CInstanceResources* before = InstanceResources();
  OneSprite resources;
  SetInstanceResources(&resources);
  CInstance self(100001, 0, 0, -1);
  self.sprite_index = 3;
  self.image_xscale = -2;
  self.image_yscale = 0.5;
  // The scale keeps its sign: 32 * -2 = -64 for the width and 16 * -2 = -32 for the origin.
  // Vertically 10 * 0.5 = 5 and 4 * 0.5 = 2.
  EXPECT_EQ(Read(&self, "sprite_width").real, -64.0);
  EXPECT_EQ(Read(&self, "sprite_xoffset").real, -32.0);
  EXPECT_EQ(Read(&self, "sprite_height").real, 5.0);
  EXPECT_EQ(Read(&self, "sprite_yoffset").real, 2.0);
  self.sprite_index = 4;  // no such sprite
  EXPECT_EQ(Read(&self, "sprite_width").real, 0.0);
  EXPECT_EQ(Read(&self, "sprite_height").real, 0.0);
  SetInstanceResources(before);
}

TEST_F(BuiltinVariableTable, GlobalConversions) {
  // Each argument holds its own number, so a read or write that lands on the wrong one shows.
  for (int32_t n = 0; n < ARGUMENT_COUNT; ++n) ArgumentValues[n] = RValue::Real(n);
  Write(nullptr, "argument3", RValue::String("abc"));
  RValue got = Read(nullptr, "argument", 3);
  EXPECT_TRUE(got.IsString());
  EXPECT_EQ(got.str, "abc");
  // An index outside the range falls back to the first argument and not to the nearest one;
  // argument15 must still hold 15 afterwards.
  Write(nullptr, "argument", RValue::Real(42), 16);  // outside 0..15: argument0
  EXPECT_EQ(Read(nullptr, "argument0").real, 42.0);
  EXPECT_EQ(Read(nullptr, "argument15").real, 15.0);

  // Only values above 0.5 count as true, so exactly 0.5 and negative numbers give 0.
  struct Flag {
    double written;
    double expected;
  } flags[] = {{0.5, 0}, {0.51, 1}, {2.5, 1}, {-1, 0}, {1.5, 1}};
  for (const Flag& f : flags) {
    Write(nullptr, "show_lives", RValue::Real(f.written));
    EXPECT_EQ(Read(nullptr, "show_lives").real, f.expected) << f.written;
  }
  // Here the limit itself counts: 0.5 sets the flag, unlike show_lives above, and 0.49 clears it.
  Write(nullptr, "error_occurred", RValue::Real(0.5));
  EXPECT_TRUE(ErrorChannel.ErrorOccurred);
  Write(nullptr, "error_occurred", RValue::Real(0.49));
  EXPECT_FALSE(ErrorChannel.ErrorOccurred);

  // ShowScoreSet records that show_score was written at all, so writing 0 must raise it too.
  GameState.ShowScoreSet = false;
  Write(nullptr, "show_score", RValue::Real(0));
  EXPECT_TRUE(GameState.ShowScoreSet);
  RValue text = RValue::String("ignored");
  // 5.5 lies halfway between 5 and 6 and goes to the even one, 6.
  text.real = 5.5;
  Write(nullptr, "score", text, 7);
  EXPECT_EQ(GameState.Score, 6);  // nearest from the real field; the index is ignored
  // 4294967301 is 2 to the 32nd power plus 5, so 5 is left.
  Write(nullptr, "score", RValue::Real(4294967301.0));
  EXPECT_EQ(GameState.Score, 5);  // the low 32 bits
  // The opposite of the mixed value written to score: a text variable takes the string field, even
  // when the value's kind says number.
  RValue number = RValue::Real(3);
  number.str = "Points: ";
  Write(nullptr, "caption_score", number);
  EXPECT_EQ(GameState.CaptionScore, "Points: ");
  got = Read(nullptr, "caption_score");
  EXPECT_TRUE(got.IsString());
  Write(nullptr, "lives", RValue::Real(0.4));
  EXPECT_EQ(GameState.Lives, 0);
  // Unlike score and lives, health is not rounded.
  Write(nullptr, "health", RValue::Real(0.0001));
  EXPECT_EQ(GameState.Health, 0.0001);
  EXPECT_EQ(Read(nullptr, "quorvik_version").real, 800.0);
  // Set directly, because a write to "room" only requests a change and leaves the current index as
  // it is. The index 2 in the read is ignored.
  GameState.CurrentRoomIndex = 3;
  EXPECT_EQ(Read(nullptr, "room", 2).real, 3.0);
  EXPECT_FALSE(BuiltinVariables()[FindBuiltinVariable("quorvik_version")].settable);
  Write(nullptr, "error_last", RValue::String("boom"));
  EXPECT_EQ(Read(nullptr, "error_last").str, "boom");
}

// The room variables address the running room, its layers and its views; with no room
// they read 0 and writes change nothing.
TEST_F(BuiltinVariableTable, RoomLayersAndViews) {
  CErrorCapture errors;
  // Starts without a room, whatever an earlier test left there.
  RoomWorld.CurrentRoom.reset();
  EXPECT_EQ(Read(nullptr, "room_width").real, 0.0);
  EXPECT_EQ(Read(nullptr, "room_caption").str, "");
  // Outside the list of instances the answer is -4, not 0, and without a room every position is
  // outside.
  EXPECT_EQ(Read(nullptr, "instance_id", 0).real, -4.0);
  // Write still expects true from these setters: having no room is not an error.
  Write(nullptr, "view_xview", RValue::Real(5), 2);
  Write(nullptr, "room_caption", RValue::String("none"));

  RoomWorld.CurrentRoom = std::make_unique<CRoom>();
  CRoom& room = *RoomWorld.CurrentRoom;
  // These are the values of a newly made room, read before the table below changes several of
  // them.
  EXPECT_EQ(Read(nullptr, "room_width").real, 640.0);
  EXPECT_EQ(Read(nullptr, "room_speed").real, 30.0);
  EXPECT_EQ(Read(nullptr, "background_color").real, 12632256.0);
  EXPECT_EQ(Read(nullptr, "background_showcolor").real, 1.0);
  EXPECT_EQ(Read(nullptr, "view_wview", 3).real, 640.0);
  EXPECT_EQ(Read(nullptr, "view_hspeed", 3).real, -1.0);

  // A write then a read, each with its index.
  struct Case {
    const char* name;
    double written;
    // Written and read positions differ where the written one is out of range: a write to layer 8
    // has to be found in layer 0, not in layer 7.
    int32_t index;
    int32_t read_index;
    double expected;
  } cases[] = {
      {"room_persistent", 0.5, 0, 0, 0},
      {"room_persistent", 1.5, 0, 0, 1},
      {"background_color", 255.5, 0, 0, 256},
      {"view_enabled", 2, 0, 0, 1},
      {"background_visible", 1, 8, 0, 1},          // outside 0..7: layer 0
      {"background_foreground", 0.51, 7, 7, 1},
      {"background_index", 7.5, 2, 2, 8},
      {"background_x", -3.25, 3, 3, -3.25},
      {"background_y", 1e9, 32000, 0, 1e9},       // two indexes 1, 0: layer 0
      {"background_htiled", 0, 1, 1, 0},
      {"background_vtiled", 0.5, 1, 1, 0},
      {"background_xscale", -2.5, 4, 4, -2.5},
      {"background_yscale", 0, 4, 4, 0},
      {"background_hspeed", 0.125, 5, 5, 0.125},
      {"background_vspeed", -7, 5, 5, -7},
      {"background_blend", -1, 6, 6, -1},         // read signed
      {"background_blend", 4294967295.0, 6, 6, -1},
      {"background_alpha", 2, 6, 6, 2},           // not clamped
      {"view_visible", 0.5, 1, 1, 0},
      {"view_visible", 1, 8, 0, 1},                // outside 0..7: view 0
      {"view_xview", 12.5, 1, 1, 12},              // nearest, halves to even
      {"view_yview", -4.6, 1, 1, -5},
      {"view_wview", -3, 2, 2, -3},                // no check for 0 or less
      {"view_hview", 0, 2, 2, 0},
      {"view_xport", 1.5, 3, 3, 2},
      {"view_yport", 7, 3, 3, 7},
      {"view_wport", 320, 4, 4, 320},
      {"view_hport", 240.4, 4, 4, 240},
      {"view_angle", 12.75, 5, 5, 12.75},
      {"view_hborder", 3.5, 5, 5, 4},
      {"view_vborder", 2.5, 6, 6, 2},
      {"view_hspeed", -1, 6, 6, -1},
      {"view_vspeed", 9, 7, 7, 9},
      {"view_object", 3.2, 7, 7, 3},
      {"room_speed", 0.6, 0, 0, 1},
  };
  // The rows share one room. The last one leaves room_speed at 1, which the refused writes further
  // down depend on.
  for (const Case& c : cases) {
    Write(nullptr, c.name, RValue::Real(c.written), c.index);
    const RValue got = Read(nullptr, c.name, c.read_index);
    EXPECT_TRUE(got.IsReal()) << c.name;
    EXPECT_EQ(got.real, c.expected) << c.name << " := " << c.written << " [" << c.index << "]";
  }
  // Looks into the room itself, since a setter and getter that agreed on some other storage would
  // pass the loop. Layer 0 became visible through index 8 and got its y through index 32000.
  EXPECT_TRUE(room.GetBack(0)->visible);
  EXPECT_EQ(room.GetBack(0)->y, 1e9);
  EXPECT_EQ(room.GetView(0)->visible, true);
  EXPECT_EQ(room.GetView(1)->xview, 12);
  EXPECT_EQ(room.GetView(7)->object, 3);

  // A speed whose nearest integer is 0 or less is refused with its message.
  ErrorChannel.ErrorLast.clear();
  // 0.4 rounds to 0 and is refused, while 0.6 in the table rounded to 1 and was accepted.
  Write(nullptr, "room_speed", RValue::Real(0.4));
  // Still the 1 from the table's last row: a refused write keeps the old speed.
  EXPECT_EQ(room.room_speed, 1);
  EXPECT_EQ(ErrorChannel.ErrorLast, "Trying to set the room speed to a value <= 0.");
  Write(nullptr, "room_speed", RValue::Real(-30));
  EXPECT_EQ(room.room_speed, 1);

  // A number by kind with text in its string field; the caption takes the text, and it reads back
  // as a string.
  RValue caption = RValue::Real(5);
  caption.str = "Hall";
  Write(nullptr, "room_caption", caption);
  EXPECT_EQ(room.room_caption, "Hall");
  EXPECT_TRUE(Read(nullptr, "room_caption").IsString());

  // The size of a layer's background; 0 when the layer names none.
  ClearBackgrounds();
  // After the clearing this is the only background, so b + 1 below surely names none.
  const int32_t b = AddEmptyBackground();
  GetBackground(b)->FillWithColor(24, 10, 0xFF0000FF);
  room.GetBack(2)->index = b;
  EXPECT_EQ(Read(nullptr, "background_width", 2).real, 24.0);
  EXPECT_EQ(Read(nullptr, "background_height", 2).real, 10.0);
  room.GetBack(2)->index = b + 1;
  EXPECT_EQ(Read(nullptr, "background_width", 2).real, 0.0);
  // Nothing has written an index for layer 3, so it still has a new room's setting, which names no
  // background.
  EXPECT_EQ(Read(nullptr, "background_height", 3).real, 0.0);
  ClearBackgrounds();

  // The active instances in list order; -4 outside.
  for (int i = 0; i < 5; ++i) room.AddInstance(0, i, 0);
  EXPECT_EQ(Read(nullptr, "instance_count").real, 5.0);
  EXPECT_EQ(Read(nullptr, "instance_id", 4).real, room.GetInstance(4)->id);
  EXPECT_EQ(Read(nullptr, "instance_id", 0).real, room.GetInstance(0)->id);
  // Five instances take the positions 0 to 4, so 5 is the first one outside.
  EXPECT_EQ(Read(nullptr, "instance_id", 5).real, -4.0);

  // The room order is global, so it is copied here and put back below. The count is a separate
  // field and must be changed together with the list.
  const std::vector<int32_t> order = RoomList.RoomOrder;
  RoomList.RoomOrder = {3, 1, 4};
  RoomList.RoomOrderCount = 3;
  // The first and last rooms come from the order and not from the numbers: 3 comes first although
  // 1 is smaller.
  EXPECT_EQ(Read(nullptr, "room_first").real, 3.0);
  EXPECT_EQ(Read(nullptr, "room_last").real, 4.0);
  RoomList.RoomOrder = order;
  RoomList.RoomOrderCount = static_cast<int32_t>(order.size());
  // Destroys the room, so that later tests do not find this one's layers, views and instances.
  RoomWorld.CurrentRoom.reset();
}

// room asks for a room change between steps; transition_steps keeps at least 1; the
// input setters ignore values outside their ranges.
TEST_F(BuiltinVariableTable, RoomChangeTransitionAndInput) {
  CErrorCapture errors;
  // Exactly the rooms 0 to 3 exist afterwards, which makes 2 a valid target and 9 an unknown one.
  ClearRooms();
  for (int i = 0; i < 4; ++i) AddRoom();
  GameState.RoomRequest = ROOM_REQUEST_NONE;
  // The current room differs from the requested one, so the read after the write can tell a
  // request from a change already made.
  GameState.CurrentRoomIndex = 1;
  // Any value would do: the check below shows that asking for a room leaves the transition alone.
  GameState.TransitionKind = 7;
  Write(nullptr, "room", RValue::Real(2.5));  // nearest, halves to even
  EXPECT_EQ(Read(nullptr, "room").real, 1.0);  // the change happens between steps
  EXPECT_EQ(GameState.RoomRequest, 2);
  EXPECT_EQ(GameState.TransitionKind, 7);
  ErrorChannel.ErrorLast.clear();
  Write(nullptr, "room", RValue::Real(9));
  // The fatal request replaces the pending one for room 2.
  EXPECT_EQ(GameState.RoomRequest, ROOM_REQUEST_FATAL);
  EXPECT_NE(ErrorChannel.ErrorLast.find("Unexisting room number: 9"), std::string::npos) << ErrorChannel.ErrorLast;
  // rfind with position 0 matches only at the start, so this checks how the message begins.
  EXPECT_EQ(ErrorChannel.ErrorLast.rfind("FATAL ERROR in", 0), 0u) << ErrorChannel.ErrorLast;
  // The marks of the fatal error are global and would reach the following tests, so they are
  // cleared by hand.
  GameState.GameAborting = false;
  GameState.RoomRequest = ROOM_REQUEST_NONE;
  ClearRooms();

  // The order of the rows matters where a write is ignored: mouse_button is 2 from the first
  // write, keeps it through 0 and 4, and becomes 1 only with 0.6. For keyboard_key 0 is inside the
  // range and 256 is not, so 65 survives the one and not the other.
  struct Case {
    const char* name;
    double written;
    double expected;
  } cases[] = {
      {"transition_steps", 0, 1},     {"transition_steps", -5, 1},   {"transition_steps", 12.5, 12},
      {"transition_kind", 3.5, 4},    {"mouse_button", 2, 2},        {"mouse_button", 0, 2},
      {"mouse_button", 4, 2},         {"mouse_button", 0.6, 1},      {"mouse_lastbutton", 3, 3},
      {"mouse_lastbutton", -1, 3},    {"keyboard_key", 65, 65},      {"keyboard_key", 256, 65},
      {"keyboard_key", 0, 0},         {"keyboard_lastkey", 255, 255}, {"keyboard_lastkey", -1, 255},
      {"cursor_sprite", -1.5, -2},
  };
  for (const Case& c : cases) {
    Write(nullptr, c.name, RValue::Real(c.written));
    EXPECT_EQ(Read(nullptr, c.name).real, c.expected) << c.name << " := " << c.written;
  }

  ClearInput();
  RValue last = Read(nullptr, "keyboard_lastchar");
  ASSERT_TRUE(last.IsString());
  // Built with a length, because a plain literal holding a zero byte would end there and compare
  // as an empty string.
  EXPECT_EQ(last.str, std::string(1, '\0'));  // one character, code 0, when none was typed
  // Alone this would not tell an ignored write from one that resets to code 0. The same write
  // after "hello" does: "h" must stay.
  Write(nullptr, "keyboard_lastchar", RValue::String(""));
  EXPECT_EQ(Read(nullptr, "keyboard_lastchar").str, std::string(1, '\0'));
  Write(nullptr, "keyboard_lastchar", RValue::String("hello"));
  EXPECT_EQ(Read(nullptr, "keyboard_lastchar").str, "h");
  Write(nullptr, "keyboard_lastchar", RValue::String(""));
  EXPECT_EQ(Read(nullptr, "keyboard_lastchar").str, "h");
  const std::string longText(3000, 'k');
  Write(nullptr, "keyboard_string", RValue::String(longText));
  EXPECT_EQ(Read(nullptr, "keyboard_string").str, longText);  // any length
  ClearInput();
}

// Sakamoto's rule: 0 = Sunday.
int DayOfWeek(int y, int m, int d) {
  static const int t[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
  // January and February count with the year before, which puts the leap day at the end of the
  // year. For 1 January 2000, y becomes 1999 and the sum is 1999 + 499 - 19 + 4 + 0 + 1 = 2484,
  // which leaves 6 after division by 7: Saturday.
  if (m < 3) y -= 1;
  return (y + y / 4 - y / 100 + y / 400 + t[m - 1] + d) % 7;
}

TEST_F(BuiltinVariableTable, ClockAndDirectories) {
  // The clock is read before and after the variables. Only when both readings fall on the same day
  // must the four values in between belong to that day.
  const platform::LocalDateTime before = platform::LocalTimeNow();
  const double year = Read(nullptr, "current_year").real;
  const double month = Read(nullptr, "current_month").real;
  const double day = Read(nullptr, "current_day").real;
  const double weekday = Read(nullptr, "current_weekday").real;
  const platform::LocalDateTime after = platform::LocalTimeNow();
  if (before.day == after.day) {  // not across midnight
    EXPECT_EQ(year, before.year);
    EXPECT_EQ(month, before.month);
    EXPECT_EQ(day, before.day);
    // The variable counts from 1 for Sunday, one more than the function above.
    EXPECT_EQ(weekday, DayOfWeek(before.year, before.month, before.day) + 1);
  }
  // These limits hold even when midnight passed between the readings.
  EXPECT_GE(weekday, 1);
  EXPECT_LE(weekday, 7);
  // One shared limit for the three names; for the hour it is looser than its real range.
  for (const char* name : {"current_hour", "current_minute", "current_second"}) {
    EXPECT_GE(Read(nullptr, name).real, 0) << name;
    EXPECT_LE(Read(nullptr, name).real, 59) << name;
  }
  const RValue program = Read(nullptr, "program_directory");
  ASSERT_TRUE(program.IsString());
  // Ends the test on an empty path, since back() on an empty string is undefined.
  ASSERT_FALSE(program.str.empty());
  EXPECT_NE(program.str.back(), '/');
  EXPECT_EQ(program.str, platform::ExecutableDirectory());
  EXPECT_EQ(Read(nullptr, "working_directory").str, platform::CurrentDirectory());
  EXPECT_EQ(Read(nullptr, "temp_directory").str, GetTempDirectory());
  EXPECT_EQ(Read(nullptr, "secure_mode").real, SecureMode ? 1.0 : 0.0);
  EXPECT_TRUE(Read(nullptr, "current_time").IsReal());
}

// Through compiled code: writes reach the instance, read-only names refuse.
TEST_F(BuiltinVariableTable, CompiledCodeUsesTheTable) {
  CInstance self(100001, 0, 0, 0);
  struct Case {
    const char* code;
    // False for programs that compile but must fail while running: the refusal to assign to a
    // read-only variable comes from ExecuteCode, not from Compile.
    bool runs;
    double result;
  } cases[] = {
      {"direction = 450; return direction", true, 90},
      {"alarm[3] = 2.5; return alarm[3]", true, 2},
      {"x = 7; return self.x", true, 7},
      {"return quorvik_version", true, 800},
      {"id = 5", false, 0},
      {"quorvik_version = 1", false, 0},
  };
  for (const Case& c : cases) {
    // Cleared before each program, so that the message looked for below cannot be one from an
    // earlier row.
    ErrorChannel.ErrorRecorded = false;
    ErrorChannel.ErrorText.clear();
    std::unique_ptr<CCode> code = CCode::Create(c.code, false);
    ASSERT_TRUE(code->Compile()) << c.code << ": " << ErrorChannel.ErrorText;
    RValue result;
    // The same instance acts as self and other.
    EXPECT_EQ(ExecuteCode(&self, &self, *code, result), c.runs) << c.code << ": " << ErrorChannel.ErrorText;
    if (c.runs) {
      EXPECT_EQ(result.real, c.result) << c.code;
    } else {
      EXPECT_NE(ErrorChannel.ErrorText.find("Cannot assign to the variable"), std::string::npos)
          << c.code << ": " << ErrorChannel.ErrorText;
    }
    ErrorChannel.ErrorRecorded = false;
  }
  // The failed "id = 5" must not have reached the instance before it was refused.
  EXPECT_EQ(self.id, 100001);
}

// The interpreter's routines specialised for speed against the general routines of the
// node kinds on the real variables: each program, run both ways on fresh instances and a
// fresh room, leaves the same success, error text, result and instances (every field and
// variable, as a saved game stores them). The programs write and read through self,
// other, with, all and an object, use each compound operator, index the array variables
// inside and outside their ranges, write read-only ones, and loop on built-ins.
TEST_F(BuiltinVariableTable, SpecialisedRoutinesAgreeWithTheGeneralOnes) {
  CErrorCapture errors;
  // No expected results are listed, because only agreement between the two ways counts, and many
  // programs fail on purpose to compare the error text. As an example, alarm[3] = 2.5 stores 2 and
  // alarm[12] = 7 lands in alarm[0], so that program returns 2 * 100 + 7 = 207 both ways.
  const char* programs[] = {
      "x = 5; x += 3; y = x * 2; x -= 1; return x + y + bbox_left + xprevious",
      "speed = 4; direction = 90; return hspeed * 100 + vspeed",
      "hspeed = 3; vspeed = -4; return speed * 1000 + direction",
      "direction = 450; direction -= 540; gravity_direction = 450; return direction * 1000 + gravity_direction",
      "speed = 2; speed *= 3; direction += 45; speed /= 2; return hspeed + vspeed",
      "speed = 2; speed /= 0", "direction = 'a'; return direction", "x = 2; x += 'a'",
      "t = 'q'; x = t == 'q'; x += 1; return x",
      "alarm[3] = 2.5; alarm[12] = 7; return alarm[3] * 100 + alarm[0]",
      "alarm[1, 0] = 4; alarm[0, 5] = 6; return alarm[0] * 10 + alarm[5] + alarm[32000]",
      "alarm[2] += 3; alarm[2] -= 1; alarm[2] *= 5; return alarm[2]", "alarm = 3; return alarm[0]",
      "alarm[-1] = 1", "alarm['a'] = 1", "return alarm[-0.6]", "alarm[32000] = 1", "return alarm[0, 32000]",
      "var i; for (i = 0; i < 12; i += 1) alarm[i] = i * 2; return alarm[11] + alarm[i]",
      "id = 5", "id += 1", "object_index = 2", "image_number = 3", "bbox_left -= 1", "other.id = 1",
      "return id * 10 - other.id + object_index",
      "other.x = 3; other.x += 2; other.alarm[4] = 9; return other.x + x + other.alarm[4]",
      "self.y = 4; self.y *= self.y; return self.y", "with (other) { x = 7; y = other.x + 1 } return other.x + other.y",
      "with (all) x += 3; return x + other.x", "all.speed = 2; all.direction = 180; return other.hspeed",
      "obj_one.x = 6; return obj_one.x", "return (noone).x", "noone.x = 1",
      "obj_one.speed = 2; obj_one.direction += 90; obj_one.alarm[2] = 5; return obj_one.vspeed + obj_one.alarm[2]",
      "t = other.id; t.speed = 3; t.direction += 90; t.alarm[1] -= 2; return t.vspeed * 10 + t.alarm[1]",
      "all.alarm[2] = 5; all.x += 1; return all.alarm[2] + all.x", "obj_one.id = 3", "all.bbox_top += 1",
      "t = 'a'; t.x = 1", "t = other.id; t.alarm['a'] = 1", "global.x = 4; global.x += 1; return global.x + x",
      "t = other.id; t.argument0 = 4; return argument0",
      "visible = 0.5; solid = 0.51; persistent = 2.5; return visible * 100 + solid * 10 + persistent",
      "image_single = 2; r = image_index * 10 + image_speed; image_single = -1; return r + image_single",
      "image_blend = -1; image_alpha = 2; return image_blend + image_alpha", "depth = 10.7; depth -= 0.2; return depth",
      "path_position = 1.5; r = path_position; path_position -= 2; return r * 10 + path_position",
      "timeline_index = 3; timeline_running = 0.5; timeline_speed += 1; return timeline_index + timeline_speed",
      "sprite_index = 4.5; mask_index = -2; return sprite_index * 10 + mask_index",
      "room_caption = 'hi'; room_caption += ' there'; return room_caption", "room_caption -= 1",
      "room_caption = 5; return room_caption", "return room_width + room_height", "room_width = 1",
      "room_width += 1", "view_xview[1] = 12.5; view_xview[1] += 1; return view_xview[1]",
      "view_xview[9] = 3; return view_xview[0] * 10 + view_xview[9]", "view_yview[-1] = 1",
      "background_x[2] = 3; background_x[2] *= 2; return background_x[2]", "return instance_id[0]",
      "score = 10; score += 5; score *= 2; score -= 0.5; return score",
      "argument0 = 3; argument1 = 'b'; argument0 += 2; argument1 += 'c'; return argument1",
      "argument[2] = 7; argument[17] = 1; return argument2 * 10 + argument0",
      "argument3 = 'p'; return argument[3]", "other.argument4 = 4; return other.argument4 + argument4",
      "argument5 = 'x'; argument5 -= 1", "error_last = 'e'; error_occurred = 0.5; return error_last",
      "x = 3; while (x < 10) x += 2; return x", "x = 0; do x += 4 until (x >= 10); return x",
      "x = 1; repeat (3) x *= 2; return x", "y = 0; for (x = 0; x < 5; x += 1) y += x; return y * 10 + x",
      "for (alarm[1] = 0; alarm[1] < 3; alarm[1] += 1) {} return alarm[1]", "repeat (room_caption) x = 1",
      "room_caption = 'a'; while (room_caption) x = 1", "x = 4; if (x > room_width) return 1; return 2",
      "x = 700; if (x >= room_width) x -= room_width; return x", "return zz + x", "x = zz",
  };
  const int32_t object = 1;
  // Has to be there before the programs that use obj_one are compiled. It names the object of the
  // second instance made below, so obj_one reaches the same instance as other.
  AddConstant("obj_one", RValue::Real(object));
  // Both settings are tried because programs such as "return zz + x" read a variable that was
  // never set, which may read as 0 or not depending on the setting.
  for (bool zero : {false, true}) {
    GameSettings.UnsetVariablesAsZero = zero;
    for (const char* text : programs) {
      ErrorChannel.ErrorRecorded = false;
      // Compiled once for both ways, so a difference in the outcome comes from the running and not
      // from the compiling.
      std::unique_ptr<CCode> code = CompileText(text);
      ASSERT_TRUE(code) << text << ": " << ErrorChannel.ErrorText;
      std::string outcome[2];
      for (int way = 0; way < 2; ++way) {
        // Made anew for each way, as are the room, the score, the global variables and the
        // arguments below. Otherwise the second run would start from what the first one wrote and
        // differ for that reason alone.
        CTestWorld world;
        // The two instances have different objects, 0 and 1, so obj_one selects only the second
        // while all selects both.
        CInstance* self = world.Add(0);
        CInstance* other = world.Add(object);
        RoomWorld.CurrentRoom = std::make_unique<CRoom>();
        GameState.Score = 0;
        InitGlobalVariables();
        for (RValue& v : ArgumentValues) v = RValue::Real(0);
        RValue result;
        const bool ok = way == 0 ? ExecuteCode(self, other, *code, result)
                                 : ExecuteCodeByGeneralRules(self, other, *code, result);
        std::string& shown = outcome[way];
        // The error text is taken here, before the flag is cleared for the next run. Kind, number
        // and string are all included, so a result of the wrong kind shows even when its number
        // agrees.
        shown = (ok ? "ok " : "failed " + ErrorChannel.ErrorText + " ") + std::to_string(result.kind) + "/" +
                std::to_string(result.real) + "/" + result.str;
        // Both instances are compared, since programs write through other, with and all as well as
        // through self.
        for (CInstance* instance : {self, other}) {
          CStream saved;
          instance->SaveToStream(saved);
          // Built from a pair of iterators, so zero bytes in the saved data are kept and take part
          // in the comparison.
          shown += " |" + std::string(saved.Bytes().begin(), saved.Bytes().end());
        }
        // Each run, including the next way of the same program, starts with no error recorded.
        ErrorChannel.ErrorRecorded = false;
      }
      EXPECT_EQ(outcome[0], outcome[1]) << text << (zero ? " (unset variables read 0)" : "");
    }
  }
  // The setting, the room and the arguments are global; they are put back so that later tests do
  // not depend on the last program.
  GameSettings.UnsetVariablesAsZero = false;
  RoomWorld.CurrentRoom.reset();
  for (RValue& v : ArgumentValues) v = RValue::Real(0);
}

}  // namespace
}  // namespace qv
