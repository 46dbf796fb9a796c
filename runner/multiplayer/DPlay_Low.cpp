#include "runner/multiplayer/DPlay_Low.h"

#include <algorithm>
#include <cstring>

#include "runner/multiplayer/DPlay_Shared.h"
#include "runner/multiplayer/DPlay_State.h"
#include "runner/support/Run_Global.h"

namespace qv {

namespace {

constexpr size_t KEPT_PAYLOAD_BYTES = 1024;
// Past a step's time for the network, how many calls of the game's make one that still
// takes a message (PumpMessages).
constexpr int32_t HELD_PUMP_EVERY = 16;

bool Matches(int32_t filter, uint32_t sender) {
  return filter == 0 || (filter > 0 && sender == static_cast<uint32_t>(filter));
}

void PutU32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// Little-endian fields read from what arrived; missing bytes read as zero.
class RFieldReader {
 public:
  RFieldReader(const uint8_t* p, size_t n) : p_(p), n_(n) {}
  void Read(void* out, size_t size) {
    std::memset(out, 0, size);
    const size_t have = std::min(size, n_ - pos_);
    if (have) std::memcpy(out, p_ + pos_, have);
    pos_ += have;
  }
  size_t Left() const { return n_ - pos_; }
  const uint8_t* Here() const { return p_ + pos_; }
  void Skip(size_t n) { pos_ += std::min(n, Left()); }

