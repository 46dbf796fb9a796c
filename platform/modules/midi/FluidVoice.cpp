/*
 * Plays a MIDI song from memory through FluidSynth and mixes it into the caller's stereo buffer.
 * StartFluidVoice builds settings, synthesizer and player in that order, each needing the one
 * before, and starts playback. RenderAdd then drives the song, since the player's clock is the
 * samples rendered, and returns 0 once the song and its tail are over.
 */
#include <fluidsynth.h>

#include <algorithm>
#include <mutex>

#include "platform/audio/Decoder.h"
#include "platform/modules/midi/MidiModule.h"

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

// One song with a synthesizer of its own.
class FluidVoice final : public MidiVoice {
 public:
  // Frees in reverse order of creation, as the player uses the synthesizer and that uses the
  // settings. The null checks cover a voice abandoned halfway through StartFluidVoice.
  ~FluidVoice() override {
    if (player) {
      fluid_player_stop(player);
      delete_fluid_player(player);
    }
    if (synth) delete_fluid_synth(synth);
    if (settings) delete_fluid_settings(settings);
  }

  int32_t RenderAdd(float* out, int32_t frames, float tempo_now) override {
    if (tempo_now != tempo) {
      fluid_player_set_tempo(player, FLUID_PLAYER_TEMPO_INTERNAL, tempo_now);
      tempo = tempo_now;
    }
    if (fluid_player_get_status(player) != FLUID_PLAYER_PLAYING) {
      if (tail <= 0) return 0;
      // With 300 frames of tail left and 512 asked for, this call renders 300 and the next returns
      // 0.
      frames = std::min(frames, tail);
      tail -= frames;
    }
    std::vector<float> left(static_cast<size_t>(frames)), right(static_cast<size_t>(frames));
    // FluidSynth overwrites its buffers, so the sound goes through temporaries before being added
    // to what out already holds.
    fluid_synth_write_float(synth, frames, left.data(), 0, 1, right.data(), 0, 1);
    for (int32_t i = 0; i < frames; ++i) {
      out[2 * i] += left[static_cast<size_t>(i)];
      out[2 * i + 1] += right[static_cast<size_t>(i)];
    }
    return frames;
  }

  fluid_settings_t* settings = nullptr;
  fluid_synth_t* synth = nullptr;
  fluid_player_t* player = nullptr;
  std::vector<uint8_t> song;  // the player reads it in place
  float tempo = 1;
  int32_t tail = kTailFrames;
};

std::unique_ptr<MidiVoice> StartFluidVoice(const std::vector<uint8_t>& song, bool loop, const std::string& font) {
  QuietFluidSynth();
  auto m = std::make_unique<FluidVoice>();
  m->song = song;
  m->settings = new_fluid_settings();
  if (!m->settings) return nullptr;
  fluid_settings_setnum(m->settings, "synth.sample-rate", kOutputRate);
  fluid_settings_setstr(m->settings, "player.timing-source", "sample");
  fluid_settings_setint(m->settings, "synth.lock-memory", 0);
  // One core means no extra rendering threads.
  fluid_settings_setint(m->settings, "synth.cpu-cores", 1);
  m->synth = new_fluid_synth(m->settings);
  // From here on, an early return lets the unique_ptr free whatever was built.
  if (!m->synth || fluid_synth_sfload(m->synth, font.c_str(), 1) == FLUID_FAILED) return nullptr;
  m->player = new_fluid_player(m->synth);
  if (!m->player || fluid_player_add_mem(m->player, m->song.data(), m->song.size()) != FLUID_OK) return nullptr;
  // -1 repeats without end, so a looping song does not reach its tail; 1 plays it once.
  fluid_player_set_loop(m->player, loop ? -1 : 1);
  if (fluid_player_play(m->player) != FLUID_OK) return nullptr;
  return m;
}

const RMidiModule kMidiTable{{kModuleAbi, sizeof(RMidiModule)}, StartFluidVoice};

}  // namespace

}  // namespace platform::audio

QV_MODULE_ENTRY(midi, platform::audio::kMidiTable)
