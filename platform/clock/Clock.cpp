/*
 * Reads the monotonic clock in microseconds, derives milliseconds from it, and sleeps.
 */
#include "platform/clock/Clock.h"

#include <cerrno>
#include <ctime>

namespace platform {

int64_t MicroCounter() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}

uint32_t TickCount() { return static_cast<uint32_t>(MicroCounter() / 1000); }

void WaitMicroseconds(int64_t us) {
  if (us <= 0) return;
  timespec ts{static_cast<time_t>(us / 1000000), static_cast<long>((us % 1000000) * 1000)};
  // An interrupted nanosleep writes the remaining time back into ts, so only that is slept.
  while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
  }
}

}  // namespace platform
