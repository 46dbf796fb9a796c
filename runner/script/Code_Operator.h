// The semantics of the unary and two-operand operators on script values, shared by the
// interpreter and the constant folder so that both behave alike, errors included.
#pragma once

#include <cstddef>
#include <cstdint>

#include "runner/script/Code_Main.h"

namespace qv {

// No operator makes a text longer than this (64 MiB); a longer result is an error
// rather than an allocation that could exhaust memory.
constexpr size_t MAX_STRING_LENGTH = size_t{1} << 26;
constexpr const char* STRING_TOO_LONG = "String too long.";

// The rules of the operators on two reals that cannot fail on them (the interpreter's
// path on plain numbers uses them as they are): div and mod truncate the quotient
// toward zero into the signed 32-bit range, and shifts by a count outside 0 .. 63 give 0.
// div and mod by 0 are errors that only ApplyBinaryOperator reports.
// Inline for a quotient inside the 32-bit range, where converting truncates toward zero
// as the general rule does; out of line for the rest (clamped, NaN).
double TruncatedQuotientSlow(double quotient);
inline double TruncatedQuotient(double left, double right) {
  const double q = left / right;
  if (q > -2147483648.0 && q < 2147483648.0) return static_cast<double>(static_cast<int32_t>(q));
  return TruncatedQuotientSlow(q);
}
inline double RealDiv(double left, double right) { return TruncatedQuotient(left, right); }
inline double RealMod(double left, double right) { return left - TruncatedQuotient(left, right) * right; }
double RealShiftLeft(double left, double right);
double RealShiftRight(double left, double right);

// Failures are recorded against code at position and give false with the value left
// unchanged (a comparison may already have made left a real).
bool ApplyUnaryOperator(const CCode& code, int32_t position, int32_t op, RValue& value);
bool ApplyBinaryOperator(const CCode& code, int32_t position, int32_t op, RValue& left,
                         const RValue& right);

}  // namespace qv
