/*
 * Loads, stores and builds font records: character tables plus a one-byte-per-pixel glyph atlas.
 * Building measures the characters, repeats the layout with a doubled width until the rows fit,
 * then draws the glyphs twice and blends both renderings into the atlas. Reading and writing walk
 * the fields in the same order and share Tables for the order of the six tables, so a change to
 * one side must be made in the other.
 */
#include "runner/support/Font_Atlas.h"

#include <algorithm>

#include "platform/image/Font.h"
#include "platform/image/ImageBitmap.h"
#include "runner/support/Support_Stream.h"

namespace qv {

namespace {

// The tables in their stored order, character by character.
template <typename Record>
auto Tables(Record& r) {
  return std::array{&r.atlasX, &r.atlasY, &r.cellWidth, &r.cellHeight, &r.advance, &r.leftOffset};
}

// Mean of the three colour bytes of a canvas word.
int32_t Grey(uint32_t word) {
  return static_cast<int32_t>(((word >> 16) & 0xFFu) + ((word >> 8) & 0xFFu) + (word & 0xFFu)) / 3;
}

}  // namespace

bool ReadFontRecord(CStream& stream, RFontRecord& record) {
  // Starting from defaults keeps data of an earlier font out of a record whose reading fails.
  record = RFontRecord{};
  if (stream.ReadInteger() != FONT_RECORD_VERSION) return false;
  record.name = stream.ReadString();
  record.size = stream.ReadInteger();
  record.bold = stream.ReadBoolean();
  record.italic = stream.ReadBoolean();
  record.first = std::max(stream.ReadInteger(), 0);
  record.last = std::min(stream.ReadInteger(), FONT_TABLE_SIZE - 1);
  const auto tables = Tables(record);
  // Tables are interleaved: all six values of character 0, then those of character 1, and so on,
  // including characters outside first..last.
  for (int32_t c = 0; c < FONT_TABLE_SIZE; ++c)
    for (RFontTable* t : tables) (*t)[static_cast<size_t>(c)] = stream.ReadInteger();
  const int32_t width = stream.ReadInteger();
  const int32_t height = stream.ReadInteger();
  std::unique_ptr<CStream> block = stream.ReadStream();
  if (width < 0 || height < 0) return false;
  if (width == 0 || height == 0) return true;  // no atlas: the font draws nothing
  if (!platform::ImageSizeAllowed(width, height)) return false;
  const int64_t bytes = int64_t{width} * height;
  // The atlas sizes are set only after this check, so a refused block leaves them at 0 with no
  // pixels, though the tables are already filled.
  if (block->Size() < bytes) return false;
  record.atlasWidth = width;
  record.atlasHeight = height;
  record.atlas.assign(block->Bytes().begin(), block->Bytes().begin() + bytes);
  return true;
}

void WriteFontRecord(CStream& stream, const RFontRecord& record) {
  stream.WriteInteger(FONT_RECORD_VERSION);
  stream.WriteString(record.name);
  stream.WriteInteger(record.size);
  stream.WriteBoolean(record.bold);
  stream.WriteBoolean(record.italic);
  stream.WriteInteger(record.first);
  stream.WriteInteger(record.last);
  const auto tables = Tables(record);
  for (int32_t c = 0; c < FONT_TABLE_SIZE; ++c)
    for (const RFontTable* t : tables) stream.WriteInteger((*t)[static_cast<size_t>(c)]);
  stream.WriteInteger(record.atlasWidth);
  stream.WriteInteger(record.atlasHeight);
  stream.WriteStream(record.atlas);
}

std::unique_ptr<platform::Font> MakeRecordPlatformFont(const RFontRecord& record) {
  return platform::Font::Create(record.name, record.size, record.bold, record.italic);
}

void BuildFontAtlas(RFontRecord& record) {
  for (RFontTable* t : Tables(record)) t->fill(0);
  record.atlas.clear();
  record.atlasWidth = record.atlasHeight = 0;
  const std::unique_ptr<platform::Font> font = MakeRecordPlatformFont(record);
  const int32_t first = std::max(record.first, 0);
  const int32_t last = std::min(record.last, FONT_TABLE_SIZE - 1);
  std::array<bool, FONT_TABLE_SIZE> has_abc{};
  std::array<platform::FontABC, FONT_TABLE_SIZE> abc{};
  for (int32_t c = first; c <= last; ++c) {
    const auto i = static_cast<size_t>(c);
    // has_abc picks the measuring method here and the drawing offset in render; both must use the
    // same answer for a character.
    has_abc[i] = font && font->GetABCWidths(static_cast<uint8_t>(c), abc[i]);
  }
  const int32_t h = font ? font->TextHeight() : 0;

  // Each pass doubles the width until the rows fit within a square; the first pass is 128.
  int64_t width = 64, height = 0;
  // Each pass overwrites the cells and positions of the whole range, so the tables end up with
  // those of the last width tried.
  do {
    width *= 2;
    int64_t pen_x = 0, pen_y = 0;
    for (int32_t c = first; c <= last; ++c) {
      const auto i = static_cast<size_t>(c);
      int64_t cell;
      if (has_abc[i]) {
        // The cell holds just the inked width b and one spare column. With a = -1, b = 7, c = 1
        // the cell is 8 wide, the advance 7 and the left offset -1.
        cell = int64_t{abc[i].b} + 1;
        record.advance[i] = abc[i].a + abc[i].b + abc[i].c;
        record.leftOffset[i] = abc[i].a;
      } else {
        const int32_t w = font ? font->TextWidth(static_cast<uint8_t>(c)) : 0;
        // Without ABC widths the slant's overhang is unknown, so italics get extra room: width 8
        // at height 16 gives 8 + 1 + 9 = 18.
        cell = int64_t{w} + 1 + (record.italic ? h / 2 + 1 : 0);
        record.advance[i] = w;
        record.leftOffset[i] = 0;
      }
      record.cellWidth[i] = static_cast<int32_t>(cell);
      record.cellHeight[i] = h;
      // The pen_x > 0 test keeps a cell wider than the atlas from leaving an empty row before it.
      // One free pixel separates cells and rows.
      if (pen_x > 0 && pen_x + cell >= width) {
        pen_x = 0;
        pen_y += h + 1;
      }
      record.atlasX[i] = static_cast<int32_t>(pen_x);
      record.atlasY[i] = static_cast<int32_t>(pen_y);
      pen_x += cell + 1;
    }
    // With h = 16, three rows start at 0, 17 and 34 and give height 51, which fits the first width
    // of 128.
    height = pen_y + h + 1;
  } while (height > width && width < platform::kMaxImageSide);
  if (!font || !platform::ImageSizeAllowed(width, height)) return;
  record.atlasWidth = static_cast<int32_t>(width);
  record.atlasHeight = static_cast<int32_t>(height);
  record.atlas.assign(static_cast<size_t>(width * height), 0);

  platform::ImageBitmap canvas;
  canvas.SetBitsPerPixel(24);
  canvas.SetSize(record.atlasWidth, record.atlasHeight);
  // Rendered white on black and black on white; the mean of the two cancels the colour
  // fringes that smoothing adds to one of them only.
  auto render = [&](uint32_t background, uint32_t ink) {
    canvas.FillRect(platform::ImageRect{0, 0, record.atlasWidth, record.atlasHeight}, background);
    for (int32_t c = first; c <= last; ++c) {
      const auto i = static_cast<size_t>(c);
      // DrawChar's ink begins a pixels from the pen, so subtracting a puts it at the cell's left
      // edge; with a = -1 the pen moves one pixel right.
      const int32_t x = has_abc[i] ? record.atlasX[i] - abc[i].a : record.atlasX[i];
      font->DrawChar(canvas, x, record.atlasY[i], static_cast<uint8_t>(c), ink);
    }
  };
  // The greys of this rendering must be saved in the atlas before the second one, which paints
  // over the same canvas.
  render(0x000000, 0xFFFFFF);
  for (int32_t y = 0; y < record.atlasHeight; ++y) {
    const uint32_t* row = canvas.Scanline(y);
    uint8_t* out = record.atlas.data() + static_cast<size_t>(y) * static_cast<size_t>(record.atlasWidth);
    for (int32_t x = 0; x < record.atlasWidth; ++x) out[x] = static_cast<uint8_t>(Grey(row[x]));
  }
  render(0xFFFFFF, 0x000000);
  for (int32_t y = 0; y < record.atlasHeight; ++y) {
    const uint32_t* row = canvas.Scanline(y);
    uint8_t* out = record.atlas.data() + static_cast<size_t>(y) * static_cast<size_t>(record.atlasWidth);
    // The second grey is inverted to turn dark ink into coverage, then averaged with the first:
    // 200 and 75 give (200 + 255 - 75) / 2 = 190.
    for (int32_t x = 0; x < record.atlasWidth; ++x)
      out[x] = static_cast<uint8_t>((out[x] + 255 - Grey(row[x])) / 2);
  }
}

}  // namespace qv
