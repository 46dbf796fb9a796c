// MIDI songs played by FluidSynth (the MIDI module, loaded with the first song) with a
// General MIDI soundfont: the one QV_SOUNDFONT names, else Debian's TimGM6mb (or the
// system's default GM soundfont). Each playing song has its own synthesizer, rendered
// by the mixer at kOutputRate; the soundfont is read when a song starts.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/Performance.h"

namespace platform::audio {

class MidiVoice : public StreamSource {
 public:
  // Null when the song cannot be played (no soundfont, no MIDI module, or a file the
  // player refuses).
  static std::unique_ptr<MidiVoice> Start(const std::vector<uint8_t>& song, bool loop);
  MidiVoice(const MidiVoice&) = delete;
  MidiVoice& operator=(const MidiVoice&) = delete;

  // RenderAdd adds up to frames stereo frames into out and returns the frames the song
  // still had (fewer once it has ended and its notes have died away).

 protected:
  MidiVoice() = default;
};

// How long the song plays, in milliseconds at its own tempo (its tempo changes
// followed, to the last event of its longest track); 0 for bytes that are no MIDI file.
int64_t MidiLengthMs(const std::vector<uint8_t>& song);

// The soundfont file that MIDI songs use; empty when there is none.
std::string SoundfontPath();

}  // namespace platform::audio
