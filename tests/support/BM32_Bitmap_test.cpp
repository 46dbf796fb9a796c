/*
 * Checks TBitmap32 pixel by pixel on bitmaps small enough to work out by hand. Pixels are written
 * as 0xAARRGGBB, and reading outside the bitmap gives 0, which is also what a new bitmap holds.
 * Most tests set up a destination with Fill or FillRect in BM32_COPY mode, which stores the value
 * as it is, then run one operation and probe single pixels. The later tests load bitmaps from
 * streams, picture files and BMP bytes, where the main questions are whether alpha is kept or made
 * opaque and what a refused input leaves behind.
 */
#include "runner/support/BM32_Bitmap.h"

#include <gtest/gtest.h>

#include "platform/image/ImageBitmap.h"
#include "platform/image/Picture.h"
#include "runner/support/Support_Stream.h"

namespace qv {
namespace {

TEST(BM32Bitmap, SizesAndPixelAccess) {
  TBitmap32 b(4, 4);
  EXPECT_EQ(b.GetWidth(), 4);
  EXPECT_EQ(b.GetPixel(3, 3), 0u);
  // The size is the one the bitmap already has, but the fill must still happen.
  b.SetSizeFilled(4, 4, 0x11223344u);
  EXPECT_EQ(b.GetPixel(0, 0), 0x11223344u);
  for (auto [x, y] : std::vector<std::pair<int, int>>{{-1, 0}, {0, -1}, {4, 0}, {0, 4}, {-100, -100}})
    EXPECT_EQ(b.GetPixel(x, y), 0u) << x << "," << y;
  // The whole call is ignored, not clamped: raising the width to 1 would give a 1 x 5 bitmap.
  b.SetSize(0, 5);  // a size below 1 never empties the bitmap
  EXPECT_EQ(b.GetWidth(), 4);
  EXPECT_EQ(b.GetHeight(), 4);
  EXPECT_EQ(b.GetPixel(1, 1), 0x11223344u);  // nor does the same size reallocate
  // The copy is taken while b still has pixels. It must own them itself, since b is emptied before
  // b2 is read.
  TBitmap32 b2 = b;
  TBitmap32 empty;
  b.Assign(&empty);
  EXPECT_TRUE(b.IsEmpty());
  EXPECT_EQ(b.Pixels(), nullptr);
  TBitmap32 moved(std::move(b2));
  EXPECT_EQ(moved.GetPixel(1, 1), 0x11223344u);
  EXPECT_TRUE(b2.IsEmpty());  // NOLINT: a moved-from bitmap is empty, not half-made
  EXPECT_EQ(b2.GetWidth(), 0);
  TBitmap32 huge(100000, 100000);  // beyond the layer's limits: refused, not allocated
  EXPECT_TRUE(huge.IsEmpty());
}

TEST(BM32Bitmap, FillRectClipping) {
  TBitmap32 b(20, 20);
  // The rectangle spans columns -5 to 4. The five columns left of the bitmap are cut off and the
  // rest stays in place, so only columns 0 to 4 are filled, not 0 to 9.
  b.FillRect(-5, 0, 10, 10, 0xFF0000FFu, BM32_COPY);
  for (int x = 0; x < 20; ++x) EXPECT_EQ(b.GetPixel(x, 0), x < 5 ? 0xFF0000FFu : 0u) << x;
  EXPECT_EQ(b.GetPixel(0, 9), 0xFF0000FFu);
  EXPECT_EQ(b.GetPixel(0, 10), 0u);
  TBitmap32 c(20, 20);
  // Rectangles that start just past an edge, have no width or name an unknown mode must leave
  // every pixel alone.
  c.FillRect(20, 0, 5, 5, 0xFFFFFFFFu, BM32_COPY);
  c.FillRect(0, 20, 5, 5, 0xFFFFFFFFu, BM32_COPY);
  c.FillRect(3, 3, 0, 5, 0xFFFFFFFFu, BM32_COPY);
  c.FillRect(0, 0, 5, 5, 0xFFFFFFFFu, 8);  // unknown mode
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) ASSERT_EQ(c.GetPixel(x, y), 0u);
  c.FillRect(15, 15, 100, 100, 0xFFFFFFFFu, BM32_COPY);
  EXPECT_EQ(c.GetPixel(19, 19), 0xFFFFFFFFu);
  EXPECT_EQ(c.GetPixel(14, 19), 0u);
}

// One pixel combined with another: src is applied to dst in the given mode, and what labels the
// case in a failure message.
struct BlendCase {
  const char* what;
  uint32_t dst, src;
  int32_t mode;
  uint32_t expect;
};

// In the darken and lighten rows only the source's alpha counts: 255 moves each channel by 16 and
// 1 moves it by 1, whatever the source colour, and the destination keeps its own alpha. Red at 128
// over opaque black gives 0x7F, although the formula noted for the half-transparent case would
// give (255*128) div 255 = 128. An opaque destination therefore rounds differently and cannot
// simply be folded into that formula.
TEST(BM32Bitmap, BlendModes) {
  const BlendCase cases[] = {
      {"copy keeps alpha 0", 0xFF123456u, 0x00ABCDEFu, BM32_COPY, 0x00ABCDEFu},
      {"blend a=0 unchanged", 0xFF123456u, 0x00FFFFFFu, BM32_ALPHA_BLEND, 0xFF123456u},
      {"blend a=255 replaces", 0x80123456u, 0xFFABCDEFu, BM32_ALPHA_BLEND, 0xFFABCDEFu},
      {"blend 128 red over opaque black", 0xFF000000u, 0x80FF0000u, BM32_ALPHA_BLEND, 0xFF7F0000u},
      {"blend 128 over transparent", 0x00000000u, 0x80FF8040u, BM32_ALPHA_BLEND, 0x80FF8040u},
      // t = (127 * 100) div 255 = 49; A = 177; red = (255*128 + 0*49) div 177 = 184
      {"blend over half-transparent", 0x64000000u, 0x80FF0000u, BM32_ALPHA_BLEND, 0xB1B80000u},
      {"subtract alpha floors at 0", 0x64102030u, 0xC8000000u, BM32_SUBTRACT_ALPHA, 0x00102030u},
      {"add alpha caps at 255", 0x64102030u, 0xC8000000u, BM32_ADD_ALPHA, 0xFF102030u},
      {"darken a=255 by 16", 0x80102030u, 0xFF000000u, BM32_DARKEN, 0x80001020u},
      {"darken a=1 by 1", 0x80102030u, 0x01FFFFFFu, BM32_DARKEN, 0x800F1F2Fu},
      {"lighten a=255 by 16 capped", 0x80F02030u, 0xFF000000u, BM32_LIGHTEN, 0x80FF3040u},
      {"lighten a=1 by 1", 0x80102030u, 0x01000000u, BM32_LIGHTEN, 0x80112131u},
      {"saturate leaves grey", 0xFF808080u, 0xFF000000u, BM32_SATURATE, 0xFF808080u},
      {"hue of red onto green", 0xFF00FF00u, 0xFFFF0000u, BM32_HUE, 0xFFFF0000u},
      {"hue with a=0 unchanged", 0xFF00FF00u, 0x00FF0000u, BM32_HUE, 0xFF00FF00u},
  };
  for (const BlendCase& c : cases) {
    TBitmap32 d(1, 1);
    d.Fill(c.dst, BM32_COPY);
    d.FillRect(0, 0, 1, 1, c.src, c.mode);
    EXPECT_EQ(d.GetPixel(0, 0), c.expect) << c.what << std::hex << " got " << d.GetPixel(0, 0);
    // DrawPart combines by the same rule.
    TBitmap32 s(1, 1);
    s.Fill(c.src, BM32_COPY);
    TBitmap32 e(1, 1);
    e.Fill(c.dst, BM32_COPY);
    // Drawing has its own entry point, so each case runs through it as well; a mode changed for
    // FillRect only would fail here.
    e.Draw(0, 0, &s, c.mode);
    EXPECT_EQ(e.GetPixel(0, 0), c.expect) << c.what << " (draw)";
  }
}

TEST(BM32Bitmap, SaturateRaisesSaturation) {
  TBitmap32 d(1, 1);
  d.Fill(0xFF804040u, BM32_COPY);  // s = trunc(64/128*255) = 127
  // The full alpha of 255 adds 16 to the saturation, 127 + 16 = 143. The source colour is black
  // and plays no part.
  d.FillRect(0, 0, 1, 1, 0xFF000000u, BM32_SATURATE);
  // saturation 143, value 128 -> HSV back: red channel v, others v * (1 - s)
  const uint32_t p = d.GetPixel(0, 0);
  EXPECT_EQ(p >> 24, 0xFFu);
  EXPECT_EQ((p >> 16) & 0xFF, 127u);  // trunc(128/255 * 255) in the HSV round trip
  // The weaker channels become about 128 * (1 - 143/255) = 56, below their former 0x40 = 64.
  EXPECT_LT(p & 0xFF, 0x40u);        // more saturated than before
}

TEST(BM32Bitmap, DrawPartClipping) {
  TBitmap32 src(4, 4);
  // Each pixel stores its own position, row in the high hex digit and column in the low one, so a
  // probed 0x12 is known to come from column 2 of row 1.
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) src.FillRect(x, y, 1, 1, 0xFF000000u | (y * 16 + x), BM32_COPY);
  struct Case {
    int x, y, sx, sy, sw, sh;
    int probeX, probeY;
    uint32_t expect;
  } cases[] = {
      {0, 0, 0, 0, 4, 4, 3, 3, 0xFF000033u},
      {-2, -1, 0, 0, 4, 4, 0, 0, 0xFF000012u},  // destination left of the image
      {0, 0, -1, -1, 4, 4, 1, 1, 0xFF000000u},  // source left of the image moves the target
      {0, 0, -1, -1, 4, 4, 0, 0, 0u},
      {4, 4, 0, 0, 4, 4, 5, 5, 0xFF000011u},
      {3, 3, 2, 2, 10, 10, 4, 4, 0xFF000033u},  // cut to the source's size
      {3, 3, 2, 2, 10, 10, 5, 5, 0u},
  };
  // Clipping on one side has to move the other side too. Drawn at (-2,-1), the target's (0,0)
  // shows source (2,1). With the source starting at (-1,-1), the target begins at (1,1) instead
  // and (0,0) stays untouched.
  for (const Case& c : cases) {
    TBitmap32 d(6, 6);
    d.DrawPart(c.x, c.y, &src, c.sx, c.sy, c.sw, c.sh, BM32_COPY);
    EXPECT_EQ(d.GetPixel(c.probeX, c.probeY), c.expect) << c.x << "," << c.y << " " << c.sx << "," << c.sy;
  }
  TBitmap32 d(6, 6);
  // A null source and an unknown mode are both ignored without an error.
  d.DrawPart(0, 0, nullptr, 0, 0, 4, 4, BM32_COPY);
  d.DrawPart(0, 0, &src, 0, 0, 4, 4, 9);
  EXPECT_EQ(d.GetPixel(0, 0), 0u);
  // Drawing a bitmap onto itself reads the original pixels.
  src.Draw(1, 0, &src, BM32_COPY);
  EXPECT_EQ(src.GetPixel(1, 0), 0xFF000000u);
  // Copying in place from left to right would smear pixel 0 along the row and leave 0xFF000000
  // here.
  EXPECT_EQ(src.GetPixel(3, 0), 0xFF000002u);
}

