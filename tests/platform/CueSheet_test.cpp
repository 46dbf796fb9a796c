/*
 * Checks how a cue sheet and the raw files it names become one run of sectors divided into tracks.
 * Each test writes small data files and a sheet into a temporary folder, loads the sheet, and then
 * compares track spans or reads samples by sector number. Sector numbers count across all files in
 * sheet order, while an index time counts from the start of its own file. Filling each file with
 * one sample value shows which file a sector was read from.
 */
#include "platform/audio/CueSheet.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "tests/common/TempFolder.h"

namespace {

using platform::audio::CueSheet;

// Bytes in a raw CD sector: 1176 samples of 16 bits, or 588 stereo pairs. Index times are minutes,
// seconds and frames, with one sector to a frame and 75 frames to a second.
constexpr int32_t kSector = 2352;

// Binary mode keeps the sheets' line ends and the sample bytes exactly as given.
void Write(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// sectors raw sectors whose samples all hold the value fill (low byte first).
void WriteSectors(const std::string& path, int32_t sectors, int16_t fill, int32_t extra_bytes = 0) {
  std::string bytes;
  for (int32_t i = 0; i < sectors * kSector / 2; ++i) {
    bytes += static_cast<char>(fill & 0xFF);
    bytes += static_cast<char>((fill >> 8) & 0xFF);
  }
  bytes += std::string(static_cast<size_t>(extra_bytes), '\0');
  Write(path, bytes);
}

// Tracks are numbered from 1. The end of a span is exclusive, so a track that follows directly
// starts at the number where the one before ends.
std::vector<std::pair<int32_t, int32_t>> SpansOf(const CueSheet& sheet) {
  std::vector<std::pair<int32_t, int32_t>> out;
  for (int32_t t = 1; t <= sheet.Tracks(); ++t) {
    int32_t s = 0, e = 0;
    EXPECT_TRUE(sheet.Span(t, s, e));
    out.emplace_back(s, e);
  }
  return out;
}

TEST(CueSheet, ReadsTheFileItNamesWhateverTheSheetIsCalled) {
  qvtest::TempFolder dir("qv_cue");
  WriteSectors(dir / "Audio Data.bin", 450, 7, 100);  // a partial last sector is no sector
  Write(dir / "sheet.cue",
        "REM made by hand\r\nFILE \"Audio Data.bin\" BINARY\r\n  TRACK 01 AUDIO\r\n    INDEX 01 00:00:00\r\n"
        "  TRACK 02 MODE1/2352\r\n    INDEX 00 00:00:70\r\n    INDEX 01 00:01:00\r\n"
        "  track 03 audio\r\n    index 01 00:03:00\r\n");
  CueSheet sheet;
  ASSERT_TRUE(sheet.Load(dir / "sheet.cue"));
  EXPECT_EQ(sheet.Tracks(), 3);
  // Track 2 starts at its INDEX 01, 00:01:00 or sector 75, and not at its INDEX 00 in sector 70,
  // so track 1 runs up to 75. Track 3 starts at 3 x 75 = 225 and ends with the file's 450 whole
  // sectors.
  EXPECT_EQ(SpansOf(sheet), (std::vector<std::pair<int32_t, int32_t>>{{0, 75}, {75, 225}, {225, 450}}));
  EXPECT_TRUE(sheet.IsAudio(1));
  EXPECT_FALSE(sheet.IsAudio(2));
  int32_t s = 0, e = 0;
  EXPECT_FALSE(sheet.Span(0, s, e));
  EXPECT_FALSE(sheet.Span(4, s, e));

  std::vector<int16_t> samples(2 * kSector / 2, 0);
  // Sectors 448 and 449 are the last two; the same length from 449 would need sector 450.
  ASSERT_TRUE(sheet.Read(448, 2, samples.data()));
  EXPECT_EQ(samples.front(), 7);
  EXPECT_EQ(samples.back(), 7);
  EXPECT_FALSE(sheet.Read(449, 2, samples.data()));  // past the end
  EXPECT_FALSE(sheet.Read(-1, 1, samples.data()));
}

TEST(CueSheet, LaysFilesEndToEndAndStartsATrackInTheFileOfItsFirstIndex) {
  qvtest::TempFolder dir("qv_cue");
  WriteSectors(dir / "one.bin", 100, 1);
  WriteSectors(dir / "two.bin", 50, -2);
  // Track 2's pregap lies at the end of the first file, its sound in the second.
  Write(dir / "disc.cue",
        "FILE \"one.bin\" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n  TRACK 02 AUDIO\n"
        "    INDEX 00 00:01:00\nFILE \"two.bin\" BINARY\n    INDEX 01 00:00:00\n"
        "FILE \"" + (dir / "one.bin") + "\" BINARY\n  TRACK 03 AUDIO\n    INDEX 01 00:00:10\n");
  CueSheet sheet;
  ASSERT_TRUE(sheet.Load(dir / "disc.cue"));
  // The files take sectors 0 to 99, 100 to 149 and 150 to 249, the first one being used twice.
  // Track 3's index of 10 frames counts from its own file, giving 150 + 10 = 160, while track 2
  // still ends with its file at 150.
  EXPECT_EQ(SpansOf(sheet), (std::vector<std::pair<int32_t, int32_t>>{{0, 100}, {100, 150}, {160, 250}}));
  std::vector<int16_t> samples(3 * kSector / 2, 0);
  ASSERT_TRUE(sheet.Read(99, 3, samples.data()));  // across the boundary of two files
  EXPECT_EQ(samples[0], 1);
  EXPECT_EQ(samples[kSector / 2], -2);
  EXPECT_EQ(samples[2 * kSector / 2], -2);
}

TEST(CueSheet, RefusesSheetsThatDoNotDescribeADisc) {
  qvtest::TempFolder dir("qv_cue");
  WriteSectors(dir / "d.bin", 100, 0);
  const std::string file = "FILE \"d.bin\" BINARY\n";
  // The data file has 100 sectors, so 00:02:00, which is sector 150, lies past it. 00:60:00 is no
  // time because seconds stop at 59.
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"no track", file},
      {"a missing file", "FILE \"none.bin\" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n"},
      {"a folder for a file", "FILE \".\" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n"},
      {"another file type", "FILE \"d.bin\" WAVE\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n"},
      {"a track before any file", "TRACK 01 AUDIO\n" + file + "    INDEX 01 00:00:00\n"},
      {"no INDEX 01", file + "  TRACK 01 AUDIO\n    INDEX 00 00:00:00\n"},
      {"an index past the file", file + "  TRACK 01 AUDIO\n    INDEX 01 00:02:00\n"},
      {"an index that is no time", file + "  TRACK 01 AUDIO\n    INDEX 01 00:60:00\n"},
      {"an index of other text", file + "  TRACK 01 AUDIO\n    INDEX 01 0a:00:00\n"},
      {"tracks out of order", file + "  TRACK 01 AUDIO\n    INDEX 01 00:00:50\n  TRACK 02 AUDIO\n    INDEX 01 00:00:20\n"},
  };
  for (const auto& [what, text] : cases) {
    Write(dir / "bad.cue", text);
    CueSheet sheet;
    EXPECT_FALSE(sheet.Load(dir / "bad.cue")) << what;
    // Tracks read before the bad line must not remain; the sheet with tracks out of order has a
    // sound first one.
    EXPECT_EQ(sheet.Tracks(), 0) << what;
  }
  CueSheet sheet;
  EXPECT_FALSE(sheet.Load(dir / "nothing.cue"));
  Write(dir / "huge.cue", std::string((1 << 20) + 1, ' '));
  EXPECT_FALSE(sheet.Load(dir / "huge.cue"));
  // At most 99 tracks.
  std::string many = file;
  // The sheet grows by one track a round and is loaded each time into the same object, so a load
  // must replace the earlier tracks. Indexes lie one sector apart: the last, i = 99, is 00:01:24
  // or sector 99, still inside the file, so only the count can refuse it. Every line says TRACK
  // 01, so that number need not be unique.
  for (int i = 0; i < 100; ++i) {
    char index[32];
    std::snprintf(index, sizeof index, "    INDEX 01 00:%02d:%02d\n", i / 75, i % 75);
    many += "  TRACK 01 AUDIO\n" + std::string(index);
    Write(dir / "many.cue", many);
    EXPECT_EQ(sheet.Load(dir / "many.cue"), i < 99) << i + 1 << " tracks";
  }
}

}  // namespace
