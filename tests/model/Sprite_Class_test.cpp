/*
 * Feeds CSprite with records built in memory and with files written to a temporary directory, then
 * checks its subimages, collision masks and box. WriteBitmap and WriteMask write single records,
 * StoredSprite joins them into the form LoadFromStream reads, and SpriteFileBody makes the form
 * LoadFromSpriteFile reads, which has mask settings in place of masks. Further tests cover image
 * strips, copying, merging and adding subimages. The last one reaches a sprite through instances,
 * for which it swaps the global instance resources and puts the sprite ones back at the end.
 */
#include "runner/model/Sprite_Class.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <map>

#include "platform/image/ImageBitmap.h"
#include "runner/model/Object_Main.h"
#include "runner/support/Support_Stream.h"
#include "runner/model/Sprite_Main.h"

namespace qv {
namespace {

// The stored bitmap form: version 800, width, height, a raw block of the pixel words.
void WriteBitmap(CStream& s, int32_t w, int32_t h, uint32_t word, int32_t version = 800) {
  s.WriteInteger(version);
  // A record of another version ends right after its number; the reader goes on with the next
  // record from there.
  if (version != 800) return;
  s.WriteInteger(w);
  s.WriteInteger(h);
  // The cast makes the product a size_t, so it cannot overflow int32_t.
  std::vector<uint32_t> px(static_cast<size_t>(w) * h, word);
  std::vector<uint8_t> bytes(px.size() * 4);
  std::memcpy(bytes.data(), px.data(), bytes.size());
  s.WriteStream(bytes);
}

void WriteMask(CStream& s, int32_t w, int32_t h, TRect box, int32_t solid_x, int32_t version = 800) {
  s.WriteInteger(version);
  if (version != 800) return;
  s.WriteInteger(w);
  s.WriteInteger(h);
  // The stored order is left, right, bottom, top, while a TRect is initialised as left, top,
  // right, bottom. The cells follow row by row, one integer each.
  s.WriteInteger(box.left);
  s.WriteInteger(box.right);
  s.WriteInteger(box.bottom);
  s.WriteInteger(box.top);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) s.WriteInteger(x == solid_x ? 1 : 0);
}

// A stored sprite of count w x h subimages; mask i is solid in column i.
CStream StoredSprite(int32_t count, bool separate, int32_t w = 4, int32_t h = 3) {
  CStream s;
  s.WriteInteger(800);
  s.WriteInteger(1);  // origin
  s.WriteInteger(2);
  s.WriteInteger(count);
  // The subimage index is in the low bits of each pixel, so a test can tell which subimage a pixel
  // came from.
  for (int32_t i = 0; i < count; ++i) WriteBitmap(s, w, h, 0xFF000000u | static_cast<uint32_t>(i));
  s.WriteBoolean(separate);
  // The number of masks is not stored. It follows from the count and the flag: 3 subimages have 3
  // separate masks or 1 shared one, and 0 subimages have none. A reader that derives it
  // differently loses its place.
  const int32_t masks = count < 1 ? 0 : (separate ? count : 1);
  for (int32_t i = 0; i < masks; ++i) WriteMask(s, w, h, {i, 0, i, h - 1}, i);
  s.Seek(0);
  return s;
}

TEST(Sprite, StoredFormWithSeparateAndSharedMasks) {
  CSprite sep;
  CStream a = StoredSprite(3, true);
  ASSERT_TRUE(sep.LoadFromStream(a));
  // Nothing left over shows that the reader took exactly the three masks the flag implies.
  EXPECT_EQ(a.Remaining(), 0);
  EXPECT_EQ(sep.GetCount(), 3);
  EXPECT_EQ(sep.GetMaskCount(), 3);
  EXPECT_EQ(sep.GetXOrigin(), 1);
  EXPECT_EQ(sep.GetYOrigin(), 2);
  EXPECT_EQ(sep.GetBox(), (TRect{0, 0, 2, 2}));  // the union of the three mask boxes
  EXPECT_EQ(sep.GetSubimage(2)->GetPixel(0, 0), 0xFF000002u);
  EXPECT_EQ(sep.GetTexture(0), -1);  // no textures while loading

  CSprite shared;
  CStream b = StoredSprite(3, false);
  ASSERT_TRUE(shared.LoadFromStream(b));
  EXPECT_EQ(b.Remaining(), 0);
  EXPECT_EQ(shared.GetMaskCount(), 1);
  // The shared mask is solid in column 0 alone, over rows 0 to 2.
  EXPECT_EQ(shared.GetBox(), (TRect{0, 0, 0, 2}));

  // The mask of subimage n wraps when separate; the shared mask serves every n.
  const RBox wide{-100, -100, 100, 100};
  // With 3 masks, -1, 2 and 5 all wrap to mask 2, which is solid in column 2. At x 10 with origin
  // 1 that column is at 10 - 1 + 2 = 11, and column 0 is at 9. The wide box lets each point
  // through, so the mask alone decides.
  for (int32_t n : {-1, 2, 5}) {
    EXPECT_TRUE(sep.MaskContainsPoint(n, wide, 10, 10, 1, 1, 0, 10 - 1 + 2, 10)) << n;
    EXPECT_FALSE(sep.MaskContainsPoint(n, wide, 10, 10, 1, 1, 0, 10 - 1 + 0, 10)) << n;
    EXPECT_TRUE(shared.MaskContainsPoint(n, wide, 10, 10, 1, 1, 0, 10 - 1, 10)) << n;
    EXPECT_FALSE(shared.MaskContainsPoint(n, wide, 10, 10, 1, 1, 0, 10 - 1 + 2, 10)) << n;
  }
  // Column 1 of sep is at 10 - 1 + 1 = 10, and column 0 of shared at 11 - 1 + 0 = 10, so they
  // meet. Mask 2 puts its column at 11 and misses.
  EXPECT_TRUE(sep.MasksOverlap(1, wide, 10, 10, 1, 1, 0, shared, 7, wide, 11, 10, 1, 1, 0));
  EXPECT_FALSE(sep.MasksOverlap(2, wide, 10, 10, 1, 1, 0, shared, 7, wide, 11, 10, 1, 1, 0));

  CSprite none;
  CStream c = StoredSprite(0, false);
  // No subimages is a valid record: the load succeeds, the width is reported as 1, and without a
  // mask nothing collides, whichever side the sprite is on.
  ASSERT_TRUE(none.LoadFromStream(c));
  EXPECT_EQ(none.GetMaskCount(), 0);
  EXPECT_EQ(none.GetWidth(), 1);
  EXPECT_EQ(none.GetTexture(3), -1);
  EXPECT_FALSE(none.MaskContainsPoint(0, wide, 0, 0, 1, 1, 0, 0, 0));
  EXPECT_FALSE(sep.MasksOverlap(0, wide, 0, 0, 1, 1, 0, none, 0, wide, 0, 0, 1, 1, 0));
}

TEST(Sprite, RecordsOfAnotherVersionStayEmptyAndReadingGoesOn) {
  CStream s;
  s.WriteInteger(800);
  s.WriteInteger(0);
  s.WriteInteger(0);
  s.WriteInteger(2);
  // Just the number 799 is written here. The failed subimage keeps its slot, so the good one is
  // still at index 1; the masks below behave the same way.
  WriteBitmap(s, 0, 0, 0, 799);
  WriteBitmap(s, 2, 2, 0xFF123456u);
  s.WriteBoolean(true);
  WriteMask(s, 0, 0, {}, 0, 12);
  WriteMask(s, 2, 2, {0, 0, 0, 1}, 0);
  s.Seek(0);
  CSprite sp;
  ASSERT_TRUE(sp.LoadFromStream(s));
  EXPECT_EQ(s.Remaining(), 0);
  EXPECT_EQ(sp.GetCount(), 2);
  EXPECT_TRUE(sp.GetSubimage(0)->IsEmpty());
  EXPECT_EQ(sp.GetSubimage(1)->GetPixel(1, 1), 0xFF123456u);
  EXPECT_EQ(sp.GetMask(0)->GetWidth(), 0);
  EXPECT_EQ(sp.GetMask(1)->GetWidth(), 2);

  CStream wrong;
  wrong.WriteInteger(700);
  wrong.Seek(0);
  // A wrong version of the whole record, unlike that of a single bitmap, fails the load and drops
  // the two subimages held before.
  EXPECT_FALSE(sp.LoadFromStream(wrong));
  EXPECT_EQ(sp.GetCount(), 0);
}

TEST(Sprite, ASubimageAndMaskOfASizeNotAllowedStayEmptyAndReadingGoesOn) {
  CStream s;
  for (int32_t word : {800, 0, 0, 2}) s.WriteInteger(word);
  // One column over the limit, but with its pixels written in full: the reader has to pass over
  // them to find the next record.
  WriteBitmap(s, platform::kMaxImageSide + 1, 1, 0xFF0000FFu);
  WriteBitmap(s, 2, 2, 0xFF123456u);
  s.WriteBoolean(true);
  // The cells of this refused mask are in the stream too, so they must be consumed as well.
  WriteMask(s, platform::kMaxImageSide + 1, 1, {0, 0, 0, 0}, 0);
  WriteMask(s, 2, 2, {0, 0, 1, 1}, 0);
  CStream block;
  block.WriteCompressedStream(s.Bytes());
  // Read whole, and as its compressed block inflates (the game data's way).
  for (bool streamed : {false, true}) {
    s.Seek(0);
    block.Seek(0);
    CSprite sp;
    if (streamed) {
      CCompressedReader reader(block);
      ASSERT_TRUE(sp.LoadFromStream(reader));
      // Together with the check on the block, this does for the compressed route what Remaining()
      // does for the plain stream: the record must be used up exactly.
      EXPECT_NO_THROW(reader.Finish());
      EXPECT_EQ(block.Remaining(), 0);
    } else {
      ASSERT_TRUE(sp.LoadFromStream(s));
      EXPECT_EQ(s.Remaining(), 0);
    }
    ASSERT_EQ(sp.GetCount(), 2) << streamed;
    EXPECT_TRUE(sp.GetSubimage(0)->IsEmpty()) << streamed;
    EXPECT_EQ(sp.GetSubimage(1)->GetPixel(1, 1), 0xFF123456u) << streamed;
    ASSERT_EQ(sp.GetMaskCount(), 2) << streamed;
    EXPECT_EQ(sp.GetMask(0)->GetWidth(), 0) << streamed;
    EXPECT_EQ(sp.GetMask(1)->GetWidth(), 2) << streamed;
  }
}

TEST(Sprite, DamagedStoredFormsThrowBeforeAllocating) {
  CStream huge;
  huge.WriteInteger(800);
  huge.WriteInteger(0);
  huge.WriteInteger(0);
  // More than two billion subimages are claimed by a stream that ends after these 16 bytes.
  huge.WriteInteger(0x7FFFFFFF);
  huge.Seek(0);
  CSprite sp;
  EXPECT_THROW(sp.LoadFromStream(huge), EStreamReadError);
  CStream negative = StoredSprite(1, false);
  // The count sits behind three 4-byte integers, at offset 12, and is overwritten in place; the
  // rest of the record stays well formed.
  negative.Seek(12);
  negative.WriteInteger(-4);
  negative.Seek(0);
  EXPECT_THROW(sp.LoadFromStream(negative), EStreamReadError);
  // Cut anywhere inside the record: a read error, or (a cut bitmap record only fails
  // itself and reading goes on) a sprite that keeps its own invariants; never a crash.
  const CStream whole = StoredSprite(2, true);
  // The first cut is right behind the count. Steps of 3 also end inside the 4-byte integers, not
  // just between them.
  for (int64_t cut = 16; cut < whole.Size(); cut += 3) {
    std::vector<uint8_t> bytes(whole.Bytes().begin(), whole.Bytes().begin() + cut);
    CStream part(bytes);
    CSprite s2;
    try {
      s2.LoadFromStream(part);
      EXPECT_LE(s2.GetCount(), 2) << cut;
      EXPECT_LE(s2.GetMaskCount(), s2.GetCount()) << cut;
      // A subimage has either its full 4 x 3 size or neither side of it; a bitmap with just one
      // side set would fail here.
      for (int32_t i = 0; i < s2.GetCount(); ++i)
        EXPECT_EQ(s2.GetSubimage(i)->GetWidth() == 4, s2.GetSubimage(i)->GetHeight() == 3) << cut;
    } catch (const EStreamReadError&) {
    }
  }
}

// Gives each test a directory of its own, named after the process id, the random seed and the
// test, so that test processes running side by side do not share files. TearDown removes it with
// all its content.
class SpriteFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = std::filesystem::temp_directory_path() /
          ("qv_sprite_" + std::to_string(getpid()) + "_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  std::string Write(const std::string& name, int32_t magic, const CStream& body) {
    CStream file;
    // The magic number stays outside the compressed block, so it can be checked before anything is
    // inflated.
    file.WriteInteger(magic);
    file.WriteCompressedStream(body.Bytes());
    const std::string path = (dir / name).string();
    // An EXPECT, since the fatal ASSERT macros need a function that returns void.
    EXPECT_TRUE(file.SaveToFile(path));
    return path;
  }
  std::filesystem::path dir;
};

