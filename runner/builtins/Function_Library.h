// The library of built-in functions: the one place that knows every family. Start-up
// runs it once, before any code is compiled.
#pragma once

namespace qv {

// Runs every family's registrar once, in the fixed order that gives the ids; later
// calls do nothing.
void RegisterAllBuiltinFunctions();

}  // namespace qv
