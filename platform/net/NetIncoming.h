// The payloads that arrived for a connection and that its game has not taken yet, oldest
// first, each with its sender, within bounds on their count and bytes.
//
// The bounds are shared, yet no sender can crowd the others out: once the queue is at
// its bounds, a payload is still taken while its sender has less waiting than its share
// of them (the bounds divided among the session's players). Whoever floods the queue
// loses only its own payloads, and the queue never holds more than twice its bounds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

namespace platform::net {

class IncomingQueue {
 public:
  IncomingQueue(size_t max_payloads, size_t max_bytes) : max_payloads_(max_payloads), max_bytes_(max_bytes) {}

  // Queues the payload from the sender (moved from), or drops it as above; `players` is
  // how many players the session has now (0 counts as 1). False when dropped.
  bool Push(uint32_t from, std::vector<uint8_t>&& payload, size_t players);
  // The oldest payload, moved into `payload`; false when none waits.
  bool Pop(uint32_t& from, std::vector<uint8_t>& payload);

  size_t Size() const { return entries_.size(); }
  bool Empty() const { return entries_.empty(); }
  void Clear();

 private:
  struct REntry {
    uint32_t from;
    std::vector<uint8_t> payload;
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
  size_t bytes_ = 0;
  std::vector<RSender> senders_;
};

}  // namespace platform::net
