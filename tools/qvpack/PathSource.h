// Paths of the game source: one [path] section of the manifest per path, in index
// order, with its settings and control points; see README.md.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/qvpack/Manifest.h"

namespace qv {
class CStream;
}

namespace qvpack {

struct PathPointSource {
  double x = 0.0, y = 0.0, speed = 100.0;
};

struct PathSource {
  bool exists = true;  // false: the slot is stored empty (no name, no body)
  std::string name;
  int32_t kind = 0;  // 0 straight, 1 smooth
  bool closed = true;
  int32_t precision = 4;
  std::vector<PathPointSource> points;
};

// Reads one [path] section. False with a message.
bool ReadPathSection(const ManifestSection& section, PathSource& path, std::string& error);

// The paths section of the game data: version 800, the count, one compressed block per
// path (exists, name, version 530, kind, closed, precision, the points).
void WritePaths(qv::CStream& stream, const std::vector<PathSource>& paths);

}  // namespace qvpack
