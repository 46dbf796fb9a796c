// The data structures that game code keeps through the ds_ built-ins: stacks, queues,
// lists, maps, priority queues and grids, with the one comparison of stored values, the id tables that hand out
// their ids and the hexadecimal string form that every write built-in returns and every
// read built-in takes.
//
// Stored values keep all three fields of the caller's value. Storage grows 16 slots at a
// time and slots beyond the items keep what they last held: copies and the queue's
// string carry them, so they are part of what a game can observe. (Maps keep no slots
// beyond their entries: nothing a game does shows them.)
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "runner/builtins/Support_Indexed_Sequence.h"
#include "runner/builtins/Support_Text_Index.h"
#include "runner/support/Support_Stream.h"
#include "runner/script/Code_Value.h"

namespace qv {

// ---- Comparison

// Stores the absolute value of the precision.
void SetComparePrecision(double precision);

// Negative when a comes before b, 0 when equal, positive after. Reals compare within
// the precision (0: a relative tolerance of 1e-12, at least 1e-12), strings byte by
// byte, and every real comes before every string.
int32_t CompareValues(const RValue& a, const RValue& b);

// A stored value given as a call's result, to, which holds real 0 with an empty text (as
// every built-in's result starts): a text is copied only when there is one, and a text
// shorter than a string's own room inline, as one block of it (games keep words).
[[gnu::always_inline]] inline void GiveStored(const RValue& stored, RValue& to) {
  to.kind = stored.kind;
  to.real = stored.real;
  if (stored.str.empty()) return;
  if (stored.str.size() < RValue::SHORT_TEXT) to.AssignShortText(stored.str);
  else to.AssignText(stored.str);
}

// ---- String form

// A value record: kind, real, string length and bytes.
void WriteValue(CStream& stream, const RValue& value);
// The same record read back. Throws EStreamReadError when the record is cut short and
// EDsStringError for a kind that no writer produces.
RValue ReadValue(CStream& stream);

// A string whose record announces what no writer produces (a negative count, more
// records than the text holds, a queue whose head and tail are out of order).
class EDsStringError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// What a read made of a text. A damaged text (cut short, a bad digit pair, a record no
// writer produces) leaves the structure as it was.
enum class DsReadResult { Taken, OtherKind, Damaged };

// ---- The structures

class CDS_Stack {
 public:
  static constexpr int32_t Magic = 101;
  int32_t count = 0;
  std::vector<RValue> values;  // slot 0 is the bottom

  void Assign(const CDS_Stack* source);  // none: Clear
  std::string WriteToString() const;
  DsReadResult ReadFromString(const std::string& text);
  void Clear();
  void Push(const RValue& value);
  // The top into result, which leaves (Pop) or stays (Top); on an empty stack result
  // becomes a real 0 and keeps its text.
  void Pop(RValue& result);
  void Top(RValue& result) const;
  bool IsEmpty() const { return count == 0; }
};

class CDS_Queue {
 public:
  static constexpr int32_t Magic = 201;
  int32_t tail = 0;  // the slot after the newest item
  int32_t head = 0;  // the slot of the oldest item
  std::vector<RValue> values;

  void Assign(const CDS_Queue* source);
  std::string WriteToString() const;
  DsReadResult ReadFromString(const std::string& text);
  void Clear();
  void Enqueue(const RValue& value);
  // The oldest item leaves; then the slots in front of the head are reclaimed once
  // there are more than 16 of them and they are over half of the used slots.
  void Dequeue(RValue& result);
  void Head(RValue& result) const;
  void Tail(RValue& result) const;
  int32_t Size() const { return tail - head; }
  bool IsEmpty() const { return head == tail; }
};

class CDS_List {
 public:
  static constexpr int32_t Magic = 301;
  int32_t count = 0;
  std::vector<RValue> values;

