// Sessions between connections of one process on the loopback address: enumeration,
// joining, players, payloads to one and to all in order, the sender check, the player
// limit, a joiner leaving and the host ending; the incoming queue's bounds and shares;
// and the protocol decoder against damaged packets.
#include "platform/net/NetSession.h"
#include "platform/net/NetIncoming.h"

#include <enet/enet.h>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

namespace platform::net {
namespace {

constexpr Guid kGame = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
constexpr Guid kOtherGame = {9};

// Waits (bounded, 5 ms a try) until the condition holds. One generous limit (10 s by
// default): a condition on a busy machine may take long, and only a failing case waits
// it out.
template <typename F>
bool Eventually(F f, int tries = 2000) {
  for (int i = 0; i < tries; ++i) {
    if (f()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return false;
}

std::vector<uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

bool ReceiveWithin(NetConnection& c, uint32_t& from, std::vector<uint8_t>& payload) {
  return Eventually([&] { return c.Receive(from, payload); });
}

// Whether the next payload to arrive at the connection (waited for a while) is the text,
// from that player.
::testing::AssertionResult Arrives(NetConnection& c, uint32_t from, const std::string& text) {
  uint32_t sender = 0;
  std::vector<uint8_t> payload;
  if (!ReceiveWithin(c, sender, payload)) return ::testing::AssertionFailure() << "nothing arrived";
  if (sender != from || payload != Bytes(text))
    return ::testing::AssertionFailure() << "\"" << std::string(payload.begin(), payload.end()) << "\" from " << sender;
  return ::testing::AssertionSuccess();
}

class NetSessionTest : public ::testing::Test {
 protected:
  // A port nobody holds, as the system hands one out: tests run side by side in other
  // processes, and a port picked by hand could be another's.
  static uint16_t Port() {
    const int probe = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_ANY);
    socklen_t size = sizeof at;
    uint16_t port = 0;
    if (probe >= 0 && ::bind(probe, reinterpret_cast<const sockaddr*>(&at), sizeof at) == 0 &&
        ::getsockname(probe, reinterpret_cast<sockaddr*>(&at), &size) == 0)
      port = ntohs(at.sin_port);
    if (probe >= 0) ::close(probe);
    return port;
  }
  void SetUp() override {
    port_ = Port();
    ASSERT_NE(port_, 0);
    // Discoveries stay on this machine.
    NetConnection::SetDiscoveryTargets({"127.255.255.255"});
  }

  // `host` opens a session and makes its player "host"; each joiner finds it, joins it
  // and makes its player under its name, in turn. The ids in that order, host first
  // (empty after a failure). Every connection speaks to 127.0.0.1 unless initialised.
  std::vector<uint32_t> Open(NetConnection& host, const std::vector<std::pair<NetConnection*, std::string>>& joiners,
                             bool migrate, uint32_t max_players = 0) {
    std::vector<uint32_t> ids(1);
    if (!host.Initialized() && !host.InitializeTCPIP("127.0.0.1", port_)) return {};
    if (!host.CreateSession(kGame, "moving", max_players, migrate) || !host.CreatePlayer("host", ids[0])) return {};
    for (const auto& [c, name] : joiners) {
      std::vector<RSessionEntry> found;
      if (!c->Initialized() && !c->InitializeTCPIP("127.0.0.1", port_)) return {};
      if (!c->EnumSessions(kGame, found) || found.size() != 1 || !c->JoinSession(kGame, found[0])) return {};
      if (!c->CreatePlayer(name, ids.emplace_back())) return {};
    }
    return ids;
  }

  uint16_t port_ = 0;
};

TEST_F(NetSessionTest, HostAndTwoJoinersExchangePayloadsInOrder) {
  NetConnection host, a, b;
  ASSERT_TRUE(host.InitializeTCPIP("127.0.0.1", port_));
  ASSERT_TRUE(a.InitializeTCPIP("127.0.0.1", port_));
  ASSERT_TRUE(b.InitializeTCPIP("", port_));  // empty: this machine

  std::vector<RSessionEntry> found;
  ASSERT_TRUE(a.EnumSessions(kGame, found));
  EXPECT_TRUE(found.empty());  // nobody hosts yet

  ASSERT_TRUE(host.CreateSession(kGame, "the room", 3, false));
  uint32_t hid = 0, aid = 0, bid = 0;
  ASSERT_TRUE(host.CreatePlayer("host", hid));
  ASSERT_TRUE(a.EnumSessions(kOtherGame, found));
  EXPECT_TRUE(found.empty());  // another game's sessions are not offered
  ASSERT_TRUE(a.EnumSessions(kGame, found));
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].name, "the room");
  ASSERT_TRUE(a.JoinSession(kGame, found[0]));
  ASSERT_TRUE(a.CreatePlayer("alice", aid));
  ASSERT_TRUE(b.EnumSessions(kGame, found));
  ASSERT_TRUE(b.JoinSession(kGame, found[0]));
  ASSERT_TRUE(b.CreatePlayer("bob", bid));
  EXPECT_NE(aid, hid);
  EXPECT_NE(bid, aid);

  // Every runner sees the others.
  auto names = [](NetConnection& c) {
    std::string s;
    for (const RPlayerEntry& p : c.RemotePlayers()) s += p.name + ",";
    return s;
  };
  EXPECT_TRUE(Eventually([&] { return names(a) == "host,bob,"; })) << names(a);
  EXPECT_TRUE(Eventually([&] { return names(b) == "host,alice,"; })) << names(b);
  EXPECT_EQ(names(host), "alice,bob,");

  // Guaranteed payloads to all arrive in order, not at the sender.
  for (int i = 0; i < 20; ++i) ASSERT_TRUE(a.Send(aid, 0, true, Bytes("m" + std::to_string(i))));
  for (NetConnection* c : {&host, &b}) {
    for (int i = 0; i < 20; ++i) {
      ASSERT_TRUE(Arrives(*c, aid, "m" + std::to_string(i))) << i;
    }
  }
  uint32_t from = 0;
  std::vector<uint8_t> payload;
  EXPECT_FALSE(a.Receive(from, payload));

  // To one player: only that one receives it.
  ASSERT_TRUE(host.Send(hid, bid, true, Bytes("for bob")));
  ASSERT_TRUE(Arrives(b, hid, "for bob"));
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(a.Receive(from, payload));

  // A send from a player that is not this runner's, or to one that does not exist, fails.
  EXPECT_FALSE(a.Send(bid, 0, true, Bytes("forged")));
  EXPECT_FALSE(a.Send(aid, 999999, true, Bytes("nobody")));

  // The session is full at three: a fourth runner finds nothing to join.
  NetConnection d;
  ASSERT_TRUE(d.InitializeTCPIP("127.0.0.1", port_));
  ASSERT_TRUE(d.EnumSessions(kGame, found));
  EXPECT_TRUE(found.empty());

  // A joiner leaving is seen by the others.
  b.Close();
  EXPECT_TRUE(Eventually([&] { return names(a) == "host,"; })) << names(a);
  EXPECT_TRUE(Eventually([&] { return names(host) == "alice,"; })) << names(host);

