// The loader on a large generated game: at least 64 MB of compressed blocks (included
// files of 1 MB of text each; the whole load also at 4 and 16 MB, and the growth from
// size to size is printed after the table). Reports, in MB/s of the bytes each stage
// consumes:
//   BM_Unscramble  the body's unscrambling (the scrambled body)
//   BM_Inflate     zlib alone inflating the same blocks (the compressed bytes)
//   BM_WholeLoad   locating and reading the whole game data (the file), with the
//                  file's copy in memory as it is read from disk; its counters give
//                  the peak of resident memory above what was resident before the load,
//                  as a multiple of the file's size (peak_per_file), and the load's time
//                  as a multiple of inflating the blocks alone (per_inflate)
// The unscramble must stay well ahead of inflating (five times or more).
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "bench/Growth_Report.h"
#include "runner/core/Support_Stream.h"
#include "runner/core/DataNew_Main.h"
#include "runner/game/Runner_Load.h"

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
};

void WriteEmptyList(CStream& s, int32_t version) {
  s.WriteInteger(version);
  s.WriteInteger(0);
}

// The game with at least mb MB of compressed blocks, made once for each size.
const Generated& Game(int mb = 64) {
  static std::map<int, Generated> games;
  auto [it, made] = games.try_emplace(mb);
  if (!made) return it->second;
  Generated& g = it->second;
  {
    // Text-like data that deflates about 2:1, made by a small generator.
    uint32_t state = 12345;
    const size_t raw_block = 1 << 20;
    std::vector<uint8_t> raw(raw_block);
    while (g.compressed_bytes < (static_cast<size_t>(mb) << 20) + (1u << 20)) {
      for (auto& b : raw) {
        state = state * 1103515245u + 12345u;
        b = static_cast<uint8_t>("etaoin shrdlucmfwypvbgkqjxz\r\n"[(state >> 16) % 29]);
      }
      // An included file record holding the text, as the loader reads it.
      CStream record;
      record.WriteInteger(800);
      record.WriteString("block" + std::to_string(g.blocks.size()) + ".txt");
      record.WriteString("");     // source path
      record.WriteBoolean(true);  // available
      record.WriteInteger(static_cast<int32_t>(raw_block));
      record.WriteBoolean(true);  // stored
      record.WriteStream(raw);
      record.WriteInteger(0);  // not exported
      record.WriteString("");
      for (int i = 0; i < 3; ++i) record.WriteBoolean(false);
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
    WriteEmptyList(body, 700);                          // extension packages
    for (int i = 0; i < 10; ++i) WriteEmptyList(body, 800);  // triggers .. objects
    WriteEmptyList(body, 800);                          // rooms
    body.WriteInteger(100000);
    body.WriteInteger(10000000);
    body.WriteInteger(800);  // included files: the blocks
    body.WriteInteger(static_cast<int32_t>(g.blocks.size()));
    for (const auto& b : g.blocks) body.WriteStream(b);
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
  std::vector<uint8_t> out((1 << 20) + 4096);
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
  std::vector<uint8_t> out((1 << 20) + 4096);
  const auto start = std::chrono::steady_clock::now();
  for (const auto& block : g.blocks) {
    uLongf size = static_cast<uLongf>(out.size());
    uncompress(out.data(), &size, block.data(), static_cast<uLong>(block.size()));
    benchmark::DoNotOptimize(out.data());
  }
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_WholeLoad(benchmark::State& state) {
  const Generated& g = Game(static_cast<int>(state.range(0)));
  setenv("QV_ANSWERS", "/dev/null", 1);
  const double inflate = InflateSeconds(g);
  int64_t peak = 0;
  double seconds = 0;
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
    state.PauseTiming();
    qv::ClearDataFiles();
    state.ResumeTiming();
  }
  const double file = static_cast<double>(g.file.size());
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(g.file.size()));
  state.counters["file_MB"] = file / (1 << 20);
  state.counters["peak_per_file"] = static_cast<double>(peak) / file;
  if (state.iterations() > 0)
    state.counters["per_inflate"] = seconds / static_cast<double>(state.iterations()) / inflate;
}

BENCHMARK(BM_Unscramble)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Inflate)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WholeLoad)->Arg(4)->Arg(16)->Arg(64)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return bench::RunWithGrowthReport(argc, argv, true); }
