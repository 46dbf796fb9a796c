// The library of built-in functions: the one place that knows every family. Start-up
// runs it once, before any code is compiled.
#pragma once

namespace qv {

// Runs every family's registrar once, in the fixed order that gives the ids; later
// calls do nothing.
void RegisterAllBuiltinFunctions();

// Binds the game language to the engine, as every compilation of game code needs it:
// the built-in functions, the resource names (looked up in the game's resource lists)
// and the built-in variables (code compiled before the variables exist would take x,
// speed and the rest for user variables). Start-up calls it before anything else is
// compiled; later calls do nothing. (The packer, which links none of the handlers,
// registers the built-ins' names alone: runner/names/Builtin_Names.h.)
void BindLanguageToEngine();

}  // namespace qv
