// Any bytes as a data-structure text, read by every kind: nothing may crash, a text
// that is not taken leaves the structure as it was, and a text that is taken writes
// a text that reads back to itself with the structure's invariants kept.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "tests/fuzz/Fuzz_Seams.h"
#include "runner/builtins/Support_Data_Structures.h"

namespace {

using qv::RValue;

void Fill(qv::CDS_Stack& s) { s.Push(RValue::String("old")); }
void Fill(qv::CDS_Queue& q) { q.Enqueue(RValue::String("old")); }
void Fill(qv::CDS_List& l) { l.Add(RValue::String("old")); }
void Fill(qv::CDS_Map& m) { m.Add(RValue::Real(1), RValue::String("old")); }
void Fill(qv::CDS_Priority& q) { q.Add(RValue::Real(1), RValue::String("old")); }
void Fill(qv::CDS_Grid& g) {
  g.SetSize(2, 1);
  g.ApplyToCell(qv::ValueOperation::Set, 1, 0, RValue::String("old"));
}

template <typename T>
void Check(const std::string& text, bool (*sound)(const T&)) {
  T structure;
  Fill(structure);
  const std::string before = structure.WriteToString();
  const qv::DsReadResult r = structure.ReadFromString(text);
  if (r != qv::DsReadResult::Taken) {
    if (structure.WriteToString() != before) std::abort();
    return;
  }
  if (!sound(structure)) std::abort();
  const std::string written = structure.WriteToString();
  T again;
  if (again.ReadFromString(written) != qv::DsReadResult::Taken) std::abort();
  if (again.WriteToString() != written) std::abort();
}

bool StackSound(const qv::CDS_Stack& s) { return s.count >= 0 && static_cast<size_t>(s.count) <= s.values.size(); }
bool QueueSound(const qv::CDS_Queue& q) {
  return q.head >= 0 && q.head <= q.tail && static_cast<size_t>(q.tail) <= q.values.size();
}
bool ListSound(const qv::CDS_List& l) { return l.count >= 0 && static_cast<size_t>(l.count) <= l.values.size(); }
bool MapSound(const qv::CDS_Map& m) {
  // Every entry answers.
  size_t n = 0;
  bool every_entry_held = true;
  m.Entries().ForEach([&n, &every_entry_held](const qv::RMapItem& item) {
    ++n;
    if (item.Entry() == nullptr) every_entry_held = false;
  });
  if (!every_entry_held || n != m.Entries().Size() || m.Count() < 0) return false;
  for (size_t i = 0; i < n; ++i) (void)m.Entries().At(i).Entry()->key;
  return true;
}
bool PrioritySound(const qv::CDS_Priority& q) {
  return q.count >= 0 && static_cast<size_t>(q.count) <= q.values.size() && q.values.size() == q.priorities.size();
}
bool GridSound(const qv::CDS_Grid& g) {
  if (g.Width() < 0 || g.Height() < 0) return false;
  // Every cell inside answers, the first outside answers real 0.
  if (g.Width() > 0 && g.Height() > 0) (void)g.GetCell(g.Width() - 1, g.Height() - 1);
  return g.GetCell(g.Width(), 0).IsReal() && g.GetCell(0, g.Height()).IsReal();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Half the inputs as raw text, half as the hexadecimal form of the bytes, so that
  // the fuzzer reaches the records behind the digits as well as the digits themselves.
  std::string text(reinterpret_cast<const char*>(data), size);
  if (size > 0 && (data[0] & 1) != 0) {
    static const char digits[] = "0123456789ABCDEF";
    std::string hex;
    for (size_t i = 1; i < size; ++i) {
      hex += digits[data[i] >> 4];
      hex += digits[data[i] & 15];
    }
    text = hex;
  }
  Check<qv::CDS_Stack>(text, StackSound);
  Check<qv::CDS_Queue>(text, QueueSound);
  Check<qv::CDS_List>(text, ListSound);
  Check<qv::CDS_Map>(text, MapSound);
  Check<qv::CDS_Priority>(text, PrioritySound);
  Check<qv::CDS_Grid>(text, GridSound);
  return 0;
}
