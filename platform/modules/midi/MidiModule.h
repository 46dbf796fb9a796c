// The MIDI module (libqv_midi.so): songs played by FluidSynth.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/Midi.h"
#include "platform/os/Modules.h"

namespace platform::audio {

struct RMidiModule {
  RModuleHeader header;
  // A voice playing the song (a MIDI file) with that soundfont; null when FluidSynth
  // refuses either.
  std::unique_ptr<MidiVoice> (*start)(const std::vector<uint8_t>& song, bool loop, const std::string& soundfont);
};

inline constexpr RModuleInfo kMidiModuleInfo{"midi", "MIDI music", "libfluidsynth3"};

}  // namespace platform::audio
