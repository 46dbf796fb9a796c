/*
 * Holds script values in six containers, a stack, queue, list, map, priority queue and grid, and
 * turns each into a hex text and back. Searching and sorting go through one comparison, whose
 * tolerance lives in the shared DataStructures object, so changing it affects all containers at
 * once. The stack, queue, list and priority queue keep spare slots past their entries, and their
 * counters, not the vector sizes, say what is in use. The map owns its entries in one vector and
 * refers to them from an ordered sequence, an index of texts and a list of texts still to be
 * placed, so work on positions has to call Place first. Reading a text builds a fresh container
 * and moves it over the target only at the end.
 */
#include "runner/builtins/Support_Data_Structures.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <new>
#include <stdexcept>
#include <utility>

#include "runner/support/Support_Number.h"
#include "runner/support/Support_Random.h"

namespace qv {

// The one shared instance. CompareReals reads its ComparePrecision on each call, so a change takes
// effect with the next comparison.
RDataStructures DataStructures;

namespace {

// Storage grows this many slots whenever a store reaches its end.
constexpr int32_t kGrowth = 16;
// The shortest value record: kind, real and string length.
constexpr int64_t kMinValueRecord = 4 + 8 + 4;

// Makes slot a valid index, adding 16 slots at a time: with 16 slots in use, a store to slot 16
// resizes to 32. The resize may move the storage, so references and iterators into it taken
// earlier no longer hold.
void GrowFor(std::vector<RValue>& storage, int32_t slot) {
  if (storage.size() <= static_cast<size_t>(slot)) storage.resize(static_cast<size_t>(slot) + kGrowth);
}

// Swapping with an empty vector gives the memory back, where clear() would keep the capacity.
void Release(std::vector<RValue>& storage) { std::vector<RValue>().swap(storage); }

void SetRealZero(RValue& result) { result.SetReal(0); }

// A count read from a string: never negative, and no more records announced than the
// rest of the text can hold, so nothing is allocated for data that is not there.
int32_t ReadCount(CStream& stream, int64_t records_per_count) {
  const int32_t n = stream.ReadInteger();
  if (n < 0) throw EDsStringError("negative count");
  // Worked in 64 bits, since a large count times the record size does not fit in 32. A map with 3
  // entries has two records for each, so at least 3 * 2 * 16 = 96 bytes must follow.
  if (static_cast<int64_t>(n) * records_per_count * kMinValueRecord > stream.Remaining())
    throw EDsStringError("count beyond the text");
  return n;
}

void ReadValues(CStream& stream, std::vector<RValue>& storage, int32_t n) {
  // The storage gets exactly n slots with no spare ones, so the first store after reading makes it
  // grow.
  storage.resize(static_cast<size_t>(n));
  for (RValue& v : storage) v = ReadValue(stream);
}

void WriteValues(CStream& stream, const std::vector<RValue>& storage, int32_t n) {
  // Only the first n slots are written. The storage may be longer than that.
  for (int32_t i = 0; i < n; ++i) WriteValue(stream, storage[static_cast<size_t>(i)]);
}

// Reads the record of T's kind into a fresh structure and takes it only when the whole
// record was there, so a damaged text leaves the target as it was.
template <typename T, typename Body>
DsReadResult ReadRecord(T& target, const std::string& text, Body body) {
  try {
    CStream stream;
    stream.FromHexString(text);
    // The kind is tested before the body runs, because the layouts differ. Text of another
    // container is reported as OtherKind, not as Damaged.
    if (stream.ReadInteger() != T::Magic) return DsReadResult::OtherKind;
    T fresh;
    body(stream, fresh);
    // The only change to target, made after body has returned without throwing. Exceptions other
    // than the three below, such as a failed allocation, go on to the caller and leave target
    // unchanged too.
    target = std::move(fresh);
    return DsReadResult::Taken;
  } catch (const EStreamReadError&) {
  } catch (const EConvertError&) {
  } catch (const EDsStringError&) {
  }
  return DsReadResult::Damaged;
}

}  // namespace

// ---- Comparison

void SetComparePrecision(double precision) { DataStructures.ComparePrecision = std::fabs(precision); }

namespace {

// The rules of CompareValues, inlined into the map's searches.
__attribute__((always_inline)) inline int32_t CompareReals(double a, double b) {
  // A precision of 0 selects a relative tolerance, taken from the smaller magnitude and never
  // below 1e-12. For values near 1000 it is about 1e-9, so 1000 and 1000.0000000005 count as
  // equal. Equality within a tolerance is not transitive: a may equal b and b equal c while a and
  // c differ.
  double tolerance = DataStructures.ComparePrecision;
  if (tolerance == 0) tolerance = std::max(std::min(std::fabs(a), std::fabs(b)) * 1e-12, 1e-12);
  if (RealEqualWithin(a, b, tolerance)) return 0;
  return a < b ? -1 : 1;
}

__attribute__((always_inline)) inline int32_t CompareTexts(const std::string& a, const std::string& b) {
  // std::string compares its bytes as unsigned char, shorter prefix first.
  const int c = a.compare(b);
  // Reduced to -1, 0 or 1, since std::string promises only the sign.
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

__attribute__((always_inline)) inline int32_t Compare(const RValue& a, const RValue& b) {
  // Two numbers compare by value and two texts by bytes. In a mixed pair the number comes first
  // whatever its value, so 5 is below "1".
  if (!a.IsString() && !b.IsString()) return CompareReals(a.real, b.real);
  if (a.IsString() && b.IsString()) return CompareTexts(a.str, b.str);
  return a.IsString() ? 1 : -1;
}

}  // namespace

int32_t CompareValues(const RValue& a, const RValue& b) { return Compare(a, b); }

// ---- String form

void WriteValue(CStream& stream, const RValue& value) {
  // Number and text are both written whatever the kind, so a record takes 16 bytes even with an
  // empty text, which is the size kMinValueRecord counts on. ReadValue must read the fields in
  // this same order.
  stream.WriteInteger(value.kind);
  stream.WriteReal(value.real);
  stream.WriteString(value.str);
}

RValue ReadValue(CStream& stream) {
  RValue value;
  value.kind = stream.ReadInteger();
  // The rest of the code tells values apart by kind, so an unknown one is refused here and makes
  // ReadRecord answer Damaged.
  if (value.kind != VALUE_REAL && value.kind != VALUE_STRING) throw EDsStringError("unknown value kind");
  value.real = stream.ReadReal();
  value.str = stream.ReadString();
  return value;
}

// ---- Stack

void CDS_Stack::Assign(const CDS_Stack* source) {
  if (source == nullptr) {
    Clear();
  } else if (source != this) {
    // The whole storage is copied, spare slots included. The test for the same object above makes
    // assigning a stack to itself do nothing.
    count = source->count;
    values = source->values;
  }
}

std::string CDS_Stack::WriteToString() const {
  CStream stream;
  stream.WriteInteger(Magic);
  stream.WriteInteger(count);
  WriteValues(stream, values, count);
  return stream.ToHexString();
}

DsReadResult CDS_Stack::ReadFromString(const std::string& text) {
  return ReadRecord(*this, text, [](CStream& stream, CDS_Stack& s) {
    s.count = ReadCount(stream, 1);
    ReadValues(stream, s.values, s.count);
  });
}

void CDS_Stack::Clear() {
  count = 0;
  Release(values);
}

// value must not refer to an element of values, because GrowFor may move the storage before value
// is read.
void CDS_Stack::Push(const RValue& value) {
  GrowFor(values, count);
  values[static_cast<size_t>(count)] = value;
  ++count;
}

// An empty stack gives the real 0 and stays empty. A popped slot keeps its old value until a later
// Push overwrites it, and the storage does not shrink.
void CDS_Stack::Pop(RValue& result) {
  if (count == 0) return SetRealZero(result);
  --count;
  result = values[static_cast<size_t>(count)];
}

void CDS_Stack::Top(RValue& result) const {
  if (count == 0) return SetRealZero(result);
  result = values[static_cast<size_t>(count - 1)];
}

// ---- Queue

void CDS_Queue::Assign(const CDS_Queue* source) {
  if (source == nullptr) {
    Clear();
  } else if (source != this) {
    tail = source->tail;
    head = source->head;
    values = source->values;
  }
}

// Writes the storage from slot 0 to its end, including slots already dequeued and spare ones, so
// that head and tail mean the same positions after reading.
std::string CDS_Queue::WriteToString() const {
  CStream stream;
  stream.WriteInteger(Magic);
  stream.WriteInteger(tail);
  stream.WriteInteger(head);
  stream.WriteInteger(static_cast<int32_t>(values.size()));
  WriteValues(stream, values, static_cast<int32_t>(values.size()));
  return stream.ToHexString();
}

DsReadResult CDS_Queue::ReadFromString(const std::string& text) {
  return ReadRecord(*this, text, [](CStream& stream, CDS_Queue& q) {
    q.tail = stream.ReadInteger();
    q.head = stream.ReadInteger();
    const int32_t capacity = ReadCount(stream, 1);
    // Enforces 0 <= head <= tail <= capacity, which the other methods rely on when they index
    // without a check. It comes before the values are read, so bad positions fail early.
    if (q.head < 0 || q.head > q.tail || q.tail > capacity) throw EDsStringError("queue positions out of order");
    ReadValues(stream, q.values, capacity);
  });
}

// Both positions return to 0 along with the storage, since head equal to tail is what marks an
// empty queue.
void CDS_Queue::Clear() {
  tail = 0;
  head = 0;
  Release(values);
}

// New values go in at tail and leave at head. The slots in front of head are dead and stay so
// until Dequeue closes the gap.
void CDS_Queue::Enqueue(const RValue& value) {
  GrowFor(values, tail);
  values[static_cast<size_t>(tail)] = value;
  ++tail;
}

void CDS_Queue::Dequeue(RValue& result) {
  if (head == tail) {
    SetRealZero(result);
  } else {
    result = values[static_cast<size_t>(head)];
    ++head;
  }
  // Checked on every call, the empty case included.
  if (head > kGrowth && head > tail / 2) {
    // With head 17 and tail 20, the entries in slots 17 to 19 move to slots 0 to 2, and the queue
    // goes on with head 0 and tail 3. Copying upwards is right because each target lies below its
    // source. Since head is past half of tail, fewer entries are copied than have been dequeued.
    for (int32_t i = 0; i < tail - head; ++i) values[static_cast<size_t>(i)] = values[static_cast<size_t>(head + i)];
    // tail must be reduced before head is set to 0, because the old head is the distance moved.
    tail -= head;
    head = 0;
  }
}

void CDS_Queue::Head(RValue& result) const {
  if (head == tail) return SetRealZero(result);
  result = values[static_cast<size_t>(head)];
}

void CDS_Queue::Tail(RValue& result) const {
  if (head == tail) return SetRealZero(result);
  // tail is one past the newest entry, so that entry sits at tail - 1.
  result = values[static_cast<size_t>(tail - 1)];
}

// ---- List

void CDS_List::Assign(const CDS_List* source) {
  if (source == nullptr) {
    Clear();
  } else if (source != this) {
    count = source->count;
    values = source->values;
  }
}

std::string CDS_List::WriteToString() const {
  CStream stream;
  stream.WriteInteger(Magic);
  stream.WriteInteger(count);
  WriteValues(stream, values, count);
  return stream.ToHexString();
}

DsReadResult CDS_List::ReadFromString(const std::string& text) {
  return ReadRecord(*this, text, [](CStream& stream, CDS_List& l) {
    l.count = ReadCount(stream, 1);
    ReadValues(stream, l.values, l.count);
  });
}

void CDS_List::Clear() {
  count = 0;
  Release(values);
}

void CDS_List::Add(const RValue& value) {
  GrowFor(values, count);
  values[static_cast<size_t>(count)] = value;
  ++count;
}

void CDS_List::Insert(int32_t position, const RValue& value) {
  // position equal to count is allowed and appends. Anything else outside the list is ignored
  // without an error.
  if (position < 0 || position > count) return;
  // Must come before the iterators are taken, since growing invalidates them. It also provides the
  // slot at count into which the last entry moves.
  GrowFor(values, count);
  const auto at = values.begin() + position;
  // Moves from the back, so no entry is overwritten before it has moved. Inserting at 1 in a list
  // of 3 moves slot 2 to 3 and then slot 1 to 2.
  std::move_backward(at, values.begin() + count, values.begin() + count + 1);
  *at = value;
  ++count;
}

void CDS_List::Replace(int32_t position, const RValue& value) {
  if (position < 0 || position >= count) return;
  values[static_cast<size_t>(position)] = value;
}

void CDS_List::Delete(int32_t position) {
  if (position < 0 || position >= count) return;
  // Closes the gap from the front. The slot left over at the end falls outside count and is not
  // read again before a store fills it.
  std::move(values.begin() + position + 1, values.begin() + count, values.begin() + position);
  --count;
}

// Gives the first match from the front, or -1. Numbers match within the comparison tolerance, so
// the entry found need not be identical to value.
int32_t CDS_List::FindIndex(const RValue& value) const {
  for (int32_t i = 0; i < count; ++i) {
    if (CompareValues(values[static_cast<size_t>(i)], value) == 0) return i;
  }
  return -1;
}

RValue CDS_List::FindValue(int32_t position) const {
  const RValue* value = At(position);
  return value != nullptr ? *value : RValue{};
}

// An insertion sort by neighbouring swaps: entries before i are already in order, and entry i
// moves down until its neighbour fits. Ascending order keeps equal items as they stood. An almost
// sorted list takes few comparisons, and one in reverse takes about count squared over two.
// Library sorts need a consistent ordering, which the tolerance in CompareValues does not
// guarantee.
void CDS_List::Sort(bool ascending) {
  for (int32_t i = 1; i < count; ++i) {
    for (int32_t j = i; j >= 1; --j) {
      const int32_t c = CompareValues(values[static_cast<size_t>(j - 1)], values[static_cast<size_t>(j)]);
      // Descending moves an item past equal ones too, which reverses equal items.
      const bool out_of_order = ascending ? c > 0 : c <= 0;
      if (!out_of_order) break;
      std::swap(values[static_cast<size_t>(j - 1)], values[static_cast<size_t>(j)]);
    }
  }
}

void CDS_List::Shuffle() {
  // Eight swaps for each entry, counted in 64 bits. An empty or cleared list makes no swap, so
  // RandomInteger is never asked for a number out of 0.
  const int64_t swaps = static_cast<int64_t>(count) * 8;
  for (int64_t k = 0; k < swaps; ++k) {
    const uint32_t a = RandomInteger(static_cast<uint32_t>(count));
    const uint32_t b = RandomInteger(static_cast<uint32_t>(count));
    std::swap(values[a], values[b]);
  }
}

// ---- Map

namespace {

// A key's order word (RMapItem::order).
uint64_t OrderOf(const RValue& key) {
  // A number's word is its bit pattern, from which Compare gets the number back without reading
  // the entry. Such words are not in numeric order and must not be compared as integers.
  if (!key.IsString()) return std::bit_cast<uint64_t>(key.real);
  uint64_t word = 0;
  const size_t n = std::min(key.str.size(), sizeof word);
  // The first byte goes into the highest position, so comparing words as unsigned integers
  // compares the texts byte by byte. "ab" gives 0x6162 followed by zeros, which is below "b" with
  // 0x62 followed by zeros. Shorter texts are filled with zeros, so equal words do not prove equal
  // texts.
  for (size_t i = 0; i < n; ++i) word |= uint64_t{static_cast<unsigned char>(key.str[i])} << (56 - 8 * i);
  return word;
}

// The key a search looks for, with its order word.
struct RProbe {
  // Keeps a reference to the key, so the key must outlive the probe.
  explicit RProbe(const RValue& k) : key(k), order(OrderOf(k)), text(k.IsString()) {}
  const RValue& key;
  uint64_t order;
  bool text;
};

// CompareValues(item's key, probe's key), reading the entry only for two texts that
// begin with the same eight bytes.
__attribute__((always_inline)) inline int32_t Compare(const RMapItem& item, const RProbe& probe) {
  if (item.Text() != probe.text) return item.Text() ? 1 : -1;
  if (!item.Text()) return CompareReals(std::bit_cast<double>(item.Order()), probe.key.real);
  // Different words settle the order without touching the entry in memory. Equal ones leave it to
  // the full texts below.
  if (item.Order() != probe.order) return item.Order() < probe.order ? -1 : 1;
  return CompareTexts(item.Entry()->key.str, probe.key.str);
}

}  // namespace

// The flag for a text key shares a word with the entry's address, so it has to use a bit that the
// alignment of RMapEntry leaves zero. Kind and order word are copies taken from the key, so a key
// must not change once an item has been made for it.
RMapItem::RMapItem(RMapEntry* e)
    : tagged_(reinterpret_cast<uintptr_t>(e) | (e->key.IsString() ? kTextBit : 0)), order_(OrderOf(e->key)) {}

// stored_ owns the entry, and everything else in the map holds plain pointers. These stay valid
// when stored_ grows, because only the owning pointers move. The entry remembers its slot so that
// Unstore can find it without a search.
RMapEntry* CDS_Map::Store(std::unique_ptr<RMapEntry> e) {
  e->stored_at = stored_.size();
  stored_.push_back(std::move(e));
  return stored_.back().get();
}

void CDS_Map::Unstore(const RMapEntry* e) {
  // Read first, because the assignment below or pop_back destroys e.
  const size_t at = e->stored_at;
  // The last entry fills the hole: removing slot 1 of 5 moves the entry of slot 4 there and sets
  // its stored_at to 1. The test avoids moving the last entry onto itself. No item or index may
  // still use e after this.
  if (at + 1 != stored_.size()) {
    stored_[at] = std::move(stored_.back());
    stored_[at]->stored_at = at;
  }
  stored_.pop_back();
}

void CDS_Map::DropEntries() {
  // The users of the entries go before their owner. first_of_text_ still holds pointers to the
  // dropped entries afterwards, so callers must go on to Reindex.
  entries_.Clear();
  unplaced_.clear();
  std::vector<std::unique_ptr<RMapEntry>>().swap(stored_);
}

void CDS_Map::Assign(const CDS_Map* source) {
  if (source == nullptr) {
    Clear();
  } else if (source != this) {
    DropEntries();
    source->Entries().ForEach([this](const RMapItem& item) {
      // Each entry is made anew, so the two maps share nothing and a change to one leaves the
      // other alone. Items are appended in the source's order, even where that order is not
      // sorted.
      auto e = std::make_unique<RMapEntry>();
      e->key = item.Entry()->key;
      e->value = item.Entry()->value;
      entries_.PushBack(RMapItem(Store(std::move(e))));
    });
    Reindex();
    KeysChanged();
  }
}

std::string CDS_Map::WriteToString() const {
  CStream stream;
  stream.WriteInteger(Magic);
  // Brings in texts that Add has put off, so that they are written too, and in key order.
  Place();
  stream.WriteInteger(Count());
  // All keys come first and then all values, both in the same order. ReadFromString pairs them
  // again by position.
  entries_.ForEach([&stream](const RMapItem& item) { WriteValue(stream, item.Entry()->key); });
  entries_.ForEach([&stream](const RMapItem& item) { WriteValue(stream, item.Entry()->value); });
  return stream.ToHexString();
}

DsReadResult CDS_Map::ReadFromString(const std::string& text) {
  return ReadRecord(*this, text, [](CStream& stream, CDS_Map& m) {
    const int32_t n = ReadCount(stream, 2);
    std::vector<RValue> keys;
    ReadValues(stream, keys, n);
    for (int32_t i = 0; i < n; ++i) {
      auto e = std::make_unique<RMapEntry>();
      e->key = std::move(keys[static_cast<size_t>(i)]);
      e->value = ReadValue(stream);
      // Entries keep the order of the text and are not sorted here. Reindex then finds out whether
      // that order can support the index of texts.
      m.entries_.PushBack(RMapItem(m.Store(std::move(e))));
    }
    m.Reindex();
  });
}

void CDS_Map::Clear() {
  DropEntries();
  Reindex();
  KeysChanged();
}

// Builds the index from each text to its first entry, which is valid only if texts never descend
// and no number follows a text. Keys 1, "a", "a", "b" pass, and "a" leads to the first of its two
// entries. Keys "b", "a" fail, which leaves the index empty and texts_in_order_ false.
void CDS_Map::Reindex() {
  Place();
  first_of_text_.Clear();
  texts_in_order_ = true;
  const RValue* last_text = nullptr;
  entries_.ForEach([this, &last_text](const RMapItem& item) {
    // Returning only skips this one item, so after the first fault the rest of the walk passes
    // through here without effect.
    if (!texts_in_order_) return;
    const RValue& key = item.Entry()->key;
    if (!key.IsString()) {
      if (last_text != nullptr) texts_in_order_ = false;
      return;
    }
    if (last_text != nullptr && CompareTexts(last_text->str, key.str) > 0) {
      texts_in_order_ = false;
      return;
    }
    first_of_text_.Insert(item.Entry());  // the first of equal texts stays
    last_text = &key;
  });
  // The walk may have entered some texts before it met the fault, and a partial index would miss
  // others.
  if (!texts_in_order_) first_of_text_.Clear();
}

// Both searches halve the range until fewer than 8 entries are left and then walk it,
// probing the same positions whatever the keys, so that their answers over entries that
// are not in order stay the same.

namespace {

int32_t SearchFirstNotBelow(CSequenceReader<RMapItem>& at, const RValue& key, int32_t count) {
  const RProbe probe(key);
  int32_t low = 0, high = count - 1;
  while (high - low >= 8) {
    // With 20 entries and a key that belongs at 12, entry 9 is below, so low becomes 10. Entry 14
    // is not below, so high becomes 14, and the walk over 10 to 14 answers 12.
    const int32_t mid = low + (high - low) / 2;
    // An entry that is not below may itself be the answer, so high keeps it. One that is below
    // cannot be, so low passes it.
    if (Compare(at[static_cast<size_t>(mid)], probe) >= 0) high = mid; else low = mid + 1;
  }
  for (int32_t i = low; i <= high; ++i) {
    if (Compare(at[static_cast<size_t>(i)], probe) >= 0) return i;
  }
  // Each entry walked was below the key, or count was 0.
  return -1;
}

// The same in kind, number (to the bit) and text.
bool SameValue(const RValue& a, const RValue& b) {
  // Compared by bits and not with ==, so that 0.0 and -0.0 count as different and a NaN matches
  // itself. A remembered answer is thus reused only for exactly the same key.
  return a.kind == b.kind && std::memcmp(&a.real, &b.real, sizeof a.real) == 0 && a.str == b.str;
}

}  // namespace

// Gives the first position whose key is not below key, or -1 if there is none. at must read
// entries_ as they are now, so callers run Place before they make the reader.
int32_t CDS_Map::FindFirstNotBelow(Reader& at, const RValue& key) const {
  if (ByIndex(key)) {
    const RProbe probe(key);
    // Counting the leading items below the key gives the position itself, provided that those
    // items form an unbroken run at the front.
    const size_t below = entries_.CountLeading([&probe](const RMapItem& item) { return Compare(item, probe) < 0; });
    return below == entries_.Size() ? -1 : static_cast<int32_t>(below);
  }
  // The last searched answer is reused for the same key. The precision belongs to the match, since
  // another tolerance can move the position.
  if (last_.valid && last_.precision == DataStructures.ComparePrecision && SameValue(last_.key, key)) return last_.found;
  const int32_t found = SearchFirstNotBelow(at, key, Count());
  last_.valid = true;
  last_.key = key;
  last_.precision = DataStructures.ComparePrecision;
  last_.found = found;
  return found;
}

int32_t CDS_Map::FindLastNotAbove(Reader& at, const RValue& key) const {
  const RProbe probe(key);
  if (ByIndex(key)) {
    const size_t not_above =
        entries_.CountLeading([&probe](const RMapItem& item) { return Compare(item, probe) <= 0; });
    // A count of items becomes the position of the last one, and -1 when every key is above.
    return static_cast<int32_t>(not_above) - 1;
  }
  int32_t low = 0, high = Count() - 1;
  while (high - low >= 8) {
    const int32_t mid = low + (high - low) / 2;
    // low keeps mid, because that entry may be the answer. The loop still ends, since a range of 8
    // or more puts mid at least 4 past low.
    if (Compare(at[static_cast<size_t>(mid)], probe) <= 0) low = mid; else high = mid - 1;
  }
  for (int32_t i = high; i >= low; --i) {
    if (Compare(at[static_cast<size_t>(i)], probe) <= 0) return i;
  }
  return -1;
}

int32_t CDS_Map::FindEqual(Reader& at, const RValue& key) const {
  const int32_t p = FindFirstNotBelow(at, key);
  // The first entry not below the key is the only candidate that needs testing. With several equal
  // keys this gives the first of them.
  if (p >= 0 && Compare(at[static_cast<size_t>(p)], RProbe(key)) == 0) return p;
  return -1;
}

RMapEntry* CDS_Map::SearchEqualEntry(const RValue& key) const {
  if (ByIndex(key)) {
    RMapEntry* last = last_text_.entry;
    // The text found last is tried before the index, which saves a lookup when a script asks
    // whether a key exists and then reads it.
    if (last != nullptr && SameText(last->key.str, key.str)) return last;
    return IndexedEntry(key);
  }
  // Place may rebuild entries_, so the reader is made after it.
  Place();
  Reader at(entries_);
  const int32_t p = FindEqual(at, key);
  return p >= 0 ? at[static_cast<size_t>(p)].Entry() : nullptr;
}

void CDS_Map::Add(const RValue& key, const RValue& value) {
  // The slot of the index of texts that the text will take is brought in while the entry
  // is made.
  const size_t hash = ByIndex(key) ? first_of_text_.Prefetch(key.str) : 0;
  auto e = std::make_unique<RMapEntry>();
  e->key = key;
  e->value = value;
  // A text goes into the index at once and waits in unplaced_ for its position, so a run of
  // additions does not pay for a tree insertion each time. Lookups through the index find it
  // meanwhile.
  if (ByIndex(key)) {
    // Added after every equal key: the first entry holding its text only when none did.
    first_of_text_.Insert(e.get(), hash);
    // The index above takes the raw pointer first, because e is empty once it has been moved into
    // Store.
    unplaced_.push_back(Store(std::move(e)));
  } else {
    Place();
    Reader at(entries_);
    // One past the last key not above puts the new entry behind its equals: adding 2 to 1, 2, 2, 5
    // finds position 2 and inserts at 3.
    const int32_t p = FindLastNotAbove(at, key) + 1;
    entries_.Insert(static_cast<size_t>(p), RMapItem(Store(std::move(e))));
  }
  KeysChanged();
}

namespace {

// Whether text item a comes before item b, as CompareValues orders their keys.
bool ItemBelow(const RMapItem& a, const RMapItem& b) {
  // With one text and one number, a comes first exactly when b is the text. Two numbers must not
  // be given to this function, because their order words do not sort by value.
  if (a.Text() != b.Text()) return b.Text();
  if (a.Order() != b.Order()) return a.Order() < b.Order();
  return CompareTexts(a.Entry()->key.str, b.Entry()->key.str) < 0;
}

}  // namespace

void CDS_Map::PlaceAll() const {
  // Texts in order: every unplaced text goes after every placed entry not above it.
  std::vector<RMapItem> added(unplaced_.begin(), unplaced_.end());
  // The sort has to be stable: equal texts stay in the order they were added, so the one that the
  // index holds as first also comes first in the sequence.
  std::stable_sort(added.begin(), added.end(), ItemBelow);
  const size_t placed = entries_.Size();
  // Up to about one new text for 32 placed entries, single insertions are chosen. With 3200
  // placed, 99 new texts go in one by one and 100 cause a merge.
  if (added.size() * 32 < placed) {
    // A few: each goes down the tree to its place.
    for (const RMapItem& item : added) {
      const RProbe probe(item.Entry()->key);
      // Counting the items not above the text gives the place behind its equals, just as Add does
      // for other keys.
      const size_t p = entries_.CountLeading([&probe](const RMapItem& i) { return Compare(i, probe) <= 0; });
      entries_.Insert(p, item);
    }
  } else {
    // Many: both runs merged, the placed entry first of two equal ones, and the tree made
    // anew.
    std::vector<RMapItem> before;
    before.reserve(placed);
    entries_.ForEach([&before](const RMapItem& item) { before.push_back(item); });
    // Only the items are dropped. The entries they point to belong to stored_, and before still
    // holds the items.
    entries_.Clear();
    size_t i = 0;
    for (const RMapItem& item : added) {
      while (i < before.size() && !ItemBelow(item, before[i])) entries_.PushBack(before[i++]);
      entries_.PushBack(item);
    }
    while (i < before.size()) entries_.PushBack(before[i++]);
  }
  unplaced_.clear();
  // Insertions shift positions, so the remembered search answer no longer holds.
  last_.valid = false;
}

template <typename Answer>
Answer CDS_Map::IndexedExistsAfter(uint64_t a, size_t length, uint64_t b, size_t hash) const {
  // The text comes as two words and a length, with its hash already worked out, so no string has
  // to be built for the lookup.
  const RShortKey text{a, length, b};
  RMapEntry* e = first_of_text_.WalkShort(text, hash);
  // A hit is remembered for SearchEqualEntry. A miss leaves the earlier one in place, which still
  // names a valid pair of text and entry.
  if (e != nullptr) last_text_ = {e, text};
  return Answer(e != nullptr);
}
// The template's body stands only in this file, so the answer types used elsewhere must be
// instantiated here. Another type needs a line of its own.
template bool CDS_Map::IndexedExistsAfter<bool>(uint64_t, size_t, uint64_t, size_t) const;
template double CDS_Map::IndexedExistsAfter<double>(uint64_t, size_t, uint64_t, size_t) const;

void CDS_Map::ReplaceFound(const RValue& key, const RValue& value) {
  // Changes the first of several equal keys and does nothing when there is none. Keys and
  // positions stay as they are, so KeysChanged is not called.
  if (RMapEntry* e = SearchEqualEntry(key)) e->value = value;
}

void CDS_Map::FoundValueInto(const RValue& key, RValue& to) const {
  // When the key is missing, to keeps what it held.
  if (const RMapEntry* e = SearchEqualEntry(key)) GiveStored(e->value, to);
}

void CDS_Map::Delete(const RValue& key) {
  // A missing text ends here, before Place, so that a vain deletion does not force waiting texts
  // into the sequence.
  if (ByIndex(key) && FindEqualEntry(key) == nullptr) return;
  Place();
  Reader at(entries_);
  const int32_t p = FindEqual(at, key);
  if (p < 0) return;
  // The index must always lead to the first entry of a text. Deleting "a" from "a", "a", "b" takes
  // the first one, so the index is pointed at the second.
  if (ByIndex(key)) {
    // The next entry holding the same text, if any, becomes the first one.
    RMapEntry* next = p + 1 < Count() ? at[static_cast<size_t>(p + 1)].Entry() : nullptr;
    if (next != nullptr && next->key.IsString() && next->key.str == key.str) {
      first_of_text_.Change(key.str, next);
    } else {
      first_of_text_.Erase(key.str);
    }
  }
  // Fetched before Erase, which shifts the positions and outdates the reader. Unstore comes last
  // because it destroys the entry.
  const RMapEntry* gone = at[static_cast<size_t>(p)].Entry();
  entries_.Erase(static_cast<size_t>(p));
  Unstore(gone);
  KeysChanged();
}

RValue CDS_Map::FindValue(const RValue& key) const {
  const RValue* value = ValueOf(key);
  return value != nullptr ? *value : RValue{};
}

RValue CDS_Map::FindPrevious(const RValue& key) const {
  Place();
  Reader at(entries_);
  const int32_t found = FindFirstNotBelow(at, key);
  // The previous key lies just before the first one not below. With keys 1, 3, 5, asking for 4
  // finds position 2 and gives 3. Asking for 9 finds none, so the last key, 5, is the answer.
  // Asking for 1 leads to -1 and an empty value.
  const int32_t p = found < 0 ? Count() - 1 : found - 1;
  return p >= 0 ? at[static_cast<size_t>(p)].Entry()->key : RValue{};
}

RValue CDS_Map::FindNext(const RValue& key) const {
  Place();
  Reader at(entries_);
  // With keys 1, 3, 5, asking for 3 gives 5, and asking for 0 gives 1, because -1 + 1 is the first
  // position. Equal keys are skipped as a group.
  const int32_t p = FindLastNotAbove(at, key) + 1;
  return p < Count() ? at[static_cast<size_t>(p)].Entry()->key : RValue{};
}

RValue CDS_Map::FindFirst() const {
  // A text still waiting may belong in front of the placed ones, so the ends are known only after
  // Place.
  Place();
  return IsEmpty() ? RValue{} : entries_.At(0).Entry()->key;
}

RValue CDS_Map::FindLast() const {
  Place();
  return IsEmpty() ? RValue{} : entries_.At(entries_.Size() - 1).Entry()->key;
}

// ---- Priority queue

void CDS_Priority::Assign(const CDS_Priority* source) {
  if (source == nullptr) {
    Clear();
  } else if (source != this) {
    count = source->count;
    values = source->values;
    priorities = source->priorities;
  }
}

std::string CDS_Priority::WriteToString() const {
  CStream stream;
  stream.WriteInteger(Magic);
  stream.WriteInteger(count);
  // Priorities go before values, and ReadFromString depends on that order.
  WriteValues(stream, priorities, count);
  WriteValues(stream, values, count);
  return stream.ToHexString();
}

DsReadResult CDS_Priority::ReadFromString(const std::string& text) {
  return ReadRecord(*this, text, [](CStream& stream, CDS_Priority& q) {
    q.count = ReadCount(stream, 2);
    ReadValues(stream, q.priorities, q.count);
    ReadValues(stream, q.values, q.count);
  });
}

void CDS_Priority::Clear() {
  count = 0;
  Release(values);
  Release(priorities);
}

void CDS_Priority::Add(const RValue& value, const RValue& priority) {
  // values and priorities run in parallel: slot i of both belongs to one entry. They always grow
  // together, so testing one size is enough. Entries are not kept in order, and the searches below
  // look through all of them.
  if (values.size() <= static_cast<size_t>(count)) {
    values.resize(static_cast<size_t>(count) + kGrowth);
    priorities.resize(static_cast<size_t>(count) + kGrowth);
  }
  values[static_cast<size_t>(count)] = value;
  priorities[static_cast<size_t>(count)] = priority;
  ++count;
}

int32_t CDS_Priority::FindValueEntry(const RValue& value) const {
  for (int32_t i = 0; i < count; ++i) {
    if (CompareValues(values[static_cast<size_t>(i)], value) == 0) return i;
  }
  return -1;
}

// sign -1: the lowest priority, 1: the highest; only a strictly better one moves it.
int32_t CDS_Priority::Extreme(int32_t sign) const {
  // Gives -1 for an empty queue. Among equal priorities the lowest slot wins, which need not be
  // the oldest entry once RemoveEntry has moved one.
  if (count == 0) return -1;
  int32_t m = 0;
  for (int32_t i = 1; i < count; ++i) {
    const int32_t c = CompareValues(priorities[static_cast<size_t>(i)], priorities[static_cast<size_t>(m)]);
    if ((sign < 0 && c < 0) || (sign > 0 && c > 0)) m = i;
  }
  return m;
}

// entry must be a slot in use. The last entry fills the hole, so priorities 5, 1, 3 without slot 1
// become 5, 3. This takes no shifting but changes the order of the slots.
void CDS_Priority::RemoveEntry(int32_t entry) {
  const size_t last = static_cast<size_t>(count - 1);
  if (static_cast<size_t>(entry) != last) {
    values[static_cast<size_t>(entry)] = std::move(values[last]);
    priorities[static_cast<size_t>(entry)] = std::move(priorities[last]);
  }
  --count;
}

void CDS_Priority::ChangePriority(const RValue& value, const RValue& priority) {
  // Only the first entry holding an equal value is changed, and a missing value is ignored.
  const int32_t p = FindValueEntry(value);
  if (p >= 0) priorities[static_cast<size_t>(p)] = priority;
}

RValue CDS_Priority::FindPriority(const RValue& value) const {
  const int32_t p = FindValueEntry(value);
  return p >= 0 ? priorities[static_cast<size_t>(p)] : RValue{};
}

void CDS_Priority::DeleteValue(const RValue& value) {
  const int32_t p = FindValueEntry(value);
  if (p >= 0) RemoveEntry(p);
}

// The slots beyond the entries are never read, so the removed value leaves by a move.
RValue CDS_Priority::DeleteMin() {
  const int32_t m = Extreme(-1);
  if (m < 0) return RValue{};
  // Taken out before RemoveEntry, which may overwrite this slot with the last entry.
  RValue result = std::move(values[static_cast<size_t>(m)]);
  RemoveEntry(m);
  return result;
}

RValue CDS_Priority::FindMin() const {
  const int32_t m = Extreme(-1);
  return m >= 0 ? values[static_cast<size_t>(m)] : RValue{};
}

RValue CDS_Priority::DeleteMax() {
  const int32_t m = Extreme(1);
  if (m < 0) return RValue{};
  RValue result = std::move(values[static_cast<size_t>(m)]);
  RemoveEntry(m);
  return result;
}

RValue CDS_Priority::FindMax() const {
  const int32_t m = Extreme(1);
  return m >= 0 ? values[static_cast<size_t>(m)] : RValue{};
}

// ---- Grid

void ApplyValueOperation(ValueOperation operation, RValue& cell, const RValue& value) {
  // Numbers add and multiply, and two texts join when added. Adding across kinds replaces the
  // cell, so 2 plus "a" becomes "a", while multiplying with a text on either side changes nothing.
  const bool both_reals = !cell.IsString() && !value.IsString();
  if (operation == ValueOperation::Add) {
    if (both_reals) {
      cell.real = cell.real + value.real;
      return;
    }
    if (cell.IsString() && value.IsString()) {
      cell.str += value.str;
      return;
    }
  } else if (operation == ValueOperation::Multiply) {
    if (both_reals) cell.real = cell.real * value.real;
    return;
  }
  // Only the field that the new kind uses is copied. The other one keeps its old content, which
  // the comparisons do not look at.
  if (value.IsString()) cell.str = value.str; else cell.real = value.real;
  cell.kind = value.kind;
}

bool CDS_Grid::SetSize(int32_t width, int32_t height) {
  // The product is taken in 64 bits, so two large sides cannot wrap around and slip under the
  // limit.
  if (width < 0 || height < 0 || int64_t{width} * height > kMaxCells) return false;
  try {
    // The new cells are complete before any member changes, so a refused size or failed allocation
    // returns false with the old grid intact. On success all old contents are gone. Resize is the
    // method that keeps them.
    std::vector<RValue> cells(static_cast<size_t>(width) * static_cast<size_t>(height));
    cells_ = std::move(cells);
  } catch (const std::bad_alloc&) {
    return false;
  } catch (const std::length_error&) {
    return false;
  }
  width_ = width;
  height_ = height;
  return true;
}

void CDS_Grid::Assign(const CDS_Grid* source) {
  if (source == nullptr) {
    SetSize(0, 0);
  } else if (source != this) {
    width_ = source->width_;
    height_ = source->height_;
    cells_ = source->cells_;
  }
}

std::string CDS_Grid::WriteToString() const {
  CStream stream;
  stream.WriteInteger(Magic);
  stream.WriteInteger(width_);
  stream.WriteInteger(height_);
  WriteValues(stream, cells_, static_cast<int32_t>(cells_.size()));
  return stream.ToHexString();
}

DsReadResult CDS_Grid::ReadFromString(const std::string& text) {
  return ReadRecord(*this, text, [](CStream& stream, CDS_Grid& g) {
    const int32_t width = stream.ReadInteger();
    const int32_t height = stream.ReadInteger();
    if (width < 0 || height < 0) throw EDsStringError("negative grid size");
    const int64_t n = static_cast<int64_t>(width) * height;
    // Dividing what remains avoids multiplying a cell count that may already be near the top of 64
    // bits.
    if (n > stream.Remaining() / kMinValueRecord) throw EDsStringError("more cells than the text holds");
    if (n > kMaxCells) throw EDsStringError("more cells than a grid may have");
    g.width_ = width;
    g.height_ = height;
    g.cells_.resize(static_cast<size_t>(n));
    for (RValue& cell : g.cells_) cell = ReadValue(stream);
  });
}

bool CDS_Grid::Resize(int32_t width, int32_t height) {
  // The new size is built in a second grid, so a failure leaves this one as it was. Cells common
  // to both sizes move over, cells outside the new size are lost and added ones hold the default
  // value.
  CDS_Grid resized;
  if (!resized.SetSize(width, height)) return false;
  const int32_t w = std::min(width, width_), h = std::min(height, height_);
  // h is tested in the outer loop because a grid without rows may be billions of columns wide, and
  // walking them would do nothing but take time.
  for (int32_t x = 0; h > 0 && x < w; ++x) {
    for (int32_t y = 0; y < h; ++y) resized.Cell(x, y) = std::move(Cell(x, y));
  }
  *this = std::move(resized);
  return true;
}

void CDS_Grid::Clear(const RValue& value) {
  for (RValue& cell : cells_) cell = value;
}

void CDS_Grid::ApplyToCell(ValueOperation operation, int32_t x, int32_t y, const RValue& value) {
  if (x < 0 || x >= width_ || y < 0 || y >= height_) return;
  ApplyValueOperation(operation, Cell(x, y), value);
}

RValue CDS_Grid::GetCell(int32_t x, int32_t y) const {
  if (x < 0 || x >= width_ || y < 0 || y >= height_) return RValue{};
  return Cell(x, y);
}

void CDS_Grid::Shuffle() {
  // A grid with no columns or no rows makes no swaps, so no random number out of 0 is asked for.
  const int64_t swaps = static_cast<int64_t>(width_) * 8 * height_;
  for (int64_t k = 0; k < swaps; ++k) {
    // The four draws are separate statements, which fixes their order. Changing it would give
    // another arrangement from the same random numbers.
    const int32_t x1 = static_cast<int32_t>(RandomInteger(static_cast<uint32_t>(width_)));
    const int32_t x2 = static_cast<int32_t>(RandomInteger(static_cast<uint32_t>(width_)));
    const int32_t y1 = static_cast<int32_t>(RandomInteger(static_cast<uint32_t>(height_)));
    const int32_t y2 = static_cast<int32_t>(RandomInteger(static_cast<uint32_t>(height_)));
    std::swap(Cell(x1, y1), Cell(x2, y2));
  }
}

namespace {

// An area empty on one axis is empty on both, so that no loop walks the columns of a
// grid that has no rows.
RGridArea NoEmptyAxis(RGridArea a) {
  if (a.x1 > a.x2 || a.y1 > a.y2) return RGridArea{};
  return a;
}

}  // namespace

RGridArea CDS_Grid::Region(int32_t x1, int32_t y1, int32_t x2, int32_t y2) const {
  RGridArea a;
  // The corners may come in any order and lie outside the grid. On 10 columns, 12 and -3 become 0
  // to 9, while 12 and 15 become 12 to 9, which NoEmptyAxis turns into the empty area.
  a.x1 = std::max(std::min(x1, x2), 0);
  a.x2 = std::min(std::max(x1, x2), width_ - 1);
  a.y1 = std::max(std::min(y1, y2), 0);
  a.y2 = std::min(std::max(y1, y2), height_ - 1);
  return NoEmptyAxis(a);
}

namespace {

// One end of a disk's box on an axis of n cells: the floor or ceiling clamped to the
// grid in reals first, so that no bound far outside the integers is converted.
int32_t ClampAxis(double bound, int32_t n) {
  if (bound < 0) return 0;
  // Returning n, one past the last cell, lets a box that starts beyond the grid come out empty.
  // DiskBox cuts its upper ends back to n - 1.
  if (bound > n) return n;
  return static_cast<int32_t>(bound);
}

}  // namespace

RGridArea CDS_Grid::DiskBox(double xm, double ym, double r) const {
  RGridArea a;  // empty
  // Rounded outwards, so the box may hold cells outside the disk, and callers test each with
  // InDisk. For xm 2.5 and r 1 it spans columns 1 to 4. An upper end below 0 has to be caught
  // separately, since ClampAxis would raise it to column 0.
  const double lx = std::floor(xm - r), hx = std::ceil(xm + r);
  const double ly = std::floor(ym - r), hy = std::ceil(ym + r);
  // Written so that a NaN bound leaves the box empty.
  if (!(lx <= hx) || !(ly <= hy) || hx < 0 || hy < 0) return a;
  a.x1 = ClampAxis(lx, width_);
  a.x2 = std::min(ClampAxis(hx, width_), width_ - 1);
  a.y1 = ClampAxis(ly, height_);
  a.y2 = std::min(ClampAxis(hy, height_), height_ - 1);
  return NoEmptyAxis(a);
}

bool CDS_Grid::InDisk(int32_t x, int32_t y, double xm, double ym, double r) {
  const double dx = x - xm, dy = y - ym;
  // Measured from the cell's integer coordinates, edge included: cell (3, 4) is in the disk of
  // radius 5 around (0, 0). Squares avoid a root.
  return dx * dx + dy * dy <= r * r;
}

void CDS_Grid::ApplyToRegion(ValueOperation operation, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                             const RValue& value) {
  const RGridArea a = Region(x1, y1, x2, y2);
  for (int32_t x = a.x1; x <= a.x2; ++x) {
    for (int32_t y = a.y1; y <= a.y2; ++y) ApplyValueOperation(operation, Cell(x, y), value);
  }
}

void CDS_Grid::ApplyToDisk(ValueOperation operation, const RValue& value, double xm, double ym, double r) {
  const RGridArea a = DiskBox(xm, ym, r);
  for (int32_t x = a.x1; x <= a.x2; ++x) {
    for (int32_t y = a.y1; y <= a.y2; ++y) {
      if (InDisk(x, y, xm, ym, r)) ApplyValueOperation(operation, Cell(x, y), value);
    }
  }
}

void CDS_Grid::ApplyGridRegion(ValueOperation operation, const CDS_Grid& source, int32_t x1, int32_t y1,
                               int32_t x2, int32_t y2, int32_t xpos, int32_t ypos) {
  // The area is first cut to the source grid. xpos and ypos then say where the corner of what
  // remains will go.
  const RGridArea a = source.Region(x1, y1, x2, y2);
  // 64 bits: positions far outside the grid must not overflow the clipping.
  int64_t sx1 = a.x1, sx2 = a.x2, sy1 = a.y1, sy2 = a.y2, px = xpos, py = ypos;
  // Columns that would land left of this grid are skipped in the source: with sx1 0 and px -2,
  // copying starts at source column 2 and target column 0.
  if (px < 0) {
    sx1 -= px;
    px = 0;
  }
  if (py < 0) {
    sy1 -= py;
    py = 0;
  }
  // Cuts what would pass the right edge. With 10 columns, px 8 and source columns 0 to 4, sx2
  // becomes 9 + 0 - 8 = 1, so two columns land on 8 and 9.
  if (sx2 - sx1 + px > width_ - 1) sx2 = width_ - 1 + sx1 - px;
  if (sy2 - sy1 + py > height_ - 1) sy2 = height_ - 1 + sy1 - py;
  if (sx1 > sx2 || sy1 > sy2) return;
  // source may be this same grid, with the two areas overlapping. Walking upwards when the source
  // starts at or after the target, and downwards otherwise, reads each cell before it is
  // overwritten.
  const bool x_up = sx1 >= px, y_up = sy1 >= py;
  for (int64_t i = 0; i <= sx2 - sx1; ++i) {
    const int64_t x = x_up ? sx1 + i : sx2 - i;
    for (int64_t j = 0; j <= sy2 - sy1; ++j) {
      const int64_t y = y_up ? sy1 + j : sy2 - j;
      // A copy, so that changing the target cell cannot disturb the value being applied when both
      // are the same cell.
      const RValue taken = source.Cell(static_cast<int32_t>(x), static_cast<int32_t>(y));
      ApplyValueOperation(operation, Cell(static_cast<int32_t>(px + x - sx1), static_cast<int32_t>(py + y - sy1)),
                          taken);
    }
  }
}

namespace {

// The running statistic over the real cells that an area visits.
struct RStatistic {
  CDS_Grid::Statistic kind;
  long double total = 0;
  double current = 0;
  int64_t number = 0;
  explicit RStatistic(CDS_Grid::Statistic k) : kind(k) {
    // A start below or above the expected values, so that the first real cell takes over. An area
    // without real cells returns this start value.
    if (k == CDS_Grid::Statistic::Max) current = -100000000;
    if (k == CDS_Grid::Statistic::Min) current = 100000000;
  }
  void Take(const RValue& cell) {
    // Texts are left out of everything, number included, so the mean of 2, "a" and 4 is 6 / 2 = 3.
    if (cell.IsString()) return;
    const double c = cell.real;
    total += c;
    ++number;
    if (kind == CDS_Grid::Statistic::Max && current <= c) current = c;
    if (kind == CDS_Grid::Statistic::Min && current >= c) current = c;
  }
  double Result() const {
    switch (kind) {
      case CDS_Grid::Statistic::Sum: return static_cast<double>(total);
      // The test for 0 avoids a division by zero when no real cell was visited.
      case CDS_Grid::Statistic::Mean: return number == 0 ? 0 : static_cast<double>(total / number);
      default: return current;
    }
  }
};

}  // namespace

double CDS_Grid::RegionStatistic(Statistic statistic, int32_t x1, int32_t y1, int32_t x2, int32_t y2) const {
  RStatistic st(statistic);
  const RGridArea a = Region(x1, y1, x2, y2);
  for (int32_t x = a.x1; x <= a.x2; ++x) {
    for (int32_t y = a.y1; y <= a.y2; ++y) st.Take(Cell(x, y));
  }
  return st.Result();
}

double CDS_Grid::DiskStatistic(Statistic statistic, double xm, double ym, double r) const {
  RStatistic st(statistic);
  const RGridArea a = DiskBox(xm, ym, r);
  for (int32_t x = a.x1; x <= a.x2; ++x) {
    for (int32_t y = a.y1; y <= a.y2; ++y) {
      // The box only narrows the search. This test decides which cells count.
      if (InDisk(x, y, xm, ym, r)) st.Take(Cell(x, y));
    }
  }
  return st.Result();
}

bool CDS_Grid::FindInRegion(const RValue& value, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t& fx,
                            int32_t& fy) const {
  const RGridArea a = Region(x1, y1, x2, y2);
  for (int32_t x = a.x1; x <= a.x2; ++x) {
    for (int32_t y = a.y1; y <= a.y2; ++y) {
      if (CompareValues(Cell(x, y), value) == 0) {
        // fx and fy are set only on a hit. The walk goes down each column before the next, so the
        // match with the lowest x wins, and then the one with the lowest y.
        fx = x, fy = y;
        return true;
      }
    }
  }
  return false;
}

bool CDS_Grid::FindInDisk(const RValue& value, double xm, double ym, double r, int32_t& fx, int32_t& fy) const {
  const RGridArea a = DiskBox(xm, ym, r);
  for (int32_t x = a.x1; x <= a.x2; ++x) {
    for (int32_t y = a.y1; y <= a.y2; ++y) {
      // The cheap distance test comes first, so values in the corners of the box are not compared
      // at all.
      if (InDisk(x, y, xm, ym, r) && CompareValues(Cell(x, y), value) == 0) {
        fx = x, fy = y;
        return true;
      }
    }
  }
  return false;
}

}  // namespace qv
