/*
 * Mixes the playing voices into blocks of stereo floats and lets the handles steer them. Play,
 * PlayRange and PlayStream add a Voice to the MixerState that the performance shares with its
 * paths, and the one mutex there guards what the game's thread changes and the mixer reads. The
 * output's callback pulls MixerState::Mix, which sums a path's voices with RenderVoice, runs the
 * path's effects over the sum, then applies fade, pan, 3D placement and master volume. The handles
 * only edit this shared state, so a change is heard from the next mixed block on.
 */
#include "platform/audio/Performance.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "platform/audio/Decoder.h"
#include "platform/audio/Midi.h"
#include "platform/audio/Output.h"
#include "platform/os/FileSystem.h"

namespace platform::audio {

// ---- What the mixer shares with the handles -------------------------------------------

struct SegmentData {
  // Interleaved stereo. The mixer steps one of these frames per output frame at rate 1, so they
  // have to be at kOutputRate already.
  Pcm pcm;
  std::vector<uint8_t> midi;  // the song, for MIDI segments
  bool is_midi = false;
};

// What an AudioPath handle sets and the mixer reads. The handle and each voice on the path share
// it, while the mixer's own list holds it weakly.
struct PathState {
  bool three_d = false;
  // A device's own path (the media player's, the CD drive's): the performance's master
  // volume and tempo do not reach it.
  bool own_device = false;
  double volume = 0;  // hundredths of a decibel, now
  double target = 0;
  // Fixed by SetVolume when the fade starts; without meaning once fade_left is 0.
  double step = 0;    // per frame while fading
  int64_t fade_left = 0;
  int32_t pan = 0;
  std::vector<std::unique_ptr<Effect>> effects;
  Vector3 position, velocity, cone{0, 0, 1};
  float min_distance = 1, max_distance = 1e9f;
  int32_t cone_inside = 360, cone_outside = 360, cone_outside_volume = 0;

  // Moves the stored level on by one mixed block. With volume 0, step -0.25 and 4096 frames left,
  // a block of 1024 gives -256 with 3072 left. The last part is set to the target itself, so
  // rounding in the steps does not remain.
  void AdvanceFade(int32_t frames) {
    if (fade_left <= 0) return;
    if (frames >= fade_left) {
      volume = target;
      fade_left = 0;
    } else {
      volume += step * frames;
      fade_left -= frames;
    }
  }
};

// One sounding of a segment or stream; the same segment may have several. Its shared pointers keep
// the data alive after the Segment handle is gone. A voice from PlayStream has no segment, so
// stream has to be tested before segment is used.
struct Voice {
  std::shared_ptr<SegmentData> segment;
  std::shared_ptr<PathState> path;
  std::shared_ptr<StreamSource> stream;  // MIDI songs and other streams
  double position = 0;  // frames (for streams: frames rendered)
  int64_t begin = 0;     // frames: where a loop starts over
  int64_t end = -1;      // frames: where the voice ends; -1: the segment's (stream's) end
  bool loop = false;
  bool paused = false;
  bool primary = false;
  // Set by RenderVoice and cleared away at the end of the same Mix.
  bool ended = false;
};

struct MixerState {
  mutable std::mutex mutex;
  std::vector<Voice> voices;
  // Weak, so that a path without voices still has its fade moved on, yet is not kept alive by the
  // mixer.
  std::vector<std::weak_ptr<PathState>> paths;
  int32_t master = kFullMasterVolume;
  float tempo = 1;
  int64_t frames_mixed = 0;
  // Scratch memory kept between blocks to spare allocations; used only under the mutex.
  std::vector<float> path_buffer, voice_buffer;

