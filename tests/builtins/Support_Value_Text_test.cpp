/*
 * Checks the text a value is shown as: strings unchanged, whole numbers without decimals, 2.5 with
 * two, under the C locale.
 */
#include "runner/builtins/Support_Value_Text.h"

#include <gtest/gtest.h>

#include "platform/os/LocalTime.h"

namespace qv {
namespace {

TEST(SupportValueText, StringsAsTheyAreNumbersAsShown) {
  ASSERT_TRUE(platform::SelectLocale("C"));
  EXPECT_EQ(ShownValueText(RValue::String("a#b")), "a#b");
  EXPECT_EQ(ShownValueText(RValue::Real(7)), "7");
  EXPECT_EQ(ShownValueText(RValue::Real(2.5)), "2.50");
}

}  // namespace
}  // namespace qv
