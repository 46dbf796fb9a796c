// Effects on TBitmap32 images, applied when sprites and backgrounds are loaded or made.
// Each does nothing when the bitmap is none.
#pragma once

#include <cstdint>

namespace qv {

class TBitmap32;

// Pixels whose red, green and blue each differ from the old word's by at most the
// tolerance (and, with compare_alpha, whose alpha does too) get the new word's colour,
// and with set_alpha its alpha.
void ReplaceColor(TBitmap32* bitmap, uint32_t old_word, uint32_t new_word, int32_t tolerance, bool compare_alpha,
                  bool set_alpha);
// Matching pixels become exactly the key colour with alpha 0.
void MakeColorTransparent(TBitmap32* bitmap, uint32_t key, int32_t tolerance);
// MakeColorTransparent keyed on the bottom-left pixel.
void RemoveBackground(TBitmap32* bitmap, int32_t tolerance);
// One in-place pass: around every transparent pixel, each pixel of the 3 x 3
// neighbourhood with alpha 32 or more loses 32.
void SmoothEdges(TBitmap32* bitmap);
// One in-place pass: a transparent pixel takes the colour of its first visible neighbour
// (left, right, above, below) and stays transparent.
void BleedColors(TBitmap32* bitmap);
// Over the common area: alpha := alpha * (red + green + blue of other) div 765.
void SetAlphaFromIntensity(TBitmap32* bitmap, const TBitmap32* other);

}  // namespace qv