  void Assign(const CDS_List* source);
  std::string WriteToString() const;
  DsReadResult ReadFromString(const std::string& text);
  void Clear();
  void Add(const RValue& value);
  // Positions outside the items (0 to count for Insert) do nothing.
  void Insert(int32_t position, const RValue& value);
  void Replace(int32_t position, const RValue& value);
  void Delete(int32_t position);
  bool IsEmpty() const { return count == 0; }
  int32_t FindIndex(const RValue& value) const;  // -1 when no item equals it
  RValue FindValue(int32_t position) const;      // real 0 outside the items
  // The item at position, or null outside the items: a caller that fills a value of its
  // own copies it once.
  const RValue* At(int32_t position) const {
    const auto at = static_cast<uint32_t>(position);
    return at >= static_cast<uint32_t>(count) ? nullptr : &values[at];  // a negative position too
  }
  // Insertion sort: ascending keeps equal items in order, descending reverses them.
  void Sort(bool ascending);
  // count x 8 swaps of two slots drawn from the game's random generator.
  void Shuffle();
};

struct RMapEntry {
  RValue key;
  RValue value;
  size_t stored_at = 0;  // its place among the map's stored entries
};

// An entry's place in a map's order: the entry, which stays where the map stored it, so
// that the B+ tree moves these small records and never texts, with what the searches
// compare first, so that most of their steps read no entry: whether the key is a text,
// and its number or, for a text, its first eight bytes as an unsigned big-endian number
// (a shorter text padded with zero bytes), which orders two texts whenever they differ
// there. Sixteen bytes, so that a leaf of the tree spans few cache lines: whether the key
// is a text is the lowest bit of the entry's address, which alignment leaves free.
class RMapItem {
 public:
  explicit RMapItem(RMapEntry* e);
  RMapEntry* Entry() const { return reinterpret_cast<RMapEntry*>(tagged_ & ~kTextBit); }
  bool Text() const { return (tagged_ & kTextBit) != 0; }
  uint64_t Order() const { return order_; }  // a real key's bits, or a text key's first eight bytes

 private:
  static constexpr uintptr_t kTextBit = 1;
  static_assert(alignof(RMapEntry) > kTextBit);
  uintptr_t tagged_;
  uint64_t order_;
};

class CDS_Map {
 public:
  static constexpr int32_t Magic = 401;
  // Ascending; equal keys in the order they were added. A text read back keeps the
  // order it holds, and the searches below probe positions exactly as a halving search
  // over an array would, so that entries out of order (from a text, or after the
  // precision changed) are found as they always were.
  const CIndexedSequence<RMapItem>& Entries() const {
    Place();
    return entries_;
  }
  int32_t Count() const { return static_cast<int32_t>(entries_.Size() + unplaced_.size()); }
  void Assign(const CDS_Map* source);
  std::string WriteToString() const;
  DsReadResult ReadFromString(const std::string& text);  // keys taken as stored
  void Clear();
  void Add(const RValue& key, const RValue& value);  // always adds, after equal keys
  // Replace, Delete, Exists and FindValue act on the first entry whose key equals key.
  // The look-ups are inline in the handlers, with the searches out of line; Replace and
  // ValueInto end in their search or their copy, so that they keep nothing across it.
  [[gnu::always_inline]] void Replace(const RValue& key, const RValue& value) {
    if (RValue* v = ValueGivenLast(key)) *v = value;
    else ReplaceFound(key, value);
  }
  void Delete(const RValue& key);
  bool IsEmpty() const { return entries_.Empty() && unplaced_.empty(); }
  // A short text is looked up in the index at once: a game asks whether a key exists
  // before it reads or replaces that key's value, rarely twice in a row.
  [[gnu::always_inline]] bool Exists(const RValue& key) const {
    if (IndexAnswers(key)) return IndexedExists(key);
    return SearchEqualEntry(key) != nullptr;
  }
  // Whether key is a short text that the index of texts answers for (IndexedExists).
  [[gnu::always_inline]] bool IndexAnswers(const RValue& key) const {
    return ByIndex(key) && key.str.size() <= kShortText;
  }
  // Exists for a key that the index answers for. The first slot read mostly settles it,
  // with no call; the walk on from there is out of line, with the store of the entry
  // found, and ends the caller (a tail call), so that nothing is kept across a call.
  // Answer is what the caller gives back (a bool, or a real 1 or 0).
  template <typename Answer = bool>
  [[gnu::always_inline]] Answer IndexedExists(const RValue& key) const {
    const RShortKey text = RShortKey::Of(key.str);
    const auto probe = first_of_text_.ProbeShort(text);
    if (!probe.settled) [[unlikely]] return IndexedExistsAfter<Answer>(text.a, text.length, text.b, probe.hash);
    if (probe.item != nullptr) last_text_ = {probe.item, text};
    return Answer(probe.item != nullptr);
  }
  RValue FindValue(const RValue& key) const;     // real 0 when absent
  // The same in place; null when absent.
  [[gnu::always_inline]] const RValue* ValueOf(const RValue& key) const {
    const RMapEntry* e = FindEqualEntry(key);
    return e != nullptr ? &e->value : nullptr;
  }
  // FindValue's answer given to to, which holds real 0 with an empty text.
  [[gnu::always_inline]] void ValueInto(const RValue& key, RValue& to) const {
    if (const RValue* v = ValueGivenLast(key)) GiveStored(*v, to);
    else FoundValueInto(key, to);
  }
  // The value of the entry that a look-up gave last, when key is a short text that it
  // holds; else null, and the general look-ups answer. No call: a game that asks
  // whether a key exists and then reads and replaces its value finds it at once.
  [[gnu::always_inline]] RValue* ValueGivenLast(const RValue& key) const {
    RMapEntry* e = LastTextEntry(key);
    return e != nullptr ? &e->value : nullptr;
  }
  RValue FindPrevious(const RValue& key) const;  // the largest key below key, or real 0
  RValue FindNext(const RValue& key) const;      // the smallest key above key, or real 0
  RValue FindFirst() const;
  RValue FindLast() const;

