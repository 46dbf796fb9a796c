#include "platform/audio/Midi.h"

#include <cstdlib>

#include "platform/audio/Decoder.h"
#include "platform/modules/midi/MidiModule.h"
#include "platform/os/FileSystem.h"

namespace platform::audio {

std::string SoundfontPath() {
  if (const char* env = std::getenv("QV_SOUNDFONT"); env != nullptr && *env != '\0')
    return FileExists(env) ? std::string(env) : std::string();
  for (const char* path : {"/usr/share/sounds/sf2/TimGM6mb.sf2", "/usr/share/sounds/sf2/default-GM.sf2",
                           "/usr/share/sounds/sf2/FluidR3_GM.sf2"})
    if (FileExists(path)) return path;
  return {};
}

std::unique_ptr<MidiVoice> MidiVoice::Start(const std::vector<uint8_t>& song, bool loop) {
  const std::string font = SoundfontPath();
  if (font.empty() || !LooksLikeMidi(song.data(), song.size())) return nullptr;
  const RMidiModule* module = LoadModule<RMidiModule>(kMidiModuleInfo);
  return module ? module->start(song, loop, font) : nullptr;
}

}  // namespace platform::audio
