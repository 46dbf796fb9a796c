// Finds items by a text each of them holds, in time that does not grow with their
// number: an open-addressing table of item pointers (linear probing, removal by moving
// the later members of a run back, so no slot is ever marked deleted). The index owns
// nothing: an item must stay where it is, with its text unchanged, while the index holds
// it. At most one item a text: the first one given for it.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qv {

namespace text_index_detail {

inline uint64_t Load8(const char* p) {
  uint64_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// The bytes of a text of at most 16 bytes that its two words keep: for a text of n bytes,
// the mask of the first eight bytes is kLowMasks[n + 8] and that of the second eight
// kLowMasks[n] (the low bytes of a word are the ones first in memory). One table read at
// two places, so that both are found from n with no arithmetic.
static_assert(std::endian::native == std::endian::little);
constexpr uint64_t LowBytes(size_t n) { return n >= 8 ? ~uint64_t{0} : (uint64_t{1} << (8 * n)) - 1; }
constexpr std::array<uint64_t, 25> kLowMasks = [] {
  std::array<uint64_t, 25> masks{};
  for (size_t k = 9; k <= 24; ++k) masks[k] = LowBytes(k - 8);  // keeps k - 8 bytes
  return masks;
}();

// A text of at most 16 bytes as two words: its first and its second eight bytes, zero
// past its end. Two texts of the same length are equal exactly when their words are.
// Every string's buffer holds 16 bytes (its own room, or a block of more than 15 bytes),
// so both words are read whatever the length, and masked: no test of the length, whose
// outcome changes from text to text and would be foreseen badly.
struct RShortWords {
  uint64_t a = 0;
  uint64_t b = 0;
};
[[gnu::always_inline]] inline RShortWords ShortWords(const std::string& text) {
  const char* p = text.data();
  const size_t n = text.size();
  return {Load8(p) & kLowMasks[n + 8], Load8(p + 8) & kLowMasks[n]};
}

}  // namespace text_index_detail

// Texts up to this long are compared and hashed inline, as words; longer ones by the
// library's compare and hash.
constexpr size_t kShortText = 16;

// Whether two texts hold the same bytes. The texts a game keys its maps with are mostly
// short, and for them this compares their words (ShortWords) instead of calling the
// library's compare.
[[gnu::always_inline]] inline bool SameText(const std::string& x, const std::string& y) {
  using namespace text_index_detail;
  const size_t n = x.size();
  if (n != y.size()) return false;
  if (n > kShortText) return std::memcmp(x.data(), y.data(), n) == 0;
  const RShortWords a = ShortWords(x);
  const RShortWords b = ShortWords(y);
  return ((a.a ^ b.a) | (a.b ^ b.b)) == 0;
}

// The hash of a text, all of whose bits depend on every byte: a short text's two words
// and its length folded by one wide multiplication, a longer text by the library's hash.
namespace text_index_detail {
// TextHash of a short text of length n from its words.
[[gnu::always_inline]] inline size_t ShortHash(RShortWords w, size_t n) {
  const unsigned __int128 product =
      static_cast<unsigned __int128>(w.a ^ 0x9e3779b97f4a7c15ULL) * (w.b ^ 0xd1b54a32d192ed03ULL ^ n);
  return static_cast<size_t>(static_cast<uint64_t>(product) ^ static_cast<uint64_t>(product >> 64));
}
}  // namespace text_index_detail

// A text of at most kShortText bytes taken apart once: its words (ShortWords) and its
// length, for its hash, the comparisons of a search and later checks whether another
// text is the same, none of which then reads this text again. The default one is no
// text: Is answers false for every text. The words lie apart, so that a copy of a key
// is no pair of neighbouring words that the compiler would move through a vector
// register, taking them out of the general ones that the search uses.
struct RShortKey {
  uint64_t a = 0;  // the first word
  size_t length = ~size_t{0};
  uint64_t b = 0;  // the second word

