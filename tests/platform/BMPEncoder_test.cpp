// Windows bitmap files written from platform bitmaps, read back through the decoder.
#include "platform/image/BMPEncoder.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/image/Picture.h"
#include "tests/common/TempFolder.h"

namespace {

// temp_ must stay declared before folder_, because members are initialised in that order and
// folder_ takes its path from temp_.
class BMPEncoder : public ::testing::Test {
 protected:
  qvtest::TempFolder temp_{"qv_test_bmp"};
  const std::string folder_ = temp_.Path();
};

TEST_F(BMPEncoder, RowsAndColoursSurviveTheRoundTrip) {
  platform::ImageBitmap b;
  ASSERT_TRUE(b.SetSize(3, 2));
  // Six different colours, so swapped rows, columns or channels show up in the comparison.
  const uint32_t words[2][3] = {{0xFF112233u, 0xFF445566u, 0xFF778899u}, {0xFFAABBCCu, 0xFF000000u, 0xFFFFFFFFu}};
  for (int32_t y = 0; y < 2; ++y)
    for (int32_t x = 0; x < 3; ++x) b.Scanline(y)[x] = words[y][x];
  const std::string path = folder_ + "/out.bmp";
  ASSERT_TRUE(platform::WriteBMPFile(b, path));
  // A 14-byte file header, a 40-byte info header and 3 x 2 pixels of 4 bytes make 78; rows of
  // 32-bit pixels need no padding.
  EXPECT_EQ(std::filesystem::file_size(path), 14u + 40u + 3u * 2u * 4u);
  platform::Picture picture;
  ASSERT_TRUE(platform::LoadPictureFile(path, picture));
  EXPECT_EQ(picture.format, platform::PictureFormat::BMP);
  ASSERT_EQ(picture.frames.size(), 1u);
  const platform::ImageBitmap& got = picture.frames[0].image;
  ASSERT_EQ(got.Width(), 3);
  ASSERT_EQ(got.Height(), 2);
  // Only the low 24 bits are compared, so the top byte may come back different.
  for (int32_t y = 0; y < 2; ++y)
    for (int32_t x = 0; x < 3; ++x)
      EXPECT_EQ(got.Scanline(y)[x] & 0xFFFFFFu, words[y][x] & 0xFFFFFFu) << x << ", " << y;
}

TEST_F(BMPEncoder, NothingIsWrittenForAnEmptyBitmapOrAnUnwritablePlace) {
  // Without a SetSize the bitmap has no pixels; the write must fail and leave no file behind.
  platform::ImageBitmap empty;
  EXPECT_FALSE(platform::WriteBMPFile(empty, folder_ + "/empty.bmp"));
  EXPECT_FALSE(std::filesystem::exists(folder_ + "/empty.bmp"));
  platform::ImageBitmap b;
  ASSERT_TRUE(b.SetSize(1, 1));
  // The bitmap is valid this time, so the missing folder alone makes the write fail.
  EXPECT_FALSE(platform::WriteBMPFile(b, folder_ + "/no/such/folder.bmp"));
}

}  // namespace