 private:
  const uint8_t* p_;
  size_t n_;
  size_t pos_ = 0;
};

}  // namespace

std::vector<uint8_t> EncodeMessage(const TMess& m) {
  std::vector<uint8_t> out;
  out.push_back(m.kind);
  PutU32(out, static_cast<uint32_t>(m.id));
  if (m.value.IsString()) {
    out.push_back(1);
    const size_t n = std::min(m.value.str.size(), static_cast<size_t>(MESSAGE_TEXT_MAX));
    PutU32(out, static_cast<uint32_t>(n));
    out.insert(out.end(), m.value.str.begin(), m.value.str.begin() + static_cast<std::ptrdiff_t>(n));
  } else {
    out.push_back(0);
    uint8_t bytes[8];
    std::memcpy(bytes, &m.value.real, 8);
    out.insert(out.end(), bytes, bytes + 8);
  }
  return out;
}

TMess DecodeMessage(const uint8_t* data, size_t size) {
  RFieldReader r(data, data ? size : 0);
  TMess m;
  uint8_t is_text = 0;
  uint32_t id = 0;
  r.Read(&m.kind, 1);
  r.Read(&id, 4);
  m.id = static_cast<int32_t>(id);
  r.Read(&is_text, 1);
  if (is_text == 1) {
    int32_t length = 0;
    r.Read(&length, 4);
    const size_t n = std::min({static_cast<size_t>(std::max(length, 0)), static_cast<size_t>(MESSAGE_TEXT_MAX),
                               r.Left()});
    m.value = RValue::String(std::string(reinterpret_cast<const char*>(r.Here()), n));
    r.Skip(n);
  } else {
    double real = 0;
    r.Read(&real, 8);
    m.value = RValue::Real(real);
  }
  return m;
}

void CompactMessageQueue() {
  size_t to = 0;
  for (size_t i = MultiplayerState.FirstUnread; i < MultiplayerState.Queue.size(); ++i) {
    if (MultiplayerState.Queue[i].read) continue;
    // An entry already in its place stays: moving it onto itself would empty its text.
    if (to != i) MultiplayerState.Queue[to] = std::move(MultiplayerState.Queue[i]);
    ++to;
  }
  MultiplayerState.Queue.resize(to);
  MultiplayerState.FirstUnread = 0;
}

void AddMessage(TMess message) {
  if (MultiplayerState.Queue.size() >= static_cast<size_t>(MESSAGE_QUEUE_SIZE)) CompactMessageQueue();
  if (MultiplayerState.Queue.size() >= static_cast<size_t>(MESSAGE_QUEUE_SIZE)) return;
  MultiplayerState.Queue.push_back({std::move(message), false});
}

bool TakeMessage(int32_t filter, TMess& message) {
  bool taken = false;
  for (size_t i = MultiplayerState.FirstUnread; i < MultiplayerState.Queue.size(); ++i) {
    if (!MultiplayerState.Queue[i].read && Matches(filter, MultiplayerState.Queue[i].message.player)) {
      // A read entry keeps only its place until the queue is compacted: its text goes
      // with it now, so that read messages hold no memory.
      message = std::move(MultiplayerState.Queue[i].message);
      MultiplayerState.Queue[i].message.value = RValue();
      MultiplayerState.Queue[i].read = true;
      taken = true;
      break;
    }
  }
  while (MultiplayerState.FirstUnread < MultiplayerState.Queue.size() &&
         MultiplayerState.Queue[MultiplayerState.FirstUnread].read)
    ++MultiplayerState.FirstUnread;
  // Every entry read: the queue is as compacted.
  if (MultiplayerState.FirstUnread == MultiplayerState.Queue.size()) ResetMessageQueue();
  return taken;
}

int32_t CountQueuedMessages(int32_t filter) {
  int32_t n = 0;
  for (size_t i = MultiplayerState.FirstUnread; i < MultiplayerState.Queue.size(); ++i)
    if (!MultiplayerState.Queue[i].read && Matches(filter, MultiplayerState.Queue[i].message.player)) ++n;
  return n;
}

void ClearQueuedMessages(int32_t filter) {
  for (size_t i = MultiplayerState.FirstUnread; i < MultiplayerState.Queue.size(); ++i)
    if (Matches(filter, MultiplayerState.Queue[i].message.player)) MultiplayerState.Queue[i].read = true;
  CompactMessageQueue();
}

void ResetMessageQueue() {
  MultiplayerState.Queue.clear();
  MultiplayerState.FirstUnread = 0;
}

bool PumpMessages(NetConnection* connection, uint32_t) {
  if (!connection) return false;
  // A step spends at most 20 ms filling the queue from the network: a game that takes
  // messages in a loop while peers flood it would otherwise pump an endless stream (each
  // call servicing the connection for the one message it then takes), and its step
  // would never end. Past that the queue is filled again in the next step, or in the
  // same step a tenth of a second later if the game paused before its call (a game
  // that waits for a message in a loop with sleeps still sees it come; one that takes
  // them back to back does not go on for ever). Past the 20 ms, one call in
  // HELD_PUMP_EVERY still takes one message: a game that waits for one in a loop without
  // a pause sees it come, and a loop that takes messages while peers flood it gains one
  // for every HELD_PUMP_EVERY calls it makes, so it still ends.
  RMultiplayerState& state = MultiplayerState;
  const auto start = std::chrono::steady_clock::now();
  const bool paused = state.CallGap >= std::chrono::milliseconds(5);
  if (state.PumpStep != GameState.StepCounter ||
      (paused && start - state.PumpSince >= std::chrono::milliseconds(100))) {
    state.PumpStep = GameState.StepCounter;
    state.PumpSince = start;
    state.PumpSpent = {};
    state.PumpsHeld = 0;
  }
  size_t most = static_cast<size_t>(MESSAGE_QUEUE_SIZE);
  if (state.PumpSpent >= std::chrono::milliseconds(20)) {
    if (++state.PumpsHeld < HELD_PUMP_EVERY) return true;
    state.PumpsHeld = 0;
    most = 1;
  }
  // What is waiting now, at most a queue's worth: under a flood more keeps arriving
  // while the pump runs, and the game's call must end.
  const size_t taken = connection->ReceiveWaiting(state.Received, most);
  for (size_t i = 0; i < taken; ++i) {
    platform::net::RReceived& r = state.Received[i];
    if (r.from != 0) {  // 0: the system's own messages
      TMess m = DecodeMessage(r.payload.data(), r.payload.size());
      m.player = r.from;
      if (m.kind == 0) StoreSharedValue(m.id, m.value);
      else AddMessage(std::move(m));
    }
    // Buffers of small payloads are kept for the next pump; a large one is let go, so
    // that a flood of large ones does not stay held here.
    if (r.payload.capacity() > KEPT_PAYLOAD_BYTES) std::vector<uint8_t>().swap(r.payload);
  }
  state.PumpSpent += std::chrono::steady_clock::now() - start;
  return true;
}

bool SendMultiplayerMessage(NetConnection* connection, uint32_t local_player, const TMess& message, bool guaranteed) {
  if (!connection) return false;
  return connection->Send(local_player, message.player, guaranteed, EncodeMessage(message));
}

namespace {
// The game's calls on the queue: how long it went without one tells a game that waits
// from one that takes messages back to back.
void NoteGameCall() {
  const auto now = std::chrono::steady_clock::now();
  MultiplayerState.CallGap = now - MultiplayerState.LastCall;
  MultiplayerState.LastCall = now;
}
}  // namespace

bool ReceiveMultiplayerMessage(NetConnection* connection, uint32_t local_player, int32_t filter, TMess& message) {
  NoteGameCall();
  // What arrived later would queue behind a match already waiting, so the queue is
  // filled only when it holds none: a game taking messages in a loop under a flood
  // takes what is there and then one pump's worth, rather than an endless stream.
  if (TakeMessage(filter, message)) return true;
  PumpMessages(connection, local_player);
  return TakeMessage(filter, message);
}

int32_t CountMultiplayerMessages(NetConnection* connection, uint32_t local_player, int32_t filter) {
  NoteGameCall();
  PumpMessages(connection, local_player);
  return CountQueuedMessages(filter);
}

void ClearMultiplayerMessages(NetConnection* connection, uint32_t local_player, int32_t filter) {
  NoteGameCall();
  PumpMessages(connection, local_player);
  ClearQueuedMessages(filter);
}

}  // namespace qv
