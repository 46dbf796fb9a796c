// Arithmetic, random numbers, strings and conversions, plane geometry.
#pragma once

#include <span>

#include "runner/script/Code_Function.h"

namespace qv {

// Enters the unit's 63 built-ins into the registry, in the order that gives them
// the function ids 135 to 197. Run once, by RegisterAllBuiltinFunctions.
void RegisterMathFunctions();

// The unit's table in id order (every one self-contained): the built-in names
// (runner/names/Builtin_Names) take it whole, handlers and all.
std::span<const BuiltinTableEntry> MathFunctionTable();

}  // namespace qv
