// The microsecond clock and the wait that pace the main loop, the "#" line breaks of
// message texts, and the items of a comma text.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qv {

// Restarts the clock: GetMicroTime counts from here. Called when the main loop begins.
void StartMicroTimer();

// Microseconds since the last StartMicroTimer; a 64-bit count that does not wrap.
int64_t GetMicroTime();

// Waits n microseconds (nothing when n <= 0). All but the last millisecond is slept;
// the rest is spent letting window messages run and reading the clock, so input and
// timers are handled during the wait. A clock that runs backwards ends the wait.
void WaitMicroseconds(int64_t n);

// The milliseconds WaitMicroseconds sleeps before it starts pumping messages:
// (n - 1000) div 1000 from 2000 microseconds on, else 0.
int64_t WaitSleepMilliseconds(int64_t n);

// Every "#" becomes a line break (character 13), except "\#", which becomes "#".
std::string ConvertHashNewlines(const std::string& text);

// The items of a comma text: items end at a comma or a blank (any character up to the
// space), blanks around them are skipped, and an item in double quotes keeps its blanks
// and commas ("" inside it stands for one quote). Arial, 12 gives Arial and 12;
// "Times New Roman",12 gives Times New Roman and 12; Times New Roman gives three items;
// a,,b gives a, an empty item and b; a comma at the very end adds an empty last item.
std::vector<std::string> SplitCommaText(const std::string& text);

}  // namespace qv
