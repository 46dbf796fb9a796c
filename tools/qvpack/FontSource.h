// Fonts of the game source: one [font] section of the manifest per font, in index order.
// A font either carries its atlas (a picture with a grid of cells, or cells given one by
// one) or names a system font whose atlas is rendered here, when the game is packed, in
// the stored form the runner reads; see README.md.
#pragma once

#include <string>
#include <vector>

#include "runner/support/Font_Atlas.h"
#include "tools/qvpack/Manifest.h"

namespace qv {
class CStream;
}

namespace qvpack {

struct FontSource {
  bool exists = true;  // false: the slot is stored empty (no name, no record)
  std::string name;
  qv::RFontRecord record;
};

// Reads one [font] section; files are relative to folder. False with a message.
bool ReadFontSection(const std::string& folder, const ManifestSection& section, FontSource& font,
                     std::string& error);

// The fonts section of the game data: version 800, the count, one compressed block per
// font (exists, name, the font record).
void WriteFonts(qv::CStream& stream, const std::vector<FontSource>& fonts);

}  // namespace qvpack
