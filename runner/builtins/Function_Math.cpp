// Arithmetic, random numbers, strings and conversions, plane geometry.
#include "runner/builtins/Function_Math.h"

#include <locale.h>
#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>

#include "runner/builtins/Builtin_Handler.h"
#include "runner/support/Support_Number_Text.h"
#include "runner/support/Support_Number.h"
#include "runner/support/Support_Random.h"
#include "runner/script/Code_Error.h"
#include "runner/script/Code_Function.h"

namespace qv {

namespace {

// The arithmetic runs in extended precision and is stored as 64-bit reals, as the
// games were made with; an operation that would trap there (a domain error, a division
// by zero, an overflow of the stored result) is checked in code and reported instead.
constexpr long double PI_L = 3.14159265358979323846264338327950288L;

using builtin_args::Num;

void Answer(RValue& result, long double value) { result.SetReal(static_cast<double>(value)); }

// Reports a failed math operation; the result stays the preset real 0.
void MathError(const char* message) { ShowRuntimeError(message, false); }

// Stores an extended result, or reports when it does not fit a 64-bit real.
void AnswerChecked(RValue& result, long double value, const char* message) {
  // Storing overflows exactly when the value rounds beyond the largest 64-bit real.
  if (!std::isfinite(static_cast<double>(value))) {
    MathError(message);
    return;
  }
  Answer(result, value);
}

// ---- Kinds and random numbers

QV_BUILTIN(is_real) {
  result.SetReal(args[0].kind == VALUE_REAL ? 1 : 0);
}

QV_BUILTIN(is_string) {
  result.SetReal(args[0].kind == VALUE_STRING ? 1 : 0);
}

QV_BUILTIN(random) {
  Answer(result, static_cast<long double>(RandomReal()) * Num(args, 0));
}

QV_BUILTIN(random_range) {
  long double low = Num(args, 0), high = Num(args, 1);
  Answer(result, low + static_cast<long double>(RandomReal()) * (high - low));
}

// One integer draw from low to high (low <= high), spans of up to 2^32 values.
int64_t DrawBetween(int64_t low, int64_t high) {
  uint64_t span = static_cast<uint64_t>(high - low) + 1;
  if (span > UINT32_MAX) {
    // The upper 32 bits of seed * 2^32 are the advanced seed itself.
    RandomInteger(0);
    return low + GetRandomSeed();
  }
  return low + RandomInteger(static_cast<uint32_t>(span));
}

QV_BUILTIN(irandom) {
  int64_t top = FloorToInt(Num(args, 0));
  // A limit from -1 up to below 0 draws below floor + 1 = 0, which is always 0. A limit
  // under -1 draws from it up to 0, so the result keeps the limit's sign.
  if (top == -1) return result.SetReal(RandomInteger(0));
  result.SetReal(static_cast<double>(top >= 0 ? DrawBetween(0, top) : DrawBetween(top, 0)));
}

QV_BUILTIN(irandom_range) {
  int64_t low = FloorToInt(Num(args, 0)), high = FloorToInt(Num(args, 1));
  if (high < low) std::swap(low, high);  // the range read either way round
  result.SetReal(static_cast<double>(DrawBetween(low, high)));
}

QV_BUILTIN(random_set_seed) {
  SetRandomSeed(static_cast<uint32_t>(static_cast<uint64_t>(RoundToInt64(Num(args, 0)))));
}

QV_BUILTIN(random_get_seed) {
  result.SetReal(static_cast<int32_t>(GetRandomSeed()));
}

QV_BUILTIN(randomize) { RandomizeSeed(); }

// ---- Numeric functions

QV_BUILTIN(abs) {
  result.SetReal(std::fabs(Num(args, 0)));
}

QV_BUILTIN(round) {
  result.SetReal(static_cast<double>(RoundToInt64(Num(args, 0))));
}

QV_BUILTIN(floor) {
  result.SetReal(FloorToInt(Num(args, 0)));
}

QV_BUILTIN(ceil) {
  result.SetReal(-static_cast<double>(FloorToInt(-Num(args, 0))));
}

QV_BUILTIN(sign) {
  double x = Num(args, 0);
  result.SetReal(x <= -RealEpsilon ? -1 : (x >= RealEpsilon ? 1 : 0));
}

QV_BUILTIN(frac) {
  double x = Num(args, 0);
  result.SetReal(x - std::trunc(x));
}

QV_BUILTIN(sqrt) {
  double x = Num(args, 0);
  if (std::isnan(x) || x < 0) return MathError("Cannot apply sqrt to negative number.");
  Answer(result, std::sqrt(static_cast<long double>(x)));
}

QV_BUILTIN(sqr) {
  long double x = Num(args, 0);
  Answer(result, x * x);
}

QV_BUILTIN(exp) {
  AnswerChecked(result, std::exp(static_cast<long double>(Num(args, 0))), "Error in function exp().");
}

// The logarithms of 0 or less (and of a value that is not a number) trap.
void Logarithm(const RValue* args, RValue& result, long double (*log)(long double), const char* message) {
  double x = Num(args, 0);
  if (!(x > 0)) return MathError(message);
  Answer(result, log(x));
}

QV_BUILTIN(ln) {
  Logarithm(args, result, [](long double x) { return std::log(x); }, "Error in function ln().");
}

QV_BUILTIN(log2) {
  Logarithm(args, result, [](long double x) { return std::log2(x); }, "Error in function log2().");
}

QV_BUILTIN(log10) {
  Logarithm(args, result, [](long double x) { return std::log10(x); }, "Error in function log10().");
}

QV_BUILTIN(sin) {
  Answer(result, std::sin(static_cast<long double>(Num(args, 0))));
}

QV_BUILTIN(cos) {
  Answer(result, std::cos(static_cast<long double>(Num(args, 0))));
}

QV_BUILTIN(tan) {
  Answer(result, std::tan(static_cast<long double>(Num(args, 0))));
}

QV_BUILTIN(arcsin) {
  double x = Num(args, 0);
  if (!(x >= -1 && x <= 1)) return MathError("Error in function arcsin().");
  Answer(result, std::asin(static_cast<long double>(x)));
}

QV_BUILTIN(arccos) {
  double x = Num(args, 0);
  if (!(x >= -1 && x <= 1)) return MathError("Error in function arccos().");
  Answer(result, std::acos(static_cast<long double>(x)));
}

QV_BUILTIN(arctan) {
  double x = Num(args, 0);
  if (std::isnan(x)) return MathError("Error in function arctan().");
  Answer(result, std::atan(static_cast<long double>(x)));
}

QV_BUILTIN(arctan2) {
  double y = Num(args, 0), x = Num(args, 1);
  if (std::isnan(x) || std::isnan(y)) return MathError("Error in function arctan2().");
  Answer(result, std::atan2(static_cast<long double>(y), static_cast<long double>(x)));
}

QV_BUILTIN(degtorad) {
  Answer(result, static_cast<long double>(Num(args, 0)) * PI_L / 180);
}

QV_BUILTIN(radtodeg) {
  Answer(result, static_cast<long double>(Num(args, 0)) * 180 / PI_L);
}

QV_BUILTIN(power) {
  constexpr const char* message = "Error in function power().";
  double x = Num(args, 0), n = Num(args, 1);
  if (std::isnan(x) || std::isnan(n)) return MathError(message);
  if (n == std::trunc(n) && std::fabs(n) <= 2147483647.0) {
    // Repeated squaring in extended precision; an overflow on the way traps.
    uint32_t e = static_cast<uint32_t>(std::fabs(n));
    long double value = 1, square = x;
    while (e != 0) {
      if (e & 1) value *= square;
      e >>= 1;
      if (e != 0) square *= square;
      if (std::isinf(value) || std::isinf(square)) return MathError(message);
    }
    if (n < 0) {
      if (value == 0) return MathError(message);  // 0 to a negative whole power
      value = 1 / value;
    }
    return AnswerChecked(result, value, message);
  }
  if (x == 0) return;  // 0 to any fractional power, negative ones too
  if (x < 0) return MathError(message);
  AnswerChecked(result, std::exp(n * std::log(static_cast<long double>(x))), message);
}

QV_BUILTIN(logn) {
  double n = Num(args, 0), x = Num(args, 1);
  if (!(n > 0) || !(x > 0) || n == 1) return MathError("Error in function logn().");
  Answer(result, std::log2(static_cast<long double>(x)) / std::log2(static_cast<long double>(n)));
}

// ---- Over any number of arguments

// The first smallest (or largest) argument, whole: reals by their real fields while the
// running answer is a real, strings by their texts while it is a string.
void Extreme(int32_t argc, const RValue* args, RValue& result, bool largest) {
  if (argc <= 0) return;
  result = args[0];
  for (int32_t i = 1; i < argc; ++i) {
    bool replace;
    if (result.kind == VALUE_STRING) {
      int order = args[i].str.compare(result.str);  // character codes, unsigned
      replace = largest ? order > 0 : order < 0;
    } else {
      replace = largest ? args[i].real > result.real : args[i].real < result.real;
    }
    if (replace) result = args[i];
  }
}

QV_BUILTIN(min) {
  Extreme(argc, args, result, false);
}

QV_BUILTIN(max) {
  Extreme(argc, args, result, true);
}

QV_BUILTIN(min3) { Extreme(3, args, result, false); }

QV_BUILTIN(max3) { Extreme(3, args, result, true); }

QV_BUILTIN(mean) {
  if (argc <= 0) return;
  long double sum = 0;
  for (int32_t i = 0; i < argc; ++i) sum += args[i].real;
  Answer(result, sum / argc);
}

QV_BUILTIN(median) {
  double half = argc / 2.0;
  for (int32_t i = 0; i < argc; ++i) {
    int32_t smaller = 0, not_greater = 0;
    for (int32_t j = 0; j < argc; ++j) {
      if (args[j].real < args[i].real) ++smaller;
      if (args[j].real <= args[i].real) ++not_greater;
    }
    if (smaller < half && not_greater >= half) {
      result = args[i];
      return;
    }
  }
}

QV_BUILTIN(choose) {
  uint32_t pick = RandomInteger(static_cast<uint32_t>(argc < 0 ? 0 : argc));
  if (argc > 0) result = args[pick];
}

// ---- Plane geometry

// Snaps a length within 0.0001 of a whole number to it.
double Snapped(long double r) {
  double value = static_cast<double>(r);
  double whole = static_cast<double>(RoundToInt64(value));
  return std::fabs(value - whole) < 0.0001 ? whole : value;
}

QV_BUILTIN(point_distance) {
  long double dx = static_cast<long double>(Num(args, 2)) - Num(args, 0);
  long double dy = static_cast<long double>(Num(args, 3)) - Num(args, 1);
  Answer(result, std::sqrt(dx * dx + dy * dy));
}

QV_BUILTIN(point_direction) {
  long double dx = static_cast<long double>(Num(args, 2)) - Num(args, 0);
  long double dy = static_cast<long double>(Num(args, 3)) - Num(args, 1);
  if (dx == 0) {
    result.SetReal(dy > 0 ? 270 : (dy < 0 ? 90 : 0));
    return;
  }
  long double a = std::atan2(dy, dx) * 180 / PI_L;
  Answer(result, a <= 0 ? 0 - a : 360 - a);  // 0 - a: a direction of 0 is never -0
}

QV_BUILTIN(lengthdir_x) {
  long double angle = static_cast<long double>(Num(args, 1)) * PI_L / 180;
  result.SetReal(Snapped(Num(args, 0) * std::cos(angle)));
}

QV_BUILTIN(lengthdir_y) {
  long double angle = static_cast<long double>(Num(args, 1)) * PI_L / 180;
  result.SetReal(Snapped(-Num(args, 0) * std::sin(angle)));
}

// ---- Strings and conversions (byte strings; positions count from 1)

const std::string& Text(const RValue* args, int32_t i) { return args[i].str; }

// A text that reads as a number: optional spaces, an optional sign, digits with an
// optional point, an optional exponent, optional spaces; "." is the only decimal mark.
bool ReadNumber(const std::string& text, double& value) {
  size_t at = 0, end = text.size();
  while (at < end && text[at] == ' ') ++at;
  while (end > at && text[end - 1] == ' ') --end;
  std::string number;
  if (at < end && (text[at] == '+' || text[at] == '-')) {
    if (text[at] == '-') number += '-';
    ++at;
  }
  size_t digits = 0;
  while (at < end && text[at] >= '0' && text[at] <= '9') number += text[at++], ++digits;
  if (at < end && text[at] == '.') {
    number += text[at++];
    while (at < end && text[at] >= '0' && text[at] <= '9') number += text[at++], ++digits;
  }
  if (digits == 0) return false;
  if (at < end && (text[at] == 'e' || text[at] == 'E')) {
    number += text[at++];
    if (at < end && (text[at] == '+' || text[at] == '-')) number += text[at++];
    size_t exponent_digits = 0;
    while (at < end && text[at] >= '0' && text[at] <= '9') number += text[at++], ++exponent_digits;
    if (exponent_digits == 0) return false;
  }
  if (at != end) return false;
  // The text is now plain ASCII in the C locale's form; a value too large for a 64-bit
  // real is an error, one too small for it reads as what the conversion keeps (0).
  static const locale_t c_locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  value = strtod_l(number.c_str(), nullptr, c_locale);
  return std::isfinite(value);
}

QV_BUILTIN(real) {
  if (args[0].kind != VALUE_STRING) {
    result.SetReal(args[0].real);
    return;
  }
  const std::string& text = Text(args, 0);
  bool blank = std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) <= ' '; });
  if (blank) return;
  double value = 0;
  if (!ReadNumber(text, value)) return ShowRuntimeError("Error in function real().", false);
  result.SetReal(value);
}

