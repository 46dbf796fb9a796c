// The index of texts against a plain map: long random runs of insertions, removals and
// changes, so that runs of occupied slots form, wrap past the table's end and close up
// again after removals, and every text must still be found (or not) as the map says.
#include "runner/builtins/Support_Text_Index.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <map>
#include <random>
#include <string>

namespace qv::test {
namespace {

struct Item {
  std::string text;
};
struct TextOfItem {
  const std::string& operator()(const Item& item) const { return item.text; }
};
using Index = CTextIndex<Item, TextOfItem>;

TEST(TextIndexTest, AgreesWithAMapThroughInsertionsRemovalsAndChanges) {
  std::mt19937 random(7);
  std::deque<Item> items;  // never moves an item
  std::map<std::string, Item*> model;
  Index index;
  // Texts that hold zero bytes among them, and texts past the 16 bytes hashed in words.
  auto text_of = [](int i) {
    if (i % 5 == 0) return std::string(static_cast<size_t>(i % 11), '\0') + "z";
    if (i % 7 == 0) return std::string(static_cast<size_t>(12 + i % 9), 'l') + std::to_string(i);
    return "t" + std::to_string(i);
  };
  for (int step = 0; step < 40000; ++step) {
    const std::string text = text_of(std::uniform_int_distribution<int>(0, 3000)(random));
    const int action = std::uniform_int_distribution<int>(0, 9)(random);
    if (action < 5) {
      Item& item = items.emplace_back(Item{text});
      const bool taken = model.emplace(text, &item).second;
      ASSERT_EQ(index.Insert(&item), taken) << text;  // the first item of a text stays
    } else if (action < 8) {
      index.Erase(text);
      model.erase(text);
    } else if (model.count(text) != 0) {
      Item& item = items.emplace_back(Item{text});
      index.Change(text, &item);
      model[text] = &item;
    }
    ASSERT_EQ(index.Size(), model.size());
    if (step % 1000 == 0) {
      for (int i = 0; i <= 3000; ++i) {
        const auto found = model.find(text_of(i));
        ASSERT_EQ(index.Find(text_of(i)), found == model.end() ? nullptr : found->second) << i;
      }
    }
  }
  // A move takes every item and leaves the source empty.
  ASSERT_FALSE(model.empty());
  Index moved(std::move(index));
  EXPECT_EQ(moved.Size(), model.size());
  EXPECT_EQ(index.Size(), 0u);
  EXPECT_EQ(index.Find(model.begin()->first), nullptr);
  EXPECT_EQ(moved.Find(model.begin()->first), model.begin()->second);
  moved.Clear();
  EXPECT_EQ(moved.Find("t1"), nullptr);
  EXPECT_EQ(moved.Size(), 0u);
}

// Short texts are compared as words that overlap: a difference in any one byte, at
// every length around the word sizes, must tell them apart, and equal bytes never.
TEST(TextIndexTest, SameTextTellsEveryByteAtEveryLength) {
  for (size_t n = 0; n <= 40; ++n) {
    std::string a;
    for (size_t i = 0; i < n; ++i) a.push_back(static_cast<char>(i % 3 == 0 ? 0 : 0x80 + i));
    const std::string same = a;
    EXPECT_TRUE(SameText(a, same)) << n;
    EXPECT_EQ(TextHash(a), TextHash(same)) << n;
    for (size_t i = 0; i < n; ++i) {
      for (const int flip : {0x01, 0x80}) {
        std::string b = a;
        b[i] = static_cast<char>(b[i] ^ flip);
        EXPECT_FALSE(SameText(a, b)) << n << " byte " << i;
      }
    }
    EXPECT_FALSE(SameText(a, a + '\0')) << n;
    if (n > 0) {
      EXPECT_FALSE(SameText(a, a.substr(1))) << n;
    }
  }
}

// A short text taken apart answers for exactly the texts that hold its bytes, whatever
// its buffer holds past its end (a text cut down keeps its old bytes there), and the
// key of no text for none, the empty text included.
TEST(TextIndexTest, ShortKeyIsExactlyTheSameText) {
  for (size_t n = 0; n <= kShortText; ++n) {
    std::string a(kShortText, '\x5a');
    for (size_t i = 0; i < n; ++i) a[i] = static_cast<char>(i % 3 == 0 ? 0 : 0x80 + i);
    a.resize(n);  // the bytes past the end stay in the buffer
    const RShortKey key = RShortKey::Of(a);
    EXPECT_EQ(key.Hash(), TextHash(a)) << n;
    const std::string same(a.data(), n);
    EXPECT_TRUE(key.Is(same)) << n;
    EXPECT_FALSE(RShortKey{}.Is(same)) << n;
    for (size_t i = 0; i < n; ++i) {
      for (const int flip : {0x01, 0x80}) {
        std::string b = a;
        b[i] = static_cast<char>(b[i] ^ flip);
        EXPECT_FALSE(key.Is(b)) << n << " byte " << i;
      }
    }
    EXPECT_FALSE(key.Is(a + '\x5a')) << n;
    EXPECT_FALSE(key.Is(a + std::string(kShortText, '\0'))) << n;  // longer than any short text
    if (n > 0) {
      EXPECT_FALSE(key.Is(a.substr(0, n - 1))) << n;
    }
  }
}

}  // namespace
}  // namespace qv::test