  // The host ending the session ends it for everyone.
  host.Close();
  EXPECT_TRUE(Eventually([&] { return !a.InSession(); }));
  EXPECT_FALSE(a.Send(aid, 0, true, Bytes("late")));
  EXPECT_TRUE(names(a).empty());
}

// A burst of guaranteed payloads far longer than what is handed to ENet at once (the
// rest waits beside it) arrives whole and in order, also when the sender leaves right
// after sending it: what waits goes before the leaving.
TEST_F(NetSessionTest, ALongBurstArrivesWholeAndInOrderThoughTheSenderLeaves) {
  NetConnection host, joiner;
  const std::vector<uint32_t> ids = Open(host, {{&joiner, "burst"}}, false);
  ASSERT_EQ(ids.size(), 2u);
  constexpr int kBurst = 3000;
  for (int i = 0; i < kBurst; ++i) ASSERT_TRUE(joiner.Send(ids[1], ids[0], true, Bytes("b" + std::to_string(i))));
  joiner.Close();
  int next = 0;
  Eventually([&] {
    uint32_t from = 0;
    std::vector<uint8_t> payload;
    while (next < kBurst && host.Receive(from, payload)) {
      if (from != ids[1] || payload != Bytes("b" + std::to_string(next))) return true;  // checked below
      ++next;
    }
    return next == kBurst;
  });
  EXPECT_EQ(next, kBurst);
}

// Payloads of every size, small ones that travel in batches and large ones that go alone,
// guaranteed: each way (a joiner to everyone, relayed by the host to the other joiner,
// and the host to a joiner) they arrive whole and in order. Unguaranteed ones arrive
// whole too (sent until one is heard).
TEST_F(NetSessionTest, PayloadsOfEverySizeArriveWholeAndInOrderEachWay) {
  NetConnection host, a, b;
  const std::vector<uint32_t> ids = Open(host, {{&a, "a"}, {&b, "b"}}, false);
  ASSERT_EQ(ids.size(), 3u);
  const auto payload_of = [](int i) {
    static constexpr size_t kSizes[] = {0, 1, 100, 1300, 1400, 2000, 16 << 10, MAX_PAYLOAD};
    std::vector<uint8_t> p(kSizes[static_cast<size_t>(i) % std::size(kSizes)]);
    for (size_t k = 0; k < p.size(); ++k) p[k] = static_cast<uint8_t>(i + k);
    return p;
  };
  constexpr int kCount = 96;  // some 650 KB, within what the host queues for a peer
  for (int i = 0; i < kCount; ++i) {
    ASSERT_TRUE(a.Send(ids[1], 0, true, payload_of(i)));
    ASSERT_TRUE(host.Send(ids[0], ids[1], true, payload_of(i + 1)));
  }
  // Who takes what: the host and b a's payloads, a the host's.
  struct RTaker {
    NetConnection* c;
    uint32_t from;
    int offset;
    int next = 0;
  };
  RTaker takers[] = {{&host, ids[1], 0}, {&b, ids[1], 0}, {&a, ids[0], 1}};
  EXPECT_TRUE(Eventually([&] {
    for (RTaker& t : takers) {
      uint32_t from = 0;
      std::vector<uint8_t> payload;
      while (t.next < kCount && t.c->Receive(from, payload)) {
        if (from != t.from || payload != payload_of(t.next + t.offset)) return true;  // checked below
        ++t.next;
      }
    }
    return std::all_of(std::begin(takers), std::end(takers), [&](const RTaker& t) { return t.next == kCount; });
  }));
  for (const RTaker& t : takers) EXPECT_EQ(t.next, kCount) << t.from;
  std::vector<uint8_t> earlier;  // more than one copy of it may have come
  for (const size_t size : {size_t{5}, size_t{20000}}) {
    const std::vector<uint8_t> plain(size, 'u');
    uint32_t from = 0;
    std::vector<uint8_t> payload;
    EXPECT_TRUE(Eventually([&] {
      a.Send(ids[1], ids[2], false, plain);
      while (b.Receive(from, payload))
        if (payload != earlier) return true;
      return false;
    }, 400)) << size;
    earlier = plain;
    EXPECT_EQ(from, ids[1]);
    EXPECT_EQ(payload, plain);
  }
}

// What waits is taken in one call, the oldest first and at most so many; the list is
// grown to hold them and its entries used again.
TEST_F(NetSessionTest, WhatWaitsIsTakenTogetherOldestFirst) {
  NetConnection host, joiner;
  const std::vector<uint32_t> ids = Open(host, {{&joiner, "j"}}, false);
  ASSERT_EQ(ids.size(), 2u);
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(joiner.Send(ids[1], ids[0], true, Bytes("m" + std::to_string(i))));
  ASSERT_TRUE(Eventually([&] { return host.Poll() == 5; }));
  std::vector<RReceived> into(1);
  ASSERT_EQ(host.ReceiveWaiting(into, 3), 3u);
  ASSERT_EQ(into.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(into[static_cast<size_t>(i)].from, ids[1]);
    EXPECT_EQ(into[static_cast<size_t>(i)].payload, Bytes("m" + std::to_string(i)));
  }
  ASSERT_EQ(host.ReceiveWaiting(into, 10), 2u);
  EXPECT_EQ(into.size(), 3u);
  EXPECT_EQ(into[0].payload, Bytes("m3"));
  EXPECT_EQ(into[1].payload, Bytes("m4"));
  EXPECT_EQ(host.ReceiveWaiting(into, 10), 0u);
}

// Names of the remote players as a connection lists them.
std::string Names(NetConnection& c) {
  std::string s;
  for (const RPlayerEntry& p : c.RemotePlayers()) s += p.name + ":" + std::to_string(p.id) + ",";
  return s;
}

// A session whose host role moves on: the host leaves, the joiner of lowest id takes
// over, the other rejoins it; ids, names and what had arrived stay; messages flow both
// ways again, and one sent to the new host while a runner reconnects is not lost.
TEST_F(NetSessionTest, TheHostRoleMovesToTheOldestJoinerWhenTheHostLeaves) {
  NetConnection host, a, b;
  const std::vector<uint32_t> ids = Open(host, {{&a, "alice"}, {&b, "bob"}}, true);
  ASSERT_EQ(ids.size(), 3u);
  const uint32_t hid = ids[0], aid = ids[1], bid = ids[2];
  const std::string h = "host:" + std::to_string(hid) + ",", al = "alice:" + std::to_string(aid) + ",",
                    bo = "bob:" + std::to_string(bid) + ",";
  ASSERT_TRUE(Eventually([&] { return Names(a) == h + bo && Names(b) == h + al; })) << Names(a) << " " << Names(b);

  // Something from the host waits unread in bob's queue while the host leaves.
  ASSERT_TRUE(host.Send(hid, bid, true, Bytes("before")));
  ASSERT_TRUE(Eventually([&] { return host.RemotePlayers().size() == 2; }));
  host.Close();

  // alice joined first: she hosts now, and bob is back with her, under the same ids.
  EXPECT_TRUE(Eventually([&] { return Names(a) == bo && Names(b) == al; })) << Names(a) << " " << Names(b);
  EXPECT_TRUE(a.InSession());
  EXPECT_TRUE(b.InSession());
  ASSERT_TRUE(Arrives(b, hid, "before"));

  for (int i = 0; i < 5; ++i) ASSERT_TRUE(a.Send(aid, 0, true, Bytes("a" + std::to_string(i))));
  for (int i = 0; i < 5; ++i) {
    ASSERT_TRUE(Arrives(b, aid, "a" + std::to_string(i))) << i;
  }
  ASSERT_TRUE(b.Send(bid, aid, true, Bytes("to alice")));
  ASSERT_TRUE(Arrives(a, bid, "to alice"));
  // The new host still checks who sends: bob cannot speak for alice.
  EXPECT_FALSE(b.Send(aid, 0, true, Bytes("forged")));

  // When alice leaves too, bob carries on alone as the host.
  a.Close();
  EXPECT_TRUE(Eventually([&] { return b.RemotePlayers().empty(); })) << Names(b);
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_TRUE(b.InSession());
  EXPECT_TRUE(b.Send(bid, 0, true, Bytes("alone")));
}

// Bursts around a move of the host role each arrive once and in order: the old host's to
// bob, sent back to back just before it leaves (the batches still being filled go before
// its leaving), after them alice's to bob from the moment she hosts (held for him while he
// is on his way back, batched once he is there), and bob's to alice from the moment he
// sees the host gone (held while he reconnects).
TEST_F(NetSessionTest, BurstsAroundAMoveOfTheHostArriveOnceAndInOrder) {
  NetConnection host, a, b;
  const std::vector<uint32_t> ids = Open(host, {{&a, "alice"}, {&b, "bob"}}, true);
  ASSERT_EQ(ids.size(), 3u);
  const uint32_t hid = ids[0], aid = ids[1], bid = ids[2];
  ASSERT_TRUE(Eventually([&] { return a.RemotePlayers().size() == 2 && b.RemotePlayers().size() == 2; }));
  std::this_thread::sleep_for(std::chrono::milliseconds(100));  // the last successor lists
  constexpr int kBurst = 300;
  // 100 bytes each: a batch holds 13 of them.
  const auto message = [](char who, int i) {
    std::vector<uint8_t> m = Bytes(who + std::to_string(i));
    m.resize(100, '.');
    return m;
  };
  for (int i = 0; i < kBurst; ++i) ASSERT_TRUE(host.Send(hid, bid, true, message('h', i)));
  host.Close();
  bool a_sent = false, b_sent = false;
  ASSERT_TRUE(Eventually([&] {
    if (!b_sent && b.RemotePlayers().size() == 1) {
      for (int i = 0; i < kBurst; ++i) EXPECT_TRUE(b.Send(bid, aid, true, message('b', i))) << i;
      b_sent = true;
    }
    if (!a_sent && a.RemotePlayers().size() == 1) {
      for (int i = 0; i < kBurst; ++i) EXPECT_TRUE(a.Send(aid, bid, true, message('a', i))) << i;
      a_sent = true;
    }
    return a_sent && b_sent;
  }));
  // What each takes, in order: bob the old host's and then alice's, alice bob's.
  struct RTaker {
    NetConnection* c;
    std::vector<std::pair<uint32_t, std::vector<uint8_t>>> expected;
    size_t next = 0;
  };
  RTaker takers[2] = {{&b, {}}, {&a, {}}};
  for (int i = 0; i < kBurst; ++i) takers[0].expected.push_back({hid, message('h', i)});
  for (int i = 0; i < kBurst; ++i) takers[0].expected.push_back({aid, message('a', i)});
  for (int i = 0; i < kBurst; ++i) takers[1].expected.push_back({bid, message('b', i)});
  std::string wrong;
  EXPECT_TRUE(Eventually([&] {
    for (RTaker& t : takers) {
      uint32_t from = 0;
      std::vector<uint8_t> payload;
      while (wrong.empty() && t.next < t.expected.size() && t.c->Receive(from, payload)) {
        if (from != t.expected[t.next].first || payload != t.expected[t.next].second)
          wrong = "\"" + std::string(payload.begin(), payload.end()) + "\" from " + std::to_string(from) + " at " +
                  std::to_string(t.next);
        ++t.next;
      }
    }
    return !wrong.empty() || (takers[0].next == takers[0].expected.size() && takers[1].next == takers[1].expected.size());
  }));
  EXPECT_EQ(wrong, "");
  EXPECT_EQ(takers[0].next, takers[0].expected.size());
  EXPECT_EQ(takers[1].next, takers[1].expected.size());
  // And nothing twice.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  uint32_t from = 0;
  std::vector<uint8_t> payload;
  EXPECT_FALSE(b.Receive(from, payload)) << std::string(payload.begin(), payload.end());
  EXPECT_FALSE(a.Receive(from, payload)) << std::string(payload.begin(), payload.end());
}

// Three joiners: the host and the next in line leave one after the other; the last two
// agree on the one after (the lowest id left) and carry on together.
TEST_F(NetSessionTest, TheNextHostGoneTooTheOneAfterTakesOver) {
  NetConnection::SetTimeoutMilliseconds(500);
  NetConnection host, a, b, c;
  const std::vector<uint32_t> ids = Open(host, {{&a, "a"}, {&b, "b"}, {&c, "c"}}, true);
  ASSERT_EQ(ids.size(), 4u);
  const uint32_t bid = ids[2], cid = ids[3];
  ASSERT_TRUE(Eventually([&] { return b.RemotePlayers().size() == 3 && c.RemotePlayers().size() == 3; }));
  // Let the last successor list reach everyone.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  // a, next in line, leaves at once after the host: before or after taking over, the
  // others find it gone and go on to b.
  host.Close();
  a.Close();
  const std::string bo = "b:" + std::to_string(bid) + ",", co = "c:" + std::to_string(cid) + ",";
  // Trying a, then b's waiting for the others, take several time-outs on a busy machine.
  EXPECT_TRUE(Eventually([&] { return Names(b) == co && Names(c) == bo; }, 4000)) << Names(b) << " " << Names(c);
  ASSERT_TRUE(c.Send(cid, 0, true, Bytes("c here")));
  ASSERT_TRUE(Arrives(b, cid, "c here"));
  NetConnection::SetTimeoutMilliseconds(2000);
}

// A runner that leaves while another connects to it (taking it for the next host) tells
// that one at once, rather than leaving it connected to a host that is gone: one left so
// would wait for ENet's own time-out, seconds, and part from the others. A peer that does
// not answer holds the leaving up (for a second) while the other connects.
TEST_F(NetSessionTest, ARunnerConnectingToALeavingHostIsToldAtOnce) {
  NetConnection host;
  ASSERT_TRUE(host.InitializeTCPIP("127.0.0.1", port_));
  ASSERT_TRUE(host.CreateSession(kGame, "leaving", 0, true));
  ENetAddress at{};
  ASSERT_EQ(enet_address_set_host(&at, "127.0.0.1"), 0);
  at.port = port_;
  struct Client {
    ENetHost* host = enet_host_create(nullptr, 1, 2, 0, 0);
    ~Client() {
      if (host) enet_host_destroy(host);
    }
    // The next event within the time, or none.
    ENetEventType Next(int ms) {
      ENetEvent event;
      for (int waited = 0; waited < ms; waited += 5) {
        if (enet_host_service(host, &event, 5) > 0) {
          if (event.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(event.packet);
          return event.type;
        }
      }
      return ENET_EVENT_TYPE_NONE;
    }
  } silent, late;
  ASSERT_TRUE(silent.host && late.host);
  ASSERT_TRUE(enet_host_connect(silent.host, &at, 2, 0));
  ASSERT_EQ(silent.Next(2000), ENET_EVENT_TYPE_CONNECT);
  enet_host_flush(silent.host);  // the acknowledgement that makes it connected at the host
  ASSERT_TRUE(Eventually([&] { return host.RemotePlayers().empty(); }));  // the host serviced
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  // From here `silent` is not serviced: it never acknowledges the host's leaving.
  std::atomic<bool> left{false};
  std::thread closer([&] {
    host.Close();
    left = true;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  ASSERT_TRUE(enet_host_connect(late.host, &at, 2, 0));
  const ENetEventType first = late.Next(3000), second = late.Next(3000);
  const bool told_while_leaving = !left;
  closer.join();
  EXPECT_EQ(first, ENET_EVENT_TYPE_CONNECT);
  EXPECT_EQ(second, ENET_EVENT_TYPE_DISCONNECT);
  EXPECT_TRUE(told_while_leaving);
}

// Connections that never ask to join are dropped once the join deadline has passed, so
// that 64 of them, every slot the host has, do not keep a real joiner out; a joined
// runner stays however long it is there.
TEST_F(NetSessionTest, ConnectionsThatNeverJoinAreDroppedAndJoinersGetIn) {
  NetConnection::SetJoinDeadlineMilliseconds(300);
  NetConnection host, joiner;
  ASSERT_TRUE(host.InitializeTCPIP("127.0.0.1", port_));
  ASSERT_TRUE(host.CreateSession(kGame, "crowded", 0, false));
  uint32_t hid = 0, jid = 0;
  ASSERT_TRUE(host.CreatePlayer("host", hid));
  ENetAddress at{};
  ASSERT_EQ(enet_address_set_host(&at, "127.0.0.1"), 0);
  at.port = port_;
  struct Idle {
    ENetHost* host = enet_host_create(nullptr, 1, 2, 0, 0);
    bool connected = false, dropped = false;
    ~Idle() {
      if (host) enet_host_destroy(host);
    }
    void Service() {
      ENetEvent event;
      while (enet_host_service(host, &event, 0) > 0) {
        if (event.type == ENET_EVENT_TYPE_CONNECT) connected = true;
        if (event.type == ENET_EVENT_TYPE_DISCONNECT) dropped = true;
        if (event.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(event.packet);
      }
    }
  };
  std::vector<std::unique_ptr<Idle>> idle;
  for (int i = 0; i < 64; ++i) {
    idle.push_back(std::make_unique<Idle>());
    ASSERT_TRUE(idle.back()->host);
    ASSERT_TRUE(enet_host_connect(idle.back()->host, &at, 2, 0));
  }
  const auto all = [&](bool Idle::*flag) {
    for (auto& i : idle) {
      i->Service();
      if (!(i.get()->*flag)) return false;
    }
    return true;
  };
  ASSERT_TRUE(Eventually([&] { return all(&Idle::connected); }, 1000));
  // They send nothing more; the host lets every one of them go.
  EXPECT_TRUE(Eventually([&] { return all(&Idle::dropped); }, 1000));
  ASSERT_TRUE(joiner.InitializeTCPIP("127.0.0.1", port_));
  std::vector<RSessionEntry> found;
  ASSERT_TRUE(Eventually([&] { return joiner.EnumSessions(kGame, found) && found.size() == 1; }, 100));
  ASSERT_TRUE(joiner.JoinSession(kGame, found[0]));
  ASSERT_TRUE(joiner.CreatePlayer("late", jid));
  std::this_thread::sleep_for(std::chrono::milliseconds(600));  // well past the deadline
  ASSERT_TRUE(joiner.Send(jid, hid, true, Bytes("still here")));
  EXPECT_TRUE(Arrives(host, jid, "still here"));
  ASSERT_EQ(host.RemotePlayers().size(), 1u);
  EXPECT_EQ(host.RemotePlayers()[0].name, "late");
  NetConnection::SetJoinDeadlineMilliseconds(5000);
}

// Three joined runners flood the host with guaranteed payloads of 16 KB to everyone as
// fast as they can, briefly; meanwhile the host keeps taking payloads in, a quiet
// runner's few messages all reach it in their order, and afterwards a newcomer joins.
// The longest wait of the host's Receive is recorded (not asserted).
TEST_F(NetSessionTest, AFloodOfPayloadsLeavesTheHostServing) {
  NetConnection::SetTimeoutMilliseconds(500);  // the flooders' leaving is not waited for long
  NetConnection host, quiet, newcomer;
  NetConnection flooders[3];
  ASSERT_TRUE(host.InitializeTCPIP("127.0.0.1", port_));
  ASSERT_TRUE(host.CreateSession(kGame, "flooded", 0, false));
  uint32_t hid = 0, qid = 0, nid = 0;
  uint32_t fid[3] = {};
  ASSERT_TRUE(host.CreatePlayer("host", hid));
  std::vector<RSessionEntry> found;
  const auto join = [&](NetConnection& c, const std::string& name, uint32_t& id) {
    return c.InitializeTCPIP("127.0.0.1", port_) && c.EnumSessions(kGame, found) && found.size() == 1 &&
           c.JoinSession(kGame, found[0]) && c.CreatePlayer(name, id);
  };
  ASSERT_TRUE(join(quiet, "quiet", qid));
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(join(flooders[i], "flood" + std::to_string(i), fid[i]));
  std::atomic<bool> flooding{true};
  std::vector<std::thread> threads;
  for (int i = 0; i < 3; ++i) {
    threads.emplace_back([&, i] {
      const std::vector<uint8_t> big(16 << 10, static_cast<uint8_t>('a' + i));
      uint32_t from = 0;
      std::vector<uint8_t> payload;
      while (flooding) {
        flooders[i].Send(fid[i], 0, true, big);
        while (flooders[i].Receive(from, payload)) {
        }
      }
    });
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  for (int i = 0; i < 10; ++i) ASSERT_TRUE(quiet.Send(qid, hid, true, Bytes("q" + std::to_string(i))));
  std::vector<std::string> from_quiet;
  size_t taken = 0;
  double longest_ms = 0;
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(1000);
  while (std::chrono::steady_clock::now() < until) {
    uint32_t from = 0;
    std::vector<uint8_t> payload;
    const auto before = std::chrono::steady_clock::now();
    const bool got = host.Receive(from, payload);
    longest_ms = std::max(longest_ms, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - before).count());
    if (!got) continue;
    ++taken;
    if (from == qid) from_quiet.emplace_back(payload.begin(), payload.end());
  }
  flooding = false;
  for (std::thread& t : threads) t.join();
  RecordProperty("longest_receive_ms", std::to_string(longest_ms));
  RecordProperty("payloads_taken", std::to_string(taken));
  EXPECT_GT(taken, 10u);
  // The quiet runner's messages: all of them, in order (any still on the way are taken
  // now that the flood is over).
  EXPECT_TRUE(Eventually([&] {
    uint32_t from = 0;
    std::vector<uint8_t> payload;
    while (host.Receive(from, payload))
      if (from == qid) from_quiet.emplace_back(payload.begin(), payload.end());
    return from_quiet.size() >= 10;
  }, 1000));
  std::vector<std::string> expected;
  for (int i = 0; i < 10; ++i) expected.push_back("q" + std::to_string(i));
  EXPECT_EQ(from_quiet, expected);
  ASSERT_TRUE(Eventually([&] { return join(newcomer, "newcomer", nid); }, 100));
  ASSERT_TRUE(newcomer.Send(nid, hid, true, Bytes("hello")));
  EXPECT_TRUE(Eventually([&] {
    uint32_t from = 0;
    std::vector<uint8_t> payload;
    while (host.Receive(from, payload))
      if (from == nid) return payload == Bytes("hello");
    return false;
  }, 1000));
  NetConnection::SetTimeoutMilliseconds(2000);
}

// The fault behind a flood starving a quiet runner, made certain: one runner's payloads
// fill the host's queue while its game takes none, and another's message sent then
// still gets in (the flooder's further payloads do not), behind the flood.
TEST_F(NetSessionTest, AQueueFilledByOneRunnerStillTakesAnothersMessages) {
  NetConnection host, flooder, quiet;
  const std::vector<uint32_t> ids = Open(host, {{&flooder, "flooder"}, {&quiet, "quiet"}}, false);
  ASSERT_EQ(ids.size(), 3u);
  // Payloads that fill the queue's bytes to the last (no room for even a small one).
  constexpr size_t kSize = 32 << 10;
  static_assert(kSize <= MAX_PAYLOAD && MAX_INCOMING_BYTES % kSize == 0);
  const size_t fit = MAX_INCOMING_BYTES / kSize;
  for (size_t i = 0; i < fit + 20; ++i)
    ASSERT_TRUE(flooder.Send(ids[1], ids[0], true, std::vector<uint8_t>(kSize, static_cast<uint8_t>(i))));
  ASSERT_TRUE(Eventually([&] { return host.Poll() >= fit; }));
  ASSERT_TRUE(quiet.Send(ids[2], ids[0], true, Bytes("quiet")));
  ASSERT_TRUE(Eventually([&] { return host.Poll() > fit; }));
  std::this_thread::sleep_for(std::chrono::milliseconds(100));  // time for anything more to arrive
  uint32_t from = 0;
  std::vector<uint8_t> payload;
  for (size_t i = 0; i < fit; ++i) {
    ASSERT_TRUE(host.Receive(from, payload));
    EXPECT_EQ(from, ids[1]);
    EXPECT_EQ(payload, std::vector<uint8_t>(kSize, static_cast<uint8_t>(i)));
  }
  EXPECT_TRUE(host.Receive(from, payload));
  EXPECT_EQ(from, ids[2]);
  EXPECT_EQ(payload, Bytes("quiet"));
  EXPECT_FALSE(host.Receive(from, payload));
}

// Finds the one session at the connection's address, trying for a while: whoever answers
// there after the host moved starts listening once the old host has let the port go.
bool FindOne(NetConnection& c, std::vector<RSessionEntry>& found) {
  for (int i = 0; i < 40; ++i) {
    if (c.EnumSessions(kGame, found) && found.size() == 1) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

// After the host left, newcomers look for the session where they were told it is, at the
// old host's address and port. Alice, who hosts now, cannot listen there (a socket of
// this test holds the port on another loopback address, which her listening on every
// interface would take in too), as when she is on another machine: bob, who can, answers
// for her, pointing at her own port. A full session is not offered. Once bob has gone,
// alice answers there herself; when she leaves in turn, dave, hosting now, does.
TEST_F(NetSessionTest, NewcomersFindTheSessionWhereTheMovedHostWas) {
  NetConnection::SetTimeoutMilliseconds(500);
  const int blocker = ::socket(AF_INET, SOCK_DGRAM, 0);
  ASSERT_GE(blocker, 0);
  sockaddr_in other{};
  other.sin_family = AF_INET;
  other.sin_port = htons(port_);
  other.sin_addr.s_addr = htonl(0x7F000003);  // 127.0.0.3
  ASSERT_EQ(::bind(blocker, reinterpret_cast<const sockaddr*>(&other), sizeof other), 0);

  NetConnection host, a, b, c, d, e, full;
  ASSERT_TRUE(a.InitializeTCPIP("", port_));  // this machine: listens on every interface
  const std::vector<uint32_t> ids = Open(host, {{&a, "alice"}, {&b, "bob"}}, true, 3);
  ASSERT_EQ(ids.size(), 3u);
  const std::string al = "alice:" + std::to_string(ids[1]) + ",";
  ASSERT_TRUE(Eventually([&] { return host.RemotePlayers().size() == 2; }));
  std::this_thread::sleep_for(std::chrono::milliseconds(50));  // the last successor list
  host.Close();
  ASSERT_TRUE(Eventually([&] { return Names(b) == al; })) << Names(b);

  for (NetConnection* n : {&c, &d, &e, &full}) ASSERT_TRUE(n->InitializeTCPIP("127.0.0.1", port_));
  std::vector<RSessionEntry> found;
  ASSERT_TRUE(FindOne(c, found));
  EXPECT_EQ(found[0].name, "moving");
  EXPECT_NE(found[0].port, port_);
  ASSERT_TRUE(c.JoinSession(kGame, found[0]));
  uint32_t cid = 0, did = 0, eid = 0;
  ASSERT_TRUE(c.CreatePlayer("carol", cid));
  const std::string bo = "bob:" + std::to_string(ids[2]) + ",", ca = "carol:" + std::to_string(cid) + ",";
  EXPECT_TRUE(Eventually([&] { return Names(a) == bo + ca && Names(b) == al + ca && Names(c) == al + bo; }))
      << Names(a) << " " << Names(b) << " " << Names(c);
  EXPECT_TRUE(cid != ids[0] && cid != ids[1] && cid != ids[2]);  // ids go on from the old host's
  ASSERT_TRUE(c.Send(cid, 0, true, Bytes("carol here")));
  for (NetConnection* n : {&a, &b}) {
    ASSERT_TRUE(Arrives(*n, cid, "carol here"));
  }
  // Three of three: not offered; offered again once carol has left.
  ASSERT_TRUE(full.EnumSessions(kGame, found));
  EXPECT_TRUE(found.empty());
  c.Close();
  EXPECT_TRUE(FindOne(full, found));

  // Bob leaves (only a joiner: alice still hosts); the port is free for her now.
  b.Close();
  ::close(blocker);
  EXPECT_TRUE(Eventually([&] { return a.RemotePlayers().empty(); })) << Names(a);
  ASSERT_TRUE(FindOne(d, found));
  EXPECT_NE(found[0].port, port_);
  ASSERT_TRUE(d.JoinSession(kGame, found[0]));
  ASSERT_TRUE(d.CreatePlayer("dave", did));
  EXPECT_TRUE(Eventually([&] { return Names(d) == al; })) << Names(d);

  // Alice leaves: dave hosts, alone, and answers for the session where it was found.
  a.Close();
  EXPECT_TRUE(Eventually([&] { return d.RemotePlayers().empty(); })) << Names(d);
  ASSERT_TRUE(FindOne(e, found));
  ASSERT_TRUE(e.JoinSession(kGame, found[0]));
  ASSERT_TRUE(e.CreatePlayer("erin", eid));
  EXPECT_TRUE(Eventually([&] { return Names(e) == "dave:" + std::to_string(did) + ","; })) << Names(e);
  ASSERT_TRUE(e.Send(eid, did, true, Bytes("to dave")));
  ASSERT_TRUE(Arrives(d, eid, "to dave"));
  NetConnection::SetTimeoutMilliseconds(2000);
}

// A runner that leaves the moment it sees the host gone, still on its way to the next
// host, gets there and goes: the new host lists it gone at once rather than waiting for
// it (three time-outs, here a minute). A runner that vanished without a word is waited
// for, and meanwhile newcomers still find the session where it was and join it.
TEST_F(NetSessionTest, ARunnerLeavingOnItsWayToTheNextHostIsNotWaitedFor) {
  NetConnection::SetTimeoutMilliseconds(20000);
  NetConnection host, a, b, c;
  const std::vector<uint32_t> ids = Open(host, {{&a, "alice"}, {&b, "bob"}}, true);
  ASSERT_EQ(ids.size(), 3u);
  ASSERT_TRUE(Eventually([&] { return a.RemotePlayers().size() == 2 && b.RemotePlayers().size() == 2; }));
  std::this_thread::sleep_for(std::chrono::milliseconds(50));  // the last successor list
  host.Close();
  // Not a moment later than bob sees it (his own calls service the connection).
  for (int i = 0; i < 10000000 && b.RemotePlayers().size() != 1; ++i) {
  }
  b.Close();
  EXPECT_TRUE(Eventually([&] { return a.RemotePlayers().empty(); })) << Names(a);
  ASSERT_TRUE(b.InitializeTCPIP("127.0.0.1", port_));
  std::vector<RSessionEntry> found;
  ASSERT_TRUE(Eventually([&] { return b.EnumSessions(kGame, found) && found.size() == 1; }, 100));
  ASSERT_TRUE(b.JoinSession(kGame, found[0]));
  uint32_t back = 0;
  ASSERT_TRUE(b.CreatePlayer("bob", back));
  EXPECT_TRUE(back != ids[0] && back != ids[1] && back != ids[2]);
  ASSERT_TRUE(Eventually([&] { return a.RemotePlayers().size() == 1; }));
  ASSERT_TRUE(a.Send(ids[1], back, true, Bytes("by id")));
  ASSERT_TRUE(a.Send(ids[1], 0, true, Bytes("to all")));
  EXPECT_TRUE(Arrives(b, ids[1], "by id"));
  EXPECT_TRUE(Arrives(b, ids[1], "to all"));
  b.Close();
  a.Close();

  // A joiner that is never heard from again: the runner that hosts next waits for it,
  // and takes carol meanwhile.
  NetConnection host2, d;
  ENetHost* vanished = enet_host_create(nullptr, 1, 2, 0, 0);
  ASSERT_TRUE(vanished);
  const std::vector<uint32_t> ids2 = Open(host2, {{&d, "dave"}}, true);
  ASSERT_EQ(ids2.size(), 2u);
  ENetAddress at{};
  ASSERT_EQ(enet_address_set_host(&at, "127.0.0.1"), 0);
  at.port = port_;
  ENetPeer* to_host = enet_host_connect(vanished, &at, 2, 0);
  ASSERT_TRUE(to_host);
  const auto send = [&](const RPacket& p) {
    const std::vector<uint8_t> bytes = EncodePacket(p);
    enet_peer_send(to_host, 0, enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE));
  };
  // It asks for the session, joins it and makes its player, and then says no more.
  ASSERT_TRUE(Eventually([&] {
    ENetEvent event;
    while (enet_host_service(vanished, &event, 0) > 0) {
      RPacket ask;
      ask.application = kGame;
      if (event.type == ENET_EVENT_TYPE_CONNECT) {
        ask.kind = PacketKind::EnumRequest;
        send(ask);
      } else if (event.type == ENET_EVENT_TYPE_RECEIVE) {
        std::optional<RPacket> p = DecodePacket(event.packet->data, event.packet->dataLength);
        enet_packet_destroy(event.packet);
        if (!p || p->kind != PacketKind::EnumReply || p->sessions.size() != 1) continue;
        ask.kind = PacketKind::JoinRequest;
        ask.instance = p->sessions[0].instance;
        send(ask);
        ask.kind = PacketKind::CreatePlayer;
        ask.request = 1;
        ask.name = "gone";
        send(ask);
      }
    }
    return host2.RemotePlayers().size() == 2;
  }));
  ASSERT_TRUE(Eventually([&] { return d.RemotePlayers().size() == 2; }));
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  host2.Close();
  ASSERT_TRUE(Eventually([&] { return d.RemotePlayers().size() == 1 && d.RemotePlayers()[0].name == "gone"; }));
  ASSERT_TRUE(c.InitializeTCPIP("127.0.0.1", port_));
  ASSERT_TRUE(Eventually([&] { return c.EnumSessions(kGame, found) && found.size() == 1; }, 100));
  ASSERT_TRUE(c.JoinSession(kGame, found[0]));
  uint32_t cid = 0;
  ASSERT_TRUE(c.CreatePlayer("carol", cid));
  ASSERT_TRUE(c.Send(cid, ids2[1], true, Bytes("carol here")));
  EXPECT_TRUE(Arrives(d, cid, "carol here"));
  ASSERT_TRUE(d.Send(ids2[1], cid, true, Bytes("welcome")));
  EXPECT_TRUE(Arrives(c, ids2[1], "welcome"));
  enet_host_destroy(vanished);
  NetConnection::SetTimeoutMilliseconds(2000);
}

// An old host played by hand, on a thread of its own: it offers one session whose host
// role moves on, takes joiners and their players (ids from 2) and lists them, with where
// the old host sees each runner, to every joined one. Drop(player) disconnects that
// player's runner alone.
class HandHost {
 public:
  explicit HandHost(uint16_t port) {
    ENetAddress at{};
    enet_address_set_host(&at, "127.0.0.1");
    at.port = port;
    host_ = enet_host_create(&at, 8, 2, 0, 0);
    if (host_) thread_ = std::thread([this] { Run(); });
  }
  ~HandHost() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (host_) enet_host_destroy(host_);
  }
  HandHost(const HandHost&) = delete;
  HandHost& operator=(const HandHost&) = delete;
  bool Ready() const { return host_ != nullptr; }
  void Drop(uint32_t player) {
    std::lock_guard<std::mutex> g(lock_);
    drop_.push_back(player);
  }

 private:
  struct Joined {
    ENetPeer* peer;
    RPlayerEntry player;
  };
  static void Send(ENetPeer* peer, const RPacket& p) {
    const std::vector<uint8_t> bytes = EncodePacket(p);
    enet_peer_send(peer, 0, enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE));
  }
  void Lists() {
    RPacket list, next;
    list.kind = PacketKind::PlayerList;
    list.players.push_back({1, "host"});
    next.kind = PacketKind::Successors;
    next.next_player = next_player_;
    for (const Joined& j : joined_) {
      list.players.push_back(j.player);
      next.successors.push_back({j.player.id, j.peer->address.host, j.peer->address.port});
    }
    for (const Joined& j : joined_) {
      Send(j.peer, list);
      Send(j.peer, next);
    }
  }
  void Answer(ENetPeer* peer, const RPacket& p) {
    RPacket reply;
    if (p.kind == PacketKind::EnumRequest) {
      reply.kind = PacketKind::EnumReply;
      reply.sessions.push_back({kInstance, "by hand"});
    } else if (p.kind == PacketKind::JoinRequest) {
      reply.kind = PacketKind::JoinReply;
      reply.accepted = true;
    } else if (p.kind == PacketKind::CreatePlayer) {
      reply.kind = PacketKind::PlayerCreated;
      reply.request = p.request;
      reply.player = next_player_++;
      joined_.push_back({peer, {reply.player, p.name}});
    } else {
      return;
    }
    Send(peer, reply);
    if (reply.kind == PacketKind::PlayerCreated) Lists();
  }
  void Run() {
    while (!stop_) {
      {
        std::lock_guard<std::mutex> g(lock_);
        for (uint32_t id : drop_)
          for (const Joined& j : joined_)
            if (j.player.id == id) enet_peer_disconnect(j.peer, 0);
        drop_.clear();
      }
      ENetEvent event;
      if (enet_host_service(host_, &event, 5) <= 0) continue;
      if (event.type == ENET_EVENT_TYPE_DISCONNECT) {
        std::erase_if(joined_, [&](const Joined& j) { return j.peer == event.peer; });
      } else if (event.type == ENET_EVENT_TYPE_RECEIVE) {
        std::optional<RPacket> p = DecodePacket(event.packet->data, event.packet->dataLength);
        enet_packet_destroy(event.packet);
        if (p) Answer(event.peer, *p);
      }
    }
  }
  static constexpr Guid kInstance = {7, 7, 7};
  ENetHost* host_ = nullptr;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::mutex lock_;
  std::vector<uint32_t> drop_;
  std::vector<Joined> joined_;
  uint32_t next_player_ = 2;
};

// Bob's runner loses the old host first and is on its way to alice's, which still has
// the old host, when he leaves: alice has his rejoin before she knows herself the next
// host, and he is gone again by then. Once she hosts she does not wait for him (three
// time-outs, here a minute).
TEST_F(NetSessionTest, ARunnerGoneBeforeTheNextHostKnewIsNotWaitedFor) {
  NetConnection::SetTimeoutMilliseconds(20000);
  HandHost old(port_);
  ASSERT_TRUE(old.Ready());
  NetConnection a, b;
  uint32_t aid = 0, bid = 0;
  for (auto [c, name, id] : {std::tuple{&a, "alice", &aid}, std::tuple{&b, "bob", &bid}}) {
    std::vector<RSessionEntry> found;
    ASSERT_TRUE(c->InitializeTCPIP("127.0.0.1", port_));
    ASSERT_TRUE(c->EnumSessions(kGame, found));
    ASSERT_EQ(found.size(), 1u);
    ASSERT_TRUE(c->JoinSession(kGame, found[0]));
    ASSERT_TRUE(c->CreatePlayer(name, *id));
  }
  ASSERT_TRUE(Eventually([&] { return a.RemotePlayers().size() == 2 && b.RemotePlayers().size() == 2; }));
  std::this_thread::sleep_for(std::chrono::milliseconds(50));  // the successor lists
  old.Drop(bid);
  ASSERT_TRUE(Eventually([&] { return b.RemotePlayers().size() == 1; })) << Names(b);
  b.Close();
  std::this_thread::sleep_for(std::chrono::milliseconds(100));  // alice has seen him come and go
  old.Drop(aid);
  EXPECT_TRUE(Eventually([&] { return a.RemotePlayers().empty(); })) << Names(a);
  EXPECT_TRUE(a.InSession());
  NetConnection::SetTimeoutMilliseconds(2000);
}

// Without the setting the host's leaving ends the session for the others.
TEST_F(NetSessionTest, WithoutMovingTheHostLeavingEndsTheSession) {
  NetConnection host, a;
  const std::vector<uint32_t> ids = Open(host, {{&a, "alice"}}, false);
  ASSERT_EQ(ids.size(), 2u);
  const uint32_t aid = ids[1];
  ASSERT_TRUE(Eventually([&] { return host.RemotePlayers().size() == 1; }));
  host.Close();
  EXPECT_TRUE(Eventually([&] { return !a.InSession(); }));
  EXPECT_TRUE(a.RemotePlayers().empty());
  EXPECT_FALSE(a.Send(aid, 0, true, Bytes("late")));
}

// A host named by a name (looked up for its IPv4 address) is the host at that address;
// names without one and IPv6 addresses are refused.
TEST_F(NetSessionTest, HostsAreNamedByAddressOrName) {
  const struct {
    const char* host;
    bool ok;
  } cases[] = {{"127.0.0.1", true}, {"localhost", true}, {"no-such-host.invalid", false}, {"::1", false}};
  for (const auto& c : cases) {
    NetConnection n;
    EXPECT_EQ(n.InitializeTCPIP(c.host, port_), c.ok) << c.host;
  }
  NetConnection host, a;
  ASSERT_TRUE(host.InitializeTCPIP("127.0.0.1", port_));
  ASSERT_TRUE(a.InitializeTCPIP("localhost", port_));
  ASSERT_TRUE(host.CreateSession(kGame, "by name", 0, false));
  uint32_t hid = 0;
  ASSERT_TRUE(host.CreatePlayer("host", hid));
  std::vector<RSessionEntry> found;
  ASSERT_TRUE(a.EnumSessions(kGame, found));
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].name, "by name");
}

// A datagram straight to the address and port, as another program would send it.
void SendDatagram(const char* address, uint16_t port, const std::vector<uint8_t>& bytes) {
  const int s = ::socket(AF_INET, SOCK_DGRAM, 0);
  ASSERT_GE(s, 0);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(port);
  ::inet_pton(AF_INET, address, &to.sin_addr);
  ::sendto(s, bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
  ::close(s);
}

// Named as this machine, a runner also finds the sessions that hosts at other addresses
// give in answer to its discovery (here a host at 127.0.0.2, which the direct question
// to this machine's 127.0.0.1 does not reach), with the address they answered from, and
// joins there; other games' and full sessions are not offered; damaged discovery
// datagrams leave the host as it was.
TEST_F(NetSessionTest, DiscoveryFindsSessionsAtTheAddressesThatAnswer) {
  NetConnection::SetTimeoutMilliseconds(500);
  NetConnection::SetDiscoveryTargets({"127.255.255.255", "127.0.0.2"});
  NetConnection host, seeker, late;
  ASSERT_TRUE(host.InitializeTCPIP("127.0.0.2", port_));
  ASSERT_TRUE(host.CreateSession(kGame, "far", 2, false));
  uint32_t hid = 0, sid = 0;
  ASSERT_TRUE(host.CreatePlayer("host", hid));
  SendDatagram("127.0.0.2", port_, Bytes("QVD?"));
  SendDatagram("127.0.0.2", port_, Bytes("QVD?\x01\x02 not a packet"));
  SendDatagram("127.0.0.2", port_, Bytes("QVD!"));

  ASSERT_TRUE(seeker.InitializeTCPIP("", port_));
  std::vector<RSessionEntry> found;
  ASSERT_TRUE(seeker.EnumSessions(kOtherGame, found));
  EXPECT_TRUE(found.empty());
  ASSERT_TRUE(seeker.EnumSessions(kGame, found));
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].name, "far");
  EXPECT_EQ(found[0].host, htonl(0x7F000002));
  EXPECT_EQ(found[0].port, port_);
  ASSERT_TRUE(seeker.JoinSession(kGame, found[0]));
  ASSERT_TRUE(seeker.CreatePlayer("seeker", sid));
  ASSERT_TRUE(Eventually([&] { return host.RemotePlayers().size() == 1; }));

  ASSERT_TRUE(late.InitializeTCPIP("", port_));
  ASSERT_TRUE(late.EnumSessions(kGame, found));
  EXPECT_TRUE(found.empty());  // two of two: full
  NetConnection::SetTimeoutMilliseconds(2000);
}

// A host on every interface of this machine hears the discovery broadcast and the direct
// question both: its session is offered once.
TEST_F(NetSessionTest, ASessionFoundTwoWaysIsOfferedOnce) {
  NetConnection host, seeker;
  ASSERT_TRUE(host.InitializeTCPIP("", port_));
  ASSERT_TRUE(host.CreateSession(kGame, "near", 0, false));
  uint32_t hid = 0;
  ASSERT_TRUE(host.CreatePlayer("host", hid));
  ASSERT_TRUE(seeker.InitializeTCPIP("", port_));
  std::vector<RSessionEntry> found;
  ASSERT_TRUE(seeker.EnumSessions(kGame, found));
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].name, "near");
  ASSERT_TRUE(seeker.JoinSession(kGame, found[0]));
}

