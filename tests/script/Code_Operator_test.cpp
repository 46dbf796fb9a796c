/*
 * Applies the script operators to literal operands and checks either the resulting value or the
 * exact recorded message. Operators work in place: the first or only operand is passed by
 * reference and holds the result afterwards. A failure returns false and puts its text in the
 * shared ErrorChannel, so ErrorRecorded has to be cleared before an expected failure, or an
 * earlier message would be kept.
 */
#include "runner/script/Code_Operator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "runner/script/Code_Phase1.h"

namespace qv {
namespace {

// One row of the table. When error is set, expected is ignored, and the R(0) in those rows is only
// a filler.
struct BinaryCase {
  RValue left;
  int32_t op;
  RValue right;
  RValue expected;  // kind and the field of that kind
  const char* error;  // null when the operator succeeds
};

RValue R(double v) { return RValue::Real(v); }
RValue S(const char* s) { return RValue::String(s); }

TEST(Operators, BinaryTable) {
  // Rules the rows pin down: div truncates toward zero (-7 div 2 is -3) and mod takes the sign of
  // the left operand (-7 mod 3 is -1). Bit operators round halves to even (2.5 becomes 2, 3.5
  // becomes 4). Right shift fills with zeros (-1 >> 60 is 15), and counts of 64 or -3 give 0.
  // Reals differing by 1e-14 compare equal, those differing by 1e-12 do not.
  const BinaryCase cases[] = {
      {S("ab"), OP_PLUS, S("cd"), S("abcd"), nullptr},
      {S("ab"), OP_PLUS, R(1), R(0), "Wrong type of arguments to +."},
      {R(1), OP_PLUS, S("ab"), R(0), "Wrong type of arguments to +."},
      {R(3), OP_TIMES, S("ab"), S("ababab"), nullptr},
      {R(0), OP_TIMES, S("ab"), S(""), nullptr},
      {R(-2), OP_TIMES, S("ab"), S(""), nullptr},
      {R(2.5), OP_TIMES, S("ab"), S("abab"), nullptr},
      {S("ab"), OP_TIMES, R(3), R(0), "Wrong type of arguments to *."},
      {R(7), OP_DIV, R(2), R(3), nullptr},
      {R(-7), OP_DIV, R(2), R(-3), nullptr},
      {R(7), OP_DIV, R(-2), R(-3), nullptr},
      {R(5), OP_DIVIDE, R(0), R(0), "Division by 0."},
      {R(5), OP_DIV, R(0), R(0), "Division by 0."},
      {R(5), OP_MOD, R(0), R(0), "Modulo by 0."},
      {R(7), OP_MOD, R(3), R(1), nullptr},
      {R(-7), OP_MOD, R(3), R(-1), nullptr},
      {R(7.5), OP_MOD, R(2), R(1.5), nullptr},
      {R(2.5), OP_BIT_OR, R(0), R(2), nullptr},
      {R(3.5), OP_BIT_OR, R(0), R(4), nullptr},
      {R(6), OP_BIT_AND, R(3), R(2), nullptr},
      {R(6), OP_BIT_XOR, R(3), R(5), nullptr},
      {R(1), OP_SHIFT_LEFT, R(3), R(8), nullptr},
      {R(-1), OP_SHIFT_RIGHT, R(60), R(15), nullptr},
      {R(1), OP_SHIFT_LEFT, R(64), R(0), nullptr},
      {R(1), OP_SHIFT_LEFT, R(-3), R(0), nullptr},
      {R(1), OP_SHIFT_RIGHT, R(1e300), R(0), nullptr},
      {S("abc"), OP_LESS, S("abd"), R(1), nullptr},
      {S("B"), OP_LESS, S("a"), R(1), nullptr},
      {S("ab"), OP_LESS, S("abc"), R(1), nullptr},
      {S("a"), OP_EQUAL, R(1), R(0), "Cannot compare arguments."},
      {R(1), OP_EQUAL, R(1 + 1e-14), R(1), nullptr},
      {R(1), OP_EQUAL, R(1 + 1e-12), R(0), nullptr},
      {R(1), TOKEN_ASSIGN, R(1 + 1e-14), R(1), nullptr},
      {R(0.1 + 0.2), OP_EQUAL, R(0.3), R(1), nullptr},
      {R(1), OP_NOT_EQUAL, R(1 + 1e-14), R(0), nullptr},
      {R(1), OP_LESS_EQUAL, R(1 + 1e-14), R(1), nullptr},
      {R(1 + 1e-14), OP_GREATER, R(1), R(0), nullptr},
      {R(1), OP_GREATER_EQUAL, R(1 + 1e-14), R(1), nullptr},
      {R(0.5), OP_AND, R(0.5), R(1), nullptr},
      {R(0.49), OP_OR, R(0), R(0), nullptr},
      {R(1), OP_XOR, R(0), R(1), nullptr},
      {R(1), OP_XOR, R(1), R(0), nullptr},
      {S("x"), OP_AND, R(1), R(0), "Wrong type of arguments for &&."},
      {R(1), OP_OR, S("x"), R(0), "Wrong type of arguments for ||."},
      {R(1), OP_XOR, S("x"), R(0), "Wrong type of arguments for ^^."},
      {S("x"), OP_BIT_OR, R(1), R(0), "Wrong type of arguments for |."},
      {S("x"), OP_BIT_AND, R(1), R(0), "Wrong type of arguments for &."},
      {S("x"), OP_BIT_XOR, R(1), R(0), "Wrong type of arguments for ^."},
      {S("x"), OP_SHIFT_LEFT, R(1), R(0), "Wrong type of arguments for <<."},
      {S("x"), OP_SHIFT_RIGHT, R(1), R(0), "Wrong type of arguments for >>."},
      {S("x"), OP_MINUS, R(1), R(0), "Wrong type of arguments to -."},
      {S("x"), OP_DIVIDE, R(1), R(0), "Wrong type of arguments to /."},
      {S("x"), OP_DIV, R(1), R(0), "Wrong type of arguments to div."},
      {S("x"), OP_MOD, R(1), R(0), "Wrong type of arguments to mod."},
      {R(1), OP_BIT_NOT, R(1), R(0), "Internal error: unknown binary operator."},
      {R(1e300), OP_DIV, R(1e-300), R(2147483647), nullptr},
      {R(1), OP_PLUS, R(std::nan("")), R(std::nan("")), nullptr},
  };
  // The source text is itself "expression", which is why the messages below contain that word
  // twice: once from the fixed prefix and once from the text.
  CCode code("expression", true);
  for (const BinaryCase& c : cases) {
    ErrorChannel.ErrorRecorded = false;
    // The operator overwrites its left operand, so it gets a copy; c.left is still needed for the
    // trace and the kind check.
    RValue left = c.left;
    const bool ok = ApplyBinaryOperator(code, 1, c.op, left, c.right);
    SCOPED_TRACE(std::to_string(c.op) + " " + c.left.str + std::to_string(c.left.real));
    if (c.error) {
      EXPECT_FALSE(ok);
      EXPECT_EQ(ErrorChannel.ErrorText, std::string("Error in expression:expression\r position 1: ") + c.error);
      // The table's one failing comparison, "a" == 1, is exempt from this check; every other
      // failure must leave the operand's kind as it was.
      if (c.op != OP_EQUAL) {
        EXPECT_EQ(left.kind, c.left.kind);  // left unchanged
      }
      continue;
    }
    // ASSERT leaves the test at once, so rows after an unexpected failure are not run.
    ASSERT_TRUE(ok) << ErrorChannel.ErrorText;
    EXPECT_EQ(left.kind, c.expected.kind);
    if (c.expected.kind == VALUE_STRING) {
      EXPECT_EQ(left.str, c.expected.str);
    } else if (std::isnan(c.expected.real)) {
      // NaN is unequal to itself, so the exact comparison below could not match it.
      EXPECT_TRUE(std::isnan(left.real));
    } else {
      EXPECT_EQ(left.real, c.expected.real);
    }
  }
}

// A comparison sets kind and real but leaves str alone, so a value's kind decides which field
// counts; leftover text means nothing once the kind is VALUE_REAL.
TEST(Operators, ComparisonKeepsTheOldText) {
  CCode code("e", true);
  RValue left = S("abc");
  ASSERT_TRUE(ApplyBinaryOperator(code, 1, OP_EQUAL, left, S("abc")));
  EXPECT_EQ(left.kind, VALUE_REAL);
  EXPECT_EQ(left.real, 1);
  EXPECT_EQ(left.str, "abc");
}

// Not treats 0.5 and above as true, so 0.5 gives 0 and 0.49 gives 1. For the complement, 1e300 is
// first limited to INT64_MAX, whose complement is -2^63, a value a double holds exactly.
TEST(Operators, Unary) {
  CCode code("e", true);
  struct Case {
    int32_t op;
    double in, out;
  } cases[] = {{OP_NOT, 0.5, 0}, {OP_NOT, 0.49, 1}, {OP_MINUS, 2, -2}, {OP_PLUS, 2, 2},
               {OP_BIT_NOT, 5, -6}, {OP_BIT_NOT, 0, -1}, {OP_BIT_NOT, 1e300, static_cast<double>(~INT64_MAX)}};
  for (const Case& c : cases) {
    RValue v = R(c.in);
    ASSERT_TRUE(ApplyUnaryOperator(code, 1, c.op, v));
    EXPECT_EQ(v.real, c.out);
  }
  ErrorChannel.ErrorRecorded = false;
  RValue s = S("a");
  EXPECT_FALSE(ApplyUnaryOperator(code, 1, OP_MINUS, s));
  EXPECT_EQ(ErrorChannel.ErrorText, "Error in expression:e\r position 1: Wrong type of arguments to unary operator.");
  ErrorChannel.ErrorRecorded = false;
  RValue v = R(1);
  // A real operand gets past the type check, so the failure comes from the operator, which has no
  // unary form.
  EXPECT_FALSE(ApplyUnaryOperator(code, 1, OP_TIMES, v));
  EXPECT_EQ(ErrorChannel.ErrorText, "Error in expression:e\r position 1: Internal error: unknown unary operator.");
}

// 1e12 copies of two characters would be 2e12 characters, so the operator must report an error
// instead of building the text.
TEST(Operators, HugeTextsAreRefused) {
  CCode code("e", true);
  ErrorChannel.ErrorRecorded = false;
  RValue left = R(1e12);
  EXPECT_FALSE(ApplyBinaryOperator(code, 1, OP_TIMES, left, S("ab")));
  EXPECT_NE(ErrorChannel.ErrorText.find(STRING_TOO_LONG), std::string::npos);
}

}  // namespace
}  // namespace qv
