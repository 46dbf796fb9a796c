// The action library: the built-ins that the actions of the objects' action lists call.
#pragma once

namespace qv {

// Enters the unit's 135 built-ins into the registry, in the order that gives them
// the function ids 0 to 134. Run once, by RegisterAllBuiltinFunctions.
void RegisterActionFunctions();

}  // namespace qv
