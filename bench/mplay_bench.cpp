// Two connections on the loopback address, a host and a joiner, exchanging guaranteed
// messages of 100 bytes: the rate of 10,000 one-way messages (counter "messages_per_s",
// after a round untimed),
// and the round trip of one message answered at once (median in microseconds).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

#include "bench/Bench_Main.h"
#include "platform/net/NetSession.h"

namespace {

namespace pn = platform::net;

constexpr pn::Guid kGame = {42};

struct Pair {
  pn::NetConnection host, joiner;
  uint32_t host_id = 0, joiner_id = 0;
  bool Open(uint16_t port) {
    std::vector<pn::RSessionEntry> found;
    return host.InitializeTCPIP("127.0.0.1", port) && joiner.InitializeTCPIP("127.0.0.1", port) &&
           host.CreateSession(kGame, "bench", 0, false) && host.CreatePlayer("host", host_id) &&
           joiner.EnumSessions(kGame, found) && !found.empty() && joiner.JoinSession(kGame, found[0]) &&
           joiner.CreatePlayer("joiner", joiner_id);
  }
};

// The next payload into a buffer the caller keeps, as the game's pump keeps one.
bool Take(pn::NetConnection& c, std::vector<uint8_t>& payload) {
  uint32_t from = 0;
  for (int spin = 0; spin < 2000000; ++spin) {
    if (c.Receive(from, payload)) return true;
    std::this_thread::yield();
  }
  return false;
}

void GuaranteedMessages(benchmark::State& state) {
  Pair pair;
  if (!pair.Open(47901)) {
    state.SkipWithError("no session");
    return;
  }
  const std::vector<uint8_t> message(100, 0x5A);
  std::vector<uint8_t> taken;
  // One round untimed first: ENet starts from a cautious guess of the round trip, so a
  // datagram lost early costs half a second until it has measured the link.
  for (int i = 0; i < 10000; ++i) pair.joiner.Send(pair.joiner_id, pair.host_id, true, message);
  for (int i = 0; i < 10000; ++i)
    if (!Take(pair.host, taken)) {
      state.SkipWithError("lost");
      return;
    }
  int64_t sent = 0;
  for (auto _ : state) {
    for (int i = 0; i < 10000; ++i) pair.joiner.Send(pair.joiner_id, pair.host_id, true, message);
    for (int i = 0; i < 10000; ++i)
      if (!Take(pair.host, taken)) {
        state.SkipWithError("lost");
        return;
      }
    sent += 10000;
  }
  state.counters["messages_per_s"] = benchmark::Counter(static_cast<double>(sent), benchmark::Counter::kIsRate);
}

void RoundTrip(benchmark::State& state) {
  Pair pair;
  if (!pair.Open(47902)) {
    state.SkipWithError("no session");
    return;
  }
  const std::vector<uint8_t> message(100, 0x5A);
  std::vector<uint8_t> taken;
  std::vector<double> micros;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    pair.joiner.Send(pair.joiner_id, pair.host_id, true, message);
    if (!Take(pair.host, taken)) break;
    pair.host.Send(pair.host_id, pair.joiner_id, true, message);
    if (!Take(pair.joiner, taken)) break;
    micros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
  }
  if (micros.empty()) return;
  std::nth_element(micros.begin(), micros.begin() + static_cast<std::ptrdiff_t>(micros.size() / 2), micros.end());
  state.counters["median_round_trip_us"] = micros[micros.size() / 2];
}

}  // namespace

BENCHMARK(GuaranteedMessages)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(RoundTrip)->Unit(benchmark::kMicrosecond)->UseRealTime()->Iterations(500);
QV_BENCHMARK_MAIN();
