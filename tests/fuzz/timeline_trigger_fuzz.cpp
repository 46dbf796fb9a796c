// The time-line and trigger records on arbitrary bytes, which the compressed blocks
// keep out of the loader fuzzer's reach: every input must be read or refused without a
// crash or a huge allocation, and what was read must keep its moments in order under
// further adds and deletes.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "tests/fuzz/Fuzz_Seams.h"
#include "runner/support/Support_Stream.h"
#include "runner/model/TimeLine_Class.h"
#include "runner/model/Trigger_Class.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  qv::CStream stream(std::vector<uint8_t>(data + 1, data + size));
  try {
    if (data[0] & 1) {
      qv::CTrigger trigger;
      trigger.LoadFromStream(stream);
      return 0;
    }
    qv::CTimeLine line;
    if (!line.LoadFromStream(stream)) return 0;
    for (size_t k = 1; k + 1 < size && k < 64; k += 2) {
      const int32_t step = static_cast<int8_t>(data[k]);
      if (data[k + 1] & 1) line.AddMoment(step);
      else line.DeleteMoment(step);
      const int32_t first = line.FindFirstMomentAtOrAfter(step);
      const int32_t last = line.FindLastMomentAtOrBefore(step);
      if (first < -1 || first > line.Count() || last < -1 || last >= line.Count()) std::abort();
      if (line.GetMomentEvent(first) == nullptr && first >= 0 && first < line.Count()) std::abort();
    }
  } catch (const qv::EStreamReadError&) {
    // The section reader answers false here: "Error: Error in resource data."
  }
  return 0;
}
