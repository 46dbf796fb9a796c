// The game source: a folder with one manifest ("game.qvgame") and the asset and code
// files it names. The manifest is a list of sections ("[name]") of "key = value"
// lines; see README.md.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace qvpack {

// A place in the source folder: a file (relative to the folder) and a line in it. For a
// code text, where its first line stands. An empty file: unknown.
struct SourcePlace {
  std::string file;
  int line = 0;
};

struct ManifestSection {
  std::string name;                                         // "settings", "constants", ...
  std::vector<std::pair<std::string, std::string>> entries;  // in file order
  std::vector<int> lines;                                   // the line of each entry
  int line = 0;                                             // of the header, for messages
  std::string file;                                         // the file it was read from

  // "FILE:LINE: " for a message about the entry (one of `entries`), or about the
  // section itself when entry is null.
  std::string Place(const std::pair<std::string, std::string>* entry = nullptr) const;
  // The same place as a file and a line.
  SourcePlace At(const std::pair<std::string, std::string>* entry = nullptr) const;
};

struct Manifest {
  std::vector<ManifestSection> sections;
};

// A key given a second time in one section replaces what the first gave, which is
// seldom what its author meant: one warning "FILE:LINE: warning: ..." per repetition,
// except for the keys the section takes again and again (`repeatable`, names separated
// by blanks: "image" in a [sprite]).
void WarnRepeatedKeys(const ManifestSection& section, const std::string& repeatable,
                      std::vector<std::string>& warnings);

// Parses manifest text read from `file` (named in messages, relative to the source
// folder). Lines: "[section]", "key = value" (blanks around both trimmed), empty lines
// and lines starting with '#' or ';'. A '#' after a blank and outside double quotes
// starts a comment that runs to the end of its line ("id = 7   # the game id").
// False with "FILE:LINE: message" for anything else.
bool ParseManifest(const std::string& text, Manifest& manifest, std::string& error,
                   const std::string& file = "game.qvgame");

}  // namespace qvpack