CStream SpriteFileBody(int32_t version, int32_t count, int32_t box_kind, TRect manual) {
  CStream b;
  b.WriteInteger(version);
  b.WriteInteger(16);
  b.WriteInteger(15);
  b.WriteInteger(count);
  for (int32_t i = 0; i < count; ++i) WriteBitmap(b, 32, 32, 0xFF00FF00u);
  // From here on come the settings the masks are built from, not the masks themselves; the box
  // again goes left, right, bottom, top.
  b.WriteInteger(MASK_RECTANGLE);
  b.WriteInteger(0);
  b.WriteBoolean(true);
  b.WriteInteger(box_kind);
  b.WriteInteger(manual.left);
  b.WriteInteger(manual.right);
  b.WriteInteger(manual.bottom);
  b.WriteInteger(manual.top);
  return b;
}

TEST_F(SpriteFileTest, MasksAreRebuiltFromTheStoredSettings) {
  // The manual box is stored left, right, bottom, top; the extension is not looked at.
  const std::string path = Write("any.name", 1234321, SpriteFileBody(800, 2, 2, {2, 4, 20, 30}));
  CSprite sp;
  ASSERT_TRUE(sp.LoadFromSpriteFile(path));
  EXPECT_EQ(sp.GetCount(), 2);
  EXPECT_TRUE(sp.SeparateMasks());
  EXPECT_EQ(sp.GetMaskCount(), 2);
  EXPECT_EQ(sp.GetBox(), (TRect{2, 4, 20, 30}));
  EXPECT_EQ(sp.GetXOrigin(), 16);
  // The subimages are filled completely, so it is the box that limits the mask. Its edges are
  // inclusive: column 20 is solid and 21 is not.
  EXPECT_TRUE(sp.GetMask(1)->Cell(20, 30));
  EXPECT_FALSE(sp.GetMask(1)->Cell(21, 30));
}

