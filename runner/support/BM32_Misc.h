// Two-colour gradients drawn with the platform canvas.
#pragma once

#include <cstdint>
#include <memory>

namespace qv {

class TBitmap32;

// Each of red, green, blue := round((1 - t) * channel1 + t * channel2), halves to even,
// low 8 bits kept; colours are 0x00BBGGRR.
uint32_t InterpolateColor(uint32_t colour1, uint32_t colour2, double t);

// Kinds of MakeGradientBitmap.
enum : int32_t {
  GRADIENT_HORIZONTAL = 0,
  GRADIENT_VERTICAL = 1,
  GRADIENT_RECTANGLE = 2,
  GRADIENT_ELLIPSE = 3,
  GRADIENT_DOUBLE_HORIZONTAL = 4,
  GRADIENT_DOUBLE_VERTICAL = 5,
  GRADIENT_DIAGONAL = 6,
  GRADIENT_OTHER_DIAGONAL = 7,
  GRADIENT_CIRCLES_TOP_LEFT = 8,
  GRADIENT_CIRCLES_TOP_RIGHT = 9,
  GRADIENT_CIRCLES_BOTTOM_LEFT = 10,
  GRADIENT_CIRCLES_BOTTOM_RIGHT = 11,
};

// A new opaque max(w, 1) x max(h, 1) image holding the gradient of the kind; a kind
// outside 0..11 gives colour1 only. Where a kind's step divisor is 0 its single step is
// colour1. Empty when the size is beyond the platform layer's limits.
std::unique_ptr<TBitmap32> MakeGradientBitmap(int32_t w, int32_t h, uint32_t colour1, uint32_t colour2, int32_t kind);

}  // namespace qv
