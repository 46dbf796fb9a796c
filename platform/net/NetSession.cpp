#include "platform/net/NetSession.h"

#include "platform/net/NetIncoming.h"
#include "platform/net/SerialLink.h"

#include <arpa/inet.h>
#include <enet/enet.h>
#include <fcntl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <random>
#include <span>
#include <thread>

namespace platform::net {

namespace {

constexpr size_t CHANNELS = 2;  // 0 guaranteed, 1 plain
constexpr size_t MAX_PEERS = 64;
std::atomic<uint32_t> TimeoutMs{2000};
// A connection to a host that has not joined by then is dropped, so that connections
// that never join cannot hold every slot.
std::atomic<uint32_t> JoinDeadlineMs{5000};

bool StartENet() {
  static const bool started = enet_initialize() == 0;
  return started;
}

Guid RandomGuid() {
  std::random_device device;
  Guid g;
  for (auto& b : g) b = static_cast<uint8_t>(device());
  return g;
}

// An ENet host whose socket programs that the game runs do not inherit: a copy kept
// open in a child would hold the port after this runner let it go, swallowing what is
// sent there.
// What ENet keeps for one peer is bounded well below its defaults (32 MB each): a packet
// as large as the largest of the protocol (a full player list), and the fragments of
// packets not yet whole.
constexpr size_t MAX_PACKET_BYTES = 2u << 20;
constexpr size_t MAX_WAITING_BYTES = 1u << 20;

ENetHost* CreateHost(const ENetAddress* at) {
  ENetHost* host = enet_host_create(at, MAX_PEERS, CHANNELS, 0, 0);
  if (host) {
    ::fcntl(host->socket, F_SETFD, FD_CLOEXEC);
    host->maximumPacketSize = MAX_PACKET_BYTES;
    host->maximumWaitingData = MAX_WAITING_BYTES;
  }
  return host;
}

// Discovery: a datagram of its own kind, beside ENet's on the session's port, asks every
// runner that hosts there for its sessions; the answer goes back to the asker's address.
constexpr uint8_t kDiscoveryAsk[4] = {'Q', 'V', 'D', '?'};
constexpr uint8_t kDiscoveryAnswer[4] = {'Q', 'V', 'D', '!'};
// How long answers to a discovery are gathered at most (answers on a local network come
// within moments).
constexpr uint32_t kDiscoveryWaitMs = 300;

// Where discoveries go; unset: every interface's broadcast address.
std::mutex DiscoveryLock;
std::optional<std::vector<std::string>> DiscoveryTargets;

std::vector<uint8_t> DiscoveryDatagram(const uint8_t (&kind)[4], const RPacket& p) {
  std::vector<uint8_t> bytes(kind, kind + 4);
  const std::vector<uint8_t> body = EncodePacket(p);
  bytes.insert(bytes.end(), body.begin(), body.end());
  return bytes;
}

// The packet of a discovery datagram of that kind; nothing for any other datagram.
std::optional<RPacket> DiscoveryPacket(const uint8_t (&kind)[4], const uint8_t* data, size_t size) {
  if (size < 4 || !std::equal(kind, kind + 4, data)) return std::nullopt;
  return DecodePacket(data + 4, size - 4);
}

// The broadcast addresses of this machine's IPv4 interfaces that have one (loopback has
// none), from the interfaces themselves.
std::vector<std::string> BroadcastAddresses() {
  std::vector<std::string> found;
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return found;
  for (ifaddrs* a = list; a; a = a->ifa_next) {
    if (!a->ifa_addr || a->ifa_addr->sa_family != AF_INET || !(a->ifa_flags & IFF_UP) ||
        !(a->ifa_flags & IFF_BROADCAST) || (a->ifa_flags & IFF_LOOPBACK) || !a->ifa_broadaddr ||
        a->ifa_broadaddr->sa_family != AF_INET)
      continue;
    char text[INET_ADDRSTRLEN] = {};
    const auto* in = reinterpret_cast<const sockaddr_in*>(a->ifa_broadaddr);
    if (inet_ntop(AF_INET, &in->sin_addr, text, sizeof text) &&
        std::find(found.begin(), found.end(), text) == found.end())
      found.push_back(text);
  }
  freeifaddrs(list);
  return found;
}

// One discovery: the request sent to each target at the port, and the answers gathered
// as they come (each session once, from whichever host answered first).
class DiscoveryProbe {
 public:
  DiscoveryProbe(const Guid& application, const std::vector<std::string>& targets, uint16_t port) : port_(port) {
    socket_ = enet_socket_create(ENET_SOCKET_TYPE_DATAGRAM);
    if (socket_ == ENET_SOCKET_NULL) return;
    ::fcntl(socket_, F_SETFD, FD_CLOEXEC);
    enet_socket_set_option(socket_, ENET_SOCKOPT_NONBLOCK, 1);
    enet_socket_set_option(socket_, ENET_SOCKOPT_BROADCAST, 1);
    ENetAddress any{};
    any.host = ENET_HOST_ANY;
    if (enet_socket_bind(socket_, &any) != 0) return;
    RPacket request;
    request.kind = PacketKind::EnumRequest;
    request.application = application;
    std::vector<uint8_t> bytes = DiscoveryDatagram(kDiscoveryAsk, request);
    for (const std::string& target : targets) {
      ENetAddress to{};
      if (enet_address_set_host_ip(&to, target.c_str()) != 0) continue;
      to.port = port;
      ENetBuffer buffer;
      buffer.data = bytes.data();
      buffer.dataLength = bytes.size();
      enet_socket_send(socket_, &to, &buffer, 1);
    }
  }
  ~DiscoveryProbe() {
    if (socket_ != ENET_SOCKET_NULL) enet_socket_destroy(socket_);
  }
  DiscoveryProbe(const DiscoveryProbe&) = delete;
  DiscoveryProbe& operator=(const DiscoveryProbe&) = delete;

  // Takes the answers that have arrived into sessions (those not there yet).
  void Gather(std::vector<RSessionEntry>& sessions) {
    if (socket_ == ENET_SOCKET_NULL) return;
    uint8_t data[ENET_PROTOCOL_MAXIMUM_MTU];
    for (;;) {
      ENetBuffer buffer;
      buffer.data = data;
      buffer.dataLength = sizeof data;
      ENetAddress from{};
      const int got = enet_socket_receive(socket_, &from, &buffer, 1);
      if (got <= 0) return;
      std::optional<RPacket> p = DiscoveryPacket(kDiscoveryAnswer, data, static_cast<size_t>(got));
      if (!p || p->kind != PacketKind::EnumReply) continue;
      for (RSessionEntry e : p->sessions) {
        if (e.host == 0) e.host = from.host;
        if (e.port == 0) e.port = port_;
        const bool known = std::any_of(sessions.begin(), sessions.end(),
                                       [&](const RSessionEntry& x) { return x.instance == e.instance; });
        if (!known) sessions.push_back(e);
      }
    }
  }

 private:
  ENetSocket socket_ = ENET_SOCKET_NULL;
  uint16_t port_;
};

// One servicing handles at most this many events, or events carrying this many bytes,
// and leaves the rest for the next: a flood of packets cannot hold the lock (and the
// game waiting on it) for longer than that much work.
constexpr int MAX_EVENTS_PER_SERVICE = 256;
constexpr size_t MAX_BYTES_PER_SERVICE = 1u << 20;
constexpr int GAME_CALL_EVENTS = 16;

// ENet walks a peer's whole queue each time it sends while the peer's window is full, so
// a long queue costs every servicing (a burst of thousands of messages, many times its
// own sending). A peer is given at most this many packets at a time, several windows'
// worth; the reliable ones beyond wait in its RQueued, in order, until ENet lets some go.
constexpr size_t MAX_HANDED_PACKETS = 1024;

// A batch of data records being filled for a peer: built in ENet's packet itself, which
// is made with room for a whole batch and cut to what it holds when it is queued.
struct RBatch {
  ENetPacket* packet = nullptr;
  size_t used = 0;
};

// What is queued for one peer until ENet lets each packet go: handed to ENet or held;
// and the batches being filled for it, one for each channel.
struct RQueued {
  size_t bytes = 0;
  size_t packets = 0;
  std::vector<ENetPacket*> held;  // reliable, not handed yet: from `first` on
  size_t first = 0;
  uint32_t connection = 0;  // the ENet connection they are for (a slot is used again)
  std::array<RBatch, CHANNELS> batches{};

