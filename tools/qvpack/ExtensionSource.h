// Extension packages in source form: a folder with a manifest "package.qvext" naming
// the package's files, their functions and constants, and the files' contents.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "runner/support/Support_Stream.h"
#include "tools/qvpack/Manifest.h"

namespace qvpack {

struct ExtensionFunctionSource {
  std::string name, external_name;
  int32_t call_type = 12;
  int32_t id = 0;
  int32_t argument_count = 0;
  std::array<int32_t, 17> argument_types{2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2};
  int32_t result_type = 2;
};

struct ExtensionFileSource {
  std::string name;
  int32_t kind = 4;  // 1 DLL, 2 script text, 3 nothing stored, 4 other file
  std::string init_function, final_function;
  std::vector<uint8_t> content;
  std::vector<ExtensionFunctionSource> functions;
  std::vector<std::pair<std::string, std::string>> constants;
  // Where they stand in the source folder, for the code check's messages: each
  // constant's name and value entries (in the order of constants), and the file the
  // content was read from (relative to the game's folder, or a search folder's path).
  std::vector<std::pair<SourcePlace, SourcePlace>> constant_places;
  std::string source_file;
  SourcePlace init_place, final_place;  // the init and final entries
};

struct ExtensionSource {
  std::string name, folder;
  int32_t seed = 0;  // the scrambling seed; 0: one derived from the name
  std::vector<ExtensionFileSource> files;
  std::vector<std::string> warnings;  // "FILE:LINE: warning: ..." of its manifest
};

// Reads the manifest of the package folder `relative` (to the game's folder) and the
// files it names (looked for in the package folder, then in the search folders). The
// content of a script file is code: UTF-8 in the runner's code page, with CR LF line
// ends. False with "FILE:LINE: message"; a manifest that cannot be read is placed at
// `named_at`, the "FILE:LINE: " of the entry that names the package.
bool ReadExtensionPackage(const std::string& game_folder, const std::string& relative,
                          const std::vector<std::string>& search_folders, ExtensionSource& package,
                          std::string& error, const std::string& named_at = std::string());

// The package section of the game data: version 700, the count, each package record
// with its scrambled content block.
void WriteExtensionPackages(qv::CStream& stream, const std::vector<ExtensionSource>& packages);

}  // namespace qvpack
