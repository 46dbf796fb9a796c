// The stored form that most resource lists share in the game data: int32 version,
// int32 count, then one compressed block per slot holding a boolean "exists" and, when
// set, the name and the resource's own record.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "runner/core/Support_Stream.h"

namespace qv {

// The slots of one list as far as the loader knows them: which exist and their names.
// The resource objects themselves live in their list units once their classes exist.
struct RResourceSlots {
  std::vector<std::string> names;  // empty for an empty slot
  std::vector<bool> present;
  int32_t Count() const { return static_cast<int32_t>(names.size()); }
  bool Exists(int32_t i) const { return i >= 0 && i < Count() && present[static_cast<size_t>(i)]; }
  void Clear() { names.clear(); present.clear(); }
};

// Reads the section: false for another version or when read_body (called for every
// existing slot with its index and the block positioned after the name) answers
// false. With read_body empty the rest of each block is left unread: its record is
// read by the resource's own class. A count that is negative or larger than the
// stream can hold throws EStreamReadError before anything is allocated.
// with_names false: the block holds "exists" and the record only (no name).
bool ReadResourceSection(CStream& stream, int32_t version, RResourceSlots& slots,
                         const std::function<bool(int32_t, CStream&)>& read_body = {},
                         bool with_names = true);

// Throws EStreamReadError unless count records of at least min_bytes each can still
// be in the stream (used before a list is sized from a stored count).
void CheckStoredCount(const CStream& stream, int32_t count, int64_t min_bytes);

}  // namespace qv
