// Compiles arbitrary text as a program and runs it on two instances: every program must
// end in a result or in a run-time error, never in a crash. Programs that could loop
// (a loop statement) are compiled only, as the interpreter has no step budget.
#include <cstddef>
#include <cstdint>
#include <string>

#include "tests/fuzz/Fuzz_Seams.h"
#include "runner/support/Option_Main.h"
#include "runner/script/Code_Exec.h"
#include "tests/script/Script_Test_Support.h"

namespace {

void Noop(qv::CInstance*, qv::CInstance*, int32_t, const qv::RValue*, qv::RValue& result) {
  result.SetReal(1);
}

bool MayLoop(const std::string& text) {
  for (const char* word : {"while", "for", "repeat", "do", "until"}) {
    if (text.find(word) != std::string::npos) return true;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace qv;
  static bool ready = [] {
    EnsureBuiltin("f0", Noop, 0);
    EnsureBuiltin("f1", Noop, 1);
    EnsureBuiltin("f2", Noop, 2);
    EnsureBuiltin("fany", Noop, -1);
    AddConstant("obj_a", RValue::Real(0));
    AddConstant("obj_b", RValue::Real(1));
    GameSettings.DisplayErrors = false;
    GameSettings.WriteErrorLog = false;
    return true;
  }();
  (void)ready;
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
