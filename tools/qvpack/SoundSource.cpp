/*
 * Turns a manifest section into a sound record, and a list of records into the stored sounds
 * section. Reading starts from a fresh record and applies the entries in order, so a repeated key
 * takes its last value. The sound file is opened only after all entries are read, which lets
 * file_type and file_name stand before or after file. Writing checks nothing and relies on what
 * reading accepted.
 */
#include "tools/qvpack/SoundSource.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "runner/support/Support_Stream.h"
#include "tools/qvpack/ObjectSource.h"
#include "tools/qvpack/SourceFile.h"

namespace qvpack {

namespace {

// The whole text must be a number: for "0.5x" strtod stops at the x and the result is false,
// though value has already been changed.
bool Real(const std::string& text, double& value) {
  if (text.empty()) return false;
  char* end = nullptr;
  value = std::strtod(text.c_str(), &end);
  return *end == '\0';
}

// Any number but 0 counts as true; value stays as it was when the text is no number.
bool Flag(const std::string& text, bool& value) {
  int32_t n = 0;
  if (!Number(text, n)) return false;
  value = n != 0;
  return true;
}

}  // namespace

bool ReadSoundSection(const std::string& folder, const ManifestSection& section, SoundSource& sound,
                      std::string& error) {
  const std::string where = section.Place();
  sound = SoundSource{};
  std::string file, file_place;
  // Separate flags, so that a value given as empty still counts as given and is not replaced by
  // one taken from the file name.
  bool file_type_given = false, file_name_given = false;
  for (const auto& entry : section.entries) {
    const auto& [key, value] = entry;
    bool ok = true;
    if (key == "name") sound.name = value;
    else if (key == "file") file = value, file_place = section.Place(&entry);
    else if (key == "empty") { bool empty = false; ok = Flag(value, empty); sound.exists = !empty; }
    else if (key == "kind") ok = Number(value, sound.kind);
    else if (key == "file_type") { sound.file_type = value; file_type_given = true; }
    else if (key == "file_name") { sound.file_name = value; file_name_given = true; }
    else if (key == "effects") ok = Number(value, sound.effects);
    else if (key == "volume") ok = Real(value, sound.volume);
    else if (key == "pan") ok = Real(value, sound.pan);
    else if (key == "preload") ok = Flag(value, sound.preload);
    else ok = false;
    if (!ok) {
      error = section.Place(&entry) + "cannot use \"" + key + " = " + value + "\"";
      return false;
    }
  }
  // An empty slot needs neither name nor file, and a file it names is not opened.
  if (!sound.exists) return true;
  if (sound.name.empty()) {
    error = where + "a sound needs a name";
    return false;
  }
  // A sound without a file is accepted; its data stays unset, which WriteSounds stores as a false
  // flag.
  if (!file.empty()) {
    const std::string path = folder + "/" + file;
    std::error_code code;
    std::ifstream in(path, std::ios::binary);
    if (!std::filesystem::is_regular_file(path, code) || !in) {  // a folder opens but cannot be read
      error = file_place + file + ": " + MissingOrUnreadable(path);
      return false;
    }
    // A file of zero bytes still sets data, so it is stored as present but empty.
    sound.data.emplace((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // For "music/boss.theme.ogg" the base is "boss.theme.ogg" and the type, cut at the last dot,
    // is ".ogg". A base without a dot gives an empty type.
    const size_t slash = file.find_last_of('/');
    const std::string base = slash == std::string::npos ? file : file.substr(slash + 1);
    const size_t dot = base.find_last_of('.');
    if (!file_type_given) sound.file_type = dot == std::string::npos ? "" : base.substr(dot);
    if (!file_name_given) sound.file_name = base;
  }
  return true;
}

void WriteSounds(qv::CStream& stream, const std::vector<SoundSource>& sounds) {
  stream.WriteInteger(800);
  stream.WriteInteger(static_cast<int32_t>(sounds.size()));
  for (const SoundSource& s : sounds) {
    // Each slot is built in its own stream, as it is compressed by itself. An empty slot still
    // writes a block holding just the false flag, which keeps later sounds at their index.
    qv::CStream block;
    block.WriteBoolean(s.exists);
    if (s.exists) {
      block.WriteString(s.name);
      block.WriteInteger(800);
      block.WriteInteger(s.kind);
      block.WriteString(s.file_type);
      block.WriteString(s.file_name);
      block.WriteBoolean(s.data.has_value());
      if (s.data) block.WriteStream(*s.data);
      block.WriteInteger(s.effects);
      block.WriteReal(s.volume);
      block.WriteReal(s.pan);
      block.WriteBoolean(s.preload);
    }
    stream.WriteCompressedStream(block.Bytes());
  }
}

}  // namespace qvpack
