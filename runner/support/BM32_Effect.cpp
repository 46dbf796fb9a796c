/*
 * Edits bitmap pixels in place as words 0xAARRGGBB, with alpha in the top byte. Background removal
 * picks a key pixel and goes through MakeColorTransparent into ReplaceColor, where the matching is
 * done. SmoothEdges and BleedColors scan row by row and read pixels that earlier steps of the same
 * pass may have changed, so their scan order is part of the result.
 */
#include "runner/support/BM32_Effect.h"

#include <algorithm>
#include <cstdlib>

#include "runner/support/BM32_Bitmap.h"

namespace qv {

namespace {
inline int32_t Chan(uint32_t w, int shift) { return static_cast<int32_t>((w >> shift) & 0xFFu); }
}  // namespace

void ReplaceColor(TBitmap32* bitmap, uint32_t old_word, uint32_t new_word, int32_t tolerance, bool compare_alpha,
                  bool set_alpha) {
  if (bitmap == nullptr || bitmap->IsEmpty()) return;
  // A negative tolerance matches nothing, since an absolute difference is at least 0; 255 or more
  // matches every pixel.
  const int64_t tol = tolerance;
  uint32_t* p = bitmap->Pixels();
  const size_t n = static_cast<size_t>(bitmap->GetWidth()) * static_cast<size_t>(bitmap->GetHeight());
  for (size_t i = 0; i < n; ++i) {
    const uint32_t w = p[i];
    bool match = true;
    for (int shift : {16, 8, 0})
      if (std::abs(Chan(w, shift) - Chan(old_word, shift)) > tol) match = false;
    if (compare_alpha && std::abs(Chan(w, 24) - Chan(old_word, 24)) > tol) match = false;
    if (!match) continue;
    const uint32_t alpha = set_alpha ? (new_word & 0xFF000000u) : (w & 0xFF000000u);
    p[i] = alpha | (new_word & 0x00FFFFFFu);
  }
}

void MakeColorTransparent(TBitmap32* bitmap, uint32_t key, int32_t tolerance) {
  ReplaceColor(bitmap, key, key & 0x00FFFFFFu, tolerance, false, true);
}

void RemoveBackground(TBitmap32* bitmap, int32_t tolerance) {
  if (bitmap == nullptr) return;
  // The key is passed by value, so it stays fixed once the corner pixel itself is cleared.
  MakeColorTransparent(bitmap, bitmap->GetPixel(0, bitmap->GetHeight() - 1), tolerance);
}

void SmoothEdges(TBitmap32* bitmap) {
  if (bitmap == nullptr || bitmap->IsEmpty()) return;
  const int32_t w = bitmap->GetWidth(), h = bitmap->GetHeight();
  for (int32_t y = 0; y < h; ++y) {
    for (int32_t x = 0; x < w; ++x) {
      // A pixel worn down to alpha 0 earlier in the pass counts as transparent here and wears its
      // own neighbours. Reductions add up: an opaque pixel along a straight vertical edge touches
      // three transparent ones and ends at 255 - 96 = 159.
      if ((bitmap->Scanline(y)[x] >> 24) != 0) continue;
      for (int32_t ny = std::max(y - 1, 0); ny <= std::min(y + 1, h - 1); ++ny) {
        uint32_t* row = bitmap->Scanline(ny);
        for (int32_t nx = std::max(x - 1, 0); nx <= std::min(x + 1, w - 1); ++nx) {
          const uint32_t a = row[nx] >> 24;
          // The test keeps the subtraction from wrapping below 0; alphas 1 to 31 stay as they are.
          if (a >= 32) row[nx] = (row[nx] & 0x00FFFFFFu) | ((a - 32) << 24);
        }
      }
    }
  }
}

void BleedColors(TBitmap32* bitmap) {
  if (bitmap == nullptr || bitmap->IsEmpty()) return;
  const int32_t w = bitmap->GetWidth(), h = bitmap->GetHeight();
  for (int32_t y = 0; y < h; ++y) {
    for (int32_t x = 0; x < w; ++x) {
      uint32_t& p = bitmap->Scanline(y)[x];
      if ((p >> 24) != 0) continue;
      const int32_t dx[4] = {-1, 1, 0, 0}, dy[4] = {0, 0, -1, 1};
      for (int k = 0; k < 4; ++k) {
        const int32_t nx = x + dx[k], ny = y + dy[k];
        if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
        const uint32_t q = bitmap->Scanline(ny)[nx];
        if ((q >> 24) == 0) continue;
        // Alpha stays 0, so a filled pixel is never a source for the next one and colour spreads
        // by one pixel only.
        p = q & 0x00FFFFFFu;
        break;
      }
    }
  }
}

void SetAlphaFromIntensity(TBitmap32* bitmap, const TBitmap32* other) {
  if (bitmap == nullptr || other == nullptr) return;
  const int32_t w = std::min(bitmap->GetWidth(), other->GetWidth());
  const int32_t h = std::min(bitmap->GetHeight(), other->GetHeight());
  for (int32_t y = 0; y < h; ++y) {
    uint32_t* row = bitmap->Scanline(y);
    const uint32_t* o = other->Scanline(y);
    for (int32_t x = 0; x < w; ++x) {
      const uint32_t sum = static_cast<uint32_t>(Chan(o[x], 16) + Chan(o[x], 8) + Chan(o[x], 0));
      // 765 is 3 * 255, so white keeps the alpha. Alpha 200 under grey 128 gives 200 * 384 / 765 =
      // 100.
      const uint32_t a = (row[x] >> 24) * sum / 765;
      row[x] = (row[x] & 0x00FFFFFFu) | (a << 24);
    }
  }
}

}  // namespace qv
