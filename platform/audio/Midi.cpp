#include "platform/audio/Midi.h"

#include <fluidsynth.h>

#include <algorithm>
#include <cstdlib>
#include <mutex>

#include "platform/audio/Decoder.h"
#include "platform/os/FileSystem.h"

namespace platform::audio {

namespace {

// FluidSynth's messages would go to standard error; the runner keeps that for its own.
void QuietFluidSynth() {
  static std::once_flag once;
  std::call_once(once, [] {
    for (int level : {FLUID_PANIC, FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG})
      fluid_set_log_function(level, nullptr, nullptr);
  });
}

// After the song's last event the voice runs this long for the notes to die away.
constexpr int32_t kTailFrames = kOutputRate / 2;

}  // namespace

std::string SoundfontPath() {
  if (const char* env = std::getenv("QV_SOUNDFONT"); env != nullptr && *env != '\0')
    return FileExists(env) ? std::string(env) : std::string();
  for (const char* path : {"/usr/share/sounds/sf2/TimGM6mb.sf2", "/usr/share/sounds/sf2/default-GM.sf2",
                           "/usr/share/sounds/sf2/FluidR3_GM.sf2"})
    if (FileExists(path)) return path;
  return {};
}

struct MidiVoice::Impl {
  fluid_settings_t* settings = nullptr;
  fluid_synth_t* synth = nullptr;
  fluid_player_t* player = nullptr;
  std::vector<uint8_t> song;  // the player reads it in place
  float tempo = 1;
  int32_t tail = kTailFrames;
  ~Impl() {
    if (player) {
      fluid_player_stop(player);
      delete_fluid_player(player);
    }
    if (synth) delete_fluid_synth(synth);
    if (settings) delete_fluid_settings(settings);
  }
};

std::unique_ptr<MidiVoice> MidiVoice::Start(const std::vector<uint8_t>& song, bool loop) {
  QuietFluidSynth();
  const std::string font = SoundfontPath();
  if (font.empty() || !LooksLikeMidi(song.data(), song.size())) return nullptr;
  std::unique_ptr<MidiVoice> voice(new MidiVoice());
  voice->impl_ = std::make_unique<Impl>();
  Impl& m = *voice->impl_;
  m.song = song;
  m.settings = new_fluid_settings();
  if (!m.settings) return nullptr;
  fluid_settings_setnum(m.settings, "synth.sample-rate", kOutputRate);
  fluid_settings_setstr(m.settings, "player.timing-source", "sample");
  fluid_settings_setint(m.settings, "synth.lock-memory", 0);
  fluid_settings_setint(m.settings, "synth.cpu-cores", 1);
  m.synth = new_fluid_synth(m.settings);
  if (!m.synth || fluid_synth_sfload(m.synth, font.c_str(), 1) == FLUID_FAILED) return nullptr;
  m.player = new_fluid_player(m.synth);
  if (!m.player || fluid_player_add_mem(m.player, m.song.data(), m.song.size()) != FLUID_OK) return nullptr;
  fluid_player_set_loop(m.player, loop ? -1 : 1);
  if (fluid_player_play(m.player) != FLUID_OK) return nullptr;
  return voice;
}

MidiVoice::~MidiVoice() = default;

int32_t MidiVoice::RenderAdd(float* out, int32_t frames, float tempo) {
  Impl& m = *impl_;
  if (tempo != m.tempo) {
    fluid_player_set_tempo(m.player, FLUID_PLAYER_TEMPO_INTERNAL, tempo);
    m.tempo = tempo;
  }
  if (fluid_player_get_status(m.player) != FLUID_PLAYER_PLAYING) {
    if (m.tail <= 0) return 0;
    frames = std::min(frames, m.tail);
    m.tail -= frames;
  }
  std::vector<float> left(static_cast<size_t>(frames)), right(static_cast<size_t>(frames));
  fluid_synth_write_float(m.synth, frames, left.data(), 0, 1, right.data(), 0, 1);
  for (int32_t i = 0; i < frames; ++i) {
    out[2 * i] += left[static_cast<size_t>(i)];
    out[2 * i + 1] += right[static_cast<size_t>(i)];
  }
  return frames;
}

}  // namespace platform::audio
