/*
 * Splits manifest text into sections and entries in one pass, line by line, and keeps the line
 * number of each header and entry for messages. ParseManifest appends entries to the section
 * opened last, so a header has to come first. It pushes to entries and lines together, which is
 * what lets At turn an entry's address into its line. Place and WarnRepeatedKeys both build on At.
 */
#include "tools/qvpack/Manifest.h"

#include <map>

namespace qvpack {

namespace {

std::string Trim(const std::string& s) {
  const size_t a = s.find_first_not_of(" \t\r");
  if (a == std::string::npos) return {};
  const size_t b = s.find_last_not_of(" \t\r");
  return s.substr(a, b - a + 1);
}

// The line without its end-of-line comment: a '#' after a blank, outside double quotes.
std::string WithoutComment(const std::string& line) {
  bool quoted = false;
  // Quotes simply toggle and a backslash does not escape one: in a = "x # y" # z only the second
  // '#' starts the comment.
  for (size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '"') quoted = !quoted;
    if (line[i] == '#' && !quoted && i > 0 && (line[i - 1] == ' ' || line[i - 1] == '\t')) return line.substr(0, i);
  }
  return line;
}

}  // namespace

SourcePlace ManifestSection::At(const std::pair<std::string, std::string>* entry) const {
  SourcePlace place{file, line};
  // The entry has to be an element of this section's own vector, since its index comes from its
  // address. Null or a copy gives the header's line.
  if (entry && !entries.empty() && entry >= entries.data() && entry < entries.data() + entries.size()) {
    const size_t index = static_cast<size_t>(entry - entries.data());
    if (index < lines.size()) place.line = lines[index];
  }
  return place;
}

std::string ManifestSection::Place(const std::pair<std::string, std::string>* entry) const {
  const SourcePlace place = At(entry);
  return place.file + ":" + std::to_string(place.line) + ": ";
}

void WarnRepeatedKeys(const ManifestSection& section, const std::string& repeatable,
                      std::vector<std::string>& warnings) {
  // Blanks on both ends make this a whole-word search: "age" is not found inside "image".
  const std::string words = " " + repeatable + " ";
  std::map<std::string, int> first;  // key -> the line that gives it first
  for (const auto& entry : section.entries) {
    const SourcePlace place = section.At(&entry);
    const auto [it, fresh] = first.emplace(entry.first, place.line);
    if (fresh || words.find(" " + entry.first + " ") != std::string::npos) continue;
    warnings.push_back(section.Place(&entry) + "warning: \"" + entry.first + "\" is given again in [" + section.name +
                       "] (first at line " + std::to_string(it->second) + "); the last one counts");
  }
}

bool ParseManifest(const std::string& text, Manifest& manifest, std::string& error, const std::string& file) {
  manifest.sections.clear();
  size_t start = 0;
  int line_number = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = Trim(text.substr(start, end - start));
    ++line_number;
    start = end + 1;
    if (line.empty() || line[0] == '#' || line[0] == ';') continue;
    // Cannot come out empty: the first character is neither blank nor '#', and a comment starts at
    // index 1 at the earliest, so front and back below are valid.
    line = Trim(WithoutComment(line));
    const std::string place = file + ":" + std::to_string(line_number) + ": ";
    if (line.front() == '[') {
      if (line.back() != ']') {
        error = place + "section header without ']'";
        return false;
      }
      ManifestSection section;
      section.name = Trim(line.substr(1, line.size() - 2));
      section.line = line_number;
      section.file = file;
      manifest.sections.push_back(std::move(section));
      continue;
    }
    const size_t eq = line.find('=');
    if (eq == std::string::npos || manifest.sections.empty()) {
      error = place + (manifest.sections.empty() ? "an entry before any section" : "expected key = value");
      return false;
    }
    ManifestSection& section = manifest.sections.back();
    section.entries.emplace_back(Trim(line.substr(0, eq)), Trim(line.substr(eq + 1)));
    section.lines.push_back(line_number);
  }
  return true;
}

}  // namespace qvpack
