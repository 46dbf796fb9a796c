// Fonts for glyph atlases: a font chosen by name, point size and style, its line height,
// the ABC widths of its characters and their rendering onto a platform bitmap.
//
// Names that games ask for go through a substitution table to the metric-compatible free
// fonts ("Arial" -> Liberation Sans and so on); fontconfig then finds the file, falling
// back to its default font for a name it does not know. Characters are bytes of the
// Windows-1252 code page. Sizes are points at 96 pixels per inch, as the games assume.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/image/ImageBitmap.h"

namespace platform {

// The family fontconfig is asked for: the substitute of a known name (case ignored),
// else the name itself.
std::string SubstituteFontName(const std::string& name);
// The Unicode code point of a Windows-1252 byte (0 for its five undefined codes).
uint32_t CodePage1252ToUnicode(uint8_t ch);

// A font file as fontconfig chose it for a family (a name or an alias such as
// "sans-serif" or "monospace") and style: its path, its face's index in the file, and
// the weight and slant of that face (fontconfig's scales).
struct RFontFile {
  std::string path;
  int index = 0;
  int weight = 0;
  int slant = 0;
};
// The file fontconfig gives for the family (its default font for a family it does not
// know); false when there is none.
bool FindFontFile(const std::string& family, bool bold, bool italic, RFontFile& found);

struct FontABC {
  int32_t a = 0;  // space before the glyph's black box
  int32_t b = 0;  // width of the black box
  int32_t c = 0;  // space after it
};

class Font {
 public:
  // Null when no font file can be found or opened (fontconfig always offers a default
  // while any font is installed).
  static std::unique_ptr<Font> Create(const std::string& name, int32_t point_size, bool bold, bool italic);
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  // The file the font came from (for diagnostics and tests).
  const std::string& FilePath() const { return path_; }
  // The height of a line of text (ascent + descent), as the height of "W" is measured.
  int32_t TextHeight() const { return ascent_ + descent_; }
  int32_t Ascent() const { return ascent_; }
  // The ABC widths of a character; false when the font has no outline glyph for it.
  bool GetABCWidths(uint8_t ch, FontABC& abc) const;
  // The advance of a character (A + B + C for outline fonts).
  int32_t TextWidth(uint8_t ch) const;
  // Draws the character with the top of its line at (x, y): each pixel is moved towards
  // the colour by the glyph's antialiased coverage; the fourth byte is left at 0.
  void DrawChar(ImageBitmap& canvas, int32_t x, int32_t y, uint8_t ch, uint32_t colour) const;

 private:
  Font() = default;
  struct Impl;
  std::unique_ptr<Impl> impl_;
  std::string path_;
  int32_t ascent_ = 0, descent_ = 0;
};

}  // namespace platform
