/*
 * Turns one path's manifest entries into a PathSource and writes a list of these as the binary
 * paths section. ReadPathSection fills the path it is given, so a setting that no entry mentions
 * keeps the value it came in with. WritePaths checks nothing and reports no failure, so bad input
 * has to be refused while reading.
 */
#include "tools/qvpack/PathSource.h"

#include <cstdlib>
#include <sstream>

#include "runner/support/Support_Stream.h"
#include "tools/qvpack/ObjectSource.h"

namespace qvpack {

namespace {

// "X Y" or "X Y SPEED" (the speed defaults to 100).
bool ParsePoint(const std::string& text, PathPointSource& point) {
  std::istringstream in(text);
  std::vector<double> values;
  std::string word;
  while (in >> word) {
    char* end = nullptr;
    const double v = std::strtod(word.c_str(), &end);
    // The whole word must be used up: "12px" stops at the p and is refused, while "1e2" gives 100.
    if (end == word.c_str() || *end != '\0') return false;
    values.push_back(v);
  }
  if (values.size() < 2 || values.size() > 3) return false;
  point.x = values[0];
  point.y = values[1];
  if (values.size() == 3) point.speed = values[2];
  return true;
}

}  // namespace

bool ReadPathSection(const ManifestSection& section, PathSource& path, std::string& error) {
  const std::string where = section.Place();
  for (const auto& entry : section.entries) {
    const auto& [key, value] = entry;
    int32_t number = 0;
    PathPointSource point;
    if (key == "name") {
      path.name = value;
    } else if (key == "empty" && Number(value, number)) {
      path.exists = number == 0;
    } else if (key == "kind" && (value == "straight" || value == "smooth")) {
      path.kind = value == "smooth" ? 1 : 0;
    } else if (key == "kind" && Number(value, number)) {
      // Numbers other than 0 and 1 are kept and written unchanged.
      path.kind = number;
    } else if (key == "closed" && Number(value, number)) {
      path.closed = number != 0;
    } else if (key == "precision" && Number(value, number)) {
      path.precision = number;
    } else if (key == "point" && ParsePoint(value, point)) {
      path.points.push_back(point);
    } else {
      // A known key with an unusable value ends here too, because the tests also parse the value:
      // "point = 5" has one coordinate, so ParsePoint fails.
      error = section.Place(&entry) + "cannot use \"" + key + " = " + value + "\"";
      return false;
    }
  }
  // Decided after the loop because empty may stand before or after name.
  if (!path.exists) {
    path.name.clear();  // an empty slot has no name
    return true;
  }
  if (path.name.empty()) {
    error = where + "a path needs a name";
    return false;
  }
  return true;
}

void WritePaths(qv::CStream& stream, const std::vector<PathSource>& paths) {
  stream.WriteInteger(800);
  stream.WriteInteger(static_cast<int32_t>(paths.size()));
  for (const PathSource& path : paths) {
    qv::CStream block;
    block.WriteBoolean(path.exists);
    if (!path.exists) {
      // An empty slot's block is just the flag; the slot still counts in the total, so later paths
      // keep their indices.
      stream.WriteCompressedStream(block.Bytes());
      continue;
    }
    block.WriteString(path.name);
    block.WriteInteger(530);
    block.WriteInteger(path.kind);
    block.WriteBoolean(path.closed);
    block.WriteInteger(path.precision);
    block.WriteInteger(static_cast<int32_t>(path.points.size()));
    for (const PathPointSource& p : path.points) {
      block.WriteReal(p.x);
      block.WriteReal(p.y);
      block.WriteReal(p.speed);
    }
    stream.WriteCompressedStream(block.Bytes());
  }
}

}  // namespace qvpack
