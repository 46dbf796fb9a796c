// PSD files: the merged image of 8 bits a channel, plain or run-length (PackBits)
// encoded, in grey (one channel), indexed (the 256 colours of the colour-mode data) or
// RGB (the first three channels); further channels are not used, so the picture has no
// alpha.
#include <algorithm>
#include <cstring>

#include "platform/image/ByteOrder.h"
#include "platform/image/Picture.h"

namespace platform {

namespace {

enum : uint32_t { GREY = 1, INDEXED = 2, RGB = 3 };

// Skips a section of a 4-byte big-endian length; false when it runs past the end.
bool SkipSection(const uint8_t* data, size_t size, size_t& pos, const uint8_t** start = nullptr,
                 uint32_t* length = nullptr) {
  if (size - pos < 4) return false;
  const uint32_t n = B32(data + pos);
  pos += 4;
  if (size - pos < n) return false;
  if (start) *start = data + pos;
  if (length) *length = n;
  pos += n;
  return true;
}

// Unpacks one PackBits row of `width` bytes from `n` stored bytes; false when they do not
// give the row exactly.
bool UnpackRow(const uint8_t* p, size_t n, uint8_t* row, size_t width) {
  size_t at = 0, i = 0;
  while (i < width) {
    if (at >= n) return false;
    const int8_t head = static_cast<int8_t>(p[at++]);
    if (head >= 0) {
      const size_t run = static_cast<size_t>(head) + 1;
      if (run > width - i || run > n - at) return false;
      std::memcpy(row + i, p + at, run);
      at += run;
      i += run;
    } else if (head != -128) {
      const size_t run = static_cast<size_t>(1 - head);
      if (run > width - i || at >= n) return false;
      std::memset(row + i, p[at++], run);
      i += run;
    }
  }
  return true;
}

}  // namespace

bool DecodePSD(const uint8_t* data, size_t size, Picture& out) {
  out = Picture{};
  if (data == nullptr || size < 26 || std::memcmp(data, "8BPS", 4) != 0 || B16(data + 4) != 1) return false;
  const uint32_t channels = B16(data + 12), h = B32(data + 14), w = B32(data + 18);
  const uint32_t depth = B16(data + 22), mode = B16(data + 24);
  if (depth != 8 || (mode != GREY && mode != INDEXED && mode != RGB)) return false;
  const uint32_t used = mode == RGB ? 3 : 1;
  if (channels < used || w < 1 || h < 1 || !ImageSizeAllowed(w, h)) return false;

  size_t pos = 26;
  const uint8_t* colours = nullptr;
  uint32_t colourBytes = 0;
  if (!SkipSection(data, size, pos, &colours, &colourBytes)) return false;  // colour-mode data
  if (mode == INDEXED && colourBytes < 768) return false;
  if (!SkipSection(data, size, pos) || !SkipSection(data, size, pos)) return false;  // resources, layers
  if (size - pos < 2) return false;
  const uint32_t compression = B16(data + pos);
  pos += 2;
  if (compression > 1) return false;

  // The planes of the channels used, one after the other.
  const uint64_t plane = uint64_t{w} * h;
  std::vector<uint8_t> planes;
  if (compression == 0) {
    if ((size - pos) / used < plane) return false;
    planes.assign(data + pos, data + pos + static_cast<size_t>(plane * used));
  } else {
    // A count of the stored bytes of every row of every channel, then the rows.
    const uint64_t rows = uint64_t{channels} * h;
    if ((size - pos) / 2 < rows) return false;
    const uint8_t* counts = data + pos;
    size_t at = pos + static_cast<size_t>(rows * 2);
    // Each stored byte gives at most 128 bytes of a row.
    if ((size - at) * 128 < plane * used) return false;
    planes.resize(static_cast<size_t>(plane * used));
    for (uint64_t r = 0; r < uint64_t{used} * h; ++r) {
      const size_t n = B16(counts + 2 * r);
      if (size - at < n || !UnpackRow(data + at, n, planes.data() + r * w, w)) return false;
      at += n;
    }
  }

  PictureFrame frame;
  ImageBitmap& img = frame.image;
  img.SetBitsPerPixel(mode == RGB ? 24 : 8);
  if (!img.SetSize(static_cast<int32_t>(w), static_cast<int32_t>(h))) return false;
  uint32_t* d = img.Pixels();
  for (uint64_t i = 0; i < plane; ++i) {
    if (mode == RGB) {
      d[i] = (uint32_t{planes[i]} << 16) | (uint32_t{planes[plane + i]} << 8) | planes[2 * plane + i];
    } else if (mode == INDEXED) {
      const uint8_t k = planes[i];
      d[i] = (uint32_t{colours[k]} << 16) | (uint32_t{colours[256 + k]} << 8) | colours[512 + k];
    } else {
      d[i] = planes[i] * 0x010101u;
    }
  }
  out.width = static_cast<int32_t>(w);
  out.height = static_cast<int32_t>(h);
  out.frames.push_back(std::move(frame));
  return true;
}

}  // namespace platform
