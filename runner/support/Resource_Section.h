// The stored form that most resource lists share in the game data: int32 version,
// int32 count, then one compressed block per slot holding a boolean "exists" and, when
// set, the name and the resource's own record.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "runner/support/Support_Stream.h"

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
// The same with each block read record by record as it inflates, so that a large raw
// block inside (a sound's data) goes straight into a buffer of its own size instead of
// being copied out of the inflated block. Every block must still inflate whole, as
// above (EDecompressionError otherwise), whatever read_body answers.
bool ReadStreamedResourceSection(CStream& stream, int32_t version, RResourceSlots& slots,
                                 const std::function<bool(int32_t, CCompressedReader&)>& read_body,
                                 bool with_names = true);

// Throws EStreamReadError unless count records of at least min_bytes each can still
// be in the stream (used before a list is sized from a stored count).
void CheckStoredCount(const CStream& stream, int32_t count, int64_t min_bytes);

}  // namespace qv

namespace qv {

// The run-time side of a resource list: slot i holds resource i (null for a deleted or
// never-stored one) with its name in the parallel array. Ids are stable; new resources
// are appended; the arrays are always exactly Count() long. Each list unit keeps one and
// adds its own loading and naming rules.
template <typename T>
struct TResourceList {
  std::vector<std::unique_ptr<T>> items;
  std::vector<std::string> names;

  int32_t Count() const { return static_cast<int32_t>(items.size()); }
  bool InRange(int32_t i) const { return i >= 0 && i < Count(); }
  bool Exists(int32_t i) const { return InRange(i) && items[static_cast<size_t>(i)] != nullptr; }
  T* Get(int32_t i) const { return Exists(i) ? items[static_cast<size_t>(i)].get() : nullptr; }
  std::string Name(int32_t i) const {
    return Exists(i) ? names[static_cast<size_t>(i)] : std::string("<undefined>");
  }
  // The lowest existing id of exactly that name (case-sensitive), else -1.
  int32_t Find(const std::string& name) const {
    for (int32_t i = 0; i < Count(); ++i)
      if (Exists(i) && names[static_cast<size_t>(i)] == name) return i;
    return -1;
  }
  void Clear() {
    items.clear();
    names.clear();
  }
  // Appends a new resource named prefix + id; fill returns false to take the append back
  // (the count goes down again and the result is -1). Else the new id.
  template <typename Fill>
  int32_t Append(const std::string& prefix, Fill fill) {
    const int32_t id = Count();
    items.push_back(std::make_unique<T>());
    names.push_back(prefix + std::to_string(id));
    if (!fill(*items.back())) {
      items.pop_back();
      names.pop_back();
      return -1;
    }
    return id;
  }
  // The resource in slot i for a replacement, made first when the slot is empty; null
  // when i is outside the list.
  T* Slot(int32_t i) {
    if (!InRange(i)) return nullptr;
    auto& item = items[static_cast<size_t>(i)];
    if (!item) item = std::make_unique<T>();
    return item.get();
  }
  bool Delete(int32_t i) {
    if (!Exists(i)) return false;
    items[static_cast<size_t>(i)].reset();
    names[static_cast<size_t>(i)].clear();
    return true;
  }
  // Slot a becomes a deep copy of resource b (its name kept); a and b may be equal.
  bool AssignFrom(int32_t a, int32_t b) {
    if (!Exists(b) || !InRange(a)) return false;
    Slot(a)->Assign(*Get(b));
    return true;
  }
  int32_t Duplicate(int32_t i, const std::string& prefix) {
    if (!Exists(i)) return -1;
    const T* source = Get(i);  // stays valid: the slots hold pointers
    return Append(prefix, [source](T& t) { t.Assign(*source); return true; });
  }
  // Reads the game-data section; load(T&, block) reads one existing entry's body.
  template <typename Load>
  bool LoadSection(CStream& stream, int32_t version, Load load) {
    return LoadSlots<CStream>(stream, version, load, ReadResourceSection);
  }
  // The same with each entry's body read as its block inflates:
  // load(T&, CCompressedReader&).
  template <typename Load>
  bool LoadStreamedSection(CStream& stream, int32_t version, Load load) {
    return LoadSlots<CCompressedReader>(stream, version, load, ReadStreamedResourceSection);
  }

 private:
  template <typename Block, typename Load>
  bool LoadSlots(CStream& stream, int32_t version, Load& load,
                 bool (*read)(CStream&, int32_t, RResourceSlots&,
                              const std::function<bool(int32_t, Block&)>&, bool)) {
    Clear();
    // The entries are gathered aside and taken with their names at the end: a section
    // that throws part way leaves the list empty, never entries without names.
    RResourceSlots slots;
    std::vector<std::unique_ptr<T>> loaded;
    const bool ok = read(stream, version, slots, [&](int32_t i, Block& block) {
      if (loaded.size() < slots.names.size()) loaded.resize(slots.names.size());
      auto item = std::make_unique<T>();
      const bool read_whole = load(*item, block);
      loaded[static_cast<size_t>(i)] = std::move(item);
      return read_whole;
    }, true);
    loaded.resize(slots.names.size());
    for (size_t i = 0; i < loaded.size(); ++i)
      if (!slots.present[i]) loaded[i].reset();
    items = std::move(loaded);
    names = std::move(slots.names);
    return ok;
  }
};

}  // namespace qv
