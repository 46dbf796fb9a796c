// The built-ins as the compiler knows them, without the engine: every built-in function
// with its name, argument count and whether it is self-contained, in the id order the
// function library gives them, and every built-in variable with its name and whether it
// may be set. Only the self-contained functions (arithmetic, texts, colours) keep their
// handlers; the others have none, and the variables neither getter nor setter. Made from
// the same lists as the engine's own tables (runner/names/*_Table.h).
//
// What compiling a game's code needs of the built-ins where the engine is not linked
// (the packer): code compiles as in the runner, and of it only calls of self-contained
// built-ins may run.
#pragma once

#include <vector>

#include "runner/script/Code_Function.h"
#include "runner/script/Variable_Main.h"

namespace qv {

std::vector<RBuiltinFunction> BuiltinFunctionNames();
std::vector<RBuiltinVariable> BuiltinVariableNames();

// Registers both into the language's registries, once (later calls do nothing). A
// program does this or binds the language to the engine (BindLanguageToEngine), never
// both.
void RegisterBuiltinNames();

}  // namespace qv
