/*
 * Checks the packer from both ends: the bytes it writes for a game and the errors it gives for a
 * bad source folder. Layout tests start from DefaultSource, change a few fields, and walk the
 * result with Cursor, whose position moves on with each read. Compressed blocks are inflated
 * before they are compared, so the tests do not depend on the exact bytes zlib produces. The later
 * tests parse manifests and write small folders to disk, where the error text must name the right
 * file and line.
 */
#include "tools/qvpack/GameWriter.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>

namespace qvpack {
namespace {

// A reader of the written bytes for these tests only, built from the stored layout and
// not from the runner's reader.
struct Cursor {
  // A reference, not a copy: the vector has to outlive the cursor, which is why inflated blocks
  // are kept in a named variable first.
  const std::vector<uint8_t>& b;
  size_t p = 0;
  int32_t Int() {
    EXPECT_LE(p + 4, b.size());
    // The top byte is made unsigned before the shift, because a value of 128 or more shifted by 24
    // would not fit into an int.
    uint32_t v = b[p] | (b[p + 1] << 8) | (b[p + 2] << 16) | (static_cast<uint32_t>(b[p + 3]) << 24);
    p += 4;
    return static_cast<int32_t>(v);
  }
  std::vector<uint8_t> Bytes(size_t n) {
    std::vector<uint8_t> out(b.begin() + static_cast<long>(p), b.begin() + static_cast<long>(p + n));
    p += n;
    return out;
  }
  std::string Str() {
    const int32_t n = Int();
    auto raw = Bytes(static_cast<size_t>(n));
    return std::string(raw.begin(), raw.end());
  }
  std::vector<uint8_t> Inflated() {
    const int32_t n = Int();
    auto packed = Bytes(static_cast<size_t>(n));
    // One MiB is the largest block these tests can inflate. With a bigger one, uncompress reports
    // an error and the check below fails.
    std::vector<uint8_t> out(1 << 20);
    uLongf size = static_cast<uLongf>(out.size());
    EXPECT_EQ(uncompress(out.data(), &size, packed.data(), static_cast<uLong>(packed.size())), Z_OK);
    out.resize(size);
    return out;
  }
};

void Le(std::vector<uint8_t>& v, int32_t x) {
  for (int i = 0; i < 4; ++i) v.push_back(static_cast<uint8_t>(static_cast<uint32_t>(x) >> (8 * i)));
}
void LeStr(std::vector<uint8_t>& v, const std::string& s) {
  Le(v, static_cast<int32_t>(s.size()));
  v.insert(v.end(), s.begin(), s.end());
}

// The body's unscrambling as stored: substitution from the end, then swaps from the end.
void Unscramble(std::vector<uint8_t>& b, const std::array<uint8_t, 256>& t) {
  uint8_t u[256];
  for (int i = 0; i < 256; ++i) u[t[i]] = static_cast<uint8_t>(i);
  for (size_t i = b.size() - 1; i >= 1; --i) b[i] = static_cast<uint8_t>(u[b[i]] - b[i - 1] - i);
  for (long i = static_cast<long>(b.size()) - 1; i >= 0; --i) {
    long j = i - t[static_cast<size_t>(i) % 256];
    if (j < 0) j = 0;
    std::swap(b[static_cast<size_t>(i)], b[static_cast<size_t>(j)]);
  }
}

TEST(GameWriter, HeaderAndSettingsInTheirStoredLayout) {
  GameSource g = DefaultSource(5);
  g.debug = true;
  g.settings[4] = 150;   // ScalingPercent
  g.settings[23] = 0;    // ShowLoadingBar off: no bar pictures stored
  const std::vector<uint8_t> data = WriteGameData(g);
  Cursor c{data};
  EXPECT_EQ(c.Int(), 1234321);
  EXPECT_EQ(c.Int(), 800);
  EXPECT_EQ(c.Int(), 1);  // debug
  EXPECT_EQ(c.Int(), 800);
  std::vector<uint8_t> expected;
  // These are the 24 settings in order, with 150 at index 4 and 0 at index 23. As the loading bar
  // is off, the flag of LoadingImage follows directly, with no flags for the two bar pictures.
  for (int32_t v : {0, 0, 0, 1, 150, 0, 0, 16777215, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0}) Le(expected, v);
  Le(expected, 0);  // LoadingImage absent
  for (int32_t v : {0, 255, 1, 1, 0, 0, 0}) Le(expected, v);
  EXPECT_EQ(c.Inflated(), expected);
  EXPECT_EQ(c.Str(), "qvutil.dll");
  EXPECT_EQ(c.Inflated(), g.library);
}

TEST(GameWriter, BarPicturesFollowShowLoadingBar) {
  GameSource g = DefaultSource(5);
  g.bar_front_image = std::vector<uint8_t>{'B', 'M', 9};
  const std::vector<uint8_t> data = WriteGameData(g);
  Cursor c{data};
  // Skips the four integers in front of the settings block.
  c.p = 16;
  std::vector<uint8_t> settings = c.Inflated();
  Cursor s{settings};
  // Setting 23, ShowLoadingBar, starts at byte 23 * 4 = 92. Each picture then has a flag, and a
  // compressed block only if the flag is 1.
  s.p = 23 * 4;
  EXPECT_EQ(s.Int(), 1);  // ShowLoadingBar
  EXPECT_EQ(s.Int(), 0);  // back picture absent
  EXPECT_EQ(s.Int(), 1);  // front picture present
  EXPECT_EQ(s.Inflated(), (std::vector<uint8_t>{'B', 'M', 9}));
  EXPECT_EQ(s.Int(), 0);  // LoadingImage absent
}

TEST(GameWriter, BodyHoldsTheSixteenSectionsInOrder) {
  GameSource g = DefaultSource(77);
  g.fillers_before = 2;
  g.fillers_after = 1;
  g.body_fillers = 1;
  g.constants = {{"speed", "4"}};
  g.library_init_code = {"a = 1;"};
  g.room_order = {3, 1};
  const std::vector<uint8_t> data = WriteGameData(g);
  Cursor c{data};
  c.p = 16;
  c.Inflated();
  c.Str();
  c.Inflated();
  // Both filler counts come before the table: two fillers (8 bytes) are skipped ahead of it, and
  // one (4 bytes) after it.
  EXPECT_EQ(c.Int(), 2);
  EXPECT_EQ(c.Int(), 1);
  c.Bytes(8);
  std::array<uint8_t, 256> table;
  auto t = c.Bytes(256);
  std::copy(t.begin(), t.end(), table.begin());
  EXPECT_EQ(table, g.table);
  c.Bytes(4);
  const int32_t length = c.Int();
  std::vector<uint8_t> body = c.Bytes(static_cast<size_t>(length));
  // The body reaches exactly to the end of the data, so nothing may be written behind it.
  EXPECT_EQ(c.p, data.size());
  Unscramble(body, table);

  std::vector<uint8_t> expected;
  Le(expected, 1); Le(expected, 0);             // one filler
  Le(expected, 0);                              // reserved
  Le(expected, 77);                             // game id
  expected.insert(expected.end(), g.guid.begin(), g.guid.end());
  Le(expected, 700); Le(expected, 0);           // extension packages
  Le(expected, 800); Le(expected, 0);           // triggers
  Le(expected, 800); Le(expected, 1); LeStr(expected, "speed"); LeStr(expected, "4");
  // An empty section is still eight bytes, its version and a count of zero. Leaving one out would
  // shift all that follows.
  for (int i = 0; i < 4; ++i) { Le(expected, 800); Le(expected, 0); }  // sounds, sprites, backgrounds, paths
  Le(expected, 800); Le(expected, 0);           // scripts
  for (int i = 0; i < 4; ++i) { Le(expected, 800); Le(expected, 0); }  // fonts, time lines, objects, rooms
  Le(expected, 100000); Le(expected, 10000000);
  Le(expected, 800); Le(expected, 0);           // included files
  Le(expected, 800);                            // game information, then its block
  ASSERT_GE(body.size(), expected.size());
  EXPECT_EQ(std::vector<uint8_t>(body.begin(), body.begin() + static_cast<long>(expected.size())), expected);
  Cursor b{body};
  // The information block is packed, so its length is not known here. The cursor reads it and then
  // stands at the sections behind it.
  b.p = expected.size();
  std::vector<uint8_t> info;
  Le(info, 0xE1FFFF); Le(info, 0); LeStr(info, "Game Information");
  for (int32_t v : {-1, -1, 600, 400, 1, 1, 0, 1, 0}) Le(info, v);
  EXPECT_EQ(b.Inflated(), info);
  EXPECT_EQ(b.Int(), 500);
  EXPECT_EQ(b.Int(), 1);
  EXPECT_EQ(b.Str(), "a = 1;");
  // The last section is the room order: its version, a count of 2, and the rooms 3 and 1 in the
  // order given.
  EXPECT_EQ(b.Int(), 700);
  EXPECT_EQ(b.Int(), 2);
  EXPECT_EQ(b.Int(), 3);
  EXPECT_EQ(b.Int(), 1);
  EXPECT_EQ(b.p, body.size());
}

TEST(GameWriter, ScriptSlotsAreBlocksWithNameAndRecord) {
  GameSource g = DefaultSource(1);
  g.scripts = {{"scr_a", "return 1;"}};
  std::vector<uint8_t> body = WriteGameBody(g);
  Cursor b{body};
  // Skips the filler count and fillers, the reserved integer, the game id and the 16-byte guid,
  // then seven sections of 8 bytes each. That sum holds only while those sections are empty.
  // WriteGameBody returns the body unscrambled, so it can be read directly.
  b.p = 4 + 4 * static_cast<size_t>(g.body_fillers) + 4 + 4 + 16 + 8 + 8 + 8 + 4 * 8;
  EXPECT_EQ(b.Int(), 800);
  EXPECT_EQ(b.Int(), 1);
  std::vector<uint8_t> expected;
  Le(expected, 1); LeStr(expected, "scr_a"); Le(expected, 800); LeStr(expected, "return 1;");
  EXPECT_EQ(b.Inflated(), expected);
}

TEST(GameWriter, DataGoesToTheFirstMultipleOfTenThousand) {
  const std::vector<uint8_t> data = {7, 7};
  // A size that is already a multiple of 10000 gets no padding, so 10000 stays 10000, while 12345
  // goes up to 20000. The gap is filled with zeros.
  for (auto [size, at] : {std::pair<size_t, size_t>{0, 0}, {1, 10000}, {10000, 10000}, {12345, 20000}}) {
    std::vector<uint8_t> runner(size, 1);
    std::vector<uint8_t> out = AppendToRunner(runner, data);
    ASSERT_EQ(out.size(), at + 2) << size;
    EXPECT_EQ(out[at], 7);
    if (at > size) {
      EXPECT_EQ(out[at - 1], 0);
    }
  }
}

TEST(Manifest, ParsesSectionsAndReportsBadLines) {
  Manifest m;
  std::string error;
  ASSERT_TRUE(ParseManifest("# c\n[game]\nid = 3\n\n[constants]\n a = b = c \n", m, error)) << error;
  ASSERT_EQ(m.sections.size(), 2u);
  // Only the first = separates key and value, and blanks around both are dropped.
  EXPECT_EQ(m.sections[1].entries[0], (std::pair<std::string, std::string>{"a", "b = c"}));
  EXPECT_FALSE(ParseManifest("id = 3\n", m, error));
  EXPECT_EQ(error, "game.qvgame:1: an entry before any section");
  EXPECT_FALSE(ParseManifest("[game]\nnonsense\n", m, error));
  EXPECT_EQ(error, "game.qvgame:2: expected key = value");
  EXPECT_FALSE(ParseManifest("[game\n", m, error));
}

TEST(Manifest, EndOfLineCommentsAndTheLineOfEveryEntry) {
  Manifest m;
  std::string error;
  // As the packer's README writes it.
  ASSERT_TRUE(ParseManifest("[game]\nid = 4711                 # the game id (decimal, or 0x... hex)\n"
                            "[info]   # the game information window\n"
                            "caption = About the game # shown as the title\n"
                            "\n"
                            "text = say \"#1 # of 2\" # quoted text keeps its #\n"
                            "code = a#b\n",
                            m, error, "folder/game.qvgame"))
      << error;
  ASSERT_EQ(m.sections.size(), 2u);
  EXPECT_EQ(m.sections[0].entries[0].second, "4711");
  EXPECT_EQ(m.sections[1].name, "info");
  const ManifestSection& info = m.sections[1];
  ASSERT_EQ(info.entries.size(), 3u);
  EXPECT_EQ(info.entries[0].second, "About the game");
  EXPECT_EQ(info.entries[1].second, "say \"#1 # of 2\"");
  EXPECT_EQ(info.entries[2].second, "a#b");  // no blank before the #: part of the value
  EXPECT_EQ(info.lines, (std::vector<int>{4, 6, 7}));
  EXPECT_EQ(info.Place(&info.entries[1]), "folder/game.qvgame:6: ");
  // Without an entry, the place is the line of the section's own heading.
  EXPECT_EQ(info.Place(), "folder/game.qvgame:3: ");
}

// Each bad source folder is refused with the file, the line and what is wrong.
TEST(GameWriter, SourceErrorsNameTheirFileAndLine) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("qv_pack_errors_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir / "objects");
  auto write = [&](const std::string& name, const std::string& text) {
    std::ofstream(dir / name, std::ios::binary) << text;
  };
  write("objects/a.qvobj", "[object]\nsprite = spr_missing\n");
  write("objects/b.qvobj", "[object]\n");
  std::filesystem::create_directories(dir / "scripts");
  write("scripts/bad.qvs", "a = 1;\nb = \"caf\xE9\";\n");  // Latin-1, not UTF-8
  // The messages are compared in full, so a change of wording has to be made here too. In the last
  // case rooms/r.qvroom does not exist, yet the repeated name is what gets reported, so that check
  // has to come first. Errors inside a file that the manifest names give that file and its line,
  // not the manifest's.
  const struct {
    const char* manifest;
    const char* message;
  } cases[] = {
      {"[game]\n\nid = twelve\n", "game.qvgame:3: bad value \"twelve\" for id: expected a whole number"},
      {"[game]\nid = 3\nname = x\n", "game.qvgame:3: unknown key \"name\" in [game]"},
      {"[game]\nid = 3\n[game]\nid = twelve\n", "game.qvgame:4: bad value \"twelve\" for id: expected a whole number"},
      {"[game]\ndebug = sometimes\n", "game.qvgame:2: bad value \"sometimes\" for debug: expected true or false"},
      {"[settings]\nDisplayErrors = 1\nScalingPercent = big\n",
       "game.qvgame:3: bad value \"big\" for ScalingPercent: expected a whole number"},
      {"[settings]\nDisplayError = 1\n", "game.qvgame:2: unknown key \"DisplayError\" in [settings]"},
      {"[game]\nid = 3\n[levels]\nx = 1\n", "game.qvgame:3: unknown section [levels]"},
      {"[game]\nid = 3\n[levels]\n", "game.qvgame:3: unknown section [levels]"},  // even empty
      {"[info]\nwidth = wide\n", "game.qvgame:2: bad value \"wide\" for width: expected a whole number"},
      {"[included_file]\nname = a.txt\nmode = two\n", "game.qvgame:3: bad value \"two\" for mode: expected a whole number (0 to 3)"},
      {"[library_init]\nfile = init/none.qvs\n", "game.qvgame:2: init/none.qvs: does not exist"},
      {"[triggers]\ntrg = sometimes triggers/t.qvs\n", "game.qvgame:2: unknown trigger moment"},
      {"[scripts]\nmain = scripts/none.qvs\n", "game.qvgame:2: scripts/none.qvs: does not exist"},
      {"[objects]\nobj_a = objects/a.qvobj\n", "objects/a.qvobj:2: no sprite named spr_missing"},
      {"[objects]\nobj_a = objects\n", "game.qvgame:2: objects: is a folder, not a file"},
      {"[game]\nid = 3\n[constants]\nname = \"\xD0\x96\"\n",
       "game.qvgame:4: \"\xD0\x96\" cannot be stored: game texts use the Windows-1252 code page"},
      {"[scripts]\nbad = scripts/bad.qvs\n", "scripts/bad.qvs:2: not UTF-8 text"},
      {"[objects]\nobj_a = objects/b.qvobj\n[rooms]\n\nobj_a = rooms/r.qvroom\n",
       "game.qvgame:5: the name \"obj_a\" is already given at game.qvgame:2"},
  };
  for (const auto& c : cases) {
    // Each case replaces the manifest, while the object and script files written above stay the
    // same for all of them.
    write("game.qvgame", c.manifest);
    GameSource source;
    std::string error;
    EXPECT_FALSE(ReadSourceFolder(dir.string(), source, error)) << c.manifest;
    EXPECT_EQ(error, c.message) << c.manifest;
  }
  std::filesystem::remove_all(dir);
}

// Code actions and creation codes may come from files of their own, stored as scripts are.
TEST(GameWriter, CodeFromFiles) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("qv_pack_code_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir / "code");
  auto write = [&](const std::string& name, const std::string& text) {
    std::ofstream(dir / name, std::ios::binary) << text;
  };
  write("game.qvgame", "[objects]\nobj_a = a.qvobj\n[rooms]\nrm_a = r.qvroom\n");
  write("a.qvobj", "[event create]\ncode_file = code/create.qvs\n");
  write("r.qvroom", "[room]\ncode_file = code/room.qvs\n[instance]\nobject = obj_a\ncode_file = code/one.qvs\n");
  write("code/create.qvs", "x = 1;\ny = \"caf\xC3\xA9\";\n");
  write("code/room.qvs", "a = 2;\n");
  // There is no line break at the end here, and none may be added when the code is stored.
  write("code/one.qvs", "b = 3;");
  GameSource source;
  std::string error;
  ASSERT_TRUE(ReadSourceFolder(dir.string(), source, error)) << error;
  ASSERT_EQ(source.objects[0].events.size(), 1u);
  ASSERT_EQ(source.objects[0].events[0].actions.size(), 1u);
  // A code file becomes the single argument of one action. Its line breaks are stored as CR LF,
  // and the two UTF-8 bytes C3 A9 become the one Windows-1252 byte E9.
  EXPECT_EQ(source.objects[0].events[0].actions[0].arguments, (std::vector<std::string>{"x = 1;\r\ny = \"caf\xE9\";\r\n"}));
  EXPECT_EQ(source.rooms[0].code, "a = 2;\r\n");
  EXPECT_EQ(source.rooms[0].instances[0].code, "b = 3;");
  write("a.qvobj", "[event create]\n\ncode_file = code/none.qvs\n");
  EXPECT_FALSE(ReadSourceFolder(dir.string(), source, error));
  EXPECT_EQ(error, "a.qvobj:3: code/none.qvs: does not exist");
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace qvpack
