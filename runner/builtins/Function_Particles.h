// Particle types, systems, emitters, attractors, destroyers, deflectors, changers and effects.
#pragma once

namespace qv {

// Enters the unit's 82 built-ins into the registry, in the order that gives them
// the function ids 944 to 1025. Run once, by RegisterAllBuiltinFunctions.
void RegisterParticleFunctions();

}  // namespace qv
