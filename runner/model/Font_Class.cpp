/*
 * Keeps a font's glyph metrics in one record and draws single lines from it, taking the pixels
 * either from an atlas texture or from a sprite's subimages. Both ways of creating a font fill the
 * same record, so measuring and pen movement do not depend on the kind; DrawGlyph and
 * DrawGlyphColor alone branch on sprite_. The line methods move a pen by GetCharAdvance and draw
 * the characters that have a glyph. A system font needs its atlas before CreateTexture, and draws
 * nothing until the texture exists.
 */
#include "runner/model/Font_Class.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/image/Font.h"
#include "runner/support/BM32_Color.h"
#include "runner/model/Image_Texture.h"
#include "runner/model/Sprite_Main.h"
#include "runner/support/Support_Stream.h"

namespace qv {

namespace {
constexpr double DEGREES_TO_RADIANS = std::numbers::pi / 180.0;
}  // namespace

void CFont::Reset() {
  record_ = RFontRecord{};
  sprite_ = -1;
  FreeTexture();
}

void CFont::CreateFromName(const std::string& name, int32_t size, bool bold, bool italic, int32_t first,
                           int32_t last) {
  Reset();
  record_.name = name;
  record_.size = size;
  record_.bold = bold;
  record_.italic = italic;
  record_.first = std::max(first, 0);
  record_.last = std::min(last, FONT_TABLE_SIZE - 1);
  // The atlas has to come first, since CreateTexture returns without a texture when the atlas is
  // empty.
  BuildAtlas();
  CreateTexture();
}

void CFont::CreateFromSprite(int32_t sprite, int32_t first, bool proportional, int32_t separation) {
  Reset();
  const CSprite* s = qv::GetSprite(sprite);
  if (s == nullptr) return;
  sprite_ = sprite;
  record_.first = std::clamp(first, 0, FONT_TABLE_SIZE - 1);
  // The sum is taken in 64 bits so a large count cannot overflow before it is limited. With first
  // 32 and 10 subimages last is 41; with no subimages last is first - 1 and the loop below does
  // not run.
  record_.last = static_cast<int32_t>(
      std::min<int64_t>(int64_t{record_.first} + s->GetCount() - 1, FONT_TABLE_SIZE - 1));
  const int32_t width = s->GetWidth(), height = s->GetHeight();
  for (int32_t c = record_.first; c <= record_.last; ++c) {
    // The inclusive alpha bounds, so a glyph advances by one column less than it shows,
    // plus the separation; a clear subimage's bounds (width - 1, height - 1, 0, 0) move the
    // pen back.
    const TRect box = proportional ? s->GetSubimageBounds(c - record_.first) : TRect{0, 0, width, height};
    const auto i = static_cast<size_t>(c);
    record_.cellHeight[i] = height;
    // With visible columns 3 to 10 and separation 2 the advance is 9, and the left offset of -3
    // puts the first visible column at the pen. A full box of width 16 gives 18 and offset 0.
    record_.advance[i] = box.right - box.left + separation;
    record_.leftOffset[i] = -box.left;
  }
}

bool CFont::LoadFromStream(CStream& stream) {
  Reset();
  return ReadFontRecord(stream, record_);
}

std::unique_ptr<platform::Font> CFont::MakePlatformFont() const { return MakeRecordPlatformFont(record_); }

void CFont::BuildAtlas() { BuildFontAtlas(record_); }

void CFont::CreateTexture() {
  // Releasing the old texture first lets this be called again without leaking it. Sprite fonts,
  // nameless fonts and fonts without an atlas are then left at -1.
  FreeTexture();
  if (sprite_ != -1 || record_.name.empty() || record_.atlas.empty()) return;
  texture_ = ImageTextures().from_alpha_map(record_.atlasWidth, record_.atlasHeight, record_.atlas.data());
}

void CFont::FreeTexture() {
  if (texture_ >= 0) ImageTextures().free(texture_);
  // The reset to -1 makes a second call harmless, as happens when Reset runs more than once.
  texture_ = -1;
}

int32_t CFont::GetCharAdvance(int32_t ch) const {
  int32_t c = record_.first;
  if (record_.HasGlyph(ch))
    c = ch;
  else if (record_.HasGlyph(' '))
    c = ' ';
  // The first character itself may lie outside the tables, so the index is checked before it is
  // used.
  const int32_t i = RFontRecord::TableIndex(c);
  return i < 0 ? 0 : record_.advance[static_cast<size_t>(i)];
}

int32_t CFont::GetTextWidth(const std::string& text) const {
  // Summed in 64 bits and limited at the end, so a very long text cannot overflow. The bytes are
  // read as unsigned because codes from 128 up would be negative in a signed char.
  int64_t w = 0;
  for (unsigned char ch : text) w += GetCharAdvance(ch);
  return static_cast<int32_t>(std::clamp<int64_t>(w, INT32_MIN, INT32_MAX));
}

int32_t CFont::GetTextHeight(const std::string&) const {
  const int32_t i = RFontRecord::TableIndex(record_.first);
  return i < 0 ? 0 : record_.cellHeight[static_cast<size_t>(i)];
}

void CFont::DrawGlyph(int32_t ch, double x, double y, double xscale, double yscale, double angle,
                      int32_t colour, double alpha) const {
  // The tables are indexed without a check, so callers test HasGlyph first. The texture call takes
  // radians and the sprite call degrees. The sprite is looked up on each draw, and nothing is
  // drawn once it no longer exists.
  const auto i = static_cast<size_t>(ch);
  if (sprite_ == -1) {
    if (texture_ < 0) return;
    ImageTextures().draw_part(texture_, colour, record_.atlasX[i], record_.atlasY[i], record_.cellWidth[i],
                              record_.cellHeight[i], x, y, xscale, yscale, angle * DEGREES_TO_RADIANS, alpha);
  } else if (const CSprite* s = qv::GetSprite(sprite_)) {
    s->DrawExt(ch - record_.first, colour, x, y, xscale, yscale, angle, alpha);
  }
}

void CFont::DrawGlyphColor(int32_t ch, double x, double y, double xscale, double yscale, double angle,
                           const RGlyphColors& c, double alpha) const {
  const auto i = static_cast<size_t>(ch);
  if (sprite_ == -1) {
    if (texture_ < 0) return;
    // The two top corners go before the source rectangle and the bottom ones after the angle,
    // right before left; the sprite call splits them differently.
    ImageTextures().draw_general(texture_, c.topLeft, c.topRight, record_.atlasX[i], record_.atlasY[i],
                                 record_.cellWidth[i], record_.cellHeight[i], x, y, xscale, yscale,
                                 angle * DEGREES_TO_RADIANS, c.bottomRight, c.bottomLeft, alpha);
  } else if (const CSprite* s = qv::GetSprite(sprite_)) {
    s->DrawGeneral(ch - record_.first, c.topLeft, 0, 0, s->GetWidth(), s->GetHeight(), x, y, xscale, yscale,
                   angle, c.topRight, c.bottomRight, c.bottomLeft, alpha);
  }
}

CFont::RGlyphColors CFont::GlyphColors(int32_t colour1, int32_t colour2, int32_t colour3, int32_t colour4,
                                       double p, double advance, double w) {
  // A line whose advances sum to 0 has no width to spread over: its glyphs take the
  // colours of the left edge.
  const double left = w != 0 ? p / w : 0, right = w != 0 ? (p + advance) / w : 0;
  auto merge = [](int32_t a, int32_t b, double amount) {
    return static_cast<int32_t>(MergeColor(static_cast<uint32_t>(a), static_cast<uint32_t>(b), amount));
  };
  return RGlyphColors{merge(colour1, colour2, left), merge(colour1, colour2, right),
                      merge(colour4, colour3, right), merge(colour4, colour3, left)};
}

void CFont::DrawTextLine(const std::string& text, double x, double y, int32_t colour, double alpha) const {
  double pen = x;
  for (unsigned char ch : text) {
    if (record_.HasGlyph(ch)) DrawGlyph(ch, pen + record_.leftOffset[ch], y, 1, 1, 0, colour, alpha);
    // A byte without a glyph draws nothing but still moves the pen, by the fallback advance, which
    // keeps the line as wide as GetTextWidth says.
    pen += GetCharAdvance(ch);
  }
}

void CFont::DrawTextLineTransformed(const std::string& text, double x, double y, double xscale, double yscale,
                                    double angle, int32_t colour, double alpha) const {
  const double s = std::sin(angle * DEGREES_TO_RADIANS), k = std::cos(angle * DEGREES_TO_RADIANS);
  double pen_x = x, pen_y = y;
  for (unsigned char ch : text) {
    if (record_.HasGlyph(ch)) {
      const double offset = record_.leftOffset[ch];
      DrawGlyph(ch, pen_x + offset * k * xscale, pen_y - offset * s * xscale, xscale, yscale, angle, colour,
                alpha);
    }
    const double advance = GetCharAdvance(ch);
    // The pen moves along the turned baseline, so only xscale counts; yscale just stretches the
    // glyphs. At 90 degrees an advance of 10 leaves pen_x in place and lowers pen_y by 10.
    pen_x += advance * k * xscale;
    pen_y -= advance * s * xscale;
  }
}

void CFont::DrawTextLineColor(const std::string& text, double x, double y, int32_t colour1, int32_t colour2,
                              int32_t colour3, int32_t colour4, double alpha) const {
  const double w = GetTextWidth(text);
  double pen = x, p = 0;
  for (unsigned char ch : text) {
    const double advance = GetCharAdvance(ch);
    if (record_.HasGlyph(ch))
      DrawGlyphColor(ch, pen + record_.leftOffset[ch], y, 1, 1, 0,
                     GlyphColors(colour1, colour2, colour3, colour4, p, advance, w), alpha);
    pen += advance;
    // p counts from the start of the line while pen includes x, so p can be compared with w.
    p += advance;
  }
}

void CFont::DrawTextLineTransformedColor(const std::string& text, double x, double y, double xscale,
                                         double yscale, double angle, int32_t colour1, int32_t colour2,
                                         int32_t colour3, int32_t colour4, double alpha) const {
  const double s = std::sin(angle * DEGREES_TO_RADIANS), k = std::cos(angle * DEGREES_TO_RADIANS);
  const double w = GetTextWidth(text);
  double pen_x = x, pen_y = y, p = 0;
  for (unsigned char ch : text) {
    const double advance = GetCharAdvance(ch);
    if (record_.HasGlyph(ch)) {
      const double offset = record_.leftOffset[ch];
      DrawGlyphColor(ch, pen_x + offset * k * xscale, pen_y - offset * s * xscale, xscale, yscale, angle,
                     GlyphColors(colour1, colour2, colour3, colour4, p, advance, w), alpha);
    }
    pen_x += advance * k * xscale;
    pen_y -= advance * s * xscale;
    // Left unscaled, as w is, so scaling and turning do not shift the colours.
    p += advance;
  }
}

}  // namespace qv
