// The payloads that arrived for a connection and that its game has not taken yet, oldest
// first, each with its sender, within bounds on their count and bytes.
//
// The bounds are shared, yet no sender can crowd the others out: once the queue is at
// its bounds, a payload is still taken while its sender has less waiting than its share
// of them (the bounds divided among the session's players). Whoever floods the queue
// loses only its own payloads, and the queue never holds more than twice its bounds.
//
// Payloads are copied in and out of storage that the queue keeps, so that a stream of
// them allocates nothing once the storage has grown to what waits at a time (it is let
// go when the queue empties after a flood).
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <span>
#include <vector>

namespace platform::net {

class IncomingQueue {
 public:
  IncomingQueue(size_t max_payloads, size_t max_bytes) : max_payloads_(max_payloads), max_bytes_(max_bytes) {}

  // Queues a copy of the payload from the sender, or drops it as above; `players` is
  // how many players the session has now (0 counts as 1). False when dropped.
  bool Push(uint32_t from, std::span<const uint8_t> payload, size_t players);
  // The oldest payload, copied into `payload` (whose capacity is kept); false when none
  // waits.
  bool Pop(uint32_t& from, std::vector<uint8_t>& payload);

  size_t Size() const { return entries_.size(); }
  bool Empty() const { return entries_.empty(); }
  void Clear();

 private:
  struct REntry {
    uint32_t from;
    uint32_t size;
  };
  // What one sender has waiting (senders with nothing waiting have none).
  struct RSender {
    uint32_t from;
    size_t payloads;
    size_t bytes;
  };
  RSender* SenderOf(uint32_t from);

  size_t max_payloads_, max_bytes_;
  std::deque<REntry> entries_;
  // The payloads' bytes in order, the oldest from `head_` on.
  std::vector<uint8_t> bytes_;
  size_t head_ = 0;
  std::vector<RSender> senders_;
};

}  // namespace platform::net
