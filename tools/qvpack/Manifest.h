// The game source: a folder with one manifest ("game.qvgame") and the asset and code
// files it names. The manifest is a list of sections ("[name]") of "key = value"
// lines; see README.md.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace qvpack {

struct ManifestSection {
  std::string name;                                         // "settings", "constants", ...
  std::vector<std::pair<std::string, std::string>> entries;  // in file order
  int line = 0;                                             // of the header, for messages
};

struct Manifest {
  std::vector<ManifestSection> sections;
  const ManifestSection* Find(const std::string& name) const;
};

// Parses manifest text. Lines: "[section]", "key = value" (blanks around both trimmed),
// empty lines and lines starting with '#' or ';'. False with a message naming the line
// for anything else.
bool ParseManifest(const std::string& text, Manifest& manifest, std::string& error);

}  // namespace qvpack
