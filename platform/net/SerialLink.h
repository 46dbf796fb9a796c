// A serial line carrying the session protocol's packets: the device opened raw with the
// line settings the game gives, each packet framed as "QS", its length (4 bytes, little
// endian, at most MAX_FRAME), the bytes and their CRC-32 (4 bytes). A receiver drops what
// does not frame and finds the next frame; nothing is trusted before its CRC matches.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform::net {

constexpr size_t MAX_FRAME = 40000;

// The line as the game's system numbers it: stop bits 0 one, 1 one and a half, 2 two;
// parity 0 none, 1 odd, 2 even, 3 mark; flow 0 none, 1 XON/XOFF, 2 RTS, 3 DTR, 4 RTS and
// DTR. Stop bits one and a half are two here, and DTR flow is none (the line has no such
// setting).
struct RSerialSettings {
  uint32_t baud = 9600;
  uint32_t stop_bits = 0;
  uint32_t parity = 0;
  uint32_t flow = 0;
  bool hang_up_on_close = false;  // drop the line's DTR when it is closed (a modem hangs up)
};

class SerialLink {
 public:
  // Null when the device cannot be opened or set up.
  static std::unique_ptr<SerialLink> Open(const std::string& device, const RSerialSettings& settings);
  // Over a descriptor already open (the other end of a pseudo-terminal); takes it over.
  static std::unique_ptr<SerialLink> FromDescriptor(int fd);
  // Takes over the open descriptor as it is (Open and FromDescriptor set it up first).
  explicit SerialLink(int fd) : fd_(fd) {}
  ~SerialLink();
  int Descriptor() const { return fd_; }
  SerialLink(const SerialLink&) = delete;
  SerialLink& operator=(const SerialLink&) = delete;

  // False when the frame could not be written whole within a second.
  bool Write(const std::vector<uint8_t>& packet);
  // The packets of every whole, intact frame that arrived since the last call.
  std::vector<std::vector<uint8_t>> Read();

 private:
  int fd_;
  std::vector<uint8_t> pending_;
};

// The device of a com port: QV_SERIAL_PORT<n> from the environment when it is set (so
// that tests can name a pseudo-terminal), else /dev/ttyS<n-1>; empty for ports below 1.
std::string SerialDeviceForPort(int32_t port);

}  // namespace platform::net
