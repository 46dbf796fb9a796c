/*
 * Mixes two colours channel by channel and paints gradients as a series of solid shapes, one mixed
 * colour per step. MakeGradientBitmap fills a canvas with the first colour, lets the kind choose
 * lines, boxes or ellipses to draw over it, and converts the canvas to a TBitmap32 at the end.
 * Later shapes cover earlier ones, so the drawing order matters.
 */
#include "runner/support/BM32_Misc.h"

#include <algorithm>

#include "platform/image/ImageBitmap.h"
#include "runner/support/BM32_Bitmap.h"
#include "runner/support/Support_Number.h"

namespace qv {

uint32_t InterpolateColor(uint32_t colour1, uint32_t colour2, double t) {
  const long double tt = t;
  uint32_t out = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    const long double a = (colour1 >> shift) & 0xFFu, b = (colour2 >> shift) & 0xFFu;
    // A half goes to the even neighbour: channels 0 and 255 at t = 0.5 give 127.5, stored as 128,
    // while 0 and 1 give 0.
    const int32_t v = RoundToInt(static_cast<double>((1 - tt) * a + tt * b));
    out |= (static_cast<uint32_t>(v) & 0xFFu) << shift;
  }
  return out;
}

std::unique_ptr<TBitmap32> MakeGradientBitmap(int32_t w, int32_t h, uint32_t colour1, uint32_t colour2, int32_t kind) {
  platform::ImageBitmap canvas;
  canvas.SetBitsPerPixel(32);
  const int32_t cw = std::max(w, 1), ch = std::max(h, 1);
  if (!canvas.SetSize(cw, ch)) return std::make_unique<TBitmap32>();
  // This fill remains wherever a kind draws nothing, such as the corners outside an ellipse.
  canvas.FillRect({0, 0, cw, ch}, colour1);
  // The colour of step i of n; a divisor of 0 gives the first colour.
  auto step = [&](int64_t i, int64_t n) {
    return n == 0 ? (colour1 & 0xFFFFFFu) : InterpolateColor(colour1, colour2, static_cast<double>(i) / static_cast<double>(n));
  };
  auto line = [&](int64_t x1, int64_t y1, int64_t x2, int64_t y2, uint32_t c) {
    canvas.Line(static_cast<int32_t>(x1), static_cast<int32_t>(y1), static_cast<int32_t>(x2), static_cast<int32_t>(y2), c);
  };
  auto box = [](int64_t l, int64_t t, int64_t r, int64_t b) {
    return platform::ImageRect{static_cast<int32_t>(l), static_cast<int32_t>(t), static_cast<int32_t>(r),
                               static_cast<int32_t>(b)};
  };
  const int64_t W = w, H = h;
  switch (kind) {
    case 0:
      for (int64_t x = 0; x < W; ++x) line(x, 0, x, H, InterpolateColor(colour1, colour2, static_cast<double>(x) / W));
      break;
    case 1:
      for (int64_t y = 0; y < H; ++y) line(0, y, W, y, InterpolateColor(colour1, colour2, static_cast<double>(y) / H));
      break;
    case 2:
    case 3: {
      // Shapes shrink by one pixel per side, from colour1 at the border to colour2 at the centre.
      // For 100 x 40, m is 20, and step 10 draws the box (10, 10, 90, 30) in an even mix.
      const int64_t m = std::min(W, H) / 2;
      for (int64_t i = 0; i <= m; ++i) {
        const uint32_t c = step(i, m);
        if (kind == 2)
          canvas.Rectangle(box(i, i, W - i, H - i), c, c);
        else
          canvas.Ellipse(box(i, i, W - i, H - i), c, c);
      }
      break;
    }
    case 4: {
      const int64_t m = W / 2;
      // Lines close in from both sides and meet in the middle, where colour2 is reached.
      for (int64_t i = 0; i <= m; ++i) {
        const uint32_t c = step(i, m);
        line(i, 0, i, H, c);
        line(W - i, 0, W - i, H, c);
      }
      break;
    }
    case 5: {
      const int64_t m = H / 2;
      for (int64_t i = 0; i <= m; ++i) {
        const uint32_t c = step(i, m);
        line(0, i, W, i, c);
        line(0, H - i, W, H - i, c);
      }
      break;
    }
    case 6:
      // Step 0 draws the main diagonal in colour1; the two lines of each later step move away from
      // it on either side, reaching colour2 at the bottom-left and top-right corners.
      for (int64_t i = 0; i <= H; ++i) {
        const uint32_t c = step(i, H);
        line(0, i, W, i + H, c);
        line(0, -i, W, H - i, c);
      }
      break;
    case 7:
      for (int64_t i = 0; i <= H; ++i) {
        const uint32_t c = step(i, H);
        line(0, i + H, W, i, c);
        line(0, H - i, W, -i, c);
      }
      break;
    case 8:
    case 9:
    case 10:
    case 11: {
      const int64_t m = std::min(W, H);
      // The largest circle comes first, or it would hide the smaller ones. The colours are passed
      // swapped, so radius m gets colour1 and the corner tends to colour2: with m = 100, radius 25
      // is three quarters colour2.
      for (int64_t i = m; i >= 1; --i) {
        const uint32_t c = InterpolateColor(colour2, colour1, static_cast<double>(i) / m);
        const int64_t cx = (kind == 8 || kind == 10) ? 0 : W;
        const int64_t cy = (kind == 8 || kind == 9) ? 0 : H;
        canvas.Ellipse(box(cx - i, cy - i, cx + i, cy + i), c, c);
      }
      break;
    }
    default: break;
  }
  return TBitmap32::CreateFromBitmap(&canvas);
}

}  // namespace qv
