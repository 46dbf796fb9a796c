/*
 * Checks the PNG writer from three sides: the exact bytes of the file, decoding by libpng and by
 * Python's PIL, and a round trip through the bitmap's own loader. Sample supplies the picture for
 * all three, and CheckLayoutAndInflate walks the chunks by fixed offsets and hands back the raw
 * rows. Files on disk go to paths from TempPath and are removed at the end of a passing test.
 */
#include "runner/support/BM32_PNG.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <png.h>
#include <zlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "runner/support/BM32_Bitmap.h"

namespace qv {
namespace {

// PNG stores its integers high byte first; at + 3 must lie inside b.
uint32_t Be32(const std::vector<uint8_t>& b, size_t at) {
  return (uint32_t{b[at]} << 24) | (uint32_t{b[at + 1]} << 16) | (uint32_t{b[at + 2]} << 8) | b[at + 3];
}

// The parts of a file written by MakePNGFile, checked for their fixed layout.
std::vector<uint8_t> CheckLayoutAndInflate(const std::vector<uint8_t>& f, uint32_t w, uint32_t h) {
  const std::vector<uint8_t> sig = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};
  EXPECT_TRUE(std::equal(sig.begin(), sig.end(), f.begin()));
  EXPECT_EQ(Be32(f, 8), 13u);
  EXPECT_EQ(std::string(f.begin() + 12, f.begin() + 16), "IHDR");
  EXPECT_EQ(Be32(f, 16), w);
  EXPECT_EQ(Be32(f, 20), h);
  // Bit depth 8, colour type 6 (RGB with alpha), then standard compression and filtering, and no
  // interlacing.
  EXPECT_EQ(std::vector<uint8_t>(f.begin() + 24, f.begin() + 29), (std::vector<uint8_t>{8, 6, 0, 0, 0}));
  // A chunk's CRC covers its type and data but not its length: 4 + 13 = 17 bytes from offset 12.
  EXPECT_EQ(Be32(f, 29), crc32(0, f.data() + 12, 17));
  const uint32_t n = Be32(f, 33);
  EXPECT_EQ(std::string(f.begin() + 37, f.begin() + 41), "IDAT");
  EXPECT_EQ(Be32(f, 41 + n), crc32(0, f.data() + 37, 4 + n));
  // One IDAT must hold the whole picture: 41 bytes up to its data, n of data, 4 of CRC and 12 for
  // IEND.
  EXPECT_EQ(f.size(), 41 + n + 4 + 12);
  const size_t end = 41 + n + 4;
  EXPECT_EQ(Be32(f, end), 0u);
  EXPECT_EQ(std::string(f.begin() + end + 4, f.begin() + end + 8), "IEND");
  EXPECT_EQ(Be32(f, end + 8), 0xAE426082u);
  // zlib header of the default level: 78 9C.
  EXPECT_EQ(f[41], 0x78);
  EXPECT_EQ(f[42], 0x9C);
  // Each row is a filter byte and 4 bytes per pixel, so 3 x 2 needs 2 * 13 = 26. The 16 spare
  // bytes keep the buffer non-empty for a 0 x 0 picture.
  std::vector<uint8_t> raw(h * (1 + 4 * w) + 16);
  uLongf rawSize = raw.size();
  EXPECT_EQ(uncompress(raw.data(), &rawSize, f.data() + 41, n), Z_OK);
  raw.resize(rawSize);
  return raw;
}

TBitmap32 Sample() {
  TBitmap32 b(3, 2);
  // Colour under alpha 0 and partial alpha are included, so a writer that multiplied by alpha or
  // cleared hidden colour would be noticed.
  const uint32_t words[6] = {0xFFFF0000, 0x8000FF00, 0x000000FF, 0x01020304, 0xFFFFFFFF, 0x7F102030};
  for (int i = 0; i < 6; ++i) b.FillRect(i % 3, i / 3, 1, 1, words[i], BM32_COPY);
  return b;
}

TEST(BM32PNG, FileLayout) {
  TBitmap32 red(1, 1);
  red.Fill(0xFFFF0000u, BM32_COPY);
  EXPECT_EQ(CheckLayoutAndInflate(MakePNGFile(red), 1, 1), (std::vector<uint8_t>{0, 0xFF, 0, 0, 0xFF}));
  const std::vector<uint8_t> raw = CheckLayoutAndInflate(MakePNGFile(Sample()), 3, 2);
  // Each row starts with filter 0, and a word's alpha moves from first to last: 0x01020304 becomes
  // 2, 3, 4, 1.
  EXPECT_EQ(raw, (std::vector<uint8_t>{0, 0xFF, 0, 0, 0xFF, 0, 0xFF, 0, 0x80, 0, 0, 0xFF, 0,
                                       0, 2, 3, 4, 1, 0xFF, 0xFF, 0xFF, 0xFF, 0x10, 0x20, 0x30, 0x7F}));
  TBitmap32 empty;
  EXPECT_TRUE(CheckLayoutAndInflate(MakePNGFile(empty), 0, 0).empty());
}

// The process id keeps test runs going on at the same time from sharing a file.
std::string TempPath(const char* name) {
  return (std::filesystem::temp_directory_path() / (std::string("qv_bm32png_") + std::to_string(getpid()) + "_" + name)).string();
}

TEST(BM32PNG, DecodesWithLibpngAndPIL) {
  const TBitmap32 b = Sample();
  const std::string path = TempPath("sample.png");
  ASSERT_TRUE(b.SaveToFile(path));

  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  ASSERT_NE(png_image_begin_read_from_file(&image, path.c_str()), 0);
  image.format = PNG_FORMAT_BGRA;  // the words' byte order
  ASSERT_EQ(image.width, 3u);
  ASSERT_EQ(image.height, 2u);
  std::vector<uint32_t> words(6);
  // A row stride of 0 asks libpng for tightly packed rows, which matches the six consecutive
  // words.
  ASSERT_NE(png_image_finish_read(&image, nullptr, words.data(), 0, nullptr), 0);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(words[i], b.Pixels()[i]) << i;

  // The system's Python with PIL; the test cannot run without it (installed by the
  // project's dependency script), so its absence is a failure.
  const std::string python = std::filesystem::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
  const std::string cmd = python + " -c \"import sys; from PIL import Image; im = Image.open(sys.argv[1]); "
                                   "print(im.mode, *['%d,%d,%d,%d' % p for p in im.getdata()])\" '" + path + "'";
  FILE* pipe = popen(cmd.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  char buffer[512] = {};
  const size_t n = fread(buffer, 1, sizeof buffer - 1, pipe);
  // pclose waits for Python and returns its exit status, so a missing PIL stops the test here,
  // before the output is compared.
  ASSERT_EQ(pclose(pipe), 0) << cmd;
  std::ostringstream expect;
  expect << "RGBA";
  for (int i = 0; i < 6; ++i) {
    const uint32_t w = b.Pixels()[i];
    expect << ' ' << ((w >> 16) & 255) << ',' << ((w >> 8) & 255) << ',' << (w & 255) << ',' << (w >> 24);
  }
  EXPECT_EQ(std::string(buffer, n), expect.str() + "\n");
  std::filesystem::remove(path);
}

TEST(BM32PNG, RoundTripThroughTheLoaderAndFailures) {
  const TBitmap32 b = Sample();
  const std::string path = TempPath("roundtrip.bmp");  // the extension does not matter
  ASSERT_TRUE(b.SaveToFile(path));
  TBitmap32 back;
  ASSERT_TRUE(back.LoadFromFile(path));
  ASSERT_EQ(back.GetWidth(), 3);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(back.Pixels()[i], b.Pixels()[i]) << i;
  std::filesystem::remove(path);
  EXPECT_FALSE(WritePNGFile(b, TempPath("no_such_folder/x.png")));
}

}  // namespace
}  // namespace qv
