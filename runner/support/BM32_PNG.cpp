/*
 * Builds a PNG in memory and writes it to disk in a second step. Each chunk is collected as type
 * plus data, because the CRC covers both, while the length written ahead of it counts the data
 * alone. MakePNGFile reports failure as an empty vector, which WritePNGFile checks before it
 * touches the disk.
 */
#include "runner/support/BM32_PNG.h"

#include <zlib.h>

#include <array>
#include <cstdio>

#include "runner/support/BM32_Bitmap.h"
#include "runner/support/Support_Stream.h"

namespace qv {

namespace {

void AppendByte(std::vector<uint8_t>& out, uint8_t b) { out.push_back(b); }

// PNG integers are big-endian, so the highest byte goes first.
void AppendInt(std::vector<uint8_t>& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

void AppendText(std::vector<uint8_t>& out, const char* four) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(four[i]));
}

// The chunk buffer (type and data), then its CRC.
void AppendChunk(std::vector<uint8_t>& file, const std::vector<uint8_t>& chunk) {
  file.insert(file.end(), chunk.begin(), chunk.end());
  AppendInt(file, Crc32(chunk.data(), chunk.size()));
}

}  // namespace

std::vector<uint8_t> MakePNGFile(const TBitmap32& bitmap) {
  const uint32_t w = static_cast<uint32_t>(bitmap.GetWidth());
  const uint32_t h = static_cast<uint32_t>(bitmap.GetHeight());
  std::vector<uint8_t> file = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};

  AppendInt(file, 13);
  std::vector<uint8_t> ihdr;
  AppendText(ihdr, "IHDR");
  AppendInt(ihdr, w);
  AppendInt(ihdr, h);
  // Bit depth 8, colour type 6 (RGBA), then the standard compression and filter methods and no
  // interlacing.
  for (uint8_t b : {8, 6, 0, 0, 0}) AppendByte(ihdr, b);
  AppendChunk(file, ihdr);

  std::vector<uint8_t> raw;
  raw.reserve(static_cast<size_t>(h) * (1 + 4 * static_cast<size_t>(w)));
  for (uint32_t y = 0; y < h; ++y) {
    // Every row starts with its filter type, 0 for none; a 2 x 1 image thus gives 1 + 2 * 4 = 9
    // raw bytes.
    raw.push_back(0);
    const uint32_t* row = bitmap.Scanline(static_cast<int32_t>(y));
    for (uint32_t x = 0; x < w; ++x) {
      const uint32_t p = row[x];
      raw.push_back(static_cast<uint8_t>(p >> 16));
      raw.push_back(static_cast<uint8_t>(p >> 8));
      raw.push_back(static_cast<uint8_t>(p));
      raw.push_back(static_cast<uint8_t>(p >> 24));
    }
  }
  uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
  std::vector<uint8_t> idat;
  AppendText(idat, "IDAT");
  // packedSize is first the worst-case size; compress2 replaces it with the real one, and the
  // second resize trims the buffer to that.
  idat.resize(4 + packedSize);
  if (compress2(idat.data() + 4, &packedSize, raw.data(), static_cast<uLong>(raw.size()),
                Z_DEFAULT_COMPRESSION) != Z_OK)
    return {};  // out of memory: nothing to write
  idat.resize(4 + packedSize);
  AppendInt(file, static_cast<uint32_t>(idat.size() - 4));
  AppendChunk(file, idat);

  AppendInt(file, 0);
  AppendText(file, "IEND");
  // The CRC of the bare type IEND is constant, since the chunk has no data.
  AppendInt(file, 0xAE426082u);
  return file;
}

bool WritePNGFile(const TBitmap32& bitmap, const std::string& file_name) {
  const std::vector<uint8_t> bytes = MakePNGFile(bitmap);
  // Checked before fopen, whose mode "wb" would empty an existing file.
  if (bytes.empty()) return false;
  std::FILE* f = std::fopen(file_name.c_str(), "wb");
  if (f == nullptr) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // fclose flushes buffered bytes, so a full disk may show up only here.
  const bool closed = std::fclose(f) == 0;
  return written && closed;
}

}  // namespace qv