QV_BUILTIN(string) {
  result.SetString(args[0].kind == VALUE_STRING ? args[0].str : RealToString(args[0].real));
}

QV_BUILTIN(string_format) {
  if (args[0].kind == VALUE_STRING) {
    result.SetString(args[0].str);
    return;
  }
  // The padding is the only part whose length the game chooses.
  const int32_t tot = RoundToInt(Num(args, 1));
  if (tot > 0 && !BuiltinTextFits(static_cast<uint64_t>(tot))) return result.SetString(std::string());
  result.SetString(RealToFormattedString(args[0].real, tot, RoundToInt(Num(args, 2))));
}

QV_BUILTIN(chr) {
  // The low byte of the whole 64-bit rounding: a code beyond the 32-bit range keeps it.
  result.SetString(std::string(1, static_cast<char>(RoundToBits(Num(args, 0)) & 0xFF)));
}

QV_BUILTIN(ord) {
  const std::string& text = Text(args, 0);
  result.SetReal(text.empty() ? 0 : static_cast<unsigned char>(text[0]));
}

QV_BUILTIN(string_length) {
  result.SetReal(static_cast<double>(Text(args, 0).size()));
}

// The position (from 1) of the first occurrence of part at or after the 0-based start,
// 0 for none or an empty part.
size_t FindFrom(const std::string& text, const std::string& part, size_t start) {
  if (part.empty()) return 0;
  size_t at = text.find(part, start);
  return at == std::string::npos ? 0 : at + 1;
}

