// Events, DLL calls, code execution, the program, variables by name, the clipboard, date and time.
#pragma once

namespace qv {

// Enters the unit's 95 built-ins into the registry, in the order that gives them
// the function ids 690 to 784. Run once, by RegisterAllBuiltinFunctions.
void RegisterMiscFunctions();

}  // namespace qv
