/*
 * Plays sounds from a table of reusable slots, each backed either by a segment and audio path of
 * the performance or by a file name for the one shared media player. InitSoundSystem must run
 * first; after that a load call takes a slot, and its index leads play, stop and the settings back
 * to it through the lookup helpers. Those helpers give null for a slot that does not suit the
 * request, which turns the operation into a no-op. A sound the performance cannot take falls back
 * to the player kind. InstallSoundSamples links the sound resources to these functions.
 */
#include "runner/sound/Sound_DirectX.h"

#include <algorithm>

#include "platform/app/App.h"
#include "platform/app/Dialog.h"
#include "platform/clock/Clock.h"
#include "platform/audio/Decoder.h"
#include "platform/audio/MediaCommands.h"
#include "platform/audio/MediaPlayer.h"
#include "platform/audio/Performance.h"
#include "platform/os/FileSystem.h"
#include "runner/support/Support_Number.h"
#include "runner/support/Support_Stream.h"
#include "runner/sound/Sound_Class.h"

namespace qv {

namespace pa = platform::audio;

// The engine: the performance (none without a device), the media player and its
// rewind timer, which restarts a looping player file every length milliseconds.
struct RSoundEngine {
  // The player is built with a plain pointer to this performance, so the performance has to be
  // destroyed after it.
  std::unique_ptr<pa::Performance> performance;
  std::unique_ptr<pa::MediaPlayer> player;
  std::unique_ptr<platform::Timer> rewind_timer;
  // The device settles for a while after it opens before the first sound plays; the wait
  // is taken by the first sound, not by start-up (a game without sounds never waits).
  int64_t settled_at_us = 0;
};

// The single state object that the functions below share; Engine is null until InitSoundSystem and
// again after CloseSoundSystem.
RSoundState SoundState;

// Constructor and destructor are defined here because RSoundEngine is complete only in this file,
// and unique_ptr needs the whole type to delete it.
RSoundState::RSoundState() = default;
RSoundState::~RSoundState() = default;

void RSoundState::Reset() { CloseSoundSystem(); }

namespace {

const char* const kNoDevice = "No sound device detected. Sounds might not play.";
// 200 ms: added to the clock when the device opens, and also the longest wait LetDeviceSettle can
// make.
constexpr int64_t kSettleMicroseconds = 200000;

// What is left of the device's settling time passes before the first sound (a plain
// wait of the game's thread), once.
void LetDeviceSettle() {
  // Zero means that no wait is pending, either because the device never opened or because an
  // earlier sound already took it.
  if (!SoundState.Engine || SoundState.Engine->settled_at_us == 0) return;
  // A device opened at 1000000 settles at 1200000: a first sound at 1050000 waits 150000
  // microseconds, one at 1300000 gets a negative rest and does not wait.
  const int64_t left = SoundState.Engine->settled_at_us - platform::MicroCounter();
  SoundState.Engine->settled_at_us = 0;
  if (left > 0) platform::WaitMicroseconds(std::min(left, kSettleMicroseconds));
}

// Runs on the rewind timer while a player file of known length loops; PlaySoundSample turns the
// timer on and StopSoundSample turns it off.
void RewindTimerTick() {
  if (!SoundState.Engine || !SoundState.Engine->player) return;
  SoundState.Engine->player->Rewind();
  SoundState.Engine->player->Play();
}

// The pointer goes into the vector, so it must not be kept across AllocSoundSample, which may grow
// the table and move the slots.
RSoundSample* Slot(int32_t index) {
  std::vector<RSoundSample>& slots = SoundState.SoundSamples;
  if (!SoundState.EngineStarted || index < 0 || index >= static_cast<int32_t>(slots.size())) return nullptr;
  RSoundSample& s = slots[static_cast<size_t>(index)];
  return s.in_use ? &s : nullptr;
}

// A slot that plays through the performance (kinds 0 to 2).
RSoundSample* PerformanceSlot(int32_t index) {
  // Besides the kind, both the segment and the path must exist, so a slot that was allocated but
  // not yet loaded gives null here.
  RSoundSample* s = Slot(index);
  const RSoundEngine* engine = SoundState.Engine.get();
  return s && s->kind != SOUND_KIND_PLAYER && s->segment && s->audio_path && engine && engine->performance ? s
                                                                                                           : nullptr;
}

// Drops only the platform objects; in_use, kind and file_name are left for the caller to set.
void ReleaseSampleObjects(RSoundSample& s) {
  s.audio_path.reset();
  s.segment.reset();
}

}  // namespace

void InitSoundSystem(TRunnerForm*) {
  // A second start closes the running engine first, so its samples are stopped and freed while
  // their performance still exists.
  if (SoundState.Engine && SoundState.Engine->player) CloseSoundSystem();
  SoundState.SoundSamples.clear();
  SoundState.Engine = std::make_unique<RSoundEngine>();
  SoundState.EngineStarted = true;
  SoundState.Engine->rewind_timer = std::make_unique<platform::Timer>(1000, false, RewindTimerTick);
  SoundState.Engine->performance = pa::Performance::OpenFromEnvironment();
  // Without a device the pointer is null; the player is still made, and the engine object stays.
  SoundState.Engine->player = std::make_unique<pa::MediaPlayer>(SoundState.Engine->performance.get());
  pa::SetMediaPerformance(SoundState.Engine->performance.get());
  if (!SoundState.Engine->performance) {
    platform::ShowMessage(kNoDevice);
    return;
  }
  SoundState.Engine->settled_at_us = platform::MicroCounter() + kSettleMicroseconds;
}

// The slots are freed first, while EngineStarted is still true: Slot gives null once the flag is
// off, and nothing would be stopped or released.
void CloseSoundSystem() {
  FreeAllSoundSamples();
  SoundState.EngineStarted = false;
  if (!SoundState.Engine) return;
  // The media commands and the player let go of the performance before it is destroyed below.
  pa::SetMediaPerformance(nullptr);
  if (SoundState.Engine->player) SoundState.Engine->player->Close();
  SoundState.Engine->rewind_timer.reset();
  SoundState.Engine->player.reset();
  SoundState.Engine->performance.reset();
  SoundState.Engine.reset();
}

platform::audio::Performance* SoundPerformance() {
  return SoundState.Engine ? SoundState.Engine->performance.get() : nullptr;
}

void RenderLoopbackStep(int32_t room_speed) {
  pa::Performance* p = SoundPerformance();
  // The test for a room speed below 1 also keeps the division below from dividing by zero.
  if (!p || p->Kind() != pa::Performance::Device::Loopback || room_speed < 1) return;
  // Whole frames only: the remainder of the division is dropped. The buffer holds two floats for
  // each frame.
  const int64_t frames = pa::kOutputRate / room_speed;
  std::vector<float> out(static_cast<size_t>(2 * frames));
  p->Render(out.data(), frames);
}

void SetSoundSearchDirectory(const std::string& directory) {
  if (SoundPerformance()) SoundPerformance()->SetSearchDirectory(platform::TranslatePath(directory));
}

// Takes the first free slot and appends one only when all are in use: with 0 and 2 taken and 1
// free, it gives 1. The slot has no sound yet; the load functions add the segment or file name.
int32_t AllocSoundSample(int32_t kind) {
  size_t index = 0;
  while (index < SoundState.SoundSamples.size() && SoundState.SoundSamples[index].in_use) ++index;
  if (index == SoundState.SoundSamples.size()) SoundState.SoundSamples.emplace_back();
  RSoundSample& s = SoundState.SoundSamples[index];
  pa::Performance* performance = SoundPerformance();
  // Without a performance any kind becomes the player kind, so the CreatePath calls below never
  // meet a null pointer.
  if (!performance) kind = SOUND_KIND_PLAYER;
  s.in_use = true;
  s.kind = kind;
  s.file_name.clear();
  ReleaseSampleObjects(s);
  if (kind == SOUND_KIND_NORMAL || kind == SOUND_KIND_BACKGROUND) s.audio_path = performance->CreatePath(false);
  else if (kind == SOUND_KIND_3D) s.audio_path = performance->CreatePath(true);
  // A path that could not be made also turns the slot into a player one; callers must read the
  // kind back from the slot, not trust what they asked for.
  if ((kind >= 0 && kind <= 2) && !s.audio_path) s.kind = SOUND_KIND_PLAYER;
  return static_cast<int32_t>(index);
}

// Gives -1 rather than a player slot, since the player needs a file. CSound::CreateSample takes
// that -1 as the sign to write the data to a temp file and load that.
int32_t LoadSoundSampleFromStream(const CStream& stream, int32_t kind) {
  pa::Performance* performance = SoundPerformance();
  // Checked before a slot is taken, so there is nothing to give back.
  if (!performance) return -1;
  const int32_t index = AllocSoundSample(kind);
  RSoundSample& s = SoundState.SoundSamples[static_cast<size_t>(index)];
  if (s.kind != SOUND_KIND_PLAYER) {
    s.segment = performance->LoadSegment(stream.Memory(), static_cast<size_t>(stream.Size()));
    if (!s.segment) {
      ReleaseSampleObjects(s);
      s.kind = SOUND_KIND_PLAYER;
    }
  }
  // Reached when kind 3 was asked for, when no path could be made or when the segment failed to
  // load; the slot is freed for the next caller.
  if (s.kind == SOUND_KIND_PLAYER) {
    FreeSoundSample(index);
    return -1;
  }
  return index;
}

int32_t LoadSoundSampleFromFile(const std::string& file_name, int32_t kind) {
  if (!platform::FileExists(file_name)) return -1;
  const int32_t index = AllocSoundSample(kind);
  RSoundSample& s = SoundState.SoundSamples[static_cast<size_t>(index)];
  if (s.kind != SOUND_KIND_PLAYER) {
    // The performance cannot be null here, because AllocSoundSample would have made this a player
    // slot.
    s.segment = SoundPerformance()->LoadSegmentFromFile(file_name);
    if (!s.segment) {
      ReleaseSampleObjects(s);
      s.kind = SOUND_KIND_PLAYER;
    }
  }
  // The name is kept just for the player, which opens the file anew at each play; a loaded segment
  // has no need of it.
  if (s.kind == SOUND_KIND_PLAYER) s.file_name = file_name;
  return index;
}

void FreeSoundSample(int32_t index) {
  RSoundSample* s = Slot(index);
  if (!s) return;
  // Must come before in_use is cleared and the objects are released: StopSoundSample finds the
  // slot through Slot and stops its segment.
  StopSoundSample(index);
  s->in_use = false;
  ReleaseSampleObjects(*s);
}

void FreeAllSoundSamples() {
  for (size_t i = 0; i < SoundState.SoundSamples.size(); ++i) FreeSoundSample(static_cast<int32_t>(i));
  // Emptying the table makes earlier indices invalid, and the next allocation starts at 0 again.
  SoundState.SoundSamples.clear();
}

// Volume 1 gives 1000, 0.5 gives -4500 and 0 gives -10000; 2 would give 12000 and is held at 1000.
int32_t SoundGlobalLevel(double volume) { return std::clamp(RoundToInt(volume * 11000 - 10000), -10000, 1000); }
// Worked out in 64 bits: a volume far below 0 must not wrap round into the range the
// path takes; any level outside -9600..0 is refused there.
int32_t SoundSampleLevel(double volume) {
  // Volume 1 gives 0, 0.5 gives -4800 and 0 gives -9600. Above 1 the level is positive, e.g. 4800
  // for 1.5, and is not clamped here.
  const int64_t level = int64_t{RoundToInt(volume * 9600)} - 9600;
  return static_cast<int32_t>(std::max<int64_t>(level, INT32_MIN));
}

void SetSoundGlobalVolume(double volume) {
  if (pa::Performance* p = SoundPerformance()) p->SetMasterVolume(SoundGlobalLevel(volume));
}

void SetSoundBackgroundTempo(double factor) {
  // Narrowed first, so the limits are compared in the type that is passed on: 0 becomes 0.01 and
  // 250 becomes 100.
  float t = static_cast<float>(factor);
  if (!(t >= 0.01f)) t = 0.01f;  // also a tempo that is not a number
  if (t > 100) t = 100;
  if (pa::Performance* p = SoundPerformance()) p->SetMasterTempo(t);
}

void PlaySoundSample(int32_t index, bool loop) {
  RSoundSample* s = Slot(index);
  if (!s) return;
  // Comes after the slot check, so a bad index does not use up the wait.
  LetDeviceSettle();
  if (s->kind != SOUND_KIND_PLAYER) {
    if (PerformanceSlot(index))
      SoundPerformance()->Play(*s->segment, *s->audio_path, s->kind == SOUND_KIND_BACKGROUND, loop);
    return;
  }
  // Names of up to 126 bytes pass.
  if (s->file_name.size() >= 127) {
    platform::ShowMessage("Music file name too long for player.");
    return;
  }
  if (!platform::FileExists(s->file_name) || !SoundState.Engine || !SoundState.Engine->player) return;
  pa::MediaPlayer& player = *SoundState.Engine->player;
  // There is one player for all kind 3 slots, so starting one of them cuts off whichever file was
  // playing.
  if (player.Playing()) player.Stop();
  player.SetFileName(s->file_name);
  if (!player.Open()) return;  // the player's errors are swallowed
  player.Rewind();
  const int64_t length = player.LengthMs();
  // The player loops by itself only when the length is unknown. A looping file of 4000 ms is
  // played once, and the timer rewinds it every 4000 ms.
  player.Play(loop && length <= 0);
  // Off before the interval changes, so a timer left running by an earlier looping file does not
  // rewind this one.
  SoundState.Engine->rewind_timer->SetEnabled(false);
  if (length > 0 && length <= UINT32_MAX) SoundState.Engine->rewind_timer->SetInterval(static_cast<uint32_t>(length));
  SoundState.Engine->rewind_timer->SetEnabled(loop && length > 0);
}

void StopSoundSample(int32_t index) {
  RSoundSample* s = Slot(index);
  if (!s) return;
  if (s->kind != SOUND_KIND_PLAYER) {
    if (PerformanceSlot(index)) SoundPerformance()->Stop(*s->segment);
    return;
  }
  // The player may by now hold another slot's file, which must go on playing. Slots are told apart
  // by file name alone, so two slots with the same file count as one here.
  if (!SoundState.Engine || !SoundState.Engine->player || SoundState.Engine->player->FileName() != s->file_name) return;
  if (SoundState.Engine->player->Playing()) SoundState.Engine->player->Stop();
  // Needed even when the player is not playing, or the next tick would start a looping file again.
  SoundState.Engine->rewind_timer->SetEnabled(false);
}

bool IsSoundSamplePlaying(int32_t index) {
  RSoundSample* s = Slot(index);
  if (!s) return false;
  if (s->kind != SOUND_KIND_PLAYER) return PerformanceSlot(index) && SoundPerformance()->IsPlaying(*s->segment);
  const RSoundEngine* engine = SoundState.Engine.get();
  return engine && engine->player && engine->player->FileName() == s->file_name && engine->player->Playing();
}

void StopAllSoundSamples() {
  // Free slots need no test here, since StopSoundSample ignores them.
  for (size_t i = 0; i < SoundState.SoundSamples.size(); ++i) StopSoundSample(static_cast<int32_t>(i));
}

void SetSoundSampleVolume(int32_t index, int32_t fade_ms, double volume) {
  if (RSoundSample* s = PerformanceSlot(index)) s->audio_path->SetVolume(SoundSampleLevel(volume), fade_ms);
}

void SetSoundSamplePan(int32_t index, double pan) {
  // A pan of -1 gives -10000, 0 gives 0 and 0.5 gives 5000; the value is not clamped here.
  if (RSoundSample* s = PerformanceSlot(index)) s->audio_path->SetPan(RoundToInt(pan * 10000));
}

void SetSoundSampleEffects(int32_t index, int32_t bits) {
  RSoundSample* s = PerformanceSlot(index);
  if (!s) return;
  if (bits == 0) {
    s->audio_path->SetEffects({});
    return;
  }
  // The order of the rows is the order of the chain, not that of the bits: 80 (64 + 16) gives the
  // equalizer and then the reverb.
  static constexpr struct {
    int32_t bit;
    pa::EffectKind kind;
  } kChain[] = {
      {1, pa::EffectKind::Chorus},       {2, pa::EffectKind::Echo},        {4, pa::EffectKind::Flanger},
      {8, pa::EffectKind::Gargle},       {64, pa::EffectKind::ParamEq},    {16, pa::EffectKind::WavesReverb},
      {32, pa::EffectKind::Compressor},  {128, pa::EffectKind::Distortion}, {256, pa::EffectKind::I3DL2Reverb},
  };
  std::vector<pa::EffectKind> chain;
  for (const auto& e : kChain)
    if (bits & e.bit) chain.push_back(e.kind);
  // Bits that match no row, such as 512 alone, leave the present effects as they are; only 0
  // removes them.
  if (!chain.empty()) s->audio_path->SetEffects(chain);
}

namespace {
// Narrows the script's doubles to the floats of the effect and position structures, where braces
// would refuse an implicit narrowing.
float F(double v) { return static_cast<float>(v); }
}  // namespace

void SetSoundSampleChorus(int32_t index, double wet_dry, double depth, double feedback, double frequency,
                          int32_t wave, double delay, int32_t phase) {
  // Chorus and flanger take the same set of values and share SetModulation; the effect kind tells
  // them apart.
  if (RSoundSample* s = PerformanceSlot(index))
    s->audio_path->SetModulation(pa::EffectKind::Chorus,
                                 {F(wet_dry), F(depth), F(feedback), F(frequency), wave, F(delay), phase});
}
void SetSoundSampleEcho(int32_t index, double wet_dry, double feedback, double left_delay, double right_delay,
                        int32_t pan_delay) {
  if (RSoundSample* s = PerformanceSlot(index))
    s->audio_path->SetEcho({F(wet_dry), F(feedback), F(left_delay), F(right_delay), pan_delay});
}
void SetSoundSampleFlanger(int32_t index, double wet_dry, double depth, double feedback, double frequency,
                           int32_t wave, double delay, int32_t phase) {
  if (RSoundSample* s = PerformanceSlot(index))
    s->audio_path->SetModulation(pa::EffectKind::Flanger,
                                 {F(wet_dry), F(depth), F(feedback), F(frequency), wave, F(delay), phase});
}
void SetSoundSampleGargle(int32_t index, int32_t rate, int32_t wave) {
  if (RSoundSample* s = PerformanceSlot(index)) s->audio_path->SetGargle({rate, wave});
}
void SetSoundSampleEqualizer(int32_t index, double centre, double bandwidth, double gain) {
  if (RSoundSample* s = PerformanceSlot(index)) s->audio_path->SetParamEq({F(centre), F(bandwidth), F(gain)});
}
void SetSoundSampleReverb(int32_t index, double gain, double mix, double time, double ratio) {
  if (RSoundSample* s = PerformanceSlot(index)) s->audio_path->SetReverb({F(gain), F(mix), F(time), F(ratio)});
}
void SetSoundSampleCompressor(int32_t index, double gain, double attack, double release, double threshold,
                              double ratio, double delay) {
  if (RSoundSample* s = PerformanceSlot(index))
    s->audio_path->SetCompressor({F(gain), F(attack), F(release), F(threshold), F(ratio), F(delay)});
}

namespace {
// Unlike PerformanceSlot this asks for no segment, so a 3D slot can be placed before its sound is
// loaded.
pa::AudioPath* Path3D(int32_t index) {
  RSoundSample* s = Slot(index);
  return s && s->kind == SOUND_KIND_3D && s->audio_path ? s->audio_path.get() : nullptr;
}
}  // namespace

void SetSoundSample3DPosition(int32_t index, double x, double y, double z) {
  if (pa::AudioPath* p = Path3D(index)) p->SetPosition({F(x), F(y), F(z)});
}
void SetSoundSample3DVelocity(int32_t index, double x, double y, double z) {
  if (pa::AudioPath* p = Path3D(index)) p->SetVelocity({F(x), F(y), F(z)});
}
void SetSoundSample3DDistance(int32_t index, double min_distance, double max_distance) {
  pa::AudioPath* p = Path3D(index);
  if (!p) return;
  // A negative minimum becomes 0, while the maximum is passed on unchanged.
  p->SetMinDistance(min_distance < 0 ? 0.0f : F(min_distance));
  p->SetMaxDistance(F(max_distance));
}
void SetSoundSample3DCone(int32_t index, double x, double y, double z, int32_t inside_angle,
                          int32_t outside_angle, double outside_volume) {
  pa::AudioPath* p = Path3D(index);
  if (!p) return;
  p->SetConeOrientation({F(x), F(y), F(z)});
  p->SetConeAngles(inside_angle, outside_angle);
  // Volume 1 gives 0, 0.5 gives -5000 and 0 gives -10000, with no clamp here.
  p->SetConeOutsideVolume(RoundToInt(outside_volume * 10000 - 10000));
}

void InstallSoundSamples() {
  RSoundSamples& samples = SoundSamples();
  samples.from_data = LoadSoundSampleFromStream;
  samples.from_file = LoadSoundSampleFromFile;
  // On a player slot these calls do nothing, because PerformanceSlot gives null for it.
  samples.apply = [](int32_t sample, int32_t effects, double volume, double pan) {
    // Without stored effects the call is skipped, as a newly made sample has none to remove.
    if (effects > 0) SetSoundSampleEffects(sample, effects);
    SetSoundSampleVolume(sample, 0, volume);
    SetSoundSamplePan(sample, pan);
  };
  samples.free = FreeSoundSample;
}

}  // namespace qv
