// The session protocol that runners speak to each other: one packet per message, a
// header naming the protocol and its version, then the fields of its kind. Every length
// and count is checked against what arrived; a packet that does not read whole is
// dropped by its receiver.
//
// Packet: "QVN" (3 bytes), version (1 byte), kind (1 byte), then by kind, little endian:
//   EnumRequest    application GUID (16)
//   EnumReply      count (1: 0 or 1), then per session: instance GUID (16), name (text),
//                  where to join it: IPv4 address (4, 0: the one that answered) and port
//                  (2, 0: the port asked); a session whose host moved is answered for at
//                  the address it was found at, pointing at its host now
//   JoinRequest    application GUID (16), instance GUID (16)
//   JoinReply      accepted (1), reason (1)
//   CreatePlayer   request id (4), name (text)
//   PlayerCreated  request id (4), player id (4)
//   PlayerList     count (4), then per player: id (4), name (text)
//   Data           from (4), to (4), payload (blob)
//   SessionEnd     nothing
//   Leave          nothing (a joiner leaving over a line that has no disconnection)
//   Successors     maximum players (4), next player id (4), count (4), then per player
//                  of a joined runner: id (4), IPv4 address (4), port (2); sent after
//                  every player list of a session whose host role moves on
//   Rejoin         application GUID (16), instance GUID (16), player id (4): a runner
//                  of such a session taking its player to the host that follows
//   Batch          one or more data records to the end of the packet, each: from
//                  (number), to (number), payload length (number) and its bytes: the
//                  messages that a runner sends one peer while earlier ones are on their
//                  way, in one packet of the transport (a packet and an acknowledgement
//                  for many rather than for each)
// A text or blob is its length (4) and its bytes; texts hold at most 256 bytes, blobs
// at most MAX_PAYLOAD. A number is an unsigned 32-bit value in 7-bit groups, lowest
// first, the high bit of each byte but the last set (1 byte below 128, at most 5).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform::net {

using Guid = std::array<uint8_t, 16>;

constexpr uint8_t PROTOCOL_VERSION = 3;
constexpr size_t MAX_NAME = 256;
constexpr size_t MAX_PAYLOAD = 33000;
constexpr uint32_t MAX_PLAYERS_LISTED = 4096;

enum class PacketKind : uint8_t {
  EnumRequest = 1,
  EnumReply,
  JoinRequest,
  JoinReply,
  CreatePlayer,
  PlayerCreated,
  PlayerList,
  Data,
  SessionEnd,
  Leave,
  Successors,
  Rejoin,
  Batch,  // read with DecodeBatch alone: DecodePacket refuses it
};

enum class JoinRefusal : uint8_t { None = 0, NoSuchSession, SessionFull };

struct RSessionEntry {
  Guid instance{};
  std::string name;
  // Where its host takes joiners (network order host, host order port, as ENet keeps
  // them); 0 for the address and port of the connection.
  uint32_t host = 0;
  uint16_t port = 0;
};

struct RPlayerEntry {
  uint32_t id = 0;
  std::string name;
};

// Where the runner of a player can be reached, as the host sees it (network order host,
// host order port, as ENet keeps them).
struct RSuccessor {
  uint32_t id = 0;
  uint32_t host = 0;
  uint16_t port = 0;
  bool operator==(const RSuccessor&) const = default;
};

// One packet, any kind; only the fields of its kind are meaningful.
struct RPacket {
  PacketKind kind = PacketKind::EnumRequest;
  Guid application{};
  Guid instance{};
  std::vector<RSessionEntry> sessions;  // EnumReply
  bool accepted = false;                // JoinReply
  JoinRefusal refusal = JoinRefusal::None;
  uint32_t request = 0;                 // CreatePlayer, PlayerCreated
  uint32_t player = 0;                  // PlayerCreated, Rejoin
  uint32_t max_players = 0;             // Successors
  uint32_t next_player = 0;             // Successors
  std::vector<RSuccessor> successors;   // Successors
  std::string name;                     // CreatePlayer
  std::vector<RPlayerEntry> players;    // PlayerList
  uint32_t from = 0, to = 0;            // Data
  std::vector<uint8_t> payload;         // Data
};

std::vector<uint8_t> EncodePacket(const RPacket& packet);
// The same into a buffer kept by the caller: out is resized to the packet (its capacity
// kept, so a buffer used again allocates only to grow).
void EncodePacketInto(const RPacket& packet, std::vector<uint8_t>& out);
// The byte count of the encoded packet, and the encoding into out, which must have room
// for that many bytes (a buffer made elsewhere, such as a transport's own packet).
size_t EncodedSize(const RPacket& packet);
void EncodePacketTo(const RPacket& packet, uint8_t* out);
// A data packet straight from its fields, as EncodedSize and EncodePacketTo would give
// for an RPacket of kind Data holding them, without a payload copied into one first (a
// payload longer than MAX_PAYLOAD is cut there).
size_t EncodedDataSize(size_t payload_size);
void EncodeDataTo(uint32_t from, uint32_t to, const uint8_t* payload, size_t payload_size, uint8_t* out);
// Nothing for bytes that are not one whole packet of this protocol and version.
std::optional<RPacket> DecodePacket(const uint8_t* data, size_t size);
// A data packet's fields, its payload left where it lies in the bytes (no packet made
// for it), as DecodePacket reads them. False for bytes that are not one whole data
// packet, packets of other kinds included.
struct RDataView {
  uint32_t from = 0, to = 0;
  const uint8_t* payload = nullptr;
  size_t size = 0;
};
bool DecodeDataView(const uint8_t* data, size_t size, RDataView& out);
// A batch is built in place: its header, then records appended while they fit.
constexpr size_t BATCH_HEADER_SIZE = 5;
void EncodeBatchHeader(uint8_t* out);
size_t BatchRecordSize(uint32_t from, uint32_t to, size_t payload_size);
// Writes the record at out (BatchRecordSize bytes; payload_size at most MAX_PAYLOAD).
void EncodeBatchRecord(uint32_t from, uint32_t to, const uint8_t* payload, size_t payload_size, uint8_t* out);
// The records of one whole batch, their payloads left where they lie, into `records`
// (cleared first, its capacity kept). False for bytes that are not a batch of at least
// one record read to the last byte, each within MAX_PAYLOAD; `records` is then empty.
bool DecodeBatch(const uint8_t* data, size_t size, std::vector<RDataView>& records);
// The same into a packet kept by the caller, whose lists and buffers keep their capacity
// (the fields of other kinds are reset). False for bytes that are not one whole packet;
// out is then unspecified.
bool DecodePacketInto(const uint8_t* data, size_t size, RPacket& out);

}  // namespace platform::net
