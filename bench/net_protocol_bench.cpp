// The session protocol's own cost per message, without the network: a guaranteed data
// message of 64 bytes and of 4 KB encoded as the sender does and decoded as the
// receiver does. The counter allocs_per_msg counts the heap allocations one message
// costs on the way (every operator new in the process while it runs).
//   BM_EncodeDecode        EncodePacket then DecodePacket, a new buffer and packet each
//   BM_EncodeDecodeReused  the same into a buffer and a packet kept from message to
//                          message, as a connection keeps them
//   BM_EncodeDataInPlace   the sender's encoding alone, from the payload where it is
//   BM_Batch               records as a connection batches them (as many as fit a
//                          datagram's batch of 1,372 bytes), then the batch read in place;
//                          per message
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "platform/net/NetProtocol.h"

namespace {
std::atomic<int64_t> Allocations{0};
}  // namespace

void* operator new(std::size_t n) {
  Allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n == 0 ? 1 : n)) return p;
  throw std::bad_alloc();
}
// The compiler cannot see that operator new above is the one that allocated.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace {

namespace pn = platform::net;

pn::RPacket Message(size_t bytes) {
  pn::RPacket p;
  p.kind = pn::PacketKind::Data;
  p.from = 7;
  p.to = 1;
  p.payload.assign(bytes, 0x5A);
  return p;
}

void Report(benchmark::State& state, int64_t allocations) {
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
  state.counters["allocs_per_msg"] =
      static_cast<double>(allocations) / static_cast<double>(std::max<int64_t>(state.iterations(), 1));
}

void BM_EncodeDecode(benchmark::State& state) {
  const pn::RPacket message = Message(static_cast<size_t>(state.range(0)));
  const int64_t before = Allocations.load();
  for (auto _ : state) {
    const std::vector<uint8_t> bytes = pn::EncodePacket(message);
    std::optional<pn::RPacket> back = pn::DecodePacket(bytes.data(), bytes.size());
    benchmark::DoNotOptimize(back->payload.data());
  }
  Report(state, Allocations.load() - before);
}

void BM_EncodeDecodeReused(benchmark::State& state) {
  const pn::RPacket message = Message(static_cast<size_t>(state.range(0)));
  std::vector<uint8_t> bytes;
  pn::RPacket back;
  const int64_t before = Allocations.load();
  for (auto _ : state) {
    pn::EncodePacketInto(message, bytes);
    if (!pn::DecodePacketInto(bytes.data(), bytes.size(), back)) state.SkipWithError("no packet");
    benchmark::DoNotOptimize(back.payload.data());
  }
  Report(state, Allocations.load() - before);
}

// The sender's side as a connection takes it: the data packet encoded from the payload
// where it is, into a buffer made once (ENet's own packet, in the connection).
void BM_EncodeDataInPlace(benchmark::State& state) {
  const std::vector<uint8_t> payload(static_cast<size_t>(state.range(0)), 0x5A);
  std::vector<uint8_t> out(pn::EncodedDataSize(payload.size()));
  const int64_t before = Allocations.load();
  for (auto _ : state) {
    pn::EncodeDataTo(7, 1, payload.data(), payload.size(), out.data());
    benchmark::DoNotOptimize(out.data());
  }
  Report(state, Allocations.load() - before);
}

// Messages sent while earlier ones are on their way: records appended to a batch built
// in a buffer made once, which is read whole into a kept list of views.
void BM_Batch(benchmark::State& state) {
  const std::vector<uint8_t> payload(static_cast<size_t>(state.range(0)), 0x5A);
  constexpr size_t kCapacity = 1372;
  const size_t record = pn::BatchRecordSize(7, 1, payload.size());
  const size_t per_batch = std::max<size_t>((kCapacity - pn::BATCH_HEADER_SIZE) / record, 1);
  std::vector<uint8_t> batch(pn::BATCH_HEADER_SIZE + per_batch * record);
  std::vector<pn::RDataView> records;
  int64_t messages = 0;
  const int64_t before = Allocations.load();
  for (auto _ : state) {
    pn::EncodeBatchHeader(batch.data());
    for (size_t i = 0; i < per_batch; ++i)
      pn::EncodeBatchRecord(7, 1, payload.data(), payload.size(), batch.data() + pn::BATCH_HEADER_SIZE + i * record);
    if (!pn::DecodeBatch(batch.data(), batch.size(), records)) state.SkipWithError("no batch");
    benchmark::DoNotOptimize(records.data());
    messages += static_cast<int64_t>(per_batch);
  }
  state.SetBytesProcessed(messages * state.range(0));
  state.counters["allocs_per_msg"] =
      static_cast<double>(Allocations.load() - before) / static_cast<double>(std::max<int64_t>(messages, 1));
  state.counters["messages"] = benchmark::Counter(static_cast<double>(messages), benchmark::Counter::kIsRate);
}

BENCHMARK(BM_EncodeDecode)->Arg(64)->Arg(4096);
BENCHMARK(BM_Batch)->Arg(64)->Arg(100);
BENCHMARK(BM_EncodeDataInPlace)->Arg(64)->Arg(4096);
BENCHMARK(BM_EncodeDecodeReused)->Arg(64)->Arg(4096);

}  // namespace

BENCHMARK_MAIN();
