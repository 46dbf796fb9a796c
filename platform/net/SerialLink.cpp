/*
 * Moves packets over a non-blocking descriptor as frames that carry their own length and checksum.
 * A link comes from opening and configuring a device or from adopting a descriptor, and it closes
 * the descriptor when destroyed. Write builds one frame and pushes it out, waiting briefly while
 * the line is full. Read drains what has arrived into pending_ and cuts the complete frames out of
 * it; the bytes of a frame still on its way stay there for the next call, so Read is meant to be
 * called again and again.
 */
#include "platform/net/SerialLink.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>
#include <zlib.h>

#include <chrono>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace platform::net {

namespace {

constexpr uint8_t MAGIC[2] = {'Q', 'S'};
constexpr size_t HEADER = 6, TRAILER = 4;

void PutU32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

uint32_t GetU32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

uint32_t Crc(const uint8_t* p, size_t n) {
  return static_cast<uint32_t>(crc32(0L, p, static_cast<uInt>(n)));
}

// A rate without a case here, such as 14400, sets the line to 9600 instead of failing.
speed_t Speed(uint32_t baud) {
  switch (baud) {
    case 110: return B110;
    case 300: return B300;
    case 600: return B600;
    case 1200: return B1200;
    case 2400: return B2400;
    case 4800: return B4800;
    case 9600: return B9600;
    case 19200: return B19200;
    case 38400: return B38400;
    case 57600: return B57600;
    case 115200: return B115200;
    default: return B9600;
  }
}

bool Configure(int fd, const RSerialSettings& s) {
  termios t{};
  if (tcgetattr(fd, &t) != 0) return false;
  cfmakeraw(&t);
  cfsetispeed(&t, Speed(s.baud));
  cfsetospeed(&t, Speed(s.baud));
  t.c_cflag |= CLOCAL | CREAD;
  // The lines below only set bits, so whatever an earlier user of the device left must go first.
  // With stop bits, parity and flow all 0 the line ends up as 8 data bits (from cfmakeraw), no
  // parity and one stop bit.
  t.c_cflag &= ~(CSTOPB | PARENB | PARODD | CMSPAR | CRTSCTS);
  if (s.stop_bits >= 1) t.c_cflag |= CSTOPB;
  if (s.parity == 1) t.c_cflag |= PARENB | PARODD;
  if (s.parity == 2) t.c_cflag |= PARENB;
  if (s.parity == 3) t.c_cflag |= PARENB | PARODD | CMSPAR;
  // cfmakeraw turns IXON off but leaves IXOFF as it found it.
  t.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF);
  if (s.flow == 1) t.c_iflag |= IXON | IXOFF;
  if (s.flow == 2 || s.flow == 4) t.c_cflag |= CRTSCTS;
  if (s.hang_up_on_close) t.c_cflag |= HUPCL;
  else t.c_cflag &= ~static_cast<tcflag_t>(HUPCL);
  return tcsetattr(fd, TCSANOW, &t) == 0;
}

}  // namespace

std::unique_ptr<SerialLink> SerialLink::Open(const std::string& device, const RSerialSettings& settings) {
  if (device.empty()) return nullptr;
  // O_NONBLOCK keeps the open from waiting for a carrier, and Read needs it to end its loop;
  // O_NOCTTY keeps the device from becoming the process's controlling terminal.
  const int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return nullptr;
  if (!isatty(fd) || !Configure(fd, settings)) {
    ::close(fd);
    return nullptr;
  }
  return std::make_unique<SerialLink>(fd);
}

// Ownership passes only on success: after a null return the descriptor is still open and still the
// caller's.
std::unique_ptr<SerialLink> SerialLink::FromDescriptor(int fd) {
  if (fd < 0) return nullptr;
  const int flags = fcntl(fd, F_GETFL);
  if (flags < 0 || fcntl(fd, F_SETFL, flags | O_NONBLOCK) != 0) return nullptr;
  if (isatty(fd)) {
    termios t{};
    if (tcgetattr(fd, &t) == 0) {
      cfmakeraw(&t);
      tcsetattr(fd, TCSANOW, &t);
    }
  }
  return std::make_unique<SerialLink>(fd);
}

SerialLink::~SerialLink() { ::close(fd_); }

bool SerialLink::Write(const std::vector<uint8_t>& packet) {
  if (packet.size() > MAX_FRAME) return false;
  // A packet of 3 bytes makes a frame of 13: 2 of magic, 4 of length (03 00 00 00), the 3 bytes
  // and 4 of CRC.
  std::vector<uint8_t> frame(MAGIC, MAGIC + 2);
  PutU32(frame, static_cast<uint32_t>(packet.size()));
  frame.insert(frame.end(), packet.begin(), packet.end());
  PutU32(frame, Crc(packet.data(), packet.size()));
  size_t done = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
  while (done < frame.size()) {
    const ssize_t n = ::write(fd_, frame.data() + done, frame.size() - done);
    if (n > 0) {
      done += static_cast<size_t>(n);
      continue;
    }
    if (n < 0 && errno != EAGAIN && errno != EINTR) return false;
    // Reached only after a write that moved nothing. The poll then waits at most 10 ms for room,
    // so the loop does not spin.
    if (std::chrono::steady_clock::now() >= deadline) return false;
    pollfd p{fd_, POLLOUT, 0};
    ::poll(&p, 1, 10);
  }
  return true;
}

std::vector<std::vector<uint8_t>> SerialLink::Read() {
  uint8_t buffer[4096];
  for (;;) {
    const ssize_t n = ::read(fd_, buffer, sizeof buffer);
    // An empty line, an end of input and an error all stop the draining alike; what was collected
    // before is still parsed below.
    if (n <= 0) break;
    pending_.insert(pending_.end(), buffer, buffer + n);
    // A flood that never frames cannot grow without end.
    if (pending_.size() > 4 * (MAX_FRAME + HEADER + TRAILER)) pending_.erase(pending_.begin(), pending_.end() - (MAX_FRAME + HEADER + TRAILER));
  }
  std::vector<std::vector<uint8_t>> packets;
  size_t at = 0;
  while (pending_.size() - at >= HEADER) {
    const uint8_t* p = pending_.data() + at;
    if (p[0] != MAGIC[0] || p[1] != MAGIC[1]) {
      ++at;
      continue;
    }
    const uint32_t length = GetU32(p + 2);
    // Tested before the wait for the rest: a stray "QS" followed by a huge length would otherwise
    // hold up the frames behind it.
    if (length > MAX_FRAME) {
      ++at;
      continue;
    }
    if (pending_.size() - at < HEADER + length + TRAILER) break;  // the rest has not arrived
    if (GetU32(p + HEADER + length) != Crc(p + HEADER, length)) {
      // Only one byte is skipped, not the claimed length, because a real frame may begin inside
      // what looked like this one.
      ++at;
      continue;
    }
    // A length of 0 is a valid frame of ten bytes and yields an empty packet.
    packets.emplace_back(p + HEADER, p + HEADER + length);
    at += HEADER + length + TRAILER;
  }
  pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(at));
  return packets;
}

std::string SerialDeviceForPort(int32_t port) {
  if (port < 1) return std::string();
  if (const char* named = std::getenv(("QV_SERIAL_PORT" + std::to_string(port)).c_str())) return named;
  return "/dev/ttyS" + std::to_string(port - 1);
}

}  // namespace platform::net
