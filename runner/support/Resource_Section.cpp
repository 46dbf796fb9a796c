/*
 * Reads a version, a count and one compressed block per slot, filling RResourceSlots with which
 * slots exist and their names and handing the rest of an existing slot's block to the caller's
 * read_body. Both public readers run through ReadSlots and ReadSlotBlock and differ in the kind of
 * block they open. The first false ends the section, with the slots read so far still filled in.
 */
#include "runner/support/Resource_Section.h"

namespace qv {

void CheckStoredCount(const CStream& stream, int32_t count, int64_t min_bytes) {
  // The product is taken in 64 bits, so a huge count cannot wrap past the test: 1000 records of 4
  // bytes need 4000 bytes remaining.
  if (count < 0 || static_cast<int64_t>(count) * min_bytes > stream.Remaining())
    throw EStreamReadError("Stream read error");
}

namespace {

// The section's frame: version, count, then read_slot(i) reads slot i's block from the
// stream; false from it ends the section.
template <typename ReadSlot>
bool ReadSlots(CStream& stream, int32_t version, RResourceSlots& slots, ReadSlot read_slot) {
  slots.Clear();
  if (stream.ReadInteger() != version) return false;
  const int32_t count = stream.ReadInteger();
  CheckStoredCount(stream, count, 4);  // every slot is at least a block length
  slots.names.assign(static_cast<size_t>(count), std::string());
  slots.present.assign(static_cast<size_t>(count), false);
  for (int32_t i = 0; i < count; ++i)
    if (!read_slot(i)) return false;
  return true;
}

// One slot's block: "exists", the name, then the body.
template <typename Block>
bool ReadSlotBlock(Block& block, int32_t i, RResourceSlots& slots,
                   const std::function<bool(int32_t, Block&)>& read_body, bool with_names) {
  // True here means "carry on": an empty slot must not end the section.
  if (!block.ReadBoolean()) return true;
  if (with_names) slots.names[static_cast<size_t>(i)] = block.ReadString();
  slots.present[static_cast<size_t>(i)] = true;
  return !read_body || read_body(i, block);
}

}  // namespace

bool ReadResourceSection(CStream& stream, int32_t version, RResourceSlots& slots,
                         const std::function<bool(int32_t, CStream&)>& read_body, bool with_names) {
  return ReadSlots(stream, version, slots, [&](int32_t i) {
    std::unique_ptr<CStream> block = stream.ReadCompressedStream();
    return ReadSlotBlock(*block, i, slots, read_body, with_names);
  });
}

bool ReadStreamedResourceSection(CStream& stream, int32_t version, RResourceSlots& slots,
                                 const std::function<bool(int32_t, CCompressedReader&)>& read_body,
                                 bool with_names) {
  return ReadSlots(stream, version, slots, [&](int32_t i) {
    CCompressedReader block(stream);
    const bool read = ReadSlotBlock(block, i, slots, read_body, with_names);
    // Comes before the return, so the block is finished even when read_body answered false.
    block.Finish();
    return read;
  });
}

}  // namespace qv
