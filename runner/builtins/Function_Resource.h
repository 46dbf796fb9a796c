// Reading and changing the game's resources while it runs.
#pragma once

namespace qv {

// Enters the unit's 159 built-ins into the registry, in the order that gives them
// the function ids 785 to 943. Run once, by RegisterAllBuiltinFunctions.
void RegisterResourceFunctions();

}  // namespace qv
