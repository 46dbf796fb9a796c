/*
 * Calls the math, random and string built-ins by their registered names and compares results,
 * error texts and side effects with fixed expectations. Arguments are built with R for reals and S
 * for strings; Real and Text read back one side of a result, while Call hands over the whole
 * outcome when the kind, the error message or a leftover field matters. The random built-ins share
 * one seed, so tests that expect particular draws set it first and then depend on the exact number
 * and order of calls. Most comparisons of reals are exact, which pins rounding and snapping
 * behaviour as well as the formulas.
 */
#include "runner/builtins/Function_Math.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <vector>

#include "runner/support/Support_Random.h"
#include "runner/script/Code_Operator.h"
#include "tests/builtins/BuiltinCall.h"

namespace qv::test {
namespace {

// Dividing a 32-bit seed by this gives a fraction from 0 up to but not including 1. The division
// is exact in a double, because it merely lowers the exponent.
constexpr double TWO_POW_32 = 4294967296.0;
// Expected angles are derived from this same double, so they can be compared with EXPECT_EQ
// instead of a tolerance.
const double PI = std::acos(-1.0);

class MathTest : public BuiltinTest {};

// Function ids are consecutive from 135 in the order of this table, so the last of the 63 entries
// has id 197. Inserting, removing or moving an entry shifts the expected id of those after it. A
// count of -1 marks functions that take a varying number of arguments, such as min, which is
// called below with none, two and three.
TEST_F(MathTest, RegisteredInOrderWithTheirCounts) {
  struct Entry {
    const char* name;
    int32_t count;
  } entries[] = {
      {"is_real", 1}, {"is_string", 1}, {"random", 1}, {"random_range", 2}, {"irandom", 1},
      {"irandom_range", 2}, {"random_set_seed", 1}, {"random_get_seed", 0}, {"randomize", 0},
      {"abs", 1}, {"round", 1}, {"floor", 1}, {"ceil", 1}, {"sign", 1}, {"frac", 1}, {"sqrt", 1},
      {"sqr", 1}, {"exp", 1}, {"ln", 1}, {"log2", 1}, {"log10", 1}, {"sin", 1}, {"cos", 1},
      {"tan", 1}, {"arcsin", 1}, {"arccos", 1}, {"arctan", 1}, {"arctan2", 2}, {"degtorad", 1},
      {"radtodeg", 1}, {"power", 2}, {"logn", 2}, {"min", -1}, {"max", -1}, {"min3", 3},
      {"max3", 3}, {"mean", -1}, {"median", -1}, {"choose", -1}, {"real", 1}, {"string", 1},
      {"string_format", 3}, {"chr", 1}, {"ord", 1}, {"string_length", 1}, {"string_pos", 2},
      {"string_copy", 3}, {"string_char_at", 2}, {"string_delete", 3}, {"string_insert", 3},
      {"string_lower", 1}, {"string_upper", 1}, {"string_repeat", 2}, {"string_letters", 1},
      {"string_digits", 1}, {"string_lettersdigits", 1}, {"string_replace", 3},
      {"string_replace_all", 3}, {"string_count", 2}, {"point_distance", 4},
      {"point_direction", 4}, {"lengthdir_x", 2}, {"lengthdir_y", 2},
  };
  ASSERT_EQ(std::size(entries), 63u);
  int32_t id = 135;
  for (const auto& e : entries) {
    int32_t found = -1;
    // A failed lookup ends the test here, since the id and count checks below would have nothing
    // valid to work on.
    ASSERT_TRUE(FindFunctionId(e.name, found)) << e.name;
    EXPECT_EQ(found, id++) << e.name;
    EXPECT_EQ(GetFunctionArgCount(found), e.count) << e.name;
  }
}

TEST_F(MathTest, Kinds) {
  EXPECT_EQ(Real("is_real", {R(3)}), 1);
  EXPECT_EQ(Real("is_real", {S("3")}), 0);
  EXPECT_EQ(Real("is_string", {S("")}), 1);
  EXPECT_EQ(Real("is_string", {R(0)}), 0);
}

// From seed 1 the first draw moves the seed to 1 * 134775813 + 1 = 134775814. The value returned
// is scaled from this new seed, not from the one that was set, and reading the seed back does not
// advance it.
TEST_F(MathTest, SeededDrawsAreTheSameEverywhere) {
  EXPECT_EQ(Real("random_set_seed", {R(1)}), 0);
  EXPECT_EQ(Real("random", {R(1)}), 134775814 / TWO_POW_32);
  EXPECT_EQ(Real("random_get_seed", {}), 134775814);
  Real("random_set_seed", {R(1)});
  EXPECT_EQ(Real("irandom", {R(9)}), 0);  // floor(134775814 * 10 / 2^32)
  EXPECT_EQ(Real("random_get_seed", {}), 134775814);

  Real("random_set_seed", {R(12345)});
  // The bound is cut to 9, not rounded to 10. Seed 12345 advances to 1655067934, about 0.385 of
  // 2^32: times ten outcomes that is 3.85, giving 3, whereas eleven outcomes would give 4.
  EXPECT_EQ(Real("irandom", {R(9.9)}), 3);
  EXPECT_EQ(Real("irandom_range", {R(3), R(5)}), 3);
  EXPECT_EQ(Real("random", {R(100)}), 7.973503787070513);
  // The draw leaves seed 2377737157, about 0.554 of 2^32; times four arguments that is 2.21, so
  // index 2, the third argument, is picked.
  EXPECT_EQ(Text("choose", {S("a"), S("b"), S("c"), S("d")}), "c");
  EXPECT_EQ(Real("random_get_seed", {}), -1917230139);  // 2377737157 as a signed 32-bit integer
}

// Runs a local copy of the generator beside the real one. Both must advance exactly once per
// iteration, so a built-in that drew twice or not at all would put the later expectations out of
// step as well.
TEST_F(MathTest, DrawsFollowTheGeneratorDefinition) {
  // Each draw advances seed := seed * 134775813 + 1 and scales the new seed.
  uint32_t seed = 0xDEADBEEF;
  // Unsigned arithmetic wraps modulo 2^32, which is the reduction the generator needs. The lambda
  // captures by reference, so the new seed is both returned and kept for the next call.
  auto next = [&seed] { return seed = seed * 134775813u + 1u; };
  Real("random_set_seed", {R(static_cast<int32_t>(seed))});
  for (int i = 0; i < 200; ++i) {
    switch (i % 5) {
      case 0:
        EXPECT_EQ(Real("random", {R(10)}), next() / TWO_POW_32 * 10);
        break;
      case 1:
        EXPECT_EQ(Real("random_range", {R(-5), R(5)}), -5 + next() / TWO_POW_32 * 10);
        break;
      case 2:
        // The bound 2.7 is cut to 2, giving the three outcomes 0 to 2. The product is formed in 64
        // bits because seed * 3 can exceed 32; its upper half is then floor(seed * 3 / 2^32).
        EXPECT_EQ(Real("irandom", {R(2.7)}), (static_cast<uint64_t>(next()) * 3) >> 32);
        break;
      case 3:
        EXPECT_EQ(Real("irandom_range", {R(3), R(5.9)}), 3 + ((static_cast<uint64_t>(next()) * 3) >> 32));
        break;
      case 4: {
        // Mixed kinds show that choose hands back the whole argument and not just its number,
        // which is why kind, real and str are compared separately.
        CallOutcome c = Call("choose", {R(10), S("x"), R(30)});
        RValue expected = std::array<RValue, 3>{R(10), S("x"), R(30)}[(static_cast<uint64_t>(next()) * 3) >> 32];
        EXPECT_EQ(c.value.kind, expected.kind);
        EXPECT_EQ(c.value.real, expected.real);
        EXPECT_EQ(c.value.str, expected.str);
        break;
      }
    }
  }
  // The seed is reported as a signed value, so it passes through int32_t first; converting a
  // negative double straight to an unsigned type is undefined.
  EXPECT_EQ(static_cast<uint32_t>(static_cast<int32_t>(Real("random_get_seed", {}))), seed);
}

TEST_F(MathTest, IntegerDrawRanges) {
  Real("random_set_seed", {R(7)});
  bool seen[3] = {};
  for (int i = 0; i < 300; ++i) {
    double v = Real("irandom", {R(2.7)});
    // An assertion rather than an expectation, because the value is used as an index into seen on
    // the next line.
    ASSERT_TRUE(v == 0 || v == 1 || v == 2) << v;
    seen[static_cast<int>(v)] = true;
    double w = Real("irandom_range", {R(3), R(5)});
    ASSERT_TRUE(w >= 3 && w <= 5 && w == std::floor(w)) << w;
    double neg = Real("irandom", {R(-2)});  // mirrored: -2 .. 0
    ASSERT_TRUE(neg >= -2 && neg <= 0) << neg;
    double back = Real("irandom_range", {R(5), R(3)});  // either way round
    ASSERT_TRUE(back >= 3 && back <= 5) << back;
  }
  EXPECT_TRUE(seen[0] && seen[1] && seen[2]);
  double wide = Real("irandom_range", {R(-2147483648.0), R(2147483647.0)});
  // The range holds 2^32 values, a count that does not fit in 32 bits. Scaling by it leaves the
  // seed unchanged, so the result is the low end plus the whole unsigned seed. The draw has to
  // come first, as the seed read here is the one it left behind.
  EXPECT_EQ(wide, -2147483648.0 + static_cast<uint32_t>(static_cast<int32_t>(Real("random_get_seed", {}))));
  EXPECT_EQ(Real("random_set_seed", {R(-1)}), 0);
  EXPECT_EQ(Real("random_get_seed", {}), -1);
  Real("random_set_seed", {R(4294967297.0)});  // kept to 32 bits
  EXPECT_EQ(Real("random_get_seed", {}), 1);
  Real("randomize", {});
  // After randomize the value is not known in advance, so the built-in's answer is checked against
  // the seed held by the support code.
  EXPECT_EQ(static_cast<uint32_t>(static_cast<int32_t>(Real("random_get_seed", {}))), GetRandomSeed());
}

TEST_F(MathTest, NumericResults) {
  // Halves round to the even neighbour: 2.5 gives 2 and 3.5 gives 4. The 1e15 case shows that
  // round is not held to the 32-bit range, unlike floor further down. For sign, 1e-14 counts as
  // zero while 1e-13 does not, and frac keeps the sign of its argument. An exp result too small
  // for a real becomes 0 without an error.
  struct Case {
    const char* name;
    double x;
    double out;
  } cases[] = {
      {"abs", -2.5, 2.5}, {"round", 2.5, 2}, {"round", 3.5, 4}, {"round", -2.5, -2}, {"round", 1e15 + 0.5, 1e15},
      {"floor", -0.5, -1}, {"floor", 2.9, 2}, {"ceil", -0.5, 0}, {"ceil", 2.1, 3}, {"ceil", 5, 5},
      {"sign", 1e-14, 0}, {"sign", -1e-13, -1}, {"sign", 1e-13, 1}, {"sign", -3, -1}, {"sign", 0, 0},
      {"frac", -1.25, -0.25}, {"frac", 3.75, 0.75}, {"sqrt", 16, 4}, {"sqrt", 2, std::sqrt(2.0)},
      {"sqr", -3, 9}, {"exp", 0, 1}, {"exp", -1000, 0}, {"ln", 1, 0}, {"log2", 8, 3},
      {"log10", 1000, 3}, {"sin", 0, 0}, {"cos", 0, 1}, {"arcsin", 1, PI / 2}, {"arccos", 1, 0},
      {"arctan", 1, PI / 4}, {"degtorad", 180, PI}, {"radtodeg", PI, 180}, {"degtorad", 90, PI / 2},
  };
  for (const auto& c : cases) EXPECT_EQ(Real(c.name, {R(c.x)}), c.out) << c.name << "(" << c.x << ")";
  EXPECT_EQ(Real("exp", {R(1)}), std::exp(1.0));
  // PI / 4 is itself a rounded value, so the tangent may miss 1 by a last digit.
  EXPECT_NEAR(Real("tan", {R(PI / 4)}), 1, 1e-15);
  EXPECT_EQ(Real("floor", {R(1e20)}), 2147483647);  // outside the 32-bit range: the nearest end
  EXPECT_EQ(Real("arctan2", {R(1), R(0)}), PI / 2);
  EXPECT_EQ(Real("arctan2", {R(0), R(-1)}), PI);
  // The base comes first: the logarithm of 8 to base 2 is 3.
  EXPECT_EQ(Real("logn", {R(2), R(8)}), 3);
  EXPECT_EQ(Real("logn", {R(10), R(0.001)}), -3);
  EXPECT_EQ(Real("power", {R(-8), R(3)}), -512);
  // Zero to a negative fraction answers 0, while zero to the power -1 is an error in the next
  // test. The two cases must stay distinct.
  EXPECT_EQ(Real("power", {R(0), R(-0.5)}), 0);
  EXPECT_EQ(Real("power", {R(0), R(0)}), 1);
  EXPECT_EQ(Real("power", {R(2), R(-2)}), 0.25);
  EXPECT_EQ(Real("power", {R(2), R(0.5)}), std::sqrt(2.0));
  EXPECT_EQ(Real("power", {R(10), R(-400)}), 0);  // below the smallest real: 0, no trap
  // A huge whole exponent must still be exact: 1 stays 1, and -1 keeps its sign because 2147483647
  // is odd.
  EXPECT_EQ(Real("power", {R(1), R(2147483647)}), 1);
  EXPECT_EQ(Real("power", {R(-1), R(2147483647)}), -1);
  EXPECT_EQ(Real("power", {R(2), R(1023)}), std::ldexp(1.0, 1023));
}

TEST_F(MathTest, MathErrorsReportAndAnswerZero) {
  struct Case {
    const char* name;
    // The arrays behind these lists live as long as cases because the braces initialize the
    // members directly. A list copied out to outlive cases would dangle.
    std::initializer_list<RValue> args;
    const char* message;
  } cases[] = {
      {"sqrt", {R(-1)}, "Cannot apply sqrt to negative number."},
      {"exp", {R(710)}, "Error in function exp()."},
      {"exp", {R(1e10)}, "Error in function exp()."},
      {"ln", {R(0)}, "Error in function ln()."},
      {"ln", {R(-1)}, "Error in function ln()."},
      {"log2", {R(0)}, "Error in function log2()."},
      {"log10", {R(-5)}, "Error in function log10()."},
      {"arcsin", {R(1.0000001)}, "Error in function arcsin()."},
      {"arccos", {R(-2)}, "Error in function arccos()."},
      {"arctan", {R(std::nan(""))}, "Error in function arctan()."},
      {"arctan2", {R(std::nan("")), R(1)}, "Error in function arctan2()."},
      {"power", {R(0), R(-1)}, "Error in function power()."},
      {"power", {R(-8), R(1.0 / 3)}, "Error in function power()."},
      {"power", {R(10), R(400)}, "Error in function power()."},
      {"power", {R(2), R(1024)}, "Error in function power()."},
      {"power", {R(2), R(-20000)}, "Error in function power()."},  // the extended square overflows
      {"power", {R(10), R(1e10)}, "Error in function power()."},
      {"logn", {R(1), R(8)}, "Error in function logn()."},
      {"logn", {R(0), R(8)}, "Error in function logn()."},
      {"logn", {R(2), R(-8)}, "Error in function logn()."},
  };
  // A failing call must do three things together: give its own message, return a real, and make
  // that real 0, so that a script can go on with a defined number.
  for (const auto& c : cases) {
    CallOutcome outcome = Call(c.name, c.args);
    EXPECT_EQ(outcome.error, c.message) << c.name;
    EXPECT_TRUE(outcome.value.IsReal()) << c.name;
    EXPECT_EQ(outcome.value.real, 0) << c.name;
  }
  EXPECT_NE(ErrorChannel.ErrorLast.find("ERROR in"), std::string::npos);  // through the run-time reporter
  // The remaining checks sit just inside the error limits: 709 still fits for exp, -1 is a valid
  // arcsin argument, and negative zero does not count as negative for sqrt.
  EXPECT_EQ(Call("exp", {R(709)}).error, "");
  // The largest real's logarithm lies between these two neighbours.
  CallOutcome below = Call("exp", {R(709.782712893384)});
  EXPECT_EQ(below.error, "");
  EXPECT_GT(below.value.real, 1.79e308);
  EXPECT_EQ(Call("exp", {R(709.7827128933841)}).error, "Error in function exp().");
  EXPECT_EQ(Call("arcsin", {R(-1)}).error, "");
  EXPECT_EQ(Call("sqrt", {R(-0.0)}).error, "");
}

TEST_F(MathTest, MinMaxKeepTheWholeArgument) {
  EXPECT_EQ(Real("min", {R(3), R(1), R(2)}), 1);
  EXPECT_EQ(Real("max", {R(3), R(1), R(2)}), 3);
  EXPECT_EQ(Real("min", {}), 0);
  EXPECT_EQ(Real("max", {}), 0);
  EXPECT_EQ(Text("min", {S("b"), S("a")}), "a");
  // Comparison is by character code, so lowercase 'a' (97) is greater than 'B' (66). In the next
  // case a text that is a prefix of another is the smaller one.
  EXPECT_EQ(Text("max", {S("a"), S("B")}), "a");
  EXPECT_EQ(Text("max", {S("ab"), S("abc")}), "abc");
  // Codes must be compared unsigned: as a signed char, 0xE9 would be -23 and sort before 'z'.
  EXPECT_EQ(Text("min", {S("\xE9"), S("z")}), "z");  // character codes: 233 after 122
  EXPECT_EQ(Real("min3", {R(5), R(-5), R(0)}), -5);
  EXPECT_EQ(Real("max3", {R(5), R(-5), R(0)}), 5);
  // The first of equal values wins, with its stale text.
  RValue first = R(1);
  first.str = "first";
  RValue second = R(1);
  second.str = "second";
  EXPECT_EQ(Call("min", {first, second}).value.str, "first");
  EXPECT_EQ(Call("max", {first, second}).value.str, "first");
  // A real answer is replaced by a string only through the string's real field.
  RValue text = S("z");
  // With the field left at 0 the two arguments would tie and the first would win; -1 makes the
  // string the smaller one.
  text.real = -1;
  EXPECT_EQ(Text("min", {R(0), text}), "z");
}

TEST_F(MathTest, MeanMedianChoose) {
  EXPECT_EQ(Real("mean", {R(1), R(2), R(4)}), 7.0 / 3);
  EXPECT_EQ(Real("mean", {}), 0);
  EXPECT_EQ(Real("median", {R(5), R(1), R(3)}), 3);
  // With an even number of values the median is the lower of the two middle ones, not their
  // average: 1, 2, 3, 4 gives 2 rather than 2.5. The next line repeats this with sorted input to
  // show that argument order plays no part.
  EXPECT_EQ(Real("median", {R(4), R(1), R(3), R(2)}), 2);
  EXPECT_EQ(Real("median", {R(1), R(2), R(3), R(4)}), 2);
  EXPECT_EQ(Real("median", {R(2), R(2), R(1)}), 2);
  EXPECT_EQ(Real("median", {}), 0);
  EXPECT_EQ(Real("median", {R(7)}), 7);
  EXPECT_EQ(Real("choose", {}), 0);
  EXPECT_EQ(Text("choose", {S("a")}), "a");
}

TEST_F(MathTest, PlaneGeometry) {
  EXPECT_EQ(Real("point_distance", {R(0), R(0), R(3), R(4)}), 5);
  EXPECT_EQ(Real("point_distance", {R(1), R(1), R(1), R(1)}), 0);
  // Directions are in degrees with y growing downward: a target 10 below (0, 10) lies at 270, one
  // above at 90.
  struct Case {
    double x2, y2, out;
  } dirs[] = {{0, 10, 270}, {0, -10, 90}, {0, 0, 0}, {-1, 0, 180}, {1, -1, 45}, {1, 0, 0}, {1, 1, 315}, {-1, -1, 135}};
  for (const auto& c : dirs) EXPECT_EQ(Real("point_direction", {R(0), R(0), R(c.x2), R(c.y2)}), c.out) << c.x2 << "," << c.y2;
  // EXPECT_EQ treats -0 and 0 as equal, so the sign bit is tested on its own. The same applies to
  // lengthdir_x below.
  EXPECT_FALSE(std::signbit(Real("point_direction", {R(0), R(0), R(5), R(0)})));
  // The cosine of 90 degrees computed from a rounded pi is a tiny nonzero number; snapping to the
  // nearest whole number is what makes this exactly 0.
  EXPECT_EQ(Real("lengthdir_x", {R(10), R(90)}), 0);
  EXPECT_FALSE(std::signbit(Real("lengthdir_x", {R(10), R(90)})));
  EXPECT_EQ(Real("lengthdir_y", {R(10), R(90)}), -10);
  EXPECT_EQ(Real("lengthdir_x", {R(10), R(180)}), -10);
  EXPECT_EQ(Real("lengthdir_y", {R(5), R(270)}), 5);
  EXPECT_EQ(Real("lengthdir_x", {R(10), R(60)}), 5);
  // 7.07 is too far from a whole number to be snapped, so the ordinary floating-point result is
  // compared with a tolerance.
  EXPECT_NEAR(Real("lengthdir_x", {R(10), R(45)}), 7.0710678118654755, 1e-15);
  EXPECT_EQ(Real("lengthdir_x", {R(2.00005), R(0)}), 2);  // within 0.0001 of a whole number
  EXPECT_EQ(Real("lengthdir_x", {R(2.0002), R(0)}), 2.0002);
}

TEST_F(MathTest, NumbersTakenFromTheRealFieldOfAnyKind) {
  RValue text = S("12");
  text.real = 4;
  // The text "12" is not parsed: the root is taken of the real field, 4.
  EXPECT_EQ(Real("sqrt", {text}), 2);
  EXPECT_EQ(Real("abs", {S("-9")}), 0);  // a fresh string's real field is 0
}

TEST_F(MathTest, RealReadsNumbersWithAPoint) {
  // Surrounding spaces are ignored, and a text of nothing but whitespace reads as 0. A number too
  // small for a real also becomes 0, while one too large, 1e400, is among the errors below.
  struct Case {
    const char* text;
    double out;
  } cases[] = {
      {" 12.5 ", 12.5}, {"1e3", 1000}, {"", 0}, {"   ", 0}, {"\t\r\n", 0}, {"-7", -7}, {"+7", 7},
      {".5", 0.5}, {"5.", 5}, {"1E-2", 0.01}, {"2.5e+2", 250}, {"  -0.25", -0.25}, {"1e-400", 0},
      {"000123", 123}, {"0.1", 0.1},
  };
  for (const auto& c : cases) EXPECT_EQ(Real("real", {S(c.text)}), c.out) << c.text;
  EXPECT_EQ(Real("real", {R(2.75)}), 2.75);
  // A tab before digits is refused although tabs alone give 0: spaces are skipped around a number,
  // tabs are not.
  const char* bad[] = {"1,5", "12abc", "abc", "1e", "--1", "+-1", ".", "1 2", "1e400", "1.2.3", "0x10", "\t12", "e5"};
  for (const char* text : bad) {
    CallOutcome outcome = Call("real", {S(text)});
    EXPECT_EQ(outcome.error, "Error in function real().") << text;
    EXPECT_EQ(outcome.value.real, 0) << text;
    EXPECT_TRUE(outcome.value.IsReal()) << text;
  }
  // The explicit length keeps the NUL in the string, and that trailing character makes the text
  // invalid instead of ending it.
  EXPECT_EQ(Call("real", {S(std::string("1\0", 2))}).error, "Error in function real().");
}

TEST_F(MathTest, StringOfValues) {
  // Whole numbers print without decimals, others with two. The choice is made before rounding, so
  // 2.999 becomes "3.00" and not "3". The tie 0.125 goes up to 0.13, unlike the round built-in,
  // which goes to even. 1e19 is whole but beyond a signed 64-bit integer, and gives the text
  // "ERROR".
  struct Case {
    double x;
    const char* out;
  } cases[] = {
      {3, "3"}, {-7, "-7"}, {1e10, "10000000000"}, {-0.5, "-0.50"}, {2.999, "3.00"}, {1.0 / 3, "0.33"},
      {3.14159, "3.14"}, {0.125, "0.13"}, {-2.5, "-2.50"}, {1e19, "ERROR"},
  };
  for (const auto& c : cases) EXPECT_EQ(Text("string", {R(c.x)}), c.out) << c.x;
  EXPECT_EQ(Text("string", {S("abc")}), "abc");
  // The second argument is the total width, padded with spaces on the left, and the third is the
  // number of decimals. A width of 0 adds no padding, and a string argument comes back unpadded.
  EXPECT_EQ(Text("string_format", {R(3.14159), R(8), R(3)}), "   3.142");
  EXPECT_EQ(Text("string_format", {R(-1), R(0), R(0)}), "-1");
  EXPECT_EQ(Text("string_format", {S("ab"), R(10), R(2)}), "ab");
  EXPECT_EQ(Text("string_format", {R(0.125), R(5.5), R(2.5)}), "  0.13");  // 5.5 -> 6, 2.5 -> 2
}

TEST_F(MathTest, CharactersAndCodes) {
  EXPECT_EQ(Text("chr", {R(65)}), "A");
  // Codes are reduced to their low 8 bits: 321 is 256 + 65, so it gives "A", and -1 gives 255.
  EXPECT_EQ(Text("chr", {R(321)}), "A");
  EXPECT_EQ(Text("chr", {R(-1)}), "\xFF");
  EXPECT_EQ(Text("chr", {R(0)}), std::string(1, '\0'));
  EXPECT_EQ(Text("chr", {R(65.5)}), "B");  // 65.5 rounds to the even 66
  EXPECT_EQ(Real("ord", {S("")}), 0);
  EXPECT_EQ(Real("ord", {S("ab")}), 97);
  EXPECT_EQ(Real("ord", {S("\xE9")}), 233);
  EXPECT_EQ(Real("string_length", {S(std::string("a\0b", 3))}), 3);
  EXPECT_EQ(Real("string_length", {S("")}), 0);
}

TEST_F(MathTest, PositionsOutOfRangeAreNeverErrors) {
  // Positions count from 1. An index below 1 is treated as 1 without shortening the count, so
  // index -3 with count 2 still copies "he". Fractions round to even: 1.5 and 2.5 both become 2,
  // giving "el".
  struct Copy {
    const char* str;
    double index, count;
    const char* out;
  } copies[] = {
      {"hello", 0, 2, "he"}, {"hello", 4, 10, "lo"}, {"hello", 6, 1, ""}, {"hello", 2, -1, ""},
      {"hello", -3, 2, "he"}, {"", 1, 1, ""}, {"hello", 1, 0, ""}, {"hello", 5, 1, "o"}, {"hello", 1.5, 2.5, "el"},
  };
  for (const auto& c : copies) EXPECT_EQ(Text("string_copy", {S(c.str), R(c.index), R(c.count)}), c.out) << c.index;
  EXPECT_EQ(Text("string_char_at", {S("hello"), R(0)}), "h");
  EXPECT_EQ(Text("string_char_at", {S("hello"), R(-3)}), "h");
  EXPECT_EQ(Text("string_char_at", {S("hello"), R(6)}), "");
  EXPECT_EQ(Text("string_char_at", {S("hello"), R(2)}), "e");
  // Unlike string_copy, string_delete does not move an index of 0 to the start; the text comes
  // back unchanged. A count running past the end is cut there.
  struct Edit {
    const char* str;
    double index, count;
    const char* out;
  } deletes[] = {
      {"hello", 2, 2, "hlo"}, {"hello", 0, 2, "hello"}, {"hello", 6, 1, "hello"}, {"hello", 3, 0, "hello"},
      {"hello", 4, 99, "hel"}, {"hello", 1, 5, ""}, {"", 1, 1, ""},
  };
  for (const auto& c : deletes) EXPECT_EQ(Text("string_delete", {S(c.str), R(c.index), R(c.count)}), c.out) << c.index;
  // The insert position is clamped at both ends: 10 appends and -1 puts the text in front.
  // Position 4, one past the last character of "abc", also appends.
  EXPECT_EQ(Text("string_insert", {S("XY"), S("abc"), R(10)}), "abcXY");
  EXPECT_EQ(Text("string_insert", {S("XY"), S("abc"), R(-1)}), "XYabc");
  EXPECT_EQ(Text("string_insert", {S("XY"), S("abc"), R(2)}), "aXYbc");
  EXPECT_EQ(Text("string_insert", {S("XY"), S("abc"), R(4)}), "abcXY");
  EXPECT_EQ(Text("string_insert", {S(""), S("abc"), R(2)}), "abc");
  EXPECT_EQ(Text("string_insert", {S("XY"), S(""), R(5)}), "XY");
}

TEST_F(MathTest, SearchAndReplace) {
  // The text sought comes first in string_pos and string_count, but second in the replace
  // functions. Positions count from 1, leaving 0 to mean not found, which is also the answer for
  // an empty search text.
  EXPECT_EQ(Real("string_pos", {S(""), S("abc")}), 0);
  EXPECT_EQ(Real("string_pos", {S("c"), S("abcabc")}), 3);
  EXPECT_EQ(Real("string_pos", {S("C"), S("abc")}), 0);
  EXPECT_EQ(Real("string_pos", {S(std::string("\0", 1)), S(std::string("ab\0", 3))}), 3);
  EXPECT_EQ(Real("string_count", {S("aa"), S("aaaa")}), 2);
  // Matches do not overlap: "aa" starts at positions 1 and 2 of "aaa", but the search resumes
  // after the first match and counts one.
  EXPECT_EQ(Real("string_count", {S("aa"), S("aaa")}), 1);
  EXPECT_EQ(Real("string_count", {S(""), S("aaa")}), 0);
  EXPECT_EQ(Real("string_count", {S("x"), S("")}), 0);
  EXPECT_EQ(Text("string_replace", {S("a-a-a"), S("-"), S("+")}), "a+a-a");
  EXPECT_EQ(Text("string_replace_all", {S("a-a-a"), S("-"), S("+")}), "a+a+a");
  EXPECT_EQ(Text("string_replace_all", {S("aaa"), S("a"), S("aa")}), "aaaaaa");  // no rescanning
  EXPECT_EQ(Text("string_replace_all", {S("abab"), S("ab"), S("")}), "");
  // An empty search text matches nowhere, so the text comes back as it was.
  EXPECT_EQ(Text("string_replace_all", {S("abc"), S(""), S("x")}), "abc");
  EXPECT_EQ(Text("string_replace", {S("abc"), S(""), S("x")}), "abc");
  EXPECT_EQ(Text("string_replace", {S("abc"), S("z"), S("x")}), "abc");
  EXPECT_EQ(Text("string_replace", {S("aXbX"), S("x"), S("-")}), "aXbX");
}

TEST_F(MathTest, CaseAndCharacterClasses) {
  // Case changes touch only ASCII letters; bytes from 0x80 up pass through. The literal is split
  // before "1" because a hex escape takes all the hex digits that follow it.
  EXPECT_EQ(Text("string_upper", {S("abZ\xE9\xFF" "1")}), "ABZ\xE9\xFF" "1");
  EXPECT_EQ(Text("string_lower", {S("ABz\xC9\xDF" "1")}), "abz\xC9\xDF" "1");
  EXPECT_EQ(Text("string_letters", {S("a1_B2")}), "aB");
  EXPECT_EQ(Text("string_digits", {S("a1_B2")}), "12");
  EXPECT_EQ(Text("string_lettersdigits", {S("a1_B2\xE9")}), "a1B2");
  EXPECT_EQ(Text("string_repeat", {S("ab"), R(3)}), "ababab");
  EXPECT_EQ(Text("string_repeat", {S("ab"), R(0)}), "");
  EXPECT_EQ(Text("string_repeat", {S("ab"), R(-2)}), "");
  EXPECT_EQ(Text("string_repeat", {S("ab"), R(2.5)}), "abab");
  // The limit concerns the length of the result, not the count: repeating an empty text any number
  // of times stays empty and is not refused.
  EXPECT_EQ(Text("string_repeat", {S(""), R(2147483647)}), "");
}

// Texts made by the built-ins are held to the limit of the operators, with their
// message, and refused before they are made.
TEST_F(MathTest, TextsLongerThanTheLimitAreRefused) {
  const double limit = static_cast<double>(MAX_STRING_LENGTH);
  const std::string kib(1024, 'k');
  const std::string mib(1 << 20, 'm');
  // Results here exceed the limit, some by as little as one character. In the last case 2^20 - 1
  // characters remain beside a replacement of limit - 2^20 + 2, making limit + 1. The largest
  // counts would overflow a length worked out in 32 bits, such as 3 * 2147483647.
  struct Case {
    const char* name;
    std::vector<RValue> args;
  } refused[] = {
      {"string_repeat", {S("x"), R(2147483647)}},
      {"string_repeat", {S("abc"), R(2147483647)}},
      {"string_repeat", {S(kib), R(limit / 1024 + 1)}},
      {"string_format", {R(1), R(2147483647), R(2147483647)}},
      {"string_format", {R(1), R(limit + 1), R(0)}},
      {"string_insert", {S(std::string(MAX_STRING_LENGTH / 2 + 1, 'a')), S(std::string(MAX_STRING_LENGTH / 2, 'b')), R(1)}},
      {"string_replace_all", {S(kib), S("k"), S(std::string(limit / 1024 + 1, 'r'))}},
      {"string_replace", {S(mib), S("m"), S(std::string(MAX_STRING_LENGTH - (1 << 20) + 2, 'r'))}},
  };
  for (const Case& c : refused) {
    // Call is given a braced list whose length is fixed in the source, so the arguments are moved
    // into three slots and passed as two or three. A case with more than three would write past
    // the array.
    std::array<RValue, 3> a{};
    std::copy(c.args.begin(), c.args.end(), a.begin());
    CallOutcome outcome = c.args.size() == 2 ? Call(c.name, {a[0], a[1]}) : Call(c.name, {a[0], a[1], a[2]});
    EXPECT_EQ(outcome.error, STRING_TOO_LONG) << c.name;
    // A refused text still answers with a string, an empty one, where the failing math functions
    // answer with the real 0.
    EXPECT_TRUE(outcome.value.IsString()) << c.name;
    EXPECT_EQ(outcome.value.str, "") << c.name;
  }
  // Up to the limit the texts are made.
  EXPECT_EQ(Text("string_repeat", {S(kib), R(limit / 1024)}).size(), MAX_STRING_LENGTH);
  EXPECT_EQ(Text("string_format", {R(1), R(limit), R(0)}).size(), MAX_STRING_LENGTH);
  EXPECT_EQ(Text("string_replace_all", {S(kib), S("k"), S(std::string(limit / 1024, 'r'))}).size(),
            MAX_STRING_LENGTH);
  // One character less in the replacement than in the refused case brings the result to exactly
  // the limit.
  EXPECT_EQ(Text("string_replace", {S(mib), S("m"), S(std::string(MAX_STRING_LENGTH - (1 << 20) + 1, 'r'))}).size(),
            MAX_STRING_LENGTH);
}

TEST_F(MathTest, NulBytesAreCharactersLikeAnyOther) {
  // The length is given explicitly because construction from a plain literal would stop at the
  // first NUL. The text has NULs at positions 2 and 4, so both an inner and a final one are
  // covered.
  const std::string text("a\0b\0", 4);
  EXPECT_EQ(Text("string_copy", {S(text), R(2), R(2)}), std::string("\0b", 2));
  EXPECT_EQ(Text("string_char_at", {S(text), R(4)}), std::string(1, '\0'));
  EXPECT_EQ(Text("string_delete", {S(text), R(2), R(1)}), std::string("ab\0", 3));
  EXPECT_EQ(Text("string_insert", {S(std::string(1, '\0')), S("xy"), R(2)}), std::string("x\0y", 3));
  EXPECT_EQ(Text("string_upper", {S(text)}), std::string("A\0B\0", 4));
  EXPECT_EQ(Text("string_replace_all", {S(text), S(std::string(1, '\0')), S("-")}), "a-b-");
  EXPECT_EQ(Real("string_count", {S(std::string(1, '\0')), S(text)}), 2);
  EXPECT_EQ(Text("string_letters", {S(text)}), "ab");
  // A leading NUL gives 0, the same answer as an empty string, so the result of ord alone cannot
  // tell the two apart.
  EXPECT_EQ(Real("ord", {S(std::string("\0a", 2))}), 0);
  EXPECT_EQ(Text("string_repeat", {S(std::string(1, '\0')), R(3)}), std::string(3, '\0'));
}

}  // namespace
}  // namespace qv::test
