// The stored form of a system font, shared by the runner and the packer: its settings,
// the six 256-entry character tables and the glyph atlas (one alpha byte per pixel, one
// cell per character), with the stream record and the building of the atlas from a
// font of the platform.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {
class Font;
}

namespace qv {

class CStream;

constexpr int32_t FONT_RECORD_VERSION = 800;
constexpr int32_t FONT_TABLE_SIZE = 256;

using RFontTable = std::array<int32_t, FONT_TABLE_SIZE>;

struct RFontRecord {
  std::string name;
  int32_t size = 12;
  bool bold = false;
  bool italic = false;
  // Only the table entries first..last mean anything; both are kept within 0..255 by
  // every writer of the record except that first may exceed last (no glyphs).
  int32_t first = 32;
  int32_t last = 128;
  RFontTable atlasX{}, atlasY{}, cellWidth{}, cellHeight{}, advance{}, leftOffset{};
  int32_t atlasWidth = 0;
  int32_t atlasHeight = 0;
  std::vector<uint8_t> atlas;  // atlasWidth x atlasHeight bytes, row-major; or empty

  // The table index of a character code, or -1 outside the tables.
  static int32_t TableIndex(int32_t ch) { return ch >= 0 && ch < FONT_TABLE_SIZE ? ch : -1; }
  bool HasGlyph(int32_t ch) const { return ch >= first && ch <= last && TableIndex(ch) >= 0; }
};

// Reads the version and the record: false for a version other than 800. The
// character range is clamped to 0..255. Negative atlas sizes, a size the image layer
// refuses, or an atlas block shorter than width x height make it false; a longer block
// gives its first width x height bytes. A stream cut short throws EStreamReadError.
bool ReadFontRecord(CStream& stream, RFontRecord& record);
// Writes the version and the record (the packer's side).
void WriteFontRecord(CStream& stream, const RFontRecord& record);

// The platform font of the record's name, size and styles; null when none can be found.
std::unique_ptr<platform::Font> MakeRecordPlatformFont(const RFontRecord& record);

// Measures the characters first..last with the record's platform font, lays out the
// atlas and renders its alpha. Without a platform font every measure is 0. The layout
// stops growing at the image layer's largest side; an atlas that would still be too big
// keeps its tables but no pixels.
void BuildFontAtlas(RFontRecord& record);

}  // namespace qv
