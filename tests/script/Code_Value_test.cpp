// A value's copy of a text: short texts take a copy of their own, long ones the
// library's, and whatever the target held before (nothing, a shorter or longer text, a
// text of its own buffer on the heap) the copy holds exactly the source's bytes.
#include "runner/script/Code_Value.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qv {
namespace {

// Texts of every length around a string's own room, with NUL bytes inside.
std::vector<std::string> Texts() {
  std::vector<std::string> texts;
  for (size_t n : {0, 1, 7, 8, 14, 15, 16, 17, 40}) {
    std::string t;
    for (size_t i = 0; i < n; ++i) t.push_back(i % 5 == 3 ? '\0' : static_cast<char>('a' + i % 26));
    texts.push_back(t);
  }
  return texts;
}

// A text below a string's own room held in a buffer on the heap: a long one cut short.
std::string ShortOnTheHeap(const std::string& text) {
  std::string s(64, 'z');
  s.assign(text);
  EXPECT_GE(s.capacity(), 64u);
  return s;
}

TEST(ValueText, CopyHoldsTheSourceBytesWhateverTheTargetHeld) {
  for (const std::string& before : Texts()) {
    for (const std::string& text : Texts()) {
      for (bool heap_source : {false, true}) {
        for (bool heap_target : {false, true}) {
          RValue from = RValue::String(heap_source ? ShortOnTheHeap(text) : text);
          from.real = 2.5;
          RValue to = RValue::String(heap_target ? ShortOnTheHeap(before) : before);
          to = from;
          EXPECT_EQ(to.str, text) << before.size() << " <- " << text.size();
          EXPECT_EQ(to.str.size(), text.size());
          EXPECT_EQ(to.str.c_str()[to.str.size()], '\0');
          EXPECT_EQ(to.kind, VALUE_STRING);
          EXPECT_EQ(to.real, 2.5);
          EXPECT_EQ(from.str, heap_source ? ShortOnTheHeap(text) : text);  // the source is left whole
        }
      }
    }
  }
}

TEST(ValueText, AssignTextKeepsKindAndNumberAndTakesItsOwnText) {
  for (const std::string& text : Texts()) {
    RValue v = RValue::Real(4);
    v.str = "previous";
    v.AssignText(text);
    EXPECT_EQ(v.str, text);
    EXPECT_EQ(v.kind, VALUE_REAL);
    EXPECT_EQ(v.real, 4);
    v.AssignText(v.str);  // its own text
    EXPECT_EQ(v.str, text);
  }
}

}  // namespace
}  // namespace qv
