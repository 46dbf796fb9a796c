#include "runner/support/BM32_Color.h"

#include <algorithm>

#include "runner/support/Support_Number.h"

namespace qv {

namespace {

using Real = long double;

uint32_t Byte(int32_t v) { return static_cast<uint32_t>(v) & 0xFFu; }

// trunc of a real known to lie in 0..255 (up to rounding error at the ends).
int32_t TruncByte(Real v) {
  if (!(v > 0)) return 0;
  if (v >= 255) return 255;
  return static_cast<int32_t>(v);
}

// The amount is not clamped: the mix is rounded into 64 bits and keeps its low 8, so a
// far amount wraps the channel instead of pinning it at an end of the 32-bit range.
int32_t MergeByte(uint32_t b1, uint32_t b2, double amount) {
  const Real a = amount;
  const Real mixed = (1 - a) * static_cast<Real>(b1) + a * static_cast<Real>(b2);
  return static_cast<int32_t>(RoundToBits(static_cast<double>(mixed)) & 0xFFu);
}

}  // namespace

uint32_t ColorToColor32(uint32_t colour, int32_t alpha) {
  return (Byte(alpha) << 24) | ((colour & 0xFFu) << 16) | (colour & 0xFF00u) | ((colour >> 16) & 0xFFu);
}

uint32_t Color32ToColor(uint32_t word) {
  return ((word & 0xFFu) << 16) | (word & 0xFF00u) | ((word >> 16) & 0xFFu);
}

uint32_t MakeColor32(int32_t red, int32_t green, int32_t blue, int32_t alpha) {
  return (Byte(alpha) << 24) | (Byte(red) << 16) | (Byte(green) << 8) | Byte(blue);
}

uint32_t MakeColorRGB(int32_t red, int32_t green, int32_t blue) {
  return Byte(red) | (Byte(green) << 8) | (Byte(blue) << 16);
}

// The quotients are kept as doubles; the final products with 255 are formed exactly
// (in extended precision) from them and truncated, so a level c often comes back as
// c - 1 (0 and 255 survive).
RColorHSV Color32ToHSV(uint32_t word) {
  const double r = static_cast<double>((word >> 16) & 0xFFu) / 255;
  const double g = static_cast<double>((word >> 8) & 0xFFu) / 255;
  const double b = static_cast<double>(word & 0xFFu) / 255;
  const double mx = std::max({r, g, b});
  const double mn = std::min({r, g, b});
  const double delta = mx - mn;
  const double s = mx == 0 ? 0.0 : static_cast<double>(static_cast<Real>(delta) / mx);
  double h = 0;
  if (s != 0) {
    const Real d = delta;
    if (r == mx)
      h = static_cast<double>(60 * (static_cast<Real>(g) - b) / d);
    else if (g == mx)
      h = static_cast<double>(60 * (static_cast<Real>(b) - r) / d + 120);
    else
      h = static_cast<double>(60 * (static_cast<Real>(r) - g) / d + 240);
    if (h < 0) h = static_cast<double>(static_cast<Real>(h) + 360);
  }
  RColorHSV out;
  out.value = TruncByte(static_cast<Real>(mx) * 255);
  out.saturation = TruncByte(static_cast<Real>(s) * 255);
  out.hue = TruncByte(static_cast<Real>(h) * 255 / 360);
  out.alpha = static_cast<int32_t>(word >> 24);
  return out;
}

uint32_t HSVToColor32(int32_t hue, int32_t saturation, int32_t value, int32_t alpha) {
  double h = static_cast<double>(static_cast<Real>(Byte(hue)) * 360 / 255);
  if (h == 360) h = 0;
  const double s = static_cast<double>(Byte(saturation)) / 255;
  const double v = static_cast<double>(Byte(value)) / 255;
  double r, g, b;
  if (s == 0) {
    r = g = b = v;
  } else {
    h /= 60;
    const int32_t i = static_cast<int32_t>(h);
    const double f = h - i;
    const double p = static_cast<double>(static_cast<Real>(v) * (1 - static_cast<Real>(s)));
    const double q = static_cast<double>(static_cast<Real>(v) * (1 - static_cast<Real>(s) * f));
    const double t = static_cast<double>(static_cast<Real>(v) * (1 - (1 - static_cast<Real>(f)) * s));
    switch (i) {
      case 0: r = v; g = t; b = p; break;
      case 1: r = q; g = v; b = p; break;
      case 2: r = p; g = v; b = t; break;
      case 3: r = p; g = q; b = v; break;
      case 4: r = t; g = p; b = v; break;
      default: r = v; g = p; b = q; break;
    }
  }
  return MakeColor32(TruncByte(static_cast<Real>(r) * 255), TruncByte(static_cast<Real>(g) * 255),
                     TruncByte(static_cast<Real>(b) * 255), alpha);
}

RColorHSV GetColorHSV(uint32_t colour) { return Color32ToHSV(ColorToColor32(colour, 255)); }

uint32_t MakeColorHSV(int32_t hue, int32_t saturation, int32_t value) {
  return Color32ToColor(HSVToColor32(hue, saturation, value, 255));
}

uint32_t MergeColor32(uint32_t word1, uint32_t word2, double amount) {
  uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8)
    out |= static_cast<uint32_t>(MergeByte((word1 >> shift) & 0xFFu, (word2 >> shift) & 0xFFu, amount))
           << shift;
  return out;
}

uint32_t MergeColor(uint32_t colour1, uint32_t colour2, double amount) {
  return Color32ToColor(MergeColor32(ColorToColor32(colour1, 255), ColorToColor32(colour2, 255), amount));
}

}  // namespace qv
