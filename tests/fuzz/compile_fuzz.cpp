// Compiles arbitrary text as a program and as an expression: every input must end in a
// tree or in an error text, never in a crash. The first byte chooses the mode.
#include <cstddef>
#include <cstdint>
#include <string>

#include "tests/fuzz/Fuzz_Seams.h"
#include "tests/fuzz/Fuzz_Script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace qv;
  fuzz::EnsureScriptNames();
  if (size == 0) return 0;
  const bool expression = (data[0] & 1) != 0;
  const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  std::unique_ptr<CCode> code = CCode::Create(text, expression);
  if (code->Compile()) {
    if (code->mode == CODE_CONSTANT && code->root.kind != NODE_CONSTANT) __builtin_trap();
  } else {
    // A failed compilation always leaves its composed message.
    if (ErrorChannel.ErrorText.rfind("Error in ", 0) != 0) __builtin_trap();
  }
  return 0;
}