TEST_F(SpriteFileTest, FailuresLeaveTheSpriteUntouchedOrEmpty) {
  CStream good = StoredSprite(1, false);
  CSprite sp;
  ASSERT_TRUE(sp.LoadFromStream(good));
  EXPECT_FALSE(sp.LoadFromSpriteFile((dir / "missing").string()));
  EXPECT_EQ(sp.GetCount(), 1);  // untouched
  // The magic number is off by one. As with a missing file, the sprite is left alone; the wrong
  // version below is inside the body, and there the old content is already lost.
  EXPECT_FALSE(sp.LoadFromSpriteFile(Write("magic", 1234320, SpriteFileBody(800, 1, 1, {}))));
  EXPECT_EQ(sp.GetCount(), 1);
  EXPECT_FALSE(sp.LoadFromSpriteFile(Write("version", 1234321, SpriteFileBody(710, 1, 1, {}))));
  EXPECT_EQ(sp.GetCount(), 0);  // emptied

  ASSERT_TRUE(sp.LoadFromSpriteFile(Write("ok", 1234321, SpriteFileBody(800, 1, 1, {}))));
  // A count far beyond the body, and a body cut short, fail without allocating.
  CStream huge = SpriteFileBody(800, 0, 1, {});
  huge.Seek(12);
  huge.WriteInteger(0x40000000);
  EXPECT_FALSE(sp.LoadFromSpriteFile(Write("huge", 1234321, huge)));
  EXPECT_EQ(sp.GetCount(), 0);
  CStream body = SpriteFileBody(800, 1, 1, {});
  // Six bytes less remove the last integer of the box and half of the one before, so the load
  // fails after the bitmap was read. The body is compressed after the cut, so the block itself is
  // intact.
  std::vector<uint8_t> cut(body.Bytes().begin(), body.Bytes().end() - 6);
  EXPECT_FALSE(sp.LoadFromSpriteFile(Write("cut", 1234321, CStream(cut))));
}

