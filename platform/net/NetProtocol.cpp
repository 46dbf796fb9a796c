/*
 * Turns session packets into bytes and back. Encoding walks the fields with a Writer twice, first
 * without a buffer to count the bytes and then over memory of that size, which the caller or
 * EncodePacketInto provides. Decoding checks the five header bytes, then a bounds-checked Reader
 * takes the fields and the packet is refused if any byte is left over. Data packets have a shorter
 * path each way that makes no RPacket, and a batch is written as a header followed by one record
 * per call. No state outlives a call, but decoded views point into the caller's bytes and are
 * valid only as long as those are.
 */
#include "platform/net/NetProtocol.h"

#include <algorithm>
#include <cstring>

namespace platform::net {

namespace {

constexpr uint8_t MAGIC[3] = {'Q', 'V', 'N'};

// Writes the fields at a pointer into a buffer already sized for them; with a null
// buffer it only counts the bytes (the size pass before the buffer is made).
class Writer {
 public:
  explicit Writer(uint8_t* out) : out_(out) {}
  void Byte(uint8_t b) {
    if (out_) out_[n_] = b;
    ++n_;
  }
  void U32(uint32_t v) {
    if (out_)
      for (size_t i = 0; i < 4; ++i) out_[n_ + i] = static_cast<uint8_t>(v >> (8 * i));
    n_ += 4;
  }
  void U16(uint16_t v) {
    if (out_) {
      out_[n_] = static_cast<uint8_t>(v);
      out_[n_ + 1] = static_cast<uint8_t>(v >> 8);
    }
    n_ += 2;
  }
  // Only counted without a buffer, or without bytes (the size pass gives none).
  void Bytes(const uint8_t* p, size_t n) {
    // The checks on p and n also keep memcpy from being given the null pointer that an empty
    // vector's data() may return.
    if (out_ && p && n > 0) std::memcpy(out_ + n_, p, n);
    n_ += n;
  }
  void Id(const Guid& g) { Bytes(g.data(), g.size()); }
  void Text(const std::string& s) {
    // Cut to the length that Reader::Text still accepts, since a longer name would make the
    // receiver refuse the whole packet. The cut counts bytes, so it can fall inside a multi-byte
    // character.
    const size_t n = std::min(s.size(), MAX_NAME);
    U32(static_cast<uint32_t>(n));
    Bytes(reinterpret_cast<const uint8_t*>(s.data()), n);
  }
  void Blob(const uint8_t* p, size_t size) {
    const size_t n = std::min(size, MAX_PAYLOAD);
    U32(static_cast<uint32_t>(n));
    Bytes(p, n);
  }
  // A list: its count (4), capped at MAX_PLAYERS_LISTED, then that many entries.
  template <typename T, typename Each>
  void List(const std::vector<T>& items, Each each) {
    const size_t n = std::min<size_t>(items.size(), MAX_PLAYERS_LISTED);
    U32(static_cast<uint32_t>(n));
    for (size_t i = 0; i < n; ++i) each(items[i]);
  }
  // A number in 7-bit groups (see NetProtocol.h).
  void Number(uint32_t v) {
    // 300 (0x12C) leaves as 0xAC, its low seven bits 0x2C with the high bit set, and then 0x02.
    while (v >= 0x80) {
      Byte(static_cast<uint8_t>(v | 0x80));
      v >>= 7;
    }
    Byte(static_cast<uint8_t>(v));
  }
  size_t Written() const { return n_; }

