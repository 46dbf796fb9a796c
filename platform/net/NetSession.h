// A connection between runners in the shape the multiplayer subsystem expects: bound to
// a way of reaching others (TCP/IP here), it enumerates the sessions of an application,
// creates one (this runner hosts it) or joins one, creates the local player, lists the
// remote players, and carries payloads from player to player, guaranteed or not, into a
// queue that the game drains when it asks.
//
// Over TCP/IP the runners speak the session protocol of NetProtocol over ENet: the
// host listens on the port of its connection (default DEFAULT_PORT) and relays every
// payload, checking that each comes from the player of the peer that sent it; reliable
// and in order when guaranteed, unreliable otherwise. Hosts are named by IPv4 address or
// by a name that has one (ENet knows no IPv6); an empty host is this machine. A background thread keeps the
// connection serviced between the game's calls, as the system service this stands in
// for did. Hosts also answer discovery datagrams on their port, so that runners find
// the sessions of the local network.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/net/ModemLink.h"
#include "platform/net/NetProtocol.h"
#include "platform/net/SerialLink.h"

namespace platform::net {

constexpr uint16_t DEFAULT_PORT = 47624;
// Payloads that arrived and were not taken yet, beyond which new ones are dropped; and
// the bytes they may hold together (a flood of large payloads stops there first). A
// game takes them into its own queue whenever it asks for messages, so this is only
// what arrives between two of its calls. A player whose payloads hold less than its
// share of these (divided among the session's players) is heard even then, so that the
// floods of others do not crowd out its messages (IncomingQueue).
constexpr size_t MAX_INCOMING = 65536;
constexpr size_t MAX_INCOMING_BYTES = 8u << 20;

// A payload that arrived, with its sender.
struct RReceived {
  uint32_t from = 0;
  std::vector<uint8_t> payload;
};

class NetConnection {
 public:
  NetConnection();
  ~NetConnection();
  NetConnection(const NetConnection&) = delete;
  NetConnection& operator=(const NetConnection&) = delete;

  // Binds the connection to TCP/IP with the host (an IPv4 address, a name looked up for
  // one, or empty for this machine) and port (0 for the default). False when ENet cannot
  // start or the host has no IPv4 address.
  bool InitializeTCPIP(const std::string& host, uint16_t port);
  // Binds the connection to a serial line: the device opened raw with the settings, or a
  // descriptor already open (taken over). Over a line the two ends are the only runners:
  // one hosts, the other joins.
  bool InitializeSerial(const std::string& device, const RSerialSettings& settings);
  bool InitializeSerialDescriptor(int fd);
  // Binds the connection to a modem on the device: dials the number, or answers calls
  // when it is empty (ModemLink); then the line is as a serial one. False when the
  // device cannot be opened or the modem does not get or take the call.
  bool InitializeModem(const std::string& device, const std::string& phone);
  bool Initialized() const;

  // The sessions of the application that the named host offers and that can be joined
  // (not full), each with the address its host takes joiners at; waits up to the
  // enumeration time-out. Named as this machine, also those of the runners that host at
  // the port on the local network, which answer a discovery broadcast there (the
  // discovery targets) within a moment.
  bool EnumSessions(const Guid& application, std::vector<RSessionEntry>& sessions);

  // Opens a session here: listens on the connection's port (at its address, or on every
  // interface when it named this machine). A maximum of 0 means no limit. With
  // migrate_host the host's leaving does not end the session. Over TCP/IP the runner
  // whose player has the lowest id hosts it from then on, at the address the old host
  // knew it by, and the others rejoin it keeping their players, what had arrived and
  // what they send meanwhile; one not back within three time-outs has left, and one
  // that leaves on its way back is gone as soon as it gets there. Whichever of them can
  // then listen at the address and port the session was found at (one on the old host's
  // machine) answers enumeration there with where the host is now, so newcomers still
  // find and join it, also while the new host waits for the others. Over a line the
  // other end hosts it, alone, and answers whoever comes to the line next. Without it
  // the session ends for the others.
  bool CreateSession(const Guid& application, const std::string& name, uint32_t max_players, bool migrate_host);
  bool JoinSession(const Guid& application, const RSessionEntry& session);
  bool InSession() const;

  // The local player of this runner, with its id.
  bool CreatePlayer(const std::string& name, uint32_t& id);
  // Every player of the session but the ones made here, in the order they joined.
  std::vector<RPlayerEntry> RemotePlayers();

  // From a local player to a player (0: every player but the sender).
  bool Send(uint32_t from, uint32_t to, bool guaranteed, const std::vector<uint8_t>& payload);
  // The oldest payload that arrived, with its sender, into `payload` (whose capacity is
  // kept: a buffer used again allocates only to grow); false when none is waiting. With
  // none waiting the connection is serviced a little first.
  bool Receive(uint32_t& from, std::vector<uint8_t>& payload);
  // Services the connection a little (as Receive does when nothing waits) and tells how
  // many payloads are waiting: a caller that takes that many does a bounded amount of
  // work however fast more arrive.
  size_t Poll();
  // Services the connection as Poll does and takes what is waiting then, at most `most`,
  // oldest first, into the first entries of `into` (grown if it must be, the buffers of
  // its entries used again); how many. One call for them all: the connection is locked
  // once rather than once a payload.
  size_t ReceiveWaiting(std::vector<RReceived>& into, size_t most);

  // Leaves or ends the session (a host ends it for everyone).
  void Close();

  // How long enumeration, joining and player creation wait for an answer.
  static void SetTimeoutMilliseconds(uint32_t ms);
  // The addresses discoveries are sent to, in place of the broadcast addresses of this
  // machine's interfaces (tests keep them on loopback: "127.255.255.255" reaches every
  // runner hosting on every interface here).
  static void SetDiscoveryTargets(const std::vector<std::string>& addresses);
  // How long a host keeps a connection that has not joined (default 5 s); then it is
  // dropped, so that connections that never join cannot fill the host's slots.
  static void SetJoinDeadlineMilliseconds(uint32_t ms);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// The addresses of this machine's IPv4 interfaces, loopback last; from the interfaces
// themselves, never from a name lookup.
std::vector<std::string> LocalIPv4Addresses();

}  // namespace platform::net
