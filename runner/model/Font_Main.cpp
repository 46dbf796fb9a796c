/*
 * Holds the game's fonts in one resource list and offers loading, lookup, adding, replacing and
 * deleting by index. Loading reads only the records; CreateFontTextures has to follow before
 * loaded system fonts can be drawn, while added and replaced fonts get their textures at once.
 */
#include "runner/model/Font_Main.h"

#include <memory>

namespace qv {

TResourceList<CFont> Fonts;

namespace {
constexpr int32_t SECTION_VERSION = 800;
const std::string NEW_NAME = "__newfont";

// The new font is made before the old one is freed, so that a font can be replaced
// from what it shows.
template <typename Make>
bool ReplaceWith(int32_t i, Make make) {
  if (!Fonts.InRange(i)) return false;
  auto font = std::make_unique<CFont>();
  make(*font);
  // Assigning destroys the old font, which releases its texture, so pointers obtained earlier from
  // GetFont for this index become invalid. The index stays the same.
  Fonts.items[static_cast<size_t>(i)] = std::move(font);
  return true;
}
}  // namespace

void ClearFonts() { Fonts.Clear(); }

bool LoadFonts(CStream& stream) {
  return Fonts.LoadSection(stream, SECTION_VERSION, [](CFont& font, CStream& block) {
    return font.LoadFromStream(block);
  });
}

void CreateFontTextures() {
  // Get can give null for an index below the count, hence the test.
  for (int32_t i = 0; i < Fonts.Count(); ++i)
    if (CFont* f = Fonts.Get(i)) f->CreateTexture();
}

bool FontExists(int32_t i) { return Fonts.Exists(i); }
CFont* GetFont(int32_t i) { return Fonts.Get(i); }
std::string GetFontName(int32_t i) { return Fonts.Name(i); }
int32_t FindFontByName(const std::string& name) { return Fonts.Find(name); }

int32_t AddFont(const std::string& name, int32_t size, bool bold, bool italic, int32_t first, int32_t last) {
  return Fonts.Append(NEW_NAME, [&](CFont& f) {
    f.CreateFromName(name, size, bold, italic, first, last);
    return true;
  });
}

// The maker reports success even when the sprite does not exist; the entry then holds a font in
// its reset state.
int32_t AddSpriteFont(int32_t sprite, int32_t first, bool proportional, int32_t separation) {
  return Fonts.Append(NEW_NAME, [&](CFont& f) {
    f.CreateFromSprite(sprite, first, proportional, separation);
    return true;
  });
}

bool ReplaceFont(int32_t i, const std::string& name, int32_t size, bool bold, bool italic, int32_t first,
                 int32_t last) {
  return ReplaceWith(i, [&](CFont& f) { f.CreateFromName(name, size, bold, italic, first, last); });
}

bool ReplaceSpriteFont(int32_t i, int32_t sprite, int32_t first, bool proportional, int32_t separation) {
  return ReplaceWith(i, [&](CFont& f) { f.CreateFromSprite(sprite, first, proportional, separation); });
}

bool DeleteFont(int32_t i) { return Fonts.Delete(i); }

}  // namespace qv
