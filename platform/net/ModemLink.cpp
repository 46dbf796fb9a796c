#include "platform/net/ModemLink.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <string_view>

namespace platform::net {

namespace {

using Clock = std::chrono::steady_clock;

bool WriteAll(int fd, const std::string& text, Clock::time_point deadline) {
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n > 0) {
      done += static_cast<size_t>(n);
      continue;
    }
    if (n < 0 && errno != EAGAIN && errno != EINTR) return false;
    if (Clock::now() >= deadline) return false;
    pollfd p{fd, POLLOUT, 0};
    ::poll(&p, 1, 10);
  }
  return true;
}

// The next line the modem says (blank lines and the echo of commands included); false
// when none is whole by the deadline. Read a byte at a time so that nothing after the
// line is taken from the frames that follow a CONNECT.
bool ReadLine(int fd, std::string& line, Clock::time_point deadline) {
  line.clear();
  for (;;) {
    char c = 0;
    const ssize_t n = ::read(fd, &c, 1);
    if (n == 1) {
      if (c == '\r' || c == '\n') {
        if (!line.empty()) return true;
        continue;
      }
      if (line.size() < 256) line.push_back(c);
      continue;
    }
    if (n < 0 && errno != EAGAIN && errno != EINTR) return false;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return false;
    pollfd p{fd, POLLIN, 0};
    ::poll(&p, 1, static_cast<int>(std::min<long long>(left, 50)));
  }
}

bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

bool IsFailure(const std::string& line) {
  static const std::array<const char*, 6> failures = {"NO CARRIER", "BUSY", "NO DIALTONE", "NO DIAL TONE", "NO ANSWER",
                                                      "ERROR"};
  for (const char* f : failures)
    if (line == f) return true;
  return false;
}

// Sends a command and waits for the answer that ends it: true on `success` (a prefix),
// false on a failure or when the time is up.
bool Command(int fd, const std::string& command, const char* success, uint32_t ms) {
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(ms);
  if (!WriteAll(fd, command + "\r", deadline)) return false;
  std::string line;
  while (ReadLine(fd, line, deadline)) {
    if (StartsWith(line, success)) return true;
    if (IsFailure(line)) return false;
  }
  return false;
}

}  // namespace

std::string ModemDevice(const std::string& name) {
  if (name.find('/') != std::string::npos) return name;
  if (!name.empty()) return "/dev/" + name;
  if (::access("/dev/modem", F_OK) == 0) return "/dev/modem";
  for (const char* kind : {"/dev/ttyACM", "/dev/ttyUSB"}) {
    for (int i = 0; i < 10; ++i) {
      const std::string device = kind + std::to_string(i);
      if (::access(device.c_str(), F_OK) == 0) return device;
    }
  }
  return std::string();
}

bool PhoneNumberDialable(const std::string& phone) {
  for (char c : phone) {
    const bool digit = c >= '0' && c <= '9';
    if (!digit && std::string_view("*#+,WwPpTt!@ -()").find(c) == std::string_view::npos) return false;
  }
  return true;
}

bool StartModem(int fd, const std::string& phone, const RModemTimes& times) {
  if (fd < 0 || !PhoneNumberDialable(phone)) return false;
  tcflush(fd, TCIOFLUSH);
  if (!Command(fd, "ATZ", "OK", times.reply_ms)) return false;
  if (phone.empty()) return Command(fd, "ATS0=1", "OK", times.reply_ms);
  if (Command(fd, "ATDT" + phone, "CONNECT", times.connect_ms)) return true;
  // Any character stops a modem that is still dialling.
  WriteAll(fd, "\r", Clock::now() + std::chrono::milliseconds(times.reply_ms));
  return false;
}

}  // namespace platform::net
