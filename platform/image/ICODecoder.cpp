// Icon files: the first image of the directory, stored as a PNG file or as a device-
// independent bitmap of doubled height (the colours, then a mask of one bit a pixel whose
// set bits are clear). A 32-bit image with any alpha keeps it; every other one is drawn
// through its mask.
#include <cstring>

#include "platform/image/ByteOrder.h"
#include "platform/image/Picture.h"

namespace platform {

namespace {

void Put32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

// The colours of a bitmap image through the BMP decoder: the image behind a file header,
// its height halved to that of the colours.
bool DecodeColours(const uint8_t* dib, size_t size, Picture& out) {
  std::vector<uint8_t> file(14 + size);
  file[0] = 'B';
  file[1] = 'M';
  Put32(file.data() + 2, static_cast<uint32_t>(file.size()));
  std::memcpy(file.data() + 14, dib, size);
  const int32_t height = static_cast<int32_t>(U32(dib + 8));
  Put32(file.data() + 14 + 8, static_cast<uint32_t>(height / 2));
  return DecodeBMP(file.data(), file.size(), out);
}

}  // namespace

bool DecodeICO(const uint8_t* data, size_t size, Picture& out) {
  out = Picture{};
  if (data == nullptr || size < 6 + 16 || U16(data) != 0 || U16(data + 2) != 1 || U16(data + 4) == 0) return false;
  const uint8_t* entry = data + 6;
  const uint32_t bytes = U32(entry + 8), offset = U32(entry + 12);
  if (offset > size || bytes > size - offset || bytes < 40) return false;
  const uint8_t* image = data + offset;
  static const uint8_t kPng[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  if (std::memcmp(image, kPng, 8) == 0) return DecodePNG(image, bytes, out);

  const uint32_t header = U32(image);
  if (header < 40 || header > bytes) return false;
  const int32_t height = static_cast<int32_t>(U32(image + 8));
  if (height < 2 || height % 2 != 0) return false;
  if (!DecodeColours(image, bytes, out)) return false;
  PictureFrame& frame = out.frames.front();
  ImageBitmap& img = frame.image;
  const int32_t w = img.Width(), h = img.Height();
  uint32_t* words = img.Pixels();
  const size_t count = static_cast<size_t>(w) * static_cast<size_t>(h);
  if (frame.has_alpha) {
    for (size_t i = 0; i < count; ++i)
      if ((words[i] >> 24) != 0) return true;
  }

  // The mask follows the colours: after the header, the palette and the colour rows.
  const uint32_t bpp = U16(image + 14);
  uint64_t colours = U32(image + 32);
  if (bpp <= 8 && (colours == 0 || colours > (1u << bpp))) colours = 1u << bpp;
  if (bpp > 8) colours = 0;
  const uint64_t colourStride = (static_cast<uint64_t>(w) * bpp + 31) / 32 * 4;
  const uint64_t maskStride = (static_cast<uint64_t>(w) + 31) / 32 * 4;
  const uint64_t maskAt = header + colours * 4 + colourStride * static_cast<uint64_t>(h);
  const bool masked = maskAt + maskStride * static_cast<uint64_t>(h) <= bytes;
  for (int32_t r = 0; r < h; ++r) {
    const uint8_t* bits = masked ? image + maskAt + maskStride * static_cast<uint64_t>(h - 1 - r) : nullptr;
    uint32_t* d = img.Scanline(r);
    for (int32_t x = 0; x < w; ++x) {
      const bool clear = bits != nullptr && ((bits[x >> 3] >> (7 - (x & 7))) & 1u) != 0;
      d[x] = clear ? 0u : (d[x] | 0xFF000000u);
    }
  }
  frame.has_alpha = false;
  frame.transparent = true;
  return true;
}

}  // namespace platform