TEST_F(SpriteFileTest, StripsCutTheImageIntoFrames) {
  TBitmap32 image;
  image.SetSizeFilled(100, 2, 0xFF0000FFu);
  // 100 columns in 3 frames give 100 / 3 = 33 each, starting at 0, 33 and 66. The marked column 33
  // must therefore be column 0 of frame 1, and column 99 belongs to no frame.
  image.FillRect(33, 0, 1, 2, 0xFFFF0000u, BM32_COPY);  // first column of frame 1
  const std::string path = (dir / "strip.png").string();
  ASSERT_TRUE(image.SaveToFile(path));
  CSprite sp;
  ASSERT_TRUE(sp.LoadFromFile(path, 3, false, false, 5, 1));
  EXPECT_EQ(sp.GetCount(), 3);
  EXPECT_EQ(sp.GetWidth(), 33);  // the last column is dropped
  EXPECT_EQ(sp.GetSubimage(1)->GetPixel(0, 0), 0xFFFF0000u);
  EXPECT_EQ(sp.GetSubimage(0)->GetPixel(0, 0), 0xFF0000FFu);
  EXPECT_EQ(sp.GetXOrigin(), 5);
  EXPECT_FALSE(sp.SeparateMasks());
  // The box is inclusive, so 0 to 32 and 0 to 1 cover the whole 33 x 2 frame.
  EXPECT_EQ(sp.GetBox(), (TRect{0, 0, 32, 1}));
  // A count of 0 is taken as 1, which gives the uncut image.
  ASSERT_TRUE(sp.LoadFromFile(path, 0, false, false, 0, 0));
  EXPECT_EQ(sp.GetCount(), 1);
  EXPECT_EQ(sp.GetWidth(), 100);
  EXPECT_FALSE(sp.LoadFromFile((dir / "none.png").string(), 1, false, false, 0, 0));
  EXPECT_EQ(sp.GetCount(), 1);  // a missing file leaves the sprite alone
}

