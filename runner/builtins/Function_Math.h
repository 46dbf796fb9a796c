// Arithmetic, random numbers, strings and conversions, plane geometry.
#pragma once

namespace qv {

// Enters the unit's 63 built-ins into the registry, in the order that gives them
// the function ids 135 to 197. Run once, by RegisterAllBuiltinFunctions.
void RegisterMathFunctions();

}  // namespace qv
