/*
 * Reads the slot layout the resource lists share, checking the stored count before sizing anything
 * from it.
 */
#include "runner/core/Resource_Section.h"

namespace qv {

void CheckStoredCount(const CStream& stream, int32_t count, int64_t min_bytes) {
  // The product is taken in 64 bits because 2147483647 * 4 would overflow int32_t and could slip
  // past the comparison.
  if (count < 0 || static_cast<int64_t>(count) * min_bytes > stream.Remaining())
    throw EStreamReadError("Stream read error");
}

bool ReadResourceSection(CStream& stream, int32_t version, RResourceSlots& slots,
                         const std::function<bool(int32_t, CStream&)>& read_body, bool with_names) {
  slots.Clear();
  if (stream.ReadInteger() != version) return false;
  const int32_t count = stream.ReadInteger();
  CheckStoredCount(stream, count, 4);  // every slot is at least a block length
  slots.names.assign(static_cast<size_t>(count), std::string());
  slots.present.assign(static_cast<size_t>(count), false);
  for (int32_t i = 0; i < count; ++i) {
    std::unique_ptr<CStream> block = stream.ReadCompressedStream();
    if (!block->ReadBoolean()) continue;
    if (with_names) slots.names[static_cast<size_t>(i)] = block->ReadString();
    slots.present[static_cast<size_t>(i)] = true;
    // The slot is already marked present here, and a false answer leaves the slots read so far in
    // place.
    if (read_body && !read_body(i, *block)) return false;
  }
  return true;
}

}  // namespace qv
