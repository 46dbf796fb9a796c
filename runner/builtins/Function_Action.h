// The action library: the built-ins that the actions of the objects' action lists call.
#pragma once

namespace qv {

// Enters the unit's 135 built-ins into the registry, in the order that gives them
// the function ids 0 to 134. Run once, by RegisterAllBuiltinFunctions.
void RegisterActionFunctions();

// The particle actions' implicit system and slots forgotten (the particle state is
// reset alongside): the state at program start.
void ResetActionParticles();

}  // namespace qv
