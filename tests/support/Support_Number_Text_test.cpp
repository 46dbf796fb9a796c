/*
 * Pins the exact text that the number conversions give, and what the way back from text to a
 * number accepts. Each test covers one function, mostly as a table of inputs and expected results,
 * because the functions differ in how many digits they keep, when they switch to an exponent and
 * what they do with values they cannot write. The same input can therefore give different text in
 * two tests: 2.675 is "2.68" from RealToString and "2.67" from RealToFormattedString.
 */
#include "runner/support/Support_Number_Text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/os/LocalTime.h"

using namespace qv;

namespace {

struct TextCase {
  double in;
  const char* out;
};

}  // namespace

TEST(SupportNumberText, StringOfReals) {
  // Whole values print without decimals. Others are rounded to ten significant digits and then to
  // two decimals, halves away from zero: 123456789.125 becomes 123456789.1 and then
  // "123456789.10". If ten digits cannot hold the whole part, the exponent form stays, as with
  // 12345678901.5. A fraction that rounds to nothing keeps its minus ("-0.00"), while -0.0 counts
  // as whole and gives "0".
  const TextCase cases[] = {
      {3, "3"}, {-7, "-7"}, {1e10, "10000000000"}, {0, "0"}, {-0.0, "0"},
      {9007199254740993.0, "9007199254740992"}, {-9223372036854774784.0, "-9223372036854774784"},
      {3.14159, "3.14"}, {0.125, "0.13"}, {-0.125, "-0.13"}, {-2.5, "-2.50"}, {-0.5, "-0.50"},
      {2.999, "3.00"}, {1.0 / 3, "0.33"}, {0.005, "0.01"},
      {0.004, "0.00"}, {-0.004, "-0.00"}, {-0.00499, "-0.00"}, {-0.005, "-0.01"}, {99.995, "100.00"},
      // Ten digits first, then two decimals: each of these is just below its half in
      // binary, and exactly the half at ten digits.
      {1.005, "1.01"}, {-1.005, "-1.01"}, {2.675, "2.68"}, {0.285, "0.29"}, {0.995, "1.00"},
      {1.0049999999, "1.01"}, {1.004999999, "1.00"},
      {123456789.125, "123456789.10"}, {1234567.125, "1234567.13"},
      {999999999.5, "999999999.50"}, {9999999999.5, "1E10"}, {9999999999.996, "1E10"},
      {12345678901.5, "1.23456789E10"}, {-12345678901.5, "-1.23456789E10"},
      {1e-300, "0.00"}, {-1e-300, "-0.00"},
  };
  for (const auto& c : cases) EXPECT_EQ(RealToString(c.in), c.out) << c.in;
}

TEST(SupportNumberText, StringCannotWrite) {
  EXPECT_EQ(RealToString(1e19), "ERROR");
  EXPECT_EQ(RealToString(9223372036854775808.0), "ERROR");
  // -2^63 would fit an int64_t but is refused like 2^63; the next double towards zero,
  // -9223372036854774784, is still written in the test above.
  EXPECT_EQ(RealToString(-9223372036854775808.0), "ERROR");
  EXPECT_EQ(RealToString(std::numeric_limits<double>::infinity()), "ERROR");
  EXPECT_EQ(RealToString(std::nan("")), "ERROR");
}

TEST(SupportNumberText, StringFormat) {
  struct Case {
    double in;
    // tot is a least width, filled with blanks on the left and never cutting: 123.456 with width 2
    // still gives "123.5". "ERROR" is padded too. A negative dec works as 0, and 25 decimals are
    // held to 18. A whole part of more than eighteen digits brings the exponent form.
    int32_t tot, dec;
    const char* out;
  } cases[] = {
      {3.14159, 8, 3, "   3.142"}, {-1, 0, 0, "-1"}, {0.125, 0, 2, "0.13"}, {2.5, 0, 0, "3"},
      {-2.5, 6, 1, "  -2.5"}, {1e17, 0, 0, "100000000000000000"}, {1e17, 0, 2, "100000000000000000.00"}, {1e20, 0, 0, "1E20"},
      {1.5, 0, -3, "2"}, {0.1, 0, 25, "0.100000000000000006"}, {123.456, 2, 1, "123.5"},
      {1234567890123456789.0, 0, 0, "1.23456789012345677E18"}, {1e30, 0, 0, "1.00000000000000002E30"},
      {std::nan(""), 7, 0, "  ERROR"}, {0.0, 3, 2, "0.00"}, {-0.0, 3, 2, "0.00"},
      {-0.001, 6, 2, " -0.00"}, {-0.4, 0, 0, "-0"},
      // Eighteen digits, then the decimals: no rounding at ten digits in between.
      {1.005, 0, 2, "1.00"}, {2.675, 0, 2, "2.67"}, {0.285, 0, 2, "0.28"},
      // 1000000000000000.125 is exact in binary and has 19 digits: its last half goes up.
      {1000000000000000.125, 0, 3, "1000000000000000.130"}, {-1000000000000000.125, 0, 2, "-1000000000000000.13"},
  };
  for (const auto& c : cases) EXPECT_EQ(RealToFormattedString(c.in, c.tot, c.dec), c.out) << c.in;
}

