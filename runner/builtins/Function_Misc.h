// Events, DLL calls, code execution, the program, variables by name, the clipboard, date and time.
#pragma once

#include <cstdint>

#include "platform/app/App.h"

namespace qv {

// The process class and thread priority that set_program_priority applies for a
// rounded value (-3 idle ... 3 real time; any other value normal).
struct RProgramPriority {
  platform::ProcessClass process_class;
  int thread_priority;
};
RProgramPriority ProgramPriorityOf(int32_t value);

// Enters the unit's 95 built-ins into the registry, in the order that gives them
// the function ids 690 to 784. Run once, by RegisterAllBuiltinFunctions.
void RegisterMiscFunctions();

}  // namespace qv
