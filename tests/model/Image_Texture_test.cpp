#include "runner/model/Image_Texture.h"

#include <gtest/gtest.h>

#include <map>

#include "platform/image/ImageBitmap.h"
#include "runner/device/Graphics_Texture.h"
#include "runner/model/Background_Class.h"
#include "runner/model/Font_Class.h"
#include "runner/model/Sprite_Class.h"

namespace qv {
namespace {

// A stand-in for the device's textures: it hands out ids and counts how often each is
// freed.
struct RTextureLedger {
  int32_t next = 7;
  std::map<int32_t, int32_t> frees;  // every id made, and how often it was freed
  int32_t unknown_frees = 0;         // frees of ids never made
};
RTextureLedger& Ledger() {
  static RTextureLedger ledger;
  return ledger;
}

int32_t MakeTexture() {
  RTextureLedger& l = Ledger();
  l.frees[l.next] = 0;
  return l.next++;
}

class ImageTextureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Ledger() = RTextureLedger{};
    RImageTextures& t = ImageTextures();
    t.from_bitmap = [](const TBitmap32*) { return MakeTexture(); };
    t.from_alpha_map = [](int32_t, int32_t, const uint8_t*) { return MakeTexture(); };
    t.free = [](int32_t id) {
      auto it = Ledger().frees.find(id);
      if (it == Ledger().frees.end())
        ++Ledger().unknown_frees;
      else
        ++it->second;
    };
  }
  void TearDown() override { InstallImageTextures(); }

  static platform::ImageBitmap Picture() {
    platform::ImageBitmap b;
    b.SetSize(4, 3);
    b.Scanline(1)[2] = 0xFF00FF00u;
    return b;
  }
};

// Whatever an image goes through (subimages added, merged, copied onto itself, alpha
// taken from another), each texture it made is freed exactly once by the time it is
// gone, and meanwhile each subimage holds a texture of its own that is not freed.
TEST_F(ImageTextureTest, EveryTextureAnImageMakesIsFreedOnce) {
  const platform::ImageBitmap picture = Picture();
  {
    CSprite sprite;
    sprite.SetFromBitmap(&picture, false, false, 1, 1);
    sprite.AddFromBitmap(&picture, false, false);
    sprite.AddFromBitmap(&picture, true, true);
    CSprite copy;
    copy.Assign(sprite);
    sprite.Merge(copy);
    sprite.SetAlphaFromSprite(copy);
    sprite.Assign(sprite);
    ASSERT_EQ(sprite.GetCount(), 6);
    std::map<int32_t, int32_t> held;
    for (int32_t n = 0; n < sprite.GetCount(); ++n) ++held[sprite.GetTexture(n)];
    EXPECT_EQ(held.size(), 6u) << "a texture per subimage";
    for (const auto& [id, count] : held) EXPECT_EQ(Ledger().frees.count(id) ? Ledger().frees[id] : -1, 0) << id;

    CBackground background;
    background.SetFromBitmap(&picture, false, false);
    background.SetAlphaFromBackground(background);
    CBackground other;
    other.Assign(background);
    other.FillWithColor(2, 2, 0x123456);
    EXPECT_NE(background.GetTexture(), other.GetTexture());

    CFont font;
    font.CreateFromName("Arial", 12, false, false, 32, 40);
    font.CreateTexture();
    EXPECT_GE(font.GetTexture(), 0);
  }
  ASSERT_FALSE(Ledger().frees.empty());
  for (const auto& [id, times] : Ledger().frees) EXPECT_EQ(times, 1) << "texture " << id;
  EXPECT_EQ(Ledger().unknown_frees, 0);
}

// The packer installs no textures: its images make none and drawing them does nothing.
TEST_F(ImageTextureTest, WithoutTheDeviceImagesMakeNoTextureAndDrawNothing) {
  ImageTextures() = RImageTextures{};
  const platform::ImageBitmap picture = Picture();
  CSprite sprite;
  sprite.SetFromBitmap(&picture, false, false, 0, 0);
  sprite.AddFromBitmap(&picture, false, false);
  EXPECT_EQ(sprite.GetTexture(0), -1);
  EXPECT_EQ(sprite.GetTexture(1), -1);
  EXPECT_EQ(sprite.GetWidth(), 4);  // sizes and masks come from the bitmaps
  EXPECT_EQ(sprite.GetMaskCount(), 1);
  sprite.Draw(0, 1, 2);
  sprite.DrawExt(1, 0xFFFFFF, 1, 2, 2, 2, 90, 1);
  sprite.DrawPart(0, 0xFFFFFF, 0, 0, 2, 2, 1, 2, 1, 1, 1);
  sprite.DrawGeneral(0, 0xFF, 0, 0, 2, 2, 1, 2, 1, 1, 0, 0xFF00, 0xFF0000, 0, 1);
  sprite.DrawTiled(0, true, true, 0, 0, 1, 1, 0, 0, 16, 16, 0xFFFFFF, 1);
  CBackground background;
  background.FillWithColor(3, 3, 0x00FF00);
  EXPECT_EQ(background.GetTexture(), -1);
  background.DrawStretched(0xFFFFFF, 0, 0, 8, 8, 1);
  CFont font;
  font.CreateFromName("Arial", 12, false, false, 32, 40);
  EXPECT_EQ(font.GetTexture(), -1);
  font.DrawTextLineTransformedColor("!$&", 0, 0, 2, 2, 45, 0xFF, 0xFF00, 0xFF0000, 0, 1);
}

}  // namespace
}  // namespace qv
