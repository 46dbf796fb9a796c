// Files the game source names: why one cannot be used, in the words every message of
// the packer gives.
#pragma once

#include <string>

namespace qvpack {

// "does not exist", "is a folder, not a file" or "cannot be read".
std::string MissingOrUnreadable(const std::string& path);

}  // namespace qvpack
