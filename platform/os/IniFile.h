// Profile files: the sectioned "key=value" text files of the games' platform.
//
// A file holds section lines "[name]" followed by "key=value" lines; lines starting
// with ";" and lines without "=" are kept but mean nothing. Section and key names
// ignore ASCII letter case and blanks around them; a value loses the blanks around
// it, and one pair of matching quotes (" or ') around the whole value. The first
// section of a name and the first key of a name in it count. Every change reads the
// file, changes its lines and writes it back at once (CR LF line ends), keeping every
// other line as it was; a missing file (or a name that is no regular file, such as a
// folder) reads as empty, and the first write makes a missing file. A change replaces
// the whole file by rename (ReplacementFile): a write that fails, or a kill amid it,
// leaves the file as it was.
#pragma once

#include <string>

namespace platform {

// The longest value a read gives; a longer value is cut.
constexpr size_t kIniValueLimit = 2047;

// The key's value, or the default when the file, the section or the key is missing.
std::string IniReadString(const std::string& path, const std::string& section,
                          const std::string& key, const std::string& default_text);

bool IniKeyExists(const std::string& path, const std::string& section, const std::string& key);
bool IniSectionExists(const std::string& path, const std::string& section);

// Writes "key=value" in place of the key's line, else at the end of the section, else
// in a new section at the end of the file. False when the file cannot be written.
bool IniWriteString(const std::string& path, const std::string& section, const std::string& key,
                    const std::string& value);

// Removes the key's line; true when the file is as wanted afterwards.
bool IniDeleteKey(const std::string& path, const std::string& section, const std::string& key);
// Removes the section line with every line up to the next section.
bool IniDeleteSection(const std::string& path, const std::string& section);

}  // namespace platform
