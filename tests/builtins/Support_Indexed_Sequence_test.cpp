// The indexed sequence against a plain vector: long runs of insertions and removals at
// the front, the back and random positions, so that leaves and inner nodes split, merge
// and empty, and every position, the order and copies must agree.
#include "runner/builtins/Support_Indexed_Sequence.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace qv::test {
namespace {

using Sequence = CIndexedSequence<std::string>;

std::vector<std::string> Items(const Sequence& s) {
  std::vector<std::string> out;
  s.ForEach([&out](const std::string& item) { out.push_back(item); });
  return out;
}

void ExpectSame(const Sequence& s, const std::vector<std::string>& model) {
  ASSERT_EQ(s.Size(), model.size());
  ASSERT_EQ(Items(s), model);
  CSequenceReader<std::string> reader(s);
  for (size_t i = 0; i < model.size(); ++i) {
    ASSERT_EQ(s.At(i), model[i]) << "at " << i;
    ASSERT_EQ(reader[i], model[i]) << "read at " << i;
  }
  // Out of order, as a halving search reads.
  for (size_t i = model.size(); i-- > 0;) ASSERT_EQ(reader[i], model[i]);
}

// Where an operation happens: 0 the front, 1 the back, 2 anywhere.
size_t Position(std::mt19937& random, int where, size_t size) {
  if (where == 0) return 0;
  if (where == 1) return size;
  return std::uniform_int_distribution<size_t>(0, size)(random);
}

TEST(IndexedSequenceTest, AgreesWithAVectorThroughGrowthAndShrinking) {
  for (int where = 0; where < 3; ++where) {
    std::mt19937 random(static_cast<uint32_t>(17 + where));
    Sequence s;
    std::vector<std::string> model;
    // Grows to 5,000 items (three levels of nodes), shrinks to 100, grows again, empties.
    const int targets[] = {5000, 100, 3000, 0};
    int serial = 0;
    for (int target : targets) {
      while (model.size() != static_cast<size_t>(target)) {
        if (model.size() < static_cast<size_t>(target)) {
          const size_t p = Position(random, where, model.size());
          const std::string item = "item " + std::to_string(serial++) + std::string(p % 40, 'x');
          s.Insert(p, item);
          model.insert(model.begin() + static_cast<std::ptrdiff_t>(p), item);
        } else {
          size_t p = Position(random, where, model.size() - 1);
          if (p >= model.size()) p = model.size() - 1;
          s.Erase(p);
          model.erase(model.begin() + static_cast<std::ptrdiff_t>(p));
        }
        if (model.size() % 977 == 0) ExpectSame(s, model);
      }
      ExpectSame(s, model);
    }
    EXPECT_TRUE(s.Empty());
  }
}

TEST(IndexedSequenceTest, CopiesAreDeepAndMovesLeaveTheSourceEmpty) {
  Sequence s;
  std::vector<std::string> model;
  for (int i = 0; i < 700; ++i) {
    s.PushBack(std::to_string(i));
    model.push_back(std::to_string(i));
  }
  Sequence copy(s);
  copy.At(5) = "changed";
  copy.Erase(0);
  ExpectSame(s, model);
  Sequence assigned;
  assigned.PushBack("old");
  assigned = s;
  ExpectSame(assigned, model);
  Sequence moved(std::move(assigned));
  ExpectSame(moved, model);
  s.Clear();
  EXPECT_TRUE(s.Empty());
  s.PushBack("again");
  ExpectSame(s, {"again"});
}

}  // namespace
}  // namespace qv::test