TEST_F(NetSessionTest, NothingToJoinWithoutAHostOrAnAddress) {
  NetConnection::SetTimeoutMilliseconds(300);
  NetConnection c;
  EXPECT_FALSE(c.InitializeTCPIP("no-such-host.invalid", port_));
  EXPECT_FALSE(c.Initialized());
  ASSERT_TRUE(c.InitializeTCPIP("127.0.0.1", port_));
  std::vector<RSessionEntry> found;
  EXPECT_TRUE(c.EnumSessions(kGame, found));
  EXPECT_TRUE(found.empty());
  EXPECT_FALSE(c.JoinSession(kGame, RSessionEntry{}));
  uint32_t id = 0;
  EXPECT_FALSE(c.CreatePlayer("x", id));
  EXPECT_FALSE(c.Send(1, 0, true, Bytes("x")));
  NetConnection::SetTimeoutMilliseconds(2000);
}

// Two runners at the two ends of a pseudo-terminal: one hosts, the other finds and joins
// the session; payloads both ways in order; leaving and ending seen at the other end.
TEST(NetSerial, SessionOverAPseudoTerminalPair) {
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(grantpt(master), 0);
  ASSERT_EQ(unlockpt(master), 0);
  const std::string slave = ptsname(master);

  NetConnection host, joiner;
  ASSERT_TRUE(host.InitializeSerialDescriptor(master));
  ASSERT_TRUE(joiner.InitializeSerial(slave, RSerialSettings{19200, 0, 0, 0}));

  NetConnection::SetTimeoutMilliseconds(500);
  std::vector<RSessionEntry> found;
  ASSERT_TRUE(joiner.EnumSessions(kGame, found));
  EXPECT_TRUE(found.empty());  // nobody hosts yet
  NetConnection::SetTimeoutMilliseconds(2000);

  ASSERT_TRUE(host.CreateSession(kGame, "line", 2, false));
  uint32_t hid = 0, jid = 0;
  ASSERT_TRUE(host.CreatePlayer("host", hid));
  ASSERT_TRUE(joiner.EnumSessions(kGame, found));
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].name, "line");
  ASSERT_TRUE(joiner.JoinSession(kGame, found[0]));
  ASSERT_TRUE(joiner.CreatePlayer("joiner", jid));
  EXPECT_NE(hid, jid);
  EXPECT_TRUE(Eventually([&] { return joiner.RemotePlayers().size() == 1; }));
  EXPECT_EQ(joiner.RemotePlayers()[0].name, "host");
  EXPECT_EQ(host.RemotePlayers().size(), 1u);

  for (int i = 0; i < 10; ++i) ASSERT_TRUE(joiner.Send(jid, 0, true, Bytes("j" + std::to_string(i))));
  for (int i = 0; i < 10; ++i) {
    ASSERT_TRUE(Arrives(host, jid, "j" + std::to_string(i))) << i;
  }
  const std::vector<uint8_t> big(30000, 7);
  ASSERT_TRUE(host.Send(hid, jid, true, big));
  uint32_t from = 0;
  std::vector<uint8_t> payload;
  ASSERT_TRUE(ReceiveWithin(joiner, from, payload));
  EXPECT_EQ(from, hid);
  EXPECT_EQ(payload, big);

  // The joiner leaving is seen by the host; the host ending by a joiner that stayed.
  joiner.Close();
  EXPECT_TRUE(Eventually([&] { return host.RemotePlayers().empty(); }));
  ASSERT_TRUE(joiner.EnumSessions(kGame, found));
  ASSERT_EQ(found.size(), 1u);
  ASSERT_TRUE(joiner.JoinSession(kGame, found[0]));
  ASSERT_TRUE(joiner.CreatePlayer("again", jid));
  host.Close();
  EXPECT_TRUE(Eventually([&] { return !joiner.InSession(); }));
  EXPECT_FALSE(joiner.Send(jid, 0, true, Bytes("late")));
}

