// A map against the sorted array it stands for: the array's own searches (halving down
// to eight entries, then a walk), additions that shift later entries up and removals
// that shift them down, run literally over a vector. Long random runs of adds, replaces,
// deletes, copies, reads of texts out of order and changes of the precision must give
// the same answers and the same written text, with enough entries for the map's storage
// to split into many parts.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "runner/builtins/Support_Data_Structures.h"

namespace qv::test {
namespace {

RValue R(double v) { return RValue::Real(v); }
RValue S(std::string s) { return RValue::String(std::move(s)); }

// The map as an array of entries, searched and changed step by step.
class ArrayMap {
 public:
  std::vector<std::pair<RValue, RValue>> entries;

  int32_t FirstNotBelow(const RValue& k, int32_t low, int32_t high) const {
    if (high - low < 8) {
      for (int32_t i = low; i <= high; ++i) {
        if (CompareValues(Key(i), k) >= 0) return i;
      }
      return -1;
    }
    const int32_t mid = (low + high) / 2;
    return CompareValues(Key(mid), k) >= 0 ? FirstNotBelow(k, low, mid) : FirstNotBelow(k, mid + 1, high);
  }
  int32_t LastNotAbove(const RValue& k, int32_t low, int32_t high) const {
    if (high - low < 8) {
      for (int32_t i = high; i >= low; --i) {
        if (CompareValues(Key(i), k) <= 0) return i;
      }
      return -1;
    }
    const int32_t mid = (low + high) / 2;
    return CompareValues(Key(mid), k) <= 0 ? LastNotAbove(k, mid, high) : LastNotAbove(k, low, mid - 1);
  }
  int32_t Equal(const RValue& k) const {
    const int32_t p = FirstNotBelow(k, 0, Count() - 1);
    return p >= 0 && CompareValues(Key(p), k) == 0 ? p : -1;
  }

  void Add(const RValue& k, const RValue& v) {
    const int32_t p = LastNotAbove(k, 0, Count() - 1) + 1;
    entries.insert(entries.begin() + p, {k, v});
  }
  void Replace(const RValue& k, const RValue& v) {
    const int32_t p = Equal(k);
    if (p >= 0) entries[static_cast<size_t>(p)].second = v;
  }
  void Delete(const RValue& k) {
    const int32_t p = Equal(k);
    if (p >= 0) entries.erase(entries.begin() + p);
  }
  bool Exists(const RValue& k) const { return Equal(k) >= 0; }
  RValue FindValue(const RValue& k) const {
    const int32_t p = Equal(k);
    return p >= 0 ? entries[static_cast<size_t>(p)].second : RValue{};
  }
  RValue FindPrevious(const RValue& k) const {
    const int32_t found = FirstNotBelow(k, 0, Count() - 1);
    const int32_t p = found < 0 ? Count() - 1 : found - 1;
    return p >= 0 ? Key(p) : RValue{};
  }
  RValue FindNext(const RValue& k) const {
    const int32_t p = LastNotAbove(k, 0, Count() - 1) + 1;
    return p < Count() ? Key(p) : RValue{};
  }
  RValue FindFirst() const { return entries.empty() ? RValue{} : Key(0); }
  RValue FindLast() const { return entries.empty() ? RValue{} : Key(Count() - 1); }

  // The map's string form: magic, count, the keys, then the values.
  std::string Text() const {
    CStream stream;
    stream.WriteInteger(CDS_Map::Magic);
    stream.WriteInteger(Count());
    for (const auto& e : entries) WriteValue(stream, e.first);
    for (const auto& e : entries) WriteValue(stream, e.second);
    return stream.ToHexString();
  }

  int32_t Count() const { return static_cast<int32_t>(entries.size()); }

