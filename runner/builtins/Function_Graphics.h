// Display, window and screen, drawing, textures, text, sprites and backgrounds, tiles, surfaces.
#pragma once

namespace qv {

// Enters the unit's 206 built-ins into the registry, in the order that gives them
// the function ids 198 to 403. Run once, by RegisterAllBuiltinFunctions.
void RegisterGraphicsFunctions();

}  // namespace qv
