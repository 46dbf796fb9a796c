// Motion and places, motion planning, instances and collisions, rooms and the game state.
#pragma once

namespace qv {

// Enters the unit's 81 built-ins into the registry, in the order that gives them
// the function ids 404 to 484. Run once, by RegisterAllBuiltinFunctions.
void RegisterGameFunctions();

}  // namespace qv
