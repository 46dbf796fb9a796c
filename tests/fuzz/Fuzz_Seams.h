// Included by every fuzz target that runs runner code: libFuzzer calls this once before
// the first input, and the seams are installed as the runner installs them at start-up.
#pragma once

#include "runner/game/Runner_Seams.h"

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
  qv::InstallSeams();
  return 0;
}
