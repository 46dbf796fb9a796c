/*
 * Keeps a raster in one vector of words and draws clipped shapes into it. SetSize decides the
 * dimensions and the storage together, so the vector holds width times height words and row
 * addresses stay in range. The shapes turn the platform colour into a word once, then write rows
 * directly. Rectangle is built from FillRect calls and inherits its clipping, while Line tests
 * each point and Ellipse clips its loops.
 */
#include "platform/image/ImageBitmap.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace platform {

bool ImageSizeAllowed(int64_t width, int64_t height) {
  return width >= 1 && height >= 1 && width <= kMaxImageSide && height <= kMaxImageSide &&
         width * height <= kMaxImagePixels;
}

void ImageBitmap::SetBitsPerPixel(int bits) {
  switch (bits) {
    case 1: case 4: case 8: case 16: case 24: case 32: break;
    default: bits = 32;
  }
  if (bits != 32)
    for (uint32_t& w : pixels_) w &= 0x00FFFFFFu;
  bits_ = bits;
}

bool ImageBitmap::SetSize(int32_t width, int32_t height) {
  pixels_.clear();
  // Zeroed before the size check, so a refused size leaves an empty bitmap and not old dimensions
  // over a cleared vector.
  width_ = height_ = 0;
  if (width == 0 || height == 0) {
    pixels_.shrink_to_fit();
    // A negative side paired with a zero one still empties the bitmap but reports false.
    return width >= 0 && height >= 0;
  }
  if (!ImageSizeAllowed(width, height)) return false;
  pixels_.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0u);
  width_ = width;
  height_ = height;
  return true;
}

void ImageBitmap::FillRect(const ImageRect& r, uint32_t colour) {
  const int32_t l = std::max(r.left, 0), t = std::max(r.top, 0);
  const int32_t rr = std::min(r.right, width_), b = std::min(r.bottom, height_);
  if (l >= rr || t >= b) return;
  const uint32_t word = ColorToWord(colour);
  for (int32_t y = t; y < b; ++y) std::fill(Scanline(y) + l, Scanline(y) + rr, word);
}

void ImageBitmap::Line(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour) {
  const uint32_t word = ColorToWord(colour);
  // Bresenham over 64-bit errors; the last point is left out.
  int64_t dx = std::llabs(int64_t{x2} - x1), dy = -std::llabs(int64_t{y2} - y1);
  const int32_t sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
  int64_t err = dx + dy;
  int64_t x = x1, y = y1;
  // A line far outside the bitmap still ends: the loop runs at most max(|dx|, |dy|) times.
  for (int64_t n = std::max(dx, -dy); n > 0; --n) {
    if (x >= 0 && y >= 0 && x < width_ && y < height_) Scanline(static_cast<int32_t>(y))[x] = word;
    // From (0,0) to (3,1), err starts at 2 and the points drawn are (0,0), (1,0), (2,1); y steps
    // only in the second round, where e2 = 2 <= dx = 3.
    const int64_t e2 = 2 * err;
    if (e2 >= dy) { err += dy; x += sx; }
    if (e2 <= dx) { err += dx; y += sy; }
  }
}

void ImageBitmap::Rectangle(const ImageRect& r, uint32_t pen, uint32_t brush) {
  if (r.left >= r.right || r.top >= r.bottom) return;
  FillRect(r, brush);
  // The edges go over the brush fill, so a rectangle one pixel high or wide is all pen.
  FillRect({r.left, r.top, r.right, r.top + 1}, pen);
  FillRect({r.left, r.bottom - 1, r.right, r.bottom}, pen);
  FillRect({r.left, r.top, r.left + 1, r.bottom}, pen);
  FillRect({r.right - 1, r.top, r.right, r.bottom}, pen);
}

void ImageBitmap::Ellipse(const ImageRect& r, uint32_t pen, uint32_t brush) {
  if (r.left >= r.right || r.top >= r.bottom) return;
  const double cx = (static_cast<double>(r.left) + r.right) / 2.0;
  const double cy = (static_cast<double>(r.top) + r.bottom) / 2.0;
  const double rx = (static_cast<double>(r.right) - r.left) / 2.0;
  const double ry = (static_cast<double>(r.bottom) - r.top) / 2.0;
  // Tests the pixel's centre. In a 4x4 box at the origin, (0,0) gives 0.5625 + 0.5625 = 1.125 and
  // is outside, (1,0) gives 0.625 and is inside.
  auto inside = [&](int64_t x, int64_t y) {
    if (x < r.left || x >= r.right || y < r.top || y >= r.bottom) return false;
    const double u = (static_cast<double>(x) + 0.5 - cx) / rx;
    const double v = (static_cast<double>(y) + 0.5 - cy) / ry;
    return u * u + v * v <= 1.0;
  };
  const uint32_t penWord = ColorToWord(pen), brushWord = ColorToWord(brush);
  const int32_t y0 = std::max(r.top, 0), y1 = std::min(r.bottom, height_);
  const int32_t x0 = std::max(r.left, 0), x1 = std::min(r.right, width_);
  for (int32_t y = y0; y < y1; ++y) {
    uint32_t* row = Scanline(y);
    for (int32_t x = x0; x < x1; ++x) {
      if (!inside(x, y)) continue;
      // Neighbours are tested against the ellipse, not the bitmap, so a shape cut by the bitmap's
      // border gets no outline along the cut.
      const bool edge = !inside(int64_t{x} - 1, y) || !inside(int64_t{x} + 1, y) ||
                        !inside(x, int64_t{y} - 1) || !inside(x, int64_t{y} + 1);
      row[x] = edge ? penWord : brushWord;
    }
  }
}

}  // namespace platform
