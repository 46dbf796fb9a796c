// The loader on a large generated game: at least 64 MB of compressed blocks (included
// files of 1 MB of text each; the whole load also at 4 and 16 MB, and the growth from
// size to size is printed after the table), and the same with the blocks as sounds of
// 1 MB of data each, and as sounds of a quarter of the size each (music: 1, 4 and
// 16 MB). Reports, in MB/s of the bytes each stage consumes:
//   BM_Unscramble  the body's unscrambling (the scrambled body)
//   BM_Inflate     zlib alone inflating the same blocks (the compressed bytes)
//   BM_WholeLoad   locating and reading the whole game data (the file), with the
//                  file's copy in memory as it is read from disk; its counters give
//                  the peak of resident memory above what was resident before the load,
//                  as a multiple of the file's size (peak_per_file), what stays resident
//                  once the load is done (kept_per_file: the loaded resources), and the
//                  load's time as a multiple of inflating the blocks alone (per_inflate).
//                  Freed heap memory is given back before each load, so that memory the
//                  allocator kept from the last one does not hide this one's peak.
//   BM_WholeLoadSounds       the same with every block a sound's record in the sound list
//   BM_WholeLoadLargeSounds  the same with sounds of a quarter of the size each
//   BM_WholeLoadSprites      a game whose only data is 4 sprites of 2048 x 2048 pixels
//                            (one subimage and its mask each); time per load and the
//                            counters peak_MB and kept_MB (resident memory above what
//                            was resident before the load)
// The unscramble must stay well ahead of inflating (five times or more).
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <malloc.h>
#include <map>
#include <string>
#include <vector>

#include "runner/game/Runner_Seams.h"
#include "bench/Growth_Report.h"
#include "runner/support/Support_Stream.h"
#include "runner/model/DataNew_Main.h"
#include "runner/model/Sprite_Main.h"
#include "runner/game/Runner_Load.h"
#include "runner/sound/Sound_Main.h"

// Resident memory of the process, in bytes, from /proc/self/status ("VmRSS" now,
// "VmHWM" the peak since the last ResetResidentPeak).
int64_t ResidentBytes(const char* field) {
  std::FILE* f = std::fopen("/proc/self/status", "r");
  if (!f) return 0;
  char line[256];
  int64_t kb = 0;
  const size_t n = std::strlen(field);
  while (std::fgets(line, sizeof line, f))
    if (std::strncmp(line, field, n) == 0 && line[n] == ':') kb = std::atoll(line + n + 1);
  std::fclose(f);
  return kb * 1024;
}
void ResetResidentPeak() {
  if (std::FILE* f = std::fopen("/proc/self/clear_refs", "w")) {
    std::fputs("5", f);
    std::fclose(f);
  }
}