 private:
  using Reader = CSequenceReader<RMapItem>;
  // Halving searches over all entries; -1 when no entry qualifies. For a text while the
  // texts stand in order, where the halving search can only answer the first entry not
  // below the key (the last not above it), that entry is found by going down the tree
  // once.
  int32_t FindFirstNotBelow(Reader& at, const RValue& key) const;
  int32_t FindLastNotAbove(Reader& at, const RValue& key) const;
  int32_t FindEqual(Reader& at, const RValue& key) const;  // the first equal entry, or -1
  // The first entry whose key equals key, or null: through the index of texts when it
  // gives the halving search's answer, else by that search. A game that reads and
  // replaces the key it just asked about finds it at once, as the entry given last. A
  // short text is looked up here, with no call, anything else by SearchEqualEntry.
  [[gnu::always_inline]] RMapEntry* FindEqualEntry(const RValue& key) const {
    if (RMapEntry* e = LastTextEntry(key)) return e;
    return SearchEqualEntry(key);
  }
  RMapEntry* SearchEqualEntry(const RValue& key) const;  // FindEqualEntry out of line
  // The entry given last when key is a short text that it holds, else null: no call.
  // An entry is given only while ByIndex and forgotten whenever the keys change, so the
  // key's kind is all that is left to check.
  [[gnu::always_inline]] RMapEntry* LastTextEntry(const RValue& key) const {
    if (!key.IsString() || !last_text_.text.Is(key.str)) return nullptr;
    RMapEntry* e = last_text_.entry;
    if (e == nullptr) __builtin_unreachable();  // a text is kept only with its entry
    return e;
  }
  // IndexedExists past the first slot that it read, for the short text with these words
  // (RShortKey) and hash.
  template <typename Answer>
  [[gnu::noinline]] Answer IndexedExistsAfter(uint64_t a, size_t length, uint64_t b, size_t hash) const;
  // Replace and ValueInto past the entry given last.
  [[gnu::noinline]] void ReplaceFound(const RValue& key, const RValue& value);
  [[gnu::noinline]] void FoundValueInto(const RValue& key, RValue& to) const;
  // The entry that the index of texts holds for key, a text while ByIndex, remembered
  // as the one given last.
  [[gnu::always_inline]] RMapEntry* IndexedEntry(const RValue& key) const {
    if (key.str.size() <= kShortText) return IndexedExists(key) ? last_text_.entry : nullptr;
    RMapEntry* e = first_of_text_.Find(key.str);
    if (e != nullptr) last_text_ = {e, RShortKey{}};
    return e;
  }
  bool ByIndex(const RValue& key) const { return key.IsString() && texts_in_order_; }
  // After any change to the keys (an entry added or removed, all replaced).
  void KeysChanged() {
    last_.valid = false;
    last_text_ = RLastText{};
  }
  // After the entries were replaced as a whole: whether their texts stand in order, and
  // the index of texts anew.
  void Reindex();
  // The texts added and not placed yet (unplaced_) take their places in the order, as
  // though each had been added there in turn: for whatever reads the order or searches
  // over positions.
  void Place() const {
    if (!unplaced_.empty()) [[unlikely]] PlaceAll();
  }
  [[gnu::noinline]] void PlaceAll() const;
  // An entry in the store, and one taken out of it (the last stored entry takes its
  // place there).
  RMapEntry* Store(std::unique_ptr<RMapEntry> e);
  void Unstore(const RMapEntry* e);
  void DropEntries();

