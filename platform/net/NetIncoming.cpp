#include "platform/net/NetIncoming.h"

#include <algorithm>

namespace platform::net {

IncomingQueue::RSender* IncomingQueue::SenderOf(uint32_t from) {
  for (RSender& s : senders_)
    if (s.from == from) return &s;
  return nullptr;
}

bool IncomingQueue::Push(uint32_t from, std::vector<uint8_t>&& payload, size_t players) {
  const size_t size = payload.size();
  const size_t shares = std::max<size_t>(players, 1);
  RSender* sender = SenderOf(from);
  const size_t has_payloads = sender ? sender->payloads : 0;
  const size_t has_bytes = sender ? sender->bytes : 0;
  const bool room = entries_.size() < max_payloads_ && bytes_ + size <= max_bytes_;
  const bool within_share = has_payloads < max_payloads_ / shares && has_bytes + size <= max_bytes_ / shares;
  // Past the bounds only senders within their shares add, together at most the bounds
  // again; the hard limit holds that also while the players' count changes.
  const bool below_limit = entries_.size() < 2 * max_payloads_ && bytes_ + size <= 2 * max_bytes_;
  if (!(room || within_share) || !below_limit) return false;
  if (!sender) sender = &senders_.emplace_back(RSender{from, 0, 0});
  ++sender->payloads;
  sender->bytes += size;
  bytes_ += size;
  entries_.push_back({from, std::move(payload)});
  return true;
}

bool IncomingQueue::Pop(uint32_t& from, std::vector<uint8_t>& payload) {
  if (entries_.empty()) return false;
  REntry& e = entries_.front();
  from = e.from;
  payload = std::move(e.payload);
  entries_.pop_front();
  bytes_ -= payload.size();
  RSender* sender = SenderOf(from);
  --sender->payloads;
  sender->bytes -= payload.size();
  if (sender->payloads == 0) {
    *sender = senders_.back();
    senders_.pop_back();
  }
  return true;
}

void IncomingQueue::Clear() {
  entries_.clear();
  bytes_ = 0;
  senders_.clear();
}

}  // namespace platform::net
