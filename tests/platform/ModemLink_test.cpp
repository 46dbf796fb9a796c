// Modems played by the test on pseudo-terminal pairs: the Hayes commands sent, every
// answer a dialled call can get (and none at all), numbers that would carry commands,
// the answering side, and a whole session between two runners' connections over two
// modems that call each other.
#include "platform/net/ModemLink.h"
#include "platform/net/NetSession.h"
#include "platform/net/SerialLink.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "tests/common/FakeModem.h"

namespace platform::net {
namespace {

using qvtest::FakeModem;
using Commands = std::vector<std::string>;

constexpr Guid kGame = {7, 7, 7};

// Limits handed to StartModem, cut to 300 ms each so that the cases whose modem never answers end
// soon.
RModemTimes Short() {
  RModemTimes t;
  t.reply_ms = 300;
  t.connect_ms = 300;
  return t;
}

// Opens the terminal end that the fake modem offers as its device. The tests then pass only the
// descriptor to StartModem, so the returned link has to stay alive for as long as the descriptor
// is used.
std::unique_ptr<SerialLink> Line(const FakeModem& modem) {
  RSerialSettings s;
  s.baud = 115200;
  return SerialLink::Open(modem.Device(), s);
}

// Each case scripts the answer to one exact dial command. The reset gets no script here, so the
// test relies on FakeModem accepting ATZ by itself; otherwise no case would reach its ATDT.
TEST(ModemLink, DiallingGivesTheCallOnlyOnConnect) {
  const struct {
    const char* number;
    std::vector<std::string> replies;
    bool connected;
  } cases[] = {
      {"5551234", {"CONNECT 33600"}, true},
      {"0w123,45", {"CONNECT"}, true},
      {"666", {"BUSY"}, false},
      {"777", {"NO CARRIER"}, false},
      {"888", {"NO DIALTONE"}, false},
      {"889", {"NO ANSWER"}, false},
      {"890", {"ERROR"}, false},
      {"999", {}, false},  // nothing: the time runs out
  };
  for (const auto& c : cases) {
    FakeModem modem;
    ASSERT_TRUE(modem.Ok());
    modem.Reply(std::string("ATDT") + c.number, c.replies);
    modem.Start();
    std::unique_ptr<SerialLink> line = Line(modem);
    ASSERT_TRUE(line);
    EXPECT_EQ(StartModem(line->Descriptor(), c.number, Short()), c.connected) << c.number;
    const Commands sent = modem.Commands();
    // At least two, not exactly two: what may follow an unsuccessful call is left open. The
    // assertion also keeps the two indexed reads below within the list.
    ASSERT_GE(sent.size(), 2u) << c.number;
    EXPECT_EQ(sent[0], "ATZ");
    EXPECT_EQ(sent[1], std::string("ATDT") + c.number);
  }
}

TEST(ModemLink, AModemThatDoesNotResetIsNoModem) {
  // The first modem stays silent after ATZ, the second refuses it.
  for (const std::vector<std::string>& reset : {std::vector<std::string>{}, std::vector<std::string>{"ERROR"}}) {
    FakeModem modem;
    ASSERT_TRUE(modem.Ok());
    modem.Reply("ATZ", reset);
    // Dialling would succeed if it were tried, so a StartModem that went on after the failed reset
    // would return true and be caught.
    modem.Reply("ATDT1", {"CONNECT"});
    modem.Start();
    std::unique_ptr<SerialLink> line = Line(modem);
    ASSERT_TRUE(line);
    EXPECT_FALSE(StartModem(line->Descriptor(), "1", Short()));
    EXPECT_EQ(modem.Commands(), Commands{"ATZ"});  // never dialled
  }
}

TEST(ModemLink, NumbersThatWouldCarryCommandsAreNeverSent) {
  // On a Hayes modem a carriage return ends the command line, so "1\rATZ" would dial 1 and then
  // reset. The number has to be checked before even the first ATZ goes out, as the empty command
  // list below demands.
  for (const char* number : {"123;ATH", "1\rATZ", "12\n3", "555&F"}) {
    EXPECT_FALSE(PhoneNumberDialable(number)) << number;
    FakeModem modem;
    ASSERT_TRUE(modem.Ok());
    modem.Start();
    std::unique_ptr<SerialLink> line = Line(modem);
    ASSERT_TRUE(line);
    EXPECT_FALSE(StartModem(line->Descriptor(), number, Short()));
    // Gives a command sent by mistake time to reach the fake modem; read at once, the list could
    // be empty merely because nothing had arrived yet.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_TRUE(modem.Commands().empty()) << number;
  }
  for (const char* number : {"", "0123456789", "*70,(555) 123-4567", "+44 20 7946 0000", "T9W555P1#!@"})
    EXPECT_TRUE(PhoneNumberDialable(number)) << number;
}

// ATS0=1 sets the register that counts rings before answering, so the modem picks up at the first
// one. StartModem succeeds once this is accepted and does not wait for a caller.
TEST(ModemLink, WithoutANumberTheModemIsSetToAnswer) {
  FakeModem modem;
  ASSERT_TRUE(modem.Ok());
  modem.Start();
  std::unique_ptr<SerialLink> line = Line(modem);
  ASSERT_TRUE(line);
  EXPECT_TRUE(StartModem(line->Descriptor(), "", Short()));
  EXPECT_EQ(modem.Commands(), (Commands{"ATZ", "ATS0=1"}));
}

TEST(ModemLink, DevicesByName) {
  EXPECT_EQ(ModemDevice("ttyACM7"), "/dev/ttyACM7");
  EXPECT_EQ(ModemDevice("/dev/pts/9"), "/dev/pts/9");
  // The result depends on the machine the test runs on, so only its form is checked: nothing
  // found, or a path that begins with /dev/.
  const std::string found = ModemDevice("");
  EXPECT_TRUE(found.empty() || found.rfind("/dev/", 0) == 0) << found;
}

// One runner's modem answers, the other's dials it: the session runs over the call.
TEST(ModemLink, ASessionOverTwoModemsThatCallEachOther) {
  FakeModem answering, dialling;
  ASSERT_TRUE(answering.Ok());
  ASSERT_TRUE(dialling.Ok());
  // Linked in both directions before either modem starts, so neither handles a command without
  // knowing its partner.
  dialling.ConnectTo(&answering);
  answering.ConnectTo(&dialling);
  answering.Start();
  dialling.Start();

  NetConnection host, joiner;
  // Returns before anyone has called, which lets the session and its player exist by the time the
  // joiner dials.
  ASSERT_TRUE(host.InitializeModem(answering.Device(), ""));
  ASSERT_TRUE(host.CreateSession(kGame, "by phone", 2, false));
  uint32_t hid = 0, jid = 0;
  ASSERT_TRUE(host.CreatePlayer("host", hid));
  // The refused number is tried first on the same connection and device. The next call must still
  // succeed, and the exact command list after it shows that the refusal sent nothing down the
  // line.
  EXPECT_FALSE(joiner.InitializeModem(dialling.Device(), "555;ATH"));
  ASSERT_TRUE(joiner.InitializeModem(dialling.Device(), "5551234"));
  EXPECT_EQ(dialling.Commands(), (Commands{"ATZ", "ATDT5551234"}));

  std::vector<RSessionEntry> found;
  ASSERT_TRUE(joiner.EnumSessions(kGame, found));
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].name, "by phone");
  ASSERT_TRUE(joiner.JoinSession(kGame, found[0]));
  ASSERT_TRUE(joiner.CreatePlayer("caller", jid));

  const std::vector<uint8_t> hello = {'h', 'i'};
  // Recipient 0 addresses all the other players, which here is the host alone.
  ASSERT_TRUE(joiner.Send(jid, 0, true, hello));
  uint32_t from = 0;
  std::vector<uint8_t> payload;
  bool got = false;
  // Receive returns at once when nothing is there, so it is polled: 400 tries with 5 ms between
  // them allow about two seconds.
  for (int i = 0; i < 400 && !got; ++i) {
    got = host.Receive(from, payload);
    if (!got) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_TRUE(got);
  EXPECT_EQ(from, jid);
  EXPECT_EQ(payload, hello);
}

}  // namespace
}  // namespace platform::net