// A session whose host role moves on, over a line: the host leaving leaves the joiner
// hosting it alone; the runner at the other end finds it again and joins it there, with
// a player id of its own that goes on from the old ones, and payloads flow both ways.
TEST(NetSerial, TheOtherEndHostsWhenTheHostLeaves) {
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(grantpt(master), 0);
  ASSERT_EQ(unlockpt(master), 0);
  NetConnection first, second;
  ASSERT_TRUE(first.InitializeSerialDescriptor(master));
  ASSERT_TRUE(second.InitializeSerial(ptsname(master), RSerialSettings{}));
  ASSERT_TRUE(first.CreateSession(kGame, "line", 2, true));
  uint32_t hid = 0, jid = 0, again = 0;
  ASSERT_TRUE(first.CreatePlayer("host", hid));
  std::vector<RSessionEntry> found;
  ASSERT_TRUE(second.EnumSessions(kGame, found));
  ASSERT_EQ(found.size(), 1u);
  ASSERT_TRUE(second.JoinSession(kGame, found[0]));
  ASSERT_TRUE(second.CreatePlayer("joiner", jid));
  ASSERT_TRUE(Eventually([&] { return second.RemotePlayers().size() == 1 && first.RemotePlayers().size() == 1; }));
  std::this_thread::sleep_for(std::chrono::milliseconds(50));  // the successor list

  first.Close();
  EXPECT_TRUE(Eventually([&] { return second.RemotePlayers().empty(); }));
  EXPECT_TRUE(second.InSession());
  EXPECT_TRUE(second.Send(jid, 0, true, Bytes("alone")));

  ASSERT_TRUE(first.EnumSessions(kGame, found));
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].name, "line");
  ASSERT_TRUE(first.JoinSession(kGame, found[0]));
  ASSERT_TRUE(first.CreatePlayer("back", again));
  EXPECT_TRUE(again != hid && again != jid);
  EXPECT_TRUE(Eventually([&] { return Names(second) == "back:" + std::to_string(again) + ","; })) << Names(second);
  EXPECT_EQ(Names(first), "joiner:" + std::to_string(jid) + ",");
  ASSERT_TRUE(first.Send(again, jid, true, Bytes("to the host")));
  ASSERT_TRUE(Arrives(second, again, "to the host"));
  ASSERT_TRUE(second.Send(jid, 0, true, Bytes("to all")));
  ASSERT_TRUE(Arrives(first, jid, "to all"));
}

