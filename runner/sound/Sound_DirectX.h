// The sound engine: a table of playable sample slots played through the platform's
// performance (normal sounds, background music, 3D sounds) or through the one media
// player (kind 3), with the conversions from the script's volumes, pans, tempo and
// effect values to the performance's units (hundredths of a decibel, pan -10000 to
// 10000). It knows nothing of sound resources: a sound asks for a slot and then
// addresses it by its index. An operation given a bad index does nothing.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "runner/sound/Sound_Kind.h"

namespace platform {
class Timer;
namespace audio {
class AudioPath;
class MediaPlayer;
class Performance;
class Segment;
}  // namespace audio
}  // namespace platform

namespace qv {

class CStream;
class TRunnerForm;

struct RSoundSample {
  bool in_use = false;
  int32_t kind = SOUND_KIND_NORMAL;
  std::unique_ptr<platform::audio::Segment> segment;
  std::unique_ptr<platform::audio::AudioPath> audio_path;
  std::string file_name;  // kind 3: the file the player opens
};

// The platform objects that play the slots (Sound_DirectX.cpp).
struct RSoundEngine;

// The engine's state, one object.
struct RSoundState {
  // The slots; an index stays valid until its slot is freed. Slots are never removed.
  std::vector<RSoundSample> SoundSamples;
  std::unique_ptr<RSoundEngine> Engine;  // none before start and after stop
  // Set from start to stop. A plain flag: sounds freed while the program ends (after the
  // engine was stopped) must not reach the table, which may be gone by then.
  bool EngineStarted = false;

  RSoundState();
  ~RSoundState();
  // Back to the state at program start: what CloseSoundSystem does.
  void Reset();
};
extern RSoundState SoundState;

// Starts the engine. Without an audio device it shows "No sound device detected.
// Sounds might not play." and every sample becomes kind 3 (which then stays silent).
// QV_AUDIO_DEVICE picks the device (platform/audio/Performance.h).
void InitSoundSystem(TRunnerForm* form);
// Makes the sound resources make and free their samples here (SoundSamples,
// Sound_Class.h).
void InstallSoundSamples();
void CloseSoundSystem();
// The engine's performance (null without a device); tests render the loopback
// device through it.
platform::audio::Performance* SoundPerformance();

// With the loopback device the game's clock is the output's: after every step the
// output of one step (1/room_speed s) is rendered and dropped, so sounds end, loop and
// fade step by step. Nothing for a playback device or without a device.
void RenderLoopbackStep(int32_t room_speed);

void SetSoundSearchDirectory(const std::string& directory);
int32_t AllocSoundSample(int32_t kind);
// The whole stream is one sound file; -1 when it cannot be played (nothing is kept).
int32_t LoadSoundSampleFromStream(const CStream& stream, int32_t kind);
// -1 when the file does not exist; else a slot, of kind 3 when the performance cannot
// take the file.
int32_t LoadSoundSampleFromFile(const std::string& file_name, int32_t kind);
void FreeSoundSample(int32_t index);
void FreeAllSoundSamples();

// 1 is full volume: level round(v * 11000 - 10000) within -10000..1000, where 1000 is
// the full volume and each level below it that many hundredths of a decibel softer.
// The performance's: kinds 0 to 2. The media player (kind 3) and the CD drive play
// beside it, at their own volume.
void SetSoundGlobalVolume(double volume);
// The MIDI tempo factor, within 0.01..100; the performance's too (not the player's).
void SetSoundBackgroundTempo(double factor);

void PlaySoundSample(int32_t index, bool loop);
void StopSoundSample(int32_t index);
bool IsSoundSamplePlaying(int32_t index);
void StopAllSoundSamples();
// Kinds 0 to 2 only: level round(v * 9600) - 9600 over fade_ms; a level outside
// -9600..0 is refused (the volume stays).
void SetSoundSampleVolume(int32_t index, int32_t fade_ms, double volume);
// Kinds 0 and 1 only: round(p * 10000). A 3D sound (kind 2) has no pan control; its
// place sets its sides.
void SetSoundSamplePan(int32_t index, double pan);

// Effect bits: the chain is built in a fixed order (chorus, echo, flanger, gargle,
// equalizer, reverb, compressor, distortion, 3D reverb); 0 removes every effect.
void SetSoundSampleEffects(int32_t index, int32_t bits);
void SetSoundSampleChorus(int32_t index, double wet_dry, double depth, double feedback, double frequency,
                          int32_t wave, double delay, int32_t phase);
void SetSoundSampleEcho(int32_t index, double wet_dry, double feedback, double left_delay, double right_delay,
                        int32_t pan_delay);
void SetSoundSampleFlanger(int32_t index, double wet_dry, double depth, double feedback, double frequency,
                           int32_t wave, double delay, int32_t phase);
void SetSoundSampleGargle(int32_t index, int32_t rate, int32_t wave);
void SetSoundSampleEqualizer(int32_t index, double centre, double bandwidth, double gain);
void SetSoundSampleReverb(int32_t index, double gain, double mix, double time, double ratio);
void SetSoundSampleCompressor(int32_t index, double gain, double attack, double release, double threshold,
                              double ratio, double delay);

// Kind 2 only.
void SetSoundSample3DPosition(int32_t index, double x, double y, double z);
void SetSoundSample3DVelocity(int32_t index, double x, double y, double z);
void SetSoundSample3DDistance(int32_t index, double min_distance, double max_distance);
void SetSoundSample3DCone(int32_t index, double x, double y, double z, int32_t inside_angle,
                          int32_t outside_angle, double outside_volume);

// The levels the conversions give (for the built-ins' tests).
int32_t SoundGlobalLevel(double volume);
int32_t SoundSampleLevel(double volume);

}  // namespace qv
