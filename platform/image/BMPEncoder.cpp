/*
 * Builds the complete bitmap file in memory and hands it to the stream in one write. Put16 and
 * Put32 append numbers low byte first whatever the machine's own byte order, and both the headers
 * and the pixels go through them. The header fields have no names in the code, so their order and
 * widths are the format itself.
 */
#include "platform/image/BMPEncoder.h"

#include <cstdint>
#include <fstream>
#include <vector>

namespace platform {

namespace {

void Put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}

void Put32(std::vector<uint8_t>& out, uint32_t v) {
  Put16(out, v & 0xFFFFu);
  Put16(out, v >> 16);
}

constexpr uint32_t kHeaderBytes = 14 + 40;

}  // namespace

bool WriteBMPFile(const ImageBitmap& bitmap, const std::string& path) {
  // Tested before the file is opened, so an empty bitmap does not truncate an existing file.
  if (bitmap.Empty()) return false;
  const auto w = static_cast<uint32_t>(bitmap.Width()), h = static_cast<uint32_t>(bitmap.Height());
  const uint64_t image_bytes = uint64_t{w} * h * 4;  // within 2^28 by the layer's size limits
  std::vector<uint8_t> out;
  out.reserve(kHeaderBytes + static_cast<size_t>(image_bytes));
  out.push_back('B');
  out.push_back('M');
  Put32(out, static_cast<uint32_t>(kHeaderBytes + image_bytes));
  Put32(out, 0);  // reserved
  Put32(out, kHeaderBytes);
  Put32(out, 40);
  Put32(out, w);
  Put32(out, h);  // positive: rows bottom-up
  Put16(out, 1);  // planes
  Put16(out, 32);
  Put32(out, 0);  // uncompressed
  Put32(out, static_cast<uint32_t>(image_bytes));
  Put32(out, 2835);  // 72 dots per inch
  Put32(out, 2835);
  Put32(out, 0);
  Put32(out, 0);
  // Starts at the last row to match the positive height. Rows of 4-byte pixels need no padding.
  for (int32_t y = bitmap.Height() - 1; y >= 0; --y) {
    const uint32_t* row = bitmap.Scanline(y);
    for (uint32_t x = 0; x < w; ++x) Put32(out, row[x]);
  }
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  if (!file) return false;
  file.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
  return static_cast<bool>(file);
}

}  // namespace platform
