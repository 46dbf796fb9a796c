// A font carried in the game data whose glyphs are solid blocks: every character of
// 33..127 is a 4 x 8 cell of full alpha, advance 6, left offset 0; the space is an empty
// cell of advance 6. Widths and pixels of drawn text follow from that exactly.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "runner/support/Font_Atlas.h"
#include "runner/model/Font_Main.h"
#include "runner/support/Support_Stream.h"
#include "runner/device/Graphics_D3D.h"
#include "runner/render/Graphics_Text.h"

namespace qv::test {

constexpr int32_t BLOCK_W = 4, BLOCK_H = 8, BLOCK_ADVANCE = 6;

inline RFontRecord BlockFontRecord() {
  RFontRecord r;
  r.name = "Block";
  r.first = 32;
  r.last = 127;
  r.atlasWidth = 512;
  r.atlasHeight = BLOCK_H;
  r.atlas.assign(static_cast<size_t>(r.atlasWidth * r.atlasHeight), 0);
  for (int32_t c = r.first; c <= r.last; ++c) {
    const auto i = static_cast<size_t>(c);
    r.atlasX[i] = (c - r.first) * (BLOCK_W + 1);
    r.atlasY[i] = 0;
    r.cellWidth[i] = BLOCK_W;
    r.cellHeight[i] = BLOCK_H;
    r.advance[i] = BLOCK_ADVANCE;
    if (c == ' ') continue;
    for (int32_t y = 0; y < BLOCK_H; ++y)
      for (int32_t x = 0; x < BLOCK_W; ++x)
        r.atlas[static_cast<size_t>(y * r.atlasWidth + r.atlasX[i] + x)] = 255;
  }
  return r;
}

// A fonts section holding the records under the names, as the game data stores it.
inline CStream FontSection(const std::vector<std::pair<std::string, RFontRecord>>& fonts) {
  CStream s;
  s.WriteInteger(800);
  s.WriteInteger(static_cast<int32_t>(fonts.size()));
  for (const auto& [name, record] : fonts) {
    CStream entry;
    entry.WriteBoolean(!name.empty());
    if (!name.empty()) {
      entry.WriteString(name);
      WriteFontRecord(entry, record);
    }
    s.WriteCompressedStream(entry.Bytes());
  }
  s.Seek(0);
  return s;
}

// Every pixel of the area of the back buffer is white inside one of the blocks (left, top
// of a glyph) and black elsewhere.
inline void ExpectBlocks(int32_t left, int32_t top, int32_t width, int32_t height,
                         const std::vector<std::pair<int32_t, int32_t>>& blocks) {
  auto image = CaptureScreenPart(left, top, width, height);
  ASSERT_NE(image, nullptr);
  int32_t wrong = 0;
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x) {
      bool inside = false;
      for (auto [bx, by] : blocks)
        inside |= left + x >= bx && left + x < bx + BLOCK_W && top + y >= by && top + y < by + BLOCK_H;
      const uint32_t p = image->Scanline(y)[x] & 0xFFFFFFu;
      if (p != (inside ? 0xFFFFFFu : 0u) && ++wrong <= 5)
        ADD_FAILURE() << "pixel (" << left + x << ", " << top + y << ") is " << std::hex << p;
    }
  EXPECT_EQ(wrong, 0);
}

// What the text tests change, back as a program starts: no fonts, the default font not
// made, left and top alignment.
inline void ResetTextState() {
  SetDrawHalign(FA_LEFT);
  SetDrawValign(FA_TOP);
  TextState.DrawFontIndex = -1;
  ClearFonts();
  FreeDefaultFont();
}

}  // namespace qv::test
