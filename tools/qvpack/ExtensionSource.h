// Extension packages in source form: a folder with a manifest "package.qvext" naming
// the package's files, their functions and constants, and the files' contents.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "runner/core/Support_Stream.h"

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
};

struct ExtensionSource {
  std::string name, folder;
  int32_t seed = 0;  // the scrambling seed; 0: one derived from the name
  std::vector<ExtensionFileSource> files;
};

// Reads the package folder's manifest and the files it names (looked for in the
// package folder, then in the search folders). False with a message.
bool ReadExtensionPackage(const std::string& folder, const std::vector<std::string>& search_folders,
                          ExtensionSource& package, std::string& error);

// The package section of the game data: version 700, the count, each package record
// with its scrambled content block.
void WriteExtensionPackages(qv::CStream& stream, const std::vector<ExtensionSource>& packages);

}  // namespace qvpack
