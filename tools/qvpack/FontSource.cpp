/*
 * Builds a font record from a manifest section and writes the fonts as a section of the game data.
 * All entries are read before anything is decided, so their order is free except where a later one
 * replaces an earlier one. Without an atlas the glyphs are rendered from a system font; with one,
 * the picture supplies them and the cells come from a regular grid, from char entries, or from
 * both.
 */
#include "tools/qvpack/FontSource.h"

#include <algorithm>
#include <sstream>

#include "platform/image/Font.h"
#include "runner/support/Support_Stream.h"
#include "tools/qvpack/ImageSource.h"
#include "tools/qvpack/ObjectSource.h"

namespace qvpack {

namespace {

// One cell given by hand: code, x, y, width, height, advance, left offset.
struct CellSource {
  int32_t code = 0, x = 0, y = 0, width = 0, height = 0, advance = 0, left_offset = 0;
};

// Takes exactly seven numbers: "65 0 16 8 12 9 1" puts character 65 at x 0, y 16, 8 wide and 12
// high, with advance 9 and left offset 1. The code is limited to 0 to 255 because it later indexes
// the record's cell arrays.
bool ParseCell(const std::string& value, CellSource& cell) {
  std::istringstream in(value);
  std::string items[7], extra;
  for (std::string& item : items)
    if (!(in >> item)) return false;
  if (in >> extra) return false;
  int32_t* fields[7] = {&cell.code, &cell.x, &cell.y, &cell.width, &cell.height, &cell.advance,
                        &cell.left_offset};
  for (int i = 0; i < 7; ++i)
    if (!Number(items[i], *fields[i])) return false;
  return cell.code >= 0 && cell.code <= 255;
}

// The atlas alpha of a picture: its alpha, or for a fully opaque picture its grey level
// (white glyphs on black).
std::vector<uint8_t> AtlasAlpha(const ImageSource& image) {
  // A single pixel that is not fully opaque makes the whole picture use its alpha. Otherwise grey
  // is the plain mean of the three colours: 0xFF804020 gives (128 + 64 + 32) / 3 = 74.
  bool opaque = true;
  for (uint32_t p : image.pixels) opaque &= (p >> 24) == 0xFF;
  std::vector<uint8_t> alpha(image.pixels.size());
  for (size_t i = 0; i < alpha.size(); ++i) {
    const uint32_t p = image.pixels[i];
    alpha[i] = static_cast<uint8_t>(opaque ? (((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF)) / 3 : p >> 24);
  }
  return alpha;
}

}  // namespace

bool ReadFontSection(const std::string& folder, const ManifestSection& section, FontSource& font,
                     std::string& error) {
  const std::string where = section.Place();
  qv::RFontRecord& r = font.record;
  r = qv::RFontRecord{};
  r.name = "Arial";
  r.last = 127;
  std::string atlas, atlas_place;
  // Columns 0 means not given, which an entry cannot say since it must be at least 1. Any negative
  // advance means the cell's width, while 0 is kept as a real advance.
  int32_t cell_width = 0, cell_height = 0, columns = 0, advance = -1, left_offset = 0;
  std::vector<CellSource> cells;
  for (const auto& entry : section.entries) {
    const auto& [key, value] = entry;
    bool ok = true;
    if (key == "name") font.name = value;
    else if (key == "empty") { int32_t n = 0; ok = Number(value, n); font.exists = n == 0; }
    else if (key == "font") r.name = value;
    else if (key == "size") ok = Number(value, r.size);
    else if (key == "bold") { int32_t n = 0; ok = Number(value, n); r.bold = n != 0; }
    else if (key == "italic") { int32_t n = 0; ok = Number(value, n); r.italic = n != 0; }
    else if (key == "first") ok = Number(value, r.first) && r.first >= 0 && r.first <= 255;
    else if (key == "last") ok = Number(value, r.last) && r.last >= 0 && r.last <= 255;
    else if (key == "atlas") atlas = value, atlas_place = section.Place(&entry);
    else if (key == "cell_width") ok = Number(value, cell_width) && cell_width >= 0;
    else if (key == "cell_height") ok = Number(value, cell_height) && cell_height >= 0;
    else if (key == "columns") ok = Number(value, columns) && columns >= 1;
    else if (key == "advance") ok = Number(value, advance);
    else if (key == "left_offset") ok = Number(value, left_offset);
    else if (key == "char") { cells.emplace_back(); ok = ParseCell(value, cells.back()); }
    else ok = false;
    if (!ok) {
      error = section.Place(&entry) + "cannot use \"" + key + " = " + value + "\"";
      return false;
    }
  }
  if (!font.exists) {
    font.name.clear();  // an empty slot has no name
    return true;
  }
  if (font.name.empty()) {
    error = where + "a font needs a name";
    return false;
  }
  if (r.name.empty()) {
    error = where + "a font needs the name of a system font (font = ...)";
    return false;
  }
  if (atlas.empty()) {
    // Rendering makes its own cells, so given ones would be lost without a word; they are refused
    // instead.
    if (!cells.empty() || cell_width > 0 || cell_height > 0) {
      error = where + "cells are given without an atlas";
      return false;
    }
    if (!qv::MakeRecordPlatformFont(r)) {
      error = where + "no system font to render \"" + r.name + "\" with";
      return false;
    }
    qv::BuildFontAtlas(r);
    if (r.atlas.empty()) {
      error = where + "the atlas of \"" + r.name + "\" at this size is too large";
      return false;
    }
    return true;
  }
  ImageSource image;
  if (!LoadImageSource(folder, atlas, false, image, error)) {
    error = atlas_place + error;
    return false;
  }
  r.atlasWidth = image.width;
  r.atlasHeight = image.height;
  r.atlas = AtlasAlpha(image);
  if (cell_width > 0 && cell_height > 0) {
    // Only whole cells count: a picture 130 wide with cells of 16 has 8 columns. The minimum of 1
    // prevents a division by zero below when a cell is wider than the picture.
    if (columns == 0) columns = std::max(image.width / cell_width, 1);
    for (int32_t c = r.first; c <= r.last; ++c) {
      const auto i = static_cast<size_t>(c);
      // Cells run left to right, then down, starting at first. With first 32, 8 columns and cells
      // of 16 by 16, character 65 is number 33, so it lies at x 16, y 64.
      r.atlasX[i] = (c - r.first) % columns * cell_width;
      r.atlasY[i] = (c - r.first) / columns * cell_height;
      r.cellWidth[i] = cell_width;
      r.cellHeight[i] = cell_height;
      r.advance[i] = advance >= 0 ? advance : cell_width;
      r.leftOffset[i] = left_offset;
    }
  } else if (cells.empty()) {
    error = where + "an atlas needs cell_width and cell_height, or its cells (char = ...)";
    return false;
  }
  // Comes after the grid so that a char entry can replace single grid cells; of two entries for
  // one code the later wins.
  for (const CellSource& c : cells) {
    const auto i = static_cast<size_t>(c.code);
    r.atlasX[i] = c.x;
    r.atlasY[i] = c.y;
    r.cellWidth[i] = c.width;
    r.cellHeight[i] = c.height;
    r.advance[i] = c.advance;
    r.leftOffset[i] = c.left_offset;
  }
  for (int32_t c = r.first; c <= r.last; ++c) {
    const auto i = static_cast<size_t>(c);
    // The sums are made in 64 bits so that large values cannot wrap past the test. A cell may end
    // exactly at the edge: in an atlas 128 wide, x 112 with width 16 passes and x 120 does not.
    if (r.atlasX[i] < 0 || r.atlasY[i] < 0 || r.cellWidth[i] < 0 || r.cellHeight[i] < 0 ||
        int64_t{r.atlasX[i]} + r.cellWidth[i] > r.atlasWidth || int64_t{r.atlasY[i]} + r.cellHeight[i] > r.atlasHeight) {
      error = where + "the cell of character " + std::to_string(c) + " lies outside the atlas";
      return false;
    }
  }
  return true;
}

void WriteFonts(qv::CStream& stream, const std::vector<FontSource>& fonts) {
  stream.WriteInteger(800);
  stream.WriteInteger(static_cast<int32_t>(fonts.size()));
  for (const FontSource& f : fonts) {
    qv::CStream block;
    // An empty slot still gets a block, holding only this flag, so the fonts after it keep their
    // positions.
    block.WriteBoolean(f.exists);
    if (f.exists) {
      block.WriteString(f.name);
      qv::WriteFontRecord(block, f.record);
    }
    stream.WriteCompressedStream(block.Bytes());
  }
}

}  // namespace qvpack
