// The vertical-blank wait.
#pragma once

namespace qv {

// Waits for the next vertical blank of the primary display; returns at once when the
// display cannot be asked.
void WaitScreenVsync();

}  // namespace qv