 private:
  uint8_t* out_;
  size_t n_ = 0;
};

// A cursor over bytes it does not own. pos_ never passes n_, so n_ - pos_ cannot wrap, and lengths
// are compared with that remainder rather than added to pos_. A failed read may already have moved
// past a length or part of a number and is not undone, so callers give up at the first false.
class Reader {
 public:
  Reader(const uint8_t* p, size_t n) : p_(p), n_(n) {}
  bool Byte(uint8_t& b) {
    if (n_ - pos_ < 1) return false;
    b = p_[pos_++];
    return true;
  }
  bool U32(uint32_t& v) {
    if (n_ - pos_ < 4) return false;
    v = 0;
    // Widened before the shift: a byte of 0x80 or more moved up by 24 would not fit a signed int.
    for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(p_[pos_ + static_cast<size_t>(i)]) << (8 * i);
    pos_ += 4;
    return true;
  }
  bool U16(uint16_t& v) {
    if (n_ - pos_ < 2) return false;
    v = static_cast<uint16_t>(p_[pos_] | (p_[pos_ + 1] << 8));
    pos_ += 2;
    return true;
  }
  bool Id(Guid& g) {
    if (n_ - pos_ < g.size()) return false;
    std::memcpy(g.data(), p_ + pos_, g.size());
    pos_ += g.size();
    return true;
  }
  bool Text(std::string& s) {
    uint32_t n = 0;
    if (!U32(n) || n > MAX_NAME || n > n_ - pos_) return false;
    s.assign(reinterpret_cast<const char*>(p_ + pos_), n);
    pos_ += n;
    return true;
  }
  // A number as Writer::Number writes it: refused past 5 bytes or 32 bits.
  bool Number(uint32_t& v) {
    v = 0;
    for (int shift = 0; shift < 35; shift += 7) {
      uint8_t b = 0;
      if (!Byte(b)) return false;
      // The fifth byte supplies bits 28 to 31, so only its low four bits may be set. This also
      // refuses a continuation bit there, so no sixth byte is read. Longer forms of small numbers
      // do pass: 0x80 0x00 reads as 0.
      if (shift == 28 && b > 0x0F) return false;
      v |= static_cast<uint32_t>(b & 0x7F) << shift;
      if (!(b & 0x80)) return true;
    }
    return false;
  }
  // A blob left where it lies.
  bool BlobView(const uint8_t*& p, size_t& size) {
    uint32_t n = 0;
    if (!U32(n) || n > MAX_PAYLOAD || !View(n, p)) return false;
    size = n;
    return true;
  }
  // The next n bytes, left where they lie.
  bool View(size_t n, const uint8_t*& p) {
    if (n > n_ - pos_) return false;
    p = p_ + pos_;
    pos_ += n;
    return true;
  }
  bool Blob(std::vector<uint8_t>& b) {
    const uint8_t* p = nullptr;
    size_t n = 0;
    if (!BlobView(p, n)) return false;
    b.assign(p, p + n);
    return true;
  }
  // A list as Writer::List writes it. Each entry takes at least `smallest` bytes: a
  // count the packet cannot hold is refused before anything is made.
  template <typename T, typename Each>
  bool List(std::vector<T>& items, size_t smallest, Each each) {
    uint32_t count = 0;
    // Dividing what is left avoids a product that could overflow; `smallest` must not be 0. With
    // 20 bytes left and entries of at least 8, a count of 3 is refused because only 2 could fit.
    // Entries are appended, so the caller passes an empty list.
    if (!U32(count) || count > MAX_PLAYERS_LISTED || count > Left() / smallest) return false;
    for (uint32_t i = 0; i < count; ++i) {
      T e{};
      if (!each(e)) return false;
      items.push_back(std::move(e));
    }
    return true;
  }
  size_t Left() const { return n_ - pos_; }

