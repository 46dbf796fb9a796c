// The working-set figure of a process from its /proc/<pid>/statm text.
#pragma once

#include <cstdint>
#include <cstdlib>

namespace trimwell {

// The resident size in bytes from a statm text ("size resident shared text lib data
// dt", counts of pages), computed in 64 bits; 0 when the text holds no resident count.
inline double ResidentBytesFromStatm(const char* text, uint64_t page_size) {
  char* end = nullptr;
  std::strtoull(text, &end, 10);  // the total size comes first
  if (end == text) return 0;
  const char* resident_text = end;
  const unsigned long long resident = std::strtoull(resident_text, &end, 10);
  if (end == resident_text) return 0;
  return static_cast<double>(static_cast<uint64_t>(resident) * page_size);
}

}  // namespace trimwell