TEST(NetSerial, FramesSurviveNoiseAndRefuseDamage) {
  int fds[2];
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(grantpt(master), 0);
  ASSERT_EQ(unlockpt(master), 0);
  fds[0] = master;
  fds[1] = ::open(ptsname(master), O_RDWR | O_NOCTTY);
  ASSERT_GE(fds[1], 0);
  std::unique_ptr<SerialLink> a = SerialLink::FromDescriptor(fds[0]);
  std::unique_ptr<SerialLink> b = SerialLink::FromDescriptor(fds[1]);
  ASSERT_TRUE(a && b);
  // Noise, a frame, a frame with a wrong CRC, a frame whose length lies, a frame.
  const uint8_t noise[] = {1, 2, 'Q', 3, 'Q', 'S', 0xFF, 0xFF, 0xFF, 0xFF};
  ASSERT_EQ(::write(fds[0], noise, sizeof noise), static_cast<ssize_t>(sizeof noise));
  ASSERT_TRUE(a->Write(Bytes("first")));
  const uint8_t damaged[] = {'Q', 'S', 3, 0, 0, 0, 'a', 'b', 'c', 0, 0, 0, 0};
  ASSERT_EQ(::write(fds[0], damaged, sizeof damaged), static_cast<ssize_t>(sizeof damaged));
  ASSERT_TRUE(a->Write(Bytes("second")));
  std::vector<std::vector<uint8_t>> got;
  Eventually([&] {
    for (auto& p : b->Read()) got.push_back(p);
    return got.size() >= 2;
  });
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0], Bytes("first"));
  EXPECT_EQ(got[1], Bytes("second"));
  EXPECT_FALSE(a->Write(std::vector<uint8_t>(MAX_FRAME + 1)));
  EXPECT_EQ(SerialDeviceForPort(0), "");
  setenv("QV_SERIAL_PORT3", "/dev/pts/99", 1);
  EXPECT_EQ(SerialDeviceForPort(3), "/dev/pts/99");
  EXPECT_EQ(SerialDeviceForPort(2), "/dev/ttyS1");
}

