/*
 * Builds settings blocks byte by byte and checks what LoadGameSettings puts into the global
 * GameSettings. Put writes the integers, Fields lays out the field list, and Block compresses it
 * behind a version and a size. Bmp makes small pictures that are spliced into that list as the
 * loading image. GameSettings is shared by all the tests, so each one loads before it checks.
 */
#include "runner/support/Option_Main.h"

#include <gtest/gtest.h>
#include <zlib.h>

namespace qv {
namespace {

// Writes the low byte first. The cast to unsigned makes the shift of a negative value bring in
// zeros.
void Put(std::vector<uint8_t>& b, int32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
}

// Settings block: int32 800, int32 n, zlib of the fields.
CStream Block(const std::vector<uint8_t>& fields, int32_t version = 800) {
  // compressBound gives the worst-case size; compress then overwrites it with the real one, to
  // which the buffer is cut.
  uLongf size = compressBound(static_cast<uLong>(fields.size()));
  std::vector<uint8_t> packed(size);
  compress(packed.data(), &size, fields.data(), static_cast<uLong>(fields.size()));
  packed.resize(size);
  std::vector<uint8_t> out;
  Put(out, version);
  Put(out, static_cast<int32_t>(packed.size()));
  out.insert(out.end(), packed.begin(), packed.end());
  return CStream(out);
}

// The 32 fields with every value unlike its default; show_bar decides whether the two
// bar pictures (both absent) are stored.
std::vector<uint8_t> Fields(bool show_bar) {
  std::vector<uint8_t> f;
  // The values carry no tags, so position alone decides which field gets them: 150 lands in
  // ScalingPercent and 255 in OutsideColor. The seven zeros in a row are the flags the test
  // expects to be false together.
  for (int32_t v : {1, 1, 1, 0, 150, 1, 1, 255, 1, 2, 7, 5, 1, 1, 0, 0, 0, 0, 0, 0, 0, 2, 1}) Put(f, v);
  Put(f, show_bar ? 1 : 0);
  if (show_bar) { Put(f, 0); Put(f, 0); }
  Put(f, 0);  // no loading image
  for (int32_t v : {1, 0, 0, 0, 1, 1, 1}) Put(f, v);
  return f;
}

TEST(GameSettings, ReadsEveryFieldInOrder) {
  // Without the bar its two picture entries are missing and everything after them moves 8 bytes
  // forward, so both layouts have to be read.
  for (bool bar : {true, false}) {
    CStream s = Block(Fields(bar));
    ASSERT_TRUE(LoadGameSettings(s));
    const RGameSettings& g = GameSettings;
    EXPECT_TRUE(g.StartFullScreen && g.InterpolatePixels && g.HideWindowBorder);
    EXPECT_FALSE(g.ShowMouseCursor);
    EXPECT_EQ(g.ScalingPercent, 150);
    EXPECT_TRUE(g.WindowSizeable && g.WindowStayOnTop);
    EXPECT_EQ(g.OutsideColor, 255);
    EXPECT_TRUE(g.ChangeDisplayMode);
    EXPECT_EQ(g.ColorDepthCode, 2);
    EXPECT_EQ(g.ResolutionCode, 7);
    EXPECT_EQ(g.FrequencyCode, 5);
    EXPECT_TRUE(g.HideCaptionButtons && g.VerticalSync);
    EXPECT_FALSE(g.BlockScreenSaver || g.F4TogglesFullScreen || g.F1ShowsGameInfo || g.EscEndsGame ||
                 g.F5F6SaveLoad || g.F9Screenshot || g.CloseActsAsEsc);
    EXPECT_EQ(g.PriorityCode, 2);
    EXPECT_TRUE(g.FreezeWhenInactive);
    EXPECT_EQ(g.ShowLoadingBar, bar);
    EXPECT_EQ(g.LoadingImage, nullptr);
    EXPECT_TRUE(g.LoadingTransparent);
    EXPECT_EQ(g.LoadingAlpha, 0);
    EXPECT_FALSE(g.StretchLoadingBar || g.DisplayErrors);
    EXPECT_TRUE(g.WriteErrorLog && g.AbortOnAllErrors && g.UnsetVariablesAsZero);
    EXPECT_EQ(s.Remaining(), 0);
  }
}

// A BMP file of width x 1 pixels: the info header, what follows it (palette or bit
// masks) and the pixel data.
std::vector<uint8_t> Bmp(int32_t width, int32_t bits, int32_t compression, const std::vector<uint8_t>& extra,
                         const std::vector<uint8_t>& pixels) {
  std::vector<uint8_t> b = {'B', 'M'};
  // Pixel data starts after the 14-byte file header, the 40-byte info header and the extra part:
  // 62 with the 8-byte palette, 70 with the four masks.
  const int32_t offset = 14 + 40 + static_cast<int32_t>(extra.size());
  Put(b, offset + static_cast<int32_t>(pixels.size()));
  Put(b, 0);
  Put(b, offset);
  Put(b, 40);
  Put(b, width);
  Put(b, 1);
  b.push_back(1), b.push_back(0);  // planes
  b.push_back(static_cast<uint8_t>(bits)), b.push_back(0);
  Put(b, compression);
  for (int i = 0; i < 5; ++i) Put(b, 0);  // image size, resolutions, colours used and important
  b.insert(b.end(), extra.begin(), extra.end());
  b.insert(b.end(), pixels.begin(), pixels.end());
  return b;
}

TEST(GameSettings, LoadingPicturesInEveryBmpFormAreRead) {
  // Palette: 0 red, 1 green (blue, green, red, reserved).
  const std::vector<uint8_t> palette = {0, 0, 255, 0, 0, 255, 0, 0};
  std::vector<uint8_t> masks;  // red, green, blue, alpha
  for (int32_t m : {0x00FF0000, 0x0000FF00, 0x000000FF, static_cast<int32_t>(0xFF000000)}) Put(masks, m);
  struct Case {
    const char* what;
    std::vector<uint8_t> bmp;
    std::vector<uint32_t> rgb;  // each pixel's red, green and blue
  };
  // Pixels are stored blue, green, red, and the 24-bit row of 6 bytes is padded to 8. In the 8-bit
  // run-length data, 1, 0 and 1, 1 are runs of one pixel each; in the 4-bit data, 2, 0x01 is one
  // run of two pixels that alternates between indices 0 and 1. In both, 0, 0 ends the line and 0,
  // 1 the bitmap.
  const Case cases[] = {
      {"24 bits", Bmp(2, 24, 0, {}, {0x33, 0x22, 0x11, 0xCC, 0xBB, 0xAA, 0, 0}), {0x112233, 0xAABBCC}},
      {"8 bits run-length coded", Bmp(2, 8, 1, palette, {1, 0, 1, 1, 0, 0, 0, 1}), {0xFF0000, 0x00FF00}},
      {"4 bits run-length coded", Bmp(2, 4, 2, palette, {2, 0x01, 0, 0, 0, 1}), {0xFF0000, 0x00FF00}},
      {"32 bits with an alpha field", Bmp(1, 32, 6, masks, {0x33, 0x22, 0x11, 0x80}), {0x112233}},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> f = Fields(false);
    // The loading image's record replaces the absent one (after the 24 fields before it).
    std::vector<uint8_t> record;
    // A stored picture is a 1, the packed size and its own zlib data, which Block then compresses
    // once more with the other fields.
    Put(record, 1);
    uLongf size = compressBound(static_cast<uLong>(c.bmp.size()));
    std::vector<uint8_t> packed(size);
    compress(packed.data(), &size, c.bmp.data(), static_cast<uLong>(c.bmp.size()));
    Put(record, static_cast<int32_t>(size));
    record.insert(record.end(), packed.begin(), packed.begin() + static_cast<std::ptrdiff_t>(size));
    // Bytes 96 to 99 hold the 0 for "no loading image"; they go out and the longer record goes in
    // at the same place.
    f.erase(f.begin() + 24 * 4, f.begin() + 25 * 4);
    f.insert(f.begin() + 24 * 4, record.begin(), record.end());
    CStream s = Block(f);
    ASSERT_TRUE(LoadGameSettings(s)) << c.what;
    EXPECT_EQ(s.Remaining(), 0) << c.what;
    ASSERT_NE(GameSettings.LoadingImage, nullptr) << c.what;
    const TBitmap32& image = *GameSettings.LoadingImage;
    ASSERT_EQ(image.GetWidth(), static_cast<int32_t>(c.rgb.size())) << c.what;
    ASSERT_EQ(image.GetHeight(), 1) << c.what;
    for (size_t x = 0; x < c.rgb.size(); ++x)
      EXPECT_EQ(image.GetPixel(static_cast<int32_t>(x), 0) & 0xFFFFFFu, c.rgb[x]) << c.what << " " << x;
    EXPECT_TRUE(GameSettings.LoadingTransparent) << c.what;  // the fields after it in place
  }
}

TEST(GameSettings, WrongVersionKeepsDefaults) {
  // A value that is neither stored nor the default shows that a rejected block still resets the
  // settings: 3 must turn back into 100.
  GameSettings.ScalingPercent = 3;
  CStream s = Block(Fields(true), 810);
  EXPECT_FALSE(LoadGameSettings(s));
  EXPECT_EQ(GameSettings.ScalingPercent, 100);
  EXPECT_TRUE(GameSettings.ShowMouseCursor && GameSettings.BlockScreenSaver && GameSettings.DisplayErrors);
  EXPECT_EQ(GameSettings.OutsideColor, 16777215);
  EXPECT_EQ(GameSettings.LoadingAlpha, 255);
}

TEST(GameSettings, BlockCutShortThrows) {
  std::vector<uint8_t> f = Fields(true);
  // Drops the last integer before compressing, so the zlib data is whole and the error comes from
  // reading a field past the inflated end.
  f.resize(f.size() - 4);
  CStream s = Block(f);
  EXPECT_THROW(LoadGameSettings(s), EStreamReadError);
}

}  // namespace
}  // namespace qv
