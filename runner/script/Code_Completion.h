// How statements complete and the limits of executions: what the interpreter and the code
// that runs code (scripts, events, built-ins executing strings) share.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/os/Signals.h"

namespace qv {

// Completion codes of statements.
enum : int32_t {
  EXEC_NORMAL = 0,
  EXEC_ERROR = -1,
  EXEC_EXIT = -2,  // exit or return
  EXEC_BREAK = -3,
  EXEC_CONTINUE = -4,
};

// The program was asked to stop (a stop signal): running code ends at its next loop
// turn or call as if by exit, without an error, so that no loop of the game's code can
// hold the program. Kept to one load: it is checked on every turn of every loop.
inline bool ExecutionStopRequested() { return platform::StopRequested(); }

// Nested executions (scripts calling scripts, code run by built-ins, events performed
// from code) end in an error instead of exhausting the stack: at most
// MAX_EXECUTION_DEPTH executions may be active at once, and an execution does not start
// when the ones below it already use more than EXECUTION_STACK_BUDGET bytes of stack.
constexpr int32_t MAX_EXECUTION_DEPTH = 1000;
constexpr size_t EXECUTION_STACK_BUDGET = size_t{4} << 20;
constexpr const char* RECURSION_MESSAGE = "Recursion too deep: too many nested script calls or executions.";

}  // namespace qv
