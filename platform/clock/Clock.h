// Time for the runner: a monotonic microsecond counter, a millisecond tick count and
// waits. Stands in for the high-resolution performance counter and GetTickCount.
#pragma once

#include <cstdint>

namespace platform {

// Microseconds from an arbitrary fixed start, monotonic.
int64_t MicroCounter();

// Milliseconds from an arbitrary fixed start, monotonic, wrapping like a 32-bit count.
uint32_t TickCount();

// Sleeps the given number of microseconds (nothing for 0 or less).
void WaitMicroseconds(int64_t us);

}  // namespace platform