TEST(BM32Bitmap, Resample) {
  TBitmap32 b(2, 1);
  b.FillRect(0, 0, 1, 1, 0xFF000000u, BM32_COPY);
  b.FillRect(1, 0, 1, 1, 0xFFFFFFFFu, BM32_COPY);
  TBitmap32 same = b;
  same.Resample(2, 1, 4);  // the current size: nothing
  EXPECT_EQ(same.GetPixel(1, 0), 0xFFFFFFFFu);
  TBitmap32 down = b;
  down.Resample(1, 1, 2);  // two samples, one black and one white: 127.5 -> 128
  EXPECT_EQ(down.GetPixel(0, 0), 0xFF808080u);
  TBitmap32 up = b;
  // Each source pixel covers two of the four target pixels, so the change from black to white
  // falls between columns 1 and 2.
  up.Resample(4, 1, 0);  // n = 0 acts as 1: nearest pixel
  EXPECT_EQ(up.GetPixel(0, 0), 0xFF000000u);
  EXPECT_EQ(up.GetPixel(1, 0), 0xFF000000u);
  EXPECT_EQ(up.GetPixel(2, 0), 0xFFFFFFFFu);
  TBitmap32 holes(2, 1);
  holes.FillRect(1, 0, 1, 1, 0xFFFFFFFFu, BM32_COPY);  // pixel 0 transparent
  holes.Resample(1, 1, 2);  // the transparent sample adds nothing but still divides
  // Alpha and colour are averaged alike, (0 + 255) / 2 rounded up to 128. The colour is not
  // weighted by alpha, so white next to a transparent pixel turns grey as well as
  // half-transparent.
  EXPECT_EQ(holes.GetPixel(0, 0), 0x80808080u);
}