  // text, at most kShortText bytes long.
  [[gnu::always_inline]] static RShortKey Of(const std::string& text) {
    const text_index_detail::RShortWords w = text_index_detail::ShortWords(text);
    return {w.a, text.size(), w.b};
  }
  // Whether text, of any length, holds this text's bytes: only a text of this length is
  // read, and then as two masked words (ShortWords).
  [[gnu::always_inline]] bool Is(const std::string& text) const {
    if (text.size() != length) return false;
    const text_index_detail::RShortWords w = text_index_detail::ShortWords(text);
    return ((w.a ^ a) | (w.b ^ b)) == 0;
  }
  size_t Hash() const { return text_index_detail::ShortHash({a, b}, length); }
};

[[gnu::always_inline]] inline size_t TextHash(const std::string& text) {
  using namespace text_index_detail;
  if (text.size() > kShortText) return std::hash<std::string_view>()(text);
  return ShortHash(ShortWords(text), text.size());
}

// TextOf(const T&) gives the item's text, a const std::string&.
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
  [[gnu::always_inline]] T* Find(const std::string& text) const {
    if (text.size() <= kShortText) return FindShort(RShortKey::Of(text));
    const size_t s = SlotOf(text);
    return s == kAbsent ? nullptr : slots_[s].item;
  }
  // Find for a text of at most kShortText bytes, taken apart: nothing is called. The
  // first slot read mostly settles it (the table is sparse), and the walk on from there
  // stands apart, so that the registers it needs are saved only when it runs.
  [[gnu::always_inline]] T* FindShort(const RShortKey& key) const {
    const RShortProbe probe = ProbeShort(key);
    if (probe.settled) [[likely]] return probe.item;
    return WalkShort(key, probe.hash);
  }
  // The first slot that a search for a short text reads: settled, with the item holding
  // the text or null, or else not, with the text's hash for the walk on (WalkShort). A
  // caller that keeps the walk out of line keeps no register across a call for the
  // first slot's answer.
  struct RShortProbe {
    T* item;
    size_t hash;
    bool settled;
  };
  [[gnu::always_inline]] RShortProbe ProbeShort(const RShortKey& key) const {
    if (size_ == 0) return {nullptr, 0, true};
    const size_t hash = key.Hash();
    const RSlot& slot = slots_[hash & mask_];
    if (slot.item == nullptr) return {nullptr, hash, true};
    if (slot.hash == hash && key.Is(TextOf()(*slot.item))) [[likely]] return {slot.item, hash, true};
    return {nullptr, hash, false};
  }
  // The search for key, whose hash is hash, past the first slot it reads, which does not
  // hold it (ProbeShort did not settle it).
  [[gnu::always_inline]] T* WalkShort(const RShortKey& key, size_t hash) const {
    const size_t s = hash & mask_;
    for (size_t next = (s + 1) & mask_;; next = (next + 1) & mask_) {
      const RSlot& other = slots_[next];
      if (other.item == nullptr) return nullptr;
      if (other.hash == hash && key.Is(TextOf()(*other.item))) return other.item;
    }
  }

  // Starts bringing in the slot where a search for text begins, so that an Insert or
  // Find after other work finds it at hand. Gives text's hash, for Insert.
  size_t Prefetch(const std::string& text) const {
    const size_t hash = Hash(text);
    if (!slots_.empty()) __builtin_prefetch(&slots_[hash & mask_]);
    return hash;
  }

  // Holds item for its text unless an item already holds that text; false then.
  bool Insert(T* item) { return Insert(item, Hash(TextOf()(*item))); }
  // The same with the hash of item's text (Prefetch's).
  bool Insert(T* item, size_t hash) {
    const size_t quarters = slots_.size() <= kSparseSlots ? 2 : 3;
    if ((size_ + 1) * 4 > slots_.size() * quarters) Grow();
    const std::string& text = TextOf()(*item);
    size_t s = hash & mask_;
    for (; slots_[s].item != nullptr; s = (s + 1) & mask_) {
      if (slots_[s].hash == hash && SameText(TextOf()(*slots_[s].item), text)) return false;
    }
    slots_[s] = RSlot{hash, item};
    ++size_;
    return true;
  }

  // The item holding text gives its place to item, which holds the same text.
  void Change(const std::string& text, T* item) {
    const size_t s = SlotOf(text);
    if (s != kAbsent) slots_[s].item = item;
  }

  // Takes out the item holding text, if any.
  void Erase(const std::string& text) {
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

  static size_t Hash(const std::string& text) { return TextHash(text); }

  static constexpr size_t kAbsent = ~size_t{0};

  // The slot of the item holding text, or kAbsent.
  [[gnu::always_inline]] size_t SlotOf(const std::string& text) const {
    if (size_ == 0) return kAbsent;
    const size_t hash = Hash(text);
    for (size_t s = hash & mask_;; s = (s + 1) & mask_) {
      const RSlot& slot = slots_[s];
      if (slot.item == nullptr) return kAbsent;
      if (slot.hash == hash && SameText(TextOf()(*slot.item), text)) return s;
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

  // A power of two of them, at most half used up to kSparseSlots, so that a search mostly
  // finds its text in the first slot it reads and seldom goes on to a next one (a branch
  // that is hard to foresee); a larger table is at most three quarters used, so that it
  // takes less of the caches that a map of so many entries fills already.
  static constexpr size_t kSparseSlots = 16384;
  std::vector<RSlot> slots_;
  size_t mask_ = 0;
  size_t size_ = 0;
};

}  // namespace qv
