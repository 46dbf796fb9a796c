// Constant folding and tree checks: var names become local, variables with a constant
// target and no index get a fixed target, and operators on constants are folded.
#pragma once

#include "runner/script/Code_Main.h"

namespace qv {

bool FinishTree(CCode& code, RToken& root);

// One compilation declares at most this many var names; more is a compile error.
constexpr int32_t MAX_LOCAL_NAMES = 10001;
constexpr const char* TOO_MANY_LOCALS = "Too many local variables declared.";

}  // namespace qv
