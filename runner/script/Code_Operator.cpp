/*
 * Applies the language's unary and binary operators to values already computed. Each operator
 * first checks the kinds of its operands, then works on the left value in place, so that value is
 * both input and result. Bit operators and shifts go through 64-bit integers and back to a real,
 * and comparisons of reals allow a tolerance. A wrong kind, a zero divisor or a text that would
 * grow too long is recorded against the source position and answered with false.
 */
#include "runner/script/Code_Operator.h"

#include <cmath>

#include "runner/support/Support_Number.h"
#include "runner/script/Code_Phase1.h"

namespace qv {

namespace {

// Returns false so that an operator can record its error and leave in one return statement.
bool Fail(const CCode& code, int32_t position, const char* message) {
  RecordCodeError(code, position, message);
  return false;
}

// Shifts by 0 to 63 bits; 64 and more give 0. A negative count gives 0 as well, so that
// no shift is ever undefined.
uint64_t ShiftLeft(uint64_t v, int64_t n) { return (n < 0 || n >= 64) ? 0 : v << n; }
uint64_t ShiftRight(uint64_t v, int64_t n) { return (n < 0 || n >= 64) ? 0 : v >> n; }

}  // namespace

// Truncation toward zero into the signed 32-bit range (clamped there).
double TruncatedQuotientSlow(double q) {
  // Rounding down above zero and up below it drops the fraction on both sides: 7.5 gives 7 and
  // -7.5 gives -7, where floor alone would give -8.
  return static_cast<double>(TruncToInt(q > 0 ? std::floor(q) : std::ceil(q)));
}
double RealShiftLeft(double left, double right) {
  // The shift is done unsigned and the bits are then read as signed, so 1 shifted left by 63 comes
  // out as -2^63.
  return static_cast<double>(
      static_cast<int64_t>(ShiftLeft(static_cast<uint64_t>(RoundToInt64(left)), RoundToInt64(right))));
}
double RealShiftRight(double left, double right) {
  // The result is read as unsigned and zeros come in from the left, so a negative left operand
  // gives a large positive number: -1 shifted by 1 is about 2^63.
  return static_cast<double>(ShiftRight(static_cast<uint64_t>(RoundToInt64(left)), RoundToInt64(right)));
}

namespace {

// Orders by unsigned byte value, so bytes above 127 sort after ASCII whether or not char is
// signed. "Z" against "a" gives 90 - 97 = -7; when one text begins with the whole of the other, as
// "ab" and "abc", the shorter comes first.
int CompareTexts(const std::string& a, const std::string& b) {
  const size_t n = a.size() < b.size() ? a.size() : b.size();
  for (size_t i = 0; i < n; ++i) {
    const int d = static_cast<unsigned char>(a[i]) - static_cast<unsigned char>(b[i]);
    if (d != 0) return d;
  }
  return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

}  // namespace

bool ApplyUnaryOperator(const CCode& code, int32_t position, int32_t op, RValue& value) {
  // Tested before the operator is looked at, so even a unary plus is refused on a text.
  if (value.kind != VALUE_REAL) return Fail(code, position, "Wrong type of arguments to unary operator.");
  switch (op) {
    case OP_NOT: value.real = RealIsTrue(value.real) ? 0.0 : 1.0; return true;
    case OP_PLUS: return true;
    case OP_MINUS: value.real = -value.real; return true;
    case OP_BIT_NOT: value.real = static_cast<double>(~RoundToInt64(value.real)); return true;
    default: return Fail(code, position, "Internal error: unknown unary operator.");
  }
}

// The checks of each operator come before its first write to left, so after a failure left still
// holds its old value.
bool ApplyBinaryOperator(const CCode& code, int32_t position, int32_t op, RValue& left,
                         const RValue& right) {
  const bool reals = left.kind == VALUE_REAL && right.kind == VALUE_REAL;
  switch (op) {
    case OP_PLUS:
      if (reals) {
        left.real += right.real;
        return true;
      }
      if (left.kind == VALUE_STRING && right.kind == VALUE_STRING) {
        // Appending an empty text passes whatever the length of left, since it adds nothing.
        if (left.str.size() + right.str.size() > MAX_STRING_LENGTH && !right.str.empty()) return Fail(code, position, STRING_TOO_LONG);
        left.str += right.str;
        return true;
      }
      return Fail(code, position, "Wrong type of arguments to +.");
    case OP_MINUS:
      if (!reals) return Fail(code, position, "Wrong type of arguments to -.");
      left.real -= right.real;
      return true;
    case OP_TIMES:
      if (reals) {
        left.real *= right.real;
        return true;
      }
      // Repeats a text, with the count on the left only: 3 * "ab" gives "ababab", while "ab" * 3
      // is an error. A count that rounds to 0 or less gives the empty text.
      if (left.kind == VALUE_REAL && right.kind == VALUE_STRING) {
        const int64_t n = RoundToInt64(left.real);
        std::string text;
        if (n > 0 && !right.str.empty()) {
          // Dividing the limit avoids a product that could overflow. Were the limit 10, a text of
          // 3 bytes would allow 10 / 3 = 3 repeats (9 bytes) and refuse 4. The test for an empty
          // text above also keeps this divisor from being 0.
          if (static_cast<uint64_t>(n) > MAX_STRING_LENGTH / right.str.size()) {
            return Fail(code, position, STRING_TOO_LONG);
          }
          text.reserve(static_cast<size_t>(n) * right.str.size());
          for (int64_t i = 0; i < n; ++i) text += right.str;
        }
        left.SetString(std::move(text));
        return true;
      }
      return Fail(code, position, "Wrong type of arguments to *.");
    case OP_DIVIDE:
      if (!reals) return Fail(code, position, "Wrong type of arguments to /.");
      if (right.real == 0.0) return Fail(code, position, "Division by 0.");
      left.real /= right.real;
      return true;
    case OP_DIV:
      if (!reals) return Fail(code, position, "Wrong type of arguments to div.");
      if (right.real == 0.0) return Fail(code, position, "Division by 0.");
      left.real = RealDiv(left.real, right.real);
      return true;
    case OP_MOD:
      if (!reals) return Fail(code, position, "Wrong type of arguments to mod.");
      if (right.real == 0.0) return Fail(code, position, "Modulo by 0.");
      left.real = RealMod(left.real, right.real);
      return true;
    case OP_AND:
      if (!reals) return Fail(code, position, "Wrong type of arguments for &&.");
      // Both operands have been evaluated by now, so nothing is skipped here when the left one
      // decides the result.
      left.real = (RealIsTrue(left.real) && RealIsTrue(right.real)) ? 1.0 : 0.0;
      return true;
    case OP_OR:
      if (!reals) return Fail(code, position, "Wrong type of arguments for ||.");
      left.real = (RealIsTrue(left.real) || RealIsTrue(right.real)) ? 1.0 : 0.0;
      return true;
    case OP_XOR:
      if (!reals) return Fail(code, position, "Wrong type of arguments for ^^.");
      // Compares truth values, not numbers: two different numbers that both count as true give 0.
      left.real = (RealIsTrue(left.real) != RealIsTrue(right.real)) ? 1.0 : 0.0;
      return true;
    case OP_BIT_OR:
      if (!reals) return Fail(code, position, "Wrong type of arguments for |.");
      // Reals are rounded to integers first, so 6 | 3 gives 7. Results beyond 2^53 may lose low
      // bits on the way back to a real.
      left.real = static_cast<double>(RoundToInt64(left.real) | RoundToInt64(right.real));
      return true;
    case OP_BIT_AND:
      if (!reals) return Fail(code, position, "Wrong type of arguments for &.");
      left.real = static_cast<double>(RoundToInt64(left.real) & RoundToInt64(right.real));
      return true;
    case OP_BIT_XOR:
      if (!reals) return Fail(code, position, "Wrong type of arguments for ^.");
      left.real = static_cast<double>(RoundToInt64(left.real) ^ RoundToInt64(right.real));
      return true;
    case OP_SHIFT_LEFT:
      if (!reals) return Fail(code, position, "Wrong type of arguments for <<.");
      left.real = RealShiftLeft(left.real, right.real);
      return true;
    case OP_SHIFT_RIGHT:
      if (!reals) return Fail(code, position, "Wrong type of arguments for >>.");
      left.real = RealShiftRight(left.real, right.real);
      return true;
    // An assignment token that arrives as an operator is a test for equality: it takes the inner
    // switch's default, as OP_EQUAL does.
    case TOKEN_ASSIGN:
    case OP_LESS:
    case OP_LESS_EQUAL:
    case OP_EQUAL:
    case OP_NOT_EQUAL:
    case OP_GREATER_EQUAL:
    case OP_GREATER: {
      if (left.kind != right.kind) return Fail(code, position, "Cannot compare arguments.");
      // Texts give a whole number, exactly 0 when equal, so both kinds can share the tests below.
      // For reals whose difference is half of RealEpsilon, the tests for equal, less or equal and
      // greater or equal hold, and the other three do not.
      const double d = reals ? left.real - right.real : static_cast<double>(CompareTexts(left.str, right.str));
      bool holds = false;
      switch (op) {
        case OP_LESS: holds = d < -RealEpsilon; break;
        case OP_LESS_EQUAL: holds = d <= RealEpsilon; break;
        case OP_NOT_EQUAL: holds = d < -RealEpsilon || d > RealEpsilon; break;
        case OP_GREATER_EQUAL: holds = d >= -RealEpsilon; break;
        case OP_GREATER: holds = d > RealEpsilon; break;
        default: holds = -RealEpsilon < d && d < RealEpsilon; break;
      }
      // The operands may have been texts, so the kind must be set along with the number.
      left.kind = VALUE_REAL;
      left.real = holds ? 1.0 : 0.0;
      return true;
    }
    default:
      return Fail(code, position, "Internal error: unknown binary operator.");
  }
}

}  // namespace qv
