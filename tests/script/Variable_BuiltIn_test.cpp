#include "runner/script/Variable_BuiltIn.h"

#include <gtest/gtest.h>

#include <string>

#include "runner/script/Code_Error.h"
#include "runner/script/Code_Function.h"

namespace qv {
namespace {

// The program registers the built-in variables first of all, so their ids start at 0;
// other tests of this executable may have registered stand-ins before, which moves them.
class BuiltinVariableTable : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    base_ = static_cast<int32_t>(BuiltinVariables().size());
    InitializeVariableBuiltInUnit();
  }
  static int32_t base_;
};
int32_t BuiltinVariableTable::base_ = 0;

TEST_F(BuiltinVariableTable, IdsInRegistrationOrder) {
  ASSERT_EQ(BuiltinVariables().size(), static_cast<size_t>(base_ + BUILTIN_VARIABLE_COUNT));
  InitializeVariableBuiltInUnit();  // a second call does nothing
  EXPECT_EQ(BuiltinVariables().size(), static_cast<size_t>(base_ + BUILTIN_VARIABLE_COUNT));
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
  for (const Case& c : cases) {
    EXPECT_EQ(FindBuiltinVariable(c.name), base_ + c.id) << c.name;
    EXPECT_EQ(GetBuiltinVariableName(base_ + c.id), c.name);
  }
  EXPECT_EQ(FindBuiltinVariable("X"), -1);
  EXPECT_EQ(FindBuiltinVariable("argument16"), -1);
}

TEST_F(BuiltinVariableTable, ReadOnlyAndArrayFlags) {
  const char* readOnly[] = {
      "object_index", "id", "bbox_left", "bbox_right", "bbox_top", "bbox_bottom", "image_number",
      "sprite_width", "sprite_height", "sprite_xoffset", "sprite_yoffset", "path_index",
      "argument_relative", "room_first", "room_last", "room_width", "room_height", "instance_count",
      "instance_id", "background_width", "background_height", "view_current", "mouse_x", "mouse_y",
      "fps", "current_time", "current_year", "current_month", "current_day", "current_weekday",
      "current_hour", "current_minute", "current_second", "game_id", "working_directory",
      "temp_directory", "program_directory", "event_type", "event_number", "event_object",
      "event_action", "secure_mode", "debug_mode", "quorvik_version"};
  int32_t settable = 0;
  for (size_t i = static_cast<size_t>(base_); i < BuiltinVariables().size(); ++i) {
    const RBuiltinVariable& v = BuiltinVariables()[i];
    EXPECT_NE(v.getter, nullptr) << v.name;
    EXPECT_EQ(v.settable, v.setter != nullptr) << v.name;
    settable += v.settable;
  }
  for (const char* name : readOnly) {
    const int32_t id = FindBuiltinVariable(name);
    ASSERT_GE(id, 0) << name;
    EXPECT_FALSE(BuiltinVariables()[id].settable) << name;
    EXPECT_EQ(BuiltinVariables()[id].setter, nullptr) << name;
  }
  EXPECT_EQ(settable, BUILTIN_VARIABLE_COUNT - static_cast<int32_t>(std::size(readOnly)));
  for (const char* name : {"x", "alarm", "room", "score", "lives", "error_occurred", "error_last",
                           "keyboard_lastchar", "transition_kind", "background_alpha", "view_object"}) {
    EXPECT_TRUE(BuiltinVariables()[FindBuiltinVariable(name)].settable) << name;
  }

  int32_t arrays = 0;
  for (const RBuiltinVariableEntry& e : InstanceVariableEntries()) arrays += e.array;
  EXPECT_EQ(arrays, 1);  // alarm
  EXPECT_TRUE(InstanceVariableEntries()[15].array);
  arrays = 0;
  for (const RBuiltinVariableEntry& e : GlobalVariableEntries()) arrays += e.array;
  EXPECT_EQ(arrays, 32);  // argument, instance_id, 15 background-layer and 15 view variables
  EXPECT_TRUE(GlobalVariableEntries()[1].array);    // argument
  EXPECT_FALSE(GlobalVariableEntries()[2].array);   // argument0
  EXPECT_FALSE(GlobalVariableEntries()[38].array);  // background_showcolor
}

TEST_F(BuiltinVariableTable, UnbuiltAccessReportsTheVariable) {
  ScriptSettings().DisplayErrors = false;
  GameAborting = false;
  const RBuiltinVariable& v = BuiltinVariables()[FindBuiltinVariable("image_blend")];
  ASSERT_NE(PlaceholderName(RoutineAddress(v.getter)), nullptr) << "image_blend is built: pick another";
  RValue value = RValue::String("stale");
  ErrorLast.clear();
  EXPECT_TRUE(v.getter(nullptr, 0, value));
  EXPECT_TRUE(value.IsReal());
  EXPECT_EQ(value.real, 0.0);
  const std::string expected = "Variable image_blend is not available yet.";
  ASSERT_GE(ErrorLast.size(), expected.size());
  EXPECT_EQ(ErrorLast.substr(ErrorLast.size() - expected.size()), expected);
  // Every placeholder names its own variable.
  for (const RBuiltinVariable& each : BuiltinVariables()) {
    if (const char* name = PlaceholderName(RoutineAddress(each.getter))) {
      EXPECT_EQ(each.name, name);
    }
    if (const char* name = each.setter ? PlaceholderName(RoutineAddress(each.setter)) : nullptr) {
      EXPECT_EQ(each.name, name);
    }
  }
}

}  // namespace
}  // namespace qv
