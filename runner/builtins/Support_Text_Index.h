// Finds items by a text each of them holds, in time that does not grow with their
// number: an open-addressing table of item pointers (linear probing, removal by moving
// the later members of a run back, so no slot is ever marked deleted). The index owns
// nothing: an item must stay where it is, with its text unchanged, while the index holds
// it. At most one item a text: the first one given for it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>
#include <utility>
#include <vector>

namespace qv {

// TextOf(const T&) gives the item's text (anything that converts to std::string_view).
template <typename T, typename TextOf>
class CTextIndex {
 public:
  CTextIndex() = default;
  // A copy would hold another owner's items; a move leaves the source empty.
  CTextIndex(const CTextIndex&) = delete;
  CTextIndex& operator=(const CTextIndex&) = delete;
  CTextIndex(CTextIndex&& other) noexcept { *this = std::move(other); }
  CTextIndex& operator=(CTextIndex&& other) noexcept {
    if (this != &other) {
      slots_ = std::move(other.slots_);
      mask_ = std::exchange(other.mask_, 0);
      size_ = std::exchange(other.size_, 0);
      other.slots_.clear();
    }
    return *this;
  }

  size_t Size() const { return size_; }

  // The item holding text, or null.
  T* Find(std::string_view text) const {
    const size_t s = SlotOf(text);
    return s == kAbsent ? nullptr : slots_[s].item;
  }

  // Starts bringing in the slot where a search for text begins, so that an Insert or
  // Find after other work finds it at hand.
  void Prefetch(std::string_view text) const {
    if (!slots_.empty()) __builtin_prefetch(&slots_[Hash(text) & mask_]);
  }

  // Holds item for its text unless an item already holds that text; false then.
  bool Insert(T* item) {
    if ((size_ + 1) * 4 > slots_.size() * 3) Grow();
    const std::string_view text(TextOf()(*item));
    const size_t hash = Hash(text);
    size_t s = hash & mask_;
    for (; slots_[s].item != nullptr; s = (s + 1) & mask_) {
      if (slots_[s].hash == hash && std::string_view(TextOf()(*slots_[s].item)) == text) return false;
    }
    slots_[s] = RSlot{hash, item};
    ++size_;
    return true;
  }

  // The item holding text gives its place to item, which holds the same text.
  void Change(std::string_view text, T* item) {
    const size_t s = SlotOf(text);
    if (s != kAbsent) slots_[s].item = item;
  }

  // Takes out the item holding text, if any.
  void Erase(std::string_view text) {
    size_t hole = SlotOf(text);
    if (hole == kAbsent) return;
    slots_[hole] = RSlot{};
    --size_;
    // The members of the run after the hole that may sit in it move back, so that every
    // member stays reachable from its home slot without a gap.
    for (size_t s = (hole + 1) & mask_; slots_[s].item != nullptr; s = (s + 1) & mask_) {
      const size_t home = slots_[s].hash & mask_;
      const bool home_after_hole = ((s - home) & mask_) < ((s - hole) & mask_);
      if (home_after_hole) continue;
      slots_[hole] = slots_[s];
      slots_[s] = RSlot{};
      hole = s;
    }
  }

  void Clear() {
    std::vector<RSlot>().swap(slots_);
    mask_ = 0;
    size_ = 0;
  }

 private:
  struct RSlot {
    size_t hash = 0;
    T* item = nullptr;  // null: free
  };

  static size_t Hash(std::string_view text) { return std::hash<std::string_view>()(text); }

  static constexpr size_t kAbsent = ~size_t{0};

  // The slot of the item holding text, or kAbsent.
  size_t SlotOf(std::string_view text) const {
    if (size_ == 0) return kAbsent;
    const size_t hash = Hash(text);
    for (size_t s = hash & mask_;; s = (s + 1) & mask_) {
      const RSlot& slot = slots_[s];
      if (slot.item == nullptr) return kAbsent;
      if (slot.hash == hash && std::string_view(TextOf()(*slot.item)) == text) return s;
    }
  }

  void Place(RSlot slot) {
    size_t s = slot.hash & mask_;
    while (slots_[s].item != nullptr) s = (s + 1) & mask_;
    slots_[s] = slot;
  }

  void Grow() {
    std::vector<RSlot> old = std::move(slots_);
    const size_t capacity = old.empty() ? 16 : old.size() * 2;
    slots_.assign(capacity, RSlot{});
    mask_ = capacity - 1;
    for (const RSlot& slot : old) {
      if (slot.item != nullptr) Place(slot);
    }
  }

  std::vector<RSlot> slots_;  // a power of two of them, at most three quarters used
  size_t mask_ = 0;
  size_t size_ = 0;
};

}  // namespace qv
