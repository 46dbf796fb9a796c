/*
 * Holds 32-bit images in memory and fills, blends, clips, rescales, loads and converts them.
 * Pictures from files pass through a platform bitmap and AssignFromBitmap, which settles their
 * alpha, while stored records go straight into the pixel vector. FillRect and DrawPart clip first
 * and then hand single words to Blend, so the row loops need no bounds tests. Width, height and
 * the vector's length must change together: SetSize and FreePixels do this, and code that sets the
 * fields itself has to keep to it.
 */
#include "runner/support/BM32_Bitmap.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/image/ImageBitmap.h"
#include "platform/image/Picture.h"
#include "runner/support/BM32_Color.h"
#include "runner/support/BM32_PNG.h"
#include "runner/support/Support_Number.h"
#include "runner/support/Support_Stream.h"

namespace qv {

namespace {

inline uint32_t A(uint32_t w) { return w >> 24; }
inline uint32_t R(uint32_t w) { return (w >> 16) & 0xFFu; }
inline uint32_t G(uint32_t w) { return (w >> 8) & 0xFFu; }
inline uint32_t B(uint32_t w) { return w & 0xFFu; }
inline uint32_t Word(uint32_t a, uint32_t r, uint32_t g, uint32_t b) { return (a << 24) | (r << 16) | (g << 8) | b; }

// One source word S combined into the destination D by a blend mode (modes 0..7 only).
inline void Blend(uint32_t& d, uint32_t s, int32_t mode) {
  const uint32_t a = A(s);
  // Copy comes before the alpha test because it must also carry transparent words over; in the
  // other modes a source with alpha 0 changes nothing.
  if (mode == BM32_COPY) {
    d = s;
    return;
  }
  if (a == 0) return;
  switch (mode) {
    case BM32_ALPHA_BLEND: {
      if (a == 255) {
        d = s;
      } else if (A(d) == 255) {
        // The weights add up to 256, so the shift divides exactly and blending a colour onto
        // itself leaves it unchanged. With a = 128, 200 over 100 gives (25600 + 12800) >> 8 = 150.
        const uint32_t na = 256 - a;
        d = Word(255, (R(s) * a + R(d) * na) >> 8, (G(s) * a + G(d) * na) >> 8, (B(s) * a + B(d) * na) >> 8);
      } else {
        // t is the share of the destination that still shows through the source. Two alphas of 128
        // give t = 127 * 128 / 255 = 63 and a total of 191; over a fully transparent destination t
        // is 0 and the source colour comes out unchanged.
        const uint32_t t = ((255 - a) * A(d)) / 255;
        const uint32_t total = a + t;  // at least a, so never 0
        d = Word(total, (R(s) * a + R(d) * t) / total, (G(s) * a + G(d) * t) / total,
                 (B(s) * a + B(d) * t) / total);
      }
      break;
    }
    case BM32_SUBTRACT_ALPHA: {
      const uint32_t na = A(d) > a ? A(d) - a : 0;
      d = (d & 0x00FFFFFFu) | (na << 24);
      break;
    }
    case BM32_ADD_ALPHA: {
      const uint32_t na = std::min<uint32_t>(A(d) + a, 255);
      d = (d & 0x00FFFFFFu) | (na << 24);
      break;
    }
    case BM32_HUE: {
      const RColorHSV dh = Color32ToHSV(d);
      const RColorHSV sh = Color32ToHSV(s);
      // Only the hue comes from the source; saturation, value and alpha stay those of the
      // destination.
      d = HSVToColor32(sh.hue, dh.saturation, dh.value, dh.alpha);
      break;
    }
    case BM32_DARKEN: {
      // The source's alpha alone sets the step, from 1 (alpha 1 to 15) to 16 (alpha 240 to 255);
      // its colour plays no part. Channels stop at 0.
      const uint32_t k = (a >> 4) + 1;
      auto sub = [k](uint32_t c) { return c > k ? c - k : 0u; };
      d = Word(A(d), sub(R(d)), sub(G(d)), sub(B(d)));
      break;
    }
    case BM32_LIGHTEN: {
      const uint32_t k = (a >> 4) + 1;
      auto add = [k](uint32_t c) { return std::min<uint32_t>(c + k, 255); };
      d = Word(A(d), add(R(d)), add(G(d)), add(B(d)));
      break;
    }
    case BM32_SATURATE: {
      const int32_t k = static_cast<int32_t>(a >> 4) + 1;
      const RColorHSV dh = Color32ToHSV(d);
      // A pure grey has no hue to strengthen, so it is left alone; otherwise it would take on an
      // arbitrary tint.
      if (dh.saturation > 0) d = HSVToColor32(dh.hue, std::min(dh.saturation + k, 255), dh.value, dh.alpha);
      break;
    }
    default: break;
  }
}

inline bool KnownMode(int32_t mode) { return mode >= BM32_COPY && mode <= BM32_SATURATE; }

// The clipping of DrawPart, shared with the copies into platform bitmaps. Works in 64
// bits so that extreme arguments cannot overflow; false when nothing remains.
struct PartClip {
  int64_t x, y, sx, sy, sw, sh;
};
// Cuts the part to the source first and then to the destination, moving both origins together so
// that the same source pixel still lands on the same target pixel. A 10-wide source drawn at x =
// -3 becomes x = 0, sx = 3, sw = 7. Negative sizes pass through and fail the last test.
bool ClipPart(PartClip& c, int64_t srcW, int64_t srcH, int64_t dstW, int64_t dstH) {
  if (c.sx < 0) { c.x -= c.sx; c.sw += c.sx; c.sx = 0; }
  if (c.sy < 0) { c.y -= c.sy; c.sh += c.sy; c.sy = 0; }
  if (srcW < c.sx + c.sw) c.sw = srcW - c.sx;
  if (srcH < c.sy + c.sh) c.sh = srcH - c.sy;
  if (c.x < 0) { c.sx -= c.x; c.sw += c.x; c.x = 0; }
  if (c.y < 0) { c.sy -= c.y; c.sh += c.y; c.y = 0; }
  if (c.x + c.sw > dstW) c.sw = dstW - c.x;
  if (c.y + c.sh > dstH) c.sh = dstH - c.y;
  return c.sw > 0 && c.sh > 0;
}

}  // namespace

TBitmap32::TBitmap32(int32_t w, int32_t h) {
  SetSize(w, h);
  std::fill(pixels.begin(), pixels.end(), 0u);
}

std::unique_ptr<TBitmap32> TBitmap32::CreateCopy(const TBitmap32* src) {
  auto b = std::make_unique<TBitmap32>();
  b->Assign(src);
  return b;
}

std::unique_ptr<TBitmap32> TBitmap32::CreateFromBitmap(const platform::ImageBitmap* bitmap) {
  auto b = std::make_unique<TBitmap32>();
  b->AssignFromBitmap(bitmap);
  return b;
}

void TBitmap32::FreePixels() {
  pixels.clear();
  pixels.shrink_to_fit();
  width = height = 0;
}

void TBitmap32::SetSize(int32_t w, int32_t h) {
  if (w < 1 || h < 1 || (w == width && h == height)) return;
  if (!platform::ImageSizeAllowed(w, h)) return;
  // The old pixels go before the new ones are allocated, so the two buffers never exist together.
  // The sides are set only after the resize, so a failed allocation leaves a proper empty bitmap.
  FreePixels();
  pixels.resize(static_cast<size_t>(w) * static_cast<size_t>(h));
  width = w;
  height = h;
}

void TBitmap32::SetSizeFilled(int32_t w, int32_t h, uint32_t word) {
  if (w < 1 || h < 1) return;
  SetSize(w, h);
  Fill(word, BM32_COPY);
}

void TBitmap32::Assign(const TBitmap32* src) {
  if (src == nullptr || src == this) return;
  if (src->IsEmpty()) {
    FreePixels();
    return;
  }
  // Sets width and height to match the vector copied next.
  SetSize(src->width, src->height);
  pixels = src->pixels;
}

void TBitmap32::AssignFromBitmap(const platform::ImageBitmap* bitmap) {
  if (bitmap == nullptr) return;
  FreePixels();
  if (bitmap->Empty()) return;
  SetSize(bitmap->Width(), bitmap->Height());
  // Still empty here means that SetSize refused the size; the pixels were freed above, so the old
  // image does not survive.
  if (IsEmpty()) return;
  // A format without alpha converted to 32 bits has a fourth byte of 0 in every word.
  const uint32_t mask = bitmap->BitsPerPixel() == 32 ? 0xFFFFFFFFu : 0x00FFFFFFu;
  const uint32_t* src = bitmap->Pixels();
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = src[i] & mask;
  MakeOpaqueIfNoAlpha();
}

void TBitmap32::AssignFromGraphic(const platform::PictureFrame* graphic, int32_t w, int32_t h) {
  if (graphic == nullptr) return;
  FreePixels();
  if (w < 1 || h < 1) return;
  platform::ImageBitmap canvas;
  if (!canvas.SetSize(w, h)) return;
  canvas.FillRect({0, 0, w, h}, 0xFFFFFEu);
  platform::DrawFrame(canvas, *graphic);
  AssignFromBitmap(&canvas);
}

void TBitmap32::MakeOpaqueIfNoAlpha() {
  // One pixel with some alpha is enough to leave the whole image as it is. An image that is
  // transparent throughout cannot be told from one without alpha and becomes opaque.
  for (uint32_t w : pixels)
    if (A(w) != 0) return;
  for (uint32_t& w : pixels) w |= 0xFF000000u;
}

uint32_t TBitmap32::GetPixel(int32_t x, int32_t y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return 0;
  return Scanline(y)[x];
}

TRect TBitmap32::GetAlphaBounds(int32_t tolerance) const {
  // The box starts inside out, so the first pixel found sets all four sides. In a 1 x 1 bitmap the
  // result is 0, 0, 0, 0 whether or not a pixel was found.
  TRect r{width - 1, height - 1, 0, 0};
  for (int32_t y = 0; y < height; ++y) {
    const uint32_t* row = Scanline(y);
    for (int32_t x = 0; x < width; ++x) {
      // The cast keeps the comparison signed: a tolerance of -1 lets every pixel count, where an
      // unsigned comparison would let none.
      if (static_cast<int64_t>(A(row[x])) <= tolerance) continue;
      r.left = std::min(r.left, x);
      r.right = std::max(r.right, x);
      r.top = std::min(r.top, y);
      r.bottom = std::max(r.bottom, y);
    }
  }
  return r;
}

void TBitmap32::FillRect(int32_t x0, int32_t y0, int32_t w0, int32_t h0, uint32_t word, int32_t mode) {
  if (!KnownMode(mode)) return;
  int64_t x = x0, y = y0, w = w0, h = h0;
  // The part left of the edge is taken off the width before x moves to 0: x = -5 with w = 8 leaves
  // 3 columns. The 64-bit copies keep x + w from overflowing.
  if (x < 0) { w += x; x = 0; }
  if (y < 0) { h += y; y = 0; }
  if (x >= width || y >= height) return;
  if (x + w >= width) w = width - x;
  if (y + h >= height) h = height - y;
  if (w < 1 || h < 1) return;
  for (int64_t r = y; r < y + h; ++r) {
    uint32_t* row = Scanline(static_cast<int32_t>(r));
    for (int64_t c = x; c < x + w; ++c) Blend(row[c], word, mode);
  }
}

void TBitmap32::Fill(uint32_t word, int32_t mode) {
  if (mode == BM32_COPY)
    std::fill(pixels.begin(), pixels.end(), word);
  else
    FillRect(0, 0, width, height, word, mode);
}

void TBitmap32::DrawPart(int32_t x, int32_t y, const TBitmap32* src, int32_t sx, int32_t sy, int32_t sw,
                         int32_t sh, int32_t mode) {
  if (src == nullptr || !KnownMode(mode)) return;
  PartClip c{x, y, sx, sy, sw, sh};
  // Clipping comes before the self-copy below, so a draw that falls wholly outside does not pay
  // for copying the image. The copy has the same size, which keeps the clipped part valid.
  if (!ClipPart(c, src->width, src->height, width, height)) return;
  // Drawing a bitmap onto itself reads a copy, so that overlapping parts come out as drawn
  // from the original.
  TBitmap32 copy;
  if (src == this) {
    copy = *this;
    src = &copy;
  }
  for (int64_t r = 0; r < c.sh; ++r) {
    const uint32_t* s = src->Scanline(static_cast<int32_t>(c.sy + r)) + c.sx;
    uint32_t* d = Scanline(static_cast<int32_t>(c.y + r)) + c.x;
    if (mode == BM32_COPY) {
      std::memcpy(d, s, static_cast<size_t>(c.sw) * 4);
    } else {
      for (int64_t i = 0; i < c.sw; ++i) Blend(d[i], s[i], mode);
    }
  }
}

void TBitmap32::Draw(int32_t x, int32_t y, const TBitmap32* src, int32_t mode) {
  if (src == nullptr) return;
  DrawPart(x, y, src, 0, 0, src->width, src->height, mode);
}

void TBitmap32::Resample(int32_t w, int32_t h, int32_t n) {
  if (w < 1 || h < 1 || (w == width && h == height)) return;
  // Must be tested before the pixels are moved out: SetSize would refuse the size only afterwards,
  // and the image would be lost.
  if (!platform::ImageSizeAllowed(w, h)) return;
  TBitmap32 old(std::move(*this));
  SetSize(w, h);
  if (old.IsEmpty()) {
    // Nothing to sample: every sample counts as transparent.
    std::fill(pixels.begin(), pixels.end(), 0u);
    return;
  }
  // Target pixels per source pixel, used to map samples back. Shrinking 100 columns to 50 gives
  // 0.5, so with n = 2 target column 10 samples source columns 10 / 0.5 = 20 and 10.5 / 0.5 = 21.
  const double fx = static_cast<double>(w) / old.width;
  const double fy = static_cast<double>(h) / old.height;
  if (n < 1) n = 1;
  // More than 256 x 256 samples a pixel is pointless and could overflow the sums.
  n = std::min(n, 256);
  const double count = static_cast<double>(n) * n;
  for (int32_t y = 0; y < h; ++y) {
    uint32_t* row = Scanline(y);
    for (int32_t x = 0; x < w; ++x) {
      uint64_t sr = 0, sg = 0, sb = 0, sa = 0;
      for (int32_t j = 0; j < n; ++j) {
        const int32_t oy = FloorToInt((static_cast<double>(j) / n + y) / fy);
        for (int32_t i = 0; i < n; ++i) {
          const int32_t ox = FloorToInt((static_cast<double>(i) / n + x) / fx);
          const uint32_t p = old.GetPixel(ox, oy);
          // The colour hidden in a transparent word must not leak into the average.
          if (A(p) == 0) continue;
          sr += R(p); sg += G(p); sb += B(p); sa += A(p);
        }
      }
      // Dividing by all samples, transparent ones included, darkens colour along with alpha at
      // soft edges: with two of four samples opaque and red at 255, red and alpha both average
      // 127.5 before rounding.
      auto avg = [count](uint64_t sum) {
        return static_cast<uint32_t>(RoundToInt(static_cast<double>(sum) / count)) & 0xFFu;
      };
      row[x] = Word(avg(sa), avg(sr), avg(sg), avg(sb));
    }
  }
}

std::unique_ptr<platform::ImageBitmap> TBitmap32::MakeBitmap() const {
  auto b = std::make_unique<platform::ImageBitmap>();
  // The format has to be set before drawing, since DrawToBitmapPart ignores a target that is not
  // 32-bit. An empty image still yields a bitmap object, not null.
  b->SetBitsPerPixel(32);
  if (!IsEmpty() && b->SetSize(width, height)) DrawToBitmap(*b, 0, 0);
  return b;
}

void TBitmap32::DrawToBitmap(platform::ImageBitmap& target, int32_t x, int32_t y) const {
  DrawToBitmapPart(target, x, y, 0, 0, width, height);
}

void TBitmap32::DrawToBitmapPart(platform::ImageBitmap& target, int32_t x, int32_t y, int32_t sx, int32_t sy,
                                 int32_t sw, int32_t sh) const {
  if (target.BitsPerPixel() != 32 || target.Empty()) return;
  PartClip c{x, y, sx, sy, sw, sh};
  if (!ClipPart(c, width, height, target.Width(), target.Height())) return;
  // Rows are copied whole, alpha included, replacing what the target held; nothing is blended.
  for (int64_t r = 0; r < c.sh; ++r)
    std::memcpy(target.Scanline(static_cast<int32_t>(c.y + r)) + c.x,
                Scanline(static_cast<int32_t>(c.sy + r)) + c.sx, static_cast<size_t>(c.sw) * 4);
}

bool TBitmap32::LoadFromStream(CStream& stream) {
  try {
    if (stream.ReadInteger() != 800) return false;
    FreePixels();
    const int32_t w = stream.ReadInteger();
    const int32_t h = stream.ReadInteger();
    const int64_t count = static_cast<int64_t>(w) * h;
    // An image without pixels has no block after its sizes, so reading must stop here. The product
    // is taken in 64 bits, and one negative side also ends up here.
    if (count < 1) return true;
    // The raw block (int32 length, then its bytes) is read in place: its first need
    // bytes go straight into the pixels, with no copy of the block beside them. A size
    // that is not possible, or a block too short for it, leaves the image empty; the
    // block is passed over all the same, so that the records after it are read.
    const int32_t length = stream.ReadInteger();
    // A block that runs past the end of the stream counts as a cut record: the catch below empties
    // the image and returns false.
    if (length > 0 && stream.Remaining() < length) throw EStreamReadError("Stream read error");
    // The bytes needed only for a size that may be: two negative sides give a count
    // whose bytes a 64-bit number cannot hold.
    const bool allowed = w >= 1 && h >= 1 && platform::ImageSizeAllowed(w, h);
    const int64_t need = allowed ? count * 4 : 0;
    if (!allowed || length < need) {
      if (length > 0) stream.Skip(length);
      return false;
    }
    SetSize(w, h);
    stream.ReadBytes(pixels.data(), need);
    // The block may be longer than the pixels; passing over the rest leaves the stream at the next
    // record.
    stream.Skip(length - need);
    return true;
  } catch (const EStreamReadError&) {
    FreePixels();
    return false;
  }
}

bool TBitmap32::LoadFromStream(CCompressedReader& stream) {
  try {
    if (stream.ReadInteger() != 800) return false;
    FreePixels();
    const int32_t w = stream.ReadInteger();
    const int32_t h = stream.ReadInteger();
    const int64_t count = static_cast<int64_t>(w) * h;
    if (count < 1) return true;
    const int32_t length = stream.ReadInteger();
    // The order of the tests matters: count * 4 is worked out only once the sides are known to be
    // possible, so it cannot overflow.
    if (w < 1 || h < 1 || !platform::ImageSizeAllowed(w, h) || length < count * 4) {
      if (length > 0) stream.Skip(length);
      return false;
    }
    // The sides are set only after the words have arrived, so a read that throws does not leave a
    // size without pixels.
    pixels = stream.ReadWords(count);
    width = w;
    height = h;
    stream.Skip(length - count * 4);
    return true;
  } catch (const EStreamReadError&) {
    FreePixels();
    return false;
  }
}

bool TBitmap32::LoadFromFile(const std::string& file_name) {
  platform::Picture picture;
  // A file that cannot be decoded returns before anything is assigned, so the old image stays,
  // unlike in LoadFromBMPBytes, which frees it first.
  if (!platform::LoadPictureFile(file_name, picture) || picture.frames.empty()) return false;
  AssignFromGraphic(&picture.frames.front(), picture.width, picture.height);
  return !IsEmpty();
}

bool TBitmap32::LoadFromBMPBytes(const uint8_t* data, size_t size) {
  FreePixels();
  platform::Picture picture;
  if (!platform::DecodeBMP(data, size, picture) || picture.frames.empty()) return false;
  // Takes the decoded frame directly, without the filled canvas of AssignFromGraphic, so no
  // background colour is mixed in.
  AssignFromBitmap(&picture.frames.front().image);
  return !IsEmpty();
}

bool TBitmap32::SaveToFile(const std::string& file_name) const { return WritePNGFile(*this, file_name); }

}  // namespace qv