TEST_F(SpriteFileTest, StripsOfMoreFramesThanColumnsHaveEmptyFrames) {
  TBitmap32 image;
  image.SetSizeFilled(2, 2, 0xFF0000FFu);
  const std::string path = (dir / "small.png").string();
  ASSERT_TRUE(image.SaveToFile(path));
  CSprite sp;
  ASSERT_TRUE(sp.LoadFromFile(path, 2, false, false, 0, 0));  // one column each
  EXPECT_EQ(sp.GetCount(), 2);
  EXPECT_EQ(sp.GetWidth(), 1);
  // Two columns in three frames: each frame is 2 div 3 = 0 columns wide, with or
  // without the background removed, and there are as many as asked for.
  for (bool remove : {false, true}) {
    ASSERT_TRUE(sp.LoadFromFile(path, 3, remove, remove, 0, 0)) << remove;
    EXPECT_EQ(sp.GetCount(), 3) << remove;
    EXPECT_EQ(sp.GetWidth(), 0) << remove;
  }
  // No picture has that many columns: a count of a billion neither allocates a billion
  // frames nor takes time.
  for (int32_t count : {platform::kMaxImageSide + 1, 1000000000, 2147483647}) {
    // Unlike a missing file, a refused count costs the sprite the three frames it had from the
    // loop above.
    EXPECT_FALSE(sp.LoadFromFile(path, count, false, false, 0, 0)) << count;
    EXPECT_EQ(sp.GetCount(), 0) << count;  // left empty, as a failed strip image
  }
}

