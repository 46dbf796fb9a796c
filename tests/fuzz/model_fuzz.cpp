// Any bytes as a 3D model file: reading must never crash or take memory the file cannot
// account for, and a model read whole must write a text that reads back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "runner/render/Graphics_3D_Model.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  qv::C3D_Model model;
  if (!model.ReadFileText(text)) return 0;
  const std::string written = model.FileText();
  qv::C3D_Model again;
  if (!again.ReadFileText(written) || again.GetCount() != model.GetCount()) abort();
  if (again.FileText() != written) abort();
  return 0;
}