// The incoming queue's bounds (8 payloads, 800 bytes here) and each sender's share of
// them once they are reached.
TEST(NetIncoming, AFloodFillsTheQueueAndTheOthersAreStillHeard) {
  IncomingQueue q(8, 800);
  const auto push = [&](uint32_t from, size_t size, size_t players) {
    const std::vector<uint8_t> payload(size, static_cast<uint8_t>(from));
    return q.Push(from, payload, players);
  };
  // One of four players floods: it fills the bounds and no more.
  for (int i = 0; i < 8; ++i) EXPECT_TRUE(push(1, 100, 4)) << i;
  EXPECT_FALSE(push(1, 1, 4));
  // The others still have their shares (2 payloads, 200 bytes), each its own.
  EXPECT_TRUE(push(2, 150, 4));
  EXPECT_FALSE(push(2, 51, 4));  // 201 bytes
  EXPECT_TRUE(push(2, 50, 4));
  EXPECT_FALSE(push(2, 1, 4));   // a third payload
  EXPECT_TRUE(push(3, 1, 4));
  EXPECT_FALSE(push(1, 1, 4));
  EXPECT_EQ(q.Size(), 11u);
  // In the order they came; once taken, the flooder is heard again.
  uint32_t from = 0;
  std::vector<uint8_t> payload;
  std::vector<std::pair<uint32_t, size_t>> taken;
  while (q.Pop(from, payload)) taken.emplace_back(from, payload.size());
  std::vector<std::pair<uint32_t, size_t>> expected(8, {1, 100});
  expected.insert(expected.end(), {{2, 150}, {2, 50}, {3, 1}});
  EXPECT_EQ(taken, expected);
  EXPECT_TRUE(push(1, 800, 4));
  EXPECT_FALSE(push(1, 1, 4));
  // Never more than twice the bounds, even when shares were given under other counts of
  // players: a lone player's share is the whole queue, and then a third sender is out.
  q.Clear();
  for (uint32_t from_player : {1u, 2u})
    for (int i = 0; i < 8; ++i) EXPECT_TRUE(push(from_player, 100, 1)) << from_player << " " << i;
  EXPECT_FALSE(push(3, 1, 1));
  EXPECT_EQ(q.Size(), 16u);
}

