// Colour arithmetic: the script colour 0x00BBGGRR and the pixel word 0xAARRGGBB, HSV
// bytes (hue 0..255 for 0..360 degrees), and mixing. Every byte argument takes only the
// low 8 bits of what is passed. The HSV conversions run in extended precision, which
// their truncating results depend on (the value of a grey 128 is 127).
#pragma once

#include <cstdint>

namespace qv {

struct RColorHSV {
  int32_t hue = 0, saturation = 0, value = 0, alpha = 0;
};

// alpha << 24 | red << 16 | green << 8 | blue from the colour's low three bytes.
uint32_t ColorToColor32(uint32_t colour, int32_t alpha);
// blue << 16 | green << 8 | red; the alpha is dropped.
uint32_t Color32ToColor(uint32_t word);
uint32_t MakeColor32(int32_t red, int32_t green, int32_t blue, int32_t alpha);
uint32_t MakeColorRGB(int32_t red, int32_t green, int32_t blue);
RColorHSV Color32ToHSV(uint32_t word);
uint32_t HSVToColor32(int32_t hue, int32_t saturation, int32_t value, int32_t alpha);
// Color32ToHSV(ColorToColor32(colour, 255)); alpha is 255.
RColorHSV GetColorHSV(uint32_t colour);
uint32_t MakeColorHSV(int32_t hue, int32_t saturation, int32_t value);
// Each byte := round((1 - amount) * byte1 + amount * byte2), halves to even; the amount
// is not clamped and a result outside 0..255 keeps its low 8 bits.
uint32_t MergeColor32(uint32_t word1, uint32_t word2, double amount);
uint32_t MergeColor(uint32_t colour1, uint32_t colour2, double amount);

}  // namespace qv