TEST(BM32Bitmap, AlphaBoundsAndOpacity) {
  TBitmap32 b(10, 10);
  // With no pixel found the rectangle comes back inverted, left and top at the last index and
  // right and bottom at 0. Callers can recognise this by right being less than left.
  EXPECT_EQ(b.GetAlphaBounds(0), (TRect{9, 9, 0, 0}));
  b.FillRect(2, 3, 4, 2, 0x80000000u, BM32_COPY);
  // Right and bottom are inclusive: 2 + 4 - 1 = 5 and 3 + 2 - 1 = 4.
  EXPECT_EQ(b.GetAlphaBounds(0), (TRect{2, 3, 5, 4}));
  // Alpha must exceed the limit, so pixels of exactly 128 do not count.
  EXPECT_EQ(b.GetAlphaBounds(128), (TRect{9, 9, 0, 0}));

  platform::ImageBitmap p;
  ASSERT_TRUE(p.SetSize(3, 1));
  // The colour is set but every alpha is 0. Such an image is taken to have no alpha at all and
  // becomes opaque, as otherwise it would be invisible.
  p.Pixels()[0] = 0x00102030u;
  auto opaque = TBitmap32::CreateFromBitmap(&p);
  EXPECT_EQ(opaque->GetPixel(0, 0), 0xFF102030u);
  EXPECT_EQ(opaque->GetPixel(2, 0), 0xFF000000u);
  // A single alpha other than 0 is enough for all alphas to be kept, so pixel 0 now stays
  // transparent.
  p.Pixels()[1] = 0x01000000u;
  auto kept = TBitmap32::CreateFromBitmap(&p);
  EXPECT_EQ(kept->GetPixel(0, 0), 0x00102030u);
  EXPECT_EQ(kept->GetPixel(1, 0), 0x01000000u);
  p.SetBitsPerPixel(24);  // a format without alpha has none to keep
  auto rgb = TBitmap32::CreateFromBitmap(&p);
  EXPECT_EQ(rgb->GetPixel(1, 0), 0xFF000000u);

  auto back = kept->MakeBitmap();
  ASSERT_EQ(back->Width(), 3);
  EXPECT_EQ(back->BitsPerPixel(), 32);
  EXPECT_EQ(back->Pixels()[1], 0x01000000u);
}

