// The platform bitmap: a raster of top-down rows of 32-bit words whose bytes in memory
// are blue, green, red and a fourth byte (alpha where the format has it), with the
// canvas operations that gradients and decoded pictures are drawn with.
//
// Every format is held as 32-bit words so that rows can be read the same way; the
// format tag says what the picture was. In formats without alpha (24 bits and below)
// the fourth byte is always 0, exactly as drawing on such a bitmap leaves it; switching
// such a bitmap to 32 bits keeps those zeros.
//
// Canvas colours are platform colours 0x00BBGGRR (red in the low byte). Canvas drawing
// writes the colour with a fourth byte of 0, whatever the format.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

// The largest picture the layer makes or decodes: 2^26 pixels (256 MiB of words), and
// no side above 2^15. Stored sizes beyond these are refused before anything is allocated.
constexpr int64_t kMaxImagePixels = int64_t{1} << 26;
constexpr int32_t kMaxImageSide = 32768;
// True when w x h is a size the layer accepts (both sides 1 or more and within limits).
bool ImageSizeAllowed(int64_t width, int64_t height);

// Left, top inclusive; right, bottom exclusive (the platform's drawing convention).
struct ImageRect {
  int32_t left = 0, top = 0, right = 0, bottom = 0;
};

// A platform colour as a word with a fourth byte of 0.
constexpr uint32_t ColorToWord(uint32_t colour) {
  return ((colour & 0xFFu) << 16) | (colour & 0xFF00u) | ((colour >> 16) & 0xFFu);
}

class ImageBitmap {
 public:
  ImageBitmap() = default;

  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }
  bool Empty() const { return width_ < 1 || height_ < 1; }

  // 32, 24, 16, 8, 4 or 1. Any other value is taken as 32.
  int BitsPerPixel() const { return bits_; }
  // Changing to a format without alpha clears the fourth byte of every word; changing
  // to 32 bits keeps the words.
  void SetBitsPerPixel(int bits);

  // New size, every word 0. False (and empty) for a size outside ImageSizeAllowed; a
  // size of 0 on either side empties the bitmap and is true.
  bool SetSize(int32_t width, int32_t height);
  void Clear() { SetSize(0, 0); }

  uint32_t* Scanline(int32_t y) { return pixels_.data() + static_cast<size_t>(y) * static_cast<size_t>(width_); }
  const uint32_t* Scanline(int32_t y) const {
    return pixels_.data() + static_cast<size_t>(y) * static_cast<size_t>(width_);
  }
  uint32_t* Pixels() { return pixels_.data(); }
  const uint32_t* Pixels() const { return pixels_.data(); }

  // --- canvas (clipped to the bitmap) ---
  // Fills left..right-1 x top..bottom-1 with the colour.
  void FillRect(const ImageRect& r, uint32_t colour);
  // A one-pixel pen line from (x1, y1) towards (x2, y2); the end point is not drawn.
  void Line(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour);
  // A filled rectangle with a one-pixel outline in the pen colour, covering
  // left..right-1 x top..bottom-1.
  void Rectangle(const ImageRect& r, uint32_t pen, uint32_t brush);
  // A filled ellipse inscribed in the rectangle (same coverage rule), outlined in the pen
  // colour.
  void Ellipse(const ImageRect& r, uint32_t pen, uint32_t brush);

 private:
  void Plot(int32_t x, int32_t y, uint32_t word) {
    if (x >= 0 && y >= 0 && x < width_ && y < height_) Scanline(y)[x] = word;
  }
  int32_t width_ = 0, height_ = 0;
  int bits_ = 32;
  std::vector<uint32_t> pixels_;
};

}  // namespace platform
