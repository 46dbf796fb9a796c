/*
 * Words the reason a file was unusable; a path whose status cannot be queried counts as missing.
 */
#include "tools/qvpack/SourceFile.h"

#include <filesystem>

namespace qvpack {

std::string MissingOrUnreadable(const std::string& path) {
  std::error_code code;
  if (!std::filesystem::exists(path, code)) return "does not exist";
  if (std::filesystem::is_directory(path, code)) return "is a folder, not a file";
  return "cannot be read";
}

}  // namespace qvpack