// Writes each number as four bytes, lowest first: 800 becomes 0x20, 0x03, 0, 0. The cast to
// unsigned keeps the shift well defined for the negative sizes used below.
std::vector<uint8_t> Ints(std::initializer_list<int32_t> values) {
  std::vector<uint8_t> out;
  for (int32_t v : values)
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
  return out;
}

TEST(BM32Bitmap, LoadFromStream) {
  {
    // The layout is version, width, height, length of the pixel block in bytes, here 2 * 1 * 4 =
    // 8, and then the pixels, each with its lowest byte first.
    std::vector<uint8_t> bytes = Ints({800, 2, 1, 8});
    for (uint8_t v : {1, 2, 3, 4, 5, 6, 7, 8}) bytes.push_back(v);
    CStream s(bytes);
    TBitmap32 b;
    ASSERT_TRUE(b.LoadFromStream(s));
    EXPECT_EQ(b.GetPixel(0, 0), 0x04030201u);
    EXPECT_EQ(b.GetPixel(1, 0), 0x08070605u);
    EXPECT_EQ(s.Remaining(), 0);
  }
  {
    CStream s(Ints({700, 2, 1, 8}));
    TBitmap32 b(1, 1);
    EXPECT_FALSE(b.LoadFromStream(s));
    // After a wrong version nothing further is read, so the stream stands just behind the version
    // number.
    EXPECT_EQ(s.Position(), 4);
    EXPECT_EQ(b.GetWidth(), 1);  // unchanged
  }
  // Several cases are built so that a careless product would pass. -1 * -1 * 4 is 4, exactly the
  // stated length, so the sign has to be checked by itself. INT32_MIN squared times 4 is 2^64, and
  // 0x10000 squared is 2^32, which wraps to 0 in 32 bits.
  struct Bad {
    const char* what;
    std::vector<uint8_t> bytes;
  } bad[] = {
      {"block shorter than the pixels", Ints({800, 2, 2, 8, 0, 0})},
      {"negative sides that multiply to 1", Ints({800, -1, -1, 4, 0})},
      {"negative sides whose bytes no 64-bit number holds", Ints({800, INT32_MIN, INT32_MIN, 4, 0})},
      {"size overflowing", Ints({800, 0x10000, 0x10000, 4, 0})},
      {"cut short", Ints({800, 2})},
      {"block length beyond the stream", Ints({800, 1, 1, 1000, 0})},
  };
  for (const Bad& c : bad) {
    CStream s(c.bytes);
    TBitmap32 b;
    EXPECT_FALSE(b.LoadFromStream(s)) << c.what;
    EXPECT_TRUE(b.IsEmpty()) << c.what;
  }
  // A width of 0 is a valid empty bitmap: the height is still consumed, but no block length or
  // pixels follow it.
  CStream none(Ints({800, 0, 7}));
  TBitmap32 b;
  EXPECT_TRUE(b.LoadFromStream(none));
  EXPECT_TRUE(b.IsEmpty());
  EXPECT_EQ(none.Remaining(), 0);
}

}  // namespace
}  // namespace qv

