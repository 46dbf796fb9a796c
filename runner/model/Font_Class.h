// The font resource: a system font rendered once into a glyph atlas that becomes one
// texture, or a sprite font whose characters are the subimages of a sprite. It measures
// single lines and draws them; splitting text into lines and aligning it is the text
// drawing unit's work. Characters are the bytes 0..255 of the text.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "runner/support/Font_Atlas.h"

namespace platform {
class Font;
}

namespace qv {

class CStream;

class CFont {
 public:
  CFont() = default;
  ~CFont() { Reset(); }
  CFont(const CFont&) = delete;
  CFont& operator=(const CFont&) = delete;

  // Name empty, size 12, not bold or italic, first 32, last 128, no sprite, no atlas,
  // and the texture released.
  void Reset();
  // A system font: first is raised to 0 and last lowered to 255; the atlas is built and
  // its texture made at once.
  void CreateFromName(const std::string& name, int32_t size, bool bold, bool italic, int32_t first,
                      int32_t last);
  // A sprite font over the subimages of the sprite (first taken within 0..255). When the
  // sprite does not exist the font stays reset. Proportional: each character's box is
  // its subimage's visible pixels; else the whole subimage.
  void CreateFromSprite(int32_t sprite, int32_t first, bool proportional, int32_t separation);
  // The game-data record (version 800); false for another version or a damaged atlas.
  // The texture is made later by CreateTexture.
  bool LoadFromStream(CStream& stream);
  // The caller owns the result; null when the platform has no font at all.
  std::unique_ptr<platform::Font> MakePlatformFont() const;
  void BuildAtlas();
  // For a system font with a name: a texture of white pixels with the atlas as alpha.
  void CreateTexture();
  void FreeTexture();

  const std::string& GetName() const { return record_.name; }
  int32_t GetSize() const { return record_.size; }
  bool GetBold() const { return record_.bold; }
  bool GetItalic() const { return record_.italic; }
  int32_t GetFirst() const { return record_.first; }
  int32_t GetLast() const { return record_.last; }
  int32_t GetSprite() const { return sprite_; }
  int32_t GetTexture() const { return texture_; }
  const RFontRecord& Record() const { return record_; }

  // ch's advance when it is in first..last; else the space's when that is, else the
  // first character's (0 when the first character lies outside the tables).
  int32_t GetCharAdvance(int32_t ch) const;
  // The sum of the advances of the bytes of the text; no line breaks are read.
  int32_t GetTextWidth(const std::string& text) const;
  // The cell height of the first character (the line height), whatever the text.
  int32_t GetTextHeight(const std::string& text) const;

  // One line each; colours are 0x00BBGGRR, alpha 0..1, angles in degrees about the
  // line's start. The colour forms spread colour1 (top-left), colour2 (top-right),
  // colour3 (bottom-right) and colour4 (bottom-left) over the whole line.
  void DrawTextLine(const std::string& text, double x, double y, int32_t colour, double alpha) const;
  void DrawTextLineTransformed(const std::string& text, double x, double y, double xscale, double yscale,
                               double angle, int32_t colour, double alpha) const;
  void DrawTextLineColor(const std::string& text, double x, double y, int32_t colour1, int32_t colour2,
                         int32_t colour3, int32_t colour4, double alpha) const;
  void DrawTextLineTransformedColor(const std::string& text, double x, double y, double xscale,
                                    double yscale, double angle, int32_t colour1, int32_t colour2,
                                    int32_t colour3, int32_t colour4, double alpha) const;

 private:
  struct RGlyphColors {
    int32_t topLeft, topRight, bottomRight, bottomLeft;
  };
  // Draws character ch (in range) with its cell's top-left at (x, y).
  void DrawGlyph(int32_t ch, double x, double y, double xscale, double yscale, double angle,
                 int32_t colour, double alpha) const;
  void DrawGlyphColor(int32_t ch, double x, double y, double xscale, double yscale, double angle,
                      const RGlyphColors& colours, double alpha) const;
  // The corner colours of a character whose advances before it sum to p in a line of
  // width w.
  static RGlyphColors GlyphColors(int32_t colour1, int32_t colour2, int32_t colour3, int32_t colour4,
                                  double p, double advance, double w);

  RFontRecord record_;
  int32_t sprite_ = -1;
  int32_t texture_ = -1;
};

}  // namespace qv
