// The font list: the fonts of the game data and those made at run time, by id.
#pragma once

#include <cstdint>
#include <string>

#include "runner/model/Font_Class.h"
#include "runner/support/Resource_Section.h"

namespace qv {

// Slot i holds font i (null when deleted or never stored) and its name.
extern TResourceList<CFont> Fonts;

inline int32_t FontCount() { return Fonts.Count(); }

// Frees every font and empties the list.
void ClearFonts();
// The game-data section: version 800, the count, one compressed block per slot with the
// exists flag, the name and the font's record (version 800). No textures are made here.
bool LoadFonts(CStream& stream);
// Once the graphics device exists: every font's texture.
void CreateFontTextures();

bool FontExists(int32_t i);
CFont* GetFont(int32_t i);
// "<undefined>" when the font does not exist.
std::string GetFontName(int32_t i);
int32_t FindFontByName(const std::string& name);

// Appends a font made from a system font (or a sprite), named "__newfont" + id; never
// fails.
int32_t AddFont(const std::string& name, int32_t size, bool bold, bool italic, int32_t first, int32_t last);
int32_t AddSpriteFont(int32_t sprite, int32_t first, bool proportional, int32_t separation);
// A new font in slot i, which keeps its name; false when i is outside the list. An empty
// slot within the list takes the new font.
bool ReplaceFont(int32_t i, const std::string& name, int32_t size, bool bold, bool italic, int32_t first,
                 int32_t last);
bool ReplaceSpriteFont(int32_t i, int32_t sprite, int32_t first, bool proportional, int32_t separation);
bool DeleteFont(int32_t i);

}  // namespace qv
