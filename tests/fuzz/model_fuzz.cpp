// Any bytes as a 3D model file: reading must never crash or take memory the file cannot
// account for, and a model read whole must write a text that reads back the same (but
// for a negative value that rounds to zero: written "-0.0000", it reads back as zero,
// which is written without the sign).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "tests/fuzz/Fuzz_Seams.h"
#include "runner/render/Graphics_3D_Model.h"

namespace {

std::string WithUnsignedZeros(const std::string& text) {
  const std::string signed_zero = " -0.0000";
  std::string out;
  for (size_t i = 0; i < text.size();) {
    const size_t end = i + signed_zero.size();
    if (text.compare(i, signed_zero.size(), signed_zero) == 0 &&
        (end == text.size() || text[end] == ' ' || text[end] == '\r')) {
      out += " 0.0000";
      i = end;
    } else {
      out += text[i++];
    }
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  qv::C3D_Model model;
  if (!model.ReadFileText(text)) return 0;
  const std::string written = model.FileText();
  qv::C3D_Model again;
  if (!again.ReadFileText(written) || again.GetCount() != model.GetCount()) abort();
  if (again.FileText() != WithUnsignedZeros(written)) abort();
  return 0;
}