TEST(Sprite, AssignCopiesDeeplyAndKeepsItselfOnSelfAssign) {
  CSprite a;
  CStream s = StoredSprite(2, true);
  ASSERT_TRUE(a.LoadFromStream(s));
  CSprite b;
  b.Assign(a);
  EXPECT_EQ(b.GetCount(), 2);
  EXPECT_EQ(b.GetMaskCount(), 2);
  EXPECT_EQ(b.GetBox(), a.GetBox());
  // Different pointers show that the copy has bitmaps of its own.
  EXPECT_NE(b.GetSubimage(0), a.GetSubimage(0));
  // An Assign that cleared its target first would here wipe out its own source.
  a.Assign(a);
  EXPECT_EQ(a.GetCount(), 2);
  EXPECT_EQ(a.GetMaskCount(), 2);
  EXPECT_EQ(a.GetSubimage(1)->GetPixel(0, 0), 0xFF000001u);
}

TEST(Sprite, MergeUsesTheSizeBeforeAppending) {
  CSprite a, empty;
  CStream s = StoredSprite(2, false);
  ASSERT_TRUE(a.LoadFromStream(s));
  // A sprite without subimages reports 1 x 1, and that size is taken before anything is appended,
  // so the 4 x 3 subimages arrive as 1 x 1.
  empty.Merge(a);
  EXPECT_EQ(empty.GetCount(), 2);
  EXPECT_EQ(empty.GetSubimage(1)->GetWidth(), 1);
  EXPECT_EQ(empty.GetSubimage(1)->GetHeight(), 1);
  EXPECT_EQ(empty.GetMaskCount(), 1);  // default masks, shared as before
  // Source and target are the same list, which grows during the merge; exactly the 2 subimages it
  // started with may be added, and they keep their width of 4.
  a.Merge(a);
  EXPECT_EQ(a.GetCount(), 4);
  EXPECT_EQ(a.GetSubimage(3)->GetWidth(), 4);
}