TEST(SupportNumberText, ShownTextUsesTheGivenMark) {
  EXPECT_EQ(ShownNumberText(2.5, ','), "2,50");
  EXPECT_EQ(ShownNumberText(3.0, ','), "3");
  EXPECT_EQ(ShownNumberText(-0.5, '.'), "-0.50");
  EXPECT_EQ(ShownNumberText(12345678901.5, ','), "1,23456789E10");
  // RealToString answers "ERROR" for this same value; the shown text falls back to an exponent,
  // and only NaN remains an error here.
  EXPECT_EQ(ShownNumberText(1e19, '.'), "1E19");
  EXPECT_EQ(ShownNumberText(std::nan(""), '.'), "ERROR");
  // The next call names no mark, and the point it expects is that of the "C" locale, so the locale
  // is set first.
  ASSERT_TRUE(platform::SelectLocale("C"));
  EXPECT_EQ(ShownNumberText(3.14159), "3.14");
}

TEST(SupportNumberText, FixedWithAnyDecimals) {
  EXPECT_EQ(FixedNumberText(0.1234, 10, 4, ','), "0,1234");
  EXPECT_EQ(FixedNumberText(1.0 / 3, 10, 10, '.'), "0.3333333333");
  EXPECT_EQ(FixedNumberText(123.456789, 10, 10, '.'), "123.4567890000");  // 10 significant digits
  // Halves go away from zero here as well, so -0.00005 reaches -0.0001 at four decimals.
  EXPECT_EQ(FixedNumberText(-0.00005, 10, 4, '.'), "-0.0001");
  EXPECT_EQ(FixedNumberText(2.5, 10, 0, '.'), "3");
  // Eleven whole digits do not fit a precision of 10, so the decimals asked for are dropped and
  // the exponent form is used.
  EXPECT_EQ(FixedNumberText(12345678901.0, 10, 2, '.'), "1.23456789E10");
  EXPECT_EQ(FixedNumberText(1.5, 0, 40, '.'), "2.000000000000000000");  // precision 1, 18 decimals
  EXPECT_EQ(FixedNumberText(std::nan(""), 10, 2, '.'), "ERROR");
}

TEST(SupportNumberText, GeneralFormat) {
  // Plain notation runs from 0.00001 up to fifteen whole digits; outside that an exponent appears.
  // Trailing zeros are dropped.
  const TextCase cases[] = {
      {0.5, "0.5"}, {1e20, "1E20"}, {1.5e-7, "1.5E-7"}, {0.00001, "0.00001"}, {0.0000099, "9.9E-6"},
      {123456789012345.0, "123456789012345"}, {1234567890123456.0, "1.23456789012346E15"},
      {-2.25, "-2.25"}, {0.1, "0.1"}, {1.0 / 3, "0.333333333333333"}, {0, "0"}, {100, "100"},
      // Tiny values keep their significant digits however far after the point they lie.
      {1.234567890123e-30, "1.234567890123E-30"}, {-1e-40, "-1E-40"}, {2.5e-300, "2.5E-300"},
      {4.9406564584124654e-324, "4.94065645841247E-324"},
  };
  for (const auto& c : cases) EXPECT_EQ(GeneralNumberText(c.in, 15, '.'), c.out) << c.in;
  EXPECT_EQ(GeneralNumberText(2.5, 15, ','), "2,5");
}

TEST(SupportNumberText, WrittenNumbersCutSixDecimals) {
  // The blank comes first, even before a minus. Decimals past the sixth are cut, not rounded: 2.3
  // is stored slightly below 2.3, hence 2.299999. Likewise 0.000001 is stored just under itself,
  // so nothing is left and the text is a bare 0.
  const TextCase cases[] = {
      {3, " 3"}, {3.14, " 3.140000"}, {2.3, " 2.299999"}, {-2.5, " -2.500000"}, {0.0000001, " 0"},
      {-0.25, " -0.250000"}, {2.5, " 2.500000"}, {1e20, " 100000000000000000000"}, {0.000001, " 0"}, {0.0000015, " 0.000001"},
  };
  for (const auto& c : cases) EXPECT_EQ(WrittenNumberText(c.in), c.out) << c.in;
}

TEST(SupportNumberText, TextToRealReadsEitherMarkAndStopsAtTheFirstStranger) {
  // A minus flips the sign wherever it stands in the number part, so "--3" is 3 and "3-" is -3,
  // but a plus or a leading blank ends the reading at 0. An exponent without digits counts as 0,
  // and a huge one gives infinity or 0.
  const struct {
    const char* text;
    double value;
  } cases[] = {
      {"2.5", 2.5}, {"2,5", 2.5}, {"1,5E3", 1500}, {"-2e-2", -0.02}, {" 5", 0}, {"+5", 0},
      {"12abc", 12}, {"1.2.3", 1.2}, {"1e2e3", 100}, {"1e2.5", 100}, {"--3", 3}, {"", 0},
      {"-", 0}, {"E5", 0}, {"3-", -3}, {"1e-", 1}, {"1E99999999999", INFINITY}, {"5e-99999999", 0},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(TextToReal(c.text), c.value) << c.text;
}