namespace qv {
namespace {

// Ends in a slash, because the tests append bare file names to it.
const std::string kImages = std::string(QV_SOURCE_DIR) + "/tests/fixtures/images/";

TEST(BM32Bitmap, LoadFromFile) {
  TBitmap32 b;
  // A picture with alpha keeps it exactly.
  ASSERT_TRUE(b.LoadFromFile(kImages + "rgba_3x2.png"));
  EXPECT_EQ(b.GetPixel(0, 0), 0xFFFF0000u);
  EXPECT_EQ(b.GetPixel(1, 0), 0x8000FF00u);
  // A fully transparent pixel keeps its blue; the colour is not cleared along with the alpha.
  EXPECT_EQ(b.GetPixel(2, 0), 0x000000FFu);
  // Without alpha it becomes opaque.
  ASSERT_TRUE(b.LoadFromFile(kImages + "rgb_2x2.png"));
  EXPECT_EQ(b.GetPixel(0, 0), 0xFF010203u);
  ASSERT_TRUE(b.LoadFromFile(kImages + "grey_8x8.jpg"));
  EXPECT_EQ(b.GetWidth(), 8);
  EXPECT_EQ(b.GetPixel(7, 7) >> 24, 255u);
  // A missing or damaged file: false, no error.
  EXPECT_FALSE(b.LoadFromFile(kImages + "missing.png"));
  // This file exists but is no picture, so it covers the decoding failure, where missing.png
  // covers the opening one.
  EXPECT_FALSE(b.LoadFromFile(kImages + "make_images.py"));
}

TEST(BM32Bitmap, AssignFromGraphicFillsTransparentPixels) {
  platform::PictureFrame frame;
  ASSERT_TRUE(frame.image.SetSize(2, 1));
  frame.image.Pixels()[0] = 0xFF112233u;
  frame.image.Pixels()[1] = 0x00000000u;  // the transparent colour
  frame.transparent = true;
  TBitmap32 b;
  // The target is one pixel wider than the picture, so column 2 has no source pixel and must show
  // the fill just as the transparent column 1 does.
  b.AssignFromGraphic(&frame, 3, 1);
  EXPECT_EQ(b.GetPixel(0, 0), 0xFF112233u);
  EXPECT_EQ(b.GetPixel(1, 0), 0xFFFEFFFFu);  // the fill 0xFFFFFE: red 254, green and blue 255
  EXPECT_EQ(b.GetPixel(2, 0), 0xFFFEFFFFu);
}

TEST(BM32Bitmap, LoadFromBMPBytes) {
  // 2 x 1, 32 bits, one pixel with alpha: the alpha is kept.
  std::vector<uint8_t> f = {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0, 1, 0, 32, 0};
  // The 30 bytes above end with the bit count at offset 28. The rest of the 54-byte header is
  // zero, which for the compression field means uncompressed.
  f.resize(54, 0);
  for (uint8_t v : {1, 2, 3, 0x40, 4, 5, 6, 0}) f.push_back(v);
  TBitmap32 b;
  ASSERT_TRUE(b.LoadFromBMPBytes(f.data(), f.size()));
  EXPECT_EQ(b.GetPixel(0, 0), 0x40030201u);
  EXPECT_EQ(b.GetPixel(1, 0), 0x00060504u);
  f[28] = 24;  // as 24 bits the same file has no alpha: opaque (2 pixels need 8 bytes)
  ASSERT_TRUE(b.LoadFromBMPBytes(f.data(), f.size()));
  EXPECT_EQ(b.GetPixel(0, 0), 0xFF030201u);
  // 40 bytes end inside the header. Unlike a stream of the wrong version, this failure empties the
  // bitmap loaded before.
  EXPECT_FALSE(b.LoadFromBMPBytes(f.data(), 40));
  EXPECT_TRUE(b.IsEmpty());
}

}  // namespace
}  // namespace qv
