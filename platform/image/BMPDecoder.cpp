// BMP files: the core (12-byte) and the 40, 52, 56, 64, 108 and 124-byte info headers;
// 1, 4 and 8 bits with a palette (uncompressed, or RLE4 / RLE8), 16 and 32 bits plain or
// with bit fields (alpha field included), 24 bits; bottom-up and top-down rows.
#include <algorithm>
#include <cstring>

#include "platform/image/ByteOrder.h"
#include "platform/image/Picture.h"

namespace platform {

namespace {

// A header with another compression value is refused in DecodeBMP.
enum : uint32_t { BI_RGB = 0, BI_RLE8 = 1, BI_RLE4 = 2, BI_BITFIELDS = 3, BI_ALPHABITFIELDS = 6 };

// One channel of a bit-field mask: where it starts and how many bits it has.
struct Field {
  uint32_t mask = 0;
  int shift = 0;
  int bits = 0;
  // Scans up from bit 0, so 0x03E0 gives shift 5 and bits 5. A zero mask has to leave early, since
  // the first loop would never meet a set bit; it keeps bits at 0, which Get answers with 0.
  explicit Field(uint32_t m = 0) : mask(m) {
    if (m == 0) return;
    while (((m >> shift) & 1u) == 0) ++shift;
    while (shift + bits < 32 && ((m >> (shift + bits)) & 1u) != 0) ++bits;
  }
  // The channel scaled to 0..255.
  uint32_t Get(uint32_t p) const {
    if (bits == 0) return 0;
    // Works in 64 bits because a mask of all 32 bits would overflow both the shift and the
    // product. Adding half of max rounds to nearest: a 5-bit 16 becomes (16 * 255 + 15) / 31 =
    // 132, and 31 becomes 255.
    const uint64_t v = (p & mask) >> shift;
    const uint64_t max = (uint64_t{1} << bits) - 1;
    return static_cast<uint32_t>((v * 255 + max / 2) / max);
  }
};

// Indexes (RLE) into the image: rows are bottom-up in the file; absent pixels stay 0.
bool DecodeRLE(const uint8_t* data, size_t size, bool four, int32_t w, int32_t h, std::vector<uint8_t>& idx) {
  idx.assign(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
  int64_t x = 0, y = 0;  // y counts from the bottom row
  size_t i = 0;
  // Pixels outside the picture are dropped while x still advances, so a run that is too long is
  // clipped at the right edge and does not wrap into the next row. Row 0 of the file lands in the
  // last row of idx.
  auto put = [&](uint8_t v) {
    if (x < w && y < h) idx[static_cast<size_t>(h - 1 - y) * static_cast<size_t>(w) + static_cast<size_t>(x)] = v;
    ++x;
  };
  while (i + 1 < size) {
    const uint8_t count = data[i], value = data[i + 1];
    i += 2;
    if (count > 0) {
      // For RLE4 the two halves of the byte alternate, high half first: count 5 with value 0x12
      // gives 1, 2, 1, 2, 1.
      for (int k = 0; k < count; ++k) put(four ? ((k & 1) ? (value & 0x0F) : (value >> 4)) : value);
      continue;
    }
    switch (value) {
      case 0: x = 0; ++y; break;  // end of line
      case 1: return true;        // end of bitmap
      case 2:                     // delta
        // Data that ends early still counts as a picture, and what was not reached keeps index 0.
        if (i + 1 >= size) return true;
        x += data[i];
        y += data[i + 1];
        i += 2;
        break;
      default: {  // absolute run of `value` pixels, padded to a 16-bit boundary
        // Five 4-bit pixels take 3 bytes, and the pad below then moves i on by 4.
        const size_t bytes = four ? (value + 1u) / 2u : value;
        if (i + bytes > size) return true;  // a cut run ends the picture
        for (int k = 0; k < value; ++k)
          put(four ? ((k & 1) ? (data[i + k / 2] & 0x0F) : (data[i + k / 2] >> 4)) : data[i + k]);
        i += bytes + (bytes & 1u);
      }
    }
    if (y >= h) return true;
  }
  return true;
}

}  // namespace

// Reads in file order: header, masks, palette, pixels. pos follows the end of what has been read.
// The picture is cleared first and filled only at the end, so a failure leaves it empty.
bool DecodeBMP(const uint8_t* data, size_t size, Picture& out) {
  out = Picture{};
  if (data == nullptr || size < 14 + 12 || data[0] != 'B' || data[1] != 'M') return false;
  const uint32_t offBits = U32(data + 10);
  const uint8_t* ih = data + 14;
  const uint32_t ihSize = U32(ih);
  // The size test above guarantees at least 26 bytes, so this subtraction cannot wrap. Passing it
  // means that ihSize bytes can be read from ih.
  if (ihSize < 12 || ihSize > size - 14) return false;

  int64_t width, height;
  uint32_t bpp, compression = BI_RGB, colorsUsed = 0;
  bool core = ihSize < 40;
  if (core) {
    if (ihSize != 12) return false;
    width = U16(ih + 4);
    height = static_cast<int16_t>(U16(ih + 6));
    bpp = U16(ih + 10);
  } else {
    width = static_cast<int32_t>(U32(ih + 4));
    height = static_cast<int32_t>(U32(ih + 8));
    bpp = U16(ih + 14);
    compression = U32(ih + 16);
    colorsUsed = U32(ih + 32);
  }
  const bool topDown = height < 0;
  // Negated in 64 bits, where even the lowest 32-bit height has a positive counterpart.
  if (topDown) height = -height;
  if (!ImageSizeAllowed(width, height)) return false;
  const int32_t w = static_cast<int32_t>(width), h = static_cast<int32_t>(height);

  // Masks: inside the header from 52 bytes on, else right after a 40-byte header.
  size_t pos = 14 + ihSize;
  Field fr, fg, fb, fa;
  bool bitfields = compression == BI_BITFIELDS || compression == BI_ALPHABITFIELDS;
  if (bitfields) {
    if (bpp != 16 && bpp != 32) return false;
    const uint8_t* m;
    const int n = compression == BI_ALPHABITFIELDS ? 4 : 3;
    if (ihSize >= 52) {
      // The same place in the header that masks after a 40-byte header would take, but here they
      // are part of ihSize already, so pos stays.
      m = ih + 40;
    } else {
      if (size < pos + 4u * n) return false;
      m = data + pos;
      pos += 4u * n;
    }
    fr = Field(U32(m)), fg = Field(U32(m + 4)), fb = Field(U32(m + 8));
    if (n == 4 || ihSize >= 56) fa = Field(U32(m + 12));
  } else if (compression == BI_RGB) {
    // Plain 16-bit pixels are 5-5-5. The top bit belongs to no field, and fa stays empty.
    if (bpp == 16) fr = Field(0x7C00), fg = Field(0x03E0), fb = Field(0x001F);
  } else if (!((compression == BI_RLE8 && bpp == 8) || (compression == BI_RLE4 && bpp == 4))) {
    return false;
  }
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return false;
  // DecodeRLE always stores its rows from the bottom up.
  if ((compression == BI_RLE8 || compression == BI_RLE4) && topDown) return false;

  // The palette.
  std::vector<uint32_t> palette;
  if (bpp <= 8) {
    // The table gets its full size for the depth, 16 entries at 4 bits, even when the file holds
    // fewer. Every index a pixel can carry is then valid, and entries the file lacks are black.
    const uint32_t most = 1u << bpp;
    uint32_t count = colorsUsed == 0 || colorsUsed > most ? most : colorsUsed;
    const size_t entry = core ? 3 : 4;
    const size_t available = pos < size ? (size - pos) / entry : 0;
    count = static_cast<uint32_t>(std::min<size_t>(count, available));
    if (count == 0) return false;
    palette.assign(most, 0);
    for (uint32_t i = 0; i < count; ++i) {
      const uint8_t* p = data + pos + i * entry;
      palette[i] = (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[1]) << 8) | p[0];
    }
    pos += count * entry;
  }
  // A pixel offset in the file header overrides the position reached so far; 0 means the pixels
  // follow directly.
  if (offBits != 0) pos = offBits;
  if (pos >= size) return false;
  const uint8_t* pix = data + pos;
  const size_t avail = size - pos;

