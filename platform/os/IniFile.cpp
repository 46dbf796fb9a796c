/*
 * Each call works on a fresh list of the file's lines, and nothing is kept between calls.
 * ReadLines makes the list, FindSection finds a section's range in it, and FindKey searches that
 * range for a key line. Reads pass the line found to ValueOf; changes edit the list and hand it to
 * WriteLines. The ranges and indexes are positions in that one list, so they must be used before a
 * line is added or removed. Two overlapping changes of one file are not held apart here: the later
 * write replaces the earlier one.
 */
#include "platform/os/IniFile.h"

#include <strings.h>

#include <optional>
#include <vector>

#include "platform/os/FileSystem.h"

namespace platform {

namespace {

constexpr const char* kLineEnd = "\r\n";

// Only space and tab count, so a stray CR or other control character stays part of a name or
// value.
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string Trim(const std::string& text) {
  size_t begin = 0;
  size_t end = text.size();
  while (begin < end && IsBlank(text[begin])) ++begin;
  while (end > begin && IsBlank(text[end - 1])) --end;
  return text.substr(begin, end - begin);
}

// The sizes are compared first, so that strncasecmp never reads past the shorter name and a mere
// prefix does not match.
bool SameName(const std::string& a, const std::string& b) {
  return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

// The file as lines without their line ends; a missing file has none.
std::vector<std::string> ReadLines(const std::string& path) {
  std::vector<std::string> lines;
  // A missing file, a folder of that name or one that cannot be read all read as empty.
  std::string text;
  if (!ReadWholeFile(path, text)) return lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    // One CR is dropped, so files with LF and with CR LF ends give the same lines.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    // A line end at the very end of the text adds no empty line: "a\r\nb\r\n" gives "a" and "b",
    // so rewriting a file does not make it grow.
    start = end + 1;
  }
  return lines;
}

bool WriteLines(const std::string& path, const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + kLineEnd;
  // Mode 0 keeps the permissions of a file that already exists.
  return ReplaceWholeFile(path, text.data(), text.size(), 0);
}

// The section's name when the line is a section line.
std::optional<std::string> SectionName(const std::string& line) {
  const std::string trimmed = Trim(line);
  if (trimmed.size() < 2 || trimmed.front() != '[') return std::nullopt;
  const size_t close = trimmed.find(']');
  if (close == std::string::npos) return std::nullopt;
  // Text after the first "]" is ignored: "[ Main ] x" gives "Main". "[]" gives an empty name,
  // which is still a section line and ends the section before it.
  return Trim(trimmed.substr(1, close - 1));
}

// The key of a "key=value" line (not a comment).
std::optional<std::string> KeyName(const std::string& line) {
  const std::string trimmed = Trim(line);
  if (trimmed.empty() || trimmed.front() == ';') return std::nullopt;
  const size_t eq = line.find('=');
  if (eq == std::string::npos) return std::nullopt;
  return Trim(line.substr(0, eq));
}

// The line must hold a "=", as those found by FindKey do. The first one splits it, so "k=a=b"
// gives "a=b". Blanks are trimmed before the quotes go, so blanks inside the quotes survive; a
// lone quote is too short to be a pair and stays.
std::string ValueOf(const std::string& line) {
  std::string value = Trim(line.substr(line.find('=') + 1));
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
    value = value.substr(1, value.size() - 2);
  return value;
}

// Where the first section of the name begins (its header line) and ends (the next
// section line or the end of the file).
struct SectionRange {
  size_t header;
  size_t end;
};

std::optional<SectionRange> FindSection(const std::vector<std::string>& lines, const std::string& section) {
  const std::string wanted = Trim(section);
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::optional<std::string> name = SectionName(lines[i]);
    if (!name || !SameName(*name, wanted)) continue;
    // The end is one past the section's last line. With the lines "[A]", "x=1", "[B]", section A
    // has header 0 and end 2.
    size_t end = i + 1;
    while (end < lines.size() && !SectionName(lines[end])) ++end;
    return SectionRange{i, end};
  }
  return std::nullopt;
}

std::optional<size_t> FindKey(const std::vector<std::string>& lines, const SectionRange& range,
                              const std::string& key) {
  const std::string wanted = Trim(key);
  for (size_t i = range.header + 1; i < range.end; ++i) {
    const std::optional<std::string> name = KeyName(lines[i]);
    if (name && SameName(*name, wanted)) return i;
  }
  return std::nullopt;
}

}  // namespace

std::string IniReadString(const std::string& path, const std::string& section, const std::string& key,
                          const std::string& default_text) {
  const std::vector<std::string> lines = ReadLines(path);
  const std::optional<SectionRange> range = FindSection(lines, section);
  if (!range) return default_text;
  const std::optional<size_t> line = FindKey(lines, *range, key);
  if (!line) return default_text;
  std::string value = ValueOf(lines[*line]);
  // The limit counts bytes and applies after the quotes are removed.
  if (value.size() > kIniValueLimit) value.resize(kIniValueLimit);
  return value;
}

bool IniKeyExists(const std::string& path, const std::string& section, const std::string& key) {
  const std::vector<std::string> lines = ReadLines(path);
  const std::optional<SectionRange> range = FindSection(lines, section);
  // A key with nothing after its "=" counts as existing.
  return range && FindKey(lines, *range, key);
}

bool IniSectionExists(const std::string& path, const std::string& section) {
  return FindSection(ReadLines(path), section).has_value();
}

bool IniWriteString(const std::string& path, const std::string& section, const std::string& key,
                    const std::string& value) {
  std::vector<std::string> lines = ReadLines(path);
  // The value is written without added quotes, so blanks around it are lost when it is read back.
  const std::string entry = Trim(key) + "=" + value;
  const std::optional<SectionRange> range = FindSection(lines, section);
  if (!range) {
    lines.push_back("[" + Trim(section) + "]");
    lines.push_back(entry);
  } else if (const std::optional<size_t> line = FindKey(lines, *range, key)) {
    // The whole line is replaced, so the key takes the caller's spelling.
    lines[*line] = entry;
  } else {
    // After the section's last non-empty line, so that a blank line before the next
    // section stays where it was.
    size_t at = range->end;
    while (at > range->header + 1 && Trim(lines[at - 1]).empty()) --at;
    // With "[A]", "x=1", "", "[B]" the end is 3 and the blank line moves it back to 2, so the
    // entry lands right after "x=1".
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), entry);
  }
  return WriteLines(path, lines);
}

bool IniDeleteKey(const std::string& path, const std::string& section, const std::string& key) {
  std::vector<std::string> lines = ReadLines(path);
  const std::optional<SectionRange> range = FindSection(lines, section);
  if (!range) return true;
  const std::optional<size_t> line = FindKey(lines, *range, key);
  // Nothing to remove means no write, so a missing file is not made.
  if (!line) return true;
  // Only the first match goes; a later line with the same key in the section then becomes the one
  // that counts.
  lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(*line));
  return WriteLines(path, lines);
}

bool IniDeleteSection(const std::string& path, const std::string& section) {
  std::vector<std::string> lines = ReadLines(path);
  const std::optional<SectionRange> range = FindSection(lines, section);
  if (!range) return true;
  // The end is not included, so the next section's header stays, while comments and blank lines
  // before it go.
  lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(range->header),
              lines.begin() + static_cast<std::ptrdiff_t>(range->end));
  return WriteLines(path, lines);
}

}  // namespace platform