// Subimages added one by one give the masks and the box that building them from all the
// subimages gives, shared or separate; after masks of other settings an add makes the
// default ones, as it always did.
TEST(Sprite, AddedSubimagesExtendTheMasksAsARebuildMakesThem) {
  // Frame i has a solid block of 2 x 3 pixels from column i and row i % 3: frame 5 fills columns 5
  // and 6, rows 2 to 4. Each added frame so brings pixels the earlier ones lack.
  const auto frame = [](int32_t i) {
    platform::ImageBitmap b;
    b.SetSize(8, 6);
    for (int32_t y = i % 3; y < i % 3 + 3; ++y)
      for (int32_t x = i; x < i + 2; ++x) b.Scanline(y)[x] = 0xFF00FF00u;
    return b;
  };
  // Compares the masks cell by cell. The loops use the size of x for both, which fits because both
  // sprites hold the same 8 x 6 subimages.
  const auto same_masks = [](const CSprite& a, const CSprite& b) {
    if (a.GetMaskCount() != b.GetMaskCount() || !(a.GetBox() == b.GetBox())) return false;
    for (int32_t m = 0; m < a.GetMaskCount(); ++m) {
      const TMask* x = a.GetMask(m);
      const TMask* y = b.GetMask(m);
      if (!(x->GetBox() == y->GetBox())) return false;
      for (int32_t py = 0; py < x->GetHeight(); ++py)
        for (int32_t px = 0; px < x->GetWidth(); ++px)
          if (x->Cell(px, py) != y->Cell(px, py)) return false;
    }
    return true;
  };
  struct Case {
    bool separate;
    int32_t shape;  // of the masks set before the adds
  };
  for (const Case c : {Case{false, MASK_PRECISE}, Case{true, MASK_PRECISE}, Case{true, MASK_ELLIPSE}}) {
    CSprite added;
    const platform::ImageBitmap first = frame(0);
    added.SetFromBitmap(&first, false, false, 0, 0);
    // Sets the masks that the adds start from, which needs the first subimage to be in place.
    added.BuildMasks(c.separate, MASK_BOX_AUTOMATIC, TRect{}, c.shape, 0);
    for (int32_t i = 1; i < 6; ++i) {
      const platform::ImageBitmap next = frame(i);
      added.AddFromBitmap(&next, false, false);
    }
    CSprite rebuilt;
    rebuilt.Assign(added);
    // MASK_PRECISE in the MASK_ELLIPSE case too, since the adds are expected to have replaced the
    // ellipses.
    rebuilt.BuildMasks(c.separate, MASK_BOX_AUTOMATIC, TRect{}, MASK_PRECISE, 0);
    EXPECT_EQ(added.GetCount(), 6);
    EXPECT_EQ(added.GetMaskCount(), c.separate ? 6 : 1);
    EXPECT_TRUE(same_masks(added, rebuilt)) << c.separate << " " << c.shape;
    // Two equal boxes prove little if neither ever changed, so the result is also compared with
    // the box of the first frame by itself.
    CSprite alone;
    alone.SetFromBitmap(&first, false, false, 0, 0);
    EXPECT_NE(added.GetBox(), alone.GetBox()) << "the box grew with the added subimages";
  }
}

// Instances reach a real sprite's mask through the resources seam.
class SpriteResources : public CInstanceResources {
 public:
  // The pointers are borrowed: a sprite must outlive each lookup made through this map.
  std::map<int32_t, const CSprite*> sprites;
  const CInstanceSprite* GetSprite(int32_t i) const override {
    auto it = sprites.find(i);
    return it == sprites.end() ? nullptr : it->second;
  }
  const CInstancePath* GetPath(int32_t) const override { return nullptr; }
};

TEST(Sprite, InstancesCollideThroughTheMask) {
  // 4 x 3 subimages, one shared mask solid in column 0, origin (1, 2).
  CSprite sp;
  CStream s = StoredSprite(1, false);
  ASSERT_TRUE(sp.LoadFromStream(s));
  SpriteResources res;
  res.sprites[0] = &sp;
  // The global now refers to a local object, so it must be replaced before the test returns.
  SetInstanceResources(&res);
  ClearObjects();
  CInstance a(1, 50, 50, -1), b(2, 51, 50, -1);
  a.sprite_index = 0;
  b.sprite_index = 0;
  a.ComputeBoundingBox();
  b.ComputeBoundingBox();
  // x 50 minus origin 1 plus column 0 gives 49, and the mask is one column wide, so left and right
  // are equal.
  EXPECT_EQ(a.bbox_left, 49);
  EXPECT_EQ(a.bbox_right, 49);
  EXPECT_TRUE(a.CollidesWithPoint(true, 49, 49));
  EXPECT_FALSE(a.CollidesWithPoint(true, 50, 49));
  EXPECT_FALSE(a.CollidesWithInstance(b, true));  // columns 49 and 50
  b.x = 50;
  // Writing x or the scale directly does not update the box, so it is computed again before each
  // check.
  b.ComputeBoundingBox();
  EXPECT_TRUE(a.CollidesWithInstance(b, true));
  b.image_xscale = -1;  // mirrored: column 0 now sits at x + 1
  // The solid column is at 48 + 1 = 49, the same as that of a.
  b.x = 48;
  b.ComputeBoundingBox();
  EXPECT_TRUE(a.CollidesWithInstance(b, true));
  // Puts the sprite resources back before res and sp go out of scope.
  InstallSpriteResources();
}

}  // namespace
}  // namespace qv
