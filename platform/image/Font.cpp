/*
 * Finds an installed font file through fontconfig, opens it with FreeType, and measures or draws
 * single Windows-1252 characters. Font::Create maps the name, looks up the file and sets size and
 * line metrics. After that the measuring and drawing methods go through Impl::Load, which leaves
 * its result in the face's single glyph slot. They must read the slot before the next Load, and
 * although they are const they share it, so one Font must not be used by two threads at once.
 */
#include "platform/image/Font.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cctype>
#include <cmath>

#include "platform/os/CodePage.h"

namespace platform {

namespace {

std::string Lower(std::string s) {
  // Taking unsigned char matters, since tolower is undefined for negative values.
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
  return s;
}

}  // namespace

std::string SubstituteFontName(const std::string& name) {
  static const struct {
    const char* from;
    const char* to;
  } kTable[] = {
      {"arial", "Liberation Sans"},
      {"helvetica", "Liberation Sans"},
      {"ms sans serif", "Liberation Sans"},
      {"microsoft sans serif", "Liberation Sans"},
      {"tahoma", "DejaVu Sans"},
      {"verdana", "DejaVu Sans"},
      {"times new roman", "Liberation Serif"},
      {"times", "Liberation Serif"},
      {"courier new", "Liberation Mono"},
      {"courier", "Liberation Mono"},
  };
  // Only whole names match, in any case; a name such as "Arial Black" goes through unchanged.
  const std::string key = Lower(name);
  for (const auto& row : kTable)
    if (key == row.from) return row.to;
  return name;
}

// A result of 0 is what Impl::Load takes as "no character".
uint32_t CodePage1252ToUnicode(uint8_t ch) {
  const uint32_t code = Windows1252ToCodePoint(ch);
  return code >= 0x80 && code <= 0x9F ? 0 : code;  // the unassigned bytes have no glyph
}

struct Font::Impl {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  bool embolden = false;
  bool oblique = false;
  // The face goes first, because closing the library would free it as well. Either may still be
  // null when Create gave up halfway.
  ~Impl() {
    if (face != nullptr) FT_Done_Face(face);
    if (library != nullptr) FT_Done_FreeType(library);
  }
  // Loads and renders the glyph of a character; false when there is none.
  bool Load(uint8_t ch, bool render) const {
    const uint32_t code = CodePage1252ToUnicode(ch);
    if (code == 0) return false;
    const FT_UInt index = FT_Get_Char_Index(face, code);
    // Index 0 is the font's placeholder for missing characters, which is not to be drawn or
    // measured.
    if (index == 0) return false;
    if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT | FT_LOAD_TARGET_NORMAL) != 0) return false;
    // Both calls reshape the outline, so they must come before rendering. They also run when only
    // measuring, because emboldening widens the advance.
    if (face->glyph->format == FT_GLYPH_FORMAT_OUTLINE) {
      if (oblique) FT_GlyphSlot_Oblique(face->glyph);
      if (embolden) FT_GlyphSlot_Embolden(face->glyph);
    }
    if (render && FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0) return false;
    return true;
  }
};

// Defined here because destroying Impl needs its complete type.
Font::~Font() = default;

// Fontconfig answers with the nearest font it has, which may be of another family, weight or
// slant. The weight and slant really found are therefore returned too, so that Create can imitate
// what is missing. On failure found is left untouched.
bool FindFontFile(const std::string& family, bool bold, bool italic, RFontFile& found) {
  if (!FcInit()) return false;
  FcPattern* pattern = FcPatternCreate();
  if (pattern == nullptr) return false;
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
  // Both substitutions have to be done before FcFontMatch for its choice to be right.
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  FcPatternDestroy(pattern);
  if (match == nullptr) return false;
  FcChar8* file = nullptr;
  RFontFile font;
  // These stay in force when the match does not state its weight or slant.
  font.weight = FC_WEIGHT_REGULAR;
  font.slant = FC_SLANT_ROMAN;
  // The string belongs to match, so it is copied before match is destroyed.
  if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) font.path = reinterpret_cast<const char*>(file);
  FcPatternGetInteger(match, FC_INDEX, 0, &font.index);
  FcPatternGetInteger(match, FC_WEIGHT, 0, &font.weight);
  FcPatternGetInteger(match, FC_SLANT, 0, &font.slant);
  FcPatternDestroy(match);
  if (font.path.empty()) return false;
  found = std::move(font);
  return true;
}

