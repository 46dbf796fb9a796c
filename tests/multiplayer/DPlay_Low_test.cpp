// Multiplayer messages and shared values without a network: the wire form, the queue's
// order, filters, limit and compaction, shared values' index range, the host texts and
// the ways to connect.
#include "runner/multiplayer/DPlay_Low.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include "runner/multiplayer/DPlay_Connect.h"
#include "runner/multiplayer/DPlay_Main.h"
#include "runner/multiplayer/DPlay_Shared.h"
#include "tests/common/FakeModem.h"

namespace qv {
namespace {

TMess Message(uint32_t player, int32_t id, RValue value) {
  TMess m;
  m.player = player;
  m.kind = 1;
  m.id = id;
  m.value = std::move(value);
  return m;
}

class Multiplayer : public ::testing::Test {
 protected:
  void SetUp() override { ResetMultiplayer(); }
  void TearDown() override { ResetMultiplayer(); }
};

TEST_F(Multiplayer, WireFormHoldsRealsExactlyAndCutsLongTexts) {
  const TMess real = Message(5, -7, RValue::Real(0.1));
  std::vector<uint8_t> bytes = EncodeMessage(real);
  ASSERT_EQ(bytes.size(), 14u);
  EXPECT_EQ(bytes[0], 1);
  EXPECT_EQ(bytes[1], 0xF9);  // -7, little endian
  EXPECT_EQ(bytes[4], 0xFF);
  EXPECT_EQ(bytes[5], 0);
  double d = 0;
  std::memcpy(&d, bytes.data() + 6, 8);
  EXPECT_EQ(d, 0.1);
  TMess back = DecodeMessage(bytes.data(), bytes.size());
  EXPECT_EQ(back.player, 0u);  // left for the caller
  EXPECT_EQ(back.id, -7);
  EXPECT_TRUE(back.value.IsReal());
  EXPECT_EQ(back.value.real, 0.1);

  std::string text(32005, 'x');
  text[1] = '\0';
  bytes = EncodeMessage(Message(0, 3, RValue::String(text)));
  ASSERT_EQ(bytes.size(), 10u + 32000u);
  back = DecodeMessage(bytes.data(), bytes.size());
  EXPECT_TRUE(back.value.IsString());
  EXPECT_EQ(back.value.str, text.substr(0, 32000));

  // A stated length past what arrived, or past the limit, reads only what both allow.
  bytes = EncodeMessage(Message(0, 3, RValue::String("abcdef")));
  bytes[6] = 100;
  EXPECT_EQ(DecodeMessage(bytes.data(), bytes.size()).value.str, "abcdef");
  EXPECT_EQ(DecodeMessage(bytes.data(), 12).value.str, "ab");
  EXPECT_EQ(DecodeMessage(nullptr, 0).value.real, 0);
}

TEST_F(Multiplayer, QueueTakesTheOldestMatchAndDropsPastFourThousand) {
  AddMessage(Message(1, 10, RValue::Real(1)));
  AddMessage(Message(2, 20, RValue::Real(2)));
  AddMessage(Message(1, 11, RValue::Real(3)));
  EXPECT_EQ(CountQueuedMessages(0), 3);
  EXPECT_EQ(CountQueuedMessages(1), 2);
  EXPECT_EQ(CountQueuedMessages(-1), 0);
  TMess m;
  ASSERT_TRUE(TakeMessage(2, m));
  EXPECT_EQ(m.id, 20);
  ASSERT_TRUE(TakeMessage(0, m));
  EXPECT_EQ(m.id, 10);
  m.id = 77;
  EXPECT_FALSE(TakeMessage(2, m));
  EXPECT_EQ(m.id, 77);  // left as it was
  ClearQueuedMessages(0);
  EXPECT_EQ(CountQueuedMessages(0), 0);

  for (int32_t i = 0; i < MESSAGE_QUEUE_SIZE + 1; ++i) AddMessage(Message(1, i, RValue::Real(i)));
  EXPECT_EQ(CountQueuedMessages(0), MESSAGE_QUEUE_SIZE);  // the 4001st was dropped
  ASSERT_TRUE(TakeMessage(0, m));
  EXPECT_EQ(m.id, 0);
  AddMessage(Message(1, 9999, RValue::Real(0)));  // compaction makes room
  EXPECT_EQ(CountQueuedMessages(0), MESSAGE_QUEUE_SIZE);
  for (int32_t i = 1; i < MESSAGE_QUEUE_SIZE; ++i) ASSERT_TRUE(TakeMessage(0, m));
  ASSERT_TRUE(TakeMessage(0, m));
  EXPECT_EQ(m.id, 9999);
}

// A full queue compacted when one more arrives: the unread entries keep their texts and
// order whether nothing was read (nothing moves), only a middle one was (the later ones
// move forward) or the first was; only the arriving message may be dropped.
TEST_F(Multiplayer, CompactionKeepsTheTextsOfUnreadMessages) {
  const auto text = [](int32_t i) { return "message number " + std::to_string(i) + std::string(i % 7 * 5, '.'); };
  struct RCase {
    const char* what;
    uint32_t taken_from;  // the sender of the one message read first (0: none read)
  };
  for (const RCase& c : {RCase{"none read", 0}, RCase{"a middle one read", 2}, RCase{"the first read", 3}}) {
    SCOPED_TRACE(c.what);
    ResetMessageQueue();
    for (int32_t i = 0; i < MESSAGE_QUEUE_SIZE; ++i) {
      // One message from sender 2 in the middle, one from sender 3 first.
      const uint32_t sender = i == 0 ? 3 : i == 1234 ? 2 : 1;
      AddMessage(Message(sender, i, RValue::String(text(i))));
    }
    TMess m;
    if (c.taken_from != 0) {
      ASSERT_TRUE(TakeMessage(static_cast<int32_t>(c.taken_from), m));
    }
    const int32_t skipped = c.taken_from == 2 ? 1234 : c.taken_from == 3 ? 0 : -1;
    AddMessage(Message(1, 9999, RValue::String("the arriving one")));
    EXPECT_EQ(CountQueuedMessages(0), MESSAGE_QUEUE_SIZE);
    for (int32_t i = 0; i < MESSAGE_QUEUE_SIZE; ++i) {
      if (i == skipped) continue;
      ASSERT_TRUE(TakeMessage(0, m));
      ASSERT_EQ(m.id, i);
      ASSERT_TRUE(m.value.IsString());
      ASSERT_EQ(m.value.str, text(i));
    }
    if (skipped >= 0) {
      ASSERT_TRUE(TakeMessage(0, m));
      EXPECT_EQ(m.id, 9999);
      EXPECT_EQ(m.value.str, "the arriving one");
    }
    EXPECT_FALSE(TakeMessage(0, m));
  }
}

TEST_F(Multiplayer, SharedValuesKeepTheirIndexRangeAndNeedAConnectionToWrite) {
  RValue v = RValue::String("preset");
  ReadSharedValue(nullptr, 0, SHARED_VALUE_MAX_INDEX + 1, v);
  EXPECT_EQ(v.str, "preset");
  ReadSharedValue(nullptr, 0, SHARED_VALUE_MAX_INDEX, v);
  EXPECT_TRUE(v.IsReal());
  EXPECT_EQ(v.real, 0);
  EXPECT_EQ(SharedValueCount(), SHARED_VALUE_MAX_INDEX + 1);
  EXPECT_FALSE(WriteSharedValue(nullptr, 0, 3, RValue::Real(5)));
  StoreSharedValue(-1, RValue::Real(5));
  ReadSharedValue(nullptr, 0, 3, v);
  EXPECT_EQ(v.real, 0);  // the failed write changed nothing

  // Outside a session the session operations answer nothing.
  EXPECT_EQ(ReadSharedData(3).real, 0);
  EXPECT_FALSE(WriteSharedData(3, RValue::Real(1)));
  EXPECT_EQ(FindPlayers(), 0);
  EXPECT_EQ(FindSessions(), 0);
  EXPECT_EQ(GetLastMessagePlayerName(), "(unknown)");
  EXPECT_FALSE(SendMessageToPlayer(0, 1, RValue::Real(1), true));
}

TEST_F(Multiplayer, HostTextsAndOneConnectionAtATime) {
  struct Case {
    const char* text;
    const char* host;
    uint16_t port;
    bool given;
  } cases[] = {
      {"127.0.0.1:2300", "127.0.0.1", 2300, true}, {"", "", 0, false},   {":2400", "", 2400, true},
      {"10.0.0.1", "10.0.0.1", 0, false},         {"h:12x", "h", 12, true}, {"h:70000", "h", 4464, true},
  };
  for (const Case& c : cases) {
    const RTCPIPAddress a = MakeTCPIPAddress(c.text);
    EXPECT_EQ(a.host, c.host) << c.text;
    EXPECT_EQ(a.port, c.port) << c.text;
    EXPECT_EQ(a.port_given, c.given) << c.text;
  }

  EXPECT_FALSE(InitMultiplayerIPX());
  EXPECT_EQ(MultiplayerState.ConnectionStatus, 0);
  // A modem whose device is not there; then one played on a pseudo-terminal, answering.
  EXPECT_FALSE(InitMultiplayerModem("no-such-modem", "123"));
  EXPECT_EQ(MultiplayerState.ConnectionStatus, 0);
  {
    qvtest::FakeModem modem;
    ASSERT_TRUE(modem.Ok());
    modem.Start();
    EXPECT_FALSE(InitMultiplayerModem(modem.Device(), "1;ATH"));
    EXPECT_EQ(MultiplayerState.ConnectionStatus, 0);
    EXPECT_TRUE(InitMultiplayerModem(modem.Device(), ""));
    EXPECT_EQ(MultiplayerState.ConnectionStatus, 3);
    EXPECT_FALSE(InitMultiplayerModem(modem.Device(), ""));
    EndMultiplayer();
    EXPECT_EQ(MultiplayerState.ConnectionStatus, 0);
  }
  // A com port whose device cannot be opened; then one that names a pseudo-terminal.
  setenv("QV_SERIAL_PORT1", "/nonexistent/tty", 1);
  EXPECT_FALSE(InitMultiplayerSerial(1, 9600, 0, 0, 0));
  EXPECT_EQ(MultiplayerState.ConnectionStatus, 0);
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(grantpt(master), 0);
  ASSERT_EQ(unlockpt(master), 0);
  setenv("QV_SERIAL_PORT1", ptsname(master), 1);
  EXPECT_TRUE(InitMultiplayerSerial(1, 115200, 2, 2, 1));
  EXPECT_EQ(MultiplayerState.ConnectionStatus, 4);
  EndMultiplayer();
  ::close(master);
  ASSERT_TRUE(InitMultiplayerTCPIP("127.0.0.1:47799"));
  EXPECT_EQ(MultiplayerState.ConnectionStatus, 2);
  EXPECT_FALSE(InitMultiplayerTCPIP("127.0.0.1:47799"));
  EXPECT_EQ(MultiplayerState.ConnectionStatus, 2);
  EndMultiplayer();
  EXPECT_EQ(MultiplayerState.ConnectionStatus, 0);
  EndMultiplayer();
  EXPECT_EQ(MultiplayerState.ConnectionStatus, 0);
}

}  // namespace
}  // namespace qv
