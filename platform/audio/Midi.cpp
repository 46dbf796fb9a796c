/*
 * Finds a soundfont, starts songs through the MIDI module, and works out how long a song plays.
 * The length comes from walking the events of each track in turn, noting the last tick and the
 * tempo changes, and then turning ticks into time.
 */
#include "platform/audio/Midi.h"

#include <algorithm>
#include <cstdlib>

#include "platform/audio/Decoder.h"
#include "platform/modules/midi/MidiModule.h"
#include "platform/os/FileSystem.h"

namespace platform::audio {

std::string SoundfontPath() {
  // An empty variable counts as unset. One that names a missing file gives no soundfont at all,
  // without trying the system's paths.
  if (const char* env = std::getenv("QV_SOUNDFONT"); env != nullptr && *env != '\0')
    return FileExists(env) ? std::string(env) : std::string();
  for (const char* path : {"/usr/share/sounds/sf2/TimGM6mb.sf2", "/usr/share/sounds/sf2/default-GM.sf2",
                           "/usr/share/sounds/sf2/FluidR3_GM.sf2"})
    if (FileExists(path)) return path;
  return {};
}

std::unique_ptr<MidiVoice> MidiVoice::Start(const std::vector<uint8_t>& song, bool loop) {
  const std::string font = SoundfontPath();
  // Checked first, so the module is not loaded for a song that could not play anyway.
  if (font.empty() || !LooksLikeMidi(song.data(), song.size())) return nullptr;
  const RMidiModule* module = LoadModule<RMidiModule>(kMidiModuleInfo);
  return module ? module->start(song, loop, font) : nullptr;
}

namespace {

// A reader of the song's bytes that fails (and stays failed) past their end.
struct MidiReader {
  const uint8_t* data;
  size_t size, at = 0;
  bool ok = true;
  uint8_t Byte() {
    if (at >= size) {
      ok = false;
      return 0;
    }
    return data[at++];
  }
  uint32_t Big(int bytes) {
    uint32_t v = 0;
    for (int i = 0; i < bytes; ++i) v = v << 8 | Byte();
    return v;
  }
  // A variable-length number: at most four bytes of seven bits.
  uint32_t Variable() {
    // Each byte adds seven bits, and a clear top bit ends the number: 0x81 0x48 gives 1 * 128 + 72
    // = 200. A fourth byte with the top bit still set is a failure.
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) {
      const uint8_t b = Byte();
      v = v << 7 | (b & 0x7f);
      if (!(b & 0x80)) return v;
    }
    ok = false;
    return v;
  }
  void Skip(uint64_t n) {
    // Comparing with the bytes that remain avoids an overflow of at + n. A failed skip moves to
    // the end.
    if (n > size - std::min(at, size)) ok = false;
    at = ok ? at + static_cast<size_t>(n) : size;
  }
};

}  // namespace

int64_t MidiLengthMs(const std::vector<uint8_t>& song) {
  if (!LooksLikeMidi(song.data(), song.size())) return 0;
  MidiReader r{song.data(), song.size()};
  r.Skip(4);
  const uint32_t header = r.Big(4);
  r.Big(2);  // the format
  const uint32_t tracks = r.Big(2);
  const uint32_t division = r.Big(2);
  // A header length below 6 wraps to a huge unsigned number, which makes Skip fail and the result
  // 0.
  r.Skip(header - 6);
  if (!r.ok || division == 0) return 0;
  std::vector<std::pair<uint64_t, uint32_t>> tempos;  // tick, microseconds a quarter note
  uint64_t last = 0;
  for (uint32_t t = 0; t < tracks && r.ok && r.at < r.size; ++t) {
    const uint32_t id = r.Big(4), length = r.Big(4);
    if (!r.ok || length > r.size - r.at) break;
    if (id != 0x4d54726b) {  // not "MTrk": a chunk of another kind
      r.Skip(length);
      continue;
    }
    // The track gets a reader of its own, so a damaged event cannot run into the next chunk.
    MidiReader k{song.data() + r.at, length};
    r.Skip(length);
    uint64_t tick = 0;
    uint8_t running = 0;
    while (k.ok && k.at < k.size) {
      tick += k.Variable();
      uint8_t status = k.Byte();
      if (status < 0x80) {
        if (!running) break;
        --k.at;  // the byte is data under the running status
        status = running;
      }
      if (status == 0xff) {
        const uint8_t type = k.Byte();
        const uint32_t n = k.Variable();
        if (type == 0x51 && n == 3) tempos.emplace_back(tick, k.Big(3));
        else k.Skip(n);
        // This leaves before last is updated, so silence ahead of the end mark does not count.
        if (type == 0x2f) break;
      } else if (status == 0xf0 || status == 0xf7) {
        k.Skip(k.Variable());
      } else if (status >= 0x80 && status < 0xf0) {
        running = status;
        // Program change and channel pressure carry one data byte, the other channel messages two.
        k.Skip((status & 0xf0) == 0xc0 || (status & 0xf0) == 0xd0 ? 1 : 2);
      } else {
        break;  // a system message that has no place in a file
      }
      if (k.ok) last = std::max(last, tick);
    }
  }
  if (division & 0x8000) {  // SMPTE: frames a second and ticks a frame
    // The high byte is the negated frame rate: 0xE728 means 25 frames of 40 ticks, so 5000 ticks
    // last 5000 ms.
    const int fps = -static_cast<int8_t>(division >> 8), per_frame = division & 0xff;
    if (fps <= 0 || per_frame == 0) return 0;
    return static_cast<int64_t>(last * 1000 / (static_cast<uint64_t>(fps) * per_frame));
  }
  // Tempo changes of all tracks apply to the whole song, but were gathered track by track. The
  // stable sort lets the later-read one win at equal ticks.
  std::stable_sort(tempos.begin(), tempos.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  double us = 0;
  uint64_t at = 0;
  uint32_t tempo = 500000;
  for (const auto& [tick, value] : tempos) {
    if (tick >= last) break;
    // With division 480, 960 ticks at 500000 and then 960 at 250000 give 1000000 + 500000
    // microseconds, so 1500 ms.
    us += static_cast<double>(tick - at) * tempo / division;
    at = tick;
    tempo = value;
  }
  us += static_cast<double>(last - at) * tempo / division;
  return static_cast<int64_t>(us / 1000);
}

}  // namespace platform::audio
