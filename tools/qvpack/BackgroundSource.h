// Backgrounds of the game source: one [background] section of the manifest per
// background, in index order, with its image file; see README.md.
#pragma once

#include <string>
#include <vector>

#include "tools/qvpack/ImageSource.h"
#include "tools/qvpack/Manifest.h"

namespace qvpack {

struct BackgroundSource {
  bool exists = true;  // false: the slot is stored empty
  std::string name;
  ImageSource image;   // 0 x 0 for a blank background
};

// Reads one [background] section; files are relative to folder. False with a message.
bool ReadBackgroundSection(const std::string& folder, const ManifestSection& section,
                           BackgroundSource& background, std::string& error);

// The backgrounds section of the game data: version 800, the count, one compressed block
// per slot (exists, then the name, version 710 and the bitmap record).
void WriteBackgrounds(qv::CStream& stream, const std::vector<BackgroundSource>& backgrounds);

}  // namespace qvpack
