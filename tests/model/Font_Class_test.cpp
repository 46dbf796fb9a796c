#include "runner/model/Font_Class.h"

#include <gtest/gtest.h>

#include <memory>

#include "tests/common/BlockFont.h"
#include "platform/image/ImageBitmap.h"
#include "runner/model/Sprite_Main.h"
#include "runner/support/Support_Stream.h"

namespace qv {
namespace {

using test::BlockFontRecord;

CStream Stored(const RFontRecord& r) {
  CStream s;
  WriteFontRecord(s, r);
  s.Seek(0);
  return s;
}

// The stored form of a record, with the atlas block replaced by `atlas_bytes` bytes and
// the sizes as given.
CStream StoredWithAtlas(const RFontRecord& r, int32_t width, int32_t height, int32_t atlas_bytes) {
  RFontRecord copy = r;
  copy.atlasWidth = width;
  copy.atlasHeight = height;
  copy.atlas.assign(static_cast<size_t>(atlas_bytes), 7);
  return Stored(copy);
}

TEST(FontClass, StoredRecordReadsBackWithItsTablesAndAtlas) {
  RFontRecord r = BlockFontRecord();
  r.size = 17;
  r.bold = true;
  r.leftOffset[65] = -2;
  CStream s = Stored(r);
  CFont font;
  ASSERT_TRUE(font.LoadFromStream(s));
  EXPECT_EQ(s.Remaining(), 0);
  EXPECT_EQ(font.GetName(), "Block");
  EXPECT_EQ(font.GetSize(), 17);
  EXPECT_TRUE(font.GetBold());
  EXPECT_FALSE(font.GetItalic());
  EXPECT_EQ(font.GetSprite(), -1);
  EXPECT_EQ(font.GetTexture(), -1);  // made later, when the device exists
  EXPECT_EQ(font.Record().leftOffset[65], -2);
  EXPECT_EQ(font.Record().atlasX[40], r.atlasX[40]);
  EXPECT_EQ(font.Record().atlas, r.atlas);
}

TEST(FontClass, DamagedRecordsAreRefusedOrClamped) {
  const RFontRecord r = BlockFontRecord();
  CFont font;
  {  // another version
    CStream s;
    s.WriteInteger(700);
    s.Seek(0);
    EXPECT_FALSE(font.LoadFromStream(s));
  }
  {  // an atlas block shorter than width x height
    CStream s = StoredWithAtlas(r, 512, 8, 512 * 8 - 1);
    EXPECT_FALSE(font.LoadFromStream(s));
  }
  {  // negative and absurd sizes
    CStream a = StoredWithAtlas(r, -4, 8, 0);
    EXPECT_FALSE(font.LoadFromStream(a));
    CStream b = StoredWithAtlas(r, 1 << 20, 1 << 20, 16);
    EXPECT_FALSE(font.LoadFromStream(b));
  }
  {  // a longer block gives its first width x height bytes
    CStream s = StoredWithAtlas(r, 4, 2, 100);
    ASSERT_TRUE(font.LoadFromStream(s));
    EXPECT_EQ(font.Record().atlas.size(), 8u);
  }
  {  // a range beyond 0..255 is clamped, and lookups stay inside the tables
    RFontRecord wide = r;
    wide.first = -5;
    wide.last = 300;
    CStream s = Stored(wide);
    ASSERT_TRUE(font.LoadFromStream(s));
    EXPECT_EQ(font.GetFirst(), 0);
    EXPECT_EQ(font.GetLast(), 255);
    EXPECT_EQ(font.GetCharAdvance(-1), font.GetCharAdvance(' '));
    EXPECT_EQ(font.GetCharAdvance(1000), font.GetCharAdvance(' '));
  }
  {  // cut short
    CStream whole = Stored(r);
    std::vector<uint8_t> bytes(whole.Bytes().begin(), whole.Bytes().begin() + 100);
    CStream s(bytes);
    EXPECT_THROW(font.LoadFromStream(s), EStreamReadError);
  }
}

TEST(FontClass, AdvancesOfCharactersOutsideTheRange) {
  RFontRecord r = BlockFontRecord();
  for (int32_t c = 0; c < 256; ++c) r.advance[static_cast<size_t>(c)] = c;  // each its own code
  r.last = 127;
  CFont font;
  CStream s = Stored(r);
  ASSERT_TRUE(font.LoadFromStream(s));
  EXPECT_EQ(font.GetCharAdvance(200), 32);  // the space's
  EXPECT_EQ(font.GetCharAdvance('x'), 'x');
  r.first = 65;
  r.last = 90;
  CStream s2 = Stored(r);
  ASSERT_TRUE(font.LoadFromStream(s2));
  EXPECT_EQ(font.GetCharAdvance(200), 65);  // no space: the first character's
  EXPECT_EQ(font.GetCharAdvance('a'), 65);
  EXPECT_EQ(font.GetTextWidth(""), 0);
  EXPECT_EQ(font.GetTextWidth("AB\xC8"), 65 + 66 + 65);
  EXPECT_EQ(font.GetTextHeight("A"), font.GetTextHeight("a much longer text"));
}

TEST(FontClass, SystemFontAtlasLayout) {
  CFont font;
  font.CreateFromName("Arial", 12, false, false, -5, 300);
  EXPECT_EQ(font.GetFirst(), 0);
  EXPECT_EQ(font.GetLast(), 255);
  const RFontRecord& r = font.Record();
  const int32_t h = font.GetTextHeight("");
  ASSERT_GT(h, 8);
  // A power of two of at least 128, never below the height.
  EXPECT_GE(r.atlasWidth, 128);
  EXPECT_EQ(r.atlasWidth & (r.atlasWidth - 1), 0);
  EXPECT_LE(r.atlasHeight, r.atlasWidth);
  ASSERT_EQ(r.atlas.size(), static_cast<size_t>(r.atlasWidth) * static_cast<size_t>(r.atlasHeight));
  EXPECT_EQ(r.atlasHeight, r.atlasY[255] + h + 1);
  for (int32_t c = 1; c < 256; ++c) {
    const auto i = static_cast<size_t>(c);
    EXPECT_EQ(r.cellHeight[i], h);
    if (r.atlasY[i] == r.atlasY[i - 1]) {
      // Same row: after the previous cell with one pixel between, and short of the edge.
      EXPECT_EQ(r.atlasX[i], r.atlasX[i - 1] + r.cellWidth[i - 1] + 1) << c;
      EXPECT_LT(r.atlasX[i] + r.cellWidth[i], r.atlasWidth) << c;
    } else {
      // A new row starts at 0 because this cell would have reached the edge.
      EXPECT_EQ(r.atlasY[i], r.atlasY[i - 1] + h + 1) << c;
      EXPECT_EQ(r.atlasX[i], 0) << c;
      EXPECT_GE(r.atlasX[i - 1] + r.cellWidth[i - 1] + 1 + r.cellWidth[i], r.atlasWidth) << c;
    }
  }
  // "W" is drawn fully covered somewhere in its cell, and the space is empty.
  auto max_alpha = [&](int32_t c) {
    int32_t m = 0;
    const auto i = static_cast<size_t>(c);
    for (int32_t y = r.atlasY[i]; y < r.atlasY[i] + r.cellHeight[i]; ++y)
      for (int32_t x = r.atlasX[i]; x < r.atlasX[i] + r.cellWidth[i]; ++x)
        m = std::max<int32_t>(m, r.atlas[static_cast<size_t>(y * r.atlasWidth + x)]);
    return m;
  };
  EXPECT_GE(max_alpha('W'), 250);
  EXPECT_EQ(max_alpha(' '), 0);
  EXPECT_GT(font.GetCharAdvance('W'), font.GetCharAdvance('i'));
}

TEST(FontClass, FontWithoutCharactersHasAOneRowAtlas) {
  CFont font;
  font.CreateFromName("Arial", 12, false, false, 100, 50);
  EXPECT_EQ(font.Record().atlasWidth, 128);
  CFont reference;
  reference.CreateFromName("Arial", 12, false, false, 0, 0);
  EXPECT_EQ(font.Record().atlasHeight, reference.GetTextHeight("") + 1);
}

// A sprite of subimages 10 x 8 whose visible columns are given per subimage; (-1, -1)
// is a subimage whose every pixel is removed as background.
int32_t ColumnSprite(const std::vector<std::pair<int32_t, int32_t>>& columns) {
  const int32_t id = AddEmptySprite();
  CSprite* s = GetSprite(id);
  for (size_t n = 0; n < columns.size(); ++n) {
    platform::ImageBitmap b;
    b.SetSize(10, 8);
    const bool none = columns[n].first < 0;
    for (int32_t y = 0; y < 8; ++y)
      for (int32_t x = none ? 0 : columns[n].first; x <= (none ? 9 : columns[n].second); ++x)
        b.Scanline(y)[x] = 0xFFFFFFFFu;
    if (n == 0)
      s->SetFromBitmap(&b, false, false, 0, 0);
    else
      s->AddFromBitmap(&b, none, false);
  }
  return id;
}

TEST(FontClass, SpriteFonts) {
  const int32_t sprite = ColumnSprite({{3, 9}, {-1, -1}, {0, 9}});
  CFont font;
  font.CreateFromSprite(sprite, 65, true, 2);
  EXPECT_EQ(font.GetSprite(), sprite);
  EXPECT_EQ(font.GetFirst(), 65);
  EXPECT_EQ(font.GetLast(), 67);
  EXPECT_EQ(font.GetCharAdvance('A'), 6 + 2);  // columns 3..9: right - left, and the separation
  EXPECT_EQ(font.Record().leftOffset['A'], -3);
  EXPECT_EQ(font.GetCharAdvance('B'), 2 - 10 + 1);  // fully transparent: bounds (9, 7, 0, 0)
  EXPECT_EQ(font.Record().leftOffset['B'], -9);
  EXPECT_EQ(font.GetCharAdvance('C'), 9 + 2);
  EXPECT_EQ(font.GetTextHeight(""), 8);
  font.CreateFromSprite(sprite, 250, false, 1);  // the range stops at 255
  EXPECT_EQ(font.GetLast(), 252);
  EXPECT_EQ(font.GetCharAdvance(250), 11);
  EXPECT_EQ(font.Record().leftOffset[250], 0);
  font.CreateFromSprite(sprite + 100, 65, true, 2);  // no such sprite: stays reset
  EXPECT_EQ(font.GetSprite(), -1);
  EXPECT_EQ(font.GetFirst(), 32);
  EXPECT_EQ(font.GetLast(), 128);
  ClearSprites();
}

}  // namespace
}  // namespace qv
