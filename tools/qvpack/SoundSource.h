// Sounds of the game source: one [sound] section of the manifest per sound slot, in
// index order; the sound file is stored whole, with the settings it plays with. See
// README.md.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tools/qvpack/Manifest.h"

namespace qv {
class CStream;
}

namespace qvpack {

struct SoundSource {
  bool exists = true;  // false: the slot is stored empty
  std::string name;
  int32_t kind = 0;
  std::string file_type;  // the file's extension with its dot
  std::string file_name;  // without folders
  std::optional<std::vector<uint8_t>> data;
  int32_t effects = 0;
  double volume = 1;
  double pan = 0;
  bool preload = true;
};

// Reads one [sound] section; files are relative to folder. False with a message.
bool ReadSoundSection(const std::string& folder, const ManifestSection& section, SoundSource& sound,
                      std::string& error);

// The sounds section of the game data: version 800, the count, one compressed block
// per slot (exists, then the name and the sound record, version 800).
void WriteSounds(qv::CStream& stream, const std::vector<SoundSource>& sounds);

}  // namespace qvpack
