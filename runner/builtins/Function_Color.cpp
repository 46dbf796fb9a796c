#include "runner/builtins/Function_Color.h"

#include "runner/builtins/Builtin_Handler.h"
#include "runner/support/BM32_Color.h"
#include "runner/support/Support_Number.h"

namespace qv::color_builtins {

namespace {

using builtin_args::Colour;
using builtin_args::Num;

// The channels that colours are read in.
uint32_t Colour24(const RValue* args, int32_t i) { return static_cast<uint32_t>(Colour(args, i)) & 0xFFFFFFu; }

}  // namespace

// No clamping: a channel outside 0..255 spills into its neighbours.
QV_BUILTIN(make_color) {
  const int64_t red = RoundToInt64(Num(args, 0)), green = RoundToInt64(Num(args, 1));
  const int64_t blue = RoundToInt64(Num(args, 2));
  result.SetReal(static_cast<double>(red + 256 * green + 65536 * blue));
}

// Only the low 8 bits of each rounded argument count (256 acts as 0, -1 as 255).
QV_BUILTIN(make_color_hsv) {
  auto byte = [&](int32_t i) { return static_cast<int32_t>(RoundToInt64(Num(args, i)) & 0xFF); };
  result.SetReal(MakeColorHSV(byte(0), byte(1), byte(2)));
}

// Truncating division and remainder of the rounded colour: a negative colour gives
// negative or zero parts.
QV_BUILTIN(color_get_red) {
  result.SetReal(static_cast<double>(RoundToInt64(Num(args, 0)) % 256));
}

QV_BUILTIN(color_get_green) {
  result.SetReal(static_cast<double>((RoundToInt64(Num(args, 0)) / 256) % 256));
}

QV_BUILTIN(color_get_blue) {
  result.SetReal(static_cast<double>((RoundToInt64(Num(args, 0)) / 65536) % 256));
}

QV_BUILTIN(color_get_hue) {
  result.SetReal(GetColorHSV(Colour24(args, 0)).hue);
}

QV_BUILTIN(color_get_saturation) {
  result.SetReal(GetColorHSV(Colour24(args, 0)).saturation);
}

QV_BUILTIN(color_get_value) {
  result.SetReal(GetColorHSV(Colour24(args, 0)).value);
}

QV_BUILTIN(merge_color) {
  result.SetReal(MergeColor(static_cast<uint32_t>(Colour(args, 0)), static_cast<uint32_t>(Colour(args, 1)),
                            Num(args, 2)));
}

}  // namespace qv::color_builtins
