#include "runner/model/Constant_Main.h"
#include "runner/script/Code_Constant.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

namespace qv {
namespace {

class Constants : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { RegisterBuiltinConstants(); }
};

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
  };
  for (const Case& c : cases) {
    RValue value = RValue::String("stale");
    ASSERT_TRUE(FindConstantValue(c.name, value)) << c.name;
    EXPECT_TRUE(value.IsReal()) << c.name;
    EXPECT_EQ(value.real, c.value) << c.name;
  }
}

TEST_F(Constants, TableOrderAndCount) {
  ASSERT_GE(ConstantNames().size(), static_cast<size_t>(BUILTIN_CONSTANT_COUNT));
  ASSERT_EQ(ConstantNames().size(), ConstantValues().size());
  EXPECT_EQ(ConstantNames()[0], "self");
  EXPECT_EQ(ConstantNames()[8], "pi");
  EXPECT_EQ(ConstantNames()[BUILTIN_CONSTANT_COUNT - 1], "ef_snow");
  std::set<std::string> unique(ConstantNames().begin(), ConstantNames().begin() + BUILTIN_CONSTANT_COUNT);
  EXPECT_EQ(unique.size(), static_cast<size_t>(BUILTIN_CONSTANT_COUNT));
  // The designators skip the compiler's target -6; the cursors skip -5.
  for (int32_t i = 0; i < 6; ++i) EXPECT_NE(ConstantValues()[i].real, -6.0) << ConstantNames()[i];
  EXPECT_EQ(ConstantNames()[6], "true");
  for (int32_t i = 0; i < BUILTIN_CONSTANT_COUNT; ++i) {
    if (ConstantNames()[i].rfind("cr_", 0) == 0) {
      EXPECT_NE(ConstantValues()[i].real, -5.0);
    }
  }
  RegisterBuiltinConstants();  // a second run adds nothing
  EXPECT_EQ(ConstantNames()[BUILTIN_CONSTANT_COUNT - 1], "ef_snow");
}

TEST_F(Constants, LatestDefinitionWinsAndLookupIsExact) {
  AddConstant("qv_test_speed", RValue::Real(3));
  AddConstant("qv_test_speed", RValue::String("fast"));
  RValue value;
  ASSERT_TRUE(FindConstantValue("qv_test_speed", value));
  EXPECT_TRUE(value.IsString());
  EXPECT_EQ(value.str, "fast");
  AddConstant("c_red", RValue::Real(7));  // a user constant replaces a built-in one
  ASSERT_TRUE(FindConstantValue("c_red", value));
  EXPECT_EQ(value.real, 7.0);
  EXPECT_FALSE(FindConstantValue("C_WHITE", value));
  EXPECT_FALSE(FindConstantValue("qv_test_unknown", value));
}

TEST_F(Constants, UserConstantsUseEarlierOnesAndStopAtTheFirstFailure) {
  ::testing::internal::CaptureStderr();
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
  EXPECT_FALSE(FindConstantValue(" \tQV_SPEED\r\n", value));

  ::testing::internal::CaptureStderr();
  EXPECT_FALSE(DefineUserConstants({"QV_GOOD", "2bad", "QV_AFTER"}, {"1", "1", "1"}));
  EXPECT_NE(::testing::internal::GetCapturedStderr().find("Constant name 2bad  is not valid."), std::string::npos);
  EXPECT_TRUE(FindConstantValue("QV_GOOD", value));
  EXPECT_FALSE(FindConstantValue("QV_AFTER", value)) << "definitions stop at the first failure";

  ::testing::internal::CaptureStderr();
  EXPECT_FALSE(DefineConstant("QV_BROKEN", "1+"));
  EXPECT_NE(::testing::internal::GetCapturedStderr().find("Value for constant QV_BROKEN  is not valid."),
            std::string::npos);
  EXPECT_FALSE(FindConstantValue("QV_BROKEN", value));
}

TEST_F(Constants, EvaluatedValuesKeepTheirKind) {
  RValue value;
  ASSERT_TRUE(EvaluateConstantValue("\"ab\" + \"c\"", value));
  EXPECT_TRUE(value.IsString());
  EXPECT_EQ(value.str, "abc");
  EXPECT_FALSE(EvaluateConstantValue("(", value));
}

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