std::unique_ptr<Font> Font::Create(const std::string& name, int32_t point_size, bool bold, bool italic) {
  RFontFile file;
  if (!FindFontFile(SubstituteFontName(name), bold, italic, file)) return nullptr;
  const std::string& path = file.path;
  const int index = file.index, weight = file.weight, slant = file.slant;

  std::unique_ptr<Font> font(new Font());
  font->impl_ = std::make_unique<Impl>();
  Impl& impl = *font->impl_;
  // From here on an early return destroys the half-built font, and Impl releases whatever was
  // opened.
  if (FT_Init_FreeType(&impl.library) != 0) return nullptr;
  if (FT_New_Face(impl.library, path.c_str(), index, &impl.face) != 0) return nullptr;
  // Load looks characters up by their Unicode value.
  FT_Select_Charmap(impl.face, FT_ENCODING_UNICODE);
  // Points at 96 pixels per inch, rounded as the platform's MulDiv rounds; a size of 0
  // or less takes the default 12 points, an absurd one is held to 1000 pixels.
  const int64_t points = point_size > 0 ? point_size : 12;
  // 10 points give (960 + 36) / 72 = 13 pixels, 11 points give 15.
  const int64_t pixels = std::clamp<int64_t>((points * 96 + 36) / 72, 1, 1000);
  if (FT_Set_Pixel_Sizes(impl.face, 0, static_cast<FT_UInt>(pixels)) != 0) return nullptr;
  // Imitated only when the file found is not bold or slanted itself, else the effect would be
  // applied twice.
  impl.embolden = bold && weight < FC_WEIGHT_DEMIBOLD;
  impl.oblique = italic && slant == FC_SLANT_ROMAN;

  // Line height from the font's Windows metrics when it has them (what the games were
  // measured with), else from its horizontal header.
  const TT_OS2* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(impl.face, FT_SFNT_OS2));
  if (os2 != nullptr && impl.face->units_per_EM > 0 && os2->usWinAscent + os2->usWinDescent > 0) {
    const double scale = static_cast<double>(pixels) / impl.face->units_per_EM;
    // The total is rounded once and the descent takes the remainder, so the two parts always add
    // up to it. With ascent 1854, descent 434, 2048 units per em and 16 pixels, the height is 18,
    // split into 14 and 4; rounding each part alone would give 17.
    const int32_t height = static_cast<int32_t>(std::lround((os2->usWinAscent + os2->usWinDescent) * scale));
    font->ascent_ = static_cast<int32_t>(std::lround(os2->usWinAscent * scale));
    font->descent_ = height - font->ascent_;
  } else {
    // These metrics are in 1/64 pixel and are rounded up; the descender is negative below the
    // baseline, hence the sign change.
    font->ascent_ = static_cast<int32_t>((impl.face->size->metrics.ascender + 63) >> 6);
    font->descent_ = static_cast<int32_t>((-impl.face->size->metrics.descender + 63) >> 6);
  }
  font->path_ = path;
  return font;
}

bool Font::GetABCWidths(uint8_t ch, FontABC& abc) const {
  // Rendering is needed here because the bitmap's left edge and width are read below.
  if (!impl_->Load(ch, true)) return false;
  const FT_GlyphSlot g = impl_->face->glyph;
  const int32_t advance = static_cast<int32_t>((g->advance.x + 32) >> 6);
  abc.a = g->bitmap_left;
  abc.b = static_cast<int32_t>(g->bitmap.width);
  // The three widths add up to the rounded advance: 10 with a = 1 and b = 8 leaves c = 1. Both a
  // and c can be negative when the glyph overhangs.
  abc.c = advance - abc.a - abc.b;
  return true;
}

int32_t Font::TextWidth(uint8_t ch) const {
  // The advance is known without rendering; the result equals a + b + c of GetABCWidths.
  if (!impl_->Load(ch, false)) return 0;
  return static_cast<int32_t>((impl_->face->glyph->advance.x + 32) >> 6);
}

void Font::DrawChar(ImageBitmap& canvas, int32_t x, int32_t y, uint8_t ch, uint32_t colour) const {
  if (!impl_->Load(ch, true)) return;
  const FT_GlyphSlot g = impl_->face->glyph;
  const FT_Bitmap& bm = g->bitmap;
  // The loop below reads one coverage byte per pixel, which other bitmap kinds do not have.
  if (bm.pixel_mode != FT_PIXEL_MODE_GRAY) return;
  const int64_t left = int64_t{x} + g->bitmap_left;
  // y is the top of the text line, so the baseline lies ascent_ below it. 64-bit positions cannot
  // overflow for far-off coordinates, which the tests below then clip.
  const int64_t top = int64_t{y} + ascent_ - g->bitmap_top;
  // The colour has red in its lowest byte, while the canvas word has blue there.
  const uint32_t cr = colour & 0xFFu, cg = (colour >> 8) & 0xFFu, cb = (colour >> 16) & 0xFFu;
  for (unsigned row = 0; row < bm.rows; ++row) {
    const int64_t py = top + row;
    if (py < 0 || py >= canvas.Height()) continue;
    // The pitch can be negative, so the row number is made signed before multiplying.
    const uint8_t* src = bm.buffer + static_cast<ptrdiff_t>(row) * bm.pitch;
    uint32_t* dst = canvas.Scanline(static_cast<int32_t>(py));
    for (unsigned col = 0; col < bm.width; ++col) {
      const int64_t px = left + col;
      const uint32_t cov = src[col];
      if (cov == 0 || px < 0 || px >= canvas.Width()) continue;
      const uint32_t d = dst[px];
      // Blends by coverage, rounded to nearest: 0 towards 255 at coverage 128 gives 128, and
      // coverage 255 gives exactly the text colour.
      auto mix = [cov](uint32_t from, uint32_t to) { return (from * (255 - cov) + to * cov + 127) / 255; };
      dst[px] = (mix((d >> 16) & 0xFFu, cr) << 16) | (mix((d >> 8) & 0xFFu, cg) << 8) | mix(d & 0xFFu, cb);
    }
  }
}

}  // namespace platform
