// Stacks, queues, lists, maps, priority queues and grids.
#pragma once

namespace qv {

// Enters the unit's 110 built-ins into the registry, in the order that gives them
// the function ids 1026 to 1135. Run once, by RegisterAllBuiltinFunctions.
void RegisterDataStructureFunctions();

}  // namespace qv
