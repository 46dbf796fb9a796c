// PCX files: run-length encoded (or plain) scan lines of one to four planes; 1 bit in one
// plane (black and white), 1 bit in four planes or 4 bits in one (the header's 16
// colours), 8 bits in one plane (the 256 colours after the marker 12 at the end of the
// file, else grey levels) and 8 bits in three or four planes (red, green, blue; a fourth
// plane is not used). Rows are stored top-down.
#include <algorithm>

#include "platform/image/ByteOrder.h"
#include "platform/image/Picture.h"

namespace platform {

namespace {

uint32_t Rgb(const uint8_t* p) { return (uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | p[2]; }

}  // namespace

bool DecodePCX(const uint8_t* data, size_t size, Picture& out) {
  out = Picture{};
  if (data == nullptr || size < 128 || data[0] != 0x0A || data[2] > 1) return false;
  const bool encoded = data[2] == 1;
  const uint32_t bits = data[3], planes = data[65], lineBytes = U16(data + 66);
  const int64_t w = int64_t{U16(data + 8)} - U16(data + 4) + 1;
  const int64_t h = int64_t{U16(data + 10)} - U16(data + 6) + 1;
  const bool mono = bits == 1 && planes == 1, sixteen = (bits == 1 && planes == 4) || (bits == 4 && planes == 1);
  const bool indexed = bits == 8 && planes == 1, rgb = bits == 8 && (planes == 3 || planes == 4);
  if (!mono && !sixteen && !indexed && !rgb) return false;
  if (w < 1 || h < 1 || !ImageSizeAllowed(w, h) || lineBytes * 8ull < static_cast<uint64_t>(w) * bits) return false;

  // The palette: the header's 16 colours, or for 8 bits the 256 after the marker 12 that
  // ends the file.
  std::vector<uint32_t> palette(256);
  for (uint32_t i = 0; i < 16; ++i) palette[i] = Rgb(data + 16 + 3 * i);
  if (mono) palette[0] = 0, palette[1] = 0xFFFFFF;
  const bool endPalette = indexed && size >= 128 + 769 && data[size - 769] == 12;
  if (indexed)
    for (uint32_t i = 0; i < 256; ++i) palette[i] = endPalette ? Rgb(data + size - 768 + 3 * i) : i * 0x010101u;
  const size_t end = endPalette ? size - 769 : size;

  // Every scan line holds the planes one after the other, lineBytes each.
  const uint64_t scan = uint64_t{lineBytes} * planes;
  const uint64_t total = scan * static_cast<uint64_t>(h);
  // One byte of the file gives at most 63 bytes of lines.
  if ((end - 128) * (encoded ? 63ull : 1ull) < total) return false;
  std::vector<uint8_t> lines(static_cast<size_t>(total));
  size_t at = 128, i = 0;
  while (i < lines.size()) {
    if (at >= end) return false;
    uint8_t b = data[at++];
    size_t run = 1;
    if (encoded && (b & 0xC0) == 0xC0) {
      if (at >= end) return false;
      run = std::min<size_t>(b & 0x3Fu, lines.size() - i);
      b = data[at++];
    }
    std::fill_n(lines.begin() + static_cast<std::ptrdiff_t>(i), run, b);
    i += run;
  }

  PictureFrame frame;
  ImageBitmap& img = frame.image;
  img.SetBitsPerPixel(rgb ? 24 : 8);
  if (!img.SetSize(static_cast<int32_t>(w), static_cast<int32_t>(h))) return false;
  for (int32_t y = 0; y < h; ++y) {
    const uint8_t* line = lines.data() + scan * static_cast<uint64_t>(y);
    uint32_t* d = img.Scanline(y);
    for (int32_t x = 0; x < w; ++x) {
      if (rgb) {
        d[x] = (uint32_t{line[x]} << 16) | (uint32_t{line[lineBytes + x]} << 8) | line[2 * lineBytes + x];
      } else if (bits == 8) {
        d[x] = palette[line[x]];
      } else if (bits == 4) {
        d[x] = palette[(x & 1) ? (line[x >> 1] & 0x0F) : (line[x >> 1] >> 4)];
      } else {
        uint32_t index = 0;
        for (uint32_t p = 0; p < planes; ++p) index |= ((line[p * lineBytes + (x >> 3)] >> (7 - (x & 7))) & 1u) << p;
        d[x] = palette[index];
      }
    }
  }
  out.width = static_cast<int32_t>(w);
  out.height = static_cast<int32_t>(h);
  out.frames.push_back(std::move(frame));
  return true;
}

}  // namespace platform