 private:
  const RValue& Key(int32_t i) const { return entries[static_cast<size_t>(i)].first; }
};

bool Same(const RValue& a, const RValue& b) { return a.kind == b.kind && a.real == b.real && a.str == b.str; }

// Keys that meet every rule of the comparison: reals close to each other, texts that
// differ only after their first eight bytes, a text holding a zero byte, the empty text,
// texts of 16 bytes and longer (which the index compares and hashes another way), a
// real carrying a stale text, and enough plain keys to fill many leaves.
std::vector<RValue> KeyPool() {
  std::vector<RValue> pool = {R(0),        R(1),         R(1 + 1e-9),    R(1.4),        R(-3),
                              R(1e6),      S(""),        S("a"),         S("ab"),       S("abcdefgh"),
                              S("abcdefgh1"), S("abcdefgh2"), S(std::string("abcdefgh\0", 9)),
                              S(std::string("ab\0", 3)), S("\xff"), S("b"), S("abcdefghijklmnop"),
                              S("abcdefghijklmnopq"), S("abcdefghijklmnopr"), S(std::string(40, 'k'))};
  RValue stale = S("stale");
  stale.SetReal(2);
  pool.push_back(stale);
  for (int i = 0; i < 700; ++i) pool.push_back(i % 7 == 0 ? R(i * 0.5) : S("key" + std::to_string(i * 7919 % 1000)));
  return pool;
}

// The answers that ask for a key and not for the order: the count, whether a key
// exists and its value.
void ExpectKeysAgree(const CDS_Map& map, const ArrayMap& model, const std::vector<RValue>& probes,
                     const std::string& when) {
  ASSERT_EQ(map.Count(), model.Count()) << when;
  ASSERT_EQ(map.IsEmpty(), model.Count() == 0) << when;
  for (const RValue& k : probes) {
    ASSERT_EQ(map.Exists(k), model.Exists(k)) << when << " key " << k.str << k.real;
    ASSERT_TRUE(Same(map.FindValue(k), model.FindValue(k))) << when << " value of " << k.str << k.real;
    RValue into;  // as a call's result starts
    map.ValueInto(k, into);
    ASSERT_TRUE(Same(into, model.FindValue(k))) << when << " value given of " << k.str << k.real;
  }
}

void ExpectAgree(const CDS_Map& map, const ArrayMap& model, const std::vector<RValue>& probes,
                 const std::string& when) {
  ASSERT_EQ(map.Count(), model.Count()) << when;
  ASSERT_TRUE(Same(map.FindFirst(), model.FindFirst())) << when;
  ASSERT_TRUE(Same(map.FindLast(), model.FindLast())) << when;
  for (const RValue& k : probes) {
    ASSERT_EQ(map.Exists(k), model.Exists(k)) << when << " key " << k.str << k.real;
    ASSERT_TRUE(Same(map.FindValue(k), model.FindValue(k))) << when << " value of " << k.str << k.real;
    ASSERT_TRUE(Same(map.FindPrevious(k), model.FindPrevious(k))) << when << " previous " << k.str << k.real;
    ASSERT_TRUE(Same(map.FindNext(k), model.FindNext(k))) << when << " next " << k.str << k.real;
  }
}

TEST(MapTest, AgreesWithTheArrayItStandsFor) {
  const std::vector<RValue> pool = KeyPool();
  const double precisions[] = {1e-08, 0, 0.5, 1e-20};
  for (uint32_t seed = 1; seed <= 4; ++seed) {
    std::mt19937 random(seed);
    auto pick = [&](size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(random); };
    DataStructures.ComparePrecision = 1e-08;
    CDS_Map map;
    ArrayMap model;
    int serial = 0;
    // Seeds 1 and 2 clear now and then, 3 and 4 never: their maps grow to thousands of
    // entries. Odd seeds read texts out of order, even ones only texts in order.
    const bool clears = seed <= 2;
    const bool shuffles = seed % 2 == 1;
    for (int step = 0; step < 12000; ++step) {
      const RValue& k = pool[pick(pool.size())];
      const RValue v = step % 3 == 0 ? S("value " + std::to_string(serial++)) : R(serial++);
      const size_t action = pick(2000);
      std::string what;
      if (action < 1200) {
        map.Add(k, v);
        model.Add(k, v);
        what = "add";
      } else if (action < 1500) {
        map.Replace(k, v);
        model.Replace(k, v);
        what = "replace";
      } else if (action < 1860) {
        map.Delete(k);
        model.Delete(k);
        what = "delete";
      } else if (action < 1920) {
        DataStructures.ComparePrecision = precisions[pick(4)];
        what = "precision";
      } else if (action < 1950) {
        // The entries read back as a text, or shuffled a little as a hand-made one.
        ArrayMap read = model;
        for (size_t i = 0; shuffles && i + 1 < read.entries.size(); i += 1 + pick(40)) {
          std::swap(read.entries[i], read.entries[i + 1]);
        }
        ASSERT_EQ(map.ReadFromString(read.Text()), DsReadResult::Taken);
        model = read;
        what = shuffles ? "read out of order" : "read";
      } else if (action < 1997 || !clears) {
        CDS_Map copy;
        copy.Assign(&map);
        map.Clear();
        map.Assign(&copy);
        what = "copy";
      } else {
        map.Clear();
        model.entries.clear();
        what = "clear";
      }
      const std::string when = "seed " + std::to_string(seed) + " step " + std::to_string(step) + " " + what;
      std::vector<RValue> probes = {k};
      for (int i = 0; i < 3; ++i) probes.push_back(pool[pick(pool.size())]);
      ExpectAgree(map, model, probes, when);
      if (step % 250 == 0) {
        ExpectAgree(map, model, pool, when);
        ASSERT_EQ(map.WriteToString(), model.Text()) << when;
      }
    }
    ASSERT_EQ(map.WriteToString(), model.Text());
  }
  DataStructures.ComparePrecision = 1e-08;
}

// Texts added while the map is asked only for keys wait to take their places in the
// order until something reads it. Runs of adds of texts (repeated ones, ones that
// differ only after eight bytes, long ones) with exists, find and replace between them,
// then an order read of one kind, a real key added or searched, or a delete, which
// place them all: each must give what adding every key at its place in turn gives.
TEST(MapTest, TextsAddedBetweenOrderReadsTakeTheirPlaces) {
  const std::vector<RValue> pool = KeyPool();
  std::vector<RValue> texts;
  for (const RValue& k : pool) {
    if (k.IsString()) texts.push_back(k);
  }
  // How a run of adds ends; the run lengths cover both ways of placing (a few texts into
  // many entries, many at once).
  enum Ending { kFirst, kLast, kNext, kPrevious, kText, kCopy, kRealAdd, kRealFind, kDelete, kEndings };
  std::mt19937 random(7);
  auto pick = [&](size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(random); };
  DataStructures.ComparePrecision = 1e-08;
  CDS_Map map;
  ArrayMap model;
  int serial = 0;
  for (int run = 0; run < 400; ++run) {
    const size_t length = run % 5 == 0 ? 1 + pick(600) : 1 + pick(12);
    const std::string when = "run " + std::to_string(run);
    for (size_t step = 0; step < length; ++step) {
      const RValue& k = texts[pick(texts.size())];
      const RValue v = step % 3 == 0 ? S("value " + std::to_string(serial++)) : R(serial++);
      if (pick(4) == 0) {
        map.Replace(k, v);
        model.Replace(k, v);
      } else {
        map.Add(k, v);
        model.Add(k, v);
      }
      ASSERT_NO_FATAL_FAILURE(ExpectKeysAgree(map, model, {k, texts[pick(texts.size())]}, when));
    }
    const RValue& probe = pool[pick(pool.size())];
    switch (static_cast<Ending>(run % kEndings)) {
      case kFirst:
        ASSERT_TRUE(Same(map.FindFirst(), model.FindFirst())) << when;
        break;
      case kLast:
        ASSERT_TRUE(Same(map.FindLast(), model.FindLast())) << when;
        break;
      case kNext:
        ASSERT_TRUE(Same(map.FindNext(probe), model.FindNext(probe))) << when;
        break;
      case kPrevious:
        ASSERT_TRUE(Same(map.FindPrevious(probe), model.FindPrevious(probe))) << when;
        break;
      case kText:
        ASSERT_EQ(map.WriteToString(), model.Text()) << when;
        break;
      case kCopy: {
        CDS_Map copy;
        copy.Assign(&map);
        ASSERT_EQ(copy.WriteToString(), model.Text()) << when;
        break;
      }
      case kRealAdd:
        map.Add(R(run * 0.25), R(run));
        model.Add(R(run * 0.25), R(run));
        break;
      case kRealFind:
        ASSERT_TRUE(Same(map.FindValue(R(run * 0.25 - 2.25)), model.FindValue(R(run * 0.25 - 2.25)))) << when;
        break;
      case kDelete:
        map.Delete(probe);
        model.Delete(probe);
        break;
      case kEndings:
        break;
    }
    ASSERT_EQ(map.WriteToString(), model.Text()) << when;
    if (run % 50 == 49) {
      map.Clear();
      model.entries.clear();
    }
  }
}

}  // namespace
}  // namespace qv::test
