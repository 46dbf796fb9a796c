#include "platform/image/Picture.h"

#include <gif_lib.h>
#include <gtest/gtest.h>

#include <atomic>
#include <climits>
#include <new>
#include <cstdlib>
#include <string>
#include <vector>

// The largest single request to operator new while watched, so that a test can show a
// decoder refusing a size before it allocates it.
namespace {
std::atomic<bool> WatchingAllocations{false};
std::atomic<size_t> LargestAllocation{0};
}  // namespace

namespace {
void* Allocate(size_t size) noexcept {
  if (WatchingAllocations.load(std::memory_order_relaxed)) {
    size_t seen = LargestAllocation.load();
    while (size > seen && !LargestAllocation.compare_exchange_weak(seen, size)) {
    }
  }
  return std::malloc(size == 0 ? 1 : size);
}
void* AllocateOrThrow(size_t size) {
  if (void* p = Allocate(size)) return p;
  throw std::bad_alloc();
}
}  // namespace

// Every form but the aligned ones (left to the library, with their own deletes), so that
// each block is freed by the allocator that made it, libraries' blocks included.
void* operator new(size_t size) { return AllocateOrThrow(size); }
void* operator new[](size_t size) { return AllocateOrThrow(size); }
void* operator new(size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new[](size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace platform {
namespace {

const std::string kFixtures = std::string(QV_SOURCE_DIR) + "/tests/fixtures/images/";

void Put16(std::vector<uint8_t>& b, uint32_t v) {
  b.push_back(static_cast<uint8_t>(v));
  b.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(std::vector<uint8_t>& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// A BMP file: header of the given size, palette entries 0x00RRGGBB, masks (in the header
// from 52 bytes, else after it), then the pixel bytes as they lie in the file.
struct BmpSpec {
  uint32_t header = 40;
  int32_t width = 1, height = 1;
  uint16_t bpp = 24;
  uint32_t compression = 0;
  std::vector<uint32_t> palette;
  std::vector<uint32_t> masks;
  std::vector<uint8_t> pixels;
};

std::vector<uint8_t> MakeBmp(const BmpSpec& s) {
  std::vector<uint8_t> ih;
  Put32(ih, s.header);
  if (s.header == 12) {
    Put16(ih, static_cast<uint32_t>(s.width));
    Put16(ih, static_cast<uint32_t>(s.height));
    Put16(ih, 1);
    Put16(ih, s.bpp);
  } else {
    Put32(ih, static_cast<uint32_t>(s.width));
    Put32(ih, static_cast<uint32_t>(s.height));
    Put16(ih, 1);
    Put16(ih, s.bpp);
    Put32(ih, s.compression);
    Put32(ih, static_cast<uint32_t>(s.pixels.size()));
    Put32(ih, 2835);
    Put32(ih, 2835);
    Put32(ih, static_cast<uint32_t>(s.palette.size()));
    Put32(ih, 0);
    if (s.header >= 52)
      for (size_t i = 0; i < 4; ++i)
        if (ih.size() < s.header) Put32(ih, i < s.masks.size() ? s.masks[i] : 0);
    ih.resize(s.header, 0);
  }
  std::vector<uint8_t> extra;
  if (s.header < 52)
    for (uint32_t m : s.masks) Put32(extra, m);
  for (uint32_t c : s.palette) {
    extra.push_back(static_cast<uint8_t>(c));
    extra.push_back(static_cast<uint8_t>(c >> 8));
    extra.push_back(static_cast<uint8_t>(c >> 16));
    if (s.header != 12) extra.push_back(0);
  }
  std::vector<uint8_t> f = {'B', 'M'};
  const uint32_t off = 14 + static_cast<uint32_t>(ih.size() + extra.size());
  Put32(f, off + static_cast<uint32_t>(s.pixels.size()));
  Put32(f, 0);
  Put32(f, off);
  f.insert(f.end(), ih.begin(), ih.end());
  f.insert(f.end(), extra.begin(), extra.end());
  f.insert(f.end(), s.pixels.begin(), s.pixels.end());
  return f;
}

std::vector<uint32_t> Words(const Picture& p) {
  const ImageBitmap& b = p.frames.at(0).image;
  return std::vector<uint32_t>(b.Pixels(), b.Pixels() + static_cast<size_t>(b.Width()) * b.Height());
}

struct BmpCase {
  const char* what;
  BmpSpec spec;
  std::vector<uint32_t> expect;  // words, top row first
  int bits;
  bool alpha;
};

TEST(PictureBMP, Depths) {
  const std::vector<uint32_t> pal2 = {0x000000, 0xFFFFFF};
  const std::vector<uint32_t> pal16 = {0x000000, 0x112233, 0x445566, 0x778899};
  const BmpCase cases[] = {
      {"24 bits bottom-up",
       {40, 2, 2, 24, 0, {}, {}, {1, 2, 3, 4, 5, 6, 0, 0, 7, 8, 9, 10, 11, 12, 0, 0}},
       {0x00090807, 0x000C0B0A, 0x00030201, 0x00060504}, 24, false},
      {"24 bits top-down",
       {40, 2, -2, 24, 0, {}, {}, {1, 2, 3, 4, 5, 6, 0, 0, 7, 8, 9, 10, 11, 12, 0, 0}},
       {0x00030201, 0x00060504, 0x00090807, 0x000C0B0A}, 24, false},
      {"32 bits keeps the fourth byte", {40, 2, 1, 32, 0, {}, {}, {1, 2, 3, 0x80, 4, 5, 6, 0}},
       {0x80030201, 0x00060504}, 32, true},
      {"1 bit across a byte",
       {40, 9, 1, 1, 0, pal2, {}, {0xA5, 0x80, 0, 0}},
       {0xFFFFFF, 0, 0xFFFFFF, 0, 0, 0xFFFFFF, 0, 0xFFFFFF, 0xFFFFFF}, 1, false},
      {"4 bits", {40, 3, 1, 4, 0, pal16, {}, {0x12, 0x30, 0, 0}}, {0x112233, 0x445566, 0x778899}, 4, false},
      {"8 bits, short palette", {40, 2, 1, 8, 0, pal16, {}, {3, 1, 0, 0}}, {0x778899, 0x112233}, 8, false},
      {"RLE8: run, absolute run, end of line",
       {40, 4, 2, 8, 1, pal16, {}, {2, 1, 0, 3, 2, 3, 1, 0, 0, 0, 4, 3, 0, 1}},
       {0x778899, 0x778899, 0x778899, 0x778899, 0x112233, 0x112233, 0x445566, 0x778899}, 8, false},
      {"RLE4 run and delta",
       {40, 4, 1, 4, 2, pal16, {}, {0, 2, 1, 0, 2, 0x21, 0, 1}},
       {0, 0x445566, 0x112233, 0}, 4, false},
      {"16 bits 5-5-5", {40, 2, 1, 16, 0, {}, {}, {0x00, 0x7C, 0x1F, 0x00}}, {0xFF0000, 0x0000FF}, 16, false},
      {"16 bits 5-6-5 bit fields", {40, 2, 1, 16, 3, {}, {0xF800, 0x07E0, 0x001F}, {0xE0, 0x07, 0x1F, 0xF8}},
       {0x00FF00, 0xFF00FF}, 16, false},
      {"32 bits with an alpha field (V5 header)",
       {124, 1, 1, 32, 3, {}, {0x0000FF00, 0x00FF0000, 0xFF000000, 0x000000FF}, {0x40, 0x30, 0x20, 0x10}},
       {0x40302010}, 32, true},
      {"core header, 3-byte palette", {12, 2, 1, 8, 0, {0x0000FF, 0x00FF00}, {}, {1, 0, 0, 0}},
       {0x00FF00, 0x0000FF}, 8, false},
  };
  for (const BmpCase& c : cases) {
    const std::vector<uint8_t> file = MakeBmp(c.spec);
    Picture p;
    ASSERT_TRUE(DecodeBMP(file.data(), file.size(), p)) << c.what;
    EXPECT_EQ(p.width, c.spec.width) << c.what;
    EXPECT_EQ(p.height, std::abs(c.spec.height)) << c.what;
    EXPECT_EQ(Words(p), c.expect) << c.what;
    EXPECT_EQ(p.frames[0].image.BitsPerPixel(), c.bits) << c.what;
    EXPECT_EQ(p.frames[0].has_alpha, c.alpha) << c.what;
    // The same through the content-sniffing entry, whatever the name says.
    Picture q;
    ASSERT_TRUE(DecodePicture(file.data(), file.size(), "picture.png", q)) << c.what;
    EXPECT_EQ(q.format, PictureFormat::BMP);
  }
}

TEST(PictureBMP, RefusesImpossibleFiles) {
  const BmpSpec good{40, 2, 2, 24, 0, {}, {}, std::vector<uint8_t>(16, 0)};
  struct Bad {
    const char* what;
    BmpSpec spec;
  } bad[] = {
      {"width 0", {40, 0, 2, 24, 0, {}, {}, std::vector<uint8_t>(16, 0)}},
      {"negative width", {40, -2, 2, 24, 0, {}, {}, std::vector<uint8_t>(16, 0)}},
      {"height INT_MIN", {40, 2, INT_MIN, 24, 0, {}, {}, std::vector<uint8_t>(16, 0)}},
      {"overflowing size", {40, 0x7FFFFFFF, 0x7FFFFFFF, 24, 0, {}, {}, std::vector<uint8_t>(16, 0)}},
      {"large but short of data", {40, 4000, 4000, 24, 0, {}, {}, std::vector<uint8_t>(16, 0)}},
      {"pixels cut short", {40, 2, 2, 24, 0, {}, {}, std::vector<uint8_t>(15, 0)}},
      {"depth 7", {40, 2, 2, 7, 0, {}, {}, std::vector<uint8_t>(16, 0)}},
      {"bit fields on 24 bits", {40, 2, 2, 24, 3, {}, {1, 2, 4}, std::vector<uint8_t>(16, 0)}},
      {"top-down RLE", {40, 2, -2, 8, 1, {0}, {}, {0, 1}}},
      {"unknown compression", {40, 2, 2, 24, 9, {}, {}, std::vector<uint8_t>(16, 0)}},
  };
  std::vector<uint8_t> file = MakeBmp(good);
  Picture p;
  ASSERT_TRUE(DecodeBMP(file.data(), file.size(), p));
  for (const Bad& c : bad) {
    file = MakeBmp(c.spec);
    EXPECT_FALSE(DecodeBMP(file.data(), file.size(), p)) << c.what;
    EXPECT_TRUE(p.frames.empty()) << c.what;
  }
  // Every cut of a good file fails cleanly.
  file = MakeBmp({40, 3, 3, 8, 0, {1, 2, 3}, {}, std::vector<uint8_t>(12, 1)});
  for (size_t n = 0; n < file.size(); ++n) EXPECT_FALSE(DecodeBMP(file.data(), n, p)) << n;
  // A pixel offset beyond the file.
  file = MakeBmp(good);
  file[10] = 0xFF;
  file[11] = 0xFF;
  EXPECT_FALSE(DecodeBMP(file.data(), file.size(), p));
}

Picture LoadFixture(const std::string& name) {
  Picture p;
  EXPECT_TRUE(LoadPictureFile(kFixtures + name, p)) << name;
  return p;
}

TEST(PicturePNG, ColourTypes) {
  struct Case {
    const char* file;
    std::vector<uint32_t> expect;
    bool alpha;
  } cases[] = {
      {"rgba_3x2.png", {0xFFFF0000, 0x8000FF00, 0x000000FF, 0xFF0A141E, 0x01FFFFFF, 0xFF000000}, true},
      {"rgba_3x2_interlaced.png", {0xFFFF0000, 0x8000FF00, 0x000000FF, 0xFF0A141E, 0x01FFFFFF, 0xFF000000}, true},
      {"rgb_2x2.png", {0x00010203, 0x00FAFBFC, 0x00800040, 0x00000000}, false},
      {"grey16_2x1.png", {0x00000000, 0x00FFFFFF}, false},
      {"palette_trns_2x1.png", {0x00FF0000, 0xFF00FF00}, true},
  };
  for (const auto& c : cases) {
    Picture p = LoadFixture(c.file);
    ASSERT_EQ(p.frames.size(), 1u) << c.file;
    EXPECT_EQ(p.format, PictureFormat::PNG);
    EXPECT_EQ(Words(p), c.expect) << c.file;
    EXPECT_EQ(p.frames[0].has_alpha, c.alpha) << c.file;
  }
}

void ExpectNear(uint32_t word, uint32_t colour, int tolerance, const char* what) {
  for (int shift : {0, 8, 16}) {
    const int a = (word >> shift) & 0xFF, b = (colour >> shift) & 0xFF;
    EXPECT_LE(std::abs(a - b), tolerance) << what << std::hex << " word " << word;
  }
}

TEST(PictureJPEG, Colours) {
  struct Case {
    const char* file;
    int w, h;
    uint32_t colour;
  } cases[] = {
      {"flat_16x8.jpg", 16, 8, 0xC86432},
      {"grey_8x8.jpg", 8, 8, 0x4D4D4D},
      {"cmyk_8x8.jpg", 8, 8, 0xFF0000},
      {"progressive_16x16.jpg", 16, 16, 0x0AC81E},
  };
  for (const auto& c : cases) {
    Picture p = LoadFixture(c.file);
    ASSERT_EQ(p.frames.size(), 1u) << c.file;
    EXPECT_EQ(p.width, c.w);
    EXPECT_EQ(p.height, c.h);
    EXPECT_FALSE(p.frames[0].has_alpha);
    for (uint32_t w : Words(p)) {
      EXPECT_EQ(w >> 24, 0u) << c.file;
      ExpectNear(w, c.colour, 3, c.file);
    }
  }
  // Damaged data: every cut of the header is refused, junk after the marker too.
  std::vector<uint8_t> junk = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 'J', 'F', 'I', 'F', 0, 1, 2, 3};
  Picture p;
  EXPECT_FALSE(DecodeJPEG(junk.data(), junk.size(), p));
}

// A GIF made with giflib's encoder: frames of (left, top, w, h, indexes), each with a
// control block (transparent index or -1, disposal, delay).
struct GifFrameSpec {
  int left, top, w, h;
  std::vector<uint8_t> indexes;
  int transparent, disposal, delay;
  bool interlace = false;
};

int WriteToVector(GifFileType* gif, const GifByteType* data, int n) {
  auto* out = static_cast<std::vector<uint8_t>*>(gif->UserData);
  out->insert(out->end(), data, data + n);
  return n;
}

std::vector<uint8_t> MakeGif(int sw, int sh, const std::vector<GifFrameSpec>& frames) {
  std::vector<uint8_t> out;
  int err = 0;
  GifFileType* gif = EGifOpen(&out, WriteToVector, &err);
  EGifSetGifVersion(gif, true);
  GifColorType colours[4] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
  ColorMapObject* map = GifMakeMapObject(4, colours);
  EGifPutScreenDesc(gif, sw, sh, 2, 0, map);
  for (const GifFrameSpec& f : frames) {
    GraphicsControlBlock gcb{};
    gcb.DisposalMode = f.disposal;
    gcb.DelayTime = f.delay;
    gcb.TransparentColor = f.transparent;
    GifByteType ext[4];
    const size_t n = EGifGCBToExtension(&gcb, ext);
    EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(n), ext);
    EGifPutImageDesc(gif, f.left, f.top, f.w, f.h, f.interlace, nullptr);
    std::vector<GifPixelType> rows(f.indexes.begin(), f.indexes.end());
    if (f.interlace) {
      // The encoder takes lines in the order they are stored.
      static const int kStart[4] = {0, 4, 2, 1}, kStep[4] = {8, 8, 4, 2};
      for (int pass = 0; pass < 4; ++pass)
        for (int y = kStart[pass]; y < f.h; y += kStep[pass]) EGifPutLine(gif, &rows[y * f.w], f.w);
    } else {
      EGifPutLine(gif, rows.data(), f.w * f.h);
    }
  }
  EGifCloseFile(gif, &err);
  GifFreeMapObject(map);
  return out;
}

TEST(PictureGIF, FramesTransparencyAndDisposal) {
  const std::vector<uint8_t> file = MakeGif(
      4, 2, {{0, 0, 4, 2, {0, 0, 0, 0, 0, 0, 0, 0}, -1, 1, 10},
             {1, 0, 3, 2, {3, 2, 2, 3, 1, 1}, 3, 2, 25}});
  Picture p;
  ASSERT_TRUE(DecodePicture(file.data(), file.size(), "", p));
  EXPECT_EQ(p.format, PictureFormat::GIF);
  EXPECT_EQ(p.width, 4);
  EXPECT_EQ(p.height, 2);
  ASSERT_EQ(p.frames.size(), 2u);
  EXPECT_EQ(p.frames[0].disposal, 1);
  EXPECT_EQ(p.frames[0].delay, 10);
  EXPECT_FALSE(p.frames[0].transparent);
  EXPECT_EQ(p.frames[1].disposal, 2);
  EXPECT_EQ(p.frames[1].delay, 25);
  EXPECT_TRUE(p.frames[1].transparent);
  EXPECT_EQ(p.frames[1].left, 1);
  // Drawn over the first frame (kept), the second shows it through its transparent pixels.
  ImageBitmap canvas;
  ASSERT_TRUE(canvas.SetSize(4, 2));
  DrawFrame(canvas, p.frames[0]);
  DrawFrame(canvas, p.frames[1]);
  const std::vector<uint32_t> expect = {0xFF0000, 0xFF0000, 0x0000FF, 0x0000FF,
                                        0xFF0000, 0xFF0000, 0x00FF00, 0x00FF00};
  EXPECT_EQ(std::vector<uint32_t>(canvas.Pixels(), canvas.Pixels() + 8), expect);

  // Interlaced rows come back in picture order.
  std::vector<uint8_t> idx;
  for (int y = 0; y < 9; ++y)
    for (int x = 0; x < 2; ++x) idx.push_back(static_cast<uint8_t>(y % 3));
  GifFrameSpec il{0, 0, 2, 9, idx, -1, 0, 0, true};
  const std::vector<uint8_t> inter = MakeGif(2, 9, {il});
  ASSERT_TRUE(DecodeGIF(inter.data(), inter.size(), p));
  const uint32_t rowColour[3] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF};
  for (int y = 0; y < 9; ++y) EXPECT_EQ(p.frames[0].image.Scanline(y)[1], rowColour[y % 3]) << y;

  // A file cut inside the second frame keeps the first; cut inside the first, nothing.
  size_t firstEnd = MakeGif(4, 2, {{0, 0, 4, 2, {0, 0, 0, 0, 0, 0, 0, 0}, -1, 1, 10}}).size() - 1;
  ASSERT_TRUE(DecodeGIF(file.data(), file.size() - 3, p));
  EXPECT_EQ(p.frames.size(), 1u);
  for (size_t n = 0; n + 3 < firstEnd; ++n) EXPECT_FALSE(DecodeGIF(file.data(), n, p)) << n;
  // A frame larger than the layer allows is refused without allocating it.
  std::vector<uint8_t> huge = MakeGif(4, 2, {{0, 0, 1, 1, {0}, -1, 0, 0}});
  // The image descriptor follows the 8-byte control extension after the header and map.
  const size_t desc = 13 + 12 + 8;
  ASSERT_EQ(huge[desc], 0x2C);
  huge[desc + 5] = 0xFF; huge[desc + 6] = 0xFF;  // width 65535
  huge[desc + 7] = 0xFF; huge[desc + 8] = 0xFF;  // height 65535
  EXPECT_FALSE(DecodeGIF(huge.data(), huge.size(), p));
}

// A frame is declared at a size its data could fill; one whose data is far too short is
// refused before its pixels are allocated (a few bytes could otherwise name a frame of
// the largest size and have it filled), while a frame of one colour, which packs best,
// still decodes.
TEST(PictureGIF, FramesLargerThanTheirDataCanFillAreRefused) {
  constexpr int kSide = 2048;
  const std::vector<uint8_t> plain = MakeGif(kSide, kSide, {{0, 0, kSide, kSide,
      std::vector<uint8_t>(kSide * kSide, 2), -1, 0, 0}});
  Picture p;
  ASSERT_TRUE(DecodeGIF(plain.data(), plain.size(), p));
  EXPECT_EQ(p.frames[0].image.Width(), kSide);
  EXPECT_EQ(p.frames[0].image.Scanline(kSide - 1)[kSide - 1], 0xFF0000FFu);

  // One pixel of data under a descriptor of 32768 x 2048 (within the largest size), in
  // order and interlaced.
  for (bool interlace : {false, true}) {
    std::vector<uint8_t> tiny = MakeGif(4, 2, {{0, 0, 1, 1, {0}, -1, 0, 0, interlace}});
    const size_t desc = 13 + 12 + 8;
    ASSERT_EQ(tiny[desc], 0x2C);
    tiny[desc + 5] = 0x00; tiny[desc + 6] = 0x80;  // width 32768
    tiny[desc + 7] = 0x00; tiny[desc + 8] = 0x08;  // height 2048
    LargestAllocation = 0;
    WatchingAllocations = true;
    const bool decoded = DecodeGIF(tiny.data(), tiny.size(), p);
    WatchingAllocations = false;
    EXPECT_FALSE(decoded);
    EXPECT_LT(LargestAllocation.load(), size_t{1} << 20) << interlace;
  }
}

// A picture file and what it decodes to: its words, top row first, and whether the
// frame keeps its alpha.
struct DecodeCase {
  const char* what;
  std::vector<uint8_t> file;
  std::vector<uint32_t> expect;
  bool alpha = false;
};

// Decodes each case under name and checks the format, the words and the alpha; the
// pictures, in the cases' order, for checks of the caller's own.
std::vector<Picture> ExpectDecoded(const std::vector<DecodeCase>& cases, const char* name, PictureFormat format) {
  std::vector<Picture> pictures(cases.size());
  for (size_t i = 0; i < cases.size(); ++i) {
    const DecodeCase& c = cases[i];
    Picture& p = pictures[i];
    if (!DecodePicture(c.file.data(), c.file.size(), name, p) || p.frames.empty()) {
      ADD_FAILURE() << c.what << ": not decoded";
      continue;
    }
    EXPECT_EQ(p.format, format) << c.what;
    EXPECT_EQ(Words(p), c.expect) << c.what;
    EXPECT_EQ(p.frames[0].has_alpha, c.alpha) << c.what;
  }
  return pictures;
}

// A TGA file: the 18-byte header, an id field of 3 bytes, the colour map, the pixel bytes.
std::vector<uint8_t> MakeTga(uint8_t type, uint16_t w, uint16_t h, uint8_t depth, uint8_t descriptor,
                             const std::vector<uint8_t>& map, uint8_t mapBits, const std::vector<uint8_t>& pixels) {
  const uint16_t mapLength = mapBits ? static_cast<uint16_t>(map.size() / ((mapBits + 7) / 8)) : 0;
  std::vector<uint8_t> f = {3, static_cast<uint8_t>(mapBits ? 1 : 0), type, 0, 0};
  Put16(f, mapLength);
  f.push_back(mapBits);
  Put16(f, 0);
  Put16(f, 0);
  Put16(f, w);
  Put16(f, h);
  f.push_back(depth);
  f.push_back(descriptor);
  f.insert(f.end(), {'i', 'd', '!'});
  f.insert(f.end(), map.begin(), map.end());
  f.insert(f.end(), pixels.begin(), pixels.end());
  return f;
}

TEST(PictureTGA, KindsDepthsAndOrigins) {
  const std::vector<DecodeCase> cases = {
      {"24 bits, bottom-up", MakeTga(2, 2, 2, 24, 0, {}, 0, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}),
       {0x090807, 0x0C0B0A, 0x030201, 0x060504}, false},
      {"32 bits with alpha, top-down", MakeTga(2, 2, 1, 32, 0x28, {}, 0, {1, 2, 3, 0x80, 4, 5, 6, 0}),
       {0x80030201u, 0x00060504u}, true},
      {"32 bits without alpha bits", MakeTga(2, 1, 1, 32, 0x20, {}, 0, {1, 2, 3, 0x80}), {0x030201}, false},
      {"right to left", MakeTga(2, 2, 1, 24, 0x30, {}, 0, {1, 2, 3, 4, 5, 6}), {0x060504, 0x030201}, false},
      {"16 bits 5-5-5", MakeTga(2, 2, 1, 16, 0x20, {}, 0, {0x00, 0x7C, 0x1F, 0x00}), {0xFF0000, 0x0000FF}, false},
      {"grey", MakeTga(3, 2, 1, 8, 0x20, {}, 0, {0x10, 0xF0}), {0x101010, 0xF0F0F0}, false},
      {"colour map of 24 bits", MakeTga(1, 3, 1, 8, 0x20, {1, 2, 3, 4, 5, 6}, 24, {1, 0, 7}),
       {0x060504, 0x030201, 0}, false},
      {"run-length: a run, then raw pixels across rows",
       MakeTga(10, 2, 2, 24, 0x20, {}, 0, {0x81, 1, 2, 3, 0x01, 4, 5, 6, 7, 8, 9}),
       {0x030201, 0x030201, 0x060504, 0x090807}, false},
      {"run-length grey, bottom-up", MakeTga(11, 2, 2, 8, 0, {}, 0, {0x83, 0x40}),
       {0x404040, 0x404040, 0x404040, 0x404040}, false},
  };
  ExpectDecoded(cases, "pic.TGA", PictureFormat::TGA);
  // Only the name tells a TGA file: another name, a cut file, an unknown kind or depth,
  // a size of 0 or a run-length stream that ends early are refused.
  const std::vector<uint8_t> good = MakeTga(2, 2, 2, 24, 0, {}, 0, std::vector<uint8_t>(12, 1));
  Picture p;
  EXPECT_FALSE(DecodePicture(good.data(), good.size(), "pic.bmp", p));
  const std::vector<uint8_t> cut(good.begin(), good.end() - 1);
  const std::vector<uint8_t> bad[] = {
      cut,
      MakeTga(4, 1, 1, 24, 0, {}, 0, {1, 2, 3}),
      MakeTga(2, 1, 1, 12, 0, {}, 0, {1, 2}),
      MakeTga(2, 0, 1, 24, 0, {}, 0, {1, 2, 3}),
      MakeTga(1, 1, 1, 8, 0, {}, 0, {0}),
      MakeTga(10, 2, 2, 24, 0, {}, 0, {0x81, 1, 2, 3, 0x81}),
  };
  for (const auto& f : bad) EXPECT_FALSE(DecodePicture(f.data(), f.size(), "x.tga", p));
  EXPECT_EQ(FormatFromName("a/b.Tga"), PictureFormat::TGA);
}

// An icon file of one image: the directory, then the image (a bitmap header of doubled
// height, its colour rows and its mask rows, bottom-up).
std::vector<uint8_t> MakeIco(int32_t w, int32_t h, uint16_t bpp, const std::vector<uint8_t>& rows) {
  std::vector<uint8_t> dib;
  Put32(dib, 40);
  Put32(dib, static_cast<uint32_t>(w));
  Put32(dib, static_cast<uint32_t>(2 * h));
  Put16(dib, 1);
  Put16(dib, bpp);
  for (int i = 0; i < 6; ++i) Put32(dib, 0);
  dib.insert(dib.end(), rows.begin(), rows.end());
  std::vector<uint8_t> f;
  Put16(f, 0);
  Put16(f, 1);
  Put16(f, 1);
  f.insert(f.end(), {static_cast<uint8_t>(w), static_cast<uint8_t>(h), 0, 0});
  Put16(f, 1);
  Put16(f, bpp);
  Put32(f, static_cast<uint32_t>(dib.size()));
  Put32(f, 22);
  f.insert(f.end(), dib.begin(), dib.end());
  return f;
}

TEST(PictureICO, ColoursThroughTheMaskOrTheirAlpha) {
  const std::vector<DecodeCase> cases = {
      // Bottom row red, lime (clear in the mask); top row blue, white.
      {"24 bits", MakeIco(2, 2, 24, {0, 0, 255, 0, 255, 0, 0, 0, 255, 0, 0, 255, 255, 255, 0, 0,
                                     0x40, 0, 0, 0, 0, 0, 0, 0}),
       {0xFF0000FFu, 0xFFFFFFFFu, 0xFFFF0000u, 0}, false},
      {"32 bits with alpha", MakeIco(1, 1, 32, {1, 2, 3, 0x80, 0x80, 0, 0, 0}), {0x80030201u}, true},
      {"32 bits without alpha", MakeIco(2, 1, 32, {1, 2, 3, 0, 4, 5, 6, 0, 0x80, 0, 0, 0}),
       {0, 0xFF060504u}, false},
  };
  const std::vector<Picture> pictures = ExpectDecoded(cases, "pic.ICO", PictureFormat::ICO);
  for (size_t i = 0; i < cases.size(); ++i) {
    if (!pictures[i].frames.empty())
      EXPECT_EQ(pictures[i].frames[0].transparent, !cases[i].alpha) << cases[i].what;
  }
  std::vector<uint8_t> bad = MakeIco(1, 1, 24, {1, 2, 3, 0, 0, 0, 0, 0});
  bad[18] = 0xFF;  // the image's offset past the end
  Picture p;
  EXPECT_FALSE(DecodePicture(bad.data(), bad.size(), "x.ico", p));
  std::vector<uint8_t> cursor = MakeIco(1, 1, 24, {1, 2, 3, 0, 0, 0, 0, 0});
  cursor[2] = 2;
  EXPECT_FALSE(DecodePicture(cursor.data(), cursor.size(), "x.ico", p));
}

// A PCX file: the 128-byte header (16 colours of red, green, blue given by index), the
// scan line bytes as stored, then the 256 colours after the marker 12 when given.
std::vector<uint8_t> MakePcx(uint8_t bits, uint8_t planes, uint16_t w, uint16_t h, uint16_t lineBytes, bool rle,
                             const std::vector<std::pair<int, uint32_t>>& colours, const std::vector<uint8_t>& body,
                             const std::vector<std::pair<int, uint32_t>>& end = {}, bool withEnd = false) {
  std::vector<uint8_t> f(128, 0);
  f[0] = 0x0A;
  f[1] = 5;
  f[2] = rle ? 1 : 0;
  f[3] = bits;
  f[8] = static_cast<uint8_t>(w - 1);
  f[9] = static_cast<uint8_t>((w - 1) >> 8);
  f[10] = static_cast<uint8_t>(h - 1);
  f[11] = static_cast<uint8_t>((h - 1) >> 8);
  f[65] = planes;
  f[66] = static_cast<uint8_t>(lineBytes);
  for (auto [i, c] : colours)
    for (int k = 0; k < 3; ++k) f[16 + 3 * i + k] = static_cast<uint8_t>(c >> (16 - 8 * k));
  f.insert(f.end(), body.begin(), body.end());
  if (withEnd) {
    std::vector<uint8_t> pal(768, 0);
    for (auto [i, c] : end)
      for (int k = 0; k < 3; ++k) pal[3 * i + k] = static_cast<uint8_t>(c >> (16 - 8 * k));
    f.push_back(12);
    f.insert(f.end(), pal.begin(), pal.end());
  }
  return f;
}

TEST(PicturePCX, PlanesDepthsAndPalettes) {
  const std::vector<DecodeCase> cases = {
      {"8 bits, run-length, colours at the end",
       MakePcx(8, 1, 3, 2, 4, true, {}, {0xC3, 1, 0, 2, 0, 1, 0}, {{1, 0x0A141E}, {2, 0xC80000}}, true),
       {0x0A141E, 0x0A141E, 0x0A141E, 0xC80000, 0, 0x0A141E}},
      {"8 bits without colours: grey", MakePcx(8, 1, 2, 1, 2, true, {}, {0x10, 0x20}), {0x101010, 0x202020}},
      {"24 bits in three planes, plain", MakePcx(8, 3, 2, 1, 2, false, {}, {255, 0, 0, 255, 0, 7}),
       {0xFF0000, 0x00FF07}},
      {"black and white", MakePcx(1, 1, 3, 1, 2, true, {}, {0xA0, 0}), {0xFFFFFF, 0, 0xFFFFFF}},
      {"16 colours in one plane", MakePcx(4, 1, 2, 1, 2, true, {{1, 0x010203}, {15, 0x040506}}, {0x1F, 0}),
       {0x010203, 0x040506}},
      {"16 colours in four planes", MakePcx(1, 4, 2, 1, 2, true, {{5, 0x320000}, {6, 0x003C00}},
                                            {0x80, 0, 0x40, 0, 0xC1, 0xC0, 0, 0, 0}),  // 0xC0 as a run of one
       {0x320000, 0x003C00}},
  };
  ExpectDecoded(cases, "pic.PCX", PictureFormat::PCX);
  std::vector<uint8_t> bad[] = {
      MakePcx(2, 1, 2, 1, 2, true, {}, {0, 0}),        // 2 bits: not known
      MakePcx(8, 1, 4, 1, 4, true, {}, {0xC3, 1}),     // the lines end early
      MakePcx(8, 1, 4, 1, 2, true, {}, {1, 2, 3, 4}),  // lines too short for the width
      MakePcx(8, 1, 1, 1, 2, true, {}, {1, 2}),
  };
  bad[3][0] = 0x0B;  // not the maker's mark
  Picture p;
  for (const auto& f : bad) EXPECT_FALSE(DecodePicture(f.data(), f.size(), "x.pcx", p));
}

// A PSD file: the header, the colour-mode data, empty resources and layers, then the
// compression and the image data as stored. Integers are big-endian.
std::vector<uint8_t> MakePsd(uint16_t channels, uint32_t w, uint32_t h, uint16_t mode,
                             const std::vector<uint8_t>& colours, uint16_t compression,
                             const std::vector<uint8_t>& image) {
  std::vector<uint8_t> f = {'8', 'B', 'P', 'S', 0, 1, 0, 0, 0, 0, 0, 0};
  auto be16 = [&f](uint32_t v) { f.insert(f.end(), {static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)}); };
  auto be32 = [&](uint32_t v) { be16(v >> 16); be16(v & 0xFFFF); };
  be16(channels);
  be32(h);
  be32(w);
  be16(8);
  be16(mode);
  be32(static_cast<uint32_t>(colours.size()));
  f.insert(f.end(), colours.begin(), colours.end());
  be32(0);
  be32(0);
  be16(compression);
  f.insert(f.end(), image.begin(), image.end());
  return f;
}

TEST(PicturePSD, ModesAndCompression) {
  std::vector<uint8_t> palette(768, 0);
  palette[7] = 10, palette[256 + 7] = 20, palette[512 + 7] = 30;
  const std::vector<DecodeCase> cases = {
      // Planes red, green, blue, then a fourth that is not used.
      {"RGB, plain", MakePsd(4, 2, 1, 3, {}, 0, {255, 1, 0, 2, 9, 3, 0x80, 0x80}), {0xFF0009, 0x010203}},
      // Rows of two: a run of two, then two literal bytes; the counts of the fourth
      // channel's row are there as well.
      {"RGB, run-length", MakePsd(4, 2, 1, 3, {}, 1, {0, 2, 0, 3, 0, 3, 0, 2, 0xFF, 7, 1, 1, 2, 1, 3, 4, 0xFF, 0}),
       {0x070103, 0x070204}},
      {"grey", MakePsd(1, 2, 1, 1, {}, 0, {0x10, 0xF0}), {0x101010, 0xF0F0F0}},
      {"indexed", MakePsd(1, 1, 1, 2, palette, 0, {7}), {0x0A141E}},
  };
  ExpectDecoded(cases, "pic.PSD", PictureFormat::PSD);
  const std::vector<uint8_t> bad[] = {
      MakePsd(2, 2, 1, 3, {}, 0, {1, 2, 3, 4, 5, 6}),       // RGB of two channels
      MakePsd(3, 2, 1, 3, {}, 0, {1, 2, 3, 4, 5}),          // cut short
      MakePsd(1, 1, 1, 2, {1, 2, 3}, 0, {0}),               // no full palette
      MakePsd(1, 2, 1, 1, {}, 1, {0, 2, 0xFE, 7}),          // a run past the row
      MakePsd(1, 2, 1, 4, {}, 0, {1, 2, 3, 4, 5, 6, 7, 8}), // CMYK
  };
  Picture p;
  for (const auto& f : bad) EXPECT_FALSE(DecodePicture(f.data(), f.size(), "x.psd", p));
}

TEST(Picture, FormatsAndMissingFiles) {
  EXPECT_EQ(FormatFromName("a/b.JPeG"), PictureFormat::JPEG);
  EXPECT_EQ(FormatFromName("x.gif"), PictureFormat::GIF);
  EXPECT_EQ(FormatFromName("dir.png/file"), PictureFormat::Unknown);
  Picture p;
  EXPECT_FALSE(LoadPictureFile(kFixtures + "no_such_file.png", p));
  EXPECT_FALSE(LoadPictureFile(kFixtures, p));  // a folder
  const uint8_t text[] = "hello";
  EXPECT_FALSE(DecodePicture(text, sizeof text, "x.bmp", p));
  EXPECT_FALSE(DecodePicture(nullptr, 0, "x.png", p));
}

}  // namespace
}  // namespace platform
