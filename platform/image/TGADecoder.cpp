// TGA files: colour-mapped (8 bits an index, entries of 15, 16, 24 or 32 bits), true
// colour (15, 16, 24 or 32 bits) and grey (8 bits), each plain or run-length encoded;
// rows bottom-up or top-down, columns left to right or right to left. A 32-bit picture
// whose header gives it alpha bits keeps its alpha; every other one has none.
#include <algorithm>

#include "platform/image/ByteOrder.h"
#include "platform/image/Picture.h"

namespace platform {

namespace {

enum : uint8_t { COLOUR_MAPPED = 1, TRUE_COLOUR = 2, GREY = 3, RLE = 8 };

// A 5-bit channel scaled to 0..255.
uint32_t Five(uint32_t v) { return (v * 255 + 15) / 31; }

// One stored pixel of `bytes` bytes (1 to 4) as a word 0xAARRGGBB; the alpha byte is the
// stored one for 4 bytes and 0 otherwise. A single byte is a grey level.
uint32_t Word(const uint8_t* p, int bytes) {
  switch (bytes) {
    case 1: return (uint32_t{p[0]} << 16) | (uint32_t{p[0]} << 8) | p[0];
    case 2: {
      const uint32_t v = U16(p);
      return (Five((v >> 10) & 31) << 16) | (Five((v >> 5) & 31) << 8) | Five(v & 31);
    }
    case 3: return (uint32_t{p[2]} << 16) | (uint32_t{p[1]} << 8) | p[0];
    default: return (uint32_t{p[3]} << 24) | (uint32_t{p[2]} << 16) | (uint32_t{p[1]} << 8) | p[0];
  }
}

}  // namespace

bool DecodeTGA(const uint8_t* data, size_t size, Picture& out) {
  out = Picture{};
  if (data == nullptr || size < 18) return false;
  const uint32_t idLength = data[0], mapType = data[1], type = data[2];
  const uint32_t mapFirst = U16(data + 3), mapLength = U16(data + 5), mapBits = data[7];
  const int32_t w = U16(data + 12), h = U16(data + 14);
  const uint32_t depth = data[16], descriptor = data[17];
  const uint32_t kind = type & ~uint32_t{RLE};
  if (type != kind && type != (kind | RLE)) return false;
  if (kind != COLOUR_MAPPED && kind != TRUE_COLOUR && kind != GREY) return false;
  if (mapType > 1 || (kind == COLOUR_MAPPED && (mapType != 1 || depth != 8))) return false;
  if (kind == TRUE_COLOUR && depth != 15 && depth != 16 && depth != 24 && depth != 32) return false;
  if (kind == GREY && depth != 8) return false;
  if (w < 1 || h < 1 || !ImageSizeAllowed(w, h)) return false;

  size_t pos = 18 + idLength;
  // The colour map, present whenever the header says so (a true-colour file may carry
  // one it does not use).
  std::vector<uint32_t> palette;
  if (mapType == 1) {
    if (mapBits != 15 && mapBits != 16 && mapBits != 24 && mapBits != 32) return false;
    const size_t entry = (mapBits + 7) / 8;
    if (pos > size || (size - pos) / entry < mapLength) return false;
    if (kind == COLOUR_MAPPED) {
      palette.resize(mapLength);
      for (uint32_t i = 0; i < mapLength; ++i) palette[i] = Word(data + pos + i * entry, static_cast<int>(entry));
    }
    pos += mapLength * entry;
  }
  if (pos > size) return false;

  const int bytes = static_cast<int>((depth + 7) / 8);
  const uint64_t count = static_cast<uint64_t>(w) * static_cast<uint64_t>(h);
  const uint8_t* p = data + pos;
  const size_t avail = size - pos;
  // Enough bytes for every pixel must be there before anything is made: one per pixel
  // plainly, at least one packet of up to 128 pixels encoded.
  const uint64_t least = (type & RLE) ? (count + 127) / 128 * (1 + static_cast<uint64_t>(bytes)) : count * bytes;
  if (avail < least) return false;

  // The stored pixels in file order.
  std::vector<uint32_t> stored(static_cast<size_t>(count));
  if (type & RLE) {
    size_t i = 0, at = 0;
    while (i < stored.size()) {
      if (at >= avail) return false;
      const uint8_t head = p[at++];
      const size_t run = std::min<size_t>((head & 0x7Fu) + 1u, stored.size() - i);
      const size_t need = (head & 0x80u) ? static_cast<size_t>(bytes) : run * static_cast<size_t>(bytes);
      if (avail - at < need) return false;
      for (size_t k = 0; k < run; ++k) stored[i + k] = Word(p + at + ((head & 0x80u) ? 0 : k * bytes), bytes);
      at += need;
      i += run;
    }
  } else {
    for (size_t i = 0; i < stored.size(); ++i) stored[i] = Word(p + i * bytes, bytes);
  }

  PictureFrame frame;
  ImageBitmap& img = frame.image;
  const bool alpha = kind == TRUE_COLOUR && depth == 32 && (descriptor & 0x0Fu) != 0;
  img.SetBitsPerPixel(alpha ? 32 : static_cast<int>(std::min<uint32_t>(depth, 24)));
  frame.has_alpha = alpha;
  if (!img.SetSize(w, h)) return false;
  const bool rightToLeft = (descriptor & 0x10u) != 0, topDown = (descriptor & 0x20u) != 0;
  for (int32_t r = 0; r < h; ++r) {
    uint32_t* d = img.Scanline(topDown ? r : h - 1 - r);
    const uint32_t* s = stored.data() + static_cast<size_t>(r) * static_cast<size_t>(w);
    for (int32_t c = 0; c < w; ++c) {
      uint32_t word = s[c];
      if (kind == COLOUR_MAPPED) {
        const uint32_t index = word & 0xFFu;  // the grey level read is the index
        word = index >= mapFirst && index - mapFirst < palette.size() ? palette[index - mapFirst] : 0;
      }
      if (!alpha) word &= 0x00FFFFFFu;
      d[rightToLeft ? w - 1 - c : c] = word;
    }
  }
  out.width = w;
  out.height = h;
  out.frames.push_back(std::move(frame));
  return true;
}

}  // namespace platform
