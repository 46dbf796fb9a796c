// The indexed sequence against a plain vector: long runs of insertions and removals at
// the front, the back and random positions, so that leaves and inner nodes split, merge
// and empty, and every position, the order and copies must agree; and the search down
// the tree by the children's first items against a search of the vector.
#include "runner/builtins/Support_Indexed_Sequence.h"

#include <gtest/gtest.h>

#include <algorithm>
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
  copy.Set(5, "changed");
  copy.Erase(0);
  ExpectSame(s, model);
  Sequence assigned;
  assigned.PushBack("old");
  assigned = s;
  ExpectSame(assigned, model);
  Sequence moved(std::move(assigned));
  ExpectSame(moved, model);
  ExpectSame(assigned, {});
  assigned = std::move(moved);
  ExpectSame(assigned, model);
  ExpectSame(moved, {});
  s.Clear();
  EXPECT_TRUE(s.Empty());
  s.PushBack("again");
  ExpectSame(s, {"again"});
}

// Items kept sorted: inserted where they belong, removed anywhere, and replaced by
// smaller ones that still stand above their predecessors (the first items of leaves and
// inner nodes among them), so that the inner nodes' copies of first items must follow
// every change.
TEST(IndexedSequenceTest, CountLeadingFollowsTheFirstItemsThroughEveryChange) {
  std::mt19937 random(5);
  Sequence s;
  std::vector<std::string> model;
  auto padded = [](int n) {
    std::string digits = std::to_string(n);
    return std::string(6 - digits.size(), '0') + digits;
  };
  auto expect_counts = [&](const std::string& when) {
    for (int n = -1; n <= 20000; ++n) {
      const std::string bound = n < 0 ? "" : padded(n);
      const size_t want = static_cast<size_t>(std::lower_bound(model.begin(), model.end(), bound) - model.begin());
      ASSERT_EQ(s.CountLeading([&bound](const std::string& item) { return item < bound; }), want)
          << when << " below " << bound;
    }
  };
  for (int step = 0; step < 12000; ++step) {
    const int action = std::uniform_int_distribution<int>(0, 9)(random);
    if (action < 6 || model.empty()) {
      const std::string item = padded(10 * std::uniform_int_distribution<int>(1, 1999)(random));
      const auto at = std::upper_bound(model.begin(), model.end(), item);
      s.Insert(static_cast<size_t>(at - model.begin()), item);
      model.insert(at, item);
      // Now and then an item below all the others, which goes in at the front.
      const std::string front = model.front();
      if (action == 5 && front > "000000") {
        const std::string below = padded(std::stoi(front) - 1);
        s.Insert(0, below);
        model.insert(model.begin(), below);
        ASSERT_EQ(s.CountLeading([&front](const std::string& item) { return item < front; }), 1u) << step;
      }
    } else if (action < 8) {
      const size_t p = std::uniform_int_distribution<size_t>(0, model.size() - 1)(random);
      s.Erase(p);
      model.erase(model.begin() + static_cast<std::ptrdiff_t>(p));
    } else {
      const size_t p = std::uniform_int_distribution<size_t>(0, model.size() - 1)(random);
      const std::string smaller = padded(std::stoi(model[p]) - 3);
      if (p == 0 || model[p - 1] < smaller) {
        model[p] = smaller;
        s.Set(p, smaller);
      }
    }
    if (step % 1000 == 0) expect_counts("step " + std::to_string(step));
  }
  ExpectSame(s, model);
  expect_counts("end");
  // Every item made smaller, front to back, each leaf's and node's first one included.
  for (size_t p = 0; p < model.size(); ++p) {
    const std::string smaller = padded(std::stoi(model[p]) - 1);
    if (p == 0 || model[p - 1] < smaller) {
      model[p] = smaller;
      s.Set(p, smaller);
    }
  }
  expect_counts("all made smaller");
  const std::string top = "~";
  EXPECT_EQ(s.CountLeading([&top](const std::string& item) { return item < top; }), model.size());
}

}  // namespace
}  // namespace qv::test
