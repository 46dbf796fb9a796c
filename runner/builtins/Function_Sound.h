// Playing and shaping sounds, CD audio and raw MCI commands.
#pragma once

namespace qv {

// Enters the unit's 42 built-ins into the registry, in the order that gives them
// the function ids 1136 to 1177. Run once, by RegisterAllBuiltinFunctions.
void RegisterSoundFunctions();

}  // namespace qv
