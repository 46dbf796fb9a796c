// The multiplayer built-ins: connections, sessions, players, shared data and messages.
#pragma once

namespace qv {

// Enters the unit's 29 built-ins into the registry, in the order that gives them
// the function ids 661 to 689. Run once, by RegisterAllBuiltinFunctions.
void RegisterDPlayFunctions();

}  // namespace qv
