/*
 * Tests the text form of a score entry, which EncodeScoreEntry makes from a name, a score and a
 * game id and DecodeScoreEntry reads back under the same id.
 */
#include "runner/windows/Run_Score.h"

#include <gtest/gtest.h>

#include <string>

namespace qv {
namespace {

TEST(ScoreEntry, RoundTripsWithTheSameGameIdOnly) {
  const struct {
    std::string name;
    int32_t score;
  } cases[] = {{"Ann", 100}, {"", 0}, {std::string(240, 'x'), 2147483647}, {"neg", -5}, {std::string("\0\xff|", 3), 1}};
  for (const auto& c : cases) {
    const std::string text = EncodeScoreEntry(c.name, c.score, 1234);
    // Each byte takes two characters, and 16 bytes come on top of the name: "Ann" gives (16 + 3) *
    // 2 = 38.
    EXPECT_EQ(text.size(), (16 + c.name.size()) * 2);
    std::string name;
    int32_t score = -1;
    ASSERT_TRUE(DecodeScoreEntry(text, 1234, name, score));
    EXPECT_EQ(name, c.name);
    EXPECT_EQ(score, c.score);
    std::string other_name;
    int32_t other_score = 0;
    // Another id is not refused: decoding succeeds, but the name or the score must come out
    // different.
    ASSERT_TRUE(DecodeScoreEntry(text, 1235, other_name, other_score));
    EXPECT_FALSE(other_name == c.name && other_score == c.score);
  }
}

TEST(ScoreEntry, LongNamesAreCutAndDamagedTextsRefused) {
  std::string name;
  int32_t score = 0;
  ASSERT_TRUE(DecodeScoreEntry(EncodeScoreEntry(std::string(1500, 'n'), 7, 1), 1, name, score));
  EXPECT_EQ(name, std::string(kScoreNameLimit, 'n'));
  EXPECT_EQ(score, 7);
  const std::string good = EncodeScoreEntry("abc", 9, 1);
  EXPECT_FALSE(DecodeScoreEntry(good.substr(1), 1, name, score));               // odd length
  // 30 characters hold 15 bytes, one less than an entry with an empty name has.
  EXPECT_FALSE(DecodeScoreEntry(good.substr(0, 30), 1, name, score));           // shorter than the score
  EXPECT_FALSE(DecodeScoreEntry("a" + good.substr(1), 1, name, score));         // not of the alphabet
  EXPECT_FALSE(DecodeScoreEntry(std::string(), 1, name, score));
}

}  // namespace
}  // namespace qv
