// Splashes and game information, keyboard, mouse and joysticks, high scores, messages and menus.
#pragma once

namespace qv {

// Enters the unit's 97 built-ins into the registry, in the order that gives them
// the function ids 564 to 660. Run once, by RegisterAllBuiltinFunctions.
void RegisterInteractionFunctions();

}  // namespace qv