  size_t Held() const { return held.size() - first; }
  size_t Handed() const { return packets - Held(); }
  bool Filling() const {
    return std::any_of(batches.begin(), batches.end(), [](const RBatch& b) { return b.packet != nullptr; });
  }
};

// A peer whose data points at its RQueued (set by the host when it connects) counts
// what is queued for it.
void ReleaseQueued(ENetPacket* packet) {
  if (auto* queued = static_cast<RQueued*>(packet->userData)) {
    queued->bytes -= packet->dataLength;
    --queued->packets;
  }
}

void Hand(ENetPeer* peer, ENetPacket* packet, uint8_t channel) {
  if (enet_peer_send(peer, channel, packet) != 0) enet_packet_destroy(packet);
}

uint8_t ChannelOf(bool reliable) { return reliable ? 0 : 1; }

// The packet, counted while queued for the peer: handed to ENet, or held behind the
// reliable ones held already.
void QueuePacket(ENetPeer* peer, RQueued* queued, ENetPacket* packet, bool reliable) {
  if (queued) {
    const bool hold = reliable && (queued->Held() > 0 || queued->Handed() >= MAX_HANDED_PACKETS);
    packet->userData = queued;
    packet->freeCallback = ReleaseQueued;
    queued->bytes += packet->dataLength;
    ++queued->packets;
    if (hold) {
      queued->held.push_back(packet);
      return;
    }
  }
  Hand(peer, packet, ChannelOf(reliable));
}

// The batch being filled on the channel, if any, is queued (cut to its records): what
// is sent to the peer on that channel afterwards goes behind it.
void EndBatch(ENetPeer* peer, RQueued& queued, uint8_t channel) {
  RBatch& batch = queued.batches[channel];
  if (!batch.packet) return;
  ENetPacket* packet = batch.packet;
  enet_packet_resize(packet, batch.used);  // smaller: only the length changes
  batch = RBatch{};
  QueuePacket(peer, &queued, packet, channel == 0);
}

void EndBatches(ENetPeer* peer, RQueued& queued) {
  for (uint8_t channel = 0; channel < CHANNELS; ++channel) EndBatch(peer, queued, channel);
}

// Hands the peer's held packets to ENet while it has room for them, after the batches
// being filled for it; with `all`, every one (before the peer is let go once its queue
// is through). A peer no longer connected takes none: they are dropped.
void DropHeld(RQueued& queued);

void HandHeld(ENetPeer* peer, bool all = false) {
  auto* queued = static_cast<RQueued*>(peer->data);
  if (!queued) return;
  if (queued->connection != peer->connectID) DropHeld(*queued);
  EndBatches(peer, *queued);
  while (queued->Held() > 0 && (all || queued->Handed() < MAX_HANDED_PACKETS))
    Hand(peer, queued->held[queued->first++], 0);
  if (queued->Held() == 0) {
    queued->held.clear();
    queued->first = 0;
  } else if (queued->first > queued->held.size() / 2) {
    queued->held.erase(queued->held.begin(), queued->held.begin() + static_cast<std::ptrdiff_t>(queued->first));
    queued->first = 0;
  }
}

// Drops what is held for a peer slot (its peer gone, or the slot taken by a new one),
// and the batches being filled.
void DropHeld(RQueued& queued) {
  for (RBatch& batch : queued.batches) {
    if (batch.packet) enet_packet_destroy(batch.packet);  // not counted yet
    batch = RBatch{};
  }
  std::vector<ENetPacket*> held;
  held.swap(queued.held);
  const size_t first = queued.first;
  queued.first = 0;
  for (size_t i = first; i < held.size(); ++i) enet_packet_destroy(held[i]);  // uncounted by ReleaseQueued
}

// A packet of that many bytes for the peer, encoded by `encode` straight into ENet's own
// buffer (no buffer of ours beside it), queued behind the batch being filled on its
// channel.
template <typename Encode>
void SendEncoded(ENetPeer* peer, size_t size, bool reliable, Encode encode) {
  if (!peer) return;
  auto* queued = static_cast<RQueued*>(peer->data);
  if (queued) EndBatch(peer, *queued, ChannelOf(reliable));
  ENetPacket* packet = enet_packet_create(nullptr, size, reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
  if (!packet) return;
  encode(packet->data);
  QueuePacket(peer, queued, packet, reliable);
}

// The most a batch holds: what ENet sends in one datagram without cutting it into
// fragments, so that a batch costs one command, one acknowledgement and, unreliable, is
// lost or not as one datagram.
size_t BatchCapacity(const ENetPeer* peer) {
  return peer->mtu - sizeof(ENetProtocolHeader) - sizeof(ENetProtocolSendFragment);
}

// A data packet for the peer: a record in the batch being filled on its channel (begun
// if none is), which is queued once the next would not fit; a payload too large for a
// batch goes in a packet of its own. A peer that counts nothing queued takes packets of
// their own too.
void SendData(ENetPeer* peer, uint32_t from, uint32_t to, std::span<const uint8_t> payload, bool reliable) {
  if (!peer) return;
  auto* queued = static_cast<RQueued*>(peer->data);
  const size_t record = BatchRecordSize(from, to, payload.size());
  const size_t capacity = BatchCapacity(peer);
  if (!queued || BATCH_HEADER_SIZE + record > capacity) {
    SendEncoded(peer, EncodedDataSize(payload.size()), reliable,
                [&](uint8_t* out) { EncodeDataTo(from, to, payload.data(), payload.size(), out); });
    return;
  }
  const uint8_t channel = ChannelOf(reliable);
  RBatch& batch = queued->batches[channel];
  if (batch.packet && batch.used + record > batch.packet->dataLength) EndBatch(peer, *queued, channel);
  if (!batch.packet) {
    batch.packet = enet_packet_create(nullptr, capacity, reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
    if (!batch.packet) return;
    EncodeBatchHeader(batch.packet->data);
    batch.used = BATCH_HEADER_SIZE;
  }
  EncodeBatchRecord(from, to, payload.data(), payload.size(), batch.packet->data + batch.used);
  batch.used += record;
}

void SendPacket(ENetPeer* peer, const RPacket& p, bool reliable = true) {
  SendEncoded(peer, EncodedSize(p), reliable, [&](uint8_t* out) { EncodePacketTo(p, out); });
}

RPacket DataPacket(uint32_t from, uint32_t to, std::span<const uint8_t> payload) {
  RPacket data;
  data.kind = PacketKind::Data;
  data.from = from;
  data.to = to;
  data.payload.assign(payload.begin(), payload.end());
  return data;
}

// Whether nothing sent to the peer is still on its way: not yet sent, or sent reliably
// and not yet acknowledged.
bool Idle(const ENetPeer* peer) {
  return peer && enet_list_empty(&peer->outgoingCommands) && enet_list_empty(&peer->sentReliableCommands);
}

// Beyond this much queued for one peer, what the host relays to it is dropped: a peer
// that cannot keep up with the others' data makes neither the host's memory nor its
// work grow (ENet walks a peer's whole queue each time it sends while the peer's window
// is full, so a long queue costs every servicing).
constexpr size_t MAX_QUEUED_BYTES = 1u << 20;
constexpr size_t MAX_QUEUED_PACKETS = 1024;

bool Backlogged(const ENetPeer* peer) {
  const auto* queued = peer ? static_cast<const RQueued*>(peer->data) : nullptr;
  return queued && (queued->bytes > MAX_QUEUED_BYTES || queued->packets >= MAX_QUEUED_PACKETS);
}

// A peer of the host: joined or not, and its player once made.
struct RPeer {
  ENetPeer* peer = nullptr;
  bool joined = false;
  uint32_t player = 0;
  std::chrono::steady_clock::time_point connected = std::chrono::steady_clock::now();
};

struct RHeld {
  RPacket packet;
  bool reliable;
};

}  // namespace

struct NetConnection::State {
  std::mutex lock;
  bool initialized = false;
  ENetAddress target{};  // the host named by the connection
  bool any_interface = false;  // named as this machine: a host here listens on every interface

  // Either a host (listening) or a client of one host.
  enum class Role { None, Host, Client } role = Role::None;
  ENetHost* enet = nullptr;
  ENetPeer* server = nullptr;  // client: the host
  // Over a serial line there is one peer, the other end, and no ENet: the host's one
  // peer has no ENet peer, and a client's host is the line itself while joined.
  std::unique_ptr<SerialLink> serial;
  bool serial_joined = false;

  // The session.
  Guid application{}, instance{};
  std::string session_name;
  uint32_t max_players = 0;
  bool connected_to_server = false;
  bool session_lost = false;

  // Players: local ones made here, and everyone the host knows in join order.
  std::vector<RPlayerEntry> local_players;
  std::vector<RPlayerEntry> all_players;  // host: everyone; client: the host's list
  std::vector<RPeer> peers;               // host
  uint32_t next_player = 1;

  // Answers a client waits for.
  uint32_t next_request = 1;
  std::optional<RPacket> join_reply;
  std::optional<RPacket> created;

  std::array<RQueued, MAX_PEERS> queued{};  // host: what is queued for each ENet peer slot
  std::vector<RDataView> records;           // of the batch being taken in
  IncomingQueue incoming{MAX_INCOMING, MAX_INCOMING_BYTES};

  // Moving the host role. `migrate` is the session's setting (a joiner learns it from
  // the host's successor lists); `successors` the runners that could host next, as the
  // host last listed them. When the host is gone, every runner takes the player of
  // lowest id among them as the next host: that runner keeps its ENet host (the one the
  // old host saw it at) and waits for the others, who connect to it there and rejoin
  // with their player ids.
  bool migrate = false;
  std::vector<RSuccessor> successors;
  enum class Migration { None, Reconnecting, Awaiting } migration = Migration::None;
  std::chrono::steady_clock::time_point migration_deadline;
  std::vector<RSuccessor> former;  // new host: the list it took over, to check rejoins
  std::vector<uint32_t> awaited;   // new host: players not back yet
  std::vector<std::pair<uint32_t, RHeld>> held;            // new host: data for those
  std::vector<RHeld> held_out;                             // joiner: data while reconnecting
  // Rejoins before we knew the host gone, from where they came; a runner that left since
  // has no peer any more: it left the session on its way back.
  struct REarly {
    ENetPeer* peer;
    ENetAddress from;
    RPacket rejoin;
  };
  std::vector<REarly> early;

  // Once the host role has moved, newcomers still look for the session at the address
  // and port they were given, where nobody listens any more. Every runner left in it
  // tries to listen there (only one on the machine at that address can) and answers
  // enumeration with where the session's host is now.
  bool moved = false;
  ENetHost* listener = nullptr;
  std::chrono::steady_clock::time_point listener_retry;

  // Leaving: set while the connection ends, so that nothing more is taken in.
  bool closing = false;

  std::thread worker;
  std::atomic<bool> stop{false};

  ~State() {
    stop = true;
    if (worker.joinable()) worker.join();
    std::lock_guard<std::mutex> g(lock);
    CloseLocked();
  }

  void StartWorker() {
    if (worker.joinable()) return;
    worker = std::thread([this] {
      while (!stop) {
        bool busy = false;
        {
          std::lock_guard<std::mutex> g(lock);
          ServiceLocked(0);
          busy = BackedUpLocked();
        }
        std::this_thread::sleep_for(busy ? std::chrono::microseconds(100) : std::chrono::microseconds(2000));
      }
    });
  }

  // ---- Servicing (under the lock)

  // Whether data waits to be sent to a peer, held back by what is still unacknowledged:
  // the acknowledgements that let it go are taken in by servicing, so a burst larger
  // than ENet sends at once is serviced again soon rather than a couple of
  // milliseconds later.
  bool BackedUpLocked() const {
    if (!enet) return false;
    for (size_t i = 0; i < enet->peerCount; ++i)
      if (enet->peers[i].state == ENET_PEER_STATE_CONNECTED && !enet_list_empty(&enet->peers[i].outgoingCommands))
        return true;
    return std::any_of(queued.begin(), queued.end(), [](const RQueued& q) { return q.Held() > 0 || q.Filling(); });
  }

  // The batches being filled go to ENet, and what ENet let go since makes room for held
  // packets.
  void HandHeldLocked() {
    if (!enet) return;
    for (size_t i = 0; i < enet->peerCount && i < queued.size(); ++i)
      if ((queued[i].Held() > 0 || queued[i].Filling()) && enet->peers[i].data == &queued[i])
        HandHeld(&enet->peers[i]);
  }

  // The host, for a client: there while connected (over a line, while joined).
  bool HasServer() const {
    return serial ? serial_joined : server != nullptr || migration == Migration::Reconnecting;
  }

  void SendTo(ENetPeer* peer, const RPacket& p, bool reliable = true) {
    if (serial) serial->Write(EncodePacket(p));
    else SendPacket(peer, p, reliable);
  }

  // A data packet, encoded from the payload where it is. To a peer with nothing on its
  // way it goes at once (its batch ends, and the game's send flushes: FlushSentLocked).
  void SendDataTo(ENetPeer* peer, uint32_t from, uint32_t to, std::span<const uint8_t> payload, bool reliable) {
    if (serial) {
      std::vector<uint8_t> bytes(EncodedDataSize(payload.size()));
      EncodeDataTo(from, to, payload.data(), payload.size(), bytes.data());
      serial->Write(bytes);
      return;
    }
    const bool idle = Idle(peer);
    SendData(peer, from, to, payload, reliable);
    if (!idle) return;
    if (auto* q = peer ? static_cast<RQueued*>(peer->data) : nullptr) EndBatch(peer, *q, ChannelOf(reliable));
    flush_wanted = true;
  }

  // What a game sends to a peer with nothing on its way goes out at once. Sent while
  // earlier data is still on its way, it waits for the next servicing (a couple of
  // milliseconds at most), which sends it with everything else queued by then: a burst
  // of messages leaves in batches, each a datagram, and a message answering one goes at
  // once.
  bool flush_wanted = false;

  void FlushSentLocked() {
    if (enet && flush_wanted) enet_host_flush(enet);
    flush_wanted = false;
  }

  void ServiceSerialLocked() {
    for (const std::vector<uint8_t>& bytes : serial->Read()) {
      std::optional<RPacket> p = DecodePacket(bytes.data(), bytes.size());
      if (!p) continue;
      if (role == Role::Host) {
        if (peers.empty()) peers.push_back({nullptr, false, 0, std::chrono::steady_clock::now()});  // the other end spoke first
        if (p->kind == PacketKind::Leave) PeerGoneLocked(nullptr);
        else HostPacketLocked(nullptr, *p);
      } else if (role == Role::Client) {
        ClientPacketLocked(*p);
      }
    }
  }

  void PeerGoneLocked(ENetPeer* peer) {
    auto it = std::find_if(peers.begin(), peers.end(), [&](const RPeer& r) { return r.peer == peer; });
    if (it == peers.end()) return;
    const uint32_t gone = it->player;
    peers.erase(it);
    if (gone != 0) {
      std::erase_if(all_players, [&](const RPlayerEntry& e) { return e.id == gone; });
      BroadcastPlayersLocked();
    }
  }

  // The state whose ENet hosts the calling thread services now: discovery datagrams
  // reach Intercept inside ENet's servicing, which knows only the ENet host.
  static thread_local State* servicing;
  struct Servicing {
    explicit Servicing(State* s) { servicing = s; }
    ~Servicing() { servicing = nullptr; }
  };

  // Answers a discovery datagram that reached the session's host or the listener that
  // stands in for a host that moved; every other datagram is ENet's.
  static int ENET_CALLBACK Intercept(ENetHost* host, ENetEvent*) {
    std::optional<RPacket> asked = DiscoveryPacket(kDiscoveryAsk, host->receivedData, host->receivedDataLength);
    if (!asked) return 0;
    State* s = servicing;
    if (!s || asked->kind != PacketKind::EnumRequest) return 1;
    RPacket reply;
    reply.kind = PacketKind::EnumReply;
    if (host == s->listener) {
      reply = s->RedirectLocked(asked->application);
    } else if (host == s->enet && s->role == Role::Host) {
      if (asked->application == s->application && !s->FullLocked())
        reply.sessions.push_back({s->instance, s->session_name});
    } else {
      return 1;
    }
    std::vector<uint8_t> bytes = DiscoveryDatagram(kDiscoveryAnswer, reply);
    ENetBuffer buffer;
    buffer.data = bytes.data();
    buffer.dataLength = bytes.size();
    enet_socket_send(host->socket, &host->receivedAddress, &buffer, 1);
    return 1;
  }

  // max_events: the worker takes a whole servicing's worth; the game's own calls take a
  // few events only, so that a flood does not make them wait for the work of many.
  void ServiceLocked(uint32_t wait_ms, int max_events = MAX_EVENTS_PER_SERVICE) {
    const Servicing answering(this);
    if (serial) {
      ServiceSerialLocked();
      return;
    }
    if (!enet) return;
    ENetEvent event;
    HandHeldLocked();
    int got = enet_host_service(enet, &event, wait_ms);
    int events = 0;
    size_t bytes = 0;
    while (got > 0) {
      if (event.type == ENET_EVENT_TYPE_RECEIVE) bytes += event.packet->dataLength;
      HandleLocked(event);
      if (!enet) return;
      if (++events >= max_events || bytes >= MAX_BYTES_PER_SERVICE) {
        HandHeldLocked();
        enet_host_flush(enet);  // what was sent in answer goes out now
        break;
      }
      // Only a servicing with no event left to hand out sends and takes in.
      if (enet_list_empty(&enet->dispatchQueue)) HandHeldLocked();
      got = enet_host_service(enet, &event, 0);
    }
    MigrationTimeLocked();
    DropUnjoinedLocked();
    ListenLocked();
  }

  // A host drops the connections that have not joined within the deadline (those that
  // only ask for the sessions leave by themselves long before). While it waits for the
  // players of a moved session it keeps them: they come back through their rejoins.
  void DropUnjoinedLocked() {
    if (role != Role::Host || migration != Migration::None || peers.empty()) return;
    const auto oldest = std::chrono::steady_clock::now() - std::chrono::milliseconds(JoinDeadlineMs.load());
    std::erase_if(peers, [&](const RPeer& r) {
      if (r.peer == nullptr || r.joined || r.connected > oldest) return false;
      enet_peer_disconnect_now(r.peer, 0);
      return true;
    });
  }

  // ---- Answering for a session whose host moved, where it was found

  // Where a host of this connection listens: the connection's address and port, or
  // every interface at that port when the connection named this machine.
  ENetAddress SessionAddress() const {
    ENetAddress at = target;
    if (any_interface) at.host = ENET_HOST_ANY;
    return at;
  }

  void StopListeningLocked() {
    if (listener) enet_host_destroy(listener);
    listener = nullptr;
  }

  void ListenLocked() {
    if (!migrate || !moved || session_lost || role == Role::None || serial) {
      StopListeningLocked();
      return;
    }
    if (!listener) {
      // The address is free once the old host's runner has let it go; retried while
      // another runner holds it, or while this machine has no such address.
      const auto now = std::chrono::steady_clock::now();
      if (now < listener_retry) return;
      listener_retry = now + std::chrono::milliseconds(100);
      const ENetAddress at = SessionAddress();
      listener = CreateHost(&at);
      if (!listener) return;
      listener->intercept = &State::Intercept;
    }
    ENetEvent event;
    while (listener && enet_host_service(listener, &event, 0) > 0) {
      if (event.type != ENET_EVENT_TYPE_RECEIVE) continue;
      std::optional<RPacket> p = DecodePacket(event.packet->data, event.packet->dataLength);
      enet_packet_destroy(event.packet);
      if (p && p->kind == PacketKind::EnumRequest) SendPacket(event.peer, RedirectLocked(p->application));
    }
  }

  // The session as the listener offers it: joined where its host is now, as this runner
  // reaches it (a host on this machine is at the address the newcomer asked). Nothing
  // while the host role is on its way to another runner, or when the session is full;
  // a host that still waits for players of the moved session takes newcomers meanwhile.
  RPacket RedirectLocked(const Guid& asked) {
    RPacket reply;
    reply.kind = PacketKind::EnumReply;
    if (asked != application || (role != Role::Host && migration != Migration::None)) return reply;
    RSessionEntry entry{instance, session_name, 0, 0};
    if (role == Role::Host) {
      ENetAddress own{};
      if (FullLocked() || enet_socket_get_address(enet->socket, &own) != 0) return reply;
      entry.port = own.port;
    } else {
      if (!server || (max_players > 0 && all_players.size() >= max_players)) return reply;
      const bool loopback = (ntohl(server->address.host) >> 24) == 127;
      entry.host = loopback ? 0 : server->address.host;
      entry.port = server->address.port;
    }
    reply.sessions.push_back(std::move(entry));
    return reply;
  }

  // ---- Moving the host role

  // The host's own players are the ones no successor entry names.
  bool IsSuccessor(uint32_t id) const {
    return std::any_of(successors.begin(), successors.end(), [&](const RSuccessor& e) { return e.id == id; });
  }

  void BroadcastSuccessorsLocked() {
    if (!migrate || role != Role::Host) return;
    RPacket list;
    list.kind = PacketKind::Successors;
    list.max_players = max_players;
    list.next_player = next_player;
    // Over a line the one peer is the other end, at no address.
    for (const RPeer& r : peers)
      if (r.joined && r.player != 0)
        list.successors.push_back({r.player, r.peer ? r.peer->address.host : 0, r.peer ? r.peer->address.port : uint16_t{0}});
    for (const RPeer& r : peers)
      if (r.joined) SendTo(r.peer, list);
  }

  // The host is gone: the next one is the successor of lowest id. A runner that cannot
  // reach it (or is not taken back in time) drops it and tries the next.
  void MigrateLocked() {
    moved = true;
    server = nullptr;
    connected_to_server = false;
    join_reply.reset();
    std::erase_if(all_players, [&](const RPlayerEntry& e) { return !IsSuccessor(e.id); });
    if (successors.empty()) {
      LoseSessionLocked();
      return;
    }
    const RSuccessor next = *std::min_element(
        successors.begin(), successors.end(), [](const RSuccessor& a, const RSuccessor& b) { return a.id < b.id; });
    const auto now = std::chrono::steady_clock::now();
    migration_deadline = now + std::chrono::milliseconds(TimeoutMs.load());
    if (IsLocal(next.id)) {
      // The others may notice the host gone later than this runner, and try someone
      // first who is gone too: the new host waits longer than they try.
      migration_deadline = now + 3 * std::chrono::milliseconds(TimeoutMs.load());
      role = Role::Host;
      migration = Migration::Awaiting;
      former = successors;
      awaited.clear();
      for (const RSuccessor& e : successors)
        if (!IsLocal(e.id)) awaited.push_back(e.id);
      std::vector<REarly> waiting;
      waiting.swap(early);
      for (REarly& e : waiting) {
        if (e.peer) HostPacketLocked(e.peer, e.rejoin);
        else if (Awaited(e.rejoin, e.from)) LeftLocked(e.rejoin.player);
      }
      if (awaited.empty()) EndAwaitingLocked();
      return;
    }
    ENetAddress address{};
    address.host = next.host;
    address.port = next.port;
    server = enet_host_connect(enet, &address, CHANNELS, 0);
    migration = Migration::Reconnecting;
    if (!server) DropSuccessorLocked(next.id);
  }

  void DropSuccessorLocked(uint32_t id) {
    std::erase_if(successors, [&](const RSuccessor& e) { return e.id == id; });
    MigrateLocked();
  }

  // The host at the other end of a line left a session whose host role moves on: this
  // end hosts it from now on, alone until someone joins over the line.
  void TakeOverLineLocked() {
    serial_joined = false;
    if (!migrate || local_players.empty() || !IsSuccessor(local_players.front().id)) {
      LoseSessionLocked();
      return;
    }
    role = Role::Host;
    moved = true;
    peers.clear();
    successors.clear();
    all_players = local_players;
  }

  void LoseSessionLocked() {
    StopListeningLocked();
    server = nullptr;
    connected_to_server = false;
    session_lost = true;
    migration = Migration::None;
    all_players.clear();
    held_out.clear();
  }

  // The new host stops waiting: players not back by now have left.
  void EndAwaitingLocked() {
    migration = Migration::None;
    std::erase_if(all_players, [&](const RPlayerEntry& e) {
      return std::find(awaited.begin(), awaited.end(), e.id) != awaited.end();
    });
    awaited.clear();
    held.clear();
    BroadcastPlayersLocked();
  }

  void MigrationTimeLocked() {
    if (migration == Migration::None || std::chrono::steady_clock::now() < migration_deadline) return;
    if (migration == Migration::Awaiting) {
      EndAwaitingLocked();
    } else if (server) {
      const ENetAddress failed = server->address;
      // Told, in case it is there but slow: it then does not wait for this runner.
      enet_peer_disconnect_now(server, 0);
      NotReachedLocked(failed);
    }
  }

  // The runner taken for the next host, at the address, was not reached: the next one
  // in line is tried (the session is lost when the address names no successor).
  void NotReachedLocked(const ENetAddress& at) {
    server = nullptr;
    const auto it = std::find_if(successors.begin(), successors.end(),
                                 [&](const RSuccessor& e) { return e.host == at.host && e.port == at.port; });
    if (it != successors.end()) DropSuccessorLocked(it->id);
    else LoseSessionLocked();
  }

  // Whether the new host takes the rejoin: a player of the session it took over, not
  // back yet, from the runner the old host knew it at.
  bool Awaited(const RPacket& p, const ENetAddress& from) const {
    if (p.application != application || p.instance != instance) return false;
    const auto was = std::find_if(former.begin(), former.end(), [&](const RSuccessor& e) { return e.id == p.player; });
    return was != former.end() && std::find(awaited.begin(), awaited.end(), p.player) != awaited.end() &&
           was->host == from.host && was->port == from.port;
  }

  // A player awaited by the new host left on its way back: it is not waited for.
  void LeftLocked(uint32_t player) {
    std::erase(awaited, player);
    std::erase_if(all_players, [&](const RPlayerEntry& e) { return e.id == player; });
    std::erase_if(held, [&](const auto& h) { return h.first == player; });
  }

  // The new host takes back a player of the session it took over, once.
  void RejoinLocked(RPeer& peer, const RPacket& p) {
    RPacket reply;
    reply.kind = PacketKind::JoinReply;
    if (peer.joined || !Awaited(p, peer.peer->address)) {
      reply.refusal = JoinRefusal::NoSuchSession;
    } else {
      peer.joined = true;
      peer.player = p.player;
      std::erase(awaited, p.player);
      reply.accepted = true;
    }
    SendTo(peer.peer, reply);
    if (!reply.accepted) return;
    for (auto it = held.begin(); it != held.end();) {
      if (it->first == peer.player) {
        SendTo(peer.peer, it->second.packet, it->second.reliable);
        it = held.erase(it);
      } else {
        ++it;
      }
    }
    if (awaited.empty()) EndAwaitingLocked();
  }

  // A runner reconnecting to the next host takes its player there.
  void SendRejoinLocked() {
    RPacket rejoin;
    rejoin.kind = PacketKind::Rejoin;
    rejoin.application = application;
    rejoin.instance = instance;
    rejoin.player = local_players.empty() ? 0 : local_players.front().id;
    SendTo(server, rejoin);
  }

  // While this runner leaves it takes nothing in and sends no lists: whoever connects
  // now (taking it for the next host) is told at once that it is gone, and the others
  // carry on from the last lists they had, which are the same for all of them. A runner
  // that leaves on its way to the next host still gets there, and goes at once: the
  // next host takes its player back and sees it leave, rather than waiting for it.
  void LeavingEventLocked(ENetEvent& event) {
    switch (event.type) {
      case ENET_EVENT_TYPE_CONNECT:
        if (event.peer == server && migration == Migration::Reconnecting) {
          connected_to_server = true;
          SendRejoinLocked();
          HandHeld(server, true);
          enet_peer_disconnect_later(server, 0);
        } else {
          enet_peer_disconnect(event.peer, 0);
        }
        break;
      case ENET_EVENT_TYPE_RECEIVE: enet_packet_destroy(event.packet); break;
      case ENET_EVENT_TYPE_DISCONNECT:
        if (event.peer == server) server = nullptr;
        std::erase_if(peers, [&](const RPeer& r) { return r.peer == event.peer; });
        break;
      default: break;
    }
  }

  void HandleLocked(ENetEvent& event) {
    if (closing) {
      LeavingEventLocked(event);
      return;
    }
    switch (event.type) {
      case ENET_EVENT_TYPE_CONNECT:
        if (role == Role::Host) {
          CountQueuedLocked(event.peer);
          peers.push_back({event.peer, false, 0, std::chrono::steady_clock::now()});
        } else if (event.peer == server) {
          CountQueuedLocked(event.peer);
          connected_to_server = true;
          if (migration == Migration::Reconnecting) SendRejoinLocked();
        } else if (migrate) {
          CountQueuedLocked(event.peer);
          peers.push_back({event.peer, false, 0, std::chrono::steady_clock::now()});  // someone who takes us for the next host
        } else {
          enet_peer_reset(event.peer);  // a joiner takes no connections
        }
        break;
      case ENET_EVENT_TYPE_RECEIVE: {
        // Data, the most of what arrives, is taken from ENet's packet as it lies: a
        // batch whole or not at all.
        RDataView data;
        if (DecodeDataView(event.packet->data, event.packet->dataLength, data)) {
          DataLocked(event.peer, data);
          enet_packet_destroy(event.packet);
          break;
        }
        if (DecodeBatch(event.packet->data, event.packet->dataLength, records)) {
          for (const RDataView& record : records) DataLocked(event.peer, record);
          enet_packet_destroy(event.packet);
          break;
        }
        std::optional<RPacket> p = DecodePacket(event.packet->data, event.packet->dataLength);
        enet_packet_destroy(event.packet);
        if (!p) {
          // Not a packet of this protocol: dropped, and so is a peer that sent it (only
          // the host this runner joined is heard out whatever it sends).
          if (event.peer != server) DropPeerLocked(event.peer);
          break;
        }
        if (role == Role::Host) HostPacketLocked(event.peer, *p);
        else if (event.peer == server) ClientPacketLocked(*p);
        else if (PeerOf(event.peer) && p->kind == PacketKind::Rejoin && early.size() < MAX_PEERS)
          early.push_back({event.peer, event.peer->address, *p});  // one runner's second rejoin is refused anyway
        break;
      }
      case ENET_EVENT_TYPE_DISCONNECT:
        if (role == Role::Client && event.peer == server) {
          if (migration == Migration::Reconnecting) {
            NotReachedLocked(event.peer->address);
          } else if (migrate && !session_lost) {
            MigrateLocked();
          } else {
            LoseSessionLocked();
          }
        } else {
          PeerLeftLocked(event.peer);
        }
        break;
      default: break;
    }
  }

  // A peer other than this runner's host is gone: a host's peer with its player, or a
  // runner that took this one for the next host.
  void PeerLeftLocked(ENetPeer* peer) {
    if (role == Role::Host) {
      PeerGoneLocked(peer);
    } else {
      std::erase_if(peers, [&](const RPeer& r) { return r.peer == peer; });
      for (REarly& e : early)
        if (e.peer == peer) e.peer = nullptr;
    }
  }

  // A peer that speaks garbage is disconnected at once and gone as if it had left.
  void DropPeerLocked(ENetPeer* peer) {
    enet_peer_disconnect_now(peer, 0);
    PeerLeftLocked(peer);
  }

  void CountQueuedLocked(ENetPeer* peer) {
    const ptrdiff_t slot = peer - enet->peers;
    if (slot >= 0 && static_cast<size_t>(slot) < queued.size() && static_cast<size_t>(slot) < enet->peerCount) {
      RQueued& q = queued[static_cast<size_t>(slot)];
      DropHeld(q);  // for whoever had the slot before
      q.connection = peer->connectID;
      peer->data = &q;
    }
  }

  RPeer* PeerOf(ENetPeer* peer) {
    for (RPeer& r : peers)
      if (r.peer == peer) return &r;
    return nullptr;
  }

  // Players awaited back after the host role moved keep their places.
  size_t JoinedCount() const {
    return local_players.size() + awaited.size() +
           static_cast<size_t>(std::count_if(peers.begin(), peers.end(), [](const RPeer& r) { return r.joined; }));
  }

  bool FullLocked() const { return max_players > 0 && JoinedCount() >= max_players; }

  void HostPacketLocked(ENetPeer* from_peer, RPacket& p) {
    RPeer* peer = PeerOf(from_peer);
    if (!peer) return;
    switch (p.kind) {
      case PacketKind::EnumRequest: {
        RPacket reply;
        reply.kind = PacketKind::EnumReply;
        if (p.application == application && !FullLocked()) reply.sessions.push_back({instance, session_name});
        SendTo(from_peer, reply);
        break;
      }
      case PacketKind::JoinRequest: {
        RPacket reply;
        reply.kind = PacketKind::JoinReply;
        if (p.application != application || p.instance != instance) {
          reply.refusal = JoinRefusal::NoSuchSession;
        } else if (!peer->joined && FullLocked()) {
          reply.refusal = JoinRefusal::SessionFull;
        } else {
          peer->joined = true;
          reply.accepted = true;
        }
        SendTo(from_peer, reply);
        break;
      }
      case PacketKind::CreatePlayer: {
        // One player for each joined runner.
        if (!peer->joined || peer->player != 0) break;
        peer->player = next_player++;
        all_players.push_back({peer->player, p.name});
        RPacket reply;
        reply.kind = PacketKind::PlayerCreated;
        reply.request = p.request;
        reply.player = peer->player;
        SendTo(from_peer, reply);
        BroadcastPlayersLocked();
        break;
      }
      case PacketKind::Rejoin:
        if (migration == Migration::Awaiting) RejoinLocked(*peer, p);
        break;
      case PacketKind::Data: HostDataLocked(*peer, p.from, p.to, p.payload); break;
      default: break;  // kinds a host does not take from its peers
    }
  }

  void HostDataLocked(const RPeer& peer, uint32_t from, uint32_t to, std::span<const uint8_t> payload) {
    // A payload names its sender: only the player of the peer that sent it counts.
    if (peer.player == 0 || from != peer.player) return;
    RouteLocked(from, to, payload, true);
  }

  // A data packet that arrived over ENet, taken as a packet of its kind is: by the host
  // from a peer of its session, by a joiner from its host.
  void DataLocked(ENetPeer* from_peer, const RDataView& data) {
    const std::span<const uint8_t> payload(data.payload, data.size);
    if (role == Role::Host) {
      if (const RPeer* peer = PeerOf(from_peer)) HostDataLocked(*peer, data.from, data.to, payload);
    } else if (from_peer == server) {
      QueueLocked(data.from, payload);
    }
  }

  void ClientPacketLocked(RPacket& p) {
    switch (p.kind) {
      case PacketKind::JoinReply:
        if (migration == Migration::Reconnecting) {
          if (!p.accepted) {
            LoseSessionLocked();
            break;
          }
          migration = Migration::None;
          for (const RHeld& h : held_out) SendTo(server, h.packet, h.reliable);
          held_out.clear();
          break;
        }
        join_reply = p;
        break;
      case PacketKind::PlayerCreated: created = p; break;
      case PacketKind::PlayerList: all_players = p.players; break;
      case PacketKind::Successors:
        migrate = true;
        successors = p.successors;
        max_players = p.max_players;
        next_player = p.next_player;
        break;
      case PacketKind::Data: QueueLocked(p.from, p.payload); break;
      case PacketKind::SessionEnd:
        session_lost = true;
        serial_joined = false;
        all_players.clear();
        break;
      case PacketKind::Leave:
        if (serial) TakeOverLineLocked();  // over ENet a host's leaving is its disconnection
        break;
      default: break;
    }
  }

  // Each player of the session has its share of the queue: others' floods do not crowd
  // out its messages.
  void QueueLocked(uint32_t from, std::span<const uint8_t> payload) { incoming.Push(from, payload, all_players.size()); }

  bool IsLocal(uint32_t id) const {
    return std::any_of(local_players.begin(), local_players.end(), [&](const RPlayerEntry& e) { return e.id == id; });
  }

  // The host delivers a payload to its own players (into their queue) and relays it to
  // the peers of the others; `reliable` as the sender asked.
  void RouteLocked(uint32_t from, uint32_t to, std::span<const uint8_t> payload, bool reliable) {
    if (to != 0 && IsLocal(to)) {
      QueueLocked(from, payload);
      return;
    }
    RelayLocked(from, to, payload, reliable);
    if (to == 0 && !IsLocal(from)) QueueLocked(from, payload);
  }

  // The payload to the peers of the players it is for, or held for those not back yet.
  void RelayLocked(uint32_t from, uint32_t to, std::span<const uint8_t> payload, bool reliable) {
    const auto meant = [&](uint32_t player) { return to == 0 ? player != from : player == to; };
    for (const RPeer& r : peers)
      if (r.player != 0 && meant(r.player) && !Backlogged(r.peer)) SendDataTo(r.peer, from, to, payload, reliable);
    for (uint32_t id : awaited)
      if (meant(id)) HoldLocked(id, DataPacket(from, to, payload), reliable);
  }

  // What is sent to a player not back yet goes out when it is (bounded like the queue).
  void HoldLocked(uint32_t id, RPacket data, bool reliable) {
    if (held.size() < MAX_INCOMING) held.push_back({id, {std::move(data), reliable}});
  }

  void BroadcastPlayersLocked() {
    RPacket list;
    list.kind = PacketKind::PlayerList;
    list.players = all_players;
    for (const RPeer& r : peers)
      if (r.joined) SendTo(r.peer, list);
    BroadcastSuccessorsLocked();
  }

  // ---- Waiting for an answer (releases the lock between polls)

  template <typename Done>
  bool WaitFor(std::unique_lock<std::mutex>& g, Done done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(TimeoutMs.load());
    while (!done()) {
      if (std::chrono::steady_clock::now() >= deadline) return false;
      ServiceLocked(0);
      if (done()) break;
      g.unlock();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      g.lock();
    }
    return true;
  }

  // Leaving lets what was sent arrive first: the peers are asked to disconnect once their
  // queued packets are through, and the connection is serviced until they have (or a
  // second has passed).
  void CloseLocked() {
    if (serial) {
      if (role == Role::Host && !peers.empty()) {
        // With the host role moving on, the other end is told that this one leaves.
        RPacket end;
        end.kind = migrate ? PacketKind::Leave : PacketKind::SessionEnd;
        SendTo(nullptr, end);
      } else if (role == Role::Client && serial_joined) {
        RPacket leave;
        leave.kind = PacketKind::Leave;
        SendTo(nullptr, leave);
      }
      serial_joined = false;
    }
    if (enet) {
      closing = true;
      if (role == Role::Host) {
        // With the host role moving on, the host only leaves: the others carry on.
        RPacket end;
        end.kind = PacketKind::SessionEnd;
        if (!migrate)
          for (const RPeer& r : peers) SendTo(r.peer, end);
        for (const RPeer& r : peers) {
          HandHeld(r.peer, true);
          enet_peer_disconnect_later(r.peer, 0);
        }
      } else if (role == Role::Client) {
        // On its way to the next host, this runner is let through first (see
        // LeavingEventLocked): a connection not made yet would only be dropped.
        if (server && (migration != Migration::Reconnecting || connected_to_server)) {
          HandHeld(server, true);
          enet_peer_disconnect_later(server, 0);
        }
        // Runners that took this one for the next host.
        for (const RPeer& r : peers) enet_peer_disconnect(r.peer, 0);
        peers.clear();
      }
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
      const auto waiting = [&] {
        return role == Role::Host ? !peers.empty() : server != nullptr && server->state != ENET_PEER_STATE_DISCONNECTED;
      };
      while (std::chrono::steady_clock::now() < deadline && waiting()) {
        ENetEvent event;
        if (enet_host_service(enet, &event, 5) > 0) HandleLocked(event);
      }
      // Whoever has not answered by now is told once more, without waiting: a runner
      // left connected to a host that is gone would take it for there until ENet's own
      // time-out, seconds later, and so part from the others.
      for (size_t i = 0; i < enet->peerCount; ++i)
        if (enet->peers[i].state != ENET_PEER_STATE_DISCONNECTED) enet_peer_disconnect_now(&enet->peers[i], 0);
      closing = false;
    }
    StopListeningLocked();
    for (RQueued& q : queued) DropHeld(q);
    if (enet) enet_host_destroy(enet);
    enet = nullptr;
    server = nullptr;
    role = Role::None;
    peers.clear();
    local_players.clear();
    all_players.clear();
    join_reply.reset();
    created.reset();
    connected_to_server = false;
    session_lost = false;
    migrate = false;
    moved = false;
    migration = Migration::None;
    successors.clear();
    former.clear();
    awaited.clear();
    held.clear();
    held_out.clear();
    early.clear();
  }

  // A client host connecting to the address; false when it cannot be made.
  bool ConnectLocked(const ENetAddress& address, ENetHost*& host, ENetPeer*& peer) {
    // Room for more than the host: a joiner may become the host of a session whose host
    // role moves on, on this same ENet host.
    host = CreateHost(nullptr);
    if (!host) return false;
    peer = enet_host_connect(host, &address, CHANNELS, 0);
    if (!peer) {
      enet_host_destroy(host);
      host = nullptr;
      return false;
    }
    return true;
  }
};

thread_local NetConnection::State* NetConnection::State::servicing = nullptr;

NetConnection::NetConnection() : state_(std::make_unique<State>()) {}
NetConnection::~NetConnection() = default;

void NetConnection::SetTimeoutMilliseconds(uint32_t ms) { TimeoutMs = ms; }
void NetConnection::SetJoinDeadlineMilliseconds(uint32_t ms) { JoinDeadlineMs = ms; }

void NetConnection::SetDiscoveryTargets(const std::vector<std::string>& addresses) {
  std::lock_guard<std::mutex> g(DiscoveryLock);
  DiscoveryTargets = addresses;
}


bool NetConnection::InitializeTCPIP(const std::string& host, uint16_t port) {
  if (!StartENet()) return false;
  std::lock_guard<std::mutex> g(state_->lock);
  ENetAddress address{};
  address.port = port ? port : DEFAULT_PORT;
  // An address or a name; ENet's addresses hold IPv4 only, so a name is looked up for
  // its IPv4 address and an IPv6 address is refused.
  if (enet_address_set_host(&address, host.empty() ? "127.0.0.1" : host.c_str()) != 0) return false;
  state_->target = address;
  state_->any_interface = host.empty();
  state_->serial.reset();
  state_->initialized = true;
  return true;
}

bool NetConnection::InitializeSerial(const std::string& device, const RSerialSettings& settings) {
  std::lock_guard<std::mutex> g(state_->lock);
  if (state_->role != State::Role::None) return false;
  std::unique_ptr<SerialLink> link = SerialLink::Open(device, settings);
  if (!link) return false;
  state_->serial = std::move(link);
  state_->initialized = true;
  return true;
}

bool NetConnection::InitializeModem(const std::string& device, const std::string& phone) {
  std::lock_guard<std::mutex> g(state_->lock);
  if (state_->role != State::Role::None || !PhoneNumberDialable(phone)) return false;
  // The usual line to a modem: fast, 8N1, hardware flow, and hanging up when closed.
  RSerialSettings line;
  line.baud = 115200;
  line.flow = 2;
  line.hang_up_on_close = true;
  std::unique_ptr<SerialLink> link = SerialLink::Open(device, line);
  if (!link) return false;
  if (!StartModem(link->Descriptor(), phone, RModemTimes{})) return false;
  state_->serial = std::move(link);
  state_->initialized = true;
  return true;
}

bool NetConnection::InitializeSerialDescriptor(int fd) {
  std::lock_guard<std::mutex> g(state_->lock);
  if (state_->role != State::Role::None) return false;
  std::unique_ptr<SerialLink> link = SerialLink::FromDescriptor(fd);
  if (!link) return false;
  state_->serial = std::move(link);
  state_->initialized = true;
  return true;
}

bool NetConnection::Initialized() const {
  std::lock_guard<std::mutex> g(state_->lock);
  return state_->initialized;
}

bool NetConnection::EnumSessions(const Guid& application, std::vector<RSessionEntry>& sessions) {
  sessions.clear();
  std::unique_lock<std::mutex> g(state_->lock);
  if (!state_->initialized) return false;
  if (state_->serial) {
    // The other end of the line answers for its session, if it hosts one.
    State& s = *state_;
    RPacket request;
    request.kind = PacketKind::EnumRequest;
    request.application = application;
    s.serial->Write(EncodePacket(request));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(TimeoutMs.load());
    while (std::chrono::steady_clock::now() < deadline) {
      for (const std::vector<uint8_t>& bytes : s.serial->Read()) {
        std::optional<RPacket> p = DecodePacket(bytes.data(), bytes.size());
        if (p && p->kind == PacketKind::EnumReply) {
          sessions = p->sessions;
          return true;
        }
      }
      g.unlock();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      g.lock();
    }
    return true;
  }
  ENetHost* host = nullptr;
  ENetPeer* peer = nullptr;
  if (!state_->ConnectLocked(state_->target, host, peer)) return false;
  // Named as this machine: its hosts are asked directly, and the local network's by a
  // discovery sent to its broadcast addresses, whose answers are gathered meanwhile.
  std::unique_ptr<DiscoveryProbe> probe;
  std::vector<RSessionEntry> discovered;
  const auto start = std::chrono::steady_clock::now();
  if (state_->any_interface) {
    std::vector<std::string> targets;
    {
      std::lock_guard<std::mutex> d(DiscoveryLock);
      targets = DiscoveryTargets ? *DiscoveryTargets : BroadcastAddresses();
    }
    if (!targets.empty()) probe = std::make_unique<DiscoveryProbe>(application, targets, state_->target.port);
  }
  // The enumeration speaks on a host of its own, serviced here alone.
  const auto deadline = start + std::chrono::milliseconds(TimeoutMs.load());
  bool connected = false, answered = false;
  while (!answered && std::chrono::steady_clock::now() < deadline) {
    g.unlock();
    ENetEvent event;
    const int got = enet_host_service(host, &event, 5);
    g.lock();
    if (probe) probe->Gather(discovered);
    if (got <= 0) continue;
    if (event.type == ENET_EVENT_TYPE_CONNECT) {
      connected = true;
      RPacket request;
      request.kind = PacketKind::EnumRequest;
      request.application = application;
      SendPacket(peer, request);
    } else if (event.type == ENET_EVENT_TYPE_RECEIVE) {
      std::optional<RPacket> p = DecodePacket(event.packet->data, event.packet->dataLength);
      enet_packet_destroy(event.packet);
      if (p && p->kind == PacketKind::EnumReply) {
        sessions = p->sessions;
        for (RSessionEntry& e : sessions) {
          if (e.host == 0) e.host = state_->target.host;
          if (e.port == 0) e.port = state_->target.port;
        }
        answered = true;
      }
    } else if (event.type == ENET_EVENT_TYPE_DISCONNECT) {
      break;
    }
  }
  if (connected) {
    enet_peer_disconnect(peer, 0);
    enet_host_flush(host);
  }
  enet_host_destroy(host);
  if (probe) {
    const auto gathered = start + std::chrono::milliseconds(std::min(TimeoutMs.load(), kDiscoveryWaitMs));
    g.unlock();
    while (std::chrono::steady_clock::now() < gathered) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    g.lock();
    probe->Gather(discovered);
    for (const RSessionEntry& e : discovered) {
      const bool known = std::any_of(sessions.begin(), sessions.end(),
                                     [&](const RSessionEntry& x) { return x.instance == e.instance; });
      if (!known) sessions.push_back(e);
    }
  }
  return true;  // an enumeration that found nobody found no sessions
}

bool NetConnection::CreateSession(const Guid& application, const std::string& name, uint32_t max_players,
                                  bool migrate_host) {
  std::unique_lock<std::mutex> g(state_->lock);
  State& s = *state_;
  if (!s.initialized || s.role != State::Role::None) return false;
  if (!s.serial) {
    const ENetAddress bind = s.SessionAddress();
    s.enet = CreateHost(&bind);
    if (!s.enet) return false;
    s.enet->intercept = &State::Intercept;
  }
  s.role = State::Role::Host;
  s.application = application;
  s.instance = RandomGuid();
  s.session_name = name;
  s.max_players = max_players;
  s.migrate = migrate_host;
  s.StartWorker();
  return true;
}

bool NetConnection::JoinSession(const Guid& application, const RSessionEntry& session) {
  std::unique_lock<std::mutex> g(state_->lock);
  State& s = *state_;
  if (!s.initialized || s.role != State::Role::None) return false;
  s.application = application;
  s.instance = session.instance;
  s.session_name = session.name;
  if (s.serial) {
    s.role = State::Role::Client;
  } else {
    // Where the enumeration said the host is; the connection's address for a session
    // that was not found.
    ENetAddress at = s.target;
    if (session.host != 0) {
      at.host = session.host;
      at.port = session.port;
    }
    ENetHost* host = nullptr;
    ENetPeer* peer = nullptr;
    if (!s.ConnectLocked(at, host, peer)) return false;
    s.moved = at.host != s.target.host || at.port != s.target.port;
    s.enet = host;
    s.server = peer;
    s.role = State::Role::Client;
    if (!s.WaitFor(g, [&] { return s.connected_to_server; })) {
      s.CloseLocked();
      return false;
    }
  }
  RPacket request;
  request.kind = PacketKind::JoinRequest;
  request.application = application;
  request.instance = session.instance;
  s.SendTo(s.server, request);
  if (!s.WaitFor(g, [&] { return s.join_reply.has_value() || (!s.serial && !s.server); }) || !s.join_reply ||
      !s.join_reply->accepted) {
    s.CloseLocked();
    return false;
  }
  s.serial_joined = s.serial != nullptr;
  s.StartWorker();
  return true;
}

bool NetConnection::InSession() const {
  std::lock_guard<std::mutex> g(state_->lock);
  return state_->role != State::Role::None && !state_->session_lost;
}

bool NetConnection::CreatePlayer(const std::string& name, uint32_t& id) {
  std::unique_lock<std::mutex> g(state_->lock);
  State& s = *state_;
  const std::string shortened = name.substr(0, MAX_NAME);
  if (s.role == State::Role::Host) {
    id = s.next_player++;
    s.local_players.push_back({id, shortened});
    s.all_players.push_back({id, shortened});
    s.BroadcastPlayersLocked();
    return true;
  }
  if (s.role != State::Role::Client || !s.HasServer() || s.session_lost) return false;
  RPacket request;
  request.kind = PacketKind::CreatePlayer;
  request.request = s.next_request++;
  request.name = shortened;
  s.created.reset();
  s.SendTo(s.server, request);
  if (!s.WaitFor(g, [&] { return (s.created && s.created->request == request.request) || !s.HasServer(); }) ||
      !s.created)
    return false;
  id = s.created->player;
  s.local_players.push_back({id, shortened});
  return true;
}

std::vector<RPlayerEntry> NetConnection::RemotePlayers() {
  std::lock_guard<std::mutex> g(state_->lock);
  State& s = *state_;
  s.ServiceLocked(0, GAME_CALL_EVENTS);
  std::vector<RPlayerEntry> remote;
  for (const RPlayerEntry& e : s.all_players)
    if (!s.IsLocal(e.id)) remote.push_back(e);
  return remote;
}

bool NetConnection::Send(uint32_t from, uint32_t to, bool guaranteed, const std::vector<uint8_t>& payload) {
  std::lock_guard<std::mutex> g(state_->lock);
  State& s = *state_;
  if (s.role == State::Role::None || s.session_lost || !s.IsLocal(from) || payload.size() > MAX_PAYLOAD) return false;
  s.flush_wanted = false;
  const bool known = to == 0 || std::any_of(s.all_players.begin(), s.all_players.end(),
                                            [&](const RPlayerEntry& e) { return e.id == to; });
  if (!known) return false;
  if (s.IsLocal(to)) {
    s.QueueLocked(from, payload);
  } else if (s.role == State::Role::Host) {
    s.RelayLocked(from, to, payload, guaranteed);
  } else if (s.migration == State::Migration::Reconnecting) {
    if (s.held_out.size() < MAX_INCOMING) s.held_out.push_back({DataPacket(from, to, payload), guaranteed});
  } else {
    s.SendDataTo(s.server, from, to, payload, guaranteed);
  }
  s.FlushSentLocked();
  return true;
}

bool NetConnection::Receive(uint32_t& from, std::vector<uint8_t>& payload) {
  std::lock_guard<std::mutex> g(state_->lock);
  State& s = *state_;
  if (s.incoming.Empty()) s.ServiceLocked(0, GAME_CALL_EVENTS);
  return s.incoming.Pop(from, payload);
}

size_t NetConnection::ReceiveWaiting(std::vector<RReceived>& into, size_t most) {
  std::lock_guard<std::mutex> g(state_->lock);
  State& s = *state_;
  s.ServiceLocked(0, GAME_CALL_EVENTS);
  const size_t n = std::min(s.incoming.Size(), most);
  if (into.size() < n) into.resize(n);
  for (size_t i = 0; i < n; ++i) s.incoming.Pop(into[i].from, into[i].payload);
  return n;
}

size_t NetConnection::Poll() {
  std::lock_guard<std::mutex> g(state_->lock);
  state_->ServiceLocked(0, GAME_CALL_EVENTS);
  return state_->incoming.Size();
}

void NetConnection::Close() {
  State& s = *state_;
  s.stop = true;
  if (s.worker.joinable()) s.worker.join();
  s.stop = false;
  std::lock_guard<std::mutex> g(s.lock);
  s.CloseLocked();
  s.incoming.Clear();
}

std::vector<std::string> LocalIPv4Addresses() {
  std::vector<std::string> found, loopback;
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return found;
  for (ifaddrs* a = list; a; a = a->ifa_next) {
    if (!a->ifa_addr || a->ifa_addr->sa_family != AF_INET || !(a->ifa_flags & IFF_UP)) continue;
    char text[INET_ADDRSTRLEN] = {};
    const auto* in = reinterpret_cast<const sockaddr_in*>(a->ifa_addr);
    if (!inet_ntop(AF_INET, &in->sin_addr, text, sizeof text)) continue;
    ((a->ifa_flags & IFF_LOOPBACK) ? loopback : found).push_back(text);
  }
  freeifaddrs(list);
  found.insert(found.end(), loopback.begin(), loopback.end());
  return found;
}

}  // namespace platform::net