namespace {

using qv::CStream;

struct Generated {
  std::vector<std::vector<uint8_t>> blocks;  // zlib data: each an included file record
  size_t compressed_bytes = 0;
  std::vector<uint8_t> scrambled_body;
  std::array<uint8_t, 256> table{};
  std::vector<uint8_t> file;
  size_t raw_block = 0;      // the bytes of data in each block
  size_t inflated_block = 0;  // the size of each block's record once inflated
};

void WriteEmptyList(CStream& s, int32_t version) {
  s.WriteInteger(version);
  s.WriteInteger(0);
}

// What the generated blocks are: included files or sounds of 1 MB of data each, or
// sounds of a quarter of the game's size each.
enum class Blocks { Files, Sounds, LargeSounds, Sprites };

// The record of one block holding the data: an included file's, or a sound slot's
// (exists, name, then the sound's record).
CStream BlockRecord(Blocks kind, size_t index, const std::vector<uint8_t>& data) {
  CStream record;
  if (kind == Blocks::Sprites) {
    // data holds the side's pixels as words, a square picture.
    const int32_t side = static_cast<int32_t>(std::lround(std::sqrt(static_cast<double>(data.size() / 4))));
    record.WriteBoolean(true);  // exists
    record.WriteString("spr" + std::to_string(index));
    record.WriteInteger(800);
    record.WriteInteger(0);  // origin
    record.WriteInteger(0);
    record.WriteInteger(1);  // one subimage
    record.WriteInteger(800);
    record.WriteInteger(side);
    record.WriteInteger(side);
    record.WriteStream(data);
    record.WriteBoolean(false);  // one shared mask
    record.WriteInteger(800);
    record.WriteInteger(side);
    record.WriteInteger(side);
    record.WriteInteger(0);
    record.WriteInteger(side - 1);
    record.WriteInteger(side - 1);
    record.WriteInteger(0);
    std::vector<uint8_t> cells(static_cast<size_t>(side) * static_cast<size_t>(side) * 4, 0);
    for (size_t i = 0; i < cells.size(); i += 4) cells[i] = data[i + 3] > 0 ? 1 : 0;
    record.WriteBytes(cells.data(), static_cast<int64_t>(cells.size()));
    return record;
  }
  if (kind != Blocks::Files) {
    record.WriteBoolean(true);  // exists
    record.WriteString("snd" + std::to_string(index));
    record.WriteInteger(800);
    record.WriteInteger(0);  // normal sound
    record.WriteString(".wav");
    record.WriteString("snd" + std::to_string(index) + ".wav");
    record.WriteBoolean(true);  // has data
    record.WriteStream(data);
    record.WriteInteger(0);   // effects
    record.WriteReal(1);      // volume
    record.WriteReal(0);      // pan
    record.WriteBoolean(false);  // not preloaded: loading makes no samples
    return record;
  }
  record.WriteInteger(800);
  record.WriteString("block" + std::to_string(index) + ".txt");
  record.WriteString("");     // source path
  record.WriteBoolean(true);  // available
  record.WriteInteger(static_cast<int32_t>(data.size()));
  record.WriteBoolean(true);  // stored
  record.WriteStream(data);
  record.WriteInteger(0);  // not exported
  record.WriteString("");
  for (int i = 0; i < 3; ++i) record.WriteBoolean(false);
  return record;
}

void WriteBlockList(CStream& body, int32_t version, const std::vector<std::vector<uint8_t>>& blocks) {
  body.WriteInteger(version);
  body.WriteInteger(static_cast<int32_t>(blocks.size()));
  for (const auto& b : blocks) body.WriteStream(b);
}

// The game with at least mb MB of compressed blocks, made once for each size and kind.
const Generated& Game(int mb = 64, Blocks kind = Blocks::Files) {
  static std::map<std::pair<int, Blocks>, Generated> games;
  auto [it, made] = games.try_emplace({mb, kind});
  if (!made) return it->second;
  Generated& g = it->second;
  {
    // Text-like data that deflates about 2:1, made by a small generator.
    uint32_t state = 12345;
    g.raw_block = kind == Blocks::LargeSounds ? (static_cast<size_t>(mb) << 20) / 4 : size_t{1} << 20;
    if (kind == Blocks::Sprites) g.raw_block = size_t{2048} * 2048 * 4;
    std::vector<uint8_t> raw(g.raw_block);
    while (kind == Blocks::Sprites ? g.blocks.size() < 4
                                   : g.compressed_bytes < (static_cast<size_t>(mb) << 20) + (1u << 20)) {
      if (kind == Blocks::Sprites) {
        // A picture: smooth colour ramps with a little noise, opaque inside a circle.
        for (size_t i = 0; i < raw.size(); i += 4) {
          const size_t p = i / 4, x = p % 2048, y = p / 2048;
          state = state * 1103515245u + 12345u;
          const uint32_t noise = (state >> 16) & 7u;
          const int64_t dx = static_cast<int64_t>(x) - 1024, dy = static_cast<int64_t>(y) - 1024;
          raw[i] = static_cast<uint8_t>(x / 8 + noise);
          raw[i + 1] = static_cast<uint8_t>(y / 8 + noise);
          raw[i + 2] = static_cast<uint8_t>((x + y) / 16 + g.blocks.size() * 40);
          raw[i + 3] = dx * dx + dy * dy < 1000 * 1000 ? 255 : 0;
        }
      } else {
        for (auto& b : raw) {
          state = state * 1103515245u + 12345u;
          b = static_cast<uint8_t>("etaoin shrdlucmfwypvbgkqjxz\r\n"[(state >> 16) % 29]);
        }
      }
      const CStream record = BlockRecord(kind, g.blocks.size(), raw);
      g.inflated_block = static_cast<size_t>(record.Size());
      const std::vector<uint8_t>& plain = record.Bytes();
      uLongf size = compressBound(static_cast<uLong>(plain.size()));
      std::vector<uint8_t> packed(size);
      compress2(packed.data(), &size, plain.data(), static_cast<uLong>(plain.size()), 1);
      packed.resize(size);
      g.compressed_bytes += size;
      g.blocks.push_back(std::move(packed));
    }
    CStream body;
    body.WriteInteger(0);      // no fillers
    body.WriteBoolean(false);  // reserved
    body.WriteInteger(1);      // game id
    body.WriteBytes("0123456789abcdef", 16);
    const std::vector<std::vector<uint8_t>> none;
    WriteEmptyList(body, 700);  // extension packages
    WriteEmptyList(body, 800);  // triggers
    WriteEmptyList(body, 800);  // constants
    WriteBlockList(body, 800, kind == Blocks::Sounds || kind == Blocks::LargeSounds ? g.blocks : none);
    WriteBlockList(body, 800, kind == Blocks::Sprites ? g.blocks : none);  // sprites
    for (int i = 0; i < 6; ++i) WriteEmptyList(body, 800);  // backgrounds .. objects
    WriteEmptyList(body, 800);                             // rooms
    body.WriteInteger(100000);
    body.WriteInteger(10000000);
    WriteBlockList(body, 800, kind == Blocks::Files ? g.blocks : none);  // included files
    body.WriteInteger(800);  // game information
    CStream info;
    info.WriteInteger(0);
    info.WriteBoolean(false);
    info.WriteString("");
    for (int i = 0; i < 4; ++i) info.WriteInteger(100);
    for (int i = 0; i < 4; ++i) info.WriteBoolean(false);
    info.WriteStream({});
    body.WriteCompressedStream(info.Bytes());
    WriteEmptyList(body, 500);  // library initialization code
    body.WriteInteger(700);     // room order
    body.WriteInteger(1);
    body.WriteInteger(0);

    for (int i = 0; i < 256; ++i) g.table[i] = static_cast<uint8_t>((i * 167 + 13) & 255);
    g.scrambled_body = body.Bytes();
    qv::ScrambleGameBytes(g.scrambled_body.data(), static_cast<int64_t>(g.scrambled_body.size()), g.table);

    CStream file;
    file.WriteInteger(1234321);
    file.WriteInteger(800);
    file.WriteBoolean(false);
    file.WriteInteger(800);
    CStream settings;
    for (int i = 0; i < 23; ++i) settings.WriteInteger(0);
    settings.WriteBoolean(false);  // no loading bar
    settings.WriteBoolean(false);  // no loading image
    for (int i = 0; i < 7; ++i) settings.WriteInteger(i == 1 ? 255 : 0);
    file.WriteCompressedStream(settings.Bytes());
    file.WriteString("util.dll");
    file.WriteCompressedStream({1, 2, 3});
    file.WriteInteger(0);
    file.WriteInteger(0);
    file.WriteBytes(g.table.data(), 256);
    file.WriteStream(g.scrambled_body);
    g.file = file.Bytes();
  }
  return g;
}

void BM_Unscramble(benchmark::State& state) {
  const Generated& g = Game();
  std::vector<uint8_t> body = g.scrambled_body;
  for (auto _ : state) {
    qv::UnscrambleGameBytes(body.data(), static_cast<int64_t>(body.size()), g.table);
    benchmark::DoNotOptimize(body.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(body.size()));
}

void BM_Inflate(benchmark::State& state) {
  const Generated& g = Game();
  std::vector<uint8_t> out(g.inflated_block);
  for (auto _ : state) {
    for (const auto& block : g.blocks) {
      uLongf size = static_cast<uLongf>(out.size());
      uncompress(out.data(), &size, block.data(), static_cast<uLong>(block.size()));
      benchmark::DoNotOptimize(out.data());
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(g.compressed_bytes));
}

// Inflating every block once, as BM_Inflate does, in seconds.
double InflateSeconds(const Generated& g) {
  std::vector<uint8_t> out(g.inflated_block);
  const auto start = std::chrono::steady_clock::now();
  for (const auto& block : g.blocks) {
    uLongf size = static_cast<uLongf>(out.size());
    uncompress(out.data(), &size, block.data(), static_cast<uLong>(block.size()));
    benchmark::DoNotOptimize(out.data());
  }
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void WholeLoad(benchmark::State& state, Blocks kind) {
  const Generated& g = Game(static_cast<int>(state.range(0)), kind);
  setenv("QV_ANSWERS", "/dev/null", 1);
  const double inflate = InflateSeconds(g);
  int64_t peak = 0, kept = 0;
  double seconds = 0;
  malloc_trim(0);
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    ResetResidentPeak();
    const int64_t before = ResidentBytes("VmRSS");
    {
      CStream file(g.file);  // the file as read from disk
      if (!qv::LocateGameData(file)) {
        state.SkipWithError("the generated game did not load");
        break;
      }
    }
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    peak = std::max(peak, ResidentBytes("VmHWM") - before);
    kept = std::max(kept, ResidentBytes("VmRSS") - before);
    state.PauseTiming();
    qv::ClearDataFiles();
    qv::ClearSounds();
    qv::ClearSprites();
    malloc_trim(0);
    state.ResumeTiming();
  }
  const double file = static_cast<double>(g.file.size());
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(g.file.size()));
  state.counters["file_MB"] = file / (1 << 20);
  state.counters["peak_per_file"] = static_cast<double>(peak) / file;
  state.counters["kept_per_file"] = static_cast<double>(kept) / file;
  if (state.iterations() > 0)
    state.counters["per_inflate"] = seconds / static_cast<double>(state.iterations()) / inflate;
}

void BM_WholeLoad(benchmark::State& state) { WholeLoad(state, Blocks::Files); }
void BM_WholeLoadSprites(benchmark::State& state) {
  WholeLoad(state, Blocks::Sprites);
  state.counters["peak_MB"] = state.counters["peak_per_file"] * state.counters["file_MB"];
  state.counters["kept_MB"] = state.counters["kept_per_file"] * state.counters["file_MB"];
}
void BM_WholeLoadSounds(benchmark::State& state) { WholeLoad(state, Blocks::Sounds); }
void BM_WholeLoadLargeSounds(benchmark::State& state) { WholeLoad(state, Blocks::LargeSounds); }

BENCHMARK(BM_Unscramble)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Inflate)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WholeLoad)->Arg(4)->Arg(16)->Arg(64)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WholeLoadSounds)->Arg(4)->Arg(16)->Arg(64)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WholeLoadLargeSounds)->Arg(4)->Arg(16)->Arg(64)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WholeLoadSprites)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  qv::InstallSeams();
  return bench::RunWithGrowthReport(argc, argv, true);
}