QV_BUILTIN(string_pos) {
  result.SetReal(static_cast<double>(FindFrom(Text(args, 1), Text(args, 0), 0)));
}

std::string CopyOf(const std::string& text, int64_t index, int64_t count) {
  int64_t n = static_cast<int64_t>(text.size());
  if (n == 0 || index > n || count < 0) return std::string();
  if (index < 1) index = 1;
  if (count > n - index + 1) count = n - index + 1;
  return text.substr(static_cast<size_t>(index - 1), static_cast<size_t>(count));
}

QV_BUILTIN(string_copy) {
  result.SetString(CopyOf(Text(args, 0), RoundToInt(Num(args, 1)), RoundToInt(Num(args, 2))));
}

QV_BUILTIN(string_char_at) {
  result.SetString(CopyOf(Text(args, 0), RoundToInt(Num(args, 1)), 1));
}

QV_BUILTIN(string_delete) {
  std::string text = Text(args, 0);
  int64_t n = static_cast<int64_t>(text.size());
  int64_t index = RoundToInt(Num(args, 1)), count = RoundToInt(Num(args, 2));
  if (index >= 1 && index <= n && count > 0) {
    if (count > n - index + 1) count = n - index + 1;
    text.erase(static_cast<size_t>(index - 1), static_cast<size_t>(count));
  }
  result.SetString(std::move(text));
}

