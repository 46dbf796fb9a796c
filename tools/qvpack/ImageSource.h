// Images of the game source: PNG (or BMP, JPEG, GIF) files read into 32-bit pixel words
// and written in the game data's bitmap record.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qv {
class CStream;
}

namespace qvpack {

// Pixel words 0xAARRGGBB (stored as the bytes B, G, R, A), row by row.
struct ImageSource {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint32_t> pixels;

  uint32_t At(int32_t x, int32_t y) const {
    return pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
  }
  // The w x h part from (x, y); the part must lie inside the image.
  ImageSource Part(int32_t x, int32_t y, int32_t w, int32_t h) const;
};

// Reads the first frame of the image file `name` of the source folder. An image without
// any alpha becomes opaque; with transparent set every pixel of the bottom-left pixel's
// colour gets alpha 0. False with "NAME: what is wrong" (the name as the source gives
// it, relative to the folder).
bool LoadImageSource(const std::string& folder, const std::string& name, bool transparent, ImageSource& image,
                     std::string& error);

// The bitmap record: version 800, width, height, and when the image has pixels the words
// as a raw block.
void WriteBitmapRecord(qv::CStream& stream, const ImageSource& image);

}  // namespace qvpack
