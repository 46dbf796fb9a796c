/*
 * Checks the table of named script constants: the built-in entries with their values and places,
 * the user constants laid over them, and the rule for a well-formed name. Names and values sit in
 * two lists matched by index, and a lookup by name gives the latest definition. The suite fills
 * the table once and the fixture takes nothing out again, so what one test adds can still be there
 * for the next. For that reason the tests define names of their own, apart from c_red, and check
 * positions only within the leading built-in part.
 */
#include "runner/model/Constant_Main.h"
#include "runner/script/Code_Constant.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <set>
#include <string>

namespace qv {
namespace {

// Shares one filled table between its tests. There is no tear-down, so a test that redefines a
// name changes what the tests running after it find.
class Constants : public ::testing::Test {
 protected:
  // Runs once before the first test of the suite, not before each test. A further run leaves the
  // built-in part as it is, which TableOrderAndCount relies on.
  static void SetUpTestSuite() { RegisterBuiltinConstants(); }
};

// Keeps a second copy of the expected values, so a number changed in the runner shows up here
// under its name. Colours carry red in the low byte: c_orange is 4235519 = 64 * 65536 + 160 * 256
// + 255, which is red 255, green 160 and blue 64. Several names may share one number, such as
// vk_enter and vk_return at 13, so the check goes from name to value and not back.
TEST_F(Constants, BuiltInValues) {
  struct Case {
    const char* name;
    double value;
  } cases[] = {
      {"self", -1}, {"other", -2}, {"all", -3}, {"noone", -4}, {"global", -5}, {"local", -7},
      {"true", 1}, {"false", 0}, {"pi", 3.141592653589793},
      {"pr_pointlist", 1}, {"pr_trianglefan", 6},
      {"c_aqua", 16776960}, {"c_black", 0}, {"c_blue", 16711680}, {"c_dkgray", 4210752},
      {"c_fuchsia", 16711935}, {"c_gray", 8421504}, {"c_green", 32768}, {"c_lime", 65280},
      {"c_ltgray", 12632256}, {"c_maroon", 128}, {"c_navy", 8388608}, {"c_olive", 32896},
      {"c_purple", 8388736}, {"c_red", 255}, {"c_silver", 12632256}, {"c_teal", 8421376},
      {"c_white", 16777215}, {"c_yellow", 65535}, {"c_orange", 4235519},
      {"bm_normal", 0}, {"bm_subtract", 3}, {"bm_zero", 1}, {"bm_src_alpha_sat", 11},
      {"se_none", 0}, {"se_flanger", 4}, {"se_equalizer", 64},
      {"fa_left", 0}, {"fa_bottom", 2}, {"fa_readonly", 1}, {"fa_directory", 16}, {"fa_archive", 32},
      {"mb_any", -1}, {"mb_middle", 3},
      {"vk_nokey", 0}, {"vk_anykey", 1}, {"vk_enter", 13}, {"vk_return", 13}, {"vk_backspace", 8},
      {"vk_printscreen", 44}, {"vk_left", 37}, {"vk_up", 38}, {"vk_right", 39}, {"vk_down", 40},
      {"vk_end", 35}, {"vk_home", 36}, {"vk_insert", 45}, {"vk_delete", 46}, {"vk_pageup", 33},
      {"vk_f1", 112}, {"vk_f12", 123}, {"vk_numpad0", 96}, {"vk_numpad9", 105}, {"vk_multiply", 106},
      {"vk_add", 107}, {"vk_subtract", 109}, {"vk_decimal", 110}, {"vk_divide", 111},
      {"vk_lshift", 160}, {"vk_rshift", 161}, {"vk_lcontrol", 162}, {"vk_rcontrol", 163},
      {"vk_lalt", 164}, {"vk_ralt", 165},
      {"ev_step", 3}, {"ev_alarm", 2}, {"ev_collision", 4}, {"ev_trigger", 11},
      {"ev_global_release", 13}, {"ev_joystick1_down", 19}, {"ev_joystick1_button1", 21},
      {"ev_joystick1_button8", 28}, {"ev_joystick2_left", 31}, {"ev_joystick2_button8", 43},
      {"ev_global_middle_release", 58}, {"ev_mouse_wheel_down", 61},
      {"ev_no_more_health", 9}, {"ev_user0", 10}, {"ev_user15", 25}, {"ev_close_button", 30},
      {"ev_step_end", 2}, {"ty_string", 1}, {"dll_stdcall", 1},
      {"cr_none", -1}, {"cr_arrow", -2}, {"cr_arrrow", -2}, {"cr_beam", -4}, {"cr_size_nesw", -6},
      {"cr_size_all", -22},
      {"pt_shape_snow", 13}, {"ps_distr_invgaussian", 2}, {"ps_force_quadratic", 2},
      {"ps_change_motion", 2}, {"ef_explosion", 0}, {"ef_snow", 11},
      // The rest of the table, so that every built-in constant is checked.
      {"pr_linelist", 2}, {"pr_linestrip", 3}, {"pr_trianglelist", 4}, {"pr_trianglestrip", 5},
      {"bm_add", 1}, {"bm_max", 2}, {"bm_one", 2}, {"bm_src_color", 3}, {"bm_inv_src_color", 4},
      {"bm_src_alpha", 5}, {"bm_inv_src_alpha", 6}, {"bm_dest_alpha", 7}, {"bm_inv_dest_alpha", 8},
      {"bm_dest_color", 9}, {"bm_inv_dest_color", 10}, {"se_chorus", 1}, {"se_echo", 2}, {"se_gargle", 8},
      {"se_reverb", 16}, {"se_compressor", 32}, {"fa_center", 1}, {"fa_right", 2}, {"fa_top", 0},
      {"fa_middle", 1}, {"mb_none", 0}, {"mb_left", 1}, {"mb_right", 2}, {"vk_shift", 16},
      {"vk_control", 17}, {"vk_alt", 18}, {"vk_escape", 27}, {"vk_space", 32}, {"vk_tab", 9},
      {"vk_pause", 19}, {"vk_pagedown", 34}, {"vk_f2", 113}, {"vk_f3", 114}, {"vk_f4", 115}, {"vk_f5", 116},
      {"vk_f6", 117}, {"vk_f7", 118}, {"vk_f8", 119}, {"vk_f9", 120}, {"vk_f10", 121}, {"vk_f11", 122},
      {"vk_numpad1", 97}, {"vk_numpad2", 98}, {"vk_numpad3", 99}, {"vk_numpad4", 100}, {"vk_numpad5", 101},
      {"vk_numpad6", 102}, {"vk_numpad7", 103}, {"vk_numpad8", 104}, {"ev_create", 0}, {"ev_destroy", 1},
      {"ev_keyboard", 5}, {"ev_mouse", 6}, {"ev_other", 7}, {"ev_draw", 8}, {"ev_keypress", 9},
      {"ev_keyrelease", 10}, {"ev_left_button", 0}, {"ev_right_button", 1}, {"ev_middle_button", 2},
      {"ev_no_button", 3}, {"ev_left_press", 4}, {"ev_right_press", 5}, {"ev_middle_press", 6},
      {"ev_left_release", 7}, {"ev_right_release", 8}, {"ev_middle_release", 9}, {"ev_mouse_enter", 10},
      {"ev_mouse_leave", 11}, {"ev_global_press", 12}, {"ev_joystick1_left", 16}, {"ev_joystick1_right", 17},
      {"ev_joystick1_up", 18}, {"ev_joystick1_button2", 22}, {"ev_joystick1_button3", 23},
      {"ev_joystick1_button4", 24}, {"ev_joystick1_button5", 25}, {"ev_joystick1_button6", 26},
      {"ev_joystick1_button7", 27}, {"ev_joystick2_right", 32}, {"ev_joystick2_up", 33},
      {"ev_joystick2_down", 34}, {"ev_joystick2_button1", 36}, {"ev_joystick2_button2", 37},
      {"ev_joystick2_button3", 38}, {"ev_joystick2_button4", 39}, {"ev_joystick2_button5", 40},
      {"ev_joystick2_button6", 41}, {"ev_joystick2_button7", 42}, {"ev_global_left_button", 50},
      {"ev_global_right_button", 51}, {"ev_global_middle_button", 52}, {"ev_global_left_press", 53},
      {"ev_global_right_press", 54}, {"ev_global_middle_press", 55}, {"ev_global_left_release", 56},
      {"ev_global_right_release", 57}, {"ev_mouse_wheel_up", 60}, {"ev_outside", 0}, {"ev_boundary", 1},
      {"ev_game_start", 2}, {"ev_game_end", 3}, {"ev_room_start", 4}, {"ev_room_end", 5},
      {"ev_no_more_lives", 6}, {"ev_animation_end", 7}, {"ev_end_of_path", 8}, {"ev_user1", 11},
      {"ev_user2", 12}, {"ev_user3", 13}, {"ev_user4", 14}, {"ev_user5", 15}, {"ev_user6", 16},
      {"ev_user7", 17}, {"ev_user8", 18}, {"ev_user9", 19}, {"ev_user10", 20}, {"ev_user11", 21},
      {"ev_user12", 22}, {"ev_user13", 23}, {"ev_user14", 24}, {"ev_step_normal", 0}, {"ev_step_begin", 1},
      {"ty_real", 0}, {"dll_cdecl", 0}, {"fa_hidden", 2}, {"fa_sysfile", 4}, {"fa_volumeid", 8},
      {"cr_default", 0}, {"cr_cross", -3}, {"cr_size_ns", -7}, {"cr_size_nwse", -8}, {"cr_size_we", -9},
      {"cr_uparrow", -10}, {"cr_hourglass", -11}, {"cr_drag", -12}, {"cr_nodrop", -13}, {"cr_hsplit", -14},
      {"cr_vsplit", -15}, {"cr_multidrag", -16}, {"cr_sqlwait", -17}, {"cr_no", -18}, {"cr_appstart", -19},
      {"cr_help", -20}, {"cr_handpoint", -21}, {"pt_shape_pixel", 0}, {"pt_shape_disk", 1},
      {"pt_shape_square", 2}, {"pt_shape_line", 3}, {"pt_shape_star", 4}, {"pt_shape_circle", 5},
      {"pt_shape_ring", 6}, {"pt_shape_sphere", 7}, {"pt_shape_flare", 8}, {"pt_shape_spark", 9},
      {"pt_shape_explosion", 10}, {"pt_shape_cloud", 11}, {"pt_shape_smoke", 12}, {"ps_distr_linear", 0},
      {"ps_distr_gaussian", 1}, {"ps_shape_rectangle", 0}, {"ps_shape_ellipse", 1}, {"ps_shape_diamond", 2},
      {"ps_shape_line", 3}, {"ps_force_constant", 0}, {"ps_force_linear", 1}, {"ps_deflect_vertical", 0},
      {"ps_deflect_horizontal", 1}, {"ps_change_all", 0}, {"ps_change_shape", 1}, {"ef_ring", 1},
      {"ef_ellipse", 2}, {"ef_firework", 3}, {"ef_smoke", 4}, {"ef_smokeup", 5}, {"ef_star", 6},
      {"ef_spark", 7}, {"ef_flare", 8}, {"ef_cloud", 9}, {"ef_rain", 10},
  };
  // Ties the rows to the runner's count at compile time: a constant added to the runner with its
  // count raised does not build here until it has a row too.
  static_assert(std::size(cases) == BUILTIN_CONSTANT_COUNT);
  for (const Case& c : cases) {
    // Starts as a string on purpose. A lookup that returned true without writing its result would
    // leave "stale" behind and fail the IsReal check.
    RValue value = RValue::String("stale");
    // A missing name ends the test here, since the checks below would only look at the stale
    // value.
    ASSERT_TRUE(FindConstantValue(c.name, value)) << c.name;
    EXPECT_TRUE(value.IsReal()) << c.name;
    // Compared exactly, without a tolerance. The whole numbers are exact in a double, and the
    // sixteen digits given for pi are enough to name one particular double.
    EXPECT_EQ(value.real, c.value) << c.name;
  }
}

// Pins the places of the built-in entries, not only their values. Six designators fill indexes 0
// to 5, true and false follow at 6 and 7, and so pi has to be at 8.
TEST_F(Constants, TableOrderAndCount) {
  // At least, not exactly, the built-in count: user constants added by other tests in the same
  // process may lie behind the built-in ones.
  ASSERT_GE(ConstantNames().size(), static_cast<size_t>(BUILTIN_CONSTANT_COUNT));
  // A value is found through the index of its name, so the loops below may index both lists only
  // if they are equally long.
  ASSERT_EQ(ConstantNames().size(), ConstantValues().size());
  EXPECT_EQ(ConstantNames()[0], "self");
  EXPECT_EQ(ConstantNames()[8], "pi");
  EXPECT_EQ(ConstantNames()[BUILTIN_CONSTANT_COUNT - 1], "ef_snow");
  // Only the built-in range goes into the set, because a user constant may repeat a name. The set
  // drops duplicates, so a size equal to the count means that no built-in name occurs twice.
  std::set<std::string> unique(ConstantNames().begin(), ConstantNames().begin() + BUILTIN_CONSTANT_COUNT);
  EXPECT_EQ(unique.size(), static_cast<size_t>(BUILTIN_CONSTANT_COUNT));
  // The designators skip the compiler's target -6; the cursors skip -5.
  for (int32_t i = 0; i < 6; ++i) EXPECT_NE(ConstantValues()[i].real, -6.0) << ConstantNames()[i];
  EXPECT_EQ(ConstantNames()[6], "true");
  for (int32_t i = 0; i < BUILTIN_CONSTANT_COUNT; ++i) {
    // Asking rfind to search from position 0 only makes it a prefix test, which picks out the
    // cursor names.
    if (ConstantNames()[i].rfind("cr_", 0) == 0) {
      EXPECT_NE(ConstantValues()[i].real, -5.0);
    }
  }
  RegisterBuiltinConstants();  // a second run adds nothing
  EXPECT_EQ(ConstantNames()[BUILTIN_CONSTANT_COUNT - 1], "ef_snow");
}

// Redefines a user name and then a built-in one. The fixture does not put c_red back, so it stays
// 7 for tests that run later; BuiltInValues, which expects 255, stands before this test in the
// file.
TEST_F(Constants, LatestDefinitionWinsAndLookupIsExact) {
  AddConstant("qv_test_speed", RValue::Real(3));
  // The second definition changes the kind as well as the value, so a lookup that kept the first
  // entry's kind would be noticed.
  AddConstant("qv_test_speed", RValue::String("fast"));
  RValue value;
  ASSERT_TRUE(FindConstantValue("qv_test_speed", value));
  EXPECT_TRUE(value.IsString());
  EXPECT_EQ(value.str, "fast");
  AddConstant("c_red", RValue::Real(7));  // a user constant replaces a built-in one
  ASSERT_TRUE(FindConstantValue("c_red", value));
  EXPECT_EQ(value.real, 7.0);
  // Differs from the built-in c_white only in case, and that is enough for the lookup to fail.
  EXPECT_FALSE(FindConstantValue("C_WHITE", value));
  EXPECT_FALSE(FindConstantValue("qv_test_unknown", value));
}

// Names and value texts are paired by position and defined in that order, which is what lets a
// later text use an earlier name. An entry that fails makes the call return false; entries before
// it stay defined and those after it are not reached.
TEST_F(Constants, UserConstantsUseEarlierOnesAndStopAtTheFirstFailure) {
  ::testing::internal::CaptureStderr();
  // The second name has white space around it and must be stored without it. QV_TOTAL needs
  // QV_MAXLIVES to be defined already and gives 3 * 2 = 6; QV_TINT builds on a built-in constant
  // and gives 16711680 + 1 = 16711681.
  EXPECT_TRUE(DefineUserConstants({"QV_MAXLIVES", " \tQV_SPEED\r\n", "QV_TOTAL", "QV_TINT"},
                                  {"3", "4.5", "QV_MAXLIVES*2", "c_blue + 1"}));
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  struct Case {
    const char* name;
    double value;
  } cases[] = {{"QV_MAXLIVES", 3}, {"QV_SPEED", 4.5}, {"QV_TOTAL", 6}, {"QV_TINT", 16711681}};
  for (const Case& c : cases) {
    RValue value;
    ASSERT_TRUE(FindConstantValue(c.name, value)) << c.name;
    EXPECT_EQ(value.real, c.value) << c.name;
  }
  RValue value;
  // The trimming belongs to the definition, not to the lookup: the padded spelling is not found
  // although QV_SPEED is.
  EXPECT_FALSE(FindConstantValue(" \tQV_SPEED\r\n", value));

  ::testing::internal::CaptureStderr();
  // The middle name starts with a digit and is refused. Its neighbours both have the valid value
  // 1, so only the name can be what stops the run.
  EXPECT_FALSE(DefineUserConstants({"QV_GOOD", "2bad", "QV_AFTER"}, {"1", "1", "1"}));
  // The message has two spaces after the name, and the search text must keep both to match.
  EXPECT_NE(::testing::internal::GetCapturedStderr().find("Constant name 2bad  is not valid."), std::string::npos);
  EXPECT_TRUE(FindConstantValue("QV_GOOD", value));
  EXPECT_FALSE(FindConstantValue("QV_AFTER", value)) << "definitions stop at the first failure";

  ::testing::internal::CaptureStderr();
  // Here the name is valid and the value text is an unfinished expression, so the other message is
  // expected and nothing may be stored under the name.
  EXPECT_FALSE(DefineConstant("QV_BROKEN", "1+"));
  EXPECT_NE(::testing::internal::GetCapturedStderr().find("Value for constant QV_BROKEN  is not valid."),
            std::string::npos);
  EXPECT_FALSE(FindConstantValue("QV_BROKEN", value));
}

// The value text is evaluated as an expression, not taken literally: adding two strings joins them
// and the result stays a string. Text that is no expression is answered with false.
TEST_F(Constants, EvaluatedValuesKeepTheirKind) {
  RValue value;
  ASSERT_TRUE(EvaluateConstantValue("\"ab\" + \"c\"", value));
  EXPECT_TRUE(value.IsString());
  EXPECT_EQ(value.str, "abc");
  EXPECT_FALSE(EvaluateConstantValue("(", value));
}

// Needs no table, so it does not use the fixture. A lone underscore is enough for a name, while
// the empty text, a leading digit and the non-ASCII letter are refused. The leading space is
// refused as well, so names have to be trimmed before they are checked here.
TEST(ConstantNames, ValidIdentifiers) {
  struct Case {
    const char* text;
    bool valid;
  } cases[] = {
      {"SPEED", true}, {"_x", true}, {"a1_b2", true}, {"_", true},
      {"", false},     {"2bad", false}, {"a b", false}, {"a-b", false}, {"é", false}, {" SPEED", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsValidIdentifier(c.text), c.valid) << c.text;
}

}  // namespace
}  // namespace qv
