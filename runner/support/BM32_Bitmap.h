// TBitmap32: the runner's own in-memory image. Every sprite subimage, background image
// and picture loaded at run time is one of these; masks, textures, effects and PNG files
// are made from it.
//
// Pixels are row-major, top row first; pixel (x, y) is word y * width + x. A word is
// 0xAARRGGBB (bytes blue, green, red, alpha in memory), not premultiplied; alpha 0 is
// transparent, 255 opaque. An empty bitmap is 0 x 0 with no pixels; the pixels exist
// exactly when both sides are 1 or more.
//
// No operation raises an error: loaders return false and drawing clips silently.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace platform {
class ImageBitmap;
struct PictureFrame;
}  // namespace platform

namespace qv {

class CStream;
class CCompressedReader;

// The platform's rectangle record; where it describes pixels, right and bottom are
// inclusive.
struct TRect {
  int32_t left = 0, top = 0, right = 0, bottom = 0;
  bool operator==(const TRect&) const = default;
};

// Blend modes of FillRect, Fill and DrawPart.
enum : int32_t {
  BM32_COPY = 0,
  BM32_ALPHA_BLEND = 1,
  BM32_SUBTRACT_ALPHA = 2,
  BM32_ADD_ALPHA = 3,
  BM32_HUE = 4,
  BM32_DARKEN = 5,
  BM32_LIGHTEN = 6,
  BM32_SATURATE = 7,
};

class TBitmap32 {
 public:
  // Create: an empty bitmap.
  TBitmap32() = default;
  // CreateSize: w x h, every word 0 (transparent black); empty when a side is below 1
  // or the size is beyond what the platform layer accepts.
  TBitmap32(int32_t w, int32_t h);
  TBitmap32(const TBitmap32& src) { Assign(&src); }
  TBitmap32& operator=(const TBitmap32& src) {
    Assign(&src);
    return *this;
  }
  // A moved-from bitmap is empty.
  TBitmap32(TBitmap32&& src) noexcept { *this = std::move(src); }
  TBitmap32& operator=(TBitmap32&& src) noexcept {
    if (this != &src) {
      width = src.width;
      height = src.height;
      pixels = std::move(src.pixels);
      src.width = src.height = 0;
      src.pixels.clear();
    }
    return *this;
  }
  ~TBitmap32() = default;  // Destroy: the vector frees the pixels

  static std::unique_ptr<TBitmap32> Create() { return std::make_unique<TBitmap32>(); }
  static std::unique_ptr<TBitmap32> CreateSize(int32_t w, int32_t h) {
    return std::make_unique<TBitmap32>(w, h);
  }
  // Empty, then Assign(src).
  static std::unique_ptr<TBitmap32> CreateCopy(const TBitmap32* src);
  // Empty, then AssignFromBitmap(bitmap).
  static std::unique_ptr<TBitmap32> CreateFromBitmap(const platform::ImageBitmap* bitmap);

  int32_t GetWidth() const { return width; }
  int32_t GetHeight() const { return height; }
  bool IsEmpty() const { return width < 1 || height < 1; }
  // The words, width * height of them (null when empty).
  uint32_t* Pixels() { return pixels.empty() ? nullptr : pixels.data(); }
  const uint32_t* Pixels() const { return pixels.empty() ? nullptr : pixels.data(); }
  uint32_t* Scanline(int32_t y) { return pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(width); }
  const uint32_t* Scanline(int32_t y) const {
    return pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(width);
  }

  // Frees the pixels; width and height become 0.
  void FreePixels();
  // Nothing when w < 1 or h < 1 (never empties the bitmap) or the size is already w x h;
  // else new pixels whose contents callers must overwrite. A size beyond the platform
  // layer's limits is refused like a size below 1.
  void SetSize(int32_t w, int32_t h);
  // When w >= 1 and h >= 1: SetSize, then Fill(word, copy).
  void SetSizeFilled(int32_t w, int32_t h, uint32_t word);
  // Nothing for none; a source with a side below 1 empties this one; else a copy.
  void Assign(const TBitmap32* src);
  // The platform bitmap's rows as words (a bitmap of another format counts as converted
  // to 32 bits, its fourth bytes 0), then MakeOpaqueIfNoAlpha. Nothing for none; empty
  // for an empty bitmap.
  void AssignFromBitmap(const platform::ImageBitmap* bitmap);
  // Draws a decoded picture over a 32-bit bitmap of its size filled with the platform
  // colour 0xFFFFFE, then AssignFromBitmap of that. A picture that carries alpha keeps
  // it; one without alpha becomes opaque, with the fill colour where it is transparent.
  void AssignFromGraphic(const platform::PictureFrame* graphic, int32_t width, int32_t height);
  // When every alpha byte is 0, sets them all to 255.
  void MakeOpaqueIfNoAlpha();
  // The word at (x, y); 0 outside the bitmap.
  uint32_t GetPixel(int32_t x, int32_t y) const;
  // The box of the pixels whose alpha is above the tolerance; without such a pixel
  // (width - 1, height - 1, 0, 0).
  TRect GetAlphaBounds(int32_t tolerance) const;

  // --- drawing (blend modes above; any other mode draws nothing) ---
  void FillRect(int32_t x, int32_t y, int32_t w, int32_t h, uint32_t word, int32_t mode);
  void Fill(uint32_t word, int32_t mode);
  void DrawPart(int32_t x, int32_t y, const TBitmap32* src, int32_t sx, int32_t sy, int32_t sw,
                int32_t sh, int32_t mode);
  void Draw(int32_t x, int32_t y, const TBitmap32* src, int32_t mode);
  // Rescales to w x h, n x n samples a pixel (n below 1 counts as 1); samples with alpha
  // 0 add nothing, but the divisor stays n * n.
  void Resample(int32_t w, int32_t h, int32_t n);

  // --- conversion, files and streams ---
  // A new 32-bit platform bitmap holding these words unchanged.
  std::unique_ptr<platform::ImageBitmap> MakeBitmap() const;
  // Copy the words unchanged into a 32-bit platform bitmap (nothing for another format),
  // clipped like DrawPart.
  void DrawToBitmap(platform::ImageBitmap& target, int32_t x, int32_t y) const;
  void DrawToBitmapPart(platform::ImageBitmap& target, int32_t x, int32_t y, int32_t sx, int32_t sy,
                        int32_t sw, int32_t sh) const;
  // The stored form: int32 version 800, width, height, and (when width * height >= 1) a
  // raw block whose first width * height * 4 bytes are the words. Another version:
  // false after reading only the version, the bitmap unchanged. A record cut short:
  // false (the bitmap empty). A block shorter than the pixels or a size that cannot be:
  // false (the bitmap empty), the block passed over so that reading can go on.
  bool LoadFromStream(CStream& stream);
  // The same from a compressed block read as it inflates: the words inflate straight
  // into the pixels.
  bool LoadFromStream(CCompressedReader& stream);
  // Decodes an image file (BMP, PNG, JPEG, GIF, TGA, PCX, PSD, icons: the first frame)
  // through the platform layer and AssignFromGraphic; false when the file is missing or
  // cannot be decoded.
  bool LoadFromFile(const std::string& file_name);
  // The same for the bytes of a BMP file (the bitmap record of a stream). On failure the
  // bitmap is empty and the result false.
  bool LoadFromBMPBytes(const uint8_t* data, size_t size);
  // Writes the bitmap as a PNG file whatever the extension; true when written.
  bool SaveToFile(const std::string& file_name) const;

 private:
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint32_t> pixels;
};

}  // namespace qv