  void Mix(float* out, int32_t frames);
};

namespace {

constexpr double kSpeedOfSound = 343.3;  // metres (units) per second
// Hundredths of a decibel to an amplitude factor, where 20 decibels are a factor of ten: 0 gives
// 1, -600 about 0.5, -2000 gives 0.1.
double LevelToGain(double level) { return std::pow(10.0, level / 2000.0); }

// Renders one voice's next frames into buf (added); marks it ended when it ran out.
void RenderVoice(Voice& v, float* buf, int32_t frames, double rate, float tempo) {
  // A paused voice adds nothing and keeps its position, but stays in the list, so it still counts
  // as playing.
  if (v.paused) return;
  if (v.stream) {
    int32_t want = frames;
    // What remains up to the voice's end: with end 1500 and blocks of 1024, the first block asks
    // for 1024 frames and the second for 476.
    if (v.end >= 0) want = static_cast<int32_t>(std::clamp<int64_t>(v.end - static_cast<int64_t>(v.position), 0, frames));
    const int32_t got = want > 0 ? v.stream->RenderAdd(buf, want, tempo) : 0;
    v.position += got;
    // Compared with frames, not want, so that a voice cut short by its own end finishes too. The
    // Doppler rate is not applied to streams; only the tempo reaches them.
    if (got < frames) v.ended = true;
    return;
  }
  const std::vector<float>& s = v.segment->pcm.samples;
  const int64_t length = v.end >= 0 ? std::min(v.end, v.segment->pcm.Frames()) : v.segment->pcm.Frames();
  // An empty segment or an empty range ends here, which also keeps the loop's span below from
  // being zero.
  if (length <= v.begin) {
    v.ended = true;
    return;
  }
  for (int32_t i = 0; i < frames; ++i) {
    if (v.position >= static_cast<double>(length)) {
      if (!v.loop) {
        v.ended = true;
        return;
      }
      const auto span = static_cast<double>(length - v.begin);
      // Keeps the overshoot instead of jumping to begin, so a loop holds its pitch and timing:
      // with begin 100 and length 200, position 200.5 becomes 100.5.
      v.position = static_cast<double>(v.begin) + std::fmod(v.position - static_cast<double>(v.begin), span);
    }
    const auto a = static_cast<int64_t>(v.position);
    // Without a Doppler shift the samples are added unchanged, with no interpolation.
    if (rate == 1.0) {
      buf[2 * i] += s[static_cast<size_t>(2 * a)];
      buf[2 * i + 1] += s[static_cast<size_t>(2 * a + 1)];
    } else {
      const int64_t b = a + 1 < length ? a + 1 : (v.loop ? 0 : a);
      // How far the position lies between two frames: at 10.25 the result is frame 10 plus a
      // quarter of the way to the next.
      const auto t = static_cast<float>(v.position - static_cast<double>(a));
      for (int c = 0; c < 2; ++c) {
        const float x = s[static_cast<size_t>(2 * a + c)], y = s[static_cast<size_t>(2 * b + c)];
        buf[2 * i + c] += x + (y - x) * t;
      }
    }
    v.position += rate;
  }
}

// Gains of a 3D path for the two sides, and its playback rate (Doppler shift), with the
// listener at the origin.
void Place3D(const PathState& p, double& left, double& right, double& rate) {
  const double x = p.position.x, y = p.position.y, z = p.position.z;
  const double dist = std::sqrt(x * x + y * y + z * z);
  // A minimum distance of 0 is accepted by the setter, so it is raised here to keep the gain from
  // becoming 0 or undefined. The maximum is then raised to the minimum, because std::clamp needs
  // ordered limits.
  const double mind = std::max<double>(p.min_distance, 1e-6);
  const double maxd = std::max<double>(p.max_distance, mind);
  // With a minimum of 1, a source at distance 4 gets 0.25. Nearer than the minimum the gain stays
  // 1, and beyond the maximum it falls no further.
  double gain = mind / std::clamp(dist, mind, maxd);
  // The cone: full inside the inner angle, the outside volume beyond the outer one,
  // moving linearly (in hundredths of a decibel) between them.
  const double cl = std::sqrt(double{p.cone.x} * p.cone.x + double{p.cone.y} * p.cone.y + double{p.cone.z} * p.cone.z);
  if (dist > 0 && cl > 0) {
    // The angle between the cone's direction and the line from the source to the listener, hence
    // the minus sign. A source at (0, 0, 5) with cone (0, 0, 1) faces away: 180 degrees. The clamp
    // keeps rounding from giving acos a value outside its domain.
    const double cosang = -(x * p.cone.x + y * p.cone.y + z * p.cone.z) / (dist * cl);
    const double angle = std::acos(std::clamp(cosang, -1.0, 1.0)) * 180.0 / 3.14159265358979323846;
    // The stored angles span the whole cone, so each side gets half. Inside 90, outside 180 and
    // outside volume -1000 give, at 60 degrees, -1000 * 15 / 45, about -333.
    const double inner = p.cone_inside / 2.0, outer = std::max(p.cone_outside / 2.0, inner);
    double level = 0;
    if (angle >= outer) level = p.cone_outside_volume;
    else if (angle > inner) level = p.cone_outside_volume * (angle - inner) / (outer - inner);
    gain *= LevelToGain(level);
  }
  // Sine of the direction to the side, -1 to 1. Straight ahead both sides keep the full gain; at
  // 0.5 the left falls to about 0.71 while the right stays at 1, and at 1 the left is silent.
  const double side = dist > 0 ? x / dist : 0;
  left = gain * std::min(1.0, std::sqrt(std::max(0.0, 1 - side)));
  right = gain * std::min(1.0, std::sqrt(std::max(0.0, 1 + side)));
  rate = 1;
  if (dist > 0) {
    // Speed along the line from the listener, positive when moving away. Receding at 343.3 halves
    // the rate, and approaching at half that speed doubles it. The inner limit keeps the divisor
    // positive for a source approaching at the speed of sound or faster.
    const double away = (x * p.velocity.x + y * p.velocity.y + z * p.velocity.z) / dist;
    rate = std::clamp(kSpeedOfSound / std::max(kSpeedOfSound + away, 1.0), 0.25, 4.0);
  }
}

}  // namespace

// Holds the mutex for the whole block, so streams and effects called from here must not call back
// into the performance or a path: the mutex is not recursive and they would deadlock. out needs
// room for 2 * frames values.
void MixerState::Mix(float* out, int32_t frames) {
  std::fill(out, out + 2 * frames, 0.0f);
  std::lock_guard<std::mutex> lock(mutex);
  path_buffer.resize(static_cast<size_t>(2 * frames));
  std::vector<PathState*> done;
  for (size_t i = 0; i < voices.size(); ++i) {
    PathState* path = voices[i].path.get();
    // Voices are mixed by path, because effects and gains act on the path's sum. The first voice
    // of a path brings in all its others, and later ones are skipped.
    if (std::find(done.begin(), done.end(), path) != done.end()) continue;
    done.push_back(path);
    double gl = 1, gr = 1, rate = 1;
    if (path->three_d) Place3D(*path, gl, gr, rate);
    // Full master volume maps to level 0, a gain of 1; master 0 is 1000 hundredths below it, a
    // gain of about 0.32.
    const double master_gain = path->own_device ? 1.0 : LevelToGain(master - kFullMasterVolume);
    gl *= master_gain;
    gr *= master_gain;
    const float path_tempo = path->own_device ? 1.0f : tempo;
    // Pan only ever lowers the far side: 600 halves the left and leaves the right alone. A 3D path
    // keeps pan 0, since SetPan refuses it.
    if (path->pan > 0) gl *= LevelToGain(-path->pan);
    if (path->pan < 0) gr *= LevelToGain(path->pan);
    std::fill(path_buffer.begin(), path_buffer.end(), 0.0f);
    for (size_t j = i; j < voices.size(); ++j)
      if (voices[j].path.get() == path && !voices[j].ended) RenderVoice(voices[j], path_buffer.data(), frames, rate, path_tempo);
    // The effects run before the path's volume, so a fade lowers their tails as well. They run
    // only while the path has a voice in the list.
    for (auto& e : path->effects) e->Process(path_buffer.data(), frames);
    // The path's volume, moving frame by frame while it fades.
    double level = path->volume;
    // The fade is followed in local copies; the stored state moves once per block in AdvanceFade
    // below, which reaches paths without voices too. Storing it here as well would run the fade
    // twice as fast.
    int64_t left = path->fade_left;
    for (int32_t k = 0; k < frames; ++k) {
      if (left > 0) {
        level = left == 1 ? path->target : level + path->step;
        --left;
      }
      const double g = LevelToGain(level);
      out[2 * k] += static_cast<float>(path_buffer[static_cast<size_t>(2 * k)] * g * gl);
      out[2 * k + 1] += static_cast<float>(path_buffer[static_cast<size_t>(2 * k + 1)] * g * gr);
      if (left == 0 && k + 1 < frames) {
        // No fade left: the rest of the block at one gain.
        const double gs = LevelToGain(level);
        for (int32_t r = k + 1; r < frames; ++r) {
          out[2 * r] += static_cast<float>(path_buffer[static_cast<size_t>(2 * r)] * gs * gl);
          out[2 * r + 1] += static_cast<float>(path_buffer[static_cast<size_t>(2 * r + 1)] * gs * gr);
        }
        break;
      }
    }
  }
  // Must come after the mixing above, which needs the fade as it stood at the block's start.
  for (auto& w : paths)
    if (auto p = w.lock()) p->AdvanceFade(frames);
  paths.erase(std::remove_if(paths.begin(), paths.end(), [](const auto& w) { return w.expired(); }), paths.end());
  voices.erase(std::remove_if(voices.begin(), voices.end(), [](const Voice& v) { return v.ended; }), voices.end());
  for (int32_t k = 0; k < 2 * frames; ++k) {
    const float v = out[k];
    // Sums beyond full scale are clipped, not scaled down: 1.7 becomes 1. A NaN fails both
    // comparisons and v == v, and becomes silence.
    out[k] = v > 1.0f ? 1.0f : v < -1.0f ? -1.0f : (v == v ? v : 0.0f);  // never a NaN to the device
  }
  frames_mixed += frames;
}

// ---- Segment and AudioPath ------------------------------------------------------------

Segment::~Segment() = default;
bool Segment::IsMidi() const { return data_->is_midi; }
int64_t Segment::LengthMs() const { return data_->pcm.Frames() * 1000 / kOutputRate; }
int64_t Segment::PlayingLengthMs() const { return data_->is_midi ? MidiLengthMs(data_->midi) : LengthMs(); }

// Stops whatever plays on the path. The handle's share in mixer_ keeps the mutex valid even when
// the performance is destroyed first.
AudioPath::~AudioPath() {
  std::lock_guard<std::mutex> lock(mixer_->mutex);
  auto& v = mixer_->voices;
  v.erase(std::remove_if(v.begin(), v.end(), [this](const Voice& x) { return x.path == state_; }), v.end());
}

// Needs no lock: three_d is written only in NewPath, before the mixer learns of the path.
bool AudioPath::Is3D() const { return state_->three_d; }

bool AudioPath::SetVolume(int32_t level, int32_t fade_ms) {
  if (level < -9600 || level > 0) return false;
  std::lock_guard<std::mutex> lock(mixer_->mutex);
  PathState& p = *state_;
  const int64_t frames = fade_ms > 0 ? int64_t{fade_ms} * kOutputRate / 1000 : 0;
  p.target = level;
  if (frames <= 0) {
    p.volume = level;
    p.fade_left = 0;
  } else {
    p.fade_left = frames;
    // Starts from the level reached so far, so a new fade in the middle of another one goes on
    // without a jump.
    p.step = (level - p.volume) / static_cast<double>(frames);
  }
  return true;
}

// The stored level moves once per mixed block, so during a fade this changes in steps of a block.
int32_t AudioPath::Volume() const {
  std::lock_guard<std::mutex> lock(mixer_->mutex);
  return static_cast<int32_t>(std::lround(state_->volume));
}

bool AudioPath::SetPan(int32_t pan) {
  if (state_->three_d || pan < -10000 || pan > 10000) return false;
  std::lock_guard<std::mutex> lock(mixer_->mutex);
  state_->pan = pan;
  return true;
}

bool AudioPath::SetEffects(const std::vector<EffectKind>& chain) {
  std::lock_guard<std::mutex> lock(mixer_->mutex);
  // Paused voices count as well. The check and the change share one lock, so no block can be mixed
  // with a half-built chain.
  for (const Voice& v : mixer_->voices)
    if (v.path == state_) return false;
  state_->effects.clear();
  for (EffectKind k : chain) state_->effects.push_back(MakeEffect(k));
  return true;
}

std::vector<EffectKind> AudioPath::Effects() const {
  std::lock_guard<std::mutex> lock(mixer_->mutex);
  std::vector<EffectKind> kinds;
  for (const auto& e : state_->effects) kinds.push_back(e->Kind());
  return kinds;
}

namespace {
// Runs set on the first effect of the kind, with the mutex held, so set must not lock it again. A
// second effect of the same kind cannot be reached this way.
template <typename Set>
bool SetFirst(MixerState& mixer, PathState& path, EffectKind kind, Set set) {
  std::lock_guard<std::mutex> lock(mixer.mutex);
  for (auto& e : path.effects)
    if (e->Kind() == kind) return set(*e);
  return false;
}
}  // namespace

bool AudioPath::SetModulation(EffectKind kind, const ModulationParams& p) {
  return SetFirst(*mixer_, *state_, kind, [&](Effect& e) { return e.SetModulation(p); });
}
bool AudioPath::SetEcho(const EchoParams& p) {
  return SetFirst(*mixer_, *state_, EffectKind::Echo, [&](Effect& e) { return e.SetEcho(p); });
}
bool AudioPath::SetGargle(const GargleParams& p) {
  return SetFirst(*mixer_, *state_, EffectKind::Gargle, [&](Effect& e) { return e.SetGargle(p); });
}
bool AudioPath::SetParamEq(const ParamEqParams& p) {
  return SetFirst(*mixer_, *state_, EffectKind::ParamEq, [&](Effect& e) { return e.SetParamEq(p); });
}
bool AudioPath::SetReverb(const ReverbParams& p) {
  return SetFirst(*mixer_, *state_, EffectKind::WavesReverb, [&](Effect& e) { return e.SetReverb(p); });
}
bool AudioPath::SetCompressor(const CompressorParams& p) {
  return SetFirst(*mixer_, *state_, EffectKind::Compressor, [&](Effect& e) { return e.SetCompressor(p); });
}

// Locks, leaves a 2D path untouched, then runs body within the calling method. The bare return
// limits it to void methods, and body may have no comma outside parentheses, which would split the
// macro's argument.
#define QV_3D_SETTER(body)                              \
  std::lock_guard<std::mutex> lock(mixer_->mutex);      \
  if (!state_->three_d) return;                         \
  body;

namespace {
// Values that are not numbers or infinite are refused, as the 3D buffer refuses them.
bool Finite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
}  // namespace

void AudioPath::SetPosition(Vector3 p) { QV_3D_SETTER(if (Finite(p)) state_->position = p) }
// Used only for the Doppler rate; the mixer does not move the position by it, so the caller has to
// keep setting the position.
void AudioPath::SetVelocity(Vector3 v) { QV_3D_SETTER(if (Finite(v)) state_->velocity = v) }
void AudioPath::SetMinDistance(float d) { QV_3D_SETTER(if (d >= 0 && std::isfinite(d)) state_->min_distance = d) }
// May be below the minimum distance, as Place3D puts the two in order; the setters can therefore
// be called in either order.
void AudioPath::SetMaxDistance(float d) { QV_3D_SETTER(if (d > 0 && std::isfinite(d)) state_->max_distance = d) }
// Need not have length 1, since Place3D divides by its length. A zero vector switches the cone
// off.
void AudioPath::SetConeOrientation(Vector3 v) { QV_3D_SETTER(if (Finite(v)) state_->cone = v) }
// Whole angles in degrees. The pair is taken or ignored together, so inside never exceeds outside.
void AudioPath::SetConeAngles(int32_t inside, int32_t outside) {
  QV_3D_SETTER(if (inside >= 0 && outside <= 360 && inside <= outside) {
    state_->cone_inside = inside;
    state_->cone_outside = outside;
  })
}
void AudioPath::SetConeOutsideVolume(int32_t level) {
  QV_3D_SETTER(if (level >= -10000 && level <= 0) state_->cone_outside_volume = level)
}
#undef QV_3D_SETTER

// ---- Performance ----------------------------------------------------------------------

Performance::Performance(Device device, std::shared_ptr<MixerState> mixer)
    : device_(device), mixer_(std::move(mixer)) {}

std::unique_ptr<Performance> Performance::Open(Device device) {
  auto mixer = std::make_shared<MixerState>();
  std::unique_ptr<Performance> p(new Performance(device, mixer));
  // The mixer has to be complete before the output opens, because the playback thread may call mix
  // before OpenPlayback returns. The callback holds it weakly and writes silence once it is gone,
  // as the output queues the block either way.
  std::weak_ptr<MixerState> weak = mixer;
  auto mix = [weak](float* out, int32_t frames) {
    if (auto m = weak.lock()) m->Mix(out, frames);
    else std::fill(out, out + 2 * frames, 0.0f);
  };
  p->output_ = device == Device::Loopback ? Output::OpenLoopback(mix) : Output::OpenPlayback(mix);
  if (!p->output_) return nullptr;
  return p;
}

std::unique_ptr<Performance> Performance::OpenFromEnvironment() {
  const char* env = std::getenv("QV_AUDIO_DEVICE");
  const std::string choice = env ? env : "";
  // The caller gets the same null as for a device that cannot be opened.
  if (choice == "none") return nullptr;
  return Open(choice == "loopback" ? Device::Loopback : Device::System);
}

Performance::~Performance() {
  output_.reset();  // the playback thread stops before the voices go
  // Locked only after the reset, which joins the playback thread: that thread may be waiting for
  // this mutex in Mix, and joining it with the mutex held would never finish.
  std::lock_guard<std::mutex> lock(mixer_->mutex);
  mixer_->voices.clear();
}

// Sampled sound is decoded here in full, while a MIDI song is only recognised and copied. A song
// that cannot be started therefore shows only in Play, which then adds no voice.
std::unique_ptr<Segment> Performance::LoadSegment(const uint8_t* data, size_t size) {
  auto d = std::make_shared<SegmentData>();
  bool ok = false;
  switch (DetectSoundFormat(data, size)) {
    case SoundFormat::Midi:
      d->is_midi = true;
      d->midi.assign(data, data + size);
      ok = true;
      break;
    case SoundFormat::Mp3: ok = DecodeMp3(data, size, d->pcm); break;
    case SoundFormat::Sampled: ok = DecodeSampled(data, size, d->pcm); break;
    case SoundFormat::Unknown: break;
  }
  if (!ok) return nullptr;
  std::unique_ptr<Segment> s(new Segment());
  s->data_ = std::move(d);
  return s;
}

std::unique_ptr<Segment> Performance::LoadSegmentFromFile(const std::string& path) {
  std::string name = path;
  // Only a relative name not found as given is looked up in the search directory: "a.wav" with
  // "sounds" becomes "sounds/a.wav".
  if (!FileExists(name) && !search_directory_.empty() && !name.empty() && name[0] != '/')
    name = search_directory_ + "/" + name;
  std::ifstream in(name, std::ios::binary);
  if (!in) return nullptr;
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return LoadSegment(bytes.data(), bytes.size());
}

std::unique_ptr<AudioPath> Performance::CreatePath(bool three_d) { return NewPath(three_d, false); }
std::unique_ptr<AudioPath> Performance::CreateDevicePath() { return NewPath(false, true); }

std::unique_ptr<AudioPath> Performance::NewPath(bool three_d, bool own_device) {
  std::unique_ptr<AudioPath> path(new AudioPath());
  path->mixer_ = mixer_;
  path->state_ = std::make_shared<PathState>();
  path->state_->three_d = three_d;
  path->state_->own_device = own_device;
  std::lock_guard<std::mutex> lock(mixer_->mutex);
  // Registered so that its fades run even before anything plays on it.
  mixer_->paths.push_back(path->state_);
  return path;
}

void Performance::Play(const Segment& segment, const AudioPath& path, bool primary, bool loop) {
  Voice v;
  v.segment = segment.data_;
  v.path = path.state_;
  v.loop = loop;
  v.primary = primary;
  // The synthesizer is made outside the lock: loading its soundfont takes a while.
  if (v.segment->is_midi) {
    v.stream = MidiVoice::Start(v.segment->midi, loop);
    // Returns before the old primary is removed, so a song that fails to start leaves it playing.
    if (!v.stream) return;
  }
  std::lock_guard<std::mutex> lock(mixer_->mutex);
  auto& voices = mixer_->voices;
  // Removal and addition share one lock, so no block is mixed with both primaries or with neither.
  if (primary)
    voices.erase(std::remove_if(voices.begin(), voices.end(), [](const Voice& x) { return x.primary; }), voices.end());
  voices.push_back(std::move(v));
}

// Its voices are not primary: they replace nothing, and a new primary segment leaves them playing.
void Performance::PlayRange(const Segment& segment, const AudioPath& path, int64_t from_ms, int64_t to_ms,
                            bool loop) {
  Voice v;
  v.segment = segment.data_;
  v.path = path.state_;
  v.loop = loop;
  if (v.segment->is_midi) {
    v.stream = MidiVoice::Start(v.segment->midi, loop);
    if (!v.stream) return;
    if (to_ms >= 0 && !loop) v.end = to_ms * kOutputRate / 1000;
  } else {
    const int64_t frames = v.segment->pcm.Frames();
    // Limits the milliseconds before multiplying, so a huge value cannot overflow. The extra
    // millisecond makes up for the division rounding down: at a rate of 48000, 100 frames count as
    // 2 ms, the limit of 3 ms gives 144 frames, and the caller cuts that to 100. Without it the
    // last 4 would be lost.
    auto at = [&](int64_t ms) { return std::clamp<int64_t>(ms, 0, frames * 1000 / kOutputRate + 1) * kOutputRate / 1000; };
    v.begin = std::min(at(from_ms), frames);
    v.end = to_ms >= 0 ? std::min(at(to_ms), frames) : frames;
    v.position = static_cast<double>(v.begin);
  }
  std::lock_guard<std::mutex> lock(mixer_->mutex);
  mixer_->voices.push_back(std::move(v));
}

// Reaches only the voices there now; one started later is not paused.
void Performance::SetPaused(const Segment& segment, bool paused) {
  std::lock_guard<std::mutex> lock(mixer_->mutex);
  for (Voice& v : mixer_->voices)
    if (v.segment == segment.data_) v.paused = paused;
}

// Voices stay in the order they were started, so this is the oldest one left. It counts mixed
// frames, which on the playback device run ahead of what is heard by the blocks still queued.
int64_t Performance::PositionMs(const Segment& segment) const {
  std::lock_guard<std::mutex> lock(mixer_->mutex);
  for (const Voice& v : mixer_->voices)
    if (v.segment == segment.data_ && !v.ended) return static_cast<int64_t>(v.position) * 1000 / kOutputRate;
  return -1;
}

// The stream must not be null, as RenderVoice would then turn to a segment this voice lacks. It
// should sound on one voice at a time, since two would each take part of its frames.
void Performance::PlayStream(const std::shared_ptr<StreamSource>& stream, const AudioPath& path) {
  Voice v;
  v.stream = stream;
  v.path = path.state_;
  std::lock_guard<std::mutex> lock(mixer_->mutex);
  mixer_->voices.push_back(std::move(v));
}

// Once this returns, the mixer no longer calls the stream, because the lock waits for a block in
// progress. Blocks already queued on the playback device still sound.
void Performance::StopStream(const StreamSource& stream) {
  std::lock_guard<std::mutex> lock(mixer_->mutex);
  auto& v = mixer_->voices;
  v.erase(std::remove_if(v.begin(), v.end(), [&](const Voice& x) { return x.stream.get() == &stream; }), v.end());
}

bool Performance::IsStreamPlaying(const StreamSource& stream) const {
  std::lock_guard<std::mutex> lock(mixer_->mutex);
  for (const Voice& v : mixer_->voices)
    if (v.stream.get() == &stream && !v.ended) return true;
  return false;
}

void Performance::Stop(const Segment& segment) {
  std::lock_guard<std::mutex> lock(mixer_->mutex);
  auto& v = mixer_->voices;
  v.erase(std::remove_if(v.begin(), v.end(), [&](const Voice& x) { return x.segment == segment.data_; }), v.end());
}

bool Performance::IsPlaying(const Segment& segment) const {
  std::lock_guard<std::mutex> lock(mixer_->mutex);
  for (const Voice& v : mixer_->voices)
    if (v.segment == segment.data_ && !v.ended) return true;
  return false;
}

// Includes the voices on the devices' own paths.
void Performance::StopAll() {
  std::lock_guard<std::mutex> lock(mixer_->mutex);
  mixer_->voices.clear();
}

void Performance::SetMasterVolume(int32_t level) {
  std::lock_guard<std::mutex> lock(mixer_->mutex);
  mixer_->master = std::clamp(level, -10000, 1000);
}
int32_t Performance::MasterVolume() const {
  std::lock_guard<std::mutex> lock(mixer_->mutex);
  return mixer_->master;
}
void Performance::SetMasterTempo(float factor) {
  std::lock_guard<std::mutex> lock(mixer_->mutex);
  mixer_->tempo = std::clamp(factor, 0.01f, 100.0f);
}
float Performance::MasterTempo() const {
  std::lock_guard<std::mutex> lock(mixer_->mutex);
  return mixer_->tempo;
}
void Performance::SetSearchDirectory(const std::string& directory) { search_directory_ = directory; }

// No lock here: the output calls back into MixerState::Mix, which takes the mutex itself.
void Performance::Render(float* out, int64_t frames) {
  if (device_ == Device::Loopback) output_->Render(out, frames);
}

// Advances the same voices and fades as the output does, so with the playback device running, the
// frames taken here are missing from what it plays.
void Performance::Mix(float* out, int32_t frames) { mixer_->Mix(out, frames); }

int64_t Performance::FramesMixed() const {
  std::lock_guard<std::mutex> lock(mixer_->mutex);
  return mixer_->frames_mixed;
}

}  // namespace platform::audio
