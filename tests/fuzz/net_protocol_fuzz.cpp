// Any bytes as a packet from a peer: the session protocol's decoder and the message
// decoder must never crash, and a packet that decodes must encode to the same bytes.
#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <cstdlib>

#include "tests/fuzz/Fuzz_Seams.h"
#include "platform/net/NetProtocol.h"
#include "runner/multiplayer/DPlay_Low.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qv::TMess m = qv::DecodeMessage(data, size);
  if (m.value.IsString() && m.value.str.size() > static_cast<size_t>(qv::MESSAGE_TEXT_MAX)) abort();
  std::optional<platform::net::RPacket> p = platform::net::DecodePacket(data, size);
  if (!p) return 0;
  const std::vector<uint8_t> again = platform::net::EncodePacket(*p);
  if (again.size() != size || !std::equal(again.begin(), again.end(), data)) abort();
  return 0;
}