  PictureFrame frame;
  ImageBitmap& img = frame.image;
  // Every 32-bit file is marked as having alpha, a 16-bit one only when its alpha mask has bits.
  const bool alpha = bpp == 32 || (bitfields && fa.bits > 0);
  img.SetBitsPerPixel(alpha ? 32 : static_cast<int>(bpp));
  frame.has_alpha = alpha;

  if (compression == BI_RLE8 || compression == BI_RLE4) {
    std::vector<uint8_t> idx;
    if (!DecodeRLE(pix, avail, compression == BI_RLE4, w, h, idx)) return false;
    if (!img.SetSize(w, h)) return false;
    uint32_t* d = img.Pixels();
    // idx is already top row first with w entries per row, so one running index serves both
    // buffers.
    for (size_t i = 0; i < idx.size(); ++i) d[i] = palette[idx[i]];
  } else {
    // File rows are padded to 4 bytes: 5 pixels at 24 bits are 120 bits, and (120 + 31) / 32 * 4
    // gives 16 bytes.
    const uint64_t stride = ((static_cast<uint64_t>(w) * bpp + 31) / 32) * 4;
    // Unlike RLE data, plain rows must all be present. This check is what keeps the reads below
    // inside the file.
    if (stride * static_cast<uint64_t>(h) > avail) return false;
    if (!img.SetSize(w, h)) return false;
    for (int32_t r = 0; r < h; ++r) {
      const uint8_t* s = pix + stride * static_cast<uint64_t>(topDown ? r : h - 1 - r);
      uint32_t* d = img.Scanline(r);
      for (int32_t x = 0; x < w; ++x) {
        uint32_t word;
        switch (bpp) {
          // The leftmost pixel sits in the highest bit: x = 10 reads byte 1 shifted right by 5.
          case 1: word = palette[(s[x >> 3] >> (7 - (x & 7))) & 1u]; break;
          case 4: word = palette[(x & 1) ? (s[x >> 1] & 0x0F) : (s[x >> 1] >> 4)]; break;
          case 8: word = palette[s[x]]; break;
          case 16: {
            const uint32_t p = U16(s + 2 * x);
            word = (fa.Get(p) << 24) | (fr.Get(p) << 16) | (fg.Get(p) << 8) | fb.Get(p);
            break;
          }
          case 24: word = (static_cast<uint32_t>(s[3 * x + 2]) << 16) | (static_cast<uint32_t>(s[3 * x + 1]) << 8) | s[3 * x]; break;
          default: {
            const uint32_t p = U32(s + 4 * x);
            // Without masks the file's word already has the layout of the bitmap's word and is
            // taken whole.
            word = bitfields ? (fa.Get(p) << 24) | (fr.Get(p) << 16) | (fg.Get(p) << 8) | fb.Get(p) : p;
          }
        }
        d[x] = word;
      }
    }
  }
  out.width = w;
  out.height = h;
  out.frames.push_back(std::move(frame));
  return true;
}

}  // namespace platform
