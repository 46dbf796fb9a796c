// Sessions between connections of one process on the loopback address: enumeration,
// joining, players, payloads to one and to all in order, the sender check, the player
// limit, a joiner leaving and the host ending; and the protocol decoder against damaged
// packets.
#include "platform/net/NetSession.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace platform::net {
namespace {

constexpr Guid kGame = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
constexpr Guid kOtherGame = {9};

// Waits (bounded) until the condition holds.
template <typename F>
bool Eventually(F f) {
  for (int i = 0; i < 400; ++i) {
    if (f()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return false;
}

std::vector<uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

bool ReceiveWithin(NetConnection& c, uint32_t& from, std::vector<uint8_t>& payload) {
  return Eventually([&] { return c.Receive(from, payload); });
}

class NetSessionTest : public ::testing::Test {
 protected:
  static uint16_t Port() {
    // One port per test, away from the default.
    static uint16_t next = 47800 + static_cast<uint16_t>(::getpid() % 100) * 10;
    return next++;
  }
  void SetUp() override { port_ = Port(); }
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
      uint32_t from = 0;
      std::vector<uint8_t> payload;
      ASSERT_TRUE(ReceiveWithin(*c, from, payload)) << i;
      EXPECT_EQ(from, aid);
      EXPECT_EQ(payload, Bytes("m" + std::to_string(i)));
    }
  }
  uint32_t from = 0;
  std::vector<uint8_t> payload;
  EXPECT_FALSE(a.Receive(from, payload));

  // To one player: only that one receives it.
  ASSERT_TRUE(host.Send(hid, bid, true, Bytes("for bob")));
  ASSERT_TRUE(ReceiveWithin(b, from, payload));
  EXPECT_EQ(from, hid);
  EXPECT_EQ(payload, Bytes("for bob"));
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
  for (NetConnection* c : {&host, &a, &b}) ASSERT_TRUE(c->InitializeTCPIP("127.0.0.1", port_));
  ASSERT_TRUE(host.CreateSession(kGame, "moving", 0, true));
  uint32_t hid = 0, aid = 0, bid = 0;
  ASSERT_TRUE(host.CreatePlayer("host", hid));
  std::vector<RSessionEntry> found;
  ASSERT_TRUE(a.EnumSessions(kGame, found));
  ASSERT_EQ(found.size(), 1u);
  ASSERT_TRUE(a.JoinSession(kGame, found[0]));
  ASSERT_TRUE(a.CreatePlayer("alice", aid));
  ASSERT_TRUE(b.JoinSession(kGame, found[0]));
  ASSERT_TRUE(b.CreatePlayer("bob", bid));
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
  uint32_t from = 0;
  std::vector<uint8_t> payload;
  ASSERT_TRUE(ReceiveWithin(b, from, payload));
  EXPECT_EQ(from, hid);
  EXPECT_EQ(payload, Bytes("before"));

  for (int i = 0; i < 5; ++i) ASSERT_TRUE(a.Send(aid, 0, true, Bytes("a" + std::to_string(i))));
  for (int i = 0; i < 5; ++i) {
    ASSERT_TRUE(ReceiveWithin(b, from, payload)) << i;
    EXPECT_EQ(from, aid);
    EXPECT_EQ(payload, Bytes("a" + std::to_string(i)));
  }
  ASSERT_TRUE(b.Send(bid, aid, true, Bytes("to alice")));
  ASSERT_TRUE(ReceiveWithin(a, from, payload));
  EXPECT_EQ(from, bid);
  EXPECT_EQ(payload, Bytes("to alice"));
  // The new host still checks who sends: bob cannot speak for alice.
  EXPECT_FALSE(b.Send(aid, 0, true, Bytes("forged")));

  // When alice leaves too, bob carries on alone as the host.
  a.Close();
  EXPECT_TRUE(Eventually([&] { return b.RemotePlayers().empty(); })) << Names(b);
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_TRUE(b.InSession());
  EXPECT_TRUE(b.Send(bid, 0, true, Bytes("alone")));
}

// Three joiners: the host and the next in line leave one after the other; the last two
// agree on the one after (the lowest id left) and carry on together.
TEST_F(NetSessionTest, TheNextHostGoneTooTheOneAfterTakesOver) {
  NetConnection::SetTimeoutMilliseconds(500);
  NetConnection host, a, b, c;
  for (NetConnection* n : {&host, &a, &b, &c}) ASSERT_TRUE(n->InitializeTCPIP("127.0.0.1", port_));
  ASSERT_TRUE(host.CreateSession(kGame, "moving", 0, true));
  uint32_t hid = 0, aid = 0, bid = 0, cid = 0;
  ASSERT_TRUE(host.CreatePlayer("host", hid));
  std::vector<RSessionEntry> found;
  ASSERT_TRUE(a.EnumSessions(kGame, found));
  ASSERT_EQ(found.size(), 1u);
  ASSERT_TRUE(a.JoinSession(kGame, found[0]));
  ASSERT_TRUE(a.CreatePlayer("a", aid));
  ASSERT_TRUE(b.JoinSession(kGame, found[0]));
  ASSERT_TRUE(b.CreatePlayer("b", bid));
  ASSERT_TRUE(c.JoinSession(kGame, found[0]));
  ASSERT_TRUE(c.CreatePlayer("c", cid));
  ASSERT_TRUE(Eventually([&] { return b.RemotePlayers().size() == 3 && c.RemotePlayers().size() == 3; }));
  // Let the last successor list reach everyone.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  // a, next in line, leaves at once after the host: before or after taking over, the
  // others find it gone and go on to b.
  host.Close();
  a.Close();
  const std::string bo = "b:" + std::to_string(bid) + ",", co = "c:" + std::to_string(cid) + ",";
  EXPECT_TRUE(Eventually([&] { return Names(b) == co && Names(c) == bo; })) << Names(b) << " " << Names(c);
  uint32_t from = 0;
  std::vector<uint8_t> payload;
  ASSERT_TRUE(c.Send(cid, 0, true, Bytes("c here")));
  ASSERT_TRUE(ReceiveWithin(b, from, payload));
  EXPECT_EQ(from, cid);
  EXPECT_EQ(payload, Bytes("c here"));
  NetConnection::SetTimeoutMilliseconds(2000);
}

// Without the setting the host's leaving ends the session for the others.
TEST_F(NetSessionTest, WithoutMovingTheHostLeavingEndsTheSession) {
  NetConnection host, a;
  for (NetConnection* c : {&host, &a}) ASSERT_TRUE(c->InitializeTCPIP("127.0.0.1", port_));
  ASSERT_TRUE(host.CreateSession(kGame, "fixed", 0, false));
  uint32_t hid = 0, aid = 0;
  ASSERT_TRUE(host.CreatePlayer("host", hid));
  std::vector<RSessionEntry> found;
  ASSERT_TRUE(a.EnumSessions(kGame, found));
  ASSERT_EQ(found.size(), 1u);
  ASSERT_TRUE(a.JoinSession(kGame, found[0]));
  ASSERT_TRUE(a.CreatePlayer("alice", aid));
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
    uint32_t from = 0;
    std::vector<uint8_t> payload;
    ASSERT_TRUE(ReceiveWithin(host, from, payload)) << i;
    EXPECT_EQ(from, jid);
    EXPECT_EQ(payload, Bytes("j" + std::to_string(i)));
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

}  // namespace
}  // namespace platform::net
