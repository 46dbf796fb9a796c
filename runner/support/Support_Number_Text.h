// The texts of numbers: every place that turns a script real into text goes through
// these, so that a number reads the same in a string, on screen, in a message and in a
// file. printf is not used for the digits because it rounds a decimal half to even on
// the binary value (0.125 would give 0.12); here the decimal digits of the value are
// rounded half away from zero, as the players' games expect.
#pragma once

#include <cstdint>
#include <string>


namespace qv {

// string(x): a whole number as a 64-bit integer ("3", "-7", "10000000000"); any other
// real in fixed point with two decimals after rounding to at most 10 significant
// digits ("3.14", "0.13" for 0.125, "-2.50"), or in exponent form when its whole part
// has more than 10 digits; "ERROR" for NaN, infinities and magnitudes of 2^63 or more.
// The roundings are done one after the other, each half away from zero: 18 digits from
// the binary value, then 10 significant digits, then the decimals (1.005 gives "1.01").
std::string RealToString(double x);

// string_format(x, tot, dec): fixed point with dec decimals (taken as 0 to 18) after
// rounding to at most 18 significant digits (exponent form beyond 18 whole digits),
// then padded on the left with spaces to at least tot characters. NaN and infinities
// give "ERROR", padded the same way.
std::string RealToFormattedString(double x, int32_t tot, int32_t dec);

// The text of a number shown to the player (drawn text, messages, debug messages,
// drawn variables): a whole number as its integer, any other real like RealToString
// but with the given decimal mark. Whole numbers of 2^63 or more are shown in exponent
// form, NaN and infinities as "ERROR".
std::string ShownNumberText(double x, char decimal_mark);

// The same with the decimal mark of the user's locale (platform/os).
std::string ShownNumberText(double x);

// Fixed point with `decimals` decimals (0 to 18) after rounding half away from zero to
// at most `precision` significant digits (1 to 18); exponent form, with at most
// `precision` digits, when the whole part has more than `precision` digits. The form
// under the texts above, for other places that show reals with a number of decimals.
std::string FixedNumberText(double x, int32_t precision, int32_t decimals, char decimal_mark);

// The platform's general number format with the given significant digits (1 to 18):
// fixed notation without trailing zeros when the value has at most that many digits
// before the mark and is not below 0.00001 in magnitude, else exponent form with an
// "E" and an exponent without plus sign or leading zeros ("0.5", "1E20", "1.5E-7").
std::string GeneralNumberText(double x, int32_t precision, char decimal_mark);

// The written-number form of text files: a blank, "-" for negatives, the whole part of
// the magnitude, and, when the first six decimals of its fraction are not all zero, a
// point and exactly those six digits, cut rather than rounded (" 3", " 2.299999").
// A whole part of any size is written out in full; NaN and infinities as " ERROR".
std::string WrittenNumberText(double x);

// Text to a number whatever decimal mark it was written with, character by character:
// digits, one decimal mark ("." or ","), one exponent mark ("E" or "e") and minus signs
// (each flips the sign of the number, or after the exponent mark the exponent's); any
// other character, a second decimal or exponent mark, or a decimal mark
// after the exponent mark ends the reading. Never
// fails: "1,5E3" gives 1500, "-2e-2" -0.02, " 5" and "+5" 0.
double TextToReal(const std::string& text);

}  // namespace qv