QV_BUILTIN(string_insert) {
  const std::string& part = Text(args, 0);
  std::string text = Text(args, 1);
  int64_t n = static_cast<int64_t>(text.size());
  int64_t index = RoundToInt(Num(args, 2));
  if (!part.empty()) {
    if (!BuiltinTextFits(uint64_t{part.size()} + text.size())) return result.SetString(std::string());
    if (index < 1) index = 1;
    if (index > n + 1) index = n + 1;
    text.insert(static_cast<size_t>(index - 1), part);
  }
  result.SetString(std::move(text));
}

QV_BUILTIN(string_lower) {
  std::string text = Text(args, 0);
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  result.SetString(std::move(text));
}

QV_BUILTIN(string_upper) {
  std::string text = Text(args, 0);
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  result.SetString(std::move(text));
}

QV_BUILTIN(string_repeat) {
  const std::string& text = Text(args, 0);
  int64_t count = RoundToInt(Num(args, 1));
  std::string repeated;
  if (count > 0 && !text.empty()) {
    // count is below 2^31 and a text below 2^63 bytes: the product cannot overflow.
    if (!BuiltinTextFits(static_cast<uint64_t>(count) * text.size())) return result.SetString(std::string());
    repeated.reserve(static_cast<size_t>(count) * text.size());
    for (int64_t i = 0; i < count; ++i) repeated += text;
  }
  result.SetString(std::move(repeated));
}

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