TEST(NetProtocol, RoundTripsAndRefusesDamagedPackets) {
  RPacket list;
  list.kind = PacketKind::PlayerList;
  list.players = {{7, "seven"}, {9, ""}};
  std::vector<uint8_t> bytes = EncodePacket(list);
  std::optional<RPacket> back = DecodePacket(bytes.data(), bytes.size());
  ASSERT_TRUE(back);
  ASSERT_EQ(back->players.size(), 2u);
  EXPECT_EQ(back->players[0].name, "seven");
  EXPECT_EQ(back->players[1].id, 9u);

  // Every cut of a packet is refused, and so is a byte too many.
  for (size_t n = 0; n < bytes.size(); ++n) EXPECT_FALSE(DecodePacket(bytes.data(), n)) << n;
  bytes.push_back(0);
  EXPECT_FALSE(DecodePacket(bytes.data(), bytes.size()));

  // A lying count or length, another version, an unknown kind.
  RPacket data;
  data.kind = PacketKind::Data;
  data.payload = {1, 2, 3};
  bytes = EncodePacket(data);
  std::vector<uint8_t> lying = bytes;
  lying[13] = 0xFF;  // the payload length's low byte
  EXPECT_FALSE(DecodePacket(lying.data(), lying.size()));
  std::vector<uint8_t> version = bytes;
  version[3] = PROTOCOL_VERSION + 1;
  EXPECT_FALSE(DecodePacket(version.data(), version.size()));
  std::vector<uint8_t> kind = bytes;
  kind[4] = 200;
  EXPECT_FALSE(DecodePacket(kind.data(), kind.size()));
  const uint8_t huge_list[] = {'Q', 'V', 'N', PROTOCOL_VERSION, 7, 0xFF, 0xFF, 0xFF, 0x0F};
  EXPECT_FALSE(DecodePacket(huge_list, sizeof huge_list));
  EXPECT_FALSE(DecodePacket(nullptr, 0));

  // An enumeration answer carries where to join; cuts are refused.
  RPacket answer;
  answer.kind = PacketKind::EnumReply;
  answer.sessions = {{kOtherGame, "moved", 0x0100007F, 50002}};
  bytes = EncodePacket(answer);
  EXPECT_EQ(bytes.size(), 5u + 1u + 16u + 4u + 5u + 6u);
  back = DecodePacket(bytes.data(), bytes.size());
  ASSERT_TRUE(back);
  ASSERT_EQ(back->sessions.size(), 1u);
  EXPECT_EQ(back->sessions[0].instance, kOtherGame);
  EXPECT_EQ(back->sessions[0].name, "moved");
  EXPECT_EQ(back->sessions[0].host, 0x0100007Fu);
  EXPECT_EQ(back->sessions[0].port, 50002);
  for (size_t n = 0; n < bytes.size(); ++n) EXPECT_FALSE(DecodePacket(bytes.data(), n)) << n;

  // The successor list and a rejoin read back whole; cuts and a lying count are refused.
  RPacket next;
  next.kind = PacketKind::Successors;
  next.max_players = 4;
  next.next_player = 12;
  next.successors = {{3, 0x0100007F, 50001}, {11, 0x0A00A8C0, 7}};
  bytes = EncodePacket(next);
  EXPECT_EQ(bytes.size(), 5u + 12u + 2u * 10u);
  back = DecodePacket(bytes.data(), bytes.size());
  ASSERT_TRUE(back);
  EXPECT_EQ(back->max_players, 4u);
  EXPECT_EQ(back->next_player, 12u);
  EXPECT_EQ(back->successors, next.successors);
  for (size_t n = 0; n < bytes.size(); ++n) EXPECT_FALSE(DecodePacket(bytes.data(), n)) << n;
  lying = bytes;
  lying[13] = 3;  // three entries stated, two there
  EXPECT_FALSE(DecodePacket(lying.data(), lying.size()));
  RPacket rejoin;
  rejoin.kind = PacketKind::Rejoin;
  rejoin.application = kGame;
  rejoin.instance = kOtherGame;
  rejoin.player = 0x80000001u;
  bytes = EncodePacket(rejoin);
  back = DecodePacket(bytes.data(), bytes.size());
  ASSERT_TRUE(back);
  EXPECT_EQ(back->application, kGame);
  EXPECT_EQ(back->instance, kOtherGame);
  EXPECT_EQ(back->player, 0x80000001u);
  EXPECT_FALSE(DecodePacket(bytes.data(), bytes.size() - 1));
}