 private:
  const uint8_t* p_;
  size_t n_;
  size_t pos_ = 0;
};

// Every field as a new packet has it, the lists and buffers keeping their capacity.
void ResetPacket(RPacket& p) {
  // A field added to RPacket has to be reset here too, or a packet that is decoded into again
  // would keep its value from the one before.
  p.kind = PacketKind::EnumRequest;
  p.application = Guid{};
  p.instance = Guid{};
  p.sessions.clear();
  p.accepted = false;
  p.refusal = JoinRefusal::None;
  p.request = p.player = p.max_players = p.next_player = 0;
  p.successors.clear();
  p.name.clear();
  p.players.clear();
  p.from = p.to = 0;
  p.payload.clear();
}

// Writes 3 + 1 + 1 = 5 bytes. HasHeader, BATCH_HEADER_SIZE and the decoders' offsets all count on
// that length.
void WriteHeader(Writer& w, PacketKind kind) {
  w.Bytes(MAGIC, sizeof MAGIC);
  w.Byte(PROTOCOL_VERSION);
  w.Byte(static_cast<uint8_t>(kind));
}

// The payload starts at byte 17, after the header (5), both ids (4 each) and the length (4): 100
// bytes of payload make a packet of 117.
void WriteData(Writer& w, uint32_t from, uint32_t to, const uint8_t* payload, size_t size) {
  WriteHeader(w, PacketKind::Data);
  w.U32(from);
  w.U32(to);
  w.Blob(payload, size);
}

// The packet through a writer: the size pass and the writing pass are the same code.
void WritePacket(Writer& w, const RPacket& p) {
  if (p.kind == PacketKind::Data) {
    WriteData(w, p.from, p.to, p.payload.data(), p.payload.size());
    return;
  }
  WriteHeader(w, p.kind);
  switch (p.kind) {
    case PacketKind::EnumRequest: w.Id(p.application); break;
    case PacketKind::EnumReply:
      // The count is 0 or 1 whatever the list holds: only the first session is sent.
      w.Byte(p.sessions.empty() ? 0 : 1);
      if (!p.sessions.empty()) {
        w.Id(p.sessions[0].instance);
        w.Text(p.sessions[0].name);
        w.U32(p.sessions[0].host);
        w.U16(p.sessions[0].port);
      }
      break;
    case PacketKind::JoinRequest:
      w.Id(p.application);
      w.Id(p.instance);
      break;
    case PacketKind::JoinReply:
      w.Byte(p.accepted ? 1 : 0);
      w.Byte(static_cast<uint8_t>(p.refusal));
      break;
    case PacketKind::CreatePlayer:
      w.U32(p.request);
      w.Text(p.name);
      break;
    case PacketKind::PlayerCreated:
      w.U32(p.request);
      w.U32(p.player);
      break;
    case PacketKind::PlayerList:
      w.List(p.players, [&](const RPlayerEntry& e) {
        w.U32(e.id);
        w.Text(e.name);
      });
      break;
    case PacketKind::Data: break;  // above
    case PacketKind::SessionEnd:
    case PacketKind::Leave: break;
    case PacketKind::Successors:
      w.U32(p.max_players);
      w.U32(p.next_player);
      w.List(p.successors, [&](const RSuccessor& e) {
        w.U32(e.id);
        w.U32(e.host);
        w.U16(e.port);
      });
      break;
    case PacketKind::Rejoin:
      w.Id(p.application);
      w.Id(p.instance);
      w.U32(p.player);
      break;
    case PacketKind::Batch: break;  // built record by record (EncodeBatchRecord), never from a packet
  }
}

}  // namespace

size_t EncodedSize(const RPacket& packet) {
  Writer w(nullptr);
  WritePacket(w, packet);
  return w.Written();
}

void EncodePacketTo(const RPacket& packet, uint8_t* out) {
  Writer w(out);
  WritePacket(w, packet);
}

// Zero ids and a null payload are enough to measure with, because ids have a fixed width here and
// Writer::Bytes counts n without reading from p.
size_t EncodedDataSize(size_t payload_size) {
  Writer w(nullptr);
  WriteData(w, 0, 0, nullptr, payload_size);
  return w.Written();
}

void EncodeDataTo(uint32_t from, uint32_t to, const uint8_t* payload, size_t payload_size, uint8_t* out) {
  Writer w(out);
  WriteData(w, from, to, payload, payload_size);
}

void EncodeBatchHeader(uint8_t* out) {
  Writer w(out);
  WriteHeader(w, PacketKind::Batch);
}

namespace {

void WriteRecord(Writer& w, uint32_t from, uint32_t to, const uint8_t* payload, size_t size) {
  const size_t n = std::min(size, MAX_PAYLOAD);
  w.Number(from);
  w.Number(to);
  w.Number(static_cast<uint32_t>(n));
  w.Bytes(payload, n);
}

}  // namespace

// Must count exactly what WriteRecord writes, since callers place the next record by it. The size
// depends on the values: from 300, to 0 and 200 bytes of payload take 2 + 1 + 2 + 200 = 205 bytes.
size_t BatchRecordSize(uint32_t from, uint32_t to, size_t payload_size) {
  const size_t n = std::min(payload_size, MAX_PAYLOAD);
  Writer w(nullptr);
  w.Number(from);
  w.Number(to);
  w.Number(static_cast<uint32_t>(n));
  return w.Written() + n;
}

void EncodeBatchRecord(uint32_t from, uint32_t to, const uint8_t* payload, size_t payload_size, uint8_t* out) {
  Writer w(out);
  WriteRecord(w, from, to, payload, payload_size);
}

void EncodePacketInto(const RPacket& packet, std::vector<uint8_t>& out) {
  out.resize(EncodedSize(packet));
  EncodePacketTo(packet, out.data());
}

std::vector<uint8_t> EncodePacket(const RPacket& packet) {
  std::vector<uint8_t> out;
  EncodePacketInto(packet, out);
  return out;
}

namespace {

// Whether the bytes start with the header of this protocol and version (the kind follows).
bool HasHeader(const uint8_t* data, size_t size) {
  // The size test comes first, so that data[3] here and data[4] in the callers exist and their
  // size - 5 cannot wrap.
  return data && size >= 5 && std::memcmp(data, MAGIC, sizeof MAGIC) == 0 && data[3] == PROTOCOL_VERSION;
}

}  // namespace

// On false, `out` may already hold some of the fields, so it is to be used only after true.
bool DecodeDataView(const uint8_t* data, size_t size, RDataView& out) {
  if (!HasHeader(data, size) || data[4] != static_cast<uint8_t>(PacketKind::Data)) return false;
  Reader r(data + 5, size - 5);
  return r.U32(out.from) && r.U32(out.to) && r.BlobView(out.payload, out.size) && r.Left() == 0;
}

bool DecodeBatch(const uint8_t* data, size_t size, std::vector<RDataView>& records) {
  records.clear();
  if (!HasHeader(data, size) || data[4] != static_cast<uint8_t>(PacketKind::Batch)) return false;
  Reader r(data + BATCH_HEADER_SIZE, size - BATCH_HEADER_SIZE);
  do {
    // Added before it is read, so a batch with no record fails at its first number, and a bad
    // record empties the whole list rather than leaving the good ones before it. The reference is
    // used only until the next emplace_back, which may move the storage.
    RDataView& v = records.emplace_back();
    uint32_t n = 0;
    const uint8_t* here = nullptr;
    if (!r.Number(v.from) || !r.Number(v.to) || !r.Number(n) || n > MAX_PAYLOAD || !r.View(n, here)) {
      records.clear();
      return false;
    }
    v.payload = here;
    v.size = n;
  } while (r.Left() > 0);
  return true;
}

bool DecodePacketInto(const uint8_t* data, size_t size, RPacket& p) {
  if (!HasHeader(data, size)) return false;
  Reader r(data + 5, size - 5);
  // Range-checked as a plain byte before it becomes a PacketKind. The test relies on the values
  // from EnumRequest to Rejoin being consecutive, with Batch after them.
  const uint8_t kind = data[4];
  // A batch holds no packet of its own: it is read with DecodeBatch.
  if (kind < static_cast<uint8_t>(PacketKind::EnumRequest) || kind > static_cast<uint8_t>(PacketKind::Rejoin))
    return false;
  // Needed before any field is read: each kind fills only its own fields and the lists are
  // appended to, so entries of an earlier packet would otherwise remain.
  ResetPacket(p);
  p.kind = static_cast<PacketKind>(kind);
  bool ok = true;
  switch (p.kind) {
    case PacketKind::EnumRequest: ok = r.Id(p.application); break;
    case PacketKind::EnumReply: {
      uint8_t count = 0;
      ok = r.Byte(count) && count <= 1;
      if (ok && count == 1) {
        RSessionEntry e;
        ok = r.Id(e.instance) && r.Text(e.name) && r.U32(e.host) && r.U16(e.port);
        p.sessions.push_back(std::move(e));
      }
      break;
    }
    case PacketKind::JoinRequest: ok = r.Id(p.application) && r.Id(p.instance); break;
    case PacketKind::JoinReply: {
      uint8_t accepted = 0, refusal = 0;
      // 2 is SessionFull, the last JoinRefusal; a further reason needs this bound raised, or
      // replies carrying it are refused. The values are stored below even when the check fails,
      // and the false result tells the caller to ignore them.
      ok = r.Byte(accepted) && r.Byte(refusal) && accepted <= 1 && refusal <= 2;
      p.accepted = accepted == 1;
      p.refusal = static_cast<JoinRefusal>(refusal);
      break;
    }
    case PacketKind::CreatePlayer: ok = r.U32(p.request) && r.Text(p.name); break;
    case PacketKind::PlayerCreated: ok = r.U32(p.request) && r.U32(p.player); break;
    case PacketKind::PlayerList:
      // The smallest entry is 8 bytes: the id (4) and the length (4) of an empty name.
      ok = r.List(p.players, 8, [&](RPlayerEntry& e) { return r.U32(e.id) && r.Text(e.name); });
      break;
    case PacketKind::Data: ok = r.U32(p.from) && r.U32(p.to) && r.Blob(p.payload); break;
    case PacketKind::SessionEnd:
    case PacketKind::Leave: break;
    case PacketKind::Successors:
      // Each successor takes exactly 10 bytes: id (4), address (4) and port (2).
      ok = r.U32(p.max_players) && r.U32(p.next_player) &&
           r.List(p.successors, 10, [&](RSuccessor& e) { return r.U32(e.id) && r.U32(e.host) && r.U16(e.port); });
      break;
    case PacketKind::Rejoin: ok = r.Id(p.application) && r.Id(p.instance) && r.U32(p.player); break;
    case PacketKind::Batch: ok = false; break;  // refused above
  }
  // Trailing bytes refuse the packet, which is also the only check on kinds without fields: a
  // Leave is exactly 5 bytes, and one of 6 fails here.
  return ok && r.Left() == 0;
}

std::optional<RPacket> DecodePacket(const uint8_t* data, size_t size) {
  RPacket p;
  if (!DecodePacketInto(data, size, p)) return std::nullopt;
  return p;
}

}  // namespace platform::net
