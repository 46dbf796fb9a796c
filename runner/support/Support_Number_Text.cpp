#include "runner/support/Support_Number_Text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/os/LocalTime.h"

namespace qv {

namespace {

// The most significant digits a real is turned into before any rounding of ours: the
// decimal form of the 64-bit mantissa of the extended reals the runner computes in.
constexpr int32_t MAX_DIGITS = 18;
constexpr double TWO_POW_63 = 9223372036854775808.0;
// More decimals than any finite real has significant digits after the point.
constexpr int32_t ALL_DECIMALS = 400;

// A finite real as decimal digits: value = 0.d1 d2 d3 ... x 10^exponent, no trailing
// zeros; zero has no digits.
struct DecimalDigits {
  bool negative = false;
  std::string digits;
  int32_t exponent = 0;
};

// Rounds the digits half away from zero so that at most `keep` of them remain; a carry
// out of the first digit raises the exponent, and nothing kept (keep below 0) is zero.
void RoundDigitsAt(DecimalDigits& d, int64_t keep) {
  if (keep >= static_cast<int64_t>(d.digits.size())) return;
  if (keep < 0) {
    d.digits.clear();
    return;
  }
  const bool up = d.digits[keep] >= '5';
  d.digits.resize(keep);
  if (up) {
    int64_t at = keep - 1;
    while (at >= 0 && d.digits[at] == '9') d.digits[at--] = '0';
    if (at >= 0) {
      d.digits[at] += 1;
    } else {
      d.digits.insert(d.digits.begin(), '1');  // all nines, or nothing kept: a new first digit
      d.exponent += 1;
    }
  }
  while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
}

// The decimal digits of |x| (not zero), as many as `count`, rounded to nearest by the
// conversion; `count` large enough (780) gives every digit of the exact binary value.
DecimalDigits ConvertedDigits(double magnitude, int32_t count) {
  char text[800];
  std::snprintf(text, sizeof text, "%.*e", count - 1, magnitude);
  // text is "d.ddd...de[+-]xx".
  DecimalDigits d;
  d.digits += text[0];
  d.digits.append(text + 2, static_cast<size_t>(count - 1));
  d.exponent = std::atoi(text + count + 2) + 1;
  return d;
}

// The digits of |x| rounded half away from zero to MAX_DIGITS significant digits, from
// its exact binary value.
DecimalDigits LeadingDigits(double magnitude) {
  DecimalDigits d = ConvertedDigits(magnitude, 40);
  // Forty digits decide the rounding unless they show an exact half, which may be the
  // conversion's own rounding of a tail just below it: then all the digits are taken.
  const std::string tail = d.digits.substr(MAX_DIGITS);
  if (tail[0] == '5' && tail.find_first_not_of('0', 1) == std::string::npos) d = ConvertedDigits(magnitude, 780);
  RoundDigitsAt(d, MAX_DIGITS);
  return d;
}

// The digits of x rounded half away from zero three times: to 18 significant digits from
// the exact value, to `precision` significant digits, then to `decimals` decimals. The
// steps are not one rounding: 1.005 is 1.00499999999999989... in binary, 1.005000000 at
// ten digits and so 1.01 at two decimals.
DecimalDigits DigitsOf(double x, int32_t precision, int32_t decimals) {
  DecimalDigits result;
  if (x == 0.0) return result;
  result = LeadingDigits(std::fabs(x));
  RoundDigitsAt(result, precision);
  RoundDigitsAt(result, static_cast<int64_t>(result.exponent) + decimals);
  if (result.digits.empty()) result.exponent = 0;
  // A negative value keeps its sign when all its digits round away: -0.004 is "-0.00".
  result.negative = x < 0;
  return result;
}

char DigitAt(const DecimalDigits& d, int64_t position) {
  if (position < 0 || position >= static_cast<int64_t>(d.digits.size())) return '0';
  return d.digits[position];
}

// d1.d2d3...E[-]n, the mantissa without trailing zeros.
std::string ExponentText(const DecimalDigits& d, char mark) {
  std::string text = d.negative ? "-" : "";
  if (d.digits.empty()) return "0";
  text += d.digits[0];
  if (d.digits.size() > 1) {
    text += mark;
    text.append(d.digits, 1, std::string::npos);
  }
  int32_t power = d.exponent - 1;
  text += 'E';
  if (power < 0) text += '-';
  text += std::to_string(std::abs(power));
  return text;
}

// The whole part and `decimals` digits after the mark.
std::string PlainText(const DecimalDigits& d, int32_t decimals, char mark) {
  std::string text = d.negative ? "-" : "";
  if (d.exponent > 0) {
    for (int64_t i = 0; i < d.exponent; ++i) text += DigitAt(d, i);
  } else {
    text += '0';
  }
  if (decimals > 0) {
    text += mark;
    for (int64_t i = 0; i < decimals; ++i) text += DigitAt(d, static_cast<int64_t>(d.exponent) + i);
  }
  return text;
}

// Fixed point with `decimals` decimals and at most `precision` significant digits; the
// exponent form when the whole part has more than `precision` digits.
std::string FixedText(double x, int32_t precision, int32_t decimals, char mark) {
  DecimalDigits d = DigitsOf(x, precision, decimals);
  if (d.exponent > precision) return ExponentText(DigitsOf(x, precision, MAX_DIGITS * 2), mark);
  return PlainText(d, decimals, mark);
}

bool IsWholeInt64(double x) { return std::isfinite(x) && std::fabs(x) < TWO_POW_63 && x == std::trunc(x); }

std::string WholeText(double x) { return std::to_string(static_cast<int64_t>(x)); }

}  // namespace

std::string RealToString(double x) {
  if (!std::isfinite(x) || std::fabs(x) >= TWO_POW_63) return "ERROR";
  return ShownNumberText(x, '.');
}

std::string RealToFormattedString(double x, int32_t tot, int32_t dec) {
  if (dec < 0) dec = 0;
  if (dec > MAX_DIGITS) dec = MAX_DIGITS;
  std::string text = std::isfinite(x) ? FixedText(x, MAX_DIGITS, dec, '.') : "ERROR";
  if (tot > static_cast<int64_t>(text.size())) text.insert(0, static_cast<size_t>(tot) - text.size(), ' ');
  return text;
}

std::string ShownNumberText(double x, char decimal_mark) {
  if (!std::isfinite(x)) return "ERROR";
  if (IsWholeInt64(x)) return WholeText(x);
  return FixedText(x, 10, 2, decimal_mark);
}

std::string FixedNumberText(double x, int32_t precision, int32_t decimals, char decimal_mark) {
  if (!std::isfinite(x)) return "ERROR";
  precision = std::clamp(precision, 1, MAX_DIGITS);
  decimals = std::clamp(decimals, 0, MAX_DIGITS);
  return FixedText(x, precision, decimals, decimal_mark);
}

std::string ShownNumberText(double x) { return ShownNumberText(x, platform::LocaleDecimalMark()); }

std::string GeneralNumberText(double x, int32_t precision, char decimal_mark) {
  if (precision < 1) precision = 1;
  if (precision > MAX_DIGITS) precision = MAX_DIGITS;
  if (std::isnan(x)) return "NAN";
  if (std::isinf(x)) return x > 0 ? "INF" : "-INF";
  // Every significant digit is kept whatever the magnitude: the smallest reals lie
  // some 324 places after the point.
  DecimalDigits d = DigitsOf(x, precision, ALL_DECIMALS);
  if (d.digits.empty()) return "0";
  if (d.exponent > precision || d.exponent < -4) return ExponentText(d, decimal_mark);
  int64_t decimals = static_cast<int64_t>(d.digits.size()) - d.exponent;
  return PlainText(d, decimals > 0 ? static_cast<int32_t>(decimals) : 0, decimal_mark);
}

std::string WrittenNumberText(double x) {
  if (!std::isfinite(x)) return " ERROR";
  std::string text = " ";
  if (x < 0) text += '-';
  double magnitude = std::fabs(x);
  double whole = std::trunc(magnitude);
  char digits[400];
  std::snprintf(digits, sizeof digits, "%.0f", whole);  // exact for a whole double
  text += digits;
  // The fraction of a double is exact; its six decimals are taken in extended precision
  // so that a value just below a decimal reads as the digits below it (2.3 -> 2.299999).
  long double fraction = static_cast<long double>(magnitude) - static_cast<long double>(whole);
  long micro = static_cast<long>(std::trunc(fraction * 1000000.0L));
  if (micro != 0) {
    char six[16];
    std::snprintf(six, sizeof six, ".%06ld", micro);
    text += six;
  }
  return text;
}

double TextToReal(const std::string& text) {
  long double value = 0;
  long double scale = 1;
  int64_t exponent = 0;
  int sign = 1;
  int exponent_sign = 1;
  bool decimal_seen = false;
  bool exponent_seen = false;
  constexpr int64_t kExponentCap = 100000;  // far past any finite double; keeps the sum in range
  for (char c : text) {
    if (c == '.' || c == ',') {
      if (decimal_seen || exponent_seen) break;
      decimal_seen = true;
    } else if (c == 'E' || c == 'e') {
      if (exponent_seen) break;
      exponent_seen = true;
    } else if (c == '-') {
      if (exponent_seen) exponent_sign = -exponent_sign;
      else sign = -sign;
    } else if (c >= '0' && c <= '9') {
      const int digit = c - '0';
      if (exponent_seen) {
        exponent = std::min<int64_t>(exponent * 10 + digit, kExponentCap);
      } else if (decimal_seen) {
        scale /= 10;
        value += digit * scale;
      } else {
        value = value * 10 + digit;
      }
    } else {
      break;
    }
  }
  if (value == 0) return 0.0;
  const long double result = sign * value * std::pow(10.0L, static_cast<long double>(exponent_sign * exponent));
  return static_cast<double>(result);
}

}  // namespace qv

