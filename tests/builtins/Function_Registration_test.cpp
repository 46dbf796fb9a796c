// The whole set of built-ins as the thirteen families register it: counts, id ranges,
// names at fixed ids, the any-count built-ins and the placeholders.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "runner/builtins/Function_Library.h"
#include "runner/model/Instance_Class.h"
#include "runner/script/Code_Error.h"
#include "runner/script/Code_Exec.h"
#include "runner/script/Code_Callable.h"
#include "runner/script/Code_Function.h"

namespace qv {
namespace {

class Registration : public ::testing::Test {
 protected:
  // Runs once before the first test of the suite; the tests read the table it leaves.
  static void SetUpTestSuite() { RegisterAllBuiltinFunctions(); }
  // An id is the position in the table. at() throws for an id outside it, and a negative id
  // becomes a huge index that throws as well.
  static const RBuiltinFunction& At(int32_t id) { return BuiltinFunctions().at(static_cast<size_t>(id)); }
};

// One family's block of ids, both ends included, with the name and argument count of its first and
// last built-in. A count of -1 means any number of arguments.
struct RUnitRange {
  const char* unit;
  int32_t count;
  int32_t first_id;
  int32_t last_id;
  const char* first_name;
  int32_t first_count;
  const char* last_name;
  int32_t last_count;
};

// The rows must stay in registration order, as each block starts right after the one before:
// Function_Math has 63 built-ins from 135, so it ends at 197 and Function_Graphics starts at 198.
// Adding a built-in to one family moves the ids of all later families.
constexpr RUnitRange kUnits[] = {
    {"Function_Action", 135, 0, 134, "action_path_old", 3, "action_effect", 6},
    {"Function_Math", 63, 135, 197, "is_real", 1, "lengthdir_y", 2},
    {"Function_Graphics", 206, 198, 403, "display_get_width", 0, "surface_copy_part", 8},
    {"Function_Game", 81, 404, 484, "move_random", 2, "sleep", 1},
    {"Function_File", 79, 485, 563, "file_bin_open", 2, "disk_size", -1},
    {"Function_Interaction", 97, 564, 660, "splash_set_caption", 1, "mouse_wait", 0},
    {"Function_DPlay", 29, 661, 689, "mplay_init_ipx", 0, "mplay_ipaddress", 0},
    {"Function_Misc", 95, 690, 784, "event_inherited", 0, "date_is_today", 1},
    {"Function_Resource", 159, 785, 943, "sprite_name", 1, "room_tile_clear", 1},
    {"Function_Particles", 82, 944, 1025, "part_type_create", 0, "effect_clear", 0},
    {"Function_Data_Structures", 110, 1026, 1135, "ds_set_precision", 1, "ds_grid_read", 2},
    {"Function_Sound", 42, 1136, 1177, "sound_play", 1, "MCI_command", 1},
    {"Function_3D", 74, 1178, 1251, "d3d_start", 0, "d3d_model_floor", 9},
};

TEST_F(Registration, TotalAndASecondRunAddsNothing) {
  // The library's 1252 come first; other tests of this program may have registered
  // helpers of their own after them when all run in one process.
  int32_t last = -1;
  ASSERT_TRUE(FindFunctionId("d3d_model_floor", last));
  EXPECT_EQ(last, 1251);
  const size_t before = BuiltinFunctions().size();
  EXPECT_GE(before, 1252u);
  // Registration has already run for this suite. A second run that appended again would give the
  // same names new ids.
  RegisterAllBuiltinFunctions();
  EXPECT_EQ(BuiltinFunctions().size(), before);
}

TEST_F(Registration, EveryFamilyHasItsRangeAndItsEnds) {
  int32_t next = 0;
  for (const RUnitRange& u : kUnits) {
    SCOPED_TRACE(u.unit);
    // next is one past the previous block, so a gap or an overlap between families fails here.
    EXPECT_EQ(u.first_id, next);
    EXPECT_EQ(u.last_id - u.first_id + 1, u.count);
    EXPECT_EQ(At(u.first_id).name, u.first_name);
    EXPECT_EQ(At(u.first_id).argument_count, u.first_count);
    EXPECT_EQ(At(u.last_id).name, u.last_name);
    EXPECT_EQ(At(u.last_id).argument_count, u.last_count);
    // Checks the other direction too: the lookup by name must return the position at which the
    // entry stands.
    int32_t id = -1;
    EXPECT_TRUE(FindFunctionId(u.first_name, id));
    EXPECT_EQ(id, u.first_id);
    EXPECT_TRUE(FindFunctionId(u.last_name, id));
    EXPECT_EQ(id, u.last_id);
    next = u.last_id + 1;
  }
  EXPECT_EQ(next, 1252);
}

TEST_F(Registration, NamesAtFixedIds) {
  struct Case {
    int32_t id;
    const char* name;
    int32_t count;
  } cases[] = {
      {1, "action_set_sprite", 2},     {7, "action_move", 2},        {80, "action_execute_script", 6},
      {136, "is_string", 1},           {137, "random", 1},           {199, "display_get_height", 0},
      {405, "place_free", 2},          {486, "file_bin_rewrite", 1}, {565, "splash_set_fullscreen", 1}, {632, "keyboard_check", 1},
      {662, "mplay_init_tcpip", 1},    {691, "event_perform", 2},    {786, "sprite_exists", 1},
      {945, "part_type_destroy", 1},   {1027, "ds_stack_create", 0}, {1137, "sound_loop", 1},
      {1179, "d3d_end", 0},
  };
  // Most of these are the second entry of a family. A swap inside a block leaves its ends in
  // place, so the range test would not notice it.
  for (const Case& c : cases) {
    EXPECT_EQ(At(c.id).name, c.name) << c.id;
    EXPECT_EQ(At(c.id).argument_count, c.count) << c.name;
  }
}

TEST_F(Registration, TwelveTakeAnyNumberAndTheRestZeroToSixteen) {
  const std::set<std::string> any = {"min", "max", "mean", "median", "choose", "disk_free", "disk_size",
                                     "external_define", "external_call", "execute_string", "execute_file",
                                     "script_execute"};
  std::set<std::string> found;
  // The found names are collected and compared as a whole set, so both a missing any-count
  // built-in and an unexpected one fail.
  for (const RBuiltinFunction& f : BuiltinFunctions()) {
    if (f.argument_count == -1) {
      found.insert(f.name);
    } else {
      EXPECT_GE(f.argument_count, 0) << f.name;
      EXPECT_LE(f.argument_count, 16) << f.name;
    }
  }
  EXPECT_EQ(found, any);
  for (const std::string& name : any) {
    int32_t id = -1;
    ASSERT_TRUE(FindFunctionId(name, id)) << name;
    // The count reaches callers as -1, not replaced by the upper limit of 16.
    EXPECT_EQ(GetFunctionArgCount(id), -1) << name;
  }
}

TEST_F(Registration, NamesAreUniqueLowerCaseAndHaveHandlers) {
  std::set<std::string> names;
  for (const RBuiltinFunction& f : BuiltinFunctions()) {
    // insert reports false in second when the name is already there, which is how a duplicate
    // shows.
    EXPECT_TRUE(names.insert(f.name).second) << "twice: " << f.name;
    EXPECT_NE(f.handler, nullptr) << f.name;
    EXPECT_LE(f.name.size(), BUILTIN_NAME_MAX);
    // Script names are lower case; the one MCI built-in keeps its capitals.
    if (f.name != "MCI_command") {
      for (char c : f.name) EXPECT_TRUE((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_') << f.name;
    }
  }
}

TEST_F(Registration, ObsoleteActionsShareOneHandlerThatDoesNothing) {
  const char* obsolete[] = {"action_path_old", "action_draw_font", "action_draw_font_old",
                            "action_fill_color", "action_line_color", "action_highscore"};
  // Id 0 is action_path_old, itself on the list, so its handler serves as the reference for the
  // others.
  const BuiltinHandler shared = At(0).handler;
  CErrorCapture errors;
  for (const char* name : obsolete) {
    int32_t id = -1;
    ASSERT_TRUE(FindFunctionId(name, id));
    EXPECT_EQ(At(id).handler, shared) << name;
    ErrorChannel.ErrorOccurred = false;
    RValue args[BUILTIN_ARG_SLOTS];
    RValue result;
    // Called without self or other and with its own registered count: the handler must need no
    // instance, report nothing and leave the result at 0.
    At(id).handler(nullptr, nullptr, At(id).argument_count, args, result);
    EXPECT_FALSE(ErrorChannel.ErrorOccurred) << name;
    EXPECT_EQ(result.real, 0.0);
  }
}

// The compiler takes the registered counts: fixed counts must match, any-count
// built-ins take up to 16 arguments.
TEST_F(Registration, CallsCompileAgainstTheRegisteredCounts) {
  const char* wrong = "Wrong number of arguments to function or script.";
  struct Case {
    const char* code;
    bool compiles;
  } cases[] = {
      {"a = choose(1, 2, 3, 4)", true},
      {"a = choose()", true},
      {"a = choose(1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16)", true},
      {"a = choose(1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17)", false},
      {"a = random(5)", true},
      {"a = random(1, 2)", false},
      {"a = random()", false},
      {"a = point_distance(0, 0, 3, 4)", true},
      {"a = point_distance(0, 0, 3)", false},
      {"draw_sprite_general(0,0,0,0,0,0,0,0,1,1,0,0,0,0,0,1)", true},
      {"mplay_init_ipx()", true},
      {"MCI_command(\"x\")", true},
      {"mci_command(\"x\")", false},
  };
  // choose shows both ends of the any-count range: no arguments and 16 compile, 17 do not. The
  // last two rows show that the case of a name matters, as only MCI_command is registered.
  for (const Case& c : cases) {
    // The flag and the text are global, so they are cleared before each compile; an old message
    // could otherwise satisfy the check below.
    ErrorChannel.ErrorRecorded = false;
    ErrorChannel.ErrorText.clear();
    std::unique_ptr<CCode> code = CCode::Create(c.code, false);
    EXPECT_EQ(code->Compile(), c.compiles) << c.code << ": " << ErrorChannel.ErrorText;
    // The count message is expected only for the failing rows that start with "a = ". The
    // lower-case mci_command fails as an unknown name and not for its count, so its text is not
    // checked.
    if (!c.compiles && std::string(c.code).rfind("a = ", 0) == 0) {
      EXPECT_NE(ErrorChannel.ErrorText.find(wrong), std::string::npos) << c.code << ": " << ErrorChannel.ErrorText;
    }
    // A failed compile must not leave its record behind for the next test.
    ErrorChannel.ErrorRecorded = false;
  }
}

}  // namespace
}  // namespace qv