  // The entries in no order; entries_ gives their order.
  std::vector<std::unique_ptr<RMapEntry>> stored_;
  // The order of the entries placed so far (Place fills it in when it is needed).
  mutable CIndexedSequence<RMapItem> entries_;
  // The text keys added while texts_in_order_ and not placed yet, in the order they were
  // added (each later than every placed entry). A game that fills a map and
  // then asks for keys (exists, find, replace: the index of texts answers those) never
  // pays for the order; the first order read (first, last, next, previous, the text, a
  // copy) or search over positions (a real key, a delete) places them all at once: sorted
  // (equal texts in the order they were added) and merged after equal placed ones, which
  // is where adding each in turn puts it.
  mutable std::vector<RMapEntry*> unplaced_;
  // Whether every real key comes before every text key and the text keys ascend. Then a
  // search for a text meets keys below it and then keys not below it, whatever the
  // precision, so the halving search answers the first entry holding that text: the
  // one that first_of_text_ holds. Adding and removing keep it; only a read or a copy
  // of entries out of order ends it.
  bool texts_in_order_ = true;
  struct RKeyText {
    const std::string& operator()(const RMapEntry& e) const { return e.key.str; }
  };
  // For each text key the first entry holding it, while texts_in_order_.
  CTextIndex<RMapEntry, RKeyText> first_of_text_;
  // The answer of the last FindFirstNotBelow, for a key the same in all three fields and
  // the same precision, until the keys change: the search probes the same positions for
  // it, so finding a key and then reading and replacing its value costs one search.
  struct RLastSearch {
    bool valid = false;
    RValue key;
    double precision = 0;
    int32_t found = -1;
  };
  mutable RLastSearch last_;
  // The entry that the index of texts gave last, until the keys change: a game that
  // asks whether a key exists, then reads and replaces its value, hashes it once. Its
  // text taken apart when short (LastTextEntry compares a key with it at once), else no
  // text: a long one is compared with the entry's key.
  struct RLastText {
    RMapEntry* entry = nullptr;
    RShortKey text;
  };
  mutable RLastText last_text_;
};

class CDS_Priority {
 public:
  static constexpr int32_t Magic = 501;
  int32_t count = 0;
  // Unsorted, in storage order: the order of adding, except that a removal moves the
  // last entry into the removed one's place. Ties go to the lowest position.
  std::vector<RValue> values;
  std::vector<RValue> priorities;  // parallel to values

  void Assign(const CDS_Priority* source);
  std::string WriteToString() const;
  DsReadResult ReadFromString(const std::string& text);
  void Clear();
  void Add(const RValue& value, const RValue& priority);
  // The next three act on the first entry whose value equals value.
  void ChangePriority(const RValue& value, const RValue& priority);
  RValue FindPriority(const RValue& value) const;  // real 0 when absent
  void DeleteValue(const RValue& value);
  // The value of lowest (highest) priority, removed or kept; real 0 when empty.
  RValue DeleteMin();
  RValue FindMin() const;
  RValue DeleteMax();
  RValue FindMax() const;
  bool IsEmpty() const { return count == 0; }

 private:
  int32_t FindValueEntry(const RValue& value) const;  // -1 when absent
  int32_t Extreme(int32_t sign) const;                // -1 when empty
  void RemoveEntry(int32_t entry);
};

// What set, add and multiply do to a grid cell: add joins two strings and adds two
// reals, and sets when the kinds differ; multiply touches only two reals; set changes
// the value's own field and the kind, keeping the cell's other field.
enum class ValueOperation { Set, Add, Multiply };
void ApplyValueOperation(ValueOperation operation, RValue& cell, const RValue& value);

// A rectangle of cells, both ends included, already clipped to a grid; empty when
// x1 > x2 or y1 > y2.
struct RGridArea {
  int32_t x1 = 0, y1 = 0, x2 = -1, y2 = -1;
};

class CDS_Grid {
 public:
  static constexpr int32_t Magic = 601;
  // The most cells a grid may have: 2^26, 64 Mi cells, already gigabytes of values and
  // far beyond what a game can use. A larger request is refused at once instead of
  // filling the machine's memory (the system would grant it lazily and kill the runner
  // while the cells are made).
  static constexpr int64_t kMaxCells = int64_t{1} << 26;
  // Refuses a negative size, one of more than kMaxCells cells, or one that cannot be
  // held (false; the grid is unchanged).
  bool SetSize(int32_t width, int32_t height);
  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }

