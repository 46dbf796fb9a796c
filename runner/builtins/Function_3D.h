// 3D mode and render settings, primitives, shapes, projections, transformations, lights and models.
#pragma once

namespace qv {

// Enters the unit's 74 built-ins into the registry, in the order that gives them
// the function ids 1178 to 1251. Run once, by RegisterAllBuiltinFunctions.
void Register3DFunctions();

}  // namespace qv
