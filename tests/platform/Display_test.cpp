#include "platform/gfx/Display.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using platform::gfx::ChooseDisplayMode;
using platform::gfx::DisplayModeAnswers;
using platform::gfx::DisplaySettings;

// What a monitor offers, in its order: two sizes at several rates, one mode whose rate is
// unknown, and one 16-bit mode.
const std::vector<DisplaySettings> kOffered = {
    {1024, 768, 60, 32}, {1024, 768, 75, 32}, {800, 600, 75, 32}, {800, 600, 60, 32},
    {640, 480, 0, 32},   {640, 480, 60, 16},
};

TEST(DisplayModeChoice, RequestsPickTheOfferedModeTheyName) {
  const DisplaySettings current{1024, 768, 60, 32};
  struct Case {
    int32_t w, h, f, b;
    int expected;
  } cases[] = {
      {800, 600, -1, -1, 3},   // size only: the current rate where the size has it
      {800, 600, 0, 0, 3},     // 0 leaves a value out like -1
      {800, 600, 75, -1, 2},   // the rate asked for
      {800, 600, 85, -1, -1},  // a rate the size does not have
      {-1, -1, 75, -1, 1},     // the rate alone keeps the size
      {640, 480, -1, -1, 4},   // no mode of the current rate: the first of the size
      {640, 480, 85, -1, 4},   // an unknown rate answers any
      {640, 480, -1, 16, 5},   // the depth asked for
      {800, 600, -1, 16, -1},  // no 16-bit mode of that size
      {-1, -1, -1, 16, -1},    // the depth alone keeps the size
      {1280, 1024, -1, -1, -1},
      {-1, -1, -1, -1, 0},  // nothing asked: the current mode's own entry
  };
  for (const Case& c : cases)
    EXPECT_EQ(ChooseDisplayMode(kOffered, current, c.w, c.h, c.f, c.b), c.expected)
        << c.w << " " << c.h << " " << c.f << " " << c.b;
  EXPECT_EQ(ChooseDisplayMode({}, current, -1, -1, -1, -1), -1);
}

TEST(DisplayModeChoice, TheCurrentModeAnswersWhatItAlreadyIs) {
  const DisplaySettings current{800, 600, 60, 32};
  EXPECT_TRUE(DisplayModeAnswers(current, -1, -1, -1, -1));
  EXPECT_TRUE(DisplayModeAnswers(current, 0, 0, 0, 0));
  EXPECT_TRUE(DisplayModeAnswers(current, 800, 600, 60, 32));
  EXPECT_TRUE(DisplayModeAnswers(current, -1, 600, -1, -1));
  EXPECT_FALSE(DisplayModeAnswers(current, 801, 600, -1, -1));
  EXPECT_FALSE(DisplayModeAnswers(current, -1, -1, 75, -1));
  EXPECT_FALSE(DisplayModeAnswers(current, -1, -1, -1, 16));
  EXPECT_TRUE(DisplayModeAnswers({800, 600, 0, 32}, -1, -1, 75, -1));
}

}  // namespace
