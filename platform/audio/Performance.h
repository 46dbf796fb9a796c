// The sound engine's machine, shaped like a DirectMusic performance: segments (decoded
// sound files, or MIDI songs for the synthesizer) are played on audio paths (a 2D
// stereo or a 3D path, each with its own volume, pan, effect chain and 3D placement),
// as secondary segments beside everything else or as the one primary segment that a
// new primary segment replaces. Everything is mixed here and handed to OpenAL Soft:
// the system's playback device, fed by an audio thread, or the loopback device, which
// renders only when asked (Render) so that tests can measure what was played.
//
// Units as the runner speaks them: volumes in hundredths of a decibel, pan from -10000
// (left) to 10000 (right), times in milliseconds. Calls come from one thread (the
// game's); the audio thread only mixes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/audio/Effects.h"

namespace platform::audio {

struct MixerState;
struct PathState;
struct SegmentData;
class Output;

// One loaded sound file. Shared by the voices that play it, so it may be released
// while it sounds (the voices stop with the next Stop or when they end).
class Segment {
 public:
  ~Segment();
  bool IsMidi() const;
  int64_t LengthMs() const;  // of the sampled frames; 0 for MIDI
  int64_t PlayingLengthMs() const;  // of the sampled frames, or how long the MIDI song plays

 private:
  friend class Performance;
  friend class AudioPath;
  std::shared_ptr<SegmentData> data_;
};

// Frames made while they play (a synthesizer, a CD track being read).
class StreamSource {
 public:
  virtual ~StreamSource() = default;
  // Adds up to frames stereo frames into out; returns how many the stream still had
  // (fewer once it has ended). Called by the mixer, on the output's thread.
  virtual int32_t RenderAdd(float* out, int32_t frames, float tempo) = 0;
};

struct Vector3 {
  float x = 0, y = 0, z = 0;
};

class AudioPath {
 public:
  ~AudioPath();
  bool Is3D() const;
  // Level -9600..0 reached over fade_ms (0: at once); false for a level outside it.
  bool SetVolume(int32_t level, int32_t fade_ms);
  int32_t Volume() const;  // the level now, on the way of a fade
  // -10000..10000: a positive pan lowers the left side by pan hundredths of a decibel,
  // a negative one the right side; false outside the range, and on a 3D path, whose
  // buffer has no pan control (its place sets the sides).
  bool SetPan(int32_t pan);
  // A new chain, every effect at its defaults; false (the chain kept) while a voice of
  // the path sounds, as the buffer refuses a new chain while it plays.
  bool SetEffects(const std::vector<EffectKind>& chain);
  std::vector<EffectKind> Effects() const;
  // The first effect of that kind in the chain gets the values; false when the chain
  // has none or it refuses them.
  bool SetModulation(EffectKind kind, const ModulationParams& p);
  bool SetEcho(const EchoParams& p);
  bool SetGargle(const GargleParams& p);
  bool SetParamEq(const ParamEqParams& p);
  bool SetReverb(const ReverbParams& p);
  bool SetCompressor(const CompressorParams& p);
  // 3D paths only (others ignore them). The listener stays at the origin facing +z
  // with +y up; distances attenuate by min / distance up to the maximum distance.
  void SetPosition(Vector3 p);
  void SetVelocity(Vector3 v);
  void SetMinDistance(float d);
  void SetMaxDistance(float d);
  void SetConeOrientation(Vector3 v);
  void SetConeAngles(int32_t inside, int32_t outside);
  void SetConeOutsideVolume(int32_t level);

 private:
  friend class Performance;
  std::shared_ptr<MixerState> mixer_;
  std::shared_ptr<PathState> state_;
};

inline constexpr int32_t kFullMasterVolume = 1000;

class Performance {
 public:
  enum class Device { System, Loopback };
  // Null when the device (or OpenAL) cannot be opened.
  static std::unique_ptr<Performance> Open(Device device);
  // QV_AUDIO_DEVICE chooses: "loopback" the loopback device, "none" no device at all,
  // anything else the system's playback device.
  static std::unique_ptr<Performance> OpenFromEnvironment();
  ~Performance();
  Performance(const Performance&) = delete;
  Performance& operator=(const Performance&) = delete;

  Device Kind() const { return device_; }

  // Null when the bytes are no sound file the decoders know (or a damaged one).
  std::unique_ptr<Segment> LoadSegment(const uint8_t* data, size_t size);
  std::unique_ptr<Segment> LoadSegmentFromFile(const std::string& path);
  std::unique_ptr<AudioPath> CreatePath(bool three_d);
  // A 2D path for a device that plays beside the performance rather than through it
  // (the media player, the CD drive): the master volume and tempo leave it alone.
  std::unique_ptr<AudioPath> CreateDevicePath();

  // Starts the segment once more on the path (looping for ever when loop is set). A
  // primary segment first stops the primary segment that plays.
  void Play(const Segment& segment, const AudioPath& path, bool primary, bool loop);
  // Plays a sampled segment from from_ms up to to_ms (-1: its end), starting over at
  // from_ms when loop is set; both are cut to the segment's length. A MIDI song starts
  // at its beginning whatever from_ms says, and stops at to_ms of playing time.
  void PlayRange(const Segment& segment, const AudioPath& path, int64_t from_ms, int64_t to_ms, bool loop);
  // Holds every voice of the segment where it is (paused), or lets it go on.
  void SetPaused(const Segment& segment, bool paused);
  // Milliseconds into the segment of its first voice (for a MIDI song: of playing time);
  // -1 when no voice of it is left.
  int64_t PositionMs(const Segment& segment) const;
  // Plays the stream on the path until it ends or is stopped.
  void PlayStream(const std::shared_ptr<StreamSource>& stream, const AudioPath& path);
  void StopStream(const StreamSource& stream);
  bool IsStreamPlaying(const StreamSource& stream) const;
  // Stops every voice of the segment.
  void Stop(const Segment& segment);
  bool IsPlaying(const Segment& segment) const;
  void StopAll();

  // -10000..1000, clamped. 1000 (the start) is full volume: the mix as it is; each
  // level below lowers every path but the devices' own by that many hundredths of a
  // decibel more.
  void SetMasterVolume(int32_t level);
  int32_t MasterVolume() const;
  // 0.01..100, clamped; the tempo of MIDI songs (not of those on a device's own path).
  void SetMasterTempo(float factor);
  float MasterTempo() const;
  // Where LoadSegmentFromFile looks for names that are not found as given.
  void SetSearchDirectory(const std::string& directory);

  // Loopback device: renders the next frames (interleaved stereo floats, 2 * frames
  // values) through OpenAL into out. Playback device: does nothing.
  void Render(float* out, int64_t frames);
  // Mixes the next frames without OpenAL (what the device would be handed).
  void Mix(float* out, int32_t frames);
  // Output frames mixed so far.
  int64_t FramesMixed() const;

 private:
  Performance(Device device, std::shared_ptr<MixerState> mixer);
  std::unique_ptr<AudioPath> NewPath(bool three_d, bool own_device);
  Device device_;
  std::shared_ptr<MixerState> mixer_;
  std::unique_ptr<Output> output_;
  std::string search_directory_;
};

}  // namespace platform::audio
