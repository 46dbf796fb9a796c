#include "platform/net/NetIncoming.h"

#include <algorithm>

namespace platform::net {

namespace {

// Storage read this far is moved down when it is at least half of what is kept (each
// byte is moved about once); storage grown past this is let go when the queue empties.
constexpr size_t COMPACT_AFTER = 64u << 10;
constexpr size_t KEPT_STORAGE = 1u << 20;

}  // namespace

IncomingQueue::RSender* IncomingQueue::SenderOf(uint32_t from) {
  for (RSender& s : senders_)
    if (s.from == from) return &s;
  return nullptr;
}

bool IncomingQueue::Push(uint32_t from, std::span<const uint8_t> payload, size_t players) {
  const size_t size = payload.size();
  const size_t shares = std::max<size_t>(players, 1);
  const size_t waiting = bytes_.size() - head_;
  RSender* sender = SenderOf(from);
  const size_t has_payloads = sender ? sender->payloads : 0;
  const size_t has_bytes = sender ? sender->bytes : 0;
  const bool room = entries_.size() < max_payloads_ && waiting + size <= max_bytes_;
  const bool within_share = has_payloads < max_payloads_ / shares && has_bytes + size <= max_bytes_ / shares;
  // Past the bounds only senders within their shares add, together at most the bounds
  // again; the hard limit holds that also while the players' count changes.
  const bool below_limit = entries_.size() < 2 * max_payloads_ && waiting + size <= 2 * max_bytes_;
  if (!(room || within_share) || !below_limit) return false;
  if (!sender) sender = &senders_.emplace_back(RSender{from, 0, 0});
  ++sender->payloads;
  sender->bytes += size;
  if (head_ >= COMPACT_AFTER && head_ * 2 >= bytes_.size()) {
    bytes_.erase(bytes_.begin(), bytes_.begin() + static_cast<std::ptrdiff_t>(head_));
    head_ = 0;
  }
  bytes_.insert(bytes_.end(), payload.begin(), payload.end());
  entries_.push_back({from, static_cast<uint32_t>(size)});
  return true;
}

bool IncomingQueue::Pop(uint32_t& from, std::vector<uint8_t>& payload) {
  if (entries_.empty()) return false;
  const REntry e = entries_.front();
  entries_.pop_front();
  from = e.from;
  const auto start = bytes_.begin() + static_cast<std::ptrdiff_t>(head_);
  payload.assign(start, start + e.size);
  head_ += e.size;
  RSender* sender = SenderOf(from);
  --sender->payloads;
  sender->bytes -= e.size;
  if (sender->payloads == 0) {
    *sender = senders_.back();
    senders_.pop_back();
  }
  if (entries_.empty()) {
    head_ = 0;
    if (bytes_.capacity() > KEPT_STORAGE) std::vector<uint8_t>().swap(bytes_);
    else bytes_.clear();
  }
  return true;
}

void IncomingQueue::Clear() {
  entries_.clear();
  std::vector<uint8_t>().swap(bytes_);
  head_ = 0;
  senders_.clear();
}

}  // namespace platform::net
