// Compiles arbitrary text as a program and runs it on two instances: every program must
// end in a result or in a run-time error, never in a crash. Programs that could loop
// (a loop statement) are left to compile_fuzz, as the interpreter has no step budget.
#include <cstddef>
#include <cstdint>
#include <string>

#include "tests/fuzz/Fuzz_Seams.h"
#include "runner/script/Code_Exec.h"
#include "tests/fuzz/Fuzz_Script.h"

namespace {

bool MayLoop(const std::string& text) {
  for (const char* word : {"while", "for", "repeat", "do", "until"}) {
    if (text.find(word) != std::string::npos) return true;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace qv;
  fuzz::EnsureScriptNames();
  const std::string text(reinterpret_cast<const char*>(data), size);
  if (MayLoop(text)) return 0;
  std::unique_ptr<CCode> code = CCode::Create(text, false);
  if (!code->Compile()) return 0;
  CTestWorld world;
  CInstance* self = world.Add(0);
  CInstance* other = world.Add(1);
  InitGlobalVariables();
  RValue result;
  ExecuteCode(self, other, *code, result);
  return 0;
}