  void Assign(const CDS_Grid* source);  // none: 0 by 0
  std::string WriteToString() const;
  DsReadResult ReadFromString(const std::string& text);
  // Keeps the cells inside both the old and the new size; the others are real 0. False
  // (and no change) for a size SetSize refuses.
  bool Resize(int32_t width, int32_t height);
  void Clear(const RValue& value);  // every cell a copy of value
  void ApplyToCell(ValueOperation operation, int32_t x, int32_t y, const RValue& value);
  RValue GetCell(int32_t x, int32_t y) const;  // real 0 outside the grid
  // width x 8 x height swaps of two cells drawn from the game's random generator.
  void Shuffle();

  // The corners in any order, clipped to the grid.
  RGridArea Region(int32_t x1, int32_t y1, int32_t x2, int32_t y2) const;
  // The box around a disk, clipped to the grid; InDisk tells the cells of the circle,
  // measured from the cells' own indexes, the rim included.
  RGridArea DiskBox(double xm, double ym, double r) const;
  static bool InDisk(int32_t x, int32_t y, double xm, double ym, double r);

  void ApplyToRegion(ValueOperation operation, int32_t x1, int32_t y1, int32_t x2, int32_t y2, const RValue& value);
  void ApplyToDisk(ValueOperation operation, const RValue& value, double xm, double ym, double r);
  // The source's region onto this grid at (xpos, ypos), in an order that reads every
  // cell before a copy within one grid overwrites it.
  void ApplyGridRegion(ValueOperation operation, const CDS_Grid& source, int32_t x1, int32_t y1, int32_t x2,
                       int32_t y2, int32_t xpos, int32_t ypos);

  // Statistics over the real cells of a region or a disk (strings are skipped).
  enum class Statistic { Sum, Max, Min, Mean };
  double RegionStatistic(Statistic statistic, int32_t x1, int32_t y1, int32_t x2, int32_t y2) const;
  double DiskStatistic(Statistic statistic, double xm, double ym, double r) const;
  // The first cell equal to value, column by column; false when none.
  bool FindInRegion(const RValue& value, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t& x, int32_t& y) const;
  bool FindInDisk(const RValue& value, double xm, double ym, double r, int32_t& x, int32_t& y) const;

 private:
  RValue& Cell(int32_t x, int32_t y) { return cells_[static_cast<size_t>(x) * static_cast<size_t>(height_) + static_cast<size_t>(y)]; }
  const RValue& Cell(int32_t x, int32_t y) const {
    return cells_[static_cast<size_t>(x) * static_cast<size_t>(height_) + static_cast<size_t>(y)];
  }
  int32_t width_ = 0;
  int32_t height_ = 0;
  std::vector<RValue> cells_;  // column by column: cell (x, y) at x * height + y
};

// ---- Id tables

// Slots handed out so far never drop from count; a destroyed slot is taken again by
// the next create before any slot at count.
template <typename T>
class CDsTable {
 public:
  int32_t Create() { return Insert(std::make_unique<T>()); }
  // Places a structure made by the caller, by the same slot rule.
  int32_t Insert(std::unique_ptr<T> structure) {
    for (int32_t i = 0; i < count; ++i) {
      if (!slots[static_cast<size_t>(i)]) {
        slots[static_cast<size_t>(i)] = std::move(structure);
        return i;
      }
    }
    if (slots.size() <= static_cast<size_t>(count)) slots.resize(slots.size() + 16);
    slots[static_cast<size_t>(count)] = std::move(structure);
    return count++;
  }
  // The structure of a valid id, or null.
  T* Find(int32_t id) const {
    const auto slot = static_cast<uint32_t>(id);
    if (slot >= static_cast<uint32_t>(count)) return nullptr;  // a negative id too
    return slots[slot].get();
  }
  void Destroy(int32_t id) {
    if (Find(id) != nullptr) slots[static_cast<size_t>(id)].reset();
  }
  int32_t Count() const { return count; }

 private:
  std::vector<std::unique_ptr<T>> slots;
  int32_t count = 0;
};

// The game's data structures by kind, and the precision they compare reals with: one
// record, read through DataStructures.
struct RDataStructures {
  // The tolerance within which two reals are the same value; 1e-08 at start.
  double ComparePrecision = 1e-08;
  CDsTable<CDS_Stack> DsStacks;
  CDsTable<CDS_Queue> DsQueues;
  CDsTable<CDS_List> DsLists;
  CDsTable<CDS_Map> DsMaps;
  CDsTable<CDS_Priority> DsPriorities;
  CDsTable<CDS_Grid> DsGrids;
  // No structure of any kind (ids start again at 0) and the precision at start.
  void Reset() { *this = RDataStructures(); }
};
extern RDataStructures DataStructures;

}  // namespace qv