TEST(NetProtocol, KeptBuffersAndPacketsGiveWhatNewOnesGive) {
  std::vector<RPacket> packets(6);
  packets[0].kind = PacketKind::PlayerList;
  packets[0].players = {{7, "seven"}, {9, std::string(300, 'n')}};  // the name is cut at 256
  packets[1].kind = PacketKind::Data;
  packets[1].from = 7;
  packets[1].to = 0;
  packets[1].payload.assign(4096, 0xA5);
  packets[2].kind = PacketKind::Successors;
  packets[2].max_players = 4;
  packets[2].successors = {{3, 0x0100007F, 50001}};
  packets[3].kind = PacketKind::Data;
  packets[3].from = 9;
  packets[3].payload = {1, 2, 3};
  packets[4].kind = PacketKind::EnumReply;
  packets[4].sessions = {{kOtherGame, "moved", 0x0100007F, 50002}};
  packets[5].kind = PacketKind::CreatePlayer;
  packets[5].request = 5;
  packets[5].name = "p";
  std::vector<uint8_t> kept(9000, 0xEE);  // longer than any packet, stale bytes inside
  RPacket into;
  for (size_t i = 0; i < packets.size(); ++i) {
    const std::vector<uint8_t> fresh = EncodePacket(packets[i]);
    EXPECT_EQ(EncodedSize(packets[i]), fresh.size()) << i;
    EncodePacketInto(packets[i], kept);
    EXPECT_EQ(kept, fresh) << i;
    ASSERT_TRUE(DecodePacketInto(kept.data(), kept.size(), into)) << i;
    std::optional<RPacket> back = DecodePacket(fresh.data(), fresh.size());
    ASSERT_TRUE(back) << i;
    // Nothing of the packet decoded before stays behind.
    EXPECT_EQ(EncodePacket(into), fresh) << i;
    EXPECT_EQ(into.players.size(), back->players.size()) << i;
    EXPECT_EQ(into.payload, back->payload) << i;
    EXPECT_EQ(into.successors, back->successors) << i;
    EXPECT_EQ(into.sessions.size(), back->sessions.size()) << i;
    EXPECT_EQ(into.name, back->name) << i;
    EXPECT_EQ(into.max_players, back->max_players) << i;
    EXPECT_EQ(into.request, back->request) << i;
  }
  EXPECT_FALSE(DecodePacketInto(kept.data(), kept.size() - 1, into));
}

// A data packet encoded from its fields is the packet of kind Data holding them, byte for
// byte, at every payload size up to and past the largest (cut there, as a packet's is).
TEST(NetProtocol, DataEncodedFromItsFieldsIsTheDataPacket) {
  for (const size_t size : {size_t{0}, size_t{1}, size_t{100}, MAX_PAYLOAD, MAX_PAYLOAD + 1, MAX_PAYLOAD + 5000}) {
    SCOPED_TRACE(size);
    RPacket p;
    p.kind = PacketKind::Data;
    p.from = 0x01020304;
    p.to = 7;
    p.payload.resize(size);
    for (size_t i = 0; i < size; ++i) p.payload[i] = static_cast<uint8_t>(i * 31);
    const std::vector<uint8_t> expected = EncodePacket(p);
    ASSERT_EQ(EncodedDataSize(size), expected.size());
    std::vector<uint8_t> out(expected.size() + 8, 0xEE);
    EncodeDataTo(p.from, p.to, p.payload.data(), size, out.data());
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), out.begin()));
    EXPECT_EQ(out[expected.size()], 0xEE);  // nothing written past it
    std::optional<RPacket> back = DecodePacket(out.data(), expected.size());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->payload.size(), std::min(size, MAX_PAYLOAD));
    // Read in place, the fields are the packet's, its payload where it lies; a cut, a
    // byte too many or a lying length are refused.
    RDataView view;
    ASSERT_TRUE(DecodeDataView(out.data(), expected.size(), view));
    EXPECT_EQ(view.from, p.from);
    EXPECT_EQ(view.to, p.to);
    EXPECT_EQ(std::vector<uint8_t>(view.payload, view.payload + view.size), back->payload);
    EXPECT_EQ(view.payload, out.data() + 17);  // after the header, the ids and the length
    EXPECT_FALSE(DecodeDataView(out.data(), expected.size() - 1, view));
    EXPECT_FALSE(DecodeDataView(out.data(), expected.size() + 1, view));
    std::vector<uint8_t> lying(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(expected.size()));
    lying[16] = 0xFF;  // the payload length's high byte
    EXPECT_FALSE(DecodeDataView(lying.data(), lying.size(), view));
  }
  // Packets of other kinds are not data, though whole.
  RPacket list;
  list.kind = PacketKind::PlayerList;
  list.players = {{7, "seven"}};
  const std::vector<uint8_t> bytes = EncodePacket(list);
  RDataView view;
  EXPECT_FALSE(DecodeDataView(bytes.data(), bytes.size(), view));
  EXPECT_FALSE(DecodeDataView(nullptr, 0, view));
}

// A batch's records: written where they fit and sized as written (numbers of every
// width, payloads of every size up to the largest), read back to their fields, payloads
// where they lie. A batch is read whole or not at all: cut inside a record, with a byte
// too many, a length past the end or past the largest payload, a number too long, no
// record at all; and it is no packet of any other kind.
TEST(NetProtocol, BatchesAreReadWholeOrNotAtAll) {
  struct RRecord {
    uint32_t from, to;
    size_t size;
  };
  const std::vector<RRecord> records = {
      {1, 0, 100}, {127, 128, 0}, {16383, 16384, 1}, {0xFFFFFFFF, 2097152, 200}, {5, 3, MAX_PAYLOAD}, {2, 1, 127}, {2, 1, 128}};
  std::vector<uint8_t> bytes(BATCH_HEADER_SIZE);
  EncodeBatchHeader(bytes.data());
  std::vector<size_t> ends;  // where each record ends
  for (size_t i = 0; i < records.size(); ++i) {
    std::vector<uint8_t> payload(records[i].size);
    for (size_t k = 0; k < payload.size(); ++k) payload[k] = static_cast<uint8_t>(i * 7 + k);
    const size_t at = bytes.size(), n = BatchRecordSize(records[i].from, records[i].to, payload.size());
    bytes.resize(at + n + 1, 0xEE);
    EncodeBatchRecord(records[i].from, records[i].to, payload.data(), payload.size(), bytes.data() + at);
    EXPECT_EQ(bytes[at + n], 0xEE) << i;  // nothing written past its size
    bytes.pop_back();
    ends.push_back(bytes.size());
  }
  std::vector<RDataView> read;
  ASSERT_TRUE(DecodeBatch(bytes.data(), bytes.size(), read));
  ASSERT_EQ(read.size(), records.size());
  for (size_t i = 0; i < records.size(); ++i) {
    EXPECT_EQ(read[i].from, records[i].from) << i;
    EXPECT_EQ(read[i].to, records[i].to) << i;
    ASSERT_EQ(read[i].size, records[i].size) << i;
    EXPECT_EQ(read[i].payload + read[i].size, bytes.data() + ends[i]) << i;
    for (size_t k = 0; k < read[i].size; ++k) ASSERT_EQ(read[i].payload[k], static_cast<uint8_t>(i * 7 + k)) << i;
  }
  // Cut anywhere: refused, but at the end of a record, where it is the records before.
  for (size_t n = 0; n < bytes.size(); ++n) {
    const auto end = std::find(ends.begin(), ends.end(), n);
    const bool whole = DecodeBatch(bytes.data(), n, read);
    ASSERT_EQ(whole, end != ends.end()) << n;
    ASSERT_EQ(read.size(), whole ? static_cast<size_t>(end - ends.begin()) + 1 : 0u) << n;
  }
  std::vector<uint8_t> longer = bytes;
  longer.push_back(0);
  EXPECT_FALSE(DecodeBatch(longer.data(), longer.size(), read));
  EXPECT_TRUE(read.empty());
  // One record after the header, as bytes.
  const auto batch = [](std::vector<uint8_t> record) {
    std::vector<uint8_t> b(BATCH_HEADER_SIZE);
    EncodeBatchHeader(b.data());
    b.insert(b.end(), record.begin(), record.end());
    return b;
  };
  const uint32_t too_long = MAX_PAYLOAD + 1;
  std::vector<uint8_t> past_largest = batch({1, 0, static_cast<uint8_t>(too_long | 0x80),
                                             static_cast<uint8_t>((too_long >> 7) | 0x80),
                                             static_cast<uint8_t>(too_long >> 14)});
  past_largest.resize(past_largest.size() + too_long, 'p');
  const std::vector<std::vector<uint8_t>> refused = {
      batch({}),                                        // no record
      batch({1, 0, 5, 'a', 'b'}),                       // a length past the end
      past_largest,                                     // every byte there, yet too long
      batch({0x80, 0x80, 0x80, 0x80, 0x80, 0x01, 0, 0}),  // a number of six bytes
      batch({0xFF, 0xFF, 0xFF, 0xFF, 0x1F, 0, 0}),      // past 32 bits
      batch({0x80}),                                    // a number cut short
  };
  for (size_t i = 0; i < refused.size(); ++i) {
    EXPECT_FALSE(DecodeBatch(refused[i].data(), refused[i].size(), read)) << i;
    EXPECT_TRUE(read.empty()) << i;
  }
  EXPECT_TRUE(DecodeBatch(batch({0xFF, 0xFF, 0xFF, 0xFF, 0x0F, 0, 0}).data(), 12, read));  // 32 bits exactly
  ASSERT_EQ(read.size(), 1u);
  EXPECT_EQ(read[0].from, 0xFFFFFFFFu);
  // Not a packet of another kind, nor another kind a batch.
  EXPECT_FALSE(DecodePacket(bytes.data(), bytes.size()));
  RDataView view;
  EXPECT_FALSE(DecodeDataView(bytes.data(), bytes.size(), view));
  RPacket data;
  data.kind = PacketKind::Data;
  data.payload = {1, 2, 3};
  const std::vector<uint8_t> alone = EncodePacket(data);
  EXPECT_FALSE(DecodeBatch(alone.data(), alone.size(), read));
  std::vector<uint8_t> other_version = bytes;
  other_version[3] = PROTOCOL_VERSION + 1;
  EXPECT_FALSE(DecodeBatch(other_version.data(), other_version.size(), read));
  EXPECT_FALSE(DecodeBatch(nullptr, 0, read));
}

}  // namespace
}  // namespace platform::net