template <typename Keep>
void KeepOnly(const RValue* args, RValue& result, Keep keep) {
  std::string kept;
  for (char c : Text(args, 0)) {
    if (keep(c)) kept += c;
  }
  result.SetString(std::move(kept));
}

QV_BUILTIN(string_letters) {
  KeepOnly(args, result, IsLetter);
}

QV_BUILTIN(string_digits) {
  KeepOnly(args, result, IsDigit);
}

QV_BUILTIN(string_lettersdigits) {
  KeepOnly(args, result, [](char c) { return IsLetter(c) || IsDigit(c); });
}

// Replaces the first occurrence of part, or every one from left to right without
// looking again at inserted text; an empty part changes nothing. A result longer than a
// text may be is reported and gives the empty string, before it is made.
std::string Replaced(const std::string& text, const std::string& part, const std::string& with, bool all) {
  if (part.empty()) return text;
  uint64_t occurrences = 0;
  for (size_t found = FindFrom(text, part, 0); found != 0 && (all || occurrences == 0);
       found = FindFrom(text, part, found - 1 + part.size())) {
    ++occurrences;
  }
  // Every occurrence lies in text, so the length cannot overflow.
  const uint64_t length = text.size() - occurrences * part.size() + occurrences * with.size();
  if (!BuiltinTextFits(length)) return std::string();
  std::string out;
  out.reserve(static_cast<size_t>(length));
  size_t start = 0;
  for (size_t found = FindFrom(text, part, 0); found != 0; found = all ? FindFrom(text, part, start) : 0) {
    out.append(text, start, found - 1 - start);
    out += with;
    start = found - 1 + part.size();
  }
  out.append(text, start, std::string::npos);
  return out;
}

