#include "tools/qvpack/Manifest.h"

namespace qvpack {

namespace {
std::string Trim(const std::string& s) {
  const size_t a = s.find_first_not_of(" \t\r");
  if (a == std::string::npos) return {};
  const size_t b = s.find_last_not_of(" \t\r");
  return s.substr(a, b - a + 1);
}
}  // namespace

const ManifestSection* Manifest::Find(const std::string& name) const {
  for (const auto& s : sections)
    if (s.name == name) return &s;
  return nullptr;
}

bool ParseManifest(const std::string& text, Manifest& manifest, std::string& error) {
  manifest.sections.clear();
  size_t start = 0;
  int line_number = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string line = Trim(text.substr(start, end - start));
    ++line_number;
    start = end + 1;
    if (line.empty() || line[0] == '#' || line[0] == ';') continue;
    if (line.front() == '[') {
      if (line.back() != ']') {
        error = "line " + std::to_string(line_number) + ": section header without ']'";
        return false;
      }
      manifest.sections.push_back({Trim(line.substr(1, line.size() - 2)), {}, line_number});
      continue;
    }
    const size_t eq = line.find('=');
    if (eq == std::string::npos || manifest.sections.empty()) {
      error = "line " + std::to_string(line_number) +
              (manifest.sections.empty() ? ": entry before any section" : ": expected key = value");
      return false;
    }
    manifest.sections.back().entries.emplace_back(Trim(line.substr(0, eq)), Trim(line.substr(eq + 1)));
  }
  return true;
}

}  // namespace qvpack
