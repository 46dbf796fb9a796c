// Sound files into sample frames. Sampled files (WAV and the other formats libsndfile
// reads: AIFF, FLAC, Ogg Vorbis...) and MP3 (mpg123) are decoded whole into stereo
// float frames at the engine's output rate; MIDI files are recognised and kept as they
// are, for the synthesizer to play (Midi.h). Damaged files decode to nothing, never to
// a crash.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform::audio {

// The rate every decoded sound and the output run at.
inline constexpr int32_t kOutputRate = 44100;
// Longest sound kept as frames: ten minutes (longer files are cut there).
inline constexpr int64_t kMaxDecodedFrames = int64_t{kOutputRate} * 600;

enum class SoundFormat { Unknown, Sampled, Mp3, Midi };

// What the first bytes say the file is: "MThd" MIDI, an ID3 tag or an MPEG audio frame
// header MP3, anything libsndfile recognises Sampled.
SoundFormat DetectSoundFormat(const uint8_t* data, size_t size);

// Interleaved stereo frames (left, right) at kOutputRate.
struct Pcm {
  std::vector<float> samples;
  int64_t Frames() const { return static_cast<int64_t>(samples.size() / 2); }
};

// Decodes a sampled or MP3 file from memory; false (and out empty) when the data is not
// one or holds no frame.
bool DecodeSampled(const uint8_t* data, size_t size, Pcm& out);
bool DecodeMp3(const uint8_t* data, size_t size, Pcm& out);

// Interleaved frames of any channel count and rate into stereo at kOutputRate (mono is
// copied to both sides; channels past the second are dropped), at most
// kMaxDecodedFrames.
void ConvertToOutput(const float* frames, int64_t count, int32_t channels, int32_t rate, Pcm& out);

// True when the bytes hold a MIDI header chunk of the standard size with a format of
// 0, 1 or 2 and at least one track.
bool LooksLikeMidi(const uint8_t* data, size_t size);

}  // namespace platform::audio