QV_BUILTIN(string_replace) {
  result.SetString(Replaced(Text(args, 0), Text(args, 1), Text(args, 2), false));
}

QV_BUILTIN(string_replace_all) {
  result.SetString(Replaced(Text(args, 0), Text(args, 1), Text(args, 2), true));
}

QV_BUILTIN(string_count) {
  const std::string& part = Text(args, 0);
  const std::string& text = Text(args, 1);
  int64_t count = 0;
  for (size_t found = FindFrom(text, part, 0); found != 0; found = FindFrom(text, part, found - 1 + part.size())) {
    ++count;
  }
  result.SetReal(static_cast<double>(count));
}

// name, handler, argument count (-1: any number). The order fixes the ids 135 to 197.
constexpr BuiltinTableEntry kMathFunctions[] = {
    // Kinds and random numbers
    {"is_real", is_real, 1},
    {"is_string", is_string, 1},
    {"random", random, 1},
    {"random_range", random_range, 2},
    {"irandom", irandom, 1},
    {"irandom_range", irandom_range, 2},
    {"random_set_seed", random_set_seed, 1},
    {"random_get_seed", random_get_seed, 0},
    {"randomize", randomize, 0},

    // Numeric functions
    {"abs", abs, 1},
    {"round", round, 1},
    {"floor", floor, 1},
    {"ceil", ceil, 1},
    {"sign", sign, 1},
    {"frac", frac, 1},
    {"sqrt", sqrt, 1},
    {"sqr", sqr, 1},
    {"exp", exp, 1},
    {"ln", ln, 1},
    {"log2", log2, 1},
    {"log10", log10, 1},
    {"sin", sin, 1},
    {"cos", cos, 1},
    {"tan", tan, 1},
    {"arcsin", arcsin, 1},
    {"arccos", arccos, 1},
    {"arctan", arctan, 1},
    {"arctan2", arctan2, 2},
    {"degtorad", degtorad, 1},
    {"radtodeg", radtodeg, 1},
    {"power", power, 2},
    {"logn", logn, 2},

    // Over any number of arguments
    {"min", min, -1},
    {"max", max, -1},
    {"min3", min3, 3},
    {"max3", max3, 3},
    {"mean", mean, -1},
    {"median", median, -1},
    {"choose", choose, -1},

    // Strings and conversions
    {"real", real, 1},
    {"string", string, 1},
    {"string_format", string_format, 3},
    {"chr", chr, 1},
    {"ord", ord, 1},
    {"string_length", string_length, 1},
    {"string_pos", string_pos, 2},
    {"string_copy", string_copy, 3},
    {"string_char_at", string_char_at, 2},
    {"string_delete", string_delete, 3},
    {"string_insert", string_insert, 3},
    {"string_lower", string_lower, 1},
    {"string_upper", string_upper, 1},
    {"string_repeat", string_repeat, 2},
    {"string_letters", string_letters, 1},
    {"string_digits", string_digits, 1},
    {"string_lettersdigits", string_lettersdigits, 1},
    {"string_replace", string_replace, 3},
    {"string_replace_all", string_replace_all, 3},
    {"string_count", string_count, 2},

    // Plane geometry
    {"point_distance", point_distance, 4},
    {"point_direction", point_direction, 4},
    {"lengthdir_x", lengthdir_x, 2},
    {"lengthdir_y", lengthdir_y, 2},
};

}  // namespace

void RegisterMathFunctions() {
  // Every one only computes (random numbers change only the generator's own state).
  RegisterBuiltinTable(kMathFunctions, true);
}

std::span<const BuiltinTableEntry> MathFunctionTable() { return kMathFunctions; }

}  // namespace qv
