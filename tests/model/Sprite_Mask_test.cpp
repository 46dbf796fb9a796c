#include "runner/model/Sprite_Mask.h"

#include <gtest/gtest.h>

#include "runner/support/Support_Stream.h"

namespace qv {
namespace {

// A w x h image with alpha a everywhere, and a few pixels given other alphas.
TBitmap32 Image(int32_t w, int32_t h, uint32_t a = 0) {
  TBitmap32 b;
  b.SetSizeFilled(w, h, a << 24);
  return b;
}
void SetAlpha(TBitmap32& b, int32_t x, int32_t y, uint32_t a) { b.Scanline(y)[x] = (a << 24) | 0xFFFFFF; }

int32_t SolidCount(const TMask& m) {
  int32_t n = 0;
  for (int32_t x = 0; x < m.GetWidth(); ++x)
    for (int32_t y = 0; y < m.GetHeight(); ++y) n += m.Cell(x, y);
  return n;
}

TEST(Mask, CreationByBoxKindAndShape) {
  struct Case {
    const char* what;
    int32_t box_kind;
    TRect manual;
    int32_t shape;
    TRect box;
    int32_t solid;
  };
  TBitmap32 clear = Image(32, 32, 0);
  const Case cases[] = {
      {"automatic on a clear image", 0, {}, MASK_PRECISE, {31, 31, 0, 0}, 0},
      {"manual beyond the image, rectangle", 2, {-5, -5, 1000, 1000}, MASK_RECTANGLE, {0, 0, 31, 31}, 1024},
      {"full image, ellipse", 1, {}, MASK_ELLIPSE, {0, 0, 31, 31}, -1},
      {"single pixel ellipse", 2, {4, 5, 4, 5}, MASK_ELLIPSE, {4, 5, 4, 5}, 1},
      {"single pixel diamond", 2, {4, 5, 4, 5}, MASK_DIAMOND, {4, 5, 4, 5}, 1},
      {"unknown shape", 1, {}, 4, {0, 0, 31, 31}, 0},
  };
  for (const Case& c : cases) {
    auto m = TMask::CreateFromBitmap(&clear, c.box_kind, c.manual, c.shape, 0);
    EXPECT_EQ(m->GetBox(), c.box) << c.what;
    if (c.solid >= 0) {
      EXPECT_EQ(SolidCount(*m), c.solid) << c.what;
    }
  }
  auto e = TMask::CreateFromBitmap(&clear, 1, {}, MASK_ELLIPSE, 0);
  EXPECT_FALSE(e->Cell(0, 0));
  EXPECT_FALSE(e->Cell(31, 31));
  EXPECT_TRUE(e->Cell(15, 15));
  EXPECT_TRUE(e->Cell(16, 16));
  EXPECT_TRUE(e->Cell(0, 15));  // (−15.5/16)² < 1
  auto d = TMask::CreateFromBitmap(&clear, 1, {}, MASK_DIAMOND, 0);
  EXPECT_FALSE(d->Cell(4, 4));
  EXPECT_TRUE(d->Cell(15, 4));
}

TEST(Mask, PreciseShapeFollowsTheTolerance) {
  TBitmap32 b = Image(8, 6, 0);
  SetAlpha(b, 2, 1, 255);
  SetAlpha(b, 5, 4, 254);
  SetAlpha(b, 6, 3, 1);
  auto all = TMask::CreateFromBitmap(&b, 0, {}, MASK_PRECISE, 0);
  EXPECT_EQ(all->GetBox(), (TRect{2, 1, 6, 4}));
  EXPECT_EQ(SolidCount(*all), 3);
  auto opaque = TMask::CreateFromBitmap(&b, 0, {}, MASK_PRECISE, 254);
  EXPECT_EQ(opaque->GetBox(), (TRect{2, 1, 2, 1}));
  EXPECT_EQ(SolidCount(*opaque), 1);
  EXPECT_TRUE(opaque->Cell(2, 1));
  // Precise cells outside a manual box stay empty.
  auto cut = TMask::CreateFromBitmap(&b, 2, {0, 0, 5, 5}, MASK_PRECISE, 0);
  EXPECT_EQ(SolidCount(*cut), 2);
  EXPECT_FALSE(cut->Cell(6, 3));
}

TEST(Mask, ImagesWithoutRowsOrColumnsStayInsideTheGrid) {
  for (auto [w, h] : {std::pair{0, 0}, std::pair{0, 1}, std::pair{1, 0}}) {
    TBitmap32 b = Image(w, h, 255);
    for (int32_t kind : {0, 1, 2})
      for (int32_t shape : {0, 1, 2, 3, 4}) {
        auto m = TMask::CreateFromBitmap(&b, kind, {-3, -3, 3, 3}, shape, 0);
        EXPECT_EQ(m->GetWidth(), b.GetWidth());
        EXPECT_EQ(SolidCount(*m), 0);
        m->AddBitmap(&b, kind, {-3, -3, 3, 3}, shape, 0);
        EXPECT_EQ(SolidCount(*m), 0);
      }
  }
  EXPECT_EQ(TMask::CreateFromBitmap(nullptr, 0, {}, 0, 0)->GetBox(), TRect{});
}

TEST(Mask, SharedMasks) {
  TBitmap32 a = Image(10, 10, 0), b = Image(10, 10, 0);
  SetAlpha(a, 1, 1, 255);
  SetAlpha(b, 8, 7, 255);
  auto precise = TMask::CreateFromBitmap(&a, 0, {}, MASK_PRECISE, 0);
  precise->AddBitmap(&b, 0, {}, MASK_PRECISE, 0);
  EXPECT_EQ(precise->GetBox(), (TRect{1, 1, 8, 7}));
  EXPECT_EQ(SolidCount(*precise), 2);  // OR-ed, not filled

  auto rect = TMask::CreateFromBitmap(&a, 0, {}, MASK_RECTANGLE, 0);
  rect->AddBitmap(&b, 0, {}, MASK_RECTANGLE, 0);
  EXPECT_EQ(SolidCount(*rect), 8 * 7);

  auto odd = TMask::CreateFromBitmap(&a, 0, {}, 4, 0);
  EXPECT_EQ(SolidCount(*odd), 0);
  odd->AddBitmap(&b, 0, {}, 4, 0);
  EXPECT_EQ(SolidCount(*odd), 8 * 7);

  // The ellipse is computed afresh on the union box: its centre is solid though neither
  // single-pixel ellipse covered it.
  auto ell = TMask::CreateFromBitmap(&a, 0, {}, MASK_ELLIPSE, 0);
  ell->AddBitmap(&b, 0, {}, MASK_ELLIPSE, 0);
  EXPECT_TRUE(ell->Cell(4, 4));
  EXPECT_FALSE(ell->Cell(1, 1));
}

CStream StoredMask(int32_t version, int32_t w, int32_t h, std::initializer_list<int32_t> box,
                   const std::vector<int32_t>& cells) {
  CStream s;
  s.WriteInteger(version);
  if (version != 800) return s;
  s.WriteInteger(w);
  s.WriteInteger(h);
  for (int32_t v : box) s.WriteInteger(v);
  for (int32_t v : cells) s.WriteInteger(v);
  s.Seek(0);
  return s;
}

TEST(Mask, StoredForm) {
  // 3 x 2, row by row; the box is stored left, right, bottom, top.
  CStream s = StoredMask(800, 3, 2, {3, 20, 25, 1}, {0, 1, 0, 2, 0, -1});
  TMask m;
  ASSERT_TRUE(m.LoadFromStream(s));
  EXPECT_EQ(m.GetBox(), (TRect{3, 1, 20, 25}));
  EXPECT_TRUE(m.Cell(1, 0));
  EXPECT_TRUE(m.Cell(0, 1));
  EXPECT_FALSE(m.Cell(2, 1));
  EXPECT_EQ(SolidCount(m), 2);
  EXPECT_EQ(s.Remaining(), 0);

  CStream other = StoredMask(700, 0, 0, {}, {});
  other.Seek(0);
  EXPECT_FALSE(m.LoadFromStream(other));
  EXPECT_EQ(m.GetWidth(), 3);  // unchanged
  EXPECT_EQ(other.Remaining(), 0);

  for (auto [w, h] : {std::pair{-1, 2}, std::pair{4, 2}, std::pair{0x7FFFFFFF, 0x7FFFFFFF}}) {
    CStream bad = StoredMask(800, w, h, {0, 0, 0, 0}, {1, 1, 1, 1, 1, 1});
    TMask n;
    EXPECT_THROW(n.LoadFromStream(bad), EStreamReadError) << w << "x" << h;
  }
  // Sides no picture can have: the mask stays empty and exactly its cells are passed
  // over (none where a side is 0).
  for (auto [w, h] : {std::pair{0, 0x7FFFFFFF}, std::pair{0x7FFFFFFF, 0}, std::pair{0, 32769}, std::pair{32769, 0},
                      std::pair{2, 32769}, std::pair{32769, 2}}) {
    const bool cells = w > 0 && h > 0;
    CStream bad = StoredMask(800, w, h, {0, 0, 0, 0}, {1, 1, 1, 1, 1, 1});
    if (cells) {  // the stored cells are as many as the sides state
      bad = StoredMask(800, w, h, {0, 0, 0, 0}, std::vector<int32_t>(static_cast<size_t>(w) * h, 1));
      bad.Seek(bad.Size());
      bad.WriteInteger(0x600D);  // the next record
      bad.Seek(0);
    }
    TMask n;
    EXPECT_FALSE(n.LoadFromStream(bad)) << w << "x" << h;
    EXPECT_EQ(n.GetWidth(), 0) << w << "x" << h;
    EXPECT_EQ(bad.Position(), 7 * 4 + static_cast<int64_t>(w) * h * 4) << w << "x" << h;
  }
  // Sides of no cell within range are an empty mask.
  CStream empty = StoredMask(800, 0, 32768, {0, 0, 0, 0}, {});
  TMask e;
  ASSERT_TRUE(e.LoadFromStream(empty));
  EXPECT_EQ(e.GetWidth(), 0);
}

// Read as its compressed block inflates, a stored mask gives the cells the plain stream
// gives, across the tiles its rows are turned into columns by (sides of no multiple of
// them, wider and taller); rows cut short throw, whatever size is stated.
TEST(Mask, StoredFormReadAsItInflates) {
  for (auto [w, h] : {std::pair{70, 130}, std::pair{130, 70}, std::pair{1, 65}, std::pair{64, 64}}) {
    std::vector<int32_t> cells(static_cast<size_t>(w) * static_cast<size_t>(h));
    for (size_t i = 0; i < cells.size(); ++i) cells[i] = (i * 7919 % 5 == 0) ? 1 : (i % 3 == 0 ? -4 : 0);
    CStream plain = StoredMask(800, w, h, {0, w - 1, h - 1, 0}, cells);
    TMask expected;
    ASSERT_TRUE(expected.LoadFromStream(plain));
    CStream packed;
    packed.WriteCompressedStream(StoredMask(800, w, h, {0, w - 1, h - 1, 0}, cells).Bytes());
    packed.Seek(0);
    CCompressedReader reader(packed);
    TMask m;
    ASSERT_TRUE(m.LoadFromStream(reader));
    ASSERT_EQ(m.GetWidth(), w);
    ASSERT_EQ(m.GetHeight(), h);
    for (int32_t x = 0; x < w; ++x)
      for (int32_t y = 0; y < h; ++y) ASSERT_EQ(m.Cell(x, y), expected.Cell(x, y)) << w << "x" << h << " at " << x << "," << y;
  }
  for (auto [w, h] : {std::pair{32768, 32768}, std::pair{100, 100}, std::pair{0x7FFFFFFF, 0x7FFFFFFF}}) {
    CStream packed;
    packed.WriteCompressedStream(StoredMask(800, w, h, {0, 0, 0, 0}, std::vector<int32_t>(300, 1)).Bytes());
    packed.Seek(0);
    CCompressedReader reader(packed);
    TMask m;
    EXPECT_THROW(m.LoadFromStream(reader), EStreamReadError) << w << "x" << h;
  }
}

// A 4 x 4 mask solid only in column 0 and at (3, 3), origin (0, 0).
TMask Sample() {
  TBitmap32 b = Image(4, 4, 0);
  for (int32_t y = 0; y < 4; ++y) SetAlpha(b, 0, y, 255);
  SetAlpha(b, 3, 3, 255);
  return *TMask::CreateFromBitmap(&b, 1, {}, MASK_PRECISE, 0);
}

TEST(Mask, PointAndRectangleTestsUnderTransforms) {
  const TMask m = Sample();
  const RBox wide{-1000, -1000, 1000, 1000};
  RMaskPlacement at{100, 50, 0, 0, 1, 1, 0};
  EXPECT_TRUE(m.ContainsPoint(wide, at, 100, 52));
  EXPECT_FALSE(m.ContainsPoint(wide, at, 101, 52));
  EXPECT_TRUE(m.ContainsPoint(wide, at, 103, 53));
  EXPECT_FALSE(m.ContainsPoint(wide, at, 99, 50));
  // Mirrored: the world column x + k shows cell column xo - k.
  RMaskPlacement mirror{100, 50, 3, 0, -1, 1, 0};
  EXPECT_TRUE(m.ContainsPoint(wide, mirror, 103, 51));   // column 0
  EXPECT_TRUE(m.ContainsPoint(wide, mirror, 100, 53));   // column 3
  EXPECT_FALSE(m.ContainsPoint(wide, mirror, 100, 52));
  // Doubled: cells cover two pixels each way.
  RMaskPlacement twice{100, 50, 0, 0, 2, 2, 0};
  EXPECT_TRUE(m.ContainsPoint(wide, twice, 101, 57));
  EXPECT_TRUE(m.ContainsPoint(wide, twice, 107, 57));
  EXPECT_FALSE(m.ContainsPoint(wide, twice, 102, 50));
  // Rotated by 90 degrees (counter-clockwise on screen): column 0 lies along the row y.
  RMaskPlacement turned{100, 50, 0, 0, 1, 1, 90};
  EXPECT_TRUE(m.ContainsPoint(wide, turned, 102, 50));
  EXPECT_FALSE(m.ContainsPoint(wide, turned, 100, 52));
  // A scale of 0 maps nothing onto the grid.
  RMaskPlacement flat{100, 50, 0, 0, 0, 1, 0};
  EXPECT_FALSE(m.ContainsPoint(wide, flat, 101, 50));

  EXPECT_TRUE(m.OverlapsRectangle(wide, at, {102, 52, 110, 60}));
  EXPECT_FALSE(m.OverlapsRectangle(wide, at, {101, 50, 102, 60}));
  // Only the part inside the instance box is examined.
  EXPECT_FALSE(m.OverlapsRectangle({101, 50, 102, 53}, at, {90, 40, 110, 60}));
}

TEST(Mask, EllipseAndLineTests) {
  const TMask m = Sample();
  const RBox wide{-1000, -1000, 1000, 1000};
  RMaskPlacement at{0, 0, 0, 0, 1, 1, 0};
  // The corner (3, 3) of the rectangle (3, 3, 9, 9) is outside its ellipse.
  EXPECT_FALSE(m.OverlapsEllipse(wide, at, {3, 3, 9, 9}));
  EXPECT_TRUE(m.OverlapsEllipse(wide, at, {-3, 0, 1, 2}));
  // Horizontal and vertical segments include both end pixels.
  EXPECT_TRUE(m.OverlapsLine(wide, at, 1, 3, 3, 3));
  EXPECT_FALSE(m.OverlapsLine(wide, at, 1, 2, 3, 2));
  EXPECT_TRUE(m.OverlapsLine(wide, at, 0, 9, 0, 3));
  // Sloped segments, either end first.
  EXPECT_TRUE(m.OverlapsLine(wide, at, -2, 3, 2, 1));
  EXPECT_TRUE(m.OverlapsLine(wide, at, 2, 1, -2, 3));
  EXPECT_FALSE(m.OverlapsLine(wide, at, 1, 0, 3, 2));
  EXPECT_TRUE(m.OverlapsLine(wide, at, 1, 0, 3, 3));  // steep: reaches (3, 3)
  EXPECT_FALSE(m.OverlapsLine(wide, at, 2, 1, 3, 4));  // steep: passes (2.67, 3)
}

TEST(Mask, MaskAgainstMask) {
  const TMask m = Sample();
  RMaskPlacement a{0, 0, 0, 0, 1, 1, 0};
  const RBox box_a{0, 0, 3, 3};
  // The other's column 0 on column 3 of the first: only (3, 3) is shared.
  RMaskPlacement b{3, 0, 0, 0, 1, 1, 0};
  const RBox box_b{3, 0, 6, 3};
  EXPECT_TRUE(m.OverlapsMask(box_a, a, m, box_b, b));
  RMaskPlacement c{3, -1, 0, 0, 1, 1, 0};
  EXPECT_FALSE(m.OverlapsMask(box_a, a, m, {3, -1, 6, 2}, c));
  RMaskPlacement stretched{2, -1, 0, 0, 1.5, 1.5, 0};
  EXPECT_TRUE(m.OverlapsMask(box_a, a, m, {2, -1, 7, 4}, stretched));
}

}  // namespace
}  // namespace qv
