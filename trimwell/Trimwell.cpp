// Trimwell: measures and trims the memory that the process which loads it keeps in
// physical memory. It has no state and knows nothing of the runner; games reach its two
// functions through the DLL calls.
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "trimwell/Trimwell_Statm.h"

#ifndef MADV_PAGEOUT
#define MADV_PAGEOUT 21
#endif

namespace {

// What the file says of itself: its version and what it is for.
[[gnu::used, gnu::section(".trimwell_info")]] const char Description[] =
    "libTrimwell.so 2.0: reads and trims the working set of the game that loads it";

uint64_t PageSize() {
  const long size = sysconf(_SC_PAGESIZE);
  return size > 0 ? static_cast<uint64_t>(size) : 4096;
}

// Asks the system to take the pages of every private mapping out of physical memory;
// the data stays (written back or swapped) and comes back on the next touch. Mappings
// the system will not page out (locked, special, device memory) refuse on their own.
bool PageOutPrivateMappings() {
  std::FILE* maps = std::fopen("/proc/self/maps", "r");
  if (!maps) return false;
  char line[4096];
  while (std::fgets(line, sizeof line, maps)) {
    unsigned long long from = 0, to = 0;
    char perms[8] = {};
    if (std::sscanf(line, "%llx-%llx %7s", &from, &to, perms) != 3) continue;
    if (perms[3] != 'p' || to <= from) continue;
    if (std::strstr(line, "[vvar]") || std::strstr(line, "[vdso]") || std::strstr(line, "[vsyscall]")) continue;
    madvise(reinterpret_cast<void*>(static_cast<uintptr_t>(from)), static_cast<size_t>(to - from), MADV_PAGEOUT);
  }
  std::fclose(maps);
  return true;
}

}  // namespace

extern "C" {

// The working-set size of the calling process in bytes; 0 on failure.
double varnel_oks_get_mem() {
  std::FILE* statm = std::fopen("/proc/self/statm", "r");
  if (!statm) return 0;
  char text[256] = {};
  const size_t n = std::fread(text, 1, sizeof text - 1, statm);
  std::fclose(statm);
  if (n == 0) return 0;
  return trimwell::ResidentBytesFromStatm(text, PageSize());
}

// Empties the working set as far as the system lets it: the allocator gives its free
// memory back, and the pages of the process's private mappings are paged out. 1 when
// that was done, 0 on failure.
double varnel_oks_clean() {
  malloc_trim(0);
  (void)Description;
  return PageOutPrivateMappings() ? 1 : 0;
}

}  // extern "C"
