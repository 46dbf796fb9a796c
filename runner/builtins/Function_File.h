// Files, the file system, programs, the registry and INI files.
#pragma once

namespace qv {

// Enters the unit's 79 built-ins into the registry, in the order that gives them
// the function ids 485 to 563. Run once, by RegisterAllBuiltinFunctions.
void RegisterFileFunctions();

}  // namespace qv
